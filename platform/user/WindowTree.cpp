/*
 * Keeps every window record in a map keyed by handle, with the tree and z-order held as raw
 * pointers between those records. Each child list runs from the top down, so a forward walk meets
 * the window in front first; hit testing and clipping both depend on that. Rectangles are stored
 * relative to the parent's client area, and screen positions are worked out on demand by climbing
 * to the desktop, which the constructor creates first.
 */
#include "user/WindowTree.h"

#include <algorithm>

namespace ppc::user {

// `w` must not be in the list yet, or it would appear twice. With T1 and T2 topmost and A and B
// not, a plain C gives T1, T2, C, A, B, while a topmost T3 goes in front of T1.
void insert_at_top(std::vector<Window*>& siblings, Window& w) {
  auto at = siblings.begin();
  if (!w.topmost())
    at = std::find_if(siblings.begin(), siblings.end(), [](Window* s) { return !s->topmost(); });
  siblings.insert(at, &w);
}

WindowTree::WindowTree(gdi::Size screen) {
  auto desktop = std::make_unique<Window>();
  desktop->handle = reinterpret_cast<HWND>(next_handle_);
  next_handle_ += 4;
  desktop->style = WS_VISIBLE;
  desktop->rect = gdi::Rect::from_size({}, screen);
  desktop->stage = WindowStage::Live;
  desktop->text = u"";
  // Taken before the move empties the unique_ptr; the record keeps this address even when the map
  // rehashes.
  desktop_ = desktop.get();
  windows_.emplace(desktop->handle, std::move(desktop));
}

Window* WindowTree::find(HWND handle) const {
  if (!handle) return nullptr;
  auto it = windows_.find(handle);
  return it == windows_.end() ? nullptr : it->second.get();
}

void WindowTree::set_screen_size(gdi::Size screen) {
  desktop_->rect = gdi::Rect::from_size({}, screen);
}

Window& WindowTree::create(Window& parent) {
  auto w = std::make_unique<Window>();
  w->handle = reinterpret_cast<HWND>(next_handle_);
  // Handles count up in fours from the desktop's 0x10000, so the next window does not reuse the
  // number of a removed one.
  next_handle_ += 4;
  Window& ref = *w;
  windows_.emplace(w->handle, std::move(w));
  link(ref, parent, &parent == desktop_);
  return ref;
}

void WindowTree::remove(Window& w) {
  unlink(w);
  // Owner pointers are raw, so they are cleared before the record is freed; `w` dangles after the
  // erase.
  for (auto& [handle, other] : windows_)
    if (other->owner == &w) other->owner = nullptr;
  windows_.erase(w.handle);
}

void WindowTree::link(Window& w, Window& parent, bool at_top) {
  w.parent = &parent;
  if (at_top) {
    insert_at_top(parent.children, w);
  } else {
    parent.children.push_back(&w);
  }
}

void WindowTree::unlink(Window& w) {
  if (!w.parent) return;
  std::erase(w.parent->children, &w);
  w.parent = nullptr;
}

void WindowTree::raise(Window& w) {
  Window* parent = w.parent;
  if (!parent) return;
  std::erase(parent->children, &w);
  insert_at_top(parent->children, w);
}

void WindowTree::lower(Window& w) {
  Window* parent = w.parent;
  if (!parent) return;
  std::erase(parent->children, &w);
  auto& siblings = parent->children;
  if (w.topmost()) {
    // The bottom of the topmost band.
    auto at =
        std::find_if(siblings.begin(), siblings.end(), [](Window* s) { return !s->topmost(); });
    siblings.insert(at, &w);
  } else {
    siblings.push_back(&w);
  }
}

void WindowTree::place_below(Window& w, Window& sibling) {
  if (w.parent != sibling.parent || &w == &sibling || !w.parent) return;
  auto& siblings = w.parent->children;
  // Taken out before the search, since erasing shifts positions. In A, B, C, placing A below C
  // leaves B, C and then gives B, C, A.
  std::erase(siblings, &w);
  auto at = std::find(siblings.begin(), siblings.end(), &sibling);
  siblings.insert(at == siblings.end() ? at : at + 1, &w);
  // Keep the topmost band above the rest whatever was asked.
  std::stable_partition(siblings.begin(), siblings.end(), [](Window* s) { return s->topmost(); });
}

gdi::Point WindowTree::client_origin(const Window& w) const {
  return window_on_screen(w).top_left() + gdi::Point{w.frame(), w.frame()};
}

// Recurses through client_origin up to the desktop, whose rectangle is already in screen
// coordinates. With the parent's client origin at (6, 31), a child at (10, 20) lands at (16, 51).
gdi::Rect WindowTree::window_on_screen(const Window& w) const {
  if (!w.parent) return w.rect;
  return w.rect.translated(client_origin(*w.parent));
}

gdi::Rect WindowTree::client_on_screen(const Window& w) const {
  return w.client_in_window().translated(window_on_screen(w).top_left());
}

bool WindowTree::visible(const Window& w) const {
  for (const Window* p = &w; p; p = p->parent)
    if (!p->shown()) return false;
  return true;
}

Window& WindowTree::top_level(Window& w) const {
  Window* p = &w;
  while (p->parent && p->parent != desktop_) p = p->parent;
  return *p;
}

bool WindowTree::is_ancestor(const Window& ancestor, const Window& w) const {
  for (const Window* p = w.parent; p; p = p->parent)
    if (p == &ancestor) return true;
  return false;
}

Window* WindowTree::hit_test(gdi::Point screen) const {
  for (Window* top : desktop_->children) {
    if (!top->shown() || !window_on_screen(*top).contains(screen)) continue;
    if (!top->enabled()) return nullptr;
    Window* w = top;
    for (;;) {
      // A point on the frame belongs to the window itself; children are tried only inside the
      // client area.
      if (!client_on_screen(*w).contains(screen)) return w;
      Window* next = nullptr;
      for (Window* child : w->children) {
        // Hidden, disabled and transparent children are passed over, so the point falls to a
        // sibling behind them or else to the parent.
        if (child->shown() && child->enabled() && !child->transparent &&
            window_on_screen(*child).contains(screen)) {
          next = child;
          break;
        }
      }
      if (!next) return w;
      w = next;
    }
  }
  return desktop_;
}

gdi::Region WindowTree::visible_region(const Window& w, bool client_only) const {
  gdi::Region region = covered(w, client_only);
  for (const Window* child : w.children)
    if (child->shown()) region.subtract(window_on_screen(*child));
  return region;
}

gdi::Region WindowTree::covered_region(const Window& w) const { return covered(w, false); }

gdi::Region WindowTree::covered(const Window& w, bool client_only) const {
  if (!visible(w)) return {};
  gdi::Region region(client_only ? client_on_screen(w) : window_on_screen(w));
  for (const Window* p = w.parent; p && p != desktop_; p = p->parent)
    region.intersect(client_on_screen(*p));
  region.intersect(desktop_->rect);
  for (const Window* c = &w; c->parent && !region.is_empty(); c = c->parent) {
    for (const Window* sibling : c->parent->children) {
      if (sibling == c) {
        // Siblings in front come first, so the walk for an opaque window stops at itself. A
        // transparent one goes on and also loses the area of shown siblings behind it. The same
        // rule applies to each ancestor in turn.
        if (!c->transparent) break;
        continue;
      }
      if (sibling->shown() && (c->transparent || !sibling->transparent))
        region.subtract(window_on_screen(*sibling));
    }
  }
  return region;
}

namespace {

void visit_pre_order(Window& w, std::vector<Window*>& out) {
  out.push_back(&w);
  for (Window* child : w.children) visit_pre_order(*child, out);
}

}  // namespace

// The list is a snapshot of raw pointers: later reordering does not disturb a loop over it, but
// removing a window leaves its entry dangling.
std::vector<Window*> WindowTree::subtree(Window& w) const {
  std::vector<Window*> out;
  visit_pre_order(w, out);
  return out;
}

std::vector<Window*> WindowTree::all() const {
  std::vector<Window*> out;
  for (Window* top : desktop_->children) visit_pre_order(*top, out);
  return out;
}

std::vector<Window*> WindowTree::owned_by(const Window& owner) const {
  std::vector<Window*> out;
  for (Window* top : desktop_->children)
    if (top->owner == &owner) out.push_back(top);
  return out;
}

}  // namespace ppc::user
