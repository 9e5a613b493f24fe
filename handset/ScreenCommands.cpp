// Scenario commands on the screen: the stylus, notification icons, top-level windows, pixels
// and screenshots. Every command that moves the stylus or closes a window lets the device run
// until it is idle afterwards, so that the next line sees what the tap caused; `expect pixel`
// and `screenshot` do so first, so that what they read has been painted.
#include <charconv>
#include <cstdio>
#include <optional>

#include "ScriptRunner.h"
#include "kernel/Text.h"
#include "shell/ScreenLevers.h"
#include "user/WindowLevers.h"

namespace handset {

namespace {

using ppc::kernel::to_utf16;
using ppc::kernel::to_utf8;

// Handlers that need a booted device return this as their failure text. They check the line's own
// mistakes first, so a mistyped coordinate is reported as such even when the device is off.
constexpr char kDeviceOff[] = "the device is off: this needs a booted device (write boot first)";

// Booted by this script or before it (a test may boot the device and then run lines on it).
bool device_on(ScriptContext& context) {
  return context.booted() || !context.device().trace().events_of("boot").empty();
}

// A whole token as an integer: decimal, or hex after 0x.
std::optional<long long> parse_integer(const std::string& text) {
  std::string_view digits = text;
  // The sign comes off before the base is chosen, so -0x10 works: the minus is remembered, 0x is
  // dropped, 10 is read in base 16, and the result is -16. from_chars itself takes neither a
  // leading plus nor a 0x prefix.
  bool negative = false;
  if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  int base = 10;
  // A bare 0x is too short for this branch and stays decimal, where reading stops at the x and the
  // token is refused below.
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    digits.remove_prefix(2);
  }
  if (digits.empty()) return std::nullopt;
  long long value = 0;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  // Reading must reach the end of the token: 12px stops at the p and is refused. A number too
  // large for long long comes back as an error.
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return negative ? -value : value;
}

// The range is far wider than a screen, yet small enough that expect_window can add a width to a
// left edge without overflowing an int: the largest sum is 200000.
std::optional<int> parse_coordinate(const std::string& text) {
  auto value = parse_integer(text);
  if (!value || *value < -100000 || *value > 100000) return std::nullopt;
  return static_cast<int>(*value);
}

// Accepts 0 to 0xFFFFFFFF in decimal or hex. The range is checked on the wide value, because the
// cast would silently wrap -1 into a large id.
std::optional<UINT> parse_icon_id(const std::string& text) {
  auto value = parse_integer(text);
  if (!value || *value < 0 || *value > 0xFFFFFFFFLL) return std::nullopt;
  return static_cast<UINT>(*value);
}

// "RRGGBB" (a leading '#' is allowed).
std::optional<ppc::gdi::Rgb> parse_colour(std::string text) {
  if (!text.empty() && text[0] == '#') text.erase(0, 1);
  // The exact length makes leading zeros compulsory: FF is refused, not read as 0000FF.
  if (text.size() != 6) return std::nullopt;
  unsigned value = 0;
  // All six characters must be hex digits. 0x12AB has the right length but stops at the x, so it
  // is refused.
  const auto [end, error] = std::from_chars(text.data(), text.data() + 6, value, 16);
  if (error != std::errc() || end != text.data() + 6) return std::nullopt;
  return value;
}

// Writes a colour the way parse_colour reads it, so a found colour can be pasted into a script.
// The mask keeps it to six digits, which with the terminating zero fit the buffer.
std::string colour_text(ppc::gdi::Rgb colour) {
  char text[8];
  std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(colour & 0xFFFFFF));
  return text;
}

std::string quote_text(const std::u16string& text) { return "\"" + to_utf8(text) + "\""; }

// Lets the device settle after an input: every message the input caused is handled.
std::string settle(ScriptContext& context) {
  // The result follows the handlers' convention, empty for success, so a command can end with
  // `return settle(context)` and a device that stops fails the line with its report.
  auto result = context.device().run_until_idle();
  if (result.ok()) return {};
  return std::string("the device stopped: ") + ppc::kernel::to_string(result.status) + "\n" +
         result.report;
}

// Two screen coordinates at tokens[first] and tokens[first + 1].
std::string read_point(const ScriptLine& line, std::size_t first, int& x, int& y) {
  // The caller must have checked the token count, since both tokens are indexed directly. x and y
  // are written only when both parse; if both are wrong, the first is the one reported.
  auto px = parse_coordinate(line.tokens[first]);
  auto py = parse_coordinate(line.tokens[first + 1]);
  if (!px) return "not a coordinate: \"" + line.tokens[first] + "\"";
  if (!py) return "not a coordinate: \"" + line.tokens[first + 1] + "\"";
  x = *px;
  y = *py;
  return {};
}

enum class Stylus { Tap, Down, Up };

// Builds the handler for one of the three stylus commands, which differ only in the call made in
// the switch. The handler keeps the `usage` pointer, not a copy of the text, so pass a string
// literal or something else that outlives the command table.
CommandHandler stylus_command(Stylus what, const char* usage) {
  return [what, usage](ScriptContext& context, const ScriptLine& line) -> std::string {
    if (line.tokens.size() != 3) return std::string("usage: ") + usage;
    int x = 0, y = 0;
    if (auto error = read_point(line, 1, x, y); !error.empty()) return error;
    if (!device_on(context)) return kDeviceOff;
    auto& device = context.device();
    switch (what) {
      case Stylus::Tap: ppc::user::tap(device, x, y); break;
      case Stylus::Down: ppc::user::stylus_down(device, x, y); break;
      case Stylus::Up: ppc::user::stylus_up(device, x, y); break;
    }
    return settle(context);
  };
}

// Lists the ids of the notification icons for failure messages, such as "icons 3, 7", or "no
// icons" when there are none.
std::string icon_list(ppc::kernel::Device& device) {
  std::string out;
  for (const auto& icon : ppc::shell::notification_icons(device)) {
    out += out.empty() ? "" : ", ";
    out += std::to_string(icon.id);
  }
  return out.empty() ? "no icons" : "icons " + out;
}

// Finds the icon's rectangle on the screen and taps its middle, so a script need not know where
// the icon was placed. An icon that is not on the menu bar fails the line with a list of the ids
// that exist.
std::string tap_icon(ScriptContext& context, const ScriptLine& line) {
  if (line.tokens.size() != 3) return "usage: tap icon ID";
  auto id = parse_icon_id(line.tokens[2]);
  if (!id) return "not an icon id: \"" + line.tokens[2] + "\"";
  if (!device_on(context)) return kDeviceOff;
  auto place = ppc::shell::icon_on_screen(context.device(), *id);
  if (!place)
    return "no icon " + line.tokens[2] + " on the menu bar (" + icon_list(context.device()) + ")";
  // The tap goes to the centre: an icon with left edge 200 and width 16 is tapped at x = 208.
  ppc::user::tap(context.device(), place->left + place->width() / 2,
                 place->top + place->height() / 2);
  return settle(context);
}

// Checks the whole line before asking the device anything. Without `picture` the icon only has to
// exist or be missing; with it, the icon must also show that resource.
std::string expect_icon(ScriptContext& context, const ScriptLine& line) {
  constexpr char kUsage[] = "usage: expect icon ID present|absent [picture RESOURCE]";
  const auto& t = line.tokens;
  // Four tokens are the plain form and six add `picture RESOURCE`. Five would be `picture` without
  // its value.
  if (t.size() != 4 && t.size() != 6) return kUsage;
  auto id = parse_icon_id(t[2]);
  if (!id) return "not an icon id: \"" + t[2] + "\"";
  const bool present = t[3] == "present";
  if (!present && t[3] != "absent") return kUsage;
  std::optional<long long> picture;
  if (t.size() == 6) {
    // A picture can only be asked of an icon that is present, so `absent picture 5` is a usage
    // mistake.
    if (t[4] != "picture" || !present) return kUsage;
    picture = parse_integer(t[5]);
    if (!picture) return "not a resource id: \"" + t[5] + "\"";
  }
  auto icon = ppc::shell::notification_icon(context.device(), *id);
  if (!present) {
    return icon ? "expected no icon " + t[2] + ", found one (" + icon_list(context.device()) + ")"
                : "";
  }
  if (!icon) return "expected icon " + t[2] + ", found " + icon_list(context.device());
  // An icon whose picture came from no resource has an empty resource_id. It fails any picture
  // check, and the message says so instead of giving a number.
  if (picture && (!icon->resource_id || *icon->resource_id != *picture)) {
    return "expected icon " + t[2] + " to show resource " + t[5] + ", found " +
           (icon->resource_id ? "resource " + std::to_string(*icon->resource_id)
                              : std::string("a picture from no resource"));
  }
  return "";
}

// Compares one pixel of a fresh screen capture with the wanted colour. The match is exact, with no
// tolerance, so a blended or dithered pixel needs the precise value it was painted with.
std::string expect_pixel(ScriptContext& context, const ScriptLine& line) {
  if (line.tokens.size() != 5) return "usage: expect pixel X Y RRGGBB";
  int x = 0, y = 0;
  if (auto error = read_point(line, 2, x, y); !error.empty()) return error;
  auto wanted = parse_colour(line.tokens[4]);
  if (!wanted) return "not a colour: \"" + line.tokens[4] + "\" (write RRGGBB in hex)";
  if (!device_on(context)) return kDeviceOff;
  std::string error;
  auto screen = ppc::shell::capture_screen(context.device(), error);
  if (!screen) return error;
  // An empty result means the point lies outside the captured image. parse_coordinate lets
  // negative and very large values through, so this is where they are caught.
  auto found = screen->pixel_at({x, y});
  if (!found)
    return "the point " + std::to_string(x) + "," + std::to_string(y) + " is off the " +
           std::to_string(screen->width()) + " x " + std::to_string(screen->height()) + " screen";
  if (*found == *wanted) return "";
  return "expected the pixel at " + std::to_string(x) + "," + std::to_string(y) + " to be " +
         colour_text(*wanted) + ", found " + colour_text(*found);
}

std::string screenshot(ScriptContext& context, const ScriptLine& line) {
  if (line.tokens.size() != 2) return "usage: screenshot FILE";
  if (!device_on(context)) return kDeviceOff;
  std::string error;
  // The name goes on as the script wrote it; it is not joined to the context's script_dir here.
  // The log line below appears only after a successful write.
  if (!ppc::shell::write_screenshot(context.device(), line.tokens[1], error)) return error;
  context.log() << "screenshot: " << line.tokens[1] << "\n";
  return "";
}

// The windows named by a class and, when given, a title, topmost first.
std::vector<ppc::user::WindowInfo> matching_windows(ppc::kernel::Device& device,
                                                    const std::string& class_name,
                                                    const std::optional<std::string>& title) {
  std::vector<ppc::user::WindowInfo> out;
  const std::u16string wanted_class = to_utf16(class_name);
  for (auto& info : ppc::user::top_level_windows(device)) {
    // Class names match without regard to case, but a title must match exactly. A title given as
    // "" selects windows with an empty title, while no title at all accepts every window of the
    // class.
    if (!ppc::kernel::equal_folded(info.class_name, wanted_class)) continue;
    if (title && info.title != to_utf16(*title)) continue;
    out.push_back(std::move(info));
  }
  return out;
}

// Gives the position as left, top, width and height, not as the RECT's edges. That is the order
// `expect window ... at X Y W H` takes, so a failure message can be copied into a script.
std::string describe_window(const ppc::user::WindowInfo& info) {
  const RECT& r = info.rect;
  return quote_text(info.class_name) + " " + quote_text(info.title) + " " +
         (info.visible ? "visible" : "hidden") + " at " + std::to_string(r.left) + " " +
         std::to_string(r.top) + " " + std::to_string(r.right - r.left) + " " +
         std::to_string(r.bottom - r.top);
}

// Takes the optional parts off the line from its end, then looks for one window that fits.
// `hidden` needs a window that exists and is not visible; a missing window satisfies only
// `absent`.
std::string expect_window(ScriptContext& context, const ScriptLine& line) {
  constexpr char kUsage[] = "usage: expect window CLASS [TITLE] visible|hidden|absent [at X Y W H]";
  // Skipping two tokens is in range because CommandTable::find has already matched `expect` and
  // `window`.
  std::vector<std::string> rest(line.tokens.begin() + 2, line.tokens.end());
  std::optional<RECT> at;
  // The `at` part is recognised by its distance from the end, since the optional title shifts
  // everything before it. In `expect window Foo visible at 10 20 100 50`, rest holds seven tokens
  // and `at` is at index 7 - 5 = 2.
  if (rest.size() >= 6 && rest[rest.size() - 5] == "at") {
    int v[4];
    for (int i = 0; i < 4; ++i) {
      auto n = parse_coordinate(rest[rest.size() - 4 + i]);
      if (!n) return "not a coordinate: \"" + rest[rest.size() - 4 + i] + "\"";
      v[i] = *n;
    }
    // The script gives a width and height, while a RECT holds edges: 10 20 100 50 becomes left 10,
    // top 20, right 110, bottom 70. The resize then leaves only class, title and state.
    at = RECT{v[0], v[1], v[0] + v[2], v[1] + v[3]};
    rest.resize(rest.size() - 5);
  }
  if (rest.size() != 2 && rest.size() != 3) return kUsage;
  const std::string& state = rest.back();
  if (state != "visible" && state != "hidden" && state != "absent") return kUsage;
  // A window that must not exist has no position to compare.
  if (state == "absent" && at) return kUsage;
  const std::optional<std::string> title =
      rest.size() == 3 ? std::optional<std::string>(rest[1]) : std::nullopt;
  const auto windows = matching_windows(context.device(), rest[0], title);

  std::string wanted = "a window " + quote_text(to_utf16(rest[0]));
  if (title) wanted += " " + quote_text(to_utf16(*title));
  if (state == "absent") {
    if (windows.empty()) return "";
    // substr(2) drops the leading "a " from `wanted`, turning "a window" into "window" after
    // "expected no".
    return "expected no " + wanted.substr(2) + ", found " + describe_window(windows.front());
  }
  // One fitting window is enough, wherever it is in the stacking order, so other windows of the
  // same class do not fail the line.
  for (const auto& info : windows) {
    if (info.visible != (state == "visible")) continue;
    if (at && (info.rect.left != at->left || info.rect.top != at->top ||
               info.rect.right != at->right || info.rect.bottom != at->bottom))
      continue;
    return "";
  }
  wanted += " " + state;
  if (at)
    wanted += " at " + std::to_string(at->left) + " " + std::to_string(at->top) + " " +
              std::to_string(at->right - at->left) + " " + std::to_string(at->bottom - at->top);
  // The window described is the topmost one with the right class and title, which shows whether
  // its state or its position was wrong. "none" means that not even class and title matched.
  return "expected " + wanted + ", found " +
         (windows.empty() ? std::string("none") : describe_window(windows.front()));
}

// Compares the foreground window by the same rules as matching_windows: class without regard to
// case, title exactly. Having no foreground window is a failure, never a match.
std::string expect_foreground(ScriptContext& context, const ScriptLine& line) {
  if (line.tokens.size() != 3 && line.tokens.size() != 4)
    return "usage: expect foreground CLASS [TITLE]";
  auto& device = context.device();
  const auto info = ppc::user::window_info(device, ppc::user::foreground_window(device));
  const bool class_matches =
      info && ppc::kernel::equal_folded(info->class_name, to_utf16(line.tokens[2]));
  // Without a title in the line this is true even when there is no window; class_matches then
  // still fails the line, because it requires `info`.
  const bool title_matches =
      line.tokens.size() == 3 || (info && info->title == to_utf16(line.tokens[3]));
  if (class_matches && title_matches) return "";
  std::string wanted = quote_text(to_utf16(line.tokens[2]));
  if (line.tokens.size() == 4) wanted += " " + quote_text(to_utf16(line.tokens[3]));
  return "expected the foreground window to be " + wanted + ", found " +
         (info ? describe_window(*info) : std::string("no foreground window"));
}

// Asks the first window found by class, and by title if one is given, to close. Failing to find
// the window and failing to post the request give the same message.
std::string close_window(ScriptContext& context, const ScriptLine& line) {
  if (line.tokens.size() != 2 && line.tokens.size() != 3) return "usage: close CLASS [TITLE]";
  if (!device_on(context)) return kDeviceOff;
  auto& device = context.device();
  std::optional<std::u16string> title;
  if (line.tokens.size() == 3) title = to_utf16(line.tokens[2]);
  // The two-argument call is used when no title was given. Passing an empty title instead would
  // ask for a different thing, as `close Foo ""` does.
  HWND window = title ? ppc::user::find_window(device, to_utf16(line.tokens[1]), *title)
                      : ppc::user::find_window(device, to_utf16(line.tokens[1]));
  if (!window || !ppc::user::post_close(device, window))
    return "no window " + quote_text(to_utf16(line.tokens[1])) +
           (title ? " " + quote_text(*title) : std::string()) + " to close";
  // The close is only posted, so the device has to run before the window can act on it.
  return settle(context);
}

}  // namespace

// `tap` and `tap icon` can stand in any order, since CommandTable::find prefers the longer name.
// Without that rule, `tap icon 5` would reach the stylus handler and fail with "icon" as a
// coordinate.
void add_screen_commands(CommandTable& table) {
  table.add({"tap", "tap X Y", stylus_command(Stylus::Tap, "tap X Y")});
  table.add({"down", "down X Y", stylus_command(Stylus::Down, "down X Y")});
  table.add({"up", "up X Y", stylus_command(Stylus::Up, "up X Y")});
  table.add({"tap icon", "tap icon ID", tap_icon});
  table.add({"expect icon", "expect icon ID present|absent [picture RESOURCE]", expect_icon});
  table.add({"expect pixel", "expect pixel X Y RRGGBB", expect_pixel});
  table.add({"expect window", "expect window CLASS [TITLE] visible|hidden|absent [at X Y W H]",
             expect_window});
  table.add({"expect foreground", "expect foreground CLASS [TITLE]", expect_foreground});
  table.add({"close", "close CLASS [TITLE]", close_window});
  table.add({"screenshot", "screenshot FILE", screenshot});
}

}  // namespace handset
