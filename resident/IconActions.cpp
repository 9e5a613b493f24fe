/*
 * Carries out what a tap or a private message asks for: starting programs, showing the quick menu
 * and tips, and driving windows of other programs by finding them and sending them messages. The
 * divert and phone profile choices open a list and pass the result on to the divert engine or to
 * ApplyPhoneProfile. Waiting is done in two ways: the alarm page is polled in a loop that holds
 * the calling thread, while the messenger sign-in posts its next step to the main window. Step 0
 * of the sign-in must run first, since it records what step 1 reads.
 */
#include "resident/IconActions.h"

#include "KivoplusIds.h"
#include "Resident.h"
#include "divert/DivertEngine.h"
#include "profiles/SoundSettings.h"
#include "profiles/WindowNames.h"
#include "resident/MainHandlers.h"
#include "resident/NotificationIcons.h"
#include "resident/SettingsStore.h"
#include "ppc/dialogs.h"
#include "ppc/resources.h"

namespace {

// The alarm page comes up in another program; it is looked for this often and this long.
constexpr DWORD kAlarmPollMs = 50;
constexpr DWORD kAlarmGiveUpMs = 10'000;
constexpr UINT kMessengerSignInCommand = 204;
// The messenger's sign-in dialog is looked for again this often, and no longer than this after
// the sign-in command: a messenger that takes its time must be let run, and one that never
// shows the dialog (it was signed in meanwhile, so the command signed it out) must not keep
// the program looking for ever.
constexpr DWORD kSignInPollMs = 50;
constexpr DWORD kSignInGiveUpMs = 10'000;
DWORD signInStartedAt = 0;  // GUI thread only

struct DialogSearch {
  int childId;
  HWND found;
};

// EnumWindows callback: FALSE stops the search at the first match, which `found` then holds; TRUE
// goes on to the next window.
BOOL FindDialogWithChild(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<DialogSearch*>(param);
  if (ClassNameIs(window, u"Dialog") && GetDlgItem(window, search->childId)) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

void ShowTip(WPARAM kind, const WCHAR* text) {
  HWND tip = CreateWindowExW(0, u"MOBRAAOTips", nullptr, WS_VISIBLE, 0, 0, 0, 0, nullptr, nullptr,
                             instanceHandle, nullptr);
  if (!tip) return;
  // Sent rather than posted, so the callers' stack buffers still exist while the tip window
  // handles the text.
  SendMessageW(tip, MSG_TIP_SET_TEXT, kind, reinterpret_cast<LPARAM>(text));
  ShowWindow(tip, SW_SHOW);
  UpdateWindow(tip);
  SetForegroundWindow(WithOwnedWindows(tip));
}

}  // namespace

HWND WithOwnedWindows(HWND window) {
  return reinterpret_cast<HWND>(reinterpret_cast<std::uintptr_t>(window) | 1);
}

void StartProgram(LPCWSTR program, LPCWSTR commandLine) {
  WCHAR line[260] = {};
  if (commandLine) {
    int i = 0;
    // CreateProcessW may write to its command line, so it gets this copy, cut to 259 characters.
    for (; i < 259 && commandLine[i]; ++i) line[i] = commandLine[i];
    line[i] = 0;
  }
  PROCESS_INFORMATION info = {};
  if (CreateProcessW(program, commandLine ? line : nullptr, nullptr, nullptr, FALSE, 0, nullptr,
                     nullptr, nullptr, &info)) {
    // Closing both handles does not end the program; it only keeps them from leaking.
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
  }
}

void ToggleQuickMenu() {
  if (HWND menu = FindWindowW(u"MOBRAAOMenu", nullptr)) {
    DestroyWindow(menu);
    return;
  }
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  // The menu is at least 140 wide and at most 140 high: a 240 x 320 screen gives 140 x 140 at
  // (100, 154).
  const int width = screenWidth / 2 > 140 ? screenWidth / 2 : 140;
  const int height = screenHeight / 2 < 140 ? screenHeight / 2 : 140;
  HWND menu = CreateWindowExW(0, u"MOBRAAOMenu", nullptr, WS_VISIBLE, screenWidth - width,
                              screenHeight - height - 26, width, height, nullptr, nullptr,
                              instanceHandle, nullptr);
  if (!menu) return;
  ShowWindow(menu, SW_SHOW);
  UpdateWindow(menu);
  SetForegroundWindow(WithOwnedWindows(menu));
}

void OpenAlarmPage() {
  StartProgram(u"\\Windows\\ctlpnl.exe", u"cplmain.cpl,16,1");
  // The page is another program's window: wait for it, but not forever.
  DialogSearch search = {kControlAlarmPage, nullptr};
  const DWORD start = GetTickCount();
  for (;;) {
    // Cleared on each round, so a window found earlier but gone since is not used.
    search.found = nullptr;
    EnumWindows(FindDialogWithChild, reinterpret_cast<LPARAM>(&search));
    if (search.found && IsWindowVisible(search.found)) break;
    // Unsigned subtraction stays right when the tick count wraps past zero.
    if (GetTickCount() - start >= kAlarmGiveUpMs) return;
    Sleep(kAlarmPollMs);
  }
  HWND control = GetDlgItem(search.found, kControlAlarmPage);
  RECT client;
  GetClientRect(control, &client);
  const LPARAM point = MAKELPARAM(80, client.bottom - 10);
  SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, point);
  SendMessageW(control, WM_LBUTTONUP, 0, point);
}

void ShowBatteryTip() {
  WCHAR text[64];
  FormatText(text, 64, "Battery: %d%%", batteryPercent.load());
  ShowTip(kTipBattery, text);
}

void FormatMemoryTip(WCHAR* buffer, int size, int percent, DWORD available) {
  // The tests are strict: 1572864 shows as 1.5M, but exactly 1048576 still shows as 1024.0K.
  if (available > 1048576)
    FormatText(buffer, size, "Memory: %d%% %0.1fM", percent, available / 1048576.0);
  else if (available > 1024)
    FormatText(buffer, size, "Memory: %d%% %0.1fK", percent, available / 1024.0);
  else
    FormatText(buffer, size, "Memory: %d%% %d", percent, static_cast<int>(available));
}

void ShowMemoryTip() {
  WCHAR text[64];
  FormatMemoryTip(text, 64, memoryFreePercent.load(), availableBytes.load());
  ShowTip(kTipMemory, text);
}

void BringMessengerToFront() {
  if (HWND messenger = FindWindowW(u"MSIM_WNDCLASSNAME", nullptr))
    SetForegroundWindow(WithOwnedWindows(messenger));
}

void ChooseDivertProfile() {
  if (divertInProgress.load()) {
    MessageBoxW(nullptr,
                u"Cannot access divert profile while call divert in progress, please wait.",
                appTitle, MB_OK | MB_ICONINFORMATION | MB_TOPMOST);
    return;
  }
  // Read before the list opens, because the list may change currentDivertProfile; without a
  // network this value is put back and saved.
  const int old = currentDivertProfile.load();
  if (!RunDivertProfileList(GetForegroundWindow())) return;
  if (networkAvailable.load()) {
    StartDivertApply(currentDivertProfile.load());
  } else {
    currentDivertProfile = old;
    SaveSettings();
  }
}

void ChoosePhoneProfile() {
  if (RunPhoneProfileList(GetForegroundWindow())) ApplyPhoneProfile();
}

void ShowNetworkError() {
  WCHAR text[256] = {};
  LoadStringW(instanceHandle, kStringNetworkError, text, 256);
  int answer = MessageBoxW(GetForegroundWindow(), text, appTitle,
                           MB_RETRYCANCEL | MB_ICONINFORMATION | MB_TOPMOST);
  if (answer == IDRETRY) {
    StartDivertApply(currentDivertProfile.load());
  } else {
    currentDivertProfile = 255;
    SaveSettings();
    RefreshIcons();
  }
}

void MessengerSignInStep(int step) {
  if (!MessengerAutoSignInWanted()) return;
  HWND messenger = messengerWindow.load();
  if (step == 0) {
    if (!IsWindow(messenger) || messengerSignInPending.load()) return;
    signInReturnWindow = GetForegroundWindow();
    signInStartedAt = GetTickCount();
    PostMessageW(messenger, WM_COMMAND, kMessengerSignInCommand, 0);
    // This comes back through MainWindowProc as step 1, so the GUI thread goes on handling
    // messages before the dialog is looked for.
    PostMessageW(mainWindow, MSG_MESSENGER_SIGNIN, 1, 0);
  } else if (step == 1) {
    if (!IsWindow(messenger)) return;
    WCHAR title[257] = {};
    GetWindowTextW(messenger, title, 257);
    // The dialog is told apart by carrying the same title as the messenger's window.
    HWND dialog = FindWindowW(u"Dialog", title);
    if (!dialog) {
      // The sign-in dialog is not up yet: look again on a later turn of the queue.
      if (GetTickCount() - signInStartedAt >= kSignInGiveUpMs) return;
      Sleep(kSignInPollMs);
      PostMessageW(mainWindow, MSG_MESSENGER_SIGNIN, 1, 0);
      return;
    }
    // Control 1000 gets its command before IDOK; both are sent, so they are handled before the
    // earlier window is brought back.
    SendMessageW(dialog, WM_COMMAND, 1000, reinterpret_cast<LPARAM>(GetDlgItem(dialog, 1000)));
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    SetForegroundWindow(WithOwnedWindows(signInReturnWindow));
  }
}
