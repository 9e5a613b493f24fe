// The control panel ("\Windows\ctlpnl.exe"): given "cplmain.cpl,PAGE[,TAB]" it brings up that
// settings page as a full-screen "Dialog" titled after the page, in front, with the title-bar
// OK button. The Clock & Alarms page carries its tab control 40640 (ClockPage.h); the Power
// and Memory pages show the battery and memory figures (FiguresPage.h). Closing the page
// (WM_CLOSE, OK or Cancel) ends the program with 0. A command line naming another applet
// or not of that form is answered with a message box, and the program ends with 1.
#include <memory>
#include <string>

#include "apps/AppSupport.h"
#include "apps/ClockPage.h"
#include "apps/ControlPanelPages.h"
#include "apps/FiguresPage.h"
#include "apps/OwnerPage.h"
#include "apps/PhoneSettings.h"
#include "apps/ProgramMains.h"
#include "apps/TodayPage.h"
#include "controls/DialogWindow.h"
#include "controls/StaticText.h"
#include "kernel/Text.h"
#include "ppc/controls.h"
#include "ppc/shell.h"

namespace ppc::apps {

namespace {

struct PageSetup {
  int page = -1;  // -1: the Settings page itself
  // What a page keeps while it runs; freed with this record when the program ends.
  mutable std::shared_ptr<void> page_state;
  int tab = 0;
  std::u16string title;
};

void create_page_text(HWND dialog, const PageSetup& setup) {
  RECT client{};
  GetClientRect(dialog, &client);
  const std::u16string text = setup.page < 0 ? u"Personal, System and Connections settings."
                                             : setup.title + u" settings of this handset.";
  CreateWindowExW(0, u"Static", text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 8, 8,
                  client.right - 16, 40, dialog, nullptr, nullptr, nullptr);
}

INT_PTR page_procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      const auto& setup = *reinterpret_cast<const PageSetup*>(lparam);
      if (setup.page == kClockPage) {
        create_clock_tabs(dialog, setup.tab);
      } else if (setup.page == kTodayPage) {
        setup.page_state = create_today_page(dialog);
      } else if (setup.page == kPowerPage || setup.page == kMemoryPage) {
        create_figures(dialog, setup.page);
      } else if (setup.page == kOwnerPage) {
        create_owner_page(dialog);
        SetWindowLongW(dialog, DWL_USER, kOwnerPage);
      } else {
        create_page_text(dialog, setup);
      }
      SHDoneButton(dialog, SHDB_SHOW);
      return TRUE;
    }
    case WM_COMMAND:
      if (today_page_command(dialog, LOWORD(wparam))) return TRUE;
      // The title-bar OK button sends IDOK in the low word; WM_CLOSE arrives as IDCANCEL.
      if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) {
        if (LOWORD(wparam) == IDOK && GetWindowLongW(dialog, DWL_USER) == kOwnerPage)
          save_owner_page(dialog);
        if (LOWORD(wparam) == IDOK) apply_today_page(dialog);
        controls::destroy_dialog(dialog);
      }
      return TRUE;
    case WM_DESTROY:
      destroy_today_page(dialog);
      PostQuitMessage(0);
      return TRUE;
    default: return FALSE;
  }
}

}  // namespace

DWORD run_control_panel(const std::u16string& command_line) {
  trace("app.ctlpnl", {{"cmdline", kernel::to_utf8(command_line)}});
  const auto request = parse_control_panel_command_line(command_line);
  if (!request) {
    const std::u16string text = u"Cannot open the settings page " + command_line + u".";
    MessageBoxW(nullptr, text.c_str(), kSettingsTitle, MB_OK | MB_ICONEXCLAMATION);
    return 1;
  }
  // The Phone page is the phone settings program's own.
  if (request->page == kPhonePage) return run_phone_settings();
  PageSetup setup;
  setup.page = request->page.value_or(-1);
  setup.tab = request->tab;
  setup.title = request->page ? std::u16string(control_panel_page_title(*request->page))
                              : std::u16string(kSettingsTitle);
  if (setup.page == kClockPage && !register_clock_tabs_class()) return 1;

  controls::DialogSpec spec;
  spec.title = setup.title;
  spec.style = WS_POPUP | WS_VISIBLE;
  spec.procedure = page_procedure;
  spec.init_param = reinterpret_cast<LPARAM>(&setup);
  HWND page = controls::create_dialog_window(spec);
  if (!page) return 1;
  SetForegroundWindow(page);
  return run_message_loop();
}

}  // namespace ppc::apps
