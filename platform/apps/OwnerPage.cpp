/*
 * Builds the owner page as six rows of label and box, filled from the registry, and writes the
 * boxes back on saving. Name, company, address, telephone and e-mail travel together as one
 * encoded binary value; the notes are a string value of their own. The box ids count up from
 * kOwnerFirstBox, and the table of labels, the list of values and the offsets used in saving all
 * follow that one order, so they must change together.
 */
#include "apps/OwnerPage.h"

#include <string>
#include <vector>

#include "apps/AppSupport.h"
#include "pim/OwnerRecord.h"
#include "ppc/controls.h"
#include "ppc/dialogbox.h"
#include "ppc/edit.h"
#include "ppc/registry.h"

namespace ppc::apps {

namespace {

constexpr char16_t kOwnerKey[] = u"ControlPanel\\Owner";
constexpr int kLabelWidth = 64;
constexpr int kRowHeight = 22;

struct Box {
  const char16_t* label;
  int limit;  // characters the record (or the notes value) holds
};
// In the record's order, then the notes.
constexpr Box kBoxes[] = {{u"Name:", 35},      {u"Company:", 35}, {u"Address:", 185},
                          {u"Telephone:", 24}, {u"E-mail:", 36},  {u"Notes:", 193}};

std::u16string read_string(HKEY key, const char16_t* name) {
  WCHAR text[256] = {};
  // One character is held back and the array starts zeroed, so the text is terminated even when
  // the stored string is not: at most 510 of the 512 bytes are filled.
  DWORD size = sizeof text - sizeof(WCHAR);
  DWORD type = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) !=
          ERROR_SUCCESS ||
      type != REG_SZ)
    return {};
  return text;
}

// A missing key or value is no error: what cannot be read keeps its default.
pim::OwnerInfo read_owner() {
  pim::OwnerInfo owner;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kOwnerKey, 0, 0, &key) != ERROR_SUCCESS) return owner;
  // Zero-filled at full size, so a shorter stored value is decoded with zeros after it.
  std::vector<std::uint8_t> record(pim::kOwnerRecordBytes, 0);
  DWORD size = static_cast<DWORD>(record.size());
  DWORD type = 0;
  if (RegQueryValueExW(key, u"Owner", nullptr, &type, record.data(), &size) == ERROR_SUCCESS)
    owner = pim::decode_owner_record(record);
  // Must follow the decoding, which replaces the whole structure.
  owner.notes = read_string(key, u"Notes");
  RegCloseKey(key);
  return owner;
}

std::u16string box_text(HWND dialog, int id) {
  // Holds 255 characters and the terminator, more than the largest limit in kBoxes, 193.
  WCHAR text[256] = {};
  GetDlgItemTextW(dialog, id, text, 256);
  return text;
}

}  // namespace

void create_owner_page(HWND dialog) {
  RECT client{};
  GetClientRect(dialog, &client);
  const pim::OwnerInfo owner = read_owner();
  const std::u16string* values[] = {&owner.name,      &owner.company, &owner.address,
                                    &owner.telephone, &owner.email,   &owner.notes};
  int y = 6;
  for (int i = 0; i < 6; ++i) {
    CreateWindowExW(0, u"Static", kBoxes[i].label, WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 6,
                    y + 3, kLabelWidth, kRowHeight - 4, dialog, nullptr, nullptr, nullptr);
    // With a client width of 240 the box starts at 70 and is 240 - 64 - 12 = 164 wide, which
    // leaves 6 free at the right.
    HWND box = CreateWindowExW(
        0, u"Edit", values[i]->c_str(),
        WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 6 + kLabelWidth, y,
        client.right - kLabelWidth - 12, kRowHeight - 2, dialog,
        reinterpret_cast<HMENU>(static_cast<std::intptr_t>(kOwnerFirstBox + i)), nullptr, nullptr);
    // The limit holds for typing only; text already in the box is not cut by it.
    SendMessageW(box, EM_LIMITTEXT, static_cast<WPARAM>(kBoxes[i].limit), 0);
    y += kRowHeight;
  }
  SetFocus(GetDlgItem(dialog, kOwnerFirstBox));
}

void save_owner_page(HWND dialog) {
  pim::OwnerInfo owner;
  owner.name = box_text(dialog, kOwnerFirstBox);
  owner.company = box_text(dialog, kOwnerFirstBox + 1);
  owner.address = box_text(dialog, kOwnerFirstBox + 2);
  owner.telephone = box_text(dialog, kOwnerFirstBox + 3);
  owner.email = box_text(dialog, kOwnerFirstBox + 4);
  owner.notes = box_text(dialog, kOwnerFirstBox + 5).substr(0, pim::kOwnerNotesUnits);
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kOwnerKey, 0, nullptr, 0, 0, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    trace("app.owner-save", {{"result", "the key cannot be opened"}});
    return;
  }
  const auto record = pim::encode_owner_record(owner);
  const LONG saved_record = RegSetValueExW(key, u"Owner", 0, REG_BINARY, record.data(),
                                           static_cast<DWORD>(record.size()));
  // The size counts the terminator and is in bytes: 5 characters are written as 12 bytes. This
  // write is tried even if the record's failed, and "saved" is traced only when both succeeded.
  const LONG saved_notes =
      RegSetValueExW(key, u"Notes", 0, REG_SZ, reinterpret_cast<const BYTE*>(owner.notes.c_str()),
                     static_cast<DWORD>((owner.notes.size() + 1) * sizeof(WCHAR)));
  RegCloseKey(key);
  trace("app.owner-save", {{"result", saved_record == ERROR_SUCCESS && saved_notes == ERROR_SUCCESS
                                          ? "saved"
                                          : "the registry refused it"}});
}

}  // namespace ppc::apps
