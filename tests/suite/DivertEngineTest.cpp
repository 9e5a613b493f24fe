// The divert engine against the simulated network: the forward list built from a profile, the
// request and its answer, the network-error path, the forwarding read back and the matcher.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Resident.h"
#include "SuiteTestSupport.h"
#include "divert/DivertEngine.h"
#include "divert/DivertProfileStore.h"
#include "divert/ForwardList.h"
#include "profiles/PhoneProfileStore.h"
#include "resident/SettingsStore.h"
#include "support/TestDevice.h"
#include "telephony/TelephonyLevers.h"

using namespace suite_test;
using namespace ppc::telephony;

namespace {

std::u16string C(int n) { return u"Software\\Kivo\\KivoPlus\\C" + std::u16string(1, u'0' + n); }

// The cases fill this by position, so the order matters: unconditional, unreachable, busy, no
// answer. {"", "111", "", "333"} is unreachable to 111 and no answer to 333.
struct Numbers {
  std::u16string all, na, busy, noAnswer;
};

// Empty numbers are written too, so nothing from the first-run profile or an earlier call stays
// behind under the same index.
void store_profile(ppc::kernel::Device& device, int index, const Numbers& numbers) {
  set_string(device, C(index), u"Name", u"Profile");
  set_string(device, C(index), u"ALL", numbers.all);
  set_string(device, C(index), u"NA", numbers.na);
  set_string(device, C(index), u"BUSY", numbers.busy);
  set_string(device, C(index), u"NOANS", numbers.noAnswer);
}

// A device with the first-run profiles and the phone program running.
std::unique_ptr<ppc::kernel::Device> divert_device() {
  auto device = ppc::test::make_device();
  run_as_program(*device, [] { WriteDefaultPhoneProfiles(); });
  // The phone program has to be running before a divert is applied, or there would be nothing in
  // the trace for phone_heard to find.
  device->start_program(u"\\Windows\\cprog.exe", u"");
  device->run_for(100);
  return device;
}

LRESULT QuietProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

// A stand-in for the resident program's main window, so that what the engine posts to it can be
// looked at.
HWND make_main_window() {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = QuietProc;
  wc.lpszClassName = u"__KIVOPLUS__";
  RegisterClassW(&wc);
  return CreateWindowExW(0, u"__KIVOPLUS__", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                         nullptr);
}

// inProgressAfter starts as true, the value the tests do not want, so it passes only if the run
// really filled it in.
struct ApplyOutcome {
  bool networkError = false;
  int index = 0;
  bool inProgressAfter = true;
};

// Runs one divert inside a simulated program and brings back what it left behind. currentBefore
// defaults to 3, which is no index asked for through this default, so an outcome equal to the
// request shows that the index was changed.
ApplyOutcome apply(ppc::kernel::Device& device, int index, int currentBefore = 3) {
  ApplyOutcome outcome;
  run_as_program(device, [&] {
    mainWindow = make_main_window();
    currentDivertProfile = currentBefore;
    // A cancel left set would end the run before anything is sent.
    divertCancelled = false;
    ApplyDivertProfile(index);
    MSG msg;
    // The queue is read before the window is destroyed, because its posted messages go with it.
    // The filter takes the network-error message alone, whatever else was posted.
    outcome.networkError = PeekMessageW(&msg, mainWindow, MSG_DIVERT_NETWORK_ERROR,
                                        MSG_DIVERT_NETWORK_ERROR, PM_REMOVE) != 0;
    outcome.index = currentDivertProfile.load();
    outcome.inProgressAfter = divertInProgress.load();
    DestroyWindow(mainWindow);
    mainWindow = nullptr;
  });
  return outcome;
}

// What the phone program heard, as "wparam/lparam" words.
std::vector<std::string> phone_heard(ppc::kernel::Device& device) {
  std::vector<std::string> out;
  for (const auto& e : device.trace().events_of("app.cprog.forwarding"))
    out.push_back(e.field("wparam") + "/" + e.field("lparam"));
  return out;
}

}  // namespace

// The list is one block: 8 bytes of header, 24 bytes per entry, then the texts in entry order. For
// three numbers of three digits the texts start at 8 + 72 = 80, follow at 88 and 96, and the total
// is 104.
TEST(ForwardList, EntriesFollowTheProfileInTheNetworksOrder) {
  struct Case {
    const char* what;
    Numbers numbers;
    int index;
    std::vector<std::pair<DWORD, std::u16string>> expected;  // empty: no list
  };
  const Case cases[] = {
      {"unconditional wins and goes alone",
       {u"555", u"111", u"222", u"333"},
       1,
       {{LINEFORWARDMODE_UNCOND, u"555"}}},
      {"busy, no answer, unreachable",
       {u"", u"111", u"222", u"333"},
       1,
       {{LINEFORWARDMODE_BUSY, u"222"},
        {LINEFORWARDMODE_NOANSW, u"333"},
        {LINEFORWARDMODE_BUSYNA, u"111"}}},
      {"no answer before unreachable",
       {u"", u"111", u"", u"333"},
       1,
       {{LINEFORWARDMODE_NOANSW, u"333"}, {LINEFORWARDMODE_BUSYNA, u"111"}}},
      {"all empty: a cancel", {u"", u"", u"", u""}, 1, {}},
      {"index -1: a cancel", {u"555", u"", u"", u""}, -1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DivertProfile profile = {};
    std::memcpy(profile.all, c.numbers.all.c_str(), 2 * (c.numbers.all.size() + 1));
    std::memcpy(profile.na, c.numbers.na.c_str(), 2 * (c.numbers.na.size() + 1));
    std::memcpy(profile.busy, c.numbers.busy.c_str(), 2 * (c.numbers.busy.size() + 1));
    std::memcpy(profile.noAnswer, c.numbers.noAnswer.c_str(), 2 * (c.numbers.noAnswer.size() + 1));
    // Starts as true, so the check shows that the function cleared it. A null list together with
    // no failure is what stands for a cancel.
    bool failed = true;
    LINEFORWARDLIST* list = BuildForwardList(profile, c.index, &failed);
    EXPECT_FALSE(failed);
    if (c.expected.empty()) {
      EXPECT_EQ(list, nullptr);
      continue;
    }
    // Reported without ending the test, so the remaining cases still run.
    if (!list) {
      ADD_FAILURE() << "no list";
      continue;
    }
    const BYTE* bytes = reinterpret_cast<const BYTE*>(list);
    EXPECT_EQ(list->dwNumEntries, c.expected.size());
    DWORD expectedTotal = 8 + static_cast<DWORD>(c.expected.size()) * 24;
    for (const auto& e : c.expected) expectedTotal += static_cast<DWORD>(2 * (e.second.size() + 1));
    EXPECT_EQ(list->dwTotalSize, expectedTotal);
    DWORD textAt = 8 + static_cast<DWORD>(c.expected.size()) * 24;
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      LINEFORWARD f;
      // Copied out of the byte block at its computed offset; the i-th entry starts at 8 + 24 * i.
      std::memcpy(&f, bytes + 8 + 24 * i, sizeof f);
      EXPECT_EQ(f.dwForwardMode, c.expected[i].first);
      EXPECT_EQ(f.dwCallerAddressSize, 0u);
      EXPECT_EQ(f.dwDestCountryCode, 0u);
      EXPECT_EQ(f.dwDestAddressOffset, textAt);
      EXPECT_EQ(f.dwDestAddressSize, 2 * (c.expected[i].second.size() + 1));
      EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(bytes + textAt)),
                c.expected[i].second);
      // Moving on by the entry's own size checks that the texts lie next to each other without
      // gaps.
      textAt += f.dwDestAddressSize;
    }
    // The list belongs to the caller and is released with free.
    free(list);
  }
}

// An address status written by hand, with entries that may point anywhere.
struct StatusRecord {
  std::vector<BYTE> bytes;
  explicit StatusRecord(DWORD total) : bytes(total, 0) {
    status()->dwTotalSize = total;
    status()->dwUsedSize = total;
  }
  // Points into the byte vector, so the fields set through it and the entries copied in by offset
  // share one record.
  LINEADDRESSSTATUS* status() { return reinterpret_cast<LINEADDRESSSTATUS*>(bytes.data()); }
  // Fills in the header fields alone and does not compare them with the record's size, so a test
  // can claim 1000 entries in 200 bytes. It has to come before entry(), which finds its place
  // through dwForwardOffset.
  void entries(DWORD count, DWORD offset) {
    status()->dwForwardNumEntries = count;
    status()->dwForwardOffset = offset;
    status()->dwForwardSize = count * 24;
  }
  void entry(DWORD i, DWORD mode, DWORD size, DWORD offset) {
    LINEFORWARD f = {};
    f.dwForwardMode = mode;
    f.dwDestAddressSize = size;
    f.dwDestAddressOffset = offset;
    std::memcpy(bytes.data() + status()->dwForwardOffset + 24 * i, &f, sizeof f);
  }
  // No terminator is copied; the zero-filled record supplies it where there is room. "111" takes 6
  // bytes of an 8-byte slot and the last two stay zero.
  void text(DWORD offset, const std::u16string& t) {
    std::memcpy(bytes.data() + offset, t.c_str(), 2 * t.size());
  }
};

TEST(ForwardingNumbers, EntriesAreBoundedByTheRecordAndTheirFields) {
  {
    SCOPED_TRACE("a proper record, a later entry replacing an earlier one");
    StatusRecord r(200);
    // Three entries from 64 end at 64 + 72 = 136, which is where the first text goes; the others
    // follow 8 bytes apart.
    r.entries(3, 64);
    r.entry(0, LINEFORWARDMODE_BUSY, 8, 136);
    r.entry(1, LINEFORWARDMODE_BUSY, 8, 144);
    r.entry(2, LINEFORWARDMODE_UNCOND | LINEFORWARDMODE_BUSYNA, 8, 152);
    r.text(136, u"111");
    r.text(144, u"222");
    r.text(152, u"555");
    ForwardingNumbers n;
    ReadForwardingNumbers(r.status(), n);
    EXPECT_EQ(std::u16string(n.busy), u"222");
    EXPECT_EQ(std::u16string(n.unconditional), u"555");  // the unconditional bit goes first
    EXPECT_EQ(std::u16string(n.unreachable), u"");
    EXPECT_TRUE(n.sawUnconditional);
  }
  {
    SCOPED_TRACE("an entry count past the record");
    StatusRecord r(200);
    // These entries would take 24000 bytes, far past the record's 200, so none may be acted on.
    r.entries(1000, 64);
    ForwardingNumbers n;
    ReadForwardingNumbers(r.status(), n);
    EXPECT_FALSE(n.sawUnconditional);
  }
  {
    SCOPED_TRACE("a destination past the used size, one of size 0");
    StatusRecord r(200);
    r.entries(2, 64);
    // The first text, at 152, lies inside the 200 bytes of the record but beyond the 150 said to
    // be used, and the used size is what counts. The second entry points inside the used part but
    // has no length, so it does not count as unconditional forwarding either.
    r.status()->dwUsedSize = 150;
    r.entry(0, LINEFORWARDMODE_UNCOND, 8, 152);
    r.entry(1, LINEFORWARDMODE_UNCOND, 0, 120);
    r.text(152, u"555");
    ForwardingNumbers n;
    ReadForwardingNumbers(r.status(), n);
    EXPECT_EQ(std::u16string(n.unconditional), u"");
    EXPECT_FALSE(n.sawUnconditional);
  }
  {
    SCOPED_TRACE("a destination longer than its 255-unit field, without a terminator");
    // The text starts at 88 and its 700 bytes run to the very end of the record, so there is no
    // zero to stop at. Of its 350 characters 255 are kept.
    StatusRecord r(64 + 24 + 700);
    r.entries(1, 64);
    r.entry(0, LINEFORWARDMODE_NOANSW, 700, 88);
    r.text(88, std::u16string(350, u'7'));
    ForwardingNumbers n;
    ReadForwardingNumbers(r.status(), n);
    EXPECT_EQ(std::u16string(n.noAnswer), std::u16string(255, u'7'));
  }
  {
    SCOPED_TRACE("entries said to start inside the fixed part");
    StatusRecord r(200);
    r.entries(1, 8);
    ForwardingNumbers n;
    ReadForwardingNumbers(r.status(), n);
    EXPECT_FALSE(n.sawUnconditional);
  }
}

// The shorter number has to equal the end of the longer one. The last 11 characters of
// +447700900123 start with 4 and not 0, so 07700900123 does not match, while 7700900123 does.
// Empty texts are not symmetric: an empty first number fits anything, an empty second one fits
// only an empty first.
TEST(NumbersMatch, ComparesTheEndsIgnoringCase) {
  struct Case {
    const char16_t* a;
    const char16_t* b;
    int expected;
  };
  const Case cases[] = {
      {u"+447700900123", u"07700900123", 0},
      {u"+447700900123", u"7700900123", 1},
      {u"7700900123", u"+447700900123", 1},
      {u"", u"123", 1},
      {u"123", u"", 0},
      {u"", u"", 1},
      {u"ABC12", u"abc12", 1},
      {u"12", u"13", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NumbersMatch(c.a, c.b), c.expected)
        << ppc::kernel::to_utf8(c.a) << " / " << ppc::kernel::to_utf8(c.b);
}

// An empty conditional number in a profile asks for nothing, so an all-empty profile fits any
// conditional forwarding and the lowest such index wins. That is why busy to 222 gives 0 although
// profile 3 names it. An unconditional number does not fit an empty profile, and a network that
// forwards nothing gives -1.
TEST(MatchDivertProfile, FindsTheFirstProfileTheNetworksNumbersFit) {
  auto device = divert_device();
  store_profile(*device, 2, {u"+447700900123", u"", u"", u""});
  store_profile(*device, 3, {u"", u"", u"222", u""});
  store_profile(*device, 4, {u"", u"111", u"", u"333"});
  struct Case {
    const char* what;
    Numbers network;
    int expected;
  };
  const Case cases[] = {
      {"nothing forwarded", {}, -1},
      {"a shorter unconditional number", {u"7700900123", u"", u"", u""}, 2},
      {"a different national form", {u"07700900123", u"", u"", u""}, -1},
      {"busy only: the first all-empty profile", {u"", u"", u"222", u""}, 0},
      {"conditional numbers exactly", {u"", u"111", u"", u"333"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // 99 is no profile index and not -1, so a matcher that never ran cannot pass.
    int found = 99;
    run_as_program(*device, [&] {
      LoadDivertProfile(5);  // the dialogs' record: the matcher must leave it alone
      found = MatchDivertProfile(c.network.all.c_str(), c.network.na.c_str(),
                                 c.network.busy.c_str(), c.network.noAnswer.c_str());
      EXPECT_EQ(std::u16string(LoadedDivertProfile.name), u"User Define 1");
    });
    EXPECT_EQ(found, c.expected);
  }
  // With the empty defaults out of the way, profile 3 is the busy one and profile 4 the pair;
  // a profile with a busy number does not match a network with none.
  for (int n : {0, 1, 5, 6, 7}) store_profile(*device, n, {u"x", u"", u"", u""});
  int busy = 99, pair = 99, networkLonger = 99;
  run_as_program(*device, [&] {
    // Profile 3 holds 222, which is the end of 0222, and the profiles before it now have an
    // unconditional number the network lacks. The pair then passes over profile 3, whose busy
    // number has no counterpart.
    busy = MatchDivertProfile(u"", u"", u"0222", u"");
    pair = MatchDivertProfile(u"", u"111", u"", u"333");
    networkLonger = MatchDivertProfile(u"", u"", u"", u"333");
  });
  EXPECT_EQ(busy, 3);
  EXPECT_EQ(pair, 4);
  EXPECT_EQ(networkLonger, -1);  // profile 4 also needs unreachable forwarding
}

// The phone hears 1/1 when the profile forwards unconditionally and 2/1 in the other cases,
// cancels included. In the first case the busy number 222 is left out of the request, since an
// unconditional number goes alone.
TEST(ApplyDivertProfile, SendsTheProfilesForwardingAndTellsThePhone) {
  struct Case {
    const char* what;
    Numbers numbers;
    int index;
    std::string lastRequest;
    std::string phone;
  };
  const Case cases[] = {
      {"unconditional alone", {u"555", u"", u"222", u""}, 1, "all=555", "1/1"},
      {"conditional in order",
       {u"", u"111", u"", u"333"},
       1,
       "noanswer=333 unreachable=111",
       "2/1"},
      {"an empty profile cancels", {u"", u"", u"", u""}, 1, "cancel", "2/1"},
      {"no profile cancels", {u"555", u"", u"", u""}, -1, "cancel", "2/1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto device = divert_device();
    store_profile(*device, 1, c.numbers);
    const ApplyOutcome outcome = apply(*device, c.index);
    EXPECT_FALSE(outcome.networkError);
    EXPECT_EQ(outcome.index, c.index);
    EXPECT_FALSE(outcome.inProgressAfter);
    EXPECT_EQ(network_request_count(*device), 1u);
    // If no request was recorded, the fallback is a list with one blank entry and not an empty
    // list, which keeps a missing request apart from one without entries.
    EXPECT_EQ(
        describe_entries(network_last_request(*device).value_or(std::vector<ForwardEntry>{{}})),
        c.lastRequest);
    EXPECT_EQ(phone_heard(*device), std::vector<std::string>{c.phone});
    // The in-progress mark is also kept in the registry, and it has to be back at 0 there as well
    // as in divertInProgress.
    EXPECT_EQ(value_bytes(*device, u"Software\\Kivo\\KivoPlus", u"fwdinprogress"), dword(0));
  }
}

TEST(ApplyDivertProfile, ARejectedRequestTakesTheNetworkErrorPath) {
  // The request can fail in the call itself or in the reply that comes later; both have to end in
  // the same way, with the error posted, the phone not told and the network's forwarding
  // unchanged.
  for (RequestFault fault : {RequestFault::Reject, RequestFault::RejectLater}) {
    SCOPED_TRACE(fault == RequestFault::Reject ? "at once" : "later, through LINE_REPLY");
    auto device = divert_device();
    store_profile(*device, 1, {u"555", u"", u"", u""});
    set_network_fault(*device, fault);
    const ApplyOutcome outcome = apply(*device, 1, 1);
    EXPECT_TRUE(outcome.networkError);
    EXPECT_EQ(outcome.index, 1);  // kept as chosen until the user answers
    EXPECT_TRUE(phone_heard(*device).empty());
    EXPECT_EQ(network_forwarding(*device, ForwardCondition::Unconditional), u"");
  }
}

TEST(ApplyDivertProfile, ANetworkThatNeverAnswersFailsAfterTheBound) {
  auto device = divert_device();
  store_profile(*device, 1, {u"555", u"", u"", u""});
  // The answer is due 10 seconds after the engine has stopped waiting, so the run fails first and
  // the 20 seconds below are enough for the late answer to arrive.
  set_network_reply_delay(*device, kForwardReplyTimeoutMs + 10'000);
  const ApplyOutcome outcome = apply(*device, 1);
  EXPECT_TRUE(outcome.networkError);
  // The network still carries the request out when its answer comes.
  device->run_for(20'000);
  EXPECT_EQ(network_forwarding(*device, ForwardCondition::Unconditional), u"555");
}

TEST(ApplyDivertProfile, AppliesTheProfileItWasAskedForByIndex) {
  auto device = divert_device();
  store_profile(*device, 1, {u"", u"", u"222", u""});
  store_profile(*device, 2, {u"999", u"", u"", u""});
  run_as_program(*device, [] {
    mainWindow = make_main_window();
    LoadDivertProfile(2);  // the dialogs' record holds another profile
    ApplyDivertProfile(1);
    EXPECT_EQ(currentDivertProfile.load(), 1);
  });
  EXPECT_EQ(network_forwarding(*device, ForwardCondition::Busy), u"222");
  // 999 belongs to the profile held in the dialogs' record; an empty unconditional number shows
  // that it was not sent.
  EXPECT_EQ(network_forwarding(*device, ForwardCondition::Unconditional), u"");
}

TEST(ApplyDivertProfile, ACancelledRunSendsNothingKeepsTheIndexAndPostsNothing) {
  auto device = divert_device();
  store_profile(*device, 1, {u"555", u"", u"", u""});
  run_as_program(*device, [] {
    mainWindow = make_main_window();
    currentDivertProfile = 4;
    // Set before the call, so the run finds the cancel at its start. The run uses it up: the flag
    // is false again afterwards, and the next divert is not cancelled by it.
    divertCancelled = true;
    ApplyDivertProfile(1);
    EXPECT_EQ(currentDivertProfile.load(), 4);
    EXPECT_FALSE(divertCancelled.load());
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, mainWindow, MSG_DIVERT_NETWORK_ERROR, MSG_DIVERT_NETWORK_ERROR,
                              PM_REMOVE));
  });
  EXPECT_EQ(network_request_count(*device), 0u);
  EXPECT_TRUE(phone_heard(*device).empty());
}

TEST(ApplyDivertProfile, WhileTheNetworkAnswersTheDivertIsInProgress) {
  auto device = divert_device();
  store_profile(*device, 1, {u"555", u"", u"", u""});
  set_network_reply_delay(*device, 6000);
  // Started with spawn because the test has to look at the registry while the program is still
  // waiting for the network.
  const DWORD pid = device->spawn(u"\\Windows\\kivoplus.exe", u"", [] {
    instanceHandle = LoadLibraryW(u"kivoplus.exe");
    mainWindow = make_main_window();
    ApplyDivertProfile(1);
    return DWORD{0};
  });
  // The answer takes 6000, so at 3000 the mark must be 1. The next 5000 bring the time to 8000,
  // after the answer, when the mark must be 0 and the program over.
  device->run_for(3000);
  EXPECT_EQ(value_bytes(*device, u"Software\\Kivo\\KivoPlus", u"fwdinprogress"), dword(1));
  device->run_for(5000);
  EXPECT_EQ(value_bytes(*device, u"Software\\Kivo\\KivoPlus", u"fwdinprogress"), dword(0));
  EXPECT_TRUE(device->process_info(pid)->ended);
  EXPECT_EQ(network_forwarding(*device, ForwardCondition::Unconditional), u"555");
}

// 7 is neither a result nor an index the tests expect, so a value that was never filled in shows.
struct ReadOutcome {
  int result = 7;
  int index = 7;
  bool inProgress = true;
};

// The line is opened for this one read and closed after it. The index starts at 6, which no test
// expects from a successful read, so a changed index and an untouched one can be told apart.
ReadOutcome read_state(ppc::kernel::Device& device, int indexBefore = 6) {
  ReadOutcome outcome;
  run_as_program(device, [&] {
    currentDivertProfile = indexBefore;
    CellularLine line;
    OpenCellularLine(line);
    outcome.result = ReadForwardingState(line);
    CloseCellularLine(line);
    outcome.index = currentDivertProfile.load();
    outcome.inProgress = divertInProgress.load();
  });
  return outcome;
}

TEST(ReadForwardingState, ReadsTheNetworkAndMatchesAProfile) {
  auto device = divert_device();
  store_profile(*device, 2, {u"+447700900123", u"", u"", u""});
  // Shorter than the profile's +447700900123 but equal to its end, so profile 2 fits. The result
  // is 1 while unconditional forwarding is on and 0 once it has been cleared, when the index
  // becomes -1.
  set_network_forwarding(*device, ForwardCondition::Unconditional, u"7700900123");
  ReadOutcome outcome = read_state(*device);
  EXPECT_EQ(outcome.result, 1);
  EXPECT_EQ(outcome.index, 2);
  EXPECT_FALSE(outcome.inProgress);
  set_network_forwarding(*device, ForwardCondition::Unconditional, u"");
  outcome = read_state(*device);
  EXPECT_EQ(outcome.result, 0);
  EXPECT_EQ(outcome.index, -1);
}

TEST(ReadForwardingState, AFailedReadChangesNothing) {
  // Reading the status takes two calls and either can fail. Both must give -1 and leave the index
  // at 6, so that a failed read is not taken for a network without forwarding.
  for (StatusFault fault : {StatusFault::First, StatusFault::Second}) {
    SCOPED_TRACE(fault == StatusFault::First ? "first call" : "second call");
    auto device = divert_device();
    set_network_forwarding(*device, ForwardCondition::Unconditional, u"555");
    set_network_status_fault(*device, fault);
    const ReadOutcome outcome = read_state(*device);
    EXPECT_EQ(outcome.result, -1);
    EXPECT_EQ(outcome.index, 6);
    EXPECT_FALSE(outcome.inProgress);
  }
}

TEST(LineStatusThread, AFailedReadLeavesCallForwardActiveAsItWas) {
  // Both starting values are tried because one alone would not tell an untouched flag from one
  // that is always set or always cleared.
  for (bool before : {true, false}) {
    auto device = divert_device();
    set_network_status_fault(*device, StatusFault::Second);
    // Starts as the opposite of the expected value, so the check fails unless the program got as
    // far as reading the flag.
    bool after = !before;
    run_as_program(*device, [&] {
      callForwardActive = before;
      RequestLineStatus(1);
      HANDLE thread = lineThread.load();
      while (lineThread.load()) Sleep(100);
      (void)thread;
      after = callForwardActive.load();
    });
    EXPECT_EQ(after, before);
  }
}

TEST(LineStatusThread, ReadsForwardingAndTellsThePhoneWhenUnconditionalIsOn) {
  auto device = divert_device();
  set_operator(*device, u"Harbour Mobile");
  set_network_forwarding(*device, ForwardCondition::Unconditional, u"555");
  bool active = false;
  run_as_program(*device, [&] {
    callForwardActive = false;
    // The read happens on a thread of its own, and lineThread stays set while it runs. Sleeping in
    // the loop lets that thread get on, and the flag is read after it has ended.
    RequestLineStatus(1);
    while (lineThread.load()) Sleep(100);
    active = callForwardActive.load();
  });
  EXPECT_TRUE(active);
  EXPECT_EQ(phone_heard(*device), std::vector<std::string>{"1/1"});
  EXPECT_EQ(value_bytes(*device, u"Software\\Kivo\\KivoPlus", u"fwdinprogress"), dword(0));
}

TEST(LineStatusThread, RetriesTheOpenUntilTheLineComes) {
  auto device = divert_device();
  // Six failed opens with at least 500 ms for each put the lower bound at 3000 ms. The trace must
  // show exactly six failures, so the next attempt got the line.
  set_line_fail_open(*device, 6);
  WCHAR name[64] = {};
  run_as_program(*device, [&] {
    // Cleared first, so the name found at the end can only have been set after the request was
    // made.
    SetOperatorName(u"");
    RequestLineStatus(0);
    const DWORD start = GetTickCount();
    while (lineThread.load()) Sleep(100);
    EXPECT_GE(GetTickCount() - start, 6u * 500u);
    CopyOperatorName(name);
  });
  EXPECT_EQ(std::u16string(name), u"Mobra");
  EXPECT_EQ(device->trace().events_of("telephony.open-failed").size(), 6u);
}
