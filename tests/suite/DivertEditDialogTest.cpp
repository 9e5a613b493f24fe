// The divert edit dialog driven the way a user does it: taps, typing, the title-bar OK, the
// tap-and-hold menu of the number boxes and the input panel; what it stores checked in the
// registry.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "KivoplusIds.h"
#include "Resident.h"
#include "SuiteTestSupport.h"
#include "controls/MenuLevers.h"
#include "controls/UiTreeLevers.h"
#include "divert/DivertDialogs.h"
#include "divert/DivertProfileStore.h"
#include "profiles/PhoneProfileStore.h"
#include "shell/Boot.h"
#include "shell/InputLevers.h"
#include "support/TestDevice.h"
#include "user/WindowManager.h"

using namespace suite_test;

namespace {

// Gives the registry key of one profile, for example C4 for 4. The digit is made by adding n to
// '0', so n has to be 0 to 9.
std::u16string C(int n) { return u"Software\\Kivo\\KivoPlus\\C" + std::u16string(1, u'0' + n); }

// -7 is neither of the results the tests expect, 0 for no change and 1 for a change, so a dialog
// that has not returned cannot pass for one that has.
std::atomic<int> dialogResult{-7};

// A test stores numbers, opens the editor, works it by control id and closes it with ok(), then
// reads the registry. The dialog runs in a simulated program that moves on when the device is run,
// which is why the helpers that act on it end with run_for.
class DivertEditDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device = ppc::test::make_device();
    std::string error;
    ASSERT_TRUE(ppc::shell::boot_device(*device, error)) << error;
    device->run_for(2000);
    // The defaults are written before a test stores its own numbers, so those replace the defaults
    // and not the other way round.
    run_as_program(*device, [] { WriteDefaultPhoneProfiles(); });
  }

  void store(int index, const char16_t* field, const std::u16string& text) {
    set_string(*device, C(index), field, text);
  }
  // Joins the raw bytes into characters, low byte first, and skips zero units so that the
  // terminator does not show in comparisons: 31 00 32 00 00 00 gives "12". An odd last byte is
  // ignored.
  std::u16string stored(int index, const char16_t* field) {
    const auto bytes = value_bytes(*device, C(index), field);
    std::u16string text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
      if (char16_t c = static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8)) text.push_back(c);
    return text;
  }

  // Opens the editor on profile `index` in a program of its own and lets it come up.
  void open(int index, int current = -1) {
    // Reset on each opening, as a test may open the editor twice and must not read the first run's
    // result after the second.
    dialogResult = -7;
    // The values are captured by copy because the dialog is still up, and this code still running,
    // after open() has returned.
    device->spawn(u"\\Windows\\kivoplus.exe", u"", [index, current] {
      instanceHandle = LoadLibraryW(u"kivoplus.exe");
      currentDivertProfile = current;
      divertEditedIndex = index;
      dialogResult = RunDivertEditDialog(nullptr);
      return DWORD{0};
    });
    device->run_for(1000);
  }

  // The pointer leads into the snapshot held in foreground, which the next call replaces, so it
  // must not be kept across another control(), checked(), enabled() or text(). Its state is that
  // of the moment of the call and does not follow later taps.
  const ppc::controls::UiWindow* control(int id) {
    foreground = ppc::controls::foreground_ui(*device);
    return foreground ? ppc::controls::find_control(*foreground, id) : nullptr;
  }
  // A control that is missing, or has no check state, counts as unticked.
  bool checked(int id) {
    const auto* c = control(id);
    return c && c->state.checked.value_or(false);
  }
  bool enabled(int id) {
    const auto* c = control(id);
    return c && c->enabled;
  }
  std::u16string text(int id) {
    const auto* c = control(id);
    return c ? ppc::controls::shown_text(*c) : u"<none>";
  }
  void tap(int id) {
    std::string error;
    EXPECT_TRUE(ppc::controls::tap_control(*device, id, error)) << error;
    device->run_for(200);
  }
  // The text goes to whatever has the focus, so the box has to be tapped first.
  void type(const std::u16string& text) {
    device->windows().type_text(text);
    device->run_for(200);
  }
  // The title-bar OK; returns the dialog's result.
  int ok() {
    std::string error;
    EXPECT_TRUE(ppc::shell::press_ok_button(*device, &error)) << error;
    // The dialog stores its values and returns during this run; read any earlier, dialogResult
    // would still be -7.
    device->run_for(1000);
    return dialogResult.load();
  }

  std::unique_ptr<ppc::kernel::Device> device;
  std::optional<ppc::controls::UiWindow> foreground;
};

}  // namespace

TEST_F(DivertEditDialogTest, ShowsTheProfileAndStoresTheConditionalNumbers) {
  store(4, u"NA", u"111");
  open(4);
  EXPECT_EQ(text(kControlDivertEditTitle), u"My Friend Profile");
  // The ticks come from the stored numbers: NA holds 111, so the unreachable box is ticked, and
  // with ALL empty the forward-all box is not.
  EXPECT_FALSE(checked(kControlForwardAll));
  EXPECT_TRUE(checked(kControlUnreachable));
  EXPECT_EQ(text(kControlUnreachableNumber), u"111");
  tap(kControlNoAnswer);
  tap(kControlNoAnswerNumber);
  type(u"333");
  EXPECT_EQ(ok(), 1);
  EXPECT_EQ(stored(4, u"NA"), u"111");
  EXPECT_EQ(stored(4, u"NOANS"), u"333");
  EXPECT_EQ(stored(4, u"BUSY"), u"");
}

TEST_F(DivertEditDialogTest, ForwardingAllCallsDisablesAndClearsTheConditionalNumbers) {
  store(2, u"NA", u"111");
  store(2, u"BUSY", u"222");
  open(2);
  tap(kControlForwardAll);
  EXPECT_TRUE(checked(kControlForwardAll));
  for (int id : {kControlUnreachable, kControlBusy, kControlNoAnswer, kControlUnreachableNumber,
                 kControlBusyNumber, kControlNoAnswerNumber})
    EXPECT_FALSE(enabled(id)) << id;
  // The tap empties the boxes on the screen at once, while the registry keeps 111 and 222 until
  // OK.
  EXPECT_FALSE(checked(kControlUnreachable));
  EXPECT_EQ(text(kControlUnreachableNumber), u"");
  tap(kControlForwardAllNumber);
  type(u"5550000");
  EXPECT_EQ(ok(), 1);
  EXPECT_EQ(stored(2, u"ALL"), u"5550000");
  EXPECT_EQ(stored(2, u"NA"), u"");
  EXPECT_EQ(stored(2, u"BUSY"), u"");
}

TEST_F(DivertEditDialogTest, AStoredAllNumberHidesTheStoredConditionalOnesAndOkClearsThem) {
  // What the screen shows is what is stored: the conditional numbers kept under an
  // unconditional one are cleared, and that counts as a change.
  store(3, u"ALL", u"555");
  store(3, u"NOANS", u"333");
  open(3);
  EXPECT_TRUE(checked(kControlForwardAll));
  EXPECT_FALSE(enabled(kControlNoAnswer));
  EXPECT_EQ(text(kControlNoAnswerNumber), u"");
  // Nothing was touched, yet the result is 1, because the 333 in the registry differs from the
  // empty box on the screen.
  EXPECT_EQ(ok(), 1);
  EXPECT_EQ(stored(3, u"ALL"), u"555");
  EXPECT_EQ(stored(3, u"NOANS"), u"");
}

// The tick decides what is stored, not the text: 555 still stands in its box but is saved as
// empty. The 222 was hidden under the unconditional number when the dialog opened, so unticking
// does not bring it back.
TEST_F(DivertEditDialogTest, UntickingAllEmptiesEveryNumber) {
  store(3, u"ALL", u"555");
  store(3, u"BUSY", u"222");
  open(3);
  tap(kControlForwardAll);
  EXPECT_TRUE(enabled(kControlBusy));
  EXPECT_EQ(text(kControlForwardAllNumber), u"555");  // the toggle leaves the number alone
  EXPECT_EQ(ok(), 1);
  for (const char16_t* field : {u"ALL", u"NA", u"BUSY", u"NOANS"})
    EXPECT_EQ(stored(3, field), u"") << ppc::kernel::to_utf8(field);
}

TEST_F(DivertEditDialogTest, NoChangeAndACaseOnlyChangeAreNoChange) {
  store(5, u"ALL", u"abc");
  open(5);
  EXPECT_EQ(ok(), 0);
  open(5);
  tap(kControlForwardAllNumber);
  // The caret is moved to the end so that three backspaces remove the three characters of abc,
  // wherever the tap had put it.
  device->windows().key_down(VK_END);
  device->windows().key_up(VK_END);
  for (int i = 0; i < 3; ++i) {
    device->windows().key_down(VK_BACK);
    device->windows().key_up(VK_BACK);
  }
  device->run_for(200);
  type(u"ABC");
  EXPECT_EQ(text(kControlForwardAllNumber), u"ABC");
  // The box does show ABC, but the comparison ignores case, so the result is 0 and the stored abc
  // is not rewritten.
  EXPECT_EQ(ok(), 0);
  EXPECT_EQ(stored(5, u"ALL"), u"abc");
}

TEST_F(DivertEditDialogTest, EightyCharactersAreStoredAsSeventyNine) {
  open(6);
  tap(kControlBusy);
  tap(kControlBusyNumber);
  // Two limits show here: the box takes 80 of the 85 typed characters, and one fewer than that is
  // stored.
  const std::u16string typed(85, u'7');
  type(typed);
  EXPECT_EQ(text(kControlBusyNumber), std::u16string(80, u'7'));
  EXPECT_EQ(ok(), 1);
  EXPECT_EQ(stored(6, u"BUSY"), std::u16string(79, u'7'));
}

TEST_F(DivertEditDialogTest, TheInputPanelIsUpWhileANumberBoxHasTheFocus) {
  open(1);
  tap(kControlBusyNumber);
  EXPECT_TRUE(ppc::shell::input_panel_shown(*device));
  // Tapping the tick box takes the focus from the number box, and the panel goes down with it.
  tap(kControlBusy);
  EXPECT_FALSE(ppc::shell::input_panel_shown(*device));
  tap(kControlBusyNumber);
  EXPECT_TRUE(ppc::shell::input_panel_shown(*device));
  // The result does not matter here; closing the dialog while a number box has the focus must also
  // take the panel down.
  ok();
  EXPECT_FALSE(ppc::shell::input_panel_shown(*device));
}

TEST_F(DivertEditDialogTest, TapAndHoldOffersCutCopyAndPaste) {
  store(1, u"NA", u"0123");
  open(1);
  // Select everything in the box with a drag across it, then cut it through the menu.
  {
    const auto* box = control(kControlUnreachableNumber);
    ASSERT_NE(box, nullptr);
    const int y = (box->rect.top + box->rect.bottom) / 2;
    // Two pixels in from either side keeps the drag within the box.
    const int left = box->rect.left + 2, right = box->rect.right - 2;
    // The device runs between the steps so that the press, the move and the release are handled
    // one after another as a drag.
    device->windows().stylus_down(left, y);
    device->run_for(50);
    device->windows().stylus_move(right, y);
    device->run_for(50);
    device->windows().stylus_up(right, y);
    device->run_for(1000);
  }
  // Looked up again because the earlier snapshot was taken before the drag. The selection from 0
  // to 4 covers the four characters of 0123, so Cut takes the whole text.
  const auto* box = control(kControlUnreachableNumber);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->state.selection_start.value_or(-1), 0);
  EXPECT_EQ(box->state.selection_end.value_or(-1), 4);
  const int x = (box->rect.left + box->rect.right) / 2;
  const int y = (box->rect.top + box->rect.bottom) / 2;
  // An empty string from hold_stylus means that the hold worked; otherwise the text appears in the
  // failure.
  EXPECT_EQ(ppc::shell::hold_stylus(*device, x, y), "");
  device->run_for(200);
  auto menus = ppc::controls::open_popup_menus(*device);
  ASSERT_EQ(menus.size(), 1u);
  std::vector<std::u16string> labels;
  for (const auto& item : menus[0].items)
    labels.push_back(item.separator ? u"-" : ppc::controls::menu_item_label(item.text));
  EXPECT_EQ(labels, (std::vector<std::u16string>{u"Cut", u"Copy", u"-", u"Paste"}));
  std::string error;
  EXPECT_TRUE(ppc::controls::choose_menu_item(*device, u"Cut", &error)) << error;
  device->run_for(200);
  // Kept now and compared at the end, because it shows the box as Cut left it, before anything is
  // pasted.
  const std::u16string afterCut = text(kControlUnreachableNumber);
  // Paste it into the busy box.
  tap(kControlBusy);
  // Taken after the tick and used for its position after the next tap. That works because tap()
  // does not refresh the snapshot.
  const auto* busy = control(kControlBusyNumber);
  ASSERT_NE(busy, nullptr);
  tap(kControlBusyNumber);
  device->run_for(1000);
  EXPECT_EQ(ppc::shell::hold_stylus(*device, (busy->rect.left + busy->rect.right) / 2,
                                    (busy->rect.top + busy->rect.bottom) / 2),
            "");
  device->run_for(200);
  EXPECT_TRUE(ppc::controls::choose_menu_item(*device, u"Paste", &error)) << error;
  device->run_for(200);
  EXPECT_EQ(afterCut, u"");
  EXPECT_EQ(text(kControlBusyNumber), u"0123");
}
