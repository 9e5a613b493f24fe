#include "shortcuts/ShortcutIcons.h"

// FIXME: takes the file's icon once the shell extracts icons from files; until then no file
// has one and callers show their default picture.
HICON ExtractFileIcon(const WCHAR*, int, IconSize) { return nullptr; }
