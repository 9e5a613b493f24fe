// The business card and add-sender parts of the program.
// NOTE: the card menu, the infrared send, the add-sender hook and the contacts database name
// come with the contact exchange; until then they do nothing.
#include "contacts/ContactsDatabase.h"
#include "resident/MainHandlers.h"
#include "resident/Subclass.h"

void LoadContactsDatabaseName() {}
void ShowCardMenu(int, int) {}
void SendCardByInfrared() {}

LRESULT AddSenderDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return CallOriginalProc(window, message, wParam, lParam);
}
