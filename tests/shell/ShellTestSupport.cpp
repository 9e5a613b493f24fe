/*
 * Builds devices for the shell's tests, runs a window-owning program and icon calls on them, and
 * reads the resulting screen back. A booted device is a shell device that is then booted and given
 * a moment to settle. WindowProgram's code runs in a process of the device while the test reads
 * its results from outside, so the window handle is atomic and the message list is kept under a
 * mutex. Calls that need a calling process go through run_in_process; capturing the screen and
 * adding icons act on the device directly.
 */
#include "ShellTestSupport.h"

#include "device/Device.h"
#include "gdi/Gdi.h"
#include "shell/Boot.h"
#include "shell/ScreenLevers.h"
#include "support/TestDevice.h"

namespace ppc::test {

// Built-in programs only means opening the device with nothing but the mode set. A failure to open
// is recorded as a test failure and null is returned, so callers must check the pointer.
std::unique_ptr<kernel::Device> make_shell_device(Programs programs) {
  if (programs == Programs::Default) return make_device();
  kernel::DeviceOptions options;
  options.mode = kernel::DeviceOptions::mode_from_environment();
  std::string error;
  auto device = device::open_device(options, error);
  EXPECT_TRUE(device) << "cannot open the device: " << error;
  return device;
}

std::unique_ptr<kernel::Device> make_booted_device(Programs programs) {
  auto device = make_shell_device(programs);
  if (!device) return device;
  std::string error;
  EXPECT_TRUE(shell::boot_device(*device, error)) << error;
  const auto settled = device->run_for(100);
  EXPECT_TRUE(settled.ok()) << settled.report;
  return device;
}

// The program's code and its window procedure use this object through `this`, so it must outlive
// the program. The constructor returns once the window exists and the device is idle.
WindowProgram::WindowProgram(kernel::Device& device, Options options)
    : device_(device), options_(std::move(options)) {
  pid_ = device_.spawn(u"\\Windows\\owner.exe", u"", [this]() -> DWORD {
    WNDCLASSW description{};
    description.lpfnWndProc = procedure;
    description.lpszClassName = u"TestOwner";
    if (!RegisterClassW(&description)) return 1;
    const DWORD style = WS_POPUP | (options_.visible ? DWORD{WS_VISIBLE} : DWORD{0});
    HWND window = CreateWindowExW(0, u"TestOwner", options_.title.c_str(), style, 0, 26, 240, 268,
                                  nullptr, nullptr, nullptr, this);
    if (!window) return 2;
    if (options_.ok_button) SHDoneButton(window, SHDB_SHOW);
    if (options_.visible) SetForegroundWindow(window);
    // Stored last, because the constructor waits for it: by then the OK button and the foreground
    // change have already been asked for.
    window_ = window;
    MSG msg{};
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    return 0;
  });
  // The limit turns a program that left early with code 1 or 2 into a test failure instead of an
  // endless wait.
  const auto result = device_.run_until([this] { return window_ != nullptr; }, 1000);
  EXPECT_TRUE(result.ok()) << "the window program did not make its window: " << result.report;
  EXPECT_TRUE(device_.run_until_idle().ok());
}

std::vector<Received> WindowProgram::received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

LRESULT WindowProgram::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // The object's address travels as the creation parameter and is kept in the window's user data.
  // Messages sent before WM_CREATE find null there, hence the check of self below.
  if (message == WM_CREATE) {
    auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongW(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    return 0;
  }
  auto* self = reinterpret_cast<WindowProgram*>(GetWindowLongW(window, GWL_USERDATA));
  if (self && (message == WM_COMMAND || message >= WM_USER)) {
    std::lock_guard lock(self->mutex_);
    self->received_.push_back({message, wparam, lparam});
  }
  // Ends the GetMessageW loop. WM_CLOSE gets here through DefWindowProcW, which destroys the
  // window.
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(window, message, wparam, lparam);
}

HICON solid_icon(kernel::Device& device, gdi::Rgb colour, std::optional<WORD> resource_id,
                 int size) {
  auto icon = gdi::Icon::make({gdi::IconImage(gdi::Surface({size, size}, colour))});
  icon->set_resource_id(resource_id);
  return device.gdi().add_icon(icon);
}

NotifyResult notify(kernel::Device& device, DWORD message, const NOTIFYICONDATAW& data) {
  NotifyResult result{};
  // Shell_NotifyIcon takes a pointer it may write through, so it is given a copy and the caller's
  // record stays unchanged.
  NOTIFYICONDATAW record = data;
  run_in_process(device, [&]() -> DWORD {
    result.ok = Shell_NotifyIcon(message, &record);
    result.error = result.ok ? ERROR_SUCCESS : GetLastError();
    return 0;
  });
  return result;
}

NOTIFYICONDATAW icon_record(HWND owner, UINT id, HICON picture, UINT callback, UINT flags) {
  NOTIFYICONDATAW data{};
  // The size is set to the handset's record size, not sizeof, since cbSize tells the shell which
  // layout it is given.
  data.cbSize = PPC_NOTIFYICONDATA_HANDSET_SIZE;
  data.hWnd = owner;
  data.uID = id;
  data.uFlags = flags;
  data.uCallbackMessage = callback;
  data.hIcon = picture;
  return data;
}

gdi::Surface screen(kernel::Device& device) {
  std::string error;
  auto shot = shell::capture_screen(device, error);
  EXPECT_TRUE(shot.has_value()) << error;
  return shot ? *shot : gdi::Surface{};
}

std::optional<gdi::Rgb> icon_colour(kernel::Device& device, UINT id) {
  const gdi::Surface shot = screen(device);
  const auto place = shell::icon_on_screen(device, id);
  if (!place) return std::nullopt;
  // Samples the middle of the icon's place: with left 100 and width 16, that is column 108.
  return shot.pixel_at({place->left + place->width() / 2, place->top + place->height() / 2});
}

}  // namespace ppc::test
