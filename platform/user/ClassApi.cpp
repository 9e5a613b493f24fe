// RegisterClassW and the class queries.
#include "kernel/Text.h"
#include "user/UserCall.h"

using ppc::user::UserCall;

ATOM RegisterClassW(const WNDCLASSW* windowClass) {
  UserCall call;
  if (!windowClass) {
    call.fail(ERROR_INVALID_PARAMETER);
    return 0;
  }
  DWORD error = 0;
  // The class is registered under the calling process's id, and add writes error only when it
  // returns null.
  auto added = call.wm.classes().add(*windowClass, call.process().id(), error);
  if (!added) {
    call.fail(error);
    return 0;
  }
  return added->atom;
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
  UserCall call;
  const DWORD error = call.wm.classes().remove(className, call.process().id());
  if (error != ERROR_SUCCESS) {
    call.fail(error);
    return FALSE;
  }
  return TRUE;
}

BOOL GetClassInfoW(HINSTANCE, LPCWSTR className, WNDCLASSW* windowClass) {
  UserCall call;
  auto found = call.wm.classes().find(className, call.process().id());
  // A missing class is reported first, even if the output pointer is null too.
  if (!found || !windowClass) {
    call.fail(found ? ERROR_INVALID_PARAMETER : ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  *windowClass = found->to_api();
  return TRUE;
}

int GetClassNameW(HWND window, LPWSTR className, int maxCount) {
  UserCall call;
  ppc::user::Window* w = call.window(window);
  if (!w) return 0;
  if (!className || maxCount <= 0) {
    call.fail(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  const std::u16string& name = w->window_class ? w->window_class->name : u"#32769";
  // One unit is kept for the NUL: "Button" with maxCount 5 copies "Butt" and returns 4, while
  // maxCount 1 stores only the NUL and returns 0.
  const std::size_t count = std::min(name.size(), static_cast<std::size_t>(maxCount - 1));
  name.copy(className, count);
  className[count] = u'\0';
  return static_cast<int>(count);
}
