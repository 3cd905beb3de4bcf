// The offline copy: every file of the build is kept on install, and requests are answered from
// that copy first, so a page added to the home screen starts with no network. A new build has a
// new version below (written by the build), which replaces the old copy once it is installed.
'use strict';
var VERSION = '@VERSION@';
var FILES = @FILES@;
var CACHE = 'horde-' + VERSION;

self.addEventListener('install', function (event) {
  event.waitUntil(
    caches.open(CACHE).then(function (cache) {
      return cache.addAll(FILES);
    }).then(function () {
      return self.skipWaiting();
    })
  );
});

self.addEventListener('activate', function (event) {
  event.waitUntil(
    caches.keys().then(function (names) {
      return Promise.all(names.filter(function (n) {
        return n.indexOf('horde-') === 0 && n !== CACHE;
      }).map(function (n) {
        return caches.delete(n);
      }));
    }).then(function () {
      return self.clients.claim();
    })
  );
});

self.addEventListener('fetch', function (event) {
  if (event.request.method !== 'GET') return;
  // The page's options live in its address; the copy is the same for all of them.
  event.respondWith(
    caches.open(CACHE).then(function (cache) {
      return cache.match(event.request, { ignoreSearch: true }).then(function (hit) {
        return hit || fetch(event.request);
      });
    })
  );
});
