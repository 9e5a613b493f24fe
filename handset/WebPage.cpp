// The web screen's page: an emulator console. The handset's screen (2x by default) with its
// hardware keys, the computer's keyboard typing into the focused window, and beside it panels of
// levers, a live trace, a registry browser, time control and a screenshot link. Every lever
// control sends the scenario command line it stands for (POST /command), so the page does what a
// script does, and says so when a command is refused. Frames come by long poll (GET /frame):
// the request returns as soon as the screen differs from the frame the page shows.
#include "WebScreen.h"

namespace handset {

namespace {

// The raw string ends at its first )html" so the page must not contain that sequence; backslashes
// in it belong to the JavaScript. A data-command value needs an entry of the same name in
// leverLines, while data-line text is sent as it stands. screenPoint subtracts the image's 2px
// border before dividing by the zoom: at 2x, a click 102 pixels from the edge gives (102 - 2) / 2
// = 50, so a new border width must be changed there too. frames and refreshTrace send back the
// last version and the last next, and so ask for what is newer.
constexpr char kPage[] = R"html(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Kivo Plus handset</title>
<style>
  body { font-family: sans-serif; background: #26282b; color: #e8e8e8; margin: 12px; }
  #layout { display: flex; gap: 18px; align-items: flex-start; }
  #device { background: #15171a; border-radius: 22px; padding: 18px 16px 14px; }
  #screen { display: block; image-rendering: pixelated; cursor: crosshair; touch-action: none;
            user-select: none; -webkit-user-drag: none; outline: none; border: 2px solid #000; }
  #screen:focus { border-color: #4a90d9; }
  #keys { display: grid; grid-template-columns: repeat(5, 1fr); gap: 6px; margin-top: 10px; }
  #keys button { padding: 6px 0; border-radius: 8px; border: 0; background: #3a3d42; color: #eee; }
  #keys .talk { background: #2e7d32; } #keys .hang { background: #c62828; }
  #side { display: flex; flex-direction: column; gap: 8px; min-width: 420px; max-width: 560px; }
  details { background: #32353a; border-radius: 8px; padding: 6px 10px; }
  summary { cursor: pointer; font-weight: bold; }
  .row { display: flex; flex-wrap: wrap; gap: 6px; align-items: center; margin: 6px 0; }
  input, select, button { font-size: 13px; }
  input[type=text], input:not([type]) { width: 110px; }
  #error { color: #ff8a80; min-height: 1.2em; font-size: 13px; }
  #status, #trace, #registry { font-family: monospace; font-size: 12px; white-space: pre;
                               overflow: auto; }
  #trace { max-height: 220px; } #registry { max-height: 220px; }
  #registry a { color: #8ab4f8; cursor: pointer; }
</style>
</head>
<body>
<div id="layout">
<div>
  <div id="device">
    <img id="screen" alt="handset screen" draggable="false" tabindex="0">
    <div id="keys">
      <button data-key="soft1">Soft 1</button><button data-key="up">&#9650;</button>
      <button data-key="soft2">Soft 2</button><button data-key="volume-up">Vol +</button>
      <button data-key="volume-down">Vol &minus;</button>
      <button data-key="left">&#9664;</button><button data-key="action">OK</button>
      <button data-key="right">&#9654;</button>
      <button class="talk" data-key="talk">Talk</button><button class="hang" data-key="hang-up">End</button>
      <span></span><button data-key="down">&#9660;</button>
    </div>
  </div>
  <div class="row">
    <label><input type="checkbox" id="zoom" checked> 2x</label>
    <a id="shot" href="/screen.png" download="handset.png" style="color:#8ab4f8">screenshot</a>
    <button id="quit">Stop simulator</button>
  </div>
  <div id="error"></div>
</div>
<div id="side">
  <div id="status"></div>
  <details open><summary>Time</summary>
    <div class="row"><button data-time="pause">Pause</button><button data-time="1x">1x</button>
      <button data-time="10x">10x</button><button data-time="fast">Fast</button>
      <input id="step" value="1s"><button id="stepButton">Step</button></div>
  </details>
  <details open><summary>Type</summary>
    <form class="row" id="typing"><input id="text" style="width:240px"
      placeholder="text for the focused window" autocomplete="off"><button>Type</button></form>
    <div class="row" style="font-size:12px;color:#aaa">Or click the screen and type on the keyboard.</div>
  </details>
  <details><summary>Power, memory, storage</summary>
    <div class="row">Battery <input id="battery" type="number" min="0" max="100" value="76" style="width:60px">%
      <select id="charger"><option>battery</option><option>ac</option></select>
      flag <input id="flag" type="number" min="0" max="255" style="width:50px" placeholder="auto">
      <button data-command="battery">Set</button></div>
    <div class="row">Memory total <input id="memTotal" value="67108864"> free <input id="memFree" value="33554432">
      <button data-command="memory">Set</button></div>
    <div class="row">Storage total <input id="stoTotal" value="33554432"> free <input id="stoFree" value="16777216">
      <button data-command="storage">Set</button></div>
  </details>
  <details><summary>Data connection</summary>
    <div class="row">Name <input id="dataName" value="GPRS"> device <input id="dataDevice" value="Cellular Line">
      address <input id="dataAddress" value="10.0.0.5"></div>
    <div class="row"><button data-command="dataConnect">Connect</button>
      <button data-command="dataConnecting">Connecting</button>
      <button data-command="dataDisconnect">Disconnect</button></div>
  </details>
  <details><summary>Network and forwarding</summary>
    <div class="row">Operator <input id="operator" value="Mobra Net"><button data-command="operator">Set</button>
      Radio <select id="radio"><option>on</option><option>off</option><option>unavailable</option><option>noservice</option></select>
      <button data-command="radio">Set</button></div>
    <div class="row">Forward <select id="fwdCondition"><option>all</option><option>busy</option><option>noanswer</option><option>unreachable</option></select>
      to <input id="fwdNumber" placeholder="number or off"><button data-command="forwarding">Set</button></div>
    <div class="row">Fault <select id="fault"><option>none</option><option>reject</option><option>reject-later</option></select>
      <button data-command="fault">Set</button> delay <input id="faultDelay" value="2s" style="width:50px">
      <button data-command="faultDelay">Set</button></div>
  </details>
  <details><summary>Calls and messages</summary>
    <div class="row">Number <input id="callNumber" value="+44 20 7946 0000">
      <button data-command="callIncoming">Incoming</button><button data-command="callOutgoing">Outgoing</button></div>
    <div class="row"><button data-line="call answer">Answer</button><button data-line="call reject">Reject</button>
      <button data-line="call end">End</button></div>
    <div class="row">SMS from <input id="smsFrom" value="+44 7700 900123"> text <input id="smsText" value="See you at 6">
      <button data-command="sms">Receive</button> <button data-line="inbox open 0">Open newest</button></div>
    <div class="row">Messenger <button data-line="messenger start">Start</button>
      <button data-line="messenger signin">Sign in</button><button data-line="messenger signout">Sign out</button></div>
  </details>
  <details><summary>Screen</summary>
    <div class="row">Rotate <button data-rotate="0">0&deg;</button><button data-rotate="90">90&deg;</button>
      <button data-rotate="270">270&deg;</button></div>
  </details>
  <details><summary>Any command</summary>
    <form class="row" id="commandForm"><input id="commandLine" style="width:320px"
      placeholder="a scenario command, e.g. set battery 20 ac"><button>Run</button></form>
  </details>
  <details><summary>Trace</summary>
    <div class="row">kind <input id="traceKind" placeholder="prefix, e.g. icon."> <button id="traceClear">Clear</button></div>
    <div id="trace"></div>
  </details>
  <details><summary>Registry</summary>
    <form class="row" id="regForm"><input id="regKey" value="HKCU\Software\Kivo\KivoPlus" style="width:300px"><button>Open</button></form>
    <div id="registry"></div>
    <form class="row" id="regSet">Set <input id="regName" placeholder="value"> <select id="regType"><option>sz</option><option>dword</option><option>binary</option></select>
      <input id="regData" placeholder="data"><button>Write</button></form>
  </details>
</div>
</div>
<script>
"use strict";
const $ = (id) => document.getElementById(id);
const screenImage = $("screen");
let zoom = 2;
let stopped = false;

function showError(text) { $("error").textContent = text; }

async function post(path, body) {
  let response;
  try {
    response = await fetch(path, {method: "POST", headers: {"Content-Type": "application/json"},
                                  body: JSON.stringify(body)});
  } catch (e) { showError("the simulator does not answer"); return null; }
  if (!response.ok) showError(path + ": " + (await response.text()).trim());
  else showError("");
  return response;
}
function command(line) { return post("/command", {line}); }
function quote(text) { return "\"" + String(text).replace(/\\/g, "\\\\").replace(/"/g, "\\\"") + "\""; }

// Frames: each request returns when the screen differs from the one shown.
let version = 0;
async function frames() {
  while (!stopped) {
    try {
      const response = await fetch("/frame?after=" + version, {cache: "no-store"});
      if (!response.ok) { await new Promise((r) => setTimeout(r, 500)); continue; }
      version = Number(response.headers.get("X-Screen-Version")) || version;
      const url = URL.createObjectURL(await response.blob());
      await new Promise((resolve) => {
        screenImage.onload = () => { applyZoom(); resolve(); };
        screenImage.onerror = resolve;
        const old = screenImage.src;
        screenImage.src = url;
        if (old.startsWith("blob:")) URL.revokeObjectURL(old);
      });
      screenImage.dataset.version = String(version);
    } catch (e) {
      showError("the simulator does not answer");
      await new Promise((r) => setTimeout(r, 1000));
    }
  }
}
function applyZoom() {
  if (!screenImage.naturalWidth) return;
  screenImage.style.width = (screenImage.naturalWidth * zoom) + "px";
  screenImage.style.height = (screenImage.naturalHeight * zoom) + "px";
}
$("zoom").addEventListener("change", (e) => { zoom = e.target.checked ? 2 : 1; applyZoom(); });

// The stylus: events in order, one request at a time; a waiting move gives way to a newer one.
const pending = [];
let sending = false;
function queueStylus(kind, x, y) {
  const last = pending[pending.length - 1];
  if (kind === "move" && last && last.kind === "move") { last.x = x; last.y = y; }
  else pending.push({kind, x, y});
  if (!sending) sendStylus();
}
async function sendStylus() {
  sending = true;
  while (pending.length) await post("/stylus", pending.shift());
  sending = false;
}
function screenPoint(event) {
  const rect = screenImage.getBoundingClientRect();
  const x = Math.floor((event.clientX - rect.left - 2) / zoom);
  const y = Math.floor((event.clientY - rect.top - 2) / zoom);
  return [Math.min(Math.max(x, 0), screenImage.naturalWidth - 1),
          Math.min(Math.max(y, 0), screenImage.naturalHeight - 1)];
}
let down = false;
screenImage.addEventListener("pointerdown", (event) => {
  if (event.button !== 0 || !screenImage.naturalWidth) return;
  event.preventDefault();
  screenImage.focus();
  screenImage.setPointerCapture(event.pointerId);
  down = true;
  queueStylus("down", ...screenPoint(event));
});
screenImage.addEventListener("pointermove", (event) => { if (down) queueStylus("move", ...screenPoint(event)); });
function lift(event) { if (!down) return; down = false; queueStylus("up", ...screenPoint(event)); }
screenImage.addEventListener("pointerup", lift);
screenImage.addEventListener("pointercancel", lift);

// The computer's keyboard types into the focused window while the screen has the focus.
const keyNames = {Enter: "enter", Escape: "escape", Tab: "tab", Backspace: "backspace",
                  ArrowUp: "up", ArrowDown: "down", ArrowLeft: "left", ArrowRight: "right",
                  Delete: "delete", Home: "home", End: "end"};
screenImage.addEventListener("keydown", (event) => {
  if (event.ctrlKey || event.metaKey || event.altKey) return;
  if (keyNames[event.key]) { event.preventDefault(); command("key " + keyNames[event.key]); }
  else if (event.key.length === 1) { event.preventDefault(); post("/type", {text: event.key}); }
});
for (const button of document.querySelectorAll("#keys button"))
  button.addEventListener("click", () => command("key " + button.dataset.key));

$("typing").addEventListener("submit", async (event) => {
  event.preventDefault();
  if (!$("text").value) return;
  const response = await post("/type", {text: $("text").value});
  if (response && response.ok) $("text").value = "";
});
$("commandForm").addEventListener("submit", (event) => { event.preventDefault(); command($("commandLine").value); });

// The levers: each builds the scenario command it stands for.
const v = (id) => $(id).value.trim();
const leverLines = {
  battery: () => "set battery " + v("battery") + " " + v("charger") + (v("flag") ? " flag " + v("flag") : ""),
  memory: () => "set memory total " + v("memTotal") + " free " + v("memFree"),
  storage: () => "set storage total " + v("stoTotal") + " free " + v("stoFree"),
  dataConnect: () => "data connect " + quote(v("dataName")) + " " + quote(v("dataDevice")) + (v("dataAddress") ? " " + v("dataAddress") : ""),
  dataConnecting: () => "data connecting " + quote(v("dataName")) + " " + quote(v("dataDevice")),
  dataDisconnect: () => "data disconnect " + quote(v("dataName")),
  operator: () => "set operator " + quote(v("operator")),
  radio: () => "set radio " + v("radio"),
  forwarding: () => "network forwarding " + v("fwdCondition") + " " + (v("fwdNumber") || "off"),
  fault: () => "network fault " + v("fault"),
  faultDelay: () => "network fault delay " + v("faultDelay"),
  callIncoming: () => "call incoming " + quote(v("callNumber")),
  callOutgoing: () => "call outgoing " + quote(v("callNumber")),
  sms: () => "sms receive " + quote(v("smsFrom")) + " " + quote(v("smsText")),
};
for (const button of document.querySelectorAll("[data-command]"))
  button.addEventListener("click", () => command(leverLines[button.dataset.command]()));
for (const button of document.querySelectorAll("[data-line]"))
  button.addEventListener("click", () => command(button.dataset.line));
for (const button of document.querySelectorAll("[data-rotate]"))
  button.addEventListener("click", () => command("rotate " + button.dataset.rotate));
for (const button of document.querySelectorAll("[data-time]"))
  button.addEventListener("click", () => post("/time", {mode: button.dataset.time}));
$("stepButton").addEventListener("click", () => post("/time", {step: v("step")}));
$("quit").addEventListener("click", async () => {
  await post("/quit", {});
  stopped = true;
  $("status").textContent = "The simulator has stopped.";
});

// What the device reports: clock, speed, foreground window, icons, message boxes.
async function refreshState() {
  if (stopped) return;
  try {
    const response = await fetch("/state", {cache: "no-store"});
    if (response.ok) {
      const state = await response.json();
      const lines = [
        "clock       " + (state.time_ms / 1000).toFixed(1) + " s  (" + (state.speed || "1x") + ")",
        "foreground  " + (state.foreground ? state.foreground["class"] +
            (state.foreground.title ? " \"" + state.foreground.title + "\"" : "") : "(none)"),
        "icons       " + (state.icons.map((icon) => "0x" + icon.id.toString(16)).join(" ") || "(none)")];
      for (const box of state.message_boxes)
        lines.push("message box \"" + box.caption + "\": " + box.text + " [" + box.buttons.join(", ") + "]");
      $("status").textContent = lines.join("\n");
    }
  } catch (e) { showError("the simulator does not answer"); }
  setTimeout(refreshState, 500);
}

// The trace, as it grows.
let traceNext = 0;
const traceLines = [];
async function refreshTrace() {
  if (stopped) return;
  try {
    const kind = encodeURIComponent(v("traceKind"));
    const response = await fetch("/trace?after=" + traceNext + "&kind=" + kind, {cache: "no-store"});
    if (response.ok) {
      const page = await response.json();
      traceNext = page.next;
      for (const event of page.events) traceLines.push(JSON.stringify(event));
      while (traceLines.length > 300) traceLines.shift();
      const box = $("trace");
      const atBottom = box.scrollTop + box.clientHeight >= box.scrollHeight - 4;
      box.textContent = traceLines.join("\n");
      if (atBottom) box.scrollTop = box.scrollHeight;
    }
  } catch (e) {}
  setTimeout(refreshTrace, 500);
}
$("traceClear").addEventListener("click", () => { traceLines.length = 0; $("trace").textContent = ""; });
$("traceKind").addEventListener("change", () => { traceLines.length = 0; traceNext = 0; });

// The registry browser.
async function openKey(key) {
  $("regKey").value = key;
  const response = await fetch("/registry?key=" + encodeURIComponent(key), {cache: "no-store"});
  const box = $("registry");
  if (!response.ok) { box.textContent = (await response.text()).trim(); return; }
  const data = await response.json();
  box.textContent = "";
  const up = key.lastIndexOf("\\");
  if (up > 0) { const a = document.createElement("a"); a.textContent = "[..]\n"; a.onclick = () => openKey(key.slice(0, up)); box.appendChild(a); }
  for (const sub of data.subkeys) {
    const a = document.createElement("a");
    a.textContent = "[" + sub + "]\n";
    a.onclick = () => openKey(key + "\\" + sub);
    box.appendChild(a);
  }
  for (const value of data.values)
    box.appendChild(document.createTextNode((value.name || "@") + " = " + value.data + "\n"));
}
$("regForm").addEventListener("submit", (event) => { event.preventDefault(); openKey(v("regKey")); });
$("regSet").addEventListener("submit", async (event) => {
  event.preventDefault();
  const response = await command("reg set " + quote(v("regKey")) + " " + quote(v("regName") || "@") +
                                 " " + v("regType") + " " + quote(v("regData")));
  if (response && response.ok) openKey(v("regKey"));
});

frames();
refreshState();
refreshTrace();
openKey(v("regKey"));
</script>
</body>
</html>
)html";

}  // namespace

// sizeof counts the terminating zero, which is not part of the page, hence the - 1. The view
// points at a constant that lives as long as the program, so callers may keep it, and nothing is
// copied or measured per request.
std::string_view web_page() { return {kPage, sizeof kPage - 1}; }

}  // namespace handset
