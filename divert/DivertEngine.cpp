/*
 * Does the slow work on the cellular line in background threads, so that the two functions that
 * start them return at once. Both workers take the same path: claim the line, retry until it
 * opens, do the job, close it and release the claim. The apply worker turns a stored profile into
 * a forwarding list and waits for the network's answer. The status worker refreshes the operator
 * and, when asked, matches the network's forwarding to a profile. They share divertInProgress,
 * divertCancelled and currentDivertProfile.
 */
#include "divert/DivertEngine.h"

#include <cstdlib>

#include "Resident.h"
#include "divert/DivertProfileStore.h"
#include "divert/ForwardList.h"
#include "resident/SettingsStore.h"

namespace {

// Who holds the cellular line: nobody, the apply thread or the line-status thread.
enum LineClaim : int { kLineFree = 0, kLineApply = 1, kLineStatus = 2 };
std::atomic<int> lineClaim{kLineFree};

bool TryClaimLine(int who) {
  int expected = kLineFree;
  return lineClaim.compare_exchange_strong(expected, who);
}

void ReleaseLine(int who) {
  int expected = who;
  lineClaim.compare_exchange_strong(expected, kLineFree);
}

constexpr int kLineRetryMs = 500;
constexpr DWORD kRingsBeforeNoAnswer = 30;
constexpr int kPhoneForwardingOn = 1;
constexpr int kPhoneForwardingOff = 2;
constexpr LPARAM kOwnMessage = 1;

// SendMessageW returns only after the phone program has handled the message, and both callers
// still hold the line claim during that time.
void TellPhoneProgram(WPARAM state) {
  if (HWND phone = FindWindowW(u"MSCprog", nullptr))
    SendMessageW(phone, kPhoneForwardingChanged, state, kOwnMessage);
}

DWORD LineStatusThread(LPVOID parameter) {
  const int mode = static_cast<int>(reinterpret_cast<std::intptr_t>(parameter));
  if (mode) Sleep(5000);
  CellularLine line = {};
  for (;;) {
    if (TryClaimLine(kLineStatus)) {
      OpenCellularLine(line);
      if (line.hLine) break;
      // Given back between tries, so an apply can go ahead while the line will not open.
      ReleaseLine(kLineStatus);
    }
    Sleep(kLineRetryMs);
  }
  Sleep(500);
  if (mode) {
    const int state = ReadForwardingState(line);
    // A read that failed tells nothing about the forwarding: the last known state stands.
    if (state >= 0) {
      callForwardActive = state == 1;
      if (state == 1) TellPhoneProgram(kPhoneForwardingOn);
    }
  }
  ReadOperatorStatus(line);
  SaveSettings();
  CloseCellularLine(line);
  ReleaseLine(kLineStatus);
  HANDLE self = lineThread.exchange(nullptr);
  if (self) CloseHandle(self);
  return 0;
}

DWORD DivertApplyThread(LPVOID parameter) {
  ApplyDivertProfile(static_cast<int>(reinterpret_cast<std::intptr_t>(parameter)));
  return 0;
}

// Sends the list (none: cancel all forwarding) and waits for the network's answer.
bool SendForwarding(CellularLine& line, const LINEFORWARDLIST* list) {
  HCALL consultation = 0;
  // A negative result is an immediate error. A positive one is only a request id, whose outcome
  // arrives later as a reply.
  const LONG request =
      lineForward(line.hLine, 0, 0, list, kRingsBeforeNoAnswer, &consultation, nullptr);
  if (request < 0) return false;
  return WaitForLineReply(line, request, kForwardReplyTimeoutMs) == 0;
}

}  // namespace

void RequestLineStatus(int mode) {
  if (lineThread.load()) return;
  // Created suspended so that lineThread holds the handle before the thread can run. Otherwise a
  // quick thread could clear lineThread first, and the stale handle stored afterwards would block
  // later requests.
  HANDLE thread = CreateThread(nullptr, 0, LineStatusThread,
                               reinterpret_cast<LPVOID>(static_cast<std::intptr_t>(mode)),
                               CREATE_SUSPENDED, nullptr);
  if (!thread) return;
  lineThread = thread;
  ResumeThread(thread);
}

void StartDivertApply(int index) {
  if (HANDLE thread =
          CreateThread(nullptr, 0, DivertApplyThread,
                       reinterpret_cast<LPVOID>(static_cast<std::intptr_t>(index)), 0, nullptr))
    CloseHandle(thread);
}

void ApplyDivertProfile(int index) {
  while (!TryClaimLine(kLineApply)) Sleep(kLineRetryMs);
  divertInProgress = true;
  SaveSettings();

  CellularLine line = {};
  OpenCellularLine(line);
  while (!line.hLine) {
    Sleep(kLineRetryMs);
    OpenCellularLine(line);
  }

  // The profile asked for, read afresh: what the dialogs do meanwhile cannot change it.
  DivertProfile profile;
  ReadDivertProfile(index, profile);
  bool listFailed = false;
  // A null list cancels all forwarding, both for index -1 and for a profile without numbers;
  // listFailed keeps a failed allocation from being sent as that.
  LINEFORWARDLIST* list = BuildForwardList(profile, index, &listFailed);
  bool succeeded = true;
  if (!divertCancelled.load()) succeeded = !listFailed && SendForwarding(line, list);
  free(list);

  if (!divertCancelled.load() && succeeded) currentDivertProfile = index;
  CloseCellularLine(line);
  if (!divertCancelled.load()) {
    if (succeeded)
      TellPhoneProgram(index != -1 && profile.all[0] ? kPhoneForwardingOn : kPhoneForwardingOff);
    else
      PostMessageW(mainWindow, MSG_DIVERT_NETWORK_ERROR, 0, 0);
  }
  divertCancelled = false;
  // Cleared while the claim is still held: after the release another worker may have set it.
  divertInProgress = false;
  ReleaseLine(kLineApply);
  SaveSettings();
  PublishStatus();
}

int ReadForwardingState(CellularLine& line) {
  LINEADDRESSSTATUS fixed = {};
  fixed.dwTotalSize = sizeof fixed;
  if (lineGetAddressStatus(line.hLine, 0, &fixed) != 0) return -1;
  divertInProgress = true;
  SaveSettings();

  // An address status is small; a bigger answer than this is not believed.
  constexpr DWORD kLimit = 64 * 1024;
  DWORD needed = fixed.dwNeededSize;
  // The first call serves to learn the size; the second buffer must hold at least the fixed part.
  if (needed < sizeof fixed) needed = sizeof fixed;
  auto* status = needed <= kLimit ? static_cast<LINEADDRESSSTATUS*>(calloc(1, needed)) : nullptr;
  if (status) status->dwTotalSize = needed;
  if (!status || lineGetAddressStatus(line.hLine, 0, status) != 0) {
    divertInProgress = false;
    SaveSettings();
    free(status);
    return -1;
  }
  ForwardingNumbers numbers;
  ReadForwardingNumbers(status, numbers);
  if (!divertCancelled.load())
    currentDivertProfile = MatchDivertProfile(numbers.unconditional, numbers.unreachable,
                                              numbers.busy, numbers.noAnswer);
  free(status);
  divertCancelled = false;
  divertInProgress = false;
  return numbers.sawUnconditional ? 1 : 0;
}
