// The main functions of the platform programs, as the program table runs them: each receives
// its command line and returns its exit code.
#pragma once

#include <string>

#include "ppc/types.h"

namespace ppc::apps {

DWORD run_control_panel(const std::u16string& command_line);
DWORD run_file_explorer(const std::u16string& command_line);
DWORD run_calculator(const std::u16string& command_line);
DWORD run_notes(const std::u16string& command_line);
DWORD run_business_card(const std::u16string& command_line);
DWORD run_phone(const std::u16string& command_line);
DWORD run_media_player(const std::u16string& command_line);
DWORD run_beam(const std::u16string& command_line);
DWORD run_contacts(const std::u16string& command_line);
DWORD run_inbox(const std::u16string& command_line);
DWORD run_messenger(const std::u16string& command_line);
DWORD run_backlight(const std::u16string& command_line);
DWORD run_button_lock(const std::u16string& command_line);
DWORD run_bluetooth_settings(const std::u16string& command_line);
DWORD run_wlan_manager(const std::u16string& command_line);
DWORD run_add_ring_tone(const std::u16string& command_line);
DWORD run_calendar(const std::u16string& command_line);
DWORD run_solitaire(const std::u16string& command_line);
DWORD run_jawbreaker(const std::u16string& command_line);
DWORD run_test_window(const std::u16string& command_line);

}  // namespace ppc::apps
