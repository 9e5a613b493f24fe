// Starting programs and control panel pages, and the worker that taps a control of the system
// dialog a started program brings up.
#include "ppc/files.h"
#include "profiles/KivoRegistry.h"
#include "profiles/WindowNames.h"
#include "today/Today.h"

namespace {

// Half a second passes before the first search, then up to ten searches with nine pauses between
// them, so a dialog that never comes is given up after about 9.5 seconds.
constexpr DWORD kFirstWaitMs = 500;
constexpr int kSearchAttempts = 10;
constexpr DWORD kSearchPauseMs = 1000;
constexpr DWORD kVisiblePollMs = 50;
// The dialog may take as long to show as the search took to find it, and no longer.
constexpr DWORD kVisibleGiveUpMs = kSearchAttempts * kSearchPauseMs;

struct DialogSearch {
  int controlId;
  HWND found;
};

// Returning TRUE lets EnumWindows go on and FALSE ends it at the first match. Class and control id
// must both fit, so other open dialogs are passed over.
BOOL FindDialogWithControl(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<DialogSearch*>(param);
  if (!ClassNameIs(window, u"Dialog") || !GetDlgItem(window, search->controlId)) return TRUE;
  search->found = window;
  return FALSE;
}

}  // namespace

void StartProgram(const WCHAR* program, const WCHAR* commandLine) {
  WCHAR line[MAX_PATH] = {};
  if (commandLine) CopyString(line, MAX_PATH, commandLine);
  PROCESS_INFORMATION info = {};
  if (CreateProcessW(program, commandLine ? line : nullptr, nullptr, nullptr, FALSE, 0, nullptr,
                     nullptr, nullptr, &info)) {
    // Closing the handles doesn't end the program; left open, they would leak with each start.
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
  }
}

void OpenControlPanelPage(const WCHAR* page) { StartProgram(u"\\Windows\\ctlpnl.exe", page); }

DWORD TapDialogLater(LPVOID parameter) {
  // The thread owns the request. Copying it and freeing it at once means that no later return has
  // to clean up.
  auto* owned = static_cast<TapRequest*>(parameter);
  const TapRequest request = *owned;
  delete owned;
  Sleep(kFirstWaitMs);
  DialogSearch search = {request.controlId, nullptr};
  for (int attempt = 0;; ++attempt) {
    EnumWindows(FindDialogWithControl, reinterpret_cast<LPARAM>(&search));
    if (search.found) break;
    if (attempt + 1 == kSearchAttempts) return 0;
    Sleep(kSearchPauseMs);
  }
  const DWORD start = GetTickCount();
  while (!IsWindowVisible(search.found)) {
    // The dialog can be destroyed during the wait. The unsigned difference stays right when
    // GetTickCount wraps to zero.
    if (!IsWindow(search.found) || GetTickCount() - start >= kVisibleGiveUpMs) return 0;
    Sleep(kVisiblePollMs);
  }
  RECT client = {};
  GetClientRect(search.found, &client);
  // In a client area 240 wide, x = -30 gives 210; y works the same way from the bottom.
  const int x = request.x >= 0 ? request.x : client.right + request.x;
  const int y = request.y >= 0 ? request.y : client.bottom + request.y;
  HWND control = GetDlgItem(search.found, request.controlId);
  if (!control) return 0;
  const LPARAM point = static_cast<LPARAM>((x & 0xFFFF) | ((y & 0xFFFF) << 16));
  // SendMessageW returns only after the control has handled the press, so the release can't
  // overtake it.
  SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, point);
  SendMessageW(control, WM_LBUTTONUP, 0, point);
  return 0;
}

void StartTapDialogLater(int controlId, int x, int y) {
  auto* request = new TapRequest{controlId, x, y};
  HANDLE thread = CreateThread(nullptr, 0, TapDialogLater, request, 0, nullptr);
  // Only a thread that has started frees the request; otherwise it must be freed here.
  if (thread)
    CloseHandle(thread);
  else
    delete request;
}
