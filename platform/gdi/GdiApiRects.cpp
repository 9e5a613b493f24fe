// The rectangle helpers of ppc/gdi.h, over Rect.
#include "gdi/Rect.h"
#include "kernel/Current.h"

using ppc::gdi::Rect;

namespace {

// Writes the result even when it is empty, and reports through the return value whether anything
// is left. The result is complete before the write, so the destination may be one of the source
// rectangles.
BOOL store(LPRECT destination, const Rect& r) {
  *destination = r.to_api();
  return r.is_empty() ? FALSE : TRUE;
}

}  // namespace

PPCAPI BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom) {
  ppc::kernel::checkpoint();
  if (!rect) return FALSE;
  *rect = {left, top, right, bottom};
  return TRUE;
}

PPCAPI BOOL SetRectEmpty(LPRECT rect) {
  ppc::kernel::checkpoint();
  if (!rect) return FALSE;
  *rect = {0, 0, 0, 0};
  return TRUE;
}

PPCAPI BOOL CopyRect(LPRECT destination, LPCRECT source) {
  ppc::kernel::checkpoint();
  if (!destination || !source) return FALSE;
  *destination = *source;
  return TRUE;
}

PPCAPI BOOL IsRectEmpty(LPCRECT rect) {
  ppc::kernel::checkpoint();
  // A null pointer counts as an empty rectangle and gives TRUE, where the other calls here answer
  // null with FALSE.
  return !rect || Rect::from(*rect).is_empty() ? TRUE : FALSE;
}

PPCAPI BOOL PtInRect(LPCRECT rect, POINT point) {
  ppc::kernel::checkpoint();
  if (!rect) return FALSE;
  // Braced initialisation rejects narrowing, hence the casts to int.
  return Rect::from(*rect).contains({static_cast<int>(point.x), static_cast<int>(point.y)}) ? TRUE
                                                                                            : FALSE;
}

PPCAPI BOOL OffsetRect(LPRECT rect, int dx, int dy) {
  ppc::kernel::checkpoint();
  if (!rect) return FALSE;
  *rect = Rect::from(*rect).translated({dx, dy}).to_api();
  return TRUE;
}

PPCAPI BOOL InflateRect(LPRECT rect, int dx, int dy) {
  ppc::kernel::checkpoint();
  if (!rect) return FALSE;
  *rect = Rect::from(*rect).inflated(dx, dy).to_api();
  return TRUE;
}

PPCAPI BOOL IntersectRect(LPRECT destination, LPCRECT a, LPCRECT b) {
  ppc::kernel::checkpoint();
  if (!destination || !a || !b) return FALSE;
  // Rectangles that do not overlap give FALSE, and the destination still receives the empty
  // result.
  return store(destination, Rect::from(*a).intersected(Rect::from(*b)));
}

PPCAPI BOOL UnionRect(LPRECT destination, LPCRECT a, LPCRECT b) {
  ppc::kernel::checkpoint();
  if (!destination || !a || !b) return FALSE;
  return store(destination, Rect::from(*a).united(Rect::from(*b)));
}

PPCAPI BOOL SubtractRect(LPRECT destination, LPCRECT a, LPCRECT b) {
  ppc::kernel::checkpoint();
  if (!destination || !a || !b) return FALSE;
  // A difference need not be a rectangle, so the bounds of what remains are stored. Taking
  // (5,0,10,10) from (0,0,10,10) leaves (0,0,5,10), while cutting a hole in the middle leaves the
  // first rectangle whole.
  return store(destination, Rect::from(*a).bounds_without(Rect::from(*b)));
}

PPCAPI BOOL EqualRect(LPCRECT a, LPCRECT b) {
  ppc::kernel::checkpoint();
  if (!a || !b) return FALSE;
  // Two null pointers are not equal: they were turned away above.
  return Rect::from(*a) == Rect::from(*b) ? TRUE : FALSE;
}
