/*
 * Builds icon images from ARGB pixels or character art, scales and paints them, and picks the best
 * size from an icon's set. An image is a colour surface plus a mask of one byte a pixel, indexed
 * as y * width + x; the constructor resizes the mask so that the two agree. The builders return
 * nothing on bad input and write the reason if the caller gave a string for it.
 */
#include "gdi/Icon.h"

#include <algorithm>
#include <cstdlib>

namespace ppc::gdi {

IconImage::IconImage(Surface colour, std::vector<std::uint8_t> opaque)
    : colour_(std::move(colour)), opaque_(std::move(opaque)) {
  // A mask of the wrong size would be read out of bounds; the image is then fully opaque
  // where the mask says nothing.
  opaque_.resize(
      static_cast<std::size_t>(colour_.width()) * static_cast<std::size_t>(colour_.height()), 1);
}

// The empty mask is padded with ones by the other constructor, which makes the whole image opaque.
IconImage::IconImage(Surface colour) : IconImage(std::move(colour), {}) {}

std::optional<IconImage> IconImage::from_argb(Size size, std::span<const std::uint32_t> argb,
                                              std::string* error) {
  // The count must match exactly, because the loop below indexes argb without further checks.
  if (size.is_empty() ||
      argb.size() != static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height)) {
    if (error) *error = "pixel count does not match the icon size";
    return std::nullopt;
  }
  Surface colour(size);
  std::vector<std::uint8_t> opaque(argb.size());
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * size.width + x;
      // Alpha is cut to two states: 0x80FF0000 is stored as opaque 0xFF0000, while 0x7FFF0000
      // becomes transparent black.
      const bool visible = (argb[i] >> 24) >= 0x80;
      colour.set_pixel(x, y, visible ? argb[i] & 0xFFFFFF : kBlack);
      opaque[i] = visible ? 1 : 0;
    }
  }
  return IconImage(std::move(colour), std::move(opaque));
}

std::optional<IconImage> IconImage::from_pixel_art(std::span<const std::string_view> rows,
                                                   std::span<const PaletteEntry> palette,
                                                   std::string* error) {
  auto fail = [error](std::string why) -> std::optional<IconImage> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  if (rows.empty() || rows.front().empty()) return fail("pixel art has no pixels");
  // The first row fixes the width; each row is checked against it before its characters are read.
  const Size size{static_cast<int>(rows.front().size()), static_cast<int>(rows.size())};
  Surface colour(size);
  std::vector<std::uint8_t> opaque(static_cast<std::size_t>(size.width) * size.height);
  for (int y = 0; y < size.height; ++y) {
    const std::string_view row = rows[static_cast<std::size_t>(y)];
    if (static_cast<int>(row.size()) != size.width) {
      return fail("pixel art row " + std::to_string(y) + " has " + std::to_string(row.size()) +
                  " pixels, expected " + std::to_string(size.width));
    }
    for (int x = 0; x < size.width; ++x) {
      // If the palette lists a symbol twice, the first entry wins.
      const auto entry =
          std::find_if(palette.begin(), palette.end(),
                       [c = row[x]](const PaletteEntry& e) { return e.symbol == c; });
      if (entry == palette.end()) {
        return fail(std::string("pixel art uses '") + row[x] + "', which the palette lacks");
      }
      opaque[static_cast<std::size_t>(y) * size.width + x] = entry->colour ? 1 : 0;
      colour.set_pixel(x, y, entry->colour.value_or(kBlack));
    }
  }
  return IconImage(std::move(colour), std::move(opaque));
}

IconImage IconImage::scaled(Size size) const {
  // An empty size gives an unchanged copy, which also keeps the divisions below away from zero.
  if (size == this->size() || size.is_empty()) return *this;
  Surface colour(size);
  std::vector<std::uint8_t> opaque(static_cast<std::size_t>(size.width) * size.height);
  for (int y = 0; y < size.height; ++y) {
    // Samples at the centre of the destination pixel: going from 4 rows to 2, y = 0 reads row 1
    // and y = 1 reads row 3. As 2y + 1 is less than twice the new height, the result stays inside
    // the source. The product is 64-bit to avoid overflow.
    const int sy = static_cast<int>((2LL * y + 1) * colour_.height() / (2LL * size.height));
    for (int x = 0; x < size.width; ++x) {
      const int sx = static_cast<int>((2LL * x + 1) * colour_.width() / (2LL * size.width));
      colour.set_pixel(x, y, colour_.pixel(sx, sy));
      opaque[static_cast<std::size_t>(y) * size.width + x] = is_opaque(sx, sy) ? 1 : 0;
    }
  }
  return IconImage(std::move(colour), std::move(opaque));
}

void IconImage::paint(Painter& painter, const Rect& destination, IconPaint mode) const {
  if (destination.size() == colour_.size()) {
    // Drawn at its own size, as icons mostly are: whole rows, without scaling.
    switch (mode) {
      case IconPaint::Normal:
        painter.copy_masked(destination.top_left(), colour_, opaque_.data());
        return;
      case IconPaint::Image:
        painter.copy(destination.top_left(), colour_, colour_.bounds());
        return;
      case IconPaint::Mask:
        painter.copy_masked(destination.top_left(), colour_, opaque_.data(), kBlack);
        return;
    }
  }
  // Reached when the sizes differ. The callback's point indexes the mask, so it is a position in
  // the source image; returning no colour leaves the destination pixel as it was.
  painter.transfer(destination, colour_, colour_.bounds(), false, false,
                   [&](Rgb source, Rgb, Point at) -> std::optional<Rgb> {
                     const bool opaque = is_opaque(at.x, at.y);
                     switch (mode) {
                       case IconPaint::Normal:
                         if (!opaque) return std::nullopt;
                         return source;
                       case IconPaint::Image: return source;
                       case IconPaint::Mask:
                         if (!opaque) return std::nullopt;
                         return kBlack;
                     }
                     return std::nullopt;
                   });
}

std::shared_ptr<Icon> Icon::make(std::vector<IconImage> images) {
  // An Icon must hold at least one image, since primary() and image_for() use the first without
  // checking. The constructor is private, so outside code has to come through here.
  if (images.empty()) return nullptr;
  return std::shared_ptr<Icon>(new Icon(std::move(images)));
}

const IconImage& Icon::image_for(int size) const {
  const IconImage* best = &images_.front();
  auto side = [](const IconImage& image) {
    return std::max(image.size().width, image.size().height);
  };
  // With sides 16, 32 and 48 and a wanted size of 40, both 32 and 48 are 8 away and 48 is chosen.
  // Among images with the same side, the earliest stays.
  for (const IconImage& image : images_) {
    const int d = std::abs(side(image) - size);
    const int best_d = std::abs(side(*best) - size);
    if (d < best_d || (d == best_d && side(image) > side(*best))) best = &image;
  }
  return *best;
}

}  // namespace ppc::gdi
