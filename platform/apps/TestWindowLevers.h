// A lever for tests and scripts that need other programs running: the test window program
// opens one top-level window of the given class and title, whose small icon (WM_GETICON) is
// the first icon of `icon_file`, or none when it is empty. Each call starts a new program.
#pragma once

#include <string>
#include <string_view>

namespace ppc::kernel {
class Device;
}

namespace ppc::apps {

inline constexpr char16_t kTestWindowProgram[] = u"\\Windows\\testwin.exe";

// Starts the program and lets the device settle; false with `error` when no window came up.
bool open_test_window(kernel::Device& device, std::u16string_view class_name,
                      std::u16string_view title, std::u16string_view icon_file, std::string& error);

}  // namespace ppc::apps
