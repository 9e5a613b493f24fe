// The card menu and the Inbox hook's menu item.
// NOTE: both need the platform's popup menus; until they are built the card is beamed at once
// and the Inbox menu is left as it is.
#include "contacts/AddSender.h"
#include "contacts/BusinessCard.h"
#include "resident/Subclass.h"

void ShowCardMenu(int, int) { SendBusinessCardByIrDA(); }

LRESULT InboxMessageWindowHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return CallOriginalProc(window, message, wParam, lParam);
}
