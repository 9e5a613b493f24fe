// How the edit control draws itself and finds positions in its text: a margin of two pixels,
// the text from the first character shown, the selection in the highlight colours and a
// one-pixel caret.
#include <algorithm>
#include <string>

#include "controls/Edit.h"

namespace ppc::controls {

namespace {

constexpr int kMargin = 2;

// An empty or reversed range measures 0, so callers may pass the ends in either order without
// checking.
int extent(HDC dc, const std::u16string& text, int from, int to) {
  if (to <= from) return 0;
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str() + from, to - from, &size);
  return static_cast<int>(size.cx);
}

int text_top(HDC dc, const RECT& client) {
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  // Text taller than the box starts at 0, so its bottom is cut off and not its top.
  return std::max(0, static_cast<int>((client.bottom - client.top - metrics.tmHeight) / 2));
}

int line_height(HDC dc) {
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  return static_cast<int>(metrics.tmHeight);
}

}  // namespace

int edit_x_of(HDC dc, const EditView& view, int index) {
  // Positions count from the first character shown, which sits at the margin. An index before it
  // gets an x left of the margin, often negative, so callers must clip the result.
  if (index >= view.scroll) return kMargin + extent(dc, view.shown, view.scroll, index);
  return kMargin - extent(dc, view.shown, index, view.scroll);
}

int edit_index_at(HDC dc, const EditView& view, int x) {
  const int length = static_cast<int>(view.shown.size());
  // A point left of the text steps back one character, so repeated calls with an updated scroll
  // can move through the hidden part.
  if (x < kMargin && view.scroll > 0) return view.scroll - 1;
  int best = view.scroll;
  int best_distance = std::abs(edit_x_of(dc, view, view.scroll) - x);
  for (int i = view.scroll + 1; i <= length; ++i) {
    const int distance = std::abs(edit_x_of(dc, view, i) - x);
    // The strict comparison leaves a tie with the earlier boundary. A point past the end of the
    // text ends up at `length`.
    if (distance < best_distance) {
      best = i;
      best_distance = distance;
    }
  }
  return best;
}

int edit_scroll_for(HDC dc, const EditView& view, int width) {
  // Both margins and one pixel for the caret come off the width: a box 100 wide has room for 95.
  const int room = std::max(1, width - 2 * kMargin - 1);
  const int length = static_cast<int>(view.shown.size());
  // Text that fits as a whole is shown from its start, whatever the old scroll was.
  if (extent(dc, view.shown, 0, length) <= room) return 0;
  int scroll = std::clamp(view.scroll, 0, length);
  // A caret left of the view becomes the first character shown. Otherwise the loop below drops
  // characters from the left until the caret fits, and it ends at the caret at the latest, where
  // the extent is 0.
  if (view.caret < scroll) scroll = view.caret;
  while (scroll < view.caret && extent(dc, view.shown, scroll, view.caret) > room) ++scroll;
  return scroll;
}

void paint_edit(HWND edit, HDC dc, const EditView& view) {
  RECT client{};
  GetClientRect(edit, &client);
  const int top = text_top(dc, client);
  const int height = line_height(dc);
  const int length = static_cast<int>(view.shown.size());
  // Keeps the pointer and the count passed to ExtTextOutW within the text if the scroll lies past
  // its end.
  const int from = std::clamp(view.scroll, 0, length);
  SetBkMode(dc, TRANSPARENT);
  RECT inside{client.left + kMargin, client.top, client.right - kMargin, client.bottom};
  ExtTextOutW(dc, kMargin, top, ETO_CLIPPED, &inside, view.shown.c_str() + from,
              static_cast<UINT>(length - from), nullptr);

  if (view.show_selection && view.selection_start < view.selection_end) {
    // The band is cut to the box inside the margins. A selection scrolled wholly off to the left
    // gives right <= left and draws nothing.
    const int left = std::max(edit_x_of(dc, view, std::max(view.selection_start, from)),
                              static_cast<int>(inside.left));
    const int right =
        std::min(edit_x_of(dc, view, view.selection_end), static_cast<int>(inside.right));
    if (left < right) {
      RECT band{left, top, right, std::min(top + height, static_cast<int>(client.bottom))};
      FillRect(dc, &band, GetSysColorBrush(COLOR_HIGHLIGHT));
      const COLORREF before = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      // The same text is drawn again from the same origin and clipped to the band, so the
      // highlighted glyphs land exactly on those of the first pass.
      ExtTextOutW(dc, kMargin, top, ETO_CLIPPED, &band, view.shown.c_str() + from,
                  static_cast<UINT>(length - from), nullptr);
      SetTextColor(dc, before);
    }
  }

  if (view.focused) {
    const int x = edit_x_of(dc, view, view.caret);
    if (x >= client.left && x < client.right) {
      RECT caret{x, top, x + 1, std::min(top + height, static_cast<int>(client.bottom))};
      FillRect(dc, &caret, GetSysColorBrush(COLOR_WINDOWTEXT));
    }
  }
}

}  // namespace ppc::controls
