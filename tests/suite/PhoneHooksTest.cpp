// The hooks on the phone window and its child: when the hook thread installs them, what each
// phone message makes of the program's state and what it posts to the main window, that every
// message still reaches the phone's own procedures, and putting the procedures back at exit.
//
// A small stand-in phone program (a window of class "MSCprog" with one child, each recording what
// reaches its own procedure), a stand-in Today screen and a stand-in main window that records
// what it is posted keep every case exact.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "Resident.h"
#include "SuiteTestSupport.h"
#include "resident/MainHandlers.h"
#include "resident/SettingsStore.h"
#include "support/TestDevice.h"
#include "user/WindowLevers.h"

using namespace suite_test;

namespace {

struct Seen {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Seen&) const = default;
};

// Written on the simulated threads, read by the driver while the device stands still.
std::mutex seenLock;
std::vector<Seen> postedToMain;
std::vector<Seen> phoneSaw;
std::vector<Seen> childSaw;

void Record(std::vector<Seen>& into, UINT message, WPARAM wParam, LPARAM lParam) {
  std::lock_guard lock(seenLock);
  into.push_back({message, wParam, lParam});
}

std::vector<Seen> Take(std::vector<Seen>& from) {
  std::lock_guard lock(seenLock);
  std::vector<Seen> out;
  out.swap(from);
  return out;
}

// Messages a test sends the stand-in phone program about itself.
constexpr UINT kRecreate = WM_APP + 1;  // destroy the phone window and make a new one
constexpr UINT kQuiet = WM_APP + 2;     // a message no hook looks at

bool Interesting(UINT message) { return message == WM_TIMER || message >= WM_USER; }

LRESULT MainRecorder(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_USER && message < WM_APP) Record(postedToMain, message, wParam, lParam);
  return DefWindowProcW(window, message, wParam, lParam);
}

std::atomic<HWND> phone{nullptr};
std::atomic<HWND> child{nullptr};

LRESULT ChildProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (Interesting(message)) Record(childSaw, message, wParam, lParam);
  return DefWindowProcW(window, message, wParam, lParam);
}

void MakePhoneWindow();

LRESULT PhoneProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (Interesting(message)) Record(phoneSaw, message, wParam, lParam);
  if (message == kRecreate) {
    DestroyWindow(window);
    MakePhoneWindow();
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Another program's replacements on top of the hooks: they pass everything on.
WNDPROC belowOther = nullptr;
LRESULT OtherProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcW(belowOther, window, message, wParam, lParam);
}
WNDPROC belowOtherChild = nullptr;
LRESULT OtherChildProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcW(belowOtherChild, window, message, wParam, lParam);
}

void MakePhoneWindow() {
  HWND made = CreateWindowExW(0, u"MSCprog", u"Phone", 0, 0, 0, 240, 294, nullptr, nullptr, nullptr,
                              nullptr);
  child = CreateWindowExW(0, u"PhoneTestChild", u"", WS_CHILD | WS_VISIBLE, 0, 0, 240, 294, made,
                          nullptr, nullptr, nullptr);
  phone = made;
}

void RegisterClass(const char16_t* name, WNDPROC procedure) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = procedure;
  wc.lpszClassName = name;
  RegisterClassW(&wc);
}

DWORD PumpMessages() {
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}

// The stand-in phone program's loop: a thread message kRecreate makes its window anew.
std::atomic<DWORD> phoneThread{0};
DWORD RunPhone() {
  phoneThread = GetCurrentThreadId();
  RegisterClass(u"MSCprog", PhoneProc);
  RegisterClass(u"PhoneTestChild", ChildProc);
  MakePhoneWindow();
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (!msg.hwnd && msg.message == kRecreate)
      MakePhoneWindow();
    else
      DispatchMessageW(&msg);
  }
  return 0;
}

LRESULT Plain(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

// The resident program's side: the main window, a messenger window to find, and the hook
// thread, started in this process (a thread ends with its process) on a thread message.
constexpr UINT kStartHookThread = WM_APP + 3;
std::atomic<DWORD> residentThread{0};
std::atomic<HWND> messenger{nullptr};
DWORD RunResident() {
  residentThread = GetCurrentThreadId();
  RegisterClass(u"__KIVOPLUS__", MainRecorder);
  RegisterClass(u"MessengerStandIn", Plain);
  mainWindow =
      CreateWindowExW(0, u"__KIVOPLUS__", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  messenger = CreateWindowExW(0, u"MessengerStandIn", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                              nullptr);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (!msg.hwnd && msg.message == kStartHookThread) {
      if (HANDLE thread = CreateThread(nullptr, 0, HookThread, nullptr, 0, nullptr))
        CloseHandle(thread);
    } else {
      DispatchMessageW(&msg);
    }
  }
  return 0;
}

std::atomic<HWND> today{nullptr};
std::atomic<HWND> otherProgram{nullptr};

// A message for the phone window or (`toChild`) its first child.
struct Post {
  bool toChild;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

class PhoneHooks : public ::testing::Test {
 protected:
  void SetUp() override {
    device = ppc::test::make_device();
    Take(postedToMain);
    // The shell: the Today screen and another program's window.
    device->spawn(u"\\Windows\\shell.exe", u"", [] {
      RegisterClass(u"DesktopExplorerWindow", Plain);
      RegisterClass(u"OtherProgram", Plain);
      today = CreateWindowExW(0, u"DesktopExplorerWindow", u"Desktop", WS_VISIBLE, 0, 26, 240, 268,
                              nullptr, nullptr, nullptr, nullptr);
      otherProgram = CreateWindowExW(0, u"OtherProgram", u"Other", WS_VISIBLE, 0, 26, 240, 268,
                                     nullptr, nullptr, nullptr, nullptr);
      return PumpMessages();
    });
    device->spawn(u"\\Windows\\phone.exe", u"", RunPhone);
    // The resident program's side: the main window, and a messenger window to find.
    device->spawn(u"\\Windows\\kivoplus.exe", u"", RunResident);
    ASSERT_TRUE(device->run_for(10).ok());
    ResetHookState();
  }

  void TearDown() override { device.reset(); }

  static void ResetHookState() {
    phoneHooked = false;
    hookThreadStarted = false;
    phoneWindowProc = nullptr;
    phoneChildProc = nullptr;
    hookedPhoneWindow = nullptr;
    hookedPhoneChild = nullptr;
    lastPhoneWindow = nullptr;
    forwardQueryPending = true;
    readyEventCount = 0;
    inCall = false;
    messengerConnectedBeforeCall = false;
    vibrateArmed = false;
    callEndSeen = false;
    childMessageCount = 0;
    enableDivertProfiles = true;
    messengerAfterCall = false;
    messengerConnected = false;
    messengerWindow = nullptr;
    currentDivertProfile = -1;
    callForwardActive = false;
  }

  // Runs `body` on a simulated thread of its own process and lets the others answer.
  void Do(const std::function<void()>& body) {
    run_as_program(*device, body);
    ASSERT_TRUE(device->run_for(10).ok());
  }

  void Front(HWND window) {
    Do([window] { SetForegroundWindow(window); });
  }

  void StartHookThread() {
    Do([] { PostThreadMessageW(residentThread.load(), kStartHookThread, 0, 0); });
  }

  // Hooks the phone window as the program does, with the Today screen in front.
  void HookPhone() {
    Front(today);
    StartHookThread();
    ASSERT_TRUE(device->run_until([] { return phoneHooked.load(); }, 5'000).ok());
    ASSERT_TRUE(phoneHooked.load());
    Take(phoneSaw);
    Take(childSaw);
  }

  // Posts, in this order, messages to the phone window or its child.
  void PostAll(const std::vector<Post>& posts) {
    Do([&] {
      for (const Post& p : posts)
        PostMessageW(p.toChild ? child.load() : phone.load(), p.message, p.wParam, p.lParam);
    });
  }

  WNDPROC ProcedureOf(HWND window) {
    WNDPROC procedure = nullptr;
    Do([&] { procedure = reinterpret_cast<WNDPROC>(GetWindowLongW(window, GWL_WNDPROC)); });
    return procedure;
  }

  std::unique_ptr<ppc::kernel::Device> device;
};

Post Timer(UINT_PTR id) { return {false, WM_TIMER, id, 0}; }
Post ToPhone(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return {false, message, wParam, lParam};
}
const Post kChildUpdate{true, 1026, 0, 0};

const Seen kRefreshOperator{MSG_REFRESH_LINE_STATUS, 0, 0};
const Seen kRefreshForwarding{MSG_REFRESH_LINE_STATUS, 1, 0};
const Seen kVibrate{MSG_VIBRATE, 0, 0};
const Seen kSignIn{MSG_MESSENGER_SIGNIN, 0, 0};

// --- The hook thread ---------------------------------------------------------------------------

TEST_F(PhoneHooks, AreInstalledOnlyAfterTheTodayScreenWasInFrontAndTwoPollsFoundTheSameWindow) {
  Front(otherProgram);
  StartHookThread();
  ASSERT_TRUE(device->run_for(10'000).ok());
  EXPECT_FALSE(phoneHooked.load()) << "hooked while the Today screen was never in front";
  EXPECT_EQ(ProcedureOf(phone), &PhoneProc);

  Front(today);  // seen at the next poll, then two polls a second apart
  ASSERT_TRUE(device->run_for(1'000).ok());
  EXPECT_FALSE(phoneHooked.load());
  Front(otherProgram);  // once seen is enough
  ASSERT_TRUE(device->run_for(1'000).ok());
  EXPECT_FALSE(phoneHooked.load()) << "hooked at the first sight of the phone window";
  ASSERT_TRUE(device->run_for(1'000).ok());
  ASSERT_TRUE(phoneHooked.load());
  EXPECT_EQ(ProcedureOf(phone), &PhoneWindowHook);
  EXPECT_EQ(ProcedureOf(child), &PhoneChildHook);
  EXPECT_EQ(phoneWindowProc.load(), &PhoneProc);
  EXPECT_EQ(phoneChildProc.load(), &ChildProc);
  // A second later the thread gives the Today screen the front again and ends.
  ASSERT_TRUE(device->run_for(1'000).ok());
  EXPECT_EQ(ppc::user::foreground_window(*device), today.load());
}

TEST_F(PhoneHooks, APhoneWindowMadeAgainBetweenTwoPollsWaitsOneMorePoll) {
  Front(today);
  StartHookThread();  // Today seen now; first poll a second later
  ASSERT_TRUE(device->run_for(1'500).ok());
  const HWND first = phone.load();
  EXPECT_EQ(lastPhoneWindow.load(), first);
  PostAll({ToPhone(kRecreate)});
  const HWND second = phone.load();
  ASSERT_NE(second, first);
  ASSERT_TRUE(device->run_for(1'000).ok());  // the second poll sees a new handle
  EXPECT_FALSE(phoneHooked.load());
  EXPECT_EQ(lastPhoneWindow.load(), second);
  ASSERT_TRUE(device->run_for(1'000).ok());
  ASSERT_TRUE(phoneHooked.load());
  EXPECT_EQ(hookedPhoneWindow.load(), second);
  EXPECT_EQ(ProcedureOf(second), &PhoneWindowHook);
}

TEST_F(PhoneHooks, NoPhoneWindowKeepsThePollGoingUntilOneStaysTwoPolls) {
  PostAll({ToPhone(WM_CLOSE)});  // the default procedure destroys it
  ASSERT_EQ(ppc::user::find_window(*device, u"MSCprog"), nullptr);
  Front(today);
  StartHookThread();
  ASSERT_TRUE(device->run_for(5'000).ok());
  EXPECT_FALSE(phoneHooked.load());
  EXPECT_EQ(lastPhoneWindow.load(), nullptr);
  Do([] { PostThreadMessageW(phoneThread.load(), kRecreate, 0, 0); });
  ASSERT_TRUE(device->run_for(1'000).ok());
  EXPECT_FALSE(phoneHooked.load());
  ASSERT_TRUE(device->run_for(1'000).ok());
  EXPECT_TRUE(phoneHooked.load());
  EXPECT_EQ(hookedPhoneWindow.load(), phone.load());
  EXPECT_EQ(hookedPhoneChild.load(), child.load());
}

// --- What passes through ----------------------------------------------------------------------

TEST_F(PhoneHooks, EveryMessageReachesThePhoneProceduresUnchanged) {
  HookPhone();
  const std::vector<Post> posts = {ToPhone(32774, 1, 1),
                                   ToPhone(32775),
                                   ToPhone(32777, 5, 6),
                                   ToPhone(32793),
                                   Timer(1),
                                   Timer(5),
                                   Timer(99),
                                   ToPhone(kQuiet, 7, 8),
                                   Timer(10),
                                   Timer(4)};
  PostAll(posts);
  PostAll({kChildUpdate, {true, kQuiet, 3, 4}});
  std::vector<Seen> expected;
  for (const Post& p : posts) expected.push_back({p.message, p.wParam, p.lParam});
  EXPECT_EQ(Take(phoneSaw), expected);
  EXPECT_EQ(Take(childSaw), (std::vector<Seen>{{1026, 0, 0}, {kQuiet, 3, 4}}));
}

// --- Forwarding changes ------------------------------------------------------------------------

TEST_F(PhoneHooks, AForwardingChangeFromElsewhereDropsTheDivertProfileTheProgramsOwnKeepsIt) {
  HookPhone();
  struct Case {
    WPARAM state;
    LPARAM fromEngine;
    bool divertProfiles;
    bool fromForwardingPage;  // the system page carries out a change its hook matched
    int expectProfile;
    bool expectForwarding;
  };
  const Case cases[] = {
      {1, 0, true, false, -1, true},  {1, 1, true, false, 3, true},
      {1, 1, false, false, -1, true}, {1, 0, false, false, -1, true},
      {2, 0, true, false, -1, false}, {2, 1, true, false, 3, false},
      {2, 1, false, false, 3, false}, {1, 0, true, true, 3, true},
      {2, 0, true, true, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "wParam " << c.state << " lParam " << c.fromEngine << " divert profiles "
                 << c.divertProfiles << " page " << c.fromForwardingPage);
    enableDivertProfiles = c.divertProfiles;
    forwardingPageConfirming = c.fromForwardingPage;
    currentDivertProfile = 3;
    callForwardActive = !c.expectForwarding;
    delete_key(*device, u"Software\\Kivo\\KivoPlus");
    Do([&] { SendMessageW(phone.load(), 32774, c.state, c.fromEngine); });
    EXPECT_EQ(currentDivertProfile.load(), c.expectProfile);
    EXPECT_EQ(callForwardActive.load(), c.expectForwarding);
    EXPECT_EQ(value_bytes(*device, u"Software\\Kivo\\KivoPlus", u"fwdProfile"),
              dword(static_cast<DWORD>(c.expectProfile)))
        << "the settings were not saved";
  }
  forwardingPageConfirming = false;
  // Any other state changes nothing and saves nothing.
  delete_key(*device, u"Software\\Kivo\\KivoPlus");
  currentDivertProfile = 3;
  callForwardActive = true;
  Do([&] { SendMessageW(phone.load(), 32774, 3, 0); });
  EXPECT_EQ(currentDivertProfile.load(), 3);
  EXPECT_TRUE(callForwardActive.load());
  EXPECT_FALSE(key_exists(*device, u"Software\\Kivo\\KivoPlus"));
  EXPECT_TRUE(Take(postedToMain).empty());
}

TEST_F(PhoneHooks, TheRadioAndNetworkReportsAskForTheForwardingStateOnce) {
  HookPhone();
  struct Case {
    const char* what;
    bool divertProfiles;
    std::vector<Post> posts;
    std::vector<Seen> expected;
    bool stillPending;
  };
  const Case cases[] = {
      {"the second ready report asks once",
       true,
       {ToPhone(32775), ToPhone(32775), ToPhone(32775), ToPhone(32775)},
       {kRefreshForwarding},
       false},
      {"one ready report asks nothing", true, {ToPhone(32775)}, {}, true},
      {"a network report before the second ready report takes its place",
       true,
       {ToPhone(32775), ToPhone(32777), ToPhone(32775), ToPhone(32793)},
       {kRefreshForwarding, kRefreshOperator},
       false},
      {"network reports: the first with forwarding, the rest without",
       true,
       {ToPhone(32793), ToPhone(32777), ToPhone(32777)},
       {kRefreshForwarding, kRefreshOperator, kRefreshOperator},
       false},
      {"without divert profiles nothing is asked",
       false,
       {ToPhone(32775), ToPhone(32775), ToPhone(32777), ToPhone(32793)},
       {},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    forwardQueryPending = true;
    readyEventCount = 0;
    enableDivertProfiles = c.divertProfiles;
    PostAll(c.posts);
    EXPECT_EQ(Take(postedToMain), c.expected);
    EXPECT_EQ(forwardQueryPending.load(), c.stillPending);
  }
  // Without divert profiles the first report still ends the wait for the first query.
  forwardQueryPending = true;
  readyEventCount = 0;
  enableDivertProfiles = false;
  PostAll({ToPhone(32775)});
  EXPECT_FALSE(forwardQueryPending.load());
  enableDivertProfiles = true;
  PostAll({ToPhone(32775), ToPhone(32775)});
  EXPECT_TRUE(Take(postedToMain).empty());
}

// --- The call cycle -------------------------------------------------------------------------

TEST_F(PhoneHooks, AnAnsweredCallAsksForOneVibratePulseAtTheNextCallScreenUpdate) {
  HookPhone();
  struct Case {
    const char* what;
    std::vector<Post> posts;
    std::vector<Seen> expected;
  };
  const Case cases[] = {
      {"timer 5, then two updates: one pulse",
       {Timer(1), Timer(5), kChildUpdate, kChildUpdate},
       {kVibrate}},
      {"no answer, no pulse", {Timer(1), kChildUpdate, kChildUpdate}, {}},
      {"timer 10 before the update takes the pulse back", {Timer(5), Timer(10), kChildUpdate}, {}},
      {"two answers before one update: still one pulse",
       {Timer(5), Timer(5), kChildUpdate},
       {kVibrate}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vibrateArmed = false;
    PostAll(c.posts);
    EXPECT_EQ(Take(postedToMain), c.expected);
  }
}

TEST_F(PhoneHooks, ACallEndingWithFewCallScreenUpdatesAsksForTheLineStatus) {
  HookPhone();
  // Three updates or more: a call that got through; fewer: the line is looked at again. The
  // end of a call makes the next update start the count afresh.
  PostAll({Timer(1), kChildUpdate, kChildUpdate, kChildUpdate, Timer(4)});
  EXPECT_TRUE(Take(postedToMain).empty());
  EXPECT_FALSE(inCall.load());
  PostAll({Timer(1), kChildUpdate, kChildUpdate, Timer(4)});
  EXPECT_EQ(Take(postedToMain), std::vector<Seen>{kRefreshOperator});
  PostAll({Timer(1), Timer(4)});
  EXPECT_EQ(Take(postedToMain), std::vector<Seen>{kRefreshOperator});
  // The count runs modulo four: five updates count as one.
  PostAll({kChildUpdate, kChildUpdate, kChildUpdate, kChildUpdate, kChildUpdate, kChildUpdate,
           Timer(4)});
  EXPECT_EQ(childMessageCount.load(), 1);
  EXPECT_EQ(Take(postedToMain), std::vector<Seen>{kRefreshOperator});
}

TEST_F(PhoneHooks, TheMessengerSignedInBeforeACallAndOutAfterItIsSignedInAgain) {
  HookPhone();
  const std::u16string key = u"Software\\Microsoft\\MessengerService";
  struct Case {
    const char* what;
    bool before, after, option, password, window;
    bool expectSignIn;
  };
  const Case cases[] = {
      {"signed in before, out after", true, false, true, true, true, true},
      {"the option off", true, false, false, true, true, false},
      {"still signed in", true, true, true, true, true, false},
      {"not signed in before", false, false, true, true, true, false},
      {"no password stored", true, false, true, false, true, false},
      {"no messenger window", true, false, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messengerAfterCall = c.option;
    messengerWindow = c.window ? messenger.load() : nullptr;
    if (c.password)
      set_string(*device, key, u"PasswordMSN Messenger Service", u"secret");
    else
      delete_key(*device, key);
    messengerConnected = c.before;
    PostAll({Timer(1), Timer(1)});
    messengerConnected = c.after;
    PostAll({Timer(1), Timer(5), kChildUpdate, Timer(10), Timer(4)});
    std::vector<Seen> expected{kVibrate};
    if (c.expectSignIn) expected.push_back(kSignIn);
    expected.push_back(kRefreshOperator);  // one call-screen update only
    EXPECT_EQ(Take(postedToMain), expected);
  }
}

TEST_F(PhoneHooks, TheMessengerStateIsTakenAtTheFirstTimerOfACall) {
  HookPhone();
  set_string(*device, u"Software\\Microsoft\\MessengerService", u"PasswordMSN Messenger Service",
             u"secret");
  messengerAfterCall = true;
  messengerWindow = messenger.load();
  messengerConnected = false;
  PostAll({Timer(1)});
  messengerConnected = true;  // signed in during the call: not what it was before
  PostAll({Timer(1)});
  messengerConnected = false;
  PostAll({Timer(10), Timer(4)});
  EXPECT_EQ(Take(postedToMain), std::vector<Seen>{kRefreshOperator});
}

// --- Putting the procedures back ---------------------------------------------------------------

TEST_F(PhoneHooks, AtExitTheSavedProceduresGoBackOnTheWindowsTheyCameFrom) {
  HookPhone();
  Do([] { UnhookPhoneWindow(); });
  EXPECT_EQ(ProcedureOf(phone), &PhoneProc);
  EXPECT_EQ(ProcedureOf(child), &ChildProc);
  EXPECT_EQ(phoneWindowProc.load(), nullptr);
  EXPECT_EQ(phoneChildProc.load(), nullptr);
  PostAll({ToPhone(32775), ToPhone(32775), Timer(5), kChildUpdate});
  EXPECT_TRUE(Take(postedToMain).empty()) << "the hooks still ran";
  EXPECT_EQ(Take(phoneSaw).size(), 3u);
}

TEST_F(PhoneHooks, AtExitAPhoneWindowMadeSinceIsLeftAlone) {
  HookPhone();
  const HWND old = phone.load();
  PostAll({ToPhone(kRecreate)});
  const HWND fresh = phone.load();
  ASSERT_NE(fresh, old);
  // Another program has since replaced the new window's procedure; ours must not undo that.
  Do([&] {
    belowOther = reinterpret_cast<WNDPROC>(
        SetWindowLongW(fresh, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&OtherProc)));
    belowOtherChild = reinterpret_cast<WNDPROC>(
        SetWindowLongW(child.load(), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&OtherChildProc)));
  });
  Do([] { UnhookPhoneWindow(); });
  EXPECT_EQ(ProcedureOf(fresh), &OtherProc);
  EXPECT_EQ(ProcedureOf(child), &OtherChildProc);
}

TEST_F(PhoneHooks, AtExitAHookAnotherProgramWrappedStaysInPlaceAndKeepsPassingOn) {
  HookPhone();
  Do([] {
    belowOther = reinterpret_cast<WNDPROC>(
        SetWindowLongW(phone.load(), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&OtherProc)));
  });
  ASSERT_EQ(belowOther, &PhoneWindowHook);
  Do([] { UnhookPhoneWindow(); });
  EXPECT_EQ(ProcedureOf(phone), &OtherProc);
  EXPECT_EQ(ProcedureOf(child), &ChildProc);  // the child still ran the hook: put back
  // The wrapped hook still knows where to pass messages on to.
  PostAll({ToPhone(kQuiet, 1, 2)});
  EXPECT_EQ(Take(phoneSaw), (std::vector<Seen>{{kQuiet, 1, 2}}));
}

}  // namespace
