// Applying phone profiles to the device and reading the device's sound state back.
#include <gtest/gtest.h>

#include "Resident.h"
#include "SuiteTestSupport.h"
#include "hw/HardwareLevers.h"
#include "profiles/PhoneProfileStore.h"
#include "profiles/SoundSettings.h"
#include "shell/Boot.h"
#include "support/TestDevice.h"
#include "user/WindowManager.h"

using namespace suite_test;

namespace {

// Applies phone profiles to a test device and reads the device's sound state back to see whether
// it still fits the loaded profile. The tests set the global LoadedPhoneProfile and then call
// ApplyPhoneProfile or CheckPhoneProfileMatch in the same program run. Results are found in three
// places: the master volume of the hardware, the ControlPanel values in the registry, and
// currentPhoneProfile. Silent and vibrate profiles take a separate path through the taskbar's
// volume popup, tested both with and without a taskbar.
const std::u16string kVolume = u"ControlPanel\\Volume";
const std::u16string kRing = u"ControlPanel\\SoundCategories\\Ring";
const std::u16string kTone = u"ControlPanel\\Sounds\\RingTone0";

PhoneProfile Profile(int sys, int phn, int ring, int vibrate,
                     const char16_t* sound = u"Ring1.wav") {
  // Zeroing the whole profile also supplies the terminator of the sound name, because the loop
  // below copies the characters without it. The loop has no limit, so the name has to fit the
  // array.
  PhoneProfile p{};
  int i = 0;
  for (; sound[i]; ++i) p.sound[i] = sound[i];
  p.sysVol = sys;
  p.phnVol = phn;
  p.ringType = ring;
  p.vibrate = vibrate;
  return p;
}

}  // namespace

// A level is multiplied by 0x3333 and put in both halves of the word: level 3 gives 0x9999, so
// 0x99999999. Unpacking uses just the low half and rounds down: 0x8000 divided by 0x3333 is about
// 2.5 and gives level 2, and 0xFFFF3332 gives 0.
TEST(SoundSettings, PackingAndUnpackingLevels) {
  const std::pair<int, DWORD> packed[] = {{0, 0x00000000}, {1, 0x33333333}, {2, 0x66666666},
                                          {3, 0x99999999}, {4, 0xCCCCCCCC}, {5, 0xFFFFFFFF}};
  for (auto [level, word] : packed) EXPECT_EQ(PackVolume(level), word) << level;
  const std::pair<DWORD, int> unpacked[] = {
      {0x3332, 0}, {0x3333, 1}, {0xFFFF3332, 0}, {0x00008000, 2}, {0x0000FFFF, 5}};
  for (auto [word, level] : unpacked) EXPECT_EQ(UnpackVolume(word), level) << std::hex << word;
}

// The system level 3 goes to the hardware and to Volume in packed form. The phone level 5 is
// stored twice, packed as Ringer and as the plain level in InitVol.
TEST(SoundSettings, ApplyingWritesVolumesToneAndScript) {
  auto device = ppc::test::make_device();
  run_as_program(*device, [] {
    LoadedPhoneProfile = Profile(3, 5, 1, 0);
    ApplyPhoneProfile();
  });
  EXPECT_EQ(ppc::hw::master_volume(*device), 0x99999999u);
  EXPECT_EQ(value_bytes(*device, kVolume, u"Volume"), dword(0x99999999));
  EXPECT_EQ(value_bytes(*device, kVolume, u"Ringer"), dword(0xFFFFFFFF));
  EXPECT_EQ(value_bytes(*device, kRing, u"InitVol"), dword(5));
  EXPECT_EQ(value_bytes(*device, kTone, u"Sound"), sz(u"Ring1.wav"));
  EXPECT_EQ(value_bytes(*device, kTone, u"Script"), sz(u"c50apw3c150r"));
}

// The device is not booted here, so there is no taskbar to ask and the sound name must still be
// written. Silent means both volumes 0 together with ring type 6; with ring type 0 the same
// volumes are an ordinary profile and are written as 0. A vibrate profile leaves the volumes alone
// even when its own levels are 5.
TEST(SoundSettings, SilentVibrateAndQuietProfilesWithoutATaskbar) {
  struct Case {
    const char* what;
    PhoneProfile profile;
    std::u16string sound;
    std::u16string script;  // what "Script" holds afterwards
    bool volumesWritten;
  };
  const Case cases[] = {
      {"silent: no volumes, *none*, script untouched", Profile(0, 0, 6, 0), u"*none*", u"av0pw3r",
       false},
      {"vibrate only: no volumes at all", Profile(5, 5, 0, 1), u"*vibrate*", u"av0pw3r", false},
      {"0/0 with ring type 0 is not silent", Profile(0, 0, 0, 0), u"Ring1.wav", u"apw3r", true},
  };
  for (const Case& c : cases) {
    auto device = ppc::test::make_device();
    // A value that no level packs to, so a volume that was left alone can be told from one that
    // was written.
    set_dword(*device, kVolume, u"Volume", 0x12345678);
    run_as_program(*device, [&] {
      LoadedPhoneProfile = c.profile;
      ApplyPhoneProfile();
    });
    EXPECT_EQ(value_bytes(*device, kTone, u"Sound"), sz(c.sound)) << c.what;
    EXPECT_EQ(value_bytes(*device, kTone, u"Script"), sz(c.script)) << c.what;
    if (c.volumesWritten) {
      EXPECT_EQ(value_bytes(*device, kVolume, u"Volume"), dword(0)) << c.what;
      EXPECT_EQ(ppc::hw::master_volume(*device), 0u) << c.what;
    } else {
      EXPECT_EQ(value_bytes(*device, kVolume, u"Volume"), dword(0x12345678)) << c.what;
      // 0xCCCCCCCC is level 4, the volume the test device starts with.
      EXPECT_EQ(ppc::hw::master_volume(*device), 0xCCCCCCCCu) << c.what;
    }
  }
}

// An ordinary profile matches when system level, ringer level, sound name and ring type all agree.
// In vibrate or silent mode the volumes do not count: "*None*" matches a silent profile even at
// master volume 0xFFFFFFFF and ringer 5. "AV0PW3R" is not recognised because of its case, so it
// reads as type 0 and fails against type 4.
TEST(SoundSettings, MatchingTheDeviceState) {
  struct Case {
    const char* what;
    PhoneProfile profile;
    std::u16string sound;
    std::u16string script;
    DWORD master;
    DWORD ringer;
    bool matches;
  };
  const Case cases[] = {
      {"the default device and Normal", Profile(4, 4, 4, 0, u"Windows Default .wav"),
       u"Windows Default .wav", u"av0pw3r", 0xCCCCCCCC, 4, true},
      {"sound compared without case", Profile(4, 4, 4, 0, u"WINDOWS default .WAV"),
       u"Windows Default .wav", u"av0pw3r", 0xCCCCCCCC, 4, true},
      {"ringer changed", Profile(4, 4, 4, 0), u"Ring1.wav", u"av0pw3r", 0xCCCCCCCC, 3, false},
      {"an unknown script reads as type 0", Profile(2, 2, 0, 0), u"Ring1.wav", u"zzz", 0x66666666,
       2, true},
      {"script compared with case", Profile(2, 2, 4, 0), u"Ring1.wav", u"AV0PW3R", 0x66666666, 2,
       false},
      {"*VIBRATE* is vibrate mode", Profile(0, 0, 6, 1), u"*VIBRATE*", u"a", 0, 0, true},
      {"vibrate mode but not a vibrate profile", Profile(0, 0, 6, 0), u"*vibrate*", u"a", 0, 0,
       false},
      {"silent mode and a silent profile", Profile(0, 0, 6, 0), u"*None*", u"apw3r", 0xFFFFFFFF, 5,
       true},
      {"silent mode and a quiet ring", Profile(0, 0, 0, 0), u"*none*", u"apw3r", 0, 0, false},
      {"master volume 0x3332 is level 0", Profile(0, 1, 0, 0), u"Ring1.wav", u"apw3r", 0x3332, 1,
       true},
  };
  for (const Case& c : cases) {
    auto device = ppc::test::make_device();
    set_string(*device, kTone, u"Sound", c.sound);
    set_string(*device, kTone, u"Script", c.script);
    set_dword(*device, kRing, u"InitVol", c.ringer);
    // The system level is read from the hardware, so it is set there and not through the
    // registry's Volume value.
    ppc::hw::set_master_volume(*device, c.master);
    int after = 99;
    run_as_program(*device, [&] {
      LoadedPhoneProfile = c.profile;
      // Any number other than -1 would do: a match leaves it alone, and a mismatch replaces it
      // with -1.
      currentPhoneProfile = 2;
      CheckPhoneProfileMatch();
      after = currentPhoneProfile;
    });
    EXPECT_EQ(after, c.matches ? 2 : -1) << c.what;
  }
}

// The directory is read anew on each call. Once the key is deleted, the result is the Windows
// folder again and not the storage card path loaded before.
TEST(SoundSettings, RingDirectoryFromTheSoundCategory) {
  auto device = ppc::test::make_device();
  std::u16string first, second;
  run_as_program(*device, [&] {
    LoadRingDirectory();
    first = RingDirectory;
  });
  set_string(*device, kRing, u"Directory", u"\\Storage Card\\Tones");
  run_as_program(*device, [&] {
    LoadRingDirectory();
    second = RingDirectory;
  });
  delete_key(*device, kRing);
  std::u16string third;
  run_as_program(*device, [&] {
    LoadRingDirectory();
    third = RingDirectory;
  });
  EXPECT_EQ(first, u"\\Windows\\Rings");
  EXPECT_EQ(second, u"\\Storage Card\\Tones");
  EXPECT_EQ(third, u"\\Windows\\Rings");
}

TEST(SoundSettings, VibrateAndSilentGoThroughTheTaskbarsVolumePopup) {
  struct Case {
    int vibrate;
    const char* command;
    std::u16string sound;
  };
  for (const Case& c : {Case{1, "vibrate", u"*vibrate*"}, Case{0, "off", u"*none*"}}) {
    auto device = ppc::test::make_device();
    std::string error;
    // Booting brings up the shell, and with it the taskbar whose popup the program is to use.
    ASSERT_TRUE(ppc::shell::boot_device(*device, error)) << error;
    ASSERT_TRUE(device->run_for(1000).ok());
    int result = -1;
    run_as_program(*device, [&] {
      // Calls the popup directly to check its result; ApplyPhoneProfile below then uses it a
      // second time.
      result = UseTaskbarVolumePopup(c.vibrate);
      LoadedPhoneProfile = Profile(0, 0, 6, c.vibrate);
      ApplyPhoneProfile();
    });
    EXPECT_EQ(result, 1) << c.command;
    EXPECT_EQ(value_bytes(*device, kTone, u"Sound"), sz(c.sound)) << c.command;
    std::vector<std::string> commands;
    for (const auto& e : device->trace().events_of("volume.popup"))
      commands.push_back(e.field("command"));
    // One pair of commands comes from the direct call and the other from applying the profile, so
    // each use opens the popup anew.
    EXPECT_EQ(commands, (std::vector<std::string>{"open", c.command, "open", c.command}));
    // The popup is gone and the Today screen is in front again.
    EXPECT_EQ(device->windows().find_window(u"Dialog", u"Volume"), nullptr);
    auto foreground = device->windows().info(device->windows().foreground_window());
    ASSERT_TRUE(foreground);
    EXPECT_EQ(foreground->class_name, u"DesktopExplorerWindow");
    // Volumes are never touched by either mode.
    EXPECT_EQ(ppc::hw::master_volume(*device), 0xCCCCCCCCu);
  }
}
