// The Today plug-in's side of the phone profile list dialog: its current profile is the item's
// own phoneProfileIndex, and a new choice is written as "phnProfile" by the plug-in itself; the
// resident program, which keeps the same index, is told to read it again.
#ifdef KIVO_TODAY_PLUGIN

#include "ppc/user.h"
#include "profiles/KivoRegistry.h"
#include "profiles/ProfileDialogs.h"
#include "today/Today.h"

namespace {

// The resident program's main window class.
constexpr WCHAR kResidentClass[] = u"__KIVOPLUS__";

void SaveCurrentPhoneProfileIndex() {
  HKEY key = CreateKivoKey(nullptr);
  if (!key) return;
  WriteRegNumber(key, u"phnProfile", today.phoneProfileIndex);
  RegCloseKey(key);
}

}  // namespace

int CurrentPhoneProfileIndex() { return today.phoneProfileIndex; }

void SetCurrentPhoneProfileIndex(int index) { today.phoneProfileIndex = index; }

void PersistCurrentPhoneProfileIndex(HWND dialog) {
  SaveCurrentPhoneProfileIndex();
  if (HWND resident = FindWindowW(kResidentClass, nullptr))
    PostMessageW(resident, MSG_RELOAD_PHONE_PROFILE, 0,
                 reinterpret_cast<LPARAM>(GetParent(dialog)));
}

#endif
