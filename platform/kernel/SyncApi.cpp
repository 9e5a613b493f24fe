// Waits, mutexes, events, critical sections and interlocked operations.
#include <atomic>

#include "kernel/KernelApi.h"
#include "kernel/SyncObjects.h"
#include "kernel/Text.h"
#include "kernel/Wait.h"
#include "ppc/kernel.h"

using ppc::kernel::ApiCall;
using ppc::kernel::Event;
using ppc::kernel::Mutex;

// Forwards as a one-handle wait, so the argument and handle checks exist once, in
// WaitForMultipleObjects.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
  ApiCall call;
  // This runs before the handle array is read, because the loop below indexes it up to count.
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
    call.fail(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  // Holding a shared pointer to each object keeps them all alive for the whole wait, even if
  // another thread closes a handle meanwhile.
  std::vector<std::shared_ptr<ppc::kernel::Object>> objects;
  for (DWORD i = 0; i < count; ++i) {
    auto object = call.process().handle(handles[i]);
    // One bad or non-waitable handle fails the whole call before the wait begins, so no object has
    // been consumed by then.
    if (!object || !object->waitable()) {
      call.fail(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    objects.push_back(std::move(object));
  }
  return ppc::kernel::wait_for_objects(call.lock, call.self, objects, waitAll != FALSE,
                                       milliseconds);
}

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCWSTR name) {
  ApiCall call;
  std::u16string mutex_name = ppc::kernel::from_wide(name);
  if (!mutex_name.empty()) {
    if (auto existing = call.device.find_named(mutex_name)) {
      // Mutexes and events are looked up by name through the same find_named, so the object found
      // may be of another type. That counts as an error; no second object is created under the
      // name.
      auto mutex = std::dynamic_pointer_cast<Mutex>(existing);
      if (!mutex) {
        call.fail(ERROR_INVALID_HANDLE);
        return nullptr;
      }
      HANDLE handle = call.process().add_handle(mutex);
      // The handle is valid here: fail only records the code by which the caller learns that it
      // opened an existing mutex. initialOwner has no effect on this path.
      call.fail(ERROR_ALREADY_EXISTS);
      return handle;
    }
  }
  auto mutex = std::make_shared<Mutex>(mutex_name);
  if (!mutex_name.empty()) call.device.add_named(mutex_name, mutex);
  // On a fresh mutex, consume makes the caller the owner with a count of 1, so the creator must
  // release it once before other threads can take it.
  if (initialOwner) mutex->consume(call.self);
  HANDLE handle = call.process().add_handle(mutex);
  call.fail(ERROR_SUCCESS);
  return handle;
}

BOOL ReleaseMutex(HANDLE handle) {
  ApiCall call;
  auto mutex = std::dynamic_pointer_cast<Mutex>(call.process().handle(handle));
  if (!mutex) {
    call.fail(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Release fails for a thread that is not the owner. For the owner it undoes one acquisition:
  // with a count of 2 it leaves 1, returns TRUE, and the mutex stays owned.
  if (!mutex->release(call.self)) {
    call.fail(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return TRUE;
}

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR name) {
  ApiCall call;
  std::u16string event_name = ppc::kernel::from_wide(name);
  if (!event_name.empty()) {
    if (auto existing = call.device.find_named(event_name)) {
      auto event = std::dynamic_pointer_cast<Event>(existing);
      if (!event) {
        call.fail(ERROR_INVALID_HANDLE);
        return nullptr;
      }
      HANDLE handle = call.process().add_handle(event);
      // As with mutexes, this reports an existing object along with a usable handle; manualReset
      // and initialState are ignored and the event keeps its own settings.
      call.fail(ERROR_ALREADY_EXISTS);
      return handle;
    }
  }
  auto event = std::make_shared<Event>(event_name, manualReset != FALSE, initialState != FALSE);
  if (!event_name.empty()) call.device.add_named(event_name, event);
  call.fail(ERROR_SUCCESS);
  return call.process().add_handle(event);
}

static BOOL set_event_state(HANDLE handle, bool signaled) {
  ApiCall call;
  auto event = std::dynamic_pointer_cast<Event>(call.process().handle(handle));
  if (!event) {
    call.fail(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  event->set(signaled);
  // The new state must be in place before the wake, since woken threads test the event again. A
  // reset makes no wait succeed, so it wakes nobody.
  if (signaled) ppc::kernel::signal_waiters(*event);
  return TRUE;
}

BOOL SetEvent(HANDLE handle) { return set_event_state(handle, true); }
BOOL ResetEvent(HANDLE handle) { return set_event_state(handle, false); }

namespace {

// A critical section is a private mutex that no handle names.
struct CriticalSectionImpl {
  std::shared_ptr<Mutex> mutex = std::make_shared<Mutex>(u"");
};

}  // namespace

void InitializeCriticalSection(CRITICAL_SECTION* section) {
  // The section owns this allocation until DeleteCriticalSection frees it.
  if (section) section->impl = new CriticalSectionImpl();
}

void DeleteCriticalSection(CRITICAL_SECTION* section) {
  if (!section) return;
  delete static_cast<CriticalSectionImpl*>(section->impl);
  // Clearing the pointer makes a repeated delete act on null, which does nothing.
  section->impl = nullptr;
}

// The section must be initialised, since impl is dereferenced at once. The owner can enter again
// without blocking: signaled_for accepts the owner and consume raises the count, so each enter
// needs its own leave.
void EnterCriticalSection(CRITICAL_SECTION* section) {
  ApiCall call;
  auto* impl = static_cast<CriticalSectionImpl*>(section->impl);
  std::vector<std::shared_ptr<ppc::kernel::Object>> objects{impl->mutex};
  ppc::kernel::wait_for_objects(call.lock, call.self, objects, false, INFINITE);
}

void LeaveCriticalSection(CRITICAL_SECTION* section) {
  ApiCall call;
  static_cast<CriticalSectionImpl*>(section->impl)->mutex->release(call.self);
}

LONG InterlockedIncrement(LONG volatile* value) {
  // fetch_add returns the old value, so adding 1 gives the new one: 4 becomes 5 and 5 is returned.
  // The atomic operation needs no kernel lock.
  return std::atomic_ref<LONG>(*const_cast<LONG*>(value)).fetch_add(1) + 1;
}

LONG InterlockedDecrement(LONG volatile* value) {
  return std::atomic_ref<LONG>(*const_cast<LONG*>(value)).fetch_sub(1) - 1;
}

LONG InterlockedExchange(LONG volatile* target, LONG value) {
  return std::atomic_ref<LONG>(*const_cast<LONG*>(target)).exchange(value);
}

LONG InterlockedCompareExchange(LONG volatile* target, LONG exchange, LONG comparand) {
  // On failure compare_exchange_strong stores the current value in comparand, and on success
  // comparand already equals it, so returning comparand gives the initial value either way. With
  // target 5 and comparand 3, target stays 5 and 5 is returned.
  std::atomic_ref<LONG>(*const_cast<LONG*>(target)).compare_exchange_strong(comparand, exchange);
  return comparand;
}
