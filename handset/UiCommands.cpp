// Scenario commands over the readable UI tree (controls/UiTreeLevers.h): they act on the
// foreground window and its descendants, finding a control by its id (decimal or 0x hex), and
// read its state rather than pixels. `ui dump FILE` writes the whole tree as JSON. Every command
// that taps, types or presses a key lets the device settle afterwards, so that the next line
// sees what it caused; a failed expectation says what the control held instead.
#include <charconv>
#include <fstream>

#include "ScriptRunner.h"
#include "UiTreeJson.h"
#include "apps/PlayerLevers.h"
#include "controls/MenuLevers.h"
#include "controls/UiTreeLevers.h"
#include "kernel/Text.h"
#include "shell/InputLevers.h"
#include "ppc/messages.h"
#include "user/WindowLevers.h"

namespace handset {

namespace {

using ppc::controls::UiWindow;
using ppc::kernel::to_utf16;
using ppc::kernel::to_utf8;

constexpr char kDeviceOff[] = "the device is off: this needs a booted device (write boot first)";

bool device_on(ScriptContext& context) {
  return context.booted() || !context.device().trace().events_of("boot").empty();
}

// A whole token as an integer: decimal (may be negative), or hex after 0x.
std::optional<long long> parse_number(const std::string& text) {
  std::string_view digits = text;
  bool negative = false;
  if (!digits.empty() && digits[0] == '-') {
    negative = true;
    digits.remove_prefix(1);
  }
  int base = 10;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    digits.remove_prefix(2);
  }
  if (digits.empty()) return std::nullopt;
  long long value = 0;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return negative ? -value : value;
}

// A control id: a 16-bit word as a template writes it, -1 (IDC_STATIC) included.
std::optional<int> parse_id(const std::string& text) {
  auto value = parse_number(text);
  if (!value || *value < -1 || *value > 0xFFFF) return std::nullopt;
  return *value == 0xFFFF ? -1 : static_cast<int>(*value);
}

std::optional<int> parse_index(const std::string& text, bool allow_none = false) {
  auto value = parse_number(text);
  if (!value || *value < (allow_none ? -1 : 0) || *value > 1'000'000) return std::nullopt;
  return static_cast<int>(*value);
}

std::string quote_text(const std::u16string& text) { return "\"" + to_utf8(text) + "\""; }

std::string item_texts(const UiWindow& control) {
  std::string out;
  for (const auto& item : control.state.items)
    out += (out.empty() ? "" : " ") + quote_text(item.text);
  return out.empty() ? "no items" : out;
}

std::string settled(ScriptContext& context) {
  std::string error;
  return ppc::controls::settle(context.device(), error) ? "" : error;
}

// --- expect control ID ... -------------------------------------------------------------------

struct Expectation {
  ScriptContext& context;
  const ScriptLine& line;
  const UiWindow& control;
  std::string name;  // "control 1051"

  const std::vector<std::string>& t() const { return line.tokens; }
  std::string found(const std::string& what) const { return "expected " + name + " " + what; }
};

std::string need_items(const Expectation& e) {
  if (!e.control.state.dropped && e.control.state.items.empty() && !e.control.state.selected)
    return e.name + " has no items: " + ppc::controls::describe_ui_window(e.control);
  return "";
}

std::string expect_text(const Expectation& e) {
  if (e.t().size() != 5) return "usage: expect control ID text TEXT";
  const std::u16string wanted = to_utf16(e.t()[4]);
  const std::u16string shown = ppc::controls::shown_text(e.control);
  if (shown == wanted) return "";
  return e.found("to show " + quote_text(wanted) + ", found " + quote_text(shown));
}

std::string expect_flag(const Expectation& e) {
  if (e.t().size() != 4)
    return "usage: expect control ID checked|unchecked|visible|hidden|enabled|disabled";
  const std::string& what = e.t()[3];
  bool actual = false;
  bool wanted = true;
  std::string yes, no;
  if (what == "checked" || what == "unchecked") {
    if (!e.control.state.checked)
      return e.name + " cannot be checked: " + ppc::controls::describe_ui_window(e.control);
    actual = *e.control.state.checked;
    wanted = what == "checked";
    yes = "checked";
    no = "unchecked";
  } else if (what == "visible" || what == "hidden") {
    actual = e.control.visible;
    wanted = what == "visible";
    yes = "visible";
    no = "hidden";
  } else {
    actual = e.control.enabled;
    wanted = what == "enabled";
    yes = "enabled";
    no = "disabled";
  }
  if (actual == wanted) return "";
  return e.found("to be " + what + ", found it " + (actual ? yes : no));
}

std::string expect_position(const Expectation& e) {
  if (e.t().size() != 5) return "usage: expect control ID position N";
  auto wanted = parse_number(e.t()[4]);
  if (!wanted) return "not a number: \"" + e.t()[4] + "\"";
  if (!e.control.state.position)
    return e.name + " has no position: " + ppc::controls::describe_ui_window(e.control);
  if (*e.control.state.position == *wanted) return "";
  std::string range;
  if (e.control.state.range_min && e.control.state.range_max)
    range = " (range " + std::to_string(*e.control.state.range_min) + " to " +
            std::to_string(*e.control.state.range_max) + ")";
  return e.found("at position " + e.t()[4] + ", found " +
                 std::to_string(*e.control.state.position) + range);
}

std::string expect_selected(const Expectation& e) {
  if (e.t().size() != 5) return "usage: expect control ID selected N";
  auto wanted = parse_index(e.t()[4], true);
  if (!wanted) return "not an item index (or -1): \"" + e.t()[4] + "\"";
  if (!e.control.state.selected)
    return e.name + " has no selection: " + ppc::controls::describe_ui_window(e.control);
  const int actual = *e.control.state.selected;
  if (actual == *wanted) return "";
  std::string text;
  if (actual >= 0 && static_cast<std::size_t>(actual) < e.control.state.items.size())
    text = " " + quote_text(e.control.state.items[static_cast<std::size_t>(actual)].text);
  return e.found("to have item " + e.t()[4] + " selected, found " + std::to_string(actual) + text);
}

std::string expect_items(const Expectation& e) {
  if (auto error = need_items(e); !error.empty()) return error;
  std::vector<std::u16string> wanted;
  for (std::size_t i = 4; i < e.t().size(); ++i) wanted.push_back(to_utf16(e.t()[i]));
  std::vector<std::u16string> actual;
  for (const auto& item : e.control.state.items) actual.push_back(item.text);
  if (actual == wanted) return "";
  std::string wanted_text;
  for (const auto& w : wanted) wanted_text += (wanted_text.empty() ? "" : " ") + quote_text(w);
  return e.found("to hold " + (wanted_text.empty() ? std::string("no items") : wanted_text) +
                 ", found " + item_texts(e.control));
}

const ppc::controls::ListItemState* item_at(const Expectation& e, int index, std::string& error) {
  const auto& items = e.control.state.items;
  if (index < 0 || static_cast<std::size_t>(index) >= items.size()) {
    error = e.name + " has no item " + std::to_string(index) + " (items: " + item_texts(e.control) +
            ")";
    return nullptr;
  }
  return &items[static_cast<std::size_t>(index)];
}

std::string expect_item(const Expectation& e) {
  if (e.t().size() != 6) return "usage: expect control ID item N TEXT";
  auto index = parse_index(e.t()[4]);
  if (!index) return "not an item index: \"" + e.t()[4] + "\"";
  std::string error;
  const auto* item = item_at(e, *index, error);
  if (!item) return error;
  const std::u16string wanted = to_utf16(e.t()[5]);
  if (item->text == wanted) return "";
  return e.found("item " + e.t()[4] + " to be " + quote_text(wanted) + ", found " +
                 quote_text(item->text));
}

std::string expect_cell(const Expectation& e) {
  if (e.t().size() != 7) return "usage: expect control ID cell N COLUMN TEXT";
  auto index = parse_index(e.t()[4]);
  if (!index) return "not an item index: \"" + e.t()[4] + "\"";
  auto column = parse_index(e.t()[5]);
  if (!column) return "not a column index: \"" + e.t()[5] + "\"";
  std::string error;
  const auto* item = item_at(e, *index, error);
  if (!item) return error;
  // Column 0 is the item's label, the others its sub-items.
  std::u16string actual;
  if (*column == 0) {
    actual = item->text;
  } else if (static_cast<std::size_t>(*column) <= item->cells.size()) {
    actual = item->cells[static_cast<std::size_t>(*column - 1)];
  } else {
    return e.name + " item " + e.t()[4] + " has no column " + e.t()[5] + " (it has " +
           std::to_string(item->cells.size() + 1) + " columns)";
  }
  const std::u16string wanted = to_utf16(e.t()[6]);
  if (actual == wanted) return "";
  return e.found("item " + e.t()[4] + " column " + e.t()[5] + " to be " + quote_text(wanted) +
                 ", found " + quote_text(actual));
}

std::string expect_contains(const Expectation& e) {
  if (e.t().size() != 5) return "usage: expect control ID contains TEXT";
  const std::u16string wanted = to_utf16(e.t()[4]);
  for (const auto& item : e.control.state.items)
    if (item.text == wanted) return "";
  return e.found("to contain " + quote_text(wanted) + ", found " + item_texts(e.control));
}

std::string expect_state_image(const Expectation& e) {
  if (e.t().size() != 6) return "usage: expect control ID state N IMAGE";
  auto index = parse_index(e.t()[4]);
  if (!index) return "not an item index: \"" + e.t()[4] + "\"";
  auto image = parse_index(e.t()[5]);
  if (!image) return "not a state image index: \"" + e.t()[5] + "\"";
  std::string error;
  const auto* item = item_at(e, *index, error);
  if (!item) return error;
  if (item->state_image == *image) return "";
  std::string all;
  for (const auto& i : e.control.state.items)
    all += (all.empty() ? "" : ", ") + quote_text(i.text) + " " + std::to_string(i.state_image);
  return e.found("item " + e.t()[4] + " to show state image " + e.t()[5] + ", found " +
                 std::to_string(item->state_image) + " (" + all + ")");
}

std::string expect_control(ScriptContext& context, const ScriptLine& line) {
  constexpr char kUsage[] =
      "usage: expect control ID text TEXT | checked | unchecked | visible | hidden | enabled | "
      "disabled | position N | selected N | items TEXT... | item N TEXT | cell N COLUMN TEXT | "
      "contains TEXT | state N IMAGE";
  const auto& t = line.tokens;
  if (t.size() < 4) return kUsage;
  auto id = parse_id(t[2]);
  if (!id) return "not a control id: \"" + t[2] + "\" (write it in decimal or 0x hex)";
  if (!device_on(context)) return kDeviceOff;
  std::string error;
  auto control = ppc::controls::foreground_control(context.device(), *id, error);
  if (!control) return error;
  const Expectation e{context, line, *control, "control " + t[2]};
  const std::string& what = t[3];
  if (what == "text") return expect_text(e);
  if (what == "checked" || what == "unchecked" || what == "visible" || what == "hidden" ||
      what == "enabled" || what == "disabled")
    return expect_flag(e);
  if (what == "position") return expect_position(e);
  if (what == "selected") return expect_selected(e);
  if (what == "items") return expect_items(e);
  if (what == "item") return expect_item(e);
  if (what == "cell") return expect_cell(e);
  if (what == "contains") return expect_contains(e);
  if (what == "state") return expect_state_image(e);
  return kUsage;
}

// --- acting on controls ----------------------------------------------------------------------

std::string tap_control(ScriptContext& context, const ScriptLine& line) {
  if (line.tokens.size() != 3) return "usage: tap control ID";
  auto id = parse_id(line.tokens[2]);
  if (!id) return "not a control id: \"" + line.tokens[2] + "\"";
  if (!device_on(context)) return kDeviceOff;
  std::string error;
  return ppc::controls::tap_control(context.device(), *id, error) ? "" : error;
}

CommandHandler tap_item(ppc::controls::Taps taps, const char* usage) {
  return [taps, usage](ScriptContext& context, const ScriptLine& line) -> std::string {
    if (line.tokens.size() != 4) return std::string("usage: ") + usage;
    auto id = parse_id(line.tokens[2]);
    if (!id) return "not a control id: \"" + line.tokens[2] + "\"";
    auto index = parse_index(line.tokens[3]);
    if (!index) return "not an item index: \"" + line.tokens[3] + "\"";
    if (!device_on(context)) return kDeviceOff;
    std::string error;
    return ppc::controls::tap_item(context.device(), *id, *index, taps, error) ? "" : error;
  };
}

std::string select(ScriptContext& context, const ScriptLine& line) {
  if (line.tokens.size() != 3) return "usage: select ID N";
  auto id = parse_id(line.tokens[1]);
  if (!id) return "not a control id: \"" + line.tokens[1] + "\"";
  auto index = parse_index(line.tokens[2]);
  if (!index) return "not an item index: \"" + line.tokens[2] + "\"";
  if (!device_on(context)) return kDeviceOff;
  std::string error;
  return ppc::controls::select_item(context.device(), *id, *index, error) ? "" : error;
}

std::string type_text(ScriptContext& context, const ScriptLine& line) {
  if (line.tokens.size() != 2) return "usage: type TEXT";
  if (!device_on(context)) return kDeviceOff;
  ppc::user::type_text(context.device(), to_utf16(line.tokens[1]));
  return settled(context);
}

struct KeyName {
  const char* name;
  UINT key;
};

constexpr KeyName kKeys[] = {
    {"enter", VK_RETURN},
    {"escape", VK_ESCAPE},
    {"tab", VK_TAB},
    {"up", VK_UP},
    {"down", VK_DOWN},
    {"left", VK_LEFT},
    {"right", VK_RIGHT},
    {"backspace", VK_BACK},
    {"space", VK_SPACE},
    {"home", VK_HOME},
    {"end", VK_END},
    {"delete", VK_DELETE},
    // The handset's own buttons: the soft keys under the menu bar, the green and red phone
    // keys, the d-pad's action press and the volume rocker (as the platform numbers them).
    {"soft1", 0x70},
    {"soft2", 0x71},
    {"talk", 0x72},
    {"hang-up", 0x73},
    {"action", VK_RETURN},
    {"volume-up", 0x75},
    {"volume-down", 0x76},
};

std::string press_key(ScriptContext& context, const ScriptLine& line) {
  if (line.tokens.size() != 2) return "usage: key NAME";
  for (const KeyName& key : kKeys) {
    if (line.tokens[1] != key.name) continue;
    if (!device_on(context)) return kDeviceOff;
    context.device().trace().record("key.press", {{"key", key.name}});
    ppc::user::key_down(context.device(), key.key);
    ppc::user::key_up(context.device(), key.key);
    return settled(context);
  }
  std::string names;
  for (const KeyName& key : kKeys) names += (names.empty() ? "" : ", ") + std::string(key.name);
  return "no key \"" + line.tokens[1] + "\" (keys: " + names + ")";
}

// --- pop-up menus ----------------------------------------------------------------------------

// An item of the open pop-up menu or, with no menu open, a button of the foreground window's
// menu bar (as `tap menu` does).
std::string menu_choose(ScriptContext& context, const ScriptLine& line) {
  if (line.tokens.size() != 3) return "usage: menu choose TEXT";
  if (!device_on(context)) return kDeviceOff;
  if (auto error = settled(context); !error.empty()) return error;
  const std::u16string text = to_utf16(line.tokens[2]);
  std::string error;
  const bool chosen = ppc::controls::open_popup_menus(context.device()).empty()
                          ? ppc::shell::tap_menu_bar_button(context.device(), text, &error)
                          : ppc::controls::choose_menu_item(context.device(), text, &error);
  if (!chosen) return error;
  return settled(context);
}

// The open pop-up menu's items (the sub-menu when one is open), separators left out.
std::string expect_menu(ScriptContext& context, const ScriptLine& line) {
  if (line.tokens.size() < 3) return "usage: expect menu TEXT...";
  if (auto error = settled(context); !error.empty()) return error;
  const auto menus = ppc::controls::open_popup_menus(context.device());
  if (menus.empty()) return "expected an open menu, found none";
  std::vector<std::u16string> found;
  for (const auto& item : menus.front().items)
    if (!item.separator) found.push_back(ppc::controls::menu_item_label(item.text));
  std::vector<std::u16string> wanted;
  for (std::size_t i = 2; i < line.tokens.size(); ++i) wanted.push_back(to_utf16(line.tokens[i]));
  if (found == wanted) return "";
  auto list = [](const std::vector<std::u16string>& texts) {
    std::string out;
    for (const auto& text : texts) out += (out.empty() ? "" : " ") + quote_text(text);
    return out.empty() ? std::string("no items") : out;
  };
  return "expected the open menu to hold " + list(wanted) + ", found " + list(found);
}

// --- the tree and the player -----------------------------------------------------------------

std::string ui_dump(ScriptContext& context, const ScriptLine& line) {
  if (line.tokens.size() != 3) return "usage: ui dump FILE";
  if (!device_on(context)) return kDeviceOff;
  if (auto error = settled(context); !error.empty()) return error;
  std::ofstream out(line.tokens[2]);
  out << ui_tree_json(context.device())
             .dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
      << "\n";
  out.close();
  if (!out) return "cannot write the UI tree to " + line.tokens[2];
  context.log() << "ui dump: " << line.tokens[2] << "\n";
  return "";
}

std::string expect_played(ScriptContext& context, const ScriptLine& line) {
  if (line.tokens.size() != 3) return "usage: expect played PATH";
  const std::u16string wanted = to_utf16(line.tokens[2]);
  if (ppc::apps::was_played(context.device(), wanted)) return "";
  std::string found;
  for (const auto& sound : ppc::apps::played_sounds(context.device())) {
    found += (found.empty() ? "" : ", ") + quote_text(sound.file);
    if (!sound.played) found += " (not played: " + sound.reason + ")";
  }
  return "expected the player to have played " + quote_text(wanted) + ", found " +
         (found.empty() ? std::string("nothing played") : found);
}

}  // namespace

void add_ui_commands(CommandTable& table) {
  table.add({"ui dump", "ui dump FILE", ui_dump});
  table.add({"expect control", "expect control ID WHAT ...", expect_control});
  table.add({"tap control", "tap control ID", tap_control});
  table.add({"tap item", "tap item ID N", tap_item(ppc::controls::Taps::One, "tap item ID N")});
  table.add({"double-tap item", "double-tap item ID N",
             tap_item(ppc::controls::Taps::Two, "double-tap item ID N")});
  table.add({"select", "select ID N", select});
  table.add({"type", "type TEXT", type_text});
  table.add({"key", "key NAME", press_key});
  table.add({"menu choose", "menu choose TEXT", menu_choose});
  table.add({"expect menu", "expect menu TEXT...", expect_menu});
  table.add({"expect played", "expect played PATH", expect_played});
}

}  // namespace handset
