// The page's service worker. It keeps the whole site, so a second visit starts without the
// network, and it gives every response of the site the two headers that make the page
// cross-origin isolated, which threads need, where the host does not send them itself.
"use strict";

const VERSION = "@VERSION@";
const FILES = @FILES@;
const CACHE = "varnok-" + VERSION;
// Files named by their content: a kept copy is always right, and the browser's own cache
// may serve the copy the page has just fetched.
const HASHED = /\.[0-9a-f]{12}\./;

// Each file on its own: a host that lacks one still gets the others kept, and the page names
// the missing one when it needs it. Those the page already handed over are not fetched again.
async function keep() {
  const cache = await caches.open(CACHE);
  await Promise.all(FILES.map(async (file) => {
    if (await cache.match(file))
      return;
    try {
      const response = await fetch(file, { cache: HASHED.test(file) ? "default" : "no-cache",
                                           credentials: "same-origin" });
      if (response.ok)
        await cache.put(file, response);
    } catch (offline) {
      // Fetched, and kept, when first asked for.
    }
  }));
}

self.addEventListener("install", (event) => {
  event.waitUntil(keep().then(() => self.skipWaiting()));
});

// Only this build's files stay. No page is claimed: a claim waits for every client, the
// program's threads included, and they may be blocked waiting for each other; the next load
// is served from the start.
self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys().then((keys) => Promise.all(
      keys.filter((key) => key.startsWith("varnok-") && key !== CACHE)
          .map((key) => caches.delete(key)))));
});

// A response to hand to the browser: the isolation headers added, and only the headers that
// still describe the body (it is already decoded, so its coding and length are gone).
function isolated(response) {
  if (response.type === "opaque" || response.status === 0)
    return response;
  const headers = new Headers();
  for (const name of ["Content-Type", "Cache-Control", "ETag", "Last-Modified"]) {
    if (response.headers.has(name))
      headers.set(name, response.headers.get(name));
  }
  headers.set("Cross-Origin-Opener-Policy", "same-origin");
  headers.set("Cross-Origin-Embedder-Policy", "require-corp");
  headers.set("Cross-Origin-Resource-Policy", "same-origin");
  return new Response(response.body,
                      { status: response.status, statusText: response.statusText, headers });
}

// The entry page from the network whenever it answers, so a reload is a fresh load and a new
// build is seen at once; the kept one only when there is no network.
async function page(request) {
  const cache = await caches.open(CACHE);
  try {
    const response = await fetch(request.url, { cache: "no-cache", credentials: "same-origin" });
    if (response.ok)
      await cache.put("./", response.clone());
    return response;
  } catch (offline) {
    const kept = await caches.match("./", { cacheName: CACHE }) || await caches.match("./");
    if (kept)
      return kept;
    throw offline;
  }
}

// Everything else: this build's copy, else an earlier build's (a page still open from it),
// else the network's.
async function file(request) {
  const kept = await caches.match(request, { ignoreSearch: true });
  if (kept)
    return kept;
  const response = await fetch(request.url, { credentials: "same-origin" });
  if (response.ok && response.type === "basic" && FILES.includes(new URL(request.url).pathname
                                                                   .split("/").pop())) {
    const cache = await caches.open(CACHE);
    await cache.put(request.url, response.clone());
  }
  return response;
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin)
    return;
  event.respondWith((request.mode === "navigate" ? page(request) : file(request)).then(isolated));
});
