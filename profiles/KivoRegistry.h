// Reading and writing the suite's registry tree, HKEY_CURRENT_USER\Software\Kivo\KivoPlus, the
// way every part of both deliverables does it: writers open "Software" and create each level
// below it in turn; readers use 512-byte buffers; strings are stored with their terminator.
#pragma once

#include "ppc/registry.h"
#include "ppc/types.h"

// Opens Software, creates Kivo, KivoPlus and, when given, `subkey` below it. Null when any
// level fails; the caller closes the key it gets.
HKEY CreateKivoKey(LPCWSTR subkey);
// Opens Software\Kivo\KivoPlus\<subkey> (or the KivoPlus key itself) without creating it.
HKEY OpenKivoKey(LPCWSTR subkey);

// Reads a string value into a zero-filled 256-unit (512-byte) buffer. Returns the length of the
// string, or -1 when the value cannot be read into the buffer. The buffer always ends in a
// terminator: a value that fills it to the last unit is cut by that one character.
int ReadRegString(HKEY key, LPCWSTR name, WCHAR (&buffer)[256]);
// The same for a buffer of `units` characters (the value may take units * 2 bytes).
int ReadRegText(HKEY key, LPCWSTR name, WCHAR* buffer, int units);
// Reads a 4-byte value. Returns false when it cannot be read.
bool ReadRegNumber(HKEY key, LPCWSTR name, int& value);
// Writes a string with its terminator counted in the stored length. Both writers return
// whether the registry took the value.
bool WriteRegString(HKEY key, LPCWSTR name, const WCHAR* text);
bool WriteRegNumber(HKEY key, LPCWSTR name, int value);

// Copies at most `capacity - 1` characters and a terminator.
void CopyString(WCHAR* target, int capacity, const WCHAR* source);
