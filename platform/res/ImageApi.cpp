// The resource functions of ppc/resources.h that make drawing objects: LoadIconW, LoadImageW
// and LoadBitmapW. The images are decoded under the kernel lock, while the module cannot be
// unloaded; the drawing objects are registered with the device's GDI after it is released, so
// the kernel lock is never held while waiting for the GDI lock.
#include <algorithm>

#include "gdi/Gdi.h"
#include "gdi/GdiApiIcons.h"
#include "kernel/KernelApi.h"
#include "ppc/resources.h"
#include "res/ImageResources.h"
#include "res/ResourceLookup.h"

using ppc::kernel::ApiCall;
namespace gdi = ppc::gdi;
namespace res = ppc::res;

namespace {

// The icon's image nearest `size`, as an icon of its own.
HICON load_icon(ApiCall& call, HINSTANCE instance, LPCWSTR name, int size) {
  const auto* module = res::resource_module(call, instance);
  if (!module) return nullptr;
  const auto id = name ? res::resource_id(name) : std::nullopt;
  if (!id) {
    call.fail(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  bool missing = false;
  std::string error;
  auto images = res::load_icon_images(*module, *id, &error, &missing);
  if (!images) {
    call.fail(missing ? DWORD{ERROR_RESOURCE_NAME_NOT_FOUND} : DWORD{ERROR_INVALID_DATA});
    return nullptr;
  }
  const auto all = gdi::Icon::make(std::move(*images));
  std::vector<gdi::IconImage> chosen{all->image_for(size)};
  gdi::Gdi& drawing = call.device.gdi();
  call.lock.unlock();
  auto picture = gdi::Icon::make(std::move(chosen));
  // The icon remembers the resource it came from: the shell traces it for notification icons.
  if (picture) picture->set_resource_id(*id);
  HICON icon = drawing.add_icon(std::move(picture));
  call.lock.lock();
  if (!icon) call.fail(ERROR_NOT_ENOUGH_MEMORY);
  return icon;
}

HBITMAP load_bitmap(ApiCall& call, HINSTANCE instance, LPCWSTR name) {
  const auto* module = res::resource_module(call, instance);
  if (!module) return nullptr;
  const auto id = name ? res::resource_id(name) : std::nullopt;
  if (!id) {
    call.fail(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  bool missing = false;
  std::string error;
  auto bitmap = res::load_bitmap(*module, *id, &error, &missing);
  if (!bitmap) {
    call.fail(missing ? DWORD{ERROR_RESOURCE_NAME_NOT_FOUND} : DWORD{ERROR_INVALID_DATA});
    return nullptr;
  }
  gdi::Gdi& drawing = call.device.gdi();
  call.lock.unlock();
  HBITMAP handle = drawing.add_bitmap(std::move(bitmap));
  call.lock.lock();
  if (!handle) call.fail(ERROR_NOT_ENOUGH_MEMORY);
  return handle;
}

}  // namespace

HICON LoadIconW(HINSTANCE instance, LPCWSTR name) {
  ApiCall call;
  return load_icon(call, instance, name, gdi::api::kDefaultIconSize);
}

HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags) {
  ApiCall call;
  if (flags & LR_LOADFROMFILE) {
    call.fail(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  if (cx < 0 || cy < 0) {
    call.fail(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  switch (type) {
    case IMAGE_ICON: {
      int size = std::max(cx, cy);
      if (size == 0) size = gdi::api::kDefaultIconSize;
      return reinterpret_cast<HANDLE>(load_icon(call, instance, name, size));
    }
    case IMAGE_BITMAP: return reinterpret_cast<HANDLE>(load_bitmap(call, instance, name));
    case IMAGE_CURSOR: call.fail(ERROR_NOT_SUPPORTED); return nullptr;
    default: call.fail(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name) {
  ApiCall call;
  return load_bitmap(call, instance, name);
}
