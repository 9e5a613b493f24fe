/*
 * Gives a device the shell's starting registry entries and a few documents. populate_shell_image
 * imports the registry text in one go, then writes the files in table order, and stops at the
 * first failure. The entries are the ones ShellExecuteEx looks up when it opens a document or an
 * alias.
 */
#include "shell/ShellImage.h"

#include "fs/FileSystem.h"
#include "kernel/Device.h"
#include "kernel/Text.h"
#include "registry/Registry.h"

namespace ppc::shell {

namespace {

// File types open in the handset's own programs; each type has the icon of its program. The
// aliases name the built-in programs as the Start menu's shortcuts may; value "0" is the class
// of the program's window.
constexpr char kRegistry[] = R"(REGEDIT4

[HKEY_CLASSES_ROOT\.txt]
@="txtfile"

[HKEY_CLASSES_ROOT\txtfile]
@="Text Document"

[HKEY_CLASSES_ROOT\txtfile\DefaultIcon]
@="\\Windows\\notes.exe,0"

[HKEY_CLASSES_ROOT\txtfile\Shell\Open\Command]
@="\\Windows\\notes.exe \"%1\""

[HKEY_CLASSES_ROOT\.pwi]
@="pwifile"

[HKEY_CLASSES_ROOT\pwifile]
@="Note"

[HKEY_CLASSES_ROOT\pwifile\DefaultIcon]
@="\\Windows\\notes.exe,0"

[HKEY_CLASSES_ROOT\pwifile\Shell\Open\Command]
@="\\Windows\\notes.exe \"%1\""

[HKEY_CLASSES_ROOT\.cpl]
@="cplfile"

[HKEY_CLASSES_ROOT\cplfile]
@="Control Panel Page"

[HKEY_CLASSES_ROOT\cplfile\DefaultIcon]
@="\\Windows\\ctlpnl.exe,0"

[HKEY_CLASSES_ROOT\cplfile\Shell\Open\Command]
@="\\Windows\\ctlpnl.exe %1"

[HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Shell\Rai\:MSCALC]
"0"="Calculator"
"1"="\\Windows\\calc.exe"

[HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Shell\Rai\:MSFEXPLORER]
"0"="FileExplorer"
"1"="\\Windows\\fexplore.exe"

[HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Shell\Rai\:MSNOTES]
"0"="Notes"
"1"="\\Windows\\notes.exe"

[HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Shell\Rai\:MSSETTINGS]
"0"="Dialog"
"1"="\\Windows\\ctlpnl.exe"
)";

// Both pointers refer to string literals in the table below, so nothing has to be freed.
struct File {
  const char16_t* path;
  const char* text;
};

// The extensions used here have a type and an open command in kRegistry; a file with a new
// extension needs both before it can be opened.
const File kFiles[] = {
    {u"\\My Documents\\Shopping list.txt", "Bread\nMilk\nBatteries for the radio\n"},
    {u"\\My Documents\\Meeting.pwi", "Project review, Thursday 10:00\nBring the handset demo.\n"},
    {u"\\Windows\\notes.txt", "Notes on this handset: tap and hold for more options.\n"},
};

}  // namespace

// Nothing is rolled back: if a file cannot be written, the registry entries and the earlier files
// stay.
bool populate_shell_image(kernel::Device& device, std::string& error) {
  // The raw string leaves the escapes to the importer: in a value `\\` stands for one backslash
  // and `\"` for a quote, while key names in brackets use single backslashes.
  auto imported = device.registry().import_reg(kRegistry);
  if (!imported.ok()) {
    error = "the shell's registry cannot be written: " + imported.message();
    return false;
  }
  for (const auto& file : kFiles) {
    if (device.files().put_file(file.path, file.text) != ERROR_SUCCESS) {
      error = "the default files cannot be written: " + kernel::to_utf8(file.path);
      return false;
    }
  }
  return true;
}

}  // namespace ppc::shell
