// The suite's readers of stored settings fed whatever a registry can hold: the input sets values
// of any type and length (strings without their terminator, numbers of the wrong size, binary
// where text belongs) under the keys the resident program reads, and the bytes of a shortcut
// file (see FuzzRecords.h), then every loader runs on a simulated thread of one device.
// Whatever was stored, each loader keeps its text fields terminated inside their buffers and its
// numbers in their ranges.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "FuzzDevice.h"
#include "FuzzRecords.h"
#include "Resident.h"
#include "contacts/AddSender.h"
#include "contacts/BusinessCard.h"
#include "divert/DivertProfileStore.h"
#include "profiles/PhoneProfileStore.h"
#include "profiles/SoundSettings.h"
#include "resident/SettingsStore.h"
#include "resident/StatusSources.h"
#include "shortcuts/ShortcutIcons.h"
#include "shortcuts/ShortcutList.h"
#include "shortcuts/ShortcutTargets.h"

namespace {

// Taking the array by reference lets the compiler supply its real length, so the check stops at
// the field's end even when no terminator is there.
template <std::size_t N>
bool ends_inside(const WCHAR (&text)[N]) {
  for (std::size_t i = 0; i < N; ++i)
    if (!text[i]) return true;
  return false;
}

// vibrateOnCallResponse has to stay last: check_round_trips() restores it from the last element of
// the snapshot. The table also sets the size of SettingsState::flags, so a flag added here is
// cleared, captured and compared without further changes.
std::atomic<bool>* const kSettingsFlags[] = {
    &showAlarmIcon,        &showGprsIcon,       &showForwardIcon,      &showDivertProfileIcon,
    &showPhoneProfileIcon, &showBatteryIcon,    &showMemoryIcon,       &showExplorerIcon,
    &showCardIcon,         &showCalculatorIcon, &enableAddSender,      &messengerAfterCall,
    &enableDivertProfiles, &showMessengerIcon,  &messengerOnNewGprs,   &showNotesIcon,
    &largeIcons,           &showDate,           &vibrateOnCallResponse};

// A plain copy of the settings, since the atomics themselves change under the save and reload. The
// defaulted comparison covers every flag and both profile numbers.
struct SettingsState {
  bool flags[sizeof kSettingsFlags / sizeof kSettingsFlags[0]];
  int phoneProfile, divertProfile;
  bool operator==(const SettingsState&) const = default;
};

SettingsState settings_now() {
  SettingsState state{};
  for (std::size_t i = 0; i < sizeof kSettingsFlags / sizeof kSettingsFlags[0]; ++i)
    state.flags[i] = kSettingsFlags[i]->load();
  state.phoneProfile = currentPhoneProfile;
  state.divertProfile = currentDivertProfile;
  return state;
}

// Compares up to the terminator and ignores what lies behind it. "ab" against "abc" stops at index
// 2, where 0 and 'c' differ. At least one of the texts must be terminated.
bool same_text(const WCHAR* a, const WCHAR* b) {
  int i = 0;
  for (; a[i] && a[i] == b[i]; ++i) {
  }
  return a[i] == b[i];
}

// Goes field by field, because a comparison of raw memory would also see leftovers behind the
// terminators.
bool same_profile(const PhoneProfile& a, const PhoneProfile& b) {
  return same_text(a.name, b.name) && same_text(a.sound, b.sound) && a.sysVol == b.sysVol &&
         a.phnVol == b.phnVol && a.ringType == b.ringType && a.vibrate == b.vibrate &&
         a.callVibrate == b.callVibrate;
}

bool same_divert(const DivertProfile& a, const DivertProfile& b) {
  return same_text(a.name, b.name) && same_text(a.all, b.all) && same_text(a.na, b.na) &&
         same_text(a.busy, b.busy) && same_text(a.noAnswer, b.noAnswer);
}

// What was loaded, saved and loaded again is what was loaded: nothing is lost or changed on the
// way through the registry, whatever the first load started from.
void check_round_trips() {
  const SettingsState settings = settings_now();
  SaveSettings();
  // Cleared so that a flag the reload fails to set shows up as a difference instead of passing on
  // its old value.
  for (std::atomic<bool>* flag : kSettingsFlags) *flag = false;
  LoadSettings();
  // Put back by hand from the snapshot, so the comparison below says nothing about how this flag
  // is stored.
  vibrateOnCallResponse = settings.flags[sizeof kSettingsFlags / sizeof kSettingsFlags[0] - 1];
  FUZZ_CHECK(settings_now() == settings, "the settings read back as they were saved");

  for (int index = 0; index < kPhoneProfileCount; ++index) {
    LoadPhoneProfile(index);
    // A copy is needed because the second load writes into the same global record.
    const PhoneProfile loaded = LoadedPhoneProfile;
    FUZZ_CHECK(SavePhoneProfile(index), "a phone profile is saved whole");
    LoadPhoneProfile(index);
    FUZZ_CHECK(same_profile(LoadedPhoneProfile, loaded), "a phone profile reads back as saved");
  }
  for (int index = 0; index < kDivertProfileCount; ++index) {
    LoadDivertProfile(index);
    const DivertProfile loaded = LoadedDivertProfile;
    SaveDivertProfile(index);
    // Read into a separate record, so that the global one, which still holds the first load,
    // cannot satisfy the comparison by itself.
    DivertProfile again;
    ReadDivertProfile(index, again);
    FUZZ_CHECK(same_divert(again, loaded), "a divert profile reads back as saved");
  }

  LoadShortcutList();
  // The texts are copied into strings of their own because the list is freed before it is
  // compared. A null entry is kept as an empty string, so the two count as equal.
  std::vector<std::u16string> entries;
  for (int i = 0; i < shortcutList.count; ++i)
    entries.push_back(ShortcutAt(i) ? std::u16string(ShortcutAt(i)) : std::u16string());
  SaveShortcutList();
  FreeShortcutList();
  LoadShortcutList();
  // An empty list is saved with the count 0, which the next start reads as "no list yet".
  if (!entries.empty()) {
    FUZZ_CHECK(shortcutList.count == static_cast<int>(entries.size()),
               "the shortcut list keeps its length");
    for (int i = 0; i < shortcutList.count; ++i) {
      const std::u16string again = ShortcutAt(i) ? std::u16string(ShortcutAt(i)) : std::u16string();
      FUZZ_CHECK(again == entries[static_cast<std::size_t>(i)], "a shortcut reads back as saved");
    }
  }
  FreeShortcutList();
}

void load_everything() {
  // The program lives on from input to input, so the globals are set back first; otherwise a
  // result could depend on the input before.
  for (std::atomic<bool>* flag : kSettingsFlags) *flag = false;
  currentPhoneProfile = 0;
  currentDivertProfile = -1;
  LoadSettings();
  ReloadPhoneProfileSelection();
  // Runs one step beyond the valid indexes at both ends, -1 and the count itself, where the loader
  // must still leave a terminated record.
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
    // Pointers to whole arrays keep the length that ends_inside() needs. The list compiles only
    // while all five fields have the same length.
    for (const auto* field :
         {&record.name, &record.all, &record.na, &record.busy, &record.noAnswer})
      FUZZ_CHECK(ends_inside(*field), "a divert field ends inside its field");
  }

  LoadShortcutList();
  FUZZ_CHECK(shortcutList.count >= 0 && shortcutList.count <= kShortcutSlots,
             "the shortcut count fits the list");
  for (int i = 0; i < shortcutList.count; ++i) {
    // An entry may be null, which is accepted; only the length of a present one is checked.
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
  // Static, which keeps 8 KB off the simulated thread's stack.
  static char card[8192];
  // A fixed time makes the same input build the same card on every run.
  const SYSTEMTIME when = {2026, 12, 2, 22, 12, 0, 0, 0};
  FUZZ_CHECK(BuildVCard(owner, when, card, sizeof card) != 0, "any owner's card fits");

  int systemLevel = 0, ringerLevel = 0, ringType = 0;
  ReadSoundLevels(&systemLevel, &ringerLevel);
  WCHAR sound[260];
  ReadRingTone(sound, &ringType);
  FUZZ_CHECK(ends_inside(sound), "the ring tone ends inside its buffer");
  // The upper bound is exclusive: kRingTypeCount itself is already out of range.
  FUZZ_CHECK(ringType >= 0 && ringType < kRingTypeCount, "the ring type is one of the seven");
  LoadRingDirectory();
  FUZZ_CHECK(ends_inside(RingDirectory), "the ring directory ends inside its buffer");

  (void)PollAlarm();
  (void)MessengerPasswordStored();
  (void)CurrentUiLanguage();
  WCHAR program[kProgramLength + 1];
  WCHAR arguments[kArgumentsLength + 1];
  // The alias matches the key ending in ":fuzz" in the table of FuzzRecords.cpp, so its target is
  // whatever the input stored there.
  ResolveShellAlias(u":fuzz", program, &arguments);
  FUZZ_CHECK(ends_inside(program) && ends_inside(arguments), "an alias splits inside its fields");
  LoadContactsDatabaseName();
  FUZZ_CHECK(ends_inside(ContactsDatabaseName), "the contacts database name ends inside it");
  // The table stores the extension as ".fzz"; the capitals here also exercise the registry's
  // case-insensitive key lookup. The icons are destroyed at once, since handles would otherwise
  // pile up in a program that runs for the whole session.
  for (IconSize size : {IconSize::Small, IconSize::Large})
    if (HICON icon = FileTypeIcon(u".FZZ", size)) DestroyIcon(icon);

  WCHAR startMenu[MAX_PATH];
  StartMenuPath(nullptr, startMenu);
  // Starts out empty because the folder and the file name are both appended to it. The result has
  // to name the file that store_values() writes.
  WCHAR link[MAX_PATH] = {};
  AppendText(link, MAX_PATH, startMenu);
  AppendText(link, MAX_PATH, fuzz::kFuzzShortcut);
  WCHAR command[kCommandTextLength + 1];
  ReadLinkTarget(link, command);
  FUZZ_CHECK(ends_inside(command), "a shortcut's command ends inside its buffer");
  for (IconSize size : {IconSize::Small, IconSize::Large})
    if (HICON icon = ShortcutIconForLink(fuzz::kFuzzShortcut, size)) DestroyIcon(icon);

  // Comes last because it saves over the stored values; the loaders above must meet them as the
  // input left them.
  check_round_trips();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Both are built on the first input and kept. The program holds a reference to the device, so
  // the device has to be declared first.
  static std::unique_ptr<ppc::kernel::Device> device = fuzz::open_device();
  static fuzz::FuzzProgram program(*device, u"kivoplus.exe");
  // Wipes what the previous input stored and what its round trip saved, so that a failure can be
  // reproduced from its own input alone.
  fuzz::forget_values(*device);
  fuzz::store_values(*device, data, size);
  // The values are stored while the device stands still, so the loaders do not see a half-written
  // set.
  program.run(load_everything);
  return 0;
}
