// Joined into the game's module ahead of its code: the save folder kept in the browser's
// IndexedDB, copied there after every committed write and when the page is hidden or left.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  // The game keeps its progress under $XDG_DATA_HOME/horde.
  ENV.XDG_DATA_HOME = '/save';
  addRunDependency('horde-save');
  FS.syncfs(true, function (err) {
    if (err) console.warn('horde: the saved progress could not be read from the browser storage: ' + err);
    removeRunDependency('horde-save');
  });
});

(function () {
  var copying = false;
  var again = false;
  // One copy at a time: a request while one runs asks for one more copy after it, which then
  // takes every write made meanwhile.
  function saveNow() {
    if (copying) {
      again = true;
      return;
    }
    copying = true;
    FS.syncfs(false, function (err) {
      copying = false;
      if (err) console.warn('horde: the progress could not be written to the browser storage: ' + err);
      else Module.hordeSaves = (Module.hordeSaves || 0) + 1;
      if (again) {
        again = false;
        saveNow();
      }
    });
  }
  Module.hordeSaveCommitted = saveNow;
  Module.hordeSaveIdle = function () {
    return !copying && !again;
  };
  addEventListener('pagehide', saveNow);
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') saveNow();
  });
})();
