// The list view in report view, driven through its messages, the stylus and the keys, with the
// notifications its parent hears compared against tables.
#include <gtest/gtest.h>

#include "ListHost.h"
#include "gdi/Color.h"
#include "gdi/Gdi.h"

using ppc::test::Heard;
using ppc::test::ListHost;

namespace {

constexpr int kListId = 1051;

std::atomic<HWND> g_list{nullptr};

// The one-pixel border puts the client area at (1, 1) inside the window's rectangle, which the
// tests that read pixels have to add.
HWND make_list(HWND parent, DWORD style, int height = 120) {
  return CreateWindowExW(
      0, WC_LISTVIEW, u"", WS_CHILD | WS_VISIBLE | WS_BORDER | style, 8, 24, 224, height, parent,
      reinterpret_cast<HMENU>(static_cast<std::intptr_t>(kListId)), nullptr, nullptr);
}

void add_column(HWND list, int index, const char16_t* text, int width) {
  LVCOLUMNW column{};
  // Only the members named in the mask are taken from the structure, so a member set without its
  // flag would be ignored.
  column.mask = LVCF_TEXT | LVCF_WIDTH;
  column.pszText = const_cast<LPWSTR>(text);
  column.cx = width;
  SendMessageW(list, LVM_INSERTCOLUMN, static_cast<WPARAM>(index),
               reinterpret_cast<LPARAM>(&column));
}

int insert(HWND list, int at, const char16_t* text, LPARAM data, UINT state = 0) {
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
  item.iItem = at;
  item.pszText = const_cast<LPWSTR>(text);
  item.lParam = data;
  item.state = state;
  // The state mask names the bits that count in the state. With the default state of 0 the item
  // starts unselected, unfocused and without a state image.
  item.stateMask = LVIS_STATEIMAGEMASK | LVIS_SELECTED | LVIS_FOCUSED;
  return static_cast<int>(SendMessageW(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item)));
}

// An index of -1 applies the change to every item. Bits outside the mask keep their value, so a
// state image can change without touching the selection.
void set_state(HWND list, int index, UINT state, UINT mask) {
  LVITEMW item{};
  item.state = state;
  item.stateMask = mask;
  SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

// Sends straight to the list, so it has to run on the program's thread, through gui_value(). The
// buffer starts zeroed, and a cell without text comes back as an empty string.
std::u16string text_of(HWND list, int index, int sub_item) {
  char16_t buffer[80] = {};
  LVITEMW item{};
  item.iSubItem = sub_item;
  item.pszText = buffer;
  item.cchTextMax = 80;
  SendMessageW(list, LVM_GETITEMTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  return buffer;
}

// A solid 16 x 16 image of one colour, added to `images`.
void add_solid(HIMAGELIST images, COLORREF colour) {
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 16);
  HGDIOBJ old = SelectObject(memory, bitmap);
  HBRUSH brush = CreateSolidBrush(colour);
  RECT all{0, 0, 16, 16};
  FillRect(memory, &all, brush);
  DeleteObject(brush);
  // The bitmap has to be out of the device context before it is added to the image list, as a
  // bitmap still selected there cannot be used.
  SelectObject(memory, old);
  ImageList_Add(images, bitmap, nullptr);
  // The image list keeps its own copy of the picture, so the bitmap can go.
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}

// The eight-row list the profile dialogs build: inserted from the last to the first at the top,
// the current one (2) with the filled circle, selected and focused, and the selection mark.
class ProfileList : public ListHost {
 protected:
  void SetUp() override {
    // The base class makes the device that host() needs, so it goes first.
    ListHost::SetUp();
    host([](HWND parent) {
      // The height has to leave some empty space under the eighth row, since two tests point just
      // below it.
      HWND list =
          make_list(parent, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_EDITLABELS, 187);
      add_column(list, 0, u"Profile Name", 200);
      static const char16_t* const kNames[] = {u"Normal",        u"Silent",       u"Meeting",
                                               u"Outdoor",       u"Car",          u"Headset",
                                               u"User Define 1", u"User Define 2"};
      // State images are numbered from 1, with 0 meaning none: the red picture added first is
      // state image 1 and the green one is 2.
      HIMAGELIST marks = ImageList_Create(16, 16, ILC_MASK | ILC_COLOR, 2, 0);
      add_solid(marks, RGB(255, 0, 0));
      add_solid(marks, RGB(0, 160, 0));
      // Inserting at 0 pushes the earlier rows down, so counting from 7 to 0 ends with row 0 on
      // top. The data word is 100 plus the row, so row 6 carries 106.
      for (int index = 7; index >= 0; --index) {
        const bool current = index == 2;
        insert(
            list, 0, kNames[index], 100 + index,
            INDEXTOSTATEIMAGEMASK(current ? 2 : 1) | (current ? LVIS_SELECTED | LVIS_FOCUSED : 0u));
        // At this moment the current row has just gone in at index 0, so the mark is set there.
        // The two rows inserted after it push both to index 2.
        if (current) SendMessageW(list, LVM_SETSELECTIONMARK, 0, 0);
      }
      SendMessageW(list, LVM_SETIMAGELIST, LVSIL_STATE, reinterpret_cast<LPARAM>(marks));
      g_list = list;
    });
    list = g_list;
    // Throws away what building the list reported, so a test hears only its own actions.
    take_heard();
  }

  RECT item_rect(int index) {
    // Positions are in the list's client area and are read afresh on every call, as scrolling or
    // inserting moves the rows. An index with no item throws.
    const auto state = describe(list);
    const auto& item = state.items.at(static_cast<std::size_t>(index));
    return RECT{item.left, item.top, item.right, item.bottom};
  }
  // The default x of 60 lies to the right of the state image, so the tap lands on the row's text
  // side.
  void tap_item(int index, int x = 60) {
    const RECT r = item_rect(index);
    tap(list, x, (r.top + r.bottom) / 2);
  }

  HWND list = nullptr;
};

}  // namespace

TEST_F(ProfileList, ItemsKeepTheirTextDataAndStateImagesInInsertionOrder) {
  const auto state = describe(list);
  ASSERT_EQ(state.items.size(), 8u);
  EXPECT_EQ(state.items[0].text, u"Normal");
  EXPECT_EQ(state.items[2].text, u"Meeting");
  EXPECT_EQ(state.items[7].text, u"User Define 2");
  ASSERT_EQ(state.columns.size(), 1u);
  EXPECT_EQ(state.columns[0], u"Profile Name");
  EXPECT_EQ(state.selected, 2);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(state.items[i].state_image, i == 2 ? 2 : 1) << i;
    EXPECT_EQ(state.items[i].selected, i == 2) << i;
    EXPECT_EQ(state.items[i].focused, i == 2) << i;
  }
  EXPECT_EQ(send(list, LVM_GETITEMCOUNT), 8);
  EXPECT_EQ(send(list, LVM_GETSELECTIONMARK), 2);
  // The search starts after the given index, so -1 takes in the first item. Starting after 2 finds
  // nothing, as it does not come round to the top.
  EXPECT_EQ(send(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 2);
  EXPECT_EQ(send(list, LVM_GETNEXTITEM, 2, LVNI_SELECTED), -1);
  // Only the bits asked for come back.
  EXPECT_EQ(send(list, LVM_GETITEMSTATE, 5, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));
  const LPARAM data = gui_value<LPARAM>([&] {
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = 6;
    SendMessageW(list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
    return item.lParam;
  });
  EXPECT_EQ(data, 106);
}

TEST_F(ProfileList, SelectingOneItemLetsGoOfTheOtherWithChangeNotifications) {
  gui([&] { set_state(list, 5, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED); });
  const auto heard = take_heard();
  // Focus leaves 2, selection leaves 2, then 5 gains both: each change asked and reported.
  struct Row {
    UINT code;
    int item;
    UINT new_state;
  };
  // The notifications carry the item's whole state, so the state image bits appear in the new
  // state although only selection and focus change.
  const UINT kMark1 = INDEXTOSTATEIMAGEMASK(1);
  const UINT kMark2 = INDEXTOSTATEIMAGEMASK(2);
  const Row expected[] = {
      {LVN_ITEMCHANGING, 2, kMark2 | LVIS_SELECTED},
      {LVN_ITEMCHANGED, 2, kMark2 | LVIS_SELECTED},
      {LVN_ITEMCHANGING, 2, kMark2},
      {LVN_ITEMCHANGED, 2, kMark2},
      {LVN_ITEMCHANGING, 5, kMark1 | LVIS_SELECTED | LVIS_FOCUSED},
      {LVN_ITEMCHANGED, 5, kMark1 | LVIS_SELECTED | LVIS_FOCUSED},
  };
  // Stops here on a different count, because the loop below indexes both tables together.
  ASSERT_EQ(heard.size(), std::size(expected));
  for (std::size_t i = 0; i < heard.size(); ++i) {
    EXPECT_EQ(heard[i].code, expected[i].code) << i;
    EXPECT_EQ(heard[i].item, expected[i].item) << i;
    EXPECT_EQ(heard[i].new_state, expected[i].new_state) << i;
    EXPECT_EQ(heard[i].changed, static_cast<UINT>(LVIF_STATE)) << i;
  }
  EXPECT_EQ(describe(list).selected, 5);
  // Setting a state an item already has says nothing.
  gui([&] { set_state(list, 5, LVIS_SELECTED, LVIS_SELECTED); });
  // No LVN_ITEMCHANGING either: the list compares the states before it asks the parent.
  EXPECT_TRUE(take_heard().empty());
}

TEST_F(ProfileList, AParentRefusingTheChangeKeepsTheOldState) {
  // TRUE in reply to LVN_ITEMCHANGING forbids the change. The question is therefore heard alone,
  // with no LVN_ITEMCHANGED after it.
  answer(LVN_ITEMCHANGING, TRUE);
  gui([&] { set_state(list, 0, INDEXTOSTATEIMAGEMASK(2), LVIS_STATEIMAGEMASK); });
  EXPECT_EQ(describe(list).items[0].state_image, 1);
  EXPECT_EQ(take_codes(), (std::vector<UINT>{LVN_ITEMCHANGING}));
}

TEST_F(ProfileList, StateImagesChangeForEveryItemAtOnce) {
  gui([&] { set_state(list, -1, INDEXTOSTATEIMAGEMASK(1), LVIS_STATEIMAGEMASK); });
  const auto state = describe(list);
  for (const auto& item : state.items) EXPECT_EQ(item.state_image, 1);
  // Only item 2 changed, and selection and focus stayed where they were.
  const auto heard = take_heard();
  // Seven rows already had state image 1, so the two entries are the question and the report for
  // row 2.
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[1].item, 2);
  EXPECT_TRUE(state.items[2].selected && state.items[2].focused);
}

TEST_F(ProfileList, ATapSelectsAndFocusesTheItemThenReportsTheClick) {
  tap_item(4);
  const auto heard = take_heard();
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.back().code, NM_CLICK);
  EXPECT_EQ(heard.back().item, 4);
  bool focus_reported = false;
  // Selection and focus may change in several steps, so this looks for a report of focus on row 4
  // anywhere in the log; only the click has a fixed place, at the end.
  for (const Heard& h : heard)
    if (h.code == LVN_ITEMCHANGED && h.item == 4 && (h.new_state & LVIS_FOCUSED))
      focus_reported = true;
  EXPECT_TRUE(focus_reported);
  const auto state = describe(list);
  EXPECT_EQ(state.selected, 4);
  EXPECT_TRUE(state.items[4].focused);
  EXPECT_FALSE(state.items[2].selected);
  EXPECT_EQ(send(list, LVM_GETSELECTIONMARK), 4);
}

TEST_F(ProfileList, ATapBelowTheItemsLetsGoOfTheSelectionAndReportsNoItem) {
  const RECT last = item_rect(7);
  // Four pixels under the last row is still inside the list but on no item, so the click is
  // reported with item -1.
  tap(list, 60, last.bottom + 4);
  const auto heard = take_heard();
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.back().code, NM_CLICK);
  EXPECT_EQ(heard.back().item, -1);
  EXPECT_EQ(describe(list).selected, -1);
  // The mark stays for the Edit button.
  EXPECT_EQ(send(list, LVM_GETSELECTIONMARK), 2);
}

TEST_F(ProfileList, ADoubleTapReportsTheClickThenTheDoubleClick) {
  const RECT r = item_rect(3);
  double_tap(list, 60, (r.top + r.bottom) / 2);
  std::vector<UINT> clicks;
  // The first tap also changes the selection, so those notifications are filtered out and only the
  // order of the two clicks is compared.
  for (UINT code : take_codes())
    if (code == NM_CLICK || code == NM_DBLCLK) clicks.push_back(code);
  EXPECT_EQ(clicks, (std::vector<UINT>{NM_CLICK, NM_DBLCLK}));
}

TEST_F(ProfileList, UpAndDownMoveSelectionFocusAndMark) {
  // Row 2 is selected already; the tap is there to give the list the keyboard focus, without which
  // the keys would go elsewhere.
  tap_item(2);
  take_heard();
  key(VK_DOWN);
  EXPECT_EQ(describe(list).selected, 3);
  EXPECT_EQ(send(list, LVM_GETSELECTIONMARK), 3);
  // From row 3, three presses lead through 2 and 1 to 0.
  key(VK_UP);
  key(VK_UP);
  key(VK_UP);
  const auto state = describe(list);
  EXPECT_EQ(state.selected, 0);
  EXPECT_TRUE(state.items[0].focused);
  // At the top the key does nothing more.
  key(VK_UP);
  EXPECT_EQ(describe(list).selected, 0);
}

TEST_F(ProfileList, HitTestingNamesTheItemAndThePartUnderAPoint) {
  const RECT r = item_rect(1);
  const int y = (r.top + r.bottom) / 2;
  auto hit = [&](int x, int at_y) {
    return gui_value<LVHITTESTINFO>([&] {
      LVHITTESTINFO info{};
      info.pt = POINT{x, at_y};
      SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
      return info;
    });
  };
  // Six pixels in falls on the 16-pixel state image; forty falls on the text after it.
  auto on_mark = hit(r.left + 6, y);
  EXPECT_EQ(on_mark.iItem, 1);
  EXPECT_EQ(on_mark.flags, static_cast<UINT>(LVHT_ONITEMSTATEICON));
  auto on_label = hit(r.left + 40, y);
  EXPECT_EQ(on_label.iItem, 1);
  EXPECT_EQ(on_label.flags, static_cast<UINT>(LVHT_ONITEMLABEL));
  auto below = hit(r.left + 40, item_rect(7).bottom + 2);
  EXPECT_EQ(below.iItem, -1);
  EXPECT_EQ(below.flags, static_cast<UINT>(LVHT_NOWHERE));
}

TEST_F(ProfileList, InsertingAndDeletingMoveTheSelectionMarkWithItsItem) {
  gui([&] { insert(list, 0, u"New", 99); });
  // A row inserted above moves the mark from 2 to 3, and deleting that row moves it back. Deleting
  // the marked row itself clears the mark to -1, so it does not pass to the next row.
  EXPECT_EQ(send(list, LVM_GETSELECTIONMARK), 3);
  EXPECT_EQ(describe(list).selected, 3);
  EXPECT_EQ(send(list, LVM_DELETEITEM, 0), TRUE);
  EXPECT_EQ(send(list, LVM_GETSELECTIONMARK), 2);
  EXPECT_EQ(send(list, LVM_DELETEITEM, 2), TRUE);
  EXPECT_EQ(send(list, LVM_GETSELECTIONMARK), -1);
  EXPECT_EQ(send(list, LVM_DELETEITEM, 40), FALSE);
  // Eight rows, one inserted and two deleted, leave 7; the refused deletion of row 40 changes
  // nothing.
  EXPECT_EQ(send(list, LVM_GETITEMCOUNT), 7);
  take_heard();
  EXPECT_EQ(send(list, LVM_DELETEALLITEMS), TRUE);
  const auto codes = take_codes();
  ASSERT_EQ(codes.size(), 8u);  // one LVN_DELETEALLITEMS, then one LVN_DELETEITEM per item
  EXPECT_EQ(codes.front(), LVN_DELETEALLITEMS);
  EXPECT_EQ(codes.back(), LVN_DELETEITEM);
  EXPECT_EQ(send(list, LVM_GETITEMCOUNT), 0);
}

TEST_F(ProfileList, TheSelectedRowIsDrawnInTheHighlightAndTheMarksFromTheStateList) {
  // The highlight colour is for a list with the focus; one without it may draw its selected row in
  // another colour.
  gui([&] { SetFocus(list); });
  const auto shot = device->gdi().screenshot();
  const RECT screen = screen_rect(list);
  auto pixel = [&](int index, int x) {
    const RECT r = item_rect(index);
    // The list's client area starts inside its one-pixel border.
    return shot.pixel(screen.left + 1 + x, screen.top + 1 + (r.top + r.bottom) / 2);
  };
  const COLORREF highlight = device->gdi().access().sys_colors().colour(COLOR_HIGHLIGHT);
  const COLORREF window = device->gdi().access().sys_colors().colour(COLOR_WINDOW);
  // Just right of the label's start: highlight on the selected row, the window colour elsewhere.
  const RECT r = item_rect(2);
  // A gap of 2, the 16-pixel image and 1 more pixel reach the start of the label, left of where
  // its letters could cover much of the background.
  const int label_x = r.left + 2 + 16 + 1;
  EXPECT_EQ(pixel(2, label_x), ppc::gdi::to_rgb(highlight));
  EXPECT_EQ(pixel(3, label_x), ppc::gdi::to_rgb(window));
  // The state images: the second one (green) on the current row, the first (red) elsewhere.
  EXPECT_EQ(pixel(2, r.left + 8), ppc::gdi::to_rgb(RGB(0, 160, 0)));
  EXPECT_EQ(pixel(5, r.left + 8), ppc::gdi::to_rgb(RGB(255, 0, 0)));
}

TEST_F(ListHost, ReportColumnsHoldSubItemsAndAHeader) {
  // Uses the plain host, as the profile list has only one column.
  host([](HWND parent) {
    HWND list = make_list(parent, LVS_REPORT | LVS_SINGLESEL);
    add_column(list, 0, u"Profile Name", 90);
    add_column(list, 1, u"Uncondition", 60);
    add_column(list, 2, u"Others", 60);
    insert(list, 0, u"Office", 0);
    LVITEMW cell{};
    // Sub-item 0 is the row's own text, so 2 addresses the third column. The second is never set
    // and must read back as empty.
    cell.iSubItem = 2;
    cell.pszText = const_cast<LPWSTR>(u"111,,333");
    SendMessageW(list, LVM_SETITEMTEXT, 0, reinterpret_cast<LPARAM>(&cell));
    g_list = list;
  });
  HWND list = g_list;
  EXPECT_EQ(gui_value<std::u16string>([&] { return text_of(list, 0, 2); }), u"111,,333");
  EXPECT_EQ(gui_value<std::u16string>([&] { return text_of(list, 0, 1); }), u"");
  const auto state = describe(list);
  EXPECT_EQ(state.columns,
            (std::vector<std::u16string>{u"Profile Name", u"Uncondition", u"Others"}));
  ASSERT_EQ(state.items.size(), 1u);
  // The cells leave out the first column, whose text is the item's own: index 0 here is sub-item
  // 1.
  EXPECT_EQ(state.items[0].cells, (std::vector<std::u16string>{u"", u"111,,333"}));
  // The header takes the top of the client area: the first row starts below it.
  EXPECT_GT(state.items[0].top, 0);
  EXPECT_EQ(send(list, LVM_GETCOLUMNWIDTH, 1), 60);
  // The width travels in the low word of the parameter.
  EXPECT_EQ(send(list, LVM_SETCOLUMNWIDTH, 1, MAKELPARAM(75, 0)), TRUE);
  EXPECT_EQ(send(list, LVM_GETCOLUMNWIDTH, 1), 75);
}

TEST_F(ListHost, AListWithoutHeaderStartsAtTheTopAndShowsSmallImages) {
  host([](HWND parent) {
    HWND list = make_list(parent, LVS_REPORT | LVS_SINGLESEL | LVS_NOCOLUMNHEADER);
    // Report view lays its rows out in columns, so one is added even though no header shows it.
    add_column(list, 0, u"", 200);
    HIMAGELIST images = ImageList_Create(16, 16, ILC_MASK, 1, 0);
    add_solid(images, RGB(0, 0, 255));
    SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.pszText = const_cast<LPWSTR>(u"Calculator");
    // Small images are numbered from 0, unlike state images, so this is the blue picture, the only
    // one in the list.
    item.iImage = 0;
    SendMessageW(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
    g_list = list;
  });
  HWND list = g_list;
  const auto state = describe(list);
  ASSERT_EQ(state.items.size(), 1u);
  EXPECT_EQ(state.items[0].top, 0);
  EXPECT_EQ(state.items[0].image, 0);
  const RECT screen = screen_rect(list);
  const auto shot = device->gdi().screenshot();
  // Across: 1 for the border, 2 for the gap and 8 to the middle of the image. Down: half the row's
  // bottom is its middle, because the row starts at 0.
  EXPECT_EQ(shot.pixel(screen.left + 1 + 2 + 8, screen.top + 1 + state.items[0].bottom / 2),
            ppc::gdi::to_rgb(RGB(0, 0, 255)));
}

TEST_F(ListHost, ALongListScrollsToShowAnItemAndByItsScrollBar) {
  host([](HWND parent) {
    HWND list = make_list(parent, LVS_REPORT | LVS_SINGLESEL | LVS_NOCOLUMNHEADER, 80);
    add_column(list, 0, u"", 150);
    for (int i = 19; i >= 0; --i) insert(list, 0, u"Row", i);
    g_list = list;
  });
  HWND list = g_list;
  const int per_page = static_cast<int>(send(list, LVM_GETCOUNTPERPAGE));
  // More than one row and fewer than twenty must fit, or the scrolling sums below would mean
  // nothing.
  ASSERT_GT(per_page, 1);
  ASSERT_LT(per_page, 20);
  EXPECT_EQ(send(list, LVM_GETTOPINDEX), 0);
  send(list, LVM_ENSUREVISIBLE, 15, FALSE);
  // The list scrolls only as far as needed, so row 15 becomes the last one in view. With 4 rows to
  // a page the top would be 12, showing 12 to 15.
  EXPECT_EQ(send(list, LVM_GETTOPINDEX), 15 - per_page + 1);
  auto state = describe(list);
  EXPECT_EQ(state.items[0].bottom, 0);  // scrolled out: no place
  EXPECT_GT(state.items[15].bottom, state.items[15].top);

  // The down arrow at the bottom of the bar scrolls one row, the up arrow one back.
  RECT client{};
  gui([&] { GetClientRect(list, &client); });
  // As in the list box, the bar's arrows are reached by points inside the client area, here near
  // its right edge.
  tap(list, client.right - 5, client.bottom - 4);
  EXPECT_EQ(send(list, LVM_GETTOPINDEX), 15 - per_page + 2);
  tap(list, client.right - 5, 3);
  EXPECT_EQ(send(list, LVM_GETTOPINDEX), 15 - per_page + 1);
  // Keys keep the focused item in view.
  send(list, LVM_ENSUREVISIBLE, 0, FALSE);
  // Arrow keys go to the window with the focus and move on from the focused item, so both are set
  // before the presses.
  gui([&] {
    SetFocus(list);
    set_state(list, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  });
  for (int i = 0; i < per_page + 2; ++i) key(VK_DOWN);
  EXPECT_EQ(describe(list).selected, per_page + 2);
  // Down from row 0 ends at per_page + 2, which is then the last row in view. With 4 to a page
  // that is row 6 and the top is 3; the page size cancels out.
  EXPECT_EQ(send(list, LVM_GETTOPINDEX), 3);
}

TEST_F(ListHost, AListDestroysTheImageListsItWasGivenUnlessTheyAreShared) {
  std::atomic<HIMAGELIST> owned{nullptr}, shared{nullptr};
  host([&](HWND parent) {
    HWND a = make_list(parent, LVS_REPORT);
    HWND b = make_list(parent, LVS_REPORT | LVS_SHAREIMAGELISTS);
    owned = ImageList_Create(16, 16, ILC_MASK, 1, 0);
    shared = ImageList_Create(16, 16, ILC_MASK, 1, 0);
    SendMessageW(a, LVM_SETIMAGELIST, LVSIL_STATE, reinterpret_cast<LPARAM>(owned.load()));
    SendMessageW(b, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(shared.load()));
    EXPECT_EQ(SendMessageW(a, LVM_GETIMAGELIST, LVSIL_STATE, 0),
              reinterpret_cast<LRESULT>(owned.load()));
    DestroyWindow(a);
    DestroyWindow(b);
  });
  // The first list owned its image list and destroyed it along with its window, so nothing is left
  // to destroy. The second had LVS_SHAREIMAGELISTS, so its image list outlived it and stays the
  // program's to destroy.
  EXPECT_FALSE(gui_value<BOOL>([&] { return ImageList_Destroy(owned); }));
  EXPECT_TRUE(gui_value<BOOL>([&] { return ImageList_Destroy(shared); }));
}

// --- Label editing ------------------------------------------------------------------------------

TEST_F(ProfileList, AnAcceptedLabelEditTakesTheTypedText) {
  // Typed text is kept only if the parent replies TRUE to LVN_ENDLABELEDIT; the host's usual reply
  // of 0 would refuse it.
  answer(LVN_ENDLABELEDIT, TRUE);
  // The result is the handle of the edit box opened over the label, or null if no edit began.
  const HWND editor = reinterpret_cast<HWND>(send(list, LVM_EDITLABEL, 0));
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(reinterpret_cast<HWND>(send(list, LVM_GETEDITCONTROL)), editor);
  EXPECT_EQ(describe(list).editing, true);
  auto heard = take_heard();
  const Heard* begin = nullptr;
  for (const Heard& h : heard)
    if (h.code == LVN_BEGINLABELEDIT) begin = &h;
  ASSERT_NE(begin, nullptr);
  EXPECT_EQ(begin->item, 0);
  EXPECT_EQ(begin->text, u"Normal");
  // The whole label is chosen: typing replaces it.
  device->windows().type_text(u"Work");
  settle();
  key(VK_RETURN);
  // This replaces the vector that "begin" points into, so that pointer must not be used from here
  // on.
  heard = take_heard();
  const Heard* end = nullptr;
  for (const Heard& h : heard)
    if (h.code == LVN_ENDLABELEDIT) end = &h;
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->item, 0);
  EXPECT_TRUE(end->has_text);
  EXPECT_EQ(end->text, u"Work");
  const auto state = describe(list);
  EXPECT_EQ(state.items[0].text, u"Work");
  EXPECT_EQ(state.editing, false);
  EXPECT_EQ(send(list, LVM_GETEDITCONTROL), 0);
  // The edit box lives only as long as the edit, so its handle no longer names a window.
  EXPECT_FALSE(device->windows().info(editor).has_value());
}

TEST_F(ProfileList, ARefusedLabelEditKeepsTheOldText) {
  // The same as the host's default reply, set here to make the refusal plain.
  answer(LVN_ENDLABELEDIT, FALSE);
  ASSERT_NE(send(list, LVM_EDITLABEL, 1), 0);
  device->windows().type_text(u"SILENT");
  settle();
  key(VK_RETURN);
  EXPECT_EQ(describe(list).items[1].text, u"Silent");
}

TEST_F(ProfileList, EscapeCancelsTheEditAndTellsTheParentWithoutText) {
  // The parent would accept new text, so the old label can survive only because Escape cancels the
  // edit.
  answer(LVN_ENDLABELEDIT, TRUE);
  ASSERT_NE(send(list, LVM_EDITLABEL, 3), 0);
  device->windows().type_text(u"Gone");
  settle();
  // Clears the beginning of the edit and whatever typing caused, so that the end of the edit
  // should be first in the log.
  take_heard();
  key(VK_ESCAPE);
  const auto heard = take_heard();
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.front().code, LVN_ENDLABELEDIT);
  EXPECT_FALSE(heard.front().has_text);
  EXPECT_EQ(describe(list).items[3].text, u"Outdoor");
  EXPECT_EQ(describe(list).editing, false);
}

TEST_F(ProfileList, AParentCanRefuseToBeginAnEdit) {
  // For this notification TRUE means no: the edit box is not opened and the message returns 0.
  answer(LVN_BEGINLABELEDIT, TRUE);
  EXPECT_EQ(send(list, LVM_EDITLABEL, 2), 0);
  EXPECT_EQ(describe(list).editing, false);
}

TEST_F(ProfileList, ATapElsewhereEndsTheEditKeepingTheText) {
  answer(LVN_ENDLABELEDIT, TRUE);
  ASSERT_NE(send(list, LVM_EDITLABEL, 4), 0);
  device->windows().type_text(u"Drive");
  settle();
  // Unlike Escape, a tap on another row finishes the edit as Enter would, offering the text to the
  // parent, and then still selects the row it landed on.
  tap_item(6);
  const auto state = describe(list);
  EXPECT_EQ(state.items[4].text, u"Drive");
  EXPECT_EQ(state.editing, false);
  EXPECT_EQ(state.selected, 6);
}
