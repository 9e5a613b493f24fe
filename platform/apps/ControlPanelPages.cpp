/*
 * Turns a control panel command line into a page and tab number, and a page number into its title.
 * The parser trims the text, splits it at commas, checks the applet's name and then reads the
 * numbers; a part that does not fit makes the whole result null instead of falling back to a
 * default. Page numbers are not checked against the title table while parsing, so 14 is accepted
 * and then gets the title "Settings". Nothing is kept between calls.
 */
#include "apps/ControlPanelPages.h"

#include <vector>

#include "kernel/Text.h"

namespace ppc::apps {

namespace {

struct Page {
  int number;
  std::u16string_view title;
};

constexpr Page kPages[] = {
    {1, u"Password"},
    {2, u"Owner Information"},
    {3, u"Power"},
    {4, u"Memory"},
    {5, u"About"},
    {6, u"Backlight"},
    {7, u"Screen"},
    {8, u"Input"},
    {9, u"Sounds & Notifications"},
    {10, u"Remove Programs"},
    {11, u"Menus"},
    {12, u"Buttons"},
    {13, u"Today"},
    {15, u"Beam"},
    {kClockPage, u"Clock & Alarms"},
    {17, u"Network Adapters"},
    {18, u"Regional Settings"},
    {19, u"Connections"},
    {20, u"Phone"},
};

std::u16string_view trim(std::u16string_view text) {
  while (!text.empty() && (text.front() == u' ' || text.front() == u'\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == u' ' || text.back() == u'\t')) text.remove_suffix(1);
  return text;
}

// Empty parts are kept, so a trailing comma gives an empty last part, which number() then refuses.
// The parts are views into the given text and must not outlive it.
std::vector<std::u16string_view> split(std::u16string_view text) {
  std::vector<std::u16string_view> parts;
  for (;;) {
    const auto comma = text.find(u',');
    parts.push_back(trim(text.substr(0, comma)));
    if (comma == std::u16string_view::npos) return parts;
    text.remove_prefix(comma + 1);
  }
}

// A decimal number of at most four digits: page and tab numbers are small.
std::optional<int> number(std::u16string_view text) {
  // The length limit keeps value at or below 9999, so the int cannot overflow. "0016" reads as 16,
  // while "-1" fails on its sign.
  if (text.empty() || text.size() > 4) return std::nullopt;
  int value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + (c - u'0');
  }
  return value;
}

bool is_main_applet(std::u16string_view name) {
  constexpr std::u16string_view kApplet = u"cplmain.cpl";
  if (kernel::equal_folded(name, kApplet)) return true;
  constexpr std::u16string_view kInWindows = u"\\Windows\\cplmain.cpl";
  return kernel::equal_folded(name, kInWindows);
}

}  // namespace

std::optional<ControlPanelRequest> parse_control_panel_command_line(std::u16string_view text) {
  text = trim(text);
  ControlPanelRequest request;
  if (text.empty()) return request;
  const auto parts = split(text);
  if (parts.size() > 3 || !is_main_applet(parts[0])) return std::nullopt;
  if (parts.size() >= 2) {
    request.page = number(parts[1]);
    if (!request.page) return std::nullopt;
  }
  if (parts.size() == 3) {
    const auto tab = number(parts[2]);
    if (!tab) return std::nullopt;
    request.tab = *tab;
  }
  return request;
}

std::u16string_view control_panel_page_title(int page) {
  for (const Page& p : kPages)
    if (p.number == page) return p.title;
  return kSettingsTitle;
}

}  // namespace ppc::apps
