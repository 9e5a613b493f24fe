// Telephony line access: finding and opening the "Cellular Line", the line-name check on the
// capabilities record, and the operator status read through cellcore.dll.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Resident.h"
#include "SuiteTestSupport.h"
#include "divert/LineAccess.h"
#include "resident/SettingsStore.h"
#include "support/TestDevice.h"
#include "telephony/TelephonyLevers.h"

using namespace suite_test;
using namespace ppc::telephony;

namespace {

// The device id the suite's last successful open used, from the trace; -1 when none.
int opened_device(ppc::kernel::Device& device) {
  const auto opens = device.trace().events_of("telephony.open");
  return opens.empty() ? -1 : std::stoi(opens.back().field("device"));
}

// Whether each handle was set between the open and the close. The values are copied out because
// the close sets both handles to 0.
struct OpenResult {
  bool appOpen = false;
  bool lineOpen = false;
};

// Runs one open and one close inside a simulated program. The handles are noted before the close,
// and the close has to leave both at 0 even when the open failed, so the failing cases also check
// closing a line that holds nothing.
OpenResult open_and_close(ppc::kernel::Device& device) {
  OpenResult result;
  run_as_program(device, [&] {
    CellularLine line;
    OpenCellularLine(line);
    result.appOpen = line.hLineApp != 0;
    result.lineOpen = line.hLine != 0;
    CloseCellularLine(line);
    EXPECT_EQ(line.hLine, 0u);
    EXPECT_EQ(line.hLineApp, 0u);
  });
  return result;
}

}  // namespace

TEST(OpenCellularLine, FindsTheCellularLineAmongTheLineDevices) {
  struct Case {
    const char* what;
    std::vector<std::u16string> lines;
    // Positions in lines whose negotiation is refused: {1} makes the second device fail.
    std::vector<DWORD> failNegotiate;
    int expected;  // the device opened, -1 none
  };
  // The name has to match in full and in the same case. Of several matches the last usable one
  // wins: with devices 0 and 2 both named "Cellular Line", device 2 is opened, and when device 1
  // of two fails negotiation the result is device 0.
  const Case cases[] = {
      {"the default device", {u"Cellular Line"}, {}, 0},
      {"no line devices", {}, {}, -1},
      {"no cellular line", {u"Hayes Modem", u"IrDA"}, {}, -1},
      {"the name in other case", {u"cellular line"}, {}, -1},
      {"a longer name", {u"Cellular Line 2"}, {}, -1},
      {"two cellular lines: the later wins", {u"Cellular Line", u"Modem", u"Cellular Line"}, {}, 2},
      {"the later one fails negotiation", {u"Cellular Line", u"Cellular Line"}, {1}, 0},
      {"the only one fails negotiation", {u"Modem", u"Cellular Line"}, {1}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh device for each case keeps the trace to that case's opens, so opened_device cannot
    // report one from an earlier row.
    auto device = ppc::test::make_device();
    set_line_devices(*device, c.lines);
    for (DWORD id : c.failNegotiate) set_line_fail_negotiate(*device, id);
    const OpenResult result = open_and_close(*device);
    EXPECT_EQ(result.lineOpen, c.expected >= 0);
    EXPECT_EQ(result.appOpen, c.expected >= 0);  // a failed open leaves both handles 0
    EXPECT_EQ(opened_device(*device), c.expected);
  }
}

TEST(OpenCellularLine, AFailedOpenLeavesBothHandlesZero) {
  auto device = ppc::test::make_device();
  // Makes one open fail. The second attempt on the same device has to succeed, so the failed one
  // may leave nothing behind that blocks the line.
  set_line_fail_open(*device, 1);
  EXPECT_FALSE(open_and_close(*device).lineOpen);
  EXPECT_TRUE(open_and_close(*device).lineOpen);
}

// A capabilities record written by hand: the fixed part, then a name at `offset` of `size`
// bytes, with `used` bytes said to be written.
std::vector<BYTE> caps_record(DWORD total, DWORD used, DWORD offset, DWORD size,
                              const std::u16string& text) {
  std::vector<BYTE> bytes(total, 0);
  auto* caps = reinterpret_cast<LINEDEVCAPS*>(bytes.data());
  caps->dwTotalSize = total;
  caps->dwUsedSize = used;
  caps->dwLineNameOffset = offset;
  caps->dwLineNameSize = size;
  // The copy is bounded by the whole record and not by the used size, so a row can hold the right
  // name in bytes that the record does not count as written. With the offset 0xFFFFFFF0 the first
  // check already fails, 0xFFFFFFF1 being far above 400, and no text is stored.
  for (std::size_t i = 0; i < text.size() && offset + 2 * i + 1 < total; ++i) {
    // Low byte first, as UTF-16 text lies in memory on a little-endian machine. Storing bytes also
    // works at an odd offset.
    bytes[offset + 2 * i] = static_cast<BYTE>(text[i] & 0xFF);
    bytes[offset + 2 * i + 1] = static_cast<BYTE>(text[i] >> 8);
  }
  return bytes;
}

TEST(LineNameMatches, ComparesOnlyWithinTheRecordsUsedSize) {
  const std::u16string name = u"Cellular Line";
  // In bytes: 13 letters and a terminator, two bytes each, make 28. Without the terminator the
  // name takes 26.
  const DWORD size = 2 * 14;
  std::u16string terminated = name;
  terminated.push_back(0);
  struct Case {
    const char* what;
    std::vector<BYTE> record;
    bool expected;
  };
  // The name field has to lie wholly between the fixed part and the used size. The proper record
  // ends its field at 292 + 28 = 320, exactly its used size, while a used size of 300 covers only
  // 8 of the 28 bytes. The wrapping offset tests the sum: 0xFFFFFFF0 + 28 is 12 in 32 bits, which
  // would pass a plain comparison with 400. The record cut to 16 bytes holds only "Cellular".
  const Case cases[] = {
      {"a proper record", caps_record(400, 292 + size, 292, size, terminated), true},
      {"the name past the used size", caps_record(400, 292, 292, size, terminated), false},
      {"the size past the used size", caps_record(400, 300, 292, size, terminated), false},
      {"an offset inside the fixed part", caps_record(400, 400, 100, size, terminated), false},
      {"a size of 0", caps_record(400, 400, 292, 0, terminated), false},
      {"a used size past the total", caps_record(300, 4000, 292, size, terminated), false},
      {"an offset that wraps", caps_record(400, 400, 0xFFFFFFF0u, size, terminated), false},
      // "Cellular Line" with no terminator, exactly filling its field: still that name.
      {"no terminator, the field full", caps_record(400, 292 + 26, 292, 26, name), true},
      {"no terminator, cut short", caps_record(400, 292 + 16, 292, 16, name), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(
        LineNameMatches(reinterpret_cast<const LINEDEVCAPS*>(c.record.data()), u"Cellular Line"),
        c.expected);
  }
}

TEST(ReadOperatorStatus, TurnsTheRadiosAnswerIntoTheOperatorText) {
  struct Case {
    RadioState radio;
    std::u16string name;
    std::u16string shown;
    bool available;
  };
  const Case cases[] = {
      {RadioState::On, u"Mobra Net", u"Mobra Net", true},
      {RadioState::NoService, u"Mobra Net", u"No Service", false},
      {RadioState::Unavailable, u"Mobra Net", u"Unavailable", false},
      {RadioState::Searching, u"Mobra Net", u"Unavailable", false},
      {RadioState::Off, u"Mobra Net", u"Flight mode", false},
      // The long name fills its 32 units without a terminator: exactly those 32 are kept.
      {RadioState::On, u"International Roaming Partner Network 7",
       u"International Roaming Partner Ne", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ppc::kernel::to_utf8(c.shown));
    auto device = ppc::test::make_device();
    set_operator(*device, c.name);
    set_radio(*device, c.radio);
    WCHAR shown[64] = {};
    // Starts as the opposite of the expected value, as networkAvailable does below, so the check
    // fails unless the status read really sets the flag.
    bool available = !c.available;
    run_as_program(*device, [&] {
      networkAvailable = !c.available;
      CellularLine line;
      OpenCellularLine(line);
      ReadOperatorStatus(line);
      CloseCellularLine(line);
      CopyOperatorName(shown);
      available = networkAvailable.load();
    });
    EXPECT_EQ(std::u16string(shown), c.shown);
    EXPECT_EQ(available, c.available);
  }
}

TEST(ReadOperatorStatus, ALineHandleThatIsNoOpenLineGivesFlightMode) {
  auto device = ppc::test::make_device();
  WCHAR shown[64] = {};
  run_as_program(*device, [&] {
    networkAvailable = true;
    CellularLine line = {};
    // A nonzero handle that no open returned. It gets past the test for a missing line, and the
    // failing read then has to clear the flag and show the flight mode text.
    line.hLine = 0x7777;
    ReadOperatorStatus(line);
    CopyOperatorName(shown);
    EXPECT_FALSE(networkAvailable.load());
  });
  EXPECT_EQ(std::u16string(shown), u"Flight mode");
}

TEST(ReadOperatorStatus, WithoutALineNothingChanges) {
  auto device = ppc::test::make_device();
  WCHAR shown[64] = {};
  run_as_program(*device, [&] {
    SetOperatorName(u"Before");
    networkAvailable = true;
    // Both handles are 0, so the read has to return before it touches the name or the flag. Both
    // were given known values above so that a change would show; compare the invalid handle in the
    // previous test, which does overwrite them.
    CellularLine line = {};
    ReadOperatorStatus(line);
    CopyOperatorName(shown);
    EXPECT_TRUE(networkAvailable.load());
  });
  EXPECT_EQ(std::u16string(shown), u"Before");
}
