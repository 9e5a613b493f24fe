// The phone and divert profile stores: first-run defaults byte for byte, load and save rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "Resident.h"
#include "SuiteTestSupport.h"
#include "divert/DivertProfileStore.h"
#include "profiles/PhoneProfileStore.h"
#include "registry/RegistryLevers.h"
#include "support/TestDevice.h"

using namespace suite_test;

namespace {

// Builds the key path of phone profile n below the current user's root. The number is made by
// adding n to the character 0, so it is a single digit and n must stay within 0 to 9: P(3) ends in
// P3, but P(10) would end in "P:".
std::u16string P(int n) { return u"Software\\Kivo\\KivoPlus\\P" + std::u16string(1, u'0' + n); }
std::u16string C(int n) { return u"Software\\Kivo\\KivoPlus\\C" + std::u16string(1, u'0' + n); }

}  // namespace

TEST(PhoneProfileStore, FreshRegistryGetsTheEightDefaultsAndTheDivertDefaults) {
  auto device = ppc::test::make_device();
  // Both flags start at the opposite of what is expected, so the checks fail if the lambda never
  // assigns them.
  bool missingBefore = false, missingAfter = true;
  run_as_program(*device, [&] {
    missingBefore = PhoneProfilesMissing();
    WriteDefaultPhoneProfiles();
    missingAfter = PhoneProfilesMissing();
  });
  EXPECT_TRUE(missingBefore);
  EXPECT_FALSE(missingAfter);
  struct Expected {
    const char16_t* name;
    DWORD sys, phn, ring, vibrate, call;
  };
  // Columns follow the struct: SYSVOL, PHNVOL, RINGTYPE, VIBRATE, CALLVIBRATE. Meeting, for
  // example, is 0, 0, 6, 1, 1 and is the one row with VIBRATE set.
  const Expected phone[8] = {
      {u"Normal", 4, 4, 4, 0, 1},        {u"Silent", 0, 0, 6, 0, 1},
      {u"Outdoor", 5, 5, 4, 0, 1},       {u"Meeting", 0, 0, 6, 1, 1},
      {u"Loud", 5, 5, 0, 0, 1},          {u"Car", 2, 2, 0, 0, 0},
      {u"User Define 1", 2, 2, 0, 0, 0}, {u"User Define 2", 2, 2, 0, 0, 0},
  };
  for (int n = 0; n < 8; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(value_bytes(*device, P(n), u"Name"), sz(phone[n].name));
    EXPECT_EQ(value_bytes(*device, P(n), u"Sound"), sz(u"Windows Default .wav"));
    EXPECT_EQ(value_bytes(*device, P(n), u"SYSVOL"), dword(phone[n].sys));
    EXPECT_EQ(value_bytes(*device, P(n), u"PHNVOL"), dword(phone[n].phn));
    EXPECT_EQ(value_bytes(*device, P(n), u"RINGTYPE"), dword(phone[n].ring));
    EXPECT_EQ(value_bytes(*device, P(n), u"VIBRATE"), dword(phone[n].vibrate));
    EXPECT_EQ(value_bytes(*device, P(n), u"CALLVIBRATE"), dword(phone[n].call));
  }
  const char16_t* divert[8] = {u"Office",    u"Office 2",      u"Home",          u"Home 2",
                               u"My Friend", u"User Define 1", u"User Define 2", u"User Define 3"};
  for (int n = 0; n < 8; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(value_bytes(*device, C(n), u"Name"), sz(divert[n]));
    // Two bytes are the UTF-16 terminator alone, so each number is stored as an empty string.
    for (const char16_t* field : {u"ALL", u"NA", u"BUSY", u"NOANS"})
      EXPECT_EQ(value_bytes(*device, C(n), field), sz(u""));  // 2-byte empty strings
  }
}

TEST(PhoneProfileStore, LoadRules) {
  auto device = ppc::test::make_device();
  run_as_program(*device, [] { WriteDefaultPhoneProfiles(); });
  // The damage is done between the two program runs: P3 goes away, P5 gets an out-of-range number
  // and an overlong sound, P6 an overlong name.
  delete_key(*device, P(3));
  set_dword(*device, P(5), u"VIBRATE", 7);
  set_string(*device, P(5), u"Sound", std::u16string(300, u'x'));
  set_string(*device, P(6), u"Name", std::u16string(120, u'n'));
  struct Loaded {
    PhoneProfile profile;
    bool vibrateFlag;
  };
  Loaded p3{}, p5{}, p6{}, none{};
  run_as_program(*device, [&] {
    // Set to true first, so that a load of -1 that cleared the flag would show. That load must
    // also come before the load of 5, which turns the flag off.
    vibrateOnCallResponse = true;
    LoadPhoneProfile(-1);
    // The record and the flag are globals that later loads overwrite, so each result is copied at
    // once.
    none = {LoadedPhoneProfile, vibrateOnCallResponse};
    LoadPhoneProfile(3);
    p3 = {LoadedPhoneProfile, vibrateOnCallResponse};
    LoadPhoneProfile(5);
    p5 = {LoadedPhoneProfile, vibrateOnCallResponse};
    // Saves the global record that the load of 5 has just filled. After the load of 6 it would
    // write P6's values into P5.
    SavePhoneProfile(5);
    LoadPhoneProfile(6);
    p6 = {LoadedPhoneProfile, vibrateOnCallResponse};
  });
  // -1 and a deleted profile: an all-zero record; -1 leaves the vibrate flag alone.
  EXPECT_EQ(none.profile.name[0], 0);
  EXPECT_EQ(none.profile.sysVol, 0);
  EXPECT_TRUE(none.vibrateFlag);
  EXPECT_EQ(p3.profile.name[0], 0);
  EXPECT_EQ(p3.profile.sound[0], 0);
  EXPECT_EQ(p3.profile.ringType, 0);
  EXPECT_EQ(p3.profile.callVibrate, 0);
  // VIBRATE 7 loads as 1 and is saved back as 1; a 300-character sound loads empty.
  EXPECT_EQ(p5.profile.vibrate, 1);
  EXPECT_EQ(value_bytes(*device, P(5), u"VIBRATE"), dword(1));
  EXPECT_EQ(p5.profile.sound[0], 0);
  // The name still loads although the sound beside it was rejected: one bad value does not empty
  // the whole record.
  EXPECT_EQ(std::u16string(p5.profile.name), u"Car");
  EXPECT_FALSE(p5.vibrateFlag);  // Car's CALLVIBRATE is 0
  // A 120-character name is cut to the field's 79.
  EXPECT_EQ(std::u16string(p6.profile.name), std::u16string(79, u'n'));
}

// A first run killed while writing the defaults left an incomplete set; the next start must
// write them again, and a finished set must never be written again.
TEST(PhoneProfileStore, OnlyACompleteSetMeansTheFirstRunFinished) {
  // The damage is applied after a complete first run; missing is the answer then expected from
  // PhoneProfilesMissing.
  struct Case {
    const char* what;
    std::function<void(ppc::kernel::Device&)> damage;
    bool missing;
  };
  const ppc::registry::KeyPath kivo{ppc::registry::Root::CurrentUser, u""};
  // Makes a damage step that deletes one value of profile n. Everything is captured by value
  // because the returned lambda runs after this call has ended.
  auto without = [kivo](int n, const char16_t* value) {
    return [kivo, n, value](ppc::kernel::Device& device) {
      ppc::registry::KeyPath key = kivo;
      key.path = P(n);
      ASSERT_TRUE(ppc::registry::delete_value(device, key, value).ok());
    };
  };
  // Presence counts, not content: a changed name keeps the set complete, while a single absent
  // value makes it incomplete.
  const Case cases[] = {
      {"a finished first run", [](ppc::kernel::Device&) {}, false},
      {"a profile edited since",
       [](ppc::kernel::Device& d) { set_string(d, P(3), u"Name", u"Mine"); }, false},
      {"P0 only, with a name",
       [](ppc::kernel::Device& d) {
         for (int n = 1; n < 8; ++n) delete_key(d, P(n));
         // Deleting P0 as well strips its other values, so the P0 written next has only a name.
         delete_key(d, P(0));
         set_string(d, P(0), u"Name", u"Mine");
       },
       true},
      {"P1 without CALLVIBRATE", without(1, u"CALLVIBRATE"), true},
      {"P7 without Sound", without(7, u"Sound"), true},
      {"P5 gone", [](ppc::kernel::Device& d) { delete_key(d, P(5)); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new device for each case keeps one case's damage out of the next.
    auto device = ppc::test::make_device();
    run_as_program(*device, [] { WriteDefaultPhoneProfiles(); });
    c.damage(*device);
    bool missing = !c.missing;
    run_as_program(*device, [&] { missing = PhoneProfilesMissing(); });
    EXPECT_EQ(missing, c.missing);
  }
}

TEST(PhoneProfileStore, TheFirstRunWritesP0LastSoThatACutLeavesNoP0) {
  auto device = ppc::test::make_device();
  run_as_program(*device, [] { WriteDefaultPhoneProfiles(); });
  auto contents = ppc::registry::key_contents(
      *device, {ppc::registry::Root::CurrentUser, u"Software\\Kivo\\KivoPlus"});
  ASSERT_TRUE(contents.ok());
  const auto& keys = contents.value().subkeys;
  // Calling back() on an empty list is undefined, so the test stops here if there are no keys.
  ASSERT_FALSE(keys.empty());
  EXPECT_EQ(keys.back(), u"P0");  // keys enumerate in the order they were made
  // With P0 last in the list, finding C7 also shows that the divert defaults were written before
  // it.
  EXPECT_EQ(std::count(keys.begin(), keys.end(), u"C7"), 1);
}

TEST(DivertProfileStore, LoadAndSaveRules) {
  auto device = ppc::test::make_device();
  const std::u16string number79(79, u'7');
  DivertProfile loaded{}, missing{}, cleared{};
  run_as_program(*device, [&] {
    LoadedDivertProfile = DivertProfile{};
    const char16_t name[] = u"Travel";
    // Seven characters are the six letters of Travel and the terminator.
    for (int i = 0; i < 7; ++i) LoadedDivertProfile.name[i] = name[i];
    // Fills 79 characters; the zero that ends them comes from clearing the record above.
    for (int i = 0; i < 79; ++i) LoadedDivertProfile.busy[i] = u'7';
    SaveDivertProfile(2);
    // Cleared so that what is read next can come only from the registry, not from the values just
    // saved.
    LoadedDivertProfile = DivertProfile{};
    LoadDivertProfile(2);
    loaded = LoadedDivertProfile;
    // There is no C255, so this load has to replace the Travel record left by the one before.
    LoadDivertProfile(255);
    missing = LoadedDivertProfile;
    // The previous load left the name empty. Without this character a load of -1 that did nothing
    // would pass too.
    LoadedDivertProfile.name[0] = u'x';
    LoadDivertProfile(-1);
    cleared = LoadedDivertProfile;
  });
  EXPECT_EQ(std::u16string(loaded.name), u"Travel");
  EXPECT_EQ(std::u16string(loaded.busy), number79);
  EXPECT_EQ(loaded.all[0], 0);
  EXPECT_EQ(value_bytes(*device, C(2), u"ALL"), sz(u""));
  EXPECT_EQ(value_bytes(*device, C(2), u"BUSY"), sz(number79));
  EXPECT_EQ(missing.name[0], 0);
  EXPECT_EQ(cleared.name[0], 0);
  // Loading a profile that does not exist must not create its key. These paths are spelled out
  // because C() makes one digit only.
  EXPECT_FALSE(key_exists(*device, u"Software\\Kivo\\KivoPlus\\C255"));
  EXPECT_FALSE(key_exists(*device, u"Software\\Kivo\\KivoPlus\\C-1"));

  // A stored number longer than 79 characters is cut to 79 on load.
  set_string(*device, C(4), u"NA", std::u16string(100, u'5'));
  run_as_program(*device, [&] {
    LoadDivertProfile(4);
    loaded = LoadedDivertProfile;
  });
  EXPECT_EQ(std::u16string(loaded.na), std::u16string(79, u'5'));
}
