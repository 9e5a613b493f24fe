/*
 * Decodes a message box type into its buttons, icon, default button and close answer, and
 * translates between button ids and their words. The bit fields of the type are decoded one after
 * the other, and an unknown button set or icon rejects the whole type. The lookups in both
 * directions share one table, so a word and its id cannot drift apart.
 */
#include "controls/MessageBoxKinds.h"

#include <algorithm>
#include <cctype>

namespace ppc::controls {

namespace {

// `text` and `ascii` hold the same word in two encodings and must be changed together.
struct Word {
  int id;
  std::u16string_view text;
  std::string_view ascii;
};

constexpr Word kWords[] = {
    {IDOK, u"OK", "OK"},          {IDCANCEL, u"Cancel", "Cancel"}, {IDABORT, u"Abort", "Abort"},
    {IDRETRY, u"Retry", "Retry"}, {IDIGNORE, u"Ignore", "Ignore"}, {IDYES, u"Yes", "Yes"},
    {IDNO, u"No", "No"},
};

// The sizes are compared first, so std::equal does not run past the end of `b`. The casts matter
// because std::tolower is undefined for negative char values.
bool equal_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::optional<MessageBoxKind> message_box_kind(UINT type) {
  MessageBoxKind kind;
  switch (type & MB_TYPEMASK) {
    case MB_OK: kind.buttons = {IDOK}; break;
    case MB_OKCANCEL: kind.buttons = {IDOK, IDCANCEL}; break;
    case MB_ABORTRETRYIGNORE: kind.buttons = {IDABORT, IDRETRY, IDIGNORE}; break;
    case MB_YESNOCANCEL: kind.buttons = {IDYES, IDNO, IDCANCEL}; break;
    case MB_YESNO: kind.buttons = {IDYES, IDNO}; break;
    case MB_RETRYCANCEL: kind.buttons = {IDRETRY, IDCANCEL}; break;
    default: return std::nullopt;
  }
  switch (type & MB_ICONMASK) {
    case 0: kind.icon = MessageBoxIcon::None; break;
    case MB_ICONHAND: kind.icon = MessageBoxIcon::Hand; break;
    case MB_ICONQUESTION: kind.icon = MessageBoxIcon::Question; break;
    case MB_ICONEXCLAMATION: kind.icon = MessageBoxIcon::Exclamation; break;
    case MB_ICONASTERISK: kind.icon = MessageBoxIcon::Asterisk; break;
    default: return std::nullopt;
  }
  // A default button beyond the set falls back to the first, as on the handset.
  const int index = static_cast<int>((type & MB_DEFMASK) >> 8);
  // The shifted field is a zero-based index: MB_DEFBUTTON3 gives 2, which is valid with three
  // buttons but becomes 0 for OK/Cancel.
  kind.default_index = index < static_cast<int>(kind.buttons.size()) ? index : 0;
  // A Cancel button is what closing means wherever there is one; a lone OK answers OK. Yes/No and
  // Abort/Retry/Ignore keep an empty answer.
  if (std::find(kind.buttons.begin(), kind.buttons.end(), IDCANCEL) != kind.buttons.end())
    kind.close_answer = IDCANCEL;
  else if ((type & MB_TYPEMASK) == MB_OK)
    kind.close_answer = IDOK;
  return kind;
}

// The view points at a string literal in the table, so it stays valid.
std::u16string_view button_word(int id) {
  for (const Word& word : kWords)
    if (word.id == id) return word.text;
  return {};
}

std::optional<int> button_for_word(std::string_view text) {
  for (const Word& word : kWords)
    if (equal_ignoring_case(word.ascii, text)) return word.id;
  return std::nullopt;
}

}  // namespace ppc::controls
