// One device's Gdi used from several threads at once, as simulated programs do: each thread
// draws through its own DCs into its own bitmap and a band of the shared screen.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "GdiTestSupport.h"
#include "gdi/GdiApiText.h"

namespace ppc::gdi {
namespace {

TEST(GdiConcurrency, ThreadsDrawingAtOnceEachGetTheirOwnResult) {
  Gdi gdi{Size{240, 320}};
  constexpr int kThreads = 4;
  std::vector<test::Canvas> canvases;
  std::vector<HDC> screens;
  for (int t = 0; t < kThreads; ++t) {
    canvases.push_back(test::make_canvas(gdi, 60, 20));
    screens.push_back(gdi.create_screen_dc({0, t * 20}, Region(Rect{0, t * 20, 240, t * 20 + 20})));
  }
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const COLORREF colour = RGB(40 * (t + 1), 0, 0);
      HBRUSH brush = api::create_solid_brush(gdi, colour);
      for (int round = 0; round < 40; ++round) {
        RECT all{-10, -10, 300, 300};
        api::fill_rect(gdi, screens[t], &all, brush);
        RECT text{0, 0, 60, 20};
        api::draw_text(gdi, canvases[t].dc, u"Profile", -1, &text, DT_SINGLELINE);
        (void)gdi.screenshot();
      }
      api::delete_object(gdi, brush);
    });
  }
  for (auto& thread : threads) thread.join();
  const Surface screen = gdi.screenshot();
  EXPECT_EQ(test::ink_bounds(screen, kBlack), (Rect{0, 0, 240, kThreads * 20}));
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(screen.pixel(100, t * 20 + 10), make_rgb(40 * (t + 1), 0, 0)) << t;
    EXPECT_FALSE(test::ink_bounds(test::pixels_of(gdi, canvases[t].bitmap), kWhite).is_empty());
  }
}

}  // namespace
}  // namespace ppc::gdi
