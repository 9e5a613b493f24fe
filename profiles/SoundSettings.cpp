/*
 * Carries a phone profile from the working record to the device's sound settings and checks later
 * whether the two still agree. ApplyPhoneProfile picks one of three ways, vibrate, normal or off,
 * and the normal one writes volumes and ringtone under the ControlPanel registry key.
 * CheckPhoneProfileMatch, in the resident program alone, reads such settings back and drops the
 * current index when they differ. Both work on LoadedPhoneProfile, which must hold the current
 * profile at that moment. LoadRingDirectory supplies the folder for the ringtone lists.
 */
#include "profiles/SoundSettings.h"

#include "profiles/KivoRegistry.h"
#include "profiles/PhoneProfileStore.h"
#include "profiles/ProfileDialogs.h"
#include "profiles/WindowNames.h"
#include "resources/shared/SharedIds.h"
#include "ppc/resources.h"
#include "ppc/user.h"
#include "ppc/wave.h"

#ifndef KIVO_TODAY_PLUGIN
#include <atomic>
extern std::atomic<int> currentPhoneProfile;
#endif

WCHAR RingDirectory[260] = {};

namespace {

// Command numbers for the taskbar's volume popup, used both as the WM_COMMAND code and to find the
// button in it.
constexpr WPARAM kVolumePopupVibrate = 522;
constexpr WPARAM kVolumePopupOff = 523;

bool EqualExact(const WCHAR* a, const WCHAR* b) {
  for (; *a && *b; ++a, ++b)
    if (*a != *b) return false;
  return *a == *b;
}

HKEY OpenControlPanel() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, u"ControlPanel", 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
    return nullptr;
  return key;
}

HKEY CreateBelow(HKEY parent, LPCWSTR name) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  if (RegCreateKeyExW(parent, name, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition) !=
      ERROR_SUCCESS)
    return nullptr;
  return key;
}

bool SetNumber(HKEY key, LPCWSTR name, DWORD value) {
  return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                        sizeof value) == ERROR_SUCCESS;
}

void BringTodayToFront() {
  // The low bit set in the handle asks the Pocket PC shell to bring the window's owned windows
  // forward as well.
  if (HWND today = FindWindowW(u"DesktopExplorerWindow", nullptr))
    SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<std::uintptr_t>(today) | 1));
}

void InvalidateByClass(LPCWSTR className) {
  if (HWND window = FindWindowW(className, nullptr)) InvalidateRect(window, nullptr, TRUE);
}

}  // namespace

// Spreads level 0 to 5 over 0 to 65535 and repeats it for both channels: level 3 gives 39321, hex
// 9999, and so 0x99999999.
DWORD PackVolume(int level) {
  const DWORD channel = static_cast<DWORD>(level) * 65535u / 5u & 0xFFFFu;
  return channel | (channel << 16);
}

// Reads the low channel only and rounds down: 39321 gives 3 again, while 30000 gives 2.
int UnpackVolume(DWORD volume) { return static_cast<int>((volume & 0xFFFFu) / 13107u); }

// The wave volume is set first, whatever happens to the registry. The Volume key is written just
// when InitVol was stored, so the ringer level there does not run ahead of the one ReadSoundLevels
// reads.
void SetSoundVolumes(int systemLevel, int ringerLevel) {
  waveOutSetVolume(nullptr, PackVolume(systemLevel));
  HKEY panel = OpenControlPanel();
  if (!panel) return;
  bool ok = false;
  if (HKEY categories = CreateBelow(panel, u"SoundCategories")) {
    if (HKEY ring = CreateBelow(categories, u"Ring")) {
      ok = SetNumber(ring, u"InitVol", static_cast<DWORD>(ringerLevel));
      RegCloseKey(ring);
    }
    RegCloseKey(categories);
  }
  if (ok) {
    if (HKEY volume = CreateBelow(panel, u"Volume")) {
      SetNumber(volume, u"Volume", PackVolume(systemLevel));
      SetNumber(volume, u"Ringer", PackVolume(ringerLevel));
      RegCloseKey(volume);
    }
  }
  RegCloseKey(panel);
}

void SetRingTone(const WCHAR* sound, int ringType) {
  HKEY panel = OpenControlPanel();
  if (!panel) return;
  HKEY sounds = CreateBelow(panel, u"Sounds");
  HKEY ringTone = sounds ? CreateBelow(sounds, u"RingTone0") : nullptr;
  if (ringTone) {
    WriteRegString(ringTone, u"Sound", sound);
    // With -1 the Script value is left as it was, for the marker sounds that have no ring type.
    if (ringType != -1) {
      WCHAR script[256] = {};
      LoadStringW(instanceHandle, kStringRingScript0 + ringType, script, 256);
      WriteRegString(ringTone, u"Script", script);
    }
    RegCloseKey(ringTone);
  }
  if (sounds) RegCloseKey(sounds);
  RegCloseKey(panel);
}

// Works the shell's own volume popup by a simulated tap 72 pixels from the right edge, at x 168 on
// a 240 wide screen. Returns 1 once the command has been sent to the inner dialog and 0 otherwise,
// which makes ApplyPhoneProfile write a marker sound to the registry instead.
int UseTaskbarVolumePopup(int mode) {
  HWND taskbar = FindWindowW(u"HHTaskBar", nullptr);
  if (!taskbar) return 0;
  const LPARAM point = MAKELPARAM(GetSystemMetrics(SM_CXSCREEN) - 72, 10);
  SendMessageW(taskbar, WM_LBUTTONDOWN, 0, point);
  SendMessageW(taskbar, WM_LBUTTONUP, 0, point);
  int result = 0;
  if (HWND popup = FindWindowW(u"Dialog", nullptr)) {
    ShowWindow(popup, SW_HIDE);
    HWND worker = GetWindow(popup, GW_CHILD);
    if (worker && ClassNameIs(worker, u"Worker")) {
      HWND inner = GetWindow(worker, GW_CHILD);
      while (inner && !ClassNameIs(inner, u"Dialog")) inner = GetWindow(inner, GW_HWNDNEXT);
      if (inner) {
        const WPARAM command = mode == 1 ? kVolumePopupVibrate : kVolumePopupOff;
        SendMessageW(inner, WM_COMMAND, command,
                     reinterpret_cast<LPARAM>(GetDlgItem(inner, static_cast<int>(command))));
        result = 1;
      }
    }
  }
  // Also done when no popup was found, since the tap has gone out by then.
  BringTodayToFront();
  return result;
}

void ApplyPhoneProfile() {
  const PhoneProfile& profile = LoadedPhoneProfile;
#ifndef KIVO_TODAY_PLUGIN
  extern std::atomic<bool> vibrateOnCallResponse;
  vibrateOnCallResponse = profile.callVibrate != 0;
#endif
  // Vibrate outranks the other fields. Off needs both volumes at 0 and ring type 6; with ring type
  // 0 the same volumes take the normal branch.
  if (profile.vibrate) {
    if (!UseTaskbarVolumePopup(1)) SetRingTone(u"*vibrate*", -1);
  } else if (profile.sysVol != 0 || profile.phnVol != 0 || profile.ringType != kSilentRingType) {
    SetSoundVolumes(profile.sysVol, profile.phnVol);
    SetRingTone(profile.sound, profile.ringType);
  } else {
    if (!UseTaskbarVolumePopup(0)) SetRingTone(u"*none*", -1);
  }
  SendMessageW(HWND_BROADCAST, WM_WININICHANGE, 0, 0);
  InvalidateByClass(u"HHTaskBar");
  InvalidateByClass(u"DesktopExplorerWindow");
}

void ReadSoundLevels(int* systemLevel, int* ringerLevel) {
  *systemLevel = 0;
  *ringerLevel = 0;
  DWORD volume = 0;
  if (waveOutGetVolume(nullptr, &volume) == MMSYSERR_NOERROR) *systemLevel = UnpackVolume(volume);
  HKEY ring = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, u"ControlPanel\\SoundCategories\\Ring", 0, KEY_ALL_ACCESS,
                    &ring) == ERROR_SUCCESS) {
    int level = 0;
    if (ReadRegNumber(ring, u"InitVol", level)) *ringerLevel = level;
    RegCloseKey(ring);
  }
}

void ReadRingTone(WCHAR* sound, int* ringType) {
  // An unknown or absent script leaves ring type 0. The caller's buffer must hold 260 characters.
  sound[0] = 0;
  *ringType = 0;
  HKEY ringTone = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, u"ControlPanel\\Sounds\\RingTone0", 0, KEY_ALL_ACCESS,
                    &ringTone) != ERROR_SUCCESS)
    return;
  DWORD type = 0, size = 260 * sizeof(WCHAR);
  for (int i = 0; i < 260; ++i) sound[i] = 0;
  if (RegQueryValueExW(ringTone, u"Sound", nullptr, &type, reinterpret_cast<BYTE*>(sound), &size) !=
      ERROR_SUCCESS)
    sound[0] = 0;
  // A registry string may come without its terminator, so the last unit is forced to zero.
  sound[259] = 0;
  WCHAR script[256];
  if (ReadRegString(ringTone, u"Script", script) >= 0) {
    for (int n = 0; n < kRingTypeCount; ++n) {
      WCHAR known[256] = {};
      LoadStringW(instanceHandle, kStringRingScript0 + n, known, 256);
      if (EqualExact(script, known)) {
        *ringType = n;
        break;
      }
    }
  }
  RegCloseKey(ringTone);
}

#ifndef KIVO_TODAY_PLUGIN
void CheckPhoneProfileMatch() {
  // While a profile dialog is open it uses LoadedPhoneProfile as scratch (its opening leaves
  // profile 0 there, a rename another profile): there is no current profile to compare with
  // until it ends, and comparing anyway would clear an index nothing has changed.
  if (PhoneProfileDialogOpen()) return;
  int systemLevel = 0, ringerLevel = 0, ringType = 0;
  WCHAR sound[260];
  ReadSoundLevels(&systemLevel, &ringerLevel);
  ReadRingTone(sound, &ringType);
  const PhoneProfile& profile = LoadedPhoneProfile;
  bool matches;
  // The two marker sounds are tested first, as they stand for a mode and not a file; the device's
  // volumes are compared only for an ordinary sound.
  if (EqualNoCase(sound, u"*none*"))
    matches = profile.sysVol == 0 && profile.phnVol == 0 && profile.ringType == kSilentRingType;
  else if (EqualNoCase(sound, u"*vibrate*"))
    matches = profile.vibrate != 0;
  else
    matches = profile.sysVol == systemLevel && profile.phnVol == ringerLevel &&
              EqualNoCase(profile.sound, sound) && profile.ringType == ringType;
  if (!matches) currentPhoneProfile = -1;
}
#endif

void LoadRingDirectory() {
  // The default goes in first, so a missing key or value leaves it in place.
  CopyString(RingDirectory, 260, u"\\Windows\\Rings");
  HKEY ring = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, u"ControlPanel\\SoundCategories\\Ring", 0, KEY_ALL_ACCESS,
                    &ring) != ERROR_SUCCESS)
    return;
  WCHAR directory[260] = {};
  DWORD type = 0, size = sizeof directory;
  if (RegQueryValueExW(ring, u"Directory", nullptr, &type, reinterpret_cast<BYTE*>(directory),
                       &size) == ERROR_SUCCESS) {
    directory[259] = 0;
    CopyString(RingDirectory, 260, directory);
  }
  RegCloseKey(ring);
}
