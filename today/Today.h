// The Today plug-in mobratoday: one item window ("MOBRAToday") on the Today screen with two
// pages, "Main" (operator, phone profile, battery and memory bars, bell, rotation, phone and
// divert icons, the date) and "Applications" (a scrolling row of shortcuts). The plug-in is
// plain functions over one state record, TodayItemState, touched only on the host's thread. It
// reaches the resident program only by posting to its main window (class "__KIVOPLUS__") and
// through the registry tree Software\Kivo\KivoPlus.
#pragma once

#include "ppc/gdi.h"
#include "ppc/kernel.h"
#include "ppc/today.h"
#include "ppc/user.h"

// Messages posted to the resident program's main window. The resident program gives them the
// same numbers; TODAYM_GETCOLOR and TODAYM_DRAWWATERMARK share two of them but go to the host.
enum : UINT {
  MSG_SHOW_OPTIONS = 1124,
  MSG_SHOW_OPTIONS_FOR = 1125,
  MSG_RELOAD_PHONE_PROFILE = 1428,
  MSG_ICON_DIVERT_PROFILE = 3004,
  MSG_CARD_MENU_AT = 3106,
};

enum : int {
  kItemHeight = 60,
  kMaxRowIcons = 64,
  kStatusTextLength = 256,
  kPageMain = 0,
  kPageApplications = 1,
  kMeasureEvery = 8,
};

struct TodayItemState {
  HINSTANCE moduleInstance;
  HWND itemWindow;
  bool firstQuery;
  bool listLoadPending;
  int fontHeight;
  int tabWidth;
  int view;
  bool pressed;
  RECT pressedRect;
  bool largeIcons;
  int scrollFirst;
  HICON icons[kMaxRowIcons];
  int iconCount;
  int tappedIndex;
  int batteryPercent;
  int memoryPercent;
  DWORD availBytes;
  bool showAmount;
  bool forwardOnRaw;
  bool forwardShown;
  bool alarmShown;
  bool externalPowerShown;
  int divertIndex;
  int prevDivertIndex;
  bool noConditionalNumbers;
  bool divertInProgress;
  bool divertTapEnabled;
  bool showDate;
  SYSTEMTIME lastDate;
  int phoneProfileIndex;
  WCHAR shownOperator[kStatusTextLength];
  WCHAR shownPhoneProfile[kStatusTextLength];
  WCHAR shownDivertName[kStatusTextLength];
  WCHAR freshOperator[kStatusTextLength];
  WCHAR freshPhoneProfile[kStatusTextLength];
  WCHAR freshDivertName[kStatusTextLength];
  int measureCounter;
};

extern TodayItemState today;
extern const WCHAR kItemClassName[];

// The state a freshly loaded library starts with.
void ResetTodayItemState();

// --- Entry points (ordinals 240 and 241) and the item window ----------------------------------
HWND InitializeCustomItem(TODAYLISTITEM* item, HWND parentWindow);
std::intptr_t CustomItemOptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
HWND FindOldItemWindow(HWND parentWindow);
LRESULT TodayWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Unregisters the item class and frees the list strings when the library goes.
void ReleaseTodayLibrary();

// Posts to the resident program's main window; nothing when it is not running.
void PostToResident(UINT message, WPARAM wParam, LPARAM lParam);

// A worker that taps one control of the system dialog a just-started program brings up.
struct TapRequest {
  int controlId;
  int x;  // negative: from the right edge of the dialog's client area
  int y;  // negative: from the bottom edge
};
DWORD TapDialogLater(LPVOID request);
// Starts TapDialogLater with a copy of the request.
void StartTapDialogLater(int controlId, int x, int y);
// Starts a program by device path with a command line; failures are silent.
void StartProgram(const WCHAR* program, const WCHAR* commandLine);
// Opens a control panel page ("\Windows\ctlpnl.exe" with the page as its command line).
void OpenControlPanelPage(const WCHAR* page);

// --- Refresh and painting ----------------------------------------------------------------------
BOOL RefreshCheck(TODAYLISTITEM* item);
void ReadTodayStatus(bool& alarm, int& battery, bool& externalPower, int& memory, bool& dateWanted);
void ReadIconSizeOption();
void PaintTodayItem(HWND window);
void DrawDigitText(HDC dc, int x, int y, int width, const WCHAR* text);
void TruncateWithEllipsis(HDC dc, WCHAR* text, int maxWidth);
// Today's local date as "ddd MMM d" in the default locale; false when it cannot be formatted.
bool FormatTodayDate(WCHAR* text, int capacity);
// The memory bar's text for the current state ("128.0M", "1024.0K", "1024" or "57%").
void FormatMemoryText(WCHAR (&text)[32]);
// The fill columns of a bar for `percent`, never more than the 25 the fill bitmaps have.
int BarFillColumns(int percent);
UINT BarFillBitmap(int percent);

// --- Taps ---------------------------------------------------------------------------------------
void OnPenDown(HWND window, int x, int y);
void OnPenUp(HWND window, int x, int y);
// The "Main" page and the tab bar: highlight on pen-down, action on pen-up.
bool MainPenDownZone(int x, int y, RECT& highlight);
void MainPenUpAction(HWND window, int x, int y);
// The screen turns upright, to 90 or to 270 degrees (the icon's upper or lower half at y).
void RotateScreen(int y);
void RunPhoneCommand();
void RunDivertAction(HWND window);
void RunPhoneProfileDialog();

// --- The shortcut row ---------------------------------------------------------------------------
void LoadShortcutIcons();
bool ApplicationsPenDownZone(int x, int y, RECT& highlight);
void ApplicationsPenUpAction(HWND window, int x, int y);
void RunShortcutEntry(int index, int x, int y);
void LaunchShortcutFile(const WCHAR* entry);
// Row geometry for the client width W.
int RowCell();
int RowColumns(int clientWidth);
int RowStep(int clientWidth);
int RowVisible(int clientWidth);
// The icon an entry shows on the row, loaded at the size largeIcons selects, or null.
HICON ShortcutRowIcon(const WCHAR* entry);
