/*
 * Turns a logical font into a FontFace of a definite pixel size, opening FreeType faces on demand.
 * face_for passes the font's file and height to face, which settles on a file, gets the size from
 * pixel_size_for and searches faces_ before opening anything. masters_ holds one face per file for
 * checking and measuring, while each FontFace gets a face of its own, because the pixel size is
 * state inside an FT_Face.
 */
#include "gdi/FontCache.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>

#ifndef PPC_FONT_DIR
#define PPC_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace ppc::gdi {

namespace {

// Ascent plus descent of a face at `ppem`, as FontFace will measure it.
int cell_height(FT_Face face, int ppem) {
  // This changes the face's current size, so it is run on master faces and not on one that a
  // FontFace draws with.
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(ppem)) != 0) return 0;
  const FT_Size_Metrics& sm = face->size->metrics;
  // Metrics are in 1/64 pixel and round up: an ascender of 705 gives 12. The descender is negative
  // below the baseline, hence the sign change.
  return static_cast<int>((sm.ascender + 63) >> 6) + static_cast<int>((-sm.descender + 63) >> 6);
}

}  // namespace

std::filesystem::path FontCache::default_directory() { return PPC_FONT_DIR; }

FontCache::FontCache(std::filesystem::path directory) : directory_(std::move(directory)) {
  if (FT_Init_FreeType(&library_) != 0) {
    // A null library makes open() fail, so face() returns null instead of calling FreeType.
    library_ = nullptr;
    std::fprintf(stderr, "ppc: FreeType could not be initialised; text will not be drawn\n");
  }
}

FontCache::~FontCache() {
  // FT_Done_FreeType destroys faces that are still open, so the FontFaces and the masters go
  // first.
  faces_.clear();
  for (auto& [file, face] : masters_) {
    if (face) FT_Done_Face(face);
  }
  if (library_) FT_Done_FreeType(library_);
}

FT_FaceRec_* FontCache::open(const std::string& file) {
  if (!library_) return nullptr;
  const std::string path = (directory_ / file).string();
  FT_Face face = nullptr;
  if (FT_New_Face(library_, path.c_str(), 0, &face) != 0) {
    if (reported_.insert(path).second) {
      std::fprintf(stderr, "ppc: cannot load the font %s\n", path.c_str());
    }
    return nullptr;
  }
  return face;
}

FT_FaceRec_* FontCache::master(const std::string& file) {
  auto it = masters_.find(file);
  // A failed open is stored as null too, so a missing file is not tried again here.
  if (it == masters_.end()) it = masters_.emplace(file, open(file)).first;
  return it->second;
}

int FontCache::pixel_size_for(const std::string& file, LONG height) {
  // A negative height is the character size itself, so -12 gives 12. It is widened first because
  // the lowest LONG has no positive counterpart.
  if (height < 0)
    return static_cast<int>(
        std::clamp<long long>(-static_cast<long long>(height), 1, kMaxPixelSize));
  const auto key = std::make_pair(file, height);
  if (auto it = sizes_.find(key); it != sizes_.end()) return it->second;
  FT_Face face = master(file);
  int ppem = 1;
  if (face && face->units_per_EM > 0 && face->ascender - face->descender > 0) {
    const int wanted = static_cast<int>(std::min<LONG>(height, 2 * kMaxPixelSize));
    const double estimate =
        static_cast<double>(wanted) * face->units_per_EM / (face->ascender - face->descender);
    // Only a starting point, because ascent and descent each round up to whole pixels. The loops
    // step down while the cell is too tall, then up to the largest size that still fits.
    ppem = std::clamp(static_cast<int>(std::lround(estimate)), 1, kMaxPixelSize);
    while (ppem > 1 && cell_height(face, ppem) > wanted) --ppem;
    while (ppem < kMaxPixelSize && cell_height(face, ppem + 1) <= wanted) ++ppem;
  }
  sizes_.emplace(key, ppem);
  return ppem;
}

FontFace* FontCache::face(const std::string& requested_file, LONG height, bool monochrome) {
  std::string file = requested_file;
  // The key below uses the file actually chosen, so requests for different missing files share the
  // fallback's entries.
  if (!master(file)) file = kFallbackFile;
  if (!master(file)) return nullptr;
  const int ppem = pixel_size_for(file, height);
  const auto key = std::make_tuple(file, ppem, monochrome);
  if (auto it = faces_.find(key); it != faces_.end()) return it->second.get();
  FT_Face face = open(file);
  if (!face) return nullptr;
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(ppem)) != 0) {
    // No FontFace owns the face yet, so it is closed here.
    FT_Done_Face(face);
    return nullptr;
  }
  auto made = std::make_unique<FontFace>(face, monochrome);
  // Taken before the move empties made; the pointer is good as long as the entry stays in faces_.
  FontFace* result = made.get();
  faces_.emplace(key, std::move(made));
  return result;
}

FontFace* FontCache::face_for(const Font& font) {
  return face(font.file_name(), font.height(), font.monochrome());
}

}  // namespace ppc::gdi
