// The driver's levers on what a person does with the shell's furniture around a dialog
// (tests, scenario scripts, the simulator's screen): the title-bar OK button, the buttons of
// the foreground program's menu bar, tap-and-hold, and the input panel. They take the kernel
// lock, run no program code and act the way the stylus would; what they cause happens once the
// device runs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ppc/types.h"

namespace ppc::kernel {
class Device;
}

namespace ppc::shell {

// Taps the navigation bar's OK button. False with `error` set when the foreground window shows
// no OK button (or there is no navigation bar).
bool press_ok_button(kernel::Device& device, std::string* error = nullptr);

// The texts of the foreground window's menu bar buttons, left to right; empty when it has none
// (or an empty bar).
std::vector<std::u16string> menu_bar_buttons(kernel::Device& device);
// Taps the foreground window's menu bar button with that text (ignoring case and "&"). False
// with `error` set when there is no bar or no such button, or it is greyed.
bool tap_menu_bar_button(kernel::Device& device, std::u16string_view text,
                         std::string* error = nullptr);

// Puts the stylus down at a screen point, lets the device run while it is held there for
// `hold_ms` (the gesture time and a little more when 0), then lifts it. Returns what the run
// reported (an empty string when the device ran normally).
std::string hold_stylus(kernel::Device& device, int x, int y, std::uint64_t hold_ms = 0);

// The input panel: whether it is up, and putting it up or down as its button does.
bool input_panel_shown(kernel::Device& device);
bool set_input_panel(kernel::Device& device, bool up, std::string* error = nullptr);

}  // namespace ppc::shell
