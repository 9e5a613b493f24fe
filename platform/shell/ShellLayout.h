// Where the shell's parts sit on the screen: the navigation bar across the top, the menu bar
// across the bottom, the Today screen between them, and the places inside the bars (the Start
// flag, the title, the volume icon, the clock, the OK button and the notification icon slots).
// Everything is derived from the screen size, so a rotated screen lays out the same way.
//
// Notification icons: 16 x 16 pictures in slots 18 pixels wide, laid out from the right end of
// the menu bar (2 pixels from the edge) in the order they were added: the first icon added is
// the rightmost. A picture sits 1 pixel inside its slot and is centred vertically in the bar.
// Slots that would start left of the bar's left edge are not shown.
#pragma once

#include <optional>

#include "gdi/Rect.h"

namespace ppc::shell::layout {

constexpr int kBarHeight = 26;

constexpr int kIconSize = 16;
constexpr int kIconSlotWidth = 18;
constexpr int kIconRightMargin = 2;

// Distances from the right edge of the navigation bar.
constexpr int kVolumeFromRight = 72;  // the volume icon's left edge
constexpr int kClockFromRight = 54;   // the clock's left edge
constexpr int kOkFromRight = 26;      // the OK button's left edge

constexpr gdi::Rect navigation_bar(gdi::Size screen) { return {0, 0, screen.width, kBarHeight}; }
constexpr gdi::Rect menu_bar(gdi::Size screen) {
  return {0, screen.height - kBarHeight, screen.width, screen.height};
}
constexpr gdi::Rect today_screen(gdi::Size screen) {
  return {0, kBarHeight, screen.width, screen.height - kBarHeight};
}

// Inside the navigation bar, in its client coordinates (its client area is the whole bar).
constexpr gdi::Rect start_flag() { return {4, 5, 4 + kIconSize, 5 + kIconSize}; }
constexpr gdi::Rect title_area(int bar_width) {
  return {26, 0, bar_width - kVolumeFromRight - 4, kBarHeight};
}
constexpr gdi::Rect volume_icon(int bar_width) {
  return {bar_width - kVolumeFromRight, 5, bar_width - kVolumeFromRight + kIconSize, 5 + kIconSize};
}
// What a tap must hit to reach the volume icon: its column of the bar, a little wider.
constexpr gdi::Rect volume_hit_area(int bar_width) {
  return {bar_width - kVolumeFromRight - 2, 0, bar_width - kVolumeFromRight + kIconSize + 2,
          kBarHeight};
}
constexpr gdi::Rect clock_area(int bar_width) {
  return {bar_width - kClockFromRight, 0, bar_width - kOkFromRight - 2, kBarHeight};
}
constexpr gdi::Rect ok_button(int bar_width) {
  return {bar_width - kOkFromRight, 3, bar_width - 2, kBarHeight - 3};
}

// The slot of the notification icon at `index` (0: the first added), in the menu bar's client
// coordinates; null when it does not fit on the bar.
constexpr std::optional<gdi::Rect> icon_slot(int index, int bar_width) {
  const int right = bar_width - kIconRightMargin - index * kIconSlotWidth;
  const int left = right - kIconSlotWidth;
  if (index < 0 || left < 0) return std::nullopt;
  return gdi::Rect{left, 0, right, kBarHeight};
}
// Where the picture of the icon in that slot is drawn.
constexpr gdi::Rect icon_picture(const gdi::Rect& slot) {
  const int top = (kBarHeight - kIconSize) / 2;
  return {slot.left + 1, top, slot.left + 1 + kIconSize, top + kIconSize};
}
// The index of the slot at a point of the menu bar (client coordinates) among `count` icons,
// or null when the point is on no icon's slot.
constexpr std::optional<int> icon_index_at(gdi::Point point, int count, int bar_width) {
  if (point.y < 0 || point.y >= kBarHeight) return std::nullopt;
  for (int i = 0; i < count; ++i) {
    const auto slot = icon_slot(i, bar_width);
    if (!slot) break;
    if (slot->contains(point)) return i;
  }
  return std::nullopt;
}

}  // namespace ppc::shell::layout
