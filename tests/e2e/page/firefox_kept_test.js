// The page in Firefox ESR, headless, kept by its service worker: loaded once, it rains again with
// its server gone; a new build served is the next load, whole, and is then kept in place of the
// old. (Firefox offers no install of a page as an app.) Usage: node firefox_kept_test.js PAGE_DIR
"use strict";

const { withBrowser } = require("./browser_process");
const { runTest } = require("./checks");
const { Firefox } = require("./firefox");
const { checkNewBuildReplacesTheOld, checkRainsOffline } = require("./kept_site");
const { serve } = require("./server");

async function main([pageDir]) {
  await withBrowser(Firefox.launch(), async (firefox) => {
    await firefox.open();
    const open = async (url) => {
      await firefox.send("WebDriver:Navigate", { url });
      return firefox;
    };
    // Each check on a server of its own: an origin of its own, with a worker of its own.
    for (const checkSite of [checkRainsOffline, checkNewBuildReplacesTheOld]) {
      const server = await serve(pageDir);
      try {
        await checkSite(open, server, pageDir);
      } finally {
        await server.close();
      }
    }
  });
  console.log("Firefox: kept offline, and a new build replaces the old whole");
}

runTest(main);
