// The driver's lever on the media player: which sound files it played, read from the device's
// trace, where the player records each file it plays ("sound.play", field "file") or cannot
// play ("sound.play-failed", fields "file" and "reason").
#pragma once

#include <string>
#include <vector>

namespace ppc::kernel {
class Device;
}

namespace ppc::apps {

inline constexpr char16_t kMediaPlayerProgram[] = u"\\Windows\\wmplayer.exe";
inline constexpr char kSoundPlayEvent[] = "sound.play";
inline constexpr char kSoundPlayFailedEvent[] = "sound.play-failed";

struct PlayedSound {
  std::u16string file;  // the path as the player was given it
  bool played = false;  // false: the player could not play it (see reason)
  std::string reason;
};

// Every file the player was asked to play, oldest first.
std::vector<PlayedSound> played_sounds(kernel::Device& device);

// Whether the player played the file at `path` (device paths compare without regard to case).
bool was_played(kernel::Device& device, const std::u16string& path);

}  // namespace ppc::apps
