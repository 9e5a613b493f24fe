// `set sound ...`: changes the device's sound state from outside, the way the user does on the
// platform's own sound settings page: it writes the same registry values and master volume and
// tells every top-level window that the settings changed.
#include "ScriptRunner.h"
#include "kernel/Text.h"
#include "ppc/registry.h"
#include "ppc/user.h"
#include "ppc/wave.h"

namespace handset {

namespace {

DWORD pack(int level) {
  const DWORD channel = static_cast<DWORD>(level) * 65535u / 5u & 0xFFFFu;
  return channel | channel << 16;
}

void set_number(LPCWSTR path, LPCWSTR name, DWORD value) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                      &disposition) != ERROR_SUCCESS)
    return;
  RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
}

void set_text(LPCWSTR path, LPCWSTR name, const std::u16string& text) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                      &disposition) != ERROR_SUCCESS)
    return;
  RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                 static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
  RegCloseKey(key);
}

// Runs the change as the settings page does, in a short-lived program of the device.
std::string run_settings_page(ScriptContext& context, std::function<void()> change) {
  const std::string error = context.run_program(u"\\Windows\\soundset.exe", [change] {
    change();
    SendMessageW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, 0);
  });
  return error.empty() ? "" : "the sound settings did not apply: " + error;
}

}  // namespace

void add_sound_commands(CommandTable& table) {
  table.add({"set sound",
             "set sound volume|ringer LEVEL | set sound tone NAME | set sound mode vibrate|silent",
             [](ScriptContext& context, const ScriptLine& line) -> std::string {
               const char* usage =
                   "usage: set sound volume LEVEL | set sound ringer LEVEL | set sound tone NAME | "
                   "set sound mode vibrate|silent";
               if (line.tokens.size() != 4) return usage;
               const std::string& what = line.tokens[2];
               const std::string& arg = line.tokens[3];
               if (what == "volume" || what == "ringer") {
                 if (arg.size() != 1 || arg[0] < '0' || arg[0] > '5')
                   return "a sound level is 0 to 5, not \"" + arg + "\"";
                 const int level = arg[0] - '0';
                 if (what == "volume")
                   return run_settings_page(context, [level] {
                     waveOutSetVolume(nullptr, pack(level));
                     set_number(u"ControlPanel\\Volume", u"Volume", pack(level));
                   });
                 return run_settings_page(context, [level] {
                   set_number(u"ControlPanel\\SoundCategories\\Ring", u"InitVol",
                              static_cast<DWORD>(level));
                   set_number(u"ControlPanel\\Volume", u"Ringer", pack(level));
                 });
               }
               if (what == "tone") {
                 const std::u16string name = ppc::kernel::to_utf16(arg);
                 return run_settings_page(context, [name] {
                   set_text(u"ControlPanel\\Sounds\\RingTone0", u"Sound", name);
                 });
               }
               if (what == "mode" && (arg == "vibrate" || arg == "silent")) {
                 const std::u16string value = arg == "vibrate" ? u"*vibrate*" : u"*none*";
                 return run_settings_page(context, [value] {
                   set_text(u"ControlPanel\\Sounds\\RingTone0", u"Sound", value);
                 });
               }
               return usage;
             }});
}

}  // namespace handset
