// Notes ("\Windows\notes.exe"): the list of the notes kept in My Documents (*.pwi).
#include <vector>

#include "apps/AppSupport.h"
#include "apps/ProgramMains.h"
#include "apps/SimpleProgram.h"
#include "kernel/Text.h"
#include "ppc/files.h"

namespace ppc::apps {

namespace {

std::vector<std::u16string> note_names() {
  std::vector<std::u16string> names;
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(u"\\My Documents\\*.pwi", &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      std::u16string name = kernel::from_wide(found.cFileName);
      names.push_back(name.substr(0, name.size() - 4));
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  if (names.empty()) names.push_back(u"No notes. Tap New to create one.");
  return names;
}

void paint(HDC dc, const RECT& client) {
  const int below = draw_lines(dc, client, client.top + 2, {u"All Folders"});
  MoveToEx(dc, client.left, below + 1, nullptr);
  LineTo(dc, client.right, below + 1);
  draw_lines(dc, client, below + 4, note_names());
}

constexpr SimpleProgram kNotes{u"Notes", u"Notes", paint};

}  // namespace

DWORD run_notes(const std::u16string&) { return run_simple_program(kNotes); }

}  // namespace ppc::apps
