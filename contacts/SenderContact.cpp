// The new contact built from a text message's sender, and where contacts are kept.
#include "contacts/AddSender.h"

#include "ppc/registry.h"

WCHAR ContactsDatabaseName[128] = {};

namespace {

int Length(const WCHAR* text) {
  int n = 0;
  while (text[n]) ++n;
  return n;
}

// Copies up to `count` units, stopping at a terminator or at `size` - 1, and ends the result.
// `size` must be at least 1.
void Copy(WCHAR* out, int size, const WCHAR* text, int count) {
  int i = 0;
  for (; i < count && i < size - 1 && text[i]; ++i) out[i] = text[i];
  out[i] = 0;
}

// Stores the pointer, not the text, so the properties are good only while this same `contact`
// lives; a copy of the struct would still point into the first one. The array's four entries
// suffice because the builder adds a first name, a last name, one file-as text and a number at
// most once each.
void AddText(SenderContact& contact, CEPROPID id, WCHAR* text) {
  CEPROPVAL& value = contact.properties[contact.count++];
  value.propid = id;
  value.wLenData = 0;
  value.wFlags = 0;
  value.val.lpwstr = text;
}

}  // namespace

void LoadContactsDatabaseName() {
  // Emptied first, so each early way out leaves an empty name.
  ContactsDatabaseName[0] = 0;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Explorer\\Database", 0, 0, &key) != ERROR_SUCCESS) return;
  WCHAR name[256] = {};
  DWORD size = sizeof name - sizeof(WCHAR);  // the last unit stays a terminator
  DWORD type = 0;
  if (RegQueryValueExW(key, u"ContactsDatabase", nullptr, &type, reinterpret_cast<BYTE*>(name),
                       &size) == ERROR_SUCCESS &&
      type == REG_SZ && Length(name) < 128) {
    // A longer name cannot be the database's; it leaves the name empty rather than cut.
    Copy(ContactsDatabaseName, 128, name, 127);
  }
  RegCloseKey(key);
}

bool IsPhoneNumberText(const WCHAR* text) {
  for (int i = 0; text[i]; ++i) {
    const WCHAR c = text[i];
    if (!((c >= u'0' && c <= u'9') || c == u'+' || c == u';' || c == u' ')) return false;
  }
  return true;
}

void BuildSenderContact(const WCHAR* first, const WCHAR* last, const WCHAR* sender,
                        SenderContact& contact) {
  contact.count = 0;
  Copy(contact.firstName, 256, first, 255);
  Copy(contact.lastName, 256, last, 255);
  contact.fileAs[0] = 0;
  contact.mobile[0] = 0;
  if (contact.firstName[0]) AddText(contact, PIMPR_FIRST_NAME, contact.firstName);
  if (contact.lastName[0]) AddText(contact, PIMPR_LAST_NAME, contact.lastName);
  if (contact.firstName[0] && contact.lastName[0]) {
    const int lastLength = Length(contact.lastName);
    // "Ray" and "Ann" give "Ray, Ann": the separator goes in at 3, over the terminator, and the
    // first name at 5. At the longest this takes 255 + 2 + 255 units and a terminator, 513 of the
    // 514.
    Copy(contact.fileAs, 514, contact.lastName, lastLength);
    Copy(contact.fileAs + lastLength, 514 - lastLength, u", ", 2);
    Copy(contact.fileAs + lastLength + 2, 514 - lastLength - 2, contact.firstName, 255);
    AddText(contact, PIMPR_FILEAS, contact.fileAs);
  } else if (contact.firstName[0] || contact.lastName[0]) {
    // With a single name, that name alone serves as the file-as text.
    Copy(contact.fileAs, 514, contact.firstName[0] ? contact.firstName : contact.lastName, 255);
    AddText(contact, PIMPR_FILEAS, contact.fileAs);
  }
  if (sender[0]) {
    // The number runs to the first blank; a trailing ";" is the messaging program's separator.
    int n = 0;
    while (sender[n] && sender[n] != u' ' && n < 255) ++n;
    // For "+123; 456" `n` stops at 5, "+123;" is copied, and dropping the last unit leaves "+123".
    // The test for `n` > 0 below keeps the index from going under zero.
    Copy(contact.mobile, 256, sender, n);
    if (n > 0 && contact.mobile[n - 1] == u';') contact.mobile[n - 1] = 0;
    AddText(contact, PIMPR_MOBILE_TELEPHONE_NUMBER, contact.mobile);
  }
}
