// Dialog units: the grid dialog templates are laid out on. A dialog's base units come from its
// font (the average width of the letters A-Z and a-z, and the font's height); x and widths
// count quarters of the width, y and heights eighths of the height, rounded to the nearest
// pixel as the platform rounds them.
#pragma once

#include <string>

#include "ppc/user.h"
#include "res/DialogTemplate.h"

namespace ppc::controls {

struct DialogBaseUnits {
  int width = 0;
  int height = 0;

  int x_pixels(int units) const;
  int y_pixels(int units) const;
  RECT to_pixels(const res::DialogUnitRect& r) const;
};

// The template's font: the face at the point size, for the screen's 96 dots per inch, in whole
// pixels (the fraction dropped).
HFONT create_dialog_font(const std::u16string& face, int points);
DialogBaseUnits base_units_of(HFONT font);
// The units of the default font (a dialog whose template names no font).
DialogBaseUnits default_base_units();

}  // namespace ppc::controls
