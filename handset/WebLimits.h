// The bounds of the web screen's HTTP front (WebServer.h): how long a client may take, how big
// a request may be, how many connections and requests are served at once.
#pragma once

#include <chrono>
#include <cstddef>

namespace handset {

// The defaults suit a person with a browser or two and some scripts.
struct WebLimits {
  // From a request's first byte to its last: the head and the body together.
  std::chrono::milliseconds read_deadline{3000};
  // How long an open connection may wait for its next request before it is closed.
  std::chrono::milliseconds idle_timeout{5000};
  // From the first byte of a response to its last.
  std::chrono::milliseconds write_deadline{5000};
  std::size_t max_head = 16 * 1024;
  std::size_t max_body = 64 * 1024;
  // Threads that run complete requests (a frame's long poll holds one for up to 20 s).
  std::size_t workers = 16;
  // Complete requests waiting for a worker; one more is answered 503.
  std::size_t max_waiting = 64;
  // Open connections, busy or not; one more is answered 503 and closed.
  std::size_t max_connections = 128;
  // Open connections from one address, so that one client cannot take every place.
  std::size_t max_per_client = 32;
};

}  // namespace handset
