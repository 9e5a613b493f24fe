/*
 * Builds the volume popup as three nested windows, a dialog holding a worker holding an inner
 * dialog with two buttons, and carries out their commands. A button click reaches the inner
 * dialog's procedure, which stores the ringtone value, destroys the outer popup and then
 * broadcasts the settings change. The outer procedure handles only the loss of activation. No
 * state is kept here: an open popup is found again by its class and title.
 */
#include "shell/VolumePopup.h"

#include "controls/DialogWindow.h"
#include "kernel/Current.h"
#include "kernel/Device.h"
#include "ppc/dialogs.h"
#include "ppc/controls.h"
#include "ppc/registry.h"
#include "shell/ShellLayout.h"

namespace ppc::shell {

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 64;
constexpr char16_t kWorkerClass[] = u"Worker";

LRESULT worker_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(window, message, wparam, lparam);
}

// The class is looked up first because registering the same name twice fails; a second popup
// therefore reuses the existing class.
bool register_worker_class() {
  WNDCLASSW existing{};
  if (GetClassInfoW(nullptr, kWorkerClass, &existing)) return true;
  WNDCLASSW worker{};
  worker.lpfnWndProc = worker_procedure;
  worker.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
  worker.lpszClassName = kWorkerClass;
  return RegisterClassW(&worker) != 0;
}

void set_ring_tone(const char16_t* value) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, u"ControlPanel\\Sounds\\RingTone0", 0, nullptr, 0,
                      KEY_ALL_ACCESS, nullptr, &key, &disposition) != ERROR_SUCCESS)
    return;
  DWORD length = 0;
  while (value[length]) ++length;
  // The byte count includes the terminator: "*none*" has 6 characters, so 7 units or 14 bytes are
  // written.
  RegSetValueExW(key, u"Sound", 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                 (length + 1) * sizeof(char16_t));
  RegCloseKey(key);
}

// Climbs from the inner dialog over the worker to the popup, so it depends on exactly this
// nesting.
HWND popup_of(HWND inner) {
  HWND worker = GetParent(inner);
  return worker ? GetParent(worker) : nullptr;
}

INT_PTR inner_procedure(HWND inner, UINT message, WPARAM wparam, LPARAM) {
  if (message != WM_COMMAND) return FALSE;
  const WORD command = LOWORD(wparam);
  if (command != kVolumeVibrateCommand && command != kVolumeOffCommand) return FALSE;
  const bool vibrate = command == kVolumeVibrateCommand;
  kernel::current_device().trace().record("volume.popup",
                                          {{"command", vibrate ? "vibrate" : "off"}});
  // The value is written before the broadcast, so a window that reads it on WM_SETTINGCHANGE finds
  // the new one.
  set_ring_tone(vibrate ? u"*vibrate*" : u"*none*");
  // This destroys the inner dialog too, so its handle must not be used after this point.
  if (HWND popup = popup_of(inner)) DestroyWindow(popup);
  SendMessageW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, 0);
  return TRUE;
}

INT_PTR popup_procedure(HWND popup, UINT message, WPARAM wparam, LPARAM) {
  // A tap elsewhere closes the popup; hiding it (as a program driving it does) does not.
  if (message == WM_ACTIVATE && LOWORD(wparam) == WA_INACTIVE && IsWindowVisible(popup)) {
    DestroyWindow(popup);
    return TRUE;
  }
  return FALSE;
}

HWND add_button(HWND parent, const char16_t* text, WORD id, int y) {
  return CreateWindowExW(0, u"Button", text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 4, y,
                         kWidth - 10, 24, parent,
                         reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
}

}  // namespace

HWND open_volume_popup(HWND navigation_bar) {
  if (HWND open = FindWindowW(u"Dialog", u"Volume")) {
    SetForegroundWindow(open);
    return open;
  }
  if (!register_worker_class()) return nullptr;
  const int screen_width = GetSystemMetrics(SM_CXSCREEN);
  controls::DialogSpec spec;
  spec.owner = navigation_bar;
  spec.title = u"Volume";
  // Centres the popup 72 pixels from the right edge: on a screen 240 wide, x is 240 - 72 - 48 =
  // 120 and the popup spans 120 to 216, with its middle at 168.
  spec.x = screen_width - 72 - kWidth / 2;
  spec.y = layout::kBarHeight;
  spec.width = kWidth;
  spec.height = kHeight;
  spec.style = WS_POPUP | WS_BORDER;
  spec.ex_style = WS_EX_TOPMOST;
  spec.procedure = popup_procedure;
  HWND popup = controls::create_dialog_window(spec);
  if (!popup) return nullptr;
  RECT client;
  GetClientRect(popup, &client);
  HWND worker = CreateWindowExW(0, kWorkerClass, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, client.right,
                                client.bottom, popup, nullptr, nullptr, nullptr);
  controls::DialogSpec inner_spec;
  inner_spec.owner = worker;
  inner_spec.x = 0;
  inner_spec.y = 0;
  inner_spec.width = client.right;
  inner_spec.height = client.bottom;
  inner_spec.style = WS_CHILD | WS_VISIBLE;
  inner_spec.procedure = inner_procedure;
  HWND inner = worker ? controls::create_dialog_window(inner_spec) : nullptr;
  // Covers a failed worker as well as a failed inner dialog; destroying the popup takes a worker
  // already made with it.
  if (!inner) {
    DestroyWindow(popup);
    return nullptr;
  }
  add_button(inner, u"Vibrate", kVolumeVibrateCommand, 4);
  add_button(inner, u"Off", kVolumeOffCommand, 32);
  kernel::current_device().trace().record("volume.popup", {{"command", "open"}});
  // The popup is created without WS_VISIBLE and shown only here, when its buttons are in place.
  ShowWindow(popup, SW_SHOW);
  SetForegroundWindow(popup);
  return popup;
}

}  // namespace ppc::shell
