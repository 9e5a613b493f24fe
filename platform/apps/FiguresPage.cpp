/*
 * Paints battery or memory figures in one child control that covers the dialog's client area.
 * create_figures registers the class, creates the control and stores the page number in its
 * GWL_USERDATA, which painting reads to choose between power_lines and memory_lines. The timer,
 * running from WM_CREATE to WM_DESTROY, only invalidates the control; the figures are read during
 * WM_PAINT, so none are cached between paints.
 */
#include "apps/FiguresPage.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "apps/AppSupport.h"
#include "kernel/Text.h"
#include "ppc/memory.h"
#include "ppc/power.h"

namespace ppc::apps {

namespace {

constexpr UINT_PTR kRefreshTimer = 1;
constexpr UINT kRefreshMs = 1000;

std::u16string text(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::u16string text(const char* format, ...) {
  // vsnprintf cuts longer output at 127 characters plus the terminator, so callers must keep their
  // lines short.
  char buffer[128];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return kernel::to_utf16(buffer);
}

std::u16string megabytes(std::uint64_t bytes) {
  return text("%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
}

std::u16string battery_state(BYTE flags) {
  // This has to be an equality test ahead of the bit tests: the unknown value is 255, with all
  // bits set, and would otherwise be reported as "No battery".
  if (flags == BATTERY_FLAG_UNKNOWN) return u"Unknown";
  if (flags & BATTERY_FLAG_NO_BATTERY) return u"No battery";
  std::u16string state;
  // The gravest level is tested first and wins if several bits are set; with no level bit set the
  // state is "Medium". Charging is independent of the level and is appended to it.
  if (flags & BATTERY_FLAG_CRITICAL)
    state = u"Critical";
  else if (flags & BATTERY_FLAG_LOW)
    state = u"Low";
  else if (flags & BATTERY_FLAG_HIGH)
    state = u"High";
  else
    state = u"Medium";
  if (flags & BATTERY_FLAG_CHARGING) state += u", charging";
  return state;
}

LRESULT figures_procedure(HWND control, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE: SetTimer(control, kRefreshTimer, kRefreshMs, nullptr); return 0;
    case WM_TIMER: InvalidateRect(control, nullptr, TRUE); return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(control, &ps);
      RECT client{};
      GetClientRect(control, &client);
      FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
      const bool power = GetWindowLongW(control, GWL_USERDATA) == kPowerPage;
      draw_lines(dc, client, client.top + 6, power ? power_lines() : memory_lines());
      EndPaint(control, &ps);
      return 0;
    }
    case WM_DESTROY: KillTimer(control, kRefreshTimer); return 0;
    default: return DefWindowProcW(control, message, wparam, lparam);
  }
}

}  // namespace

std::vector<std::u16string> power_lines() {
  SYSTEM_POWER_STATUS_EX2 status{};
  GetSystemPowerStatusEx2(&status, sizeof status, TRUE);
  std::vector<std::u16string> lines;
  // The percentage is a byte whose unknown value is 255, so anything above 100 is shown as
  // unknown.
  lines.push_back(status.BatteryLifePercent <= 100
                      ? text("Main battery: %u%%", status.BatteryLifePercent)
                      : std::u16string(u"Main battery: unknown"));
  lines.push_back(u"Status: " + battery_state(status.BatteryFlag));
  lines.push_back(status.ACLineStatus == AC_LINE_ONLINE ? u"Power: External (AC)"
                                                        : u"Power: Battery");
  // The time is in seconds: 7500 gives 7500 / 3600 = 2 hours and 300 / 60 = 5 minutes, shown as "2
  // h 05 min". An unknown time leaves the line out.
  if (status.BatteryLifeTime != BATTERY_LIFE_UNKNOWN)
    lines.push_back(text("Remaining: %u h %02u min", status.BatteryLifeTime / 3600,
                         status.BatteryLifeTime % 3600 / 60));
  lines.push_back(text("Backup battery: %u%%", status.BackupBatteryLifePercent));
  return lines;
}

std::vector<std::u16string> memory_lines() {
  MEMORYSTATUS memory{};
  memory.dwLength = sizeof memory;
  GlobalMemoryStatus(&memory);
  ULARGE_INTEGER caller{}, total{}, free{};
  GetDiskFreeSpaceExW(u"\\", &caller, &total, &free);
  return {u"Program memory",
          u"Total: " + megabytes(memory.dwTotalPhys),
          u"In use: " + megabytes(memory.dwTotalPhys - memory.dwAvailPhys),
          u"Free: " + megabytes(memory.dwAvailPhys),
          u"Storage memory",
          u"Total: " + megabytes(total.QuadPart),
          u"In use: " + megabytes(total.QuadPart - free.QuadPart),
          u"Free: " + megabytes(free.QuadPart)};
}

bool register_figures_class() {
  WNDCLASSW c{};
  c.lpfnWndProc = figures_procedure;
  c.lpszClassName = kFiguresClass;
  // A class left from an earlier call counts as success, so create_figures can register it every
  // time.
  return RegisterClassW(&c) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND create_figures(HWND dialog, int page) {
  if (!register_figures_class()) return nullptr;
  RECT client{};
  GetClientRect(dialog, &client);
  HWND control = CreateWindowExW(
      0, kFiguresClass, u"", WS_CHILD | WS_VISIBLE, 0, 0, client.right, client.bottom, dialog,
      reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(kFiguresControl)), nullptr, nullptr);
  // The page number is stored after creation, yet in time for the first paint, because WM_PAINT
  // waits for the message loop.
  if (control) SetWindowLongW(control, GWL_USERDATA, page);
  return control;
}

}  // namespace ppc::apps
