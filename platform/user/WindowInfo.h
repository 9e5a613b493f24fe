// What the driver side learns about a window (user/WindowLevers.h, WindowManager::info).
#pragma once

#include <string>

#include "ppc/user.h"

namespace ppc::user {

// What the driver side learns about a window.
struct WindowInfo {
  HWND handle = nullptr;
  std::u16string class_name;
  std::u16string title;
  RECT rect{};  // screen coordinates
  bool visible = false;
  bool enabled = true;
  DWORD style = 0;
  DWORD ex_style = 0;
  DWORD process_id = 0;
  DWORD thread_id = 0;
  HWND parent = nullptr;  // null for top-level windows
  HWND owner = nullptr;
};

}  // namespace ppc::user
