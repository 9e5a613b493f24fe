/*
 * Turns raw API arguments (brush handles, a DC's font, counted text) into checked values that
 * drawing code can use, with failure kept apart from a valid but empty result.
 */
#include "gdi/GdiApiSupport.h"

#include <string>

namespace ppc::gdi::detail {

BrushArgument resolve_brush(Gdi::Access& gdi, HBRUSH brush) {
  const auto value = reinterpret_cast<std::uintptr_t>(brush);
  // A small value is a system colour index plus one, not a handle: 6 means index 5. The flagged
  // form is decoded the same way from its low byte.
  if (value != 0 && (value <= 0xFF || (value & ~std::uintptr_t{0xFF}) == SYS_COLOR_INDEX_FLAG)) {
    const auto index = SysColors::index_of(static_cast<long long>(value & 0xFF) - 1);
    if (!index) return {};
    return {true, to_rgb(gdi.sys_colors().colour(*index))};
  }
  auto object = gdi.objects().find_as<Brush>(brush);
  if (!object) return {};
  // A valid result may have no colour, which means paint nothing.
  return {true, object->colour(gdi.sys_colors())};
}

FontFace* face_of(Gdi::Access& gdi, const DeviceContext& dc) {
  return gdi.fonts().face_for(dc.font());
}

std::optional<std::u16string_view> text_argument(LPCWSTR text, long long count,
                                                 bool terminated_if_negative) {
  if (count < 0) {
    // Only -1 can ask for the terminator to be searched for; -2 is refused.
    if (!terminated_if_negative || count != -1 || !text) return std::nullopt;
    return std::u16string_view(text, std::char_traits<char16_t>::length(text));
  }
  // Zero length is valid even with a null pointer.
  if (count == 0) return std::u16string_view();
  if (!text) return std::nullopt;
  return std::u16string_view(text, static_cast<std::size_t>(count));
}

}  // namespace ppc::gdi::detail
