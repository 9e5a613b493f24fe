// The handset's screen: a colour surface of the panel's native portrait size (240 x 320) that
// turns to landscape (320 x 240) when the display is rotated. Windows paint into it through
// device contexts; screenshots copy it.
#pragma once

#include "gdi/Surface.h"

namespace ppc::gdi {

enum class ScreenOrientation { Portrait, Landscape };

class Framebuffer : public Surface {
 public:
  // The size the device starts with (240 x 320 on the handset).
  explicit Framebuffer(Size size);

  ScreenOrientation orientation() const { return orientation_; }
  // Portrait is the taller way round. Swaps width and height as needed; the content is cleared to
  // black, because every window repaints after a rotation.
  void set_orientation(ScreenOrientation orientation);

 private:
  int short_side_;
  int long_side_;
  ScreenOrientation orientation_;
};

}  // namespace ppc::gdi
