/*
 * Carries out the device-wide operations on the framebuffer and the object table, holding the one
 * mutex for the length of a call. DCs, icons and bitmaps go into the table and come back as
 * handles; later calls look a handle up as the type they expect and fail when it is something
 * else.
 */
#include "gdi/Gdi.h"

namespace ppc::gdi {

Gdi::Gdi(int screen_width, int screen_height) : Gdi(Size{screen_width, screen_height}) {}

Gdi::Gdi(Size screen, std::filesystem::path font_directory)
    : framebuffer_(screen), fonts_(std::move(font_directory)) {}

// Members end in reverse order, so the object table (whose DCs point at the framebuffer) goes
// first.
Gdi::~Gdi() = default;

HDC Gdi::create_screen_dc(Point origin, Region visible) {
  std::lock_guard lock(mutex_);
  return static_cast<HDC>(
      objects_.insert(DeviceContext::for_surface(framebuffer_, origin, std::move(visible))));
}

HDC Gdi::adopt_dc(std::unique_ptr<DeviceContext> dc) {
  if (!dc) return nullptr;
  std::lock_guard lock(mutex_);
  return static_cast<HDC>(objects_.insert(std::move(dc)));
}

// Only a DC on a surface can be moved; a DC of another type is refused and left unchanged.
bool Gdi::set_dc_geometry(HDC dc, Point origin, Region visible) {
  std::lock_guard lock(mutex_);
  auto context = objects_.find_as<DeviceContext>(dc);
  if (!context || context->type() != DeviceContext::Type::Surface) return false;
  context->set_origin(origin);
  context->set_visible_region(std::move(visible));
  return true;
}

bool Gdi::delete_dc(HDC dc) {
  std::lock_guard lock(mutex_);
  auto context = objects_.find_as<DeviceContext>(dc);
  if (!context) return false;
  // `context` still refers to the DC after the erase, so the bitmap is let go explicitly, before
  // the handle disappears.
  context->release_bitmap();
  return objects_.erase(dc);
}

HICON Gdi::add_icon(std::shared_ptr<Icon> icon) {
  if (!icon) return nullptr;
  std::lock_guard lock(mutex_);
  return static_cast<HICON>(objects_.insert(std::move(icon)));
}

HBITMAP Gdi::add_bitmap(std::shared_ptr<Bitmap> bitmap) {
  if (!bitmap) return nullptr;
  std::lock_guard lock(mutex_);
  return static_cast<HBITMAP>(objects_.insert(std::move(bitmap)));
}

// The shared pointer keeps the icon alive after the lock is dropped, even if its handle is deleted
// meanwhile.
std::shared_ptr<const Icon> Gdi::find_icon(HICON icon) {
  std::lock_guard lock(mutex_);
  return objects_.find_as<Icon>(icon);
}

Size Gdi::screen_size() {
  std::lock_guard lock(mutex_);
  return framebuffer_.size();
}

// The copy is made under the lock, so it cannot catch another thread halfway through a drawing
// call.
Surface Gdi::screenshot() {
  std::lock_guard lock(mutex_);
  return framebuffer_;
}

// Changes the framebuffer only; the origins and visible regions of existing DCs are not touched
// here.
void Gdi::set_orientation(ScreenOrientation orientation) {
  std::lock_guard lock(mutex_);
  framebuffer_.set_orientation(orientation);
}

std::size_t Gdi::object_count() {
  std::lock_guard lock(mutex_);
  return objects_.size();
}

}  // namespace ppc::gdi
