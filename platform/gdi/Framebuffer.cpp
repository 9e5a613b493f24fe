/*
 * Keeps the two side lengths apart as short and long, so a change of orientation picks its size
 * from them and asking for the same one twice swaps nothing.
 */
#include "gdi/Framebuffer.h"

#include <algorithm>

namespace ppc::gdi {

// A square screen starts as portrait.
Framebuffer::Framebuffer(Size size)
    : Surface(size),
      short_side_(std::min(size.width, size.height)),
      long_side_(std::max(size.width, size.height)),
      orientation_(size.width > size.height ? ScreenOrientation::Landscape
                                            : ScreenOrientation::Portrait) {}

void Framebuffer::set_orientation(ScreenOrientation orientation) {
  orientation_ = orientation;
  if (orientation == ScreenOrientation::Portrait) {
    resize({short_side_, long_side_});
  } else {
    resize({long_side_, short_side_});
  }
}

}  // namespace ppc::gdi
