// The page's service worker: it keeps the files of one build of the page in a cache of
// that build's own name, so the page plays without the network once it has loaded.
// The build writes the version (a hash of the files) into this file, so a new build
// makes a new worker, which fetches the new files and drops the old caches.
'use strict';
var CACHE = 'taverin-@TAVERIN_SITE_VERSION@';
var FILES = [@TAVERIN_SITE_FILES@];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    // Past the browser's HTTP cache, which may still hold the old build's files.
    return cache.addAll(FILES.map(function (file) { return new Request(file, { cache: 'reload' }); }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf('taverin-') === 0 && name !== CACHE;
    }).map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  var url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== location.origin) return;
  var folder = new URL('./', location.href).pathname;
  var name = request;
  if (request.mode === 'navigate') {
    // The page itself, under either of its names; other pages are not this one's.
    if (url.pathname !== folder && url.pathname !== folder + 'index.html') return;
    name = './';
  }
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(name, { ignoreSearch: true });
  }).then(function (kept) { return kept || fetch(request); }));
});
