// The telephony API's entry points. Each takes a scheduling point, then the telephony lock for
// its bookkeeping; window calls (the hidden window, its timers) are made without the lock.
#include <algorithm>
#include <cstring>

#include "kernel/Current.h"
#include "kernel/Device.h"
#include "kernel/Process.h"
#include "kernel/Text.h"
#include "ppc/tapi.h"
#include "ppc/user.h"
#include "telephony/Telephony.h"
#include "telephony/TapiWindow.h"

using ppc::telephony::ForwardEntry;
using ppc::telephony::LineApp;
using ppc::telephony::OpenLine;
using ppc::telephony::Telephony;

namespace {

// Opens an entry point. The comma expression puts the scheduling point before the lookup of the
// telephony object, and the process id is read last because members are initialised in declaration
// order. It does not take the lock: each entry point does that itself, around the part that needs
// it.
struct TapiCall {
  Telephony& telephony;
  DWORD process;
  TapiCall()
      : telephony((ppc::kernel::checkpoint(), ppc::telephony::current_telephony())),
        process(ppc::kernel::current_process().id()) {}
};

std::string hex(LONG code) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(code));
  return text;
}

bool version_supported(DWORD version) {
  return version >= ppc::telephony::kApiVersionLow && version <= ppc::telephony::kApiVersionHigh;
}

// Reported by lineGetDevCaps and enforced by lineOpen, so what is offered and what is accepted
// stay the same.
constexpr DWORD kLineMediaModes = LINEMEDIAMODE_INTERACTIVEVOICE | LINEMEDIAMODE_DATAMODEM;
constexpr DWORD kDevCapsFixedSize = sizeof(LINEDEVCAPS);
constexpr char16_t kProviderInfo[] = u"Cellular TSP";

// `offset` counts bytes from the start of the record. Nothing is bounded here, so callers first
// compare the record's total size with the size needed, terminator included.
void put_text(BYTE* record, DWORD offset, std::u16string_view text) {
  std::memcpy(record + offset, text.data(), text.size() * 2);
  std::memset(record + offset + text.size() * 2, 0, 2);
}

// Counts the terminator: "Cellular TSP" has 12 characters and takes 26 bytes.
DWORD text_bytes(std::u16string_view text) { return static_cast<DWORD>((text.size() + 1) * 2); }

// A forward list as the network takes it. Returns 0 or the LINEERR_ code that names the fault.
LONG read_forward_list(const LINEFORWARDLIST* list, std::vector<ForwardEntry>& entries) {
  // No list at all is valid and leaves `entries` empty.
  if (!list) return 0;
  const DWORD total = list->dwTotalSize;
  const DWORD count = list->dwNumEntries;
  constexpr DWORD kHeader = 2 * sizeof(DWORD);
  if (total < kHeader + sizeof(LINEFORWARD)) return LINEERR_STRUCTURETOOSMALL;
  // Dividing the space left, rather than multiplying the count, keeps a huge count from
  // overflowing. With a LINEFORWARD of 24 bytes, a total of 60 leaves 52 after the header, which
  // allows 2 entries and refuses 3.
  if (count == 0 || count > (total - kHeader) / sizeof(LINEFORWARD)) return LINEERR_INVALPARAM;
  const BYTE* base = reinterpret_cast<const BYTE*>(list);
  for (DWORD i = 0; i < count; ++i) {
    LINEFORWARD entry;
    std::memcpy(&entry, base + kHeader + i * sizeof(LINEFORWARD), sizeof entry);
    const auto condition = ppc::telephony::condition_of_mode(entry.dwForwardMode);
    if (!condition) return LINEERR_INVALPARAM;
    const DWORD size = entry.dwDestAddressSize;
    const DWORD offset = entry.dwDestAddressOffset;
    // Offsets count from the start of the list. Comparing the size with `total - offset`, once the
    // offset is known to be in range, avoids a sum that could wrap. With a total of 100 and an
    // offset of 90, a size of 10 passes and 12 is refused.
    if (size < 2 || size % 2 || offset > total || size > total - offset)
      return LINEERR_INVALADDRESS;
    std::u16string number;
    // The number ends at its first null or at the given size, so a terminator is optional. Joining
    // single bytes, low one first, also allows an odd offset.
    for (DWORD at = offset; at + 1 < offset + size; at += 2) {
      const char16_t c = static_cast<char16_t>(base[at] | base[at + 1] << 8);
      if (!c) break;
      number.push_back(c);
    }
    // A destination that holds just a terminator passes the size test but gives no number.
    if (number.empty()) return LINEERR_INVALADDRESS;
    entries.push_back({*condition, number});
  }
  return 0;
}

}  // namespace

// The window is made first so that the application's record can hold it; then the window is given
// the new handle, by which a delivery finds the record. The device count and version are written
// only on success, while the handle is set to 0 early so that later failures leave no stale one.
LONG lineInitializeEx(LPHLINEAPP lphLineApp, HINSTANCE, LINECALLBACK lpfnCallback,
                      LPCWSTR lpszFriendlyAppName, LPDWORD lpdwNumDevs, LPDWORD lpdwAPIVersion,
                      LPLINEINITIALIZEEXPARAMS params) {
  TapiCall call;
  if (!lphLineApp || !lpdwNumDevs || !lpdwAPIVersion || !params) return LINEERR_INVALPOINTER;
  *lphLineApp = 0;
  if (params->dwTotalSize < sizeof(LINEINITIALIZEEXPARAMS)) return LINEERR_STRUCTURETOOSMALL;
  // Only the hidden-window delivery is offered: the handset's programs all use it.
  if (params->dwOptions != LINEINITIALIZEEXOPTION_USEHIDDENWINDOW) return LINEERR_INVALPARAM;
  if (!lpfnCallback) return LINEERR_INVALPOINTER;
  HWND window = ppc::telephony::create_tapi_window();
  if (!window) return LINEERR_NOMEM;
  DWORD devices = 0;
  HLINEAPP handle = 0;
  {
    std::lock_guard lock(call.telephony.lock());
    // The leading 0 is filled in by add_app, which assigns the handle.
    handle = call.telephony.add_app({0, call.process, lpfnCallback, window});
    devices = static_cast<DWORD>(call.telephony.network().config().lines.size());
    call.telephony.trace(
        "telephony.initialize",
        {{"app", std::to_string(handle)},
         {"name", ppc::kernel::to_utf8(ppc::kernel::from_wide(lpszFriendlyAppName))},
         {"devices", std::to_string(devices)}});
  }
  // Done after the lock is released, since the kernel's lock must come before the telephony one.
  // No request can be outstanding yet, because the caller has not received its handle.
  SetWindowLongW(window, GWL_USERDATA, static_cast<LONG_PTR>(handle));
  params->dwNeededSize = sizeof(LINEINITIALIZEEXPARAMS);
  params->dwUsedSize = sizeof(LINEINITIALIZEEXPARAMS);
  *lphLineApp = handle;
  *lpdwNumDevs = devices;
  *lpdwAPIVersion = ppc::telephony::kApiVersionHigh;
  return 0;
}

// Open lines and unanswered requests go with the application in remove_app, so a caller need not
// close its lines first.
LONG lineShutdown(HLINEAPP hLineApp) {
  TapiCall call;
  HWND window = nullptr;
  {
    std::lock_guard lock(call.telephony.lock());
    LineApp* app = call.telephony.app(hLineApp, call.process);
    if (!app) return LINEERR_INVALAPPHANDLE;
    // Copied out now, because remove_app erases the record that `app` points to.
    window = app->window;
    call.telephony.remove_app(hLineApp);
    call.telephony.trace("telephony.shutdown", {{"app", std::to_string(hLineApp)}});
  }
  ppc::telephony::destroy_tapi_window(window);
  return 0;
}

LONG lineNegotiateAPIVersion(HLINEAPP hLineApp, DWORD dwDeviceID, DWORD dwAPILowVersion,
                             DWORD dwAPIHighVersion, LPDWORD lpdwAPIVersion,
                             LPLINEEXTENSIONID lpExtensionID) {
  TapiCall call;
  std::lock_guard lock(call.telephony.lock());
  if (!call.telephony.app(hLineApp, call.process)) return LINEERR_INVALAPPHANDLE;
  const auto& config = call.telephony.network().config();
  if (dwDeviceID >= config.lines.size()) return LINEERR_BADDEVICEID;
  if (!lpdwAPIVersion) return LINEERR_INVALPOINTER;
  // The highest version both sides may use is the caller's upper bound cut to ours. It must still
  // reach the caller's lower bound, so a range that starts above kApiVersionHigh is refused.
  const DWORD version = std::min(dwAPIHighVersion, ppc::telephony::kApiVersionHigh);
  // A device listed in fail_negotiate refuses whatever range is asked for.
  if (config.fail_negotiate.count(dwDeviceID) || dwAPILowVersion > dwAPIHighVersion ||
      version < dwAPILowVersion || !version_supported(version)) {
    call.telephony.trace("telephony.negotiate-failed", {{"device", std::to_string(dwDeviceID)}});
    return LINEERR_INCOMPATIBLEAPIVERSION;
  }
  *lpdwAPIVersion = version;
  if (lpExtensionID) *lpExtensionID = LINEEXTENSIONID{0x4D6F6272u, 0x43656C6Cu, 1, 0};
  return 0;
}

LONG lineNegotiateExtVersion(HLINEAPP hLineApp, DWORD dwDeviceID, DWORD dwAPIVersion,
                             DWORD dwExtLowVersion, DWORD dwExtHighVersion,
                             LPDWORD lpdwExtVersion) {
  TapiCall call;
  std::lock_guard lock(call.telephony.lock());
  if (!call.telephony.app(hLineApp, call.process)) return LINEERR_INVALAPPHANDLE;
  if (dwDeviceID >= call.telephony.network().config().lines.size()) return LINEERR_BADDEVICEID;
  if (!version_supported(dwAPIVersion)) return LINEERR_INCOMPATIBLEAPIVERSION;
  if (!lpdwExtVersion) return LINEERR_INVALPOINTER;
  using ppc::telephony::kExtVersion;
  // There is a single extension version, so the caller's range has to contain it.
  if (dwExtLowVersion > kExtVersion || dwExtHighVersion < kExtVersion)
    return LINEERR_INCOMPATIBLEEXTVERSION;
  *lpdwExtVersion = kExtVersion;
  return 0;
}

// Lays out the fixed part, the provider text and the line name in that order. When only the fixed
// part fits, the call still succeeds: the text offsets stay 0, and dwNeededSize tells the caller
// how much to allocate for a second call.
LONG lineGetDevCaps(HLINEAPP hLineApp, DWORD dwDeviceID, DWORD dwAPIVersion, DWORD dwExtVersion,
                    LPLINEDEVCAPS caps) {
  TapiCall call;
  std::lock_guard lock(call.telephony.lock());
  if (!call.telephony.app(hLineApp, call.process)) return LINEERR_INVALAPPHANDLE;
  const auto& config = call.telephony.network().config();
  if (dwDeviceID >= config.lines.size()) return LINEERR_BADDEVICEID;
  if (!version_supported(dwAPIVersion)) return LINEERR_INCOMPATIBLEAPIVERSION;
  if (dwExtVersion != 0 && dwExtVersion != ppc::telephony::kExtVersion)
    return LINEERR_INCOMPATIBLEEXTVERSION;
  if (!caps) return LINEERR_INVALPOINTER;
  const DWORD total = caps->dwTotalSize;
  if (total < kDevCapsFixedSize) return LINEERR_STRUCTURETOOSMALL;
  const std::u16string& name = config.lines[dwDeviceID];
  const DWORD provider_offset = kDevCapsFixedSize;
  const DWORD name_offset = provider_offset + text_bytes(kProviderInfo);
  // For a line named "Cellular Line" the texts take 26 and 28 bytes, so the record needs 54 bytes
  // beyond the fixed part.
  const DWORD needed = name_offset + text_bytes(name);

  BYTE* record = reinterpret_cast<BYTE*>(caps);
  // Clears the fixed part except its first DWORD, dwTotalSize, which is the caller's input.
  std::memset(record + sizeof(DWORD), 0, kDevCapsFixedSize - sizeof(DWORD));
  caps->dwNeededSize = needed;
  caps->dwUsedSize = kDevCapsFixedSize;
  caps->dwPermanentLineID = 0x100 + dwDeviceID;
  caps->dwStringFormat = STRINGFORMAT_UNICODE;
  caps->dwAddressModes = 1;
  caps->dwNumAddresses = 1;
  caps->dwBearerModes = 1;
  caps->dwMaxRate = 9600;
  caps->dwMediaModes = kLineMediaModes;
  caps->dwMaxNumActiveCalls = 1;
  if (total >= needed) {
    put_text(record, provider_offset, kProviderInfo);
    caps->dwProviderInfoOffset = provider_offset;
    caps->dwProviderInfoSize = text_bytes(kProviderInfo);
    put_text(record, name_offset, name);
    caps->dwLineNameOffset = name_offset;
    caps->dwLineNameSize = text_bytes(name);
    caps->dwUsedSize = needed;
  }
  return 0;
}

LONG lineOpen(HLINEAPP hLineApp, DWORD dwDeviceID, LPHLINE lphLine, DWORD dwAPIVersion,
              DWORD dwExtVersion, DWORD_PTR dwCallbackInstance, DWORD dwPrivileges,
              DWORD dwMediaModes, const LINECALLPARAMS*) {
  TapiCall call;
  std::lock_guard lock(call.telephony.lock());
  if (!call.telephony.app(hLineApp, call.process)) return LINEERR_INVALAPPHANDLE;
  auto& config = call.telephony.network().config();
  if (dwDeviceID >= config.lines.size()) return LINEERR_BADDEVICEID;
  if (!lphLine) return LINEERR_INVALPOINTER;
  *lphLine = 0;
  if (!version_supported(dwAPIVersion)) return LINEERR_INCOMPATIBLEAPIVERSION;
  if (dwExtVersion != 0 && dwExtVersion != ppc::telephony::kExtVersion)
    return LINEERR_INCOMPATIBLEEXTVERSION;
  // LINECALLPRIVILEGE_NONE is a bit of its own, so it is taken out before the test for unknown
  // bits. A plain 0 is refused, as it names no privilege at all.
  const DWORD privileges = dwPrivileges & ~LINECALLPRIVILEGE_NONE;
  if (dwPrivileges == 0 || privileges & ~(LINECALLPRIVILEGE_MONITOR | LINECALLPRIVILEGE_OWNER))
    return LINEERR_INVALCALLPRIVILEGE;
  // Media modes are checked only for an owner, who must name at least one and none that the line
  // does not offer.
  if ((dwPrivileges & LINECALLPRIVILEGE_OWNER) &&
      (dwMediaModes == 0 || (dwMediaModes & ~kLineMediaModes)))
    return LINEERR_INVALMEDIAMODE;
  // A countdown of opens that are to fail. It comes after the argument checks, so only otherwise
  // valid calls use it up: with 2, the next two fail and the third opens. Saving at once puts the
  // lower count in the registry, where a later load finds it.
  if (config.fail_open > 0) {
    --config.fail_open;
    call.telephony.save();
    call.telephony.trace("telephony.open-failed", {{"device", std::to_string(dwDeviceID)},
                                                   {"result", hex(LINEERR_RESOURCEUNAVAIL)}});
    return LINEERR_RESOURCEUNAVAIL;
  }
  // The application handle lets remove_app find the line, the process id guards later lookups, and
  // callback_instance is handed back with the replies.
  OpenLine line;
  line.app = hLineApp;
  line.process = call.process;
  line.device_id = dwDeviceID;
  line.callback_instance = dwCallbackInstance;
  *lphLine = call.telephony.add_line(line);
  call.telephony.trace("telephony.open", {{"device", std::to_string(dwDeviceID)},
                                          {"name", ppc::kernel::to_utf8(config.lines[dwDeviceID])},
                                          {"line", std::to_string(*lphLine)}});
  return 0;
}

// Only the line's record goes. Requests already sent are collected by application handle, so
// closing the line does not drop their replies.
LONG lineClose(HLINE hLine) {
  TapiCall call;
  std::lock_guard lock(call.telephony.lock());
  if (!call.telephony.line(hLine, call.process)) return LINEERR_INVALLINEHANDLE;
  call.telephony.remove_line(hLine);
  call.telephony.trace("telephony.close", {{"line", std::to_string(hLine)}});
  return 0;
}

// Sends a request and returns without waiting for the outcome. A positive result is the request
// id, which comes back in LINE_REPLY; for other results no window is armed.
LONG lineForward(HLINE hLine, DWORD bAllAddresses, DWORD dwAddressID,
                 const LINEFORWARDLIST* lpForwardList, DWORD, LPHCALL lphConsultCall,
                 const LINECALLPARAMS*) {
  TapiCall call;
  LONG result = 0;
  HWND window = nullptr;
  {
    std::lock_guard lock(call.telephony.lock());
    OpenLine* line = call.telephony.line(hLine, call.process);
    if (!line) return LINEERR_INVALLINEHANDLE;
    // The line has one address, number 0, in keeping with the dwNumAddresses that lineGetDevCaps
    // reports.
    if (!bAllAddresses && dwAddressID != 0) return LINEERR_INVALADDRESSID;
    std::vector<ForwardEntry> entries;
    if (const LONG fault = read_forward_list(lpForwardList, entries)) return fault;
    if (lphConsultCall) *lphConsultCall = 0;
    // Answers already due take effect before the new request is sent.
    call.telephony.settle();
    // Described before the send, because the entries are moved into it.
    const std::string described = ppc::telephony::describe_entries(entries);
    result = call.telephony.network().send(line->app, hLine, line->callback_instance,
                                           std::move(entries), call.telephony.now_ms());
    call.telephony.trace(
        "telephony.forward",
        {{"line", std::to_string(hLine)},
         {"entries", described},
         {"result", result > 0 ? "request " + std::to_string(result) : hex(result)}});
    // The window is looked up under the lock and armed after it, as posting a message is a window
    // call.
    if (result > 0)
      if (LineApp* app = call.telephony.app(line->app, call.process)) window = app->window;
  }
  if (window) ppc::telephony::arm_tapi_window(window);
  return result;
}

// Writes the fixed part, then the LINEFORWARD array, then the numbers as text. A record too small
// for all of it gets result 0, no entries and the size to allocate, so a caller may well ask
// twice.
LONG lineGetAddressStatus(HLINE hLine, DWORD dwAddressID, LPLINEADDRESSSTATUS status) {
  TapiCall call;
  std::lock_guard lock(call.telephony.lock());
  OpenLine* line = call.telephony.line(hLine, call.process);
  if (!line) return LINEERR_INVALLINEHANDLE;
  if (dwAddressID != 0) return LINEERR_INVALADDRESSID;
  if (!status) return LINEERR_INVALPOINTER;
  if (status->dwTotalSize < sizeof(LINEADDRESSSTATUS)) return LINEERR_STRUCTURETOOSMALL;
  auto& network = call.telephony.network();
  // Counts the queries on this line that pass the argument checks, failed ones included. For a
  // caller that asks for the size first, StatusFault::First hits that query and Second hits the
  // one that fetches the data.
  const int query = ++line->status_queries;
  const auto fault = network.config().status_fault;
  if ((fault == ppc::telephony::StatusFault::First && query == 1) ||
      (fault == ppc::telephony::StatusFault::Second && query == 2) ||
      network.config().radio != ppc::telephony::RadioState::On) {
    // When the radio is not On, its error wins over a configured fault.
    const LONG error = network.config().radio != ppc::telephony::RadioState::On
                           ? LINEERR_OPERATIONUNAVAIL
                           : LINEERR_OPERATIONFAILED;
    call.telephony.trace(
        "telephony.address-status",
        {{"line", std::to_string(hLine)}, {"call", std::to_string(query)}, {"result", hex(error)}});
    return error;
  }
  // Brings in answers that are due, so a program that has not yet dispatched its messages still
  // sees the current forwarding.
  call.telephony.settle();
  const auto entries = network.reported_forwarding();
  const DWORD total = status->dwTotalSize;
  const DWORD forward_offset = sizeof(LINEADDRESSSTATUS);
  const DWORD forward_size = static_cast<DWORD>(entries.size() * sizeof(LINEFORWARD));
  DWORD needed = forward_offset + forward_size;
  // One entry to 5551234 adds 24 bytes for its LINEFORWARD and 16 for the text with its
  // terminator, 40 beyond the fixed part.
  for (const auto& entry : entries) needed += text_bytes(entry.number);

  BYTE* record = reinterpret_cast<BYTE*>(status);
  std::memset(record + sizeof(DWORD), 0, sizeof(LINEADDRESSSTATUS) - sizeof(DWORD));
  status->dwNeededSize = needed;
  status->dwUsedSize = sizeof(LINEADDRESSSTATUS);
  status->dwAddressFeatures = 0;
  if (total >= needed) {
    status->dwForwardNumEntries = static_cast<DWORD>(entries.size());
    status->dwForwardSize = forward_size;
    status->dwForwardOffset = entries.empty() ? 0 : forward_offset;
    // The texts start right behind the array and follow one another. Their offsets count from the
    // start of the status record, not from the entry.
    DWORD text_at = forward_offset + forward_size;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      LINEFORWARD forward{};
      forward.dwForwardMode = ppc::telephony::forward_mode_of(entries[i].condition);
      forward.dwDestAddressSize = text_bytes(entries[i].number);
      forward.dwDestAddressOffset = text_at;
      std::memcpy(record + forward_offset + i * sizeof(LINEFORWARD), &forward, sizeof forward);
      put_text(record, text_at, entries[i].number);
      text_at += forward.dwDestAddressSize;
    }
    status->dwUsedSize = needed;
  }
  call.telephony.trace("telephony.address-status",
                       {{"line", std::to_string(hLine)},
                        {"call", std::to_string(query)},
                        {"result", total < needed    ? "needs " + std::to_string(needed)
                                   : entries.empty() ? "none"
                                                     : ppc::telephony::describe_entries(entries)}});
  return 0;
}
