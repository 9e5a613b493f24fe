// The drop-down list combo box: its strings through messages, the list dropping on a tap, an
// item chosen by a tap, and the CBN_ sequences the parent hears.
#include <gtest/gtest.h>

#include "ListHost.h"

using ppc::test::Heard;
using ppc::test::ListHost;

namespace {

// Exercises a drop-down list combo box through messages, stylus taps and keys, and compares the
// notifications its parent receives. The host window creates the box on its side and passes the
// handle to the test through a shared atomic. The RingTypes fixture starts with seven strings,
// index 2 selected and an empty record of notifications. Reading that record also empties it, so a
// check covers just what happened since the previous read.
constexpr int kRingTypeId = 1064;
std::atomic<HWND> g_combo{nullptr};

class RingTypes : public ListHost {
 protected:
  void SetUp() override {
    ListHost::SetUp();
    host([](HWND parent) {
      // The height of 105 includes room for the dropped list; the closed box itself stays one line
      // high.
      HWND combo = CreateWindowExW(
          0, WC_COMBOBOX, u"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, 80, 40, 150,
          105, parent, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(kRingTypeId)), nullptr,
          nullptr);
      for (const char16_t* name :
           {u"Ring", u"Increasing Ring", u"Ring Once", u"Beep", u"Beep Once", u"Vibrate", u"None"})
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
      SendMessageW(combo, CB_SETCURSEL, 2, 0);
      g_combo = combo;
    });
    combo = g_combo;
    // Drops whatever the parent heard during creation and filling, so that tests start from an
    // empty record.
    take_heard();
  }

  // Takes the recorded messages and returns the WM_COMMAND codes in order. Focus notifications are
  // left out because they depend on where the focus was before, not on the list's behaviour.
  std::vector<UINT> commands() {
    std::vector<UINT> out;
    for (const Heard& h : take_heard())
      if (h.message == WM_COMMAND && h.code != CBN_SETFOCUS && h.code != CBN_KILLFOCUS)
        out.push_back(h.code);
    return out;
  }

  void tap_box() {
    RECT client{};
    gui([&] { GetClientRect(combo, &client); });
    tap(combo, client.right / 2, client.bottom / 2);
  }

  // Needs an open list. Item rectangles are relative to the box, so an item of the dropped list
  // lies below the box's bottom edge; an item scrolled out of view has an empty rectangle and
  // cannot be tapped.
  void tap_item(int index) {
    const auto state = describe(combo);
    ASSERT_TRUE(state.dropped.value_or(false));
    const auto& item = state.items.at(static_cast<std::size_t>(index));
    ASSERT_GT(item.bottom, item.top) << "item " << index << " is not shown";
    tap(combo, (item.left + item.right) / 2, (item.top + item.bottom) / 2);
  }

  HWND combo = nullptr;
};

}  // namespace

TEST_F(RingTypes, TheBoxShowsTheSelectedStringAndKeepsOneLineOfHeight) {
  auto state = describe(combo);
  EXPECT_EQ(state.selected, 2);
  EXPECT_EQ(state.edit_text, u"Ring Once");
  EXPECT_EQ(state.dropped, false);
  EXPECT_EQ(state.items.size(), 7u);
  const RECT r = screen_rect(combo);
  EXPECT_LT(r.bottom - r.top, 40);
  EXPECT_EQ(gui_value<std::u16string>([&] {
              char16_t text[40] = {};
              GetWindowTextW(combo, text, 40);
              return std::u16string(text);
            }),
            u"Ring Once");
  // A move by a program keeps the one line.
  gui([&] { MoveWindow(combo, 80, 40, 150, 200, TRUE); });
  const RECT moved = screen_rect(combo);
  EXPECT_EQ(moved.bottom - moved.top, r.bottom - r.top);
}

TEST_F(RingTypes, MessagesManageTheStringsAndTheirData) {
  EXPECT_EQ(send(combo, CB_GETCOUNT), 7);
  // "Increasing Ring" is 10 + 1 + 4 = 15 characters; the terminating null is not counted.
  EXPECT_EQ(send(combo, CB_GETLBTEXTLEN, 1), 15);
  EXPECT_EQ(gui_value<std::u16string>([&] {
              char16_t text[40] = {};
              SendMessageW(combo, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text));
              return std::u16string(text);
            }),
            u"Increasing Ring");
  // Valid indexes are 0 to 6 here, so 9 gives an error.
  EXPECT_EQ(send(combo, CB_GETLBTEXTLEN, 9), CB_ERR);
  // A start of -1 searches from the first string. Case is ignored, so "beep" matches "Beep" at 3,
  // and the exact search passes over "Beep Once".
  EXPECT_EQ(
      send(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"beep")),
      3);
  // The search starts after the given index and matches prefixes: from 3 it goes on at 4 and finds
  // "Beep Once".
  EXPECT_EQ(send(combo, CB_FINDSTRING, 3, reinterpret_cast<LPARAM>(u"beep")), 4);
  EXPECT_EQ(send(combo, CB_SETITEMDATA, 4, 44), CB_OKAY);
  EXPECT_EQ(send(combo, CB_GETITEMDATA, 4), 44);
  // Inserting at 0 makes eight strings and moves "Ring Once" from index 2 to 3.
  EXPECT_EQ(send(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"Silent")), 0);
  EXPECT_EQ(send(combo, CB_GETCURSEL), 3);  // the selection moved with its string
  // Removes the selected "Ring Once": 8 - 1 = 7 strings are left, and the selection and the shown
  // text are cleared rather than passed to a neighbour.
  EXPECT_EQ(send(combo, CB_DELETESTRING, 3), 7);
  EXPECT_EQ(send(combo, CB_GETCURSEL), CB_ERR);
  EXPECT_EQ(describe(combo).edit_text, u"");
  EXPECT_EQ(send(combo, CB_SETCURSEL, 20), CB_ERR);
  EXPECT_EQ(send(combo, CB_RESETCONTENT), CB_OKAY);
  EXPECT_EQ(send(combo, CB_GETCOUNT), 0);
  // Changes made by messages from a program do not notify the parent, not even when the selection
  // is lost.
  EXPECT_TRUE(commands().empty());
}

TEST_F(ListHost, ASortedComboBoxOrdersItsStrings) {
  host([](HWND parent) {
    HWND combo = CreateWindowExW(0, WC_COMBOBOX, u"", WS_CHILD | CBS_DROPDOWNLIST | CBS_SORT, 0, 0,
                                 100, 80, parent, nullptr, nullptr, nullptr);
    for (const char16_t* name : {u"b", u"C", u"a"})
      SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    g_combo = combo;
  });
  std::vector<std::u16string> texts;
  for (const auto& item : describe(g_combo).items) texts.push_back(item.text);
  // Sorting ignores case. By character code "C" (0x43) would come before "a" (0x61).
  EXPECT_EQ(texts, (std::vector<std::u16string>{u"a", u"b", u"C"}));
}

TEST_F(RingTypes, ATapDropsTheListAndATapOnAnItemChoosesIt) {
  tap_box();
  EXPECT_EQ(commands(), (std::vector<UINT>{CBN_DROPDOWN}));
  auto state = describe(combo);
  EXPECT_EQ(state.dropped, true);
  EXPECT_EQ(send(combo, CB_GETDROPPEDSTATE), TRUE);
  // The list opens below the box, from its first string.
  const RECT box = screen_rect(combo);
  // The first item's top is measured from the box's top, so it must be at least the box's height.
  EXPECT_GE(state.items[0].top, box.bottom - box.top);
  tap_item(3);
  // CBN_SELCHANGE comes last, after the list has closed.
  EXPECT_EQ(commands(), (std::vector<UINT>{CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));
  state = describe(combo);
  EXPECT_EQ(state.dropped, false);
  EXPECT_EQ(state.selected, 3);
  EXPECT_EQ(state.edit_text, u"Beep");
  EXPECT_EQ(device->windows().find_window(u"ComboLBox"), nullptr);
  // Choosing the item already selected closes the list without a change.
  tap_box();
  tap_item(3);
  // Index 3 was already selected, so the same tap ends without CBN_SELCHANGE.
  EXPECT_EQ(commands(), (std::vector<UINT>{CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP}));
}

TEST_F(RingTypes, ATapOutsideTheOpenListClosesItUnchanged) {
  tap_box();
  // Discards the CBN_DROPDOWN from opening, which leaves only the closing sequence to compare.
  take_heard();
  device->windows().tap(5, 300);
  settle();
  EXPECT_EQ(commands(), (std::vector<UINT>{CBN_SELENDCANCEL, CBN_CLOSEUP}));
  EXPECT_EQ(describe(combo).dropped, false);
  EXPECT_EQ(describe(combo).selected, 2);
  // A tap on the box itself while open closes it too.
  tap_box();
  tap_box();
  EXPECT_EQ(commands(), (std::vector<UINT>{CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}));
}

TEST_F(RingTypes, KeysChangeTheSelectionOfTheClosedBoxAndMoveInTheOpenList) {
  gui([&] { SetFocus(combo); });
  take_heard();
  // In the closed box a key selects at once: down goes from 2 to 3, then two ups reach 1.
  key(VK_DOWN);
  EXPECT_EQ(commands(), (std::vector<UINT>{CBN_SELCHANGE}));
  EXPECT_EQ(describe(combo).selected, 3);
  key(VK_UP);
  key(VK_UP);
  EXPECT_EQ(describe(combo).selected, 1);
  take_heard();
  send(combo, CB_SHOWDROPDOWN, TRUE);
  key(VK_DOWN);
  key(VK_DOWN);
  EXPECT_EQ(describe(combo).selected, 1);  // only the highlight moves while open
  // The highlight has moved from 1 to 3, and Return turns it into the selection. Escape further
  // down drops the highlight's move and keeps 3.
  key(VK_RETURN);
  EXPECT_EQ(commands(),
            (std::vector<UINT>{CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));
  EXPECT_EQ(describe(combo).selected, 3);
  send(combo, CB_SHOWDROPDOWN, TRUE);
  key(VK_DOWN);
  key(VK_ESCAPE);
  EXPECT_EQ(describe(combo).selected, 3);
  EXPECT_EQ(describe(combo).dropped, false);
}

TEST_F(RingTypes, ALongListScrollsInsideTheDropDown) {
  gui([&] {
    for (int i = 0; i < 12; ++i)
      SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Extra"));
  });
  take_heard();
  tap_box();
  auto state = describe(combo);
  int shown = 0;
  for (const auto& item : state.items)
    if (item.bottom > item.top) ++shown;
  // There are 7 + 12 = 19 strings. More than two rows must show so that the selected index 2 fits
  // on the first page, and fewer than 19 so that there is something to scroll.
  ASSERT_GT(shown, 2);
  ASSERT_LT(shown, 19);
  EXPECT_EQ(send(combo, CB_GETTOPINDEX), 0);  // the selected string is on the first page
  send(combo, CB_SETTOPINDEX, 18);
  // The top index is limited so that the last page stays full: with six rows shown, asking for 18
  // would give 19 - 6 = 13, and rows 13 to 18 are visible.
  EXPECT_EQ(send(combo, CB_GETTOPINDEX), 19 - shown);
  tap_item(18);
  EXPECT_EQ(describe(combo).selected, 18);
  // Opened again, the list shows the selected string on its last row.
  tap_box();
  state = describe(combo);
  EXPECT_EQ(send(combo, CB_GETTOPINDEX), 18 - shown + 1);
  EXPECT_GT(state.items[18].bottom, state.items[18].top);
}
