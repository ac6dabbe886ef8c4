// The site as its service worker keeps it, checked the same way in every browser that has service
// workers: loaded once, it rains again with its server gone; a new build served is what the next
// load shows, every file of it, and then what is kept in place of the old one.
// A browser's side gives open(url): a page showing that address, with evaluate(expression),
// waitFor(expression), waitForPromise(expression) and screenshot().
"use strict";

const { spawnSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { check } = require("./checks");
const { decodePng } = require("./png");
const { checkRain } = require("./rain_look");

const kProjectDir = path.join(__dirname, "..", "..", "..");

// The name the site's worker keeps its build under.
function keptBuildOf(site) {
  const found = /const kBuild = "([^"]+)"/.exec(fs.readFileSync(path.join(site, "service-worker.js"), "utf8"));
  check(found, `${site}/service-worker.js names no build`);
  return found[1];
}

// The files the site's page names (besides the license and the worker, which keep their names).
function namedFiles(site) {
  const page = fs.readFileSync(path.join(site, "index.html"), "utf8");
  return new Set([...page.matchAll(/(?:href|src)="([^"]+)"/g)].map((found) => found[1]));
}

// Another build of the site, made as the build makes one: the same module and font, and a loader
// and a style sheet that differ from the site's. Removed with its folder when done.
function anotherBuild(site) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tavrel-another-build-"));
  const sources = path.join(folder, "sources");
  fs.cpSync(path.join(kProjectDir, "platform", "web", "page"), sources, { recursive: true });
  fs.appendFileSync(path.join(sources, "tavrel.js"), "// Another build.\n");
  fs.appendFileSync(path.join(sources, "tavrel.css"), "/* Another build. */\n");
  const files = fs.readdirSync(site);
  const named = (pattern) => path.join(site, files.find((file) => pattern.test(file)));
  const loader = fs.readFileSync(named(/^tavrel\.[0-9a-f]{12}\.js$/), "utf8");
  const needs = /const kModuleNeeds = \[(.*)\];/.exec(loader)[1].replace(/[" ]/g, "");
  const out = path.join(folder, "site");
  const made = spawnSync("python3", [path.join(kProjectDir, "tools", "site", "make_site.py"), out, named(/\.wasm$/), named(/\.woff$/),
    path.join(kProjectDir, "app", "icons"), sources, needs], { encoding: "utf8" });
  check(made.status === 0, `make_site.py failed: ${made.stderr}`);
  check(keptBuildOf(out) !== keptBuildOf(site), "the other build is kept under the same name");
  return { site: out, remove: () => fs.rmSync(folder, { recursive: true, force: true }) };
}

// The page rains, from the site's own files only: its loader, style sheet, module and font are
// those the site's page names, none of another build.
async function checkRainsFrom(page, site, what) {
  await page.waitFor("window.tavrel && (tavrel.frames > 64 || tavrel.failure !== null)");
  const failure = await page.evaluate("tavrel.failure");
  check(failure === null, `${what}: the program failed: ${failure}`);
  const loaded = await page.evaluate(`performance.getEntriesByType("resource").map((entry) => new URL(entry.name).pathname.slice(1))`);
  const named = namedFiles(site);
  for (const kind of [/\.js$/, /\.css$/, /\.wasm$/, /\.woff$/]) {
    const files = [...new Set(loaded.filter((file) => kind.test(file) && file !== "service-worker.js"))];
    check(files.length === 1 && named.has(files[0]), `${what}: the page loaded ${files.join(", ") || "no file"} for ${kind.source}, where its site names ${[...named].filter((file) => kind.test(file))}`);
  }
  checkRain(decodePng(await page.screenshot()));
}

// Waits until the site's worker is active with the site's build kept, and no other.
async function waitUntilKept(page, site) {
  const build = keptBuildOf(site);
  await page.waitForPromise(`navigator.serviceWorker.getRegistration().then(async (registration) =>
    registration?.active?.state === "activated" && (await caches.keys()).join(" ") === ${JSON.stringify(build)})`, 60000);
}

// Loaded once, the server stopped, loaded again: it rains, and the font's license is there too.
async function checkRainsOffline(open, server, site) {
  await checkRainsFrom(await open(server.url), site, "online");
  const page = await open(server.url);
  await waitUntilKept(page, site);
  await server.close();
  const offline = await open(server.url);
  await checkRainsFrom(offline, site, "with the server gone");
  const license = await offline.evaluate(`fetch("LICENSE-DejaVu.txt").then((response) => response.text())`, true);
  check(/Bitstream Vera/.test(license), "the font's license is not kept with the page");
  console.log("loaded once, the server stopped, loaded again: it rains");
}

// A build kept, a new one served: the next load is the new build whole, which is then kept in
// the old one's place, and is what rains with the server gone.
async function checkNewBuildReplacesTheOld(open, server, site) {
  const page = await open(server.url);
  await checkRainsFrom(page, site, "the first build");
  await waitUntilKept(page, site);
  const other = anotherBuild(site);
  try {
    server.serveSite(other.site);
    const next = await open(server.url);
    await checkRainsFrom(next, other.site, "the load after a new build is served");
    await waitUntilKept(next, other.site);
    await server.close();
    await checkRainsFrom(await open(server.url), other.site, "the new build with the server gone");
  } finally {
    other.remove();
  }
  console.log("a new build served: the next load is the new build, whole, and it is kept in place of the old");
}

module.exports = { checkRainsOffline, checkNewBuildReplacesTheOld };
