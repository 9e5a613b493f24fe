/*
 * Stores and fetches a window's record inside a UserCall; the returned shared pointer keeps the
 * record alive even if the window goes meanwhile.
 */
#include "controls/ControlRecords.h"

#include "user/UserCall.h"

namespace ppc::controls {

bool attach_record(HWND window, std::shared_ptr<user::ControlRecord> record) {
  user::UserCall call;
  user::Window* w = call.window(window);
  if (!w) return false;
  w->control = std::move(record);
  return true;
}

std::shared_ptr<user::ControlRecord> find_record(HWND window) {
  user::UserCall call;
  user::Window* w = call.window(window);
  return w ? w->control : nullptr;
}

}  // namespace ppc::controls
