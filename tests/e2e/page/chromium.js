// Debian's Chromium, headless, driven through its DevTools protocol over a pipe: no npm packages.
"use strict";

const fs = require("fs");
const os = require("os");
const path = require("path");
const { BrowserProcess, pollUntil } = require("./browser_process");

const kChromium = process.env.CHROMIUM || "/usr/lib/chromium/chromium";

class Browser extends BrowserProcess {
  // Starts the browser with an empty profile; where Chromium's sandbox cannot run (as root), it
  // runs without it. Its protocol goes through the pipes on descriptors 3 and 4. With homeInProfile
  // its home is a folder of the profile too: an app installed there puts its launcher and icons
  // in it, not in the user's.
  static launch(extraFlags = [], { homeInProfile = false } = {}) {
    return new Browser(extraFlags, homeInProfile);
  }

  constructor(extraFlags, homeInProfile) {
    const home = (profile) => path.join(profile, "home");
    super(kChromium, "Chromium", {
      // The font cache stays the user's, which a new home would make again at every start.
      env: homeInProfile
        ? (profile) => ({ ...process.env, HOME: home(profile), XDG_DATA_HOME: path.join(home(profile), ".local", "share"), XDG_CONFIG_HOME: path.join(home(profile), ".config"),
            XDG_CACHE_HOME: process.env.XDG_CACHE_HOME || path.join(os.homedir(), ".cache") })
        : process.env,
      prepare: (profile) => homeInProfile && fs.mkdirSync(home(profile)),
      args: (profile) => [...(process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : []),
        "--headless", "--disable-gpu", "--remote-debugging-pipe", `--user-data-dir=${profile}`,
        "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync",
        "--disable-quic", "--disable-background-timer-throttling", "--disable-renderer-backgrounding", ...extraFlags, "about:blank"],
      stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"],
    });
    this.nextId = 1;
    this.waiting = new Map();
    this.listeners = [];
    this.pages = [];
    let pending = "";
    this.child.stdio[4].on("data", (data) => {
      pending += data;
      let end;
      while ((end = pending.indexOf("\0")) >= 0) {
        this.receive(JSON.parse(pending.slice(0, end)));
        pending = pending.slice(end + 1);
      }
    });
  }

  receive(message) {
    if (message.id && this.waiting.has(message.id)) {
      const { resolve, reject, method } = this.waiting.get(message.id);
      this.waiting.delete(message.id);
      if (message.error) reject(new Error(`${method}: ${message.error.message}`));
      else resolve(message.result);
      return;
    }
    for (const listener of this.listeners) listener(message);
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    this.child.stdio[3].write(JSON.stringify({ id, method, params, sessionId }) + "\0");
    return new Promise((resolve, reject) => this.waiting.set(id, { resolve, reject, method }));
  }

  on(listener) {
    this.listeners.push(listener);
  }

  // A new tab, attached: its commands go through the returned page.
  async openPage() {
    const { targetId } = await this.send("Target.createTarget", { url: "about:blank" });
    return this.attachPage(targetId);
  }

  // A tab the browser opened itself (an installed app's window), attached.
  async attachPage(targetId) {
    const { sessionId } = await this.send("Target.attachToTarget", { targetId, flatten: true });
    return new Page(this, sessionId);
  }

  quit() {
    return this.send("Browser.close");
  }
}

class Page {
  constructor(browser, sessionId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.consoleErrors = [];
    this.consoleWarnings = [];
    this.uncaught = [];
    browser.pages.push(this);
    browser.on((message) => {
      if (message.sessionId !== sessionId) return;
      if (message.method === "Runtime.consoleAPICalled" && message.params.type === "error")
        this.consoleErrors.push(message.params.args.map((arg) => arg.value ?? arg.description).join(" "));
      if (message.method === "Runtime.exceptionThrown") {
        const description = message.params.exceptionDetails.exception?.description ?? message.params.exceptionDetails.text;
        this.consoleErrors.push(description);
        this.uncaught.push(description);
      }
      if (message.method === "Log.entryAdded" && message.params.entry.level === "error")
        this.consoleErrors.push(message.params.entry.text);
      if (message.method === "Runtime.consoleAPICalled" && message.params.type === "warning")
        this.consoleWarnings.push(message.params.args.map((arg) => arg.value ?? arg.description).join(" "));
      if (message.method === "Log.entryAdded" && message.params.entry.level === "warning")
        this.consoleWarnings.push(message.params.entry.text);
    });
  }

  send(method, params = {}) {
    return this.browser.send(method, params, this.sessionId);
  }

  // The expression's value; with awaitPromise, the value its promise resolves to.
  async evaluate(expression, awaitPromise = false) {
    const { result, exceptionDetails } = await this.send("Runtime.evaluate", { expression, returnByValue: true, awaitPromise });
    if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
    return result.value;
  }

  // Waits until the expression is true, up to a timeout in milliseconds.
  waitFor(expression, timeout = 30000) {
    return pollUntil(() => this.evaluate(expression), expression, timeout);
  }

  // Waits until the expression's promise resolves to a true value, up to a timeout in milliseconds.
  waitForPromise(expression, timeout = 30000) {
    return pollUntil(() => this.evaluate(expression, true), expression, timeout);
  }

  // The page as shown, or the part of it clip gives ({ x, y, width, height } in CSS pixels,
  // taken at the device's scale).
  async screenshot(clip = undefined) {
    const { data } = await this.send("Page.captureScreenshot", { format: "png", ...(clip ? { clip: { ...clip, scale: 1 } } : {}) });
    return Buffer.from(data, "base64");
  }

  // A finger put down and lifted at a point (CSS pixels); touch must be emulated first.
  async tap(x, y) {
    await this.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y }] });
    await this.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  }

  // A mouse's left button pressed and released at a point (CSS pixels).
  async click(x, y) {
    await this.send("Input.dispatchMouseEvent", { type: "mouseMoved", x, y });
    await this.send("Input.dispatchMouseEvent", { type: "mousePressed", x, y, button: "left", buttons: 1, clickCount: 1 });
    await this.send("Input.dispatchMouseEvent", { type: "mouseReleased", x, y, button: "left", buttons: 0, clickCount: 1 });
  }

  // A key pressed and released as a keyboard would send it.
  async press(key, code, keyCode, modifiers = 0) {
    await this.send("Input.dispatchKeyEvent", { type: "rawKeyDown", key, code, windowsVirtualKeyCode: keyCode, modifiers });
    await this.send("Input.dispatchKeyEvent", { type: "keyUp", key, code, windowsVirtualKeyCode: keyCode });
  }
}

module.exports = { Browser };
