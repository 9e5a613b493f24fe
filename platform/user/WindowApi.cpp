// Creating, destroying, finding and naming windows, and walking the window tree.
#include <algorithm>

#include "kernel/Text.h"
#include "user/UserCall.h"

using ppc::user::UserCall;
using ppc::user::Window;

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param) {
  UserCall call;
  ppc::user::CreateRequest request;
  request.ex_style = exStyle;
  request.class_name = className;
  request.title = windowName;
  request.style = style;
  request.x = x;
  request.y = y;
  request.width = width;
  request.height = height;
  request.parent = parent;
  request.menu = menu;
  request.instance = instance;
  request.param = param;
  DWORD error = 0;
  // The lock goes in by reference because creation may run window procedures, which need it
  // released.
  HWND made = call.wm.lifecycle().create(call.lock, call.self, request, error);
  // A null result with a zero error leaves the caller's last error untouched.
  if (!made && error) call.fail(error);
  return made;
}

BOOL DestroyWindow(HWND window) {
  UserCall call;
  DWORD error = 0;
  if (!call.wm.lifecycle().destroy(call.lock, call.self, window, error)) {
    call.fail(error);
    return FALSE;
  }
  return TRUE;
}

BOOL IsWindow(HWND window) {
  UserCall call;
  return call.wm.tree().find(window) ? TRUE : FALSE;
}

// Climbs parent links for as long as the window has WS_CHILD, so deeper descendants count: for C
// inside B inside A, the second step finds A. A top-level window ends the climb, so ownership does
// not count. An unknown handle gives FALSE without setting an error.
BOOL IsChild(HWND parent, HWND window) {
  UserCall call;
  const Window* w = call.wm.tree().find(window);
  for (; w && w->is_child(); w = w->parent)
    if (w->parent && w->parent->handle == parent) return TRUE;
  return FALSE;
}

// A window without WS_CHILD answers with its owner, so an unowned top-level window gives null, not
// the desktop.
HWND GetParent(HWND window) {
  UserCall call;
  const Window* w = call.window(window);
  if (!w) return nullptr;
  if (w->is_child()) return w->parent ? w->parent->handle : nullptr;
  return w->owner ? w->owner->handle : nullptr;
}

HWND GetWindow(HWND window, UINT relation) {
  UserCall call;
  const Window* w = call.window(window);
  if (!w) return nullptr;
  // The desktop has no parent and therefore no sibling list; the sibling relations then give null.
  const std::vector<Window*>* siblings = w->parent ? &w->parent->children : nullptr;
  // The list runs topmost first, so +1 is the window just below and -1 the one just above. From
  // the topmost window, index 0, a delta of -1 gives -1 and so null.
  auto at = [&](std::ptrdiff_t delta) -> HWND {
    if (!siblings) return nullptr;
    auto it = std::find(siblings->begin(), siblings->end(), w);
    const std::ptrdiff_t index = (it - siblings->begin()) + delta;
    if (it == siblings->end() || index < 0 ||
        index >= static_cast<std::ptrdiff_t>(siblings->size()))
      return nullptr;
    return (*siblings)[static_cast<std::size_t>(index)]->handle;
  };
  switch (relation) {
    case GW_HWNDFIRST: return siblings && !siblings->empty() ? siblings->front()->handle : nullptr;
    case GW_HWNDLAST: return siblings && !siblings->empty() ? siblings->back()->handle : nullptr;
    case GW_HWNDNEXT: return at(1);
    case GW_HWNDPREV: return at(-1);
    case GW_OWNER: return w->owner ? w->owner->handle : nullptr;
    case GW_CHILD: return w->children.empty() ? nullptr : w->children.front()->handle;
    default: call.fail(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

HWND GetDesktopWindow() {
  UserCall call;
  return call.wm.tree().desktop().handle;
}

HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
  UserCall call;
  const std::u16string title = ppc::kernel::from_wide(windowName);
  // An atom travels in the pointer value itself, so it must be recognised before className is read
  // as a string.
  const bool by_atom = className && ppc::user::is_atom(className);
  for (const Window* w : call.wm.tree().top_levels()) {
    if (className) {
      if (!w->window_class) continue;
      if (by_atom ? w->window_class->atom != reinterpret_cast<std::uintptr_t>(className)
                  : !ppc::kernel::equal_folded(w->window_class->name, className))
        continue;
    }
    // A null windowName matches any title, while an empty one matches only windows without text.
    // Titles must be equal exactly, and the first match in top_levels() order is returned.
    if (windowName && w->text != title) continue;
    return w->handle;
  }
  return nullptr;
}

namespace {

// Calls back for each window of a snapshot that still exists, without the kernel lock.
BOOL enumerate(const std::vector<HWND>& windows, WNDENUMPROC callback, LPARAM param) {
  for (HWND window : windows) {
    // An earlier callback, or another thread, may have destroyed this window since the snapshot
    // was taken.
    if (!IsWindow(window)) continue;
    if (!callback(window, param)) break;
  }
  return TRUE;
}

}  // namespace

BOOL EnumWindows(WNDENUMPROC callback, LPARAM param) {
  std::vector<HWND> windows;
  {
    // This scope must end before enumerate() runs: the call object holds the kernel lock, a plain
    // mutex, and both IsWindow and the callback's own API calls take it again.
    UserCall call;
    if (!callback) {
      call.fail(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    for (const Window* w : call.wm.tree().top_levels()) windows.push_back(w->handle);
  }
  return enumerate(windows, callback, param);
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM param) {
  std::vector<HWND> windows;
  {
    UserCall call;
    Window* w = call.window(parent);
    if (!w || !callback) {
      // For an unknown parent, window() has already set the error; only a missing callback needs
      // one here.
      if (w) call.fail(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    // The subtree contains the parent itself, which is left out; grandchildren and deeper windows
    // are included.
    for (const Window* d : call.wm.tree().subtree(*w))
      if (d != w) windows.push_back(d->handle);
  }
  return enumerate(windows, callback, param);
}

DWORD GetWindowThreadProcessId(HWND window, LPDWORD processId) {
  UserCall call;
  const Window* w = call.window(window);
  // For an unknown window, processId is left unwritten.
  if (!w) return 0;
  if (processId) *processId = w->process_id;
  return w->thread_id;
}

// maxCount includes the terminator, and the result does not. Reading "Notepad" from another
// program's window with maxCount 5 copies "Note", ends it and returns 4.
int GetWindowTextW(HWND window, LPWSTR text, int maxCount) {
  UserCall call;
  const Window* w = call.window(window);
  if (!w || !text || maxCount <= 0) return 0;
  // A window of the caller's own program answers for itself; another program's window is
  // read from its record, so that a hung program cannot hang the caller.
  if (w->process_id == call.process().id()) {
    // Ends the buffer first, so a send that fails leaves an empty string rather than old contents.
    // Don't use w after the send, since the lock may have been released while it waited.
    text[0] = u'\0';
    auto copied =
        call.wm.messaging().send(call.lock, call.self, window, WM_GETTEXT,
                                 static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(text));
    // The count comes from the window's procedure and may be any number, so it is held to what the
    // buffer can contain.
    return copied ? static_cast<int>(std::clamp<LRESULT>(*copied, 0, maxCount - 1)) : 0;
  }
  const std::size_t count = std::min(w->text.size(), static_cast<std::size_t>(maxCount - 1));
  w->text.copy(text, count);
  text[count] = u'\0';
  return static_cast<int>(count);
}

// Like GetWindowTextW, asks a window of the same program by message, so its procedure may answer
// with a length other than that of the stored text.
int GetWindowTextLengthW(HWND window) {
  UserCall call;
  const Window* w = call.window(window);
  if (!w) return 0;
  if (w->process_id == call.process().id()) {
    auto length = call.wm.messaging().send(call.lock, call.self, window, WM_GETTEXTLENGTH, 0, 0);
    return length ? static_cast<int>(*length) : 0;
  }
  return static_cast<int>(w->text.size());
}

// Unlike the reading functions, this sends the message to another program's window too. The handle
// is checked first so that a bad one sets the error.
BOOL SetWindowTextW(HWND window, LPCWSTR text) {
  UserCall call;
  if (!call.window(window)) return FALSE;
  auto done = call.wm.messaging().send(call.lock, call.self, window, WM_SETTEXT, 0,
                                       reinterpret_cast<LPARAM>(text));
  return done && *done ? TRUE : FALSE;
}

// Looks at direct children only; if ids repeat, the topmost child wins. Comparing as UINT lets id
// -1 match a stored 0xFFFFFFFF, whether or not the stored value was sign-extended.
HWND GetDlgItem(HWND dialog, int id) {
  UserCall call;
  const Window* w = call.window(dialog);
  if (!w) return nullptr;
  for (const Window* child : w->children)
    if (static_cast<UINT>(child->id) == static_cast<UINT>(id)) return child->handle;
  return nullptr;
}

// Zero can mean an unknown window or a real id of 0; only the first sets an error.
int GetDlgCtrlID(HWND window) {
  UserCall call;
  const Window* w = call.window(window);
  return w ? static_cast<int>(w->id) : 0;
}
