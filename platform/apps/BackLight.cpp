// The backlight settings ("\Windows\BackLight.exe"): a full-screen "Backlight" dialog whose
// control 12320 is the page's tab strip along the bottom edge, with the tabs "Battery Power",
// "External Power" and "Brightness". A tap on a tab shows its page. The control spans the
// dialog's client area, so a point of the dialog is the same point of the control.
#include <algorithm>
#include <vector>

#include "apps/AppSupport.h"
#include "apps/ProgramMains.h"
#include "controls/DialogWindow.h"
#include "kernel/Text.h"
#include "ppc/shell.h"

namespace ppc::apps {

namespace {

constexpr WORD kTabStrip = 12320;
constexpr char16_t kTabClass[] = u"BackLightTabs";
constexpr int kTabHeight = 36;
constexpr const char16_t* kTabs[] = {u"Battery Power", u"External Power", u"Brightness"};
constexpr int kTabCount = 3;

const std::vector<std::u16string> kPages[kTabCount] = {
    {u"On battery power:", u"Turn off backlight if device is", u"not used for 30 sec"},
    {u"On external power:", u"Turn off backlight if device is", u"not used for 2 min"},
    {u"Brightness", u"Battery power: 3 of 5", u"External power: 5 of 5"},
};

// The strip keeps its selected page in its own GWL_USERDATA. That starts at 0 in a new window, so
// "Battery Power" shows first without any set-up.
int selected_tab(HWND strip) { return static_cast<int>(GetWindowLongW(strip, GWL_USERDATA)); }

void paint_strip(HWND strip) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(strip, &ps);
  RECT client{};
  GetClientRect(strip, &client);
  if (dc) {
    const int selected = selected_tab(strip);
    draw_lines(dc, client, client.top + 8, kPages[selected]);
    const int top = client.bottom - kTabHeight;
    const int width = client.right / kTabCount;
    // draw_lines has put the old background mode back, so transparency is set again here; opaque
    // text would paint boxes over the tab fills.
    SetBkMode(dc, TRANSPARENT);
    for (int i = 0; i < kTabCount; ++i) {
      // The last tab runs to the client's edge and takes the pixels the division drops: at a width
      // of 320 the tabs are 106 wide, and the last one spans 212 to 320.
      RECT tab{i * width, top, i == kTabCount - 1 ? client.right : (i + 1) * width, client.bottom};
      if (i == selected) {
        HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
        FillRect(dc, &tab, white);
        // Each brush serves one fill and is deleted at once; otherwise every paint would leave
        // three GDI objects behind.
        DeleteObject(white);
      } else {
        HBRUSH grey = CreateSolidBrush(RGB(214, 222, 236));
        FillRect(dc, &tab, grey);
        DeleteObject(grey);
      }
      MoveToEx(dc, tab.left, top, nullptr);
      LineTo(dc, tab.left, client.bottom);
      DrawTextW(dc, kTabs[i], -1, &tab, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    }
    MoveToEx(dc, client.left, top, nullptr);
    LineTo(dc, client.right, top);
  }
  EndPaint(strip, &ps);
}

void select_tab(HWND strip, int tab) {
  // A tap on the tab already shown leaves no trace record and causes no repaint.
  if (tab == selected_tab(strip)) return;
  SetWindowLongW(strip, GWL_USERDATA, tab);
  trace("backlight.tab", {{"tab", kernel::to_utf8(kTabs[tab])}});
  // TRUE has the background erased first, so the old page's text does not show through the new
  // one.
  InvalidateRect(strip, nullptr, TRUE);
}

LRESULT strip_procedure(HWND strip, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: paint_strip(strip); return 0;
    case WM_LBUTTONDOWN: {
      RECT client{};
      GetClientRect(strip, &client);
      // The cast to short keeps the sign: -1 arrives as 0xFFFF and would otherwise read as 65535.
      const int x = static_cast<short>(LOWORD(lparam));
      const int y = static_cast<short>(HIWORD(lparam));
      // The division uses the same tab width as paint_strip, and the cap covers the wider last
      // tab: at a width of 320, x 319 gives 319 / 106 = 3, which becomes 2. The index passed on is
      // therefore always one that kPages and kTabs have.
      if (y >= client.bottom - kTabHeight && y < client.bottom && x >= 0 && x < client.right)
        select_tab(strip, std::min(kTabCount - 1, x / (client.right / kTabCount)));
      return 0;
    }
  }
  return DefWindowProcW(strip, message, wparam, lparam);
}

INT_PTR dialog_procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: SHDoneButton(dialog, SHDB_SHOW); return TRUE;
    case WM_COMMAND:
      // Closing goes in two steps: IDOK or IDCANCEL destroys the dialog, and its WM_DESTROY posts
      // the quit message that ends run_message_loop with code 0.
      if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) {
        DestroyWindow(dialog);
        return TRUE;
      }
      return FALSE;
    case WM_DESTROY: PostQuitMessage(0); return TRUE;
  }
  return FALSE;
}

}  // namespace

DWORD run_backlight(const std::u16string&) {
  // A named local, so that the mutex stays open until the message loop has returned and later
  // starts can see this instance.
  SingleInstance instance(u"PpcProgram:BackLight");
  if (instance.another_runs()) {
    bring_to_front(wait_for_window(u"Dialog", u"Backlight"));
    return 0;
  }
  WNDCLASSW strip_class{};
  strip_class.lpfnWndProc = strip_procedure;
  strip_class.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
  strip_class.lpszClassName = kTabClass;
  // The strip's class has to be registered before populate creates a window of it. A failure here
  // or in creating the dialog ends the program with code 1.
  if (!RegisterClassW(&strip_class)) return 1;
  controls::DialogSpec spec;  // over the whole work area, as a full-screen dialog is
  spec.title = u"Backlight";
  spec.style = WS_POPUP | WS_VISIBLE;
  spec.procedure = dialog_procedure;
  spec.populate = [](HWND dialog) {
    RECT client{};
    GetClientRect(dialog, &client);
    return CreateWindowExW(0, kTabClass, u"", WS_CHILD | WS_VISIBLE, 0, 0, client.right,
                           client.bottom, dialog,
                           reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kTabStrip)), nullptr,
                           nullptr) != nullptr;
  };
  HWND dialog = controls::create_dialog_window(spec);
  if (!dialog) return 1;
  SetForegroundWindow(dialog);
  return run_message_loop();
}

}  // namespace ppc::apps
