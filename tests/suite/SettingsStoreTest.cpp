// The settings store: what LoadSettings makes of each stored form, and the exact bytes
// SaveSettings and PublishStatus write.
#include <gtest/gtest.h>

#include "Resident.h"
#include "SuiteTestSupport.h"
#include "resident/SettingsStore.h"
#include "support/TestDevice.h"

using namespace suite_test;

namespace {

// Checks both directions of the settings store against the registry of a fresh test device: which
// global values a stored form leads to, and which bytes the globals are written as. The settings
// are global variables, so each program run begins with ResetGlobals before it loads, saves or
// publishes. Loaded values are copied out inside the run, while written values are read from the
// device's registry after it.
const std::u16string kKey = u"Software\\Kivo\\KivoPlus";

// The loaded globals that the table compares. Snapshot and the expected values fill it by
// position, so a changed member order has to be repeated in both; two swapped bools would still
// compile.
struct Flags {
  bool alarm, gprs, divertIcon, enableDivert, notes, largeIcons, showDate;
  int phone, divert;
};

void ResetGlobals() {
  for (auto* flag :
       {&showAlarmIcon, &showGprsIcon, &showForwardIcon, &showDivertProfileIcon,
        &showPhoneProfileIcon, &showBatteryIcon, &showMemoryIcon, &showExplorerIcon, &showCardIcon,
        &showCalculatorIcon, &enableAddSender, &messengerAfterCall, &enableDivertProfiles,
        &showMessengerIcon, &messengerOnNewGprs, &showNotesIcon})
    *flag = false;
  // The built-in defaults: divert profiles offered, large icons.
  enableDivertProfiles = true;
  // Differs on purpose from what loading gives: the case without a key expects true, so it passes
  // only if LoadSettings sets the flag itself.
  largeIcons = false;
  showDate = false;
  vibrateOnCallResponse = false;
  currentPhoneProfile = 0;
  currentDivertProfile = -1;
  divertInProgress = false;
}

// Has to be called inside the program run, after LoadSettings; the order of the values is the
// member order of Flags.
Flags Snapshot() {
  return {showAlarmIcon, showGprsIcon, showDivertProfileIcon, enableDivertProfiles, showNotesIcon,
          largeIcons,    showDate,     currentPhoneProfile,   currentDivertProfile};
}

}  // namespace

TEST(SettingsStore, LoadingEachStoredForm) {
  struct Case {
    const char* what;
    std::function<void(ppc::kernel::Device&)> arrange;
    Flags expected;
    bool vibrateUntouched = true;
  };
  // 300 characters, above the 255 that a stored text may have to be accepted.
  const std::u16string long_settings(300, u'1');
  // The enableDivert flag tells a rejected text from an accepted one. A text treated as missing
  // leaves it at its default true, while the accepted "11111" is too short to reach its position
  // and so clears it. A missing phnProfile gives 0 and a missing fwdProfile gives -1.
  const Case cases[] = {
      {"no key at all", [](auto&) {}, {false, false, false, true, false, true, false, 0, -1}},
      {"one character counts as missing",
       [](auto& d) { set_string(d, kKey, u"Settings", u"1"); },
       {false, false, false, true, false, true, false, 0, -1}},
      {"11111 sets positions 0-4 and clears the rest",
       [](auto& d) { set_string(d, kKey, u"Settings", u"11111"); },
       {true, true, true, false, false, true, false, 0, -1}},
      {"longer than 255 characters counts as missing",
       [&](auto& d) { set_string(d, kKey, u"Settings", long_settings); },
       {false, false, false, true, false, true, false, 0, -1}},
      {"all on, OPTION S, ShowDate Y, profiles stored",
       [](auto& d) {
         set_string(d, kKey, u"Settings", u"11111111111111111");
         set_string(d, kKey, u"OPTION", u"S");
         set_string(d, kKey, u"ShowDate", u"Y");
         set_dword(d, kKey, u"phnProfile", 3);
         set_dword(d, kKey, u"fwdProfile", 255);
       },
       {true, true, true, true, true, false, true, 3, 255}},
      {"OPTION X keeps large icons; ShowDate N",
       [](auto& d) {
         set_string(d, kKey, u"OPTION", u"X");
         set_string(d, kKey, u"ShowDate", u"N");
         // Read back as a signed number, 0xFFFFFFFF is -1, the same value that stands for no
         // current profile.
         set_dword(d, kKey, u"phnProfile", 0xFFFFFFFF);
       },
       {false, false, false, true, false, true, false, -1, -1}},
  };
  for (const Case& c : cases) {
    auto device = ppc::test::make_device();
    c.arrange(*device);
    Flags loaded{};
    run_as_program(*device, [&] {
      // Puts the globals into the same state before each case, so values loaded by the case before
      // cannot make this one pass.
      ResetGlobals();
      LoadSettings();
      loaded = Snapshot();
    });
    const Flags& e = c.expected;
    EXPECT_EQ(loaded.alarm, e.alarm) << c.what;
    EXPECT_EQ(loaded.gprs, e.gprs) << c.what;
    EXPECT_EQ(loaded.divertIcon, e.divertIcon) << c.what;
    EXPECT_EQ(loaded.enableDivert, e.enableDivert) << c.what;
    EXPECT_EQ(loaded.notes, e.notes) << c.what;
    EXPECT_EQ(loaded.largeIcons, e.largeIcons) << c.what;
    EXPECT_EQ(loaded.showDate, e.showDate) << c.what;
    EXPECT_EQ(loaded.phone, e.phone) << c.what;
    EXPECT_EQ(loaded.divert, e.divert) << c.what;
  }
}

// The stored text has its only "1" at position 9, counted from 0, and the flag must still be false
// after loading.
TEST(SettingsStore, PositionNineNeverChangesTheVibrateFlag) {
  auto device = ppc::test::make_device();
  set_string(*device, kKey, u"Settings", u"00000000010000000");
  // Starts as true so that the check fails if the run ends before it copies the flag.
  bool vibrate = true;
  run_as_program(*device, [&] {
    ResetGlobals();
    LoadSettings();
    vibrate = vibrateOnCallResponse;
  });
  EXPECT_FALSE(vibrate);
}

// The flags in the loop are turned on and vibrateOnCallResponse stays false from ResetGlobals,
// which agrees with the single "0" at position 9 of the 17 characters. A profile of -1 is stored
// as the DWORD 0xFFFFFFFF.
TEST(SettingsStore, SavingWritesEveryValueByteForByte) {
  auto device = ppc::test::make_device();
  run_as_program(*device, [] {
    ResetGlobals();
    for (auto* flag :
         {&showAlarmIcon, &showGprsIcon, &showForwardIcon, &showDivertProfileIcon,
          &showPhoneProfileIcon, &showBatteryIcon, &showMemoryIcon, &showExplorerIcon,
          &showCardIcon, &showCalculatorIcon, &enableAddSender, &messengerAfterCall,
          &enableDivertProfiles, &showMessengerIcon, &messengerOnNewGprs, &showNotesIcon})
      *flag = true;
    // Large icons are stored as "B"; loading turns them off for "S" and keeps them for an unknown
    // letter such as "X".
    largeIcons = true;
    currentPhoneProfile = -1;
    currentDivertProfile = 255;
    divertInProgress = true;
    SaveSettings();
  });
  DWORD type = 0;
  EXPECT_EQ(value_bytes(*device, kKey, u"Settings", &type), sz(u"11111111101111111"));
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  // 17 characters plus the terminator make 18 units of two bytes each, so the terminator is part
  // of the stored value.
  EXPECT_EQ(value_bytes(*device, kKey, u"Settings").size(), 36u);
  EXPECT_EQ(value_bytes(*device, kKey, u"OPTION"), sz(u"B"));
  EXPECT_EQ(value_bytes(*device, kKey, u"ShowDate"), sz(u"N"));
  EXPECT_EQ(value_bytes(*device, kKey, u"phnProfile"), dword(0xFFFFFFFF));
  EXPECT_EQ(value_bytes(*device, kKey, u"fwdProfile"), dword(255));
  EXPECT_EQ(value_bytes(*device, kKey, u"fwdinprogress"), dword(1));
}

// With the parent key deleted, neither function may create it again; both have to return without
// writing.
TEST(SettingsStore, SavingWithoutTheSoftwareKeyWritesNothing) {
  auto device = ppc::test::make_device();
  delete_key(*device, u"Software");
  run_as_program(*device, [] {
    ResetGlobals();
    SaveSettings();
    PublishStatus();
  });
  EXPECT_FALSE(key_exists(*device, u"Software"));
}

// The four states are stored as one text of "1" and "0" characters, here "1010", and the numbers
// as DWORDs.
TEST(SettingsStore, PublishingWritesTheStatusValues) {
  auto device = ppc::test::make_device();
  run_as_program(*device, [] {
    ResetGlobals();
    SetOperatorName(u"Mobra Net");
    callForwardActive = true;
    alarmSet = false;
    cellularDataUp = true;
    onExternalPower = false;
    // Published as it stands: the value is not limited to 100.
    batteryPercent = 255;
    memoryFreePercent = 42;
    availableBytes = 1048576;
    PublishStatus();
  });
  EXPECT_EQ(value_bytes(*device, kKey, u"Opr"), sz(u"Mobra Net"));
  EXPECT_EQ(value_bytes(*device, kKey, u"Flags"), sz(u"1010"));
  // Four characters and the terminator, two bytes each, make 10 bytes.
  EXPECT_EQ(value_bytes(*device, kKey, u"Flags").size(), 10u);
  EXPECT_EQ(value_bytes(*device, kKey, u"BTRY"), dword(255));
  EXPECT_EQ(value_bytes(*device, kKey, u"MEM"), dword(42));
  EXPECT_EQ(value_bytes(*device, kKey, u"AVAIL"), dword(1048576));
}
