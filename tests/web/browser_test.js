// The web build in headless Chromium (Debian's), driven by puppeteer-core: a level won by mouse
// clicks and touches on the canvas (sound starting with the first), the progress found again
// after a hidden page and a reload, a browser that
// refuses storage, the page's refusals, and a scripted run whose state lines match the native
// game's for the same seed and script.
//
//   node tests/web/browser_test.js WEB_DIR NATIVE_GAME      (scripts/test web runs it)
//
// NODE_PATH must reach puppeteer-core (scripts/web installs it outside the checkout).
'use strict';
const assert = require('assert');
const childProcess = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const webDir = path.resolve(process.argv[2] || 'build/web');
const nativeGame = path.resolve(process.argv[3] || 'build/whiskers');
// Files served beside the page: the scripts the tests name in the address.
const pageFiles = path.join(__dirname, 'page');
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const VIEW = {width: 432, height: 768, hasTouch: true};

// ---------------------------------------------------------------- the page's server

const TYPES = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
               '.txt': 'text/plain', '.json': 'application/json'};
function serve() {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://page').pathname).replace(/^\/+/, '') || 'index.html';
    if (name.includes('/') || name.startsWith('.')) {
      res.writeHead(404);
      res.end();
      return;
    }
    const file = fs.existsSync(path.join(pageFiles, name)) ? path.join(pageFiles, name) : path.join(webDir, name);
    fs.readFile(file, (err, body) => {
      if (err) {
        res.writeHead(404);
        res.end();
        return;
      }
      res.writeHead(200, {'Content-Type': TYPES[path.extname(name)] || 'application/octet-stream',
                          'Content-Length': body.length, 'Cache-Control': 'no-store'});
      res.end(body);
    });
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// ---------------------------------------------------------------- a page and its console

class Page {
  constructor(page) {
    this.page = page;
    this.lines = [];
    this.errors = [];
    page.on('console', m => this.lines.push(m.text()));
    page.on('pageerror', e => this.errors.push(String(e)));
  }
  /// Waits until a console line matches `re` (seconds of real time at most); returns it.
  async waitForLine(re, seconds = 30) {
    const until = Date.now() + seconds * 1000;
    for (;;) {
      const hit = this.lines.find(l => re.test(l));
      if (hit) return hit;
      if (Date.now() > until) throw new Error(`no console line ${re} within ${seconds} s; last lines:\n` + this.lines.slice(-15).join('\n'));
      if (this.errors.length) throw new Error('page error: ' + this.errors.join('; '));
      await sleep(50);
    }
  }
  has(re) { return this.lines.some(l => re.test(l)); }
  /// The page's own message (WebAssembly or WebGL missing, a flag refused), or "".
  message() {
    return this.page.evaluate(() => {
      const m = document.getElementById('message');
      return m && !m.hidden ? document.getElementById('message-text').textContent : '';
    });
  }
}

function sleep(ms) { return new Promise(r => setTimeout(r, ms)); }

// A board cell's centre on the page: the cell's world point (one unit a cell, the board centred),
// the camera's scale (half the canvas height over the orthographic size: rows, or columns + 2,
// whichever is larger), then the 1080 x 1920 canvas letterboxed into the viewport.
function cellOnPage(rows, cols, r, c) {
  const ortho = rows > cols ? rows : cols + 2;
  const unit = 1920 * 0.5 / ortho;
  const x = (c - (cols - 1) / 2) * unit, y = ((rows - 1) / 2 - r) * unit;
  const scale = Math.min(VIEW.width / 1080, VIEW.height / 1920);
  return {x: VIEW.width / 2 + x * scale, y: VIEW.height / 2 - y * scale};
}

// ---------------------------------------------------------------- the tests

async function levelWonByClicksAndTouchesAndKeptAfterAReload(browser, base) {
  const context = await browser.createBrowserContext();  // storage of its own
  const p = new Page(await context.newPage());
  await p.page.setViewport(VIEW);
  await p.page.goto(`${base}/index.html?play-level=0&seed=7`);
  await p.waitForLine(/^App: video driver emscripten, renderer opengles2/);
  await p.waitForLine(/^Start Game$/);
  await sleep(1500);  // the curtain lifts
  // Level 1: a cat at row 1 heading right, one at row 3 heading down. The tutorial points at one
  // of them, so both are tapped until the level is won: one by touch, one by the mouse.
  const a = cellOnPage(4, 4, 1, 0), b = cellOnPage(4, 4, 3, 1);
  // Browsers let sound start only on a tap: silent until the first one, then on.
  const sound = () => p.page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
  assert.strictEqual(await sound(), 'suspended', 'no sound before the first tap');
  for (let round = 0; round < 4 && !p.has(/^End Success$/); ++round) {
    await p.page.touchscreen.tap(a.x, a.y);
    if (round === 0) await p.page.waitForFunction(() => Module.SDL2.audioContext.state === 'running', {timeout: 5000});
    await sleep(300);
    await p.page.mouse.click(b.x, b.y);
    await sleep(1500);
  }
  await p.waitForLine(/^End Success$/, 10);
  // The page goes out of sight (another tab): the game goes to the background and saves.
  await p.page.evaluate(() => {
    Object.defineProperty(document, 'hidden', {value: true, configurable: true});
    Object.defineProperty(document, 'visibilityState', {value: 'hidden', configurable: true});
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await p.page.waitForFunction(() => Module.whiskersSaved && Module.whiskersSaved(), {timeout: 10000});
  assert(!p.has(/Storage: /), 'no storage trouble: ' + p.lines.filter(l => /Storage: /.test(l)).join('; '));

  // A new load of the page from the same storage: the stored level is the next one.
  const q = new Page(await context.newPage());
  await p.page.close();
  await q.page.goto(`${base}/index.html?script=progress.txt`);
  const state = JSON.parse((await q.waitForLine(/^state: /)).slice(7));
  assert.strictEqual(state.level, 1, 'the won level is kept: ' + JSON.stringify(state));
  await q.waitForLine(/^Whiskers: the run has ended$/);
  await context.close();
}

async function aBrowserThatRefusesStorageSaysProgressCannotBeSaved(browser, base) {
  const context = await browser.createBrowserContext();
  // As a private window that allows no storage does, and as a browser without IndexedDB.
  const cases = [
    {why: /storage is switched off/, setup: () => {
      Object.defineProperty(window, 'indexedDB', {
        configurable: true, value: {open() { throw new DOMException('storage is switched off', 'SecurityError'); }}});
    }},
    {why: /this browser has no IndexedDB/, setup: () => {
      Object.defineProperty(window, 'indexedDB', {configurable: true, value: undefined});
    }},
  ];
  for (const c of cases) {
    const p = new Page(await context.newPage());
    await p.page.setViewport(VIEW);
    await p.page.evaluateOnNewDocument(c.setup);
    await p.page.goto(`${base}/index.html?play-level=0&seed=7`);
    const line = await p.waitForLine(/^\[E\] Storage: the browser refuses to keep the save/);
    assert.match(line, c.why);
    await p.waitForLine(/^Toast: Progress cannot be saved$/);
    await p.waitForLine(/^Start Game$/);  // and the game plays on
    if (process.env.WHISKERS_WEB_SHOTS) await p.page.screenshot({path: path.join(process.env.WHISKERS_WEB_SHOTS, 'refused.png')});
    await p.page.close();
  }
  await context.close();
}

async function thePageRefusesWhatItCannotPlay(browser, base) {
  const context = await browser.createBrowserContext();
  const cases = [
    {query: '?script=..%2Fcompare.txt', message: /script must name a file beside the page.*"\.\.\/compare\.txt" is refused/},
    {query: '?script=https%3A%2F%2Fexample.org%2Fx.txt', message: /is refused/},
    {query: '?script=missing.txt', message: /cannot read missing\.txt beside the page \(HTTP 404\)/},
    {query: '?data-dir=x', message: /data-dir cannot be used in a browser/},
    {query: '?seed=-1', message: /seed/},  // the game's own check of a flag
    {query: '', message: /needs WebGL/, setup: () => { HTMLCanvasElement.prototype.getContext = () => null; }},
    {query: '', message: /needs a browser that runs WebAssembly/, setup: () => { delete window.WebAssembly; }},
  ];
  for (const c of cases) {
    const p = new Page(await context.newPage());
    if (c.setup) await p.page.evaluateOnNewDocument(c.setup);
    await p.page.goto(`${base}/index.html${c.query}`);
    let text = '';
    for (let i = 0; i < 200 && !text; ++i) {
      text = await p.message();
      if (!text) await sleep(50);
    }
    assert.match(text, c.message, `${c.query || 'a page'}: ${text}`);
    assert(!p.has(/^App: /), `${c.query}: the game must not start`);
    await p.page.close();
  }
  await context.close();
}

async function aScriptedRunGivesTheNativeStateLines(browser, base) {
  const save = fs.mkdtempSync(path.join(os.tmpdir(), 'whiskers-web-native-'));
  const native = childProcess.execFileSync(nativeGame, ['--headless', '--seed', '7', '--data-dir', save,
                                                        '--script', path.join(pageFiles, 'compare.txt')],
                                           {encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore']});
  fs.rmSync(save, {recursive: true, force: true});
  const expected = native.split('\n').filter(l => l.startsWith('state: '));
  assert(expected.length >= 8, 'the native run printed its states:\n' + native);

  const context = await browser.createBrowserContext();
  const p = new Page(await context.newPage());
  await p.page.goto(`${base}/index.html?seed=7&script=compare.txt`);
  await p.waitForLine(/^Whiskers: the run has ended$/, 120);
  const got = p.lines.filter(l => l.startsWith('state: '));
  assert.strictEqual(got.length, expected.length, 'as many state lines as the native run');
  for (let i = 0; i < expected.length; ++i) assert.strictEqual(got[i], expected[i], `state line ${i + 1}`);
  await context.close();
}

// ---------------------------------------------------------------- running them

async function main() {
  for (const f of ['index.html', 'whiskers.js', 'whiskers.wasm', 'whiskers.data'])
    if (!fs.existsSync(path.join(webDir, f))) throw new Error(`${webDir}/${f} is missing: run scripts/web`);
  const server = await serve();
  const base = `http://127.0.0.1:${server.address().port}`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'whiskers-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--enable-unsafe-swiftshader',
                '--user-data-dir=' + profile, 'about:blank'];
  if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');  // Chromium's sandbox refuses root
  const browser = await puppeteer.launch({executablePath: chromium, ignoreDefaultArgs: true, headless: false, args,
                                          defaultViewport: VIEW});
  const tests = [levelWonByClicksAndTouchesAndKeptAfterAReload, aBrowserThatRefusesStorageSaysProgressCannotBeSaved,
                 thePageRefusesWhatItCannotPlay, aScriptedRunGivesTheNativeStateLines];
  let failed = 0;
  try {
    for (const t of tests) {
      const start = Date.now();
      try {
        await t(browser, base);
        console.log(`[       OK ] Web.${t.name} (${((Date.now() - start) / 1000).toFixed(1)} s)`);
      } catch (e) {
        ++failed;
        console.log(`[  FAILED  ] Web.${t.name}\n${e.stack || e}`);
      }
    }
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
  console.log(failed ? `web: ${failed} of ${tests.length} browser tests failed` : `web: all ${tests.length} browser tests passed`);
  process.exit(failed ? 1 : 0);
}

main().catch(e => {
  console.error(e.stack || e);
  process.exit(1);
});
