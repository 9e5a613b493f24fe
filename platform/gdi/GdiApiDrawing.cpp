/*
 * Runs the line, shape and pixel calls on a given Gdi. Most shapes go through with_shape(), which
 * takes the lock, finds the DC and hands its painter and brush colour to a lambda; the calls that
 * use the current position, another brush or a colour result do those steps themselves. The
 * position stored in the DC links move_to_ex() to the line_to() calls that follow. The C functions
 * at the end pass a kernel checkpoint and forward to the caller's Gdi.
 */
#include "gdi/GdiApiDrawing.h"

#include <vector>

#include "gdi/GdiApiSupport.h"
#include "kernel/Current.h"

namespace ppc::gdi::api {

using detail::find_dc;

namespace {

// Polylines and polygons longer than this are refused rather than drawn.
constexpr int kMaxPoints = 1 << 16;

// `count` must already be checked: a negative one would turn into a huge size in reserve().
std::vector<Point> to_points(const POINT* points, int count) {
  std::vector<Point> out;
  out.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    out.push_back(Point::clamped(points[i].x, points[i].y));
  }
  return out;
}

// `draw` runs with the lock held, so it must not call anything that takes the Gdi's lock again. It
// is skipped when the DC has no painter, and the result is still TRUE. The brush colour it
// receives is empty for the null brush.
template <typename Draw>
BOOL with_shape(Gdi& gdi, HDC dc, Draw&& draw) {
  auto a = gdi.access();
  auto context = find_dc(a, dc);
  if (!context) return FALSE;
  auto painter = context->painter();
  if (painter) draw(*painter, *context, context->brush().colour(a.sys_colors()));
  return TRUE;
}

}  // namespace

BOOL move_to_ex(Gdi& gdi, HDC dc, int x, int y, POINT* previous) {
  auto a = gdi.access();
  auto context = find_dc(a, dc);
  if (!context) return FALSE;
  // The old position has to be handed out before the next line replaces it.
  if (previous) *previous = {context->position().x, context->position().y};
  context->set_position(Point::clamped(x, y));
  return TRUE;
}

BOOL line_to(Gdi& gdi, HDC dc, int x, int y) {
  auto a = gdi.access();
  auto context = find_dc(a, dc);
  if (!context) return FALSE;
  if (auto painter = context->painter()) {
    // The dash count starts at 0 on each call, so a pen's pattern does not carry over from one
    // line_to() to the next.
    int dash = 0;
    painter->line(context->position(), Point::clamped(x, y), context->pen(), dash);
  }
  // The position advances even when there was no painter to draw with, so a following line starts
  // where the caller expects.
  context->set_position(Point::clamped(x, y));
  return TRUE;
}

// Uses the pen alone and ignores the brush colour. The DC's current position is neither read nor
// moved.
BOOL polyline(Gdi& gdi, HDC dc, const POINT* points, int count) {
  if (!points || count < 2 || count > kMaxPoints) return FALSE;
  const std::vector<Point> path = to_points(points, count);
  return with_shape(gdi, dc, [&](Painter& painter, const DeviceContext& context, auto) {
    painter.polyline(path, context.pen());
  });
}

BOOL polygon(Gdi& gdi, HDC dc, const POINT* points, int count) {
  // Two points are enough here as well, the same limits as for polyline().
  if (!points || count < 2 || count > kMaxPoints) return FALSE;
  const std::vector<Point> path = to_points(points, count);
  return with_shape(gdi, dc, [&](Painter& painter, const DeviceContext& context, auto fill) {
    painter.polygon(path, context.pen(), fill);
  });
}

BOOL rectangle(Gdi& gdi, HDC dc, int left, int top, int right, int bottom) {
  return with_shape(gdi, dc, [&](Painter& painter, const DeviceContext& context, auto fill) {
    painter.rectangle(Rect::clamped(left, top, right, bottom), context.pen(), fill);
  });
}

BOOL ellipse(Gdi& gdi, HDC dc, int left, int top, int right, int bottom) {
  return with_shape(gdi, dc, [&](Painter& painter, const DeviceContext& context, auto fill) {
    painter.ellipse(Rect::clamped(left, top, right, bottom), context.pen(), fill);
  });
}

BOOL round_rect(Gdi& gdi, HDC dc, int left, int top, int right, int bottom, int width, int height) {
  return with_shape(gdi, dc, [&](Painter& painter, const DeviceContext& context, auto fill) {
    painter.round_rect(Rect::clamped(left, top, right, bottom), {width, height}, context.pen(),
                       fill);
  });
}

// Paints with the brush passed in, not the one selected into the DC, and draws no outline with the
// pen.
int fill_rect(Gdi& gdi, HDC dc, const RECT* rect, HBRUSH brush) {
  if (!rect) return FALSE;
  auto a = gdi.access();
  auto context = find_dc(a, dc);
  const detail::BrushArgument fill = detail::resolve_brush(a, brush);
  if (!context || !fill.valid) return FALSE;
  auto painter = context->painter();
  // A valid brush without a colour paints nothing, yet the call succeeds.
  if (painter && fill.colour) painter->fill_rect(Rect::from(*rect), *fill.colour);
  return TRUE;
}

COLORREF set_pixel(Gdi& gdi, HDC dc, int x, int y, COLORREF colour) {
  auto a = gdi.access();
  auto context = find_dc(a, dc);
  if (!context) return CLR_INVALID;
  auto painter = context->painter();
  // A pixel outside the visible area is reported as CLR_INVALID and not written.
  if (!painter || !painter->visible({x, y})) return CLR_INVALID;
  painter->set_pixel({x, y}, to_rgb(colour));
  // Reads the pixel back, so the caller learns the colour the surface holds, which can differ from
  // the one requested. The dereference relies on the visibility test above.
  return to_colorref(*painter->pixel({x, y}));
}

COLORREF get_pixel(Gdi& gdi, HDC dc, int x, int y) {
  auto a = gdi.access();
  auto context = find_dc(a, dc);
  if (!context) return CLR_INVALID;
  auto painter = context->painter();
  if (!painter) return CLR_INVALID;
  const auto pixel = painter->pixel({x, y});
  // The painter may have no pixel to give at this point, which is reported in the same way as a
  // bad handle.
  return pixel ? to_colorref(*pixel) : CLR_INVALID;
}

}  // namespace ppc::gdi::api

// --- The C functions ---------------------------------------------------------------------------

using ppc::gdi::current_gdi;
namespace api = ppc::gdi::api;

// As in the wrappers below, the checkpoint is passed before the Gdi lock is taken, never while it
// is held.
PPCAPI BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous) {
  ppc::kernel::checkpoint();
  return api::move_to_ex(current_gdi(), dc, x, y, previous);
}
PPCAPI BOOL LineTo(HDC dc, int x, int y) {
  ppc::kernel::checkpoint();
  return api::line_to(current_gdi(), dc, x, y);
}
PPCAPI BOOL Polyline(HDC dc, const POINT* points, int count) {
  ppc::kernel::checkpoint();
  return api::polyline(current_gdi(), dc, points, count);
}
PPCAPI BOOL Polygon(HDC dc, const POINT* points, int count) {
  ppc::kernel::checkpoint();
  return api::polygon(current_gdi(), dc, points, count);
}
PPCAPI BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  ppc::kernel::checkpoint();
  return api::rectangle(current_gdi(), dc, left, top, right, bottom);
}
PPCAPI BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
  ppc::kernel::checkpoint();
  return api::ellipse(current_gdi(), dc, left, top, right, bottom);
}
PPCAPI BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height) {
  ppc::kernel::checkpoint();
  return api::round_rect(current_gdi(), dc, left, top, right, bottom, width, height);
}
// Returns int, not BOOL, but the value is still just TRUE or FALSE from fill_rect().
PPCAPI int FillRect(HDC dc, LPCRECT rect, HBRUSH brush) {
  ppc::kernel::checkpoint();
  return api::fill_rect(current_gdi(), dc, rect, brush);
}
PPCAPI COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  ppc::kernel::checkpoint();
  return api::set_pixel(current_gdi(), dc, x, y, color);
}
PPCAPI COLORREF GetPixel(HDC dc, int x, int y) {
  ppc::kernel::checkpoint();
  return api::get_pixel(current_gdi(), dc, x, y);
}
