// Threads, processes and the handle table.
#include "kernel/KernelApi.h"
#include "kernel/Text.h"
#include "kernel/Wait.h"
#include "ppc/kernel.h"

using ppc::kernel::ApiCall;
using ppc::kernel::Process;
using ppc::kernel::Thread;

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, DWORD, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD flags, LPDWORD threadId) {
  ApiCall call;
  if (!start) {
    call.fail(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The shared pointer is needed because create_thread takes a share in the process for the new
  // thread.
  auto process = call.self.process_ptr();
  // A process that is already ending accepts no new threads.
  if (process->ending) {
    call.fail(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  // The lambda captures start and parameter by value because the body runs on the new thread's own
  // host thread, possibly after this call has returned.
  auto thread = call.device.create_thread(
      process, [start, parameter] { return start(parameter); }, (flags & CREATE_SUSPENDED) != 0);
  if (threadId) *threadId = thread->id();
  return process->add_handle(thread);
}

// Does not return. The exception unwinds the stack, so local objects are destroyed, and
// Thread::host_main catches it and takes the exit code from it. The ApiCall sits in its own block
// so that it has ended before the throw.
void ExitThread(DWORD exitCode) {
  { ApiCall call; }
  throw ppc::kernel::ThreadTermination{exitCode};
}

DWORD ResumeThread(HANDLE handle) {
  ApiCall call;
  auto thread = std::dynamic_pointer_cast<Thread>(call.process().handle(handle));
  if (!thread) {
    call.fail(ERROR_INVALID_HANDLE);
    return 0xFFFFFFFFu;
  }
  // Suspension is a flag, not a counter, so the result is 0 for a thread that was not suspended
  // and 1 for one that was.
  if (!thread->suspended) return 0;
  thread->suspended = false;
  call.device.scheduler().wake(*thread, ppc::kernel::WakeReason::Signaled);
  return 1;
}

BOOL GetExitCodeThread(HANDLE handle, LPDWORD exitCode) {
  ApiCall call;
  auto thread = std::dynamic_pointer_cast<Thread>(call.process().handle(handle));
  // A null exitCode is reported with the same error as a bad handle.
  if (!thread || !exitCode) {
    call.fail(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *exitCode =
      thread->state == ppc::kernel::ThreadState::Finished ? thread->exit_code : STILL_ACTIVE;
  return TRUE;
}

DWORD GetCurrentThreadId() { return ppc::kernel::current_thread().id(); }
DWORD GetCurrentProcessId() { return ppc::kernel::current_process().id(); }

void Sleep(DWORD milliseconds) {
  ApiCall call;
  ppc::kernel::sleep_for(call.lock, call.self, milliseconds);
}

BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES,
                    LPSECURITY_ATTRIBUTES, BOOL, DWORD, LPVOID, LPCWSTR, STARTUPINFOW*,
                    PROCESS_INFORMATION* info) {
  ApiCall call;
  // The handset takes the program from the first argument and passes the second whole as the
  // command line; with no program name, the first blank-separated word of the line names it.
  std::u16string program = ppc::kernel::from_wide(applicationName);
  std::u16string line = ppc::kernel::from_wide(commandLine);
  if (program.empty()) {
    // The name is cut out before line is overwritten. "calc.exe -x 1" gives the program "calc.exe"
    // and the line "-x 1"; with no blank, substr(0, npos) takes the whole text as the program and
    // the line becomes empty.
    auto space = line.find(u' ');
    program = line.substr(0, space);
    line = space == std::u16string::npos ? u"" : line.substr(space + 1);
  }
  auto entry = call.device.programs().resolve(program);
  // An unresolved name gives ERROR_FILE_NOT_FOUND, while a resolved program that cannot be started
  // gives ERROR_BAD_FORMAT below. The detailed reason goes only to the trace.
  if (!entry) {
    call.device.trace().record("process.start-failed", {{"path", ppc::kernel::to_utf8(program)},
                                                        {"error", "no such program"}});
    call.fail(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  std::string error;
  auto process = call.device.create_process(*entry, line, error);
  if (!process) {
    call.device.trace().record("process.start-failed",
                               {{"path", ppc::kernel::to_utf8(program)}, {"error", error}});
    call.fail(ERROR_BAD_FORMAT);
    return FALSE;
  }
  // Handles are created only when the caller supplies info to receive them; otherwise nobody could
  // close them. Both go into the caller's handle table, not the new process's.
  if (info) {
    info->dwProcessId = process->id();
    info->dwThreadId = process->threads.front()->id();
    info->hProcess = call.process().add_handle(process);
    info->hThread = call.process().add_handle(process->threads.front());
  }
  return TRUE;
}

void ExitProcess(UINT exitCode) {
  {
    ApiCall call;
    // Termination needs the device through the ApiCall, but the throw must come after that object
    // is gone, hence the inner block. The exception then ends the calling thread itself.
    call.device.terminate_process(call.process(), exitCode);
  }
  throw ppc::kernel::ThreadTermination{exitCode};
}

BOOL TerminateProcess(HANDLE handle, UINT exitCode) {
  ApiCall call;
  auto process = std::dynamic_pointer_cast<Process>(call.process().handle(handle));
  if (!process) {
    call.fail(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  call.device.terminate_process(*process, exitCode);
  return TRUE;
}

BOOL GetExitCodeProcess(HANDLE handle, LPDWORD exitCode) {
  ApiCall call;
  auto process = std::dynamic_pointer_cast<Process>(call.process().handle(handle));
  // As for threads, a null result pointer counts as an invalid handle. The value written below
  // depends on the ended flag, so a process still shutting down reads as STILL_ACTIVE.
  if (!process || !exitCode) {
    call.fail(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *exitCode = process->ended ? process->exit_code : STILL_ACTIVE;
  return TRUE;
}

HANDLE OpenProcess(DWORD, BOOL, DWORD processId) {
  ApiCall call;
  auto process = call.device.find_process(processId);
  // An ended process may still be found by its id, but it can no longer be opened.
  if (!process || process->ended) {
    call.fail(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return call.process().add_handle(process);
}

// The ApiCall is finished before close_handle runs, so the error is recorded through
// set_last_error instead of call.fail.
BOOL CloseHandle(HANDLE handle) {
  { ApiCall call; }
  if (!ppc::kernel::close_handle(handle)) {
    ppc::kernel::set_last_error(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
