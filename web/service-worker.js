// The page without the network: at the first visit this worker keeps every file of the page
// in a cache of its build; it serves them from the network while there is one (so a new build
// shows at once) and from the cache when there is none. A new build's worker differs from this
// one in its version, so the browser installs it at the next visit; it keeps the new build's
// files and deletes the older caches.

const version = '@PIXMINT_SITE_VERSION@';
const files = [@PIXMINT_SITE_FILES@];
const cacheName = 'pixmint-' + version;

self.addEventListener('install', event => {
  event.waitUntil(caches.open(cacheName)
                      .then(cache => cache.addAll(files.map(file => new Request(file, {cache: 'reload'}))))
                      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', event => {
  event.waitUntil(caches.keys()
                      .then(names => Promise.all(names.filter(name => name.startsWith('pixmint-') &&
                                                                      name !== cacheName)
                                                     .map(name => caches.delete(name))))
                      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  event.respondWith(fetch(request).catch(async () => {
    const cache = await caches.open(cacheName);
    // The page itself is asked for by its folder's address as well as by its name.
    const found = await cache.match(request, {ignoreSearch: true}) ||
                  (request.mode === 'navigate' && await cache.match('index.html'));
    return found || Response.error();
  }));
});
