// The tab control: tabs inserted and read through messages, the current tab changed by a tap
// and by the keys with TCN_SELCHANGING / TCN_SELCHANGE, and the strip as the handset draws it.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "ListHost.h"
#include "gdi/Gdi.h"
#include "kernel/Text.h"

using ppc::test::ListHost;

namespace {

constexpr int kTabsId = 1038;
std::atomic<HWND> g_tabs{nullptr};

class OptionTabs : public ListHost {
 protected:
  void SetUp() override {
    ListHost::SetUp();
    host([](HWND parent) {
      HWND tabs = CreateWindowExW(
          0, WC_TABCONTROL, u"", WS_CHILD | WS_VISIBLE, -2, 220, 244, 23, parent,
          reinterpret_cast<HMENU>(static_cast<std::intptr_t>(kTabsId)), nullptr, nullptr);
      int index = 0;
      for (const char16_t* text :
           {u"Indicators", u"Shortcuts", u"Others", u"Applications", u"About"}) {
        TCITEMW item{};
        item.mask = TCIF_TEXT | TCIF_PARAM;
        item.pszText = const_cast<LPWSTR>(text);
        item.lParam = 10 + index;
        SendMessageW(tabs, TCM_INSERTITEM, static_cast<WPARAM>(index),
                     reinterpret_cast<LPARAM>(&item));
        ++index;
      }
      SendMessageW(tabs, TCM_SETEXTENDEDSTYLE, 0, 1);
      SendMessageW(tabs, CCM_SETVERSION, 0x20C, 0);
      g_tabs = tabs;
    });
    tabs = g_tabs;
    take_heard();
  }

  void tap_tab(int index) {
    const auto state = describe(tabs);
    const auto& tab = state.items.at(static_cast<std::size_t>(index));
    tap(tabs, (tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
  }

  std::vector<UINT> tab_codes() {
    std::vector<UINT> out;
    for (UINT code : take_codes())
      if (code == TCN_SELCHANGING || code == TCN_SELCHANGE) out.push_back(code);
    return out;
  }

  HWND tabs = nullptr;
};

}  // namespace

TEST_F(OptionTabs, TabsKeepTheirTextsAndTheFirstIsCurrent) {
  const auto state = describe(tabs);
  ASSERT_EQ(state.items.size(), 5u);
  EXPECT_EQ(state.items[0].text, u"Indicators");
  EXPECT_EQ(state.items[4].text, u"About");
  EXPECT_EQ(state.selected, 0);
  EXPECT_EQ(send(tabs, TCM_GETITEMCOUNT), 5);
  EXPECT_EQ(send(tabs, TCM_GETCURSEL), 0);
  EXPECT_EQ(send(tabs, TCM_GETEXTENDEDSTYLE), 1);
  EXPECT_EQ(send(tabs, CCM_GETVERSION), 0x20C);
  // The tabs sit side by side within the strip.
  RECT client{};
  gui([&] { GetClientRect(tabs, &client); });
  for (std::size_t i = 1; i < state.items.size(); ++i)
    EXPECT_EQ(state.items[i].left, state.items[i - 1].right) << i;
  EXPECT_LE(state.items[4].right, client.right);
  const LPARAM data = gui_value<LPARAM>([&] {
    TCITEMW item{};
    item.mask = TCIF_PARAM;
    SendMessageW(tabs, TCM_GETITEM, 3, reinterpret_cast<LPARAM>(&item));
    return item.lParam;
  });
  EXPECT_EQ(data, 13);
  RECT third{};
  EXPECT_EQ(gui_value<LRESULT>([&] {
              return SendMessageW(tabs, TCM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&third));
            }),
            TRUE);
  EXPECT_EQ(third.left, state.items[2].left);
}

TEST_F(OptionTabs, ATapOnATabAsksThenReportsTheChange) {
  tap_tab(3);
  EXPECT_EQ(tab_codes(), (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
  EXPECT_EQ(describe(tabs).selected, 3);
  // The current tab again: nothing.
  tap_tab(3);
  EXPECT_TRUE(tab_codes().empty());
  // A refusal keeps the tab.
  answer(TCN_SELCHANGING, TRUE);
  tap_tab(1);
  EXPECT_EQ(tab_codes(), (std::vector<UINT>{TCN_SELCHANGING}));
  EXPECT_EQ(describe(tabs).selected, 3);
}

TEST_F(OptionTabs, LeftAndRightMoveBetweenTabsAndAProgramChangeSendsNothing) {
  gui([&] { SetFocus(tabs); });
  key(VK_RIGHT);
  key(VK_RIGHT);
  EXPECT_EQ(describe(tabs).selected, 2);
  EXPECT_EQ(tab_codes(),
            (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE, TCN_SELCHANGING, TCN_SELCHANGE}));
  key(VK_END);
  key(VK_RIGHT);
  EXPECT_EQ(describe(tabs).selected, 4);
  take_heard();
  EXPECT_EQ(send(tabs, TCM_SETCURSEL, 1), 4);
  EXPECT_EQ(send(tabs, TCM_SETCURSEL, 9), -1);
  EXPECT_TRUE(tab_codes().empty());
  EXPECT_EQ(describe(tabs).selected, 1);
}

TEST_F(OptionTabs, DeletingTabsMovesTheCurrentOne) {
  send(tabs, TCM_SETCURSEL, 3);
  EXPECT_EQ(send(tabs, TCM_DELETEITEM, 0), TRUE);
  EXPECT_EQ(send(tabs, TCM_GETCURSEL), 2);
  EXPECT_EQ(send(tabs, TCM_DELETEITEM, 2), TRUE);
  EXPECT_EQ(send(tabs, TCM_GETCURSEL), -1);
  EXPECT_EQ(send(tabs, TCM_DELETEITEM, 7), FALSE);
  EXPECT_EQ(send(tabs, TCM_GETITEMCOUNT), 3);
}

TEST_F(OptionTabs, TheCurrentTabIsOpenTowardsThePageAbove) {
  send(tabs, TCM_SETCURSEL, 1);
  settle();
  const auto shot = device->gdi().screenshot();
  const RECT screen = screen_rect(tabs);
  const auto state = describe(tabs);
  auto top_edge = [&](int index) {
    const auto& tab = state.items[static_cast<std::size_t>(index)];
    return shot.pixel(screen.left + (tab.left + tab.right) / 2, screen.top);
  };
  // The strip's top line runs above the other tabs and breaks over the current one, which is
  // filled with the page's colour.
  EXPECT_EQ(top_edge(0), 0x000000u);
  EXPECT_EQ(top_edge(2), 0x000000u);
  const COLORREF window = device->gdi().access().sys_colors().colour(COLOR_WINDOW);
  EXPECT_EQ(top_edge(1), ppc::gdi::to_rgb(window));
}

// Five captions in a portrait strip in the dialogs' 8-point Tahoma are wider than the strip
// with the usual space beside them: the space gives way first, and the current tab, drawn in
// bold, keeps room for its whole caption, so no caption is cut short.
TEST_F(OptionTabs, EveryCaptionFitsTheNarrowStripWhicheverTabIsCurrent) {
  HFONT plain = nullptr, bold = nullptr;
  gui([&] {
    LOGFONTW font{};
    font.lfHeight = -10;  // 8 points, as the dialogs make it
    font.lfWeight = FW_NORMAL;
    const char16_t face[] = u"Tahoma";
    std::copy(std::begin(face), std::end(face), font.lfFaceName);
    plain = CreateFontIndirectW(&font);
    font.lfWeight = FW_BOLD;
    bold = CreateFontIndirectW(&font);
    SendMessageW(tabs, WM_SETFONT, reinterpret_cast<WPARAM>(plain), TRUE);
  });
  auto width_in = [&](HFONT font, const std::u16string& text) {
    return gui_value<int>([&] {
      HDC dc = GetDC(tabs);
      HGDIOBJ old = SelectObject(dc, font);
      SIZE size{};
      GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
      SelectObject(dc, old);
      ReleaseDC(tabs, dc);
      return static_cast<int>(size.cx);
    });
  };
  int captions = 0;
  for (const auto& item : describe(tabs).items) captions += width_in(bold, item.text);
  ASSERT_GT(captions + 5 * 2 * 6, 240) << "the captions fit even with the usual space";
  for (int current = 0; current < 5; ++current) {
    SCOPED_TRACE(current);
    send(tabs, TCM_SETCURSEL, static_cast<WPARAM>(current));
    const auto state = describe(tabs);
    for (int i = 0; i < 5; ++i) {
      const auto& tab = state.items[static_cast<std::size_t>(i)];
      // The caption is drawn inside the tab's frame, one pixel in on either side.
      EXPECT_GE(tab.right - tab.left - 2, width_in(i == current ? bold : plain, tab.text))
          << ppc::kernel::to_utf8(tab.text);
    }
    EXPECT_LE(state.items[4].right, 242);
  }
  gui([&] {
    SendMessageW(tabs, WM_SETFONT, 0, FALSE);
    DeleteObject(plain);
    DeleteObject(bold);
  });
}
