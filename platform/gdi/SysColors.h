// The device's system colour table (GetSysColor / SetSysColors), starting from the handset's
// default scheme: white windows and dialogs, black text, light grey buttons, navy highlight,
// pale yellow tooltips.
#pragma once

#include <array>
#include <optional>

#include "ppc/gdi.h"

namespace ppc::gdi {

class SysColors {
 public:
  static constexpr int kCount = COLOR_GRADIENTINACTIVECAPTION + 1;

  SysColors();

  // The table index of a COLOR_ value, given plainly or OR-ed with SYS_COLOR_INDEX_FLAG; null
  // when it names no system colour.
  static std::optional<int> index_of(long long value);
  static COLORREF default_colour(int index);

  COLORREF colour(int index) const { return colours_[static_cast<std::size_t>(index)]; }
  void set_colour(int index, COLORREF colour) {
    colours_[static_cast<std::size_t>(index)] = colour & 0xFFFFFF;
  }

 private:
  std::array<COLORREF, kCount> colours_;
};

}  // namespace ppc::gdi
