/*
 * Computes the rectangles of a message box from its fixed measures and a callback that measures
 * the text. The width is settled first, because the height of wrapped text depends on it; the text
 * height is then limited to the room left, and the button row and the window's own height follow
 * from that.
 */
#include "controls/MessageBoxLayout.h"

#include <algorithm>

namespace ppc::controls {

namespace {

constexpr int kFrame = 1;
constexpr int kTextToButtons = 10;

}  // namespace

MessageBoxLayout layout_message_box(const MessageBoxLayoutInput& input) {
  MessageBoxLayout out;
  const RECT& work = input.work_area;
  const int work_width = work.right - work.left;
  const int work_height = work.bottom - work.top;
  // A work area 240 wide gives a window of 224 and a client width of 222.
  const int window_width = std::max(work_width - 2 * kMessageBoxScreenMargin, 80);
  const int client_width = window_width - 2 * kFrame;
  const int buttons = std::max(input.button_count, 1);

  out.caption = {0, 0, client_width, kMessageBoxCaptionHeight};
  const int top = kMessageBoxCaptionHeight + kMessageBoxPadding;
  int text_left = kMessageBoxPadding;
  if (input.has_icon) {
    out.icon = {kMessageBoxPadding, top, kMessageBoxPadding + kMessageBoxIconSize,
                top + kMessageBoxIconSize};
    text_left = out.icon.right + kMessageBoxPadding;
  }
  // Keeps the text at least one pixel wide, however narrow the client area is.
  const int text_right = std::max(client_width - kMessageBoxPadding, text_left + 1);
  int text_height = input.text_height ? input.text_height(text_right - text_left) : 0;

  // Everything but the text has a fixed height; the text gets what the work area leaves.
  const int fixed =
      top + kTextToButtons + kMessageBoxButtonHeight + kMessageBoxPadding + 2 * kFrame;
  // The fixed parts add up to 28 + 10 + 22 + 8 + 2 = 70, so a work area 268 high leaves 268 - 16 -
  // 70 = 182 for the text.
  const int room = work_height - 2 * kMessageBoxScreenMargin - fixed;
  // Negative room counts as 0, because std::clamp needs its upper bound not to be below the lower
  // one.
  text_height = std::clamp(text_height, 0, std::max(room, 0));
  out.text = {text_left, top, text_right, top + text_height};

  // With short text the icon decides where the buttons start, so the row does not overlap it.
  const int content_bottom = std::max(out.text.bottom, input.has_icon ? out.icon.bottom : top);
  const int row_top = content_bottom + kTextToButtons;
  const int row_width = buttons * kMessageBoxButtonWidth + (buttons - 1) * kMessageBoxButtonGap;
  // Two buttons take 118 pixels, which in a client width of 222 puts the first at 52.
  int x = (client_width - row_width) / 2;
  for (int i = 0; i < buttons; ++i) {
    out.buttons.push_back(
        {x, row_top, x + kMessageBoxButtonWidth, row_top + kMessageBoxButtonHeight});
    x += kMessageBoxButtonWidth + kMessageBoxButtonGap;
  }

  const int window_height = row_top + kMessageBoxButtonHeight + kMessageBoxPadding + 2 * kFrame;
  const int left = work.left + (work_width - window_width) / 2;
  // A box higher than the work area starts at its top, so the caption stays in view.
  const int top_on_screen = work.top + std::max((work_height - window_height) / 2, 0);
  out.window = {left, top_on_screen, left + window_width, top_on_screen + window_height};
  return out;
}

}  // namespace ppc::controls
