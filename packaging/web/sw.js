// Kelvora's service worker: a game loaded once starts and plays without the network, and a new
// build replaces the old one whole. Every file of a build is kept in one cache named after the
// build, and its program's files carry the build in their names, so a page of one build never
// gets a file of another. The release writes the build and its files in here: the files every
// player gets, and the languages' packages (the Chinese and Japanese ones with their fonts),
// which a player gets only for the languages played.
'use strict';
const build = /*KELVORA_BUILD*/null || { hash: 'unreleased', files: [], languages: [] };
const name = `kelvora-${build.hash}`;
// The page itself, as the player's address names it.
const home = './';

// What a response keeps in the cache: its bytes as the page reads them, and their type.
const keep = (response) => response.blob().then((body) =>
  new Response(body, { headers: { 'Content-Type': response.headers.get('Content-Type') || '' } }));

// A language's package by the language's code ("kelvora-lang-pt_BR.<build>.data": pt_BR).
const languageof = (file) => (file.match(/kelvora-lang-([A-Za-z_]+)\./) || [])[1];

// The packages of this build for the languages an older build kept: a player who played in a
// language keeps it offline through an update.
const playedlanguages = () => caches.keys().then((names) => Promise.all(names
  .filter((n) => n.startsWith('kelvora-') && n !== name)
  .map((n) => caches.open(n).then((old) => old.keys()))))
  .then((lists) => {
    const codes = new Set(lists.flat().map((request) => languageof(new URL(request.url).pathname)));
    return build.languages.filter((file) => codes.has(languageof(file)));
  });

// Takes every file of the build the page has not already put into the cache. The page is only
// taken when it is this build's own (a newer one may have been put on the host meanwhile): a
// build that cannot be had whole is not installed at all.
self.addEventListener('install', (event) => {
  event.waitUntil(Promise.all([caches.open(name), playedlanguages()]).then(([cache, played]) => Promise.all([home, ...build.files, ...played].map((file) =>
    cache.match(file).then((had) => had || fetch(file, { cache: 'no-cache' }).then((response) => {
      if (!response.ok) throw new Error(`${file}: ${response.status}`);
      if (file !== home) return keep(response).then((kept) => cache.put(file, kept));
      return response.text().then((text) => {
        if (!text.includes(build.hash)) throw new Error('the host has another build now');
        return cache.put(file, new Response(text, { headers: { 'Content-Type': 'text/html' } }));
      });
    }))))).then(() => self.skipWaiting()));
});

// The new build takes over, and the old builds' caches go.
self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(names
    .filter((n) => n.startsWith('kelvora-') && n !== name).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The page and its files from the cache (the languages' packages once kept); anything else (or a
// file the cache lacks) from the network, as without a service worker.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const file = url.pathname.slice(scope.pathname.length);
  let key = null;
  if (request.mode === 'navigate' && (file === '' || file === 'index.html')) key = home;
  else if (build.files.includes(file) || build.languages.includes(file)) key = file;
  if (!key) return;
  event.respondWith(caches.open(name).then((cache) => cache.match(key))
    .then((kept) => kept || fetch(request)));
});
