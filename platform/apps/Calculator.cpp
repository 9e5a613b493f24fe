// The Calculator ("\Windows\calc.exe"): its display and keypad.
#include "apps/AppSupport.h"
#include "apps/ProgramMains.h"
#include "apps/SimpleProgram.h"

namespace ppc::apps {

namespace {

// Indexed as [row][column] in painting order; the loops in paint repeat the sizes 4 and 5, so a
// change of layout has to be made in both places.
constexpr const char16_t* kKeys[4][5] = {{u"7", u"8", u"9", u"/", u"C"},
                                         {u"4", u"5", u"6", u"*", u"CE"},
                                         {u"1", u"2", u"3", u"-", u"\u221A"},
                                         {u"0", u".", u"\u00B1", u"+", u"="}};

void paint(HDC dc, const RECT& client) {
  const int width = client.right - client.left;
  RECT display{client.left + 6, client.top + 6, client.right - 6, client.top + 30};
  // With the null brush Rectangle draws outlines only and leaves the background as it is. The
  // brush selected before is put back at the end, so the caller gets its DC back with it.
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, display.left, display.top, display.right, display.bottom);
  RECT digits{display.left + 4, display.top, display.right - 6, display.bottom};
  SetBkMode(dc, TRANSPARENT);
  DrawTextW(dc, u"0.", -1, &digits, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  // Each key gives up 4 pixels as a gap. With a client 240 wide at x 0, key_width is 228 / 5 = 45,
  // so keys start at 6, 51, 96, 141 and 186 and are 41 wide.
  const int key_width = (width - 12) / 5;
  const int key_height = 28;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 5; ++column) {
      RECT key{client.left + 6 + column * key_width, display.bottom + 10 + row * (key_height + 4),
               client.left + 6 + (column + 1) * key_width - 4,
               display.bottom + 10 + row * (key_height + 4) + key_height};
      Rectangle(dc, key.left, key.top, key.right, key.bottom);
      DrawTextW(dc, kKeys[row][column], -1, &key, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
  }
  SelectObject(dc, old_brush);
}

constexpr SimpleProgram kCalculator{u"Calculator", u"Calculator", paint};

}  // namespace

DWORD run_calculator(const std::u16string&) { return run_simple_program(kCalculator); }

}  // namespace ppc::apps
