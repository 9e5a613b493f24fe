// Window longs: the procedure (subclassing), styles, id, user data and the extra bytes.
//
// The handset's values are 32 bits wide, but here procedures and pointers are 64: every value
// is kept pointer-sized, and each valid offset of the extra bytes (one whose four bytes fit in
// cbWndExtra) holds a value of its own, so dialog code storing a pointer at DWL_DLGPROC and
// another at DWL_USER keeps both intact.
#include "user/UserCall.h"

using ppc::user::UserCall;
using ppc::user::Window;

namespace {

LONG_PTR* extra_slot(Window& w, int index) {
  if (index < 0 || static_cast<std::size_t>(index) + sizeof(LONG) > w.extra.size()) return nullptr;
  return &w.extra[static_cast<std::size_t>(index)];
}

}  // namespace

LONG_PTR GetWindowLongW(HWND window, int index) {
  UserCall call;
  Window* w = call.window(window);
  if (!w) return 0;
  switch (index) {
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(w->procedure);
    case GWL_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWL_HWNDPARENT:
      return reinterpret_cast<LONG_PTR>(w->is_child() ? (w->parent ? w->parent->handle : nullptr)
                                                      : (w->owner ? w->owner->handle : nullptr));
    case GWL_ID: return static_cast<LONG_PTR>(w->id);
    case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->ex_style));
    case GWL_USERDATA: return w->user_data;
    default:
      if (LONG_PTR* slot = extra_slot(*w, index)) return *slot;
      call.fail(ERROR_INVALID_INDEX);
      return 0;
  }
}

LONG_PTR SetWindowLongW(HWND window, int index, LONG_PTR value) {
  UserCall call;
  Window* w = call.window(window);
  if (!w) return 0;
  // A previous value of 0 is then told from a failure by GetLastError.
  call.fail(ERROR_SUCCESS);
  LONG_PTR old = 0;
  switch (index) {
    case GWL_WNDPROC:
      if (!value) {
        call.fail(ERROR_INVALID_PARAMETER);
        return 0;
      }
      old = reinterpret_cast<LONG_PTR>(w->procedure);
      w->procedure = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWL_HINSTANCE:
      old = reinterpret_cast<LONG_PTR>(w->instance);
      w->instance = reinterpret_cast<HINSTANCE>(value);
      return old;
    case GWL_HWNDPARENT: {
      // Changes the owner of a top-level window.
      old = reinterpret_cast<LONG_PTR>(w->owner ? w->owner->handle : nullptr);
      if (w->is_child()) {
        call.fail(ERROR_INVALID_PARAMETER);
        return 0;
      }
      Window* owner = value ? call.wm.tree().find(reinterpret_cast<HWND>(value)) : nullptr;
      if (value && (!owner || owner == w || call.wm.tree().is_desktop(*owner))) {
        call.fail(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
      }
      w->owner = owner ? &call.wm.tree().top_level(*owner) : nullptr;
      return old;
    }
    case GWL_ID:
      old = static_cast<LONG_PTR>(w->id);
      w->id = static_cast<UINT_PTR>(value);
      return old;
    case GWL_STYLE:
      old = static_cast<LONG>(w->style);
      w->style = static_cast<DWORD>(value);
      return old;
    case GWL_EXSTYLE:
      old = static_cast<LONG>(w->ex_style);
      w->ex_style = static_cast<DWORD>(value);
      if (w->is_child()) w->ex_style &= ~WS_EX_TOPMOST;
      return old;
    case GWL_USERDATA:
      old = w->user_data;
      w->user_data = value;
      return old;
    default:
      if (LONG_PTR* slot = extra_slot(*w, index)) {
        old = *slot;
        *slot = value;
        return old;
      }
      call.fail(ERROR_INVALID_INDEX);
      return 0;
  }
}

LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam,
                        LPARAM lParam) {
  ppc::kernel::checkpoint();
  return procedure ? procedure(window, message, wParam, lParam) : 0;
}
