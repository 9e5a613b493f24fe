// Posting and sending: the order in which a thread's messages come, cross-thread sends that
// block and still complete when both sides send, sends to a thread that ends, broadcasts, and
// subclassing another program's window.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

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

// Places a parentless window at (0, 26), so a screen point (20, 40) is client point (20, 14). The
// default style of 0 leaves it hidden, which is enough for tests that only exchange messages.
HWND make_window(const char16_t* class_name, const char16_t* title, DWORD style = 0) {
  return CreateWindowExW(0, class_name, title, style, 0, 26, 240, 100, nullptr, nullptr, nullptr,
                         nullptr);
}

// Answers WM_APP with twice its wParam and the id of the thread that handled it.
std::atomic<DWORD> g_handler_thread{0};
// The thread id is stored before the return, so a sender that has its answer can already read who
// produced it. It is atomic because the handler and the reader may be on different threads.
LRESULT doubling_procedure(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_APP) {
    g_handler_thread = GetCurrentThreadId();
    return static_cast<LRESULT>(wp * 2);
  }
  return DefWindowProcW(w, m, wp, lp);
}

}  // namespace

// The tests compare tick counts exactly: a fresh device starts at tick 0, and the clock moves when
// threads sleep or wait, not with the work they do. The worker sends at tick 0, the owner sleeps
// until 1000 and only then pumps, so the reply arrives at tick 1000 with 21 * 2 = 42.
TEST(Messaging, CrossThreadSendWaitsUntilTheOwnerHandlesIt) {
  auto device = make_device();
  // These are static because the thread function is a lambda without captures, as CreateThread
  // needs a plain function pointer.
  static HWND target;
  static std::atomic<DWORD> sent_at{0};
  static std::atomic<LRESULT> answer{0};
  // Statics outlive the test body, so they are reset here for a repeated run in the same test
  // process.
  sent_at = 0;
  answer = 0;
  DWORD gui_thread = 0;
  run_in_process(*device, [&] {
    gui_thread = GetCurrentThreadId();
    register_test_class(u"Doubler", doubling_procedure);
    target = make_window(u"Doubler", u"d");
    HANDLE worker = CreateThread(
        nullptr, 0,
        [](LPVOID) -> DWORD {
          // The answer is stored before sent_at, because a nonzero sent_at is what tells the other
          // thread that the send has finished.
          answer = SendMessageW(target, WM_APP, 21, 0);
          sent_at = GetTickCount();
          return 0;
        },
        nullptr, 0, nullptr);
    Sleep(1000);  // busy: the worker's send has to wait
    EXPECT_EQ(sent_at.load(), 0u);
    // Pumping lets the owner take the waiting send. The condition relies on the send ending after
    // tick 0, since a sent_at of 0 means it has not returned yet.
    ppc::test::pump_until([] { return sent_at.load() != 0; }, 100);
    WaitForSingleObject(worker, INFINITE);
    CloseHandle(worker);
    return DWORD{0};
  });
  EXPECT_EQ(answer.load(), 42);
  EXPECT_EQ(sent_at.load(), 1000u);
  EXPECT_EQ(g_handler_thread.load(), gui_thread);
}

// Both threads enter SendMessageW at about tick 100 and block on each other. Neither send could
// finish unless a thread waiting for its reply still handled messages sent to its own windows.
TEST(Messaging, TwoThreadsSendingToEachOtherBothComplete) {
  auto device = make_device();
  static HWND window_a;
  static HWND window_b;
  static std::atomic<LRESULT> a_got{0};
  static std::atomic<LRESULT> b_got{0};
  static std::atomic<int> handled_while_waiting{0};
  a_got = 0;
  b_got = 0;
  handled_while_waiting = 0;
  run_in_process(*device, [] {
    // Each handler also sends back to the other side while the other side is blocked.
    register_test_class(u"Peer", [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
      if (m == WM_APP) {
        // Runs once on each thread, for window_a and for window_b, so the final count is 2. The
        // replies differ by sender: 20 gives 21 to A and 10 gives 11 to B.
        ++handled_while_waiting;
        return static_cast<LRESULT>(wp + 1);
      }
      return DefWindowProcW(w, m, wp, lp);
    });
    window_a = make_window(u"Peer", u"a");
    // A manual-reset event that starts unsignalled. It is signalled after window_b has been
    // assigned, so the first thread never sends to an unset handle.
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    static HANDLE ready_event;
    // The thread function cannot capture the local handle, so it reaches the event through this
    // static copy.
    ready_event = ready;
    HANDLE b = CreateThread(
        nullptr, 0,
        [](LPVOID) -> DWORD {
          window_b = make_window(u"Peer", u"b");
          SetEvent(ready_event);
          Sleep(100);
          b_got = SendMessageW(window_a, WM_APP, 10, 0);
          // B goes on handling messages after its own send has returned, in case A's send has not
          // been served yet. Ending at once would destroy window_b under it.
          ppc::test::pump_for(100);
          return 0;
        },
        nullptr, 0, nullptr);
    WaitForSingleObject(ready, INFINITE);
    // Sleeps for whatever is left until tick 100, so that this send meets B's, which follows a
    // Sleep(100). The subtraction is unsigned: setup must take no more than 100 ticks, or the
    // difference wraps to a huge delay.
    Sleep(100 - GetTickCount());
    a_got = SendMessageW(window_b, WM_APP, 20, 0);
    // B's send may still be waiting for this thread: keep handling messages until it is done.
    ppc::test::pump_until([] { return b_got.load() != 0; }, 1000);
    WaitForSingleObject(b, INFINITE);
    CloseHandle(b);
    CloseHandle(ready);
    return DWORD{0};
  });
  EXPECT_EQ(a_got.load(), 21);
  EXPECT_EQ(b_got.load(), 11);
  EXPECT_EQ(handled_while_waiting.load(), 2);
}

// The owner creates its window and sleeps until tick 500 without retrieving a message, then ends.
// The send blocked on it must return at that moment with 0 and an error set, not wait forever.
TEST(Messaging, SendToAThreadThatEndsFailsInsteadOfHanging) {
  auto device = make_device();
  static HWND doomed;
  // Starts at -1 so that the expected 0 can be told from a send that never stored its result.
  static LRESULT result = -1;
  static DWORD returned_at = 0;
  static DWORD error = 0;
  run_in_process(*device, [] {
    register_test_class(u"Doubler", doubling_procedure);
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    static HANDLE ready_event;
    ready_event = ready;
    HANDLE owner = CreateThread(
        nullptr, 0,
        [](LPVOID) -> DWORD {
          doomed = make_window(u"Doubler", u"doomed");
          SetEvent(ready_event);
          Sleep(500);  // never looks at its queue, then ends
          return 0;
        },
        nullptr, 0, nullptr);
    // The handle in doomed is valid once the event is set, because the owner signals after
    // creating the window.
    WaitForSingleObject(ready, INFINITE);
    result = SendMessageW(doomed, WM_APP, 1, 0);
    // Read straight after the send, since later calls may replace the thread's last error.
    error = GetLastError();
    returned_at = GetTickCount();
    // Later sends fail at once: the window went with its thread.
    EXPECT_EQ(SendMessageW(doomed, WM_APP, 1, 0), 0);
    EXPECT_FALSE(IsWindow(doomed));
    WaitForSingleObject(owner, INFINITE);
    CloseHandle(owner);
    CloseHandle(ready);
    return DWORD{0};
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(returned_at, 500u);
  EXPECT_NE(error, 0u);
}

// The post is made first and the cross-thread send second, yet the window procedure must see the
// send first. GetMessageW serves pending sends before it returns a posted message.
TEST(Messaging, SentMessagesComeBeforePostedOnesInsideGetMessage) {
  auto device = make_device();
  Recorder recorder;
  // Limits the recording to the two messages under test, so creation messages do not appear in the
  // sequence.
  recorder.only({WM_APP + 1, WM_APP + 2});
  static HWND w;
  run_in_process(*device, [&] {
    register_test_class(u"Order");
    w = make_window(u"Order", u"w");
    PostMessageW(w, WM_APP + 1, 0, 0);
    HANDLE sender = CreateThread(
        nullptr, 0,
        [](LPVOID) -> DWORD { return static_cast<DWORD>(SendMessageW(w, WM_APP + 2, 0, 0)); },
        nullptr, 0, nullptr);
    Sleep(10);  // the worker is waiting for its reply now
    MSG msg;
    // WM_APP + 2 is handled inside this call, which releases the sender. What the call returns is
    // the posted WM_APP + 1, which reaches the window procedure at the DispatchMessageW below.
    EXPECT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_APP + 1));
    DispatchMessageW(&msg);
    WaitForSingleObject(sender, INFINITE);
    CloseHandle(sender);
    return DWORD{0};
  });
  EXPECT_SEQUENCE(recorder, {Expect("w", WM_APP + 2), Expect("w", WM_APP + 1)});
}

// Paint, timer and post are requested in that order and the tap comes last, so a queue that simply
// kept arrival order would fail the expected sequence.
TEST(Messaging, RetrievalOrderIsPostedThenInputThenPaintThenTimer) {
  auto device = make_device();
  Recorder recorder;
  recorder.only({WM_APP, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_PAINT, WM_TIMER});
  // Spawned instead of run to its end, because the test has to tap from outside while the program
  // is asleep.
  DWORD pid = device->spawn(u"\\Windows\\order.exe", u"", [] {
    register_test_class(u"Order");
    HWND w = make_window(u"Order", u"w", WS_VISIBLE);
    // Handles what creating a visible window brings, including its first paint, so that the
    // recording starts from an empty queue.
    pump();
    Recorder::current().clear();
    InvalidateRect(w, nullptr, TRUE);
    // Due after 10 ticks, so it has expired well before the Sleep(100) ends and competes with the
    // other messages.
    SetTimer(w, 1, 10, nullptr);
    PostMessageW(w, WM_APP, 0, 0);
    Sleep(100);  // the driver taps meanwhile
    // Five retrievals match the five expected messages. Dispatching WM_PAINT has to validate the
    // window, otherwise another WM_PAINT would come ahead of the timer.
    for (int i = 0; i < 5; ++i) {
      MSG msg;
      GetMessageW(&msg, nullptr, 0, 0);
      DispatchMessageW(&msg);
    }
    return DWORD{0};
  });
  // Fifty ticks take the program through its setup and into the middle of its sleep.
  ASSERT_TRUE(device->run_for(50).ok());
  // The tap is in screen coordinates. With the window's top at 26, (20, 40) arrives as client
  // point (20, 14).
  device->windows().tap(20, 40);
  ASSERT_TRUE(device->run_until([&] { return device->process_info(pid)->ended; }, 1000).ok());
  EXPECT_SEQUENCE(recorder, {
                                Expect("w", WM_APP),
                                Expect("w", WM_LBUTTONDOWN).w(MK_LBUTTON).l(MAKELPARAM(20, 14)),
                                Expect("w", WM_LBUTTONUP).w(0).l(MAKELPARAM(20, 14)),
                                Expect("w", WM_PAINT),
                                Expect("w", WM_TIMER).w(1),
                            });
}

TEST(Messaging, PeekFiltersAndQuitComesAfterPostedMessages) {
  auto device = make_device();
  run_in_process(*device, [] {
    register_test_class(u"Peek");
    HWND a = make_window(u"Peek", u"a");
    HWND b = make_window(u"Peek", u"b");
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    // Called before the posts but retrieved after them: the quit is held back until no posted
    // message is left.
    PostQuitMessage(3);
    PostMessageW(a, WM_APP, 1, 0);
    PostMessageW(b, WM_APP + 5, 2, 0);
    // A message posted to the thread belongs to no window, so it comes back with a null hwnd.
    PostThreadMessageW(GetCurrentThreadId(), WM_APP + 9, 3, 0);
    // By window, by range, and without removing.
    EXPECT_TRUE(PeekMessageW(&msg, b, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, 2u);
    // The range holds a single message number and PM_REMOVE takes it out, which leaves the
    // messages for a and b for the next two GetMessageW calls.
    EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_APP + 9, WM_APP + 9, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, nullptr);
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.hwnd, a);
    EXPECT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.hwnd, b);
    // GetMessageW returns FALSE for WM_QUIT, which is what ends a message loop. The exit code
    // given to PostQuitMessage arrives in wParam.
    EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));  // the quit was taken
    // A window handle that does not exist gives -1, which is neither FALSE nor a message. A loop
    // that tests only for nonzero would go on with a stale msg.
    EXPECT_EQ(GetMessageW(&msg, reinterpret_cast<HWND>(0x4321), 0, 0), -1);
    return DWORD{0};
  });
}

TEST(Messaging, ReplyMessageReleasesTheSenderEarly) {
  auto device = make_device();
  static HWND w;
  static std::atomic<DWORD> released_at{0};
  static std::atomic<LRESULT> answer{0};
  // Starting at -1 keeps "the handler never ran" apart from both TRUE and FALSE.
  static std::atomic<int> in_send_cross{-1};
  static std::atomic<int> in_send_same{-1};
  released_at = 0;
  answer = 0;
  run_in_process(*device, [] {
    register_test_class(u"Replier", [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
      if (m == WM_APP) {
        (wp ? in_send_cross : in_send_same) = InSendMessage();
        // wParam tells the two sends apart: 0 comes from the window's own thread and 1 from the
        // worker.
        if (wp) {
          // The worker gets 5 here and runs on. The 9 returned after the sleep reaches nobody,
          // because this send has already been answered.
          ReplyMessage(5);
          Sleep(1000);
        }
        return 9;
      }
      return DefWindowProcW(h, m, wp, lp);
    });
    w = make_window(u"Replier", u"r");
    // A send within one thread calls the procedure directly, so InSendMessage reports FALSE for
    // it.
    SendMessageW(w, WM_APP, 0, 0);
    HANDLE worker = CreateThread(
        nullptr, 0,
        [](LPVOID) -> DWORD {
          // Delays the send to tick 100, which also makes released_at nonzero, as the pump
          // condition below requires.
          Sleep(100);
          answer = SendMessageW(w, WM_APP, 1, 0);
          released_at = GetTickCount();
          return 0;
        },
        nullptr, 0, nullptr);
    ppc::test::pump_until([] { return released_at.load() != 0; }, 5000);
    WaitForSingleObject(worker, INFINITE);
    CloseHandle(worker);
    return DWORD{0};
  });
  EXPECT_EQ(answer.load(), 5);
  EXPECT_EQ(released_at.load(), 100u);  // released before the handler's second of work
  EXPECT_EQ(in_send_cross.load(), TRUE);
  EXPECT_EQ(in_send_same.load(), FALSE);
}

TEST(Messaging, BroadcastReachesEveryTopLevelWindowOfEveryProgram) {
  auto device = make_device();
  static std::atomic<int> received{0};
  static std::atomic<int> child_received{0};
  static UINT broadcast_message = 0;
  received = 0;
  child_received = 0;
  auto counting = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    // broadcast_message is 0 until it is registered, and 0 is also WM_NULL, so the first test
    // keeps ordinary messages from being counted.
    if (m != 0 && m == broadcast_message) {
      (GetWindowLongW(w, GWL_STYLE) & WS_CHILD ? child_received : received)++;
      return 1;
    }
    return DefWindowProcW(w, m, wp, lp);
  };
  // The lambdas that run as processes capture nothing, so both programs take the window procedure
  // from this static.
  static WNDPROC procedure;
  procedure = counting;
  DWORD other = device->spawn(u"\\Windows\\other.exe", u"", [] {
    broadcast_message = RegisterWindowMessageW(u"Test.Broadcast");
    register_test_class(u"Listener", procedure);
    make_window(u"Listener", u"other one");
    make_window(u"Listener", u"other two");
    return static_cast<DWORD>(ppc::test::run_message_loop());
  });
  ASSERT_TRUE(device->run_for(10).ok());
  run_in_process(*device, [] {
    // Registered names ignore case, so both programs get the same number, and it lies in the range
    // from 0xC000 up.
    EXPECT_EQ(RegisterWindowMessageW(u"test.broadcast"), broadcast_message);
    EXPECT_GE(broadcast_message, 0xC000u);
    register_test_class(u"Listener", procedure);
    HWND mine = make_window(u"Listener", u"mine");
    CreateWindowExW(0, u"Listener", u"child", WS_CHILD, 0, 0, 5, 5, mine, nullptr, nullptr,
                    nullptr);
    // The send returns after the receivers have answered, so the count can be checked at once: two
    // windows of the other program and one here make 3. The child must not be reached.
    SendMessageW(HWND_BROADCAST, broadcast_message, 0, 0);
    EXPECT_EQ(received.load(), 3);
    // Posted copies are handled later by each owner's loop. Pumping here serves this program's
    // window while the other program serves its two, taking the count from 3 to 6.
    PostMessageW(HWND_BROADCAST, broadcast_message, 0, 0);
    ppc::test::pump_until([] { return received.load() == 6; }, 1000);
    return DWORD{0};
  });
  EXPECT_EQ(received.load(), 6);
  EXPECT_EQ(child_received.load(), 0);
  for (const auto& info : device->windows().top_level_windows())
    if (info.process_id == other) device->windows().post_close(info.handle);
  // Closing both windows does not end the program; its quit comes from nobody. It is ended
  // with the device.
  ASSERT_TRUE(device->run_for(10).ok());
  EXPECT_EQ(device->windows().find_window(u"Listener"), nullptr);
}

TEST(Messaging, SubclassingAnotherProgramsWindowSeesAndPassesOnEveryMessage) {
  auto device = make_device();
  // What each procedure saw and on which thread. The two lists are compared index by index, so
  // both procedures must record under the same condition.
  struct Log {
    std::vector<ppc::test::Seen> original;
    std::vector<ppc::test::Seen> subclass;
    DWORD original_thread = 0;
    DWORD subclass_thread = 0;
  };
  static Log log;
  static WNDPROC previous = nullptr;
  log = Log{};
  DWORD owner = device->spawn(u"\\Windows\\owner.exe", u"", [] {
    register_test_class(u"Owned", [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
      if (m >= WM_APP) {
        log.original.push_back({w, m, wp, lp});
        log.original_thread = GetCurrentThreadId();
        // The sum shows that the result travels back through the subclass to the sender: 2 + 3
        // gives 5 and 10 - 4 gives 6.
        return static_cast<LRESULT>(wp + lp);
      }
      return DefWindowProcW(w, m, wp, lp);
    });
    make_window(u"Owned", u"target");
    return static_cast<DWORD>(ppc::test::run_message_loop());
  });
  ASSERT_TRUE(device->run_for(10).ok());
  run_in_process(*device, [] {
    // The class was registered as "Owned", so finding it as "owned" shows that class names are
    // matched without regard to case.
    HWND target = FindWindowW(u"owned", u"target");
    EXPECT_NE(target, nullptr);
    // SetWindowLongW returns the procedure it replaces, which the subclass needs for passing
    // messages on. The unary plus turns the lambda into a function pointer, because
    // reinterpret_cast does not accept the lambda itself.
    previous = reinterpret_cast<WNDPROC>(SetWindowLongW(
        target, GWL_WNDPROC,
        reinterpret_cast<LONG_PTR>(+[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
          if (m >= WM_APP) {
            log.subclass.push_back({w, m, wp, lp});
            log.subclass_thread = GetCurrentThreadId();
          }
          return CallWindowProcW(previous, w, m, wp, lp);
        })));
    EXPECT_NE(previous, nullptr);
    EXPECT_EQ(SendMessageW(target, WM_APP, 2, 3), 5);
    EXPECT_EQ(SendMessageW(target, WM_APP + 7, 10, -4), 6);
    PostMessageW(target, WM_APP + 8, 1, 1);
    // A post does not wait. The pause lets the owner handle WM_APP + 8 while the subclass is still
    // in place; otherwise the subclass could miss it.
    Sleep(10);
    // Putting the original back ends the subclass.
    SetWindowLongW(target, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    // Sent after the original procedure is back, so only the original list grows: four entries
    // against three.
    SendMessageW(target, WM_APP + 9, 0, 0);
    return DWORD{0};
  });
  // These are assertions, not expectations, because the loop indexes both lists by the size of the
  // shorter one.
  ASSERT_EQ(log.original.size(), 4u);
  ASSERT_EQ(log.subclass.size(), 3u);
  for (std::size_t i = 0; i < log.subclass.size(); ++i) {
    EXPECT_EQ(log.subclass[i].message, log.original[i].message);
    EXPECT_EQ(log.subclass[i].wparam, log.original[i].wparam);
    EXPECT_EQ(log.subclass[i].lparam, log.original[i].lparam);
  }
  EXPECT_EQ(log.original.back().message, static_cast<UINT>(WM_APP + 9));
  // The subclass procedure, though installed by another program, runs on the owner's thread.
  EXPECT_EQ(log.subclass_thread, log.original_thread);
  auto info = device->windows().info(device->windows().find_window(u"Owned"));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->process_id, owner);
  EXPECT_EQ(info->thread_id, log.original_thread);
}

// One clock runs through all four waits: the event ends the first at 200, the timeout the second
// at 200 + 300 = 500, the timer the third at 500 + 250 = 750, and a message already queued ends
// the last without delay.
TEST(Messaging, MsgWaitEndsOnAnObjectAMessageADueTimerOrItsTimeout) {
  auto device = make_device();
  run_in_process(*device, [] {
    register_test_class(u"Waiter");
    HWND w = make_window(u"Waiter", u"w");
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    static HANDLE shared;
    shared = event;
    HANDLE setter = CreateThread(
        nullptr, 0,
        [](LPVOID) -> DWORD {
          Sleep(200);
          SetEvent(shared);
          return 0;
        },
        nullptr, 0, nullptr);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, 1000, QS_ALLINPUT), WAIT_OBJECT_0);
    EXPECT_EQ(GetTickCount(), 200u);
    // The event is manual-reset and stays signalled until this call. Without it the next wait
    // would end at once instead of timing out.
    ResetEvent(event);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, 300, QS_ALLINPUT), WAIT_TIMEOUT);
    EXPECT_EQ(GetTickCount(), 500u);
    SetTimer(w, 1, 250, nullptr);
    // With one handle in the list, WAIT_OBJECT_0 + 1 means that input arrived, not that an object
    // was signalled.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, 1000, QS_ALLINPUT), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(GetTickCount(), 750u);
    // Stops the timer so that the posted message alone accounts for the end of the next wait.
    KillTimer(w, 1);
    PostMessageW(w, WM_APP, 0, 0);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, 1000, QS_ALLINPUT), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(GetTickCount(), 750u);
    WaitForSingleObject(setter, INFINITE);
    CloseHandle(setter);
    CloseHandle(event);
    return DWORD{0};
  });
}
