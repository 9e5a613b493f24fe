// "Add Sender to Contact": an item the program adds to the Inbox message window's menu, which
// saves the sender's number as a new contact after asking for a first and a last name.
#pragma once

#include "ppc/dialogs.h"
#include "ppc/pim.h"
#include "ppc/user.h"

// The contacts database's name, read once at start-up (empty when it cannot be read or does not
// fit).
extern WCHAR ContactsDatabaseName[128];
void LoadContactsDatabaseName();

// Every character a digit, "+", ";" or a blank (an empty text too).
bool IsPhoneNumberText(const WCHAR* text);

// The properties of a new contact, in the order they are written; texts point into the record's
// own buffers.
struct SenderContact {
  WCHAR firstName[256];
  WCHAR lastName[256];
  WCHAR fileAs[256 + 2 + 256];
  WCHAR mobile[256];
  CEPROPVAL properties[4];
  int count;
};
// Builds the contact from the dialog's names and the sender text.
void BuildSenderContact(const WCHAR* first, const WCHAR* last, const WCHAR* sender,
                        SenderContact& contact);

// The procedure put on the message window, and the dialog it opens.
LRESULT InboxMessageWindowHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR AddSenderDialog(HWND owner);
