// Runs a test in headless Chromium against a host of its own:
//
//     browserTest("the title is shown", async (rig) => {
//       await rig.logOn();
//       const tab = await rig.openTab(1900, "Properties");
//       assert.equal(await tab.getByLabel("Title").inputValue(), "Sales by region");
//     });
//
// A script error, a failed request or a status of 400 and above fails the test, unless the test expected it. So
// does any accessibility finding in any page or frame, by every rule of the checker, those that it leaves off by
// default too (best practices, experimental ones and the strictest level), checked when the page has loaded and again,
// in every frame still shown, when the test ends.
// VANTOR_HOST names the host program, CHROMIUM the browser, and VANTOR_SCREENSHOTS a folder for pictures.
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { createRequire } from "node:module";
import { once } from "node:events";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import readline from "node:readline";
import { test } from "node:test";
import { setTimeout as sleep } from "node:timers/promises";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

export const PASSWORD = "correct horse & battery";

const ROOT = fileURLToPath(new URL("../..", import.meta.url));
const HOST = path.resolve(ROOT, process.env.VANTOR_HOST ?? "build/vantor-host");
const PATIENCE_MS = 30_000;
const AXE_SOURCE = fs.readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

// Runs in every document: the checker, and a check of the document alone after its load and whenever its scripts
// have changed it and then let it be for a moment. The checks of one document run one after another, since the
// checker refuses to run twice at once. With `withFrames` it judges the document together with the frames in it,
// which finds landmarks that repeat across frames.
function checkAccessibility() {
  if (!location.protocol.startsWith("http")) return;
  // Every rule that the checker has, also those that it leaves off by default.
  const rules = Object.fromEntries(window.axe.getRules().map(({ ruleId }) => [ruleId, { enabled: true }]));
  // A document that is being left, such as one that only leads on, would be judged half torn down.
  let leaving = false;
  window.addEventListener("beforeunload", () => (leaving = true));
  let checks = Promise.resolve();
  window.checkAccessibility = (withFrames = false) =>
    (checks = checks.then(async () => {
      if (leaving) return;
      let findings;
      try {
        const { violations } = await window.axe.run(document, { resultTypes: ["violations"], iframes: withFrames, rules });
        const where = (nodes) => nodes.map(({ target }) => target.join(" ")).join(", ");
        findings = violations.map(({ id, impact, nodes }) => `${impact} ${id}: ${where(nodes)}`);
      } catch (error) {
        // A frame that is between two documents does not answer the whole page's check; it has one of its own.
        findings = withFrames && /Axe in frame timed out/.test(error) ? [] : [`the check failed: ${error}`];
      }
      await window.reportAccessibility(location.pathname + location.search, findings);
    }));
  let pause;
  const checkLater = () => {
    clearTimeout(pause);
    pause = setTimeout(() => window.checkAccessibility(), 200);
  };
  const watch = new MutationObserver(checkLater);
  const shown = ["hidden", "class", "style", "open", "disabled", "aria-hidden", "aria-label"];
  window.addEventListener("load", () => {
    checkLater();
    watch.observe(document, { subtree: true, childList: true, attributes: true, attributeFilter: shown });
  });
  // Before the whole page is judged: no check of a frame of it may run meanwhile.
  window.finishAccessibilityChecks = () => {
    watch.disconnect();
    clearTimeout(pause);
    return checks;
  };
}

const BROWSER_FLAGS = [
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

function findBrowser() {
  const onPath = process.env.PATH.split(path.delimiter).map((folder) => path.join(folder, "chromium"));
  return process.env.CHROMIUM ?? onPath.find(fs.existsSync) ?? assert.fail("chromium is not on the PATH");
}

/** The sample as an import object, to be changed or added to. */
export function sample() {
  return JSON.parse(fs.readFileSync(path.join(ROOT, "platform/host/sample.json"), "utf8"));
}

/** Repeats `attempt` until it stops throwing, and gives its result. */
export async function eventually(attempt) {
  const deadline = Date.now() + PATIENCE_MS;
  for (;;) {
    try {
      return await attempt();
    } catch (error) {
      if (Date.now() > deadline) throw error;
      await sleep(50);
    }
  }
}

class Host {
  #folder = fs.mkdtempSync(path.join(os.tmpdir(), "vantor-browser-"));
  #data = path.join(this.#folder, "data");
  #process;
  #exit;
  /** Such as "http://127.0.0.1:40123", without a slash at its end. */
  origin;
  errors = "";

  import(objects) {
    const file = path.join(this.#folder, "objects.json");
    fs.writeFileSync(file, JSON.stringify(objects));
    execFileSync(HOST, ["import", "--data", this.#data, file], { stdio: "pipe" });
  }

  /** The paging settings from the next start on. */
  configure(registry) {
    fs.writeFileSync(path.join(this.#data, "registry.json"), JSON.stringify(registry));
  }

  async start() {
    const port = this.origin ? new URL(this.origin).port : "0";
    const env = { ...process.env, VANTOR_ADMIN_PASSWORD: PASSWORD };
    this.#process = spawn(HOST, ["serve", "--data", this.#data, "--port", port], { env });
    await once(this.#process, "spawn");
    this.#exit = once(this.#process, "close");
    this.#process.stderr.on("data", (text) => (this.errors += text));
    for await (const line of readline.createInterface(this.#process.stdout)) {
      this.origin = line.match(/http:\/\/[\d.]+:\d+/)?.[0];
      if (this.origin) return void this.#process.stdout.resume();
    }
    await this.#exit;
    assert.fail(`the host did not start: ${this.errors}`);
  }

  async stop() {
    if (!this.#exit) return;
    this.#process.kill("SIGTERM");
    const [status] = await this.#exit;
    assert.equal(status, 0, `the host did not stop cleanly: ${this.errors}`);
  }

  remove() {
    fs.rmSync(this.#folder, { recursive: true });
  }
}

class Rig {
  #expected = [];
  /** What went wrong in the browser without the test having expected it. */
  faults = [];

  /** Finishes when the pages are ready to be judged. */
  static async on(host, page) {
    const rig = new Rig(host, page);
    await page.exposeBinding("reportAccessibility", (source, address, findings) => rig.#accessibility(address, findings));
    await page.addInitScript(`${AXE_SOURCE}\n(${checkAccessibility})();`);
    return rig;
  }

  constructor(host, page) {
    this.host = host;
    this.page = page;
    page.setDefaultTimeout(PATIENCE_MS);
    page.on("pageerror", (error) => this.faults.push(`script error: ${error.stack ?? error}`));
    page.on("console", (message) => {
      // A failed load is judged by the two handlers below.
      if (message.type() === "error" && !message.text().startsWith("Failed to load resource"))
        this.faults.push(`console error: ${message.text()}`);
    });
    page.on("requestfailed", (request) => {
      // The browser itself aborts what a page was still loading when it is left.
      const reason = request.failure().errorText;
      if (reason !== "net::ERR_ABORTED") this.faults.push(`${reason}: ${request.url()}`);
    });
    page.on("response", (response) => {
      const matches = ({ status, part }) => status === response.status() && response.url().includes(part);
      if (response.status() >= 400 && !this.#expected.some(matches))
        this.faults.push(`status ${response.status()}: ${response.url()}`);
    });
  }

  #accessibility(address, findings) {
    for (const finding of findings) {
      const fault = `accessibility, ${address}: ${finding}`;
      if (!this.faults.includes(fault)) this.faults.push(fault);
    }
  }

  /** Checks every frame that is shown now. A frame that goes away meanwhile is not judged again. */
  async #checkFrames(withFrames) {
    const check = (frame) =>
      frame.evaluate((whole) => window.checkAccessibility?.(whole), withFrames).catch(() => {});
    await Promise.all(this.page.frames().map((frame) => frame.waitForLoadState("load").catch(() => {})));
    await Promise.all(this.page.frames().map(check));
  }

  /** Checks every frame, and then the page with its frames. Ends the checks, so it comes last. */
  async checkAccessibility() {
    await this.#checkFrames(false);
    const finish = (frame) => frame.evaluate(() => window.finishAccessibilityChecks?.()).catch(() => {});
    await Promise.all(this.page.frames().map(finish));
    await this.page
      .mainFrame()
      .evaluate(() => window.checkAccessibility?.(true))
      .catch(() => {});
  }

  /** Allows that status for the addresses that contain `part`. */
  expectStatus(status, part = "") {
    this.#expected.push({ status, part });
  }

  /** `url` is relative to /admin/. What the pages show before is judged first, as they are left. */
  async open(url) {
    await this.#checkFrames(false);
    await this.page.goto(new URL(url, `${this.host.origin}/admin/`).href);
  }

  /** Ends on the home page. */
  async logOn(user = "Administrator", password = PASSWORD) {
    await this.open("/logon");
    await this.page.getByLabel("User name").fill(user);
    await this.page.getByLabel("Password").fill(password);
    await this.page.getByRole("button", { name: "Log on" }).click();
    await this.shown("home");
  }

  /** Opens a publication, clicks the tabs of those names in turn and gives the frame below them. */
  async openTab(id, ...tabs) {
    await this.open(`AdminFrameset.jsp?id=${id}`);
    for (const name of tabs) {
      const link = this.page.getByRole("navigation").getByRole("link", { name, exact: true });
      await this.navigation(this.page, () => link.click());
    }
    return this.page.frame("tab");
  }

  /** The frame at the end of a chain of iframe names. It stays valid when any of them loads another page. */
  frame(...names) {
    return names.reduce((parent, name) => parent.frameLocator(`iframe[name="${name}"]`), this.page);
  }

  /** Waits until some frame has loaded a page whose data-page is `name`, and gives that frame. */
  shown(name) {
    const nameOf = (frame) =>
      frame
        .evaluate(() => document.readyState === "complete" && document.querySelector("[data-page]")?.dataset.page)
        .catch(() => false);
    return eventually(async () => {
      const frames = this.page.frames();
      const names = await Promise.all(frames.map(nameOf));
      return frames[names.indexOf(name)] ?? assert.fail(`no page "${name}" among ${names.join(", ")}`);
    });
  }

  /** Does `action` and waits for the page that it makes `frame` load, which may be the same one again. What the
   * pages show before the action is judged first, since the scripts may have changed them since their load. */
  async navigation(frame, action) {
    await this.#checkFrames(false);
    await Promise.all([frame.waitForNavigation(), action()]);
  }

  /** Stops the host and starts it on the same data and port, which ends the logon. */
  async restart() {
    await this.page.goto("about:blank");
    await this.host.stop();
    await this.host.start();
  }

  /** Does nothing unless VANTOR_SCREENSHOTS is set. A picture on a phone has "phone-" before its name. */
  async screenshot(name) {
    const folder = process.env.VANTOR_SCREENSHOTS;
    const phone = this.page.viewportSize().width < 600 ? "phone-" : "";
    if (folder) await this.page.screenshot({ path: path.join(folder, `${phone}${name}.png`), fullPage: true });
  }
}

function withPasswords(objects, logons) {
  const users = objects.users?.map((user) => (logons.includes(user.name) ? { ...user, password: PASSWORD } : user));
  return { ...objects, users };
}

/** The windows that each test runs in, unless it names its own: a wide screen and a phone. */
const WINDOWS = [
  { suffix: "", viewport: { width: 1280, height: 900 } },
  { suffix: ", on a phone", viewport: { width: 390, height: 844 } },
];

/**
 * browserTest(name, [options], body). The test runs once in each of the WINDOWS, the second time with the suffix to
 * its name. The options:
 * - objects: an import object to use in place of the sample;
 * - logons: the names of the users who get PASSWORD, as the administrator always does;
 * - browser: options of the browser's context, such as its locale or viewport. A test with a viewport of its own runs
 *   in that window alone.
 */
export function browserTest(name, ...rest) {
  const body = rest.pop();
  const { objects, logons, browser: context } = rest[0] ?? {};
  const windows = context?.viewport ? [{ suffix: "", viewport: context.viewport }] : WINDOWS;

  for (const { suffix, viewport } of windows) {
    test(name + suffix, async () => {
      const host = new Host();
      let browser;
      let rig;
      try {
        if (objects || logons) host.import(withPasswords(objects ?? sample(), logons ?? []));
        await host.start();
        browser = await chromium.launch({ executablePath: findBrowser(), args: BROWSER_FLAGS });
        const page = await browser.newPage({ locale: "en-US", ...context, viewport });
        rig = await Rig.on(host, page);
        await body(rig);
        await rig.checkAccessibility();
        assert.deepEqual(rig.faults, []);
      } catch (error) {
        console.error([...(rig?.faults ?? []), host.errors].join("\n"));
        await rig?.screenshot(`failed-${(name + suffix).replace(/\W+/g, "-")}`);
        throw error;
      } finally {
        await browser?.close();
        await host.stop().finally(() => host.remove());
      }
    });
  }
}
