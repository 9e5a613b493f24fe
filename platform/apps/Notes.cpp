// Notes ("\Windows\notes.exe"): the list of the notes kept in My Documents (*.pwi); started
// with a document's path (as the shell opens text documents and notes), a window showing that
// document's text, titled with its file name. Each document has its own window: opening it again
// brings that window to the front.
#include <memory>
#include <vector>

#include "apps/AppSupport.h"
#include "apps/ProgramMains.h"
#include "apps/SimpleProgram.h"
#include "kernel/CaseFold.h"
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
      // Cuts the four characters of ".pwi": "Ideas.pwi" is listed as "Ideas".
      names.push_back(name.substr(0, name.size() - 4));
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  // A missing folder and an empty one look the same here: both give this one line.
  if (names.empty()) names.push_back(u"No notes. Tap New to create one.");
  return names;
}

void paint(HDC dc, const RECT& client) {
  // draw_lines returns the height at which its text ends, so the rule and the list move with the
  // heading: the rule lies 1 below it and the list starts 3 below the rule.
  const int below = draw_lines(dc, client, client.top + 2, {u"All Folders"});
  MoveToEx(dc, client.left, below + 1, nullptr);
  LineTo(dc, client.right, below + 1);
  draw_lines(dc, client, below + 4, note_names());
}

constexpr SimpleProgram kNotes{u"Notes", u"Notes", paint};

constexpr char16_t kDocumentClass[] = u"NotesDocument";
// A document is shown up to this size; the rest is left out.
constexpr DWORD kMaxDocumentBytes = 16 * 1024;

// Owned by run_document until its message loop ends; the window keeps a bare pointer to it.
struct Document {
  std::vector<std::u16string> lines;
};

// The document's lines; a file that cannot be read shows why.
std::vector<std::u16string> read_lines(const std::u16string& path) {
  HANDLE file =
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {u"This document cannot be opened."};
  std::string bytes(kMaxDocumentBytes, '\0');
  DWORD read = 0;
  const BOOL ok = ReadFile(file, bytes.data(), kMaxDocumentBytes, &read, nullptr);
  // Closed before the result is looked at, so that a failed read does not leak the handle.
  CloseHandle(file);
  if (!ok) return {u"This document cannot be read."};
  // Trims the buffer to what was read; otherwise a short file would be followed by zero characters
  // up to the full 16384.
  bytes.resize(read);
  std::vector<std::u16string> lines;
  std::u16string text = kernel::to_utf16(bytes);
  std::size_t start = 0;
  // Splits at line feeds and drops one carriage return before each: "a\r\n\r\nb" gives "a", an
  // empty line and "b". A final line feed adds no empty line, because start then equals the size.
  // An empty file gives no lines at all.
  while (start < text.size()) {
    auto end = text.find(u'\n', start);
    if (end == std::u16string::npos) end = text.size();
    std::u16string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == u'\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

LRESULT document_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Null until WM_CREATE has stored the pointer, which is why painting tests it.
  auto* document = reinterpret_cast<Document*>(GetWindowLongW(window, GWL_USERDATA));
  switch (message) {
    case WM_CREATE:
      // The creation parameter is the Document that run_document hands to CreateWindowExW.
      SetWindowLongW(window, GWL_USERDATA,
                     reinterpret_cast<LONG_PTR>(
                         reinterpret_cast<const CREATESTRUCTW*>(lparam)->lpCreateParams));
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      RECT client{};
      GetClientRect(window, &client);
      if (dc && document) draw_lines(dc, client, client.top + 2, document->lines);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(window, message, wparam, lparam);
  }
}

DWORD run_document(std::u16string path) {
  const auto slash = path.rfind(u'\\');
  std::u16string title = slash == std::u16string::npos ? path : path.substr(slash + 1);
  // A dot in first place is kept, so that the title never becomes empty: "memo.txt" gives "memo",
  // while ".txt" stays as it is.
  if (const auto dot = title.rfind(u'.'); dot != std::u16string::npos && dot > 0) title.resize(dot);
  // The name is built from the whole path, not the title, so files of the same name in two folders
  // count as different documents. Folding makes paths that differ only in case count as one.
  SingleInstance instance(u"PpcProgram:NotesDocument:" + kernel::fold_case(path));
  if (instance.another_runs()) {
    bring_to_front(wait_for_window(kDocumentClass, title.c_str()));
    return 0;
  }
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = document_procedure;
  window_class.hbrBackground =
      reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_WINDOW + 1));
  window_class.lpszClassName = kDocumentClass;
  if (!RegisterClassW(&window_class)) return 1;
  auto document = std::make_unique<Document>();
  // The lines are read before the window is created, since it is visible from the start and paints
  // from them.
  document->lines = read_lines(path);
  HWND window =
      CreateWindowExW(0, kDocumentClass, title.c_str(), WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                      CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, document.get());
  if (!window) return 1;
  trace("notes.open", {{"file", kernel::to_utf8(path)}});
  SetForegroundWindow(window);
  return run_message_loop();
}

}  // namespace

// Quotes are dropped wherever they stand and outer spaces after that, so spaces just inside the
// quotes go too, while those within the path stay. What is left chooses the program: a path opens
// that document, nothing shows the list.
DWORD run_notes(const std::u16string& command_line) {
  std::u16string path;
  for (char16_t c : command_line)
    if (c != u'"') path += c;
  while (!path.empty() && path.back() == u' ') path.pop_back();
  while (!path.empty() && path.front() == u' ') path.erase(0, 1);
  if (!path.empty()) return run_document(std::move(path));
  return run_simple_program(kNotes);
}

}  // namespace ppc::apps
