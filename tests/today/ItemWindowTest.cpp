// The plug-in's entry points and item window: creation, the host contract, reloading.
#include <gtest/gtest.h>

#include "TodayHarness.h"
#include "ppc/dialogs.h"
#include "ppc/kernel.h"
#include "ppc/windowstyles.h"
#include "user/WindowManager.h"

using namespace today_test;

TEST(ItemWindow, DisabledItemCreatesNothing) {
  auto device = make_today_device();
  // With load off the harness leaves initialization to the test, so the initialize(false) below is
  // the first call the library sees.
  TodayHost host(*device, {.resident = true, .load = false});
  EXPECT_EQ(host.initialize(false), nullptr);
  EXPECT_EQ(host.item_windows(), 0);
}

TEST(ItemWindow, SecondInitializationLeavesOneItemWindowOfScreenWidth) {
  auto device = make_today_device();
  TodayHost host(*device);
  // The default harness options have already initialized the item once, so this is the second
  // call. The count is taken after settling, and the window checked below is the one this call
  // returned.
  HWND second = host.initialize();
  ASSERT_NE(second, nullptr);
  host.settle();
  EXPECT_EQ(host.item_windows(), 1);
  auto info = device->windows().info(second);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->class_name, u"MOBRAToday");
  EXPECT_EQ(info->title, u"MOBRATodayScreen");
  EXPECT_EQ(info->rect.bottom - info->rect.top, 60);
  EXPECT_EQ(info->rect.right - info->rect.left, 240);
}

TEST(ItemWindow, BackgroundComesFromTheHostAndCacheMessagesAreIgnored) {
  auto device = make_today_device();
  TodayHost host(*device);
  // The item has asked for its background before this point as well, so only the difference from
  // this count says anything about the erase below.
  const int before = host.watermark_requests();
  LRESULT erased = 0;
  host.call([&] {
    // The DC is taken, used and released within one call, so it stays valid for as long as the
    // item handles the message. The result leaves the lambda through the captured variable.
    HDC dc = GetDC(host.item());
    erased = SendMessageW(host.item(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    ReleaseDC(host.item(), dc);
  });
  // A nonzero answer to WM_ERASEBKGND tells the system that the background is done. Zero would
  // leave it marked for erasing.
  EXPECT_EQ(erased, 1);
  EXPECT_EQ(host.watermark_requests(), before + 1);
  for (UINT message : {UINT(WM_TODAYCUSTOM_CLEARCACHE), UINT(WM_TODAYCUSTOM_RECEIVEDSELECTION),
                       UINT(WM_TODAYCUSTOM_LOSTSELECTION), UINT(WM_TODAYCUSTOM_USERNAVIGATION),
                       UINT(WM_TODAYCUSTOM_ACTION)})
    EXPECT_EQ(host.send(message, 0, reinterpret_cast<LPARAM>(&host.record())), 0) << message;
  EXPECT_EQ(host.query(), 1);  // nothing of the above used up the first answer
}

TEST(ItemWindow, ReloadedLibraryRegistersItsClassAgain) {
  auto device = make_today_device();
  TodayHost host(*device);
  EXPECT_EQ(host.query(), 1);
  // A class left registered after this would keep a window procedure address that points into
  // unloaded code, which is why both the window and the class are checked.
  host.call([&] { FreeLibrary(host.module()); });
  EXPECT_EQ(host.item_windows(), 0);  // the library took its window along
  // Starts as TRUE so that the check below fails if the lookup never ran.
  BOOL classLeft = TRUE;
  host.call([&] {
    WNDCLASSW info{};
    classLeft = GetClassInfoW(host.module(), u"MOBRAToday", &info);
  });
  EXPECT_FALSE(classLeft) << "the item class outlived its library";
  HMODULE again = nullptr;
  host.call([&] { again = LoadLibraryW(u"mobratoday.dll"); });
  ASSERT_NE(again, nullptr);
  HWND item = nullptr;
  host.call([&] {
    using Initialize = HWND (*)(TODAYLISTITEM*, HWND);
    // The export is looked up by ordinal, not by name. A missing one gives null, which the call
    // below turns into a null window instead of a jump to address zero.
    auto entry = reinterpret_cast<Initialize>(GetProcAddressW(again, PPC_ORDINAL(240)));
    // The record still carries the handle of the load that was freed, so it has to name the new
    // module before the entry point reads it.
    host.record().hinstDLL = reinterpret_cast<HINSTANCE>(again);
    host.record().fEnabled = TRUE;
    item = entry ? entry(&host.record(), host.host()) : nullptr;
  });
  ASSERT_NE(item, nullptr);
  HINSTANCE classInstance = nullptr;
  host.call([&] {
    WNDCLASSW info{};
    // Stays null when the class is not found, so the comparison below catches both a missing class
    // and one registered for another instance.
    if (GetClassInfoW(again, u"MOBRAToday", &info)) classInstance = info.hInstance;
  });
  EXPECT_EQ(classInstance, reinterpret_cast<HINSTANCE>(again));
  LRESULT answer = 0;
  host.call([&] {
    // This window came from the entry point called by hand and not from the harness, so the query
    // is sent straight to it.
    answer = SendMessageW(item, WM_TODAYCUSTOM_QUERYREFRESHCACHE,
                          reinterpret_cast<WPARAM>(&host.record()), 0);
  });
  EXPECT_EQ(answer, 1);  // a fresh state: the first query of this load
  host.settle();
}

TEST(ItemWindow, OptionsDialogHandsOverToTheResidentProgramAndCloses) {
  auto device = make_today_device();
  TodayHost host(*device);
  EXPECT_EQ(host.run_options_dialog(), IDOK);
  // Comparing whole vectors also proves that nothing else was posted: exactly one message, with
  // the host window in its lParam.
  EXPECT_EQ(host.posted(), (std::vector<Posted>{{1125, 0, reinterpret_cast<LPARAM>(host.host())}}));
  EXPECT_FALSE(device->windows().find_window(u"Dialog", std::u16string_view(u"Option")));
}

TEST(ItemWindow, OptionsDialogClosesWithoutTheResidentProgram) {
  auto device = make_today_device();
  TodayHost host(*device, {.resident = false, .load = true});
  // The dialog still has to end with IDOK when there is no program to hand over to; only the post
  // is left out.
  EXPECT_EQ(host.run_options_dialog(), IDOK);
  EXPECT_TRUE(host.posted().empty());
}
