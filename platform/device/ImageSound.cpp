#include <cstdint>
#include <string>

#include "device/ImageAreas.h"

namespace ppc::device {

namespace {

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

void add_sound_defaults(ImageContent& image) {
  // Wave files open in the media player. The sound state matches the first phone profile the
  // resident program writes on its first run ("Normal": levels 4 and 4, vibrate and ring), as a
  // handset set up that way would be.
  image.add_registry(R"([HKEY_CURRENT_USER\ControlPanel\Volume]
"Volume"=dword:cccccccc
"Ringer"=dword:cccccccc

[HKEY_CURRENT_USER\ControlPanel\SoundCategories\Ring]
"Directory"="\\Windows\\Rings"
"InitVol"=dword:00000004

[HKEY_CURRENT_USER\ControlPanel\Sounds\RingTone0]
"Sound"="Windows Default .wav"
"Script"="av0pw3r"

[HKEY_CLASSES_ROOT\.wav]
@="wavfile"

[HKEY_CLASSES_ROOT\wavfile]
@="Sound"

[HKEY_CLASSES_ROOT\wavfile\DefaultIcon]
@="\\Windows\\wmplayer.exe,0"

[HKEY_CLASSES_ROOT\wavfile\Shell\Open\Command]
@="\\Windows\\wmplayer.exe \"%1\""
)");
  image.add_file(u"\\Windows\\Rings\\Ring1.wav", wave_file(40));
  image.add_file(u"\\Windows\\Rings\\Ring2.wav", wave_file(55));
  image.add_file(u"\\Windows\\Rings\\Chimes.wav", wave_file(70));
  image.add_file(u"\\Windows\\Rings\\Old Phone.wav", wave_file(85));
  image.add_file(u"\\Windows\\Windows Default .wav", wave_file(30));
  image.add_file(u"\\Windows\\Alarm1.wav", wave_file(95));
  image.add_file(u"\\My Documents\\Voice note.wav", wave_file(20));
}

}  // namespace ppc::device
