// The handset's web screen: a small HTTP server that shows the device's screen in a browser and
// turns the browser's pointer and keyboard into stylus taps and typed text.
//
// Threading: the device is driven by one host thread only, the one that calls serve_device (the
// program's main thread). The server's handler threads never drive the device: they copy the
// framebuffer under the GDI lock, pull the window manager's driver levers (which take the kernel
// lock and only queue input for the windows' threads) and read driver-side queries. What must
// happen on the driving thread (turning the screen) is queued and done between two run slices.
//
// Routes: GET / (the page), GET /screen.png, GET /frame?after=V (the next screen that differs
// from version V, waited for up to 20 s), GET /state, GET /ui (the readable UI tree, as `ui dump`
// writes it), GET /trace?after=N (trace events from index N), GET /registry?key=KEY (a key's
// subkeys and values), POST /stylus, POST /type, POST /rotate, POST /command (one scenario
// command line, run by the driving thread: every lever), POST /time (pause, 1x, 10x, fast, or a
// step), POST /quit. POST bodies are JSON objects or form fields.
//
// Who may ask: on loopback, only pages that name the server by a loopback name (so that a page of
// another site cannot rebind its own name to us); beyond loopback, only whoever shows the access
// token made at start (WebAccess.h). Either way, POSTs from another origin are refused.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "WebLimits.h"
#include "gdi/Framebuffer.h"
#include "gdi/Surface.h"
#include "kernel/Scheduler.h"

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace ppc::kernel {
class Device;
}

namespace handset {

class ScriptContext;
class WebServer;

inline constexpr int kDefaultWebPort = 8240;

// The page served at "/": self-contained HTML, script and style (WebPage.cpp).
std::string_view web_page();

// True for 127.0.0.0/8, "localhost" and ::1.
bool is_loopback_address(std::string_view address);

// One stylus request as it arrives, checked against the screen size.
struct StylusRequest {
  enum class Kind { Down, Move, Up, Tap };
  Kind kind = Kind::Tap;
  int x = 0;
  int y = 0;
};

// Reads a stylus request from a JSON object body or from form fields (kind, x, y). Null with
// `error` saying what is wrong for anything else: not an object, an unknown kind, coordinates
// that are not whole numbers or lie outside a screen of `width` x `height`.
std::optional<StylusRequest> parse_stylus_request(std::string_view content_type,
                                                  std::string_view body, int width, int height,
                                                  std::string& error);

class WebScreen {
 public:
  // Call on the driving thread once the device has booted (it finds the shell then).
  explicit WebScreen(ppc::kernel::Device& device);
  ~WebScreen();
  WebScreen(const WebScreen&) = delete;
  WebScreen& operator=(const WebScreen&) = delete;

  // Binds `address`:`port` (port 0: any free port) and starts answering on threads of its own.
  // Off loopback it makes an access token first. False with `error` when the address cannot be
  // bound.
  bool start(const std::string& address, int port, std::string& error,
             const WebLimits& limits = {});
  // Stops answering and waits for the server's threads. Safe to call twice.
  void stop();
  int port() const { return port_; }
  // The token every request must show; empty on loopback, where none is needed.
  const std::string& access_token() const { return access_token_; }

  // Set by POST /quit; the driving loop ends when it sees it.
  bool quit_requested() const { return quit_.load(); }
  void request_quit() { quit_.store(true); }
  // Work the handlers queued for the driving thread (a rotation, a command). Call between run
  // slices.
  void run_pending();
  // Looks at the screen after a run slice: a changed screen becomes the next frame, and the
  // requests waiting for one are answered. Call on the driving thread.
  void note_frame();

  // How the driving loop lets time pass.
  enum class Speed { Paused, Real, Ten, Fast };
  Speed speed() const { return speed_.load(); }

 private:
  void install_routes();
  // Whether the caller may ask at all: 0, or the status to refuse it with and why. A browser
  // that brings the token in the address gets a cookie with it (`cookie`).
  int check_request(const httplib::Request& request, std::string& why, bool& cookie) const;
  // The token's cookie is named after the port: two simulators on one host keep theirs apart.
  std::string cookie_name() const;
  void get_screen(httplib::Response& response);
  void get_state(httplib::Response& response);
  void post_stylus(const httplib::Request& request, httplib::Response& response);
  void post_type(const httplib::Request& request, httplib::Response& response);
  void post_rotate(const httplib::Request& request, httplib::Response& response);
  void install_console_routes();
  void get_frame(const httplib::Request& request, httplib::Response& response);
  void get_trace(const httplib::Request& request, httplib::Response& response);
  void get_registry(const httplib::Request& request, httplib::Response& response);
  void post_command(const httplib::Request& request, httplib::Response& response);
  void post_time(const httplib::Request& request, httplib::Response& response);
  // Runs `work` on the driving thread and waits for its answer (an error text, empty for
  // success); null when the driving thread did not get to it within `bound`.
  std::optional<std::string> on_driver(std::function<std::string()> work,
                                       std::chrono::milliseconds bound);

  ppc::kernel::Device& device_;
  std::unique_ptr<WebServer> server_;
  int port_ = 0;
  std::string access_token_;
  std::atomic<bool> quit_{false};
  // Set by stop(): requests that wait for a frame or for the driving thread give up.
  std::atomic<bool> closing_{false};

  // The last screen sent and its PNG, so that an unchanged screen is not encoded again.
  std::mutex screen_mutex_;
  std::optional<ppc::gdi::Surface> last_screen_;
  std::vector<std::uint8_t> last_png_;
  std::uint64_t screen_version_ = 0;

  std::condition_variable frame_changed_;

  std::mutex pending_mutex_;
  std::optional<ppc::gdi::ScreenOrientation> pending_orientation_;
  struct DriverJob {
    std::function<std::string()> work;
    std::promise<std::string> done;
  };
  std::deque<std::shared_ptr<DriverJob>> jobs_;
  std::atomic<Speed> speed_{Speed::Real};
  // The commands' context: used by the driving thread only.
  std::unique_ptr<std::ostringstream> console_log_;
  std::unique_ptr<ScriptContext> console_;
};

// How the driving loop ends.
struct ServeOptions {
  std::chrono::milliseconds slice{16};  // virtual (= wall) time the device runs between checks
  std::optional<std::chrono::milliseconds> limit;  // wall-clock bound; none: until stopped
  const std::atomic<bool>* interrupt = nullptr;    // set from a signal handler (Ctrl-C)
};

struct ServeOutcome {
  enum class End { Quit, Interrupted, Elapsed, DeviceStopped };
  End end = End::Elapsed;
  ppc::kernel::RunResult result;  // why the device stopped, for DeviceStopped
};

// Runs the device in real time on the calling thread, slice by slice, until POST /quit, the
// interrupt flag, the limit or a device failure.
ServeOutcome serve_device(ppc::kernel::Device& device, WebScreen& screen,
                          const ServeOptions& options);

}  // namespace handset
