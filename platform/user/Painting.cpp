/*
 * Tracks what each window still has to paint and flags its thread's queue so that a retrieval
 * looks for it. Invalidating and exposing grow a window's update region and mark the queue;
 * window_needing_paint later clips the regions to what is visible and drops the flag when nothing
 * is left. Regions are in client coordinates, so screen areas are shifted by the client origin
 * first.
 */
#include "user/Painting.h"

#include "user/WindowManager.h"

namespace ppc::user {

void Painting::mark(Window& w) {
  if (!w.queue || w.queue->ended) return;
  // A queue already flagged needs no second wake-up, as its thread will look through all its
  // windows anyway.
  if (!w.queue->paint_pending) {
    w.queue->paint_pending = true;
    wm_.messaging().wake_for_posted(*w.queue);
  }
}

void Painting::invalidate(Window& w, const gdi::Rect* rect, bool erase) {
  const gdi::Rect client = gdi::Rect::from_size({}, w.client_size());
  // For a client area of 100 by 50, a rectangle from 90,40 to 120,80 is cut to 90,40 to 100,50.
  // One wholly outside changes nothing, not even the erase request.
  const gdi::Rect area = rect ? rect->normalized().intersected(client) : client;
  if (area.is_empty()) return;
  w.update.unite(area);
  w.erase_pending = w.erase_pending || erase;
  mark(w);
}

void Painting::validate(Window& w, const gdi::Rect* rect) {
  if (rect) {
    w.update.subtract(rect->normalized());
  } else {
    w.update = {};
  }
  // An erase request lives only as long as there is something to paint.
  if (w.update.is_empty()) w.erase_pending = false;
}

void Painting::expose(const gdi::Region& screen_area) {
  // Whatever changed, the DCs handed out follow their windows.
  wm_.dcs().refresh();
  if (screen_area.is_empty()) return;
  wm_.dcs().paint_system_parts(screen_area);
  WindowTree& tree = wm_.tree();
  for (Window* w : tree.all()) {
    if (!w->queue || !tree.visible(*w)) continue;
    gdi::Region area = tree.visible_region(*w, true).intersected(screen_area);
    if (area.is_empty()) continue;
    const gdi::Point origin = tree.client_origin(*w);
    // From screen to client: with the client origin at 10,30, a region starting at 15,40 starts at
    // 5,10.
    area.translate({-origin.x, -origin.y});
    w->update.unite(area);
    w->erase_pending = true;
    mark(*w);
  }
}

HWND Painting::window_needing_paint(ThreadMessages& queue,
                                    const std::function<bool(HWND)>& accept) {
  WindowTree& tree = wm_.tree();
  bool left = false;
  for (Window* w : tree.all()) {
    if (w->queue.get() != &queue || w->update.is_empty()) continue;
    // A hidden window keeps its region; showing it exposes it and marks the queue again.
    if (!tree.visible(*w)) continue;
    gdi::Region visible = tree.visible_region(*w, true);
    const gdi::Point origin = tree.client_origin(*w);
    visible.translate({-origin.x, -origin.y});
    // The covered part is dropped for good here; expose adds it again when it becomes visible.
    w->update.intersect(visible);
    if (w->update.is_empty()) {
      w->erase_pending = false;
      continue;
    }
    if (accept(w->handle)) return w->handle;
    left = true;  // not for this retrieval, but still to paint
  }
  // Cleared only after a full pass without leftovers. If a filter rejected a window, the flag must
  // stay, or a later retrieval would never look for it.
  if (!left) queue.paint_pending = false;
  return nullptr;
}

Painting::Taken Painting::take_update(Window& w) {
  Taken taken;
  taken.region = std::move(w.update);
  taken.region.intersect(gdi::Rect::from_size({}, w.client_size()));
  taken.erase = w.erase_pending;
  // A moved-from region has no dependable content, so it is emptied explicitly.
  w.update = {};
  w.erase_pending = false;
  return taken;
}

}  // namespace ppc::user
