// The entry points, the item window's class, creation and destruction, and the host contract
// that is neither painting nor tapping.
#include <initializer_list>

#include "ppc/dialogs.h"
#include "ppc/windowstyles.h"
#include "profiles/KivoRegistry.h"
#include "profiles/SoundSettings.h"
#include "profiles/WindowNames.h"
#include "shortcuts/ShortcutList.h"
#include "today/Today.h"

// Holds the plug-in's state and carries the item from load to unload. InitializeCustomItem
// registers the class and creates the window, whose WM_CREATE loads the shortcut list and icons on
// the first round; afterwards TodayWndProc hands painting, taps and refresh checks to the other
// modules. All of them share the single global today, which ResetTodayItemState must fill before a
// window is made. ReleaseTodayLibrary undoes it in reverse: window, class, list.
extern HINSTANCE instanceHandle;

TodayItemState today;
const WCHAR kItemClassName[] = u"MOBRAToday";

namespace {

// True while the class is known to carry this load's procedure; ReleaseTodayLibrary unregisters
// the class only then.
bool classRegistered = false;

void ClearTexts() {
  for (WCHAR* text : {today.shownOperator, today.shownPhoneProfile, today.shownDivertName,
                      today.freshOperator, today.freshPhoneProfile, today.freshDivertName})
    text[0] = 0;
}

// A class left over from an earlier load of this library in the same process points at code
// that is gone; it is dropped and registered again with this load's procedure.
void RegisterItemClass() {
  WNDCLASSW wc = {};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = TodayWndProc;
  wc.hInstance = today.moduleInstance;
  wc.lpszClassName = kItemClassName;
  if (RegisterClassW(&wc)) {
    classRegistered = true;
    return;
  }
  WNDCLASSW existing = {};
  // Registration failed, so the name may be taken. If the class already has this very procedure it
  // is usable as it is, and unregistering it would gain nothing.
  if (GetClassInfoW(today.moduleInstance, kItemClassName, &existing) &&
      existing.lpfnWndProc == TodayWndProc) {
    classRegistered = true;
    return;
  }
  UnregisterClassW(kItemClassName, existing.hInstance);
  classRegistered = RegisterClassW(&wc) != 0;
}

void OnCreate() {
  today.fontHeight = 11;
  GetLocalTime(&today.lastDate);
  ReadIconSizeOption();
  ClearTexts();
  // Happens once per load, as listLoadPending is cleared at the end. The list must be loaded
  // before WM_USER is sent, because that message runs LoadShortcutIcons at once, inside this call.
  if (today.firstQuery && today.listLoadPending) {
    LoadShortcutList();
    SendMessageW(today.itemWindow, WM_USER, 1, 0);
    today.listLoadPending = false;
  }
}

// Frees the shortcut icons, which outlive single paints. Clearing each handle and the count keeps
// a later window from drawing or freeing them again.
void OnDestroy() {
  for (int i = 0; i < today.iconCount && i < kMaxRowIcons; ++i) {
    if (today.icons[i]) DestroyIcon(today.icons[i]);
    today.icons[i] = nullptr;
  }
  today.iconCount = 0;
  if (today.pressed) today.pressed = false;
}

// The host draws its own background into this window's DC, so the item looks transparent.
// Answering 1 tells the system that erasing is done.
LRESULT OnEraseBackground(HWND window, HDC dc) {
  TODAYDRAWWATERMARKINFO watermark = {};
  watermark.hdc = dc;
  GetClientRect(window, &watermark.rc);
  watermark.hwnd = window;
  SendMessageW(GetParent(window), TODAYM_DRAWWATERMARK, 0, reinterpret_cast<LPARAM>(&watermark));
  return 1;
}

}  // namespace

// Fields not named here become zero or null. A tabWidth of -1 makes the first paint measure the
// tabs, and a divertIndex of -1 stands for no divert, since 0 is already a valid index.
void ResetTodayItemState() {
  today = TodayItemState{};
  today.firstQuery = true;
  today.listLoadPending = true;
  today.fontHeight = 11;
  today.tabWidth = -1;
  today.largeIcons = true;
  today.batteryPercent = 100;
  today.memoryPercent = 100;
  today.availBytes = 134217728;
  today.showAmount = true;
  today.divertIndex = -1;
  today.prevDivertIndex = -1;
  today.noConditionalNumbers = true;
}

// The window goes first: a class with windows cannot be unregistered, and WM_DESTROY still needs
// the icons' owner and this procedure in place. It does no harm when no window was made.
void ReleaseTodayLibrary() {
  if (today.itemWindow && IsWindow(today.itemWindow)) DestroyWindow(today.itemWindow);
  today.itemWindow = nullptr;
  if (classRegistered) UnregisterClassW(kItemClassName, today.moduleInstance);
  classRegistered = false;
  FreeShortcutList();
}

// Searches the direct children by class name, ignoring case, so it also finds a window that
// today.itemWindow does not know about. Answers null when there is none.
HWND FindOldItemWindow(HWND parentWindow) {
  for (HWND child = GetWindow(parentWindow, GW_CHILD); child && IsChild(parentWindow, child);
       child = GetWindow(child, GW_HWNDNEXT)) {
    WCHAR name[256] = {};
    GetClassNameW(child, name, 256);
    if (EqualNoCase(name, kItemClassName)) return child;
  }
  return nullptr;
}

HWND InitializeCustomItem(TODAYLISTITEM* item, HWND parentWindow) {
  if (!item || !item->fEnabled) return nullptr;
  // Removes an earlier item before the new one is made, so the host never shows two.
  if (HWND old = FindOldItemWindow(parentWindow)) DestroyWindow(old);
  today.moduleInstance = item->hinstDLL;
  instanceHandle = item->hinstDLL;
  // Needs today.moduleInstance, set just above, for the class's instance.
  RegisterItemClass();
  LoadRingDirectory();
  today.fontHeight = 11;
  today.itemWindow =
      CreateWindowExW(0, kItemClassName, u"MOBRATodayScreen", WS_CHILD | WS_VISIBLE, CW_USEDEFAULT,
                      CW_USEDEFAULT, GetSystemMetrics(SM_CXSCREEN), kItemHeight, parentWindow,
                      nullptr, today.moduleInstance, nullptr);
  if (!today.itemWindow) return nullptr;
  ShowWindow(today.itemWindow, SW_SHOW);
  UpdateWindow(today.itemWindow);
  return today.itemWindow;
}

LRESULT TodayWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      // CreateWindowExW has not returned yet, and OnCreate sends a message to today.itemWindow, so
      // the handle is stored here first.
      today.itemWindow = window;
      OnCreate();
      return 0;
    case WM_DESTROY:
      OnDestroy();
      // The comparison keeps the handle of a newer window when an older one is destroyed late.
      if (today.itemWindow == window) today.itemWindow = nullptr;
      return 0;
    case WM_PAINT: PaintTodayItem(window); return 0;
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_ERASEBKGND: return OnEraseBackground(window, reinterpret_cast<HDC>(wParam));
    case WM_WINDOWPOSCHANGED:
      if (!today.firstQuery) SendMessageW(window, WM_USER, 1, 0);
      return 0;
    case WM_LBUTTONDOWN:
      // The casts keep the sign: with the stylus captured a coordinate can be negative, and 0xFFFB
      // must arrive as -5, not 65531.
      OnPenDown(window, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      return 0;
    case WM_LBUTTONUP:
      OnPenUp(window, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      return 0;
    case WM_USER: LoadShortcutIcons(); return 0;
    case WM_TODAYCUSTOM_CLEARCACHE: return 0;
    case WM_TODAYCUSTOM_QUERYREFRESHCACHE:
      return RefreshCheck(reinterpret_cast<TODAYLISTITEM*>(wParam));
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

// Posts without waiting for an answer; when the resident program's window is not found the message
// is dropped silently.
void PostToResident(UINT message, WPARAM wParam, LPARAM lParam) {
  if (HWND resident = FindWindowW(u"__KIVOPLUS__", nullptr))
    PostMessageW(resident, message, wParam, lParam);
}

std::intptr_t CustomItemOptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_INITDIALOG) return DefWindowProcW(dialog, message, wParam, lParam);
  // The parent is looked up while the dialog still exists. The dialog itself never stays open: it
  // passes the request on and ends during its own initialisation.
  PostToResident(MSG_SHOW_OPTIONS_FOR, 0, reinterpret_cast<LPARAM>(GetParent(dialog)));
  EndDialog(dialog, IDOK);
  return 1;
}
