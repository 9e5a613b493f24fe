// The suite's readers of stored settings fed whatever a registry can hold: the input sets values
// of any type and length (strings without their terminator, numbers of the wrong size, binary
// where text belongs) under the keys the resident program reads, and the bytes of a shortcut
// file (see FuzzRecords.h), then every loader runs on a simulated thread of one device.
// Whatever was stored, each loader keeps its text fields terminated inside their buffers and its
// numbers in their ranges.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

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
    for (const auto* field :
         {&record.name, &record.all, &record.na, &record.busy, &record.noAnswer})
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

  WCHAR startMenu[MAX_PATH];
  StartMenuPath(nullptr, startMenu);
  WCHAR link[MAX_PATH] = {};
  AppendText(link, MAX_PATH, startMenu);
  AppendText(link, MAX_PATH, fuzz::kFuzzShortcut);
  WCHAR command[kCommandTextLength + 1];
  ReadLinkTarget(link, command);
  FUZZ_CHECK(ends_inside(command), "a shortcut's command ends inside its buffer");
  for (IconSize size : {IconSize::Small, IconSize::Large})
    if (HICON icon = ShortcutIconForLink(fuzz::kFuzzShortcut, size)) DestroyIcon(icon);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::unique_ptr<ppc::kernel::Device> device = fuzz::open_device();
  static fuzz::FuzzProgram program(*device, u"kivoplus.exe");
  fuzz::forget_values(*device);
  fuzz::store_values(*device, data, size);
  program.run(load_everything);
  return 0;
}
