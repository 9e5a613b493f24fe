/*
 * Hands out the stored text messages in reverse store order, working on a copy, and marks single
 * ones read by id.
 */
#include "pim/Messages.h"

#include <algorithm>

#include "kernel/KernelApi.h"
#include "pim/Pim.h"

namespace ppc::pim {

std::vector<TextMessage> received_messages() {
  kernel::ApiCall call;
  auto messages = current_pim().messages();
  std::reverse(messages.begin(), messages.end());
  return messages;
}

void mark_message_read(std::int64_t id) {
  kernel::ApiCall call;
  current_pim().mark_read(id);
}

}  // namespace ppc::pim
