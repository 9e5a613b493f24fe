// The resource functions of ppc/resources.h that hand out raw resources and strings:
// FindResourceW, LoadResource, LockResource, SizeofResource and LoadStringW.
#include <algorithm>

#include "kernel/KernelApi.h"
#include "ppc/resources.h"
#include "res/ResourceLookup.h"
#include "res/StringResources.h"

using ppc::kernel::ApiCall;
namespace res = ppc::res;

namespace {

// An HRSRC is the address of a resource table entry. The cast checks nothing, so callers pass the
// result to owns before they read through it.
const PpcResource* resource_of(HRSRC handle) {
  return reinterpret_cast<const PpcResource*>(handle);
}

}  // namespace

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
  ApiCall call;
  const auto* found = res::resource_module(call, module);
  if (!found) return nullptr;
  const auto type_id = type ? res::resource_id(type) : std::nullopt;
  // The type is checked before the name, so a caller learns whether the module has no resource of
  // that type at all or just not this one.
  if (!type_id || !res::has_type(*found, *type_id)) {
    call.fail(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
  }
  const auto id = name ? res::resource_id(name) : std::nullopt;
  if (!id) {
    call.fail(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  const WORD language = res::string_table_language(res::ui_language(call.device.registry()));
  const PpcResource* resource = found->find_resource(*type_id, *id, language);
  if (!resource) {
    call.fail(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<HRSRC>(const_cast<PpcResource*>(resource));
}

HGLOBAL LoadResource(HMODULE module, HRSRC handle) {
  ApiCall call;
  const auto* found = res::resource_module(call, module);
  if (!found) return nullptr;
  const PpcResource* resource = resource_of(handle);
  if (!res::owns(*found, resource)) {
    call.fail(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (!resource->data) {
    call.fail(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  // The data is read-only; the handle type only follows the platform's signature.
  return reinterpret_cast<HGLOBAL>(const_cast<void*>(resource->data));
}

// LoadResource already returned the data's address as the handle, so locking gives the same
// pointer back.
LPVOID LockResource(HGLOBAL data) {
  ppc::kernel::checkpoint();
  return reinterpret_cast<LPVOID>(data);
}

DWORD SizeofResource(HMODULE module, HRSRC handle) {
  ApiCall call;
  const auto* found = res::resource_module(call, module);
  if (!found) return 0;
  const PpcResource* resource = resource_of(handle);
  if (!res::owns(*found, resource)) {
    call.fail(ERROR_INVALID_HANDLE);
    return 0;
  }
  // The size is in bytes. An empty resource gives 0 as well, the same value as a failure.
  return resource->size;
}

int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int max) {
  ApiCall call;
  if (!buffer || max < 0) {
    call.fail(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Whatever happens below, a buffer with room holds a string afterwards.
  if (max > 0) buffer[0] = u'\0';
  const auto* module = res::resource_module(call, instance);
  if (!module) return 0;
  // Refused before the cast to WORD, which would turn 0x10005 into 5 and return another string.
  if (id > 0xFFFF) {
    call.fail(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  const WORD language = res::ui_language(call.device.registry());
  const res::StringLookup found = res::find_string(*module, static_cast<WORD>(id), language);
  if (found.status == res::StringLookup::Status::Missing) {
    call.fail(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  if (found.status == res::StringLookup::Status::Corrupt) {
    call.fail(ERROR_INVALID_DATA);
    return 0;
  }
  // With max 0 the buffer is taken as room for a pointer: it receives the address of the text
  // itself, and the length is returned. Nothing adds a terminator here, so the caller has to go by
  // that length.
  if (max == 0) {
    *reinterpret_cast<LPCWSTR*>(buffer) = found.text.data();
    return static_cast<int>(found.text.size());
  }
  // One place is kept for the terminator: with max 5, a text of 8 units gives 4 units, the
  // terminator at index 4 and a return of 4.
  const std::size_t n = std::min(found.text.size(), static_cast<std::size_t>(max) - 1);
  std::copy_n(found.text.data(), n, buffer);
  buffer[n] = u'\0';
  return static_cast<int>(n);
}
