/*
 * Runs a horizontal trackbar: it turns keys, taps and drags into a position within a range, paints
 * the result and reports each user action to the parent as a scroll message. The window procedure
 * attaches a record at WM_CREATE, and later messages work on that record. Painting and hit testing
 * take their rectangles from the same geometry code, so the thumb is grabbed where it is drawn.
 * User input stores the new position before the parent hears of it, while positions and ranges set
 * by message change the record without any notification.
 */
#include "controls/Trackbar.h"

#include <algorithm>

#include "controls/CommonControl.h"
#include "controls/ControlRecords.h"
#include "ppc/trackbar.h"

namespace ppc::controls {

namespace {

constexpr int kThumbWidth = 10;
constexpr int kChannelHeight = 4;
constexpr int kMargin = 4;

struct Geometry {
  RECT channel;  // the groove the thumb slides in
  RECT thumb;
  int tick_top;  // ticks hang below the thumb
};

// The page size in effect. Without an explicit one it is a fifth of the range, but at least 1 so
// that paging still moves on a short range: 0..100 gives 20, 0..3 gives 1.
int page_of(const TrackbarRecord& r) {
  if (r.page_size > 0) return r.page_size;
  return std::max(1, (r.maximum - r.minimum) / 5);
}

// The x of the thumb's centre for a position.
int x_for(const TrackbarRecord& r, const RECT& channel, int position) {
  // The centre travels between points half a thumb inside each channel end, so the thumb never
  // overhangs the channel. In a client 200 wide the channel is 4..196, the travel is 182 from x =
  // 9, and position 50 of 0..100 lands at 9 + 91 = 100. The product is formed in 64 bits so that a
  // wide range does not overflow.
  const int span = r.maximum - r.minimum;
  const int left = channel.left + kThumbWidth / 2;
  const int width = std::max(0, static_cast<int>(channel.right - channel.left) - kThumbWidth);
  if (span <= 0) return left;
  return left + static_cast<int>(static_cast<long long>(position - r.minimum) * width / span);
}

// The inverse of x_for, rounded to the nearest position by adding half the width before dividing.
// With a travel of 182 from x = 9 and a range of 0..100, centre 100 gives (91 * 100 + 91) / 182 =
// 50. An x beyond either end counts as that end, and the width is at least 1 because it is the
// divisor.
int position_for(const TrackbarRecord& r, const RECT& channel, int centre_x) {
  const int span = r.maximum - r.minimum;
  const int left = channel.left + kThumbWidth / 2;
  const int width = std::max(1, static_cast<int>(channel.right - channel.left) - kThumbWidth);
  const int offset = std::clamp(centre_x - left, 0, width);
  return r.minimum + static_cast<int>((static_cast<long long>(offset) * span + width / 2) / width);
}

// Lays everything out from the client size. With ticks and a height of 30, the thumb spans y
// 1..25, the channel 11..15 around its middle, and ticks start at 26, which leaves room for the
// longest one, 4 high. Without ticks the thumb takes all but 2 pixels of the height.
Geometry geometry(const TrackbarRecord& r, SIZE client, DWORD style) {
  Geometry g{};
  const bool ticks = !(style & TBS_NOTICKS);
  const int thumb_height = std::max(8, static_cast<int>(client.cy) - (ticks ? 6 : 2));
  const int thumb_top = 1;
  const int middle = thumb_top + thumb_height / 2;
  g.channel = RECT{kMargin, middle - kChannelHeight / 2,
                   std::max<int>(kMargin, client.cx - kMargin), middle + kChannelHeight / 2};
  const int cx = x_for(r, g.channel, r.position);
  g.thumb = RECT{cx - kThumbWidth / 2, thumb_top, cx + kThumbWidth / 2, thumb_top + thumb_height};
  g.tick_top = thumb_top + thumb_height + 1;
  return g;
}

Geometry geometry_of(HWND trackbar, const TrackbarRecord& r) {
  RECT client{};
  GetClientRect(trackbar, &client);
  return geometry(r, SIZE{client.right, client.bottom},
                  static_cast<DWORD>(GetWindowLongW(trackbar, GWL_STYLE)));
}

void notify(HWND trackbar, WORD code, int position) {
  HWND parent = GetParent(trackbar);
  if (!parent) return;
  const auto style = static_cast<DWORD>(GetWindowLongW(trackbar, GWL_STYLE));
  // These two codes carry the position in the high word, which holds 16 bits; the other codes
  // carry 0 there. The full value can be read with TBM_GETPOS, as it is stored before the message
  // goes out.
  const bool with_position = code == TB_THUMBTRACK || code == TB_THUMBPOSITION;
  SendMessageW(parent, (style & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL,
               MAKEWPARAM(code, with_position ? position : 0), reinterpret_cast<LPARAM>(trackbar));
}

// Moves the thumb; returns whether the position changed.
bool move_to(HWND trackbar, TrackbarRecord& r, int position) {
  position = std::clamp(position, r.minimum, std::max(r.minimum, r.maximum));
  if (position == r.position) return false;
  r.position = position;
  InvalidateRect(trackbar, nullptr, TRUE);
  return true;
}

// Keeps minimum <= position <= maximum. A maximum below the minimum is raised to it: setting a
// minimum of 150 on 0..100 gives 150..150 and moves the position to 150.
void set_range(HWND trackbar, TrackbarRecord& r, int minimum, int maximum, bool redraw) {
  r.minimum = minimum;
  r.maximum = std::max(minimum, maximum);
  r.position = std::clamp(r.position, r.minimum, r.maximum);
  if (redraw) InvalidateRect(trackbar, nullptr, TRUE);
}

// A move by keys or by a tap: the position changes, the parent hears the code, then the end.
void step(HWND trackbar, TrackbarRecord& r, WORD code, int position) {
  // The result is ignored on purpose of the protocol: the parent hears the code even when the
  // thumb already stands at the end of the range. TB_ENDTRACK is not sent here but on key up or
  // stylus up, so a held key gives many codes and one end.
  move_to(trackbar, r, position);
  notify(trackbar, code, r.position);
}

void on_key_down(HWND trackbar, TrackbarRecord& r, UINT key) {
  switch (key) {
    case VK_LEFT:
    case VK_UP: step(trackbar, r, TB_LINEUP, r.position - r.line_size); break;
    case VK_RIGHT:
    case VK_DOWN: step(trackbar, r, TB_LINEDOWN, r.position + r.line_size); break;
    case VK_PRIOR: step(trackbar, r, TB_PAGEUP, r.position - page_of(r)); break;
    case VK_NEXT: step(trackbar, r, TB_PAGEDOWN, r.position + page_of(r)); break;
    case VK_HOME: step(trackbar, r, TB_TOP, r.minimum); break;
    case VK_END: step(trackbar, r, TB_BOTTOM, r.maximum); break;
    default: break;
  }
}

void on_key_up(HWND trackbar, UINT key) {
  switch (key) {
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END: notify(trackbar, TB_ENDTRACK, 0); break;
    default: break;
  }
}

void on_stylus_down(HWND trackbar, TrackbarRecord& r, POINT at) {
  if (GetFocus() != trackbar) SetFocus(trackbar);
  const Geometry g = geometry_of(trackbar, r);
  // Capture keeps moves and the release coming here when the stylus leaves the window; without it
  // a drag could miss its end.
  SetCapture(trackbar);
  // The right edge is exclusive: with a thumb at 95..105, x = 104 grabs it and x = 105 pages down.
  if (at.x >= g.thumb.left && at.x < g.thumb.right) {
    r.dragging = true;
    r.drag_offset = at.x - g.thumb.left;
    return;
  }
  r.paging = true;
  if (at.x < g.thumb.left) {
    step(trackbar, r, TB_PAGEUP, r.position - page_of(r));
  } else {
    step(trackbar, r, TB_PAGEDOWN, r.position + page_of(r));
  }
}

void on_stylus_move(HWND trackbar, TrackbarRecord& r, POINT at) {
  if (!r.dragging) return;
  const Geometry g = geometry_of(trackbar, r);
  // Subtracting the grab offset gives the thumb's left edge, and half a thumb more gives its
  // centre. A thumb grabbed at 98 with its left edge at 95 has offset 3; a stylus at 107 then
  // means centre 109, so the thumb does not jump under the stylus.
  const int position = position_for(r, g.channel, at.x - r.drag_offset + kThumbWidth / 2);
  if (move_to(trackbar, r, position)) notify(trackbar, TB_THUMBTRACK, r.position);
}

void on_stylus_up(HWND trackbar, TrackbarRecord& r, POINT at) {
  const bool dragging = r.dragging;
  const bool paging = r.paging;
  // The release point counts as a last move. This must come before the flag is cleared, since
  // on_stylus_move does nothing without it.
  if (dragging) on_stylus_move(trackbar, r, at);
  r.dragging = false;
  r.paging = false;
  // Releasing capture sends WM_CAPTURECHANGED straight back to this control. The flags are already
  // cleared, so that handler does not take it for an interrupted drag; the local copies still
  // decide what the parent is told.
  if (GetCapture() == trackbar) ReleaseCapture();
  if (dragging) notify(trackbar, TB_THUMBPOSITION, r.position);
  if (dragging || paging) notify(trackbar, TB_ENDTRACK, 0);
}

void paint(HWND trackbar, TrackbarRecord& r) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(trackbar, &ps);
  if (!dc) return;
  RECT client{};
  GetClientRect(trackbar, &client);
  FillRect(dc, &client, parent_colour_brush(trackbar, dc, WM_CTLCOLORSTATIC, COLOR_STATIC));
  const auto style = static_cast<DWORD>(GetWindowLongW(trackbar, GWL_STYLE));
  const Geometry g = geometry(r, SIZE{client.right, client.bottom}, style);

  // The channel: a sunken groove.
  FillRect(dc, &g.channel, GetSysColorBrush(COLOR_WINDOW));
  frame_rect(dc, g.channel, GetSysColor(COLOR_BTNSHADOW));

  // Ticks: at every multiple of the frequency with TBS_AUTOTICKS, and always at both ends.
  if (!(style & TBS_NOTICKS)) {
    HGDIOBJ old_pen = SelectObject(dc, GetStockObject(BLACK_PEN));
    auto tick = [&](int position, int length) {
      const int x = x_for(r, g.channel, position);
      MoveToEx(dc, x, g.tick_top, nullptr);
      LineTo(dc, x, std::min<int>(client.bottom, g.tick_top + length));
    };
    // Inner ticks stop short of the maximum because both ends get their own longer ticks. A
    // frequency of 0 would never advance the loop, hence the check. For 0..100 at 25 this draws
    // 25, 50 and 75.
    if ((style & TBS_AUTOTICKS) && r.tick_frequency > 0)
      for (int p = r.minimum + r.tick_frequency; p < r.maximum; p += r.tick_frequency) tick(p, 3);
    tick(r.minimum, 4);
    tick(r.maximum, 4);
    SelectObject(dc, old_pen);
  }

  // The thumb: raised, pointing down towards the ticks.
  if (!(style & TBS_NOTHUMB)) {
    const bool enabled = IsWindowEnabled(trackbar) != FALSE;
    FillRect(dc, &g.thumb, GetSysColorBrush(r.dragging ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
    frame_rect(dc, g.thumb, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  }
  if (r.has_focus) {
    RECT focus = client;
    InflateRect(&focus, -1, -1);
    frame_rect(dc, focus, GetSysColor(COLOR_BTNSHADOW));
  }
  EndPaint(trackbar, &ps);
}

LRESULT on_message(HWND trackbar, TrackbarRecord& r, UINT message, WPARAM wparam, LPARAM lparam) {
  const POINT at{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
  switch (message) {
    case WM_PAINT: paint(trackbar, r); return 0;
    // Nothing to erase, as paint fills the whole client area itself.
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: on_stylus_down(trackbar, r, at); return 0;
    case WM_MOUSEMOVE: on_stylus_move(trackbar, r, at); return 0;
    case WM_LBUTTONUP: on_stylus_up(trackbar, r, at); return 0;
    case WM_CAPTURECHANGED:
      // Another window has taken the capture, so no stylus up will follow here. The gesture ends
      // and the position reached so far stays.
      if (reinterpret_cast<HWND>(lparam) != trackbar && (r.dragging || r.paging)) {
        r.dragging = r.paging = false;
        InvalidateRect(trackbar, nullptr, TRUE);
      }
      return 0;
    case WM_KEYDOWN: on_key_down(trackbar, r, static_cast<UINT>(wparam)); return 0;
    case WM_KEYUP: on_key_up(trackbar, static_cast<UINT>(wparam)); return 0;
    // Asks a dialog to leave the arrow keys to the trackbar instead of moving the focus with them.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      r.has_focus = message == WM_SETFOCUS;
      InvalidateRect(trackbar, nullptr, TRUE);
      return 0;
    case WM_ENABLE: InvalidateRect(trackbar, nullptr, TRUE); return 0;
    case WM_SETFONT: r.font = reinterpret_cast<HFONT>(wparam); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(r.font);
    case TBM_GETPOS: return r.position;
    case TBM_GETRANGEMIN: return r.minimum;
    case TBM_GETRANGEMAX: return r.maximum;
    case TBM_SETPOS: move_to(trackbar, r, static_cast<int>(lparam)); return 0;
    case TBM_SETRANGE:
      // Both ends travel as signed 16-bit halves; the casts keep the sign, so a low word of 0xFFF6
      // is a minimum of -10.
      set_range(trackbar, r, static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam)),
                wparam != 0);
      return 0;
    case TBM_SETRANGEMIN:
      set_range(trackbar, r, static_cast<int>(lparam), r.maximum, wparam != 0);
      return 0;
    case TBM_SETRANGEMAX:
      set_range(trackbar, r, r.minimum, static_cast<int>(lparam), wparam != 0);
      return 0;
    case TBM_SETTICFREQ:
      r.tick_frequency = static_cast<int>(wparam);
      InvalidateRect(trackbar, nullptr, TRUE);
      return 0;
    case TBM_GETNUMTICS: {
      const auto style = static_cast<DWORD>(GetWindowLongW(trackbar, GWL_STYLE));
      if (style & TBS_NOTICKS) return 0;
      // Starts with the two end ticks and counts the inner ones with the same loop as paint:
      // 0..100 at 25 gives 5.
      int ticks = 2;
      if ((style & TBS_AUTOTICKS) && r.tick_frequency > 0)
        for (int p = r.minimum + r.tick_frequency; p < r.maximum; p += r.tick_frequency) ++ticks;
      return ticks;
    }
    case TBM_CLEARTICS: return 0;
    case TBM_SETPAGESIZE: {
      // The size in effect is returned, not the stored field: the first call on a default 0..100
      // range answers 20, not -1. Storing 0 or less brings back the fifth of the range.
      const int previous = page_of(r);
      r.page_size = static_cast<int>(lparam);
      return previous;
    }
    case TBM_GETPAGESIZE: return page_of(r);
    case TBM_SETLINESIZE: {
      const int previous = r.line_size;
      r.line_size = static_cast<int>(lparam);
      return previous;
    }
    case TBM_GETLINESIZE: return r.line_size;
    case TBM_GETTHUMBRECT:
    case TBM_GETCHANNELRECT: {
      auto* out = reinterpret_cast<RECT*>(lparam);
      if (!out) return 0;
      const Geometry g = geometry_of(trackbar, r);
      *out = message == TBM_GETTHUMBRECT ? g.thumb : g.channel;
      return 0;
    }
    default: return DefWindowProcW(trackbar, message, wparam, lparam);
  }
}

}  // namespace

LRESULT trackbar_procedure(HWND trackbar, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) {
    auto made = std::make_shared<TrackbarRecord>();
    made->font = default_control_font();
    return attach_record(trackbar, made) ? 0 : -1;
  }
  auto record = record_of<TrackbarRecord>(trackbar);
  // Messages that arrive while no record is attached, such as those before WM_CREATE, get the
  // default handling.
  if (!record) return DefWindowProcW(trackbar, message, wparam, lparam);
  return on_message(trackbar, *record, message, wparam, lparam);
}

void describe_trackbar(const user::Window& trackbar, ControlState& state) {
  const TrackbarRecord* r = record_in<TrackbarRecord>(trackbar);
  if (!r) return;
  state.range_min = r->minimum;
  state.range_max = r->maximum;
  state.position = r->position;
}

}  // namespace ppc::controls
