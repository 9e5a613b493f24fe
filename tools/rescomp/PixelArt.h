// Icons and bitmaps drawn as text. A pixel-art file holds a palette, one character per colour,
// and one or more images of rows of those characters:
//
//   # A comment line.
//   palette
//   .  none          (transparent; icons only)
//   k  #000000
//   w  #FFFFFF
//   image 16 16
//   ................
//   ...             (exactly 16 rows of exactly 16 characters)
//   image 32 32
//   ...
//
// A palette character is any printable ASCII character but blank and '#'. An icon file may hold
// several images of different sizes; a bitmap file holds exactly one image and no transparency.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Error.h"

namespace rescomp {

struct PixelImage {
  int width = 0;
  int height = 0;
  // 0xAARRGGBB, top row first; alpha 0xFF opaque, 0 transparent.
  std::vector<std::uint32_t> pixels;
};

enum class PixelArtKind { Icon, Bitmap };

// Reads the file at `path`; throws SourceError with the file and line of a mistake, or with
// `referenced_from` when the file cannot be read.
std::vector<PixelImage> read_pixel_art(const std::string& path, PixelArtKind kind,
                                       const SourcePlace& referenced_from);

// The same for text already in memory, `file` naming it in errors.
std::vector<PixelImage> parse_pixel_art(const std::string& text, const std::string& file,
                                        PixelArtKind kind);

}  // namespace rescomp
