// The page's answer to a new device scale while it runs, in headless Chromium: DevTools' device
// metrics switch it between 1 and 2 (the width moved by a pixel each time, so that the page is
// told), and the loader's measures give how long the program took to make its glyphs and image at
// the new scale ("tavrel:scale followed") and when the first frame at it was shown ("tavrel:first
// frame at a new scale"), both from the moment the page learnt of it.
//
// usage: node scale_change.js URL CHANGES
"use strict";

const { Browser } = require("../../tests/e2e/page/chromium");

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

async function main([url, changes]) {
  const browser = Browser.launch();
  try {
    const page = await browser.openPage();
    await page.send("Page.enable");
    await page.send("Emulation.setDeviceMetricsOverride", { width: 800, height: 600, deviceScaleFactor: 1, mobile: false });
    await page.send("Page.navigate", { url });
    await page.waitFor("window.tavrel && tavrel.frames > 64");
    for (let change = 1; change <= Number(changes); ++change) {
      const scale = change % 2 ? 2 : 1;
      await page.send("Emulation.setDeviceMetricsOverride", { width: 800 + change, height: 600, deviceScaleFactor: scale, mobile: false });
      await page.waitFor(`performance.getEntriesByName("tavrel:first frame at a new scale").length >= ${change}`);
      await new Promise((resolve) => setTimeout(resolve, 200));
    }
    const durations = (name) => page.evaluate(`performance.getEntriesByName("tavrel:${name}").map((entry) => entry.duration)`);
    for (const name of ["scale followed", "first frame at a new scale"]) {
      const [toTwo, toOne] = [[], []];
      (await durations(name)).forEach((duration, index) => (index % 2 ? toOne : toTwo).push(duration));
      for (const [label, list] of [["1 to 2", toTwo], ["2 to 1", toOne]])
        console.log(`${name}, ${label}: ${median(list).toFixed(1)} ms median (${Math.min(...list).toFixed(1)}..${Math.max(...list).toFixed(1)}), ${list.length} changes`);
    }
  } finally {
    await browser.close();
  }
}

main(process.argv.slice(2)).catch((error) => {
  console.error(`FAIL: ${error.message}`);
  process.exit(1);
});
