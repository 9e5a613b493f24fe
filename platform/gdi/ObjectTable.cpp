/*
 * Issues GDI handles and resolves them, for a table's own objects and for the shared stock set. A
 * handle packs a serial number with the object's kind, and stock serials lie below the first one a
 * table issues, so a stock handle is recognised from its value without a map entry. Lookup and
 * erase therefore try the stock set first and then the map. The stock set is built once, on first
 * use.
 */
#include "gdi/ObjectTable.h"

#include <array>

#include "gdi/SysColors.h"

namespace ppc::gdi {

namespace {

// A handle is (serial << 4) | kind. Stock serials sit below the first dynamic serial.
constexpr std::uint64_t kStockSerial = 0x1000;  // + GetStockObject index
// The three stock ranges must not overlap: kStockCount may not exceed 0x80, nor the number of
// system colours 0x100.
constexpr std::uint64_t kDefaultBitmapSerial = 0x1080;
constexpr std::uint64_t kSystemBrushSerial = 0x1100;  // + system colour index
constexpr std::uint64_t kLastStockSerial = 0x1200;
// Indexes up to SYSTEM_FONT have a slot; those the StockSet constructor does not fill stay null.
constexpr int kStockCount = SYSTEM_FONT + 1;

// The kind has to fit in four bits. A pen (kind 1) with serial 0x10000 gets the handle 0x100001.
std::uintptr_t encode(std::uint64_t serial, ObjectKind kind) {
  return static_cast<std::uintptr_t>((serial << 4) | static_cast<std::uint64_t>(kind));
}

std::uint64_t serial_of(const void* handle) {
  return reinterpret_cast<std::uintptr_t>(handle) >> 4;
}

// A value the platform reads as a system colour index rather than as a handle.
bool looks_like_colour_index(std::uintptr_t value) {
  // The first test covers plain (HBRUSH)(index + 1) values, the second those with the flag above a
  // free low byte.
  return value <= 0xFF || (value & ~std::uintptr_t{0xFF}) == SYS_COLOR_INDEX_FLAG;
}

struct StockSet {
  std::array<std::shared_ptr<GdiObject>, kStockCount> objects;
  std::array<std::shared_ptr<Brush>, SysColors::kCount> system_brushes;
  std::shared_ptr<Bitmap> default_bitmap;

  StockSet() {
    objects[WHITE_BRUSH] = std::make_shared<Brush>(Brush::solid(kWhite));
    objects[LTGRAY_BRUSH] = std::make_shared<Brush>(Brush::solid(0xC0C0C0));
    objects[GRAY_BRUSH] = std::make_shared<Brush>(Brush::solid(0x808080));
    objects[DKGRAY_BRUSH] = std::make_shared<Brush>(Brush::solid(0x404040));
    objects[BLACK_BRUSH] = std::make_shared<Brush>(Brush::solid(kBlack));
    objects[NULL_BRUSH] = std::make_shared<Brush>(Brush::null());
    objects[WHITE_PEN] = std::make_shared<Pen>(PenStyle::Solid, 1, kWhite);
    objects[BLACK_PEN] = std::make_shared<Pen>(PenStyle::Solid, 1, kBlack);
    objects[NULL_PEN] = std::make_shared<Pen>(PenStyle::Null, 1, kBlack);
    objects[SYSTEM_FONT] = std::make_shared<Font>(Font::default_logfont());
    for (int i = 0; i < SysColors::kCount; ++i) {
      system_brushes[static_cast<std::size_t>(i)] = std::make_shared<Brush>(Brush::system(i));
    }
    default_bitmap = std::make_shared<Bitmap>(Size{1, 1}, 1);
  }
};

// The language guarantees that a local static is initialised once, even when several threads get
// here together.
const StockSet& stock_set() {
  static const StockSet set;
  return set;
}

}  // namespace

HGDIOBJ ObjectTable::insert(std::shared_ptr<GdiObject> object) {
  std::uintptr_t value;
  do {
    // The serial moves on even when the value is rejected, so the loop reaches a free one. The
    // object must not be null, as its kind is part of the handle.
    value = encode(next_serial_++, object->kind());
  } while (looks_like_colour_index(value) || objects_.contains(value));
  objects_.emplace(value, std::move(object));
  return reinterpret_cast<HGDIOBJ>(value);
}

std::shared_ptr<GdiObject> ObjectTable::find(const void* handle) const {
  if (!handle) return nullptr;
  if (stock::is_stock(handle)) return stock::object(handle);
  auto it = objects_.find(reinterpret_cast<std::uintptr_t>(handle));
  return it == objects_.end() ? nullptr : it->second;
}

bool ObjectTable::erase(const void* handle) {
  if (stock::is_stock(handle)) return true;
  // Drops just the table's reference, so an object shared elsewhere lives on. The serial is not
  // handed out again, because next_serial_ only counts up.
  return objects_.erase(reinterpret_cast<std::uintptr_t>(handle)) > 0;
}

namespace stock {

HGDIOBJ handle(int index) {
  if (index < 0 || index >= kStockCount) return nullptr;
  const auto& object = stock_set().objects[static_cast<std::size_t>(index)];
  if (!object) return nullptr;
  // BLACK_BRUSH is index 4 and a brush is kind 2, so its handle is 0x10042.
  return reinterpret_cast<HGDIOBJ>(encode(kStockSerial + index, object->kind()));
}

HGDIOBJ default_bitmap_handle() {
  return reinterpret_cast<HGDIOBJ>(encode(kDefaultBitmapSerial, ObjectKind::Bitmap));
}

HGDIOBJ system_brush_handle(int index) {
  return reinterpret_cast<HGDIOBJ>(encode(kSystemBrushSerial + index, ObjectKind::Brush));
}

bool is_stock(const void* handle) {
  const std::uint64_t serial = serial_of(handle);
  // The range alone is not enough, since some serials inside it have no object; the lookup settles
  // it.
  return serial >= kStockSerial && serial < kLastStockSerial && object(handle) != nullptr;
}

std::shared_ptr<GdiObject> object(const void* handle) {
  const auto value = reinterpret_cast<std::uintptr_t>(handle);
  const std::uint64_t serial = serial_of(handle);
  const StockSet& set = stock_set();
  std::shared_ptr<GdiObject> found;
  if (serial >= kStockSerial && serial < kStockSerial + kStockCount) {
    found = set.objects[static_cast<std::size_t>(serial - kStockSerial)];
  } else if (serial == kDefaultBitmapSerial) {
    found = set.default_bitmap;
  } else if (serial >= kSystemBrushSerial && serial < kSystemBrushSerial + SysColors::kCount) {
    found = set.system_brushes[static_cast<std::size_t>(serial - kSystemBrushSerial)];
  }
  // The kind bits must match too, so that a forged value is not taken for a stock object.
  if (found && encode(serial, found->kind()) != value) return nullptr;
  return found;
}

std::shared_ptr<Bitmap> default_bitmap() { return stock_set().default_bitmap; }

// The unchecked casts here and below rely on the StockSet constructor putting an object of that
// type in the slot, so the two must change together.
std::shared_ptr<Pen> black_pen() {
  return std::static_pointer_cast<Pen>(stock_set().objects[BLACK_PEN]);
}

std::shared_ptr<Brush> white_brush() {
  return std::static_pointer_cast<Brush>(stock_set().objects[WHITE_BRUSH]);
}

std::shared_ptr<Font> system_font() {
  return std::static_pointer_cast<Font>(stock_set().objects[SYSTEM_FONT]);
}

}  // namespace stock

}  // namespace ppc::gdi
