// The automatic messenger sign-in the main window runs after a call or a new data connection:
// the sign-in command to the messenger, the wait for its sign-in dialog through the message
// queue, the dialog's Sign In and OK, and the foreground window given back; a dialog that never
// comes ends the wait instead of keeping the program busy for ever.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "Resident.h"
#include "SuiteTestSupport.h"
#include "resident/IconActions.h"
#include "resident/SettingsStore.h"
#include "ppc/dialogbox.h"
#include "support/TestDevice.h"
#include "user/WindowLevers.h"

using namespace suite_test;

namespace {

// How the stand-in messenger answers its sign-in command.
enum class DialogShows { AtOnce, AfterASecond, Never };
// Set by the test while the device stands still, and read by the messenger's window procedure when
// the command arrives.
std::atomic<DialogShows> dialogShows{DialogShows::AtOnce};

// Guards dialogCommands, which the dialog's thread appends to and the test reads and clears.
std::mutex seenLock;
std::vector<std::pair<WORD, bool>> dialogCommands;  // id, and whether lParam was the control
std::atomic<int> signInCommands{0};
// Counts the step messages with wParam 1, each of them one look for the dialog, so the test can
// tell when the waiting has stopped.
std::atomic<int> stepOneRuns{0};
std::atomic<HWND> messenger{nullptr};
std::atomic<HWND> returnWindow{nullptr};

LRESULT Plain(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

// Records each command and leaves the dialog open. The front therefore returns to the earlier
// window only if the sign-in code puts it there, not because the dialog closed.
LRESULT DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    std::lock_guard lock(seenLock);
    dialogCommands.emplace_back(LOWORD(wParam),
                                reinterpret_cast<HWND>(lParam) == GetDlgItem(window, 1000));
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void OpenSignInDialog(HWND owner) {
  HWND dialog = CreateWindowExW(0, u"Dialog", u"MSN Messenger", WS_VISIBLE, 0, 26, 240, 200, owner,
                                nullptr, nullptr, nullptr);
  // For a child window the menu argument carries the control id. The id 1000 is what DialogProc
  // looks up to compare with lParam.
  CreateWindowExW(0, u"Plain", u"Sign In", WS_CHILD | WS_VISIBLE, 80, 52, 80, 24, dialog,
                  reinterpret_cast<HMENU>(static_cast<std::intptr_t>(1000)), nullptr, nullptr);
  // Takes the front away from the window the user had, which is what the sign-in has to undo at
  // the end.
  SetForegroundWindow(dialog);
}

LRESULT MessengerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && LOWORD(wParam) == 204) {
    ++signInCommands;
    if (dialogShows == DialogShows::AtOnce) OpenSignInDialog(window);
    // A timer delays the dialog without blocking this thread, so the messenger keeps handling
    // messages during the second.
    if (dialogShows == DialogShows::AfterASecond) SetTimer(window, 1, 1000, nullptr);
    return 0;
  }
  if (message == WM_TIMER) {
    // Window timers repeat until killed; without this another dialog would open every second.
    KillTimer(window, 1);
    OpenSignInDialog(window);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Carries the step number in wParam to MessengerSignInStep. The sequence advances through this
// queue, so the main window goes on handling other messages between steps.
LRESULT MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == MSG_MESSENGER_SIGNIN) {
    if (wParam == 1) ++stepOneRuns;
    MessengerSignInStep(static_cast<int>(wParam));
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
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

class MessengerSignIn : public ::testing::Test {
 protected:
  // Tests with several rounds call this again themselves, so it has to replace the device and
  // reset every shared variable it relies on. Anything a round changes must be set after the call,
  // or it is lost.
  void SetUp() override {
    device = ppc::test::make_device();
    device->spawn(u"\\Windows\\instmsgr.exe", u"", [] {
      RegisterClass(u"MSIM_WNDCLASSNAME", MessengerProc);
      RegisterClass(u"Dialog", DialogProc);
      RegisterClass(u"Plain", Plain);
      messenger = CreateWindowExW(0, u"MSIM_WNDCLASSNAME", u"MSN Messenger", WS_VISIBLE, 0, 26, 240,
                                  268, nullptr, nullptr, nullptr, nullptr);
      return PumpMessages();
    });
    device->spawn(u"\\Windows\\kivoplus.exe", u"", [] {
      RegisterClass(u"__KIVOPLUS__", MainProc);
      // Window classes belong to the process that registers them, so this program needs its own
      // "Plain" although the messenger registered one too.
      RegisterClass(u"Plain", Plain);
      mainWindow = CreateWindowExW(0, u"__KIVOPLUS__", u"", 0, 0, 0, 1, 1, nullptr, nullptr,
                                   nullptr, nullptr);
      returnWindow = CreateWindowExW(0, u"Plain", u"Calendar", WS_VISIBLE, 0, 26, 240, 268, nullptr,
                                     nullptr, nullptr, nullptr);
      return PumpMessages();
    });
    // Lets both programs create their windows. Before this, messenger is still null or holds a
    // handle from the previous device.
    ASSERT_TRUE(device->run_for(10).ok());
    messengerWindow = messenger.load();
    messengerSignInPending = false;
    messengerAfterCall = true;
    messengerOnNewGprs = false;
    dialogShows = DialogShows::AtOnce;
    signInCommands = 0;
    stepOneRuns = 0;
    std::lock_guard lock(seenLock);
    dialogCommands.clear();
  }

  void TearDown() override { device.reset(); }

  void StartSignIn() {
    run_as_program(*device, [] {
      // The window has to be in front before step 0 is posted, because it is the one expected to
      // get the front back.
      SetForegroundWindow(returnWindow.load());
      PostMessageW(mainWindow, MSG_MESSENGER_SIGNIN, 0, 0);
    });
  }

  std::vector<std::pair<WORD, bool>> Commands() {
    std::lock_guard lock(seenLock);
    return dialogCommands;
  }

  std::unique_ptr<ppc::kernel::Device> device;
};

// Sign In arrives with its control's handle in lParam, as from a real button press; OK follows
// without that handle. The order counts in the comparison.
const std::vector<std::pair<WORD, bool>> kSignInAndOk = {{1000, true}, {IDOK, false}};

TEST_F(MessengerSignIn, PressesSignInAndOkOnTheDialogAndGivesTheFrontBack) {
  for (DialogShows shows : {DialogShows::AtOnce, DialogShows::AfterASecond}) {
    SCOPED_TRACE(shows == DialogShows::AtOnce ? "at once" : "after a second");
    SetUp();
    dialogShows = shows;
    StartSignIn();
    // Long enough for the one-second dialog delay and the steps that follow it.
    ASSERT_TRUE(device->run_for(3'000).ok());
    EXPECT_EQ(signInCommands.load(), 1);
    EXPECT_EQ(Commands(), kSignInAndOk);
    EXPECT_EQ(ppc::user::foreground_window(*device), returnWindow.load());
  }
}

TEST_F(MessengerSignIn, ADialogThatNeverComesEndsTheWaitAndTimeGoesOn) {
  dialogShows = DialogShows::Never;
  StartSignIn();
  // The wait has to end within these 15 seconds. The count is then taken and has to stay the same
  // over another 15, which proves that no further look is queued.
  ASSERT_TRUE(device->run_for(15'000).ok());
  EXPECT_EQ(signInCommands.load(), 1);
  const int runs = stepOneRuns.load();
  EXPECT_GT(runs, 1) << "the dialog was looked for once only";
  ASSERT_TRUE(device->run_for(15'000).ok());
  EXPECT_EQ(stepOneRuns.load(), runs) << "still looking for the dialog";
  EXPECT_TRUE(Commands().empty());
}

TEST_F(MessengerSignIn, DoesNothingWithoutTheOptionsWhilePendingOrWithoutAMessenger) {
  struct Case {
    const char* what;
    bool afterCall, onNewGprs, pending, window;
    int expectCommands;
  };
  // One option is enough to start a sign-in, but a pending one or a missing window stops it before
  // the command is sent.
  const Case cases[] = {
      {"after a call", true, false, false, true, 1},
      {"on a new data connection", false, true, false, true, 1},
      {"neither option", false, false, false, true, 0},
      {"a sign-in already pending", true, false, true, true, 0},
      {"no messenger window", true, false, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    messengerAfterCall = c.afterCall;
    messengerOnNewGprs = c.onNewGprs;
    messengerSignInPending = c.pending;
    // Only the resident program's handle is cleared. The messenger itself still runs and would
    // count a command that reached it.
    if (!c.window) messengerWindow = nullptr;
    StartSignIn();
    ASSERT_TRUE(device->run_for(3'000).ok());
    EXPECT_EQ(signInCommands.load(), c.expectCommands);
    EXPECT_EQ(Commands().size(), c.expectCommands ? 2u : 0u);
  }
}

}  // namespace
