#include "shell/ShellPrograms.h"

#include "kernel/Device.h"
#include "kernel/Process.h"
#include "ppc/user.h"
#include "shell/InputPanel.h"
#include "shell/MenuBar.h"
#include "shell/NavigationBar.h"
#include "shell/TodayHost.h"
#include "shell/TodayScreen.h"

namespace ppc::shell {

namespace {

DWORD message_loop() {
  MSG msg{};
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<DWORD>(msg.wParam);
}

}  // namespace

DWORD run_taskbar(Shell& shell, const std::u16string&) {
  if (!NavigationBar::register_class() || !MenuBar::register_class() ||
      !InputPanel::register_class())
    return 1;
  shell.follow_foreground();
  // The bars' state lives here, so that it goes with this thread however the thread ends.
  NavigationBar navigation_bar(shell);
  MenuBar menu_bar(shell);
  InputPanel input_panel(shell);
  if (!navigation_bar.create() || !menu_bar.create() || !input_panel.create()) return 1;
  return message_loop();
}

DWORD run_today(Shell& shell, const std::u16string&) {
  // The host's state lives here, so that it goes with this thread however the thread ends.
  TodayHost host(shell);
  if (!register_today_class() || !create_today_screen(host)) return 1;
  return message_loop();
}

void install_shell_programs(kernel::Device& device) {
  auto shell = std::make_shared<Shell>(device);
  device.programs().add_builtin(kTaskbarProgram, ShellProgram{shell, run_taskbar});
  device.programs().add_builtin(kTodayProgram, ShellProgram{shell, run_today});
  device.add_boot_program(kTaskbarProgram, u"");
  device.add_boot_program(kTodayProgram, u"");
  device.add_process_exit_hook(
      [shell = shell.get()](kernel::Process& process) { shell->process_ended(process.id()); });
}

}  // namespace ppc::shell
