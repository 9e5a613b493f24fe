// One device's drawing state: the framebuffer, the GDI object table, the fonts and the system
// colours. Calls arrive from several simulated threads, so everything is behind one lock:
// access() takes it and is the only way to the parts. The methods below take it themselves.
//
// The C functions of ppc/gdi.h find the caller's Gdi through current_gdi() and run the matching
// function of GdiApi*.h on it; tests run those functions on a Gdi of their own.
//
// Seams for other layers:
// - the window manager makes window DCs with create_screen_dc (or adopt_dc for a DC it built
//   with DeviceContext::for_surface), moves them with set_dc_geometry and ends them with
//   delete_dc;
// - the resource layer adds icons and bitmaps it has decoded with add_icon / add_bitmap;
// - the simulator reads the screen with screenshot() and rotates it with set_orientation().
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>

#include "gdi/DeviceContext.h"
#include "gdi/FontCache.h"
#include "gdi/Framebuffer.h"
#include "gdi/Icon.h"
#include "gdi/ObjectTable.h"
#include "gdi/SysColors.h"
#include "kernel/LockOrder.h"

namespace ppc::gdi {

class Gdi {
 public:
  Gdi(int screen_width, int screen_height);
  explicit Gdi(Size screen, std::filesystem::path font_directory = FontCache::default_directory());
  ~Gdi();
  Gdi(const Gdi&) = delete;
  Gdi& operator=(const Gdi&) = delete;

  // The lock and, while it is held, the parts.
  class Access {
   public:
    Framebuffer& framebuffer() { return gdi_->framebuffer_; }
    ObjectTable& objects() { return gdi_->objects_; }
    FontCache& fonts() { return gdi_->fonts_; }
    SysColors& sys_colors() { return gdi_->sys_colors_; }

   private:
    friend class Gdi;
    explicit Access(Gdi& gdi) : lock_(gdi.mutex_), gdi_(&gdi) {}
    std::unique_lock<kernel::OrderedMutex> lock_;
    Gdi* gdi_;
  };
  Access access() { return Access(*this); }

  // A DC on the framebuffer with DC coordinate (0, 0) at `origin` (screen coordinates) that
  // draws only inside `visible` (screen coordinates).
  HDC create_screen_dc(Point origin, Region visible);
  HDC adopt_dc(std::unique_ptr<DeviceContext> dc);
  // False when `dc` is not a DC of this device.
  bool set_dc_geometry(HDC dc, Point origin, Region visible);
  bool delete_dc(HDC dc);

  HICON add_icon(std::shared_ptr<Icon> icon);
  HBITMAP add_bitmap(std::shared_ptr<Bitmap> bitmap);
  std::shared_ptr<const Icon> find_icon(HICON icon);

  Size screen_size();
  Surface screenshot();
  void set_orientation(ScreenOrientation orientation);
  // Live objects other than stock ones: a leak check for tests.
  std::size_t object_count();

 private:
  // Taken inside the kernel lock, never around it (kernel/LockOrder.h).
  kernel::OrderedMutex mutex_{kernel::LockRank::Gdi};
  Framebuffer framebuffer_;
  SysColors sys_colors_;
  FontCache fonts_;
  ObjectTable objects_;
};

// The Gdi of the device the calling simulated thread belongs to (defined by the kernel).
Gdi& current_gdi();

}  // namespace ppc::gdi
