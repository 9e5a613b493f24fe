// The radio's interface for the program that runs the handset's calls (the phone program): it
// places, answers and ends calls, and it is told what the radio and the network report:
//
//   - Registered: the radio has registered with the network after it was switched on;
//   - ServicesReady: the SIM and the network's services (phone book, supplementary services)
//     are ready, a little after the registration;
//   - ForwardingChanged: the network's call forwarding was changed from outside (the operator,
//     another handset); a change the handset asked for is answered by its request instead;
//   - Call: a step of a call (it rings, is dialled, answered, rejected, ended or dropped).
//
// The radio needs kStartupReportMs after the device is switched on before it reports its
// registration (queries are answered from the start); switched on later by the driver, it
// reports at once. A client opened after those reports gets them again when it opens.
//
// Notices reach the client's handler on the thread that opened it, through a hidden window of
// that thread, while the thread dispatches its messages, in the order the radio made them.
#pragma once

#include <optional>
#include <string_view>

#include "telephony/NetworkCalls.h"

namespace ppc::telephony {

inline constexpr std::uint64_t kStartupReportMs = 20'000;
inline constexpr std::uint64_t kServicesReadyAfterMs = 3'000;

struct RadioNotice {
  enum class Kind { Registered, ServicesReady, ForwardingChanged, Call };
  Kind kind = Kind::Registered;
  CallChange change;  // for Kind::Call
};

using RadioHandler = void (*)(const RadioNotice& notice, void* context);

// On a simulated thread. 0 when the client cannot be opened.
DWORD radio_open(RadioHandler handler, void* context);
void radio_close(DWORD client);
// Dials `number`; its steps arrive as notices.
CallRefusal radio_dial(DWORD client, std::u16string_view number);
// Answers the ringing call.
CallRefusal radio_answer(DWORD client);
// Ends the call that is up (a ringing one is rejected).
CallRefusal radio_hang_up(DWORD client);
// The call that is up, or null.
std::optional<Call> radio_current_call(DWORD client);

}  // namespace ppc::telephony
