// The test window program ("\Windows\testwin.exe"): one top-level window of any class and
// title, with or without a small icon of its own, for tests and scripts that need other
// programs on the task list. It closes itself on WM_CLOSE as any well-behaved program does.
#include "apps/TestWindowLevers.h"

#include "apps/AppSupport.h"
#include "apps/ProgramMains.h"
#include "controls/UiTreeLevers.h"
#include "kernel/Device.h"
#include "kernel/Text.h"
#include "ppc/shellapi.h"
#include "user/WindowManager.h"

namespace ppc::apps {

namespace {

constexpr char16_t kSeparator = u'\t';

// For the classes registered here, DefWindowProcW answers WM_CLOSE by destroying the window; the
// WM_DESTROY that follows posts the quit message that ends the program's loop.
LRESULT window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

struct Fields {
  std::u16string class_name, title, icon_file;
};

// Takes apart the command line that open_test_window builds: class, title and icon file with tabs
// between them. Fields that are not given stay empty, so "A", a tab and "B" mean class A, title B
// and no icon.
Fields split(const std::u16string& command_line) {
  Fields fields;
  std::u16string* parts[] = {&fields.class_name, &fields.title, &fields.icon_file};
  std::size_t part = 0;
  for (char16_t c : command_line) {
    // Only the first two tabs separate. A third one is kept as part of the icon file, so `part`
    // never passes 2, the last index of `parts`.
    if (c == kSeparator && part < 2)
      ++part;
    else
      parts[part]->push_back(c);
  }
  return fields;
}

}  // namespace

DWORD run_test_window(const std::u16string& command_line) {
  const Fields fields = split(command_line);
  if (fields.class_name.empty()) return 1;
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = window_procedure;
  window_class.hbrBackground =
      reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_WINDOW + 1));
  window_class.lpszClassName = fields.class_name.c_str();
  // A class the platform already has (a dialog, say) is used as it is.
  RegisterClassW(&window_class);
  HWND window = CreateWindowExW(0, fields.class_name.c_str(), fields.title.c_str(), WS_VISIBLE,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                                nullptr, nullptr, nullptr);
  if (!window) return 1;
  HICON icon = nullptr;
  // The large icon is not asked for, and a result of 1 means that the one small icon was
  // extracted. Otherwise `icon` stays null and the window goes without one.
  if (!fields.icon_file.empty() &&
      ExtractIconExW(fields.icon_file.c_str(), 0, nullptr, &icon, 1) == 1)
    SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  SetForegroundWindow(window);
  trace("app.test-window", {{"class", kernel::to_utf8(fields.class_name)},
                            {"title", kernel::to_utf8(fields.title)},
                            {"icon", icon ? "yes" : "no"}});
  const DWORD code = run_message_loop();
  // WM_SETICON does not hand over ownership, so the program frees the icon itself, and only after
  // the loop, while no message can still ask for it.
  if (icon) DestroyIcon(icon);
  return code;
}

bool open_test_window(kernel::Device& device, std::u16string_view class_name,
                      std::u16string_view title, std::u16string_view icon_file,
                      std::string& error) {
  // A tab inside a field would shift the later ones in split: class "A", tab, "B" with title "C"
  // would open a window of class A titled B.
  for (std::u16string_view field : {class_name, title, icon_file}) {
    if (field.find(kSeparator) != std::u16string_view::npos) {
      error = "a window's class, title or icon file cannot hold a tab";
      return false;
    }
  }
  // run_test_window would only exit with 1 on an empty class; refusing it here gives the caller a
  // reason.
  if (class_name.empty()) {
    error = "a window needs a class name";
    return false;
  }
  std::u16string command_line(class_name);
  command_line += kSeparator;
  command_line += title;
  command_line += kSeparator;
  command_line += icon_file;
  if (!device.start_program(kTestWindowProgram, command_line, &error)) return false;
  if (!controls::settle(device, error)) return false;
  // A started program is no proof of a window, since run_test_window tells of a failed creation
  // only by its exit code. So the window itself is looked for, once the device has settled.
  if (!device.windows().find_window(class_name, title)) {
    error =
        "the test program could not open a window of class \"" + kernel::to_utf8(class_name) + "\"";
    return false;
  }
  return true;
}

}  // namespace ppc::apps
