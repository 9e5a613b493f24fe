// The radio's client functions (telephony/Radio.h) and the hidden window that hands a client its
// notices. Each function takes a scheduling point, then the telephony lock for its bookkeeping;
// window calls are made without the lock (the kernel's lock comes first).
#include "kernel/Current.h"
#include "kernel/Process.h"
#include "ppc/user.h"
#include "telephony/Radio.h"
#include "telephony/Telephony.h"

namespace ppc::telephony {

namespace {

constexpr char16_t kWindowClass[] = u"RadioNotifyWindow";
constexpr UINT kWakeMessage = kRadioWakeMessage;
constexpr UINT_PTR kNoticeTimer = 1;

// Common start of the client functions. The comma expression runs the scheduling point before the
// telephony is looked up, and both come before the function takes the lock. Members are
// initialised in the order they are declared, so the process is read last.
struct RadioCall {
  Telephony& telephony;
  DWORD process;
  RadioCall()
      : telephony((kernel::checkpoint(), current_telephony())),
        process(kernel::current_process().id()) {}
};

void wake(const std::vector<HWND>& windows) {
  for (HWND window : windows) PostMessageW(window, kWakeMessage, 0, 0);
}

// Hands the notices that are due to the handler, then sets the timer for the next one.
void deliver(HWND window) {
  // Win32 timers repeat, so the old one is stopped first; otherwise it would go on firing after
  // the last notice. Each way out below either needs no timer or arranges the next wake itself.
  KillTimer(window, kNoticeTimer);
  Telephony& telephony = current_telephony();
  const DWORD process = kernel::current_process().id();
  // radio_open stores the client's handle here and radio_close sets it back to 0.
  const DWORD handle = static_cast<DWORD>(GetWindowLongW(window, GWL_USERDATA));
  std::vector<RadioNotice> notices;
  RadioHandler handler = nullptr;
  void* context = nullptr;
  std::optional<std::uint64_t> next;
  std::uint64_t now = 0;
  {
    std::lock_guard lock(telephony.lock());
    RadioClient* client = telephony.radio_client(handle, process);
    if (!client) return;
    // The notices, the handler and its context are copied out under the lock and used after it is
    // released, because a handler may call functions such as radio_answer, which take the same
    // lock.
    notices = telephony.take_radio_notices(*client, next);
    handler = client->handler;
    context = client->context;
    now = telephony.now_ms();
  }
  for (const auto& notice : notices) handler(notice, context);
  if (!next) return;
  // Both times are unsigned, so a due time already passed would wrap in the subtraction below; a
  // wake message is posted instead. With next at 5000 and now at 3000 the timer is set to 2000 ms.
  if (*next <= now) {
    PostMessageW(window, kWakeMessage, 0, 0);
    return;
  }
  SetTimer(window, kNoticeTimer, static_cast<UINT>(*next - now), nullptr);
}

LRESULT window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case kWakeMessage: deliver(window); return 0;
    case WM_TIMER:
      if (wparam == kNoticeTimer) deliver(window);
      return 0;
    default: return DefWindowProcW(window, message, wparam, lparam);
  }
}

HWND create_window() {
  WNDCLASSW c{};
  c.lpfnWndProc = window_procedure;
  c.lpszClassName = kWindowClass;
  // A second client in the same process finds the class already registered, which counts as
  // success. After another error the result is null and radio_open returns 0.
  if (!RegisterClassW(&c) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return nullptr;
  return CreateWindowExW(0, kWindowClass, u"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                         nullptr);
}

// Runs `step` on the network's calls for a live client; traces and tells the clients.
template <typename Step>
CallRefusal call_step(DWORD client, Step step) {
  RadioCall call;
  std::vector<HWND> windows;
  CallRefusal refusal = CallRefusal::None;
  {
    std::lock_guard lock(call.telephony.lock());
    // A handle that names no client of this process gets the same refusal as a missing call.
    if (!call.telephony.radio_client(client, call.process)) return CallRefusal::NoCall;
    call.telephony.settle();
    const CallOutcome outcome = step(call.telephony.network(), call.telephony.now_ms());
    refusal = outcome.refusal;
    // A refused step tells nobody: the window list stays empty and wake has nothing to post.
    if (outcome.ok()) call.telephony.call_step(outcome.change, windows);
  }
  wake(windows);
  return refusal;
}

}  // namespace

DWORD radio_open(RadioHandler handler, void* context) {
  RadioCall call;
  if (!handler) return 0;
  HWND window = create_window();
  if (!window) return 0;
  std::vector<HWND> windows;
  DWORD handle = 0;
  {
    std::lock_guard lock(call.telephony.lock());
    RadioClient client;
    client.process = call.process;
    client.window = window;
    client.handler = handler;
    client.context = context;
    handle = call.telephony.add_radio_client(std::move(client), windows);
    call.telephony.trace("radio.open", {{"client", std::to_string(handle)}});
  }
  // deliver finds its client through this value, so it is set before this thread can dispatch a
  // wake message. One posted earlier by another thread waits in the queue until then.
  SetWindowLongW(window, GWL_USERDATA, static_cast<LONG_PTR>(handle));
  wake(windows);
  return handle;
}

void radio_close(DWORD client) {
  RadioCall call;
  HWND window = nullptr;
  {
    std::lock_guard lock(call.telephony.lock());
    RadioClient* found = call.telephony.radio_client(client, call.process);
    if (!found) return;
    // Taken out before the client is removed, since the record should not be used after that; the
    // window itself is dealt with once the lock is released.
    window = found->window;
    call.telephony.remove_radio_client(client);
    call.telephony.trace("radio.close", {{"client", std::to_string(client)}});
  }
  SetWindowLongW(window, GWL_USERDATA, 0);
  // DestroyWindow works only on the thread that created the window. From another thread WM_CLOSE
  // is posted, and its default handling destroys the window on the owning thread.
  if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId())
    DestroyWindow(window);
  else
    PostMessageW(window, WM_CLOSE, 0, 0);
}

CallRefusal radio_dial(DWORD client, std::u16string_view number) {
  // The lambda runs before call_step returns, so capturing the view by reference is enough; the
  // text is copied into a string for the call.
  return call_step(client, [&](CellularNetwork& network, std::uint64_t now) {
    return network.calls().dial(std::u16string(number), network.registered(), now);
  });
}

CallRefusal radio_answer(DWORD client) {
  return call_step(client, [](CellularNetwork& network, std::uint64_t now) {
    return network.calls().answer(CallSide::Handset, now);
  });
}

CallRefusal radio_hang_up(DWORD client) {
  return call_step(client, [](CellularNetwork& network, std::uint64_t) {
    auto& calls = network.calls();
    // The state is read and acted on under the one lock that call_step holds, so a ringing call
    // cannot be answered in between. A dialled or active call goes to end, which also gives NoCall
    // when there is none.
    if (calls.state() == CallState::Ringing) return calls.reject(CallSide::Handset);
    return calls.end(CallSide::Handset);
  });
}

std::optional<Call> radio_current_call(DWORD client) {
  RadioCall call;
  std::lock_guard lock(call.telephony.lock());
  if (!call.telephony.radio_client(client, call.process)) return std::nullopt;
  // The copy is made while the lock is still held. Null can mean an unknown client as well as no
  // call.
  return call.telephony.network().calls().current();
}

}  // namespace ppc::telephony
