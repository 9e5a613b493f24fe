// The driver's levers on the trace: a mark that later checks start from, and the search for an
// event of a kind with given fields. The mark is itself an event ("trace.mark"), so a trace
// written as JSON Lines shows where each check began.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "kernel/Trace.h"

namespace ppc::kernel {

class Device;

// Records "trace.mark".
void mark_trace(Device& device);

// The events after the last mark, or every event when there is none.
std::vector<TraceEvent> events_since_mark(Device& device);

using FieldValues = std::vector<std::pair<std::string, std::string>>;

// The events since the mark of that kind whose fields hold every given value exactly.
std::vector<TraceEvent> find_events(Device& device, const std::string& kind,
                                    const FieldValues& fields);

}  // namespace ppc::kernel
