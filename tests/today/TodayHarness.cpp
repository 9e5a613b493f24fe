/*
 * Drives a small host program on a simulated device from the test's side. The constructor spawns
 * the process, whose body creates the host window and, if asked, the resident window, then pumps
 * messages until the host window is destroyed. Work that must happen inside that process goes
 * through call(), which sends kRunOnHost with the address of a function object for host_procedure
 * to run. initialize() fills the module, the item window and the record that query(), send() and
 * the options dialog then use. Messages to the resident window collect in posted_ under mutex_.
 * The registry and trace helpers work on the device directly and need no host.
 */
#include "TodayHarness.h"

#include "hw/HardwareLevers.h"
#include "kernel/Trace.h"
#include "ppc/dialogbox.h"
#include "ppc/kernel.h"
#include "ppc/resources.h"
#include "ppc/registry.h"
#include "ppc/windowstyles.h"
#include "registry/Registry.h"
#include "shell/ScreenLevers.h"
#include "support/TestDevice.h"
#include "user/WindowManager.h"

namespace today_test {

namespace {

// The lparam is the address of a std::function owned by the caller, so this message must be sent
// and not posted: a posted one could run after the function is gone.
constexpr UINT kRunOnHost = WM_USER + 700;
const std::u16string kSuiteKey = u"Software\\Kivo\\KivoPlus";

using InitializeItem = HWND (*)(TODAYLISTITEM*, HWND);

}  // namespace

std::unique_ptr<ppc::kernel::Device> make_today_device() {
  auto device = ppc::test::make_device();
  // A full battery and free memory measure as the item's starting figures (100 and 100), so
  // that the item's own measurement on every eighth query changes nothing a test did not.
  std::string error;
  EXPECT_TRUE(ppc::hw::set_battery(*device, 100, false, std::nullopt, error)) << error;
  // Both arguments are 64 << 20 = 67108864, which makes free equal to total and so gives the full
  // 100.
  EXPECT_TRUE(ppc::hw::set_program_memory(*device, 64u << 20, 64u << 20, error)) << error;
  EXPECT_TRUE(ppc::hw::set_storage(*device, 64u << 20, 64u << 20, error)) << error;
  return device;
}

// The spawned body captures this and the windows store it, so the object must stay at one address
// while the host runs. The device is held by reference and has to outlive it.
TodayHost::TodayHost(ppc::kernel::Device& device, Options options)
    : device_(device), options_(options) {
  pid_ = device_.spawn(u"\\Windows\\todayhost.exe", u"", [this]() -> DWORD {
    WNDCLASSW host{};
    host.lpfnWndProc = host_procedure;
    host.lpszClassName = u"TestTodayHost";
    // Exit codes 1 to 3 tell which step failed. In all three cases host_ stays null, so the
    // constructor's wait runs out and reports it.
    if (!RegisterClassW(&host)) return 1;
    WNDCLASSW resident{};
    resident.lpfnWndProc = resident_procedure;
    resident.lpszClassName = u"__KIVOPLUS__";
    if (!RegisterClassW(&resident)) return 2;
    // The height leaves kHostTop rows free above and below: on a 320-row screen it is 320 - 52 =
    // 268. The last argument hands this to WM_CREATE.
    HWND window =
        CreateWindowExW(0, u"TestTodayHost", u"Today", WS_POPUP | WS_VISIBLE, 0, kHostTop,
                        GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) - 2 * kHostTop,
                        nullptr, nullptr, nullptr, this);
    if (!window) return 3;
    // Without WS_VISIBLE the window stays hidden; it exists to be found by its class and to
    // receive messages.
    if (options_.resident)
      resident_ = CreateWindowExW(0, u"__KIVOPLUS__", u"Kivo Plus", WS_POPUP, 0, 0, 1, 1, nullptr,
                                  nullptr, nullptr, this);
    SetForegroundWindow(window);
    // Published last, because the constructor's wait ends as soon as host_ is set and by then the
    // resident window must exist.
    host_ = window;
    MSG msg{};
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    return 0;
  });
  const auto started = device_.run_until([this] { return host_ != nullptr; }, 1000);
  EXPECT_TRUE(started.ok()) << "the host did not make its window: " << started.report;
  if (options_.load) {
    // Loading on the host's thread puts the library in the host process, the one whose thread
    // creates the item window.
    call([this] { module_ = LoadLibraryW(u"mobratoday.dll"); });
    EXPECT_NE(module_, nullptr) << "mobratoday.dll is not installed";
    item_window_ = initialize();
    EXPECT_NE(item_window_, nullptr);
    settle();
  }
}

TodayHost::~TodayHost() = default;

// A short-lived process does the sending. SendMessageW returns only after host_procedure has run
// the body, which is why locals captured by reference, and the body's own address, stay valid
// throughout.
void TodayHost::call(const std::function<void()>& body) {
  HWND host = host_;
  ppc::test::run_in_process(device_, [&]() -> DWORD {
    SendMessageW(host, kRunOnHost, 0, reinterpret_cast<LPARAM>(&body));
    return 0;
  });
}

// Gives null when the export is missing or the item makes no window. In the second case
// record_.hwndCustom becomes null too, while item_window_ keeps the earlier window.
HWND TodayHost::initialize(bool enabled) {
  HWND window = nullptr;
  call([&] {
    if (!module_) module_ = LoadLibraryW(u"mobratoday.dll");
    auto entry = reinterpret_cast<InitializeItem>(GetProcAddressW(module_, PPC_ORDINAL(240)));
    if (!entry) return;
    // The record has to be complete before the call, since the entry point receives it by address.
    record_.fEnabled = enabled;
    record_.hinstDLL = reinterpret_cast<HINSTANCE>(module_);
    record_.tlit = TODAY_ITEM_CUSTOM;
    window = entry(&record_, host_);
    record_.hwndCustom = window;
  });
  if (window) item_window_ = window;
  return window;
}

LRESULT TodayHost::query() {
  LRESULT answer = 0;
  call([&] {
    answer = SendMessageW(item_window_, WM_TODAYCUSTOM_QUERYREFRESHCACHE,
                          reinterpret_cast<WPARAM>(&record_), 0);
    // A nonzero answer means the item has something new to show, so it is invalidated here and the
    // settle() below lets it paint.
    if (answer) InvalidateRect(item_window_, nullptr, TRUE);
  });
  settle();
  return answer;
}

std::intptr_t TodayHost::run_options_dialog() {
  // DialogBoxParamW itself returns -1 on failure, so -2 stays distinct as the sign of a missing
  // export.
  std::intptr_t result = -2;
  call([&] {
    auto procedure = reinterpret_cast<DLGPROC>(GetProcAddressW(module_, PPC_ORDINAL(241)));
    if (!procedure) return;
    result = DialogBoxParamW(reinterpret_cast<HINSTANCE>(module_),
                             MAKEINTRESOURCE(TODAY_OPTIONS_DIALOG_ID), host_, procedure,
                             reinterpret_cast<LPARAM>(&record_));
  });
  settle();
  return result;
}

LRESULT TodayHost::send(UINT message, WPARAM wparam, LPARAM lparam) {
  LRESULT answer = 0;
  call([&] { answer = SendMessageW(item_window_, message, wparam, lparam); });
  settle();
  return answer;
}

// Only y needs shifting, as the host starts at column 0: (20, 10) becomes screen (20, 36). This
// holds while the item sits at the host's top left corner.
void TodayHost::down(int x, int y) {
  device_.windows().stylus_down(x, kHostTop + y);
  settle();
}

void TodayHost::up(int x, int y) {
  device_.windows().stylus_up(x, kHostTop + y);
  settle();
}

// down() settles before the stylus lifts, so the item has handled and painted the press when the
// release arrives.
void TodayHost::tap(int x, int y) {
  down(x, y);
  up(x, y);
}

void TodayHost::front() {
  call([&] { SetForegroundWindow(host_); });
  settle();
}

void TodayHost::settle() {
  const auto idle = device_.run_until_idle();
  EXPECT_TRUE(idle.ok()) << idle.report;
}

int TodayHost::item_windows() {
  int count = 0;
  call([&] {
    // Walks the direct children only; a window nested deeper is not counted.
    for (HWND child = GetWindow(host_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      WCHAR name[64] = {};
      GetClassNameW(child, name, 64);
      if (std::u16string(name) == u"MOBRAToday") ++count;
    }
  });
  return count;
}

std::vector<Posted> TodayHost::posted() {
  // Must come before the lock: resident_procedure takes the same mutex, so running the device
  // while holding it could block for good.
  settle();
  std::lock_guard lock(mutex_);
  return posted_;
}

// Does not settle first, so a message still queued for the resident window is recorded after the
// clearing.
void TodayHost::clear_posted() {
  std::lock_guard lock(mutex_);
  posted_.clear();
}

ppc::gdi::Surface TodayHost::screen() {
  std::string error;
  auto shot = ppc::shell::capture_screen(device_, error);
  EXPECT_TRUE(shot) << error;
  return shot ? *shot : ppc::gdi::Surface({1, 1});
}

// Captures the whole screen for one pixel; to check many points, take screen() once and add
// kHostTop to y.
std::uint32_t TodayHost::pixel(int x, int y) { return screen().pixel(x, kHostTop + y); }

LRESULT TodayHost::host_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) {
    auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongW(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    return 0;
  }
  // Null until WM_CREATE has stored the pointer, hence the test before the watermark count.
  auto* self = reinterpret_cast<TodayHost*>(GetWindowLongW(window, GWL_USERDATA));
  switch (message) {
    case kRunOnHost: (*reinterpret_cast<const std::function<void()>*>(lparam))(); return 0;
    // Any index other than TODAYCOLOR_LINE gets the text colour.
    case TODAYM_GETCOLOR: return wparam == TODAYCOLOR_LINE ? kLineColour : kTextColour;
    case TODAYM_DRAWWATERMARK: {
      auto* watermark = reinterpret_cast<TODAYDRAWWATERMARKINFO*>(lparam);
      HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
      FillRect(watermark->hdc, &watermark->rc, white);
      DeleteObject(white);
      if (self) ++self->watermarks_;
      return TRUE;
    }
    case WM_ERASEBKGND: {
      RECT client;
      GetClientRect(window, &client);
      HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
      FillRect(reinterpret_cast<HDC>(wparam), &client, white);
      DeleteObject(white);
      return 1;
    }
    // Ends the message loop in the constructor's process body, which then exits with 0.
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(window, message, wparam, lparam);
  }
}

LRESULT TodayHost::resident_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) {
    auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongW(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    return 0;
  }
  auto* self = reinterpret_cast<TodayHost*>(GetWindowLongW(window, GWL_USERDATA));
  // Takes in registered messages as well, since they lie above WM_USER. The lock is needed because
  // the test's thread reads the list.
  if (self && message >= WM_USER) {
    std::lock_guard lock(self->mutex_);
    self->posted_.push_back({message, wparam, lparam});
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// Creates the key, so a test can write a value without preparing the tree; an empty subkey means
// the tree's top key.
static ppc::registry::KeyId suite_key(ppc::kernel::Device& device, const std::u16string& subkey) {
  auto created =
      device.registry().create_key(ppc::registry::Registry::root(ppc::registry::Root::CurrentUser),
                                   subkey.empty() ? kSuiteKey : kSuiteKey + u"\\" + subkey);
  EXPECT_TRUE(created.ok());
  return created.value().id;
}

// Stores UTF-16 with the low byte first and a two-byte terminator: u"Hi" becomes 48 00 69 00 00
// 00.
void set_string(ppc::kernel::Device& device, const std::u16string& name, const std::u16string& text,
                const std::u16string& subkey) {
  std::vector<std::uint8_t> bytes;
  for (char16_t c : text) {
    bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  bytes.push_back(0);
  bytes.push_back(0);
  EXPECT_TRUE(device.registry().set_value(suite_key(device, subkey), name, REG_SZ, bytes).ok());
}

void set_dword(ppc::kernel::Device& device, const std::u16string& name, DWORD value,
               const std::u16string& subkey) {
  // Low byte first: 0x01020304 is stored as 04 03 02 01.
  std::vector<std::uint8_t> bytes = {
      static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
      static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
  EXPECT_TRUE(device.registry().set_value(suite_key(device, subkey), name, REG_DWORD, bytes).ok());
}

// The wide return type keeps -1 apart from a stored 0xFFFFFFFF, which comes back as 4294967295.
long long dword_value(ppc::kernel::Device& device, const std::u16string& name) {
  auto key = device.registry().open_key(
      ppc::registry::Registry::root(ppc::registry::Root::CurrentUser), kSuiteKey);
  if (!key.ok()) return -1;
  auto value = device.registry().query_value(key.value(), name);
  // Checks the size and not the type, so any four-byte value is read as a number.
  if (!value.ok() || value.value().data.size() != 4) return -1;
  const auto& d = value.value().data;
  return static_cast<long long>(d[0] | d[1] << 8 | d[2] << 16 | static_cast<DWORD>(d[3]) << 24);
}

std::vector<std::string> launched(ppc::kernel::Device& device) {
  std::vector<std::string> out;
  for (const auto& e : device.trace().events_of("process.start")) {
    const std::string path = e.field("path");
    // An exact comparison, case included: if the path given to spawn() in the constructor changes,
    // this one must follow or the host shows up in the list.
    if (path == "\\Windows\\todayhost.exe" || path == "\\Windows\\test.exe") continue;
    out.push_back(path + "|" + e.field("cmdline"));
  }
  return out;
}

}  // namespace today_test
