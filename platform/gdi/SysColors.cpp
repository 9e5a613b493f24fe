#include "gdi/SysColors.h"

namespace ppc::gdi {

namespace {

constexpr std::array<COLORREF, SysColors::kCount> kDefaults = {
    RGB(0xC0, 0xC0, 0xC0),  // COLOR_SCROLLBAR
    RGB(0x00, 0x80, 0x80),  // COLOR_BACKGROUND
    RGB(0x00, 0x00, 0x80),  // COLOR_ACTIVECAPTION
    RGB(0x80, 0x80, 0x80),  // COLOR_INACTIVECAPTION
    RGB(0xFF, 0xFF, 0xFF),  // COLOR_MENU
    RGB(0xFF, 0xFF, 0xFF),  // COLOR_WINDOW
    RGB(0x00, 0x00, 0x00),  // COLOR_WINDOWFRAME
    RGB(0x00, 0x00, 0x00),  // COLOR_MENUTEXT
    RGB(0x00, 0x00, 0x00),  // COLOR_WINDOWTEXT
    RGB(0xFF, 0xFF, 0xFF),  // COLOR_CAPTIONTEXT
    RGB(0xC0, 0xC0, 0xC0),  // COLOR_ACTIVEBORDER
    RGB(0xC0, 0xC0, 0xC0),  // COLOR_INACTIVEBORDER
    RGB(0x80, 0x80, 0x80),  // COLOR_APPWORKSPACE
    RGB(0x00, 0x00, 0x80),  // COLOR_HIGHLIGHT
    RGB(0xFF, 0xFF, 0xFF),  // COLOR_HIGHLIGHTTEXT
    RGB(0xC0, 0xC0, 0xC0),  // COLOR_BTNFACE
    RGB(0x80, 0x80, 0x80),  // COLOR_BTNSHADOW
    RGB(0x80, 0x80, 0x80),  // COLOR_GRAYTEXT
    RGB(0x00, 0x00, 0x00),  // COLOR_BTNTEXT
    RGB(0xC0, 0xC0, 0xC0),  // COLOR_INACTIVECAPTIONTEXT
    RGB(0xFF, 0xFF, 0xFF),  // COLOR_BTNHIGHLIGHT
    RGB(0x00, 0x00, 0x00),  // COLOR_3DDKSHADOW
    RGB(0xDF, 0xDF, 0xDF),  // COLOR_3DLIGHT
    RGB(0x00, 0x00, 0x00),  // COLOR_INFOTEXT
    RGB(0xFF, 0xFF, 0xE1),  // COLOR_INFOBK
    RGB(0xFF, 0xFF, 0xFF),  // COLOR_STATIC: dialogs on the handset are white
    RGB(0x00, 0x00, 0x00),  // COLOR_STATICTEXT
    RGB(0x10, 0x84, 0xD0),  // COLOR_GRADIENTACTIVECAPTION
    RGB(0xB5, 0xB5, 0xB5),  // COLOR_GRADIENTINACTIVECAPTION
};

}  // namespace

SysColors::SysColors() : colours_(kDefaults) {}

std::optional<int> SysColors::index_of(long long value) {
  if (value < 0) return std::nullopt;
  if ((value & ~0xFFLL) == SYS_COLOR_INDEX_FLAG) value &= 0xFF;
  if (value >= kCount) return std::nullopt;
  return static_cast<int>(value);
}

COLORREF SysColors::default_colour(int index) { return kDefaults[static_cast<std::size_t>(index)]; }

}  // namespace ppc::gdi
