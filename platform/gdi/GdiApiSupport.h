// Helpers shared by the GdiApi*.cpp files: finding a DC, resolving the brushes FillRect accepts,
// and the font face a DC draws text with. Callers hold the Gdi's lock (an Access).
#pragma once

#include <memory>
#include <optional>

#include "gdi/Gdi.h"

namespace ppc::gdi::detail {

inline std::shared_ptr<DeviceContext> find_dc(Gdi::Access& gdi, HDC dc) {
  return gdi.objects().find_as<DeviceContext>(dc);
}

// A brush argument: a brush handle, or a system colour written as (HBRUSH)(index + 1).
struct BrushArgument {
  bool valid = false;
  std::optional<Rgb> colour;  // null for the null brush
};
BrushArgument resolve_brush(Gdi::Access& gdi, HBRUSH brush);

// The face the DC's font draws with, or null when no font can be loaded.
FontFace* face_of(Gdi::Access& gdi, const DeviceContext& dc);

// A string argument: count < 0 with `terminated_if_negative` means NUL-terminated. Null when
// the arguments do not describe a string.
std::optional<std::u16string_view> text_argument(LPCWSTR text, long long count,
                                                 bool terminated_if_negative);

}  // namespace ppc::gdi::detail
