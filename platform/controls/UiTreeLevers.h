// The readable UI tree: the driver's view of every window on the device (top-level windows in
// z-order, each with its children in z-order) with what a tester reads off the screen: class,
// text, control id, where it is, whether it is shown, enabled, focused or in the foreground, and
// the control's own state (ControlState.h). Scenario commands, tests and the web screen read
// dialogs through it instead of guessing pixels, and act on controls through the levers below,
// which find a control by its id in the foreground window and tap it where the screen shows it.
//
// Everything here runs on the driver side: the readers take the kernel lock and only read the
// window tree; the actions queue stylus input, as a finger would, and let the device run until
// it is idle afterwards so that the next look sees what the tap caused.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "controls/ControlState.h"
#include "ppc/user.h"

namespace ppc::kernel {
class Device;
}

namespace ppc::controls {

struct UiWindow {
  HWND handle = nullptr;
  std::u16string class_name;
  std::u16string text;   // the window's text (a top-level window's title)
  int id = 0;            // a child's control id; 0 for a top-level window
  RECT rect{};           // the window on screen
  RECT client{};         // its client area on screen
  bool visible = false;  // it and every window above it in the tree are shown
  bool enabled = true;
  bool focused = false;     // the keys go to it: the focus of the foreground window's thread
  bool foreground = false;  // the foreground window itself
  DWORD process_id = 0;
  ControlState state;
  std::vector<UiWindow> children;  // z-order, topmost first
};

// Every top-level window, topmost first, with its descendants.
std::vector<UiWindow> ui_tree(kernel::Device& device);
// The foreground window with its descendants; null when there is none.
std::optional<UiWindow> foreground_ui(kernel::Device& device);

// The first descendant of `root` (depth first, in z-order) with that control id, or null.
const UiWindow* find_control(const UiWindow& root, int id);

// What a control shows as its text: the selected item's text for a drop-down list (its shown
// text), an edit control's text, else the window text.
std::u16string shown_text(const UiWindow& control);

// One line naming a window for messages: class, id and text.
std::string describe_ui_window(const UiWindow& window);
// The controls of a window, for a message that says what was there instead.
std::string list_controls(const UiWindow& root);

// The foreground window's control with that id, or null with `error` saying what is there.
std::optional<UiWindow> foreground_control(kernel::Device& device, int id, std::string& error);

enum class Taps { One, Two };

// Taps the centre of the foreground window's control `id` (shown, enabled) and lets the device
// settle. False with `error` when the control is not there or cannot be tapped.
bool tap_control(kernel::Device& device, int id, std::string& error);
// Taps (once or twice, a double tap) the centre of item `index` of the control, where its state
// says the item is drawn.
bool tap_item(kernel::Device& device, int id, int index, Taps taps, std::string& error);
// Chooses item `index` of a drop-down list as a person does: a tap on the closed list opens it,
// the arrow keys scroll the open list until the item shows, a tap on the item chooses it.
bool select_item(kernel::Device& device, int id, int index, std::string& error);

// Lets the device run until every thread waits; false with `error` when it stopped instead.
bool settle(kernel::Device& device, std::string& error);

}  // namespace ppc::controls
