// The web screen's HTTP front: it owns the listening socket and every connection, and hands a
// request to the library's parser and routes only once all of it has arrived.
//
// Why not the library's own loop: there a connection holds a worker thread from the moment it
// is accepted, so a handful of clients that connect and send nothing (or a request line a byte
// at a time, or a Content-Length larger than what they send) hold every worker until their
// reads time out, and nobody else is answered. Here one poller thread gathers every connection's
// bytes without blocking; a request goes to the worker pool only when its head and body are
// complete; a request that cannot be right (a length that is no number or over the limit, a
// chunked body) is answered at once; one that does not arrive in time is answered 408; and when
// connections or waiting requests are over their bounds the newcomer gets a 503 instead of a
// place in an ever longer line.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "WebLimits.h"

namespace handset {

// Where a request ends in the bytes gathered so far.
struct RequestFraming {
  enum class Kind { NeedMore, Complete, Refuse };
  Kind kind = Kind::NeedMore;
  std::size_t head_size = 0;     // the head with its blank line, once it is all there
  std::size_t request_size = 0;  // Complete: the head and the body
  int status = 0;                // Refuse: the answer's status
  std::string message;           // Refuse: why
};

// Looks for the end of the first request in `bytes`: its head ends in an empty line; its body is
// Content-Length bytes (none without one). Refuses a head over `max_head`, a Content-Length that
// is not a decimal number or given twice with two values (400), one over `max_body` (413), and
// a Transfer-Encoding (411: a body must say its length).
RequestFraming frame_request(std::string_view bytes, std::size_t max_head, std::size_t max_body);

class WebServer : public httplib::Server {
 public:
  explicit WebServer(const WebLimits& limits = {});
  ~WebServer() override;
  WebServer(const WebServer&) = delete;
  WebServer& operator=(const WebServer&) = delete;

  // Binds `address`:`port` (0: any free port) and starts the poller and the workers. False with
  // `error` when the address cannot be bound.
  bool start(const std::string& address, int port, std::string& error);
  // Closes the listening socket and every connection; waits for the requests being answered.
  // Safe to call twice.
  void stop();
  int port() const { return port_; }

 private:
  struct Connection {
    int fd = -1;
    std::string in;  // bytes received and not yet part of an answered request
    std::chrono::steady_clock::time_point deadline;
    // Finished: a worker is done with it, and the poller closes it.
    enum class State { Idle, Reading, Writing, Draining, Finished } state = State::Idle;
    std::string peer;          // the client's address
    bool peer_closed = false;  // the client sent its last byte
    bool continued = false;    // "100 Continue" sent for the request being read
    std::size_t served = 0;    // requests answered
    std::string out;           // Writing: the answer
    std::size_t out_sent = 0;  // Writing: how much of it the client has taken
    bool close_after = false;  // Writing: the answer is the connection's last
  };
  // What becomes of a connection the poller looked at.
  enum class Step { Keep, Dispatched, Close };
  struct Job {
    Connection connection;
    std::string request;
  };

  void poll_loop();
  void accept_all(std::vector<Connection>& connections);
  // Reads what the connection has; false when the client has gone and nothing is left to answer.
  bool take_input(Connection& connection);
  // Hands a complete request to the workers, answers an impossible one, or waits for more.
  Step advance(Connection& connection);
  // Sends more of an answer the client was slow to take.
  Step send_rest(Connection& connection);
  // Past its deadline: a request still arriving is answered 408, an idle connection closed.
  Step expire(Connection& connection);
  void refuse(Connection& connection, int status, const std::string& message);
  // Closes a connection the poller is done with and gives its client's place back.
  void finish(Connection& connection);
  void worker_loop();
  void serve(Job& job);
  void hand_back(Connection connection);
  void wake();

  WebLimits limits_;
  int port_ = 0;
  int wake_fd_ = -1;
  std::atomic<bool> stopping_{false};
  std::atomic<std::size_t> busy_{0};                           // connections the workers hold
  std::chrono::steady_clock::time_point accept_paused_until_;  // poller only
  std::unordered_map<std::string, std::size_t> per_client_;    // poller only: open connections
  std::thread poller_;
  std::vector<std::thread> workers_;

  std::mutex mutex_;
  std::condition_variable job_ready_;
  std::deque<Job> jobs_;                 // complete requests waiting for a worker
  std::vector<Connection> handed_back_;  // answered, back to the poller for the next request
};

}  // namespace handset
