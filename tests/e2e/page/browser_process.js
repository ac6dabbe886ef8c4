// A headless browser for the page's tests, whichever its make: a child process with a fresh
// profile, in a process group of its own so that its helpers end with it, ended with all it
// started and its profile removed. A make adds its protocol, and quit() in it.
"use strict";

const { spawn } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");

// Calls test (async or not) every interval ms until it gives a true value, and returns that; fails
// naming what was awaited once timeout ms have passed.
async function pollUntil(test, what, timeout = 30000, interval = 50) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await test();
    if (value) return value;
    if (Date.now() >= end) throw new Error(`timed out after ${timeout / 1000} s waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, interval));
  }
}

class BrowserProcess {
  // options: args (the command line, given the profile's folder), stdio (stderr piped), env (or
  // a function giving it from the profile's folder), and prepare (writes into the profile before
  // the start).
  constructor(program, name, { args, stdio = ["ignore", "ignore", "pipe"], env = process.env, prepare = () => {} }) {
    this.name = name;
    this.profile = fs.mkdtempSync(path.join(os.tmpdir(), `tavrel-${name.toLowerCase()}-`));
    prepare(this.profile);
    this.child = spawn(program, args(this.profile), { stdio, env: typeof env === "function" ? env(this.profile) : env, detached: true });
    this.stderr = "";
    this.child.stderr.on("data", (data) => (this.stderr += data));
    this.exited = new Promise((resolve) => this.child.on("exit", resolve));
  }

  // What the browser said last, for a failure's report.
  lastWords() {
    const said = this.stderr.trim();
    return said ? `${this.name} said:\n${said.split("\n").slice(-20).join("\n")}` : "";
  }

  async close() {
    try {
      await Promise.race([this.quit(), new Promise((resolve) => setTimeout(resolve, 3000))]);
    } catch (error) {
      // Closing anyway.
    }
    this.disconnect();
    try {
      process.kill(-this.child.pid, "SIGKILL");
    } catch (error) {
      // Ended already.
    }
    await this.exited;
    // Its helper processes may still be writing the profile as they end.
    fs.rmSync(this.profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
  }

  // Drops the connection to the browser before it is ended, where the protocol keeps one.
  disconnect() {}
}

// Runs body with the browser and closes it however it went; a failure shows what it said first.
async function withBrowser(browser, body) {
  try {
    return await body(browser);
  } catch (error) {
    if (browser.lastWords()) console.error(browser.lastWords());
    throw error;
  } finally {
    await browser.close();
  }
}

module.exports = { BrowserProcess, pollUntil, withBrowser };
