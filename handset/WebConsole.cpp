// The web screen's console routes: frames pushed as they change, the trace, the registry, time
// control, and every lever through one route that runs a scenario command line on the driving
// thread, so that a control on the page does exactly what the same line in a script does.
#include <httplib.h>

#include <charconv>
#include <nlohmann/json.hpp>

#include "RegistryText.h"
#include "Script.h"
#include "ScriptRunner.h"
#include "WebScreen.h"
#include "WebServer.h"
#include "kernel/Device.h"
#include "kernel/Text.h"
#include "registry/RegistryLevers.h"

namespace handset {

namespace {

using nlohmann::json;
using ppc::kernel::to_utf16;
using ppc::kernel::to_utf8;

constexpr char kText[] = "text/plain; charset=utf-8";
constexpr char kJson[] = "application/json";
// How long a request waits for a new frame or for the driving thread.
constexpr auto kFrameWait = std::chrono::seconds(20);
// Bounds real time, not device time: a step of many device minutes passes if the driving thread
// gets through it within these 30 seconds.
constexpr auto kCommandWait = std::chrono::seconds(30);
// Counts the events returned, after the kind filter; a longer trace is read in several requests,
// each starting at the "next" of the one before.
constexpr std::size_t kMaxTraceEvents = 500;
// Compared with the string's size, so it counts UTF-8 bytes; a line of exactly 4096 is still
// accepted.
constexpr std::size_t kMaxCommandLength = 4096;

// Returns void so that a handler can write "return reply_error(...)" and leave in one statement.
void reply_error(httplib::Response& response, int status, const std::string& message) {
  response.status = status;
  response.set_content(message + "\n", kText);
}

// The replace handler puts U+FFFD in place of invalid UTF-8. With the default handler, dump would
// throw on such text and the request would fail.
std::string dump(const json& value) {
  return value.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

// Tells an absent parameter from a bad one: absent gives 0, which means from the start, and bad
// gives null, which the callers answer with 400. The whole text must be a number that fits: "12"
// gives 12, while "", "12a", "-1" and a value above 64 bits give null.
std::optional<std::uint64_t> number_param(const httplib::Request& request, const char* name) {
  if (!request.has_param(name)) return 0;
  const std::string text = request.get_param_value(name);
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A JSON object body's string field.
std::optional<std::string> body_field(const httplib::Request& request, const char* name,
                                      std::string& error) {
  // With exceptions turned off, a syntax error comes back as a discarded value, tested below,
  // instead of being thrown.
  json body = json::parse(request.body, nullptr, false);
  if (body.is_discarded() || !body.is_object()) {
    error = "the body must be a JSON object";
    return std::nullopt;
  }
  auto it = body.find(name);
  if (it == body.end() || !it->is_string()) {
    error = std::string(name) + " is missing or not a string";
    return std::nullopt;
  }
  return it->get<std::string>();
}

}  // namespace

// Builds the console before it registers the routes, since post_command uses it. The log comes
// first because the script context is given a reference to it. One context serves all web
// commands, so whatever a command leaves in it is there for the next. The handlers capture this,
// so the WebScreen must outlive their use by the server.
void WebScreen::install_console_routes() {
  using httplib::Request;
  using httplib::Response;
  console_log_ = std::make_unique<std::ostringstream>();
  console_ =
      std::make_unique<ScriptContext>(device_, std::filesystem::current_path(), *console_log_);
  console_->set_booted();
  server_->Get("/frame", [this](const Request& request, Response& response) {
    get_frame(request, response);
  });
  server_->Get("/trace", [this](const Request& request, Response& response) {
    get_trace(request, response);
  });
  server_->Get("/registry", [this](const Request& request, Response& response) {
    get_registry(request, response);
  });
  server_->Post("/command", [this](const Request& request, Response& response) {
    post_command(request, response);
  });
  server_->Post("/time", [this](const Request& request, Response& response) {
    post_time(request, response);
  });
}

// Long poll. With after=7 and version 7 the request waits until the version reaches 8; with
// after=6 it is answered at once. A missing after counts as 0.
void WebScreen::get_frame(const httplib::Request& request, httplib::Response& response) {
  const auto after = number_param(request, "after");
  if (!after) return reply_error(response, 400, "after must be a frame number");
  // Held until the answer is filled, apart from the wait itself, so that the picture and the
  // version number belong together.
  std::unique_lock lock(screen_mutex_);
  // A page that is behind gets the current frame at once; one that is up to date waits for the
  // next change (or gets the same frame again after a while, so that it asks anew).
  frame_changed_.wait_for(lock, kFrameWait,
                          [&] { return screen_version_ > *after || quit_requested() || closing_; });
  // A timeout or a shutdown also ends the wait and comes here. The frame at hand is then sent
  // again; only when there has been none is the answer an error.
  if (last_png_.empty()) return reply_error(response, 503, "no frame yet");
  response.set_header("Cache-Control", "no-store");
  // The client passes this number back as "after" in its next request.
  response.set_header("X-Screen-Version", std::to_string(screen_version_));
  // set_content copies the bytes, so the frame may be replaced as soon as the lock is released.
  response.set_content(reinterpret_cast<const char*>(last_png_.data()), last_png_.size(),
                       "image/png");
}

void WebScreen::get_trace(const httplib::Request& request, httplib::Response& response) {
  const auto after = number_param(request, "after");
  if (!after) return reply_error(response, 400, "after must be an event number");
  const std::string kind = request.has_param("kind") ? request.get_param_value("kind") : "";
  const auto events = device_.trace().events();
  json out = json::array();
  // An "after" past the end is brought back to the number of events: with 1200 events, after=9000
  // gives an empty list and next 1200, from which the client can go on.
  std::size_t next = std::min<std::size_t>(*after, events.size());
  // next also moves past events the filter skips, so they are not looked at again. If 3 of 10
  // events match, the answer holds 3 and next is 10. If the limit stops the loop, next is the
  // first event not yet looked at.
  for (; next < events.size() && out.size() < kMaxTraceEvents; ++next) {
    const auto& event = events[next];
    // rfind from position 0 can match only at the start, which makes this a prefix test: "icon."
    // takes the kinds that begin with it.
    if (!kind.empty() && event.kind.rfind(kind, 0) != 0) continue;
    out.push_back(json::parse(event.to_json(), nullptr, false));
  }
  response.set_header("Cache-Control", "no-store");
  response.set_content(dump({{"next", next}, {"events", std::move(out)}}), kJson);
}

void WebScreen::get_registry(const httplib::Request& request, httplib::Response& response) {
  // Without a key the browser starts at the current user's root.
  const std::string text = request.has_param("key") ? request.get_param_value("key") : "HKCU";
  const auto path = parse_key_path(text);
  if (!path)
    return reply_error(response, 400,
                       "\"" + text + "\" is no registry key (HKCU\\..., HKLM\\..., HKCR\\...)");
  auto contents = ppc::registry::key_contents(device_, *path);
  // A failure of whatever sort is answered as a key that does not exist.
  if (!contents.ok()) return reply_error(response, 404, "no key " + text);
  json subkeys = json::array();
  for (const auto& name : contents.value().subkeys) subkeys.push_back(to_utf8(name));
  json values = json::array();
  for (const auto& value : contents.value().values) {
    // The type stays as stored, while the data is turned into readable text according to that
    // type.
    values.push_back({{"name", to_utf8(value.name)},
                      {"type", value.type},
                      {"data", describe_value(value.type, value.data)}});
  }
  response.set_header("Cache-Control", "no-store");
  response.set_content(
      dump({{"key", text}, {"subkeys", std::move(subkeys)}, {"values", std::move(values)}}), kJson);
}

// Runs one scenario line on the driving thread and waits for its outcome. The result has three
// cases: null when the wait ran out, an empty string for success, and otherwise the error message
// for the client.
void WebScreen::post_command(const httplib::Request& request, httplib::Response& response) {
  std::string error;
  auto line = body_field(request, "line", error);
  if (!line) return reply_error(response, 400, error);
  if (line->size() > kMaxCommandLength)
    return reply_error(
        response, 400,
        "the command is longer than " + std::to_string(kMaxCommandLength) + " characters");
  // Recorded before the command runs, so that the trace shows the line ahead of its effects, and
  // also shows a line that is then refused.
  device_.trace().record("web.command", {{"line", *line}});
  // The line is copied into the job: after a timeout this function returns while the command may
  // still be running, and a reference to its local would dangle.
  auto answer =
      on_driver([this, text = *line] { return run_command_line(*console_, text); }, kCommandWait);
  if (!answer) return reply_error(response, 504, "the command is still running");
  // While the screen is closing, an error is put down to the shutdown and not to the client's
  // command, hence 503 instead of 400.
  if (!answer->empty()) return reply_error(response, closing_ ? 503 : 400, *answer);
  response.set_content("{\"ok\":true}\n", kJson);
}

// Either steps a paused clock or changes its speed. A body with both "step" and "mode" is treated
// as a step, and its mode is ignored.
void WebScreen::post_time(const httplib::Request& request, httplib::Response& response) {
  json body = json::parse(request.body, nullptr, false);
  if (body.is_discarded() || !body.is_object())
    return reply_error(response, 400, "the body must be a JSON object");
  if (auto step = body.find("step"); step != body.end()) {
    if (!step->is_string())
      return reply_error(response, 400, "step must be a duration such as \"500ms\"");
    const auto ms = parse_duration(step->get<std::string>());
    // 24 hours are 86,400,000 ms, and exactly that much is still allowed. The null test must come
    // first, since the second one reads the value.
    if (!ms || *ms > 24ull * 3600 * 1000)
      return reply_error(response, 400,
                         "step must be a duration of at most 24h, such as \"500ms\"");
    // A step must be the only thing that advances the clock, so the speed has to be set to pause
    // in an earlier request.
    if (speed_.load() != Speed::Paused) return reply_error(response, 400, "pause the clock first");
    // The job follows the convention of run_command_line, an empty string for success, so the
    // answer is handled just as in post_command. ms is captured by value because the job may
    // outlast this call.
    auto answer = on_driver(
        [this, ms = *ms]() -> std::string {
          device_.scheduler().set_realtime(false);
          auto result = device_.run_for(ms);
          return result.ok()
                     ? ""
                     : std::string("the device stopped: ") + ppc::kernel::to_string(result.status);
        },
        kCommandWait);
    if (!answer) return reply_error(response, 504, "the step is still running");
    if (!answer->empty()) return reply_error(response, closing_ ? 503 : 400, *answer);
    response.set_content("{\"ok\":true}\n", kJson);
    return;
  }
  // Reached only when the body has no "step"; the step branch returns on each of its paths.
  auto mode = body.find("mode");
  if (mode == body.end() || !mode->is_string())
    return reply_error(response, 400, "mode must be pause, 1x, 10x or fast (or give a step)");
  // Compared exactly and with case, so "Pause" is refused. speed_ is atomic and is set right here
  // on the request's thread, without waiting for the driving thread.
  const std::string text = mode->get<std::string>();
  if (text == "pause")
    speed_ = Speed::Paused;
  else if (text == "1x")
    speed_ = Speed::Real;
  else if (text == "10x")
    speed_ = Speed::Ten;
  else if (text == "fast")
    speed_ = Speed::Fast;
  else
    return reply_error(response, 400, "mode must be pause, 1x, 10x or fast");
  // An unknown mode has returned by now, so the trace holds only changes that were made.
  device_.trace().record("web.time", {{"mode", text}});
  response.set_content("{\"ok\":true}\n", kJson);
}

}  // namespace handset
