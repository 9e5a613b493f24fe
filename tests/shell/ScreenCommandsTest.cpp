// The scenario commands on the screen, run as scripts against a device: stylus taps reaching
// notification icons, the window, foreground, icon and pixel expectations (holding and
// failing, with what they say), closing windows, screenshots, and the mistakes a line can hold.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "ScriptRunner.h"
#include "ShellTestSupport.h"
#include "gdi/Png.h"
#include "support/TestDevice.h"

using ppc::test::icon_record;
using ppc::test::notify;
using ppc::test::Received;
using ppc::test::solid_icon;
using ppc::test::WindowProgram;

namespace {

// Scripts of scenario commands are run against a device, and the tests check the exit code, the
// log and the error text that come back. The device keeps its state between calls of run, so a
// script acts on whatever earlier ones left behind. The fixture boots the device by script and
// puts one red icon, 3001, on the menu bar; the pixel and stylus coordinates in the tests rely on
// that icon being the rightmost, with its left edge at column 221. A failed expectation and a
// malformed line both give code 1, so only the error text tells them apart.
struct Outcome {
  int code;
  std::string log;
  std::string errors;
};

// The streams are new for each call, so an Outcome holds only the text of its own script and a
// search in it cannot hit a message from an earlier one.
Outcome run(ppc::kernel::Device& device, const std::string& script) {
  std::ostringstream log, errors;
  const int code = handset::run_script(device, script, ".", log, errors);
  return {code, log.str(), errors.str()};
}

class ScreenCommandsTest : public ::testing::Test {
 protected:
  // A booted device and a program owning icon 3001 (resource 101, red).
  void SetUp() override {
    // The boot has to come first, since both the owner's window and its icon need a running shell.
    // An assertion that fails in SetUp keeps the test body from running.
    ASSERT_EQ(run(*device_, "boot\nwait 100ms\n").code, 0);
    // Created here and not in a member initialiser, because device_ is still off when the fixture
    // is constructed.
    owner_ = std::make_unique<WindowProgram>(*device_, WindowProgram::Options{u"Owner", true});
    ASSERT_TRUE(notify(*device_, NIM_ADD,
                       icon_record(owner_->window(), 3001,
                                   solid_icon(*device_, ppc::gdi::make_rgb(255, 0, 0), 101), 3001))
                    .ok);
  }

  // Declared before owner_ so that it is destroyed after it; the program refers to this device.
  std::unique_ptr<ppc::kernel::Device> device_ = ppc::test::make_shell_device();
  std::unique_ptr<WindowProgram> owner_;
};

}  // namespace

TEST_F(ScreenCommandsTest, ExpectationsThatHold) {
  // The lines depend on their order: the tap needs the icon that the close then takes away with
  // its program. The four numbers after "at" are left, top, width and height, so 0 26 240 268 ends
  // at row 294, where the menu bar begins. The lower-case class name shows that case does not
  // matter, the title Other that a title narrows the match, and 0xBB9 is 3001 in hexadecimal.
  // Column 221 is the picture's first, and the tap at 230 is inside it too.
  const Outcome outcome =
      run(*device_,
          "expect window HHTaskBar visible at 0 0 240 26\n"
          "expect window DesktopExplorerWindow Desktop visible at 0 26 240 268\n"
          "expect window desktopexplorerwindow visible\n"
          "expect window TestOwner Owner visible\n"
          "expect window NoSuchClass absent\n"
          "expect window TestOwner Other absent\n"
          "expect foreground TestOwner Owner\n"
          "expect icon 3001 present\n"
          "expect icon 0xBB9 present picture 101\n"
          "expect icon 3002 absent\n"
          "expect pixel 120 100 FFFFFF\n"  // the Today screen, under an owner that paints nothing
          "expect pixel 221 306 FF0000\n"  // the icon's picture
          "tap 230 306\n"
          "close TestOwner\n"
          "expect window TestOwner absent\n"
          "expect foreground DesktopExplorerWindow\n"
          "expect icon 3001 absent\n");
  EXPECT_EQ(outcome.code, 0) << outcome.errors;
  // The owner's record can still be read after its window was closed, and it shows that the tap
  // arrived before the close.
  EXPECT_EQ(owner_->received(),
            (std::vector<Received>{{3001, 3001, WM_LBUTTONDOWN}, {3001, 3001, WM_LBUTTONUP}}));
}

TEST_F(ScreenCommandsTest, TapIconAndTheStylusLevers) {
  // The counts below build on each other: the tap adds a down and an up, which makes 2, and the
  // separate down makes 3.
  EXPECT_EQ(run(*device_, "tap icon 3001\n").code, 0);
  EXPECT_EQ(owner_->received().size(), 2u);
  EXPECT_EQ(run(*device_, "down 221 306\n").code, 0);
  EXPECT_EQ(owner_->received().size(), 3u);
  EXPECT_EQ(owner_->received().back(), (Received{3001, 3001, WM_LBUTTONDOWN}));
  // The point is far from the menu bar, yet the icon that took the down must also get the up.
  EXPECT_EQ(run(*device_, "up 10 10\n").code, 0);
  EXPECT_EQ(owner_->received().back(), (Received{3001, 3001, WM_LBUTTONUP}));
}

TEST_F(ScreenCommandsTest, FailedExpectationsSayWhatWasExpectedAndFound) {
  // Each message is a fragment to be found in the error text, so some stop at "found" where the
  // rest does not matter. Columns run from 0 to 239, which makes 240 the first one off the screen.
  const struct {
    const char* line;
    const char* message;
  } cases[] = {
      {"expect window HHTaskBar hidden\n",
       "expected a window \"HHTaskBar\" hidden, found \"HHTaskBar\" \"\" visible at 0 0 240 26"},
      {"expect window HHTaskBar visible at 0 0 240 30\n",
       "expected a window \"HHTaskBar\" visible at 0 0 240 30, found"},
      {"expect window HHMenuBar absent\n", "expected no window \"HHMenuBar\", found"},
      {"expect window Nothing visible\n", "found none"},
      {"expect foreground DesktopExplorerWindow\n",
       "expected the foreground window to be \"DesktopExplorerWindow\", found \"TestOwner\" "
       "\"Owner\""},
      {"expect icon 3002 present\n", "expected icon 3002, found icons 3001"},
      {"expect icon 3001 absent\n", "expected no icon 3001, found one"},
      {"expect icon 3001 present picture 102\n",
       "expected icon 3001 to show resource 102, found resource 101"},
      {"expect pixel 221 306 00FF00\n", "expected the pixel at 221,306 to be 00FF00, found FF0000"},
      {"expect pixel 240 0 000000\n", "the point 240,0 is off the 240 x 320 screen"},
      {"tap icon 77\n", "no icon 77 on the menu bar (icons 3001)"},
      {"close Nothing\n", "no window \"Nothing\" to close"},
  };
  // The cases share one device. None of them gets as far as changing it, so each still finds the
  // owner in front and icon 3001 on the bar.
  for (const auto& c : cases) {
    const Outcome outcome = run(*device_, c.line);
    EXPECT_EQ(outcome.code, 1) << c.line;
    EXPECT_NE(outcome.errors.find(c.message), std::string::npos) << c.line << outcome.errors;
  }
}

TEST_F(ScreenCommandsTest, MistakesInALineAreNamed) {
  // A wrong number of words or an unknown keyword brings the usage line, while a word in the right
  // place with an unreadable value is quoted back. A picture or a position may not be combined
  // with absent.
  const struct {
    const char* line;
    const char* message;
  } cases[] = {
      {"tap 10\n", "usage: tap X Y"},
      {"tap ten 10\n", "not a coordinate: \"ten\""},
      {"down 1 2 3\n", "usage: down X Y"},
      {"tap icon three\n", "not an icon id: \"three\""},
      {"expect icon 1 shown\n", "usage: expect icon ID present|absent [picture RESOURCE]"},
      {"expect icon 1 absent picture 101\n", "usage: expect icon"},
      {"expect pixel 1 2 red\n", "not a colour: \"red\""},
      {"expect window HHTaskBar\n", "usage: expect window"},
      {"expect window HHTaskBar visible at 0 0 x 26\n", "not a coordinate: \"x\""},
      {"expect window HHTaskBar absent at 0 0 1 1\n", "usage: expect window"},
      {"expect foreground\n", "usage: expect foreground CLASS [TITLE]"},
      {"screenshot\n", "usage: screenshot FILE"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = run(*device_, c.line);
    EXPECT_EQ(outcome.code, 1) << c.line;
    EXPECT_NE(outcome.errors.find(c.message), std::string::npos) << c.line << outcome.errors;
  }
}

TEST(ScreenCommands, TheScreenNeedsABootedDevice) {
  // No boot script is run here. The lines are well formed, so the refusal comes from the state of
  // the device and not from the parsing.
  auto device = ppc::test::make_shell_device();
  for (const char* line : {"tap 1 1\n", "expect pixel 1 1 000000\n", "screenshot x.png\n",
                           "close HHTaskBar\n", "tap icon 1\n"}) {
    const Outcome outcome = run(*device, line);
    EXPECT_EQ(outcome.code, 1) << line;
    EXPECT_NE(outcome.errors.find("the device is off"), std::string::npos) << outcome.errors;
  }
}

TEST_F(ScreenCommandsTest, AScreenshotIsWhatTheScreenShows) {
  ppc::test::TempDir folder;
  const auto file = folder.path() / "shot.png";
  const Outcome outcome = run(*device_, "screenshot \"" + file.string() + "\"\n");
  ASSERT_EQ(outcome.code, 0) << outcome.errors;
  EXPECT_NE(outcome.log.find("screenshot: " + file.string()), std::string::npos);
  std::string error;
  const auto written = ppc::gdi::read_png(file, &error);
  ASSERT_TRUE(written) << error;
  // Compares every pixel with a fresh capture, which works only while nothing is redrawn between
  // the command and this line.
  EXPECT_EQ(*written, ppc::test::screen(*device_));
  // Guards against two equally blank images: the icon's red has to be in the file.
  EXPECT_EQ(written->pixel(221, 306), ppc::gdi::make_rgb(255, 0, 0));

  // The folders no/such do not exist, and the command is expected to report that instead of
  // creating them.
  const Outcome refused =
      run(*device_, "screenshot \"" + folder.path().string() + "/no/such/dir.png\"\n");
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.errors.find("cannot write the screenshot"), std::string::npos)
      << refused.errors;
}
