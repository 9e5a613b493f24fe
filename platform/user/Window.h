// One window's record: its class, owning thread, styles, text, geometry, place in the tree and
// z-order, extra bytes and update region. Records live in the WindowTree, which alone creates,
// links and frees them; everything else reaches a window through its handle again after any
// point where the kernel lock was released, because another thread may have destroyed it.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "gdi/Rect.h"
#include "gdi/Region.h"
#include "ppc/user.h"

namespace ppc::kernel {
class Thread;
}

namespace ppc::user {

class ThreadMessages;
struct WindowClass;

// The kernel lock, held by every window manager operation; operations that may run a window
// procedure take it by reference and release it around the call.
using Lock = std::unique_lock<std::mutex>;

enum class WindowStage { Creating, Live, Destroying };

// The state a platform control keeps beyond its extra bytes (a list's items, a trackbar's
// range). The window holds it, so it goes with the window even when its thread ends without
// destroying it; the control's procedure holds it too while it handles a message, so a parent
// that destroys the control from a notification does not pull it from under the procedure.
struct ControlRecord {
  virtual ~ControlRecord() = default;
};

struct Window {
  HWND handle = nullptr;
  std::shared_ptr<WindowClass> window_class;
  // The owning thread and its queue; both null for the desktop. Windows are removed before
  // their thread object goes.
  kernel::Thread* thread = nullptr;
  std::shared_ptr<ThreadMessages> queue;
  DWORD process_id = 0;
  DWORD thread_id = 0;
  WNDPROC procedure = nullptr;
  DWORD style = 0;
  DWORD ex_style = 0;
  std::u16string text;
  gdi::Rect rect;                 // the window rectangle in its parent's client coordinates
  Window* parent = nullptr;       // the desktop for top-level windows
  Window* owner = nullptr;        // top-level windows only
  std::vector<Window*> children;  // z-order, topmost first
  UINT_PTR id = 0;                // a child's control id, or a top-level window's menu
  HINSTANCE instance = nullptr;
  LONG_PTR user_data = 0;
  // The icons WM_SETICON gave the window (its owner's handles) and WM_GETICON answers.
  HICON small_icon = nullptr;
  HICON big_icon = nullptr;
  // One value per byte offset of cbWndExtra: see GetWindowLongW.
  std::vector<LONG_PTR> extra;
  gdi::Region update;  // client coordinates
  bool erase_pending = false;
  WindowStage stage = WindowStage::Creating;
  bool announced = false;  // its creation went into the trace and to the observers
  // A window drawn among its siblings rather than over them (a group box's frame): it never
  // covers a sibling, every sibling covers it, and the stylus passes through it.
  bool transparent = false;
  std::shared_ptr<ControlRecord> control;  // platform controls only

  bool has_style(DWORD bits) const { return (style & bits) != 0; }
  bool shown() const { return has_style(WS_VISIBLE); }
  bool enabled() const { return !has_style(WS_DISABLED); }
  bool is_child() const { return has_style(WS_CHILD); }
  bool topmost() const { return (ex_style & WS_EX_TOPMOST) != 0; }
  bool activatable() const { return (ex_style & WS_EX_NOACTIVATE) == 0; }
  // The width of the one-pixel frame the handset draws, or 0.
  int frame() const {
    return has_style(WS_BORDER | WS_DLGFRAME) || (ex_style & WS_EX_CLIENTEDGE) ? 1 : 0;
  }
  // The client area in the window's own coordinates (origin at the window's top-left).
  gdi::Rect client_in_window() const {
    const int f = frame();
    gdi::Rect r{f, f, rect.width() - f, rect.height() - f};
    return r.is_empty() ? gdi::Rect{f, f, f, f} : r;
  }
  gdi::Size client_size() const { return client_in_window().size(); }
};

}  // namespace ppc::user
