// Where the parts of a message box go: a box almost as wide as the screen, centred in the work
// area, with a caption bar across its top, the icon at the left, the word-wrapped text beside
// it and a centred row of buttons below. The box grows with the text up to the height of the
// work area; text beyond that is cut off. Pure geometry, so that it is tested without a device.
#pragma once

#include <functional>
#include <vector>

#include "ppc/gdi.h"

namespace ppc::controls {

inline constexpr int kMessageBoxScreenMargin = 8;
inline constexpr int kMessageBoxCaptionHeight = 20;
inline constexpr int kMessageBoxPadding = 8;
inline constexpr int kMessageBoxIconSize = 32;
inline constexpr int kMessageBoxButtonWidth = 56;
inline constexpr int kMessageBoxButtonHeight = 22;
inline constexpr int kMessageBoxButtonGap = 6;

struct MessageBoxLayoutInput {
  RECT work_area{};
  bool has_icon = false;
  int button_count = 1;
  // The height the text needs when wrapped at `width` pixels.
  std::function<int(int width)> text_height;
};

struct MessageBoxLayout {
  RECT window{};   // screen coordinates, the one-pixel frame included
  RECT caption{};  // the rest in client coordinates
  RECT icon{};     // empty without an icon
  RECT text{};
  std::vector<RECT> buttons;
};

MessageBoxLayout layout_message_box(const MessageBoxLayoutInput& input);

}  // namespace ppc::controls
