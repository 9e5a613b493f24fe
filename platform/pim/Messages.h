// The received text messages as the messaging program reads them (on a simulated thread: each
// call takes the kernel lock like a platform call).
#pragma once

#include <vector>

#include "pim/PimStore.h"

namespace ppc::pim {

// Newest first.
std::vector<TextMessage> received_messages();
void mark_message_read(std::int64_t id);

}  // namespace ppc::pim
