// The C functions of ppc/gdi.h, called the way a program calls them: from a simulated process,
// on its device's Gdi. The behaviour behind them is tested through the ppc::gdi::api functions;
// these tests check that each family reaches the right device and that the rectangle helpers
// follow the platform.
#include <gtest/gtest.h>

#include "gdi/Gdi.h"
#include "ppc/gdi.h"
#include "support/TestDevice.h"

namespace {

using ppc::test::make_device;
using ppc::test::run_in_process;

// Runs the C functions inside a simulated process and reports through its exit code. Each test
// makes a device and hands run_in_process a lambda that plays the program; a failed check returns
// its own number, so a wrong code in the failure output points at the step that broke, and 0 means
// the lambda reached its end. The gtest checks stay outside the lambda. Tests that create objects
// also expect the device's object count to be back at zero, so cleanup inside the lambda is part
// of what is tested.
TEST(GdiCApi, DrawingFromAProgramLandsInItsDevicesObjects) {
  auto device = make_device();
  DWORD code = run_in_process(*device, [] {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(20, 20, 1, 32, nullptr);
    if (!dc || !bitmap) return DWORD{1};
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all;
    SetRect(&all, 0, 0, 20, 20);
    FillRect(dc, &all, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HGDIOBJ old_pen = SelectObject(dc, pen);
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, 5, 0);
    // LineTo leaves out its end point: from (0, 0) to (5, 0) it colours x = 0 to 4, so x = 5 keeps
    // the white of the window colour fill.
    if (GetPixel(dc, 4, 0) != RGB(255, 0, 0) || GetPixel(dc, 5, 0) != RGB(255, 255, 255)) {
      return DWORD{2};
    }
    SetBkMode(dc, TRANSPARENT);
    RECT text = {0, 5, 20, 20};
    if (DrawTextW(dc, u"Hi", -1, &text, DT_CALCRECT) <= 0) return DWORD{3};
    if (GetSysColor(COLOR_HIGHLIGHTTEXT) != RGB(255, 255, 255)) return DWORD{4};
    // The old pen and bitmap go back first, because a bitmap still selected into a memory DC
    // cannot be deleted and the final object count would not be zero.
    SelectObject(dc, old_pen);
    SelectObject(dc, old);
    DeleteObject(pen);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return DWORD{0};
  });
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(device->gdi().object_count(), 0u);
}

TEST(GdiCApi, RectangleHelpers) {
  auto device = make_device();
  DWORD code = run_in_process(*device, [] {
    RECT a, b, out;
    SetRect(&a, 0, 0, 10, 10);
    SetRect(&b, 5, 5, 15, 15);
    if (!IntersectRect(&out, &a, &b) || out.left != 5 || out.right != 10) return DWORD{1};
    if (!UnionRect(&out, &a, &b) || out.right != 15 || out.top != 0) return DWORD{2};
    RECT far_away;
    SetRect(&far_away, 20, 20, 30, 30);
    // Disjoint rectangles must do two things: return FALSE and leave the output empty, not holding
    // the result of the union above.
    if (IntersectRect(&out, &a, &far_away) || !IsRectEmpty(&out)) return DWORD{3};
    // Left and top edges belong to the rectangle, right and bottom do not, so (0, 0) is inside and
    // x = 10 is outside.
    if (!PtInRect(&a, POINT{0, 0}) || PtInRect(&a, POINT{10, 5})) return DWORD{4};
    OffsetRect(&a, 1, 2);
    InflateRect(&a, 1, 1);
    RECT expected;
    // (0, 0, 10, 10) moved by (1, 2) is (1, 2, 11, 12); growing it by 1 on each side gives (0, 1,
    // 12, 13).
    SetRect(&expected, 0, 1, 12, 13);
    if (!EqualRect(&a, &expected)) return DWORD{5};
    RECT band;
    SetRect(&band, -5, 0, 20, 4);
    // SubtractRect trims only when the remainder is still a rectangle. The band spans the full
    // width (-5 to 20 over 0 to 12) and covers the upper edge, so the top moves from 1 to 4.
    if (!SubtractRect(&out, &expected, &band) || out.top != 4) return DWORD{6};
    CopyRect(&out, &b);
    SetRectEmpty(&b);
    // The copy was taken before b was emptied, so its right edge must still be 15.
    if (!IsRectEmpty(&b) || out.right != 15) return DWORD{7};
    return DWORD{0};
  });
  EXPECT_EQ(code, 0u);
}

TEST(GdiCApi, IconsAndImageListsFromAProgram) {
  auto device = make_device();
  DWORD code = run_in_process(*device, [] {
    HBITMAP colour = CreateBitmap(2, 2, 1, 32, nullptr);
    HBITMAP mask = CreateBitmap(2, 2, 1, 1, nullptr);
    ICONINFO info{TRUE, 0, 0, mask, colour};
    HICON icon = CreateIconIndirect(&info);
    HIMAGELIST list = ImageList_Create(2, 2, ILC_MASK, 1, 1);
    if (!icon || !list) return DWORD{1};
    if (ImageList_AddIcon(list, icon) != 0 || ImageList_GetImageCount(list) != 1) return DWORD{2};
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP target = CreateBitmap(4, 4, 1, 32, nullptr);
    SelectObject(dc, target);
    if (!ImageList_Draw(list, 0, dc, 0, 0, ILD_TRANSPARENT)) return DWORD{3};
    if (!DrawIconEx(dc, 2, 2, icon, 0, 0, 0, nullptr, DI_NORMAL)) return DWORD{4};
    ImageList_Destroy(list);
    DestroyIcon(icon);
    // The target bitmap is still selected here, so the DC has to go before the loop below can
    // delete it.
    DeleteDC(dc);
    for (HGDIOBJ object : {HGDIOBJ(colour), HGDIOBJ(mask), HGDIOBJ(target)}) DeleteObject(object);
    return DWORD{0};
  });
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(device->gdi().object_count(), 0u);
}

}  // namespace
