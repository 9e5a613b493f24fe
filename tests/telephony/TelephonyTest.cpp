// The telephony API and the cellular network model: line devices and their capabilities, opening
// lines, forwarding requests answered through LINE_REPLY, the address status with its
// needed-size protocol, the operator query of cellcore.dll, the injected faults and the network
// state kept in the device image.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <algorithm>
#include <set>

#include "kernel/Device.h"
#include "kernel/Text.h"
#include "registry/Registry.h"
#include "ppc/registry.h"
#include "ppc/extapi.h"
#include "ppc/kernel.h"
#include "ppc/tapi.h"
#include "ppc/user.h"
#include "support/TestDevice.h"
#include "telephony/TelephonyLevers.h"

using namespace ppc::telephony;
using ppc::test::make_device;
using ppc::test::run_in_process;

namespace {

// The result starts at 1, which is neither success (0) nor one of the negative LINEERR codes, so a
// record that was never filled in cannot pass for either.
struct Reply {
  DWORD message = 0;
  DWORD_PTR instance = 0;
  DWORD_PTR request = 0;
  LONG result = 1;
};
std::vector<Reply> replies;  // written only on the simulated thread of the test body

// For LINE_REPLY the first parameter is the request id and the second the outcome. The outcome is
// cut to 32 bits before it becomes signed, so 0x80000048 turns into a negative LONG that compares
// equal to the LINEERR constants even where DWORD_PTR is wider.
void RecordingCallback(DWORD, DWORD message, DWORD_PTR instance, DWORD_PTR p1, DWORD_PTR p2,
                       DWORD_PTR) {
  replies.push_back({message, instance, p1, static_cast<LONG>(static_cast<DWORD>(p2))});
}

// Holds one telephony session for the length of a test body: the constructor initialises it and
// the destructor shuts it down, so most tests never close their lines. It must be created inside a
// simulated process. The outcome is kept in result for the test to check, since a constructor
// cannot return it.
struct App {
  HLINEAPP app = 0;
  DWORD devices = 0;
  DWORD version = 0;
  LONG result = 0;

  App() {
    LINEINITIALIZEEXPARAMS params = {};
    params.dwTotalSize = sizeof params;
    // With the hidden-window option, replies reach the callback only while the thread dispatches
    // messages, which is why tests that await an answer call pump_for.
    params.dwOptions = LINEINITIALIZEEXOPTION_USEHIDDENWINDOW;
    // The version goes in as the highest one the caller supports and comes back as the one the
    // library offers.
    version = 0x00020000;
    result =
        lineInitializeEx(&app, nullptr, RecordingCallback, u"test", &devices, &version, &params);
  }
  ~App() {
    // A test that sets app to 0 skips this and leaves the session for the process's end to drop.
    if (app) lineShutdown(app);
  }
  // Returns 0 when the open fails, with the error code in result_out if one is given. The 0x55 is
  // the callback instance, which comes back in every reply for this line and is checked as
  // Reply::instance.
  HLINE open(DWORD device, LONG* result_out = nullptr) {
    HLINE line = 0;
    const LONG r = lineOpen(app, device, &line, 0x00020000, 0, 0x55, LINECALLPRIVILEGE_OWNER,
                            LINEMEDIAMODE_INTERACTIVEVOICE | LINEMEDIAMODE_DATAMODEM, nullptr);
    if (result_out) *result_out = r;
    return line;
  }
};

// Dispatches the thread's messages for `ms` of virtual time.
void pump_for(DWORD ms) {
  const DWORD start = GetTickCount();
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    // Unsigned subtraction stays right when the tick counter wraps: a start of 0xFFFFFFF0 and a
    // current value of 0x10 give 32.
    const DWORD waited = GetTickCount() - start;
    if (waited >= ms) return;
    // The wait ends on new input or when the remaining time is up. The queue is drained first and
    // the clock checked again afterwards, because a message can end the wait early. The timeout
    // cannot underflow, as the return above has handled waited >= ms.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - waited, QS_ALLINPUT);
  }
}

// Asks twice: the first call has room for the fixed structure only and learns dwNeededSize, the
// second fills a buffer of exactly that size. A failure of either call gives "<failed>", so the
// caller's comparison shows it.
std::u16string line_name(HLINEAPP app, DWORD device) {
  BYTE fixed[sizeof(LINEDEVCAPS)] = {};
  auto* caps = reinterpret_cast<LINEDEVCAPS*>(fixed);
  caps->dwTotalSize = sizeof fixed;
  if (lineGetDevCaps(app, device, 0x00020000, 0, caps) != 0) return u"<failed>";
  std::vector<BYTE> full(caps->dwNeededSize);
  auto* all = reinterpret_cast<LINEDEVCAPS*>(full.data());
  all->dwTotalSize = static_cast<DWORD>(full.size());
  if (lineGetDevCaps(app, device, 0x00020000, 0, all) != 0) return u"<failed>";
  const auto* text = reinterpret_cast<const char16_t*>(full.data() + all->dwLineNameOffset);
  // The size is in bytes and includes the terminator: "Cellular Line" takes 28 bytes, and 28 / 2 -
  // 1 gives its 13 characters. The name must be present, or the subtraction would wrap.
  return std::u16string(text, all->dwLineNameSize / 2 - 1);
}

// A forward list of (mode, number) entries.
std::vector<BYTE> forward_list(const std::vector<std::pair<DWORD, std::u16string>>& entries) {
  // The block is laid out as the 8-byte head (total size and entry count), then all LINEFORWARD
  // entries, then the number texts in the same order.
  const DWORD header = 8 + static_cast<DWORD>(entries.size()) * sizeof(LINEFORWARD);
  DWORD total = header;
  for (const auto& e : entries) total += static_cast<DWORD>((e.second.size() + 1) * 2);
  std::vector<BYTE> bytes(total, 0);
  auto* list = reinterpret_cast<LINEFORWARDLIST*>(bytes.data());
  list->dwTotalSize = total;
  list->dwNumEntries = static_cast<DWORD>(entries.size());
  DWORD at = header;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    LINEFORWARD f = {};
    f.dwForwardMode = entries[i].first;
    f.dwDestAddressSize = static_cast<DWORD>((entries[i].second.size() + 1) * 2);
    // Offsets count from the start of the whole list, not from the entry. For "111" and "333" each
    // text takes 8 bytes with its terminator, so the second offset is 8 above the first.
    f.dwDestAddressOffset = at;
    std::memcpy(bytes.data() + 8 + i * sizeof f, &f, sizeof f);
    std::memcpy(bytes.data() + at, entries[i].second.c_str(), f.dwDestAddressSize);
    at += f.dwDestAddressSize;
  }
  return bytes;
}

// The forwarding the address status reports, as "mode=number" words.
std::vector<std::string> reported(HLINE line, LONG* result = nullptr) {
  // Makes two status calls, one for the needed size and one for the data. The injected status
  // faults count these calls, so either fault makes this helper fail. The result holds the code of
  // the last call made.
  LINEADDRESSSTATUS fixed = {};
  fixed.dwTotalSize = sizeof fixed;
  LONG r = lineGetAddressStatus(line, 0, &fixed);
  if (result) *result = r;
  if (r != 0) return {"<failed>"};
  std::vector<BYTE> bytes(fixed.dwNeededSize);
  auto* status = reinterpret_cast<LINEADDRESSSTATUS*>(bytes.data());
  status->dwTotalSize = fixed.dwNeededSize;
  r = lineGetAddressStatus(line, 0, status);
  if (result) *result = r;
  if (r != 0) return {"<failed>"};
  std::vector<std::string> out;
  for (DWORD i = 0; i < status->dwForwardNumEntries; ++i) {
    LINEFORWARD f;
    // The entry is copied out rather than read in place, so its alignment in the byte buffer does
    // not matter. Its address offset counts from the start of the status block.
    std::memcpy(&f, bytes.data() + status->dwForwardOffset + i * sizeof f, sizeof f);
    const auto* text = reinterpret_cast<const char16_t*>(bytes.data() + f.dwDestAddressOffset);
    out.push_back(std::to_string(f.dwForwardMode) + "=" +
                  ppc::kernel::to_utf8(std::u16string(text, f.dwDestAddressSize / 2 - 1)));
  }
  return out;
}

}  // namespace

TEST(LineDevices, TheDefaultDeviceHasOneCellularLine) {
  auto device = make_device();
  run_in_process(*device, [] {
    App app;
    EXPECT_EQ(app.result, 0);
    EXPECT_EQ(app.devices, 1u);
    EXPECT_EQ(app.version, 0x00020000u);
    EXPECT_EQ(line_name(app.app, 0), u"Cellular Line");
    return DWORD{0};
  });
}

TEST(LineDevices, CapabilitiesFollowTheNeededSizeProtocol) {
  auto device = make_device();
  set_line_devices(*device, {u"Hayes Modem", u"Cellular Line"});
  run_in_process(*device, [] {
    App app;
    EXPECT_EQ(app.devices, 2u);
    DWORD version = 0;
    LINEEXTENSIONID ext;
    EXPECT_EQ(lineNegotiateAPIVersion(app.app, 1, 0x00020000, 0x00020000, &version, &ext), 0);
    EXPECT_EQ(version, 0x00020000u);
    // A buffer smaller than the fixed structure is refused outright. The 292 bytes used next hold
    // the fixed part but not the name, so that call succeeds and reports through dwNeededSize that
    // more is required.
    BYTE small[100] = {};
    reinterpret_cast<LINEDEVCAPS*>(small)->dwTotalSize = 100;
    EXPECT_EQ(lineGetDevCaps(app.app, 1, version, 0, reinterpret_cast<LINEDEVCAPS*>(small)),
              LINEERR_STRUCTURETOOSMALL);
    BYTE fixed[292] = {};
    auto* caps = reinterpret_cast<LINEDEVCAPS*>(fixed);
    caps->dwTotalSize = 292;
    EXPECT_EQ(lineGetDevCaps(app.app, 1, version, 0, caps), 0);
    EXPECT_GT(caps->dwNeededSize, 292u);
    EXPECT_EQ(caps->dwUsedSize, 292u);
    EXPECT_EQ(caps->dwLineNameSize, 0u);  // the name did not fit
    EXPECT_EQ(line_name(app.app, 0), u"Hayes Modem");
    EXPECT_EQ(line_name(app.app, 1), u"Cellular Line");
    // Two devices have ids 0 and 1, so 2 is the first one out of range.
    EXPECT_EQ(lineGetDevCaps(app.app, 2, version, 0, caps), LINEERR_BADDEVICEID);
    return DWORD{0};
  });
}

TEST(LineDevices, VersionNegotiationAndOpenFaults) {
  auto device = make_device();
  set_line_devices(*device, {u"Cellular Line", u"Cellular Line"});
  // The two levers take different things: this one a device id whose negotiation always fails, the
  // next a number of opens that are to fail.
  set_line_fail_negotiate(*device, 1);
  set_line_fail_open(*device, 2);
  run_in_process(*device, [] {
    App app;
    DWORD version = 0;
    EXPECT_EQ(lineNegotiateAPIVersion(app.app, 0, 0x00020000, 0x00020000, &version, nullptr), 0);
    EXPECT_EQ(lineNegotiateAPIVersion(app.app, 1, 0x00020000, 0x00020000, &version, nullptr),
              LINEERR_INCOMPATIBLEAPIVERSION);
    // Device 0 negotiated 2.0 above, but this range starts at 3.0, beyond what it offers.
    EXPECT_EQ(lineNegotiateAPIVersion(app.app, 0, 0x00030000, 0x00030001, &version, nullptr),
              LINEERR_INCOMPATIBLEAPIVERSION);
    LONG r = 0;
    EXPECT_EQ(app.open(0, &r), 0u);
    EXPECT_EQ(r, LINEERR_RESOURCEUNAVAIL);
    EXPECT_EQ(app.open(0, &r), 0u);
    EXPECT_EQ(r, LINEERR_RESOURCEUNAVAIL);
    // The two failing opens have used up the injected count, so the third succeeds. The count
    // itself falls to 0, as the check after the process confirms.
    const HLINE line = app.open(0, &r);
    EXPECT_EQ(r, 0);
    EXPECT_NE(line, 0u);
    DWORD ext = 0;
    EXPECT_EQ(lineNegotiateExtVersion(app.app, 0, 0x00020000, 0x00010000, 0x00010000, &ext), 0);
    EXPECT_EQ(ext, 0x00010000u);
    EXPECT_EQ(lineNegotiateExtVersion(app.app, 0, 0x00020000, 0x00020000, 0x00020000, &ext),
              LINEERR_INCOMPATIBLEEXTVERSION);
    EXPECT_EQ(lineClose(line), 0);
    EXPECT_EQ(lineClose(line), LINEERR_INVALLINEHANDLE);
    return DWORD{0};
  });
  EXPECT_EQ(network_config(*device).fail_open, 0u);
}

TEST(LineDevices, HandlesBelongToTheirProcess) {
  auto device = make_device();
  HLINEAPP app_handle = 0;
  HLINE line_handle = 0;
  run_in_process(*device, [&] {
    App app;
    line_handle = app.open(0);
    app_handle = app.app;
    // Clearing the handle keeps the destructor from calling lineShutdown, so both handles are
    // still open when the process ends. The second process then finds neither of them valid.
    app.app = 0;  // left open: the process's end drops it
    return DWORD{0};
  });
  run_in_process(*device, [&] {
    EXPECT_EQ(lineClose(line_handle), LINEERR_INVALLINEHANDLE);
    EXPECT_EQ(lineShutdown(app_handle), LINEERR_INVALAPPHANDLE);
    return DWORD{0};
  });
}

TEST(Forwarding, ARequestIsAnsweredThroughLineReplyAndReplacesTheTable) {
  auto device = make_device();
  // This sets the network's table directly and is not a request, so the count of 2 at the end
  // covers only the forward and the cancel.
  set_network_forwarding(*device, ForwardCondition::Unreachable, u"999");
  run_in_process(*device, [] {
    // The vector is global and outlives a test, so it is emptied before replies are counted.
    replies.clear();
    App app;
    const HLINE line = app.open(0);
    const auto list =
        forward_list({{LINEFORWARDMODE_BUSY, u"111"}, {LINEFORWARDMODE_NOANSW, u"333"}});
    // Starts at 77 so that the 0 expected below must have been written by the call.
    HCALL consult = 77;
    const LONG request = lineForward(
        line, 0, 0, reinterpret_cast<const LINEFORWARDLIST*>(list.data()), 30, &consult, nullptr);
    EXPECT_GT(request, 0);
    EXPECT_EQ(consult, 0u);
    // Until the network answers, the old table stands.
    EXPECT_EQ(reported(line), std::vector<std::string>{"4096=999"});
    pump_for(500);
    EXPECT_TRUE(replies.empty());
    // With the default delay the answer arrives after more than 500 ms but within 1100 ms of
    // virtual time.
    pump_for(600);
    EXPECT_EQ(replies.size(), 1u);
    if (replies.size() != 1) return DWORD{1};
    EXPECT_EQ(replies[0].message, LINE_REPLY);
    EXPECT_EQ(replies[0].instance, 0x55u);
    // The positive value returned by lineForward is the request id, and the reply carries it back
    // so the two can be matched.
    EXPECT_EQ(replies[0].request, static_cast<DWORD_PTR>(request));
    EXPECT_EQ(replies[0].result, 0);
    // The entry for 4096 is gone although the request never mentioned it: an accepted list
    // replaces the whole table instead of being merged into it.
    EXPECT_EQ(reported(line), (std::vector<std::string>{"16=111", "256=333"}));
    // A cancel clears everything.
    EXPECT_GT(lineForward(line, 0, 0, nullptr, 30, nullptr, nullptr), 0);
    pump_for(1000);
    EXPECT_EQ(reported(line), std::vector<std::string>{});
    return DWORD{0};
  });
  EXPECT_EQ(network_request_count(*device), 2u);
  // The cancel was the last request, and it is recorded as an empty list.
  EXPECT_EQ(network_last_request(*device), std::vector<ForwardEntry>{});
  EXPECT_EQ(network_forwarding(*device, ForwardCondition::Unreachable), u"");
}

TEST(Forwarding, UnconditionalForwardingMasksTheConditionalOnes) {
  auto device = make_device();
  set_network_forwarding(*device, ForwardCondition::Busy, u"111");
  set_network_forwarding(*device, ForwardCondition::Unconditional, u"555");
  run_in_process(*device, [] {
    App app;
    EXPECT_EQ(reported(app.open(0)), std::vector<std::string>{"1=555"});
    return DWORD{0};
  });
  // Only the report hides the busy entry. The network still stores it, so it shows again once the
  // unconditional number is cleared.
  EXPECT_EQ(network_forwarding(*device, ForwardCondition::Busy), u"111");
  set_network_forwarding(*device, ForwardCondition::Unconditional, u"");
  run_in_process(*device, [] {
    App app;
    EXPECT_EQ(reported(app.open(0)), std::vector<std::string>{"16=111"});
    return DWORD{0};
  });
}

TEST(Forwarding, FaultsRejectAtOnceOrLaterAndDelayTheAnswer) {
  auto device = make_device();
  set_network_fault(*device, RequestFault::Reject);
  run_in_process(*device, [] {
    App app;
    const HLINE line = app.open(0);
    const auto list = forward_list({{LINEFORWARDMODE_UNCOND, u"555"}});
    // With Reject the call itself returns the error and there is no request id to wait for.
    // RejectLater, further down, returns a valid id and delivers the same error through
    // LINE_REPLY.
    EXPECT_EQ(lineForward(line, 0, 0, reinterpret_cast<const LINEFORWARDLIST*>(list.data()), 30,
                          nullptr, nullptr),
              LINEERR_OPERATIONFAILED);
    return DWORD{0};
  });
  set_network_fault(*device, RequestFault::RejectLater);
  set_network_reply_delay(*device, 5000);
  run_in_process(*device, [] {
    replies.clear();
    App app;
    const HLINE line = app.open(0);
    const auto list = forward_list({{LINEFORWARDMODE_UNCOND, u"555"}});
    const LONG request = lineForward(
        line, 0, 0, reinterpret_cast<const LINEFORWARDLIST*>(list.data()), 30, nullptr, nullptr);
    EXPECT_GT(request, 0);
    // The checks at 4900 ms and 5100 ms bracket the delay of 5000 ms set above.
    pump_for(4900);
    EXPECT_TRUE(replies.empty());
    pump_for(200);
    EXPECT_EQ(replies.size(), 1u);
    if (replies.size() != 1) return DWORD{1};
    EXPECT_EQ(replies[0].result, LINEERR_OPERATIONFAILED);
    return DWORD{0};
  });
  EXPECT_EQ(network_forwarding(*device, ForwardCondition::Unconditional), u"");
  // Both refused requests count, and the last one's content is kept for inspection even though the
  // forwarding table was left unchanged.
  EXPECT_EQ(network_request_count(*device), 2u);
  EXPECT_EQ(network_last_request(*device),
            (std::vector<ForwardEntry>{{ForwardCondition::Unconditional, u"555"}}));
}

TEST(Forwarding, TheNetworkAnswersARequestWhoseSenderHasGone) {
  auto device = make_device();
  run_in_process(*device, [] {
    App app;
    // The BUSYNA mode sets the network's Unreachable condition, which is the one checked at the
    // end.
    const auto list = forward_list({{LINEFORWARDMODE_BUSYNA, u"777"}});
    lineForward(app.open(0), 0, 0, reinterpret_cast<const LINEFORWARDLIST*>(list.data()), 30,
                nullptr, nullptr);
    return DWORD{0};  // shuts down at once, before the answer
  });
  // The device runs on with no process waiting. Two virtual seconds are well beyond the default
  // delay.
  device->run_for(2000);
  EXPECT_EQ(network_forwarding(*device, ForwardCondition::Unreachable), u"777");
}

TEST(Forwarding, MalformedListsAreRefused) {
  auto device = make_device();
  run_in_process(*device, [] {
    App app;
    const HLINE line = app.open(0);
    struct Case {
      const char* what;
      std::vector<BYTE> list;
      LONG expected;
    };
    auto bad_mode = forward_list({{0x2, u"1"}});
    auto outside = forward_list({{LINEFORWARDMODE_BUSY, u"1"}});
    // The lists are built well formed and then broken in one place. An offset of 4000 lies far
    // outside this small block.
    reinterpret_cast<LINEFORWARD*>(outside.data() + 8)->dwDestAddressOffset = 4000;
    auto empty_number = forward_list({{LINEFORWARDMODE_BUSY, u""}});
    auto too_many = forward_list({{LINEFORWARDMODE_BUSY, u"1"}});
    // Claims five entries in a block that has room for one and its text.
    reinterpret_cast<LINEFORWARDLIST*>(too_many.data())->dwNumEntries = 5;
    const Case cases[] = {{"unknown mode", bad_mode, LINEERR_INVALPARAM},
                          {"text outside", outside, LINEERR_INVALADDRESS},
                          {"empty number", empty_number, LINEERR_INVALADDRESS},
                          {"count too big", too_many, LINEERR_INVALPARAM}};
    for (const auto& c : cases)
      EXPECT_EQ(lineForward(line, 0, 0, reinterpret_cast<const LINEFORWARDLIST*>(c.list.data()), 30,
                            nullptr, nullptr),
                c.expected)
          << c.what;
    return DWORD{0};
  });
  // A malformed list is turned down before it reaches the network, so it does not count as a
  // request.
  EXPECT_EQ(network_request_count(*device), 0u);
}

TEST(AddressStatus, TheQueryFailsOnItsFirstOrSecondCallWhenAsked) {
  for (StatusFault fault : {StatusFault::First, StatusFault::Second}) {
    auto device = make_device();
    set_network_forwarding(*device, ForwardCondition::Busy, u"111");
    set_network_status_fault(*device, fault);
    run_in_process(*device, [fault] {
      App app;
      const HLINE line = app.open(0);
      LINEADDRESSSTATUS fixed = {};
      fixed.dwTotalSize = sizeof fixed;
      const LONG first = lineGetAddressStatus(line, 0, &fixed);
      // The comparison covers both loop passes: the first call succeeds exactly when the fault is
      // set for the second, and the other way round below.
      EXPECT_EQ(first == 0, fault == StatusFault::Second);
      fixed.dwTotalSize = sizeof fixed;
      const LONG second = lineGetAddressStatus(line, 0, &fixed);
      EXPECT_EQ(second == 0, fault == StatusFault::First);
      // Every newly opened line starts counting again.
      LONG result = 0;
      reported(app.open(0), &result);
      EXPECT_NE(result, 0);
      return DWORD{0};
    });
  }
}

TEST(Operator, TheQueryAnswersAfterTheRadio) {
  struct Case {
    RadioState radio;
    std::u16string name;
    LONG result;
    std::u16string long_name;
  };
  // No service is still a successful query with an empty name, while the other three states
  // without a network each return their own error. The last name has 36 characters, of which the
  // field keeps 32.
  const Case cases[] = {
      {RadioState::On, u"Mobra Net", 0, u"Mobra Net"},
      {RadioState::NoService, u"Mobra Net", 0, u""},
      {RadioState::Unavailable, u"Mobra Net", LINEERR_OPERATIONUNAVAIL, u""},
      {RadioState::Searching, u"Mobra Net", LINEERR_RESOURCEUNAVAIL, u""},
      {RadioState::Off, u"Mobra Net", LINEERR_OPERATIONFAILED, u""},
      // A name that fills the field is not terminated.
      {RadioState::On, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 0,
       u"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"},
  };
  for (const auto& c : cases) {
    auto device = make_device();
    set_operator(*device, c.name);
    set_radio(*device, c.radio);
    run_in_process(*device, [&c] {
      App app;
      const HLINE line = app.open(0);
      HMODULE cellcore = LoadLibraryW(u"cellcore.dll");
      EXPECT_NE(cellcore, nullptr);
      auto query = reinterpret_cast<PFN_LINEGETCURRENTOPERATOR>(
          GetProcAddressW(cellcore, PPC_ORDINAL(CELLCORE_ORDINAL_GETCURRENTOPERATOR)));
      EXPECT_NE(query, nullptr);
      if (!query) return DWORD{1};
      LINEOPERATOR record;
      // Filling the record with 0xEE means a zero found in the name was written by the query, so a
      // missing terminator cannot be hidden by memory that happened to be zero.
      std::memset(&record, 0xEE, sizeof record);
      EXPECT_EQ(query(line, &record), c.result) << ppc::kernel::to_utf8(c.name);
      if (c.result == 0) {
        // The search stops at the first zero or after 32 characters, so it reads terminated and
        // completely filled names alike without running past the field.
        EXPECT_EQ(std::u16string(record.lpszLongName,
                                 std::find(record.lpszLongName, record.lpszLongName + 32, 0)),
                  c.long_name);
      }
      EXPECT_EQ(query(line + 1000, &record), LINEERR_INVALLINEHANDLE);
      FreeLibrary(cellcore);
      return DWORD{0};
    });
  }
}

TEST(NetworkImage, TheNetworkStateIsKeptInTheDeviceImage) {
  // Declared before the devices so that the directory outlives them both. The inner scope ends the
  // first device before the second opens the same image, so the values read back can only come
  // from what was stored.
  ppc::test::TempDir dir;
  {
    auto device = make_device({dir.path()});
    set_operator(*device, u"Harbour Mobile");
    set_radio(*device, RadioState::Off);
    set_line_devices(*device, {u"Modem", u"Cellular Line"});
    set_line_fail_negotiate(*device, 0);
    set_network_forwarding(*device, ForwardCondition::NoAnswer, u"+441234");
    set_network_fault(*device, RequestFault::RejectLater);
    set_network_reply_delay(*device, 2500);
  }
  auto device = make_device({dir.path()});
  const NetworkConfig config = network_config(*device);
  EXPECT_EQ(config.operator_name, u"Harbour Mobile");
  EXPECT_EQ(config.radio, RadioState::Off);
  EXPECT_EQ(config.lines, (std::vector<std::u16string>{u"Modem", u"Cellular Line"}));
  EXPECT_EQ(config.fail_negotiate, std::set<DWORD>{0});
  EXPECT_EQ(config.forwarding[static_cast<int>(ForwardCondition::NoAnswer)], u"+441234");
  EXPECT_EQ(config.fault, RequestFault::RejectLater);
  EXPECT_EQ(config.reply_delay_ms, 2500u);
  // Counting starts again with every boot.
  EXPECT_EQ(network_request_count(*device), 0u);
}

TEST(NetworkImage, ADamagedValueFallsBackToItsDefault) {
  ppc::test::TempDir dir;
  {
    auto device = make_device({dir.path()});
    set_operator(*device, u"Harbour Mobile");
    // Writes to the registry key that holds the network's settings, going round set_radio, which
    // takes only a RadioState.
    auto key = device->registry().create_key(
        ppc::registry::Registry::root(ppc::registry::Root::LocalMachine),
        u"Comm\\Cellular\\Simulator");
    ASSERT_TRUE(key.ok());
    const std::vector<std::uint8_t> junk = {1, 2, 3};
    // Three bytes of REG_BINARY do not form a usable radio state.
    device->registry().set_value(key.value().id, u"Radio", REG_BINARY, junk);
  }
  auto device = make_device({dir.path()});
  EXPECT_EQ(network_config(*device).radio, RadioState::On);
  // Only the damaged value falls back; its neighbour under the same key is still read, and the
  // single trace event shows that one value was rejected.
  EXPECT_EQ(network_config(*device).operator_name, u"Harbour Mobile");
  EXPECT_EQ(device->trace().events_of("telephony.config-invalid").size(), 1u);
}
