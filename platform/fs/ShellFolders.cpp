/*
 * Looks up a CSIDL_ number in a fixed switch. The returned views point at string literals, so they
 * stay valid for the whole run and callers can keep them without copying.
 */
#include "fs/ShellFolders.h"

#include "ppc/files.h"

namespace ppc::fs {

std::optional<std::u16string_view> special_folder_path(int csidl) {
  switch (csidl) {
    case CSIDL_PROGRAMS: return u"\\Windows\\Start Menu\\Programs";
    case CSIDL_PERSONAL: return u"\\My Documents";
    case CSIDL_FAVORITES: return u"\\Windows\\Favorites";
    case CSIDL_STARTUP: return u"\\Windows\\StartUp";
    case CSIDL_STARTMENU: return u"\\Windows\\Start Menu";
    case CSIDL_DESKTOPDIRECTORY: return u"\\Windows\\Desktop";
    case CSIDL_FONTS: return u"\\Windows\\Fonts";
    case CSIDL_WINDOWS: return u"\\Windows";
    default: return std::nullopt;
  }
}

}  // namespace ppc::fs
