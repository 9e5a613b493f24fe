#include "device/ImageAreas.h"

namespace ppc::device {

// File types that open in the handset's own programs, each with its program's icon; the shell
// aliases of the built-in programs (value "0" is the class of the program's window, "1" its
// command); the Today screen's item of the suite, first below the navigation bar; and a few
// documents of those types.
void add_shell_defaults(ImageContent& image) {
  image.add_registry(R"([HKEY_CLASSES_ROOT\.txt]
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

[HKEY_LOCAL_MACHINE\Software\Microsoft\Today\Items\Kivo Plus]
"DLL"="\\Windows\\mobratoday.dll"
"Type"=dword:00000004
"Enabled"=dword:00000001
"Options"=dword:00000001
"Order"=dword:00000000
)");
  image.add_file(u"\\My Documents\\Shopping list.txt", "Bread\nMilk\nBatteries for the radio\n");
  image.add_file(u"\\My Documents\\Meeting.pwi",
                 "Project review, Thursday 10:00\nBring the handset demo.\n");
  image.add_file(u"\\Windows\\notes.txt",
                 "Notes on this handset: tap and hold for more options.\n");
}

}  // namespace ppc::device
