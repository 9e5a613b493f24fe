// The divert engine's threads. The telephony work itself comes with the line access; until then
// the threads keep the one-at-a-time rule of the line-status thread and end at once.
#include "divert/DivertEngine.h"

#include "resident/Resident.h"

namespace {

DWORD LineStatusThread(LPVOID) {
  HANDLE self = lineThread.exchange(nullptr);
  if (self) CloseHandle(self);
  return 0;
}

DWORD DivertApplyThread(LPVOID) { return 0; }

}  // namespace

void RequestLineStatus(int mode) {
  if (lineThread.load()) return;
  HANDLE thread = CreateThread(nullptr, 0, LineStatusThread,
                               reinterpret_cast<LPVOID>(static_cast<std::intptr_t>(mode)),
                               CREATE_SUSPENDED, nullptr);
  if (!thread) return;
  lineThread = thread;
  ResumeThread(thread);
}

void StartDivertApply() {
  if (HANDLE thread = CreateThread(nullptr, 0, DivertApplyThread, nullptr, 0, nullptr))
    CloseHandle(thread);
}
