// Keeps one build of the site for a visitor without a connection: the page and every file it
// names, fetched whole when the worker installs and kept under the build's own name. The page is
// asked of the host first, so a host serving a new build is always heard, and a new page names
// only its own build's files; without a host, the kept page and its kept files are served, all of
// one build. A new build's worker replaces the old one and removes its files once it has its own.
"use strict";

const kBuild = "tavrel-@SITE_BUILD@";
// The page first, as "./": the address it is kept under.
const kFiles = [@SITE_FILES@];
const kLoaderFile = "@LOADER_FILE@";

// Each file is kept as soon as it comes: a body left unread holds its connection, and a host that
// forbids the HTTP cache to keep it leaves no other reader, so that the later files would wait
// for connections that never free.
async function keepBuild() {
  const cache = await caches.open(kBuild);
  try {
    await Promise.all(
      kFiles.map(async (name) => {
        // Past the HTTP cache, which may hold the page of an earlier build.
        const response = await fetch(name, { cache: "no-cache" });
        if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
        // A host in the middle of an upload may serve another build's page beside this worker:
        // kept, it would name files this build does not keep.
        if (name === "./" && !(await response.clone().text()).includes(kLoaderFile)) throw new Error("the page served is of another build");
        await cache.put(name, response);
      })
    );
  } catch (error) {
    await caches.delete(kBuild);
    throw error;
  }
}

self.addEventListener("install", (event) => {
  event.waitUntil(keepBuild().then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys().then((names) => Promise.all(names.filter((name) => name.startsWith("tavrel-") && name !== kBuild).map((name) => caches.delete(name))))
  );
});

// The page's address, with or without its file's name: the kept page answers for either.
function isThePage(url) {
  const scope = new URL(self.registration.scope).pathname;
  return url.pathname === scope || url.pathname === `${scope}index.html`;
}

async function kept(request, asThePage) {
  const cache = await caches.open(kBuild);
  return asThePage ? cache.match("./", { ignoreSearch: true }) : cache.match(request);
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== "GET" || url.origin !== location.origin) return;
  if (request.mode === "navigate") {
    event.respondWith(fetch(request).catch(async (error) => (await kept(request, isThePage(url))) || Promise.reject(error)));
    return;
  }
  // The other files are named by their content (or kept with the page that names them): a kept
  // one is the file asked for.
  event.respondWith(kept(request, false).then((response) => response || fetch(request)));
});
