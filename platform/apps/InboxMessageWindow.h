// The Inbox's message window: one received message, shown in front of the list.
#pragma once

#include "pim/PimStore.h"
#include "ppc/user.h"

namespace ppc::apps {

// Shows the message in the message window (created on first use, reused after), in front.
void show_message_window(HWND inbox, const pim::TextMessage& message);

}  // namespace ppc::apps
