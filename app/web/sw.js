// KEYSTORM's worker: keeps the files of one build, so that the game starts and plays with no
// network, and hands the next build over whole.
//
// Each build has a cache of its own, named after the build; scripts/web-stamp writes the build's
// name and every file's SHA-256 below. The worker installs only when it has fetched every file
// and each one is the build's own, so the cache never holds half of one build and half of
// another. The page asks for keystorm.js and keystorm.wasm of its own build (?build=…), so a page
// from one build is never handed another's. Once a page has started, it tells a new worker that
// waits to take over: the next visit runs the new build. Whatever fails here leaves the request
// to the network, as if there were no worker.
"use strict";

const BUILD = "";
const FILES = {};

const CACHE = "keystorm-" + BUILD;
const FOLDER = new URL("./", self.location.href);  // the page's, and the worker's scope

// The file a request of this page's asks for: its name within the worker's folder, or none.
function fileOf(request) {
  if (request.method !== "GET") return null;
  const url = new URL(request.url);
  if (url.origin !== FOLDER.origin || !url.pathname.startsWith(FOLDER.pathname)) return null;
  const name = url.pathname.slice(FOLDER.pathname.length) || "index.html";
  return Object.prototype.hasOwnProperty.call(FILES, name) ? name : null;
}

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, "0")).join("");
}

async function fetchBuild() {
  const cache = await caches.open(CACHE);
  try {
    for (const [name, sum] of Object.entries(FILES)) {
      const url = new URL(name, FOLDER);
      // "no-cache": the browser asks the server whether its copy is still current, so a stale
      // copy never slips in, and an unchanged file is not downloaded twice.
      const response = await fetch(url, { cache: "no-cache" });
      if (!response.ok) throw new Error(name + ": " + response.status);
      const body = await response.arrayBuffer();
      if (hex(await crypto.subtle.digest("SHA-256", body)) !== sum) {
        throw new Error(name + " is not this build's");
      }
      const type = response.headers.get("Content-Type");
      await cache.put(url, new Response(body, { headers: type ? { "Content-Type": type } : {} }));
    }
  } catch (error) {
    await caches.delete(CACHE);
    throw error;
  }
}

self.addEventListener("install", (event) => {
  event.waitUntil(fetchBuild());
});

self.addEventListener("message", (event) => {
  if (event.data === "take-over") self.skipWaiting();
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith("keystorm-") && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

async function answer(request, name) {
  try {
    const wanted = new URL(request.url).searchParams.get("build") || BUILD;
    const kept = await caches.match(new URL(name, FOLDER),
                                    { cacheName: "keystorm-" + wanted });
    if (kept) return kept;
  } catch (error) {
    // The cache cannot be read: the network answers.
  }
  return fetch(request);
}

self.addEventListener("fetch", (event) => {
  const name = fileOf(event.request);
  if (name) event.respondWith(answer(event.request, name));
});
