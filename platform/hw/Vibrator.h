// The vibrator, which the notification-LED driver exposes as its LED 1 (LED 0 is the green
// notification light). It is on or off; each change is traced with its virtual time, and the
// length of the last pulse (on to off) is kept for the levers.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>

namespace ppc::kernel {
class Trace;
}

namespace ppc::hw {

class Vibrator {
 public:
  explicit Vibrator(kernel::Trace& trace) : trace_(trace) {}

  // `now_ms` is the device's virtual time.
  void set(bool on, std::uint64_t now_ms);
  bool on() const;
  // The last finished pulse's length in ms; null before the first.
  std::optional<std::uint64_t> last_pulse_ms() const;
  std::uint64_t pulses() const;

 private:
  kernel::Trace& trace_;
  mutable std::mutex mutex_;
  bool on_ = false;
  std::uint64_t on_since_ = 0;
  std::optional<std::uint64_t> last_pulse_;
  std::uint64_t pulses_ = 0;
};

}  // namespace ppc::hw
