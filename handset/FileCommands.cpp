// Scenario commands on the device's files.
#include "ScriptRunner.h"
#include "fs/FileSystemLevers.h"
#include "kernel/Text.h"

namespace handset {

namespace {

// Gives the reason that the callers put after their own words. They test for ERROR_SUCCESS first,
// so 0 does not arrive here. A code without its own wording is shown by number: 32 gives "error
// 32".
std::string error_text(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND: return "the file does not exist";
    case ERROR_PATH_NOT_FOUND: return "the path leads nowhere on the device";
    case ERROR_ACCESS_DENIED: return "access denied";
    case ERROR_DISK_FULL: return "the device's storage is full (error 112)";
    case ERROR_WRITE_PROTECT: return "the device's storage is read-only (error 19)";
    default: return "error " + std::to_string(code);
  }
}

}  // namespace

void add_file_commands(CommandTable& table) {
  table.add({"file put", "file put PATH [TEXT]",
             [](ScriptContext& context, const ScriptLine& line) -> std::string {
               if (line.tokens.size() < 3 || line.tokens.size() > 4)
                 return "usage: file put PATH [TEXT]";
               // Without TEXT, put_file is given an empty string, the same as for an empty TEXT.
               const std::string text = line.tokens.size() == 4 ? line.tokens[3] : "";
               DWORD code =
                   ppc::fs::put_file(context.device(), ppc::kernel::to_utf16(line.tokens[2]), text);
               // The empty string is the success result; the other branch names the path as the
               // script wrote it.
               return code == ERROR_SUCCESS
                          ? ""
                          : "cannot write " + line.tokens[2] + ": " + error_text(code);
             }});
  table.add({"file delete", "file delete PATH",
             [](ScriptContext& context, const ScriptLine& line) -> std::string {
               if (line.tokens.size() != 3) return "usage: file delete PATH";
               DWORD code =
                   ppc::fs::remove(context.device(), ppc::kernel::to_utf16(line.tokens[2]));
               return code == ERROR_SUCCESS
                          ? ""
                          : "cannot delete " + line.tokens[2] + ": " + error_text(code);
             }});
  table.add(
      {"expect file", "expect file PATH [TEXT]",
       [](ScriptContext& context, const ScriptLine& line) -> std::string {
         if (line.tokens.size() < 3 || line.tokens.size() > 4)
           return "usage: expect file PATH [TEXT]";
         std::string text;
         DWORD code =
             ppc::fs::read_file(context.device(), ppc::kernel::to_utf16(line.tokens[2]), text);
         // Every read failure is worded as "found none", access denied included, so the reason in
         // parentheses is what tells the cases apart.
         if (code != ERROR_SUCCESS)
           return "expected the file " + line.tokens[2] + ", found none (" + error_text(code) + ")";
         // Without TEXT a successful read is enough. With it the whole content must match exactly,
         // so a file ending in a line break does not match the same text without one.
         if (line.tokens.size() == 4 && text != line.tokens[3])
           return "expected the file to hold \"" + line.tokens[3] + "\", found \"" + text + "\"";
         return "";
       }});
}

}  // namespace handset
