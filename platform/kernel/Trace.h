// The device's trace: a record, stamped with virtual time, of what a tester wants to see
// (program starts and exits, and whatever the other layers add: windows, icons, message boxes,
// telephony requests, ...). Tests read it; the handset program writes it as JSON Lines.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// Trace fields are UTF-8; device text goes in through to_utf8.
#include "kernel/LockOrder.h"
#include "kernel/Utf.h"

namespace ppc::kernel {

struct TraceEvent {
  std::uint64_t time_ms = 0;
  std::string kind;  // dotted name, e.g. "process.start"
  std::vector<std::pair<std::string, std::string>> fields;

  // The value of a field, or an empty string.
  std::string field(const std::string& name) const;
  std::string to_json() const;
};

class Trace {
 public:
  using TimeSource = std::function<std::uint64_t()>;
  explicit Trace(TimeSource now) : now_(std::move(now)) {}

  void record(std::string kind, std::vector<std::pair<std::string, std::string>> fields = {});

  std::vector<TraceEvent> events() const;
  std::vector<TraceEvent> events_of(const std::string& kind) const;
  // Every event is also written to this stream as one JSON line (null to stop); with
  // `earlier_too` the events recorded before it are written first.
  void set_sink(std::ostream* sink, bool earlier_too = false);
  void clear();

 private:
  TimeSource now_;
  // The innermost lock: nothing is taken inside it (kernel/LockOrder.h).
  mutable OrderedMutex mutex_{LockRank::Trace};
  std::vector<TraceEvent> events_;
  std::ostream* sink_ = nullptr;
};

}  // namespace ppc::kernel
