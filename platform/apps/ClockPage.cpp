/*
 * Runs a tab control that keeps its state in its own window: the selected tab, a press flag and
 * the pressed point in the extra bytes, the number of taps in GWL_USERDATA. The class has to be
 * registered before the control is created. A stylus down only stores its point; the stylus up
 * that follows counts the tap, switches the tab or an alarm where one was hit, and records it in
 * the trace. Alarm states are not cached but read from the registry whenever the Alarms page is
 * painted. The state query reads the same window data from outside, under the kernel lock.
 */
#include "apps/ClockPage.h"

#include <cstdio>
#include <string>
#include <vector>

#include "apps/AppSupport.h"
#include "kernel/Device.h"
#include "kernel/Text.h"
#include "ppc/registry.h"
#include "user/WindowManager.h"

namespace ppc::apps {

namespace {

// The control's extra bytes: the selected tab, whether the stylus is down on it, and where.
constexpr int kTabSlot = 0;
constexpr int kPressedSlot = 4;
constexpr int kPointSlot = 8;
// Three slots of four bytes at offsets 0, 4 and 8; another slot needs this raised.
constexpr int kExtraBytes = 12;
// The page's lines of text start here, one every 16 pixels; the Alarms tab has three.
constexpr int kLinesTop = 6;
// Has to match the line step that draw_lines uses, because on_stylus_up works out the tapped alarm
// from it.
constexpr int kLineHeight = 16;
constexpr int kAlarmCount = 3;

struct Tab {
  ClockTab tab;
  const char16_t* name;
  int left;
  int right;
};
// The order has to follow the values of ClockTab, since on_stylus_up uses the stored tab as an
// index here. The left edge belongs to a tab and the right edge does not: x 46 is Alarms.
constexpr Tab kTabs[] = {{ClockTab::Time, u"Time", 0, 46},
                         {ClockTab::Alarms, u"Alarms", 46, 104},
                         {ClockTab::More, u"More", 104, 150}};

// Null for a point above or below the strip, and for one in the strip that is not over a tab, such
// as x 150.
const Tab* tab_at(HWND control, POINT point) {
  RECT client{};
  GetClientRect(control, &client);
  if (point.y < client.bottom - kClockTabHeight || point.y >= client.bottom) return nullptr;
  for (const Tab& tab : kTabs)
    if (point.x >= tab.left && point.x < tab.right) return &tab;
  return nullptr;
}

// Keys count from 0 while the page and the trace count from 1: "Alarm 1" lives under Clock\0.
std::u16string clock_key(int index) {
  return u"Software\\Microsoft\\Clock\\" + kernel::to_utf16(std::to_string(index));
}

// The alarm's flags under HKEY_LOCAL_MACHINE\Software\Microsoft\Clock\N, where the clock keeps
// them; bit 0 is "on". A missing or damaged value reads as 0.
DWORD alarm_flags(int index) {
  HKEY handle = nullptr;
  DWORD flags = 0;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, clock_key(index).c_str(), 0, KEY_READ, &handle) ==
      ERROR_SUCCESS) {
    DWORD type = 0;
    DWORD size = sizeof flags;
    // The type is checked after the read, when a value of another type may already have filled
    // flags; hence the reset to 0.
    if (RegQueryValueExW(handle, u"AlarmFlags", nullptr, &type, reinterpret_cast<LPBYTE>(&flags),
                         &size) != ERROR_SUCCESS ||
        type != REG_DWORD)
      flags = 0;
    RegCloseKey(handle);
  }
  return flags;
}

// A tap on an alarm's line switches it on or off; its other flags stay.
void toggle_alarm(int index) {
  // The exclusive or flips bit 0 alone: 6 becomes 7, and 7 becomes 6 again.
  const DWORD flags = alarm_flags(index) ^ 1u;
  HKEY handle = nullptr;
  DWORD disposition = 0;
  // Creates the key if it is missing, so an alarm with no stored flags reads as 0 and is switched
  // on with the value 1.
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, clock_key(index).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                      nullptr, &handle, &disposition) != ERROR_SUCCESS)
    return;
  RegSetValueExW(handle, u"AlarmFlags", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&flags),
                 sizeof flags);
  RegCloseKey(handle);
  trace("app.ctlpnl.alarm",
        {{"alarm", std::to_string(index + 1)}, {"state", (flags & 1) ? "on" : "off"}});
}

std::u16string alarm_line(int index) {
  return u"Alarm " + kernel::to_utf16(std::to_string(index + 1)) +
         ((alarm_flags(index) & 1) ? u": On" : u": Off");
}

std::vector<std::u16string> page_lines(ClockTab tab) {
  switch (tab) {
    case ClockTab::Time: {
      SYSTEMTIME now{};
      GetLocalTime(&now);
      char text[32];
      std::snprintf(text, sizeof text, "%02u:%02u", now.wHour, now.wMinute);
      return {u"Home", kernel::to_utf16(std::string("Time: ") + text)};
    }
    case ClockTab::Alarms: return {alarm_line(0), alarm_line(1), alarm_line(2)};
    case ClockTab::More: return {u"Display the clock on the title bar", u"in all programs"};
  }
  // Reached for a stored number that is no ClockTab value; the page then has no text.
  return {};
}

void paint(HWND control) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(control, &ps);
  if (!dc) return;
  RECT client{};
  GetClientRect(control, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  const auto selected = static_cast<ClockTab>(GetWindowLongW(control, kTabSlot));
  draw_lines(dc, client, client.top + kLinesTop, page_lines(selected));

  const int strip_top = client.bottom - kClockTabHeight;
  MoveToEx(dc, client.left, strip_top, nullptr);
  LineTo(dc, client.right, strip_top);
  SetBkMode(dc, TRANSPARENT);
  for (const Tab& tab : kTabs) {
    RECT r{tab.left, strip_top, tab.right, client.bottom};
    if (tab.tab == selected) {
      FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    }
    // The divider is the tab's own last column, x 45 for Time.
    MoveToEx(dc, tab.right - 1, strip_top, nullptr);
    LineTo(dc, tab.right - 1, client.bottom);
    DrawTextW(dc, tab.name, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  EndPaint(control, &ps);
}

void on_stylus_up(HWND control) {
  // A stylus up without a stylus down before it is ignored, and clearing the flag keeps a second
  // one from counting again.
  if (!GetWindowLongW(control, kPressedSlot)) return;
  SetWindowLongW(control, kPressedSlot, 0);
  // The point is the one stored at stylus down, so a drag counts where it began, not where it
  // ended.
  const LPARAM point = GetWindowLongW(control, kPointSlot);
  const POINT p{GET_X_LPARAM(point), GET_Y_LPARAM(point)};
  // Counted before the point is looked at, so a tap that hits neither a tab nor an alarm counts
  // too.
  SetWindowLongW(control, GWL_USERDATA, GetWindowLongW(control, GWL_USERDATA) + 1);
  if (const Tab* tab = tab_at(control, p)) {
    SetWindowLongW(control, kTabSlot, static_cast<LONG_PTR>(tab->tab));
    InvalidateRect(control, nullptr, TRUE);
  } else if (static_cast<ClockTab>(GetWindowLongW(control, kTabSlot)) == ClockTab::Alarms &&
             p.y >= kLinesTop && p.y < kLinesTop + kAlarmCount * kLineHeight) {
    // y 6 to 21 gives index 0; y 22 gives (22 - 6) / 16 = 1, which is Alarm 2.
    toggle_alarm((p.y - kLinesTop) / kLineHeight);
    InvalidateRect(control, nullptr, TRUE);
  }
  // Read again after the switch above, so the trace names the tab now shown, not the one that was
  // showing when the stylus came down.
  const auto selected = static_cast<int>(GetWindowLongW(control, kTabSlot));
  trace("app.ctlpnl.tap", {{"id", std::to_string(GetDlgCtrlID(control))},
                           {"x", std::to_string(p.x)},
                           {"y", std::to_string(p.y)},
                           {"tab", kernel::to_utf8(kTabs[selected].name)}});
}

LRESULT tabs_procedure(HWND control, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_LBUTTONDOWN:
      SetWindowLongW(control, kPressedSlot, 1);
      SetWindowLongW(control, kPointSlot, lparam);
      return 0;
    case WM_LBUTTONUP: on_stylus_up(control); return 0;
    // Claims the erasing as done, because paint fills the whole client area itself; a separate
    // erase would only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: paint(control); return 0;
    default: return DefWindowProcW(control, message, wparam, lparam);
  }
}

}  // namespace

bool register_clock_tabs_class() {
  WNDCLASSW c{};
  c.lpfnWndProc = tabs_procedure;
  c.cbWndExtra = kExtraBytes;
  c.lpszClassName = kClockTabsClass;
  // A class left from an earlier call in the same process counts as success, so calling this again
  // does no harm.
  return RegisterClassW(&c) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND create_clock_tabs(HWND dialog, int first_tab) {
  RECT client{};
  GetClientRect(dialog, &client);
  HWND control = CreateWindowExW(
      0, kClockTabsClass, u"", WS_CHILD | WS_VISIBLE, 0, 0, client.right, client.bottom, dialog,
      reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(kClockTabsControl)), nullptr, nullptr);
  if (!control) return nullptr;
  const int tab = first_tab >= 0 && first_tab <= 2 ? first_tab : 0;
  // The window has to exist before its slot can be written; until then its extra bytes are 0,
  // which is the Time tab.
  SetWindowLongW(control, kTabSlot, tab);
  return control;
}

std::optional<ClockPageState> clock_page_state(kernel::Device& device) {
  // Held for the whole walk, so the window tree cannot change under it. The result is a copy and
  // keeps no pointer into the tree.
  user::Lock lock(device.kernel_lock());
  const user::WindowManager& wm = device.windows();
  for (const user::Window* top : wm.tree().top_levels()) {
    if (!top->window_class || !kernel::equal_folded(top->window_class->name, u"Dialog")) continue;
    for (const user::Window* child : top->children) {
      // The size test comes before the read of the tab slot below, so a control without its extra
      // bytes is passed over.
      if (child->id != static_cast<UINT_PTR>(kClockTabsControl) || !child->window_class ||
          child->window_class->name != kClockTabsClass || child->extra.size() < kExtraBytes)
        continue;
      ClockPageState state;
      state.dialog = top->handle;
      state.control = child->handle;
      state.taps = static_cast<int>(child->user_data);
      state.tab = static_cast<ClockTab>(child->extra[kTabSlot]);
      return state;
    }
  }
  return std::nullopt;
}

}  // namespace ppc::apps
