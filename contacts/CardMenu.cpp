// The card menu: infrared or, where the Bluetooth card program is installed, Bluetooth.
#include "KivoplusIds.h"
#include "Resident.h"
#include "contacts/BusinessCard.h"
#include "ppc/files.h"
#include "ppc/menus.h"

void ShowCardMenu(int x, int y) {
  // Without Bluetooth there is nothing to choose.
  if (GetFileAttributesW(u"\\Windows\\BTBusinessCard.exe") == INVALID_FILE_ATTRIBUTES) {
    SendBusinessCardByIrDA();
    return;
  }
  if (x == 0 && y == 0) {
    x = GetSystemMetrics(SM_CXSCREEN);
    y = GetSystemMetrics(SM_CYSCREEN) - 26;
  }
  HMENU menu = LoadMenuW(instanceHandle, MAKEINTRESOURCEW(kMenuTaskAndCard));
  if (!menu) return;
  if (HMENU card = GetSubMenu(menu, 1))
    TrackPopupMenuEx(card, TPM_BOTTOMALIGN | TPM_CENTERALIGN, x, y - 10, mainWindow, nullptr);
  DestroyMenu(menu);
}
