// The list-like controls inside a dialog made from a template: they take the template's font,
// a drop-down list keeps one line of the height the template gives it, the dialog procedure
// answers their notifications through DWL_MSGRESULT, and the dialog leaves the keys they want
// to them.
#include <gtest/gtest.h>

#include "DialogTestSupport.h"
#include "ppc/commctrl.h"
#include "ppc/listbox.h"

using ppc::test::DialogTest;

namespace {

std::atomic<LRESULT> g_end_answer{TRUE};
std::atomic<int> g_end_edits{0};
std::atomic<bool> g_same_font{false};

INT_PTR fill_lists(HWND dialog, UINT message, WPARAM, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    const auto font = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
    bool all = font != nullptr;
    for (int id : {kControlProfiles, kControlVolume, kControlRingType, kControlFiles, kControlApps,
                   kControlPages})
      all =
          all && reinterpret_cast<HFONT>(SendDlgItemMessageW(dialog, id, WM_GETFONT, 0, 0)) == font;
    g_same_font = all;
    HWND list = GetDlgItem(dialog, kControlProfiles);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = const_cast<LPWSTR>(u"Profile Name");
    column.cx = 200;
    SendMessageW(list, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&column));
    for (const char16_t* name : {u"Normal", u"Silent", u"Meeting"}) {
      LVITEMW item{};
      item.mask = LVIF_TEXT;
      item.iItem = 99;
      item.pszText = const_cast<LPWSTR>(name);
      SendMessageW(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
    }
    HWND combo = GetDlgItem(dialog, kControlRingType);
    for (const char16_t* name : {u"Ring", u"Beep", u"None"})
      SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    SendMessageW(GetDlgItem(dialog, kControlVolume), TBM_SETRANGE, TRUE, MAKELPARAM(0, 5));
    return -1;  // the recording defaults note the dialog
  }
  if (message != WM_NOTIFY) return -1;
  const auto* header = reinterpret_cast<const NMHDR*>(lparam);
  if (header->code == NM_DBLCLK && header->idFrom == kControlProfiles) {
    // As the profile list does: the row holding the selection mark is renamed.
    const LRESULT mark = SendMessageW(header->hwndFrom, LVM_GETSELECTIONMARK, 0, 0);
    SendMessageW(header->hwndFrom, LVM_EDITLABEL, static_cast<WPARAM>(mark), 0);
    return TRUE;
  }
  if (header->code == LVN_ENDLABELEDIT) {
    ++g_end_edits;
    SetWindowLongW(dialog, DWL_MSGRESULT, g_end_answer);
    return TRUE;
  }
  return -1;
}

class DialogLists : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    g_end_answer = TRUE;
    g_end_edits = 0;
    g_same_font = false;
    handler = fill_lists;
    pid = start_modal(kDialogLists);
    ASSERT_NE(wait_for_dialog(), nullptr);
  }

  // Double-taps row `index` of the list, which the dialog answers by editing its label.
  void double_tap_row(int index) {
    const auto item = state(kControlProfiles).items.at(static_cast<std::size_t>(index));
    const RECT list = rect(kControlProfiles);
    const int x = list.left + 1 + (item.left + item.right) / 2;
    const int y = list.top + 1 + (item.top + item.bottom) / 2;
    device->windows().tap(x, y);
    device->windows().tap(x, y);
    device->run_until_idle();
  }

  DWORD pid = 0;
};

}  // namespace

TEST_F(DialogLists, TheControlsTakeTheTemplateFontAndTheComboKeepsOneLine) {
  EXPECT_TRUE(g_same_font);
  const RECT combo = rect(kControlRingType);
  // 65 dialog units tall in the template; the box itself is one line.
  EXPECT_LT(combo.bottom - combo.top, 30);
  EXPECT_EQ(state(kControlProfiles).items.size(), 3u);
  EXPECT_EQ(state(kControlRingType).edit_text, u"Ring");
  EXPECT_EQ(state(kControlVolume).range_max, 5);
  EXPECT_FALSE(state(kControlFiles).items.size());
  key(VK_ESCAPE);
  EXPECT_EQ(wait_for_exit(pid), static_cast<DWORD>(IDCANCEL));
}

TEST_F(DialogLists, ArrowKeysStayWithTheListAndTheTrackbar) {
  tap_control(kControlProfiles);  // the list takes the focus and the row under the tap
  EXPECT_EQ(focus(), control(kControlProfiles));
  const int first = state(kControlProfiles).selected.value_or(-1);
  ASSERT_GE(first, 0);
  key(VK_UP);
  key(VK_UP);
  key(VK_UP);
  EXPECT_EQ(focus(), control(kControlProfiles));
  EXPECT_EQ(state(kControlProfiles).selected, 0);
  key(VK_DOWN);
  EXPECT_EQ(state(kControlProfiles).selected, 1);
  tap_control(kControlVolume);  // the centre is right of the thumb: a page up the range
  EXPECT_EQ(focus(), control(kControlVolume));
  const int position = state(kControlVolume).position.value_or(-1);
  key(VK_RIGHT);
  EXPECT_EQ(state(kControlVolume).position, position + 1);
  EXPECT_EQ(focus(), control(kControlVolume));
  key(VK_ESCAPE);
  EXPECT_EQ(wait_for_exit(pid), static_cast<DWORD>(IDCANCEL));
}

TEST_F(DialogLists, TheDialogProcedureAcceptsOrRefusesARenameThroughItsResult) {
  double_tap_row(1);
  ASSERT_EQ(state(kControlProfiles).editing, true);
  type(u"Quiet");
  key(VK_RETURN);  // ends the edit; the dialog's default button is not pressed
  EXPECT_EQ(g_end_edits, 1);
  EXPECT_EQ(state(kControlProfiles).items[1].text, u"Quiet");
  EXPECT_EQ(state(kControlProfiles).editing, false);
  EXPECT_TRUE(commands.empty());

  g_end_answer = FALSE;
  device->run_for(1000);
  double_tap_row(2);
  ASSERT_EQ(state(kControlProfiles).editing, true);
  type(u"Gone");
  key(VK_RETURN);
  EXPECT_EQ(g_end_edits, 2);
  EXPECT_EQ(state(kControlProfiles).items[2].text, u"Meeting");
  // Escape while editing cancels the edit only; the next Escape cancels the dialog.
  device->run_for(1000);
  double_tap_row(0);
  ASSERT_EQ(state(kControlProfiles).editing, true);
  key(VK_ESCAPE);
  EXPECT_EQ(state(kControlProfiles).editing, false);
  EXPECT_EQ(state(kControlProfiles).items[0].text, u"Normal");
  key(VK_ESCAPE);
  EXPECT_EQ(wait_for_exit(pid), static_cast<DWORD>(IDCANCEL));
}
