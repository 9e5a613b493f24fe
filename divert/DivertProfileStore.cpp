/*
 * Keeps each divert profile as five text values under a registry key of its own. Loading replaces
 * the whole shared record and saving writes the whole of it, so a caller that changes one field
 * must load that profile first.
 */
#include "divert/DivertProfileStore.h"

#include "KivoplusIds.h"
#include "profiles/KivoRegistry.h"
#include "profiles/PhoneProfileStore.h"
#include "ppc/resources.h"

DivertProfile LoadedDivertProfile = {};

namespace {

// The digits come out lowest first and are copied in reverse: 7 gives "C7" and -2 gives "C-2". The
// wider type lets even the smallest int be negated.
void DivertKeyName(WCHAR (&name)[16], int index) {
  char digits[16];
  int n = 0;
  long long value = index < 0 ? -static_cast<long long>(index) : index;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value && n < 15);
  int i = 0;
  name[i++] = u'C';
  if (index < 0) name[i++] = u'-';
  while (n > 0 && i < 15) name[i++] = digits[--n];
  name[i] = 0;
}

}  // namespace

void LoadDivertProfile(int index) { ReadDivertProfile(index, LoadedDivertProfile); }

void ReadDivertProfile(int index, DivertProfile& record) {
  // Emptied first, so index -1, a missing key or a missing value leaves empty strings and nothing
  // from an earlier profile.
  record = DivertProfile{};
  if (index == -1) return;
  WCHAR keyName[16];
  DivertKeyName(keyName, index);
  HKEY key = OpenKivoKey(keyName);
  if (!key) return;
  struct Field {
    LPCWSTR name;
    WCHAR* target;
  };
  const Field fields[] = {{u"Name", record.name},
                          {u"ALL", record.all},
                          {u"NA", record.na},
                          {u"NOANS", record.noAnswer},
                          {u"BUSY", record.busy}};
  WCHAR text[256];
  for (const Field& field : fields)
    if (ReadRegString(key, field.name, text) >= 0) CopyString(field.target, 80, text);
  RegCloseKey(key);
}

void SaveDivertProfile(int index) {
  WCHAR keyName[16];
  DivertKeyName(keyName, index);
  HKEY key = CreateKivoKey(keyName);
  if (!key) return;
  WriteRegString(key, u"Name", LoadedDivertProfile.name);
  WriteRegString(key, u"ALL", LoadedDivertProfile.all);
  WriteRegString(key, u"NA", LoadedDivertProfile.na);
  WriteRegString(key, u"NOANS", LoadedDivertProfile.noAnswer);
  WriteRegString(key, u"BUSY", LoadedDivertProfile.busy);
  RegCloseKey(key);
}

void WriteDefaultDivertProfiles() {
  LoadedDivertProfile = DivertProfile{};
  for (int n = 0; n < kDivertProfileCount; ++n) {
    // Keeps the previous profile's name from being saved here if the string cannot be loaded.
    LoadedDivertProfile.name[0] = 0;
    LoadStringW(instanceHandle, kStringDivertProfile0 + n, LoadedDivertProfile.name, 80);
    SaveDivertProfile(n);
  }
}
