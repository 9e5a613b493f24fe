// Formatting wide text the way the program's message texts are built.
#include <cstdarg>
#include <cstdio>

#include "Resident.h"

int FormatText(WCHAR* buffer, int size, const char* format, ...) {
  if (!buffer || size <= 0) return 0;
  char narrow[512];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(narrow, sizeof narrow, format, args);
  va_end(args);
  if (n < 0) n = 0;
  int i = 0;
  // The formats are ASCII; each byte becomes one character.
  for (; i < size - 1 && narrow[i] != '\0'; ++i)
    buffer[i] = static_cast<WCHAR>(static_cast<unsigned char>(narrow[i]));
  buffer[i] = 0;
  return i;
}
