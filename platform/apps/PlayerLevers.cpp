/*
 * Rebuilds the player's history from the device's trace on every call, keeping no state of its
 * own; was_played searches that list and ignores failed attempts.
 */
#include "apps/PlayerLevers.h"

#include "kernel/Device.h"
#include "kernel/Text.h"

namespace ppc::apps {

std::vector<PlayedSound> played_sounds(kernel::Device& device) {
  std::vector<PlayedSound> sounds;
  for (const kernel::TraceEvent& event : device.trace().events()) {
    const bool played = event.kind == kSoundPlayEvent;
    // Other trace kinds are skipped; successes and failures stay in trace order.
    if (!played && event.kind != kSoundPlayFailedEvent) continue;
    sounds.push_back({kernel::to_utf16(event.field("file")), played, event.field("reason")});
  }
  return sounds;
}

bool was_played(kernel::Device& device, const std::u16string& path) {
  for (const PlayedSound& sound : played_sounds(device))
    if (sound.played && kernel::equal_folded(sound.file, path)) return true;
  return false;
}

}  // namespace ppc::apps
