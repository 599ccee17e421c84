// The page's service worker: once the game has been opened, it starts
// without a network. Every file of the page is kept in one cache named after
// this build (the name is written at build time). A new build installs its
// own cache beside it and waits, since a page half loaded must not get the
// new .wasm with the old .js: it takes over when no page of the old one is
// open, or when a page that has just started asks it to (and then loads
// again), and deletes the old cache.

const cache = 'quimbala-@VERSION@';
const archivos = [
  'quimbala.html', 'quimbala.js', 'quimbala.wasm', 'quimbala.data',
  'quimbala.webmanifest', 'icono-192.png', 'icono-512.png',
  'icono-mascara-192.png', 'icono-mascara-512.png',
];

self.addEventListener('install', (evento) => {
  // Past the browser's own cache: the files of this build, not an older one's.
  evento.waitUntil(
    caches.open(cache)
      .then((c) => c.addAll(archivos.map((a) => new Request(a, { cache: 'reload' })))));
});

self.addEventListener('message', (evento) => {
  if (evento.data === 'toma') self.skipWaiting();
});

self.addEventListener('activate', (evento) => {
  evento.waitUntil(
    caches.keys()
      .then((nombres) => Promise.all(nombres
        .filter((n) => n.startsWith('quimbala-') && n !== cache)
        .map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

// The page's files from this build's cache, whatever the query; anything
// else from the network.
self.addEventListener('fetch', (evento) => {
  if (evento.request.method !== 'GET') return;
  evento.respondWith(
    caches.match(evento.request, { cacheName: cache, ignoreSearch: true })
      .then((r) => r || fetch(evento.request)));
});
