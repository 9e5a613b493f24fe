// The handset's web console in real Chromium: the page shows the booted screen, the stylus and
// the keyboard reach the device, the lever controls change it, time can be paused and resumed,
// the trace view shows what happened, and a refused request shows an error line. It also
// measures how soon a tap shows on the page.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { chromium } from "playwright-core";

const handset = process.env.PPC_HANDSET;
const chromiumPath = process.env.PPC_CHROMIUM || "/usr/bin/chromium";
let server, browser, page, base, deviceDir;

async function startHandset() {
  deviceDir = mkdtempSync(join(tmpdir(), "ppc-browser-"));
  server = spawn(handset, ["--device", join(deviceDir, "device"), "--fresh", "serve", "--port", "0"],
                 { stdio: ["ignore", "pipe", "inherit"] });
  return new Promise((resolve, reject) => {
    let out = "";
    const timer = setTimeout(() => reject(new Error("the handset did not start: " + out)), 30000);
    server.stdout.on("data", (chunk) => {
      out += chunk;
      const match = /open (http:\/\/[^ ]+\/)/.exec(out);
      if (match) { clearTimeout(timer); resolve(match[1]); }
    });
    server.on("exit", (code) => reject(new Error("the handset ended with " + code + ": " + out)));
  });
}

async function state() { return (await fetch(base + "state")).json(); }
async function command(line) {
  const response = await fetch(base + "command", { method: "POST", body: JSON.stringify({ line }) });
  return { ok: response.ok, text: await response.text() };
}
async function until(what, check, ms = 30000) {
  const end = Date.now() + ms;  // generous: the machine may be busy with other tests
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) assert.fail("timed out waiting for " + what);
    await new Promise((r) => setTimeout(r, 50));
  }
}
// A point of the handset's screen, as the page shows it (2x zoom, 2-pixel border).
async function tapScreen(x, y) {
  const box = await page.locator("#screen").boundingBox();
  await page.mouse.click(box.x + 2 + x * 2 + 1, box.y + 2 + y * 2 + 1);
}
const frameVersion = () => page.locator("#screen").evaluate((img) => Number(img.dataset.version || 0));

before(async () => {
  assert.ok(handset, "PPC_HANDSET names the handset program");
  base = await startHandset();
  browser = await chromium.launch({ executablePath: chromiumPath, args: ["--no-sandbox"] });
  page = await browser.newPage({ viewport: { width: 1200, height: 900 } });
  await page.goto(base);
  await until("the first frame", () => page.locator("#screen").evaluate((img) => img.naturalWidth === 240));
  // The resident program's main icon appears once it has started.
  await until("the main icon", async () => (await state()).icons.some((icon) => icon.id === 3001));
});

after(async () => {
  await browser?.close();
  if (server && server.exitCode === null) {
    await fetch(base + "quit", { method: "POST" }).catch(() => {});
    await new Promise((r) => server.once("exit", r));
  }
  rmSync(deviceDir, { recursive: true, force: true });
});

test("the page shows the booted screen at 2x", async () => {
  const box = await page.locator("#screen").boundingBox();
  assert.equal(Math.round(box.width), 480 + 4);
  const s = await state();
  assert.equal(s.foreground["class"], "DesktopExplorerWindow");
});

test("a tap on the main icon opens the quick menu and the trace view shows the tap", async () => {
  await page.locator("details:has(#trace) > summary").click();
  const icon = await until("the icon's place", async () => {
    const ui = await (await fetch(base + "ui")).json();
    return ui;
  });
  assert.ok(icon);
  // The main icon is the rightmost notification icon on the menu bar (18-pixel slots).
  const before = await frameVersion();
  await tapScreen(240 - 10, 320 - 13);
  await until("the quick menu", async () =>
    (await state()).windows.some((w) => w["class"] === "MOBRAAOMenu"));
  await until("a new frame", async () => (await frameVersion()) > before);
  await until("the tap in the trace view", async () =>
    (await page.locator("#trace").textContent()).includes("stylus.down"));
  await tapScreen(240 - 10, 320 - 13);
  await until("the quick menu closing", async () =>
    !(await state()).windows.some((w) => w["class"] === "MOBRAAOMenu"));
});

test("lever controls change the device", async () => {
  await page.locator("details:has(#dataName) > summary").click();
  await page.locator("[data-command=dataConnect]").click();
  await until("the data connection", async () => (await command("expect data connected GPRS")).ok);
  await page.locator("[data-command=dataDisconnect]").click();
  await until("the hang-up", async () => (await command("expect data disconnected GPRS")).ok);

  await page.locator("details:has(#battery) > summary").click();
  await page.fill("#battery", "20");
  await page.selectOption("#charger", "ac");
  await page.locator("[data-command=battery]").click();
  await until("the battery command", async () =>
    (await (await fetch(base + "trace?kind=web.command")).json()).events.some(
      (e) => e.line === "set battery 20 ac"));
  assert.equal(await page.locator("#error").textContent(), "");
});

test("a refused command shows an error line", async () => {
  await page.locator("details:has(#commandLine) > summary").click();
  await page.fill("#commandLine", "set battery lots");
  await page.locator("#commandForm button").click();
  await until("the error line", async () => (await page.locator("#error").textContent()).length > 0);
});

test("time controls pause and resume the clock", async () => {
  await page.locator("[data-time=pause]").click();
  await until("the pause", async () => (await state()).speed === "paused");
  // A slice that began before the pause may still finish; then nothing moves the clock.
  await new Promise((r) => setTimeout(r, 200));
  const paused = (await state()).time_ms;
  await new Promise((r) => setTimeout(r, 300));
  assert.equal((await state()).time_ms, paused);
  await page.fill("#step", "2s");
  await page.locator("#stepButton").click();
  await until("the step", async () => (await state()).time_ms >= paused + 2000);
  await page.locator("[data-time='1x']").click();
  await until("the clock running", async () => (await state()).time_ms > paused + 2100);
});

// Every tap brings a new frame; how soon is measured and printed, not asserted (speed goals
// belong to benchmarks, and this machine may be busy with other tests).
test("every tap brings a new frame", async () => {
  const delays = [];
  for (let i = 0; i < 50; ++i) {
    const before = await frameVersion();
    const start = performance.now();
    await tapScreen(240 - 10, 320 - 13);
    await page.waitForFunction(
        (v) => Number(document.getElementById("screen").dataset.version || 0) > v, before,
        { polling: "raf", timeout: 30000 });
    delays.push(performance.now() - start);
  }
  delays.sort((a, b) => a - b);
  const median = delays[delays.length >> 1];
  console.log(`tap to new frame over 50 taps: median ${median.toFixed(1)} ms, worst ${delays[delays.length - 1].toFixed(1)} ms`);
});

// Bound beyond loopback the handset asks for the token it printed: the page's first load brings
// it in the address, and from then on the page's own requests carry it in a cookie.
test("off loopback the page needs the printed token and keeps it in a cookie", async () => {
  const dir = mkdtempSync(join(tmpdir(), "ppc-browser-token-"));
  const open = spawn(handset, ["--device", join(dir, "device"), "--fresh", "serve", "--port", "0",
                               "--bind", "0.0.0.0"], { stdio: ["ignore", "pipe", "inherit"] });
  const context = await browser.newContext();
  try {
    const printed = await new Promise((resolve, reject) => {
      let out = "";
      const timer = setTimeout(() => reject(new Error("the handset did not start: " + out)), 30000);
      open.stdout.on("data", (chunk) => {
        out += chunk;
        const match = /open http:\/\/0\.0\.0\.0:(\d+)\/\?token=([0-9a-f]{64}) /.exec(out);
        if (match) { clearTimeout(timer); resolve({ port: match[1], token: match[2] }); }
      });
      open.on("exit", (code) => reject(new Error("the handset ended with " + code + ": " + out)));
    });
    const origin = `http://127.0.0.1:${printed.port}`;
    const tokenPage = await context.newPage();
    const refused = await tokenPage.goto(origin + "/");
    assert.equal(refused.status(), 401);
    assert.equal((await fetch(origin + "/state")).status, 401);
    await tokenPage.goto(origin + "/?token=" + printed.token);
    assert.equal(new URL(tokenPage.url()).search, "", "the token left the address bar");
    await until("the first frame", () =>
      tokenPage.locator("#screen").evaluate((img) => img.naturalWidth === 240));
    await until("the status panel", async () =>
      (await tokenPage.locator("#status").textContent()).includes("clock"));
    await tokenPage.locator("details:has(#commandLine) > summary").click();
    await tokenPage.fill("#commandLine", "set battery 30 ac");
    await tokenPage.locator("#commandForm button").click();
    const auth = { headers: { Authorization: "Bearer " + printed.token } };
    await until("the command", async () =>
      (await (await fetch(origin + "/trace?kind=web.command", auth)).json()).events.some(
        (e) => e.line === "set battery 30 ac"));
    assert.equal(await tokenPage.locator("#error").textContent(), "");
    await fetch(origin + "/quit", { method: "POST", ...auth });
    await new Promise((r) => (open.exitCode === null ? open.once("exit", r) : r()));
  } finally {
    await context.close();
    if (open.exitCode === null) open.kill();
    rmSync(dir, { recursive: true, force: true });
  }
});
