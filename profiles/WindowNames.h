// Comparing the names of other programs' windows and of sound files as both deliverables do:
// without regard to case.
#pragma once

#include "ppc/user.h"

bool EqualNoCase(const WCHAR* a, const WCHAR* b);
// The window's class name equals `name`, compared without regard to case.
bool ClassNameIs(HWND window, const WCHAR* name);
