// The page's service worker. It keeps the whole site, so a second visit starts without the
// network, and it gives every response of the site the two headers that make the page
// cross-origin isolated, which threads need, where the host does not send them itself.
"use strict";

const VERSION = "@VERSION@";
const FILES = @FILES@;
const CACHE = "varnok-" + VERSION;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: "reload" }))))
    .then(() => self.skipWaiting()));
});

// Only this build's files stay, and the open pages are served from now on.
self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((key) => key.startsWith("varnok-") && key !== CACHE)
                                    .map((key) => caches.delete(key))))
    .then(() => self.clients.claim()));
});

function isolated(response) {
  if (response.type === "opaque" || response.status === 0)
    return response;
  const headers = new Headers(response.headers);
  headers.set("Cross-Origin-Opener-Policy", "same-origin");
  headers.set("Cross-Origin-Embedder-Policy", "require-corp");
  headers.set("Cross-Origin-Resource-Policy", "same-origin");
  return new Response(response.body,
                      { status: response.status, statusText: response.statusText, headers });
}

// The entry page from the network when it answers, so a new build is seen at once; else the
// kept one.
async function page(request) {
  const cache = await caches.open(CACHE);
  try {
    const response = await fetch(request.url, { cache: "no-cache", credentials: "same-origin" });
    if (response.ok)
      await cache.put(request, response.clone());
    return response;
  } catch (offline) {
    const kept = await cache.match(request, { ignoreSearch: true }) || await cache.match("./");
    if (kept)
      return kept;
    throw offline;
  }
}

// Everything else is named by its content, so a kept copy is always right.
async function file(request) {
  const cache = await caches.open(CACHE);
  const kept = await cache.match(request, { ignoreSearch: true });
  if (kept)
    return kept;
  const response = await fetch(request);
  if (response.ok && response.type === "basic")
    await cache.put(request, response.clone());
  return response;
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin)
    return;
  event.respondWith((request.mode === "navigate" ? page(request) : file(request)).then(isolated));
});
