// The icons of shortcut entries: of a shortcut file (from its icon reference, its alias or its
// program) and of a file type (HKCR\.ext -> type -> type\DefaultIcon). Built into both
// deliverables; the resident program always asks for small icons. Every icon returned is the
// caller's to destroy; null means none was found and the caller shows its own default.
#pragma once

#include "ppc/gdi.h"

enum class IconSize { Small, Large };

HICON ShortcutIconForLink(const WCHAR* entry, IconSize size);
// `extension` with its '.'.
HICON FileTypeIcon(const WCHAR* extension, IconSize size);
// Icon number `index` of `file` (zero or positive: a position; negative: a resource id).
HICON ExtractFileIcon(const WCHAR* file, int index, IconSize size);
// A decimal number with an optional minus sign, clamped to the range of an int; `end` (when
// given) is where the digits stopped.
int ParseIconNumber(const WCHAR* text, const WCHAR** end = nullptr);
