// The control panel's Phone page (cplmain.cpl page 20): the handset's call-forwarding settings.
// The program keeps a hidden top-level window of class "CPL_Phone" for as long as the page is up,
// and the page itself is a full-screen "Dialog" titled "Phone" with the title-bar OK button:
//
//   4551 check box "Forward all incoming phone calls"   4553 its number ("sbedit")
//   "Forward phone calls only if:"
//   4555 check box "Unavailable:"                      4556 its number ("sbedit")
//   4560 check box "Busy:"                             4561 its number ("sbedit")
//   4562 check box "No answer:"                        4563 its number ("sbedit")
//
// The page shows the forwarding the network reports when it opens. OK (IDOK) sends the ticked
// conditions with their numbers to the network through the telephony API (forwarding all calls
// goes alone; nothing ticked cancels all forwarding), waits for the network's answer, tells the
// phone program (message 32774, wParam 1 when unconditional forwarding is now on, else 2,
// lParam 0) and closes. A request the network turns down is reported in a message box and the
// page stays open. Cancel closes without a change. "sbedit" is the handset's number box, an edit
// control for dial strings.
#pragma once

#include <string>

#include "ppc/types.h"

namespace ppc::apps {

inline constexpr int kPhonePage = 20;
inline constexpr char16_t kPhoneSettingsClass[] = u"CPL_Phone";
inline constexpr char16_t kNumberBoxClass[] = u"sbedit";

enum : int {
  kForwardAllCheck = 4551,
  kForwardAllNumber = 4553,
  kForwardUnreachableCheck = 4555,
  kForwardUnreachableNumber = 4556,
  kForwardBusyCheck = 4560,
  kForwardBusyNumber = 4561,
  kForwardNoAnswerCheck = 4562,
  kForwardNoAnswerNumber = 4563,
};

// Runs the page until it is closed; the control panel's exit code.
DWORD run_phone_settings();

}  // namespace ppc::apps
