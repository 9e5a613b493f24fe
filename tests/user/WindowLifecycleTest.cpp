// Classes, creation and destruction: what a window receives and in which order, what
// CreateWindowExW hands to WM_CREATE, and what is left once a window, a thread or a process
// is gone.
#include <gtest/gtest.h>

#include "UserTestSupport.h"
#include "kernel/Device.h"
#include "support/TestDevice.h"
#include "user/WindowManager.h"

using ppc::test::Expect;
using ppc::test::make_device;
using ppc::test::pump;
using ppc::test::Recorder;
using ppc::test::register_test_class;
using ppc::test::run_in_process;

namespace {

// Runs small programs on a fresh device and checks windows from two sides: API results and
// recorded messages inside the program, trace events and window manager state from the host. Tests
// of message order give a Recorder a filter first, such as this set, so that unrelated messages do
// not disturb the exact sequences. Window procedures are lambdas that capture nothing, so what
// they report goes through statics or Recorder::current(). Statics outlive a test run, which is
// why the tests that depend on their starting values reset them first.
const std::set<UINT> kStructural = {
    WM_CREATE,     WM_DESTROY,           WM_NCDESTROY,       WM_SIZE,
    WM_MOVE,       WM_ACTIVATE,          WM_SETFOCUS,        WM_KILLFOCUS,
    WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED};

}  // namespace

// Three spellings of one name are used: the second registration fails although only the case
// differs, and the lookup in capitals still finds the first class with its procedure.
TEST(WindowClasses, RegistrationIsPerProcessAndRefusesDuplicates) {
  auto device = make_device();
  run_in_process(*device, [] {
    EXPECT_NE(register_test_class(u"Shared"), 0);
    EXPECT_EQ(register_test_class(u"shared"), 0);  // names ignore case
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
    WNDCLASSW info{};
    EXPECT_TRUE(GetClassInfoW(nullptr, u"SHARED", &info));
    EXPECT_EQ(info.lpfnWndProc, &Recorder::procedure);
    EXPECT_FALSE(GetClassInfoW(nullptr, u"Nothing", &info));
    return DWORD{0};
  });
  // Another program may use the same name for a class of its own.
  DWORD code = run_in_process(*device, [] {
    // The exit code tells the two failures apart: 1 when the name was refused, 2 when the class
    // registered but no window could be made from it.
    if (!register_test_class(u"Shared")) return DWORD{1};
    return CreateWindowExW(0, u"Shared", u"w", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr)
               ? DWORD{0}
               : DWORD{2};
  });
  EXPECT_EQ(code, 0u);
}

// Covers both ways a class goes: unregistered by its program, which is refused while a window of
// it exists, and dropped with a process that never unregistered it.
TEST(WindowClasses, ClassesWithWindowsStayAndGoWithTheirProcess) {
  auto device = make_device();
  run_in_process(*device, [] {
    register_test_class(u"Busy");
    HWND w = CreateWindowExW(0, u"Busy", u"w", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(UnregisterClassW(u"Busy", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
    DestroyWindow(w);
    EXPECT_TRUE(UnregisterClassW(u"Busy", nullptr));
    // The name no longer resolves after the unregistration, so creation fails with the class error
    // and not with one about its other arguments.
    EXPECT_EQ(
        CreateWindowExW(0, u"Busy", u"w", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
        nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
    // Left registered on purpose when this program returns; the next program looks for it.
    register_test_class(u"Left");
    return DWORD{0};
  });
  // The class of an ended process is gone with it: the name is free for everyone again.
  run_in_process(*device, [] {
    WNDCLASSW info{};
    EXPECT_FALSE(GetClassInfoW(nullptr, u"Left", &info));
    return DWORD{0};
  });
}

// With CW_USEDEFAULT for position and size the window fills the area below the top 26 pixels: 320
// - 26 = 294 high and 240 wide. WM_SIZE carries that width and height, while GetWindowRect answers
// edges, so its bottom is 320.
TEST(WindowLifecycle, VisibleTopLevelWindowIsCreatedSizedMovedShownAndActivated) {
  auto device = make_device();
  Recorder recorder;
  recorder.only(kStructural);
  run_in_process(*device, [&] {
    register_test_class(u"Main");
    HWND main = CreateWindowExW(0, u"Main", u"main", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(main, nullptr);
    // Activation happens inside the position change: WM_ACTIVATE and WM_SETFOCUS arrive between
    // WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED. WM_SIZE and WM_MOVE come before the window is
    // shown. The null in WM_ACTIVATE says that no other window lost activation.
    EXPECT_SEQUENCE(recorder, {
                                  Expect("main", WM_CREATE),
                                  Expect("main", WM_SIZE).w(SIZE_RESTORED).l(MAKELPARAM(240, 294)),
                                  Expect("main", WM_MOVE).l(MAKELPARAM(0, 26)),
                                  Expect("main", WM_SHOWWINDOW).w(TRUE),
                                  Expect("main", WM_WINDOWPOSCHANGING),
                                  Expect("main", WM_ACTIVATE).w(WA_ACTIVE).l_window("null"),
                                  Expect("main", WM_SETFOCUS),
                                  Expect("main", WM_WINDOWPOSCHANGED),
                              });
    EXPECT_EQ(GetForegroundWindow(), main);
    EXPECT_EQ(GetFocus(), main);
    RECT r;
    GetWindowRect(main, &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 26);
    EXPECT_EQ(r.right, 240);
    EXPECT_EQ(r.bottom, 320);
    return DWORD{0};
  });
  const auto created = device->trace().events_of("window.create");
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(created[0].field("class"), "Main");
  EXPECT_EQ(created[0].field("title"), "main");
  // The trace writes the rectangle as left, top, width, height, unlike the edges of a RECT.
  EXPECT_EQ(created[0].field("rect"), "0,26,240,294");
  EXPECT_EQ(device->trace().events_of("window.foreground").size(), 1u);
}

TEST(WindowLifecycle, CreateStructCarriesEveryArgument) {
  auto device = make_device();
  // The procedure cannot capture, so it copies the structure out through these statics.
  static CREATESTRUCTW seen;
  static std::u16string seen_name;
  static std::u16string seen_class;
  run_in_process(*device, [] {
    register_test_class(u"Parent");
    register_test_class(u"Probe", [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
      if (m == WM_CREATE) {
        seen = *reinterpret_cast<CREATESTRUCTW*>(lp);
        // The name and class are copied as text while WM_CREATE is being handled, so the later
        // checks do not rely on the structure's string pointers staying valid.
        seen_name = seen.lpszName;
        seen_class = seen.lpszClass;
      }
      return DefWindowProcW(w, m, wp, lp);
    });
    HWND parent =
        CreateWindowExW(0, u"Parent", u"p", 0, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
    int param = 7;
    // Each argument has a value of its own, so a swapped or dropped field shows up. For a WS_CHILD
    // window the menu argument is the control's identifier, which is why 42 is later answered by
    // GetDlgCtrlID and found by GetDlgItem.
    HWND child = CreateWindowExW(WS_EX_CLIENTEDGE, u"Probe", u"probe", WS_CHILD | WS_BORDER, 5, 6,
                                 70, 80, parent, reinterpret_cast<HMENU>(42),
                                 reinterpret_cast<HINSTANCE>(0x1234), &param);
    EXPECT_NE(child, nullptr);
    EXPECT_EQ(seen.lpCreateParams, &param);
    EXPECT_EQ(seen.hInstance, reinterpret_cast<HINSTANCE>(0x1234));
    EXPECT_EQ(seen.hMenu, reinterpret_cast<HMENU>(42));
    EXPECT_EQ(seen.hwndParent, parent);
    EXPECT_EQ(seen.x, 5);
    EXPECT_EQ(seen.y, 6);
    EXPECT_EQ(seen.cx, 70);
    EXPECT_EQ(seen.cy, 80);
    EXPECT_EQ(static_cast<DWORD>(seen.style), WS_CHILD | WS_BORDER);
    EXPECT_EQ(seen.dwExStyle, static_cast<DWORD>(WS_EX_CLIENTEDGE));
    EXPECT_EQ(seen_name, u"probe");
    EXPECT_EQ(seen_class, u"Probe");
    EXPECT_EQ(GetDlgCtrlID(child), 42);
    EXPECT_EQ(GetDlgItem(parent, 42), child);
    EXPECT_EQ(GetParent(child), parent);
    return DWORD{0};
  });
}

// A window that refuses WM_CREATE is still torn down with WM_DESTROY and WM_NCDESTROY, but it is
// never sized, moved or shown although WS_VISIBLE was asked for. The trace has neither a create
// nor a destroy event for it.
TEST(WindowLifecycle, CreateAnswerOfMinusOneFailsTheCreation) {
  auto device = make_device();
  Recorder recorder;
  recorder.only(kStructural);
  run_in_process(*device, [&] {
    register_test_class(u"Refuser", [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
      // This procedure stands in place of the recorder's own, so it has to record each message
      // itself before answering.
      Recorder::current().record(w, m, wp, lp);
      return m == WM_CREATE ? -1 : DefWindowProcW(w, m, wp, lp);
    });
    HWND made = CreateWindowExW(0, u"Refuser", u"r", WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                nullptr, nullptr);
    EXPECT_EQ(made, nullptr);
    EXPECT_SEQUENCE(recorder, {
                                  Expect("r", WM_CREATE),
                                  Expect("r", WM_DESTROY),
                                  Expect("r", WM_NCDESTROY),
                              });
    EXPECT_EQ(FindWindowW(u"Refuser", nullptr), nullptr);
    return DWORD{0};
  });
  EXPECT_TRUE(device->trace().events_of("window.create").empty());
  EXPECT_TRUE(device->trace().events_of("window.destroy").empty());
}

// The parent argument means two things: for WS_CHILD it is a required parent, for a pop-up it
// names an owner. GetParent answers the owner for the pop-up, yet IsChild denies the relation,
// since an owned window is not inside its owner.
TEST(WindowLifecycle, ChildNeedsParentAndPopupParentBecomesOwner) {
  auto device = make_device();
  run_in_process(*device, [] {
    register_test_class(u"Any");
    EXPECT_EQ(
        CreateWindowExW(0, u"Any", u"c", WS_CHILD, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr),
        nullptr);
    EXPECT_EQ(GetLastError(), ERROR_TLW_WITH_WSCHILD);
    HWND main =
        CreateWindowExW(0, u"Any", u"main", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    HWND child =
        CreateWindowExW(0, u"Any", u"c", WS_CHILD, 0, 0, 5, 5, main, nullptr, nullptr, nullptr);
    // A pop-up given a child as its parent is owned by that child's top-level window.
    HWND popup =
        CreateWindowExW(0, u"Any", u"pop", WS_POPUP, 0, 0, 5, 5, child, nullptr, nullptr, nullptr);
    EXPECT_EQ(GetWindow(popup, GW_OWNER), main);
    EXPECT_EQ(GetParent(popup), main);
    EXPECT_EQ(GetParent(main), nullptr);
    EXPECT_TRUE(IsChild(main, child));
    EXPECT_FALSE(IsChild(main, popup));
    EXPECT_FALSE(IsChild(GetDesktopWindow(), main));
    // The desktop's first child is the top of the order of top-level windows; the child window
    // made earlier is not among them.
    EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), popup);  // the newest is on top
    return DWORD{0};
  });
}

// The tree is parent with children first and second, grandchild below first, and a pop-up owned by
// parent. The pop-up is finished completely before parent gets WM_DESTROY. Then WM_DESTROY walks
// down, first, grandchild, second, and WM_NCDESTROY walks back up, so grandchild ends before first
// and parent comes last.
TEST(WindowLifecycle, DestroyGoesParentFirstThenChildrenAndNcDestroyChildrenFirst) {
  auto device = make_device();
  Recorder recorder;
  recorder.only({WM_DESTROY, WM_NCDESTROY});
  run_in_process(*device, [&] {
    register_test_class(u"Node");
    HWND parent = CreateWindowExW(0, u"Node", u"parent", 0, 0, 0, 100, 100, nullptr, nullptr,
                                  nullptr, nullptr);
    HWND first = CreateWindowExW(0, u"Node", u"first", WS_CHILD, 0, 0, 10, 10, parent, nullptr,
                                 nullptr, nullptr);
    CreateWindowExW(0, u"Node", u"grandchild", WS_CHILD, 0, 0, 5, 5, first, nullptr, nullptr,
                    nullptr);
    CreateWindowExW(0, u"Node", u"second", WS_CHILD, 0, 0, 10, 10, parent, nullptr, nullptr,
                    nullptr);
    CreateWindowExW(0, u"Node", u"owned", WS_POPUP, 0, 0, 10, 10, parent, nullptr, nullptr,
                    nullptr);
    // Starts the list empty, so the sequence below holds just what DestroyWindow causes.
    recorder.clear();
    EXPECT_TRUE(DestroyWindow(parent));
    EXPECT_SEQUENCE(recorder, {
                                  Expect("owned", WM_DESTROY),
                                  Expect("owned", WM_NCDESTROY),
                                  Expect("parent", WM_DESTROY),
                                  Expect("first", WM_DESTROY),
                                  Expect("grandchild", WM_DESTROY),
                                  Expect("second", WM_DESTROY),
                                  Expect("grandchild", WM_NCDESTROY),
                                  Expect("first", WM_NCDESTROY),
                                  Expect("second", WM_NCDESTROY),
                                  Expect("parent", WM_NCDESTROY),
                              });
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(FindWindowW(u"Node", nullptr), nullptr);
    return DWORD{0};
  });
  // Parent and the owned pop-up make the two events; the three child windows leave none.
  EXPECT_EQ(device->trace().events_of("window.destroy").size(), 2u);  // the top-level ones
}

// Checks three moments in a window's life: a refused destruction from another thread leaves it
// intact, its child's handle is still valid during WM_DESTROY, and after destruction the same
// handle is refused.
TEST(WindowLifecycle, HandlesStayValidUntilWindowIsGoneAndOnlyItsThreadMayDestroyIt) {
  auto device = make_device();
  static HWND during_destroy_child;
  static BOOL child_valid_in_destroy;
  during_destroy_child = nullptr;
  child_valid_in_destroy = FALSE;
  run_in_process(*device, [] {
    register_test_class(u"Keeper", [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
      // Both windows use this procedure and a destroyed parent passes WM_DESTROY on to its child,
      // so the value left for the check is the one from the child's own WM_DESTROY. The null test
      // skips messages that arrive before the child's handle is known.
      if (m == WM_DESTROY && during_destroy_child)
        child_valid_in_destroy = IsWindow(during_destroy_child);
      return DefWindowProcW(w, m, wp, lp);
    });
    HWND parent =
        CreateWindowExW(0, u"Keeper", u"p", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    during_destroy_child = CreateWindowExW(0, u"Keeper", u"c", WS_CHILD, 0, 0, 10, 10, parent,
                                           nullptr, nullptr, nullptr);
    // Hands the window to the second thread, whose lambda cannot capture.
    static HWND shared;
    shared = parent;
    HANDLE other = CreateThread(
        nullptr, 0,
        [](LPVOID) -> DWORD {
          const BOOL destroyed = DestroyWindow(shared);
          // The last error belongs to the thread that failed, so it is read here and carried back
          // as the exit code; 1 would mean that the window was destroyed after all.
          return destroyed ? 1 : GetLastError();
        },
        nullptr, 0, nullptr);
    WaitForSingleObject(other, INFINITE);
    DWORD code = 0;
    GetExitCodeThread(other, &code);
    CloseHandle(other);
    EXPECT_EQ(code, ERROR_ACCESS_DENIED);
    EXPECT_TRUE(IsWindow(parent));
    EXPECT_TRUE(DestroyWindow(parent));
    EXPECT_TRUE(child_valid_in_destroy);
    EXPECT_FALSE(DestroyWindow(parent));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    return DWORD{0};
  });
}

// The window is left open and its timer running when the program returns. The host then expects no
// window, no foreground window, one destroy event in the trace and no call of the procedure.
TEST(WindowLifecycle, EndedProgramLosesItsWindowsWithoutTheirProceduresRunning) {
  auto device = make_device();
  static int calls_after_exit = 0;
  static bool exiting = false;
  calls_after_exit = 0;
  exiting = false;
  DWORD pid = device->spawn(u"\\Windows\\leaver.exe", u"", [] {
    register_test_class(u"Leaver", [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
      // Counts calls only once the flag is set, so the messages of creation and pumping are left
      // out.
      if (exiting) ++calls_after_exit;
      return DefWindowProcW(w, m, wp, lp);
    });
    HWND w = CreateWindowExW(0, u"Leaver", u"bye", WS_VISIBLE, 0, 26, 240, 100, nullptr, nullptr,
                             nullptr, nullptr);
    SetTimer(w, 1, 100, nullptr);
    pump();
    // Set as the last step before the return, so that a call made during the process's teardown
    // would be counted.
    exiting = true;
    return DWORD{3};
  });
  // Waits for the end of the process, not a fixed time; the limit turns a program that hangs into
  // a failed assertion.
  ASSERT_TRUE(device->run_until([&] { return device->process_info(pid)->ended; }, 10'000).ok());
  auto& wm = device->windows();
  EXPECT_EQ(wm.find_window(u"Leaver"), nullptr);
  EXPECT_EQ(wm.foreground_window(), nullptr);
  EXPECT_EQ(calls_after_exit, 0);
  // The timer's period was 100, so a run of 1000 leaves room for about ten ticks had it survived.
  ASSERT_TRUE(device->run_for(1000).ok());  // its timer died with it: nothing runs
  EXPECT_EQ(calls_after_exit, 0);
  const auto destroyed = device->trace().events_of("window.destroy");
  ASSERT_EQ(destroyed.size(), 1u);
  EXPECT_EQ(destroyed[0].field("class"), "Leaver");
}
