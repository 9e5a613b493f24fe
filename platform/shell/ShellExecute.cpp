// ShellExecuteEx: opening programs, shortcut files, shell aliases, folders and documents (see
// ppc/shellexecute.h). It runs on the caller's thread through the platform's own calls (the
// registry, the files, CreateProcessW), as the handset's shell library does inside the caller.
#include "ppc/shellexecute.h"

#include <optional>
#include <string>

#include "kernel/CaseFold.h"
#include "kernel/Current.h"
#include "kernel/Device.h"
#include "kernel/Text.h"
#include "ppc/files.h"
#include "ppc/kernel.h"
#include "shell/Shortcut.h"

namespace ppc::shell {

namespace {

using kernel::equal_folded;
using kernel::to_utf8;

constexpr char16_t kAliasKey[] = u"SOFTWARE\\Microsoft\\Shell\\Rai\\";
constexpr char16_t kFileExplorer[] = u"\\Windows\\fexplore.exe";
// A shortcut may name another shortcut; a chain longer than this is a loop.
constexpr int kMaxIndirections = 8;
// Registry names and values the shell reads are bounded like the handset's buffers.
constexpr std::size_t kMaxKeyName = 255;
// This is 260 UTF-16 units; read_string's buffer has one more for the terminator.
constexpr DWORD kMaxValueBytes = 520;
constexpr DWORD kMaxFileBytes = 2048;

// A string value, read into a bounded buffer whose terminator is always kept; null when the key
// or value is missing, not a string, or empty.
std::optional<std::u16string> read_string(HKEY root, const std::u16string& key,
                                          const char16_t* value) {
  if (key.empty() || key.size() > kMaxKeyName) return std::nullopt;
  HKEY opened = nullptr;
  if (RegOpenKeyExW(root, key.c_str(), 0, 0, &opened) != ERROR_SUCCESS) return std::nullopt;
  // The query may fill 520 bytes at most, so the last unit stays zero even when the stored value
  // has no terminator of its own.
  char16_t buffer[kMaxValueBytes / 2 + 1] = {};
  DWORD type = 0;
  DWORD size = kMaxValueBytes;
  const LONG status =
      RegQueryValueExW(opened, value, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  // The key is closed before the result is judged, so the early returns below cannot leak it.
  RegCloseKey(opened);
  // REG_EXPAND_SZ is accepted, but the text is returned as stored, with its variables not
  // expanded.
  if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return std::nullopt;
  buffer[kMaxValueBytes / 2] = 0;
  std::u16string text(buffer);
  if (text.empty()) return std::nullopt;
  return text;
}

// The dot is part of the result: `\Windows\calc.exe` gives `.exe`. A dot before the last backslash
// belongs to a folder, so `\a.b\file` gives an empty string.
std::u16string extension_of(std::u16string_view path) {
  const auto slash = path.rfind(u'\\');
  const auto dot = path.rfind(u'.');
  if (dot == std::u16string_view::npos || (slash != std::u16string_view::npos && dot < slash))
    return {};
  return std::u16string(path.substr(dot));
}

// The space is added only between two non-empty parts: `-a` and `b.txt` give `-a b.txt`.
std::u16string join_arguments(std::u16string first, std::u16string_view second) {
  if (second.empty()) return first;
  if (!first.empty()) first += u' ';
  first += second;
  return first;
}

// Carries one request from name to started process. open sorts the name by kind; aliases and
// shortcuts pass their target back to open one level deeper, while programs, folders and documents
// end in start. The verb, directory and forced type stay the same along the whole chain.
class Opener {
 public:
  Opener(std::u16string verb, std::u16string directory, bool keep_process)
      : verb_(std::move(verb)), directory_(std::move(directory)), keep_process_(keep_process) {}

  // Documents are opened as this type (a name under HKEY_CLASSES_ROOT) whatever their
  // extension.
  void set_type(std::u16string type) { forced_type_ = std::move(type); }

  // ERROR_SUCCESS or why the file could not be opened.
  DWORD open(std::u16string file, const std::u16string& parameters, int depth) {
    if (file.empty()) return ERROR_FILE_NOT_FOUND;
    // The caller starts at depth 0, so eight aliases or shortcuts in a row are followed and the
    // ninth is refused.
    if (depth > kMaxIndirections) return ERROR_BAD_FORMAT;
    if (file.front() == u':') return open_alias(file, parameters, depth);
    const std::u16string ext = extension_of(file);
    // Programs are recognised before any file is looked up. An extensionless name counts as one
    // only if the program table resolves it, and the name goes to start as given, without the
    // directory put in front.
    if (equal_folded(ext, u".exe") || (ext.empty() && is_program(file)))
      return is_open_verb() ? start(file, parameters) : ERROR_NO_ASSOCIATION;
    const std::u16string path = absolute(file);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return ERROR_FILE_NOT_FOUND;
    // The quotes keep a folder path with spaces together as one argument.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
      return is_open_verb() ? start(kFileExplorer, u"\"" + path + u"\"") : ERROR_NO_ASSOCIATION;
    // With any verb other than open, a shortcut is treated like a document and needs a registered
    // type.
    if (equal_folded(ext, u".lnk") && is_open_verb()) return open_shortcut(path, parameters, depth);
    return open_document(path, ext);
  }

  // Null unless the process was to be kept and did start. Opener does not close the handle, so
  // whoever takes it must.
  HANDLE process() const { return process_; }
  const std::u16string& started() const { return started_; }

 private:
  // An empty verb is not taken for open here; ShellExecuteEx has already replaced a missing one.
  bool is_open_verb() const { return equal_folded(verb_, u"open"); }

  static bool is_program(const std::u16string& file) {
    return kernel::current_device().programs().resolve(file).has_value();
  }

  // `file` must not be empty, which open has checked. `a.txt` with the directory `\My Documents`
  // becomes `\My Documents\a.txt`, and with no directory `\a.txt`.
  std::u16string absolute(const std::u16string& file) const {
    if (file.front() == u'\\') return file;
    std::u16string base = directory_.empty() ? u"\\" : directory_;
    if (base.back() != u'\\') base += u'\\';
    return base + file;
  }

  DWORD open_alias(const std::u16string& alias, const std::u16string& parameters, int depth) {
    // An alias is one key name under Rai: it cannot reach another part of the registry.
    if (alias.find(u'\\') != std::u16string::npos) return ERROR_FILE_NOT_FOUND;
    // The alias keeps its colon in the key name, so `:MSCALC` is read from `Rai\:MSCALC`, where
    // value "1" holds the command.
    auto command = read_string(HKEY_LOCAL_MACHINE, kAliasKey + alias, u"1");
    if (!command) return ERROR_FILE_NOT_FOUND;
    if (command->size() > kMaxCommandText) command->resize(kMaxCommandText);
    Shortcut target = parse_command(*command);
    // The alias's own arguments come before the caller's. The target may be another alias or a
    // shortcut, hence the greater depth.
    return open(target.target, join_arguments(target.arguments, parameters), depth + 1);
  }

  DWORD open_shortcut(const std::u16string& path, const std::u16string& parameters, int depth) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return ERROR_FILE_NOT_FOUND;
    char bytes[kMaxFileBytes];
    DWORD read = 0;
    // At most kMaxFileBytes are read, and a longer file is parsed from that first part alone.
    const BOOL ok = ReadFile(file, bytes, sizeof bytes, &read, nullptr);
    CloseHandle(file);
    if (!ok) return ERROR_FILE_NOT_FOUND;
    // The bytes have no terminator, so the view must carry the length that was read.
    auto shortcut = parse_shortcut(kernel::to_utf16(std::string_view(bytes, read)));
    if (!shortcut) return ERROR_BAD_FORMAT;
    return open(shortcut->target, join_arguments(shortcut->arguments, parameters), depth + 1);
  }

  // Goes from extension to type and from type to command: `.txt` names `txtfile`, whose Shell key
  // holds a command for the verb. A forced type skips the first step, so a file without an
  // extension can be opened too. The caller's parameters are not passed on to the document's
  // program.
  DWORD open_document(const std::u16string& path, const std::u16string& ext) {
    std::optional<std::u16string> type = forced_type_;
    if (!type) {
      if (ext.empty()) return ERROR_NO_ASSOCIATION;
      type = read_string(HKEY_CLASSES_ROOT, ext, nullptr);
    }
    // An empty verb marks one that ShellExecuteEx refused, and must not be built into a key name.
    if (!type || verb_.empty()) return ERROR_NO_ASSOCIATION;
    auto command =
        read_string(HKEY_CLASSES_ROOT, *type + u"\\Shell\\" + verb_ + u"\\Command", nullptr);
    if (!command) return ERROR_NO_ASSOCIATION;
    std::u16string text;
    bool substituted = false;
    // The result is built in a separate string, so a `%1` inside the path itself is not replaced
    // again. Any other `%` is copied as it stands.
    for (std::size_t i = 0; i < command->size(); ++i) {
      if ((*command)[i] == u'%' && i + 1 < command->size() && (*command)[i + 1] == u'1') {
        text += path;
        substituted = true;
        ++i;
      } else {
        text += (*command)[i];
      }
    }
    // A command without `%1` still receives the document, as a quoted last argument.
    if (!substituted) text += u" \"" + path + u"\"";
    // The split into program and arguments comes after the substitution, so it sees the final
    // text.
    Shortcut program = parse_command(text);
    if (program.target.empty()) return ERROR_NO_ASSOCIATION;
    return start(program.target, program.arguments);
  }

  DWORD start(const std::u16string& program, const std::u16string& arguments) {
    // CreateProcessW may write to its command line, so it gets a copy that can be modified.
    std::u16string line = arguments;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        nullptr, &info)) {
      const DWORD error = GetLastError();
      // A failure that left no error code must not be returned as ERROR_SUCCESS, which the caller
      // would take for a started program.
      return error == ERROR_SUCCESS ? ERROR_FILE_NOT_FOUND : error;
    }
    // Both handles belong to this caller; closing them does not end the process.
    CloseHandle(info.hThread);
    if (keep_process_) {
      process_ = info.hProcess;
    } else {
      CloseHandle(info.hProcess);
    }
    started_ = program;
    return ERROR_SUCCESS;
  }

  std::optional<std::u16string> forced_type_;
  std::u16string verb_;
  std::u16string directory_;
  bool keep_process_;
  HANDLE process_ = nullptr;
  std::u16string started_;
};

// Errors without a code of their own, such as ERROR_BAD_FORMAT, become SE_ERR_FNF here; the last
// error keeps the exact reason.
HINSTANCE code_for(DWORD error) {
  std::uintptr_t code = PPC_SE_SUCCESS;
  switch (error) {
    case ERROR_SUCCESS: code = PPC_SE_SUCCESS; break;
    case ERROR_FILE_NOT_FOUND: code = SE_ERR_FNF; break;
    case ERROR_PATH_NOT_FOUND: code = SE_ERR_PNF; break;
    case ERROR_ACCESS_DENIED: code = SE_ERR_ACCESSDENIED; break;
    case ERROR_NOT_ENOUGH_MEMORY: code = SE_ERR_OOM; break;
    case ERROR_NO_ASSOCIATION: code = SE_ERR_NOASSOC; break;
    default: code = SE_ERR_FNF; break;
  }
  return reinterpret_cast<HINSTANCE>(code);
}

// Gives the wording for the trace. ERROR_BAD_FORMAT stands for a shortcut that cannot be parsed
// and also for a chain that is too long.
const char* error_text(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND: return "not found";
    case ERROR_NO_ASSOCIATION: return "no association";
    case ERROR_BAD_FORMAT: return "not a shortcut";
    default: return "cannot start";
  }
}

}  // namespace

}  // namespace ppc::shell

// Checks the request, copies its strings, lets an Opener do the work and writes the outcome back
// into `info`. A failure is reported three ways: FALSE, a code in hInstApp and the last error.
BOOL ShellExecuteEx(LPSHELLEXECUTEINFOW info) {
  using namespace ppc;
  kernel::checkpoint();
  if (!info || info->cbSize != sizeof(SHELLEXECUTEINFOW) || !info->lpFile) {
    kernel::set_last_error(ERROR_INVALID_PARAMETER);
    if (info) info->hInstApp = reinterpret_cast<HINSTANCE>(SE_ERR_FNF);
    return FALSE;
  }
  // A null or empty verb means open.
  std::u16string verb = info->lpVerb && info->lpVerb[0] ? kernel::from_wide(info->lpVerb) : u"open";
  const std::u16string file = kernel::from_wide(info->lpFile);
  const std::u16string parameters = kernel::from_wide(info->lpParameters);
  const bool keep = (info->fMask & SEE_MASK_NOCLOSEPROCESS) != 0;
  // Cleared first, so that a failed request does not leave an old handle in the caller's
  // structure.
  info->hProcess = nullptr;
  // A verb becomes part of a key name: it may not climb out of the type's Shell key.
  const bool verb_ok = verb.size() <= 64 && verb.find(u'\\') == std::u16string::npos;
  // A refused verb is passed on as an empty one, which neither starts a program nor finds a
  // document command. The trace below still records the verb as given.
  shell::Opener opener(verb_ok ? verb : u"", kernel::from_wide(info->lpDirectory), keep);
  if ((info->fMask & SEE_MASK_CLASSNAME) && info->lpClass && info->lpClass[0])
    opener.set_type(kernel::from_wide(info->lpClass));
  const DWORD error = opener.open(file, parameters, 0);
  // Every request is recorded, with what it started or why it failed.
  kernel::current_device().trace().record(
      "shell.open", {{"file", kernel::to_utf8(file)},
                     {"verb", kernel::to_utf8(verb)},
                     {"result", error == ERROR_SUCCESS ? "ok" : shell::error_text(error)},
                     {"program", kernel::to_utf8(opener.started())}});
  if (error != ERROR_SUCCESS) {
    info->hInstApp = shell::code_for(error);
    // Set after the trace is recorded, so that nothing done there can replace it.
    kernel::set_last_error(error);
    return FALSE;
  }
  info->hInstApp = shell::code_for(ERROR_SUCCESS);
  info->hProcess = keep ? opener.process() : nullptr;
  return TRUE;
}
