// The web screen's page: the handset's screen, refreshed a few times a second, taking the
// pointer as the stylus, with a text box for typing and buttons for turning the screen. Stylus
// events go out one at a time in order (a move still waiting is replaced by the newer one), so
// that down, moves and up reach the device as the pointer made them.
#include "WebScreen.h"

namespace handset {

namespace {

constexpr char kPage[] = R"html(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Handset</title>
<style>
  body { font-family: sans-serif; background: #2b2b2b; color: #eee; margin: 16px; }
  #frame { display: inline-block; padding: 12px; background: #111; border-radius: 14px; }
  #screen { display: block; image-rendering: pixelated; cursor: crosshair; touch-action: none;
            user-select: none; -webkit-user-drag: none; }
  .row { margin: 10px 0; }
  button, input { font-size: 14px; }
  #text { width: 220px; }
  #status { font-family: monospace; font-size: 12px; white-space: pre; color: #bbb; }
  #error { color: #f88; font-size: 13px; min-height: 1em; }
</style>
</head>
<body>
<div id="frame"><img id="screen" alt="handset screen" draggable="false"></div>
<div class="row">
  <label><input type="checkbox" id="zoom"> 2x zoom</label>
  <button id="portrait">Portrait</button>
  <button id="landscape">Landscape</button>
  <button id="quit">Stop simulator</button>
</div>
<form class="row" id="typing">
  <input id="text" placeholder="Text to type into the focused window" autocomplete="off">
  <button type="submit">Type</button>
  <button type="button" id="enter">Enter</button>
</form>
<div id="error"></div>
<div id="status"></div>
<script>
"use strict";
const screenImage = document.getElementById("screen");
const errorBox = document.getElementById("error");
let zoom = 1;
let stopped = false;

function showError(text) { errorBox.textContent = text; }

async function post(path, body) {
  const response = await fetch(path, {
    method: "POST", headers: {"Content-Type": "application/json"}, body: JSON.stringify(body)});
  if (!response.ok) showError(path + ": " + (await response.text()));
  return response;
}

// The screen, fetched again as soon as the last picture has arrived (a few times a second).
let counter = 0;
let shownUrl = null;
async function refreshScreen() {
  if (stopped) return;
  try {
    const response = await fetch("/screen.png?n=" + (counter++), {cache: "no-store"});
    if (response.ok) {
      const url = URL.createObjectURL(await response.blob());
      screenImage.onload = () => { if (shownUrl) URL.revokeObjectURL(shownUrl); shownUrl = url; applyZoom(); };
      screenImage.src = url;
    }
  } catch (e) {
    showError("the simulator does not answer");
  }
  setTimeout(refreshScreen, 200);
}

function applyZoom() {
  if (!screenImage.naturalWidth) return;
  screenImage.style.width = (screenImage.naturalWidth * zoom) + "px";
  screenImage.style.height = (screenImage.naturalHeight * zoom) + "px";
}

// Stylus events in order, one request at a time; a waiting move gives way to a newer move.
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
  while (pending.length) {
    const event = pending.shift();
    try { await post("/stylus", event); } catch (e) { showError("the simulator does not answer"); }
  }
  sending = false;
}

function screenPoint(event) {
  const rect = screenImage.getBoundingClientRect();
  const x = Math.floor((event.clientX - rect.left) / zoom);
  const y = Math.floor((event.clientY - rect.top) / zoom);
  return [Math.min(Math.max(x, 0), screenImage.naturalWidth - 1),
          Math.min(Math.max(y, 0), screenImage.naturalHeight - 1)];
}

let down = false;
screenImage.addEventListener("pointerdown", (event) => {
  if (event.button !== 0 || !screenImage.naturalWidth) return;
  event.preventDefault();
  screenImage.setPointerCapture(event.pointerId);
  down = true;
  showError("");
  queueStylus("down", ...screenPoint(event));
});
screenImage.addEventListener("pointermove", (event) => {
  if (down) queueStylus("move", ...screenPoint(event));
});
function lift(event) {
  if (!down) return;
  down = false;
  queueStylus("up", ...screenPoint(event));
}
screenImage.addEventListener("pointerup", lift);
screenImage.addEventListener("pointercancel", lift);

document.getElementById("zoom").addEventListener("change", (event) => {
  zoom = event.target.checked ? 2 : 1;
  applyZoom();
});
document.getElementById("portrait").addEventListener("click",
    () => post("/rotate", {orientation: "portrait"}));
document.getElementById("landscape").addEventListener("click",
    () => post("/rotate", {orientation: "landscape"}));
document.getElementById("quit").addEventListener("click", async () => {
  await post("/quit", {});
  stopped = true;
  document.getElementById("status").textContent = "The simulator has stopped.";
});
document.getElementById("typing").addEventListener("submit", async (event) => {
  event.preventDefault();
  const box = document.getElementById("text");
  if (!box.value) return;
  const response = await post("/type", {text: box.value});
  if (response.ok) box.value = "";
});
document.getElementById("enter").addEventListener("click", () => post("/type", {text: "\n"}));

// What the device reports: time, the foreground window, icons and open message boxes.
async function refreshState() {
  if (stopped) return;
  try {
    const response = await fetch("/state", {cache: "no-store"});
    if (response.ok) {
      const state = await response.json();
      const lines = [
        "time        " + (state.time_ms / 1000).toFixed(1) + " s",
        "foreground  " + (state.foreground
            ? state.foreground["class"] + (state.foreground.title ? " \"" + state.foreground.title + "\"" : "")
            : "(none)"),
        "icons       " + (state.icons.map((icon) => icon.id).join(" ") || "(none)")];
      for (const box of state.message_boxes)
        lines.push("message box \"" + box.caption + "\": " + box.text + " [" + box.buttons.join(", ") + "]");
      document.getElementById("status").textContent = lines.join("\n");
    }
  } catch (e) {
    showError("the simulator does not answer");
  }
  setTimeout(refreshState, 1000);
}

refreshScreen();
refreshState();
</script>
</body>
</html>
)html";

}  // namespace

std::string_view web_page() { return {kPage, sizeof kPage - 1}; }

}  // namespace handset
