// The device contexts the window manager hands out for windows (GetDC, GetWindowDC, BeginPaint)
// and the parts of the screen it paints itself. Each DC draws into the framebuffer with the
// window's client (or window) origin and only inside the window's visible region, narrowed for
// BeginPaint to the area being painted; the table keeps every DC's origin and region current
// while windows move, show, hide and change order, and deletes a window's DCs when it goes.
//
// The window manager paints, without any program's help, the one-pixel frame of framed windows
// and the desktop where no window covers it (in COLOR_WINDOWFRAME and COLOR_BACKGROUND).
#pragma once

#include <optional>
#include <vector>

#include "user/Window.h"

namespace ppc::user {

class WindowManager;

class WindowDcTable {
 public:
  enum class Area { Client, Window };

  explicit WindowDcTable(WindowManager& wm) : wm_(wm) {}

  // A DC for the window (null: the whole screen), limited further to `limit` (client
  // coordinates) when given. Null when the device has no drawing layer.
  HDC acquire(const Window* w, Area area, std::optional<gdi::Region> limit = std::nullopt);
  // False when the DC is not one of the table's.
  bool release(HDC dc);
  // Windows changed place: every DC follows.
  void refresh();
  void window_gone(HWND window);
  std::size_t size() const { return entries_.size(); }

  // Paints the frames of framed windows and the uncovered desktop inside `area`.
  void paint_system_parts(const gdi::Region& area);

 private:
  struct Entry {
    HDC dc = nullptr;
    HWND window = nullptr;  // null: the screen
    Area area = Area::Client;
    std::optional<gdi::Region> limit;
  };
  // Origin and visible region (screen coordinates) of an entry now; false when its window is
  // gone.
  bool geometry(const Entry& entry, gdi::Point& origin, gdi::Region& visible) const;

  WindowManager& wm_;
  std::vector<Entry> entries_;
};

}  // namespace ppc::user
