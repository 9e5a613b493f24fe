// The list box: its strings and data words through messages, sorted and unsorted, selection by
// the stylus and keys with LBN_ notifications, scrolling, and a hidden list box used as a store.
#include <gtest/gtest.h>

#include "ListHost.h"

using ppc::test::Heard;
using ppc::test::ListHost;

namespace {

// Written by the setup function on the program's thread and read by the test's thread, hence
// atomic. A test that reads it must first set it in its own host() call.
std::atomic<HWND> g_box{nullptr};

// For a child window the menu argument carries the control's id, which comes back in WM_COMMAND.
// WS_VISIBLE is left to the caller, so a style of 0 makes a hidden box.
HWND make_box(HWND parent, DWORD style, int id = 1023, int height = 80) {
  return CreateWindowExW(0, WC_LISTBOX, u"", WS_CHILD | WS_BORDER | style, 10, 30, 150, height,
                         parent, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr,
                         nullptr);
}

// The result is the index the string landed at, which in a sorted box need not be the last.
LRESULT add(HWND box, const char16_t* text) {
  return SendMessageW(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
}

std::vector<std::u16string> texts(const ppc::controls::ControlState& state) {
  std::vector<std::u16string> out;
  for (const auto& item : state.items) out.push_back(item.text);
  return out;
}

// Scroll and WM_NOTIFY entries are left out, so the result is just the LBN_ codes in the order
// heard.
std::vector<UINT> commands(std::vector<Heard> heard) {
  std::vector<UINT> out;
  for (const Heard& h : heard)
    if (h.message == WM_COMMAND) out.push_back(h.code);
  return out;
}

}  // namespace

TEST_F(ListHost, AListBoxKeepsStringsInOrderOrSortedWithTheirData) {
  // The setup function fills these from the program's thread, and host() returns only after it has
  // finished.
  std::atomic<HWND> plain{nullptr}, sorted{nullptr};
  host([&](HWND parent) {
    plain = make_box(parent, 0, 1);
    sorted = make_box(parent, LBS_SORT, 2);
    for (const char16_t* name : {u"ring2.wav", u"Alarm.wav", u"ring1.wav", u"alarm.mid"}) {
      add(plain, name);
      add(sorted, name);
    }
  });
  EXPECT_EQ(texts(describe(plain)),
            (std::vector<std::u16string>{u"ring2.wav", u"Alarm.wav", u"ring1.wav", u"alarm.mid"}));
  // The order ignores case: "alarm.mid" precedes "Alarm.wav" because "m" comes before "w".
  // Comparing raw character values would put the capital "A" first.
  EXPECT_EQ(texts(describe(sorted)),
            (std::vector<std::u16string>{u"alarm.mid", u"Alarm.wav", u"ring1.wav", u"ring2.wav"}));
  HWND box = plain;
  EXPECT_EQ(send(box, LB_GETCOUNT), 4);
  // The box now holds ring2.wav, Ring1.wav.bak, Alarm.wav, ring1.wav and alarm.mid; the indexes
  // below refer to this order. An index past the end, such as 9, is refused, not moved to the end.
  EXPECT_EQ(send(box, LB_INSERTSTRING, 1, reinterpret_cast<LPARAM>(u"Ring1.wav.bak")), 1);
  EXPECT_EQ(send(box, LB_INSERTSTRING, 9, reinterpret_cast<LPARAM>(u"x")), LB_ERR);
  EXPECT_EQ(send(box, LB_GETTEXTLEN, 1), 13);
  EXPECT_EQ(gui_value<std::u16string>([&] {
              char16_t buffer[32] = {};
              SendMessageW(box, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(buffer));
              return std::u16string(buffer);
            }),
            u"Ring1.wav.bak");
  EXPECT_EQ(send(box, LB_GETTEXTLEN, 7), LB_ERR);
  EXPECT_EQ(send(box, LB_SETITEMDATA, 3, 77), LB_OKAY);
  EXPECT_EQ(send(box, LB_GETITEMDATA, 3), 77);
  EXPECT_EQ(send(box, LB_GETITEMDATA, 8), LB_ERR);
  // Searches ignore case; a prefix search finds the first match after the start, going round.
  auto find = [&](UINT message, int start, const char16_t* text) {
    return send(box, message, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text));
  };
  // A start of -1 begins at the first string. Starting after 1 finds ring1.wav at 3; starting
  // after 3 passes the end and comes round to Ring1.wav.bak at 1. The exact search skips that one,
  // as its whole text differs.
  EXPECT_EQ(find(LB_FINDSTRING, -1, u"RING1"), 1);
  EXPECT_EQ(find(LB_FINDSTRING, 1, u"ring1"), 3);
  EXPECT_EQ(find(LB_FINDSTRING, 3, u"ring1"), 1);
  EXPECT_EQ(find(LB_FINDSTRINGEXACT, -1, u"RING1.WAV"), 3);
  EXPECT_EQ(find(LB_FINDSTRINGEXACT, -1, u"ring"), LB_ERR);
  // Deleting moves the selection with its string.
  EXPECT_EQ(send(box, LB_SETCURSEL, 3), 3);
  // The result is the number of strings left, 4 of 5, and the selection at 3 slides to 2. Deleting
  // the selected string itself then leaves no selection, not its neighbour.
  EXPECT_EQ(send(box, LB_DELETESTRING, 0), 4);
  EXPECT_EQ(send(box, LB_GETCURSEL), 2);
  EXPECT_EQ(send(box, LB_DELETESTRING, 2), 3);
  EXPECT_EQ(send(box, LB_GETCURSEL), LB_ERR);
  EXPECT_EQ(send(box, LB_SETCURSEL, 5), LB_ERR);
  EXPECT_EQ(send(box, LB_RESETCONTENT), 0);
  EXPECT_EQ(send(box, LB_GETCOUNT), 0);
  // Neither box has LBS_NOTIFY, so none of these changes reaches the parent.
  EXPECT_TRUE(take_heard().empty());
}

TEST_F(ListHost, TapsAndKeysChooseAnItemAndNotifyOnlyWithLbsNotify) {
  std::atomic<HWND> quiet{nullptr};
  host([&](HWND parent) {
    HWND box = make_box(parent, WS_VISIBLE | LBS_NOTIFY, 1);
    // Built without make_box because it has to stand beside the first box, which ends at x 160,
    // and must lack LBS_NOTIFY.
    quiet = CreateWindowExW(0, WC_LISTBOX, u"", WS_CHILD | WS_VISIBLE, 170, 30, 60, 80, parent,
                            reinterpret_cast<HMENU>(2), nullptr, nullptr);
    for (const char16_t* name : {u"One", u"Two", u"Three"}) {
      add(box, name);
      add(quiet, name);
    }
    g_box = box;
  });
  HWND box = g_box;
  // This copy of the row positions serves the whole test, for the second box as well: both start
  // at the same height, hold the same three strings and do not scroll.
  const auto state = describe(box);
  ASSERT_EQ(state.items.size(), 3u);
  const auto& second = state.items[1];
  tap(box, 20, (second.top + second.bottom) / 2);
  EXPECT_EQ(describe(box).selected, 1);
  EXPECT_EQ(commands(take_heard()), (std::vector<UINT>{LBN_SETFOCUS, LBN_SELCHANGE}));
  // The same item again, later, changes nothing.
  device->run_for(1000);
  // The second of waiting keeps this from pairing with the first tap as a double tap. Focus and
  // selection are already here, so nothing is sent.
  tap(box, 20, (second.top + second.bottom) / 2 + 1);
  EXPECT_EQ(commands(take_heard()), (std::vector<UINT>{}));
  key(VK_DOWN);
  EXPECT_EQ(describe(box).selected, 2);
  key(VK_DOWN);
  EXPECT_EQ(describe(box).selected, 2);
  // Two key presses but one notification: the second Down finds the last item already selected.
  EXPECT_EQ(commands(take_heard()), (std::vector<UINT>{LBN_SELCHANGE}));
  const auto& first = state.items[0];
  double_tap(box, 20, (first.top + first.bottom) / 2);
  EXPECT_EQ(commands(take_heard()), (std::vector<UINT>{LBN_SELCHANGE, LBN_DBLCLK}));
  // Without LBS_NOTIFY the parent hears nothing, though the selection follows the tap.
  HWND other = quiet;
  tap(other, 10, (first.top + first.bottom) / 2);
  EXPECT_EQ(describe(other).selected, 0);
  // Only id 2 is checked, because the first box may still report that it lost the focus.
  for (const Heard& h : take_heard()) EXPECT_NE(h.id, 2) << "the quiet box notified";
  // This box does have LBS_NOTIFY, yet a selection made by message is not reported; only the
  // user's own choices are.
  send(box, LB_SETCURSEL, 1);
  EXPECT_TRUE(take_heard().empty());
}

TEST_F(ListHost, AListBoxTallerThanItsWindowScrolls) {
  host([](HWND parent) {
    HWND box = make_box(parent, WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY, 1, 60);
    for (int i = 0; i < 12; ++i) add(box, u"Ringtone");
    g_box = box;
  });
  HWND box = g_box;
  auto state = describe(box);
  // A row scrolled out of view is described with no height, so counting rows with some height
  // gives the number on the screen.
  int shown = 0;
  for (const auto& item : state.items)
    if (item.bottom > item.top) ++shown;
  ASSERT_GT(shown, 0);
  ASSERT_LT(shown, 12);
  EXPECT_EQ(send(box, LB_SETTOPINDEX, 5), LB_OKAY);
  EXPECT_EQ(send(box, LB_GETTOPINDEX), 5);
  // With 4 rows showing, for example, asking for 11 at the top would give 8, so that rows 8 to 11
  // fill the box.
  send(box, LB_SETTOPINDEX, 11);
  EXPECT_EQ(send(box, LB_GETTOPINDEX), 12 - shown);  // the last page stays full
  send(box, LB_SETCURSEL, 0);
  EXPECT_EQ(send(box, LB_GETTOPINDEX), 0);
  // The bar's lower arrow moves one row.
  RECT client{};
  // The rectangle is asked for on the program's thread. The arrow is tapped just inside its lower
  // right corner, so the bar has to lie within the client area.
  gui([&] { GetClientRect(box, &client); });
  tap(box, client.right - 4, client.bottom - 3);
  EXPECT_EQ(send(box, LB_GETTOPINDEX), 1);
  state = describe(box);
  EXPECT_EQ(state.items[0].bottom, 0);
  EXPECT_EQ(state.items[1].top, 0);
}

TEST_F(ListHost, AHiddenListBoxHoldsDataForItsProgram) {
  host([](HWND parent) { g_box = make_box(parent, 0); });
  HWND box = g_box;
  EXPECT_EQ(send(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Ring1.wav")), 0);
  EXPECT_EQ(send(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Alarm.old.wav")), 1);
  const auto state = describe(box);
  // Without LBS_SORT the strings stay as added, "Ring1.wav" ahead of "Alarm.old.wav".
  EXPECT_EQ(texts(state), (std::vector<std::u16string>{u"Ring1.wav", u"Alarm.old.wav"}));
  for (const auto& item : state.items) EXPECT_EQ(item.bottom, 0);  // never shown
  EXPECT_FALSE(device->windows().info(box)->visible);
}
