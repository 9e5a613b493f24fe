// A pen: how lines and outlines are drawn. Solid and dashed pens of any width; a width-w pen
// draws a w x w square at every point of the path. A dashed pen repeats kDashOn pixels drawn and
// kDashOff skipped along the path.
#pragma once

#include <algorithm>

#include "gdi/Color.h"
#include "gdi/GdiObject.h"

namespace ppc::gdi {

enum class PenStyle { Solid, Dash, Null };

class Pen : public GdiObject {
 public:
  static constexpr int kDashOn = 6;
  static constexpr int kDashOff = 2;
  // Wider pens are drawn this wide.
  static constexpr int kMaxWidth = 1024;

  Pen(PenStyle style, int width, Rgb colour)
      : style_(style), width_(std::clamp(width, 1, kMaxWidth)), colour_(colour) {}

  ObjectKind kind() const override { return ObjectKind::Pen; }
  PenStyle style() const { return style_; }
  int width() const { return width_; }
  Rgb colour() const { return colour_; }
  bool draws() const { return style_ != PenStyle::Null; }

 private:
  PenStyle style_;
  int width_;
  Rgb colour_;
};

}  // namespace ppc::gdi
