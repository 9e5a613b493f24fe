/*
 * Swaps the procedures of three windows for probes that forward each message to the saved
 * original. A probe looks at the mode in `probe` and at the message, and either forwards it
 * plainly or runs the original inside a `Collecting` scope and then updates `counts`.
 * `install_probes` has to succeed first: it fills the window handles and originals that the probes
 * and `invalidate_today` use. The mode, the armed flag and the counters are atomics because the
 * windows' threads touch them while a driver on another thread may set or read them.
 */
#include "measure/Probes.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_START_INSTRUMENTATION
// Without the header the macros expand to nothing: `Collecting` then only tracks depth, and
// `under_callgrind` returns false.
#define RUNNING_ON_VALGRIND 0
#endif

#include "ppc/today.h"
#include "ppc/user.h"
#include "ppc/windowstyles.h"

namespace bench {

std::atomic<Probe> probe{Probe::None};
std::atomic<bool> paint_armed{false};
ProbeCounts counts;

namespace {

constexpr UINT_PTR kStatusSteadyTimer = 911;
constexpr UINT_PTR kWatchTimer = 912;
constexpr UINT_PTR kStatusFastTimer = 913;

HWND host_window, item_window, resident_window;
WNDPROC host_original, item_original, resident_original;

// A handler may cause another probed message on the same thread (the item's erase inside its
// paint): collection switches only on the outermost one.
thread_local int depth = 0;

class Collecting {
 public:
  Collecting() {
    // The macro flips the state instead of setting it, so a nested flip would stop collection in
    // mid-handler. A paint takes depth from 0 to 1 and flips; an erase inside it goes to 2 and
    // back without flipping.
    if (depth++ == 0) CALLGRIND_TOGGLE_COLLECT;
  }
  ~Collecting() {
    if (--depth == 0) CALLGRIND_TOGGLE_COLLECT;
  }
  // A copy would lower `depth` on destruction without having raised it.
  Collecting(const Collecting&) = delete;
  Collecting& operator=(const Collecting&) = delete;
};

bool is_paint_message(UINT message) { return message == WM_PAINT || message == WM_ERASEBKGND; }

LRESULT pass_measured(WNDPROC original, HWND w, UINT m, WPARAM wp, LPARAM lp) {
  // Lives until the original procedure has returned, so the callers' counter updates fall outside
  // the collected part.
  Collecting collecting;
  return CallWindowProcW(original, w, m, wp, lp);
}

// One repaint is the screen's paint and the item's: once both are done the probes disarm, so
// that a later repaint the device makes by itself is not counted with it.
void painted(std::atomic<long>& mine, const std::atomic<long>& other) {
  // `fetch_add` gives the old value, hence the + 1. From 0 and 0, the screen's paint tests 1 <= 0
  // and stays armed; the item's then tests 1 <= 1 and disarms. Adding before loading means that of
  // two paints ending together at least one sees the other.
  if (mine.fetch_add(1) + 1 <= other.load()) paint_armed = false;
}

LRESULT host_probe(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  // Read once, so a mode change while the handler runs cannot split one message between two modes.
  const Probe now = probe.load();
  if (now == Probe::Paint && paint_armed.load() && is_paint_message(m)) {
    const LRESULT result = pass_measured(host_original, w, m, wp, lp);
    if (m == WM_PAINT) painted(counts.host_paints, counts.item_paints);
    return result;
  }
  if (now == Probe::IdlePaint && is_paint_message(m)) {
    const LRESULT result = pass_measured(host_original, w, m, wp, lp);
    if (m == WM_PAINT) counts.host_paints.fetch_add(1);
    return result;
  }
  const LRESULT result = CallWindowProcW(host_original, w, m, wp, lp);
  // A WM_PAINT gets here in Paint mode only if the flag was off on entry.
  if (now == Probe::Paint && m == WM_PAINT) counts.unarmed_host_paints.fetch_add(1);
  return result;
}

LRESULT item_probe(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  const Probe now = probe.load();
  if (now == Probe::Refresh && m == WM_TODAYCUSTOM_QUERYREFRESHCACHE) {
    const LRESULT changed = pass_measured(item_original, w, m, wp, lp);
    counts.calls.fetch_add(1);
    if (changed) counts.changed.fetch_add(1);
    return changed;
  }
  if (now == Probe::Paint && paint_armed.load() && is_paint_message(m)) {
    const LRESULT result = pass_measured(item_original, w, m, wp, lp);
    if (m == WM_PAINT) painted(counts.item_paints, counts.host_paints);
    return result;
  }
  if (now == Probe::IdlePaint && is_paint_message(m)) {
    const LRESULT result = pass_measured(item_original, w, m, wp, lp);
    if (m == WM_PAINT) counts.item_paints.fetch_add(1);
    return result;
  }
  return CallWindowProcW(item_original, w, m, wp, lp);
}

LRESULT resident_probe(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  const Probe now = probe.load();
  // Both status timers add to the same `calls`; other timers are forwarded unmeasured.
  if (m == WM_TIMER &&
      ((now == Probe::Watch && wp == kWatchTimer) ||
       (now == Probe::Status && (wp == kStatusSteadyTimer || wp == kStatusFastTimer)))) {
    const LRESULT result = pass_measured(resident_original, w, m, wp, lp);
    counts.calls.fetch_add(1);
    return result;
  }
  return CallWindowProcW(resident_original, w, m, wp, lp);
}

// Returns the procedure that was in place, which the probe must forward to; null means the swap
// failed.
WNDPROC replace(HWND window, WNDPROC probe_procedure) {
  return reinterpret_cast<WNDPROC>(
      SetWindowLongW(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(probe_procedure)));
}

bool class_is(HWND window, const char16_t* name) {
  WCHAR text[64] = {};
  GetClassNameW(window, text, 64);
  return std::u16string_view(text) == name;
}

}  // namespace

bool install_probes() {
  host_window = FindWindowW(u"DesktopExplorerWindow", nullptr);
  resident_window = FindWindowW(u"__KIVOPLUS__", nullptr);
  item_window = nullptr;
  // Looks at direct children only, and the last match wins.
  for (HWND child = host_window ? GetWindow(host_window, GW_CHILD) : nullptr; child;
       child = GetWindow(child, GW_HWNDNEXT))
    if (class_is(child, u"MOBRAToday")) item_window = child;
  // Tested before the first swap, so a missing window leaves all three procedures as they were.
  if (!host_window || !item_window || !resident_window) return false;
  host_original = replace(host_window, host_probe);
  item_original = replace(item_window, item_probe);
  resident_original = replace(resident_window, resident_probe);
  return host_original && item_original && resident_original;
}

void invalidate_today() {
  // TRUE asks for a background erase too, which makes WM_ERASEBKGND part of the measured repaint.
  // Both windows are invalidated because `painted` disarms only after a paint of each.
  InvalidateRect(host_window, nullptr, TRUE);
  InvalidateRect(item_window, nullptr, TRUE);
}

bool under_callgrind() { return RUNNING_ON_VALGRIND != 0; }

void start_instrumentation() { CALLGRIND_START_INSTRUMENTATION; }

}  // namespace bench
