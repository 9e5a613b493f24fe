// The entry of every window-manager C function: the kernel's ApiCall (the lock, a scheduling
// point, the calling thread) plus the device's window manager and handle checks.
#pragma once

#include "kernel/KernelApi.h"
#include "user/WindowManager.h"

namespace ppc::user {

struct UserCall : kernel::ApiCall {
  WindowManager& wm;

  UserCall() : wm(device.windows()) {}

  // The window, or null with ERROR_INVALID_WINDOW_HANDLE.
  Window* window(HWND handle) {
    Window* w = wm.tree().find(handle);
    if (!w) fail(ERROR_INVALID_WINDOW_HANDLE);
    return w;
  }
  ThreadMessages& queue() { return wm.queue_of(self); }
};

}  // namespace ppc::user
