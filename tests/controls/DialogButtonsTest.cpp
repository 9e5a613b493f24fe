// Check boxes, radio buttons and group boxes in a dialog, driven by the stylus and the keys, and
// the dialog manager's keyboard navigation: Tab through the tab stops, arrows within a group,
// Enter for the default button and Escape for Cancel.
#include <gtest/gtest.h>

#include "DialogTestSupport.h"
#include "kernel/Device.h"
#include "ppc/edit.h"

using ppc::test::DialogTest;
using ppc::test::Notification;

TEST_F(DialogTest, AnAutoCheckBoxTogglesOnEveryTapAndReportsBnClicked) {
  const DWORD pid = start_modal(kDialogForm);
  ASSERT_NE(wait_for_dialog(), nullptr);
  EXPECT_EQ(state(kControlVibrate).checked, false);
  tap_control(kControlVibrate);
  EXPECT_EQ(state(kControlVibrate).checked, true);
  tap_control(kControlVibrate);
  EXPECT_EQ(state(kControlVibrate).checked, false);
  // The name box had the focus first; the tap takes it to the check box.
  EXPECT_EQ(commands, (std::vector<Notification>{{kControlName, EN_SETFOCUS},
                                                 {kControlName, EN_KILLFOCUS},
                                                 {kControlVibrate, BN_CLICKED},
                                                 {kControlVibrate, BN_CLICKED}}));
  // The space key clicks the focused box too.
  key(VK_SPACE);
  EXPECT_EQ(state(kControlVibrate).checked, true);
  key(VK_ESCAPE);
  EXPECT_EQ(wait_for_exit(pid), static_cast<DWORD>(IDCANCEL));
}

TEST_F(DialogTest, AnAutoRadioButtonChecksItselfAndUnchecksItsGroup) {
  const DWORD pid = start_modal(kDialogForm);
  ASSERT_NE(wait_for_dialog(), nullptr);
  struct Step {
    int tapped;
    bool loud, soft, off;
  };
  // The group box around them lets the stylus through to the buttons.
  const Step steps[] = {
      {kControlSoft, false, true, false},
      {kControlOff, false, false, true},
      {kControlLoud, true, false, false},
      {kControlLoud, true, false, false},
  };
  for (const Step& s : steps) {
    tap_control(s.tapped);
    EXPECT_EQ(state(kControlLoud).checked, s.loud) << s.tapped;
    EXPECT_EQ(state(kControlSoft).checked, s.soft) << s.tapped;
    EXPECT_EQ(state(kControlOff).checked, s.off) << s.tapped;
  }
  // The check box outside the group is left alone, and the group box itself has no state.
  EXPECT_EQ(state(kControlVibrate).checked, false);
  EXPECT_FALSE(state(kControlGroup).checked.has_value());
  key(VK_ESCAPE);
  EXPECT_EQ(wait_for_exit(pid), static_cast<DWORD>(IDCANCEL));
}

TEST_F(DialogTest, TabWalksTheTabStopsAndArrowsWalkAGroup) {
  const DWORD pid = start_modal(kDialogForm);
  ASSERT_NE(wait_for_dialog(), nullptr);
  // The dialog starts with the focus on its first tab stop.
  EXPECT_EQ(focus(), control(kControlName));
  // Loud is the only tab stop of the radio group until another button is checked.
  const int forward[] = {kControlVibrate, kControlLoud, kControlCount, IDOK,
                         IDCANCEL,        kControlName};
  for (int id : forward) {
    key(VK_TAB);
    EXPECT_EQ(focus(), control(id)) << "tab to " << id;
  }
  device->windows().key_down(VK_SHIFT);
  key(VK_TAB);
  EXPECT_EQ(focus(), control(IDCANCEL));
  device->windows().key_up(VK_SHIFT);

  // Into the radio group and along it: each auto radio button the arrows land on is checked.
  key(VK_TAB);  // name
  key(VK_TAB);  // vibrate
  key(VK_TAB);  // loud
  ASSERT_EQ(focus(), control(kControlLoud));
  key(VK_DOWN);
  EXPECT_EQ(focus(), control(kControlSoft));
  EXPECT_EQ(state(kControlSoft).checked, true);
  EXPECT_EQ(state(kControlLoud).checked, false);
  key(VK_DOWN);
  EXPECT_EQ(focus(), control(kControlOff));
  key(VK_DOWN);  // wraps round within the group
  EXPECT_EQ(focus(), control(kControlLoud));
  key(VK_UP);
  EXPECT_EQ(focus(), control(kControlOff));
  EXPECT_EQ(state(kControlOff).checked, true);
  // Now Off is the group's tab stop: Shift+Tab from the count box comes back to it.
  key(VK_TAB);
  EXPECT_EQ(focus(), control(kControlCount));
  device->windows().key_down(VK_SHIFT);
  key(VK_TAB);
  device->windows().key_up(VK_SHIFT);
  EXPECT_EQ(focus(), control(kControlOff));
  key(VK_ESCAPE);
  EXPECT_EQ(wait_for_exit(pid), static_cast<DWORD>(IDCANCEL));
}

TEST_F(DialogTest, EnterInAnEditBoxPressesTheDefaultButton) {
  // From the edit box, Enter is the default button (BS_DEFPUSHBUTTON OK).
  const DWORD first = start_modal(kDialogForm);
  ASSERT_NE(wait_for_dialog(), nullptr);
  key(VK_RETURN);
  EXPECT_EQ(wait_for_exit(first), static_cast<DWORD>(IDOK));
}

TEST_F(DialogTest, EnterOnAFocusedPushButtonPressesThatButton) {
  const DWORD second = start_modal(kDialogForm);
  ASSERT_NE(wait_for_dialog(), nullptr);
  for (int i = 0; i < 5; ++i) key(VK_TAB);
  ASSERT_EQ(focus(), control(IDCANCEL));
  key(VK_RETURN);
  EXPECT_EQ(wait_for_exit(second), static_cast<DWORD>(IDCANCEL));
  EXPECT_EQ(commands, (std::vector<Notification>{{kControlName, EN_SETFOCUS},
                                                 {kControlName, EN_KILLFOCUS},
                                                 {kControlCount, EN_SETFOCUS},
                                                 {kControlCount, EN_KILLFOCUS},
                                                 {IDCANCEL, BN_CLICKED}}));
}

TEST_F(DialogTest, TappingOkEndsTheDialogWithItsCommand) {
  const DWORD pid = start_modal(kDialogForm);
  ASSERT_NE(wait_for_dialog(), nullptr);
  tap_control(IDOK);
  EXPECT_EQ(wait_for_exit(pid), static_cast<DWORD>(IDOK));
  EXPECT_EQ(commands,
            (std::vector<Notification>{
                {kControlName, EN_SETFOCUS}, {kControlName, EN_KILLFOCUS}, {IDOK, BN_CLICKED}}));
}
