/*
 * Gives dialogs the pieces they call from their own message handling: set-up, colouring of
 * statics, painting and refitting. What lives on between calls is the bold font, held by the
 * caller as a handle that is null until ColourStyledStatic first needs it and null again after
 * ReleaseBoldFont.
 */
#include "profiles/DialogFrame.h"

#include "ppc/aygshell.h"
#include "ppc/user.h"
#include "ppc/windowstyles.h"

namespace {

constexpr COLORREF kBlue = 0x00FF0000;  // blue in the platform's blue-green-red order
constexpr int kSeparatorY = 20;
constexpr int kBelowDialog = 50;

}  // namespace

bool SetUpFullScreenDialog(HWND dialog, DWORD extraFlags) {
  SHINITDLGINFO init = {};
  init.dwMask = SHIDIM_FLAGS;
  init.hDlg = dialog;
  init.dwFlags = SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | extraFlags;
  if (!SHInitDialog(&init)) return false;
  SHMENUBARINFO bar = {};
  bar.cbSize = sizeof bar;
  bar.hwndParent = dialog;
  bar.dwFlags = SHCMBF_EMPTYBAR;
  SHCreateMenuBar(&bar);
  return true;
}

HBRUSH ColourStyledStatic(HDC dc, HWND control, HFONT& boldFont) {
  const LONG_PTR style = GetWindowLongW(control, GWL_USERDATA);
  if (style & kStaticBold) {
    auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    LOGFONTW description{};
    // Made only while the handle is null, so the first bold control with a readable font decides
    // the face and size for later ones.
    if (!boldFont && font &&
        GetObjectW(font, sizeof description, &description) == sizeof description) {
      description.lfWeight = FW_BOLD;
      boldFont = CreateFontIndirectW(&description);
    }
    if (boldFont) SelectObject(dc, boldFont);
  }
  if (style & kStaticBlue) SetTextColor(dc, kBlue);
  SetBkColor(dc, GetSysColor(COLOR_STATIC));
  return GetSysColorBrush(COLOR_STATIC);
}

void ReleaseBoldFont(HFONT& boldFont) {
  if (boldFont) DeleteObject(boldFont);
  boldFont = nullptr;
}

void PaintSeparatorLine(HWND dialog) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(dialog, &paint);
  RECT client{};
  GetClientRect(dialog, &client);
  MoveToEx(dc, 0, client.top + kSeparatorY, nullptr);
  // LineTo leaves out its end point and `right` lies one past the client area, so a width of 240
  // draws 0 to 239.
  LineTo(dc, client.right, client.top + kSeparatorY);
  EndPaint(dialog, &paint);
}

void FitDialogToScreen(HWND dialog) {
  RECT rect{};
  GetWindowRect(dialog, &rect);
  // Only the width is compared. After a turn from 240 x 320 to 320 x 240, a dialog 240 wide
  // becomes 320 x 190.
  if (rect.right - rect.left == ScreenWidth()) return;
  // Resizing is no reason to come to the front: a dialog this one owns stays above it.
  SetWindowPos(dialog, nullptr, 0, 0, ScreenWidth(), ScreenHeight() - kBelowDialog,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int ScreenWidth() { return GetSystemMetrics(SM_CXSCREEN); }
int ScreenHeight() { return GetSystemMetrics(SM_CYSCREEN); }
