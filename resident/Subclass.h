// Passing a message on from a replacement procedure to the one it replaced.
#pragma once

#include "ppc/user.h"

LRESULT CallOriginalProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
