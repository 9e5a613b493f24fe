// The driver's levers on message boxes (tests, scenario scripts, the simulator): which boxes are
// open, and pressing one of their buttons the way a tap does. Both take the kernel lock and
// read only the window tree, never memory of the box's thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ppc/user.h"

namespace ppc::kernel {
class Device;
}

namespace ppc::controls {

struct MessageBoxButtonInfo {
  int id = 0;
  std::u16string text;
  HWND window = nullptr;
  RECT rect{};  // screen coordinates
};

struct MessageBoxInfo {
  HWND window = nullptr;
  std::u16string text;
  std::u16string caption;
  UINT type = 0;
  DWORD process_id = 0;
  bool visible = false;
  RECT text_rect{};                           // where the text is drawn, screen coordinates
  std::vector<MessageBoxButtonInfo> buttons;  // left to right
};

// Every open message box, topmost first.
std::vector<MessageBoxInfo> open_message_boxes(kernel::Device& device);

// Presses the button of the topmost open message box named by its word ("OK", "Cancel", "Yes",
// "No", "Retry", "Abort", "Ignore"; any case): posts the button the stylus going down and up at
// its centre. The box answers once its thread runs. Returns false with `error` set when no box
// is open, the word names no button, or the box has no such button.
bool answer_message_box(kernel::Device& device, std::string_view button,
                        std::string* error = nullptr);

}  // namespace ppc::controls
