// The page's service worker: it keeps the files of one build of the page in a cache of
// that build's own name, so the page plays without the network once it has loaded.
// The build writes the version (a hash of the files) and the start of each file's
// SHA-256 into this file, so a new build makes a new worker, which fetches the new files
// and drops the old caches.
'use strict';
var CACHE = 'taverin-@TAVERIN_SITE_VERSION@';
var FILES = {@TAVERIN_SITE_FILES@};

function hex(digest) {
  return Array.from(new Uint8Array(digest), function (byte) {
    return (byte < 16 ? '0' : '') + byte.toString(16);
  }).join('');
}

// The response, once its bytes are shown to be this build's file.
function ofThisBuild(name, response) {
  return response.clone().arrayBuffer().then(function (bytes) {
    return crypto.subtle.digest('SHA-256', bytes);
  }).then(function (digest) {
    if (!response.ok || hex(digest).slice(0, 16) !== FILES[name]) {
      throw new Error(name + ' is of another build');
    }
    return response;
  });
}

// A file of this build. The page has just fetched most of them on its first visit: the
// browser's cache has them, and a visit loads each file once. Where it holds another
// build's (an update), the file comes from the server, past that cache.
function fetchFile(name) {
  return fetch(name, { cache: 'force-cache' }).then(function (response) {
    return ofThisBuild(name, response);
  }).catch(function () {
    return fetch(name, { cache: 'reload' }).then(function (response) {
      return ofThisBuild(name, response);
    });
  });
}

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return Promise.all(Object.keys(FILES).map(function (name) {
      return fetchFile(name).then(function (response) { return cache.put(name, response); });
    }));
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
