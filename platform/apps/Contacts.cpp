// The contacts program ("\Windows\poutlook.exe" with the command line "contacts", or its
// shortcut): one window of class "Contacts" that lists the records of the contacts database by
// their file-as text, each with its mobile number. It reads the database through the same calls
// any program uses, afresh on every paint, so a contact written elsewhere shows at once.
#include <string>
#include <vector>

#include "apps/AppSupport.h"
#include "apps/ProgramMains.h"
#include "apps/SimpleProgram.h"
#include "ppc/heap.h"
#include "ppc/pim.h"
#include "ppc/registry.h"

namespace ppc::apps {

namespace {

std::u16string contacts_database_name() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Explorer\\Database", 0, 0, &key) != ERROR_SUCCESS)
    return {};
  WCHAR name[128] = {};
  DWORD size = sizeof name - sizeof(WCHAR);
  DWORD type = 0;
  const bool ok = RegQueryValueExW(key, u"ContactsDatabase", nullptr, &type,
                                   reinterpret_cast<BYTE*>(name), &size) == ERROR_SUCCESS &&
                  type == REG_SZ;
  RegCloseKey(key);
  return ok ? std::u16string(name) : std::u16string();
}

std::vector<std::u16string> contact_lines() {
  std::u16string name = contacts_database_name();
  CEOID oid = 0;
  HANDLE database = CeOpenDatabase(&oid, name.data(), PIMPR_FILEAS, CEDB_AUTOINCREMENT, nullptr);
  if (database == INVALID_HANDLE_VALUE) return {u"The contacts cannot be read."};
  std::vector<std::u16string> lines;
  CEPROPID wanted[] = {PIMPR_FILEAS, PIMPR_FIRST_NAME, PIMPR_LAST_NAME,
                       PIMPR_MOBILE_TELEPHONE_NUMBER};
  BYTE* buffer = nullptr;
  DWORD size = 0;
  CeSeekDatabase(database, CEDB_SEEK_BEGINNING, 0, nullptr);
  for (;;) {
    WORD count = 4;
    if (!CeReadRecordProps(database, CEDB_ALLOWREALLOC, &count, wanted, &buffer, &size)) break;
    const auto* values = reinterpret_cast<const CEPROPVAL*>(buffer);
    auto text = [&](int i) {
      return (values[i].wFlags & CEDB_PROPNOTFOUND) ? std::u16string()
                                                    : std::u16string(values[i].val.lpwstr);
    };
    std::u16string line = text(0);
    if (line.empty()) line = text(1) + (text(1).empty() ? u"" : u" ") + text(2);
    if (line.empty()) line = u"(No name)";
    const std::u16string mobile = text(3);
    if (!mobile.empty()) line += u"   m " + mobile;
    lines.push_back(line);
  }
  LocalFree(buffer);
  CloseHandle(database);
  if (lines.empty()) lines.push_back(u"No contacts.");
  return lines;
}

void paint(HDC dc, const RECT& client) { draw_lines(dc, client, client.top + 4, contact_lines()); }

constexpr SimpleProgram kContacts{u"Contacts", u"Contacts", paint};

}  // namespace

DWORD run_contacts(const std::u16string&) { return run_simple_program(kContacts); }

}  // namespace ppc::apps
