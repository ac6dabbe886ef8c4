// Debian's Firefox ESR, headless, driven through Marionette (its own remote protocol: JSON
// messages prefixed with their length, over TCP): no npm packages, no geckodriver.
"use strict";

const fs = require("fs");
const net = require("net");
const path = require("path");
const { BrowserProcess, pollUntil } = require("./browser_process");

const kFirefox = process.env.FIREFOX || "/usr/bin/firefox-esr";

// A quiet profile: no first-run pages, updates, reports or probes of a network it may not have;
// Marionette on a port of its choosing, which it writes into the profile.
const kPreferences = {
  "marionette.port": 0,
  "browser.shell.checkDefaultBrowser": false,
  "browser.startup.homepage_override.mstone": "ignore",
  "browser.aboutwelcome.enabled": false,
  "datareporting.policy.dataSubmissionEnabled": false,
  "toolkit.telemetry.reportingpolicy.firstRun": false,
  "app.update.disabledForTesting": true,
  "network.captive-portal-service.enabled": false,
  "network.connectivity-service.enabled": false,
  "browser.safebrowsing.update.enabled": false,
  "extensions.update.enabled": false,
};

class Firefox extends BrowserProcess {
  static launch() {
    return new Firefox();
  }

  // Waits for Marionette and opens a session: what the other calls need first.
  async open() {
    const portFile = path.join(this.profile, "MarionetteActivePort");
    const port = await pollUntil(() => {
      if (this.child.exitCode !== null) throw new Error("Firefox ended before it started Marionette");
      return fs.existsSync(portFile) && Number(fs.readFileSync(portFile, "utf8").trim());
    }, "Firefox to start Marionette", 60000, 100);
    await this.connect(port);
    await this.send("WebDriver:NewSession", { capabilities: { alwaysMatch: { acceptInsecureCerts: true } } });
  }

  constructor() {
    // The browser's own side (its zoom) is reached through Marionette's chrome context, which
    // newer versions open only where system access is allowed.
    super(kFirefox, "Firefox", {
      args: (profile) => ["--headless", "--marionette", "--remote-allow-system-access", "--no-remote", "--profile", profile, "about:blank"],
      env: { ...process.env, MOZ_CRASHREPORTER_DISABLE: "1" },
      prepare: (profile) => fs.writeFileSync(path.join(profile, "user.js"),
        Object.entries(kPreferences).map(([name, value]) => `user_pref(${JSON.stringify(name)}, ${JSON.stringify(value)});\n`).join("")),
    });
    this.nextId = 1;
    this.waiting = new Map();
  }

  connect(port) {
    return new Promise((resolve, reject) => {
      this.socket = net.connect(port, "127.0.0.1");
      let pending = Buffer.alloc(0);
      let greeted = false;
      this.socket.on("error", reject);
      this.socket.on("data", (data) => {
        pending = Buffer.concat([pending, data]);
        for (;;) {
          const colon = pending.indexOf(":");
          if (colon < 0) break;
          const length = Number(pending.subarray(0, colon).toString());
          if (pending.length < colon + 1 + length) break;
          const message = JSON.parse(pending.subarray(colon + 1, colon + 1 + length).toString());
          pending = pending.subarray(colon + 1 + length);
          if (!greeted) {
            greeted = true;
            resolve();
          } else {
            this.receive(message);
          }
        }
      });
    });
  }

  receive([, id, error, result]) {
    const waiting = this.waiting.get(id);
    if (!waiting) return;
    this.waiting.delete(id);
    if (error) waiting.reject(new Error(`${waiting.command}: ${error.message || error.error}`));
    else waiting.resolve(result);
  }

  send(command, parameters = {}) {
    const id = this.nextId++;
    const text = JSON.stringify([0, id, command, parameters]);
    this.socket.write(`${Buffer.byteLength(text)}:${text}`);
    return new Promise((resolve, reject) => this.waiting.set(id, { resolve, reject, command }));
  }

  // The value of an expression in the page (or, in the chrome context, in the browser's own
  // side); a promise's, once it resolves.
  async evaluate(expression) {
    return (await this.send("WebDriver:ExecuteScript", { script: `return (${expression});`, args: [] })).value;
  }

  // Waits until the expression is true, up to a timeout in milliseconds.
  waitFor(expression, timeout = 30000) {
    return pollUntil(() => this.evaluate(expression), expression, timeout);
  }

  // Waits until the expression's promise resolves to a true value, up to a timeout in milliseconds.
  waitForPromise(expression, timeout = 30000) {
    return this.waitFor(expression, timeout);
  }

  async screenshot() {
    return Buffer.from((await this.send("WebDriver:TakeScreenshot", { full: false })).value, "base64");
  }

  // A key pressed and released, as WebDriver's actions send it.
  async press(key) {
    await this.send("WebDriver:PerformActions", { actions: [{ type: "key", id: "keyboard", actions: [{ type: "keyDown", value: key }, { type: "keyUp", value: key }] }] });
  }

  quit() {
    return this.send("Marionette:Quit", { flags: ["eForceQuit"] });
  }

  disconnect() {
    this.socket?.destroy();
  }
}

module.exports = { Firefox };
