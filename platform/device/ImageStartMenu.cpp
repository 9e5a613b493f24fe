/*
 * Fills the Start menu with shortcut files. Each holds a number, a # and the program's path, and
 * the number is the length of what follows the #: \Windows\calc.exe has 17 characters, so its
 * shortcut starts with 17#.
 */
#include "device/ImageAreas.h"

namespace ppc::device {

void add_start_menu_defaults(ImageContent& image) {
  image.add_file(u"\\Windows\\Start Menu\\Programs\\Calculator.lnk", "17#\\Windows\\calc.exe");
  image.add_file(u"\\Windows\\Start Menu\\Programs\\Notes.lnk", "18#\\Windows\\notes.exe");
  image.add_file(u"\\Windows\\Start Menu\\Programs\\File Explorer.lnk",
                 "21#\\Windows\\fexplore.exe");
  image.add_file(u"\\Windows\\Start Menu\\Phone.lnk", "18#\\Windows\\cprog.exe");
  image.add_file(u"\\Windows\\Start Menu\\Settings.lnk", "19#\\Windows\\ctlpnl.exe");
  image.add_file(u"\\Windows\\Start Menu\\Programs\\Games\\Solitaire.lnk",
                 "21#\\Windows\\solitare.exe");
  image.add_file(u"\\Windows\\Start Menu\\Programs\\Games\\Jawbreaker.lnk",
                 "21#\\Windows\\jbreaker.exe");
}

}  // namespace ppc::device
