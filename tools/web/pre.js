// The page's side of the game, run before main: the data folder kept in IndexedDB, the
// resources' place, the pictures' density the page chose, and the page's lifecycle.
Module['preRun'] = (Module['preRun'] || []).concat([function () {
  const dataFolder = '/data';
  ENV['MAHJONG_DATA_DIR'] = dataFolder;
  ENV['MAHJONG_RESOURCES'] = '/resources';
  if (Module['pictureDensity']) ENV['MAHJONG_PICTURE_DENSITY'] = String(Module['pictureDensity']);

  FS.mkdir(dataFolder);
  FS.mount(IDBFS, {}, dataFolder);
  addRunDependency('data-folder');
  // The files read back are written into the data folder too: they are no change to save
  // (a save meanwhile would compare IndexedDB with a folder only partly read back).
  let readingBack = true;
  FS.syncfs(true, function (error) {
    readingBack = false;
    if (error) console.warn('the saved data could not be read back: ' + error);
    removeRunDependency('data-folder');
  });

  // Everything written under the data folder (a settings write, a saved log) reaches
  // IndexedDB once the game's turn that wrote it is over; one save at a time.
  let saving = false, again = false, queued = false;
  function save() {
    if (saving) { again = true; return; }
    saving = true;
    FS.syncfs(false, function (error) {
      saving = false;
      if (error) console.warn('the data could not be saved: ' + error);
      if (again) { again = false; save(); }
    });
  }
  function saveSoon() {
    if (queued) return;
    queued = true;
    setTimeout(function () { queued = false; save(); }, 0);
  }
  const inData = function (path) { return typeof path === 'string' && path.indexOf(dataFolder + '/') === 0; };
  for (const name of ['write', 'unlink', 'rename', 'truncate', 'ftruncate']) {
    const plain = FS[name];
    FS[name] = function (first) {
      const result = plain.apply(this, arguments);
      if (!readingBack && (inData(first && first.path !== undefined ? first.path : first) || name === 'ftruncate')) saveSoon();
      return result;
    };
  }
  Module['saveData'] = save;

  document.addEventListener('visibilitychange', function () {
    if (!runtimeInitialized) return;
    if (document.visibilityState === 'hidden') {
      Module['_mahjong_page_hidden']();
      save();
    } else {
      Module['_mahjong_page_shown']();
    }
  });
  window.addEventListener('pagehide', save);

  // A new device pixel ratio (a zoom, a move to another screen) may come without a resize
  // of the page; SDL sizes the canvas to the ratio again on a resize.
  (function watchPixelRatio() {
    if (!window.matchMedia) return;
    const query = matchMedia('(resolution: ' + window.devicePixelRatio + 'dppx)');
    query.addEventListener('change', function () {
      window.dispatchEvent(new Event('resize'));
      watchPixelRatio();
    }, { once: true });
  })();
}]);

// What the page's tests read of the running game.
Module['probe'] = function () {
  return JSON.parse(UTF8ToString(Module['_mahjong_probe']()));
};
