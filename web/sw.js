// The page's service worker: keeps the page's files, so a return starts without the network. The
// build writes the version and every file's hash in here (tools/web/page.py), so a new build is a
// new worker with a cache of its own. Once filled it takes over at once, but a page that started on
// an older version names it in its requests (?v=VERSION) and gets that version's files while it
// runs; a start (a navigation) is always the newest version, and the older caches go at a start
// with no other window of the game open.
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

self.addEventListener("install", (event) => event.waitUntil(fill().then(() => self.skipWaiting())));

self.addEventListener("activate", (event) => event.waitUntil(self.clients.claim()));

async function dropOlderVersions() {
  const windows = (await self.clients.matchAll({ type: "window", includeUncontrolled: true }))
    .filter((client) => client.url.startsWith(self.registration.scope));
  if (windows.length > 1) return;
  for (const name of await caches.keys()) {
    if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
  }
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || !request.url.startsWith(self.registration.scope)) return;
  const url = new URL(request.url);
  let path = decodeURIComponent(url.pathname.slice(new URL(self.registration.scope).pathname.length));
  if (path === "") path = "index.html";
  const asked = url.searchParams.get("v");
  const version = request.mode === "navigate" || !asked ? VERSION : asked;
  if (version === VERSION && !(path in FILES)) {
    // Not this version's: a level pack (named by its bytes) that an older version's page still
    // running asks for is in that version's cache.
    const plain = new URL(path, self.registration.scope).href;
    event.respondWith(caches.match(plain).then((kept) => kept || fetch(request)));
    return;
  }
  if (request.mode === "navigate") event.waitUntil(dropOlderVersions());
  event.respondWith((async () => {
    const cache = await caches.open(PREFIX + version);
    const kept = await cache.match(new URL(path, self.registration.scope).href);
    return kept || fetch(request);
  })());
});
