// The helpers that address a dialog's controls by id: texts, numbers and check marks.
#include <climits>
#include <string>

#include "ppc/dialogbox.h"

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND control = GetDlgItem(dialog, id);
  // A missing control gives 0, which the caller cannot tell from a control that answers 0.
  return control ? SendMessageW(control, message, wParam, lParam) : 0;
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return FALSE;
  return SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : u"")) != 0;
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int max) {
  if (!text || max <= 0) return 0;
  // Terminated before the lookup, so a missing control leaves an empty string in the buffer.
  text[0] = u'\0';
  HWND control = GetDlgItem(dialog, id);
  if (!control) return 0;
  return static_cast<UINT>(
      SendMessageW(control, WM_GETTEXT, static_cast<WPARAM>(max), reinterpret_cast<LPARAM>(text)));
}

// Parses optional spaces, a minus sign when signed, digits and trailing spaces. A result of 0 is
// ambiguous, so the flag is cleared first and set only after every check has passed.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  if (translated) *translated = FALSE;
  HWND control = GetDlgItem(dialog, id);
  if (!control) return 0;
  const int length = GetWindowTextLengthW(control);
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  text.resize(static_cast<std::size_t>(
      GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));

  std::size_t i = 0;
  while (i < text.size() && text[i] == u' ') ++i;
  bool negative = false;
  if (isSigned && i < text.size() && text[i] == u'-') {
    negative = true;
    ++i;
  }
  const std::size_t digits_start = i;
  unsigned long long value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + static_cast<unsigned>(text[i] - u'0');
    // Checking after each digit keeps the value below 2^32 before the next multiplication, so the
    // 64-bit sum cannot overflow.
    if (value > 0xFFFFFFFFull) return 0;  // out of range
  }
  // At least one digit is required: blanks or a lone "-" fail here.
  if (i == digits_start) return 0;
  while (i < text.size() && text[i] == u' ') ++i;
  // Anything left over rejects the whole text: "12 " is accepted, "12a" is not.
  if (i != text.size()) return 0;
  if (isSigned) {
    // The negative range reaches one further: "-2147483648" passes, while "2147483648" fails when
    // signed.
    const long long limit = negative ? static_cast<long long>(INT_MAX) + 1 : INT_MAX;
    if (static_cast<long long>(value) > limit) return 0;
  }
  if (translated) *translated = TRUE;
  // Negative results travel as their unsigned bit pattern: "-5" returns 4294967291, which the
  // caller casts back to int.
  if (negative) return static_cast<UINT>(-static_cast<long long>(value));
  return static_cast<UINT>(value);
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  // The same bits print differently: 0xFFFFFFFF becomes "-1" when signed and "4294967295"
  // otherwise.
  const std::string digits =
      isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
  const std::u16string text(digits.begin(), digits.end());
  return SetDlgItemTextW(dialog, id, text.c_str());
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return FALSE;
  SendMessageW(control, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  return control ? static_cast<UINT>(SendMessageW(control, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int check) {
  if (!IsWindow(dialog)) return FALSE;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    const int id = GetDlgCtrlID(child);
    if (id < firstId || id > lastId) continue;
    // Every direct child with an id in the range is set, whatever its order or class; a `check`
    // outside the range therefore clears them all.
    SendMessageW(child, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return TRUE;
}
