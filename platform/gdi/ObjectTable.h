// The device's GDI handle table: maps handles to objects for every kind of GDI object. Handles
// are never small integers or SYS_COLOR_INDEX_FLAG values, so a system colour passed as a brush
// ((HBRUSH)(COLOR_WINDOW + 1)) is told apart from a real brush. Stock objects (GetStockObject,
// GetSysColorBrush, a memory DC's default bitmap) have fixed handles, are shared by every device,
// and cannot be deleted.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "gdi/Bitmap.h"
#include "gdi/Brush.h"
#include "gdi/Font.h"
#include "gdi/Pen.h"

namespace ppc::gdi {

class ObjectTable {
 public:
  HGDIOBJ insert(std::shared_ptr<GdiObject> object);
  // Stock objects included; null for an unknown handle.
  std::shared_ptr<GdiObject> find(const void* handle) const;
  template <typename T>
  std::shared_ptr<T> find_as(const void* handle) const {
    return std::dynamic_pointer_cast<T>(find(handle));
  }
  // Removes the handle; false when it names nothing. Stock handles stay, and count as removed.
  bool erase(const void* handle);
  // Live objects other than stock ones.
  std::size_t size() const { return objects_.size(); }

 private:
  std::unordered_map<std::uintptr_t, std::shared_ptr<GdiObject>> objects_;
  std::uint64_t next_serial_ = 0x10000;
};

// The immutable objects every device shares.
namespace stock {

// GetStockObject: null for an index with no stock object.
HGDIOBJ handle(int index);
std::shared_ptr<GdiObject> object(const void* handle);
bool is_stock(const void* handle);

// A memory DC's initial bitmap: 1 x 1, monochrome. Nothing is ever drawn into it.
HGDIOBJ default_bitmap_handle();
std::shared_ptr<Bitmap> default_bitmap();

// GetSysColorBrush: one brush per system colour index (already range-checked).
HGDIOBJ system_brush_handle(int index);

std::shared_ptr<Pen> black_pen();
std::shared_ptr<Brush> white_brush();
std::shared_ptr<Font> system_font();

}  // namespace stock

}  // namespace ppc::gdi
