// The hidden window through which the telephony API calls an application's callback: created
// on the thread that called lineInitializeEx, so the callback runs while that thread dispatches
// its messages. A timer on it fires when the network's answer to the application's earliest
// outstanding request is due; the answers are then handed to the callback as LINE_REPLY.
#pragma once

#include "ppc/types.h"

namespace ppc::telephony {

HWND create_tapi_window();
// From any thread of the application's process.
void destroy_tapi_window(HWND window);
// A request was sent: sets the window's timer for the earliest answer due.
void arm_tapi_window(HWND window);

}  // namespace ppc::telephony
