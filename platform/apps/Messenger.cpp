/*
 * Runs a one-window program whose signed-in state is held nowhere but in the window tree: the
 * contact list child exists while signed in and is gone otherwise. The sign-in command reads that
 * state and either signs out or opens a dialog, whose buttons lead back to sign_in on the dialog's
 * owner. Every outcome is traced and posted to the main window as a message. A second start brings
 * the first one's window forward and ends.
 */
#include "apps/Messenger.h"

#include <string>

#include "apps/AppSupport.h"
#include "apps/ProgramMains.h"
#include "controls/DialogWindow.h"
#include "ppc/controls.h"
#include "ppc/dialogbox.h"
#include "ppc/registry.h"

namespace ppc::apps {

namespace {

constexpr char16_t kContactListClass[] = u"MSIM_CONTACTLIST";
constexpr int kContactListId = 1;

// Only the presence of the value counts; the bytes read are dropped. The result is kept in a
// variable so that the key is closed on both outcomes.
bool password_stored() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Microsoft\\MessengerService", 0, 0, &key) !=
      ERROR_SUCCESS)
    return false;
  BYTE value[1024];
  DWORD size = sizeof value;
  const bool stored = RegQueryValueExW(key, u"PasswordMSN Messenger Service", nullptr, nullptr,
                                       value, &size) == ERROR_SUCCESS;
  RegCloseKey(key);
  return stored;
}

HWND contact_list(HWND window) { return GetDlgItem(window, kContactListId); }

void sign_in(HWND window) {
  // Keeps at most one contact list per window, so that looking it up by its id has one answer.
  if (contact_list(window)) return;
  if (!password_stored()) {
    trace("messenger", {{"state", "sign-in failed"}, {"why", "no password stored"}});
    // A failed sign-in posts the same message as a sign-out; only the trace tells the two apart.
    PostMessageW(window, kMessengerSignedOut, 0, 0);
    return;
  }
  RECT client{};
  GetClientRect(window, &client);
  CreateWindowExW(0, kContactListClass, u"Online", WS_CHILD | WS_VISIBLE, 0, 0, client.right,
                  client.bottom, window,
                  reinterpret_cast<HMENU>(static_cast<std::intptr_t>(kContactListId)), nullptr,
                  nullptr);
  trace("messenger", {{"state", "signed-in"}});
  PostMessageW(window, kMessengerSignedIn, 0, 0);
}

void sign_out(HWND window) {
  // Destroying the child is itself the change of state: from here on contact_list finds nothing.
  if (HWND list = contact_list(window)) DestroyWindow(list);
  trace("messenger", {{"state", "signed-out"}});
  PostMessageW(window, kMessengerSignedOut, 0, 0);
}

// The sign-in dialog: "Sign In" (control 1000) and OK both sign in; Cancel leaves it.
INT_PTR sign_in_procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: return TRUE;
    case WM_COMMAND: {
      const WORD id = LOWORD(wparam);
      if (id == kMessengerSignInButton || id == IDOK || id == IDCANCEL) {
        // The owner is read before the dialog is destroyed, because the dialog's handle is no use
        // afterwards. The contact list must become a child of the owner, not of the dialog.
        HWND owner = GetWindow(dialog, GW_OWNER);
        controls::destroy_dialog(dialog);
        if (id != IDCANCEL && owner) sign_in(owner);
        return TRUE;
      }
      return FALSE;
    }
    default: return FALSE;
  }
}

// The main window has the same title, so the class is what tells the dialog from it.
HWND sign_in_dialog() { return FindWindowW(u"Dialog", kMessengerTitle); }

void open_sign_in_dialog(HWND window) {
  if (HWND open = sign_in_dialog()) {
    SetForegroundWindow(open);
    return;
  }
  controls::DialogSpec spec;
  spec.owner = window;
  spec.title = kMessengerTitle;
  spec.style = WS_POPUP | WS_VISIBLE;
  spec.procedure = sign_in_procedure;
  HWND dialog = controls::create_dialog_window(spec);
  if (!dialog) return;
  CreateWindowExW(0, u"Static", u"Sign in to MSN Messenger with the stored account.",
                  WS_CHILD | WS_VISIBLE | SS_LEFT, 8, 8, 224, 36, dialog, nullptr, nullptr,
                  nullptr);
  CreateWindowExW(0, u"Button", u"Sign In", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                  80, 52, 80, 24, dialog,
                  reinterpret_cast<HMENU>(static_cast<std::intptr_t>(kMessengerSignInButton)),
                  nullptr, nullptr);
  SetForegroundWindow(dialog);
}

// Draws the signed-out text without checking the state: while signed in, the contact list, created
// at the size of the client area, lies over it.
void paint(HWND window, HDC dc) {
  RECT client{};
  GetClientRect(window, &client);
  draw_lines(dc, client, client.top + 6,
             {u"MSN Messenger", u"", u"You are not signed in.", u"Tap Sign In to sign in."});
}

LRESULT contact_list_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client{};
    GetClientRect(window, &client);
    if (dc) draw_lines(dc, client, client.top + 6, {u"Online", u"  (no contacts online)"});
    EndPaint(window, &ps);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT messenger_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wparam) == kMessengerSignInCommand) {
        if (contact_list(window))
          sign_out(window);
        else
          open_sign_in_dialog(window);
      }
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      if (dc) paint(window, dc);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(window, message, wparam, lparam);
  }
}

}  // namespace

DWORD run_messenger(const std::u16string&) {
  // The first run can hold the instance before its window exists, so a second run waits for the
  // window instead of looking once.
  SingleInstance instance(u"PpcProgram:Messenger");
  if (instance.another_runs()) {
    bring_to_front(wait_for_window(kMessengerClass, nullptr));
    return 0;
  }
  // The contact list's class is registered here although sign_in uses it only later, so a failure
  // ends the program at its start with exit code 1.
  if (!register_program_class(kMessengerClass, messenger_procedure) ||
      !register_program_class(kContactListClass, contact_list_procedure))
    return 1;
  if (!create_main_window(kMessengerClass, kMessengerTitle, nullptr)) return 1;
  return run_message_loop();
}

}  // namespace ppc::apps
