// The web screen: its HTTP routes against a booted device that the test thread drives in real
// time, while a client thread of the test plays the browser over loopback.
#include <gtest/gtest.h>
#include <httplib.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <span>
#include <thread>

#include "WebScreen.h"
#include "gdi/Gdi.h"
#include "gdi/Png.h"
#include "shell/Boot.h"
#include "shell/ScreenLevers.h"
#include "support/TestDevice.h"
#include "user/WindowManager.h"

namespace {

using handset::parse_stylus_request;
using handset::ServeOutcome;
using handset::StylusRequest;
using nlohmann::json;

// Id used both to find the icon on the menu bar and to recognise it in the /state answer.
constexpr UINT kMainIcon = 3001;

// Bounds of the client's waits: polls, and the pause between them.
constexpr int kMaxPolls = 200;
// 200 polls with 25 ms between them make about 5 s of pauses, well below the 30 s limit that
// drive_while sets for the whole run.
constexpr auto kPollPause = std::chrono::milliseconds(25);

// Fixture that boots a device, lets it settle and serves it on loopback, where no token is needed.
// Each test hands drive_while a client function: it runs on a second thread and sends HTTP
// requests while the test's thread keeps the device running, and its closing POST /quit ends the
// loop. Results travel back through captured locals, which are checked after the join together
// with the device's own state.
class WebScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device_ = ppc::test::make_device();
    std::string error;
    ASSERT_TRUE(ppc::shell::boot_device(*device_, error)) << error;
    ASSERT_TRUE(device_->run_for(1000).ok());
    // Lets work left over from booting finish, so that each test starts from a screen at rest.
    ASSERT_TRUE(device_->run_until_idle().ok());
    screen_ = std::make_unique<handset::WebScreen>(*device_);
    // Port 0 lets the system choose a free one, so tests running side by side do not collide; the
    // chosen number is read back through port().
    ASSERT_TRUE(screen_->start("127.0.0.1", 0, error)) << error;
    ASSERT_GT(screen_->port(), 0);
  }

  // Called even if SetUp stopped at a failed ASSERT, so either pointer may still be null. The
  // server goes first because it works on the device.
  void TearDown() override {
    if (screen_) screen_->stop();
    if (device_) {
      EXPECT_TRUE(device_->shutdown().ok());
    }
  }

  // Runs `client` on a thread of its own while this thread drives the device, the way the
  // handset program does; the client's end (or a bound of 30 s) posts /quit.
  ServeOutcome drive_while(const std::function<void(httplib::Client&)>& client) {
    std::thread browser([&] {
      httplib::Client http("127.0.0.1", screen_->port());
      http.set_connection_timeout(std::chrono::seconds(2));
      http.set_read_timeout(std::chrono::seconds(5));
      client(http);
      // Makes serve_device return with End::Quit, which tests check to know that the client
      // finished within the limit.
      http.Post("/quit");
    });
    handset::ServeOptions options;
    options.limit = std::chrono::seconds(30);
    const ServeOutcome outcome = handset::serve_device(*device_, *screen_, options);
    // Past the limit the client may still be waiting on the device: let it finish first.
    if (outcome.end != ServeOutcome::End::Quit) screen_->request_quit();
    // After this the client's writes to captured locals are complete and visible to the test, so
    // no lock is needed to read them.
    browser.join();
    return outcome;
  }

  // Uses EXPECT and a (0, 0) fallback because an ASSERT cannot leave a function that returns a
  // value. The centre is the midpoint of the edges: left 10 and right 26 would give x = 18.
  POINT main_icon_centre() {
    auto rect = ppc::shell::icon_on_screen(*device_, kMainIcon);
    EXPECT_TRUE(rect) << "the resident program's main icon is not on the menu bar";
    if (!rect) return {0, 0};
    return {(rect->left + rect->right) / 2, (rect->top + rect->bottom) / 2};
  }

  // Polls /state until the foreground window has that class; the last class seen.
  static std::string wait_for_foreground(httplib::Client& http, const std::string& wanted) {
    std::string seen;
    for (int poll = 0; poll < kMaxPolls && seen != wanted; ++poll) {
      if (auto res = http.Get("/state"); res && res->status == 200) {
        // With exceptions switched off, a broken body parses to a discarded value, which is not an
        // object; the loop then simply polls again.
        const json state = json::parse(res->body, nullptr, false);
        // The foreground entry is checked too, since asking a value that is not an object for
        // "class" would throw on the client thread and end the program.
        if (state.is_object() && state["foreground"].is_object())
          seen = state["foreground"].value("class", "");
      }
      if (seen != wanted) std::this_thread::sleep_for(kPollPause);
    }
    return seen;
  }

  static std::string body_of(const json& value) { return value.dump(); }

  std::unique_ptr<ppc::kernel::Device> device_;
  std::unique_ptr<handset::WebScreen> screen_;
};

// Decodes the PNG the route served and compares it pixel by pixel with a screenshot taken from the
// device during the same run, so both the encoding and the picture's content are covered.
TEST_F(WebScreenTest, ScreenIsThePngOfTheFramebuffer) {
  int status = 0;
  std::string cache_control, content_type, body;
  std::optional<ppc::gdi::Surface> framebuffer;
  const ServeOutcome outcome = drive_while([&](httplib::Client& http) {
    auto res = http.Get("/screen.png?n=1");
    if (!res) return;
    framebuffer = device_->gdi().screenshot();
    status = res->status;
    cache_control = res->get_header_value("Cache-Control");
    content_type = res->get_header_value("Content-Type");
    body = res->body;
  });
  EXPECT_EQ(outcome.end, ServeOutcome::End::Quit);
  ASSERT_EQ(status, 200);
  // Without no-store a browser could show an old picture from its cache after the screen has
  // changed.
  EXPECT_EQ(cache_control, "no-store");
  EXPECT_EQ(content_type, "image/png");
  std::string why;
  auto png = ppc::gdi::decode_png(
      std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()), &why);
  ASSERT_TRUE(png) << why;
  EXPECT_EQ(png->width(), 240);
  EXPECT_EQ(png->height(), 320);
  ASSERT_TRUE(framebuffer);
  EXPECT_TRUE(*png == *framebuffer) << "the PNG is not the screen as the device painted it";
}

// Goes through the same gesture twice, once as a single "tap" request and once as "down" followed
// by "up", and expects the same menu from both.
TEST_F(WebScreenTest, TapOnTheMainIconOpensTheQuickMenu) {
  const POINT centre = main_icon_centre();
  // Were the menu already open, finding it later would prove nothing, and the tap would close it
  // instead.
  ASSERT_EQ(device_->windows().find_window(u"MOBRAAOMenu"), nullptr);
  for (const char* way : {"tap", "down then up"}) {
    int status = 0;
    std::string foreground;
    const ServeOutcome outcome = drive_while([&](httplib::Client& http) {
      const json at = {{"x", centre.x}, {"y", centre.y}};
      std::vector<std::string> kinds = std::string(way) == "tap"
                                           ? std::vector<std::string>{"tap"}
                                           : std::vector<std::string>{"down", "up"};
      for (const auto& kind : kinds) {
        json request = at;
        request["kind"] = kind;
        auto res = http.Post("/stylus", body_of(request), "application/json");
        status = res ? res->status : -1;
        // Stops at the first refused event and leaves foreground empty, so the checks below report
        // the status that caused it.
        if (status != 200) return;
      }
      // The 200 alone is not taken as proof that the menu is up; the client polls until it has
      // come to the front.
      foreground = wait_for_foreground(http, "MOBRAAOMenu");
    });
    EXPECT_EQ(outcome.end, ServeOutcome::End::Quit) << way;
    EXPECT_EQ(status, 200) << way;
    EXPECT_EQ(foreground, "MOBRAAOMenu") << way;
    HWND menu = device_->windows().find_window(u"MOBRAAOMenu");
    ASSERT_NE(menu, nullptr) << way;
    EXPECT_TRUE(device_->windows().info(menu)->visible) << way;
    // A second tap closes the menu again, ready for the next way.
    device_->windows().tap(centre.x, centre.y);
    ASSERT_TRUE(device_->run_for(100).ok());
    ASSERT_EQ(device_->windows().find_window(u"MOBRAAOMenu"), nullptr) << way;
    // The finished run has sent POST /quit to this screen, so the next way gets a new one. The old
    // server is stopped before it is replaced, and port 0 again picks whichever port is free.
    screen_->stop();
    std::string error;
    screen_ = std::make_unique<handset::WebScreen>(*device_);
    ASSERT_TRUE(screen_->start("127.0.0.1", 0, error)) << error;
  }
}

// Sends one malformed request after another and checks both the status and a fragment of the
// explanation. The last two checks look at the device: no menu opened and the width is still 240,
// so neither a tap nor the rotation got through.
TEST_F(WebScreenTest, BadInputIsRefusedAndChangesNothing) {
  const POINT centre = main_icon_centre();
  struct Case {
    const char* path;
    std::string body;
    const char* content_type;
    int status;
    const char* message;
  };
  // The real icon centre is used on purpose: if a faulty tap were carried out after all, it would
  // open the menu and be noticed.
  const std::string x = std::to_string(centre.x), y = std::to_string(centre.y);
  // Some cases sit right at an edge. On a screen 240 wide the last column is 239, so x = 240 is
  // one too far. Quoted digits are a JSON string and not a number, and "1e3" is refused as a form
  // field although it denotes 1000. %FF decodes to a byte that never occurs in UTF-8, whereas %G1
  // fails earlier because G is not a hex digit.
  const std::vector<Case> cases = {
      {"/stylus", R"({"kind":"poke","x":)" + x + ",\"y\":" + y + "}", "application/json", 400,
       "unknown kind"},
      {"/stylus", R"({"kind":"tap","x":")" + x + "\",\"y\":" + y + "}", "application/json", 400,
       "x is not a whole number"},
      {"/stylus", R"({"kind":"tap","x":240,"y":10})", "application/json", 400,
       "outside the 240 x 320 screen"},
      {"/stylus", R"({"kind":"tap","x":10,"y":-1})", "application/json", 400, "outside"},
      {"/stylus", "{\"kind\":\"tap\",", "application/json", 400, "not valid JSON"},
      {"/stylus", "kind=tap&x=" + x, "application/x-www-form-urlencoded", 400, "y is missing"},
      {"/stylus", "kind=tap&x=1e3&y=" + y, "application/x-www-form-urlencoded", 400,
       "not a whole number"},
      {"/type", R"({"text":""})", "application/json", 400, "text is empty"},
      {"/type", R"({"text":5})", "application/json", 400, "not a string"},
      {"/type", "text=%FF", "application/x-www-form-urlencoded", 400, "not valid UTF-8"},
      {"/type", "text=%G1", "application/x-www-form-urlencoded", 400, "broken %-escape"},
      {"/rotate", R"({"orientation":"upside-down"})", "application/json", 400,
       "portrait or landscape"},
  };
  std::vector<std::pair<int, std::string>> answers;
  const ServeOutcome outcome = drive_while([&](httplib::Client& http) {
    for (const Case& c : cases) {
      auto res = http.Post(c.path, c.body, c.content_type);
      // Adds an entry even when no answer came, which keeps answers in step with cases for the
      // index loop below.
      answers.emplace_back(res ? res->status : -1, res ? res->body : "");
    }
  });
  EXPECT_EQ(outcome.end, ServeOutcome::End::Quit);
  ASSERT_EQ(answers.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(answers[i].first, cases[i].status) << cases[i].body;
    EXPECT_NE(answers[i].second.find(cases[i].message), std::string::npos)
        << cases[i].body << " answered " << answers[i].second;
  }
  EXPECT_EQ(device_->windows().find_window(u"MOBRAAOMenu"), nullptr);
  EXPECT_EQ(device_->gdi().screen_size().width, 240);
}

// No token guards a loopback server, so the Origin and Host headers decide here. A foreign value
// in either gives 403, while the server's own address with its actual port is accepted as Origin.
TEST_F(WebScreenTest, RequestsFromOtherSitesAreRefused) {
  const POINT centre = main_icon_centre();
  const std::string tap =
      "kind=tap&x=" + std::to_string(centre.x) + "&y=" + std::to_string(centre.y);
  int foreign_origin = 0, foreign_host = 0, own_origin = 0;
  drive_while([&](httplib::Client& http) {
    auto res = http.Post("/stylus", {{"Origin", "http://elsewhere.example"}}, tap,
                         "application/x-www-form-urlencoded");
    foreign_origin = res ? res->status : -1;
    res = http.Get("/state", {{"Host", "elsewhere.example:8240"}});
    foreign_host = res ? res->status : -1;
    res = http.Get("/state", {{"Origin", "http://127.0.0.1:" + std::to_string(screen_->port())}});
    own_origin = res ? res->status : -1;
  });
  EXPECT_EQ(foreign_origin, 403);
  EXPECT_EQ(foreign_host, 403);
  EXPECT_EQ(own_origin, 200);
  // The refused tap was aimed at the icon, so a missing menu shows that it was not carried out.
  EXPECT_EQ(device_->windows().find_window(u"MOBRAAOMenu"), nullptr);
}

TEST_F(WebScreenTest, StateReportsTheForegroundWindowAndIcons) {
  json state;
  std::string page;
  drive_while([&](httplib::Client& http) {
    if (auto res = http.Get("/state"); res && res->status == 200)
      state = json::parse(res->body, nullptr, false);
    if (auto res = http.Get("/"); res && res->status == 200) page = res->body;
  });
  ASSERT_TRUE(state.is_object());
  EXPECT_EQ(state["foreground"]["class"], "DesktopExplorerWindow");
  // SetUp has already run the device for 1000 ms, which sets the lower bound.
  EXPECT_GE(state["time_ms"].get<std::uint64_t>(), 1000u);
  // JSON objects compare by content, so the order of width and height in the answer does not
  // matter.
  EXPECT_EQ(state["screen"], json({{"width", 240}, {"height", 320}}));
  ASSERT_TRUE(state["icons"].is_array());
  // Set only when the icon with that id also carries picture 101; being listed is not enough.
  bool main_icon = false;
  for (const auto& icon : state["icons"])
    if (icon["id"] == kMainIcon) main_icon = icon["picture"] == 101;
  EXPECT_TRUE(main_icon) << state.dump();
  EXPECT_TRUE(state["message_boxes"].is_array());
  // The page is whole and needs nothing from elsewhere.
  EXPECT_NE(page.find("</html>"), std::string::npos);
  EXPECT_NE(page.find("/screen.png"), std::string::npos);
  EXPECT_EQ(page.find("http://"), std::string::npos);
  EXPECT_EQ(page.find("https://"), std::string::npos);
}

// GET /ui gives the readable UI tree, the same JSON as the `ui dump` command.
TEST_F(WebScreenTest, UiGivesTheWindowTreeWithItsControls) {
  json tree;
  drive_while([&](httplib::Client& http) {
    if (auto res = http.Get("/ui"); res && res->status == 200)
      tree = json::parse(res->body, nullptr, false);
  });
  ASSERT_TRUE(tree.is_object());
  EXPECT_EQ(tree["screen"], json({{"width", 240}, {"height", 320}}));
  ASSERT_TRUE(tree["windows"].is_array());
  // Points into tree, so tree must not be changed while it is in use; it stays null when no window
  // has the class.
  const json* today = nullptr;
  for (const auto& w : tree["windows"])
    if (w["class"] == "DesktopExplorerWindow") today = &w;
  ASSERT_NE(today, nullptr) << tree.dump();
  EXPECT_EQ((*today)["foreground"], true);
  // Here the foreground is given as a window handle, unlike in /state, where it is an object with
  // a class.
  EXPECT_EQ(tree["foreground"], (*today)["handle"]);
  // The window starts at row 26 and ends at 26 + 268 = 294, which leaves 26 of the 320 rows free
  // above it and 26 below.
  EXPECT_EQ((*today)["rect"], json({{"x", 0}, {"y", 26}, {"width", 240}, {"height", 268}}));
  EXPECT_TRUE((*today)["children"].is_array());
}

// Asks for landscape, then fetches the picture until it is 320 wide, because the first ones after
// the answer may still show the old layout. The swapped size must appear both in the PNG and in
// the window manager.
TEST_F(WebScreenTest, RotationTurnsTheScreenOnTheDrivingThread) {
  int width = 0, height = 0;
  drive_while([&](httplib::Client& http) {
    auto res = http.Post("/rotate", R"({"orientation":"landscape"})", "application/json");
    if (!res || res->status != 200) return;
    for (int poll = 0; poll < kMaxPolls && width != 320; ++poll) {
      if (auto png = http.Get("/screen.png"); png && png->status == 200) {
        auto image = ppc::gdi::decode_png(
            std::span(reinterpret_cast<const std::uint8_t*>(png->body.data()), png->body.size()));
        // A picture that cannot be decoded leaves width as it was, so the loop tries again.
        if (image) width = image->width(), height = image->height();
      }
      if (width != 320) std::this_thread::sleep_for(kPollPause);
    }
  });
  EXPECT_EQ(width, 320);
  EXPECT_EQ(height, 240);
  EXPECT_EQ(device_->windows().screen_size().width, 320);
}

// Needs no client: the flag is already set when the first call begins, so it returns as
// interrupted long before its 30 s are over. With the flag cleared, a limit of 0 ms ends the
// second call as elapsed.
TEST_F(WebScreenTest, InterruptAndLimitEndTheLoop) {
  std::atomic<bool> interrupt{true};
  handset::ServeOptions options;
  options.interrupt = &interrupt;
  options.limit = std::chrono::seconds(30);
  EXPECT_EQ(handset::serve_device(*device_, *screen_, options).end, ServeOutcome::End::Interrupted);
  interrupt = false;
  options.limit = std::chrono::milliseconds(0);
  EXPECT_EQ(handset::serve_device(*device_, *screen_, options).end, ServeOutcome::End::Elapsed);
  // Serving runs the device in real time; this must be switched off again when the loop ends, or
  // later runs would wait on the clock.
  EXPECT_FALSE(device_->scheduler().realtime());
}

// The second screen is given the port the first one really got, so the clash is certain. The
// failure comes back as false with a message, not as an exception.
TEST(WebScreenPort, ABusyPortIsReported) {
  auto device = ppc::test::make_device();
  handset::WebScreen first(*device), second(*device);
  std::string error;
  ASSERT_TRUE(first.start("127.0.0.1", 0, error)) << error;
  EXPECT_FALSE(second.start("127.0.0.1", first.port(), error));
  EXPECT_NE(error.find("cannot listen"), std::string::npos) << error;
  first.stop();
  EXPECT_TRUE(device->shutdown().ok());
}

TEST(StylusRequest, ParsesJsonAndFormFields) {
  struct Case {
    const char* content_type;
    const char* body;
    // When empty, the request must be refused with a non-empty error, and x and y are not looked
    // at.
    std::optional<StylusRequest::Kind> kind;  // none: refused
    int x, y;
  };
  using Kind = StylusRequest::Kind;
  // The accepted rows include both corners of the screen, (0, 0) and (239, 319). A JSON 12.0
  // passes as 12, but 12.5 does not. In the form row %64 is the letter d, giving "down". Values
  // too large for an int, such as 1e300 or twenty nines, are refused instead of being cut down.
  // With no content type the body is still read as JSON, even after a leading blank, while
  // text/plain is turned down.
  const Case cases[] = {
      {"application/json", R"({"kind":"down","x":0,"y":0})", Kind::Down, 0, 0},
      {"application/json", R"({"kind":"move","x":239,"y":319})", Kind::Move, 239, 319},
      {"application/json; charset=utf-8", R"({"kind":"up","x":12.0,"y":7})", Kind::Up, 12, 7},
      {"", R"( {"kind":"tap","x":5,"y":6})", Kind::Tap, 5, 6},
      {"application/x-www-form-urlencoded", "kind=tap&x=10&y=20", Kind::Tap, 10, 20},
      {"application/x-www-form-urlencoded", "x=1&y=2&kind=%64own", Kind::Down, 1, 2},
      {"application/json", R"({"kind":"tap","x":12.5,"y":7})", std::nullopt, 0, 0},
      {"application/json", R"({"kind":"tap","x":1,"y":320})", std::nullopt, 0, 0},
      {"application/json", R"({"kind":"tap","x":1})", std::nullopt, 0, 0},
      {"application/json", R"({"kind":"TAP","x":1,"y":1})", std::nullopt, 0, 0},
      {"application/json", R"({"kind":null,"x":1,"y":1})", std::nullopt, 0, 0},
      {"application/json", R"({"kind":"tap","x":true,"y":1})", std::nullopt, 0, 0},
      {"application/json", R"({"kind":"tap","x":1e300,"y":1})", std::nullopt, 0, 0},
      {"application/json", "[]", std::nullopt, 0, 0},
      {"application/json", R"({"kind":"tap","x":"1","y":1})", std::nullopt, 0, 0},
      {"application/x-www-form-urlencoded", "kind=tap&x=+1&y=2", std::nullopt, 0, 0},
      {"application/x-www-form-urlencoded", "kind=tap&x=99999999999999999999&y=2", std::nullopt, 0,
       0},
      {"application/x-www-form-urlencoded", "kind=tap&x=1&y=2%", std::nullopt, 0, 0},
      {"text/plain", R"({"kind":"tap","x":1,"y":1})", std::nullopt, 0, 0},
  };
  for (const Case& c : cases) {
    std::string error;
    auto request = parse_stylus_request(c.content_type, c.body, 240, 320, error);
    if (!c.kind) {
      EXPECT_FALSE(request) << c.body;
      EXPECT_FALSE(error.empty()) << c.body;
      continue;
    }
    ASSERT_TRUE(request) << c.body << ": " << error;
    EXPECT_EQ(request->kind, *c.kind) << c.body;
    EXPECT_EQ(request->x, c.x) << c.body;
    EXPECT_EQ(request->y, c.y) << c.body;
  }
}

// The same point is judged against two sizes: x = 300 fits a width of 320 but not one of 240. The
// message states both the point and the size used.
TEST(StylusRequest, LandscapeBoundsFollowTheScreen) {
  std::string error;
  EXPECT_TRUE(parse_stylus_request("", R"({"kind":"tap","x":300,"y":200})", 320, 240, error));
  EXPECT_FALSE(parse_stylus_request("", R"({"kind":"tap","x":300,"y":200})", 240, 320, error));
  EXPECT_EQ(error, "(300, 200) is outside the 240 x 320 screen");
}

TEST(LoopbackAddress, OnlyLoopbackNamesCount) {
  for (const char* yes : {"127.0.0.1", "127.1.2.3", "localhost", "::1"})
    EXPECT_TRUE(handset::is_loopback_address(yes)) << yes;
  for (const char* no : {"0.0.0.0", "10.0.0.1", "127.0.0", "127.0.0.256", "127.0.0.1.5",
                         "localhost.example", "", "::", "128.0.0.1", "127..0.1"})
    EXPECT_FALSE(handset::is_loopback_address(no)) << no;
}

}  // namespace
