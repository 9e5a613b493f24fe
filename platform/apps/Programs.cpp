/*
 * Fills the device's program table, pairing each program's path with the main function that runs
 * it, and then puts the phone program on the list started at boot. The path constants and the
 * functions of ProgramMains.h are brought together only here, so a new main needs a line in this
 * list as well as its declaration.
 */
#include "apps/Programs.h"

#include "apps/PlayerLevers.h"
#include "apps/Messenger.h"
#include "apps/ProgramMains.h"
#include "apps/TestWindowLevers.h"
#include "controls/ControlClasses.h"
#include "kernel/Device.h"
#include "shell/Boot.h"

namespace ppc::apps {

void install_platform_programs(kernel::Device& device) {
  // A window class has to be registered before a window of it can be created, and the programs
  // name these classes for their child controls.
  controls::register_control_classes(device.windows());
  auto& programs = device.programs();
  programs.add_builtin(kControlPanelProgram, run_control_panel);
  programs.add_builtin(kFileExplorerProgram, run_file_explorer);
  programs.add_builtin(kCalculatorProgram, run_calculator);
  programs.add_builtin(kNotesProgram, run_notes);
  programs.add_builtin(kBusinessCardProgram, run_business_card);
  programs.add_builtin(kPhoneProgram, run_phone);
  programs.add_builtin(kMediaPlayerProgram, run_media_player);
  programs.add_builtin(kBeamProgram, run_beam);
  programs.add_builtin(kContactsProgram, run_contacts);
  // The names differ here: tmail.exe runs run_inbox, while run_messenger belongs to the next
  // entry.
  programs.add_builtin(kMessagingProgram, run_inbox);
  programs.add_builtin(kMessengerProgram, run_messenger);
  programs.add_builtin(kBackLightProgram, run_backlight);
  programs.add_builtin(kButtonLockProgram, run_button_lock);
  programs.add_builtin(kBluetoothSettingsProgram, run_bluetooth_settings);
  programs.add_builtin(kWlanManagerProgram, run_wlan_manager);
  programs.add_builtin(kAddRingToneProgram, run_add_ring_tone);
  programs.add_builtin(kCalendarProgram, run_calendar);
  programs.add_builtin(kSolitaireProgram, run_solitaire);
  programs.add_builtin(kJawbreakerProgram, run_jawbreaker);
  programs.add_builtin(kTestWindowProgram, run_test_window);
  // The phone program is resident from boot on, as on the handset.
  shell::add_boot_program(device, kPhoneProgram, u"");
}

}  // namespace ppc::apps
