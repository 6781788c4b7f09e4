// The offline copy of one build of the page. web.sh writes the build's content
// hash and each file's SHA-256 in place of the two markers below. Installing
// fetches every file afresh and checks it against its hash, so a cache never
// holds files of two builds; a new build waits until the page asks it to take
// over ("A new version is ready"), then removes the older caches.
const BUILD = "@BUILD@";
const FILES = @FILES@;
const CACHE = "clanwood-" + BUILD;

async function sha256(response) {
  const digest = await crypto.subtle.digest("SHA-256", await response.clone().arrayBuffer());
  return Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, "0")).join("");
}

async function fill() {
  const cache = await caches.open(CACHE);
  for (const [file, hash] of Object.entries(FILES)) {
    const response = await fetch(new Request(file, { cache: "reload" }));
    if (!response.ok) throw new Error(file + ": " + response.status);
    if ((await sha256(response)) !== hash) throw new Error(file + " belongs to another build");
    await cache.put(file, response);
  }
  // The page itself, by the folder's address as well.
  await cache.put("./", (await cache.match("index.html")).clone());
}

self.addEventListener("install", (event) => {
  event.waitUntil(fill().catch(async (e) => {
    await caches.delete(CACHE);
    throw e;
  }));
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith("clanwood-") && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener("message", (event) => {
  if (event.data === "take over") self.skipWaiting();
  if (event.data === "build" && event.source) event.source.postMessage({ build: BUILD });
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(request, { ignoreSearch: true }) ||
      (request.mode === "navigate" ? await cache.match("index.html") : undefined);
    return hit || fetch(request);
  })());
});
