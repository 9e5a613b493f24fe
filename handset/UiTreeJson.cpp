/*
 * Turns a device's windows into JSON, one builder per level of nesting. ui_tree_json writes the
 * clock, the screen and the list of top-level windows; ui_window_json writes one window and calls
 * itself for the children; state_json and item_json add what the control holds. Inside a control's
 * state, fields with nothing to say are left out, while a window's own fields and its children
 * array are written even when empty. Device text goes through to_utf8 before it enters the JSON.
 */
#include "UiTreeJson.h"

#include <cstdio>

#include "gdi/GdiLevers.h"
#include "kernel/Device.h"
#include "kernel/Text.h"

namespace handset {

namespace {

using nlohmann::json;
using ppc::kernel::to_utf8;

// Text rather than a number, because a JSON reader that keeps numbers as doubles would round a
// large 64-bit value. The longest result is 2 + 16 digits + the terminator = 19 bytes, which fits
// the 24. A null handle gives "0x0".
std::string handle_text(HWND handle) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx",
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(handle)));
  return text;
}

// right and bottom lie just past the rectangle, so left 10 and right 50 give width 40 with no + 1.
// Nothing is clamped: a rectangle with its edges swapped comes out with a negative size.
json rect_json(const RECT& r) {
  return {{"x", r.left}, {"y", r.top}, {"width", r.right - r.left}, {"height", r.bottom - r.top}};
}

json item_json(const ppc::controls::ListItemState& item) {
  json out = {{"text", to_utf8(item.text)}, {"selected", item.selected}, {"focused", item.focused}};
  if (!item.cells.empty()) {
    json cells = json::array();
    for (const auto& cell : item.cells) cells.push_back(to_utf8(cell));
    out["cells"] = std::move(cells);
  }
  // Zero counts as no state image, but the image index below starts at 0, so there only a negative
  // value means none.
  if (item.state_image != 0) out["state_image"] = item.state_image;
  if (item.image >= 0) out["image"] = item.image;
  if (item.depth != 0) out["depth"] = item.depth;
  if (item.expanded) out["expanded"] = true;
  // Client coordinates of the control, as the state gives them; absent when not shown.
  if (item.right > item.left && item.bottom > item.top)
    out["rect"] = rect_json(RECT{item.left, item.top, item.right, item.bottom});
  return out;
}

// The fields read with * are tested for presence, not for their value: an unchecked box still
// writes "checked": false, and a position of 0 is kept. With nothing filled the result is an empty
// object, which ui_window_json then drops.
json state_json(const ppc::controls::ControlState& s) {
  json out = json::object();
  if (s.checked) out["checked"] = *s.checked;
  if (s.selected) out["selected"] = *s.selected;
  if (!s.columns.empty()) {
    json columns = json::array();
    for (const auto& c : s.columns) columns.push_back(to_utf8(c));
    out["columns"] = std::move(columns);
  }
  if (!s.items.empty()) {
    json items = json::array();
    for (const auto& item : s.items) items.push_back(item_json(item));
    out["items"] = std::move(items);
  }
  if (s.range_min) out["range_min"] = *s.range_min;
  if (s.range_max) out["range_max"] = *s.range_max;
  if (s.position) out["position"] = *s.position;
  if (s.edit_text) out["edit_text"] = to_utf8(*s.edit_text);
  if (s.selection_start) out["selection_start"] = *s.selection_start;
  if (s.selection_end) out["selection_end"] = *s.selection_end;
  if (s.dropped) out["dropped"] = *s.dropped;
  if (s.editing) out["editing"] = *s.editing;
  return out;
}

}  // namespace

json ui_window_json(const ppc::controls::UiWindow& w) {
  json out = {{"handle", handle_text(w.handle)},
              {"class", to_utf8(w.class_name)},
              {"text", to_utf8(w.text)},
              {"id", w.id},
              {"rect", rect_json(w.rect)},
              {"client", rect_json(w.client)},
              {"visible", w.visible},
              {"enabled", w.enabled},
              {"focused", w.focused},
              {"foreground", w.foreground},
              {"pid", w.process_id}};
  json state = state_json(w.state);
  if (!state.empty()) out["state"] = std::move(state);
  // Made an array up front so that a window without children gives [] and not null.
  json children = json::array();
  // The recursion goes as deep as the windows are nested, and children keep the order they have in
  // the tree.
  for (const auto& child : w.children) children.push_back(ui_window_json(child));
  out["children"] = std::move(children);
  return out;
}

json ui_tree_json(ppc::kernel::Device& device) {
  const ppc::gdi::Size size = ppc::gdi::screen_size(device);
  json out;
  out["time_ms"] = device.clock().now_ms();
  out["screen"] = {{"width", size.width}, {"height", size.height}};
  json windows = json::array();
  // Set before the loop so that the key is there, as null, when no window is in the foreground.
  // Only the top-level windows are looked at; should several carry the flag, the last one wins.
  out["foreground"] = nullptr;
  for (const auto& w : ppc::controls::ui_tree(device)) {
    if (w.foreground) out["foreground"] = handle_text(w.handle);
    windows.push_back(ui_window_json(w));
  }
  out["windows"] = std::move(windows);
  return out;
}

}  // namespace handset
