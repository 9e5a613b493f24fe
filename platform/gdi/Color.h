// Pixel colours. Surfaces store 0x00RRGGBB words ("Rgb"); the API speaks COLORREF 0x00BBGGRR.
// These helpers convert between the two and mix colours for anti-aliased text and blends.
#pragma once

#include <cstdint>

#include "ppc/gdi.h"

namespace ppc::gdi {

using Rgb = std::uint32_t;

constexpr Rgb make_rgb(int r, int g, int b) {
  return (static_cast<Rgb>(r & 0xFF) << 16) | (static_cast<Rgb>(g & 0xFF) << 8) |
         static_cast<Rgb>(b & 0xFF);
}
constexpr int red_of(Rgb c) { return static_cast<int>((c >> 16) & 0xFF); }
constexpr int green_of(Rgb c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int blue_of(Rgb c) { return static_cast<int>(c & 0xFF); }

// The high byte of a COLORREF (palette-index flags) has no meaning on this display and is
// ignored.
constexpr Rgb to_rgb(COLORREF c) {
  return make_rgb(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}
constexpr COLORREF to_colorref(Rgb c) {
  return RGB(static_cast<BYTE>(red_of(c)), static_cast<BYTE>(green_of(c)),
             static_cast<BYTE>(blue_of(c)));
}

constexpr Rgb kBlack = 0x000000;
constexpr Rgb kWhite = 0xFFFFFF;

// `source` laid over `destination` with coverage 0 (nothing) .. 255 (all source).
constexpr Rgb blend(Rgb destination, Rgb source, int coverage) {
  auto mix = [coverage](int d, int s) { return (d * (255 - coverage) + s * coverage + 127) / 255; };
  return make_rgb(mix(red_of(destination), red_of(source)),
                  mix(green_of(destination), green_of(source)),
                  mix(blue_of(destination), blue_of(source)));
}

// Perceived brightness 0 .. 255, used when a colour is reduced to black or white.
constexpr int luminance(Rgb c) {
  return (red_of(c) * 299 + green_of(c) * 587 + blue_of(c) * 114) / 1000;
}

}  // namespace ppc::gdi
