// ExtractIconExW and SHGetFileInfoW: icons of files as drawing objects of the caller's.
#include <algorithm>

#include "fs/FileSystem.h"
#include "gdi/Gdi.h"
#include "kernel/Current.h"
#include "kernel/Device.h"
#include "ppc/files.h"
#include "ppc/registry.h"
#include "ppc/shellapi.h"
#include "shell/FileIcons.h"

namespace {

using ppc::shell::FileIcon;

constexpr int kLargeSize = 32;
constexpr int kSmallSize = 16;

// Picks the image whose longer side is nearest to `size`, and the larger one on a tie: for 32,
// sides 16 and 48 are both 16 away, so 48 wins. Returns null when there is no image or the icon
// cannot be made.
HICON make_icon(const FileIcon& icon, int size) {
  if (icon.images.empty()) return nullptr;
  const ppc::gdi::IconImage* best = &icon.images.front();
  for (const auto& image : icon.images) {
    const int side = std::max(image.size().width, image.size().height);
    const int best_side = std::max(best->size().width, best->size().height);
    if (std::abs(side - size) < std::abs(best_side - size) ||
        (std::abs(side - size) == std::abs(best_side - size) && side > best_side))
      best = &image;
  }
  auto made = ppc::gdi::Icon::make({*best});
  if (!made) return nullptr;
  made->set_resource_id(icon.id);
  return ppc::gdi::current_gdi().add_icon(made);
}

std::u16string_view file_name(std::u16string_view path) {
  const auto slash = path.find_last_of(u'\\');
  return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

// Searches only the last path component, so a dot in a folder name does not count. The result
// keeps its dot: "\\a.b\\notes.txt" gives ".txt" and "\\a.b\\notes" gives an empty string.
std::u16string extension_of(std::u16string_view path) {
  const std::u16string_view name = file_name(path);
  const auto dot = name.find_last_of(u'.');
  return dot == std::u16string_view::npos ? std::u16string() : std::u16string(name.substr(dot));
}

// The default value of an HKEY_CLASSES_ROOT key, or empty.
std::u16string class_value(const std::u16string& key) {
  HKEY handle = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
    return {};
  WCHAR text[261] = {};
  DWORD type = 0;
  // One character is held back from the zeroed buffer, so the text stays terminated even if the
  // stored value has no terminator. A value too long for the other 260 characters makes the query
  // fail and reads as empty.
  DWORD size = sizeof text - sizeof(WCHAR);
  const LONG read =
      RegQueryValueExW(handle, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(text), &size);
  RegCloseKey(handle);
  return read == ERROR_SUCCESS && type == REG_SZ ? std::u16string(text) : std::u16string();
}

// The icon a file type's "DefaultIcon" names ("file,index"), when it has one.
std::optional<FileIcon> type_icon(ppc::kernel::Device& device, const std::u16string& extension) {
  if (extension.empty()) return std::nullopt;
  // Two steps through the registry: the extension's key names a type, and that type's DefaultIcon
  // subkey names the icon.
  const std::u16string type = class_value(extension);
  if (type.empty()) return std::nullopt;
  const std::u16string value = class_value(type + u"\\DefaultIcon");
  if (value.empty()) return std::nullopt;
  const auto comma = value.find(u',');
  // Without a comma the whole value is the file name and the index stays 0.
  const std::u16string file = value.substr(0, comma);
  int index = 0;
  if (comma != std::u16string::npos) {
    std::size_t i = comma + 1;
    const bool negative = i < value.size() && value[i] == u'-';
    if (negative) ++i;
    // Parsing stops at the first character that is not a digit, so "app.dll,-101" gives -101 and
    // "app.dll,x" gives 0.
    for (; i < value.size() && value[i] >= u'0' && value[i] <= u'9'; ++i)
      index = index * 10 + (value[i] - u'0');
    if (negative) index = -index;
  }
  const auto icons = ppc::shell::icons_of_file(device, file);
  // Zero and above is a position in the file's icon list; below zero is a resource id with its
  // sign turned, so -101 looks for id 101.
  if (index >= 0) {
    if (static_cast<std::size_t>(index) < icons.size()) return icons[index];
    return std::nullopt;
  }
  for (const auto& icon : icons)
    if (icon.id == -index) return icon;
  return std::nullopt;
}

// Cuts text to N - 1 characters so that the terminator fits: an array of 80 takes at most 79.
template <std::size_t N>
void copy_text(WCHAR (&target)[N], std::u16string_view text) {
  const std::size_t n = std::min(text.size(), N - 1);
  std::copy_n(text.begin(), n, target);
  target[n] = 0;
}

}  // namespace

UINT ExtractIconExW(LPCWSTR file, int index, HICON* large, HICON* small, UINT count) {
  ppc::kernel::checkpoint();
  if (!file) {
    ppc::kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto& device = ppc::kernel::current_device();
  const auto icons = ppc::shell::icons_of_file(device, file);
  // Index -1 asks for the number of icons only when both arrays are null; otherwise it falls
  // through and means resource id 1.
  if (index == -1 && !large && !small) return static_cast<UINT>(icons.size());
  // These pointers refer into `icons`, which must stay unchanged until the handles are made.
  std::vector<const FileIcon*> chosen;
  if (index >= 0) {
    for (std::size_t i = static_cast<std::size_t>(index); i < icons.size() && chosen.size() < count;
         ++i)
      chosen.push_back(&icons[i]);
  } else if (count > 0) {
    // A negative index names one resource, so at most one icon is chosen however large `count` is.
    for (const auto& icon : icons)
      if (icon.id == -index) {
        chosen.push_back(&icon);
        break;
      }
  }
  // Slots beyond the chosen icons are left untouched. A chosen icon whose handle could not be made
  // puts null in its slot and is still counted in the result.
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    if (large) large[i] = make_icon(*chosen[i], kLargeSize);
    if (small) small[i] = make_icon(*chosen[i], kSmallSize);
  }
  if (chosen.empty()) ppc::kernel::set_last_error(ERROR_FILE_NOT_FOUND);
  return static_cast<UINT>(chosen.size());
}

// Fills only the fields that `flags` asks for, and the path must exist even when just a name or
// type is wanted. Returns 1 once the path is found, so a caller must check hIcon itself: it is
// null when no picture could be had.
DWORD_PTR SHGetFileInfoW(LPCWSTR path, DWORD, SHFILEINFO* info, UINT size, UINT flags) {
  ppc::kernel::checkpoint();
  if (!path || !info || size != sizeof(SHFILEINFO)) {
    ppc::kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto& device = ppc::kernel::current_device();
  const DWORD attributes = device.files().attributes(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    ppc::kernel::set_last_error(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  const std::u16string extension = extension_of(path);
  auto* table = ppc::shell::file_icons(device);
  if (flags & SHGFI_ICON) {
    std::optional<FileIcon> icon;
    if (folder) {
      if (table) icon = table->shell_icon(ppc::shell::ShellIcon::Folder);
    } else {
      // For a file the choice goes from specific to general: its own first icon, then the one
      // registered for its type, then the shell's document picture. `table` may be null, in which
      // case the last step is skipped.
      const auto own = ppc::shell::icons_of_file(device, path);
      if (!own.empty()) icon = own.front();
      if (!icon) icon = type_icon(device, extension);
      if (!icon && table) icon = table->shell_icon(ppc::shell::ShellIcon::Document);
    }
    info->hIcon =
        icon ? make_icon(*icon, (flags & SHGFI_SMALLICON) ? kSmallSize : kLargeSize) : nullptr;
    info->iIcon = 0;
  }
  if (flags & SHGFI_DISPLAYNAME) copy_text(info->szDisplayName, file_name(path));
  if (flags & SHGFI_TYPENAME) {
    std::u16string type;
    if (folder) {
      type = u"Folder";
    } else {
      const std::u16string lower = extension;
      std::u16string folded;
      // Only A to Z are folded, and only for the ".exe" test; the registry lookup and the fallback
      // text use the extension as spelled in the path.
      for (char16_t c : lower)
        folded += (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
      if (folded == u".exe")
        type = u"Application";
      else if (!extension.empty())
        type = class_value(extension);
      // With no registered type name, "notes.TXT" becomes "TXT File" and a name without an
      // extension becomes "File".
      if (type.empty()) type = extension.empty() ? u"File" : extension.substr(1) + u" File";
    }
    copy_text(info->szTypeName, type);
  }
  if (flags & SHGFI_ATTRIBUTES) info->dwAttributes = attributes;
  return 1;
}
