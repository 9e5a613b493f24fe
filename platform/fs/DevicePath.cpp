#include "fs/DevicePath.h"

#include "kernel/Text.h"

namespace ppc::fs {

namespace {

enum class NameCheck { Ok, Escape, Invalid };

NameCheck check_name(std::u16string_view name, bool wildcards_allowed) {
  if (name.empty() || name == u"." || name == u"..") return NameCheck::Escape;
  for (char16_t unit : name) {
    // Separators of other systems and the drive or stream colon could change what the name
    // means on the host or on another reader of the image; control characters (NUL among
    // them) could cut the name short.
    if (unit == u'/' || unit == u'\\' || unit == u':' || unit < 0x20 || unit == 0x7F) {
      return NameCheck::Escape;
    }
    if (unit == u'<' || unit == u'>' || unit == u'"' || unit == u'|') return NameCheck::Invalid;
    if ((unit == u'*' || unit == u'?') && !wildcards_allowed) return NameCheck::Invalid;
  }
  return NameCheck::Ok;
}

}  // namespace

Result<DevicePath> DevicePath::parse(std::u16string_view text, Wildcards wildcards) {
  if (text.empty()) return Failure{ERROR_PATH_NOT_FOUND};
  if (text.size() > kMaxDevicePath) return Failure{ERROR_FILENAME_EXCED_RANGE};
  // A UNC name (`\\server\share`) names another machine.
  if (text.size() >= 2 && text[0] == u'\\' && text[1] == u'\\')
    return Failure{ERROR_PATH_NOT_FOUND};
  // A lone surrogate has no host spelling.
  if (!kernel::utf16_to_utf8(text)) return Failure{ERROR_PATH_NOT_FOUND};

  DevicePath path;
  std::u16string_view rest = text;
  if (rest.front() == u'\\') rest.remove_prefix(1);
  if (!rest.empty() && rest.back() == u'\\') {
    path.trailing_separator_ = true;
    rest.remove_suffix(1);
  }
  while (!rest.empty()) {
    std::size_t end = rest.find(u'\\');
    std::u16string_view name = rest.substr(0, end);
    bool last = end == std::u16string_view::npos;
    switch (check_name(name, last && wildcards == Wildcards::Allowed)) {
      case NameCheck::Escape: return Failure{ERROR_PATH_NOT_FOUND};
      case NameCheck::Invalid: return Failure{ERROR_INVALID_NAME};
      case NameCheck::Ok: break;
    }
    path.names_.emplace_back(name);
    if (last) break;
    rest.remove_prefix(end + 1);
    // `a\\b` has an empty name in the middle.
    if (rest.empty()) return Failure{ERROR_PATH_NOT_FOUND};
  }
  // The root written with a trailing separator (`\`) is just the root.
  if (path.names_.empty()) path.trailing_separator_ = false;
  return path;
}

DevicePath DevicePath::parent() const {
  DevicePath parent;
  parent.names_.assign(names_.begin(), names_.end() - 1);
  return parent;
}

std::u16string DevicePath::to_string() const {
  if (names_.empty()) return u"\\";
  std::u16string out;
  for (const auto& name : names_) {
    out += u'\\';
    out += name;
  }
  return out;
}

bool is_presentable_name(std::u16string_view name) {
  // The name must fit the find data's 260-unit name buffer with its terminator.
  return name.size() <= kMaxDevicePath && check_name(name, false) == NameCheck::Ok;
}

}  // namespace ppc::fs
