#include "gdi/Font.h"

#include <algorithm>

namespace ppc::gdi {

LOGFONTW Font::default_logfont() {
  LOGFONTW lf{};
  lf.lfHeight = kDefaultHeight;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  const std::u16string_view name = u"Tahoma";
  std::copy(name.begin(), name.end(), lf.lfFaceName);
  return lf;
}

Font::Font(const LOGFONTW& logfont) : logfont_(logfont) {
  // A face name without its terminator must not make later reads run past the array.
  logfont_.lfFaceName[LF_FACESIZE - 1] = u'\0';
}

std::string Font::file_name() const {
  if (bold()) return italic() ? "DejaVuSans-BoldOblique.ttf" : "DejaVuSans-Bold.ttf";
  return italic() ? "DejaVuSans-Oblique.ttf" : "DejaVuSans.ttf";
}

}  // namespace ppc::gdi
