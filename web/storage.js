// The page's persistent storage. The game's data directory (the save, the preferences, the stand-ins'
// event files) is a folder backed by the browser's IndexedDB: read in before the game starts, and written
// back whenever the game reports a change (after each atomic write or append) and when the page is hidden
// or left, as a phone may close a background tab without warning.
var spireDataDir = '/spire-data';
Module['arguments'] = (Module['arguments'] || []).concat(['--data-dir', spireDataDir]);
Module['spireStorage'] = {loaded: false, writes: 0, failures: 0, lastError: ''};

Module['preRun'] = [].concat(Module['preRun'] || []);
Module['preRun'].push(function () {
  FS.mkdir(spireDataDir);
  FS.mount(IDBFS, {}, spireDataDir);
  addRunDependency('spire-storage');
  FS.syncfs(true, function (err) {
    if (err) {
      // Without the stored copy the game starts afresh in memory; it must then never write back over
      // what the browser may still hold.
      Module['spireStorage'].lastError = String(err);
      console.warn('spire: the stored progress cannot be read, this session will not be kept:', err);
    } else {
      Module['spireStorage'].loaded = true;
    }
    removeRunDependency('spire-storage');
  });
});

(function () {
  var running = false, again = false;
  // One copy at a time; changes reported meanwhile are joined into one more copy when it ends.
  Module['spirePersist'] = function () {
    var state = Module['spireStorage'];
    if (!state.loaded) return;
    if (running) {
      again = true;
      return;
    }
    running = true;
    FS.syncfs(false, function (err) {
      running = false;
      if (err) {
        state.failures++;
        state.lastError = String(err);
        console.warn('spire: progress could not be stored:', err);
      } else {
        state.writes++;
      }
      if (again) {
        again = false;
        Module['spirePersist']();
      }
    });
  };
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') Module['spirePersist']();
  });
  window.addEventListener('pagehide', function () { Module['spirePersist'](); });
})();
