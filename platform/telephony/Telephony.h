// One device's telephony: its cellular network, the line devices it offers, and the
// applications and open lines of the telephony API. The state is guarded by one lock of its own,
// held only for short bookkeeping. It is taken after the kernel lock when both are needed (the
// process-exit hook runs under the kernel lock), so no platform call is made while holding it.
//
// The network's configuration and forwarding table belong to the device image: they are kept
// in the registry under HKEY_LOCAL_MACHINE\Comm\Cellular\Simulator, read when the device opens
// and written after every change, so that a change made before boot prepares the device.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ppc/module.h"
#include "ppc/tapi.h"
#include "telephony/CellularNetwork.h"
#include "telephony/Radio.h"

namespace ppc::kernel {
class Device;
}

namespace ppc::telephony {

inline constexpr DWORD kApiVersionLow = 0x00010004u;
inline constexpr DWORD kApiVersionHigh = 0x00020000u;
inline constexpr DWORD kExtVersion = 0x00010000u;
inline constexpr char16_t kConfigKey[] = u"Comm\\Cellular\\Simulator";
// Posted to a radio client's hidden window: notices are waiting.
inline constexpr UINT kRadioWakeMessage = 0x0400 + 0x101;  // WM_USER + 0x101

struct LineApp {
  HLINEAPP handle = 0;
  DWORD process = 0;
  LINECALLBACK callback = nullptr;
  HWND window = nullptr;  // the hidden window the callback is called from
};

struct OpenLine {
  HLINE handle = 0;
  HLINEAPP app = 0;
  DWORD process = 0;
  DWORD device_id = 0;
  DWORD_PTR callback_instance = 0;
  int status_queries = 0;  // lineGetAddressStatus calls on this line
};

// A program that opened the radio (telephony/Radio.h), with the notices it has not been given.
struct RadioClient {
  DWORD handle = 0;
  DWORD process = 0;
  HWND window = nullptr;  // the hidden window the handler is called from
  RadioHandler handler = nullptr;
  void* context = nullptr;
  std::vector<std::pair<std::uint64_t, RadioNotice>> notices;  // (due, notice), by due time
};

class Telephony {
 public:
  explicit Telephony(kernel::Device& device);
  Telephony(const Telephony&) = delete;
  Telephony& operator=(const Telephony&) = delete;

  std::mutex& lock() { return mutex_; }
  kernel::Device& device() { return device_; }

  // --- Lock held ----------------------------------------------------------------------------
  CellularNetwork& network() { return network_; }
  // Answers the requests due by now, records the answers and keeps the new table.
  void settle();
  // Writes the network's configuration to the device image.
  void save();
  void trace(std::string kind, std::vector<std::pair<std::string, std::string>> fields);
  std::uint64_t now_ms() const;

  HLINEAPP add_app(LineApp app);
  LineApp* app(HLINEAPP handle, DWORD process);
  void remove_app(HLINEAPP handle);
  HLINE add_line(OpenLine line);
  OpenLine* line(HLINE handle, DWORD process);
  void remove_line(HLINE handle);

  // The radio's clients (TelephonyRadio.cpp). The functions that queue notices return the
  // windows to wake once the lock is released.
  DWORD add_radio_client(RadioClient client, std::vector<HWND>& wake);
  RadioClient* radio_client(DWORD handle, DWORD process);
  void remove_radio_client(DWORD handle);
  // The notices of the client due by now, in order; `next` is when the next one falls due.
  std::vector<RadioNotice> take_radio_notices(RadioClient& client,
                                              std::optional<std::uint64_t>& next);
  // A step of a call: traced, and told to every client.
  void call_step(const CallChange& change, std::vector<HWND>& wake);
  // Forwarding changed from outside: told to every client.
  void forwarding_changed(std::vector<HWND>& wake);
  // The radio's state was changed from `before`: registering again reports it to the
  // clients; losing the registration drops the call that is up.
  void radio_changed(RadioState before, std::vector<HWND>& wake);

 private:
  void queue_radio_notice(RadioClient& client, std::uint64_t due, RadioNotice notice,
                          std::vector<HWND>& wake);
  void queue_startup_reports(RadioClient& client, std::vector<HWND>& wake);

  void process_ended(DWORD process);
  void load();

  kernel::Device& device_;
  // Taken inside the kernel lock, around the registry's and the trace's (kernel/LockOrder.h).
  std::mutex mutex_;
  CellularNetwork network_;
  std::map<HLINEAPP, LineApp> apps_;
  std::map<HLINE, OpenLine> lines_;
  std::map<DWORD, RadioClient> radio_clients_;
  DWORD next_radio_client_ = 0x00030001u;
  // When the radio reports its registration and its services (see Radio.h).
  std::uint64_t registered_report_ms_ = 0;
  std::uint64_t services_report_ms_ = 0;
  DWORD next_app_ = 0x00010001u;
  DWORD next_line_ = 0x00020001u;
};

// The telephony of the calling simulated thread's device.
Telephony& current_telephony();

// The descriptor of the built-in cellcore.dll.
const PpcModuleInfo& cellcore_module_info();

}  // namespace ppc::telephony
