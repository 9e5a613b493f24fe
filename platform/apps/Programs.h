// The simulated platform programs of the handset: the control panel, File Explorer, the
// Calculator, Notes, the Bluetooth business card sender, the media player (PlayerLevers.h) and
// the phone program. Each is a built-in program of the device's program table (its main runs as
// the first thread of a new simulated process and uses the same C API as any program); the
// phone program also starts at boot, before the Startup folder.
#pragma once

namespace ppc::kernel {
class Device;
}

namespace ppc::apps {

inline constexpr char16_t kControlPanelProgram[] = u"\\Windows\\ctlpnl.exe";
inline constexpr char16_t kFileExplorerProgram[] = u"\\Windows\\fexplore.exe";
inline constexpr char16_t kCalculatorProgram[] = u"\\Windows\\calc.exe";
inline constexpr char16_t kNotesProgram[] = u"\\Windows\\notes.exe";
inline constexpr char16_t kBusinessCardProgram[] = u"\\Windows\\BTBusinessCard.exe";
inline constexpr char16_t kPhoneProgram[] = u"\\Windows\\cprog.exe";
inline constexpr char16_t kBeamProgram[] = u"\\Windows\\Beam.exe";
inline constexpr char16_t kContactsProgram[] = u"\\Windows\\poutlook.exe";
inline constexpr char16_t kMessagingProgram[] = u"\\Windows\\tmail.exe";
inline constexpr char16_t kBackLightProgram[] = u"\\Windows\\BackLight.exe";
inline constexpr char16_t kButtonLockProgram[] = u"\\Windows\\ButtonLock.exe";
inline constexpr char16_t kBluetoothSettingsProgram[] = u"\\Windows\\BTSetting.exe";
inline constexpr char16_t kWlanManagerProgram[] = u"\\Windows\\WLanMgr.exe";
inline constexpr char16_t kAddRingToneProgram[] = u"\\Windows\\AddRingTone.exe";
inline constexpr char16_t kCalendarProgram[] = u"\\Windows\\calendar.exe";
// The games of the Start Menu's Games folder.
inline constexpr char16_t kSolitaireProgram[] = u"\\Windows\\solitare.exe";
inline constexpr char16_t kJawbreakerProgram[] = u"\\Windows\\jbreaker.exe";

// Registers the platform's control classes, adds the programs to the device's program table
// and the phone program to its boot programs. Called while the device is being put together,
// before anything runs.
void install_platform_programs(kernel::Device& device);

}  // namespace ppc::apps
