/*
 * Binds a thread's message state to its thread object and id.
 */
#include "user/ThreadMessages.h"

#include "kernel/Thread.h"

namespace ppc::user {

ThreadMessages::ThreadMessages(kernel::Thread& thread)
    : thread_(&thread), thread_id_(thread.id()) {}

}  // namespace ppc::user
