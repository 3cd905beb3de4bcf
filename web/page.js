// The page around the game: its options from the address, the loading bar, the first touch
// (full screen and sound), pausing while hidden, the offline worker, and what tests read.
'use strict';
(function () {
  var loading = document.getElementById('loading');
  var fill = document.getElementById('fill');
  var status = document.getElementById('status');
  var canvas = document.getElementById('canvas');

  // ?seed=N&autoplay=1&levels=N&frames=N (and headless=1) become the game's command line; the
  // game itself checks the values and names a bad one.
  var args = [];
  var query = new URLSearchParams(location.search);
  var flags = { autoplay: '--autoplay', headless: '--headless' };
  var valued = { seed: '--seed', levels: '--levels', frames: '--frames', seconds: '--seconds' };
  query.forEach(function (value, key) {
    if (flags[key]) {
      if (value !== '0') args.push(flags[key]);
    } else if (valued[key]) {
      args.push(valued[key], value);
    }
  });

  // What the game printed, for the page's tests and for showing an error.
  var output = [];
  window.hordeOutput = output;

  function fail(text) {
    loading.style.display = '';
    loading.classList.add('failed');
    status.textContent = text;
  }

  // The game's picture is opaque. A canvas with an alpha channel (what SDL asks for) would let the
  // black page show through wherever translucent interface drawing left alpha below one.
  var getContext = canvas.getContext.bind(canvas);
  canvas.getContext = function (type, attributes) {
    if (type === 'webgl2' || type === 'webgl') attributes = Object.assign({}, attributes, { alpha: false });
    return getContext(type, attributes);
  };

  var Module = {
    canvas: canvas,
    arguments: args,
    print: function (line) {
      output.push(line);
      console.log(line);
    },
    printErr: function (line) {
      output.push(line);
      console.warn(line);
      // The game's own complaints (a bad option, a data error) start with its name.
      if (/^horde: /.test(line) && !firstFrameAt) fail(line.slice(7));
    },
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
      if (m) fill.style.width = Math.round((100 * m[1]) / m[2]) + '%';
      if (text) status.textContent = m ? 'Loading…' : text;
    },
    monitorRunDependencies: function (left) {
      if (left === 0) {
        fill.style.width = '100%';
        status.textContent = 'Starting…';
      }
    },
    onAbort: function (what) {
      console.error('horde: the game stopped: ' + what);
      fail('The game stopped: ' + what);
    },
  };
  window.Module = Module;

  var firstFrameAt = 0;
  window.hordeFrames = 0;
  Module.hordeFrame = function (n) {
    window.hordeFrames = n;
    if (!firstFrameAt) {
      firstFrameAt = performance.now();
      window.hordeFirstFrameMs = firstFrameAt;
      loading.style.display = 'none';
    }
  };
  window.hordeRunOver = false;
  Module.hordeRunOver = function () {
    window.hordeRunOver = true;
  };

  window.addEventListener('error', function (e) {
    fail('The page failed: ' + e.message);
  });
  canvas.addEventListener('webglcontextlost', function (e) {
    e.preventDefault();
    fail('The graphics were lost; reload the page.');
  });

  // The first touch: browsers start sound and full screen only from a gesture.
  function audioContext() {
    return Module.SDL2 && Module.SDL2.audioContext;
  }
  function firstGesture(e) {
    var ctx = audioContext();
    if (ctx && ctx.state === 'suspended' && document.visibilityState === 'visible') ctx.resume();
    if (e.pointerType === 'touch' || e.type === 'touchend') {
      var root = document.documentElement;
      var full = root.requestFullscreen || root.webkitRequestFullscreen;
      if (full && !document.fullscreenElement && !document.webkitFullscreenElement) {
        var p = full.call(root, { navigationUI: 'hide' });
        if (p && p.catch) p.catch(function () {});  // refused (an embedded page, an old browser)
        if (screen.orientation && screen.orientation.lock)
          screen.orientation.lock('portrait').catch(function () {});
      }
    }
    if (ctx && ctx.state === 'running') {
      ['pointerup', 'touchend', 'keydown'].forEach(function (t) {
        removeEventListener(t, firstGesture, true);
      });
    }
  }
  ['pointerup', 'touchend', 'keydown'].forEach(function (t) {
    addEventListener(t, firstGesture, true);
  });

  // Once the first tap has made the page full screen, Chromium (measured headless) hands the page
  // touch moves only while some move listener is passive: with SDL's blocking listeners on the
  // canvas alone, a finger went down and up and the view never turned. This passive listener on
  // the window does nothing itself; with it the moves reach the canvas's listeners again (too late
  // to cancel, which the page's touch-action: none makes unneeded).
  addEventListener('touchmove', function () {}, { passive: true });

  // A hidden tab stays quiet (the game's loop stops with the browser's animation frames).
  document.addEventListener('visibilitychange', function () {
    var ctx = audioContext();
    if (!ctx) return;
    if (document.visibilityState === 'hidden') ctx.suspend();
    else if (ctx.state === 'suspended') ctx.resume();
  });

  // Offline: the worker keeps a copy of the build once the page has loaded.
  if ('serviceWorker' in navigator && window.isSecureContext) {
    addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').catch(function (err) {
        console.warn('horde: offline copy unavailable: ' + err);
      });
    });
  }
})();
