// What a window carries: its text (through WM_GETTEXT / WM_SETTEXT for the caller's own
// windows, read directly for another program's), its longs and extra bytes, its class name, and
// finding and enumerating windows.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "UserTestSupport.h"
#include "kernel/Device.h"
#include "support/TestDevice.h"
#include "user/WindowManager.h"

using ppc::test::Expect;
using ppc::test::make_device;
using ppc::test::Recorder;
using ppc::test::register_test_class;
using ppc::test::run_in_process;

namespace {

// The window stays hidden unless the style includes WS_VISIBLE, and a parent makes it a child only
// together with WS_CHILD.
HWND make(const char16_t* cls, const char16_t* title, DWORD style = 0, HWND parent = nullptr) {
  return CreateWindowExW(0, cls, title, style, 0, 26, 100, 100, parent, nullptr, nullptr, nullptr);
}

}  // namespace

TEST(WindowData, TextGoesThroughTheWindowsOwnMessagesAndTruncatesSafely) {
  auto device = make_device();
  Recorder recorder;
  // Creation messages stay out of the log, yet the window is still named "first", because the
  // recorder takes the name before it filters.
  recorder.only({WM_SETTEXT, WM_GETTEXT, WM_GETTEXTLENGTH});
  run_in_process(*device, [&] {
    register_test_class(u"Text");
    HWND w = make(u"Text", u"first");
    EXPECT_TRUE(SetWindowTextW(w, u"Profiles"));
    EXPECT_EQ(GetWindowTextLengthW(w), 8);
    // Filled with x so that the terminating zero has to come from the call. The count includes
    // that zero: 5 slots hold the four letters "Prof" and the end.
    char16_t buffer[5] = {u'x', u'x', u'x', u'x', u'x'};
    EXPECT_EQ(GetWindowTextW(w, buffer, 5), 4);
    EXPECT_EQ(std::u16string(buffer), u"Prof");
    // A zero count must not reach the window: the table below has a single WM_GETTEXT, the one
    // with wParam 5.
    EXPECT_EQ(GetWindowTextW(w, buffer, 0), 0);
    // Rows still say "first" although the text is now "Profiles", since a recorder name is fixed
    // at creation.
    EXPECT_SEQUENCE(recorder, {
                                  Expect("first", WM_SETTEXT),
                                  Expect("first", WM_GETTEXTLENGTH),
                                  Expect("first", WM_GETTEXT).w(5),
                              });
    // A null text counts as an empty one.
    SetWindowTextW(w, nullptr);
    EXPECT_EQ(GetWindowTextLengthW(w), 0);
    return DWORD{0};
  });
}

TEST(WindowData, AnotherProgramsTitleIsReadWithoutAskingIt) {
  auto device = make_device();
  // Static because the window procedure must be a lambda without captures to convert to a WNDPROC;
  // reset by hand in case the test runs more than once in a process.
  static std::atomic<int> asked{0};
  asked = 0;
  device->spawn(u"\\Windows\\phone.exe", u"", [] {
    register_test_class(u"PhoneWindow", [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
      if (m == WM_GETTEXT || m == WM_GETTEXTLENGTH) ++asked;
      return DefWindowProcW(w, m, wp, lp);
    });
    make(u"PhoneWindow", u"Phone");
    Sleep(3'600'000);  // never looks at its queue
    return DWORD{0};
  });
  // Gives the phone program time to create its window and go to sleep before the second process
  // looks for it.
  ASSERT_TRUE(device->run_for(10).ok());
  run_in_process(*device, [] {
    HWND phone = FindWindowW(u"PhoneWindow", nullptr);
    char16_t title[32];
    EXPECT_EQ(GetWindowTextW(phone, title, 32), 5);
    EXPECT_EQ(std::u16string(title), u"Phone");
    EXPECT_EQ(GetWindowTextLengthW(phone), 5);
    char16_t name[32];
    EXPECT_EQ(GetClassNameW(phone, name, 32), 11);
    EXPECT_EQ(std::u16string(name), u"PhoneWindow");
    // Six slots hold five letters and the zero, so "PhoneWindow" is cut to "Phone".
    EXPECT_EQ(GetClassNameW(phone, name, 6), 5);
    EXPECT_EQ(std::u16string(name), u"Phone");
    return DWORD{0};
  });
  // Checked from outside after both reads of the title and its length: the owner's procedure saw
  // neither text message.
  EXPECT_EQ(asked.load(), 0);
}

TEST(WindowData, LongsAndExtraBytesKeepPointerSizedValues) {
  auto device = make_device();
  run_in_process(*device, [] {
    // No Recorder exists in this test, so the default procedure only forwards to DefWindowProcW.
    register_test_class(u"Dialogish", nullptr, 0, 12);
    HWND w = make(u"Dialogish", u"d", WS_BORDER);
    // A real address, which would not survive being cut to 32 bits on a 64-bit host.
    const LONG_PTR pointer = reinterpret_cast<LONG_PTR>(&w);
    // Preset to a nonzero value, so the 0 read below proves that the call itself cleared the
    // error. The call returns the slot's previous value, which is 0 here.
    SetLastError(77);
    EXPECT_EQ(SetWindowLongW(w, DWL_DLGPROC, pointer), 0);
    EXPECT_EQ(GetLastError(), 0u);  // a zero that is not a failure
    SetWindowLongW(w, DWL_USER, 1234);
    SetWindowLongW(w, DWL_MSGRESULT, -1);
    // Read back only after all three slots are written, so a pointer-sized value spilling into its
    // neighbour would show up here.
    EXPECT_EQ(GetWindowLongW(w, DWL_DLGPROC), pointer);
    EXPECT_EQ(GetWindowLongW(w, DWL_USER), 1234);
    EXPECT_EQ(GetWindowLongW(w, DWL_MSGRESULT), -1);
    EXPECT_EQ(GetWindowLongW(w, 9), 0);  // past the extra bytes
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
    // Negative indexes name the window's fixed fields, and -100 is none of them; the 0 is told
    // from a stored 0 by the last error.
    EXPECT_EQ(SetWindowLongW(w, -100, 1), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);

    EXPECT_EQ(SetWindowLongW(w, GWL_USERDATA, pointer), 0);
    EXPECT_EQ(GetWindowLongW(w, GWL_USERDATA), pointer);
    EXPECT_EQ(GetWindowLongW(w, GWL_STYLE), static_cast<LONG_PTR>(WS_BORDER));
    // The control id is one value seen through two calls, so a change through GWL_ID shows in
    // GetDlgCtrlID.
    SetWindowLongW(w, GWL_ID, 99);
    EXPECT_EQ(GetDlgCtrlID(w), 99);
    EXPECT_EQ(GetWindowLongW(w, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&Recorder::procedure));
    EXPECT_EQ(GetWindowLongW(reinterpret_cast<HWND>(0x5), GWL_USERDATA), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    return DWORD{0};
  });
}

TEST(WindowData, FindAndEnumerateSeeTopLevelWindowsOnly) {
  auto device = make_device();
  run_in_process(*device, [] {
    register_test_class(u"Finder");
    HWND first = make(u"Finder", u"Alpha");
    HWND second = make(u"Finder", u"Beta");
    HWND child = make(u"Finder", u"Gamma", WS_CHILD, first);
    // Class names compare without regard to case, and a null title matches any window. The window
    // created last lies on top, so it is found before the first.
    EXPECT_EQ(FindWindowW(u"FINDER", nullptr), second);  // topmost first
    EXPECT_EQ(FindWindowW(nullptr, u"Alpha"), first);
    EXPECT_EQ(FindWindowW(u"Finder", u"alpha"), nullptr);  // titles compare exactly
    EXPECT_EQ(FindWindowW(nullptr, u"Gamma"), nullptr);
    // Static so that the callbacks, which cannot capture, can reach it; cleared before each
    // enumeration.
    static std::vector<HWND> seen;
    seen.clear();
    EnumWindows(
        [](HWND w, LPARAM) -> BOOL {
          seen.push_back(w);
          return TRUE;
        },
        0);
    // The child is absent here and turns up only in the enumeration of its parent's children
    // below.
    EXPECT_EQ(seen, (std::vector<HWND>{second, first}));
    seen.clear();
    EnumWindows(
        [](HWND w, LPARAM) -> BOOL {
          seen.push_back(w);
          return FALSE;  // stop after one
        },
        0);
    EXPECT_EQ(seen.size(), 1u);
    seen.clear();
    EnumChildWindows(
        first,
        [](HWND w, LPARAM) -> BOOL {
          seen.push_back(w);
          return TRUE;
        },
        0);
    EXPECT_EQ(seen, (std::vector<HWND>{child}));
    DWORD pid = 0;
    // The thread id is the return value and the process id comes back through the pointer; both
    // belong to the creator of the window.
    EXPECT_EQ(GetWindowThreadProcessId(first, &pid), GetCurrentThreadId());
    EXPECT_EQ(pid, GetCurrentProcessId());
    return DWORD{0};
  });
}

TEST(WindowData, ClassAtomNamesTheClassLikeItsName) {
  auto device = make_device();
  run_in_process(*device, [] {
    const ATOM atom = register_test_class(u"ByAtom");
    // MAKEINTATOM puts the atom where the class name pointer would go, and both creating and
    // finding must accept it there. Asking for the class name afterwards still gives the
    // registered text, not the atom.
    HWND w = CreateWindowExW(0, MAKEINTATOM(atom), u"a", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                             nullptr);
    EXPECT_NE(w, nullptr);
    EXPECT_EQ(FindWindowW(MAKEINTATOM(atom), nullptr), w);
    char16_t name[16];
    GetClassNameW(w, name, 16);
    EXPECT_EQ(std::u16string(name), u"ByAtom");
    return DWORD{0};
  });
}
