/*
 * Tracks the screen DCs handed out and recomputes where each may draw. acquire() and refresh()
 * both rely on geometry(), which derives origin and visible region from the current window tree,
 * so entries store only a handle, an area kind and an optional limit. After windows move or change
 * order, refresh() must run before the DCs match the screen again. Frames and bare desktop are
 * filled straight into the framebuffer, without a DC.
 */
#include "user/WindowDcTable.h"

#include <algorithm>

#include "gdi/Gdi.h"
#include "kernel/Device.h"
#include "user/WindowManager.h"

namespace ppc::user {

bool WindowDcTable::geometry(const Entry& entry, gdi::Point& origin, gdi::Region& visible) const {
  const WindowTree& tree = wm_.tree();
  if (!entry.window) {
    origin = {};
    visible = gdi::Region(tree.desktop().rect);
    return true;
  }
  const Window* w = tree.find(entry.window);
  if (!w) return false;
  const bool client = entry.area == Area::Client;
  origin = client ? tree.client_origin(*w) : tree.window_on_screen(*w).top_left();
  visible = tree.visible_region(*w, client);
  // The limit is stored in client coordinates, so it follows a moving window. With the client
  // origin at (10, 30), a limit starting at (0, 0) starts at (10, 30) on screen. The client origin
  // applies even to a whole-window DC.
  if (entry.limit) {
    const gdi::Point client_origin = tree.client_origin(*w);
    visible.intersect(entry.limit->translated(client_origin));
  }
  return true;
}

// The desktop is stored as a null window, the same as the whole screen. The entry is added only
// once its DC exists, so a null return leaves nothing to release.
HDC WindowDcTable::acquire(const Window* w, Area area, std::optional<gdi::Region> limit) {
  Entry entry{nullptr, w && !wm_.tree().is_desktop(*w) ? w->handle : nullptr, area,
              std::move(limit)};
  gdi::Point origin;
  gdi::Region visible;
  if (!geometry(entry, origin, visible)) return nullptr;
  entry.dc = wm_.device().gdi().create_screen_dc(origin, std::move(visible));
  if (!entry.dc) return nullptr;
  entries_.push_back(std::move(entry));
  return entries_.back().dc;
}

bool WindowDcTable::release(HDC dc) {
  auto it =
      std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.dc == dc; });
  if (it == entries_.end()) return false;
  entries_.erase(it);
  wm_.device().gdi().delete_dc(dc);
  return true;
}

void WindowDcTable::refresh() {
  for (const Entry& entry : entries_) {
    gdi::Point origin;
    gdi::Region visible;
    // With its window gone, the DC stays valid but gets an empty region, so drawing through it
    // reaches no pixels.
    if (!geometry(entry, origin, visible)) visible = {};
    wm_.device().gdi().set_dc_geometry(entry.dc, origin, std::move(visible));
  }
}

void WindowDcTable::window_gone(HWND window) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->window == window) {
      wm_.device().gdi().delete_dc(it->dc);
      // Erasing moves later entries down, so the loop goes on from the returned iterator. One
      // window may have several DCs.
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

void WindowDcTable::paint_system_parts(const gdi::Region& area) {
  if (area.is_empty()) return;
  const WindowTree& tree = wm_.tree();
  auto gdi = wm_.device().gdi().access();
  gdi::Framebuffer& screen = gdi.framebuffer();
  const gdi::Rgb frame_colour = gdi::to_rgb(gdi.sys_colors().colour(COLOR_WINDOWFRAME));
  for (const Window* w : tree.all()) {
    if (!w->frame() || !tree.visible(*w)) continue;
    gdi::Region frame = tree.visible_region(*w, false).intersected(area);
    // Taking the client area from the visible window leaves the frame ring: a 20 by 10 window has
    // an 18 by 8 client area, leaving 56 pixels when nothing covers it.
    frame.subtract(tree.client_on_screen(*w));
    for (const gdi::Rect& r : frame.rects()) screen.fill_rect(r, frame_colour);
  }
  gdi::Region desktop = tree.visible_region(tree.desktop(), true).intersected(area);
  const gdi::Rgb desktop_colour = gdi::to_rgb(gdi.sys_colors().colour(COLOR_BACKGROUND));
  for (const gdi::Rect& r : desktop.rects()) screen.fill_rect(r, desktop_colour);
}

}  // namespace ppc::user
