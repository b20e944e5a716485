// The page's service worker: keeps one version of the page's files, so a return starts without the
// network. The build writes the version and every file's hash in here (tools/web/page.py), so a new
// build is a new worker; it fills its own cache and takes over only at a start, never under a
// running game, whose level files must come from the version it runs.
"use strict";
const VERSION = "velmora:version";
const FILES = /*velmora:files*/null;
// Per folder: two copies of the page under one host (a sub-path each) keep their own files.
const PREFIX = "velmora " + self.registration.scope + " ";
const CACHE = PREFIX + VERSION;

async function digest(bytes) {
  const hash = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
  return Array.from(hash, (b) => b.toString(16).padStart(2, "0")).join("");
}

// Every file, checked against its hash: a host that serves some files of another build (an upload
// half done) fails the install, and the version in use stays. What the page put in the cache on its
// first visit is checked the same way and not fetched again.
async function fill() {
  const cache = await caches.open(CACHE);
  await Promise.all(Object.entries(FILES).map(async ([path, hash]) => {
    const url = new URL(path, self.registration.scope).href;
    const kept = await cache.match(url);
    if (kept && (await digest(await kept.arrayBuffer())) === hash) return;
    const response = await fetch(url, { cache: "no-cache" });
    if (!response.ok) throw new Error(`${path}: ${response.status} ${response.statusText}`);
    const bytes = await response.arrayBuffer();
    if ((await digest(bytes)) !== hash) throw new Error(`${path}: not the file of version ${VERSION}`);
    const type = response.headers.get("Content-Type");
    await cache.put(url, new Response(bytes, { headers: type ? { "Content-Type": type } : {} }));
  }));
}

self.addEventListener("install", (event) => event.waitUntil(fill()));

self.addEventListener("activate", (event) => event.waitUntil((async () => {
  for (const name of await caches.keys()) {
    if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
  }
  await self.clients.claim();
})()));

// A page starting asks a waiting version to take over; it does only when that page is the game's one
// window, since another one runs the old version and fetches its level files as it plays.
self.addEventListener("message", (event) => {
  if (event.data !== "velmora-take" || !event.ports[0]) return;
  event.waitUntil((async () => {
    const windows = (await self.clients.matchAll({ type: "window", includeUncontrolled: true }))
      .filter((client) => client.url.startsWith(self.registration.scope));
    const taking = windows.length <= 1;
    event.ports[0].postMessage(taking);
    if (taking) await self.skipWaiting();
  })());
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || !request.url.startsWith(self.registration.scope)) return;
  let path = decodeURIComponent(new URL(request.url).pathname.slice(new URL(self.registration.scope).pathname.length));
  if (path === "") path = "index.html";
  if (!(path in FILES)) return;
  event.respondWith((async () => {
    const kept = await (await caches.open(CACHE)).match(new URL(path, self.registration.scope).href);
    return kept || fetch(request);
  })());
});
