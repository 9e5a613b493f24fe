/*
 * Copies the live window tree into plain UiWindow values and turns control ids and item indexes
 * into stylus taps and key presses. Reading goes through read_window under the kernel lock, so
 * callers hold a snapshot that later device activity does not update. An action looks its control
 * up afresh, checks that it can be tapped, works out a screen point from the snapshot, sends the
 * input and calls settle. A step that depends on what earlier input changed therefore has to read
 * the control again. A failed action returns false with the reason in `error`.
 */
#include "controls/UiTreeLevers.h"

#include "kernel/Device.h"
#include "kernel/Text.h"
#include "ppc/messages.h"
#include "user/ThreadMessages.h"
#include "user/WindowManager.h"

namespace ppc::controls {

namespace {

using kernel::to_utf8;

// The window the keys go to (see StylusInput): the focus of the foreground window's thread.
HWND key_focus(user::WindowManager& wm) {
  // There may be no foreground window, or it may have no queue; the null result then leaves the
  // snapshot without a focused window.
  const user::Window* foreground = wm.tree().find(wm.activation().foreground());
  if (!foreground || !foreground->queue) return nullptr;
  return foreground->queue->focus;
}

// Recurses with the same focus and foreground handles, so one snapshot marks both consistently. It
// follows pointers into the live tree, so the caller must hold the kernel lock until it returns.
UiWindow read_window(user::WindowManager& wm, const user::Window& w, HWND focus, HWND foreground) {
  UiWindow out;
  out.handle = w.handle;
  out.class_name = w.window_class ? w.window_class->name : u"";
  out.text = w.text;
  // Control ids are 16-bit words (the messaging program's 33085 among them); IDC_STATIC (0xFFFF)
  // reads as -1, the way templates write it.
  const auto word = static_cast<int>(w.id & 0xFFFF);
  // As a signed 16-bit value 33085 would come out as -32451; masking into an int keeps it
  // positive, and only 0xFFFF becomes -1.
  out.id = !w.is_child() ? 0 : word == 0xFFFF ? -1 : word;
  out.rect = wm.tree().window_on_screen(w).to_api();
  out.client = wm.tree().client_on_screen(w).to_api();
  out.visible = wm.tree().visible(w);
  out.enabled = w.enabled();
  out.focused = w.handle == focus;
  out.foreground = w.handle == foreground;
  out.process_id = w.process_id;
  describe_control(w, out.state);
  for (const user::Window* child : w.children) {
    // Skipping a child that is not Live drops its whole subtree, so nothing below it can be found
    // by id.
    if (child->stage != user::WindowStage::Live) continue;
    out.children.push_back(read_window(wm, *child, focus, foreground));
  }
  return out;
}

// Lists a parent before its children. The shared string decides the separator: children 1 of class
// Button and 2 of class Edit give "1 Button, 2 Edit".
void collect_controls(const UiWindow& w, std::string& out) {
  for (const UiWindow& child : w.children) {
    out += out.empty() ? "" : ", ";
    out += std::to_string(child.id) + " " + to_utf8(child.class_name);
    collect_controls(child, out);
  }
}

gdi::Point centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// A zero-width, zero-height or inverted rectangle counts as empty.
bool is_empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// The constant false lets a bool action set its message and return in one statement.
bool fail(std::string& error, std::string why) {
  error = std::move(why);
  return false;
}

// The control, shown and enabled, so that a tap reaches it.
std::optional<UiWindow> tappable_control(kernel::Device& device, int id, std::string& error) {
  auto control = foreground_control(device, id, error);
  if (!control) return std::nullopt;
  if (!control->visible) {
    fail(error, "control " + std::to_string(id) + " is hidden: " + describe_ui_window(*control));
    return std::nullopt;
  }
  if (!control->enabled) {
    fail(error, "control " + std::to_string(id) + " is disabled: " + describe_ui_window(*control));
    return std::nullopt;
  }
  return control;
}

// Where item `index` is drawn on screen, or an error naming what the control has.
std::optional<gdi::Point> item_point(const UiWindow& control, int index, std::string& error) {
  const auto& items = control.state.items;
  if (index < 0 || static_cast<std::size_t>(index) >= items.size()) {
    fail(error, "control " + std::to_string(control.id) + " has no item " + std::to_string(index) +
                    " (it has " + std::to_string(items.size()) + " items)");
    return std::nullopt;
  }
  const ListItemState& item = items[static_cast<std::size_t>(index)];
  const RECT r{item.left, item.top, item.right, item.bottom};
  // An empty rectangle is taken to mean that the item is not drawn, for example because it is
  // scrolled out of view, so there is no point to tap.
  if (is_empty(r)) {
    fail(error, "item " + std::to_string(index) + " \"" + to_utf8(item.text) + "\" of control " +
                    std::to_string(control.id) + " is not shown");
    return std::nullopt;
  }
  const gdi::Point c = centre(r);
  // Item rectangles are relative to the client area. With the client area at (20, 60), an item
  // spanning (0, 16) to (100, 32) has its centre at (50, 24) and is tapped at (70, 84).
  return gdi::Point{control.client.left + c.x, control.client.top + c.y};
}

}  // namespace

std::vector<UiWindow> ui_tree(kernel::Device& device) {
  // Held for the whole walk, so that z-order, focus and foreground belong to the same moment.
  user::Lock lock(device.kernel_lock());
  user::WindowManager& wm = device.windows();
  const HWND focus = key_focus(wm);
  const HWND foreground = wm.activation().foreground();
  std::vector<UiWindow> out;
  for (const user::Window* w : wm.tree().top_levels())
    if (w->stage == user::WindowStage::Live) out.push_back(read_window(wm, *w, focus, foreground));
  return out;
}

std::optional<UiWindow> foreground_ui(kernel::Device& device) {
  user::Lock lock(device.kernel_lock());
  user::WindowManager& wm = device.windows();
  const user::Window* w = wm.tree().find(wm.activation().foreground());
  if (!w || w->stage != user::WindowStage::Live) return std::nullopt;
  return read_window(wm, *w, key_focus(wm), w->handle);
}

// The result points into `root` and is valid only while that tree lives unchanged. The root's own
// id is not tested.
const UiWindow* find_control(const UiWindow& root, int id) {
  for (const UiWindow& child : root.children) {
    if (child.id == id) return &child;
    if (const UiWindow* found = find_control(child, id)) return found;
  }
  return nullptr;
}

// An edit text that is present but empty still wins over the window text.
std::u16string shown_text(const UiWindow& control) {
  return control.state.edit_text ? *control.state.edit_text : control.text;
}

std::string describe_ui_window(const UiWindow& window) {
  std::string out = to_utf8(window.class_name);
  if (window.id != 0) out += " " + std::to_string(window.id);
  out += " \"" + to_utf8(shown_text(window)) + "\"";
  return out;
}

std::string list_controls(const UiWindow& root) {
  std::string out;
  collect_controls(root, out);
  return out.empty() ? "no controls" : "controls " + out;
}

std::optional<UiWindow> foreground_control(kernel::Device& device, int id, std::string& error) {
  auto root = foreground_ui(device);
  if (!root) {
    fail(error, "there is no foreground window");
    return std::nullopt;
  }
  // Returns a copy, children included, because the tree it was found in is destroyed on return.
  if (const UiWindow* control = find_control(*root, id)) return *control;
  fail(error, "no control " + std::to_string(id) + " in the foreground window " +
                  describe_ui_window(*root) + " (" + list_controls(*root) + ")");
  return std::nullopt;
}

bool settle(kernel::Device& device, std::string& error) {
  const kernel::RunResult result = device.run_until_idle();
  if (result.ok()) return true;
  return fail(error, std::string("the device stopped: ") + kernel::to_string(result.status) + "\n" +
                         result.report);
}

bool tap_control(kernel::Device& device, int id, std::string& error) {
  auto control = tappable_control(device, id, error);
  if (!control) return false;
  // The window rectangle is already in screen coordinates, so its centre needs no offset, unlike
  // an item's.
  const gdi::Point point = centre(control->rect);
  device.windows().tap(point.x, point.y);
  return settle(device, error);
}

bool tap_item(kernel::Device& device, int id, int index, Taps taps, std::string& error) {
  auto control = tappable_control(device, id, error);
  if (!control) return false;
  auto point = item_point(*control, index, error);
  if (!point) return false;
  device.windows().tap(point->x, point->y);
  if (!settle(device, error)) return false;
  // The second tap goes to the point measured before the first one, after the device has settled.
  if (taps == Taps::Two) {
    device.windows().tap(point->x, point->y);
    if (!settle(device, error)) return false;
  }
  return true;
}

bool select_item(kernel::Device& device, int id, int index, std::string& error) {
  auto control = tappable_control(device, id, error);
  if (!control) return false;
  // `dropped` has three states: unset for a control that is no drop-down list, false for a closed
  // list, true for an open one.
  if (!control->state.dropped)
    return fail(error, "control " + std::to_string(id) +
                           " is no drop-down list: " + describe_ui_window(*control));
  if (!*control->state.dropped) {
    const gdi::Point point = centre(control->rect);
    device.windows().tap(point.x, point.y);
    if (!settle(device, error)) return false;
    // The earlier snapshot still describes the closed list, so the state and item rectangles must
    // be read again.
    control = foreground_control(device, id, error);
    if (!control) return false;
    if (!control->state.dropped.value_or(false))
      return fail(error, "a tap on control " + std::to_string(id) + " did not open its list");
  }
  // An item scrolled out of the open list is brought into view the way the keys do it: each
  // Up or Down moves the list's highlight one row and scrolls when it passes an edge.
  const auto items = static_cast<int>(control->state.items.size());
  // At most one key press more than there are items, so a list that never shows the item cannot
  // loop forever. An index out of range skips the loop and is reported by item_point.
  for (int step = 0; step <= items && index >= 0 && index < items; ++step) {
    const ListItemState& item = control->state.items[static_cast<std::size_t>(index)];
    if (item.right > item.left && item.bottom > item.top) break;
    int first_shown = -1;
    for (int i = 0; i < items && first_shown < 0; ++i) {
      const ListItemState& row = control->state.items[static_cast<std::size_t>(i)];
      if (row.right > row.left && row.bottom > row.top) first_shown = i;
    }
    // If the first drawn row is 3, item 1 needs Up and item 12 needs Down. With no row drawn,
    // first_shown stays -1 and Down is pressed.
    const UINT key = first_shown >= 0 && index < first_shown ? VK_UP : VK_DOWN;
    device.windows().key_down(key);
    device.windows().key_up(key);
    if (!settle(device, error)) return false;
    control = foreground_control(device, id, error);
    if (!control) return false;
  }
  // If the presses ran out with the item still not drawn, item_point fails here and nothing is
  // chosen.
  auto point = item_point(*control, index, error);
  if (!point) return false;
  device.windows().tap(point->x, point->y);
  return settle(device, error);
}

}  // namespace ppc::controls
