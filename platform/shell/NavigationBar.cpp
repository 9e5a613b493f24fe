/*
 * Paints and runs the strip at the top of the screen. The window is created with the object as its
 * creation parameter, and the static procedure stores that pointer on WM_CREATE and hands later
 * messages to it. Nothing about the foreground window is cached: painting and hit testing ask for
 * it afresh, so title and OK button match whatever is in front at that moment. Positions come from
 * the layout functions, computed from the current client width. A tap is two messages joined by
 * pressed_, and the action runs on release. The class must be registered before create() is
 * called.
 */
#include "shell/NavigationBar.h"

#include <string>

#include "gdi/Gdi.h"
#include "kernel/Current.h"
#include "kernel/Device.h"
#include "kernel/Text.h"
#include "shell/ShellArt.h"
#include "shell/ShellLayout.h"
#include "shell/StartMenu.h"
#include "shell/VolumePopup.h"

namespace ppc::shell {

namespace {

constexpr UINT_PTR kClockTimer = 1;

// A negative lfHeight asks for a character height rather than a cell height. The zeroed LOGFONTW
// supplies the terminator that copying the face name leaves out. The caller owns the font and must
// delete it.
HFONT make_font(int height, LONG weight) {
  LOGFONTW font{};
  font.lfHeight = -height;
  font.lfWeight = weight;
  font.lfQuality = ANTIALIASED_QUALITY;
  const std::u16string face = u"Tahoma";
  face.copy(font.lfFaceName, face.size());
  return CreateFontIndirectW(&font);
}

int bar_width(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  return client.right - client.left;
}

bool is_today(HWND window) {
  WCHAR name[64] = {};
  return window && GetClassNameW(window, name, 64) > 0 && kernel::equal_folded(name, kTodayClass);
}

bool wants_ok_button(HWND window) {
  return window && (static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)) & WS_EX_CAPTIONOKBTN);
}

// The buffer has one extra character for the terminator that GetWindowTextW writes; the string is
// then cut to the length really copied, which may differ from the length asked for first. A window
// without a title gives an empty string, not "Start".
std::u16string title_of(HWND window) {
  if (!window || is_today(window)) return u"Start";
  std::u16string title(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, u'\0');
  const int length = GetWindowTextW(window, title.data(), static_cast<int>(title.size()));
  title.resize(static_cast<std::size_t>(std::max(length, 0)));
  return title;
}

// Milliseconds until the clock shows the next minute.
UINT until_next_minute() {
  // At 45 s and 250 ms this gives 15 * 1000 - 250 = 14750. The result runs from 1 (59 s, 999 ms)
  // to 60000 (exactly on the minute), so the timer is not given a zero period.
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return (60 - now.wSecond) * 1000u - now.wMilliseconds;
}

// Twelve-hour clock without AM or PM: 0:05 becomes "12:05" and 13:07 becomes "1:07".
std::u16string clock_text() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  const int hour = now.wHour % 12 == 0 ? 12 : now.wHour % 12;
  const std::string text =
      std::to_string(hour) + (now.wMinute < 10 ? ":0" : ":") + std::to_string(now.wMinute);
  return kernel::to_utf16(text);
}

void draw_text(HDC dc, HFONT font, const std::u16string& text, gdi::Rect area, UINT format) {
  RECT r = area.to_api();
  HGDIOBJ old = SelectObject(dc, font);
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
            format | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  SelectObject(dc, old);
}

// Everything in the bar is placed from its width, so the whole client area is repainted after the
// move. The flags keep the bar's place in the z-order and leave activation with the program.
void fit_to_screen(HWND window) {
  const gdi::Rect r =
      layout::navigation_bar({GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
  SetWindowPos(window, nullptr, r.left, r.top, r.width(), r.height(),
               SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(window, nullptr, TRUE);
}

// The casts to short keep the sign, so 0xFFFF is read as -1 and a point left of or above the
// client area does not turn into a large positive one.
POINT point_of(LPARAM lparam) {
  return {static_cast<short>(lparam & 0xFFFF), static_cast<short>((lparam >> 16) & 0xFFFF)};
}

}  // namespace

// The tests run in order of priority: where areas overlap, the OK button wins over the volume
// icon, and that over Start. The OK button counts only while the foreground window asks for it.
// Start covers the whole stretch left of the title, not just the flag.
NavigationBar::Part NavigationBar::part_at(HWND window, POINT point) {
  const int width = bar_width(window);
  const gdi::Point p{point.x, point.y};
  if (wants_ok_button(GetForegroundWindow()) && layout::ok_button(width).contains(p))
    return Part::Ok;
  if (layout::volume_hit_area(width).contains(p)) return Part::Volume;
  if (p.x >= 0 && p.x < layout::title_area(width).left) return Part::Start;
  return Part::None;
}

void NavigationBar::draw_ok_button(HDC dc, const RECT& area) {
  HPEN pen = CreatePen(PS_SOLID, 1, art::kNavigationText);
  HGDIOBJ old_pen = SelectObject(dc, pen);
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Ellipse(dc, area.left, area.top, area.right, area.bottom);
  // The pen has to be out of the DC before it is deleted; the stock brush is only deselected.
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  DeleteObject(pen);
  draw_text(dc, title_font_, u"ok", gdi::Rect::from(area), DT_CENTER);
}

void NavigationBar::on_paint(HWND window) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window, &paint);
  if (!dc) return;
  const int width = bar_width(window);
  const RECT all{0, 0, width, layout::kBarHeight};
  art::fill_gradient(dc, all, art::kNavigationTop, art::kNavigationBottom);

  const gdi::Rect flag = layout::start_flag();
  DrawIconEx(dc, flag.left, flag.top, flag_, flag.width(), flag.height(), 0, nullptr, DI_NORMAL);
  const gdi::Rect volume = layout::volume_icon(width);
  DrawIconEx(dc, volume.left, volume.top, volume_, volume.width(), volume.height(), 0, nullptr,
             DI_NORMAL);

  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, art::kNavigationText);
  // Read once, so that the title and the OK button in one painting describe the same window.
  const HWND foreground = GetForegroundWindow();
  draw_text(dc, title_font_, title_of(foreground), layout::title_area(width),
            DT_LEFT | DT_END_ELLIPSIS);
  draw_text(dc, clock_font_, clock_text(), layout::clock_area(width), DT_CENTER);
  if (wants_ok_button(foreground)) draw_ok_button(dc, layout::ok_button(width).to_api());
  EndPaint(window, &paint);
}

void NavigationBar::on_volume_tap(HWND window) { open_volume_popup(window); }

// The foreground window is looked up again because it may have changed since the hit test; one
// without the OK style gets no command.
void NavigationBar::on_ok_tap() {
  const HWND foreground = GetForegroundWindow();
  if (wants_ok_button(foreground)) PostMessageW(foreground, WM_COMMAND, PPC_OK_BUTTON_COMMAND, 0);
}

void NavigationBar::on_button_up(HWND window, POINT point) {
  const Part released = part_at(window, point);
  const Part pressed = pressed_;
  // Cleared before any action runs, so a finished tap leaves nothing behind for the next release.
  // Sliding off a part before lifting the stylus cancels the tap, and two points on no part match
  // as None and do nothing.
  pressed_ = Part::None;
  if (released != pressed) return;
  if (released == Part::Start) toggle_start_menu();
  if (released == Part::Volume) on_volume_tap(window);
  if (released == Part::Ok) on_ok_tap();
}

LRESULT NavigationBar::on_create(HWND window) {
  gdi::Gdi& gdi = kernel::current_device().gdi();
  flag_ = art::make_start_flag(gdi);
  volume_ = art::make_volume_icon(gdi);
  title_font_ = make_font(12, FW_BOLD);
  clock_font_ = make_font(11, FW_NORMAL);
  SetTimer(window, kClockTimer, until_next_minute(), nullptr);
  return 0;
}

void NavigationBar::on_destroy(HWND window) {
  KillTimer(window, kClockTimer);
  // The shell's record is cleared only if it still names this window, so that another bar
  // registered since is left alone.
  if (shell_.navigation_bar() == window) shell_.set_navigation_bar(nullptr);
  DestroyIcon(flag_);
  DestroyIcon(volume_);
  DeleteObject(title_font_);
  DeleteObject(clock_font_);
  flag_ = volume_ = nullptr;
  title_font_ = clock_font_ = nullptr;
}

LRESULT NavigationBar::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongW(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  // Messages that arrive before WM_CREATE find no pointer and get the default handling.
  auto* bar = reinterpret_cast<NavigationBar*>(GetWindowLongW(window, GWL_USERDATA));
  if (!bar) return DefWindowProcW(window, message, wparam, lparam);
  switch (message) {
    case WM_CREATE: return bar->on_create(window);
    case WM_DESTROY:
      bar->on_destroy(window);
      // Messages sent after WM_DESTROY must no longer reach the object, whose icons and fonts are
      // gone.
      SetWindowLongW(window, GWL_USERDATA, 0);
      return 0;
    case WM_ERASEBKGND: return 1;  // WM_PAINT covers every pixel
    case WM_PAINT: bar->on_paint(window); return 0;
    case WM_LBUTTONDOWN: bar->pressed_ = part_at(window, point_of(lparam)); return 0;
    case WM_LBUTTONUP: bar->on_button_up(window, point_of(lparam)); return 0;
    case WM_TIMER: {
      if (wparam != kClockTimer) break;
      // Setting a timer with the same id replaces the running one. Aiming at the next minute
      // boundary on each tick keeps late ticks from adding up, and picks up a changed system time
      // by the next tick. Only the clock's rectangle is repainted.
      SetTimer(window, kClockTimer, until_next_minute(), nullptr);
      const RECT clock = layout::clock_area(bar_width(window)).to_api();
      InvalidateRect(window, &clock, TRUE);
      return 0;
    }
    case WM_SETTINGCHANGE: fit_to_screen(window); return 0;
    case WM_CLOSE: return 0;  // the bar is part of the screen: closing it from outside does nothing
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

bool NavigationBar::register_class() {
  WNDCLASSW description{};
  description.lpfnWndProc = procedure;
  description.lpszClassName = kNavigationBarClass;
  return RegisterClassW(&description) != 0;
}

HWND NavigationBar::create() {
  const gdi::Rect r =
      layout::navigation_bar({GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
  HWND window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kNavigationBarClass, u"",
                                WS_POPUP | WS_VISIBLE, r.left, r.top, r.width(), r.height(),
                                nullptr, nullptr, nullptr, this);
  // The shell learns of the bar only if creation succeeded. The object must outlive the window,
  // which holds a bare pointer to it.
  if (window) shell_.set_navigation_bar(window);
  return window;
}

}  // namespace ppc::shell
