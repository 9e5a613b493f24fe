#include "resident/NotificationIcons.h"

#include "KivoplusIds.h"
#include "Resident.h"
#include "ppc/resources.h"
#include "ppc/shell.h"

namespace {

NOTIFYICONDATAW mainIcon = {};
bool messengerIconShown = false;

}  // namespace

void AddMainIcon(HWND owner) {
  mainIcon = NOTIFYICONDATAW{};
  mainIcon.cbSize = PPC_NOTIFYICONDATA_HANDSET_SIZE;
  mainIcon.hWnd = owner;
  mainIcon.uID = kIconMain;
  mainIcon.uFlags = NIF_MESSAGE | NIF_ICON;
  mainIcon.uCallbackMessage = MSG_ICON_MAIN;
  mainIcon.hIcon = reinterpret_cast<HICON>(
      LoadImageW(instanceHandle, MAKEINTRESOURCE(kIconMainPicture), IMAGE_ICON, 16, 16, 0));
  Shell_NotifyIcon(NIM_ADD, &mainIcon);
}

void RemoveAllIcons(HWND owner) {
  NOTIFYICONDATAW record = {};
  record.cbSize = PPC_NOTIFYICONDATA_HANDSET_SIZE;
  record.hWnd = owner;
  for (UINT id = kIconFirstStatus; id <= kIconLastStatus; ++id) {
    record.uID = id;
    Shell_NotifyIcon(NIM_DELETE, &record);
  }
  record.uID = kIconMain;
  Shell_NotifyIcon(NIM_DELETE, &record);
}

// NOTE: the status icons and the main icon's animation come with the icon refresh; until then
// only the main icon is shown.
void RefreshIcons() {}
void AnimateMainIcon(bool) {}
bool MessengerIconShown() { return messengerIconShown; }
