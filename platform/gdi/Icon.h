// Icons (HICON): one or more images of different sizes, each with colour pixels and a
// transparency mask. Resources and programs build them from pixel data; DrawIconEx and image
// lists draw them, picking the image nearest the size wanted.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gdi/GdiObject.h"
#include "gdi/Painter.h"
#include "gdi/Surface.h"

namespace ppc::gdi {

// How an icon image is put on a surface.
enum class IconPaint {
  Normal,  // opaque pixels only
  Image,   // every pixel, transparency ignored (DI_IMAGE)
  Mask,    // black where opaque, the destination left where transparent (DI_MASK)
};

class IconImage {
 public:
  // A character of pixel art and its colour; no colour means transparent.
  struct PaletteEntry {
    char symbol;
    std::optional<Rgb> colour;
  };

  // `opaque` holds one byte a pixel (non-zero: opaque), row by row; it must match the size.
  IconImage(Surface colour, std::vector<std::uint8_t> opaque);
  // Every pixel opaque.
  explicit IconImage(Surface colour);

  // 0xAARRGGBB pixels, top row first; alpha of 0x80 and more is opaque.
  static std::optional<IconImage> from_argb(Size size, std::span<const std::uint32_t> argb,
                                            std::string* error = nullptr);
  // Rows of equal length, one character a pixel, each character found in `palette`.
  static std::optional<IconImage> from_pixel_art(std::span<const std::string_view> rows,
                                                 std::span<const PaletteEntry> palette,
                                                 std::string* error = nullptr);

  Size size() const { return colour_.size(); }
  const Surface& colour() const { return colour_; }
  bool is_opaque(int x, int y) const {
    return opaque_[static_cast<std::size_t>(y) * static_cast<std::size_t>(colour_.width()) +
                   static_cast<std::size_t>(x)] != 0;
  }
  // The image scaled by nearest neighbour.
  IconImage scaled(Size size) const;

  // Draws the image stretched over `destination` (painter coordinates).
  void paint(Painter& painter, const Rect& destination, IconPaint mode = IconPaint::Normal) const;

 private:
  Surface colour_;
  std::vector<std::uint8_t> opaque_;
};

class Icon : public GdiObject {
 public:
  // Null when `images` is empty.
  static std::shared_ptr<Icon> make(std::vector<IconImage> images);

  ObjectKind kind() const override { return ObjectKind::Icon; }
  const std::vector<IconImage>& images() const { return images_; }
  // The icon's own image: the first one given.
  const IconImage& primary() const { return images_.front(); }
  // The image whose larger side is nearest `size`; between two equally near, the larger.
  const IconImage& image_for(int size) const;

  // The module resource (its RT_GROUP_ICON id) the icon was loaded from, when it came from one.
  // Set by the resource loader before the icon gets its handle; the shell reports it in the
  // trace of notification icons.
  std::optional<WORD> resource_id() const { return resource_id_; }
  void set_resource_id(std::optional<WORD> id) { resource_id_ = id; }

 private:
  explicit Icon(std::vector<IconImage> images) : images_(std::move(images)) {}

  std::vector<IconImage> images_;
  std::optional<WORD> resource_id_;
};

}  // namespace ppc::gdi
