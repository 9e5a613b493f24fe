/*
 * Lets a check look only at what happened since it began. Mark_trace records an ordinary event,
 * events_since_mark copies what follows the latest one, and find_events filters that copy.
 */
#include "kernel/TraceLevers.h"

#include "kernel/Device.h"

namespace ppc::kernel {

namespace {

constexpr char kMark[] = "trace.mark";

}  // namespace

void mark_trace(Device& device) { device.trace().record(kMark, {}); }

std::vector<TraceEvent> events_since_mark(Device& device) {
  std::vector<TraceEvent> all = device.trace().events();
  std::size_t start = 0;
  // i stays one above the index tested, so the unsigned counter can stop at 0. With five events
  // and the mark at index 2, i is 3 and the result holds indexes 3 and 4.
  for (std::size_t i = all.size(); i > 0; --i) {
    if (all[i - 1].kind == kMark) {
      start = i;
      break;
    }
  }
  return std::vector<TraceEvent>(all.begin() + static_cast<std::ptrdiff_t>(start), all.end());
}

std::vector<TraceEvent> find_events(Device& device, const std::string& kind,
                                    const FieldValues& fields) {
  std::vector<TraceEvent> out;
  for (auto& event : events_since_mark(device)) {
    if (event.kind != kind) continue;
    bool all = true;
    // Each wanted pair must occur in the event; its other fields are ignored, and an empty list
    // accepts every event of the kind.
    for (const auto& [name, value] : fields) {
      bool found = false;
      for (const auto& [key, have] : event.fields)
        if (key == name && have == value) found = true;
      if (!found) {
        all = false;
        break;
      }
    }
    if (all) out.push_back(std::move(event));
  }
  return out;
}

}  // namespace ppc::kernel
