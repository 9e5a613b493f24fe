/*
 * Works out where a device context's drawing lands and swaps the objects it draws with. target()
 * picks the surface, effective_clip() combines the regions that limit it, and painter() passes
 * both on. The combined clip is cached, so a method that changes one of its inputs must call
 * forget_clip(). A bitmap also records the memory DC that holds it, and select_bitmap and
 * release_bitmap keep that mark in step.
 */
#include "gdi/DeviceContext.h"

#include "gdi/ObjectTable.h"

namespace ppc::gdi {

DeviceContext::DeviceContext(Type type, Surface* surface, Point origin, Region visible)
    : type_(type), surface_(surface), origin_(origin), visible_(std::move(visible)) {
  // pen(), brush() and font() dereference their slots without a check, so each slot starts with a
  // stock object.
  pen_ = {stock::handle(BLACK_PEN), stock::black_pen()};
  brush_ = {stock::handle(WHITE_BRUSH), stock::white_brush()};
  font_ = {stock::handle(SYSTEM_FONT), stock::system_font()};
  // A surface DC leaves this slot empty, so its selected bitmap handle reads as null.
  if (type == Type::Memory) bitmap_ = {stock::default_bitmap_handle(), stock::default_bitmap()};
}

// The bitmap is shared and may outlive the DC, so its mark must not keep pointing here.
DeviceContext::~DeviceContext() { release_bitmap(); }

std::unique_ptr<DeviceContext> DeviceContext::create_memory() {
  return std::unique_ptr<DeviceContext>(new DeviceContext(Type::Memory, nullptr, {}, Region()));
}

std::unique_ptr<DeviceContext> DeviceContext::for_surface(Surface& surface, Point origin,
                                                          Region visible) {
  return std::unique_ptr<DeviceContext>(
      new DeviceContext(Type::Surface, &surface, origin, std::move(visible)));
}

Surface* DeviceContext::target() const {
  if (type_ == Type::Surface) return surface_;
  if (!bitmap_.object || bitmap_.object == stock::default_bitmap()) return nullptr;
  return &bitmap_.object->pixels();
}

Region DeviceContext::visible_region() const {
  if (type_ == Type::Memory) {
    const Surface* t = target();
    return t ? Region(t->bounds()) : Region();
  }
  return visible_;
}

const Region& DeviceContext::effective_clip() const {
  const Surface* t = target();
  // The size is compared as well as the address, so a surface that has a different size at the
  // same address gets a fresh clip. Without a target the cached clip is empty.
  if (clip_ && clip_target_ == t && (!t || clip_target_size_ == t->size())) return *clip_;
  Region clip;
  if (t) {
    clip = visible_region();
    clip.intersect(t->bounds());
    // The own clip is in DC coordinates and the rest in surface coordinates: with origin (10, 20),
    // a clip starting at (0, 0) moves to (10, 20).
    if (own_clip_) clip.intersect(own_clip_->translated(origin_));
  }
  clip_ = std::move(clip);
  clip_target_ = t;
  clip_target_size_ = t ? t->size() : Size{};
  return *clip_;
}

int DeviceContext::intersect_clip(const Rect& rect) {
  if (!own_clip_) {
    own_clip_ = Region(rect.normalized());
  } else {
    own_clip_->intersect(rect.normalized());
  }
  forget_clip();
  return effective_clip().complexity();
}

int DeviceContext::exclude_clip(const Rect& rect) {
  if (!own_clip_) {
    // No clip yet means everywhere; the target's bounds limit it later.
    constexpr int kFar = 1 << 28;
    // Far beyond any allowed bitmap side, yet well below the int limit, so adding the origin later
    // has room.
    own_clip_ = Region(Rect{-kFar, -kFar, kFar, kFar});
  }
  own_clip_->subtract(rect.normalized());
  forget_clip();
  return effective_clip().complexity();
}

Rect DeviceContext::clip_box() const {
  return effective_clip().bounds().translated({-origin_.x, -origin_.y});
}

std::optional<Painter> DeviceContext::painter() const {
  Surface* t = target();
  if (!t) return std::nullopt;
  return Painter(*t, effective_clip(), origin_);
}

HGDIOBJ DeviceContext::select_pen(HGDIOBJ handle, std::shared_ptr<Pen> pen) {
  const HGDIOBJ previous = pen_.handle;
  pen_ = {handle, std::move(pen)};
  return previous;
}

HGDIOBJ DeviceContext::select_brush(HGDIOBJ handle, std::shared_ptr<Brush> brush) {
  const HGDIOBJ previous = brush_.handle;
  brush_ = {handle, std::move(brush)};
  return previous;
}

HGDIOBJ DeviceContext::select_font(HGDIOBJ handle, std::shared_ptr<Font> font) {
  const HGDIOBJ previous = font_.handle;
  font_ = {handle, std::move(font)};
  return previous;
}

HGDIOBJ DeviceContext::select_bitmap(HGDIOBJ handle, std::shared_ptr<Bitmap> bitmap) {
  if (type_ != Type::Memory) return nullptr;
  const HGDIOBJ previous = bitmap_.handle;
  // Must come before the new mark is set: when the same bitmap is selected again, releasing
  // afterwards would wipe the mark just made.
  release_bitmap();
  // The default bitmap is the starting bitmap of every memory DC, so it is never marked as held by
  // one.
  if (bitmap != stock::default_bitmap()) bitmap->set_selected_into(this);
  bitmap_ = {handle, std::move(bitmap)};
  forget_clip();
  return previous;
}

void DeviceContext::release_bitmap() {
  // Clears only this DC's own mark and leaves the bitmap in its slot, so a second call, such as
  // the destructor's, changes nothing.
  if (bitmap_.object && bitmap_.object->selected_into() == this) {
    bitmap_.object->set_selected_into(nullptr);
  }
}

HGDIOBJ DeviceContext::selected_handle(ObjectKind kind) const {
  switch (kind) {
    case ObjectKind::Pen: return pen_.handle;
    case ObjectKind::Brush: return brush_.handle;
    case ObjectKind::Font: return font_.handle;
    case ObjectKind::Bitmap: return bitmap_.handle;
    default: return nullptr;
  }
}

}  // namespace ppc::gdi
