// The media player ("\Windows\wmplayer.exe"), as the shell starts it for a sound file: its
// command line is the file's path, quoted or not. The handset has no loudspeaker to drive, so
// "playing" means reading the file and recording what would sound in the trace: "sound.play"
// with the file and, for a wave file, its length. A path that leads to no file, or a file that
// is no wave, is recorded as "sound.play-failed" with the reason, and the player ends with 1,
// as the handset's player gives up on a file it cannot open. It opens no window.
#include <cstdint>
#include <string>
#include <vector>

#include "apps/AppSupport.h"
#include "apps/PlayerLevers.h"
#include "apps/ProgramMains.h"
#include "kernel/Text.h"
#include "ppc/files.h"

namespace ppc::apps {

namespace {

// More than any ringtone's header needs; the data chunk's own size says how long it plays.
constexpr DWORD kHeaderBytes = 4096;

std::u16string file_from_command_line(const std::u16string& command_line) {
  const auto first = command_line.find_first_not_of(u" \t");
  if (first == std::u16string::npos) return {};
  const auto last = command_line.find_last_not_of(u" \t");
  std::u16string path = command_line.substr(first, last - first + 1);
  if (path.size() >= 2 && path.front() == u'"' && path.back() == u'"')
    path = path.substr(1, path.size() - 2);
  return path;
}

std::uint32_t little_endian(const std::vector<unsigned char>& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
         static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

bool tag_at(const std::vector<unsigned char>& bytes, std::size_t at, const char* tag) {
  return at + 4 <= bytes.size() && bytes[at] == static_cast<unsigned char>(tag[0]) &&
         bytes[at + 1] == static_cast<unsigned char>(tag[1]) &&
         bytes[at + 2] == static_cast<unsigned char>(tag[2]) &&
         bytes[at + 3] == static_cast<unsigned char>(tag[3]);
}

// The playing time of a RIFF wave header in milliseconds, or -1 when it is not one.
long long wave_duration_ms(const std::vector<unsigned char>& bytes) {
  if (bytes.size() < 12 || !tag_at(bytes, 0, "RIFF") || !tag_at(bytes, 8, "WAVE")) return -1;
  std::uint32_t byte_rate = 0;
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::uint32_t size = little_endian(bytes, at + 4);
    if (tag_at(bytes, at, "fmt ") && size >= 16 && at + 8 + 16 <= bytes.size())
      byte_rate = little_endian(bytes, at + 8 + 8);
    if (tag_at(bytes, at, "data"))
      return byte_rate == 0 ? -1 : static_cast<long long>(size) * 1000 / byte_rate;
    at += 8 + static_cast<std::size_t>(size) + (size & 1u);
  }
  return -1;
}

void failed(const std::u16string& file, const char* reason) {
  trace(kSoundPlayFailedEvent, {{"file", kernel::to_utf8(file)}, {"reason", reason}});
}

}  // namespace

DWORD run_media_player(const std::u16string& command_line) {
  const std::u16string file = file_from_command_line(command_line);
  if (file.empty()) {
    failed(file, "no file named");
    return 1;
  }
  HANDLE handle =
      CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    failed(file, "cannot open the file");
    return 1;
  }
  std::vector<unsigned char> header(kHeaderBytes);
  DWORD read = 0;
  const BOOL ok = ReadFile(handle, header.data(), kHeaderBytes, &read, nullptr);
  CloseHandle(handle);
  header.resize(ok ? read : 0);
  const long long duration = wave_duration_ms(header);
  if (duration < 0) {
    failed(file, "not a wave file");
    return 1;
  }
  trace(kSoundPlayEvent,
        {{"file", kernel::to_utf8(file)}, {"duration_ms", std::to_string(duration)}});
  return 0;
}

}  // namespace ppc::apps
