// The windows of a device: the handle table, the tree under the desktop window, the z-order of
// each window's children and the geometry derived from it (screen rectangles, hit testing,
// visible regions). Pure bookkeeping under the kernel lock: nothing here sends a message.
//
// Z-order: each window's children are kept topmost first. Among top-level windows, those with
// WS_EX_TOPMOST stay above the others. A window's visible region is its rectangle within its
// parents' client areas, less every visible window above it (its siblings above it and those of
// each ancestor, so for top-level windows every top-level window above), less its own visible
// children: windows always clip their children, as if every window had WS_CLIPCHILDREN.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "user/Window.h"

namespace ppc::user {

class WindowTree {
 public:
  explicit WindowTree(gdi::Size screen);

  // Any window record still in the table (being created and being destroyed included), the
  // desktop too; null for anything else.
  Window* find(HWND handle) const;
  Window& desktop() const { return *desktop_; }
  bool is_desktop(const Window& w) const { return &w == desktop_; }
  void set_screen_size(gdi::Size screen);

  // A new record, linked under `parent` (the desktop for top-level windows): at the top of
  // the z-order for top-level windows, at the bottom for children, so that children stay in
  // creation order from the top.
  Window& create(Window& parent);
  // Unlinks the window and frees its record. Its children must be gone already.
  void remove(Window& w);

  // Z-order moves among the window's siblings.
  void raise(Window& w);
  void lower(Window& w);
  void place_below(Window& w, Window& sibling);

  // Geometry in screen coordinates.
  gdi::Point client_origin(const Window& w) const;
  gdi::Rect window_on_screen(const Window& w) const;
  gdi::Rect client_on_screen(const Window& w) const;
  // It and every ancestor are shown.
  bool visible(const Window& w) const;
  Window& top_level(Window& w) const;
  bool is_ancestor(const Window& ancestor, const Window& w) const;

  // The deepest shown, enabled window at a screen point; the desktop when no top-level window
  // is there; null when the top-level window there is disabled (it swallows the input).
  Window* hit_test(gdi::Point screen) const;
  gdi::Region visible_region(const Window& w, bool client_only) const;
  // What the window and its children cover on screen: the visible region with the children's
  // parts kept. Showing, hiding, moving or destroying a window exposes this area.
  gdi::Region covered_region(const Window& w) const;

  std::vector<Window*> top_levels() const { return desktop_->children; }
  // The window and its descendants, depth first, each window before its children.
  std::vector<Window*> subtree(Window& w) const;
  // Every window but the desktop, top-level windows in z-order, each before its children.
  std::vector<Window*> all() const;
  std::vector<Window*> owned_by(const Window& owner) const;

 private:
  gdi::Region covered(const Window& w, bool client_only) const;
  void link(Window& w, Window& parent, bool at_top);
  void unlink(Window& w);

  std::unordered_map<HWND, std::unique_ptr<Window>> windows_;
  Window* desktop_ = nullptr;
  std::uintptr_t next_handle_ = 0x10000;
};

// Inserts at the top of the window's z-order band among `siblings`.
void insert_at_top(std::vector<Window*>& siblings, Window& w);

}  // namespace ppc::user
