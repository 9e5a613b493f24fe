// The message box's geometry: centred in the work area, icon left of the text, buttons in a
// centred row below it, and a box that never outgrows the work area.
#include <gtest/gtest.h>

#include "controls/MessageBoxLayout.h"

using ppc::controls::layout_message_box;
using ppc::controls::MessageBoxLayout;
using ppc::controls::MessageBoxLayoutInput;

namespace {

// Calls layout_message_box with hand-made inputs and checks the rectangles it returns, with no
// device or window involved. The layout helper fills in a work area 240 wide and 268 high and a
// measuring function that gives the same text height at every width, so a test picks only the
// icon, the button count and the height. The last test builds its own input because it has to see
// which width the measuring function is asked for.
constexpr RECT kWorkArea{0, 26, 240, 294};

MessageBoxLayout layout(bool icon, int buttons, int text_height) {
  MessageBoxLayoutInput input;
  input.work_area = kWorkArea;
  input.has_icon = icon;
  input.button_count = buttons;
  input.text_height = [text_height](int) { return text_height; };
  return layout_message_box(input);
}

int width(const RECT& r) { return r.right - r.left; }
int height(const RECT& r) { return r.bottom - r.top; }

}  // namespace

TEST(MessageBoxLayout, TheBoxIsCentredInTheWorkArea) {
  for (int buttons = 1; buttons <= 3; ++buttons) {
    const auto l = layout(true, buttons, 30);
    // Equal margins in a 240 wide area demand an even box width; the vertical check below allows
    // one pixel for an odd height.
    EXPECT_EQ(l.window.left - kWorkArea.left, kWorkArea.right - l.window.right);
    EXPECT_LE(std::abs((l.window.top - kWorkArea.top) - (kWorkArea.bottom - l.window.bottom)), 1);
    EXPECT_GE(l.window.top, kWorkArea.top);
    EXPECT_LE(l.window.bottom, kWorkArea.bottom);
  }
}

TEST(MessageBoxLayout, ButtonsFormACentredRowBelowTheText) {
  for (int buttons = 1; buttons <= 3; ++buttons) {
    const auto l = layout(false, buttons, 45);
    ASSERT_EQ(l.buttons.size(), static_cast<std::size_t>(buttons));
    // Button rectangles count from the client area's left edge, so the right-hand gap is taken
    // from the window's width less 2.
    const int client_width = width(l.window) - 2;
    EXPECT_LE(std::abs(l.buttons.front().left - (client_width - l.buttons.back().right)), 1);
    for (std::size_t i = 0; i < l.buttons.size(); ++i) {
      EXPECT_GT(l.buttons[i].top, l.text.bottom);
      EXPECT_EQ(width(l.buttons[i]), width(l.buttons[0]));
      EXPECT_EQ(l.buttons[i].top, l.buttons[0].top);
      if (i > 0) {
        EXPECT_GT(l.buttons[i].left, l.buttons[i - 1].right);
      }
    }
    EXPECT_LT(l.buttons[0].bottom, height(l.window) - 2);
  }
}

TEST(MessageBoxLayout, TheIconSitsLeftOfTheTextBelowTheCaption) {
  const auto with = layout(true, 1, 12);
  const auto without = layout(false, 1, 12);
  EXPECT_GT(height(with.icon), 0);
  EXPECT_GE(with.icon.top, with.caption.bottom);
  EXPECT_LE(with.icon.right, with.text.left);
  EXPECT_EQ(with.text.top, with.icon.top);
  EXPECT_EQ(height(without.icon), 0);
  EXPECT_LT(without.text.left, with.text.left);
  // A short text beside the icon still leaves room for the whole icon above the buttons.
  EXPECT_GT(with.buttons[0].top, with.icon.bottom);
  EXPECT_EQ(height(with.text), 12);
}

TEST(MessageBoxLayout, LongTextIsCutToTheWorkArea) {
  // A height of 5000 cannot fit into 268, so the text rectangle must shrink while the button row
  // stays below it.
  const auto l = layout(true, 2, 5000);
  EXPECT_GE(l.window.top, kWorkArea.top);
  EXPECT_LE(l.window.bottom, kWorkArea.bottom);
  EXPECT_GT(height(l.text), 100);
  EXPECT_LT(l.text.bottom, l.buttons[0].top);
}

TEST(MessageBoxLayout, TheTextIsMeasuredAtTheWidthItGets) {
  int asked = -1;
  MessageBoxLayoutInput input;
  input.work_area = kWorkArea;
  input.has_icon = true;
  // Starting from -1, asked also shows whether the function was called at all.
  input.text_height = [&](int w) {
    asked = w;
    return 20;
  };
  const auto l = layout_message_box(input);
  EXPECT_EQ(asked, width(l.text));
}
