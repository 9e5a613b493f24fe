// The resident program's pictures of the special shortcut entries, shared by the Options list
// and the add-application tree.
#include "KivoplusIds.h"
#include "ppc/files.h"
#include "ppc/resources.h"
#include "ppc/user.h"
#include "profiles/WindowNames.h"
#include "shortcuts/AddApplicationDialog.h"
#include "shortcuts/ShortcutIcons.h"
#include "shortcuts/ShortcutList.h"

extern HINSTANCE instanceHandle;

namespace {

// Resource pictures by row; 0 where the row shows its program's own icon.
const UINT kSpecialIcons[kSpecialShortcutCount] = {kIconToday,
                                                   kIconAddRingtone,
                                                   0,
                                                   kIconButtonLock,
                                                   kIconRegional,
                                                   kIconRemovePrograms,
                                                   kIconScreen,
                                                   kIconBeam,
                                                   0,
                                                   0,
                                                   kIconConnections,
                                                   kIconSoftReset};

// The Bluetooth row's target, "*.bt", is a code and not a file, so SpecialEntryIcon swaps in one
// of these two paths before it extracts an icon.
constexpr WCHAR kBluetoothProgram[] = u"\\Windows\\BTCplCE.exe";
constexpr WCHAR kBluetoothFallback[] = u"\\Windows\\BTSetting.exe";

}  // namespace

// Loaded without LR_SHARED, so each call makes a separate icon that the caller has to destroy.
HICON SmallResourceIcon(UINT id) {
  return reinterpret_cast<HICON>(
      LoadImageW(instanceHandle, MAKEINTRESOURCE(id), IMAGE_ICON, 16, 16, 0));
}

// The row number indexes both kSpecialIcons and SpecialShortcutTable, so the two must keep the
// same row order: a row moved in one of them alone would show another entry's picture. Row 2, for
// example, has no resource picture and takes its icon from \Windows\BackLight.exe.
HICON SpecialEntryIcon(int row) {
  if (row < 0 || row >= kSpecialShortcutCount) return nullptr;
  if (kSpecialIcons[row]) return SmallResourceIcon(kSpecialIcons[row]);
  const WCHAR* file = SpecialShortcutTable[row].target;
  if (EqualNoCase(file, u"*.bt"))
    file = GetFileAttributesW(kBluetoothProgram) != INVALID_FILE_ATTRIBUTES ? kBluetoothProgram
                                                                            : kBluetoothFallback;
  // Icon 0 is the first icon in the program; null comes back when the file yields none.
  return ExtractFileIcon(file, 0, IconSize::Small);
}
