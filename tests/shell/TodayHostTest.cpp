// The Today screen as a host of items, driven with the test item library (testtoday.dll, see
// tests/modules/TodayItem.cpp), which logs what it receives in the registry: loading by order,
// the stacking at full width, the refresh queries every 2 s while the Today screen is up and
// what an answer of 1 does, the colours and the watermark, reloading, rotation and the keyboard
// selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "ShellTestSupport.h"
#include "gdi/Color.h"
#include "gdi/Gdi.h"
#include "kernel/Text.h"
#include "registry/Registry.h"
#include "shell/Boot.h"
#include "shell/ScreenLevers.h"
#include "shell/ShellArt.h"
#include "shell/TodayLevers.h"
#include "user/WindowLevers.h"
#include "user/WindowManager.h"

namespace {

using ppc::kernel::to_utf8;
using ppc::registry::Registry;
using ppc::registry::Root;

// The first entry deletes the whole Items key, so no items but these two are there. Second is
// written before First although its "Order" is higher, which keeps key order from passing for the
// right order. One "DLL" is a bare name and the other a full path to the same library. The heights
// are 30 (0x1e) and 40 (0x28) pixels.
constexpr char kTwoItems[] = R"(REGEDIT4

[-HKEY_LOCAL_MACHINE\Software\Microsoft\Today\Items]

[HKEY_LOCAL_MACHINE\Software\Microsoft\Today\Items\Second]
"DLL"="testtoday.dll"
"Type"=dword:00000004
"Enabled"=dword:00000001
"Options"=dword:00000001
"Order"=dword:00000002

[HKEY_LOCAL_MACHINE\Software\Microsoft\Today\Items\First]
"DLL"="\\Windows\\testtoday.dll"
"Type"=dword:00000004
"Enabled"=dword:00000001
"Order"=dword:00000001

[HKEY_LOCAL_MACHINE\Software\Test\TodayItems\First]
"Height"=dword:0000001e

[HKEY_LOCAL_MACHINE\Software\Test\TodayItems\Second]
"Height"=dword:00000028
)";

// SetUp leaves the device unbooted with the two items in its registry. Tests change the registry
// first and then call boot(), which loads the items; later changes to the Items key need a reload,
// while the test item's own numbers also take effect while it runs.
class TodayHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device_ = ppc::test::make_shell_device(ppc::test::Programs::Default);
    // A fatal failure in SetUp keeps the test body from running, so tests may use device_ without
    // checking it.
    ASSERT_TRUE(device_);
    import(kTwoItems);
  }
  void import(const std::string& text) {
    auto imported = device_->registry().import_reg(text);
    ASSERT_TRUE(imported.ok()) << imported.message();
  }
  void boot() {
    std::string error;
    ASSERT_TRUE(ppc::shell::boot_device(*device_, error)) << error;
    // Long enough for the items to load, yet far short of the 2 s between refresh queries, so
    // tests start before the first timed one.
    ASSERT_TRUE(device_->run_for(100).ok());
  }
  // Writes one value through a .reg import, leaving the item's other values alone. The number is
  // given in hex as the format wants: 50 becomes dword:00000032.
  void set_number(const std::string& item, const std::string& value, DWORD number) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08x", number);
    import("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Test\\TodayItems\\" + item + "]\n\"" +
           value + "\"=dword:" + hex + "\n");
  }
  // The events the test item logged for that item ("" for the library's own).
  std::string events(const std::u16string& item) {
    // A missing key or value gives "", the same as an empty log, so an item that was never called
    // simply compares equal to "".
    auto& registry = device_->registry();
    std::u16string path = u"Software\\Test\\TodayItems";
    if (!item.empty()) path += u"\\" + item;
    auto key = registry.open_key(Registry::root(Root::LocalMachine), path);
    if (!key.ok()) return {};
    auto value = registry.query_value(key.value(), u"Events");
    if (!value.ok()) return {};
    const auto& data = value.value().data;
    std::u16string text;
    // The data is UTF-16 with the low byte first: 0x69 0x00 gives "i". Stopping at i + 1 keeps an
    // odd last byte from being read past the end. The terminating zeros are stripped afterwards so
    // that the text compares cleanly.
    for (std::size_t i = 0; i + 1 < data.size(); i += 2)
      text += static_cast<char16_t>(data[i] | data[i + 1] << 8);
    while (!text.empty() && text.back() == 0) text.pop_back();
    return to_utf8(text);
  }
  // Empties the log instead of deleting the value, so that a later events() returns only what came
  // after. An empty name clears the library's own log.
  void clear_events(const std::string& item) {
    import("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Test\\TodayItems" +
           (item.empty() ? "" : "\\" + item) + "]\n\"Events\"=\"\"\n");
  }
  std::vector<ppc::user::WindowInfo> item_windows() {
    // In screen order, top down.
    auto out = ppc::user::windows_of_class(*device_, u"TestTodayItem");
    // Sorting by the top edge lets tests index the windows by position, whatever order the window
    // list has.
    std::sort(out.begin(), out.end(),
              [](const auto& a, const auto& b) { return a.rect.top < b.rect.top; });
    for (const auto& w : out)
      EXPECT_EQ(w.parent, device_->windows().find_window(u"DesktopExplorerWindow"));
    return out;
  }
  std::vector<ppc::kernel::TraceEvent> queries_of(const std::string& item) {
    std::vector<ppc::kernel::TraceEvent> out;
    for (const auto& e : device_->trace().events_of("today.query"))
      if (e.field("item") == item) out.push_back(e);
    return out;
  }
  std::string load_result(const std::string& item) {
    // Keeps the result of the latest attempt, as later events overwrite earlier ones. The starting
    // text sets an item that was never tried apart from one that failed.
    std::string result = "(not tried)";
    for (const auto& e : device_->trace().events_of("today.load"))
      if (e.field("item") == item) result = e.field("result");
    return result;
  }

  std::unique_ptr<ppc::kernel::Device> device_;
};

void expect_rect(const ppc::user::WindowInfo& info, RECT expected, const char* what) {
  EXPECT_EQ(info.rect.left, expected.left) << what;
  EXPECT_EQ(info.rect.top, expected.top) << what;
  EXPECT_EQ(info.rect.right, expected.right) << what;
  EXPECT_EQ(info.rect.bottom, expected.bottom) << what;
}

}  // namespace

TEST_F(TodayHostTest, ItemsAreLoadedInTheirOrderAndStackedAtFullWidthBelowTheNavigationBar) {
  boot();
  const auto windows = item_windows();
  ASSERT_EQ(windows.size(), 2u);
  // Sorted by "Order", not by the order the keys were written in.
  EXPECT_EQ(windows[0].title, u"First");
  EXPECT_EQ(windows[1].title, u"Second");
  // The stack starts at 26, below the navigation bar: 26 + 30 = 56 for First, then 56 + 40 = 96
  // for Second.
  expect_rect(windows[0], {0, 26, 240, 56}, "First");
  expect_rect(windows[1], {0, 56, 240, 96}, "Second");
  // Loading already includes one query, made before any 2 s interval has passed.
  EXPECT_EQ(events(u"First"), "init;query;");
  EXPECT_EQ(events(u""), "attach;");  // one library for both items
  EXPECT_EQ(load_result("First"), "loaded");
}

TEST_F(TodayHostTest, ItemsThatCannotBeShownShowNothingAndTheTraceSaysWhy) {
  import(R"(REGEDIT4

[HKEY_LOCAL_MACHINE\Software\Microsoft\Today\Items\Off]
"DLL"="testtoday.dll"
"Type"=dword:00000004
"Enabled"=dword:00000000
"Order"=dword:00000000

[HKEY_LOCAL_MACHINE\Software\Microsoft\Today\Items\Missing]
"DLL"="nosuch.dll"
"Type"=dword:00000004
"Order"=dword:00000000

[HKEY_LOCAL_MACHINE\Software\Microsoft\Today\Items\Builtin]
"Type"=dword:00000000

[HKEY_LOCAL_MACHINE\Software\Microsoft\Today\Items\NoLibrary]
"Type"=dword:00000004

[HKEY_LOCAL_MACHINE\Software\Microsoft\Today\Items\A name far too long for the record]
"DLL"="testtoday.dll"
"Type"=dword:00000004
)");
  boot();
  // Only First and Second from SetUp get windows; none of the five items added here does.
  EXPECT_EQ(item_windows().size(), 2u);
  EXPECT_EQ(load_result("Off"), "disabled");
  // Missing has no "Enabled" value and is still tried, so leaving that value out does not disable
  // an item. The bare library name is looked for in \Windows.
  EXPECT_NE(load_result("Missing").find("\\Windows\\nosuch.dll cannot be loaded"),
            std::string::npos)
      << load_result("Missing");
  EXPECT_NE(load_result("Builtin").find("not a library item"), std::string::npos);
  EXPECT_NE(load_result("NoLibrary").find("no \"DLL\" value"), std::string::npos);
  // The name has 34 characters, over the limit of 31.
  EXPECT_NE(load_result("A name far too long for the record").find("longer than 31"),
            std::string::npos);
  // A disabled item's library functions are not called for it at all, so it has logged nothing.
  EXPECT_EQ(events(u"Off"), "");
}

TEST_F(TodayHostTest, TheItemsAreAskedEveryTwoSecondsAndOnlyAnAnswerOfOneReMeasures) {
  boot();
  // The query made while loading is already in the trace, so only the difference is counted: 10 s
  // at one query every 2 s gives 5.
  const std::size_t before = queries_of("First").size();
  ASSERT_TRUE(device_->run_for(10'000).ok());
  EXPECT_EQ(queries_of("First").size() - before, 5u);
  for (const auto& q : queries_of("First")) EXPECT_EQ(q.field("answer"), "0");

  // A new height alone is not taken...
  set_number("First", "Height", 50);
  // One interval, so the item is asked once after its height changed and still answers 0.
  ASSERT_TRUE(device_->run_for(2'000).ok());
  expect_rect(item_windows()[0], {0, 26, 240, 56}, "First, answering 0");
  // ... until the item answers 1: then it is re-measured and the items below move.
  set_number("First", "Answer", 1);
  ASSERT_TRUE(device_->run_for(2'000).ok());
  // The query falls within the 2 s above; this lets the layout it causes finish before the windows
  // are measured.
  ASSERT_TRUE(device_->run_until_idle().ok());
  const auto windows = item_windows();
  // 26 + 50 = 76 is the new bottom of First, and Second keeps its 40 pixels: 76 + 40 = 116.
  expect_rect(windows[0], {0, 26, 240, 76}, "First, answering 1");
  expect_rect(windows[1], {0, 76, 240, 116}, "Second, below it");
  EXPECT_EQ(queries_of("First").back().field("answer"), "1");
}

TEST_F(TodayHostTest, NoQueriesWhileAnotherProgramIsInFront) {
  boot();
  ppc::test::WindowProgram other(*device_, {.title = u"Other", .visible = true});
  const std::size_t before = queries_of("First").size();
  // The same 10 s brought 5 queries with the Today screen in front; here the count must not move.
  ASSERT_TRUE(device_->run_for(10'000).ok());
  EXPECT_EQ(queries_of("First").size(), before);
  device_->windows().post_close(other.window());
  // Lets the other program end and the Today screen come back first, so that the 4 s that follow
  // hold exactly two intervals.
  ASSERT_TRUE(device_->run_until_idle().ok());
  ASSERT_TRUE(device_->run_for(4'000).ok());
  EXPECT_EQ(queries_of("First").size(), before + 2);
}

TEST_F(TodayHostTest, AReloadClearsEachItemBeforeUnloadingAndLeavesOneWindowPerItem) {
  boot();
  // Only First's log is cleared. The library's own log keeps its first "attach;", which is why the
  // full attach, detach, attach sequence is expected below.
  clear_events("First");
  ASSERT_TRUE(ppc::shell::reload_today(*device_));
  EXPECT_EQ(events(u"First"), "clearcache;destroy;init;query;");
  // The library must really be let go between the two loads; if a reference to it were kept,
  // "detach;" would not be there.
  EXPECT_EQ(events(u""), "attach;detach;attach;");
  EXPECT_EQ(item_windows().size(), 2u);
  EXPECT_GE(device_->trace().events_of("today.unload").size(), 2u);

  // A disabled item goes at the next reload.
  import(R"(REGEDIT4

[HKEY_LOCAL_MACHINE\Software\Microsoft\Today\Items\Second]
"Enabled"=dword:00000000
)");
  ASSERT_TRUE(ppc::shell::reload_today(*device_));
  const auto windows = item_windows();
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0].title, u"First");
}

TEST_F(TodayHostTest, ItemsPaintWithTheHostsColoursOverItsOwnBackground) {
  // One tall item reaching into the lower part of the screen, where the background is no
  // longer white.
  set_number("First", "Height", 200);
  import(R"(REGEDIT4

[HKEY_LOCAL_MACHINE\Software\Microsoft\Today\Items\Second]
"Enabled"=dword:00000000
)");
  boot();
  const ppc::gdi::Surface shot = ppc::test::screen(*device_);
  // The item's block, its text-coloured and line-coloured rows (at 26 + 200 - 3 and - 1).
  EXPECT_EQ(shot.pixel(20, 100), 0x0000FFu);
  // The art constants are in COLORREF order, with red in the low byte, so they are converted
  // before being compared with screen pixels.
  EXPECT_EQ(shot.pixel(100, 223), ppc::gdi::to_rgb(ppc::shell::art::kTodayText));
  EXPECT_EQ(shot.pixel(100, 225), ppc::gdi::to_rgb(ppc::shell::art::kTodayLine));
  // Elsewhere the item shows the host's background, continuing the host's own below it.
  EXPECT_EQ(shot.pixel(100, 60), 0xFFFFFFu);
  // Rows 221 and 228 lie on either side of the item's bottom edge. The gradient changes a little
  // over 7 rows, hence the tolerance of 6; a background drawn from the item's own top instead of
  // the host's would break the match.
  const ppc::gdi::Rgb in_item = shot.pixel(100, 221);
  const ppc::gdi::Rgb below = shot.pixel(100, 228);
  EXPECT_NE(in_item, 0xFFFFFFu);
  EXPECT_LE(std::abs(ppc::gdi::red_of(in_item) - ppc::gdi::red_of(below)), 6);
  EXPECT_LE(std::abs(ppc::gdi::green_of(in_item) - ppc::gdi::green_of(below)), 6);
  // Red must not rise on the way down, which checks the direction of the gradient as well as its
  // closeness.
  EXPECT_GE(ppc::gdi::red_of(in_item), ppc::gdi::red_of(below));
}

TEST_F(TodayHostTest, AfterARotationTheItemsAreLaidOutAgainAtTheNewWidth) {
  boot();
  ppc::shell::set_screen_orientation(*device_, ppc::gdi::ScreenOrientation::Landscape);
  ASSERT_TRUE(device_->run_until_idle().ok());
  auto windows = item_windows();
  ASSERT_EQ(windows.size(), 2u);
  // Only the width follows the rotation, from 240 to 320; the heights of 30 and 40 stay.
  expect_rect(windows[0], {0, 26, 320, 56}, "First, landscape");
  expect_rect(windows[1], {0, 56, 320, 96}, "Second, landscape");
  ppc::shell::set_screen_orientation(*device_, ppc::gdi::ScreenOrientation::Portrait);
  ASSERT_TRUE(device_->run_until_idle().ok());
  windows = item_windows();
  expect_rect(windows[1], {0, 56, 240, 96}, "Second, portrait again");
}

TEST_F(TodayHostTest, TheSelectionMovesToItemsThatTakeItAndActsOnTheSelectedOne) {
  set_number("Second", "Selectable", 1);
  boot();
  // Drops what loading logged, so the logs compared below hold only what the keys caused.
  clear_events("First");
  clear_events("Second");
  auto& wm = device_->windows();
  wm.key_down(VK_DOWN);  // First refuses, Second takes it
  ASSERT_TRUE(device_->run_until_idle().ok());
  wm.key_down(VK_RETURN);
  ASSERT_TRUE(device_->run_until_idle().ok());
  wm.key_down(VK_UP);  // Second does not move inside; First refuses: Second keeps it
  ASSERT_TRUE(device_->run_until_idle().ok());
  // An item logs "selected" when it is asked, even if it refuses: once for the Down key and once
  // for the Up key.
  EXPECT_EQ(events(u"First"), "selected;selected;");
  EXPECT_EQ(events(u"Second"), "selected;action;navigation;");
  // Takes effect without a reload. On the next Up, Second is first offered the move inside itself,
  // then First accepts, and only then is Second told that it is no longer selected.
  set_number("First", "Selectable", 1);
  wm.key_down(VK_UP);
  ASSERT_TRUE(device_->run_until_idle().ok());
  EXPECT_EQ(events(u"Second"), "selected;action;navigation;navigation;unselected;");
}
