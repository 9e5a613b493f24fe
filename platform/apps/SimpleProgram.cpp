/*
 * Runs a program that consists of one window and a paint function. run_simple_program passes the
 * address of the SimpleProgram to the window's creation, WM_CREATE keeps it in the window's user
 * data, and WM_PAINT reads it back to call the program's own paint.
 */
#include "apps/SimpleProgram.h"

#include "apps/AppSupport.h"
#include "kernel/Text.h"

namespace ppc::apps {

namespace {

LRESULT window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE: {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
      SetWindowLongW(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      const auto* program =
          reinterpret_cast<const SimpleProgram*>(GetWindowLongW(window, GWL_USERDATA));
      RECT client{};
      GetClientRect(window, &client);
      // With nothing to paint, control still reaches EndPaint, which has to follow BeginPaint.
      if (dc && program && program->paint) program->paint(dc, client);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(window, message, wparam, lparam);
  }
}

}  // namespace

DWORD run_simple_program(const SimpleProgram& program) {
  SingleInstance instance(std::u16string(u"PpcProgram:") + program.class_name);
  if (instance.another_runs()) {
    HWND running = wait_for_window(program.class_name, nullptr);
    bring_to_front(running);
    trace("app.second-instance",
          {{"class", kernel::to_utf8(program.class_name)}, {"found", running ? "yes" : "no"}});
    return 0;
  }
  if (!register_program_class(program.class_name, window_procedure)) return 1;
  // The window keeps only this pointer, so the caller's `program` must outlive the message loop.
  if (!create_main_window(program.class_name, program.title, const_cast<SimpleProgram*>(&program)))
    return 1;
  return run_message_loop();
}

}  // namespace ppc::apps
