// The page's half of the browser build, linked into whiskers.js (emcc --pre-js); the game's half is
// src/engine/web.cpp. It turns the page's address into the game's flags, fetches the files a
// flag names from beside the page, and keeps the save folder in the browser's IndexedDB: loaded
// before the game starts, copied back after every write.
(function () {
  if (typeof window === 'undefined') return;  // node: the unit tests need none of this

  // SDL_GetPrefPath("Whiskers", "Whiskers") in a browser.
  var SAVE = '/libsdl/Whiskers/Whiskers';
  // Flags naming a file to read: a plain file name served beside the page, nothing else.
  var READS = {script: true, levels: true, replay: true};
  // Flags naming a file to write: it lands in the page's memory, under /out (Module.FS).
  var WRITES = {screenshot: true, 'final-screenshot': true, record: true, 'frame-stats': true};
  var REFUSED = {'data-dir': 'the save folder lives in the browser\'s storage'};
  var PLAIN_NAME = /^[A-Za-z0-9_][A-Za-z0-9._-]*$/;

  var err = function (text) { (Module.printErr || console.error)(text); };
  function refuse(text) {
    Module.whiskersRefused = text;
    err('whiskers: ' + text);
    if (Module.whiskersMessage) Module.whiskersMessage(text);
    addRunDependency('whiskers-refused');  // never removed: the game does not start
  }
  function describe(e) {
    if (!e) return 'unknown error';
    return String(e.message || e.name || (e.errno !== undefined ? 'error ' + e.errno : e));
  }

  // ?play-level=3&seed=7&offline&script=story.txt -> --play-level 3 --seed 7 --offline --script ...
  var args = [], reads = [], refusal = null;
  new URLSearchParams(window.location.search).forEach(function (value, name) {
    if (refusal) return;
    if (REFUSED[name]) {
      refusal = name + ' cannot be used in a browser: ' + REFUSED[name];
      return;
    }
    args.push('--' + name);
    if (READS[name] || WRITES[name]) {
      if (!PLAIN_NAME.test(value)) {
        refusal = name + ' must name a file beside the page, like story.txt (no folder, no address): "' +
                  value + '" is refused';
        return;
      }
      if (READS[name]) reads.push(value);
      args.push((READS[name] ? '/page/' : '/out/') + value);
    } else if (value !== '') {
      args.push(value);
    }
  });
  Module.arguments = (Module.arguments || []).concat(args);
  Module.whiskersArguments = args;

  Module.preRun = [].concat(Module.preRun || []);
  Module.preRun.push(function () {
    if (refusal) {
      refuse(refusal);
      return;
    }
    FS.mkdir('/page');
    FS.mkdir('/out');
    reads.forEach(function (name) {
      var id = 'whiskers-file-' + name;
      addRunDependency(id);
      fetch(name, {cache: 'no-store'})
          .then(function (r) {
            if (!r.ok) throw new Error('HTTP ' + r.status);
            return r.arrayBuffer();
          })
          .then(function (bytes) {
            FS.writeFile('/page/' + name, new Uint8Array(bytes));
            removeRunDependency(id);
          })
          .catch(function (e) { refuse('cannot read ' + name + ' beside the page (' + describe(e) + ')'); });
    });

    // The save folder, as the browser kept it, before a single value is read. The run's own
    // recording (last_run.replay, rewritten every frame and growing with the run) stays in memory:
    // copying it after every write would cost more each minute.
    var localSet = IDBFS.getLocalSet;
    IDBFS.getLocalSet = function (mount, callback) {
      localSet(mount, function (e, set) {
        if (!e) Object.keys(set.entries).forEach(function (p) { if (/\/last_run\.replay$/.test(p)) delete set.entries[p]; });
        callback(e, set);
      });
    };
    FS.mkdirTree(SAVE);
    addRunDependency('whiskers-save');
    var loaded = function (e) {
      if (e) {
        // Private mode, storage switched off, a broken database: the game plays on in memory.
        Module.whiskersStorageRefused = true;
        Module.whiskersStorageError = describe(e);
      }
      removeRunDependency('whiskers-save');
    };
    var idb = null;
    try {
      idb = window.indexedDB || window.webkitIndexedDB || window.mozIndexedDB;
    } catch (e) {  // a sandboxed frame may not even ask
    }
    if (!idb) {
      loaded(new Error('this browser has no IndexedDB'));
      return;
    }
    try {
      FS.mount(IDBFS, {}, SAVE);
      FS.syncfs(true, loaded);
    } catch (e) {
      loaded(e);
    }
  });

  // After a write (now = false: the writes of this frame go together) and at every save point
  // (now = true: the page may be on its way out). One copy at a time; a write meanwhile copies again.
  var busy = false, again = false, timer = 0;
  function copy() {
    if (timer) clearTimeout(timer);
    timer = 0;
    if (Module.whiskersStorageRefused) {
      // Never write over a save that could not be read: it may still be there next time.
      _whiskers_storage_copied(0);
      return;
    }
    if (busy) {
      again = true;
      return;
    }
    busy = true;
    try {
      FS.syncfs(false, copied);
    } catch (e) {
      copied(e);
    }
  }
  function copied(e) {
    busy = false;
    if (e) Module.whiskersStorageError = describe(e);
    _whiskers_storage_copied(e ? 0 : 1);
    if (again) {
      again = false;
      copy();
    }
  }
  Module.whiskersPersist = function (now) {
    if (now) copy();
    else if (!timer) timer = setTimeout(copy, 0);
  };
  // True when every write so far has been copied (or refused): nothing waits or runs.
  Module.whiskersSaved = function () { return !busy && !timer && !again; };
})();
