// When the page's first frame comes after the page's start (performance.now() at the first image
// shown), beside the floor page's, each load in a fresh headless Chromium; when its second frame
// comes (the rain's first step shown: the first frame is the field as the program starts), timed
// from outside the page so that any build is timed alike; with the loader's performance measures
// (names beginning "tavrel:") where it makes them.
//
// usage: node first_frame.js ROUNDS NAME=URL...   (interleaved: every page at every scale per round)
"use strict";

const { Browser } = require("../../tests/e2e/page/chromium");

// The moments of the images put on canvases, from before the page's own scripts.
const kImagesTimed = `(() => {
  const put = CanvasRenderingContext2D.prototype.putImageData;
  window.imagesPutAt = [];
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    put.apply(this, args);
    if (imagesPutAt.length < 2) imagesPutAt.push(performance.now());
  };
})();`;

async function firstFrame(url, scale, secondToo) {
  const browser = Browser.launch();
  try {
    const page = await browser.openPage();
    await page.send("Page.enable");
    await page.send("Page.addScriptToEvaluateOnNewDocument", { source: kImagesTimed });
    await page.send("Emulation.setDeviceMetricsOverride", { width: 800, height: 600, deviceScaleFactor: scale, mobile: false });
    await page.send("Page.navigate", { url });
    await page.waitFor("window.tavrel && tavrel.firstFrameAt !== null");
    if (secondToo) await page.waitFor("imagesPutAt.length > 1");
    return await page.evaluate(`({ first: tavrel.firstFrameAt, second: ${secondToo} ? imagesPutAt[1] : null,
      measures: performance.getEntries().filter((entry) => entry.name.startsWith("tavrel:"))
        .map((entry) => [entry.name, entry.startTime, entry.duration]) })`);
  } finally {
    await browser.close();
  }
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

async function main([rounds, ...pages]) {
  const named = pages.map((page) => page.split(/=(.*)/s).slice(0, 2));
  const results = new Map();
  for (let round = 0; round < Number(rounds); ++round) {
    for (const scale of [1, 2]) {
      for (const [name, url] of named) {
        const key = `${name} @${scale}`;
        if (!results.has(key)) results.set(key, []);
        // The floor shows one image only.
        results.get(key).push(await firstFrame(url, scale, name !== "floor"));
      }
    }
  }
  console.log("page @scale: first frame ms median (lowest..highest); the second frame, the rain's first step, likewise; the loader's measures, medians (start + duration)");
  const spread = (values) => `${median(values).toFixed(0)} (${Math.min(...values).toFixed(0)}..${Math.max(...values).toFixed(0)})`;
  for (const [key, list] of results) {
    const seconds = list.filter((result) => result.second !== null).map((result) => result.second);
    console.log(`${key}: ${spread(list.map((result) => result.first))}${seconds.length ? `; second frame ${spread(seconds)}` : ""}`);
    const names = [...new Set(list.flatMap((result) => result.measures.map(([name]) => name)))];
    for (const name of names) {
      const of = (index) => median(list.map((result) => (result.measures.find(([measure]) => measure === name) || [0, 0, 0])[index]));
      console.log(`    ${name}: ${of(1).toFixed(0)} + ${of(2).toFixed(1)}`);
    }
  }
}

main(process.argv.slice(2)).catch((error) => {
  console.error(`FAIL: ${error.message}`);
  process.exit(1);
});
