// The profile editor's ringtone lists: which files they hold and in what order, how a profile's
// ringtone is found in them, where a preview is played from, and the bounds on the paths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SuiteTestSupport.h"
#include "fs/FileSystem.h"
#include "ppc/listbox.h"
#include "ppc/user.h"
#include "ppc/windowstyles.h"
#include "profiles/Ringtones.h"
#include "profiles/SoundSettings.h"
#include "support/TestDevice.h"

using namespace suite_test;

namespace {

struct Lists {
  HWND owner, full, shown;
};

Lists MakeLists() {
  Lists l{};
  l.owner = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                            nullptr);
  l.full = CreateWindowExW(0, u"ListBox", u"", WS_CHILD, 0, 0, 10, 10, l.owner, nullptr, nullptr,
                           nullptr);
  l.shown = CreateWindowExW(0, u"ComboBox", u"", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 10, 10, l.owner,
                            nullptr, nullptr, nullptr);
  return l;
}

std::vector<std::u16string> Texts(HWND list, UINT count_message, UINT text_message) {
  std::vector<std::u16string> out;
  const auto count = static_cast<int>(SendMessageW(list, count_message, 0, 0));
  for (int i = 0; i < count; ++i) {
    WCHAR text[MAX_PATH] = {};
    SendMessageW(list, text_message, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    out.emplace_back(text);
  }
  return out;
}

void SetRingDirectory(const std::u16string& folder) {
  JoinText(RingDirectory, 260, folder.c_str(), u"");
}

class Ringtones : public ::testing::Test {
 protected:
  void SetUp() override {
    device = ppc::test::make_device();
    // The default image's sounds, and some that test the rules.
    for (const char16_t* path :
         {u"\\Windows\\Tune.mid", u"\\Windows\\Voice.wma", u"\\Windows\\readme.txt",
          u"\\Windows\\Rings\\Ring1.wav.bak", u"\\Windows\\Rings\\Alarm.old.wav",
          u"\\Windows\\Rings\\NoDot", u"\\Windows\\Ring1.wav.mid"})
      ASSERT_EQ(device->files().put_file(path, "x"), ERROR_SUCCESS);
  }
  std::unique_ptr<ppc::kernel::Device> device;
};

}  // namespace

TEST_F(Ringtones, TheListsHoldTheFourSearchesInOrderAndStayInStep) {
  std::vector<std::u16string> full, shown;
  run_as_program(*device, [&] {
    SetRingDirectory(u"\\Windows\\Rings");
    Lists l = MakeLists();
    FillRingtoneLists(l.full, l.shown);
    full = Texts(l.full, LB_GETCOUNT, LB_GETTEXT);
    shown = Texts(l.shown, CB_GETCOUNT, CB_GETLBTEXT);
  });
  const std::vector<std::u16string> expected_full = {
      u"Alarm1.wav",    u"Windows Default .wav",  // \Windows\*.wav
      u"Ring1.wav.mid", u"Tune.mid",              // \Windows\*.mid
      u"Voice.wma",                               // \Windows\*.wma
      u"Alarm.old.wav", u"Chimes.wav",
      u"NoDot",         u"Old Phone.wav",
      u"Ring1.wav",     u"Ring1.wav.bak",
      u"Ring2.wav"};  // \Windows\Rings\*.*
  EXPECT_EQ(full, expected_full);
  const std::vector<std::u16string> expected_shown = {
      u"Alarm1", u"Windows Default ", u"Ring1", u"Tune",  u"Voice", u"Alarm", u"Chimes",
      u"NoDot",  u"Old Phone",        u"Ring1", u"Ring1", u"Ring2"};
  EXPECT_EQ(shown, expected_shown);
}

TEST_F(Ringtones, AnExactNameWinsOverTheFirstThatBeginsWithIt) {
  struct Case {
    const char16_t* sound;
    int position;
  };
  // Positions as in the test above.
  const Case cases[] = {
      {u"Ring1.wav", 9},       // not Ring1.wav.mid (2), not Ring1.wav.bak (10)
      {u"RING1.WAV", 9},       // without regard to case
      {u"Ring1.wav.bak", 10},  //
      {u"Ring1", 2},           // no exact name: the first that begins with it
      {u"ring1.wav.", 2},      //
      {u"*", 0},               // the first entry
      {u"Windows Default .wav", 1},
      {u"Missing.wav", -1},
  };
  std::vector<int> found;
  run_as_program(*device, [&] {
    SetRingDirectory(u"\\Windows\\Rings");
    Lists l = MakeLists();
    FillRingtoneLists(l.full, l.shown);
    for (const Case& c : cases) found.push_back(FindRingtone(l.full, c.sound));
  });
  ASSERT_EQ(found.size(), std::size(cases));
  for (std::size_t i = 0; i < found.size(); ++i)
    EXPECT_EQ(found[i], cases[i].position) << std::string(cases[i].sound, cases[i].sound + 3);
}

TEST_F(Ringtones, APreviewPlaysFromWindowsFirstThenFromTheRingDirectory) {
  ASSERT_EQ(device->files().put_file(u"\\Windows\\Chimes.wav", "x"), ERROR_SUCCESS);
  std::u16string chimes, ring, missing;
  bool found_missing = true;
  run_as_program(*device, [&] {
    SetRingDirectory(u"\\Windows\\Rings");
    WCHAR path[MAX_PATH];
    if (RingtoneFile(u"Chimes.wav", path)) chimes = path;
    if (RingtoneFile(u"Ring2.wav", path)) ring = path;
    found_missing = RingtoneFile(u"Gone.wav", path);
    missing = path;
  });
  EXPECT_EQ(chimes, u"\\Windows\\Chimes.wav");
  EXPECT_EQ(ring, u"\\Windows\\Rings\\Ring2.wav");
  EXPECT_FALSE(found_missing);
  EXPECT_EQ(missing, u"");
}

// A path made of the ring directory and a name must fit MAX_PATH; one that does not is skipped,
// never cut short (a cut path may name another file) nor written past its buffer.
TEST_F(Ringtones, PathsThatDoNotFitArePassedOver) {
  std::vector<std::u16string> full;
  bool previewed = true;
  WCHAR joined[8] = {};
  bool fits = false, too_long = true;
  run_as_program(*device, [&] {
    // 256 characters: the pattern "\*.*" would not fit, so that folder is not searched.
    SetRingDirectory(u"\\Windows\\Rings" + std::u16string(242, u'x'));
    Lists l = MakeLists();
    FillRingtoneLists(l.full, l.shown);
    full = Texts(l.full, LB_GETCOUNT, LB_GETTEXT);
    // "<dir>\Ring2.wav" would be 266 characters.
    WCHAR path[MAX_PATH];
    previewed = RingtoneFile(u"Ring2.wav", path);
    fits = JoinText(joined, 8, u"abc", u"defg");
    too_long = JoinText(joined, 8, u"abcd", u"efgh");
  });
  EXPECT_EQ(full.size(), 5u) << "only the three \\Windows searches";
  EXPECT_FALSE(previewed);
  EXPECT_TRUE(fits);
  EXPECT_FALSE(too_long);
  EXPECT_EQ(std::u16string(joined), u"") << "a text that does not fit leaves nothing behind";
}

namespace {

WNDPROC comboProcedure = nullptr;

// A drop-down list that has no room for one name.
LRESULT RefusingCombo(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == CB_ADDSTRING && std::u16string(reinterpret_cast<LPCWSTR>(lParam)) == u"Chimes")
    return CB_ERRSPACE;
  return CallWindowProcW(comboProcedure, window, message, wParam, lParam);
}

}  // namespace

TEST_F(Ringtones, ANameTheShownListRefusesLeavesTheFullListToo) {
  std::vector<std::u16string> full, shown;
  run_as_program(*device, [&] {
    SetRingDirectory(u"\\Windows\\Rings");
    Lists l = MakeLists();
    comboProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongW(l.shown, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(RefusingCombo)));
    FillRingtoneLists(l.full, l.shown);
    full = Texts(l.full, LB_GETCOUNT, LB_GETTEXT);
    shown = Texts(l.shown, CB_GETCOUNT, CB_GETLBTEXT);
  });
  ASSERT_EQ(full.size(), shown.size());
  for (std::size_t i = 0; i < full.size(); ++i) {
    EXPECT_NE(full[i], u"Chimes.wav");
    EXPECT_EQ(full[i].substr(0, full[i].find(u'.')), shown[i]) << i;
  }
  EXPECT_EQ(full.size(), 11u);
}
