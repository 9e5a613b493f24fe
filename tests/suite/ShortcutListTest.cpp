// The shortcut list store: defaults, limits, empty slots, saving and the one-shot change flag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SuiteTestSupport.h"
#include "shortcuts/ShortcutList.h"
#include "support/TestDevice.h"

using namespace suite_test;

namespace {

// Covers the shortcut list as it moves between the registry and the global shortcutList: the
// defaults, the limit on slots, gaps, rewriting and the change flag. Loading tests go through
// LoadOn, which empties the global list, loads it and returns copies of the entries. Saving tests
// fill slots and count themselves, save, free the list, and then inspect the registry after the
// run. The list outlives a single load, so it is freed before and after use.
const std::u16string kKey = u"Software\\Kivo\\KivoPlus";

std::u16string Num(int n) {
  std::string digits = std::to_string(n);
  // Widening character by character is enough because decimal digits have the same codes in both
  // encodings.
  return std::u16string(digits.begin(), digits.end());
}

std::u16string App(int n) { return u"App" + Num(n); }

// What the list holds, an empty slot written as "<empty>".
std::vector<std::u16string> Entries() {
  std::vector<std::u16string> out;
  // A null slot must be tested before a string is built from it. The texts are copied, so the
  // result stays valid after FreeShortcutList.
  for (int i = 0; i < shortcutList.count; ++i)
    out.push_back(shortcutList.slots[i] ? std::u16string(shortcutList.slots[i]) : u"<empty>");
  return out;
}

std::vector<std::u16string> LoadOn(ppc::kernel::Device& device) {
  std::vector<std::u16string> entries;
  run_as_program(device, [&] {
    // Clears what an earlier load may have left in the global list, so the entries come from this
    // device.
    FreeShortcutList();
    LoadShortcutList();
    entries = Entries();
    FreeShortcutList();
  });
  return entries;
}

}  // namespace

// A fresh device has no NoOfApp value, which selects the built-in list instead of an empty one.
TEST(ShortcutList, MissingCountGivesTheSixDefaults) {
  auto device = ppc::test::make_device();
  EXPECT_EQ(LoadOn(*device), (std::vector<std::u16string>{u"*.*", u"Programs\\File Explorer.lnk",
                                                          u"Programs\\Calculator.lnk", u"*.5",
                                                          u"\\Windows\\BackLight.exe", u"*.7"}));
}

// A stored 0 is treated like a missing count, while -2 is not: it is read as a signed number and
// leaves no entries. To store an empty list, 0 is therefore not usable.
TEST(ShortcutList, ZeroCountGivesTheDefaultsAndANegativeOneAnEmptyList) {
  auto device = ppc::test::make_device();
  set_dword(*device, kKey, u"NoOfApp", 0);
  EXPECT_EQ(LoadOn(*device).size(), 6u);
  set_dword(*device, kKey, u"NoOfApp", static_cast<DWORD>(-2));
  EXPECT_TRUE(LoadOn(*device).empty());
}

TEST(ShortcutList, TraditionalChineseUiUsesTheLocalisedShortcutNames) {
  auto device = ppc::test::make_device();
  auto created = device->registry().create_key(
      ppc::registry::Registry::root(ppc::registry::Root::CurrentUser), u"MUI");
  ASSERT_TRUE(created.ok());
  // 1028 is the Windows language id for Traditional Chinese. It changes the names of the File
  // Explorer and Calculator shortcuts, while the list keeps its six entries.
  set_dword(*device, u"MUI", u"CurLang", 1028);
  auto entries = LoadOn(*device);
  ASSERT_EQ(entries.size(), 6u);
  EXPECT_EQ(entries[1], u"Programs\\檔案總管.lnk");
  EXPECT_EQ(entries[2], u"Programs\\小算盤.lnk");
}

// The gap keeps its place, so App2 stays in slot 2 instead of moving up to slot 1.
TEST(ShortcutList, MissingValueLeavesAnEmptySlot) {
  auto device = ppc::test::make_device();
  set_dword(*device, kKey, u"NoOfApp", 3);
  set_string(*device, kKey, u"App0", u"*.1");
  set_string(*device, kKey, u"App2", u"\\Windows\\calc.exe");
  EXPECT_EQ(LoadOn(*device),
            (std::vector<std::u16string>{u"*.1", u"<empty>", u"\\Windows\\calc.exe"}));
}

// 300 entries are stored, yet the count after loading is 256 and the last entry is App255; the
// count itself is limited, not just the reading.
TEST(ShortcutList, CountAboveTheSlotsReadsOnlyTheFirst256) {
  auto device = ppc::test::make_device();
  set_dword(*device, kKey, u"NoOfApp", 300);
  for (int i = 0; i < 300; i += 1) set_string(*device, kKey, App(i), u"*." + Num(i));
  auto entries = LoadOn(*device);
  ASSERT_EQ(entries.size(), 256u);
  EXPECT_EQ(entries[255], u"*.255");
}

TEST(ShortcutList, ValueFillingTheWholeBufferIsReadTerminated) {
  // 260 characters without a terminator: exactly the 520-byte buffer. The entry must end inside
  // the buffer, cut to the 259 characters an entry holds.
  auto device = ppc::test::make_device();
  set_dword(*device, kKey, u"NoOfApp", 1);
  std::u16string text(260, u'x');
  std::vector<std::uint8_t> bytes;
  for (char16_t c : text) {
    // Registry text is little-endian UTF-16: the low byte comes first, and the high byte is 0 for
    // an "x". The bytes are built by hand because sz appends a terminator, which this value must
    // not have.
    bytes.push_back(static_cast<std::uint8_t>(c));
    bytes.push_back(0);
  }
  auto key = device->registry().open_key(
      ppc::registry::Registry::root(ppc::registry::Root::CurrentUser), kKey);
  ASSERT_TRUE(key.ok());
  ASSERT_TRUE(device->registry().set_value(key.value(), u"App0", REG_SZ, bytes).ok());
  auto entries = LoadOn(*device);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0], std::u16string(259, u'x'));
}

// The first save writes "*.4" to even and "*.3" to odd entries, the second writes "*.6" to entries
// 0 to 3. App5 keeps its old "*.3", which does no harm because loading goes by NoOfApp, now 4.
TEST(ShortcutList, SavingAShorterListLeavesTheOldTailUnread) {
  auto device = ppc::test::make_device();
  run_as_program(*device, [&] {
    FreeShortcutList();
    for (int i = 0; i < 6; ++i) SetShortcutEntry(i, i % 2 ? u"*.3" : u"*.4");
    shortcutList.count = 6;
    SaveShortcutList();
    FreeShortcutList();
    for (int i = 0; i < 4; ++i) SetShortcutEntry(i, u"*.6");
    // The count is set explicitly, since it is what SaveShortcutList stores as NoOfApp.
    shortcutList.count = 4;
    SaveShortcutList();
    FreeShortcutList();
  });
  EXPECT_EQ(value_bytes(*device, kKey, u"NoOfApp"), dword(4));
  EXPECT_EQ(value_bytes(*device, kKey, u"App3"), sz(u"*.6"));
  EXPECT_EQ(value_bytes(*device, kKey, u"App5"), sz(u"*.3"));
  EXPECT_EQ(LoadOn(*device).size(), 4u);
}

// NoOfApp stays 3 with slot 1 empty, and no App1 value is written. On loading, that missing value
// becomes an empty slot again, so the positions survive the round trip.
TEST(ShortcutList, SavingSkipsEmptySlots) {
  auto device = ppc::test::make_device();
  run_as_program(*device, [&] {
    FreeShortcutList();
    SetShortcutEntry(0, u"*.1");
    SetShortcutEntry(2, u"*.2");
    shortcutList.count = 3;
    SaveShortcutList();
    FreeShortcutList();
  });
  EXPECT_EQ(value_bytes(*device, kKey, u"NoOfApp"), dword(3));
  EXPECT_TRUE(value_bytes(*device, kKey, u"App1").empty());
  EXPECT_EQ(value_bytes(*device, kKey, u"App2"), sz(u"*.2"));
}

// A fresh device has no appchg value and reports no change. Taking a change sets the value back to
// 0 rather than deleting it, which is why the second take gives false.
TEST(ShortcutList, ChangeFlagIsTakenExactlyOnce) {
  auto device = ppc::test::make_device();
  std::vector<bool> taken;
  run_as_program(*device, [&] {
    taken.push_back(TakeShortcutListChanged());
    MarkShortcutListChanged();
    taken.push_back(TakeShortcutListChanged());
    taken.push_back(TakeShortcutListChanged());
  });
  EXPECT_EQ(taken, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(value_bytes(*device, kKey, u"appchg"), dword(0));
}

TEST(ShortcutList, SpecialNamesIgnoreCase) {
  auto device = ppc::test::make_device();
  run_as_program(*device, [&] {
    EXPECT_EQ(std::u16string(SpecialShortcutName(u"*.BT")), u"Bluetooth");
    EXPECT_EQ(std::u16string(SpecialShortcutName(u"*.bt")), u"Bluetooth");
    EXPECT_EQ(std::u16string(SpecialShortcutName(u"\\windows\\backlight.EXE")), u"Backlight");
    EXPECT_EQ(std::u16string(SpecialShortcutName(u"*.*")), u"Business Card Exchange");
    EXPECT_EQ(std::u16string(SpecialShortcutName(u"*.7")), u"Soft Reset");
    // An entry that is no special one gives a null pointer, so callers have to test the result
    // before they use it as text.
    EXPECT_EQ(SpecialShortcutName(u"*.8"), nullptr);
  });
}
