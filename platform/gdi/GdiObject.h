// The base of everything a GDI handle can name: pens, brushes, fonts, bitmaps, device contexts,
// icons and image lists. The object table keeps them by handle; a device context keeps the
// objects selected into it alive on its own, so deleting a handle never pulls an object out from
// under a DC that still draws with it.
#pragma once

#include <cstdint>

namespace ppc::gdi {

// The values double as the OBJ_ codes that GetObjectType reports, where the platform has one.
enum class ObjectKind : std::uint8_t {
  Pen = 1,
  Brush = 2,
  Dc = 3,
  Font = 6,
  Bitmap = 7,
  MemoryDc = 10,
  Icon = 12,
  ImageList = 13,
};

class GdiObject {
 public:
  virtual ~GdiObject() = default;
  virtual ObjectKind kind() const = 0;
};

}  // namespace ppc::gdi
