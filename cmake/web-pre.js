// Part of haul.js (linked in with --pre-js): how the page's content arrives.
// Sounds stay compressed in the file system (the game decodes its Ogg files itself), and what the
// first screen does not need (haul-late.data: the driving music, the whole fonts) is fetched once
// the first frame is shown. Module.haulLate tells the game how that goes: 1 fetching, 2 over
// (done or failed; a file still missing then will not come).
Module['noAudioDecoding'] = true;
Module['noImageDecoding'] = true;
Module['haulLate'] = 0;
(function () {
  var LATE = 'haul-late';
  var shown = false;
  var chained = Module['postMainLoop'];
  Module['postMainLoop'] = function () {
    if (chained) chained();
    if (shown) return;
    shown = true;
    // The end of the first frame of the game: measured by the browser test.
    if (typeof performance !== 'undefined' && performance.mark) performance.mark('haul-first-frame');
    setTimeout(fetchLate, 0);
  };
  function fetchLate() {
    Module['haulLate'] = 1;
    var over = function (why) {
      if (why) console.warn('Haul: ' + LATE + '.data did not load (' + why + '); playing without it');
      Module['haulLate'] = 2;
    };
    fetch(LATE + '.data').then(function (r) {
      if (!r.ok) throw new Error('HTTP ' + r.status);
      return r.arrayBuffer();
    }).then(function (data) {
      // The package's own loader (haul-late.js) takes the bytes fetched here and writes its files
      // into the file system as it runs.
      var before = Module['getPreloadedPackage'];
      Module['getPreloadedPackage'] = function (name, size) {
        return name.indexOf(LATE + '.data') >= 0 ? data : (before ? before(name, size) : null);
      };
      var script = document.createElement('script');
      script.src = LATE + '.js';
      script.onload = function () { over(); };
      script.onerror = function () { over('its loader ' + LATE + '.js did not load'); };
      document.head.appendChild(script);
    }).catch(function (e) { over(String(e)); });
  }
})();
