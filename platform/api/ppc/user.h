// The window manager: window classes, windows and their tree, z-order, activation and focus,
// message queues and messages, timers, invalidation and painting. Message numbers are in
// ppc/messages.h, styles and flag values in ppc/windowstyles.h.
//
// Every window belongs to the thread that created it; its procedure always runs on that thread.
// A message sent to a window of another thread waits until that thread has handled it, and the
// sender keeps handling messages sent to its own windows meanwhile.
#pragma once

#include "ppc/gdi.h"
#include "ppc/kernel.h"
#include "ppc/messages.h"
#include "ppc/types.h"
#include "ppc/windowstyles.h"

struct PpcMenu_;
using HMENU = PpcMenu_*;
using ATOM = WORD;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);

// A class name given as an atom instead of a string.
#define MAKEINTATOM(atom) \
  (reinterpret_cast<LPCWSTR>(static_cast<std::uintptr_t>(static_cast<WORD>(atom))))

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;  // virtual milliseconds since boot when the message was queued
  POINT pt;    // the stylus position then, in screen coordinates
};
using LPMSG = MSG*;

struct WNDCLASSW {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCWSTR lpszMenuName;
  LPCWSTR lpszClassName;
};

struct CREATESTRUCTW {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCWSTR lpszName;
  LPCWSTR lpszClass;
  DWORD dwExStyle;
};
using LPCREATESTRUCTW = CREATESTRUCTW*;

struct WINDOWPOS {
  HWND hwnd;
  HWND hwndInsertAfter;
  int x;
  int y;
  int cx;
  int cy;
  UINT flags;
};

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;  // TRUE when WM_ERASEBKGND did not erase and the painter should
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};

// --- Classes -----------------------------------------------------------------------------------

// A class belongs to the registering process; its windows may be created by that process only.
PPCAPI ATOM RegisterClassW(const WNDCLASSW* windowClass);
PPCAPI BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance);
PPCAPI BOOL GetClassInfoW(HINSTANCE instance, LPCWSTR className, WNDCLASSW* windowClass);
// The class name of any window of the device. Returns the characters copied, without the NUL.
PPCAPI int GetClassNameW(HWND window, LPWSTR className, int maxCount);

// --- Windows -----------------------------------------------------------------------------------

// `parent` is the parent of a WS_CHILD window and the owner of a top-level one. Non-client
// areas are minimal: WS_BORDER, WS_DLGFRAME (so WS_CAPTION) and WS_EX_CLIENTEDGE give a
// one-pixel frame; the title is shown by the navigation bar, not on the window.
PPCAPI HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style,
                            int x, int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param);
inline HWND CreateWindowW(LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                          int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                          LPVOID param) {
  return CreateWindowExW(0, className, windowName, style, x, y, width, height, parent, menu,
                         instance, param);
}
// Only the thread that owns a window may destroy it.
PPCAPI BOOL DestroyWindow(HWND window);
PPCAPI BOOL IsWindow(HWND window);
PPCAPI BOOL IsChild(HWND parent, HWND window);
// The parent of a child window, the owner of an owned top-level window, else NULL.
PPCAPI HWND GetParent(HWND window);
PPCAPI HWND GetWindow(HWND window, UINT relation);
PPCAPI HWND GetDesktopWindow();
// Top-level windows only. Either argument may be NULL; the class is compared ignoring case, the
// title exactly.
PPCAPI HWND FindWindowW(LPCWSTR className, LPCWSTR windowName);
PPCAPI BOOL EnumWindows(WNDENUMPROC callback, LPARAM param);
PPCAPI BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM param);
PPCAPI DWORD GetWindowThreadProcessId(HWND window, LPDWORD processId);

PPCAPI int GetWindowTextW(HWND window, LPWSTR text, int maxCount);
PPCAPI BOOL SetWindowTextW(HWND window, LPCWSTR text);
PPCAPI int GetWindowTextLengthW(HWND window);

// Values are pointer-sized: GWL_WNDPROC returns and takes the procedure itself. Each offset of
// the extra bytes holds one value of its own, so a pointer stored at DWL_DLGPROC does not spill
// into DWL_USER.
PPCAPI LONG_PTR GetWindowLongW(HWND window, int index);
PPCAPI LONG_PTR SetWindowLongW(HWND window, int index, LONG_PTR value);
PPCAPI LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam,
                               LPARAM lParam);
PPCAPI LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

PPCAPI HWND GetDlgItem(HWND dialog, int id);
PPCAPI int GetDlgCtrlID(HWND window);

// --- Placement ---------------------------------------------------------------------------------

PPCAPI BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height,
                         UINT flags);
PPCAPI BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
// Returns whether the window was visible before.
PPCAPI BOOL ShowWindow(HWND window, int command);
// Visible when the window and all its parents are.
PPCAPI BOOL IsWindowVisible(HWND window);
PPCAPI BOOL IsWindowEnabled(HWND window);
// Returns whether the window was disabled before.
PPCAPI BOOL EnableWindow(HWND window, BOOL enable);
PPCAPI BOOL BringWindowToTop(HWND window);
PPCAPI BOOL GetWindowRect(HWND window, LPRECT rect);
PPCAPI BOOL GetClientRect(HWND window, LPRECT rect);
PPCAPI BOOL ClientToScreen(HWND window, LPPOINT point);
PPCAPI BOOL ScreenToClient(HWND window, LPPOINT point);
// Returns the offset applied: its low word is x, its high word y.
PPCAPI int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);
// The deepest visible, enabled window at a screen point.
PPCAPI HWND WindowFromPoint(POINT point);
// The child of `parent` (or `parent` itself) at a point in its client coordinates, hidden and
// disabled children included.
PPCAPI HWND ChildWindowFromPoint(HWND parent, POINT point);
PPCAPI int GetSystemMetrics(int index);

// --- Activation, focus, capture ----------------------------------------------------------------

// The handle with its lowest bit set, (HWND)((uintptr_t)window | 1), also raises the window's
// owned pop-ups above it.
PPCAPI BOOL SetForegroundWindow(HWND window);
PPCAPI HWND GetForegroundWindow();
PPCAPI HWND SetActiveWindow(HWND window);
PPCAPI HWND GetActiveWindow();
PPCAPI HWND SetFocus(HWND window);
PPCAPI HWND GetFocus();
// The state of a key: bit 15 set while it is held down. The handset reports the keys' state
// at the time of the call (as GetAsyncKeyState does), not as of the message being handled.
PPCAPI SHORT GetKeyState(int virtualKey);
PPCAPI SHORT GetAsyncKeyState(int virtualKey);
PPCAPI HWND SetCapture(HWND window);
PPCAPI BOOL ReleaseCapture();
PPCAPI HWND GetCapture();

// --- Messages ----------------------------------------------------------------------------------

PPCAPI BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
PPCAPI BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
// A send to a window whose thread has ended returns 0.
PPCAPI LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Like SendMessageW, but does not wait for a window of another thread.
PPCAPI BOOL SendNotifyMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Order of retrieval: sent messages (handled inside the call), posted messages, stylus and key
// input, WM_PAINT, WM_TIMER. Returns 0 for WM_QUIT, -1 on an invalid window filter.
PPCAPI BOOL GetMessageW(LPMSG msg, HWND window, UINT filterMin, UINT filterMax);
PPCAPI BOOL PeekMessageW(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT remove);
PPCAPI BOOL WaitMessage();
PPCAPI BOOL TranslateMessage(const MSG* msg);
PPCAPI LRESULT DispatchMessageW(const MSG* msg);
PPCAPI void PostQuitMessage(int exitCode);
// Returns WAIT_OBJECT_0 + count when a message is waiting.
PPCAPI DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll,
                                       DWORD milliseconds, DWORD wakeMask);
PPCAPI DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD milliseconds,
                                         DWORD wakeMask, DWORD flags);
PPCAPI DWORD GetMessagePos();
PPCAPI LONG GetMessageTime();
PPCAPI BOOL InSendMessage();
PPCAPI BOOL ReplyMessage(LRESULT result);
// 0xC000 .. 0xFFFF; the same name gives the same number on the whole device.
PPCAPI UINT RegisterWindowMessageW(LPCWSTR name);

// --- Timers ------------------------------------------------------------------------------------

// With a window, returns `id` (setting an existing id restarts it); without one, returns a new
// id. A timer that falls behind fires once, then runs on from the time it fired.
PPCAPI UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure);
PPCAPI BOOL KillTimer(HWND window, UINT_PTR id);

// --- Invalidation and painting -----------------------------------------------------------------

PPCAPI BOOL InvalidateRect(HWND window, LPCRECT rect, BOOL erase);
PPCAPI BOOL ValidateRect(HWND window, LPCRECT rect);
PPCAPI BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL erase);
PPCAPI BOOL UpdateWindow(HWND window);
// The region argument must be NULL: update areas are rectangles on this handset.
PPCAPI BOOL RedrawWindow(HWND window, LPCRECT rect, HGDIOBJ region, UINT flags);
PPCAPI HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
PPCAPI BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
// A DC over the screen with the window's client origin, clipped to its visible part.
PPCAPI HDC GetDC(HWND window);
// The same for the whole window, frame included.
PPCAPI HDC GetWindowDC(HWND window);
PPCAPI int ReleaseDC(HWND window, HDC dc);
