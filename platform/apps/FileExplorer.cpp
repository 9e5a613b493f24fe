// File Explorer ("\Windows\fexplore.exe"): opens on My Documents and lists what it holds,
// folders first.
#include <algorithm>
#include <vector>

#include "apps/AppSupport.h"
#include "apps/ProgramMains.h"
#include "apps/SimpleProgram.h"
#include "kernel/Text.h"
#include "ppc/files.h"

namespace ppc::apps {

namespace {

constexpr char16_t kStartFolder[] = u"\\My Documents";

// Folders and files are gathered and sorted apart, so folders come first whatever their names. The
// sort compares UTF-16 units, so "Zoo" comes before "apple".
std::vector<std::u16string> folder_listing() {
  std::vector<std::u16string> folders, files;
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((std::u16string(kStartFolder) + u"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return {u"(empty)"};
  // FindFirstFileW has already filled in the first entry, so it must be used before FindNextFileW
  // overwrites it.
  do {
    std::u16string name = kernel::from_wide(found.cFileName);
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      folders.push_back(u"[" + name + u"]");
    else
      files.push_back(std::move(name));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  std::sort(folders.begin(), folders.end());
  std::sort(files.begin(), files.end());
  folders.insert(folders.end(), files.begin(), files.end());
  if (folders.empty()) folders.push_back(u"(empty)");
  return folders;
}

// The folder is read again at each paint, so a change in it shows at the next repaint. The rule is
// drawn one pixel below the position draw_lines returns, and the listing starts three pixels below
// the rule.
void paint(HDC dc, const RECT& client) {
  const int below = draw_lines(dc, client, client.top + 2, {u"My Documents"});
  MoveToEx(dc, client.left, below + 1, nullptr);
  LineTo(dc, client.right, below + 1);
  draw_lines(dc, client, below + 4, folder_listing());
}

constexpr SimpleProgram kFileExplorer{u"FileExplorer", u"File Explorer", paint};

}  // namespace

DWORD run_file_explorer(const std::u16string&) { return run_simple_program(kFileExplorer); }

}  // namespace ppc::apps
