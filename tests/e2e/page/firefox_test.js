// The page in Firefox ESR, headless: it rains (a screenshot with the rain's colours, frames
// shown); zoomed while it runs, a real change of the page's scale, the canvas follows the box it
// is shown in, drawn sharp at the new scale; and a key ends it. Usage: node firefox_test.js PAGE_DIR
"use strict";

const { decodePng } = require("./png");
const { Firefox } = require("./firefox");
const { checkRain, checkSharp } = require("./rain_look");
const { serve } = require("./server");

function check(condition, message) {
  if (!condition) throw new Error(message);
}

// The browser's full zoom set from its own side, as a visitor's Ctrl-+ does: the page's device
// scale changes while it runs. The canvas then has the pixels of its box on the device, with a
// sharp picture drawn at that scale.
async function checkZoomFollowed(firefox, zoom) {
  await firefox.send("Marionette:SetContext", { value: "chrome" });
  await firefox.evaluate(`gBrowser.selectedBrowser.fullZoom = ${zoom}; return true;`);
  await firefox.send("Marionette:SetContext", { value: "content" });
  await firefox.waitFor(`devicePixelRatio === ${zoom}`);
  const box = () =>
    firefox.evaluate(`return new Promise((resolve) => {
      const canvas = document.querySelector("canvas");
      const observer = new ResizeObserver((entries) => { observer.disconnect(); const [box] = entries[0].devicePixelContentBoxSize; resolve([canvas.width, canvas.height, box.inlineSize, box.blockSize]); });
      observer.observe(canvas, { box: "device-pixel-content-box" });
    });`);
  let sizes = await box();
  for (let tries = 0; tries < 100 && (sizes[0] !== sizes[2] || sizes[1] !== sizes[3]); ++tries) {
    await new Promise((resolve) => setTimeout(resolve, 100));
    sizes = await box();
  }
  check(sizes[0] === sizes[2] && sizes[1] === sizes[3], `at zoom ${zoom} the canvas has ${sizes[0]} x ${sizes[1]} pixels, shown on ${sizes[2]} x ${sizes[3]}`);
  const frames = await firefox.evaluate("return tavrel.frames;");
  await firefox.waitFor(`tavrel.frames > ${frames + 64}`);
  const canvasPng = decodePng(Buffer.from((await firefox.evaluate("return document.querySelector('canvas').toDataURL('image/png');")).split(",")[1], "base64"));
  checkRain(canvasPng);
  checkSharp(canvasPng, `the canvas at zoom ${zoom}`);
  console.log(`zoom ${zoom}: ${sizes[0]} x ${sizes[1]} pixels, shown on as many, sharp`);
}

async function main([pageDir]) {
  const server = await serve(pageDir);
  const firefox = await Firefox.launch();
  try {
    await firefox.send("WebDriver:Navigate", { url: server.url });
    await firefox.waitFor("window.tavrel && (tavrel.frames > 64 || tavrel.failure !== null)");
    const failure = await firefox.evaluate("return tavrel.failure;");
    check(failure === null, `the program failed: ${failure}`);
    const canvas = await firefox.evaluate("const canvas = document.querySelector('canvas'); return [canvas.width, canvas.height, devicePixelRatio];");
    console.log(`a canvas of ${canvas[0]} x ${canvas[1]} pixels at scale ${canvas[2]}`);
    checkRain(decodePng(await firefox.screenshot()));
    for (const zoom of [2, 1.5, 1]) await checkZoomFollowed(firefox, zoom);
    await firefox.press("a");
    await firefox.waitFor("tavrel.ended");
    check((await firefox.evaluate("return document.querySelector('canvas');")) === null, "the canvas is still there after a key");
  } catch (error) {
    if (firefox.stderr.trim()) console.error(`Firefox said:\n${firefox.stderr.trim().split("\n").slice(-20).join("\n")}`);
    throw error;
  } finally {
    await firefox.close();
    await server.close();
  }
  console.log("Firefox: it rains, and a key ends it");
}

main(process.argv.slice(2)).catch((error) => {
  console.error(`FAIL: ${error.message}`);
  process.exit(1);
});
