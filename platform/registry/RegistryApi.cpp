// The registry's C API: the platform's Reg* functions over the calling device's Registry.
// Each function unpacks its parameters, calls the Registry once and reports the result as the
// platform's error code; buffer sizes follow the platform's rules (ERROR_MORE_DATA with the
// size needed, a null data pointer asks for the size only).

#include <cstring>
#include <string_view>

#include "kernel/Current.h"
#include "kernel/Device.h"
#include "kernel/Text.h"
#include "kernel/Thread.h"
#include "ppc/registry.h"
#include "registry/Registry.h"

namespace ppc::registry {
namespace {

thread_local Registry* test_registry = nullptr;

// Every entry point starts here: a scheduling point, then the registry of the caller's device.
// A test that installed its own registry may call from a thread the platform did not create;
// such a thread has no scheduler to yield to.
Registry& enter() {
  if (test_registry != nullptr && kernel::current_thread_or_null() == nullptr) {
    return *test_registry;
  }
  kernel::checkpoint();
  return test_registry != nullptr ? *test_registry : current_registry();
}

// A change the registry refused (a full disk, a read-only image, a name too long, ...) goes into
// the device's trace with the key, the value and the error, so that a program that ignores the
// error still leaves a mark tests and users can see. Deleting what is not there is no failure.
LONG traced(Registry& registry, const char* call, HKEY key, std::u16string_view sub,
            std::u16string_view value, LONG code) {
  if (code == ERROR_SUCCESS) return code;
  if (code == ERROR_FILE_NOT_FOUND && call[3] == 'D') return code;  // RegDelete*
  kernel::Thread* thread = kernel::current_thread_or_null();
  if (thread == nullptr) return code;
  std::string path;
  if (auto id = registry.key_of(key); id.ok()) {
    if (auto text = registry.path_of(*id); text.ok()) path = kernel::to_utf8(text.value());
  }
  if (!sub.empty()) path += (path.empty() ? "" : "\\") + kernel::to_utf8(sub);
  thread->device().trace().record("registry.write-failed", {{"call", call},
                                                            {"key", path},
                                                            {"value", kernel::to_utf8(value)},
                                                            {"error", std::to_string(code)}});
  return code;
}

std::u16string_view view(LPCWSTR text) {
  return text != nullptr ? std::u16string_view(text) : std::u16string_view{};
}

// Copies a name with its terminator into a buffer of `*capacity` units, or reports that it does
// not fit.
bool copy_name(const std::u16string& name, LPWSTR buffer, LPDWORD capacity) {
  if (*capacity < name.size() + 1) return false;
  std::memcpy(buffer, name.data(), name.size() * sizeof(char16_t));
  buffer[name.size()] = u'\0';
  *capacity = static_cast<DWORD>(name.size());
  return true;
}

// Keys carry no class string and no write time.
void report_no_class(LPWSTR keyClass, LPDWORD cchClass) {
  if (cchClass == nullptr) return;
  if (keyClass != nullptr && *cchClass > 0) keyClass[0] = u'\0';
  *cchClass = 0;
}

void report_no_time(FILETIME* time) {
  if (time != nullptr) *time = FILETIME{0, 0};
}

}  // namespace

void set_test_registry(Registry* registry) { test_registry = registry; }

}  // namespace ppc::registry

using ppc::registry::enter;
using ppc::registry::traced;
using ppc::registry::view;

PPCAPI LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM samDesired,
                          PHKEY result) {
  auto& registry = enter();
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  auto handle = registry.open_handle(key, view(subKey));
  if (!handle.ok()) return handle.code();
  *result = *handle;
  return ERROR_SUCCESS;
}

PPCAPI LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass,
                            DWORD options, REGSAM samDesired, LPSECURITY_ATTRIBUTES security,
                            PHKEY result, LPDWORD disposition) {
  auto& registry = enter();
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  auto created = registry.create_handle(key, view(subKey));
  if (!created.ok())
    return traced(registry, "RegCreateKeyExW", key, view(subKey), {}, created.code());
  *result = created->handle;
  if (disposition != nullptr) {
    *disposition = created->created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  }
  return ERROR_SUCCESS;
}

PPCAPI LONG RegCloseKey(HKEY key) { return enter().close_handle(key).code(); }

PPCAPI LONG RegFlushKey(HKEY key) {
  auto& registry = enter();
  if (auto id = registry.key_of(key); !id.ok()) return id.code();
  return traced(registry, "RegFlushKey", key, {}, {}, registry.flush().code());
}

PPCAPI LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey) {
  auto& registry = enter();
  if (subKey == nullptr) return ERROR_INVALID_PARAMETER;
  auto id = registry.key_of(key);
  if (!id.ok()) return id.code();
  return traced(registry, "RegDeleteKeyW", key, view(subKey), {},
                registry.delete_key(*id, view(subKey)).code());
}

PPCAPI LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type,
                             LPBYTE data, LPDWORD cbData) {
  auto& registry = enter();
  if (data != nullptr && cbData == nullptr) return ERROR_INVALID_PARAMETER;
  auto id = registry.key_of(key);
  if (!id.ok()) return id.code();
  auto value = registry.query_value(*id, view(valueName));
  if (!value.ok()) return value.code();
  if (type != nullptr) *type = value->type;
  const auto size = static_cast<DWORD>(value->data.size());
  if (data != nullptr) {
    if (*cbData < size) {
      *cbData = size;
      return ERROR_MORE_DATA;
    }
    if (size > 0) std::memcpy(data, value->data.data(), size);
  }
  if (cbData != nullptr) *cbData = size;
  return ERROR_SUCCESS;
}

PPCAPI LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type,
                           const BYTE* data, DWORD cbData) {
  auto& registry = enter();
  if (data == nullptr && cbData != 0) return ERROR_INVALID_PARAMETER;
  auto id = registry.key_of(key);
  if (!id.ok()) return id.code();
  return traced(registry, "RegSetValueExW", key, {}, view(valueName),
                registry.set_value(*id, view(valueName), type, {data, cbData}).code());
}

PPCAPI LONG RegDeleteValueW(HKEY key, LPCWSTR valueName) {
  auto& registry = enter();
  auto id = registry.key_of(key);
  if (!id.ok()) return id.code();
  return traced(registry, "RegDeleteValueW", key, {}, view(valueName),
                registry.delete_value(*id, view(valueName)).code());
}

PPCAPI LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD cchName, LPDWORD reserved,
                          LPWSTR keyClass, LPDWORD cchClass, FILETIME* lastWriteTime) {
  auto& registry = enter();
  if (name == nullptr || cchName == nullptr) return ERROR_INVALID_PARAMETER;
  auto id = registry.key_of(key);
  if (!id.ok()) return id.code();
  auto subkey = registry.subkey_at(*id, index);
  if (!subkey.ok()) return subkey.code();
  if (!ppc::registry::copy_name(*subkey, name, cchName)) return ERROR_MORE_DATA;
  ppc::registry::report_no_class(keyClass, cchClass);
  ppc::registry::report_no_time(lastWriteTime);
  return ERROR_SUCCESS;
}

PPCAPI LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR valueName, LPDWORD cchValueName,
                          LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD cbData) {
  auto& registry = enter();
  if (valueName == nullptr || cchValueName == nullptr) return ERROR_INVALID_PARAMETER;
  if (data != nullptr && cbData == nullptr) return ERROR_INVALID_PARAMETER;
  auto id = registry.key_of(key);
  if (!id.ok()) return id.code();
  auto value = registry.value_at(*id, index);
  if (!value.ok()) return value.code();
  const auto size = static_cast<DWORD>(value->data.size());
  if (*cchValueName < value->name.size() + 1) return ERROR_MORE_DATA;
  if (data != nullptr && *cbData < size) {
    *cbData = size;
    return ERROR_MORE_DATA;
  }
  ppc::registry::copy_name(value->name, valueName, cchValueName);
  if (type != nullptr) *type = value->type;
  if (data != nullptr && size > 0) std::memcpy(data, value->data.data(), size);
  if (cbData != nullptr) *cbData = size;
  return ERROR_SUCCESS;
}

PPCAPI LONG RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, LPDWORD cchClass, LPDWORD reserved,
                             LPDWORD subKeys, LPDWORD maxSubKeyLen, LPDWORD maxClassLen,
                             LPDWORD values, LPDWORD maxValueNameLen, LPDWORD maxValueLen,
                             LPDWORD securityDescriptor, FILETIME* lastWriteTime) {
  auto& registry = enter();
  auto id = registry.key_of(key);
  if (!id.ok()) return id.code();
  auto info = registry.key_info(*id);
  if (!info.ok()) return info.code();
  const auto put = [](LPDWORD out, std::size_t value) {
    if (out != nullptr) *out = static_cast<DWORD>(value);
  };
  ppc::registry::report_no_class(keyClass, cchClass);
  put(subKeys, info->subkeys);
  put(maxSubKeyLen, info->max_subkey_name);
  put(maxClassLen, 0);
  put(values, info->values);
  put(maxValueNameLen, info->max_value_name);
  put(maxValueLen, info->max_value_size);
  put(securityDescriptor, 0);
  ppc::registry::report_no_time(lastWriteTime);
  return ERROR_SUCCESS;
}
