/*
 * Stores stamped events in memory and, when a sink is set, writes each one as a line of JSON. The
 * mutex guards both the list and the sink, so lines appear in the order of the list. Readers get
 * copies, which they can walk without the lock.
 */
#include "kernel/Trace.h"

#include "kernel/Utf.h"

#include <cstdio>

namespace ppc::kernel {

namespace {

void append_json_string(std::string& out, const std::string& s) {
  out += '"';
  // Reading bytes as unsigned keeps those of multi-byte UTF-8 characters above 0x20, so they pass
  // through unchanged instead of being escaped as control characters.
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

}  // namespace

std::string TraceEvent::field(const std::string& name) const {
  // The first match wins if a name occurs twice, and an absent field looks the same as an empty
  // one.
  for (const auto& [key, value] : fields)
    if (key == name) return value;
  return {};
}

std::string TraceEvent::to_json() const {
  std::string out = "{\"t\":" + std::to_string(time_ms) + ",\"kind\":";
  append_json_string(out, kind);
  for (const auto& [key, value] : fields) {
    out += ',';
    append_json_string(out, key);
    out += ':';
    append_json_string(out, value);
  }
  out += '}';
  return out;
}

void Trace::record(std::string kind, std::vector<std::pair<std::string, std::string>> fields) {
  // The clock is read before the lock is taken, because nothing may be taken inside this mutex.
  TraceEvent event{now_(), std::move(kind), std::move(fields)};
  std::lock_guard lock(mutex_);
  // The line must be written before the event is moved into the list, which empties it.
  if (sink_) *sink_ << event.to_json() << '\n' << std::flush;
  events_.push_back(std::move(event));
}

std::vector<TraceEvent> Trace::events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

std::vector<TraceEvent> Trace::events_of(const std::string& kind) const {
  std::lock_guard lock(mutex_);
  std::vector<TraceEvent> out;
  for (const auto& e : events_)
    if (e.kind == kind) out.push_back(e);
  return out;
}

void Trace::set_sink(std::ostream* sink, bool earlier_too) {
  std::lock_guard lock(mutex_);
  // The raw pointer is kept, so the stream must outlive its use here. Replaying under the same
  // lock means no new event can slip in between the old ones.
  sink_ = sink;
  if (!sink_ || !earlier_too) return;
  for (const TraceEvent& event : events_) *sink_ << event.to_json() << '\n';
  *sink_ << std::flush;
}

void Trace::clear() {
  std::lock_guard lock(mutex_);
  events_.clear();
}

}  // namespace ppc::kernel
