// The quick menu window: the running programs with their icons above an "Options" row. A tap
// on a program brings it to the front, tap-and-hold offers Close, Close All, Activate and
// Refresh. The list is collected on a worker thread so that the box shows at once; the worker
// hands its finished record back to the box's thread, which swaps it in between paints.
#include <cstdlib>

#include "KivoplusIds.h"
#include "Resident.h"
#include "resident/TaskList.h"
#include "ppc/aygshell.h"
#include "ppc/commctrl.h"
#include "ppc/listbox.h"
#include "ppc/menus.h"
#include "ppc/resources.h"

namespace {

// The box's own messages: collect the list again; a worker's collection is ready.
enum : UINT { kMsgCollectTasks = 1024, kMsgTasksCollected = 1025 };
enum : int { kTitleList = 1, kClassList = 2 };
constexpr int kRowHeight = 16;
constexpr int kFirstRowY = 7;
// A program asked to close gets this long to do so before the list is collected anyway.
constexpr DWORD kCloseWaitMs = 3000;
constexpr DWORD kCloseWaitStepMs = 50;

const WCHAR kFooter[] = u"Kivo Plus for Mobra";
const WCHAR kShortFooter[] = u"Kivo Plus";

// State of the one box (GUI thread only, but for the worker's hand-over slot).
HWND taskTitles = nullptr;
HWND taskClasses = nullptr;
HIMAGELIST taskImages = nullptr;  // the quick menu's own list, shared with no dialog
HWND quickMenuWindow = nullptr;
int firstVisibleTask = 0;
int selectedTask = 0;
bool contextMenuOpen = false;
bool collecting = false;
bool collectAgain = false;
// Windows asked to close since the last collection started: the next collection waits for them.
HWND closingWindows[kTaskMax] = {};
int closingCount = 0;
// The newest finished collection, waiting for the box's thread to take it over.
std::atomic<CollectedTasks*> finishedTasks{nullptr};

struct CollectRequest {
  HWND box;
  int closingCount;
  HWND closing[kTaskMax];
};

DWORD TaskListThread(LPVOID param) {
  auto* request = static_cast<CollectRequest*>(param);
  for (int i = 0; i < request->closingCount; ++i) {
    const DWORD start = GetTickCount();
    while (IsWindow(request->closing[i]) && GetTickCount() - start < kCloseWaitMs)
      Sleep(kCloseWaitStepMs);
  }
  auto* tasks = static_cast<CollectedTasks*>(std::calloc(1, sizeof(CollectedTasks)));
  if (tasks) {
    tasks->box = request->box;
    CollectTasks(tasks);
    FreeCollectedTasks(finishedTasks.exchange(tasks));
  }
  PostMessageW(request->box, kMsgTasksCollected, 0, 0);
  std::free(request);
  return 0;
}

void StartCollection(HWND box) {
  if (collecting) {
    // One collection at a time: this request is served when the running one is done.
    collectAgain = true;
    return;
  }
  auto* request = static_cast<CollectRequest*>(std::calloc(1, sizeof(CollectRequest)));
  if (!request) return;
  request->box = box;
  request->closingCount = closingCount;
  for (int i = 0; i < closingCount; ++i) request->closing[i] = closingWindows[i];
  closingCount = 0;
  HANDLE thread = CreateThread(nullptr, 0, TaskListThread, request, 0, nullptr);
  if (!thread) {
    std::free(request);
    return;
  }
  CloseHandle(thread);
  collecting = true;
}

void TakeCollection(HWND box) {
  CollectedTasks* tasks = finishedTasks.exchange(nullptr);
  if (tasks && tasks->box == box) {
    SendMessageW(taskTitles, LB_RESETCONTENT, 0, 0);
    SendMessageW(taskClasses, LB_RESETCONTENT, 0, 0);
    for (int i = 0; i < tasks->count; ++i) {
      SendMessageW(taskTitles, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(tasks->titles[i]));
      SendMessageW(taskClasses, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(tasks->classes[i]));
    }
    if (taskImages) ImageList_Destroy(taskImages);
    taskImages = tasks->images;
    tasks->images = nullptr;
    InvalidateRect(box, nullptr, FALSE);
  }
  FreeCollectedTasks(tasks);
  collecting = false;
  if (collectAgain) {
    collectAgain = false;
    StartCollection(box);
  }
}

int TaskCount() {
  return taskTitles ? static_cast<int>(SendMessageW(taskTitles, LB_GETCOUNT, 0, 0)) : 0;
}

// The top-level window of that row, found again by its class and title.
HWND TaskWindow(int row) {
  if (row < 0 || row >= TaskCount()) return nullptr;
  WCHAR title[kTaskTextMax + 1] = {};
  WCHAR className[kTaskTextMax + 1] = {};
  if (SendMessageW(taskTitles, LB_GETTEXTLEN, row, 0) > kTaskTextMax ||
      SendMessageW(taskClasses, LB_GETTEXTLEN, row, 0) > kTaskTextMax)
    return nullptr;
  SendMessageW(taskTitles, LB_GETTEXT, row, reinterpret_cast<LPARAM>(title));
  SendMessageW(taskClasses, LB_GETTEXT, row, reinterpret_cast<LPARAM>(className));
  return FindWindowW(className, title);
}

void BringToFront(HWND window) {
  // The low bit asks for the window's owned windows to come along.
  SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<std::uintptr_t>(window) | 1));
}

// Programs close themselves: another program's window is asked, never destroyed from here.
void AskToClose(HWND window) {
  if (!window) return;
  PostMessageW(window, WM_CLOSE, 0, 0);
  if (closingCount < kTaskMax) closingWindows[closingCount++] = window;
}

HFONT CreateTahoma(HDC dc, int points, LONG weight, BYTE quality) {
  LOGFONTW font = {};
  font.lfHeight = -(points * GetDeviceCaps(dc, LOGPIXELSY)) / 72;
  font.lfWeight = weight;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfQuality = quality;
  const WCHAR face[] = u"Tahoma";
  for (int i = 0; face[i]; ++i) font.lfFaceName[i] = face[i];
  return CreateFontIndirectW(&font);
}

void Line(HDC dc, int x1, int y1, int x2, int y2) {
  POINT points[2] = {{x1, y1}, {x2, y2}};
  Polyline(dc, points, 2);
}

void PaintBackground(HDC dc, const RECT& client) {
  HBITMAP bitmap = LoadBitmapW(instanceHandle, MAKEINTRESOURCE(kBitmapQuickMenu));
  if (!bitmap) return;
  BITMAP size = {};
  GetObjectW(bitmap, sizeof size, &size);
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, bitmap);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  BitBlt(dc, client.left, client.top, width, height, source, size.bmWidth - width,
         size.bmHeight - height, SRCCOPY);
  SelectObject(source, old);
  DeleteDC(source);
  DeleteObject(bitmap);
}

void PaintFrame(HDC dc, const RECT& c) {
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  Rectangle(dc, c.left, c.top, c.right, c.bottom);
  HPEN grey = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
  HPEN light = CreatePen(PS_SOLID, 1, RGB(192, 192, 192));
  SelectObject(dc, grey);
  Line(dc, 4, 4, c.right - 5, 4);
  Line(dc, 4, 4, 4, c.bottom - 5);
  Line(dc, 5, c.bottom - 28, c.right - 6, c.bottom - 28);
  SelectObject(dc, light);
  Line(dc, 4, c.bottom - 5, c.right - 5, c.bottom - 5);
  Line(dc, c.right - 5, 4, c.right - 5, c.bottom - 5);
  Line(dc, 5, c.bottom - 27, c.right - 6, c.bottom - 27);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(grey);
  DeleteObject(light);
}

void PaintRows(HDC dc, const RECT& c) {
  HFONT font = CreateTahoma(dc, 9, FW_NORMAL, DEFAULT_QUALITY);
  HGDIOBJ old = SelectObject(dc, font);
  const int count = TaskCount();
  for (int index = firstVisibleTask, y = kFirstRowY; index < count && y < c.bottom - 44;
       ++index, y += kRowHeight) {
    if (taskImages) ImageList_Draw(taskImages, index, dc, 7, y, ILD_TRANSPARENT);
    WCHAR title[kTaskTextMax + 1] = {};
    if (SendMessageW(taskTitles, LB_GETTEXTLEN, index, 0) <= kTaskTextMax)
      SendMessageW(taskTitles, LB_GETTEXT, index, reinterpret_cast<LPARAM>(title));
    RECT box = {c.left + 24, c.top + y, c.right - 7, c.top + y + kRowHeight};
    DrawTextW(dc, title, -1, &box, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  SelectObject(dc, old);
  DeleteObject(font);
}

void PaintOptionsAndFooter(HDC dc, const RECT& c) {
  HICON icon = reinterpret_cast<HICON>(
      LoadImageW(instanceHandle, MAKEINTRESOURCE(kIconOptions), IMAGE_ICON, 0, 0, 0));
  if (icon) {
    DrawIconEx(dc, c.left + 7, c.bottom - 24, icon, 0, 0, 0, nullptr, DI_NORMAL);
    DestroyIcon(icon);
  }
  HFONT bold = CreateTahoma(dc, 8, FW_BOLD, DEFAULT_QUALITY);
  HGDIOBJ old = SelectObject(dc, bold);
  RECT options = {c.left + 24, c.bottom - 24, c.right - 6, c.bottom - 12};
  DrawTextW(dc, u"Options", -1, &options, DT_LEFT | DT_TOP | DT_SINGLELINE);
  HFONT small = CreateTahoma(dc, 5, FW_BOLD, CLEARTYPE_QUALITY);
  SelectObject(dc, small);
  const COLORREF oldColour = SetTextColor(dc, RGB(128, 128, 200));
  RECT footer = {c.left + 6, c.bottom - 12, c.right - 6, c.bottom - 4};
  DrawTextW(dc, footer.right - footer.left <= 120 ? kShortFooter : kFooter, -1, &footer,
            DT_RIGHT | DT_TOP | DT_SINGLELINE);
  SetTextColor(dc, oldColour);
  SelectObject(dc, old);
  DeleteObject(small);
  DeleteObject(bold);
}

void OnPaint(HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  RECT client;
  GetClientRect(window, &client);
  if (dc) {
    PaintBackground(dc, client);
    PaintFrame(dc, client);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    PaintRows(dc, client);
    PaintOptionsAndFooter(dc, client);
    SetBkMode(dc, oldMode);
  }
  EndPaint(window, &paint);
}

void ShowTaskMenu(HWND window, int x, int y) {
  HMENU menu = LoadMenuW(instanceHandle, MAKEINTRESOURCE(kMenuTaskAndCard));
  if (!menu) return;
  HMENU popup = GetSubMenu(menu, 0);
  if (popup) {
    RECT box;
    GetWindowRect(window, &box);
    contextMenuOpen = true;
    TrackPopupMenuEx(popup, TPM_RIGHTALIGN | TPM_BOTTOMALIGN, box.left + x, box.top + y, window,
                     nullptr);
    contextMenuOpen = false;
  }
  DestroyMenu(menu);
}

void OnTap(HWND window, int x, int y) {
  RECT c;
  GetClientRect(window, &c);
  if (x < c.left + 7 || x > c.right - 7) return;
  if (y >= c.top + kFirstRowY && y <= c.bottom - 28) {
    const int shown = (y - c.top - kFirstRowY) / kRowHeight;
    const int row = firstVisibleTask + shown;
    // Only drawn rows answer: a row is drawn when it starts above the bottom strip.
    if (row >= TaskCount() || kFirstRowY + shown * kRowHeight >= c.bottom - 44) return;
    SHRGINFO gesture = {};
    gesture.cbSize = sizeof gesture;
    gesture.hwndClient = window;
    gesture.ptDown = {x, y};
    gesture.dwFlags = SHRG_RETURNCMD;
    if (SHRecognizeGesture(&gesture) == GN_CONTEXTMENU) {
      selectedTask = row;
      ShowTaskMenu(window, x, y);
    } else if (HWND task = TaskWindow(row)) {
      BringToFront(task);
    }
    return;
  }
  if (y >= c.bottom - 24 && y < c.bottom - 12) {
    DestroyWindow(window);
    PostMessageW(mainWindow, MSG_SHOW_OPTIONS, 0, 0);
  }
}

void OnCommand(HWND window, UINT command) {
  switch (command) {
    case kCommandTaskClose:
      if (HWND task = TaskWindow(selectedTask)) {
        AskToClose(task);
        PostMessageW(window, kMsgCollectTasks, 0, 0);
      }
      break;
    case kCommandTaskCloseAll:
      for (int row = 0; row < TaskCount(); ++row) AskToClose(TaskWindow(row));
      PostMessageW(window, kMsgCollectTasks, 0, 0);
      break;
    case kCommandTaskActivate:
      if (HWND task = TaskWindow(selectedTask)) BringToFront(task);
      break;
    case kCommandTaskRefresh: PostMessageW(window, kMsgCollectTasks, 0, 0); break;
    default: break;
  }
}

HWND CreateHiddenList(HWND box, int id) {
  return CreateWindowExW(0, u"listbox", nullptr, WS_CHILD | WS_VISIBLE, 2048, 2048, 10, 10, box,
                         reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), instanceHandle,
                         nullptr);
}

}  // namespace

LRESULT QuickMenuWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      // The two lists only hold the strings; they sit far outside the box, never seen.
      taskTitles = CreateHiddenList(window, kTitleList);
      taskClasses = CreateHiddenList(window, kClassList);
      firstVisibleTask = 0;
      collecting = false;
      collectAgain = false;
      closingCount = 0;
      SendMessageW(window, kMsgCollectTasks, 0, 0);
      return 0;
    case kMsgCollectTasks:
      quickMenuWindow = window;
      StartCollection(window);
      return 0;
    case kMsgTasksCollected: TakeCollection(window); return 0;
    case WM_PAINT: OnPaint(window); return 0;
    case WM_ERASEBKGND: return 1;  // the background bitmap covers the whole box
    case WM_LBUTTONDOWN:
      OnTap(window, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      return 0;
    case WM_COMMAND: OnCommand(window, LOWORD(wParam)); return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE && !contextMenuOpen) DestroyWindow(window);
      return 0;
    case WM_SETTINGCHANGE: DestroyWindow(window); return 0;
    case WM_DESTROY:
      if (taskTitles) DestroyWindow(taskTitles);
      if (taskClasses) DestroyWindow(taskClasses);
      taskTitles = taskClasses = nullptr;
      if (taskImages) ImageList_Destroy(taskImages);
      taskImages = nullptr;
      quickMenuWindow = nullptr;
      FreeCollectedTasks(finishedTasks.exchange(nullptr));
      return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}
