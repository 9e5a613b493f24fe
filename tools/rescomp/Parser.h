// Reads a resource source file into a Script. The language, statement by statement:
//
//   #include "ids.h"                    names for numbers (see Symbols.h)
//   #define NAME 42                     a name of this file
//   LANGUAGE 1028                       the language of the resources that follow (default 0)
//   STRINGTABLE [LANGUAGE n] { id "text" ... }   adjacent strings are joined
//   ICON id [LANGUAGE n] "file.icon"    pixel art, one or more sizes (see PixelArt.h)
//   BITMAP id [LANGUAGE n] "file.bitmap"
//   MENU id [LANGUAGE n] { POPUP "text" [flags] { ... }  MENUITEM "text" id [flags]
//                          MENUITEM SEPARATOR }    flags: GRAYED INACTIVE CHECKED MENUBREAK
//                                                  MENUBARBREAK
//   DIALOG id x y cx cy [STYLE s] [EXSTYLE s] [CAPTION "text"] [FONT size "face"] [MENU id]
//          [CLASS "name"] [LANGUAGE n] { CONTROL text id class style x y cx cy [exstyle] ... }
//
// A number is decimal or 0x hex, or a name from the header or the platform's constants;
// styles join several with '|'. A control's text is a string or a resource id (a static
// icon's picture); its class is one of Button, Edit, Static, ListBox, ScrollBar, ComboBox
// (stored as atoms) or any other class name. Styles are stored exactly as written: nothing
// (not even WS_CHILD) is added. Commas may separate fields; BEGIN and END may stand for braces.
// Files are found beside the source, then in the include folders.
#pragma once

#include <string>
#include <vector>

#include "Script.h"

namespace rescomp {

// Throws SourceError at the first mistake.
Script parse_script(const std::string& path, const std::vector<std::string>& include_dirs);
// The same for source text already in memory; `path` names it in errors and places the files it
// names.
Script parse_script_text(const std::string& text, const std::string& path,
                         const std::vector<std::string>& include_dirs);

}  // namespace rescomp
