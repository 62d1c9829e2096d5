// The web build's size and speed in headless Chromium (software WebGL), measured and printed,
// never asserted: the compressed download, the time from page load to the first frame and to
// the home screen, and frame times. `scripts/bench web` writes the scripts and levels into WORK
// and runs this.
//
//   node bench/web_bench.js WEB_DIR WORK NATIVE_HOME_S
//
// Two visits on one browser profile: first-level.txt (start-up, story, level 1 won), then
// home-to-level.txt (a second start: the home screen, a 12 x 12 level with 30 cats). Each runs in
// window mode (drawn, real time) with --frame-stats; the CSV is read back from the page's memory.
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');

const [webDir, work, nativeHome] = process.argv.slice(2);
const VIEW = {width: 432, height: 768};

function serve() {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://page').pathname).replace(/^\/+/, '') || 'index.html';
    const file = [path.join(work, name), path.join(webDir, name)].find(f => !name.includes('/') && fs.existsSync(f));
    if (!file) {
      res.writeHead(404);
      res.end();
      return;
    }
    const body = fs.readFileSync(file);
    res.writeHead(200, {'Content-Type': name.endsWith('.html') ? 'text/html' : name.endsWith('.wasm') ? 'application/wasm' : 'application/octet-stream',
                        'Content-Length': body.length});
    res.end(body);
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// CSV rows -> [{frame, t: game seconds, ms: logic + draw, scene}]; frame 0 is the start-up.
function frames(csv) {
  return csv.trim().split('\n').slice(1).map(l => l.split(','))
            .map(f => ({frame: +f[0], t: +f[1], ms: +f[2] + +f[3], scene: f[4]}));
}
function stats(rows) {
  const ms = rows.map(r => r.ms).sort((a, b) => a - b);
  const at = q => ms[Math.min(ms.length - 1, Math.floor(q * ms.length))];
  return {median: at(0.5), p99: at(0.99), worst: ms[ms.length - 1], over: ms.filter(x => x > 16.7).length, n: ms.length};
}
const f1 = x => x.toFixed(1);

async function visit(browser, base, query) {
  const page = await browser.newPage();
  await page.setViewport(VIEW);
  let ended = false;
  page.on('console', m => { if (m.text() === 'Whiskers: the run has ended') ended = true; });
  const start = Date.now();
  await page.goto(`${base}/index.html?${query}`);
  while (!ended) {
    if (Date.now() - start > 300000) throw new Error(`${query}: no end within 300 s`);
    await new Promise(r => setTimeout(r, 100));
  }
  const wallS = (Date.now() - start) / 1000;
  const out = await page.evaluate(() => ({
    csv: Module.FS.readFile('/out/frames.csv', {encoding: 'utf8'}),
    times: Module.whiskersTimes,
  }));
  await page.close();
  return {rows: frames(out.csv), csv: out.csv, times: out.times, wallS};
}

async function main() {
  const sizes = ['whiskers.wasm', 'whiskers.data', 'whiskers.js', 'index.html'].map(f => {
    const body = fs.readFileSync(path.join(webDir, f));
    return {f, kb: body.length / 1024, gz: zlib.gzipSync(body, {level: 9}).length / 1024};
  });
  const total = sizes.reduce((s, x) => s + x.gz, 0);
  console.log('bench web: download, gzip -9 (as a server compresses it): ' +
              sizes.map(x => `${x.f} ${Math.round(x.gz)} KB (of ${Math.round(x.kb)})`).join(', ') +
              `; ${f1(total / 1024)} MB in all (goal: at most 3 MB)`);

  const server = await serve();
  const base = `http://127.0.0.1:${server.address().port}`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'whiskers-bench-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--enable-unsafe-swiftshader',
                '--user-data-dir=' + profile, 'about:blank'];
  if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
                                          ignoreDefaultArgs: true, headless: false, args, defaultViewport: VIEW});
  try {
    const first = await visit(browser, base, 'seed=3&window&script=first-level.txt&frame-stats=frames.csv');
    const second = await visit(browser, base, 'seed=3&window&levels=l12.json&script=home-to-level.txt&frame-stats=frames.csv');
    fs.writeFileSync(path.join(work, 'web-first-level.csv'), first.csv);
    fs.writeFileSync(path.join(work, 'web-home-to-level.csv'), second.csv);
    const startup = first.rows.find(r => r.frame === 0);
    console.log(`bench web: page load to the first frame ${f1(first.times.firstFrame / 1000)} s ` +
                `(the game's start-up before it ${Math.round(startup ? startup.ms : 0)} ms)`);
    const home = second.rows.find(r => r.scene === 'UIHome');
    if (home) {
      console.log(`bench web: page load to the home screen on a second visit ${f1(second.times.started / 1000 + home.t)} s` +
                  ` (desktop, headless: ${f1(Number(nativeHome))} s; goal: no later)`);
    }
    for (const [name, v, pick] of [
      ['first visit: start-up screen, story, level 1', first, r => r.frame > 0],
      ['second visit, the 12 x 12 level with 30 cats', second, r => r.frame > 0 && r.scene === 'UIGame'],
    ]) {
      const picked = v.rows.filter(pick);
      const s = stats(picked);
      const slow = picked.filter(r => r.ms > 16.7).sort((a, b) => b.ms - a.ms).slice(0, 5)
                         .map(r => `${f1(r.ms)} ms at ${f1(r.t)} s (${r.scene})`);
      const fps = v.rows.length / Math.max(1e-3, v.rows[v.rows.length - 1].t);
      console.log(`bench web: ${name}: ${s.n} frames, main thread per frame median ${f1(s.median)} ms, ` +
                  `99th percentile ${f1(s.p99)} ms, worst ${f1(s.worst)} ms, ${s.over} over 16.7 ms; ` +
                  `${Math.round(fps)} frames per second of game time` + (slow.length ? `; slowest: ${slow.join(', ')}` : ''));
    }
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

main().catch(e => {
  console.error(e.stack || e);
  process.exit(1);
});
