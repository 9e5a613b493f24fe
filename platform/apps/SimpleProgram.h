// The frame of the platform's one-window programs (File Explorer, Calculator, Notes, the
// Bluetooth business card sender): one titled top-level window of the program's own class over
// the work area, in the foreground from the start, ended by WM_CLOSE. A second start brings
// the running instance to the front and exits with 0. Each program supplies its class, title
// and what its window shows.
#pragma once

#include <string>

#include "ppc/user.h"

namespace ppc::apps {

struct SimpleProgram {
  const char16_t* class_name;
  const char16_t* title;
  // Paints the window's client area (already erased to white).
  void (*paint)(HDC dc, const RECT& client);
};

DWORD run_simple_program(const SimpleProgram& program);

}  // namespace ppc::apps
