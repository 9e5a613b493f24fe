// The suite's readers of stored settings fed whatever a registry can hold: the input sets values
// of any type and length (strings without their terminator, numbers of the wrong size, binary
// where text belongs) under the keys the resident program reads, then every loader runs on a
// simulated thread of one device. Whatever was stored, each loader keeps its text fields
// terminated inside their buffers and its numbers in their ranges.
//
// The input is a list of records: key (one byte, from the table below), value name (one byte,
// from that key's names; a shortcut slot takes one more byte), type (one byte: the low three
// bits pick sz, dword, binary, multi_sz, expand_sz, none, a raw type number from the next byte,
// or a deletion; the high bit repeats one two-byte unit instead of copying bytes), length (two
// bytes, at most 1100) and the data.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "FuzzDevice.h"
#include "Resident.h"
#include "contacts/AddSender.h"
#include "contacts/BusinessCard.h"
#include "divert/DivertProfileStore.h"
#include "profiles/PhoneProfileStore.h"
#include "profiles/SoundSettings.h"
#include "registry/Registry.h"
#include "resident/SettingsStore.h"
#include "resident/StatusSources.h"
#include "shortcuts/ShortcutIcons.h"
#include "shortcuts/ShortcutList.h"
#include "shortcuts/ShortcutTargets.h"

namespace {

using ppc::registry::Registry;
using ppc::registry::Root;

struct KeyEntry {
  Root root;
  const char16_t* path;
  std::vector<const char16_t*> names;
};

const std::vector<const char16_t*> kPhoneValues = {u"Name",     u"Sound",   u"SYSVOL",     u"PHNVOL",
                                                   u"RINGTYPE", u"VIBRATE", u"CALLVIBRATE"};
const std::vector<const char16_t*> kDivertValues = {u"Name", u"ALL", u"NA", u"NOANS", u"BUSY"};

const std::vector<KeyEntry>& keys() {
  static const std::vector<KeyEntry> table = [] {
    std::vector<KeyEntry> t;
    t.push_back({Root::CurrentUser, u"Software\\Kivo\\KivoPlus",
                 {u"Settings", u"OPTION", u"ShowDate", u"fwdProfile", u"phnProfile", u"NoOfApp",
                  u"appchg", u"Opr", u"Flags", u"BTRY", u"MEM", u"AVAIL", u"fwdinprogress",
                  nullptr /* App<slot> */}});
    static const char16_t* const phone[] = {
        u"Software\\Kivo\\KivoPlus\\P0", u"Software\\Kivo\\KivoPlus\\P1",
        u"Software\\Kivo\\KivoPlus\\P2", u"Software\\Kivo\\KivoPlus\\P3",
        u"Software\\Kivo\\KivoPlus\\P4", u"Software\\Kivo\\KivoPlus\\P5",
        u"Software\\Kivo\\KivoPlus\\P6", u"Software\\Kivo\\KivoPlus\\P7"};
    static const char16_t* const divert[] = {
        u"Software\\Kivo\\KivoPlus\\C0", u"Software\\Kivo\\KivoPlus\\C1",
        u"Software\\Kivo\\KivoPlus\\C2", u"Software\\Kivo\\KivoPlus\\C3",
        u"Software\\Kivo\\KivoPlus\\C4", u"Software\\Kivo\\KivoPlus\\C5",
        u"Software\\Kivo\\KivoPlus\\C6", u"Software\\Kivo\\KivoPlus\\C7"};
    for (const char16_t* path : phone) t.push_back({Root::CurrentUser, path, kPhoneValues});
    for (const char16_t* path : divert) t.push_back({Root::CurrentUser, path, kDivertValues});
    t.push_back({Root::CurrentUser, u"ControlPanel\\Owner", {u"Owner", u"Notes"}});
    t.push_back({Root::CurrentUser, u"ControlPanel\\SoundCategories\\Ring",
                 {u"InitVol", u"Directory"}});
    t.push_back({Root::CurrentUser, u"ControlPanel\\Sounds\\RingTone0", {u"Sound", u"Script"}});
    t.push_back({Root::LocalMachine, u"Software\\Microsoft\\Clock\\0", {u"AlarmFlags"}});
    t.push_back({Root::CurrentUser, u"Software\\Microsoft\\MessengerService",
                 {u"PasswordMSN Messenger Service"}});
    t.push_back({Root::CurrentUser, u"MUI", {u"CurLang"}});
    t.push_back({Root::LocalMachine, u"SOFTWARE\\Microsoft\\Shell\\Rai\\:fuzz", {u"1"}});
    t.push_back({Root::LocalMachine, u"Explorer\\Database", {u"ContactsDatabase"}});
    t.push_back({Root::ClassesRoot, u".fzz", {u""}});
    t.push_back({Root::ClassesRoot, u"fzzfile\\DefaultIcon", {u""}});
    return t;
  }();
  return table;
}

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool more() const { return at_ < size_; }
  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::vector<std::uint8_t> bytes(std::size_t n) {
    n = std::min(n, size_ - at_);
    std::vector<std::uint8_t> out(data_ + at_, data_ + at_ + n);
    at_ += n;
    return out;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

void store(Registry& registry, Input& in) {
  const auto& table = keys();
  const KeyEntry& key = table[in.byte() % table.size()];
  const char16_t* chosen = key.names[in.byte() % key.names.size()];
  std::u16string name;
  if (chosen) {
    name = chosen;
  } else {
    name = u"App" + [](unsigned slot) {
      std::u16string digits;
      do digits.insert(digits.begin(), static_cast<char16_t>(u'0' + slot % 10));
      while (slot /= 10);
      return digits;
    }(in.byte());
  }
  const std::uint8_t kind = in.byte();
  DWORD type = 0;
  switch (kind & 7) {
    case 0: type = REG_SZ; break;
    case 1: type = REG_DWORD; break;
    case 2: type = REG_BINARY; break;
    case 3: type = REG_MULTI_SZ; break;
    case 4: type = REG_EXPAND_SZ; break;
    case 5: type = REG_NONE; break;
    case 6: type = in.byte(); break;
    default: break;
  }
  std::size_t length = in.byte();
  length = (length | static_cast<std::size_t>(in.byte()) << 8) % 1101;
  std::vector<std::uint8_t> data;
  if (kind & 0x80) {
    const std::uint8_t low = in.byte(), high = in.byte();
    for (std::size_t i = 0; i < length; ++i) data.push_back(i % 2 ? high : low);
  } else {
    data = in.bytes(length);
  }
  auto created = registry.create_key(Registry::root(key.root), key.path);
  if (!created.ok()) return;
  if ((kind & 7) == 7)
    (void)registry.delete_value(created->id, name);
  else
    (void)registry.set_value(created->id, name, type, data);
}

void forget(Registry& registry) {
  (void)registry.delete_key(Registry::root(Root::CurrentUser), u"Software\\Kivo\\KivoPlus");
  for (const KeyEntry& key : keys()) (void)registry.delete_key(Registry::root(key.root), key.path);
}

template <std::size_t N>
bool ends_inside(const WCHAR (&text)[N]) {
  for (std::size_t i = 0; i < N; ++i)
    if (!text[i]) return true;
  return false;
}

void load_everything() {
  currentPhoneProfile = 0;
  currentDivertProfile = -1;
  LoadSettings();
  ReloadPhoneProfileSelection();
  for (int index = -1; index <= kPhoneProfileCount; ++index) {
    LoadPhoneProfile(index);
    FUZZ_CHECK(ends_inside(LoadedPhoneProfile.name), "a profile name ends inside its field");
    FUZZ_CHECK(ends_inside(LoadedPhoneProfile.sound), "a profile sound ends inside its field");
    FUZZ_CHECK(LoadedPhoneProfile.vibrate == 0 || LoadedPhoneProfile.vibrate == 1,
               "the vibrate flag is a flag");
  }
  (void)PhoneProfilesMissing();
  for (int index = -1; index <= kDivertProfileCount; ++index) {
    DivertProfile record;
    ReadDivertProfile(index, record);
    for (const auto* field : {&record.name, &record.all, &record.na, &record.busy, &record.noAnswer})
      FUZZ_CHECK(ends_inside(*field), "a divert field ends inside its field");
  }

  LoadShortcutList();
  FUZZ_CHECK(shortcutList.count >= 0 && shortcutList.count <= kShortcutSlots,
             "the shortcut count fits the list");
  for (int i = 0; i < shortcutList.count; ++i) {
    if (const WCHAR* entry = ShortcutAt(i))
      FUZZ_CHECK(TextLength(entry) <= kShortcutEntryLength, "a shortcut fits its length");
  }
  FreeShortcutList();
  (void)TakeShortcutListChanged();

  OwnerInfo owner;
  ReadOwnerInfo(owner);
  FUZZ_CHECK(ends_inside(owner.name) && ends_inside(owner.company) && ends_inside(owner.address) &&
                 ends_inside(owner.telephone) && ends_inside(owner.email) &&
                 ends_inside(owner.notes),
             "the owner's fields end inside their widths");
  static char card[8192];
  const SYSTEMTIME when = {2026, 12, 2, 22, 12, 0, 0, 0};
  FUZZ_CHECK(BuildVCard(owner, when, card, sizeof card) != 0, "any owner's card fits");

  int systemLevel = 0, ringerLevel = 0, ringType = 0;
  ReadSoundLevels(&systemLevel, &ringerLevel);
  WCHAR sound[260];
  ReadRingTone(sound, &ringType);
  FUZZ_CHECK(ends_inside(sound), "the ring tone ends inside its buffer");
  FUZZ_CHECK(ringType >= 0 && ringType < kRingTypeCount, "the ring type is one of the seven");
  LoadRingDirectory();
  FUZZ_CHECK(ends_inside(RingDirectory), "the ring directory ends inside its buffer");

  (void)PollAlarm();
  (void)MessengerPasswordStored();
  (void)CurrentUiLanguage();
  WCHAR program[kProgramLength + 1];
  WCHAR arguments[kArgumentsLength + 1];
  ResolveShellAlias(u":fuzz", program, &arguments);
  FUZZ_CHECK(ends_inside(program) && ends_inside(arguments), "an alias splits inside its fields");
  LoadContactsDatabaseName();
  FUZZ_CHECK(ends_inside(ContactsDatabaseName), "the contacts database name ends inside it");
  for (IconSize size : {IconSize::Small, IconSize::Large})
    if (HICON icon = FileTypeIcon(u".FZZ", size)) DestroyIcon(icon);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::unique_ptr<ppc::kernel::Device> device = fuzz::open_device();
  static fuzz::FuzzProgram program(*device, u"kivoplus.exe");
  Registry& registry = device->registry();
  forget(registry);
  Input in(data, size);
  while (in.more()) store(registry, in);
  program.run(load_everything);
  return 0;
}
