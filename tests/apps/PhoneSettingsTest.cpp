// The control panel's Phone page: the call-forwarding settings the network reports, changed on
// OK through the telephony API, with the phone program told.
#include <gtest/gtest.h>

#include "AppsTestSupport.h"
#include "apps/PhoneSettings.h"
#include "ppc/controls.h"
#include "ppc/dialogbox.h"
#include "telephony/TelephonyLevers.h"

using namespace ppc::telephony;

namespace ppc::test {

namespace {

// Drives the Phone page as a user would and checks both ends of the change: the request that
// reaches the simulated network and the message the phone program hears. A test first sets what
// the network reports, then opens the page, edits its controls from a simulated process and posts
// OK. After the device has run for a while, the network's last request and the phone program's
// trace events give the result.
class PhoneSettingsTest : public AppsTest {
 protected:
  HWND open_page() {
    // The phone program has to be running before the page is used, since its trace events are the
    // record of what it was told.
    start(u"\\Windows\\cprog.exe");
    start(u"\\Windows\\ctlpnl.exe", u"cplmain.cpl,20,1");
    wait_for_window(apps::kPhoneSettingsClass);
    return wait_for_window(u"Dialog", u"Phone") ? page() : nullptr;
  }
  // The page, not the phone's own (hidden) dialer that has the same title.
  HWND page() {
    HWND frame = device->windows().find_window(apps::kPhoneSettingsClass, std::nullopt);
    if (!frame) return nullptr;
    HWND found = nullptr;
    run_in_process(*device, [&] {
      // The frame window keeps the page's handle in its user data, which avoids a search by the
      // ambiguous class and title.
      found = reinterpret_cast<HWND>(GetWindowLongW(frame, GWL_USERDATA));
      return DWORD{0};
    });
    return found;
  }
  void on_page(HWND page, const std::function<void(HWND)>& body) {
    run_in_process(*device, [&] {
      body(page);
      return DWORD{0};
    });
    // Lets the messages that the body posted be handled before the test goes on.
    device->run_until_idle();
  }
  std::vector<std::string> phone_heard() {
    // One "wparam/lparam" string for each forwarding message, in trace order, so a comparison with
    // the whole list also catches extra messages.
    std::vector<std::string> out;
    for (const auto& e : device->trace().events_of("app.cprog.forwarding"))
      out.push_back(e.field("wparam") + "/" + e.field("lparam"));
    return out;
  }
};

}  // namespace

TEST_F(PhoneSettingsTest, ShowsTheReportedForwardingAndChangesItOnOk) {
  // Set before the page opens, because the page is expected to show these values from the start.
  set_network_forwarding(*device, ForwardCondition::NoAnswer, u"0456");
  set_network_forwarding(*device, ForwardCondition::Unreachable, u"0789");
  HWND page = open_page();
  ASSERT_NE(page, nullptr);
  on_page(page, [](HWND p) {
    EXPECT_EQ(IsDlgButtonChecked(p, apps::kForwardNoAnswerCheck), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(p, apps::kForwardUnreachableCheck), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(p, apps::kForwardBusyCheck), BST_UNCHECKED);
    WCHAR text[64] = {};
    GetDlgItemTextW(p, apps::kForwardNoAnswerNumber, text, 64);
    EXPECT_EQ(std::u16string(text), u"0456");
    WCHAR cls[32] = {};
    GetClassNameW(GetDlgItem(p, apps::kForwardAllNumber), cls, 32);
    EXPECT_EQ(std::u16string(cls), u"sbedit");
    // Busy forwarding to 0123 as well, the rest as they are.
    CheckDlgButton(p, apps::kForwardBusyCheck, BST_CHECKED);
    SetDlgItemTextW(p, apps::kForwardBusyNumber, u"0123");
    // The low word of 0x10000001 is 1, which is IDOK, while the high word is 0x1000 and not 0. The
    // page must therefore recognise OK by the low word alone.
    PostMessageW(p, WM_COMMAND, 0x10000001, 0);
  });
  device->run_for(3000);
  // The request holds the two unchanged conditions along with the new busy entry, not just the
  // difference.
  EXPECT_EQ(describe_entries(network_last_request(*device).value_or(std::vector<ForwardEntry>{{}})),
            "unreachable=0789 busy=0123 noanswer=0456");
  EXPECT_EQ(network_forwarding(*device, ForwardCondition::Busy), u"0123");
  // Conditional forwarding is announced with wparam 2; the test for all calls expects 1.
  EXPECT_EQ(phone_heard(), std::vector<std::string>{"2/0"});
  EXPECT_EQ(device->windows().find_window(apps::kPhoneSettingsClass, std::nullopt), nullptr);
}

TEST_F(PhoneSettingsTest, ForwardingAllCallsGoesAloneAndTellsThePhoneItIsOn) {
  set_network_forwarding(*device, ForwardCondition::Busy, u"0123");
  HWND page = open_page();
  ASSERT_NE(page, nullptr);
  on_page(page, [](HWND p) {
    CheckDlgButton(p, apps::kForwardAllCheck, BST_CHECKED);
    SetDlgItemTextW(p, apps::kForwardAllNumber, u"555");
    PostMessageW(p, WM_COMMAND, IDOK, 0);
  });
  device->run_for(3000);
  // The busy number 0123 that was reported earlier must not appear: forwarding all calls is
  // requested without the conditional entries.
  EXPECT_EQ(describe_entries(network_last_request(*device).value_or(std::vector<ForwardEntry>{{}})),
            "all=555");
  EXPECT_EQ(phone_heard(), std::vector<std::string>{"1/0"});
}

}  // namespace ppc::test
