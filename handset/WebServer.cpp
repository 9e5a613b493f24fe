/*
 * Runs an HTTP front with one poller thread and a pool of workers around httplib's request
 * processing. A connection belongs to one thread at a time: poll_loop() accepts it and gathers its
 * bytes, advance() frames them and moves connection and request into a Job, and serve() answers
 * and moves the connection back through handed_back_, waking the poller over an eventfd. jobs_ and
 * handed_back_ pass between the threads under mutex_, while per_client_ is touched by the poller
 * alone as long as it runs. stop() ends the poller before the workers, so that no new job can
 * arrive while they finish.
 */
#include "WebServer.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>

namespace handset {

namespace {

using Clock = std::chrono::steady_clock;

// How long a refused connection is read and thrown away before it is closed: closing a socket
// with unread bytes resets it, and a reset can make the client lose the answer it was sent.
constexpr auto kLinger = std::chrono::milliseconds(1000);
constexpr std::size_t kReadChunk = 16 * 1024;
constexpr int kBacklog = 128;
// With 16 KiB a read, one connection takes in at most 128 KiB before the poller turns to the next.
constexpr int kReadsPerRound = 8;
constexpr auto kAcceptPause = std::chrono::milliseconds(100);
constexpr std::size_t kRequestsPerConnection = 100;

// Compares ASCII names without regard to case: setting bit 0x20 turns 'C' (0x43) into 'c' (0x63)
// and leaves '-' (0x2D) alone. The sizes are compared first because std::equal reads as many
// characters from b as a has.
bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return (x | 0x20) == (y | 0x20);
         });
}

std::string_view trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  // An all-blank value must stop here, since substr throws when it starts at npos. For " 42 " the
  // first and last kept positions are 1 and 2, which gives a length of 2.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// One head line's name and value; the name is empty for a line without a colon.
std::pair<std::string_view, std::string_view> split_field(std::string_view line) {
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return {};
  return {line.substr(0, colon), trim(line.substr(colon + 1))};
}

// Calls `each` with the head's field lines (after the request line, before the blank line).
template <typename Each>
void for_each_field(std::string_view head, Each each) {
  // In "GET / HTTP/1.1\r\nA: 1\r\n\r\n" the first line break is at 14, so the first field runs
  // from 16 to 20. The next search starts at 22 and finds a break right there, which is the blank
  // line that ends the loop.
  std::size_t at = head.find("\r\n");
  while (at != std::string_view::npos) {
    at += 2;
    const std::size_t end = head.find("\r\n", at);
    if (end == std::string_view::npos || end == at) break;
    each(head.substr(at, end - at));
    at = end;
  }
}

// A Content-Length value: only digits. Values past the 64-bit range saturate (they are over any
// limit anyway).
std::optional<std::uint64_t> decimal_length(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    // The test is made before multiplying, because the product itself could wrap. At
    // 1844674407370955161 a next digit 5 still fits exactly, while a 6 saturates; a saturated
    // value stays so for the remaining digits, which are still checked to be digits.
    value = value > (UINT64_MAX - digit) / 10 ? UINT64_MAX : value * 10 + digit;
  }
  return value;
}

bool expects_continue(std::string_view head) {
  bool expects = false;
  for_each_field(head, [&](std::string_view line) {
    auto [name, value] = split_field(line);
    if (same_name(name, "Expect") && same_name(value, "100-continue")) expects = true;
  });
  return expects;
}

// The head without its Expect lines: the front has answered them already.
std::string without_expect(std::string_view head) {
  // The head must contain a line break, as one framed by frame_request() does. The request line is
  // copied unchanged, and the closing blank line is added again below because for_each_field()
  // stops before it.
  std::string out(head.substr(0, head.find("\r\n") + 2));
  for_each_field(head, [&](std::string_view line) {
    if (!same_name(split_field(line).first, "Expect")) out.append(line).append("\r\n");
  });
  out += "\r\n";
  return out;
}

// A status newly passed to refuse() needs its own case here, or the client reads "Error".
const char* reason(int status) {
  switch (status) {
    case 400: return "Bad Request";
    case 408: return "Request Timeout";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    case 503: return "Service Unavailable";
    default: return "Error";
  }
}

void close_socket(int fd) {
  ::shutdown(fd, SHUT_RDWR);
  ::close(fd);
}

// Sends what the socket takes now; false when the client is gone.
bool send_now(int fd, const std::string& bytes, std::size_t& sent) {
  // `sent` carries over between calls, so serve() can start an answer and send_rest() go on from
  // the same byte.
  while (sent < bytes.size()) {
    const ssize_t n =
        ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      // A full send buffer counts as success with `sent` short of the size, so callers must
      // compare the two to know whether the answer is out.
      return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
  }
  return true;
}

int milliseconds_until(Clock::time_point when, Clock::time_point now) {
  if (when <= now) return 0;
  // Rounded up, so that poll() does not return just before the deadline and go round for nothing:
  // 2.3 ms left becomes 3.
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(when - now).count();
  // The cap keeps the value within an int. Waking early is harmless, as the poller works out its
  // timeout anew each round.
  return static_cast<int>(std::min<long long>(ms, 60'000));
}

// Asks for numbers only, so no name lookup can hold up the poller. On failure the name is empty
// and `port` keeps its value.
std::string numeric_name(const sockaddr_storage& address, socklen_t size, int& port) {
  char host[NI_MAXHOST] = {};
  char service[NI_MAXSERV] = {};
  if (getnameinfo(reinterpret_cast<const sockaddr*>(&address), size, host, sizeof host, service,
                  sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) != 0)
    return {};
  port = std::atoi(service);
  return host;
}

// One complete request for the library's parser and routes, and the answer's way out. The
// answer is gathered and sent at once (within the write deadline) when the request is done.
class RequestStream final : public httplib::Stream {
 public:
  // The request is only viewed, not copied, so its string must outlive the stream; in serve() the
  // Job holds it.
  RequestStream(int fd, std::string_view request) : fd_(fd), request_(request) {}
  using httplib::Stream::write;

  bool is_readable() const override { return read_ < request_.size(); }
  bool is_writable() const override { return true; }
  ssize_t read(char* buffer, size_t size) override {
    // Hands out what is left at most, and 0 once the request is used up, which the library reads
    // as the end of the stream.
    const std::size_t n = std::min(size, request_.size() - read_);
    std::memcpy(buffer, request_.data() + read_, n);
    read_ += n;
    return static_cast<ssize_t>(n);
  }
  ssize_t write(const char* data, size_t size) override {
    // Writing only fills memory, so a slow client cannot block a route handler here; serve() sends
    // the bytes afterwards.
    answer_.append(data, size);
    return static_cast<ssize_t>(size);
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    if (getpeername(fd_, reinterpret_cast<sockaddr*>(&address), &size) == 0)
      ip = numeric_name(address, size, port);
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    if (getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) == 0)
      ip = numeric_name(address, size, port);
  }
  socket_t socket() const override { return fd_; }

  // The answer, once the request is done.
  std::string& answer() { return answer_; }

 private:
  int fd_;
  std::string_view request_;
  std::size_t read_ = 0;
  std::string answer_;
};

}  // namespace

RequestFraming frame_request(std::string_view bytes, std::size_t max_head, std::size_t max_body) {
  RequestFraming framing;
  // The blank line must lie wholly within the first max_head bytes. Without the cut, a long head
  // that arrived in one piece would pass, while the same head arriving slowly would be refused.
  const std::size_t blank = bytes.substr(0, max_head).find("\r\n\r\n");
  if (blank == std::string_view::npos) {
    if (bytes.size() >= max_head) {
      framing.kind = RequestFraming::Kind::Refuse;
      framing.status = 431;
      framing.message = "the request head is longer than " + std::to_string(max_head) + " bytes";
    }
    // Still NeedMore with head_size 0, which tells advance() that there is no complete head to
    // search for an Expect line yet.
    return framing;
  }
  const std::string_view head = bytes.substr(0, blank + 4);
  std::optional<std::uint64_t> length;
  bool chunked = false;
  std::string problem;
  for_each_field(head, [&](std::string_view line) {
    auto [name, value] = split_field(line);
    if (same_name(name, "Transfer-Encoding")) chunked = true;
    // The first problem found is the one reported. A repeated Content-Length with the same value
    // is accepted.
    if (!same_name(name, "Content-Length") || !problem.empty()) return;
    const auto parsed = decimal_length(value);
    if (!parsed)
      problem = "Content-Length \"" + std::string(value.substr(0, 40)) + "\" is not a number";
    else if (length && *length != *parsed)
      problem = "the request gives two different Content-Lengths";
    else
      length = parsed;
  });
  framing.head_size = head.size();
  // The order decides which answer wins: a bad length gives 400 even when the request is chunked
  // too, and chunked gives 411 even beside a valid length.
  if (!problem.empty()) {
    framing.kind = RequestFraming::Kind::Refuse;
    framing.status = 400;
    framing.message = problem;
  } else if (chunked) {
    framing.kind = RequestFraming::Kind::Refuse;
    framing.status = 411;
    framing.message = "a request body must come with a Content-Length";
  } else if (length && *length > max_body) {
    framing.kind = RequestFraming::Kind::Refuse;
    framing.status = 413;
    framing.message = "the body is longer than " + std::to_string(max_body) + " bytes";
  } else {
    // A head of 60 bytes with a Content-Length of 5 makes 65; with 62 bytes gathered the kind
    // stays NeedMore. The length is at most max_body here, so the cast loses nothing.
    framing.request_size = head.size() + static_cast<std::size_t>(length.value_or(0));
    if (bytes.size() >= framing.request_size) framing.kind = RequestFraming::Kind::Complete;
  }
  return framing;
}

WebServer::WebServer(const WebLimits& limits) : limits_(limits) {
  // The library gets the same body limit as frame_request(), since a lower one would make it turn
  // away requests the front has let through.
  set_payload_max_length(limits_.max_body);
  // What the answers' Keep-Alive header tells the client; serve() keeps to it.
  set_keep_alive_timeout(std::max<time_t>(
      1, std::chrono::duration_cast<std::chrono::seconds>(limits_.idle_timeout).count()));
  set_keep_alive_max_count(kRequestsPerConnection);
}

WebServer::~WebServer() { stop(); }

bool WebServer::start(const std::string& address, int port, std::string& error) {
  // A joinable poller is what marks the server as running, here and in stop().
  if (poller_.joinable()) {
    error = "the web screen is already running";
    return false;
  }
  if (port == 0) {
    port_ = bind_to_any_port(address);
    if (port_ <= 0) {
      error = "cannot listen on " + address;
      return false;
    }
  } else {
    if (!bind_to_port(address, port)) {
      error = "cannot listen on " + address + ":" + std::to_string(port) +
              " (in use, or not an address of this machine)";
      return false;
    }
    port_ = port;
  }
  const int listener = svr_sock_;
  // The library listens with a backlog of five; connections are taken at once here, but a burst
  // should not be refused by the kernel before the front can answer it.
  ::listen(listener, kBacklog);
  // The poller takes every waiting connection in one go and must not block when none is left.
  ::fcntl(listener, F_SETFL, ::fcntl(listener, F_GETFL) | O_NONBLOCK);
  // Non-blocking, so neither a worker's wake-up nor the poller's read of the counter can stall its
  // thread.
  wake_fd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wake_fd_ < 0) {
    error = std::string("cannot make the server's wake-up event: ") + std::strerror(errno);
    // The base class's descriptor is cleared as well, so that the closed number is not taken for a
    // live listener.
    svr_sock_ = INVALID_SOCKET;
    ::close(listener);
    return false;
  }
  // Must come before the threads start: an earlier stop() leaves it true, and poller and workers
  // would end at once.
  stopping_ = false;
  for (std::size_t i = 0; i < std::max<std::size_t>(1, limits_.workers); ++i)
    workers_.emplace_back([this] { worker_loop(); });
  poller_ = std::thread([this] { poll_loop(); });
  return true;
}

void WebServer::stop() {
  // No poller means never started or already stopped, so a second call, or the destructor's after
  // an explicit one, does nothing.
  if (!poller_.joinable()) return;
  stopping_ = true;
  // The poller may be asleep in poll() with no timeout; the eventfd makes it return and see
  // stopping_.
  wake();
  poller_.join();
  std::deque<Job> waiting;
  {
    // The poller is gone, so nothing is queued after this swap. Taking the mutex after stopping_
    // was set also ensures that a worker which still read it as false is waiting by now, and the
    // notify below reaches it.
    std::lock_guard lock(mutex_);
    waiting.swap(jobs_);
  }
  job_ready_.notify_all();
  // Requests no worker had begun are dropped without an answer.
  for (Job& job : waiting) close_socket(job.connection.fd);
  for (auto& worker : workers_) worker.join();
  workers_.clear();
  per_client_.clear();
  // Workers that were in the middle of a request handed their connections back after the poller
  // ended, so they are closed here. All threads are joined, so no lock is needed.
  for (Connection& connection : handed_back_) close_socket(connection.fd);
  handed_back_.clear();
  ::close(wake_fd_);
  // The eventfd goes last because hand_back() writes to it until the workers have been joined.
  wake_fd_ = -1;
}

void WebServer::wake() {
  const std::uint64_t one = 1;
  // Several wake-ups before the poller's next read add up in the counter and cost it one round.
  [[maybe_unused]] const ssize_t written = ::write(wake_fd_, &one, sizeof one);
}

void WebServer::poll_loop() {
  std::vector<Connection> connections;
  std::vector<pollfd> fds;
  while (!stopping_) {
    std::vector<Connection> returned;
    {
      std::lock_guard lock(mutex_);
      // The list is taken in one swap and worked through unlocked. advance() locks mutex_ itself,
      // so calling it with the lock held would deadlock.
      returned.swap(handed_back_);
    }
    const auto now = Clock::now();
    for (Connection& connection : returned) {
      if (connection.state == Connection::State::Finished) {
        // The worker leaves the closing to the poller because finish() changes per_client_, which
        // has no lock.
        finish(connection);
        continue;
      }
      if (connection.state == Connection::State::Writing) {
        // The worker has sent what fitted; from here the client has one fixed span to take the
        // rest, however often it reads a little.
        connection.deadline = now + limits_.write_deadline;
        connections.push_back(std::move(connection));
        continue;
      }
      connection.deadline = now + limits_.idle_timeout;
      connection.continued = false;
      // A client may have sent its next request with the last one.
      const Step step = advance(connection);
      // After Dispatched neither line applies: the connection has been moved into a job and must
      // not be touched here.
      if (step == Step::Keep) connections.push_back(std::move(connection));
      if (step == Step::Close) finish(connection);
    }

    // Out of descriptors, the listener stays readable: it waits a while instead of spinning.
    const bool accepting = Clock::now() >= accept_paused_until_;
    // Slot 0 is the wake-up event and slot 1 the listener, so connection i sits at i + 2. poll()
    // skips a negative descriptor, which is how the listener rests during a pause.
    fds.assign({{wake_fd_, POLLIN, 0}, {accepting ? svr_sock_.load() : -1, POLLIN, 0}});
    // During a pause its end counts as a deadline too, or poll() could sleep on with new
    // connections waiting.
    auto earliest = accepting ? Clock::time_point::max() : accept_paused_until_;
    for (const Connection& connection : connections) {
      const bool writing = connection.state == Connection::State::Writing;
      fds.push_back({connection.fd, static_cast<short>(writing ? POLLOUT : POLLIN), 0});
      earliest = std::min(earliest, connection.deadline);
    }
    const int timeout = earliest == Clock::time_point::max()
                            ? -1
                            : std::max(1, milliseconds_until(earliest, Clock::now()));
    if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) break;
    if (fds[0].revents & POLLIN) {
      // Reading resets the counter. handed_back_ is swapped after this, at the top of the next
      // round, so a connection handed back in between is not missed.
      std::uint64_t count = 0;
      [[maybe_unused]] const ssize_t got = ::read(wake_fd_, &count, sizeof count);
    }

    std::vector<Connection> next;
    next.reserve(connections.size());
    const auto after = Clock::now();
    for (std::size_t i = 0; i < connections.size(); ++i) {
      Connection& connection = connections[i];
      Step step = Step::Keep;
      const short events = fds[i + 2].revents;
      if (connection.state == Connection::State::Writing) {
        // An error or hang-up also lands here; the send then fails and the connection is closed.
        if (events) step = send_rest(connection);
      } else if (events & (POLLIN | POLLHUP | POLLERR)) {
        step = take_input(connection) ? Step::Keep : Step::Close;
        if (step == Step::Keep && connection.state != Connection::State::Draining)
          step = advance(connection);
      }
      // Bytes that keep trickling in do not move the deadline.
      if (step == Step::Keep && after >= connection.deadline) step = expire(connection);
      if (step == Step::Keep) next.push_back(std::move(connection));
      if (step == Step::Close) finish(connection);
    }
    connections.swap(next);
    // New connections come last, as they have no slot in fds and would break the i + 2 pairing
    // above.
    if (fds[1].revents & POLLIN) accept_all(connections);
  }
  for (Connection& connection : connections) close_socket(connection.fd);
  // Exchanging first leaves INVALID_SOCKET behind, so the listener cannot be closed a second time
  // through svr_sock_.
  const int listener = svr_sock_.exchange(INVALID_SOCKET);
  if (listener != INVALID_SOCKET) ::close(listener);
}

void WebServer::accept_all(std::vector<Connection>& connections) {
  for (;;) {
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    const int fd = ::accept4(svr_sock_, reinterpret_cast<sockaddr*>(&address), &size,
                             SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK)
        accept_paused_until_ = Clock::now() + kAcceptPause;  // EMFILE and the like
      return;
    }
    int yes = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    Connection connection;
    connection.fd = fd;
    connection.deadline = Clock::now() + limits_.idle_timeout;
    const std::size_t open = connections.size() + busy_.load();
    // With max_connections at 100, a newcomer finding 100 to 199 open gets a 503, and one finding
    // 200 is closed unanswered. Refused connections count as open until they have drained. This
    // branch comes before per_client_ is touched, so it closes the socket without finish().
    if (open >= 2 * limits_.max_connections) {
      close_socket(fd);  // even the refusals are over their bound
      continue;
    }
    int port = 0;
    connection.peer = numeric_name(address, size, port);
    std::size_t& from_client = per_client_[connection.peer];
    if (open >= limits_.max_connections)
      refuse(connection, 503, "the simulator has too many connections open; try again");
    else if (from_client >= limits_.max_per_client)
      refuse(connection, 503, "too many connections from your address; try again");
    // Refused connections are counted as well, because finish() takes one off for them like for
    // the others.
    ++from_client;
    connections.push_back(std::move(connection));
  }
}

bool WebServer::take_input(Connection& connection) {
  const bool draining = connection.state == Connection::State::Draining;
  // A buffer this full is enough for frame_request() to decide: either the head is too long or the
  // largest allowed request is whole. Reading can therefore pause at the bound without leaving a
  // request stuck.
  const std::size_t bound = limits_.max_head + limits_.max_body;
  char buffer[kReadChunk];
  // A bounded number of reads a round, so that one fast sender cannot keep the poller to itself.
  for (int round = 0; round < kReadsPerRound && (draining || connection.in.size() < bound);
       ++round) {
    const ssize_t n = ::recv(connection.fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) {
      if (!draining) connection.in.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n == 0) {
      connection.peer_closed = true;
      // A request that is all there is may still be answered; nothing else is left to do.
      return !draining && !connection.in.empty();
    }
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK;
  }
  // Out of rounds or at the bound; poll() reports the socket again while bytes remain in it.
  return true;
}

WebServer::Step WebServer::advance(Connection& connection) {
  // Blank lines between requests are allowed (some clients end a body with one).
  const std::size_t start = connection.in.find_first_not_of("\r\n");
  connection.in.erase(0, start == std::string::npos ? connection.in.size() : start);
  if (connection.in.empty()) return connection.peer_closed ? Step::Close : Step::Keep;
  if (connection.state == Connection::State::Idle) {
    // The read deadline starts with a request's first real byte; blank lines alone were erased
    // above and leave the connection idle.
    connection.state = Connection::State::Reading;
    connection.deadline = Clock::now() + limits_.read_deadline;
  }
  const RequestFraming framing = frame_request(connection.in, limits_.max_head, limits_.max_body);
  switch (framing.kind) {
    case RequestFraming::Kind::NeedMore:
      if (connection.peer_closed) return Step::Close;  // it will never be whole
      // Sent once per request, and only after the head has passed the checks, so a client with a
      // body over the limit gets its 413 before sending it.
      if (framing.head_size && !connection.continued &&
          expects_continue(std::string_view(connection.in).substr(0, framing.head_size))) {
        static constexpr char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
        ::send(connection.fd, kContinue, sizeof kContinue - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        connection.continued = true;
      }
      return Step::Keep;
    case RequestFraming::Kind::Refuse:
      refuse(connection, framing.status, framing.message);
      return Step::Keep;
    case RequestFraming::Kind::Complete: break;
  }
  Job job;
  const std::string_view head = std::string_view(connection.in).substr(0, framing.head_size);
  // The whole body is here: a "100 Continue" from the library now would only confuse.
  job.request = expects_continue(head) ? without_expect(head) : std::string(head);
  job.request.append(connection.in, framing.head_size, framing.request_size - framing.head_size);
  // What follows the request stays in `in` and travels with the connection, to be framed when the
  // worker hands it back.
  connection.in.erase(0, framing.request_size);
  bool queued = false;
  {
    std::lock_guard lock(mutex_);
    if (jobs_.size() < limits_.max_waiting) {
      // Moved only once there is room in the queue, since refuse() below still needs the
      // connection.
      job.connection = std::move(connection);
      jobs_.push_back(std::move(job));
      // Counted under the lock, before a worker can take the job. Otherwise the worker's decrement
      // could come first and wrap the unsigned count.
      ++busy_;
      queued = true;
    }
  }
  if (queued) {
    job_ready_.notify_one();
    return Step::Dispatched;
  }
  refuse(connection, 503, "the simulator is busy; try again");
  return Step::Keep;
}

WebServer::Step WebServer::send_rest(Connection& connection) {
  if (!send_now(connection.fd, connection.out, connection.out_sent)) return Step::Close;
  if (connection.out_sent < connection.out.size()) return Step::Keep;
  if (connection.close_after) return Step::Close;
  connection.out.clear();
  connection.state = Connection::State::Idle;
  // The write deadline must be replaced here, or it would cut short the wait for the next request.
  connection.deadline = Clock::now() + limits_.idle_timeout;
  connection.continued = false;
  return advance(connection);  // the next request may be here already
}

WebServer::Step WebServer::expire(Connection& connection) {
  // Only a request in progress is owed an answer. Closing a Draining connection here is what ends
  // its linger time when the client does not hang up first.
  if (connection.state != Connection::State::Reading) return Step::Close;
  refuse(connection, 408, "the request did not arrive in time");
  return Step::Keep;
}

void WebServer::refuse(Connection& connection, int status, const std::string& message) {
  // The extra 1 in Content-Length is the newline after the message: "the simulator is busy; try
  // again" has 32 characters and is announced as 33.
  std::string answer = "HTTP/1.1 " + std::to_string(status) + " " + reason(status) +
                       "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                       std::to_string(message.size() + 1) + "\r\nConnection: close\r\n";
  if (status == 503) answer += "Retry-After: 1\r\n";
  answer += "\r\n" + message + "\n";
  // A fresh connection's send buffer takes this much at once.
  ::send(connection.fd, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  ::shutdown(connection.fd, SHUT_WR);
  // Only the sending side is shut, so the client sees the end of the answer while take_input()
  // goes on discarding what it still sends.
  connection.state = Connection::State::Draining;
  connection.in.clear();
  connection.deadline = Clock::now() + kLinger;
}

void WebServer::worker_loop() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      job_ready_.wait(lock, [&] { return !jobs_.empty() || stopping_; });
      // An empty queue after the wait means stopping_ is set; as long as jobs remain, a worker
      // takes them first.
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    serve(job);
  }
}

void WebServer::serve(Job& job) {
  Connection& connection = job.connection;
  RequestStream stream(connection.fd, job.request);
  bool closed = false;
  bool answered = false;
  // The 100th request is the last; the library is told beforehand so that its answer can announce
  // the close.
  const bool last = stopping_ || ++connection.served >= kRequestsPerConnection;
  try {
    answered = process_request(stream, last, closed, nullptr);
  } catch (...) {
    answered = false;
  }
  // What the socket does not take at once the poller sends on, so that a client that does not
  // read its answers holds no worker.
  connection.out = std::move(stream.answer());
  connection.out_sent = 0;
  // A peer that has closed its sending side can ask nothing more, so its answer is the last one as
  // well.
  connection.close_after = !answered || closed || last || connection.peer_closed;
  const bool alive = send_now(connection.fd, connection.out, connection.out_sent);
  const bool done = connection.out_sent == connection.out.size();
  // During a stop an unfinished answer is not handed on for writing, because the poller that would
  // send it is ending.
  if (!alive || stopping_ || (done && connection.close_after))
    connection.state = Connection::State::Finished;
  else
    connection.state = done ? Connection::State::Idle : Connection::State::Writing;
  if (done) connection.out.clear();
  hand_back(std::move(connection));
  --busy_;
}

void WebServer::finish(Connection& connection) {
  // Entries are erased at zero, so the map does not grow with every address that has ever
  // connected.
  if (auto it = per_client_.find(connection.peer); it != per_client_.end() && --it->second == 0)
    per_client_.erase(it);
  close_socket(connection.fd);
}

void WebServer::hand_back(Connection connection) {
  {
    std::lock_guard lock(mutex_);
    handed_back_.push_back(std::move(connection));
  }
  // Woken after the push: the other way round, the poller could find the list empty and go back to
  // sleep.
  wake();
}

}  // namespace handset
