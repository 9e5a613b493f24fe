// Taps on the tab bar and the "Main" page: a highlight while the stylus is down on a zone that
// has one, the zone's action when it is lifted (wherever it went down).
#include "ppc/windowstyles.h"
#include "today/Today.h"

namespace {

// Turns stylus positions into zones and zones into actions. OnPenDown captures the stylus and
// stores a highlight rectangle in today, which the next paint fills; OnPenUp removes it and then
// acts on the position of the lift alone. Both choose by page, except that the tab bar, y up to
// 20, goes through TabBarZone on either page. A zone moved here has to move in the down and up
// functions and in the painting code too.
bool In(int v, int low, int high) { return v >= low && v <= high; }

bool DivertIconShown() {
  return today.forwardShown || (today.divertIndex >= 0 && !today.noConditionalNumbers);
}

void InvalidateAll(HWND window) { InvalidateRect(window, nullptr, TRUE); }

// Answers 1 for the options icon, 2 for the date, 3 and 4 for the tabs, 0 for nothing. With tabs
// 70 wide and an item 240 wide, "Main" covers x 20 to 90, "Applications" 90 to 160 and the date
// 162 to 237. The tab of the page already shown answers 0. At the shared x of 90 the tab of the
// other page therefore wins. Pen-up passes a null highlight because it needs only the number.
int TabBarZone(int x, int width, RECT* highlight) {
  const int m = today.tabWidth;
  auto zone = [&](int id, RECT rect) {
    if (highlight) *highlight = rect;
    return id;
  };
  if (In(x, 2, 18)) return zone(1, {2, 2, 18, 18});
  if (x >= 2 * m + 22 && x < width - 2 && today.showDate)
    return zone(2, {2 * m + 22, 2, width - 2, 18});
  if (In(x, 20, m + 20) && today.view != kPageMain) return zone(3, {22, 3, m + 18, 19});
  if (In(x, m + 20, 2 * m + 20) && today.view != kPageApplications)
    return zone(4, {m + 22, 3, 2 * m + 18, 19});
  return 0;
}

// Leaves width untouched on failure, so a caller can put a fallback in it first, as
// MainPenDownZone does with the screen width.
bool ClientWidthOf(HWND window, int& width) {
  RECT client = {};
  if (!GetClientRect(window, &client)) return false;
  width = client.right;
  return true;
}

}  // namespace

// Finds the highlight for a position and answers whether there is one; highlight is written only
// for a zone. The tests run in order and the first match wins.
bool MainPenDownZone(int x, int y, RECT& highlight) {
  int width = GetSystemMetrics(SM_CXSCREEN);
  if (today.itemWindow) ClientWidthOf(today.itemWindow, width);
  // Shifts the left edge of the operator zone: it starts at x 164 on a screen 240 wide and at 176
  // on others.
  const int e = GetSystemMetrics(SM_CXSCREEN) == 240 ? 0 : 12;
  if (y <= 20) return TabBarZone(x, width, &highlight) != 0;
  auto zone = [&](RECT rect) {
    highlight = rect;
    return true;
  };
  if (In(x, 54, 86) && In(y, 22, 54)) return zone({54, 22, 86, 54});
  if (In(x, 88, 108) && In(y, 22, 54)) return zone({88, 22, 108, 54});
  if (In(x, 110, 142) && In(y, 22, 54)) return zone({110, 22, 142, 54});
  if (In(x, 144, 176) && In(y, 22, 54) && DivertIconShown()) return zone({144, 22, 176, 54});
  if (x >= e + 164 && In(y, 22, 40)) {
    if (!today.divertTapEnabled) return false;
    return zone({e + 164, 22, width, 40});
  }
  if (x >= 176 && y >= 42) return zone({176, 42, width, 60});
  // The test has no lower limit, but the highlight ends at 61, so a touch further down lights the
  // same icon.
  if (In(x, 2, 18) && y >= 41) return zone({2, 41, 18, 61});
  if (In(x, 2, 18) && y >= 20 && y < 40) return zone({2, 20, 18, 40});
  return false;
}

// Repeats the zones of MainPenDownZone and adds the two bars, which act without a highlight.
// Without a client width nothing is done, as the date zone depends on it.
void MainPenUpAction(HWND window, int x, int y) {
  int width = 0;
  if (!ClientWidthOf(window, width)) return;
  if (y <= 20) {
    switch (TabBarZone(x, width, nullptr)) {
      case 1:
        PostToResident(MSG_SHOW_OPTIONS, 0, 0);
        InvalidateAll(window);
        break;
      case 2:
        OpenControlPanelPage(u"cplmain.cpl,16,1");
        StartTapDialogLater(40640, 10, -10);
        break;
      case 3:
        today.view = kPageMain;
        InvalidateAll(window);
        break;
      case 4:
        today.view = kPageApplications;
        InvalidateAll(window);
        break;
      default: break;
    }
    return;
  }
  if (In(x, 54, 86) && In(y, 22, 54)) {
    OpenControlPanelPage(u"cplmain.cpl,16,1");
    InvalidateAll(window);
    StartTapDialogLater(40640, 80, -10);
  } else if (In(x, 88, 108) && In(y, 22, 54)) {
    RotateScreen(y);
  } else if (In(x, 110, 142) && In(y, 22, 54)) {
    RunPhoneCommand();
  } else if (In(x, 144, 176) && In(y, 22, 54) && DivertIconShown()) {
    RunDivertAction(window);
  } else if (x >= 176 && In(y, 22, 40)) {
    RunDivertAction(window);
  } else if (x >= 176 && y >= 42) {
    RunPhoneProfileDialog();
  } else if (In(x, 23, 52) && In(y, 44, 57)) {
    today.showAmount = !today.showAmount;
    // The same 29 by 13 pixels that DrawBar covers for memory. Nothing else shows the amount, so
    // only this part is repainted.
    RECT bar = {23, 44, 52, 57};
    InvalidateRect(window, &bar, FALSE);
  } else if (In(x, 2, 18) && y >= 41) {
    OpenControlPanelPage(u"cplmain.cpl,4");
    InvalidateAll(window);
  } else if ((In(x, 2, 18) && y >= 20 && y < 40) || (In(x, 23, 52) && In(y, 24, 37))) {
    OpenControlPanelPage(u"cplmain.cpl,3");
    InvalidateAll(window);
  }
}

void OnPenDown(HWND window, int x, int y) {
  SetCapture(window);
  RECT highlight = {};
  // The tab bar is excluded from the page's own handler, so tabs keep working while the shortcut
  // row is shown.
  const bool zone = y > 20 && today.view == kPageApplications
                        ? ApplicationsPenDownZone(x, y, highlight)
                        : MainPenDownZone(x, y, highlight);
  if (!zone) return;
  today.pressedRect = highlight;
  today.pressed = true;
  InvalidateRect(window, nullptr, FALSE);
}

void OnPenUp(HWND window, int x, int y) {
  ReleaseCapture();
  // Invalidated before the flag is cleared, and with erasing, so that the host's background
  // replaces the highlight colour. It comes before the check of the position below, so a lift
  // outside the item removes the highlight as well.
  if (today.pressed) InvalidateRect(window, &today.pressedRect, TRUE);
  today.pressed = false;
  // With the stylus captured a lift anywhere on the screen arrives here; only a lift on the
  // item itself is a tap.
  RECT client = {};
  GetClientRect(window, &client);
  if (x < 0 || y < 0 || x >= client.right || y >= client.bottom) return;
  if (y > 20 && today.view == kPageApplications)
    ApplicationsPenUpAction(window, x, y);
  else
    MainPenUpAction(window, x, y);
}

// Finds the dialog through the text of another window: the title of the first window is the title
// looked for in the second search. If either window is missing nothing happens.
void RunPhoneCommand() {
  HWND phone = FindWindowW(u"MSCprog", nullptr);
  if (!phone) return;
  WCHAR title[256] = {};
  GetWindowTextW(phone, title, 256);
  HWND dialog = FindWindowW(u"Dialog", title);
  if (!dialog) return;
  // The low bit is set only in the handle given to SetForegroundWindow; the command below goes to
  // the plain handle.
  SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<std::uintptr_t>(dialog) | 1));
  SendMessageW(dialog, WM_COMMAND, 22303, 0);
}

void RunDivertAction(HWND window) {
  if (!today.divertTapEnabled) return;
  PostToResident(MSG_ICON_DIVERT_PROFILE, 0, WM_LBUTTONDOWN);
  InvalidateAll(window);
}
