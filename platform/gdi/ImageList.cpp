/*
 * Keeps images for drawing by index, cutting them from strips or scaling single ones to the list's
 * size. Transparency is settled when an image is added, and drawing then decides whether
 * transparent pixels are skipped or filled with the list's background. Indexes are positions in a
 * vector, so removing one image moves the later ones down by one.
 */
#include "gdi/ImageList.h"

namespace ppc::gdi {

ImageList::ImageList(Size image_size, UINT flags) : image_size_(image_size), flags_(flags) {}

const IconImage* ImageList::image(int index) const {
  if (index < 0 || index >= count()) return nullptr;
  return &images_[static_cast<std::size_t>(index)];
}

int ImageList::add_strip(const Surface& strip, const Surface* mask, std::optional<Rgb> key) {
  if (image_size_.is_empty()) return -1;
  // Leftover columns are dropped: a strip 70 wide with images 16 wide gives 4 images, and the last
  // 6 columns go unused.
  const int n = strip.width() / image_size_.width;
  if (n <= 0) return -1;
  const int first = count();
  for (int k = 0; k < n; ++k) {
    Surface colour(image_size_);
    // Starts out transparent, so rows below the end of a strip shorter than the list's images stay
    // that way.
    std::vector<std::uint8_t> opaque(
        static_cast<std::size_t>(image_size_.width) * image_size_.height, 0);
    for (int y = 0; y < image_size_.height && y < strip.height(); ++y) {
      for (int x = 0; x < image_size_.width; ++x) {
        const int sx = k * image_size_.width + x;
        const Rgb pixel = strip.pixel(sx, y);
        bool visible = true;
        if (masked()) {
          // Where the mask is smaller than the strip, pixels outside it stay visible unless they
          // match the key.
          if (mask && mask->bounds().contains({sx, y}) && luminance(mask->pixel(sx, y)) >= 128) {
            visible = false;
          }
          if (key && pixel == *key) visible = false;
        }
        colour.set_pixel(x, y, pixel);
        opaque[static_cast<std::size_t>(y) * image_size_.width + x] = visible ? 1 : 0;
      }
    }
    images_.emplace_back(std::move(colour), std::move(opaque));
  }
  return first;
}

int ImageList::replace(int index, const IconImage& image) {
  IconImage fitted = image.scaled(image_size_);
  // Without ILC_MASK the transparency is discarded, and formerly transparent pixels show their
  // stored colour.
  if (!masked()) fitted = IconImage(fitted.colour());
  if (index == -1) {
    images_.push_back(std::move(fitted));
    return count() - 1;
  }
  if (index < 0 || index >= count()) return -1;
  images_[static_cast<std::size_t>(index)] = std::move(fitted);
  return index;
}

bool ImageList::remove(int index) {
  if (index == -1) {
    images_.clear();
    return true;
  }
  if (index < 0 || index >= count()) return false;
  images_.erase(images_.begin() + index);
  return true;
}

COLORREF ImageList::set_background(COLORREF colour) {
  const COLORREF previous = background_;
  // CLR_NONE has all its bits set, so it is tested before the cut to 24 bits, which would turn it
  // into white.
  background_ = colour == CLR_NONE ? CLR_NONE : (colour & 0xFFFFFF);
  return previous;
}

bool ImageList::draw(Painter& painter, int index, Point at, UINT style, Rgb highlight) const {
  const IconImage* img = image(index);
  if (!img) return false;
  const Rect destination = Rect::from_size(at, image_size_);
  // The mask style wins over the blend styles and the background fill.
  if (style & ILD_MASK) {
    img->paint(painter, destination, IconPaint::Mask);
    return true;
  }
  // In a masked list, transparent pixels are filled with the background unless ILD_TRANSPARENT is
  // given or no background is set.
  const bool transparent = masked() && ((style & ILD_TRANSPARENT) || background_ == CLR_NONE);
  const std::optional<Rgb> fill =
      masked() && !transparent ? std::optional<Rgb>(to_rgb(background_)) : std::nullopt;
  int mix = 0;
  if (style & ILD_BLEND50) {
    mix = 128;
  } else if (style & ILD_BLEND25) {
    mix = 64;
  }
  painter.transfer(destination, img->colour(), img->colour().bounds(), false, false,
                   [&](Rgb source, Rgb, Point p) -> std::optional<Rgb> {
                     if (!img->is_opaque(p.x, p.y)) return fill;
                     return mix ? blend(source, highlight, mix) : source;
                   });
  return true;
}

}  // namespace ppc::gdi
