// The device's fonts: one FreeType library, the font files opened from the font folder, and a
// FontFace (with its glyph cache) per file, pixel size and rendering mode. A logical font's
// lfHeight becomes a pixel size here: a negative height is the em size in pixels, a positive one
// the whole cell (ascent + descent), fitted to the largest size whose cell is not taller.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "gdi/Font.h"
#include "gdi/FontFace.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace ppc::gdi {

class FontCache {
 public:
  static constexpr int kMaxPixelSize = 512;
  static constexpr const char* kFallbackFile = "DejaVuSans.ttf";

  // The folder the build names (PPC_FONT_DIR), normally the DejaVu fonts of the host.
  static std::filesystem::path default_directory();

  explicit FontCache(std::filesystem::path directory = default_directory());
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // The face that draws `font`, or null when no font file can be read; that failure is
  // reported once on stderr, and text then draws nothing and measures 0.
  FontFace* face_for(const Font& font);
  FontFace* face(const std::string& file, LONG height, bool monochrome);

 private:
  // A face of `file` not yet sized, or null.
  FT_FaceRec_* open(const std::string& file);
  FT_FaceRec_* master(const std::string& file);
  int pixel_size_for(const std::string& file, LONG height);

  std::filesystem::path directory_;
  FT_LibraryRec_* library_ = nullptr;
  std::map<std::string, FT_FaceRec_*> masters_;
  std::map<std::pair<std::string, LONG>, int> sizes_;
  std::map<std::tuple<std::string, int, bool>, std::unique_ptr<FontFace>> faces_;
  std::set<std::string> reported_;
};

}  // namespace ppc::gdi
