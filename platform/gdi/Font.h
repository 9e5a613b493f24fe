// A logical font (CreateFontIndirectW): what the program asked for, and which font file and
// size draw it. Every face name, "Tahoma" included, is drawn with DejaVu Sans; weights from
// FW_SEMIBOLD up select its bold face and lfItalic its oblique face. NONANTIALIASED_QUALITY
// renders black-and-white glyphs; every other quality is anti-aliased. lfWidth, lfEscapement and
// lfOrientation are kept for GetObjectW but do not change the drawing.
#pragma once

#include <string>

#include "gdi/GdiObject.h"
#include "ppc/gdi.h"

namespace ppc::gdi {

class Font : public GdiObject {
 public:
  // The handset's default font: Tahoma, characters 12 pixels high.
  static constexpr LONG kDefaultHeight = -12;
  static LOGFONTW default_logfont();

  explicit Font(const LOGFONTW& logfont);

  ObjectKind kind() const override { return ObjectKind::Font; }
  const LOGFONTW& logfont() const { return logfont_; }

  // The font file, relative to the font folder.
  std::string file_name() const;
  // lfHeight with 0 replaced by the default size.
  LONG height() const { return logfont_.lfHeight == 0 ? kDefaultHeight : logfont_.lfHeight; }
  bool bold() const { return logfont_.lfWeight >= FW_SEMIBOLD; }
  bool italic() const { return logfont_.lfItalic != 0; }
  bool underline() const { return logfont_.lfUnderline != 0; }
  bool strikeout() const { return logfont_.lfStrikeOut != 0; }
  bool monochrome() const { return logfont_.lfQuality == NONANTIALIASED_QUALITY; }

 private:
  LOGFONTW logfont_;
};

}  // namespace ppc::gdi
