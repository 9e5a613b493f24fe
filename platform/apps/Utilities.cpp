// The handset's small utility programs that the Today item's shortcuts start: Button Lock
// (locks the hardware buttons until it is closed), the Bluetooth settings, the wireless LAN
// manager and Add Ringtone (lists the ring tones and where new ones go). Each is a one-window
// program; what they manage (the buttons, the radios) is not simulated beyond what they show.
#include <vector>

#include "apps/AppSupport.h"
#include "apps/ProgramMains.h"
#include "apps/SimpleProgram.h"
#include "kernel/Text.h"
#include "ppc/files.h"

namespace ppc::apps {

namespace {

void paint_button_lock(HDC dc, const RECT& client) {
  draw_lines(dc, client, client.top + 6,
             {u"The hardware buttons are locked.", u"", u"Close Button Lock to use them again."});
}

void paint_bluetooth(HDC dc, const RECT& client) {
  draw_lines(dc, client, client.top + 6,
             {u"Bluetooth", u"", u"Turn on Bluetooth: off", u"Make this device visible: off", u"",
              u"No paired devices."});
}

void paint_wlan(HDC dc, const RECT& client) {
  draw_lines(dc, client, client.top + 6,
             {u"Wireless LAN", u"", u"Power: off", u"No networks in range."});
}

std::vector<std::u16string> ring_tones() {
  std::vector<std::u16string> lines{u"Ring tones in \\Windows\\Rings:", u""};
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(u"\\Windows\\Rings\\*.wav", &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      lines.push_back(kernel::from_wide(found.cFileName));
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  if (lines.size() == 2) lines.push_back(u"(none)");
  lines.push_back(u"");
  lines.push_back(u"Copy a .wav file into \\Windows\\Rings to add it.");
  return lines;
}

void paint_add_ring_tone(HDC dc, const RECT& client) {
  draw_lines(dc, client, client.top + 6, ring_tones());
}

constexpr SimpleProgram kButtonLock{u"ButtonLock", u"Button Lock", paint_button_lock};
constexpr SimpleProgram kBluetooth{u"BTSetting", u"Bluetooth", paint_bluetooth};
constexpr SimpleProgram kWlan{u"WLanMgr", u"WLAN", paint_wlan};
constexpr SimpleProgram kAddRingTone{u"AddRingTone", u"Add Ringtone", paint_add_ring_tone};

}  // namespace

DWORD run_button_lock(const std::u16string&) {
  trace("buttonlock.on");
  const DWORD code = run_simple_program(kButtonLock);
  trace("buttonlock.off");
  return code;
}
DWORD run_bluetooth_settings(const std::u16string&) { return run_simple_program(kBluetooth); }
DWORD run_wlan_manager(const std::u16string&) { return run_simple_program(kWlan); }
DWORD run_add_ring_tone(const std::u16string&) { return run_simple_program(kAddRingTone); }

}  // namespace ppc::apps
