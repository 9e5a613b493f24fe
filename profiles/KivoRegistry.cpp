/*
 * Opens or creates keys under the current user's Software key and moves strings and numbers in and
 * out of them. A caller gets a key from CreateKivoKey or OpenKivoKey, passes it to the read and
 * write functions, then closes it; failures come back as null, -1 or false.
 */
#include "profiles/KivoRegistry.h"

HKEY CreateKivoKey(LPCWSTR subkey) {
  HKEY current = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, KEY_ALL_ACCESS, &current) != ERROR_SUCCESS)
    return nullptr;
  const LPCWSTR levels[] = {u"Kivo", u"KivoPlus", subkey};
  for (LPCWSTR level : levels) {
    if (!level) break;
    HKEY next = nullptr;
    DWORD disposition = 0;
    LONG result = RegCreateKeyExW(current, level, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                  KEY_ALL_ACCESS, nullptr, &next, &disposition);
    // The parent is closed whether or not the child could be created, so a failure leaves no
    // handle open.
    RegCloseKey(current);
    if (result != ERROR_SUCCESS) return nullptr;
    current = next;
  }
  return current;
}

HKEY OpenKivoKey(LPCWSTR subkey) {
  WCHAR path[64] = u"Software\\Kivo\\KivoPlus";
  if (subkey) {
    int n = 0;
    while (path[n]) ++n;
    path[n++] = u'\\';
    // The fixed path takes 22 units and the backslash one, so 40 remain for `subkey` before the
    // terminator at index 63; anything longer is cut.
    for (int i = 0; subkey[i] && n < 63; ++i) path[n++] = subkey[i];
    path[n] = 0;
  }
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
    return nullptr;
  return key;
}

int ReadRegString(HKEY key, LPCWSTR name, WCHAR (&buffer)[256]) {
  return ReadRegText(key, name, buffer, 256);
}

int ReadRegText(HKEY key, LPCWSTR name, WCHAR* buffer, int units) {
  if (units <= 0) return -1;
  for (int i = 0; i < units; ++i) buffer[i] = 0;
  DWORD type = 0, size = static_cast<DWORD>(units) * sizeof(WCHAR);
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) !=
      ERROR_SUCCESS)
    return -1;
  // A value stored without its terminator that fills the buffer would otherwise be read on past
  // its end.
  buffer[units - 1] = 0;
  int length = 0;
  while (buffer[length]) ++length;
  return length;
}

bool ReadRegNumber(HKEY key, LPCWSTR name, int& value) {
  DWORD number = 0, type = 0, size = sizeof number;
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&number), &size) !=
      ERROR_SUCCESS)
    return false;
  // Written only on success, so a default the caller put in `value` survives a failed read.
  value = static_cast<int>(number);
  return true;
}

bool WriteRegString(HKEY key, LPCWSTR name, const WCHAR* text) {
  DWORD length = 0;
  while (text[length]) ++length;
  // The size is in bytes: "abc" is 3 units, stored as (3 + 1) * 2 = 8.
  return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                        (length + 1) * sizeof(WCHAR)) == ERROR_SUCCESS;
}

bool WriteRegNumber(HKEY key, LPCWSTR name, int value) {
  DWORD number = static_cast<DWORD>(value);
  return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                        sizeof number) == ERROR_SUCCESS;
}

// `capacity` must be at least 1, because the terminator is written in every case; 80 allows 79
// characters with the zero at index 79.
void CopyString(WCHAR* target, int capacity, const WCHAR* source) {
  int i = 0;
  for (; i < capacity - 1 && source[i]; ++i) target[i] = source[i];
  target[i] = 0;
}
