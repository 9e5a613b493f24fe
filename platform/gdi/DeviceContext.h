// A device context (HDC): where drawing goes and with what. It holds the target (a surface,
// or for a memory DC the bitmap selected into it), the origin of its coordinates on that
// surface, its clip, the selected pen, brush, font and bitmap, the text and background colours,
// the background mode, the text alignment and the current position.
//
// The window manager makes the DCs of windows with for_surface(): the surface is the
// framebuffer, the origin is the client area's top-left corner on the screen, and the visible
// region (in surface coordinates) is the part of the window not covered by other windows or
// clipped children. The DC's own clip (IntersectClipRect / ExcludeClipRect, in DC coordinates)
// narrows it further; drawing lands only in visible region ∩ own clip ∩ surface.
#pragma once

#include <memory>
#include <optional>

#include "gdi/Bitmap.h"
#include "gdi/Brush.h"
#include "gdi/Font.h"
#include "gdi/Painter.h"
#include "gdi/Pen.h"
#include "gdi/Region.h"

namespace ppc::gdi {

class DeviceContext : public GdiObject {
 public:
  enum class Type { Memory, Surface };

  // A memory DC; it starts with the default 1 x 1 bitmap and draws nothing until a bitmap of
  // the program's own is selected.
  static std::unique_ptr<DeviceContext> create_memory();
  // A DC drawing into `surface` (which must outlive it) with DC coordinate (0, 0) at `origin`,
  // limited to `visible` (surface coordinates).
  static std::unique_ptr<DeviceContext> for_surface(Surface& surface, Point origin, Region visible);

  ObjectKind kind() const override {
    return type_ == Type::Memory ? ObjectKind::MemoryDc : ObjectKind::Dc;
  }
  Type type() const { return type_; }

  // What drawing goes into; null while a memory DC holds only its default bitmap.
  Surface* target() const;
  Point origin() const { return origin_; }
  void set_origin(Point origin) {
    origin_ = origin;
    forget_clip();
  }
  // Surface coordinates. A memory DC sees all of its bitmap.
  Region visible_region() const;
  void set_visible_region(Region visible) {
    visible_ = std::move(visible);
    forget_clip();
  }

  // The DC's own clip, in DC coordinates; null when it has none. Each returns the complexity of
  // the resulting effective clip (NULLREGION, SIMPLEREGION, COMPLEXREGION).
  const std::optional<Region>& own_clip() const { return own_clip_; }
  int intersect_clip(const Rect& rect);
  int exclude_clip(const Rect& rect);
  void reset_clip() {
    own_clip_.reset();
    forget_clip();
  }
  // Where drawing may land, in surface coordinates. Worked out once and kept until the origin,
  // the visible region, the own clip or the target changes.
  const Region& effective_clip() const;
  // The bounds of the effective clip, in DC coordinates.
  Rect clip_box() const;
  // A painter for the target with the DC's origin and clip; null when there is no target.
  std::optional<Painter> painter() const;

  // Selected objects. Each select returns the previous object's handle.
  const Pen& pen() const { return *pen_.object; }
  const Brush& brush() const { return *brush_.object; }
  const Font& font() const { return *font_.object; }
  const std::shared_ptr<Bitmap>& bitmap() const { return bitmap_.object; }
  HGDIOBJ select_pen(HGDIOBJ handle, std::shared_ptr<Pen> pen);
  HGDIOBJ select_brush(HGDIOBJ handle, std::shared_ptr<Brush> brush);
  HGDIOBJ select_font(HGDIOBJ handle, std::shared_ptr<Font> font);
  // Memory DCs only; the caller has checked that the bitmap is free to select. Returns null for
  // a DC of another kind.
  HGDIOBJ select_bitmap(HGDIOBJ handle, std::shared_ptr<Bitmap> bitmap);
  // The handle selected for OBJ_PEN, OBJ_BRUSH, OBJ_FONT or OBJ_BITMAP, or null.
  HGDIOBJ selected_handle(ObjectKind kind) const;
  // Lets go of the selected bitmap (when the DC is deleted).
  void release_bitmap();

  COLORREF text_colour() const { return text_colour_; }
  COLORREF set_text_colour(COLORREF colour) { return exchange(text_colour_, colour & 0xFFFFFF); }
  COLORREF background_colour() const { return background_colour_; }
  COLORREF set_background_colour(COLORREF colour) {
    return exchange(background_colour_, colour & 0xFFFFFF);
  }
  int background_mode() const { return background_mode_; }
  int set_background_mode(int mode) { return exchange(background_mode_, mode); }
  UINT text_align() const { return text_align_; }
  UINT set_text_align(UINT align) { return exchange(text_align_, align); }
  Point position() const { return position_; }
  void set_position(Point p) { position_ = p; }

  ~DeviceContext() override;

 private:
  template <typename T>
  struct Selected {
    HGDIOBJ handle = nullptr;
    std::shared_ptr<T> object;
  };
  template <typename T>
  static T exchange(T& slot, T value) {
    T previous = slot;
    slot = value;
    return previous;
  }

  DeviceContext(Type type, Surface* surface, Point origin, Region visible);
  void forget_clip() { clip_.reset(); }

  Type type_;
  Surface* surface_;
  Point origin_;
  Region visible_;
  std::optional<Region> own_clip_;
  // The effective clip and the target (and its size) it was worked out for.
  mutable std::optional<Region> clip_;
  mutable const Surface* clip_target_ = nullptr;
  mutable Size clip_target_size_;
  Selected<Pen> pen_;
  Selected<Brush> brush_;
  Selected<Font> font_;
  Selected<Bitmap> bitmap_;
  COLORREF text_colour_ = RGB(0, 0, 0);
  COLORREF background_colour_ = RGB(255, 255, 255);
  int background_mode_ = OPAQUE;
  UINT text_align_ = TA_LEFT | TA_TOP;
  Point position_;
};

}  // namespace ppc::gdi
