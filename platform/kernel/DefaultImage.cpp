#include "kernel/DefaultImage.h"

#include <algorithm>
#include <cstring>

#include "apps/Programs.h"
#include "fs/FileSystem.h"
#include "kernel/Device.h"
#include "kernel/Text.h"
#include "registry/Registry.h"
#include "shell/Shell.h"
#include "shell/ShellImage.h"

namespace ppc::kernel {

void install_default_programs(Device& device) {
  // The shell (navigation bar, menu bar, Today screen) is built in and started at boot.
  shell::install_shell_programs(device);
  // The simulated platform programs (control panel, phone, File Explorer, ...), the phone
  // program among the boot programs.
  apps::install_platform_programs(device);
  // Every module built into the module folder is installed under \Windows by its device file
  // name: "kivoplus.exe.so" is the program \Windows\kivoplus.exe, "x.dll.so" a library.
  const auto& dir = device.options().module_dir;
  if (dir.empty()) return;
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
    if (entry.path().extension() == ".so") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    const std::string device_name = file.stem().string();  // "kivoplus.exe"
    const auto dot = device_name.rfind('.');
    if (dot == std::string::npos) continue;
    const std::string ext = device_name.substr(dot);
    if (ext != ".exe" && ext != ".dll") continue;
    device.programs().add_module(to_utf16("\\Windows\\" + device_name), file, ext == ".dll");
  }
}

const char* default_registry_text() {
  // The sound state matches the first phone profile the resident program writes on its first
  // run ("Normal": levels 4 and 4, vibrate and ring), as a handset set up that way would be.
  return R"(REGEDIT4

[HKEY_CURRENT_USER\ControlPanel\Volume]
"Volume"=dword:cccccccc
"Ringer"=dword:cccccccc

[HKEY_CURRENT_USER\ControlPanel\SoundCategories\Ring]
"Directory"="\\Windows\\Rings"
"InitVol"=dword:00000004

[HKEY_CURRENT_USER\ControlPanel\Sounds\RingTone0]
"Sound"="Windows Default .wav"
"Script"="av0pw3r"

[HKEY_CURRENT_USER\ControlPanel\Owner]
"Notes"="Kivo Plus demonstration handset"

[HKEY_CURRENT_USER\MUI]
"CurLang"=dword:00000409

[HKEY_LOCAL_MACHINE\Ident]
"Name"="Mobra"
"Desc"="Pocket PC Phone Edition"

[HKEY_CURRENT_USER\Software\Microsoft\Clock\0]
"AlarmFlags"=dword:00000000

[HKEY_CURRENT_USER\Software\Microsoft\Clock\1]
"AlarmFlags"=dword:00000000

[HKEY_CURRENT_USER\Software\Microsoft\Clock\2]
"AlarmFlags"=dword:00000000

[HKEY_LOCAL_MACHINE\System\Explorer\Database]
"ContactsDatabase"="Contacts Database"

[HKEY_CLASSES_ROOT\.wav]
@="wavfile"

[HKEY_CLASSES_ROOT\wavfile\Shell\Open\Command]
@="\\Windows\\wmplayer.exe \"%1\""
)";
}

namespace {

// The owner record: fixed-width UTF-16 fields in a 640-byte block.
std::vector<std::uint8_t> owner_record() {
  struct Field {
    std::size_t offset;
    const char* text;
  };
  const Field fields[] = {{0, "Alex Morgan"},
                          {72, "Mobra Wireless"},
                          {144, "12 Harbour Road, Porttown"},
                          {516, "+44 20 7946 0321"},
                          {566, "alex.morgan@example.com"}};
  std::vector<std::uint8_t> record(640, 0);
  for (const auto& field : fields) {
    std::u16string text = to_utf16(field.text);
    for (std::size_t i = 0; i < text.size(); ++i) {
      record[field.offset + 2 * i] = static_cast<std::uint8_t>(text[i] & 0xFF);
      record[field.offset + 2 * i + 1] = static_cast<std::uint8_t>(text[i] >> 8);
    }
  }
  return record;
}

// A short, valid PCM wave file: a tone of the given pitch, so that each ringtone differs.
std::string wave_file(int pitch) {
  const std::uint32_t rate = 8000, samples = 800;
  std::string out;
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  auto u16 = [&](std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
  };
  out += "RIFF";
  u32(36 + samples);
  out += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate);
  u16(1);
  u16(8);
  out += "data";
  u32(samples);
  for (std::uint32_t i = 0; i < samples; ++i)
    out += static_cast<char>((i * pitch / 100) % 2 ? 0xC0 : 0x40);
  return out;
}

}  // namespace

bool populate_default_image(Device& device, std::string& error) {
  auto& registry = device.registry();
  auto imported = registry.import_reg(default_registry_text());
  if (!imported.ok()) {
    error = "the default registry cannot be written: " + imported.message();
    return false;
  }
  auto owner = registry.create_key(registry::Registry::root(registry::Root::CurrentUser),
                                   u"ControlPanel\\Owner");
  if (!owner.ok()) {
    error = "the default registry cannot be written: " + owner.message();
    return false;
  }
  auto record = owner_record();
  auto status = registry.set_value(owner.value().id, u"Owner", REG_BINARY, record);
  if (!status.ok()) {
    error = "the default registry cannot be written: " + status.message();
    return false;
  }

  auto& files = device.files();
  struct File {
    const char16_t* path;
    std::string bytes;
  };
  const File defaults[] = {
      {u"\\Windows\\Rings\\Ring1.wav", wave_file(40)},
      {u"\\Windows\\Rings\\Ring2.wav", wave_file(55)},
      {u"\\Windows\\Rings\\Chimes.wav", wave_file(70)},
      {u"\\Windows\\Rings\\Old Phone.wav", wave_file(85)},
      {u"\\Windows\\Windows Default .wav", wave_file(30)},
      {u"\\Windows\\Alarm1.wav", wave_file(95)},
      {u"\\Windows\\Start Menu\\Programs\\Calculator.lnk", "17#\\Windows\\calc.exe"},
      {u"\\Windows\\Start Menu\\Programs\\Notes.lnk", "18#\\Windows\\notes.exe"},
      {u"\\Windows\\Start Menu\\Programs\\File Explorer.lnk", "21#\\Windows\\fexplore.exe"},
      {u"\\Windows\\Start Menu\\Phone.lnk", "18#\\Windows\\cprog.exe"},
      {u"\\Windows\\Start Menu\\Settings.lnk", "19#\\Windows\\ctlpnl.exe"},
      {u"\\My Documents\\Welcome.txt", "Welcome to your Mobra handset.\n"},
  };
  for (const auto& file : defaults) {
    if (files.put_file(file.path, file.bytes) != ERROR_SUCCESS) {
      error = "the default files cannot be written: " + to_utf8(file.path);
      return false;
    }
  }
  if (!shell::populate_shell_image(device, error)) return false;
  for (const char16_t* folder : {u"\\Windows\\StartUp", u"\\Windows\\Start Menu\\Programs\\Games",
                                 u"\\Windows\\Favorites", u"\\Temp"}) {
    files.create_directories(folder);
  }
  // The resident program starts from the Startup folder, as installed on a handset, when its
  // module is there.
  if (device.programs().resolve(u"\\Windows\\kivoplus.exe")) {
    if (files.put_file(u"\\Windows\\StartUp\\kivoplus.lnk", "23#\\Windows\\kivoplus.exe") !=
        ERROR_SUCCESS) {
      error = "the default files cannot be written: \\Windows\\StartUp\\kivoplus.lnk";
      return false;
    }
  }
  // Every installed program and library is also a file in its folder, as on a handset, so that
  // File Explorer lists it and a program can check that another one is installed.
  for (const auto& entry : device.programs().entries()) {
    if (files.exists(entry.device_path)) continue;
    const std::string image = "PPC program image: " + to_utf8(entry.device_path) + "\n";
    if (files.put_file(entry.device_path, image) != ERROR_SUCCESS) {
      error = "the default files cannot be written: " + to_utf8(entry.device_path);
      return false;
    }
  }
  return true;
}

}  // namespace ppc::kernel
