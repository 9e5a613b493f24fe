// How a platform control reaches its own record (user::ControlRecord) from its handle: the
// control's procedure attaches the record when the window is created and finds it again for each
// message, holding it for the message's length. The window keeps it until the window goes.
//
// Records are changed only by the control's procedure, which runs on the window's own thread;
// describers (ControlState.h) read them from the driver side with the kernel lock held.
#pragma once

#include <memory>

#include "ppc/types.h"
#include "user/Window.h"

namespace ppc::controls {

// Gives the window its record (replacing any earlier one). False when the window is gone.
bool attach_record(HWND window, std::shared_ptr<user::ControlRecord> record);

// The window's record, or null.
std::shared_ptr<user::ControlRecord> find_record(HWND window);

template <typename T>
std::shared_ptr<T> record_of(HWND window) {
  return std::dynamic_pointer_cast<T>(find_record(window));
}

// The record as a describer sees it, or null when the window holds another kind.
template <typename T>
const T* record_in(const user::Window& window) {
  return dynamic_cast<const T*>(window.control.get());
}

// Whether the window and all its parents are shown: items of a hidden control have no place.
inline bool shown_on_screen(const user::Window& window) {
  for (const user::Window* w = &window; w && w->parent; w = w->parent)
    if (!w->shown()) return false;
  return true;
}

}  // namespace ppc::controls
