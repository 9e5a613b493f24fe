/*
 * Serves a simulated device's screen over HTTP and runs the loop that drives that device. A
 * request first passes check_request; its handler then reads the body into JSON fields and either
 * pulls the device's levers from the server's own thread or leaves work for the driving thread.
 * That thread sits in serve_device, which on each turn takes the queued work with run_pending,
 * runs a slice of virtual time and offers the result to note_frame. pending_mutex_ guards the
 * queued work, while screen_mutex_ keeps the last picture, its PNG and its version number in step.
 * start comes before serve_device, and stop releases requests still waiting on the loop before it
 * ends the server.
 */
#include "WebScreen.h"

#include <httplib.h>

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "ScriptRunner.h"
#include "UiTreeJson.h"
#include "WebAccess.h"
#include "WebServer.h"
#include "controls/MessageBoxLevers.h"
#include "gdi/GdiLevers.h"
#include "gdi/Png.h"
#include "hw/HardwareLevers.h"
#include "kernel/Device.h"
#include "kernel/Text.h"
#include "shell/ScreenLevers.h"
#include "user/WindowLevers.h"

namespace handset {

namespace {

using nlohmann::json;
using ppc::kernel::to_utf16;
using ppc::kernel::to_utf8;

// Bounds on what a request may carry; a browser sends far less.
constexpr std::size_t kMaxTypedChars = 4096;

constexpr char kText[] = "text/plain; charset=utf-8";
constexpr char kJson[] = "application/json";

void reply_error(httplib::Response& response, int status, const std::string& message) {
  response.status = status;
  response.set_content(message + "\n", kText);
}

// Sets no status, which httplib sends as 200.
void reply_ok(httplib::Response& response) { response.set_content("{\"ok\":true}\n", kJson); }

// With the replace handler, bytes that are not valid UTF-8 come out as U+FFFD; the library's
// default would throw in the middle of an answer.
std::string dump(const json& value) {
  return value.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

// The -1 for a character that is no hex digit is what url_decode takes as a broken escape.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// application/x-www-form-urlencoded: '+' is a blank, %XX a byte. Null for a broken escape.
std::optional<std::string> url_decode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%') {
      // Both digits must lie inside the text: for "%4" i is 0 and the size 2, so 0 + 2 >= 2
      // refuses it, while "%41" has size 3 and passes.
      if (i + 2 >= text.size()) return std::nullopt;
      const int high = hex_digit(text[i + 1]);
      const int low = hex_digit(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      // "%4A" gives 4 * 16 + 10 = 74, the letter J. The two digits are then skipped here and the
      // '%' itself by the loop's own step.
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The fields of a form body; the first of a repeated name counts. Null for a broken escape.
std::optional<std::vector<std::pair<std::string, std::string>>> parse_form(std::string_view body) {
  std::vector<std::pair<std::string, std::string>> fields;
  while (!body.empty()) {
    const std::size_t amp = body.find('&');
    const std::string_view pair = body.substr(0, amp);
    // With no '&' left the body becomes empty, which ends the loop. "a=1&&b" yields a = "1", skips
    // the empty piece and yields b with an empty value.
    body = amp == std::string_view::npos ? std::string_view() : body.substr(amp + 1);
    if (pair.empty()) continue;
    const std::size_t eq = pair.find('=');
    // Decoding comes after the split, so an escaped %26 or %3D stays part of its name or value.
    // Only the first '=' separates: "a=b=c" is a with the value "b=c".
    auto name = url_decode(pair.substr(0, eq));
    auto value =
        url_decode(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
    if (!name || !value) return std::nullopt;
    fields.emplace_back(std::move(*name), std::move(*value));
  }
  return fields;
}

// A stated content type decides alone, and the prefix test lets "; charset=utf-8" follow. Only
// without one does the body get a look, where a '{' after blanks means JSON. A JSON text sent
// under a form type is therefore read as a form and usually fails later for want of its fields.
bool is_json(std::string_view content_type, std::string_view body) {
  if (content_type.starts_with("application/json")) return true;
  if (!content_type.empty()) return false;
  const std::size_t first = body.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && body[first] == '{';
}

// The named fields of a JSON object body or a form body, as JSON values (form values are
// strings). Null with `error` for anything that is neither.
std::optional<json> read_fields(std::string_view content_type, std::string_view body,
                                std::string& error) {
  if (is_json(content_type, body)) {
    // The false turns exceptions off: bad input comes back as a discarded value and becomes a 400
    // instead of reaching the exception handler as a 500.
    json value = json::parse(body, nullptr, false);
    if (value.is_discarded()) {
      error = "the body is not valid JSON";
      return std::nullopt;
    }
    if (!value.is_object()) {
      error = "the body must be a JSON object";
      return std::nullopt;
    }
    return value;
  }
  auto form = parse_form(body);
  if (!form) {
    error = "the form has a broken %-escape";
    return std::nullopt;
  }
  json value = json::object();
  for (auto& [name, text] : *form) {
    // Percent escapes can spell arbitrary bytes, so the check has to follow the decoding. Later
    // steps convert these strings to UTF-16 or echo them in error texts.
    if (!ppc::kernel::is_valid_utf8(name) || !ppc::kernel::is_valid_utf8(text)) {
      error = "the form is not valid UTF-8";
      return std::nullopt;
    }
    // parse_form keeps repeats in their order, and this test is what makes the first one win:
    // "x=1&x=2" leaves x at "1".
    if (!value.contains(name)) value[name] = text;
  }
  return value;
}

// A whole number from a JSON number or, for form fields, its decimal text.
std::optional<long long> whole_number(const json& value, bool from_form) {
  if (value.is_number_integer()) return value.get<long long>();
  if (value.is_number_float()) {
    const double d = value.get<double>();
    // 120.0 passes as 120, while 120.5 is refused. The bound of 1e9 keeps the cast to an integer
    // well defined, since casting a double that does not fit is undefined.
    if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 1e9)
      return static_cast<long long>(d);
    return std::nullopt;
  }
  // Form values are strings by nature, so their digits count as a number; a JSON body that sends
  // "12" in quotes is refused.
  if (from_form && value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    long long number = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The parse must use up the whole text, so "12px" and " 12" fail, and a number too large for
    // long long fails through ec.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
  }
  return std::nullopt;
}

// A field of another type gives the same null as an absent one, so callers cannot tell the two
// apart.
std::optional<std::string> text_field(const json& fields, const char* name) {
  auto it = fields.find(name);
  if (it == fields.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// The host part of a Host header ("127.0.0.1:8240", "[::1]:8240", "localhost").
std::string_view host_name(std::string_view host) {
  if (host.starts_with('[')) {
    const std::size_t close = host.find(']');
    // For "[::1]:8240" the bracket closes at index 4 and substr(1, 3) leaves "::1". Without a
    // closing bracket the text is returned whole and, still starting with '[', does not pass as a
    // loopback address.
    return close == std::string_view::npos ? host : host.substr(1, close - 1);
  }
  return host.substr(0, host.find(':'));
}

}  // namespace

// Works on the text alone and resolves no names. It judges both the address to bind, in start, and
// the name in a Host header, in check_request. The prefix "127." is not enough for the latter:
// "127.0.0.1.example.com" has to fail, and does so at "example", which is no number.
bool is_loopback_address(std::string_view address) {
  if (address == "localhost" || address == "::1") return true;
  if (!address.starts_with("127.")) return false;
  // Four dotted numbers 0..255.
  int parts = 0;
  std::size_t i = 0;
  // The <= lets an empty last part be seen: after "127.0.0.1." i equals the size, the part is
  // empty and the address is refused. Without a trailing dot, i ends one past the size and the
  // loop stops.
  while (i <= address.size()) {
    const std::size_t dot = std::min(address.find('.', i), address.size());
    const std::string_view part = address.substr(i, dot - i);
    int value = -1;
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (part.empty() || part.size() > 3 || ec != std::errc() || end != part.data() + part.size() ||
        value > 255)
      return false;
    ++parts;
    i = dot + 1;
  }
  // Short forms such as "127.1" have only two parts and are refused.
  return parts == 4;
}

std::optional<StylusRequest> parse_stylus_request(std::string_view content_type,
                                                  std::string_view body, int width, int height,
                                                  std::string& error) {
  auto fields = read_fields(content_type, body, error);
  if (!fields) return std::nullopt;
  // Asks the same question read_fields asked, since the fields no longer show which kind of body
  // they came from and whole_number is stricter with JSON.
  const bool from_form = !is_json(content_type, body);
  const auto kind = text_field(*fields, "kind");
  if (!kind) {
    error = "kind is missing (down, move, up or tap)";
    return std::nullopt;
  }
  StylusRequest request;
  if (*kind == "down") {
    request.kind = StylusRequest::Kind::Down;
  } else if (*kind == "move") {
    request.kind = StylusRequest::Kind::Move;
  } else if (*kind == "up") {
    request.kind = StylusRequest::Kind::Up;
  } else if (*kind == "tap") {
    request.kind = StylusRequest::Kind::Tap;
  } else {
    error = "unknown kind \"" + *kind + "\" (down, move, up or tap)";
    return std::nullopt;
  }
  std::optional<long long> coordinates[2];
  const char* names[2] = {"x", "y"};
  for (int i = 0; i < 2; ++i) {
    auto it = fields->find(names[i]);
    if (it == fields->end()) {
      error = std::string(names[i]) + " is missing";
      return std::nullopt;
    }
    coordinates[i] = whole_number(*it, from_form);
    if (!coordinates[i]) {
      error = std::string(names[i]) + " is not a whole number";
      return std::nullopt;
    }
  }
  // The range is checked while the values are still long long, so the casts to int below cannot
  // lose anything. The last valid x is width - 1.
  if (*coordinates[0] < 0 || *coordinates[0] >= width || *coordinates[1] < 0 ||
      *coordinates[1] >= height) {
    error = "(" + std::to_string(*coordinates[0]) + ", " + std::to_string(*coordinates[1]) +
            ") is outside the " + std::to_string(width) + " x " + std::to_string(height) +
            " screen";
    return std::nullopt;
  }
  request.x = static_cast<int>(*coordinates[0]);
  request.y = static_cast<int>(*coordinates[1]);
  return request;
}

// Keeps a reference only, so the device must outlive this object.
WebScreen::WebScreen(ppc::kernel::Device& device) : device_(device) {}

// The route handlers hold this pointer, so the server's threads must have ended before the members
// go away.
WebScreen::~WebScreen() { stop(); }

bool WebScreen::start(const std::string& address, int port, std::string& error,
                      const WebLimits& limits) {
  if (server_) {
    error = "the web screen is already running";
    return false;
  }
  if (port < 0 || port > 65535) {
    error = "not a port: " + std::to_string(port);
    return false;
  }
  // A token from an earlier run must not survive into a loopback one, because check_request takes
  // an empty token to mean that none is needed.
  access_token_.clear();
  if (!is_loopback_address(address)) {
    auto token = make_access_token(error);
    if (!token) return false;
    access_token_ = std::move(*token);
  }
  auto server = std::make_unique<WebServer>(limits);
  // SO_REUSEADDR only: the library's default adds SO_REUSEPORT, which would let a second
  // simulator share a port that is in use instead of being told.
  server->set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  // install_routes registers its handlers through server_, so the member is set before the address
  // is bound. If binding fails it is reset, which lets start be called again.
  server_ = std::move(server);
  closing_ = false;
  install_routes();
  if (!server_->start(address, port, error)) {
    server_.reset();
    return false;
  }
  // Asked of the server because port 0 leaves the choice to the system.
  port_ = server_->port();
  return true;
}

void WebScreen::stop() {
  if (!server_) return;
  // Nobody waits for the driving loop once it has ended: requests waiting for a frame or for a
  // command to run are answered now, so that the server's threads can end.
  std::deque<std::shared_ptr<DriverJob>> jobs;
  {
    std::lock_guard lock(pending_mutex_);
    // on_driver reads the flag under this same lock. A job is therefore either in the queue taken
    // here or refused there, and none is left behind unanswered.
    closing_ = true;
    jobs.swap(jobs_);
  }
  for (auto& job : jobs) job->done.set_value("the simulator is stopping");
  // Taking the lock once orders the flag before any waiter's next look at it, so that none
  // misses the wake-up between its check and its sleep.
  { std::lock_guard lock(screen_mutex_); }
  frame_changed_.notify_all();
  server_->stop();
  server_.reset();
}

void WebScreen::run_pending() {
  std::optional<ppc::gdi::ScreenOrientation> orientation;
  std::deque<std::shared_ptr<DriverJob>> jobs;
  {
    // The queue is emptied under the lock but worked off outside it, so handlers can go on
    // queueing during a long job. Since run_pending and stop both swap the queue out, each job
    // belongs to just one of them and its promise is set once.
    std::lock_guard lock(pending_mutex_);
    orientation.swap(pending_orientation_);
    jobs.swap(jobs_);
  }
  // The display turns as the rotate command turns it: landscape is 90 degrees.
  std::string error;
  if (orientation)
    ppc::hw::set_display_orientation(
        device_, *orientation == ppc::gdi::ScreenOrientation::Portrait ? 0 : 90, error);
  for (auto& job : jobs) {
    // The caller is answered before the picture is looked at. Looking after each job, not once at
    // the end, gives a change made by one job its own frame before the next job draws over it.
    job->done.set_value(job->work());
    note_frame();
  }
}

void WebScreen::note_frame() {
  ppc::gdi::Surface screen = ppc::gdi::screen_now(device_);
  {
    std::lock_guard lock(screen_mutex_);
    // An unchanged screen costs a comparison, with no encoding and no new version number.
    if (last_screen_ && *last_screen_ == screen) return;
    auto png = ppc::gdi::encode_png(screen);
    // The old picture, PNG and version stay as they were. Because last_screen_ has not moved on,
    // the next call sees the difference again and retries.
    if (!png) return;
    last_png_ = std::move(*png);
    last_screen_ = std::move(screen);
    ++screen_version_;
  }
  frame_changed_.notify_all();
}

// Queues the work and sleeps on its future until run_pending has run it. Calling this on the
// driving thread would only wait out the bound, as that thread is the one that empties the queue.
std::optional<std::string> WebScreen::on_driver(std::function<std::string()> work,
                                                std::chrono::milliseconds bound) {
  // Shared, because the job can outlast this call: running out of time does not withdraw it, and
  // run_pending may still run it later. Whatever the work captures must therefore stay valid after
  // this function has returned.
  auto job = std::make_shared<DriverJob>();
  job->work = std::move(work);
  auto done = job->done.get_future();
  {
    std::lock_guard lock(pending_mutex_);
    if (closing_) return "the simulator is stopping";
    jobs_.push_back(job);
  }
  if (done.wait_for(bound) != std::future_status::ready) return std::nullopt;
  return done.get();
}

// Without an access token the Host name decides; with one, the token does. The origin test for
// requests that may change something follows in both cases. A return of 0 lets the request
// through.
int WebScreen::check_request(const httplib::Request& request, std::string& why,
                             bool& cookie) const {
  const std::string host = request.get_header_value("Host");
  if (access_token_.empty()) {
    // A page of another site may make the browser send requests here; a name other than a
    // loopback one in Host means such a page rebound its own name to us.
    if (!host.empty() && !is_loopback_address(host_name(host))) {
      why = "this server answers only to loopback names";
      return 403;
    }
  } else {
    // Any of the places a token may come in will do; a stale cookie beside a good address does
    // not spoil it.
    bool presented = false, good = false;
    if (request.has_param("token")) {
      presented = true;
      // Only a good token in the address sets the cookie flag; one brought by header or cookie
      // needs no new cookie.
      good = cookie = same_token(request.get_param_value("token"), access_token_);
    }
    const std::string authorization = request.get_header_value("Authorization");
    if (auto bearer = bearer_token(authorization)) {
      presented = true;
      good = good || same_token(*bearer, access_token_);
    }
    const std::string cookies = request.get_header_value("Cookie");
    if (auto kept = cookie_value(cookies, cookie_name())) {
      presented = true;
      good = good || same_token(*kept, access_token_);
    }
    if (!good) {
      why = presented ? "the access token is wrong (from an earlier run?): open the address that "
                        "`handset serve` printed, which ends in ?token=..."
                      : "this handset needs its access token: open the address that `handset "
                        "serve` printed, which ends in ?token=...";
      // 401 asks for a token where none was shown, and the routing handler adds WWW-Authenticate
      // to it; 403 says the one shown does not match.
      return presented ? 403 : 401;
    }
  }
  if (request.method != "GET" && request.method != "HEAD") {
    const std::string origin = request.get_header_value("Origin");
    if (!origin.empty() && origin != "http://" + host) {
      why = "requests from another origin are refused";
      return 403;
    }
  }
  return 0;
}

std::string WebScreen::cookie_name() const { return "handset-token-" + std::to_string(port_); }

void WebScreen::install_routes() {
  using httplib::Request;
  using httplib::Response;
  using httplib::Server;
  // Runs before any route is chosen, so one check covers every path. The order inside matters:
  // /quit is handled here too and must come after the check.
  server_->set_pre_routing_handler([this](const Request& request, Response& response) {
    std::string why;
    bool cookie = false;
    if (const int status = check_request(request, why, cookie)) {
      if (status == 401) response.set_header("WWW-Authenticate", "Bearer");
      reply_error(response, status, why);
      return Server::HandlerResponse::Handled;
    }
    if (cookie) {
      // The page and everything it asks for carry the token from here on, and the address
      // bar no longer shows it.
      response.set_header("Set-Cookie", cookie_name() + "=" + access_token_ +
                                            "; Path=/; HttpOnly; SameSite=Strict");
      // Only the page itself is redirected. Another path that brings the token, such as
      // /screen.png?token=..., is answered directly and gets the cookie along with its content.
      if (request.method == "GET" && request.path == "/") {
        response.status = 303;
        response.set_header("Location", "/");
        response.set_header("Cache-Control", "no-store");
        return Server::HandlerResponse::Handled;
      }
    }
    // Answered before the body is read, so that a bare `curl -X POST .../quit` (which sends no
    // Content-Length) stops the simulator too.
    if (request.method == "POST" && request.path == "/quit") {
      request_quit();
      reply_ok(response);
      return Server::HandlerResponse::Handled;
    }
    return Server::HandlerResponse::Unhandled;
  });
  server_->set_error_handler(
      Server::HandlerWithResponse([](const Request& request, Response& response) {
        // httplib calls this for every error status, including those a handler set through
        // reply_error. A body that is already there holds the more exact message and is kept.
        if (!response.body.empty()) return Server::HandlerResponse::Unhandled;
        if (response.status == 404)
          reply_error(response, 404, "no such page: " + request.method + " " + request.path);
        else if (response.status == 400)
          reply_error(response, 400, "the request is malformed (a POST needs a Content-Length)");
        else
          reply_error(response, response.status, "error " + std::to_string(response.status));
        return Server::HandlerResponse::Handled;
      }));
  server_->set_exception_handler([](const Request&, Response& response, std::exception_ptr) {
    reply_error(response, 500, "the request failed inside the simulator");
  });
  server_->Get("/", [](const Request&, Response& response) {
    const std::string_view page = web_page();
    response.set_header("Cache-Control", "no-store");
    response.set_content(page.data(), page.size(), "text/html; charset=utf-8");
  });
  server_->Get("/screen.png", [this](const Request&, Response& response) { get_screen(response); });
  server_->Get("/state", [this](const Request&, Response& response) { get_state(response); });
  server_->Get("/ui", [this](const Request&, Response& response) {
    response.set_header("Cache-Control", "no-store");
    response.set_content(dump(ui_tree_json(device_)), kJson);
  });
  server_->Post("/stylus", [this](const Request& request, Response& response) {
    post_stylus(request, response);
  });
  server_->Post("/type", [this](const Request& request, Response& response) {
    post_type(request, response);
  });
  server_->Post("/rotate", [this](const Request& request, Response& response) {
    post_rotate(request, response);
  });
  install_console_routes();
}

void WebScreen::get_screen(httplib::Response& response) {
  ppc::gdi::Surface screen = ppc::gdi::screen_now(device_);
  std::lock_guard lock(screen_mutex_);
  // NOTE: the driving loop also makes frames (note_frame); both keep the same version count.
  if (!last_screen_ || !(*last_screen_ == screen)) {
    std::string why;
    auto png = ppc::gdi::encode_png(screen, &why);
    if (!png) {
      reply_error(response, 500, "cannot encode the screen: " + why);
      return;
    }
    last_png_ = std::move(*png);
    last_screen_ = std::move(screen);
    ++screen_version_;
  }
  response.set_header("Cache-Control", "no-store");
  // Version and PNG are read under one hold of the lock, so the number belongs to the picture sent
  // with it.
  response.set_header("X-Screen-Version", std::to_string(screen_version_));
  response.set_content(reinterpret_cast<const char*>(last_png_.data()), last_png_.size(),
                       "image/png");
}

// Gathers the state through separate queries while the device may be running, so the parts need
// not all stem from the same instant.
void WebScreen::get_state(httplib::Response& response) {
  const ppc::gdi::Size size = ppc::gdi::screen_size(device_);
  json state;
  state["time_ms"] = device_.clock().now_ms();
  state["screen"] = {{"width", size.width}, {"height", size.height}};
  state["foreground"] = nullptr;
  if (HWND foreground = ppc::user::foreground_window(device_)) {
    // The window may be gone by the time it is looked up; the foreground then stays null.
    if (auto info = ppc::user::window_info(device_, foreground))
      state["foreground"] = {{"class", to_utf8(info->class_name)}, {"title", to_utf8(info->title)}};
  }
  json shown = json::array();
  for (const auto& w : ppc::user::top_level_windows(device_))
    if (w.visible) shown.push_back({{"class", to_utf8(w.class_name)}, {"title", to_utf8(w.title)}});
  state["windows"] = std::move(shown);
  json icons = json::array();
  for (const auto& icon : ppc::shell::notification_icons(device_)) {
    json entry = {{"id", icon.id}, {"tip", to_utf8(icon.tip)}};
    // Both branches are made json so that the conditional has a single type; an icon without a
    // resource id shows null.
    entry["picture"] = icon.resource_id ? json(*icon.resource_id) : json(nullptr);
    icons.push_back(std::move(entry));
  }
  state["icons"] = std::move(icons);
  json boxes = json::array();
  for (const auto& box : ppc::controls::open_message_boxes(device_)) {
    json buttons = json::array();
    for (const auto& button : box.buttons) buttons.push_back(to_utf8(button.text));
    boxes.push_back({{"caption", to_utf8(box.caption)},
                     {"text", to_utf8(box.text)},
                     {"buttons", std::move(buttons)}});
  }
  state["message_boxes"] = std::move(boxes);
  // Indexed by the value of Speed, so the names must keep the order Paused, Real, Ten, Fast, and a
  // new speed needs its name at the same position.
  static constexpr const char* kSpeeds[] = {"paused", "1x", "10x", "fast"};
  state["speed"] = kSpeeds[static_cast<int>(speed_.load())];
  response.set_header("Cache-Control", "no-store");
  response.set_content(dump(state), kJson);
}

void WebScreen::post_stylus(const httplib::Request& request, httplib::Response& response) {
  // The limits are those of the screen as it stands now: on a 240 x 320 screen (300, 100) is
  // refused, but once turned to 320 x 240 it is accepted.
  const ppc::gdi::Size size = ppc::gdi::screen_size(device_);
  std::string error;
  auto stylus = parse_stylus_request(request.get_header_value("Content-Type"), request.body,
                                     size.width, size.height, error);
  if (!stylus) return reply_error(response, 400, error);
  switch (stylus->kind) {
    case StylusRequest::Kind::Down: ppc::user::stylus_down(device_, stylus->x, stylus->y); break;
    case StylusRequest::Kind::Move:
      device_.trace().record("stylus.move",
                             {{"x", std::to_string(stylus->x)}, {"y", std::to_string(stylus->y)}});
      ppc::user::stylus_move(device_, stylus->x, stylus->y);
      break;
    case StylusRequest::Kind::Up: ppc::user::stylus_up(device_, stylus->x, stylus->y); break;
    case StylusRequest::Kind::Tap: ppc::user::tap(device_, stylus->x, stylus->y); break;
  }
  reply_ok(response);
}

void WebScreen::post_type(const httplib::Request& request, httplib::Response& response) {
  std::string error;
  auto fields = read_fields(request.get_header_value("Content-Type"), request.body, error);
  if (!fields) return reply_error(response, 400, error);
  const auto text = text_field(*fields, "text");
  if (!text) return reply_error(response, 400, "text is missing or not a string");
  std::u16string characters = to_utf16(*text);
  if (characters.empty()) return reply_error(response, 400, "text is empty");
  // Counts UTF-16 units, so a character outside the basic plane counts as two.
  if (characters.size() > kMaxTypedChars)
    return reply_error(response, 400,
                       "text is longer than " + std::to_string(kMaxTypedChars) + " characters");
  // The input panel's Enter key sends a carriage return.
  for (char16_t& c : characters)
    if (c == u'\n') c = u'\r';
  ppc::user::type_text(device_, characters);
  reply_ok(response);
}

void WebScreen::post_rotate(const httplib::Request& request, httplib::Response& response) {
  std::string error;
  auto fields = read_fields(request.get_header_value("Content-Type"), request.body, error);
  if (!fields) return reply_error(response, 400, error);
  const auto orientation = text_field(*fields, "orientation");
  ppc::gdi::ScreenOrientation wanted;
  // An optional without a value equals no string, so an absent orientation falls through to the
  // error as well.
  if (orientation == "portrait") {
    wanted = ppc::gdi::ScreenOrientation::Portrait;
  } else if (orientation == "landscape") {
    wanted = ppc::gdi::ScreenOrientation::Landscape;
  } else {
    return reply_error(response, 400, "orientation must be portrait or landscape");
  }
  // Turning the screen resizes the framebuffer and every window: the driving thread does it.
  std::lock_guard lock(pending_mutex_);
  // The answer means queued, not turned. Two requests before the next run_pending leave only the
  // later one in effect.
  pending_orientation_ = wanted;
  reply_ok(response);
}

// Leaves the web server running when it returns; WebScreen::stop or the destructor ends it.
ServeOutcome serve_device(ppc::kernel::Device& device, WebScreen& screen,
                          const ServeOptions& options) {
  using SteadyClock = std::chrono::steady_clock;
  const auto start = SteadyClock::now();
  const bool was_realtime = device.scheduler().realtime();
  ServeOutcome outcome;
  // At least one millisecond, as a slice of zero would let the loop spin without the clock moving.
  const auto slice = static_cast<std::uint64_t>(std::max<long long>(1, options.slice.count()));
  for (;;) {
    if (screen.quit_requested()) {
      outcome.end = ServeOutcome::End::Quit;
      break;
    }
    if (options.interrupt && options.interrupt->load()) {
      outcome.end = ServeOutcome::End::Interrupted;
      break;
    }
    // Looked at only between slices, so the run can overshoot the limit by about one turn.
    if (options.limit && SteadyClock::now() - start >= *options.limit) {
      outcome.end = ServeOutcome::End::Elapsed;
      break;
    }
    screen.run_pending();
    const auto slice_start = SteadyClock::now();
    // Read once per turn, so a change from a handler thread takes effect at the next slice and
    // cannot split the pacing of this one.
    const WebScreen::Speed speed = screen.speed();
    // Real time paces the clock to the wall clock; ten times runs ten slices of virtual time a
    // slice of wall time; as fast as possible never waits; paused lets no time pass.
    device.scheduler().set_realtime(speed == WebScreen::Speed::Real);
    switch (speed) {
      // No time passes, but the loop goes on, so queued work and /quit are still served. The
      // default result has to count as ok for the check below.
      case WebScreen::Speed::Paused: outcome.result = {}; break;
      case WebScreen::Speed::Real: outcome.result = device.run_for(slice); break;
      // With a slice of 16 ms this runs 160 ms of virtual time for 16 ms on the wall.
      case WebScreen::Speed::Ten: outcome.result = device.run_for(10 * slice); break;
      case WebScreen::Speed::Fast: outcome.result = device.run_for(20 * slice); break;
    }
    if (!outcome.result.ok()) {
      outcome.end = ServeOutcome::End::DeviceStopped;
      break;
    }
    screen.note_frame();
    // The wait is measured from the start of the slice, so the time spent running counts: if 160
    // virtual ms took 5 ms, 11 of the 16 remain to sleep. Real needs no wait here, as the
    // scheduler paces it.
    if (speed == WebScreen::Speed::Paused || speed == WebScreen::Speed::Ten)
      std::this_thread::sleep_until(slice_start + std::chrono::milliseconds(slice));
  }
  // Every way out of the loop comes through here, so the caller gets the scheduler back in the
  // mode it had.
  device.scheduler().set_realtime(was_realtime);
  return outcome;
}

}  // namespace handset
