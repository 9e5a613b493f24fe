/*
 * Turns on and off changes into timed pulses, with the state and its trace record handled under
 * one mutex.
 */
#include "hw/Vibrator.h"

#include <string>

#include "kernel/Trace.h"

namespace ppc::hw {

void Vibrator::set(bool on, std::uint64_t now_ms) {
  std::lock_guard lock(mutex_);
  // Repeating a state must not restart the pulse: on at 1000, on again at 1200 and off at 1500
  // gives 500 ms.
  if (on == on_) return;
  on_ = on;
  if (on) {
    on_since_ = now_ms;
    trace_.record("vibrator", {{"state", "on"}});
  } else {
    last_pulse_ = now_ms - on_since_;
    ++pulses_;
    trace_.record("vibrator", {{"state", "off"}, {"ms", std::to_string(*last_pulse_)}});
  }
}

bool Vibrator::on() const {
  std::lock_guard lock(mutex_);
  return on_;
}

std::optional<std::uint64_t> Vibrator::last_pulse_ms() const {
  std::lock_guard lock(mutex_);
  return last_pulse_;
}

std::uint64_t Vibrator::pulses() const {
  std::lock_guard lock(mutex_);
  return pulses_;
}

}  // namespace ppc::hw
