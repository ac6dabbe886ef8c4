// What the rain looks like in a screenshot, whichever browser took it.
"use strict";

const { check } = require("./checks");

const kHead = [100, 255, 100];

function colours(png) {
  const counts = new Map();
  for (let index = 0; index < png.pixels.length; index += 3) {
    const key = (png.pixels[index] << 16) | (png.pixels[index + 1] << 8) | png.pixels[index + 2];
    counts.set(key, (counts.get(key) || 0) + 1);
  }
  return counts;
}

// The rain's look: mostly black, the head's colour, and five or more greens.
function checkRain(png) {
  const counts = colours(png);
  const black = counts.get(0) || 0;
  check(black > png.width * png.height / 2, `the screenshot is not mostly black (${black} of ${png.width * png.height})`);
  check(counts.has((kHead[0] << 16) | (kHead[1] << 8) | kHead[2]), "no pixel has the head's colour (100, 255, 100)");
  const greens = [...counts.keys()].filter((key) => {
    const [red, green, blue] = [key >> 16, (key >> 8) & 0xff, key & 0xff];
    return green > red && green > blue;
  });
  check(greens.length >= 5, `only ${greens.length} greens`);
}

// The shares of neighbouring pixel columns, and of rows, that are equal, among those with ink:
// an image enlarged from half its pixels has every other pair equal, a sharp one next to none.
function equalNeighbours(png) {
  const pixel = (x, y) => (y * png.width + x) * 3;
  const share = (count, length, same, inked) => {
    let lit = 0;
    let equal = 0;
    for (let line = 0; line + 1 < count; ++line) {
      let anyInk = false;
      let allSame = true;
      for (let along = 0; along < length; ++along) {
        anyInk ||= inked(line, along) || inked(line + 1, along);
        allSame &&= same(line, along);
      }
      lit += anyInk;
      equal += anyInk && allSame;
    }
    return equal / Math.max(1, lit);
  };
  const samePixel = (a, b) => png.pixels[a] === png.pixels[b] && png.pixels[a + 1] === png.pixels[b + 1] && png.pixels[a + 2] === png.pixels[b + 2];
  const inkAt = (index) => png.pixels[index] || png.pixels[index + 1] || png.pixels[index + 2];
  const columns = share(png.width, png.height, (x, y) => samePixel(pixel(x, y), pixel(x + 1, y)), (x, y) => inkAt(pixel(x, y)));
  const rows = share(png.height, png.width, (y, x) => samePixel(pixel(x, y), pixel(x, y + 1)), (y, x) => inkAt(pixel(x, y)));
  return [columns, rows];
}

// Next to no pixel column or row repeated from its neighbour: drawn at its scale, not enlarged.
function checkSharp(png, what) {
  const [columns, rows] = equalNeighbours(png);
  check(columns < 0.1 && rows < 0.1, `${what} is not sharp: equal neighbours in ${(columns * 100).toFixed(1)}% of columns, ${(rows * 100).toFixed(1)}% of rows`);
}

// The rain, drawn sharp: what a new scale must show.
function checkSharpRain(png, what) {
  checkRain(png);
  checkSharp(png, what);
}

module.exports = { checkRain, checkSharp, checkSharpRain, colours };
