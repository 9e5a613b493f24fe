// Who may use the web screen: bound beyond loopback, only whoever shows the access token made at
// start (in the address, a cookie or an Authorization header); on loopback, nobody needs one.
#include <gtest/gtest.h>
#include <httplib.h>

#include <functional>
#include <set>
#include <thread>

#include "WebAccess.h"
#include "WebScreen.h"
#include "shell/Boot.h"
#include "support/TestDevice.h"

namespace {

using handset::ServeOutcome;

// Fixture that boots a simulated device, serves its web screen on all addresses so that a token is
// demanded, and lets a client thread send requests while the test's own thread runs the device.
// The tests collect the answers in locals captured by reference and check them after drive_while
// has joined the client. Refusals are checked twice: by HTTP status, and by the device's trace,
// which must hold no web command.
class WebAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device_ = ppc::test::make_device();
    std::string error;
    ASSERT_TRUE(ppc::shell::boot_device(*device_, error)) << error;
    ASSERT_TRUE(device_->run_for(1000).ok());
    screen_ = std::make_unique<handset::WebScreen>(*device_);
    // Every address of the machine: beyond loopback, so the token is required. The test's
    // client comes over loopback all the same.
    ASSERT_TRUE(screen_->start("0.0.0.0", 0, error)) << error;
    token_ = screen_->access_token();
    // The port is part of the cookie's name because browsers share cookies between all ports of
    // one host; two simulators on one machine would otherwise overwrite each other's token.
    cookie_ = "handset-token-" + std::to_string(screen_->port());
  }
  // Runs even when an ASSERT in SetUp gave up early, hence the null checks. The server stops
  // before the device it refers to is shut down.
  void TearDown() override {
    if (screen_) screen_->stop();
    if (device_) {
      EXPECT_TRUE(device_->shutdown().ok());
    }
  }

  // Runs `client` on a thread of its own while this thread drives the device; the client's end
  // stops the loop (through the lever, which needs no token).
  void drive_while(const std::function<void(httplib::Client&)>& client) {
    std::thread browser([&] {
      httplib::Client http("127.0.0.1", screen_->port());
      http.set_read_timeout(std::chrono::seconds(20));
      client(http);
      screen_->request_quit();
    });
    handset::ServeOptions options;
    options.limit = std::chrono::seconds(60);
    handset::serve_device(*device_, *screen_, options);
    // Needed when the 60 s limit ended the loop instead of the client; after a normal end it only
    // repeats the request.
    screen_->request_quit();
    // The join must come before the return, since the client writes to the caller's locals.
    browser.join();
  }

  // Each comparison adds 0 or 1, so the sum is the number of commands that reached the device over
  // the web.
  int web_commands() {
    int count = 0;
    for (const auto& event : device_->trace().events()) count += event.kind == "web.command";
    return count;
  }

  std::unique_ptr<ppc::kernel::Device> device_;
  std::unique_ptr<handset::WebScreen> screen_;
  std::string token_;
  std::string cookie_;
};

// The table separates two refusals: 401 when no token is found in a place that counts, 403 when
// one is found but does not match. An empty "token=" counts as shown and gets 403, while the right
// token under the Basic scheme is not read at all and gets 401.
TEST_F(WebAccessTest, WithoutTheTokenNothingIsAnsweredOrDone) {
  ASSERT_EQ(token_.size(), 64u);
  struct Case {
    const char* method;
    std::string path;
    httplib::Headers headers;
    int status;
  };
  // Has the full 64 characters, so it is turned down for its content and not for its length.
  const std::string wrong = std::string(63, '0') + "1";
  const std::vector<Case> cases = {
      {"GET", "/", {}, 401},
      {"GET", "/state", {}, 401},
      {"GET", "/screen.png", {{"Cookie", cookie_ + "=" + wrong}}, 403},
      {"GET", "/registry?key=HKCU&token=" + wrong, {}, 403},
      {"GET", "/registry?token=", {}, 403},
      {"GET", "/state", {{"Authorization", "Bearer " + wrong}}, 403},
      {"GET", "/state", {{"Authorization", "Basic " + token_}}, 401},
      // Another simulator's cookie (another port) is not this one's.
      {"GET", "/state", {{"Cookie", "handset-token-1=" + token_}}, 401},
      {"POST", "/command", {}, 401},
      {"POST", "/quit", {}, 401},
  };
  std::vector<httplib::Result> results;
  // Starts as true so that the final check fails if the client never gets as far as reading the
  // real value.
  bool quit_after = true;
  drive_while([&](httplib::Client& http) {
    for (const Case& c : cases) {
      if (std::string(c.method) == "GET")
        results.push_back(http.Get(c.path, c.headers));
      else
        results.push_back(
            http.Post(c.path, c.headers, R"({"line":"set battery 20 ac"})", "application/json"));
    }
    // Must be read inside the client: drive_while itself requests the quit as soon as the client
    // returns.
    quit_after = screen_->quit_requested();
  });
  ASSERT_EQ(results.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    ASSERT_TRUE(results[i]) << cases[i].path;
    EXPECT_EQ(results[i]->status, cases[i].status) << cases[i].method << " " << cases[i].path;
    EXPECT_NE(results[i]->body.find("token"), std::string::npos) << results[i]->body;
    if (cases[i].status == 401) {
      EXPECT_EQ(results[i]->get_header_value("WWW-Authenticate"), "Bearer");
    }
    // The refusal never tells the token.
    EXPECT_EQ(results[i]->body.find(token_), std::string::npos);
  }
  EXPECT_EQ(web_commands(), 0);
  EXPECT_FALSE(quit_after) << "a POST /quit without the token stopped the simulator";
}

// Covers the address, the Authorization header and the cookie, alone and combined. A request
// without any answer is noted as -1, so it shows up as a mismatch instead of being skipped.
TEST_F(WebAccessTest, TheTokenInAnyOfItsPlacesIsServed) {
  std::vector<std::pair<std::string, int>> answers;
  std::string set_cookie, location;
  int command_status = 0;
  drive_while([&](httplib::Client& http) {
    auto note = [&](const httplib::Result& res, const std::string& way) {
      answers.emplace_back(way, res ? res->status : -1);
    };
    note(http.Get("/state?token=" + token_), "address");
    note(http.Get("/state", {{"Authorization", "Bearer " + token_}}), "bearer");
    note(http.Get("/screen.png", {{"Cookie", "other=1; " + cookie_ + "=" + token_}}), "cookie");
    // A stale cookie beside a good address does not spoil it.
    note(http.Get("/state?token=" + token_, {{"Cookie", cookie_ + "=" + std::string(64, 'a')}}),
         "address over a stale cookie");
    // Off loopback the server is reached by whatever name the machine has.
    note(http.Get("/state",
                  {{"Host", "handset.example:8240"}, {"Authorization", "Bearer " + token_}}),
         "another host name");
    // The page's first load: the token moves into a cookie and out of the address bar.
    if (auto res = http.Get("/?token=" + token_)) {
      note(res, "first load");
      set_cookie = res->get_header_value("Set-Cookie");
      location = res->get_header_value("Location");
    }
    // Carries only the cookie, as the page would after its first load, and shows that this is
    // enough for a POST that changes the device.
    auto res = http.Post("/command", {{"Cookie", cookie_ + "=" + token_}},
                         R"({"line":"set battery 20 ac"})", "application/json");
    command_status = res ? res->status : -1;
  });
  const std::vector<std::pair<std::string, int>> expected = {{"address", 200},
                                                             {"bearer", 200},
                                                             {"cookie", 200},
                                                             {"address over a stale cookie", 200},
                                                             {"another host name", 200},
                                                             {"first load", 303}};
  EXPECT_EQ(answers, expected);
  EXPECT_EQ(location, "/");
  EXPECT_EQ(set_cookie, cookie_ + "=" + token_ + "; Path=/; HttpOnly; SameSite=Strict");
  EXPECT_EQ(command_status, 200);
  // Only the POST counts as a command; the six GET requests before it leave no such event.
  EXPECT_EQ(web_commands(), 1);
}

// The bearer token is right, so the 403 can only come from the foreign Origin: the token does not
// override that check.
TEST_F(WebAccessTest, OtherOriginsArePostRefusedEvenWithTheToken) {
  int status = 0;
  drive_while([&](httplib::Client& http) {
    auto res = http.Post(
        "/command", {{"Origin", "http://elsewhere.example"}, {"Authorization", "Bearer " + token_}},
        R"({"line":"set battery 20 ac"})", "application/json");
    status = res ? res->status : -1;
  });
  EXPECT_EQ(status, 403);
  EXPECT_EQ(web_commands(), 0);
}

// The empty token is how a caller can tell that none is required.
TEST(WebAccessLoopback, NeedsNoToken) {
  auto device = ppc::test::make_device();
  handset::WebScreen screen(*device);
  std::string error;
  ASSERT_TRUE(screen.start("127.0.0.1", 0, error)) << error;
  EXPECT_TRUE(screen.access_token().empty());
  screen.stop();
  EXPECT_TRUE(device->shutdown().ok());
}

// Each token is 64 lowercase hex digits, that is 32 bytes. The set drops duplicates, so a size of
// 8 after 8 rounds means that no two were equal.
TEST(AccessToken, IsFreshRandomHex) {
  std::set<std::string> seen;
  for (int i = 0; i < 8; ++i) {
    std::string error;
    auto token = handset::make_access_token(error);
    ASSERT_TRUE(token) << error;
    EXPECT_EQ(token->size(), 64u);
    EXPECT_EQ(token->find_first_not_of("0123456789abcdef"), std::string::npos) << *token;
    seen.insert(*token);
  }
  EXPECT_EQ(seen.size(), 8u);
}

// The near misses are one character short, one too long, wrong at the last place and wrong at the
// first, so neither a common prefix nor a common suffix is enough.
TEST(AccessToken, ComparesWholeTokensOnly) {
  const std::string token(64, 'c');
  EXPECT_TRUE(handset::same_token(token, token));
  EXPECT_FALSE(handset::same_token(token.substr(0, 63), token));
  EXPECT_FALSE(handset::same_token(token + "c", token));
  EXPECT_FALSE(handset::same_token(std::string(63, 'c') + "d", token));
  EXPECT_FALSE(handset::same_token("d" + std::string(63, 'c'), token));
  EXPECT_FALSE(handset::same_token("", ""));  // no token is never a match
}

// Cookie names must match whole, so "at" and "ta" are not "t", and blanks around name and value
// are dropped. The bearer scheme is matched without regard to case; a scheme with no value after
// it gives nothing, not an empty token.
TEST(AccessToken, CookieAndBearerHeadersAreRead) {
  using handset::bearer_token;
  using handset::cookie_value;
  EXPECT_EQ(cookie_value("a=1; t=xyz; b=2", "t"), "xyz");
  EXPECT_EQ(cookie_value("t=xyz", "t"), "xyz");
  EXPECT_EQ(cookie_value(" t = xyz ;", "t"), "xyz");
  EXPECT_EQ(cookie_value("at=1; ta=2", "t"), std::nullopt);
  EXPECT_EQ(cookie_value("", "t"), std::nullopt);
  EXPECT_EQ(bearer_token("Bearer abc"), "abc");
  EXPECT_EQ(bearer_token("bearer  abc "), "abc");
  EXPECT_EQ(bearer_token("Basic abc"), std::nullopt);
  EXPECT_EQ(bearer_token("Bearer"), std::nullopt);
  EXPECT_EQ(bearer_token(""), std::nullopt);
}

}  // namespace
