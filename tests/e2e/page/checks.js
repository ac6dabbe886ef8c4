// The checks of the page that every browser's test makes, through a page that gives
// evaluate(expression) and waitFor(expression), and the way a test reports its end.
"use strict";

const { decodePng } = require("./png");

function check(condition, message) {
  if (!condition) throw new Error(message);
}

const pause = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));

const noticeText = (page) => page.evaluate("document.getElementById('notice').hidden ? '' : document.getElementById('notice').textContent");

// The canvas' own pixels, as decodePng gives them.
async function canvasPixels(page) {
  return decodePng(Buffer.from((await page.evaluate("document.querySelector('canvas').toDataURL('image/png')")).split(",")[1], "base64"));
}

// Waits until the page has shown more frames than the count given since now.
async function waitForFrames(page, count) {
  const frames = await page.evaluate("tavrel.frames");
  await page.waitFor(`tavrel.frames > ${frames + count}`);
}

// The program ended: the canvas gone, the page saying so with a link that starts it again, and
// no frame shown after.
async function checkEnded(page) {
  await page.waitFor("tavrel.ended");
  check(await page.evaluate("document.querySelector('canvas') === null"), "the canvas is still there");
  const notice = await noticeText(page);
  check(/ended/.test(notice), `the page does not say the program ended: "${notice}"`);
  check(await page.evaluate("!!document.querySelector('#notice a[href]')"), "no link starts it again");
  const frames = await page.evaluate("tavrel.frames");
  // A span of 300 ms after the end, in which no frame may be shown: the time is what is checked.
  await pause(300);
  check((await page.evaluate("tavrel.frames")) === frames, "frames were shown after the end");
}

// Runs a test's main with the command line's arguments: a failure is told as FAIL, status 1.
function runTest(main) {
  main(process.argv.slice(2)).catch((error) => {
    console.error(`FAIL: ${error.message}`);
    process.exit(1);
  });
}

module.exports = { canvasPixels, check, checkEnded, noticeText, pause, runTest, waitForFrames };
