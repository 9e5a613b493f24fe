// The tree view: items inserted sorted and in order, walked with TVM_GETNEXTITEM, expanded and
// selected by messages, the stylus and the keys, with the TVN_ sequences its parent hears; check
// boxes, hit testing and scrolling.
#include <gtest/gtest.h>

#include "ListHost.h"
#include "gdi/Gdi.h"

using ppc::test::Heard;
using ppc::test::ListHost;

namespace {

// Drives a tree view through messages, keys and stylus taps and compares its state, its pixels and
// the notifications its parent hears with what is expected. Most tests share one tree of four root
// folders and four leaves, whose item handles SetUp keeps in roots; two tests build their own
// smaller trees. Row numbers count only the items shown at that moment, so expanding or collapsing
// a branch renumbers the rows below it, and state must be described again afterwards. The helpers
// that send messages directly are called inside host() or gui(), and notifications are drained
// from a shared log, so each check covers only what was heard since the last drain.
constexpr int kTreeId = 1049;
std::atomic<HWND> g_tree{nullptr};

// Inserts one item and returns its handle. By default it lands in text order among its siblings;
// pass TVI_FIRST or TVI_LAST to place it by position instead. Normal and selected image are the
// same, so selection does not change the picture.
HTREEITEM add(HWND tree, HTREEITEM parent, const char16_t* text, LPARAM data,
              HTREEITEM after = TVI_SORT) {
  TVINSERTSTRUCTW insert{};
  insert.hParent = parent;
  insert.hInsertAfter = after;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  insert.item.pszText = const_cast<LPWSTR>(text);
  insert.item.lParam = data;
  insert.item.iImage = insert.item.iSelectedImage = 1;
  return reinterpret_cast<HTREEITEM>(
      SendMessageW(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert)));
}

// For relations that start from the tree itself, such as TVGN_ROOT or TVGN_CARET, the item is
// passed as null. A null result means there is no such neighbour.
HTREEITEM next(HWND tree, UINT relation, HTREEITEM item) {
  return reinterpret_cast<HTREEITEM>(
      SendMessageW(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

// The marker text comes back when the tree refuses the handle, which lets a test tell a deleted
// item from one with an empty caption.
std::u16string text_of(HWND tree, HTREEITEM item) {
  char16_t buffer[64] = {};
  TVITEMW get{};
  get.mask = TVIF_TEXT;
  get.hItem = item;
  get.pszText = buffer;
  get.cchTextMax = 64;
  if (!SendMessageW(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&get))) return u"<none>";
  return buffer;
}

// The state image index lives in bits 12 to 15 of the state, so 2 is sent as 0x2000. Here 0 means
// no box, 1 an empty box and 2 a ticked one. The mask confines the change to those bits, leaving
// selection and expansion alone.
void set_check(HWND tree, HTREEITEM item, int state) {
  TVITEMW set{};
  set.mask = TVIF_STATE;
  set.hItem = item;
  set.state = static_cast<UINT>(state) << 12;
  set.stateMask = TVIS_STATEIMAGEMASK;
  SendMessageW(tree, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&set));
}

// Handles of the items that tests address directly. The leaf "Today" has none here and is reached
// by its row.
struct Roots {
  HTREEITEM programs, documents, games, settings;
  HTREEITEM calculator, word, beam;
};
Roots g_roots;

// The add-application tree: four folders inserted sorted, leaves with check boxes.
class AppTree : public ListHost {
 protected:
  void SetUp() override {
    ListHost::SetUp();
    host([](HWND parent) {
      HWND tree = CreateWindowExW(
          0, WC_TREEVIEW, u"",
          WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
              TVS_CHECKBOXES | TVS_SHOWSELALWAYS,
          8, 24, 224, 150, parent, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(kTreeId)),
          nullptr, nullptr);
      // No picture is added to the list; it gives each item a 16-pixel image column, which the
      // taps and hit tests measure from.
      HIMAGELIST images = ImageList_Create(16, 16, ILC_MASK, 2, 0);
      SendMessageW(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images));
      Roots& r = g_roots;
      r.programs = add(tree, TVI_ROOT, u"Programs", 0x8000);
      r.documents = add(tree, TVI_ROOT, u"My Documents", 0x8001);
      r.games = add(tree, TVI_ROOT, u"Games", 0x8002);
      r.settings = add(tree, TVI_ROOT, u"Settings", 0x8003);
      // Inserted before "Calculator" on purpose: the walk finds Calculator first only if sorting
      // works among children too.
      r.word = add(tree, r.programs, u"Pocket Word", 0);
      r.calculator = add(tree, r.programs, u"Calculator", 0x0C000000);
      add(tree, r.settings, u"Today", static_cast<LPARAM>(0x80000000u));
      r.beam = add(tree, r.settings, u"Beam", static_cast<LPARAM>(0x80000007u));
      // TVS_CHECKBOXES starts items with state image 1, so the folders' boxes are removed after
      // insertion. This also shifts their buttons: with no box in between, a folder's button lies
      // directly left of its image, where a leaf has its box.
      for (HTREEITEM folder : {r.programs, r.documents, r.games, r.settings})
        set_check(tree, folder, 0);
      g_tree = tree;
    });
    tree = g_tree;
    roots = g_roots;
    take_heard();
  }

  // Lists caption and depth of each item whose ancestors are all open, from top to bottom.
  // Children of closed folders are absent, though TVM_GETCOUNT still counts them.
  std::vector<std::pair<std::u16string, int>> shown() {
    std::vector<std::pair<std::u16string, int>> out;
    for (const auto& item : describe(tree).items) out.emplace_back(item.text, item.depth);
    return out;
  }

  // The expansion notifications heard since the last look.
  std::vector<Heard> expansions() {
    std::vector<Heard> out;
    for (const Heard& h : take_heard())
      if (h.code == TVN_ITEMEXPANDING || h.code == TVN_ITEMEXPANDED) out.push_back(h);
    return out;
  }

  // Taps the middle of the item's rectangle, which spans image and label but not the box or button
  // to its left. A row that is not shown makes at() throw.
  void tap_row(int row, int dx = 0) {
    const auto state = describe(tree);
    const auto& item = state.items.at(static_cast<std::size_t>(row));
    tap(tree, (item.left + item.right) / 2 + dx, (item.top + item.bottom) / 2);
  }

  HWND tree = nullptr;
  Roots roots{};
};

using Shown = std::vector<std::pair<std::u16string, int>>;

}  // namespace

TEST_F(AppTree, SortedInsertionOrdersTheFoldersAndTheWalkFollowsTheTree) {
  EXPECT_EQ(shown(),
            (Shown{{u"Games", 0}, {u"My Documents", 0}, {u"Programs", 0}, {u"Settings", 0}}));
  // Four folders and four leaves, counted although the folders are closed.
  EXPECT_EQ(send(tree, TVM_GETCOUNT), 8);
  gui([&] {
    HTREEITEM first = next(tree, TVGN_ROOT, nullptr);
    EXPECT_EQ(text_of(tree, first), u"Games");
    EXPECT_EQ(text_of(tree, next(tree, TVGN_NEXT, first)), u"My Documents");
    EXPECT_EQ(next(tree, TVGN_PREVIOUS, first), nullptr);
    HTREEITEM child = next(tree, TVGN_CHILD, roots.programs);
    EXPECT_EQ(text_of(tree, child), u"Calculator");
    EXPECT_EQ(text_of(tree, next(tree, TVGN_NEXT, child)), u"Pocket Word");
    EXPECT_EQ(next(tree, TVGN_PARENT, child), roots.programs);
    EXPECT_EQ(next(tree, TVGN_PARENT, roots.programs), nullptr);
    EXPECT_EQ(next(tree, TVGN_CHILD, roots.games), nullptr);
    EXPECT_EQ(next(tree, TVGN_CARET, nullptr), nullptr);
    // Items keep their data words.
    TVITEMW item{};
    item.mask = TVIF_PARAM | TVIF_CHILDREN;
    item.hItem = roots.calculator;
    SendMessageW(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(item.lParam, 0x0C000000);
    EXPECT_EQ(item.cChildren, 0);
    item.hItem = roots.settings;
    SendMessageW(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(item.lParam, 0x8003);
    EXPECT_EQ(item.cChildren, 1);
    // In order rather than sorted: first and last.
    HTREEITEM z = add(tree, roots.games, u"Zebra", 1, TVI_FIRST);
    HTREEITEM a = add(tree, roots.games, u"Ant", 2, TVI_LAST);
    EXPECT_EQ(next(tree, TVGN_CHILD, roots.games), z);
    EXPECT_EQ(next(tree, TVGN_NEXT, z), a);
  });
}

TEST_F(AppTree, CheckBoxesStartUntickedAndATapOnTheBoxTicksIt) {
  EXPECT_EQ(
      send(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(roots.calculator), TVIS_STATEIMAGEMASK),
      static_cast<LRESULT>(1u << 12));
  for (const auto& item : describe(tree).items) EXPECT_EQ(item.state_image, 0) << "folders";
  // Opening Settings appends its leaves, giving rows Games 0, My Documents 1, Programs 2, Settings
  // 3, Beam 4 and Today 5.
  send(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(roots.settings));
  EXPECT_EQ(shown().back(), (std::pair<std::u16string, int>{u"Today", 1}));
  gui([&] { set_check(tree, roots.beam, 2); });
  auto state = describe(tree);
  ASSERT_EQ(state.items.size(), 6u);
  EXPECT_EQ(state.items[4].text, u"Beam");
  EXPECT_EQ(state.items[4].state_image, 2);
  // The box sits just left of the image.
  const auto& today = state.items[5];
  // The box is 16 pixels wide and ends at the item's left edge, so 8 pixels left of it is the
  // middle of the box.
  tap(tree, today.left - 8, (today.top + today.bottom) / 2);
  EXPECT_EQ(describe(tree).items[5].state_image, 2);
  // A second tap on the same box has to toggle it again, from 2 back to 1, and not be swallowed as
  // part of a double tap.
  tap(tree, today.left - 8, (today.top + today.bottom) / 2 + 1);
  device->run_for(1000);
  EXPECT_EQ(describe(tree).items[5].state_image, 1);
}

TEST_F(AppTree, AProgramExpandsWithoutNotificationsAndTheStylusWithThem) {
  // Opening Programs inserts its two leaves as rows 3 and 4, which pushes Settings from row 3 to
  // row 5.
  EXPECT_EQ(send(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(roots.programs)), TRUE);
  EXPECT_TRUE(take_heard().empty());
  EXPECT_EQ(shown(), (Shown{{u"Games", 0},
                            {u"My Documents", 0},
                            {u"Programs", 0},
                            {u"Calculator", 1},
                            {u"Pocket Word", 1},
                            {u"Settings", 0}}));
  // A folder without children does not open.
  EXPECT_EQ(send(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(roots.games)), FALSE);
  // A tap on the button of "Settings" opens it, asking first.
  auto state = describe(tree);
  // The rectangle stays usable for the later tap, since opening Settings adds rows only below it.
  const auto& settings = state.items[5];
  tap(tree, settings.left - 10, (settings.top + settings.bottom) / 2);
  auto heard = expansions();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].code, TVN_ITEMEXPANDING);
  EXPECT_EQ(heard[0].changed, static_cast<UINT>(TVE_EXPAND));
  // Notifications are matched to items by their data word; 0x8003 is the one given to Settings.
  EXPECT_EQ(heard[0].item, 0x8003);
  EXPECT_EQ(heard[1].code, TVN_ITEMEXPANDED);
  EXPECT_TRUE(describe(tree).items[5].expanded);
  EXPECT_EQ(describe(tree).items.size(), 8u);
  // A refusal keeps it open.
  answer(TVN_ITEMEXPANDING, TRUE);
  // This tap asks to collapse the branch. TRUE as the answer to TVN_ITEMEXPANDING vetoes that,
  // just as it would veto opening.
  tap(tree, settings.left - 10, (settings.top + settings.bottom) / 2);
  EXPECT_TRUE(describe(tree).items[5].expanded);
}

TEST_F(AppTree, ATapSelectsWithTheOldAndNewItemAndADoubleTapOpens) {
  tap_row(2);
  std::vector<Heard> heard;
  std::vector<UINT> codes;
  // The log may also hold other notifications, such as those about focus, so only the three whose
  // order matters are kept. The selection has to be settled before the click is reported.
  for (const Heard& h : take_heard())
    if (h.code == TVN_SELCHANGING || h.code == TVN_SELCHANGED || h.code == NM_CLICK) {
      codes.push_back(h.code);
      heard.push_back(h);
    }
  EXPECT_EQ(codes, (std::vector<UINT>{TVN_SELCHANGING, TVN_SELCHANGED, NM_CLICK}));
  EXPECT_EQ(heard[0].changed, static_cast<UINT>(TVC_BYMOUSE));
  // The item recorded is the newly selected one: 0x8000 is the data word of Programs.
  EXPECT_EQ(heard[0].item, 0x8000);
  EXPECT_EQ(describe(tree).selected, 2);
  EXPECT_EQ(gui_value<HTREEITEM>([&] { return next(tree, TVGN_CARET, nullptr); }), roots.programs);
  // Lets time pass so that the earlier tap cannot be taken as the first half of the double tap
  // that follows.
  device->run_for(1000);
  const auto state = describe(tree);
  const auto& item = state.items[2];
  double_tap(tree, (item.left + item.right) / 2, (item.top + item.bottom) / 2);
  EXPECT_TRUE(describe(tree).items[2].expanded);
  EXPECT_EQ(describe(tree).items.size(), 6u);
}

TEST_F(AppTree, KeysWalkTheShownItemsAndOpenAndCloseBranches) {
  gui([&] { SetFocus(tree); });
  // Nothing is selected at the start, so the first press lands on row 0 rather than row 1.
  key(VK_DOWN);
  EXPECT_EQ(describe(tree).selected, 0);
  key(VK_DOWN);
  key(VK_DOWN);
  EXPECT_EQ(describe(tree).selected, 2);  // Programs
  // Right has two meanings: on a closed branch it opens it and leaves the selection, on an open
  // one it steps to the first child. Left mirrors this further down, going from a child to its
  // parent and then closing the parent.
  key(VK_RIGHT);
  EXPECT_TRUE(describe(tree).items[2].expanded);
  key(VK_RIGHT);
  EXPECT_EQ(describe(tree).selected, 3);  // Calculator
  // Space acts like a tap on the box, turning Calculator's state image from 1 to 2.
  key(VK_SPACE);
  EXPECT_EQ(describe(tree).items[3].state_image, 2);
  key(VK_LEFT);
  EXPECT_EQ(describe(tree).selected, 2);
  key(VK_LEFT);
  EXPECT_FALSE(describe(tree).items[2].expanded);
  EXPECT_EQ(describe(tree).items.size(), 4u);
}

TEST_F(AppTree, SelectingAHiddenItemOpensItsParentsAndCollapsingMovesTheSelection) {
  // Beam lies under the closed Settings folder, so selecting it must open that folder. Just two
  // notifications are expected, which means this opening is not announced.
  EXPECT_EQ(send(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(roots.beam)), TRUE);
  auto heard = take_heard();  // nothing has the focus yet, so only the selection speaks
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[1].code, TVN_SELCHANGED);
  EXPECT_EQ(heard[1].changed, static_cast<UINT>(TVC_UNKNOWN));
  auto state = describe(tree);
  EXPECT_TRUE(state.items[3].expanded);
  // With no selection this falls back to row 0, "Games", so the comparison fails cleanly instead
  // of reading an empty optional.
  EXPECT_EQ(state.items[static_cast<std::size_t>(state.selected.value_or(0))].text, u"Beam");
  // A selection cannot stay on an item that is no longer shown, so collapsing moves it from Beam
  // to Settings.
  send(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(roots.settings));
  EXPECT_EQ(gui_value<HTREEITEM>([&] { return next(tree, TVGN_CARET, nullptr); }), roots.settings);
  // A refused change keeps the selection.
  answer(TVN_SELCHANGING, TRUE);
  // The refusal shows in the return value too: FALSE tells the caller that the selection did not
  // move.
  EXPECT_EQ(send(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(roots.games)), FALSE);
  EXPECT_EQ(gui_value<HTREEITEM>([&] { return next(tree, TVGN_CARET, nullptr); }), roots.settings);
}

TEST_F(AppTree, DeletingAnEmptyFolderAndABranchLeavesTheRest) {
  EXPECT_EQ(send(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(roots.games)), TRUE);
  // Deleting a branch takes its children with it: 8 items less Games leaves 7, less Programs and
  // its two leaves leaves 4.
  EXPECT_EQ(send(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(roots.programs)), TRUE);
  EXPECT_EQ(shown(), (Shown{{u"My Documents", 0}, {u"Settings", 0}}));
  EXPECT_EQ(send(tree, TVM_GETCOUNT), 4);  // Settings keeps its two entries
  // The handles of deleted items name nothing any more.
  EXPECT_EQ(gui_value<std::u16string>([&] { return text_of(tree, roots.calculator); }), u"<none>");
  // TVI_ROOT stands for the whole tree here, so this one message empties it.
  EXPECT_EQ(send(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT)), TRUE);
  EXPECT_EQ(send(tree, TVM_GETCOUNT), 0);
}

TEST_F(AppTree, HitTestingNamesTheButtonTheBoxAndTheLabel) {
  send(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(roots.programs));
  const auto state = describe(tree);
  const auto& calc = state.items[3];
  const int y = (calc.top + calc.bottom) / 2;
  // Probes one x position at the middle height of Calculator's row and returns the filled
  // structure, so flags and item handle can both be checked.
  auto hit = [&](int x) {
    return gui_value<TVHITTESTINFO>([&] {
      TVHITTESTINFO info{};
      info.pt = POINT{x, y};
      SendMessageW(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
      return info;
    });
  };
  // From left to right a leaf's row holds the box, the image, the label and then blank space; each
  // offset falls well inside one of these zones. The flags are compared for equality, so exactly
  // one zone must be named.
  EXPECT_EQ(hit(calc.left + 4).flags, static_cast<UINT>(TVHT_ONITEMICON));
  EXPECT_EQ(hit(calc.right - 4).flags, static_cast<UINT>(TVHT_ONITEMLABEL));
  EXPECT_EQ(hit(calc.left - 8).flags, static_cast<UINT>(TVHT_ONITEMSTATEICON));
  EXPECT_EQ(hit(calc.right + 30).flags, static_cast<UINT>(TVHT_ONITEMRIGHT));
  EXPECT_EQ(hit(calc.left + 4).hItem, roots.calculator);
  const auto& programs = state.items[2];
  TVHITTESTINFO on_button{};
  gui([&] {
    // The same area left of the image that is a box for a leaf is the button here, because
    // Programs has no box.
    on_button.pt = POINT{programs.left - 10, (programs.top + programs.bottom) / 2};
    SendMessageW(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&on_button));
  });
  EXPECT_EQ(on_button.flags, static_cast<UINT>(TVHT_ONITEMBUTTON));
  EXPECT_EQ(on_button.hItem, roots.programs);
}

TEST_F(ListHost, ATreeTallerThanItsWindowScrollsToTheSelection) {
  host([](HWND parent) {
    HWND tree = CreateWindowExW(0, WC_TREEVIEW, u"", WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, 8, 24,
                                200, 60, parent, nullptr, nullptr, nullptr);
    HTREEITEM folder = add(tree, TVI_ROOT, u"Folder", 0);
    // One folder and fifteen leaves make 16 rows, too many for a window 60 pixels high.
    for (int i = 0; i < 15; ++i) add(tree, folder, u"Leaf", i + 1, TVI_LAST);
    SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(folder));
    g_tree = tree;
  });
  HWND tree = g_tree;
  const int page = static_cast<int>(send(tree, TVM_GETVISIBLECOUNT));
  // Guards the rest of the test: with 16 or more rows on a page nothing would need to scroll, and
  // with one row the walk below would prove nothing.
  ASSERT_GT(page, 1);
  ASSERT_LT(page, 16);
  gui([&] {
    // TVGN_LASTVISIBLE means the last item reachable through open branches, not the last one
    // within the window, so this is row 15 even while it is out of view.
    HTREEITEM last = next(tree, TVGN_LASTVISIBLE, nullptr);
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(last));
  });
  const auto state = describe(tree);
  ASSERT_EQ(state.items.size(), 16u);
  EXPECT_EQ(state.selected, 15);
  EXPECT_GT(state.items[15].bottom, state.items[15].top);
  // An item scrolled out of view is still listed but has an empty rectangle, so a bottom of 0
  // shows that the folder has left the window.
  EXPECT_EQ(state.items[0].bottom, 0);
  // With the last item at the bottom, the first one in view must be page - 1 steps above it. For a
  // page of 4 that is three steps back from row 15, to row 12.
  EXPECT_EQ(gui_value<HTREEITEM>([&] { return next(tree, TVGN_FIRSTVISIBLE, nullptr); }),
            gui_value<HTREEITEM>([&] {
              HTREEITEM item = next(tree, TVGN_LASTVISIBLE, nullptr);
              for (int i = 1; i < page; ++i) item = next(tree, TVGN_PREVIOUSVISIBLE, item);
              return item;
            }));
}

TEST_F(ListHost, SingleExpandOpensTheChosenBranchAndClosesTheOneBefore) {
  host([](HWND parent) {
    HWND tree = CreateWindowExW(0, WC_TREEVIEW, u"",
                                WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT |
                                    TVS_SINGLEEXPAND | TVS_SHOWSELALWAYS,
                                8, 24, 200, 200, parent, nullptr, nullptr, nullptr);
    HTREEITEM a = add(tree, TVI_ROOT, u"Games", 1);
    HTREEITEM b = add(tree, TVI_ROOT, u"Programs", 2);
    HTREEITEM c = add(tree, TVI_ROOT, u"Settings", 3);
    for (HTREEITEM folder : {a, b, c}) add(tree, folder, u"Leaf", 9);
    g_tree = tree;
  });
  HWND tree = g_tree;
  // Describes the tree afresh and returns a copy, because each tap can open one branch, close
  // another and so move the rows.
  auto row = [&](int index) { return describe(tree).items.at(static_cast<std::size_t>(index)); };
  auto tap_row = [&](int index, bool twice) {
    const auto item = row(index);
    const int x = (item.left + item.right) / 2, y = (item.top + item.bottom) / 2;
    if (twice) {
      double_tap(tree, x, y);
    } else {
      tap(tree, x, y);
    }
    // Keeps successive calls apart in time, so that two single taps are never joined into a double
    // tap.
    device->run_for(1000);
  };
  tap_row(1, false);  // Programs
  EXPECT_TRUE(row(1).expanded);
  EXPECT_EQ(describe(tree).items.size(), 4u);
  // With Programs open the rows are Games, Programs, Leaf, Settings. Choosing Settings closes
  // Programs, so Settings moves up to row 2 and the total stays at 4.
  tap_row(3, false);  // Settings, below Programs' leaf
  auto state = describe(tree);
  ASSERT_EQ(state.items.size(), 4u);
  EXPECT_FALSE(state.items[1].expanded);
  EXPECT_TRUE(state.items[2].expanded);
  EXPECT_EQ(state.items[2].text, u"Settings");
  // A double tap on a closed branch leaves it open; another double tap closes it.
  tap_row(0, true);
  EXPECT_TRUE(row(0).expanded);
  EXPECT_EQ(row(0).text, u"Games");
  tap_row(0, true);
  EXPECT_FALSE(row(0).expanded);
}

TEST_F(AppTree, ATickedBoxIsDrawnWithItsTickAndAnUntickedOneEmpty) {
  send(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(roots.settings));
  gui([&] { set_check(tree, roots.beam, 2); });
  const auto state = describe(tree);
  ASSERT_EQ(state.items.size(), 6u);
  const auto shot = device->gdi().screenshot();
  const RECT screen = screen_rect(tree);
  // Dark pixels inside the box (its frame left out), which sits just left of the item's image.
  auto tick_pixels = [&](int row) {
    const auto& item = state.items[static_cast<std::size_t>(row)];
    // The item rectangle is in client coordinates while the screen rectangle includes the
    // WS_BORDER edge, hence the added 1. The box is 16 pixels square, ends at the item's left edge
    // and is centred on the row. With item.left at 40 it starts 25 pixels from the window's edge.
    const int box_left = screen.left + 1 + item.left - 16;
    const int box_top = screen.top + 1 + (item.top + item.bottom) / 2 - 8;
    int dark = 0;
    // Scans the inner 9 by 9 pixels, offsets 4 to 12, which keeps the frame out of the count. An
    // empty box must therefore give exactly 0.
    for (int y = box_top + 4; y < box_top + 13; ++y)
      for (int x = box_left + 4; x < box_left + 13; ++x)
        if (shot.pixel(x, y) == 0x000000u) ++dark;
    return dark;
  };
  EXPECT_EQ(state.items[4].text, u"Beam");
  EXPECT_GT(tick_pixels(4), 6);
  EXPECT_EQ(tick_pixels(5), 0);  // Today
}
