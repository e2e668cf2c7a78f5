// The offline copy of the game. The build writes the list of its files and their digests into
// this worker (cmake/web-offline.py), so every build is a new worker with its own cache:
//  - install: every file of the build is fetched and checked against its digest (a server
//    caught half-way through an upload fails the check and the build in use stays), then the
//    new worker takes over at once;
//  - activate: the caches of other builds are removed;
//  - fetch: the build's files come from its cache, so the page, the program and the content
//    are always of one build; a page started from another build is told so and reloads.
'use strict';
const BUILD = '@HAUL_BUILD@';
const FILES = @HAUL_FILES@;
const CACHE = 'haul-' + BUILD;
const scope = new URL(self.registration.scope);
const key = (path) => new URL(path, scope).href;

async function digest(buffer) {
  const bytes = new Uint8Array(await crypto.subtle.digest('SHA-256', buffer));
  return Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await Promise.all(Object.entries(FILES).map(async ([path, sha]) => {
      if (await cache.match(key(path))) return;
      const response = await fetch(key(path), { cache: 'no-cache' });
      if (!response.ok) throw new Error(`${path}: ${response.status}`);
      const body = await response.clone().arrayBuffer();
      if ((await digest(body)) !== sha) throw new Error(`${path} is not the file of build ${BUILD}`);
      await cache.put(key(path), response);
    }));
    await self.skipWaiting();
  })().catch(async (e) => {
    await caches.delete(CACHE);
    throw e;
  }));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith('haul-') && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

// Which build each open page started from, as the pages say (see the page's 'hello'). A page
// of another build is also noted in this build's cache, since the browser may stop and restart
// the worker while that page is still open; the note goes with the cache.
const pageBuild = new Map();
const pageNote = (id) => key('__page/' + encodeURIComponent(id));

async function startedBuild(clientId) {
  if (!clientId) return null;
  if (!pageBuild.has(clientId)) {
    const note = await (await caches.open(CACHE)).match(pageNote(clientId));
    pageBuild.set(clientId, note ? await note.text() : null);
  }
  return pageBuild.get(clientId);
}

self.addEventListener('message', (event) => {
  const m = event.data || {};
  if (m.type !== 'hello' || !event.source) return;
  const stale = !!m.build && m.build !== BUILD;
  if (m.build) pageBuild.set(event.source.id, m.build);
  if (stale) event.waitUntil(caches.open(CACHE).then((c) => c.put(pageNote(event.source.id), new Response(m.build))));
  event.source.postMessage({ type: 'build', build: BUILD, stale });
});

const index = key('index.html');

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== scope.origin) return;
  if (request.mode === 'navigate') {
    // Any address of the page (with its ?fps, ?arg=...) is the build's index.html.
    event.respondWith(caches.open(CACHE).then((c) => c.match(index)).then((r) => r || fetch(request)));
    return;
  }
  const path = url.origin + url.pathname;
  const listed = Object.keys(FILES).some((p) => key(p) === path);
  if (!listed) return;  // not a file of this build: the network, as without a worker
  event.respondWith((async () => {
    const started = await startedBuild(event.clientId);
    // A page of another build would get this build's file: refuse rather than mix them.
    if (started && started !== BUILD) return new Response('', { status: 409, statusText: 'the build has changed' });
    return (await (await caches.open(CACHE)).match(path)) || fetch(request);
  })());
});
