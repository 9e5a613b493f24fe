// Saving a text message's sender as a contact.
#include "contacts/AddSender.h"

#include "KivoplusIds.h"
#include "Resident.h"
#include "ppc/dialogbox.h"
#include "ppc/dialogs.h"
#include "ppc/menus.h"
#include "resident/Subclass.h"

namespace {

constexpr int kSenderControl = 33085;
constexpr UINT kMessageMenuPopup = 32722;
constexpr UINT kCommandAddSender = 12289;

// The sender captured when the command was chosen, for the dialog.
WCHAR senderText[256] = {};

INT_PTR AddSenderDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    // FALSE tells the dialog manager to keep the focus set here.
    case WM_INITDIALOG: SetFocus(GetDlgItem(dialog, kControlFirstName)); return FALSE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        WCHAR first[256] = {};
        WCHAR last[256] = {};
        GetDlgItemTextW(dialog, kControlFirstName, first, 256);
        GetDlgItemTextW(dialog, kControlLastName, last, 256);
        SenderContact contact;
        BuildSenderContact(first, last, senderText, contact);
        // A sender alone gives one property and is not saved. One name adds two, itself and the
        // file-as text, and both names add three.
        if (contact.count >= 2) {
          CEOID oid = 0;
          // With a zero object id the database is opened by its name.
          HANDLE database = CeOpenDatabase(&oid, ContactsDatabaseName, PIMPR_FILEAS, 0, nullptr);
          if (database != INVALID_HANDLE_VALUE) {
            // Record id 0 creates a new record. The properties point into `contact`, which must
            // therefore still be in scope here.
            CeWriteRecordProps(database, 0, static_cast<WORD>(contact.count), contact.properties);
            CloseHandle(database);
          }
        }
        EndDialog(dialog, 1);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      break;
  }
  return FALSE;
}

}  // namespace

LRESULT InboxMessageWindowHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITMENUPOPUP && LOWORD(lParam) == kMessageMenuPopup) {
    WCHAR sender[256] = {};
    GetDlgItemTextW(window, kSenderControl, sender, 256);
    HMENU popup = reinterpret_cast<HMENU>(wParam);
    // The item is greyed where it exists but never added for a text that is no number. Otherwise
    // enabling it doubles as the test for its presence: -1 means it is not in the menu yet, so it
    // is appended once and merely enabled on later openings.
    if (!IsPhoneNumberText(sender)) {
      EnableMenuItem(popup, kCommandAddSender, UINT{MF_BYCOMMAND} | UINT{MF_GRAYED});
    } else if (EnableMenuItem(popup, kCommandAddSender, UINT{MF_BYCOMMAND} | UINT{MF_ENABLED}) ==
               static_cast<UINT>(-1)) {
      AppendMenuW(popup, MF_STRING, kCommandAddSender, u"Add Sender to Contact");
    }
  } else if (message == WM_COMMAND && wParam == kCommandAddSender) {
    // Copied before the dialog opens, because the dialog procedure reads this buffer only when OK
    // is pressed. The command is not passed on to the original procedure.
    GetDlgItemTextW(window, kSenderControl, senderText, 256);
    AddSenderDialog(window);
    return 0;
  }
  // The menu message also ends up here, so the window's own handling still runs after the item is
  // set.
  return CallOriginalProc(window, message, wParam, lParam);
}

INT_PTR AddSenderDialog(HWND owner) {
  return DialogBoxParamW(instanceHandle, MAKEINTRESOURCEW(kDialogAddSender), owner,
                         AddSenderDialogProc, 0);
}
