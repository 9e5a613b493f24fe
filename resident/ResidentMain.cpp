// Start-up of the resident program: one instance only, the loaders in their fixed order, the
// three window classes, the hidden main window and the message loop.
#include <cstring>

#include "Resident.h"
#include "contacts/AddSender.h"
#include "divert/DivertProfileStore.h"
#include "profiles/PhoneProfileStore.h"
#include "profiles/SoundSettings.h"
#include "resident/SettingsStore.h"

namespace {

void CopyText(WCHAR* target, std::size_t size, const char16_t* text) {
  std::size_t i = 0;
  for (; i + 1 < size && text[i]; ++i) target[i] = text[i];
  target[i] = 0;
}

void RunLoaders() {
  LoadRingDirectory();
  LoadSettings();
  LoadContactsDatabaseName();
  if (PhoneProfilesMissing()) WriteDefaultPhoneProfiles();
  LoadPhoneProfile(currentPhoneProfile.load());
  if (currentDivertProfile.load() != -1) LoadDivertProfile(currentDivertProfile.load());
}

}  // namespace

int ResidentMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
  // However the program ends (its loop returns, or the device ends the process), the lock of the
  // replaced-procedure table goes with it.
  struct ProgramEnd {
    ~ProgramEnd() { ReleaseSubclassTable(); }
  } programEnd;
  instanceHandle = instance;
  CopyText(mainClassName, 32, u"__KIVOPLUS__");
  CopyText(appTitle, 64, u"Kivo Plus for Mobra");

  bool alreadyRunning = false;
  if (!EnsureSingleInstance(mainClassName, appTitle, &alreadyRunning) || alreadyRunning) return 0;

  RunLoaders();
  if (!RegisterWindowClasses(instance)) return 0;
  if (!CreateMainWindow(instance)) return 0;

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}

BOOL EnsureSingleInstance(LPCWSTR className, LPCWSTR, bool* alreadyRunning) {
  *alreadyRunning = false;
  for (int tries = 5; tries > 0; --tries) {
    HANDLE mutex = CreateMutexW(nullptr, FALSE, className);
    if (!mutex) return FALSE;
    if (GetLastError() != ERROR_ALREADY_EXISTS) {
      // This process is the single instance; the handle stays open for its whole life.
      singleInstanceMutex = mutex;
      return TRUE;
    }
    CloseHandle(mutex);
    // The running instance is matched by its class alone: its main window has no title.
    HWND running = FindWindowW(className, nullptr);
    if (!running) {
      Sleep(500);
      running = FindWindowW(className, nullptr);
    }
    if (running) {
      SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<std::uintptr_t>(running) | 1));
      *alreadyRunning = true;
      return TRUE;
    }
  }
  return FALSE;
}

ATOM RegisterWindowClasses(HINSTANCE instance) {
  struct ClassSpec {
    const char16_t* name;
    WNDPROC procedure;
  };
  const ClassSpec classes[] = {
      {mainClassName, MainWindowProc},
      {u"MOBRAAOTips", TipWindowProc},
      {u"MOBRAAOMenu", QuickMenuWindowProc},
  };
  ATOM last = 0;
  for (const ClassSpec& spec : classes) {
    WNDCLASSW wc = {};
    wc.style = 0;
    wc.lpfnWndProc = spec.procedure;
    wc.hInstance = instance;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = spec.name;
    last = RegisterClassW(&wc);
  }
  return last;
}

int CreateMainWindow(HINSTANCE instance) {
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  const int larger = width > height ? width : height;
  HWND window = CreateWindowExW(WS_EX_NOACTIVATE, mainClassName, u"", WS_POPUP, 2 * larger,
                                2 * larger, 10, 10, nullptr, nullptr, instance, nullptr);
  if (!window) return 0;
  mainWindow = window;
  ShowWindow(window, SW_HIDE);
  UpdateWindow(window);
  return 1;
}
