// The page in Firefox ESR, headless: it rains (a screenshot with the rain's colours, frames
// shown); zoomed while it runs, a real change of the page's scale, the canvas follows the box it
// is shown in, drawn sharp at the new scale; and a key ends it. Usage: node firefox_test.js PAGE_DIR
"use strict";

const { pollUntil, withBrowser } = require("./browser_process");
const { canvasPixels, check, checkEnded, runTest, waitForFrames } = require("./checks");
const { Firefox } = require("./firefox");
const { decodePng } = require("./png");
const { checkRain, checkSharpRain } = require("./rain_look");
const { serve } = require("./server");

// The browser's full zoom set from its own side, as a visitor's Ctrl-+ does: the page's device
// scale changes while it runs. The canvas then has the pixels of its box on the device, with a
// sharp picture drawn at that scale.
async function checkZoomFollowed(firefox, zoom) {
  await firefox.send("Marionette:SetContext", { value: "chrome" });
  await firefox.evaluate(`gBrowser.selectedBrowser.fullZoom = ${zoom}`);
  await firefox.send("Marionette:SetContext", { value: "content" });
  await firefox.waitFor(`devicePixelRatio === ${zoom}`);
  const box = () =>
    firefox.evaluate(`new Promise((resolve) => {
      const canvas = document.querySelector("canvas");
      const observer = new ResizeObserver((entries) => { observer.disconnect(); const [box] = entries[0].devicePixelContentBoxSize; resolve([canvas.width, canvas.height, box.inlineSize, box.blockSize]); });
      observer.observe(canvas, { box: "device-pixel-content-box" });
    })`);
  let sizes;
  const fitted = async () => {
    sizes = await box();
    return sizes[0] === sizes[2] && sizes[1] === sizes[3];
  };
  await pollUntil(fitted, `the canvas to fit its box at zoom ${zoom}`, 30000, 100).catch((error) => {
    check(!sizes, `at zoom ${zoom} the canvas has ${sizes?.[0]} x ${sizes?.[1]} pixels, shown on ${sizes?.[2]} x ${sizes?.[3]}`);
    throw error;
  });
  await waitForFrames(firefox, 64);
  checkSharpRain(await canvasPixels(firefox), `the canvas at zoom ${zoom}`);
  console.log(`zoom ${zoom}: ${sizes[0]} x ${sizes[1]} pixels, shown on as many, sharp`);
}

async function main([pageDir]) {
  const server = await serve(pageDir);
  try {
    await withBrowser(Firefox.launch(), async (firefox) => {
      await firefox.open();
      await firefox.send("WebDriver:Navigate", { url: server.url });
      await firefox.waitFor("window.tavrel && (tavrel.frames > 64 || tavrel.failure !== null)");
      const failure = await firefox.evaluate("tavrel.failure");
      check(failure === null, `the program failed: ${failure}`);
      const canvas = await firefox.evaluate("[document.querySelector('canvas').width, document.querySelector('canvas').height, devicePixelRatio]");
      console.log(`a canvas of ${canvas[0]} x ${canvas[1]} pixels at scale ${canvas[2]}`);
      checkRain(decodePng(await firefox.screenshot()));
      for (const zoom of [2, 1.5, 1]) await checkZoomFollowed(firefox, zoom);
      await firefox.press("a");
      await checkEnded(firefox);
    });
  } finally {
    await server.close();
  }
  console.log("Firefox: it rains, and a key ends it");
}

runTest(main);
