/*
 * Turns the registry's Today item keys into plain records and writes the enabled switch back. The
 * reader walks the subkeys of one root key, fills a record from each key it can open and sorts the
 * result. A registration that cannot be used stays in the list with its problem filled in, so a
 * caller must look at that field before using the library path. Nothing is cached: each call opens
 * the registry afresh.
 */
#include "shell/TodayItems.h"

#include <algorithm>

#include "kernel/CaseFold.h"
#include "ppc/registry.h"
#include "ppc/today.h"

namespace ppc::shell {

namespace {

constexpr DWORD kMaxKeyName = 255;

// A missing value, another type and a wrong size all give the fallback, so a malformed number
// behaves as if it were absent.
DWORD read_number(HKEY key, const char16_t* name, DWORD fallback) {
  DWORD value = 0, type = 0, size = sizeof value;
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
          ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof value)
    return fallback;
  return value;
}

// A string value that fits `limit` characters; false when missing, not a string or too long.
bool read_text(HKEY key, const char16_t* name, std::size_t limit, std::u16string& out) {
  DWORD type = 0, size = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ))
    return false;
  // The size is in bytes. For "a.dll" stored with its terminator it is 12, so the buffer gets 7
  // units; the second query reports 12 again, the resize leaves 6 and the cut at the first null
  // leaves 5.
  std::u16string buffer(size / 2 + 1, u'\0');
  DWORD got = static_cast<DWORD>(buffer.size() * 2);
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &got) !=
      ERROR_SUCCESS)
    return false;
  buffer.resize(std::min<std::size_t>(buffer.size(), got / 2));
  if (const auto end = buffer.find(u'\0'); end != std::u16string::npos) buffer.resize(end);
  if (buffer.size() > limit) return false;
  out = buffer;
  return true;
}

}  // namespace

std::vector<TodayItemRegistration> read_today_items() {
  std::vector<TodayItemRegistration> items;
  HKEY root = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kTodayItemsKey, 0, 0, &root) != ERROR_SUCCESS) return items;
  for (DWORD index = 0;; ++index) {
    char16_t name[kMaxKeyName + 1] = {};
    DWORD length = kMaxKeyName + 1;
    const LONG status =
        RegEnumKeyExW(root, index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status != ERROR_SUCCESS) continue;
    TodayItemRegistration item;
    item.name = name;
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, name, 0, 0, &key) != ERROR_SUCCESS) continue;
    item.type = read_number(key, u"Type", TODAY_ITEM_CUSTOM);
    item.enabled = read_number(key, u"Enabled", 1) != 0;
    item.options = read_number(key, u"Options", 0) != 0;
    // An item without an order gets the largest DWORD and so sorts behind the items with smaller
    // numbers.
    item.order = read_number(key, u"Order", 0xFFFFFFFFu);
    item.flags = read_number(key, u"Flags", 0);
    if (item.name.size() >= TODAY_MAX_ITEM_NAME) {
      item.problem = "the item's name is longer than " + std::to_string(TODAY_MAX_ITEM_NAME - 1) +
                     " characters";
    } else if (item.type == TODAY_ITEM_CUSTOM &&
               !read_text(key, u"DLL", TODAY_MAX_PATH - 1, item.dll)) {
      item.problem = "the item has no \"DLL\" value naming its library (or a path too long)";
    }
    RegCloseKey(key);
    items.push_back(std::move(item));
  }
  RegCloseKey(root);
  std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
    if (a.order != b.order) return a.order < b.order;
    return kernel::fold_case(a.name) < kernel::fold_case(b.name);
  });
  return items;
}

bool set_today_item_enabled(const std::u16string& name, bool enabled) {
  // A backslash would make the path reach a key below an item's own, so such a name is refused.
  if (name.empty() || name.size() > kMaxKeyName || name.find(u'\\') != std::u16string::npos)
    return false;
  HKEY key = nullptr;
  const std::u16string path = std::u16string(kTodayItemsKey) + u"\\" + name;
  // Opening the key, not creating it, makes an unregistered name fail here instead of adding a
  // registration.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, 0, &key) != ERROR_SUCCESS) return false;
  const DWORD value = enabled ? 1 : 0;
  const LONG status = RegSetValueExW(key, u"Enabled", 0, REG_DWORD,
                                     reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

}  // namespace ppc::shell
