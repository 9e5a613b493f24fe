// The web screen's HTTP front over real sockets on an ephemeral loopback port: requests that
// cannot be right are answered at once, slow and silent clients hold nobody up, and the bounds on
// connections and waiting requests answer 503 instead of queueing without end.
//
// No test here measures time. Where an answer must come "at once", the server's own read
// deadline is set far beyond the client's patience, so that an answer that waited for the
// deadline would never arrive at all.
#include <gtest/gtest.h>
#include <httplib.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include "WebServer.h"

namespace {

using handset::frame_request;
using handset::RequestFraming;
using handset::WebLimits;
using handset::WebServer;
using Kind = RequestFraming::Kind;

// How long a client waits for an answer: generous, for a busy machine, and far below the
// deadlines the tests give the server.
constexpr int kPatienceMs = 20'000;
constexpr auto kNever = std::chrono::minutes(10);
// More than the sockets of both ends buffer between them.
constexpr std::size_t kBigAnswer = 64 * 1024 * 1024;

TEST(FrameRequest, FindsWhereARequestEndsOrWhyItCannot) {
  struct Case {
    std::string bytes;
    Kind kind;
    std::size_t size;  // Complete: request_size (0: all the bytes); Refuse: status
  };
  const std::string get = "GET / HTTP/1.1\r\nHost: h\r\n\r\n";
  const std::string post = "POST /c HTTP/1.1\r\nContent-Length: 5\r\n\r\n";
  const Case cases[] = {
      {"", Kind::NeedMore, 0},
      {"GET / HTTP/1.1\r\nHost: h\r\n", Kind::NeedMore, 0},
      {get, Kind::Complete, get.size()},
      {get + "GET /next", Kind::Complete, get.size()},
      {post + "abc", Kind::NeedMore, 0},
      {post + "abcde", Kind::Complete, post.size() + 5},
      {post + "abcdefgh", Kind::Complete, post.size() + 5},
      {"POST / HTTP/1.1\r\ncontent-length:   0  \r\n\r\n", Kind::Complete, 0},
      {"POST / HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 2\r\n\r\nab", Kind::Complete, 0},
      {"POST / HTTP/1.1\r\nContent-Length: abc\r\n\r\n", Kind::Refuse, 400},
      {"POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", Kind::Refuse, 400},
      {"POST / HTTP/1.1\r\nContent-Length: 0x10\r\n\r\n", Kind::Refuse, 400},
      {"POST / HTTP/1.1\r\nContent-Length: \r\n\r\n", Kind::Refuse, 400},
      {"POST / HTTP/1.1\r\nContent-Length: 1, 1\r\n\r\n", Kind::Refuse, 400},
      {"POST / HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\n", Kind::Refuse, 400},
      {"POST / HTTP/1.1\r\nContent-Length: 101\r\n\r\n", Kind::Refuse, 413},
      {"POST / HTTP/1.1\r\nContent-Length: 99999999999999999999999999\r\n\r\n", Kind::Refuse, 413},
      {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\n", Kind::Refuse, 411},
      {"GET / HTTP/1.1\r\nX: " + std::string(300, 'x'), Kind::Refuse, 431},
  };
  for (const Case& c : cases) {
    const RequestFraming framing = frame_request(c.bytes, 256, 100);
    EXPECT_EQ(framing.kind, c.kind) << c.bytes;
    if (c.kind == Kind::Complete) {
      EXPECT_EQ(framing.request_size, c.size ? c.size : c.bytes.size()) << c.bytes;
    }
    if (c.kind == Kind::Refuse) {
      EXPECT_EQ(framing.status, static_cast<int>(c.size)) << c.bytes;
      EXPECT_FALSE(framing.message.empty()) << c.bytes;
    }
  }
}

// A client socket that speaks raw bytes, to be as slow, silent or wrong as a test needs.
class RawClient {
 public:
  // `from`: the loopback address the client comes from (all of 127.0.0.0/8 is loopback).
  explicit RawClient(int port, const char* from = nullptr) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (from) {
      sockaddr_in source{};
      source.sin_family = AF_INET;
      ::inet_pton(AF_INET, from, &source.sin_addr);
      if (::bind(fd_, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0) return;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~RawClient() { ::close(fd_); }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool connected() const { return connected_; }
  bool send(std::string_view bytes) {
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(bytes.size());
  }
  // Everything until the server closes the connection, or what came within the patience.
  std::string read_to_end() {
    std::string out;
    while (wait_readable(kPatienceMs)) {
      char buffer[4096];
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) {
        closed_ = true;
        break;
      }
      out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
  }
  // One answer: its head and Content-Length bytes of body; what follows is kept for the next.
  std::string read_answer() {
    std::size_t whole = std::string::npos;
    for (;;) {
      if (whole == std::string::npos) {
        const std::size_t blank = pending_.find("\r\n\r\n");
        if (blank != std::string::npos) {
          const std::size_t at = pending_.find("Content-Length: ");
          whole = blank + 4 + (at < blank ? std::stoul(pending_.substr(at + 16)) : 0);
        }
      }
      if (pending_.size() >= whole) {
        std::string answer = pending_.substr(0, whole);
        pending_.erase(0, whole);
        return answer;
      }
      if (!wait_readable(kPatienceMs)) return std::exchange(pending_, {});
      char buffer[64 * 1024];
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) return std::exchange(pending_, {});
      pending_.append(buffer, static_cast<std::size_t>(n));
    }
  }
  // Whether the server has said anything (or closed) yet, without waiting.
  bool answered_yet() { return wait_readable(0); }
  // Waits for the first bytes of an answer.
  bool answer_begins() { return wait_readable(kPatienceMs); }
  bool closed() const { return closed_; }

 private:
  bool wait_readable(int ms) {
    pollfd in{fd_, POLLIN, 0};
    return ::poll(&in, 1, ms) > 0;
  }
  int fd_ = -1;
  bool connected_ = false;
  bool closed_ = false;
  std::string pending_;
};

int status_of(const std::string& answer) {
  if (answer.rfind("HTTP/1.1 ", 0) != 0 || answer.size() < 12) return -1;
  return std::stoi(answer.substr(9, 3));
}

class WebFrontTest : public ::testing::Test {
 protected:
  void start(const WebLimits& limits) {
    server_ = std::make_unique<WebServer>(limits);
    server_->Get("/hello", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("hello", "text/plain");
    });
    server_->Post("/echo", [](const httplib::Request& request, httplib::Response& response) {
      response.set_content(request.body, "text/plain");
    });
    server_->Get("/big", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(std::string(kBigAnswer, 'b'), "text/plain");
    });
    // Holds its worker until the test lets it go.
    server_->Get("/hold", [this](const httplib::Request&, httplib::Response& response) {
      std::unique_lock lock(mutex_);
      ++holding_;
      changed_.notify_all();
      changed_.wait(lock, [&] { return released_; });
      response.set_content("held", "text/plain");
    });
    std::string error;
    ASSERT_TRUE(server_->start("127.0.0.1", 0, error)) << error;
    port_ = server_->port();
  }
  void TearDown() override {
    release();
    if (server_) server_->stop();
  }
  void release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  bool wait_holding(int count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(kPatienceMs),
                             [&] { return holding_ >= count; });
  }
  std::string get(const std::string& path) {
    RawClient client(port_);
    client.send("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    return client.read_to_end();
  }
  static WebLimits patient_server() {
    WebLimits limits;
    limits.read_deadline = kNever;
    limits.idle_timeout = kNever;
    limits.write_deadline = kNever;
    return limits;
  }

  std::unique_ptr<WebServer> server_;
  int port_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  int holding_ = 0;
  bool released_ = false;
};

// A length that cannot be right is answered as soon as the head is in, and the connection
// closed; the server does not wait for a body that may never come.
TEST_F(WebFrontTest, ImpossibleLengthsAreAnsweredAtOnce) {
  WebLimits limits = patient_server();
  limits.max_body = 1000;
  start(limits);
  struct Case {
    const char* length_field;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {"Content-Length: 1001", 413, "longer than 1000 bytes"},
      {"Content-Length: 18446744073709551616000", 413, "longer than 1000 bytes"},
      {"Content-Length: lots", 400, "\"lots\" is not a number"},
      {"Content-Length: -5", 400, "not a number"},
      {"Transfer-Encoding: chunked", 411, "must come with a Content-Length"},
  };
  for (const Case& c : cases) {
    RawClient client(port_);
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(client.send(std::string("POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\n") +
                            c.length_field + "\r\n\r\nsome"));
    const std::string answer = client.read_to_end();
    EXPECT_EQ(status_of(answer), c.status) << c.length_field << ": " << answer;
    EXPECT_NE(answer.find(c.message), std::string::npos) << answer;
    EXPECT_TRUE(client.closed()) << c.length_field;
  }
  // A POST without a length has no body, and is not read until the client gives up.
  {
    RawClient bare(port_);
    bare.send("POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    const std::string answer = bare.read_answer();
    EXPECT_EQ(status_of(answer), 200) << answer;
    EXPECT_NE(answer.find("Content-Length: 0\r\n"), std::string::npos) << answer;
  }
  // A length within the bound is read and answered as usual.
  RawClient client(port_);
  client.send("POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 4\r\n\r\nsome");
  const std::string answer = client.read_answer();
  EXPECT_EQ(status_of(answer), 200) << answer;
  EXPECT_EQ(answer.substr(answer.size() - 4), "some");
}

TEST_F(WebFrontTest, ARequestThatDoesNotArriveInTimeIsAnswered408) {
  WebLimits limits;
  limits.read_deadline = std::chrono::milliseconds(200);
  start(limits);
  for (const char* part : {"GET /hello HTTP/1.1\r\nHost: 127.0.0.1\r\n",
                           "POST /echo HTTP/1.1\r\nContent-Length: 100\r\n\r\nabc", "G"}) {
    RawClient slow(port_);
    ASSERT_TRUE(slow.send(part));
    const std::string answer = slow.read_to_end();
    EXPECT_EQ(status_of(answer), 408) << part << ": " << answer;
    EXPECT_TRUE(slow.closed()) << part;
  }
  EXPECT_EQ(status_of(get("/hello")), 200);
}

// Twenty clients that connect and then say nothing, or only half a request, hold no worker: a
// request that comes after them is answered while they all still wait, unanswered.
TEST_F(WebFrontTest, HalfOpenConnectionsDoNotStarveOthers) {
  WebLimits limits = patient_server();
  limits.workers = 4;
  start(limits);
  std::vector<std::unique_ptr<RawClient>> half_open;
  for (int i = 0; i < 20; ++i) {
    auto client = std::make_unique<RawClient>(port_);
    ASSERT_TRUE(client->connected());
    if (i % 2) client->send("GET /hello HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    half_open.push_back(std::move(client));
  }
  const std::string answer = get("/hello");
  EXPECT_EQ(status_of(answer), 200) << answer;
  EXPECT_EQ(answer.substr(answer.size() - 5), "hello");
  for (auto& client : half_open) EXPECT_FALSE(client->answered_yet());
  // Each of them is served as soon as it completes its request.
  half_open[1]->send("\r\n");
  EXPECT_EQ(status_of(half_open[1]->read_answer()), 200);
}

// A client that asks for a big answer and does not read it holds no worker either.
TEST_F(WebFrontTest, AClientThatDoesNotReadHoldsNobodyUp) {
  WebLimits limits = patient_server();
  limits.workers = 1;
  start(limits);
  RawClient sluggard(port_);
  sluggard.send("GET /big HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  ASSERT_TRUE(sluggard.answer_begins());  // the one worker has taken it on
  const std::string answer = get("/hello");
  EXPECT_EQ(status_of(answer), 200) << answer;
  // The rest of the big answer still comes, whole, when it is read at last.
  const std::string big = sluggard.read_answer();
  EXPECT_EQ(status_of(big), 200);
  EXPECT_EQ(big.size() - (big.find("\r\n\r\n") + 4), kBigAnswer);
}

TEST_F(WebFrontTest, ConnectionsOverTheBoundAreAnswered503) {
  WebLimits limits = patient_server();
  limits.max_connections = 4;
  start(limits);
  std::vector<std::unique_ptr<RawClient>> open;
  for (int i = 0; i < 4; ++i) open.push_back(std::make_unique<RawClient>(port_));
  // The server may still be taking the first four in; the bound holds once it has.
  std::string answer;
  for (int i = 0; i < 100 && status_of(answer) != 503; ++i) answer = get("/hello");
  EXPECT_EQ(status_of(answer), 503) << answer;
  EXPECT_NE(answer.find("Retry-After: 1"), std::string::npos) << answer;
  // A connection that closes makes room again.
  open.clear();
  for (int i = 0; i < 100 && status_of(answer) != 200; ++i) answer = get("/hello");
  EXPECT_EQ(status_of(answer), 200) << answer;
}

// One client may not take every place: past its own bound it is refused, and another client is
// still served.
TEST_F(WebFrontTest, OneClientCannotTakeEveryConnection) {
  WebLimits limits = patient_server();
  limits.max_per_client = 3;
  start(limits);
  std::vector<std::unique_ptr<RawClient>> hog;
  for (int i = 0; i < 3; ++i) hog.push_back(std::make_unique<RawClient>(port_, "127.0.0.1"));
  std::string refused;
  for (int i = 0; i < 100 && status_of(refused) != 503; ++i) {
    RawClient more(port_, "127.0.0.1");
    more.send("GET /hello HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    refused = more.read_to_end();
  }
  EXPECT_EQ(status_of(refused), 503) << refused;
  EXPECT_NE(refused.find("from your address"), std::string::npos) << refused;
  RawClient other(port_, "127.0.0.2");
  ASSERT_TRUE(other.connected());
  other.send("GET /hello HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
  const std::string served = other.read_to_end();
  EXPECT_EQ(status_of(served), 200) << served;
  // Its places come back as its connections close.
  hog.clear();
  std::string again;
  for (int i = 0; i < 100 && status_of(again) != 200; ++i) {
    RawClient more(port_, "127.0.0.1");
    more.send("GET /hello HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    again = more.read_to_end();
  }
  EXPECT_EQ(status_of(again), 200) << again;
}

TEST_F(WebFrontTest, RequestsOverTheWaitingBoundAreAnswered503) {
  WebLimits limits = patient_server();
  limits.workers = 1;
  limits.max_waiting = 1;
  start(limits);
  RawClient first(port_), second(port_), third(port_);
  first.send("GET /hold HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  ASSERT_TRUE(wait_holding(1));                                  // the one worker is busy
  second.send("GET /hold HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");  // waits for it
  third.send("GET /hello HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");  // one too many
  const std::string refused = third.read_to_end();
  EXPECT_EQ(status_of(refused), 503) << refused;
  EXPECT_NE(refused.find("busy"), std::string::npos) << refused;
  release();
  EXPECT_EQ(status_of(first.read_answer()), 200);
  EXPECT_EQ(status_of(second.read_answer()), 200);
}

TEST_F(WebFrontTest, KeptAliveAndPipelinedRequestsAreAnsweredInOrder) {
  start(WebLimits{});
  RawClient client(port_);
  // Two requests in one go, then a third on the same connection once they are answered.
  client.send(
      "POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 3\r\n\r\none"
      "POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 3\r\n\r\ntwo");
  const std::string one = client.read_answer();
  EXPECT_EQ(status_of(one), 200) << one;
  EXPECT_EQ(one.substr(one.size() - 3), "one");
  const std::string two = client.read_answer();
  EXPECT_EQ(status_of(two), 200) << two;
  EXPECT_EQ(two.substr(two.size() - 3), "two");
  client.send("GET /nothing HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  EXPECT_EQ(status_of(client.read_answer()), 404);
  // A client that asks for 100-continue is told to go on and then answered.
  client.send(
      "POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 5\r\n"
      "Expect: 100-continue\r\n\r\n");
  EXPECT_EQ(status_of(client.read_answer()), 100);
  client.send("fives");
  const std::string echoed = client.read_answer();
  EXPECT_EQ(status_of(echoed), 200) << echoed;
  EXPECT_EQ(echoed.substr(echoed.size() - 5), "fives");
  // The library's own client, which keeps its connection, gets the same.
  httplib::Client http("127.0.0.1", port_);
  for (int i = 0; i < 5; ++i) {
    auto res = http.Post("/echo", "n" + std::to_string(i), "text/plain");
    ASSERT_TRUE(res) << i;
    EXPECT_EQ(res->body, "n" + std::to_string(i));
  }
}

TEST_F(WebFrontTest, StopClosesEveryConnectionAndTheListener) {
  start(patient_server());
  RawClient idle(port_), half(port_);
  half.send("GET /hello HTTP/1.1\r\n");
  EXPECT_EQ(status_of(get("/hello")), 200);
  server_->stop();
  idle.read_to_end();
  half.read_to_end();
  EXPECT_TRUE(idle.closed());
  EXPECT_TRUE(half.closed());
  RawClient late(port_);
  EXPECT_FALSE(late.connected());
}

}  // namespace
