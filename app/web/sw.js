// KEYSTORM's worker: keeps the files of one build, so that the game starts and plays with no
// network, and hands the next build over whole.
//
// scripts/web-stamp writes the build's name below, and every file's SHA-256; the name covers
// every file and this code too, so any change, even to the worker alone, makes a new build. Each
// build has a cache of its own, named after the page's folder and the build: two copies of the
// game on one site (under /typing/ and /typing-test/) never touch each other's caches, and a
// worker deletes only its own folder's other builds, once it has taken over.
//
// A build is fetched whole, and every file checked against its sum, before anything is written;
// its cache then counts as complete only once the last file is in (COMPLETE, written last). An
// install that fails removes only the cache it made itself, never the one that runs. Browsers
// may throw a cache away when storage runs short: each page that runs asks the worker to keep
// (message "keep"), and a cache missing or incomplete is fetched again, whole and checked, in
// the background. Meanwhile, and whatever fails here, requests go to the network, as if there
// were no worker.
//
// The program's files carry their contents in their names (keystorm-<hash>.js and .wasm), so a
// page from one build is never handed another's program, from a cache or from the network. Once a
// page has started, it tells a new worker that waits to take over: the next visit runs the new
// build.
"use strict";

const BUILD = "";
const FILES = {};

const FOLDER = new URL("./", self.location.href);  // the page's, and the worker's scope
const OURS = "keystorm " + FOLDER.pathname + " ";  // this folder's caches; a path has no space
const CACHE = OURS + BUILD;
const COMPLETE = new URL("keystorm-complete", FOLDER);  // no file of the build has this name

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

async function complete() {
  return (await caches.has(CACHE)) && !!(await (await caches.open(CACHE)).match(COMPLETE));
}

// Every file of the build, each checked against its sum, before any is kept.
async function fetchBuild() {
  const fetched = [];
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
    fetched.push([url, body, response.headers.get("Content-Type")]);
  }
  return fetched;
}

async function keepBuild() {
  if (await complete()) return;
  const fetched = await fetchBuild();
  const made = !(await caches.has(CACHE));
  try {
    const cache = await caches.open(CACHE);
    for (const [url, body, type] of fetched) {
      await cache.put(url, new Response(body, { headers: type ? { "Content-Type": type } : {} }));
    }
    await cache.put(COMPLETE, new Response(BUILD));
  } catch (error) {
    if (made) await caches.delete(CACHE);
    throw error;
  }
}

// One filling at a time, however many pages ask.
let keeping = null;
function keep() {
  if (!keeping) keeping = keepBuild().finally(() => { keeping = null; });
  return keeping;
}

self.addEventListener("install", (event) => {
  event.waitUntil(keep());
});

self.addEventListener("message", (event) => {
  if (event.data === "take-over") self.skipWaiting();
  if (event.data === "keep") {
    event.waitUntil(keep().catch((error) => console.warn("KEYSTORM: the copy is not whole:", error)));
  }
});

// A cache of the builds before caches were named by their folder ("keystorm-" and the build) is
// ours when the files it holds lie in this folder.
async function keptHere(name) {
  if (!/^keystorm-[0-9a-f]*$/.test(name)) return false;
  const requests = await (await caches.open(name)).keys();
  return requests.some((request) => {
    const url = new URL(request.url);
    return url.origin === FOLDER.origin && url.pathname.startsWith(FOLDER.pathname) &&
      !url.pathname.slice(FOLDER.pathname.length).includes("/");
  });
}

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if ((name.startsWith(OURS) && name !== CACHE) || await keptHere(name)) {
        await caches.delete(name);
      }
    }
    await self.clients.claim();
  })());
});

async function answer(request, name) {
  try {
    const kept = await caches.match(new URL(name, FOLDER), { cacheName: CACHE });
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
