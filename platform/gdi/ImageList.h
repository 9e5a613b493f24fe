// An image list (HIMAGELIST): images of one size, each with a transparency mask when the list
// was created with ILC_MASK. Images are added from bitmap strips (several images side by side),
// with a mask bitmap or a key colour, or from icons, and drawn by index. The colour depth flags
// are accepted and ignored: every list keeps 24-bit colour.
#pragma once

#include <optional>
#include <vector>

#include "gdi/Icon.h"

namespace ppc::gdi {

class ImageList : public GdiObject {
 public:
  ImageList(Size image_size, UINT flags);

  ObjectKind kind() const override { return ObjectKind::ImageList; }
  Size image_size() const { return image_size_; }
  bool masked() const { return (flags_ & ILC_MASK) != 0; }
  int count() const { return static_cast<int>(images_.size()); }
  const IconImage* image(int index) const;

  // Adds every image_size-wide image of `strip` (at least one). A pixel is transparent where
  // `mask` is white, or where the strip equals `key`. Returns the first new index, or -1 when
  // the strip is narrower than one image.
  int add_strip(const Surface& strip, const Surface* mask, std::optional<Rgb> key);
  // Adds (index -1) or replaces an image, scaled to the list's size. Returns the index or -1.
  int replace(int index, const IconImage& image);
  // index -1 removes every image.
  bool remove(int index);

  COLORREF background() const { return background_; }
  COLORREF set_background(COLORREF colour);

  // ILD_ styles; `highlight` is what ILD_BLEND25 / ILD_BLEND50 mix in.
  bool draw(Painter& painter, int index, Point at, UINT style, Rgb highlight) const;

 private:
  Size image_size_;
  UINT flags_;
  COLORREF background_ = CLR_NONE;
  std::vector<IconImage> images_;
};

}  // namespace ppc::gdi
