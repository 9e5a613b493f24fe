// The infrared beaming program ("\Windows\Beam.exe"): given a file's full path as its whole
// command line, it sends the file to the device in front of the handset's infrared port. The
// port is simulated, so the send is what the trace records ("beam.send": the file, its size, or
// why it could not be sent); the window shows the send for a moment and the program ends.
#include <string>

#include "apps/AppSupport.h"
#include "apps/ProgramMains.h"
#include "kernel/Text.h"
#include "ppc/files.h"

namespace ppc::apps {

namespace {

constexpr char16_t kBeamClass[] = u"BeamWindow";
constexpr UINT_PTR kCloseTimer = 1;
constexpr UINT kShownMs = 3000;

struct BeamState {
  std::u16string file;
  std::u16string status;
};

// The file as the beaming program reads it: its size, or an error code.
bool read_size(const std::u16string& path, DWORD& size, DWORD& error) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = GetLastError();
    return false;
  }
  size = GetFileSize(file, nullptr);
  CloseHandle(file);
  return true;
}

LRESULT beam_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE: {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
      SetWindowLongW(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
      SetTimer(window, kCloseTimer, kShownMs, nullptr);
      return 0;
    }
    case WM_TIMER:
      if (wparam == kCloseTimer) DestroyWindow(window);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      const auto* state = reinterpret_cast<const BeamState*>(GetWindowLongW(window, GWL_USERDATA));
      RECT client{};
      GetClientRect(window, &client);
      if (dc && state)
        draw_lines(dc, client, client.top + 6, {u"Beam", state->file, state->status});
      EndPaint(window, &ps);
      return 0;
    }
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(window, message, wparam, lparam);
  }
}

}  // namespace

DWORD run_beam(const std::u16string& command_line) {
  BeamState state;
  state.file = command_line;
  DWORD size = 0, error = 0;
  if (command_line.empty()) {
    state.status = u"Nothing to send.";
    trace("beam.send", {{"file", ""}, {"result", "no file named"}});
  } else if (read_size(command_line, size, error)) {
    state.status = u"Sent.";
    trace("beam.send", {{"file", kernel::to_utf8(command_line)},
                        {"bytes", std::to_string(size)},
                        {"result", "sent"}});
  } else {
    state.status = u"The file cannot be read.";
    trace("beam.send",
          {{"file", kernel::to_utf8(command_line)}, {"result", "error " + std::to_string(error)}});
  }
  if (!register_program_class(kBeamClass, beam_procedure)) return 1;
  if (!create_main_window(kBeamClass, u"Beam", &state)) return 1;
  return run_message_loop();
}

}  // namespace ppc::apps
