// Notification icons: Shell_NotifyIcon's add / modify / delete as the menu bar shows them and
// the trace records them, the shell's own copy of each picture, taps reaching the owner, the
// layout from the right, and the icons of a program that ends.
#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "gdi/Gdi.h"
#include "gdi/GdiApiIcons.h"
#include "ppc/resources.h"
#include "shell/ScreenLevers.h"
#include "shell/Shell.h"
#include "shell/ShellArt.h"
#include "support/TestDevice.h"
#include "user/WindowManager.h"

using ppc::gdi::make_rgb;
using ppc::shell::Shell;
using ppc::test::icon_colour;
using ppc::test::icon_record;
using ppc::test::notify;
using ppc::test::Received;
using ppc::test::solid_icon;
using ppc::test::WindowProgram;

namespace {

// The tests send Shell_NotifyIcon requests to a simulated device and look at the outcome from
// several sides: the shell's own list of icons, the pixels of the screen, the recorded trace, and
// the messages the owning programs received. The fixture boots a device and starts one program
// whose window owns icons; tests that need a second owner start another. Except for one picture
// loaded from a library, the pictures are a single solid colour, so one pixel tells which icon is
// drawn at a place. After a tap the device has to run until idle before the owner's messages are
// checked.
constexpr ppc::gdi::Rgb kRed = make_rgb(220, 0, 0);
constexpr ppc::gdi::Rgb kBlue = make_rgb(0, 0, 220);
constexpr ppc::gdi::Rgb kGreen = make_rgb(0, 160, 0);
// The tests expect this message number from icons whose record was built without a callback
// argument, so it has to equal the default that icon_record fills in.
constexpr UINT kCallback = WM_USER + 7;

class NotifyIconTest : public ::testing::Test {
 protected:
  Shell& shell() { return *Shell::of(*device_); }
  std::vector<ppc::kernel::TraceEvent> icon_events() {
    std::vector<ppc::kernel::TraceEvent> out;
    // The position 0 makes rfind a prefix test, so a kind with "icon." further in does not match.
    // The events keep the order of the trace, which the tests compare as a whole list.
    for (const auto& e : device_->trace().events())
      if (e.kind.rfind("icon.", 0) == 0) out.push_back(e);
    return out;
  }
  // Turns an event into one line that can be compared with a plain string. The reason is appended
  // only when the event has one: a delete by request ends with its resource, while the end of a
  // process adds " reason=process-ended".
  static std::string describe(const ppc::kernel::TraceEvent& e) {
    std::string out = e.kind + " pid=" + e.field("pid") + " id=" + e.field("id") +
                      " resource=" + e.field("resource");
    if (!e.field("reason").empty()) out += " reason=" + e.field("reason");
    return out;
  }

  // Declared before owner_, whose initialiser uses the device. Members are destroyed in reverse
  // order, so the program goes while its device still exists.
  std::unique_ptr<ppc::kernel::Device> device_ = ppc::test::make_booted_device();
  WindowProgram owner_{*device_, {}};
};

}  // namespace

TEST_F(NotifyIconTest, AddModifyDeleteAsTheBarShowsAndTheTraceRecords) {
  const std::string pid = std::to_string(owner_.pid());
  ASSERT_TRUE(
      notify(*device_, NIM_ADD, icon_record(owner_.window(), 7, solid_icon(*device_, kRed, 104)))
          .ok);
  EXPECT_EQ(icon_colour(*device_, 7), kRed);
  // The whole rectangle is kept because it is compared twice: icon 7 must stay in it when it is
  // modified, and icon 8 must take it over once icon 7 is deleted.
  const auto first_place = ppc::shell::icon_on_screen(*device_, 7);
  ASSERT_TRUE(first_place);

  // A second icon, then a new picture for the first without adding it again: it keeps its id
  // and its place, and shows the new picture.
  ASSERT_TRUE(
      notify(*device_, NIM_ADD, icon_record(owner_.window(), 8, solid_icon(*device_, kGreen, 108)))
          .ok);
  // Only NIF_ICON is set and the callback argument is 0, so a shell that copied the fields without
  // looking at the flags would lose the callback message stored by the add.
  ASSERT_TRUE(notify(*device_, NIM_MODIFY,
                     icon_record(owner_.window(), 7, solid_icon(*device_, kBlue, 105), 0, NIF_ICON))
                  .ok);
  EXPECT_EQ(icon_colour(*device_, 7), kBlue);
  EXPECT_EQ(ppc::shell::icon_on_screen(*device_, 7), first_place);
  EXPECT_EQ(shell().icon_index(7), 0);
  EXPECT_EQ(shell().icon(7)->callback_message, kCallback);  // NIF_MESSAGE was not given again
  EXPECT_EQ(shell().icon(7)->resource_id, 105);

  // The record carries no picture and no flags; the window and the id alone pick the icon. The
  // resource=105 in the trace line for this delete therefore has to come from what the shell kept.
  ASSERT_TRUE(notify(*device_, NIM_DELETE, icon_record(owner_.window(), 7, nullptr, 0, 0)).ok);
  EXPECT_FALSE(shell().icon(7));
  EXPECT_FALSE(ppc::shell::icon_on_screen(*device_, 7));
  // The icon left behind moves into the freed place at the right end; the old place of the
  // second icon now shows the bar.
  EXPECT_EQ(ppc::shell::icon_on_screen(*device_, 8), first_place);
  EXPECT_EQ(icon_colour(*device_, 8), kGreen);
  const ppc::gdi::Surface shot = ppc::test::screen(*device_);
  // Slots are 18 pixels wide and pictures 16, so this point is the middle of icon 8's old picture.
  // With the freed place at column 221, the old picture covered columns 203 to 218, and column 211
  // is tested.
  EXPECT_NE(shot.pixel(first_place->left - 10, first_place->top + 8), kGreen);

  std::vector<std::string> seen;
  for (const auto& e : icon_events()) seen.push_back(describe(e));
  // Comparing the complete list also shows that icon 8's move into the freed place records no
  // event of its own.
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "icon.add pid=" + pid + " id=7 resource=104",
                      "icon.add pid=" + pid + " id=8 resource=108",
                      "icon.modify pid=" + pid + " id=7 resource=105",
                      "icon.delete pid=" + pid + " id=7 resource=105",
                  }));
}

TEST_F(NotifyIconTest, TheBarKeepsItsOwnCopyOfThePicture) {
  HICON picture = solid_icon(*device_, kRed);
  ASSERT_TRUE(notify(*device_, NIM_ADD, icon_record(owner_.window(), 1, picture)).ok);
  ppc::gdi::api::destroy_icon(device_->gdi(), picture);
  // A picture that is drawn again after its program destroyed its icon still shows.
  ppc::shell::set_screen_orientation(*device_, ppc::gdi::ScreenOrientation::Portrait);
  EXPECT_EQ(icon_colour(*device_, 1), kRed);
  // The program's handle is already destroyed here. If the shell had stored that same handle,
  // later repaints would depend on an icon that no longer exists.
  EXPECT_NE(shell().icon(1)->picture, picture);
  // A 32 x 32 picture is shown at 16 x 16.
  ASSERT_TRUE(
      notify(*device_, NIM_MODIFY,
             icon_record(owner_.window(), 1, solid_icon(*device_, kBlue, {}, 32), 0, NIF_ICON))
          .ok);
  const auto place = ppc::shell::icon_on_screen(*device_, 1);
  ASSERT_TRUE(place);
  EXPECT_EQ(place->width(), 16);
  const ppc::gdi::Surface shot = ppc::test::screen(*device_);
  // The right and bottom edges are exclusive. With left at 221 and right at 237, columns 221 and
  // 236 must be blue and column 237 must not, so a picture painted at its full 32 pixels would
  // fail the last two checks.
  EXPECT_EQ(shot.pixel(place->left, place->top), kBlue);
  EXPECT_EQ(shot.pixel(place->right - 1, place->bottom - 1), kBlue);
  EXPECT_NE(shot.pixel(place->right, place->top), kBlue);
  EXPECT_NE(shot.pixel(place->left, place->bottom), kBlue);
}

TEST_F(NotifyIconTest, ATapPostsDownThenUpToTheOwnerWithTheIconId) {
  // The callback message is given the same number as the id, so a Received below reads as message
  // 3001, icon id 3001, then the mouse message.
  ASSERT_TRUE(notify(*device_, NIM_ADD,
                     icon_record(owner_.window(), 3001, solid_icon(*device_, kRed), 3001))
                  .ok);
  const auto place = ppc::shell::icon_on_screen(*device_, 3001);
  ASSERT_TRUE(place);
  // Four pixels in from the corner is well inside the picture. With left at 221, x is 225; the
  // later up at x - 40 = 185 and the tap at left - 30 = 191 both miss the icon's columns, 221 to
  // 236.
  const int x = place->left + 4, y = place->top + 4;
  auto& wm = device_->windows();

  wm.stylus_down(x, y);
  // The owner can record a posted message only once its program has run. The received list
  // accumulates, so the later checks include this first entry.
  ASSERT_TRUE(device_->run_until_idle().ok());
  EXPECT_EQ(owner_.received(), (std::vector<Received>{{3001, 3001, WM_LBUTTONDOWN}}));
  // The up comes to the icon that went down, even off it.
  wm.stylus_up(x - 40, y);
  ASSERT_TRUE(device_->run_until_idle().ok());
  EXPECT_EQ(owner_.received(),
            (std::vector<Received>{{3001, 3001, WM_LBUTTONDOWN}, {3001, 3001, WM_LBUTTONUP}}));
  // A tap beside the icons reaches nobody.
  wm.tap(place->left - 30, y);
  ASSERT_TRUE(device_->run_until_idle().ok());
  EXPECT_EQ(owner_.received().size(), 2u);
}

TEST_F(NotifyIconTest, IconsOfTwoOwnersLineUpFromTheRightInTheOrderOfAddition) {
  WindowProgram other(*device_, {u"Other"});
  // The middle icon belongs to the other program, so a layout that grouped icons by owner would
  // not give the expected places.
  const struct {
    HWND owner;
    UINT id;
    ppc::gdi::Rgb colour;
  } icons[] = {
      {owner_.window(), 1, kRed}, {other.window(), 2, kGreen}, {owner_.window(), 3, kBlue}};
  for (const auto& icon : icons)
    ASSERT_TRUE(notify(*device_, NIM_ADD,
                       icon_record(icon.owner, icon.id, solid_icon(*device_, icon.colour)))
                    .ok);

  const int screen_width = 240;
  // For i = 0, 1 and 2 the expected left edges are 221, 203 and 185.
  for (int i = 0; i < 3; ++i) {
    const auto place = ppc::shell::icon_on_screen(*device_, icons[i].id);
    ASSERT_TRUE(place) << i;
    // Slots of 18 pixels from 2 pixels inside the right edge; the picture 1 pixel inside.
    EXPECT_EQ(place->left, screen_width - 2 - 18 * (i + 1) + 1) << i;
    // The bar takes the bottom 26 rows and starts at row 294. Five rows further down, (26 - 16) /
    // 2, centres a picture 16 pixels high, so its top is row 299.
    EXPECT_EQ(place->top, 320 - 26 + 5) << i;
    EXPECT_EQ(icon_colour(*device_, icons[i].id), icons[i].colour) << i;
  }
  // Each tap reaches the icon's own owner.
  ppc::test::screen(*device_);
  const auto second = ppc::shell::icon_on_screen(*device_, 2);
  device_->windows().tap(second->left + 8, second->top + 8);
  ASSERT_TRUE(device_->run_until_idle().ok());
  EXPECT_EQ(other.received(),
            (std::vector<Received>{{kCallback, 2, WM_LBUTTONDOWN}, {kCallback, 2, WM_LBUTTONUP}}));
  EXPECT_TRUE(owner_.received().empty());
}

TEST_F(NotifyIconTest, AProgramThatEndsLosesItsIcons) {
  WindowProgram other(*device_, {u"Other"});
  ASSERT_TRUE(
      notify(*device_, NIM_ADD, icon_record(owner_.window(), 1, solid_icon(*device_, kRed, 104)))
          .ok);
  ASSERT_TRUE(
      notify(*device_, NIM_ADD, icon_record(other.window(), 2, solid_icon(*device_, kGreen))).ok);
  ASSERT_TRUE(
      notify(*device_, NIM_ADD, icon_record(owner_.window(), 3, solid_icon(*device_, kBlue))).ok);
  // The ending program's icons stand on both sides of icon 2, so the row has to close up: icon 2
  // moves from the second slot into the one remembered here.
  const auto rightmost = ppc::shell::icon_on_screen(*device_, 1);

  // The close is only posted, and the program ends while the device runs. The wait for its ended
  // flag, with a limit of 1000, must come before the icons are checked.
  ASSERT_TRUE(device_->windows().post_close(owner_.window()));
  ASSERT_TRUE(
      device_->run_until([&] { return device_->process_info(owner_.pid())->ended; }, 1000).ok());
  EXPECT_FALSE(shell().icon(1));
  EXPECT_FALSE(shell().icon(3));
  EXPECT_EQ(ppc::shell::icon_on_screen(*device_, 2), rightmost);
  EXPECT_EQ(icon_colour(*device_, 2), kGreen);
  std::vector<std::string> deleted;
  for (const auto& e : device_->trace().events_of("icon.delete")) deleted.push_back(describe(e));
  const std::string pid = std::to_string(owner_.pid());
  // The deletes follow the order of addition. The second line has an empty resource because that
  // picture was made without a resource number.
  EXPECT_EQ(deleted, (std::vector<std::string>{
                         "icon.delete pid=" + pid + " id=1 resource=104 reason=process-ended",
                         "icon.delete pid=" + pid + " id=3 resource= reason=process-ended",
                     }));
}

TEST_F(NotifyIconTest, BadRequestsFailWithTheirErrorAndChangeNothing) {
  HWND owner = owner_.window();
  ASSERT_TRUE(notify(*device_, NIM_ADD, icon_record(owner, 1, solid_icon(*device_, kRed))).ok);
  // The null picture is not what makes such a record fail: the same record with the host's size is
  // accepted at the end of this test.
  auto with_size = [&](DWORD size) {
    auto data = icon_record(owner, 2, nullptr);
    data.cbSize = size;
    return data;
  };
  // Apart from the case of an id in use, the records name id 2, which is not on the bar, so a
  // clash of ids cannot hide the error that each case is after.
  const struct {
    const char* what;
    DWORD message;
    NOTIFYICONDATAW data;
    DWORD error;
  } cases[] = {
      {"a record of another size", NIM_ADD, with_size(100), ERROR_INVALID_PARAMETER},
      {"an unknown request", 7, icon_record(owner, 2, nullptr), ERROR_INVALID_PARAMETER},
      {"an id in use", NIM_ADD, icon_record(owner, 1, nullptr), ERROR_ALREADY_EXISTS},
      {"no such icon to change", NIM_MODIFY, icon_record(owner, 2, nullptr), ERROR_FILE_NOT_FOUND},
      {"no such icon to delete", NIM_DELETE, icon_record(owner, 2, nullptr), ERROR_FILE_NOT_FOUND},
      {"no such window", NIM_ADD, icon_record(reinterpret_cast<HWND>(0x1234), 2, nullptr),
       ERROR_INVALID_WINDOW_HANDLE},
      {"a picture that is no icon", NIM_ADD, icon_record(owner, 2, reinterpret_cast<HICON>(0x5678)),
       ERROR_INVALID_HANDLE},
  };
  for (const auto& c : cases) {
    const auto result = notify(*device_, c.message, c.data);
    EXPECT_FALSE(result.ok) << c.what;
    EXPECT_EQ(result.error, c.error) << c.what;
  }
  EXPECT_EQ(shell().icons().size(), 1u);
  EXPECT_EQ(icon_colour(*device_, 1), kRed);
  // The single event is the first add, so the refused requests leave nothing in the trace.
  EXPECT_EQ(icon_events().size(), 1u);
  // The host's own record size is as good as the handset's.
  EXPECT_TRUE(notify(*device_, NIM_ADD, with_size(sizeof(NOTIFYICONDATAW))).ok);
  EXPECT_TRUE(shell().icon(2));
}

TEST(NotifyIcons, APictureLoadedFromAModuleNamesItsResource) {
  // The resource test library's icon 101 has a 16 x 16 image.
  constexpr WORD kIcon = 101;
  // This test makes its own device because it asks for the default programs, which the fixture's
  // device is not told to load.
  auto device = ppc::test::make_booted_device(ppc::test::Programs::Default);
  WindowProgram program(*device, {});
  Shell& shell = *Shell::of(*device);
  const HWND owner = program.window();
  // The answer tells which step failed: 1 for loading the library, 2 for loading the picture, 3
  // for adding the icon, and 0 when all went well.
  const DWORD answer = ppc::test::run_in_process(*device, [owner]() -> DWORD {
    HMODULE library = LoadLibraryW(u"resources.dll");
    if (!library) return 1;
    auto picture = reinterpret_cast<HICON>(
        LoadImageW(library, MAKEINTRESOURCE(kIcon), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
    if (!picture) return 2;
    NOTIFYICONDATAW data = icon_record(owner, 5, picture);
    const BOOL added = Shell_NotifyIcon(NIM_ADD, &data);
    DestroyIcon(picture);
    FreeLibrary(library);
    return added ? 0 : 3;
  });
  ASSERT_EQ(answer, 0u);
  EXPECT_EQ(shell.icon(5)->resource_id, kIcon);
  std::vector<std::string> resources;
  // Only events under the pid of the window's program count, so icons that belong to other
  // programs on this device do not disturb the comparison.
  for (const auto& e : device->trace().events_of("icon.add"))
    if (e.field("pid") == std::to_string(program.pid())) resources.push_back(e.field("resource"));
  EXPECT_EQ(resources, (std::vector<std::string>{"101"}));
  // The library is unloaded and the program's icon destroyed; the bar still shows the picture.
  const auto place = ppc::shell::icon_on_screen(*device, 5);
  ASSERT_TRUE(place);
  const auto shot = ppc::test::screen(*device);
  bool painted = false;
  // The picture's colours are not known here, so each pixel is compared with the bar two rows
  // below the icon in the same column. One difference is enough to show that something was
  // painted.
  for (int y = place->top; y < place->bottom; ++y)
    for (int x = place->left; x < place->right; ++x)
      painted = painted || shot.pixel(x, y) != shot.pixel(x, place->bottom + 2);
  EXPECT_TRUE(painted);
}
