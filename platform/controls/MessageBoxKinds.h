// What a message box type means: the buttons of each button set (ids and texts, which are also
// the words the trace and the scenario scripts use for answers), the icon, the default button
// and what closing the box answers.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "ppc/dialogs.h"

namespace ppc::controls {

enum class MessageBoxIcon { None, Hand, Question, Exclamation, Asterisk };

struct MessageBoxKind {
  std::vector<int> buttons;  // ids, left to right
  MessageBoxIcon icon = MessageBoxIcon::None;
  int default_index = 0;
  // What WM_CLOSE and Escape answer; null when the box cannot be closed that way.
  std::optional<int> close_answer;
};

// Null when the type names a button set or an icon the handset does not have.
std::optional<MessageBoxKind> message_box_kind(UINT type);

// "OK", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No"; an empty view for other ids.
std::u16string_view button_word(int id);
// The button id of one of those words, ignoring case.
std::optional<int> button_for_word(std::string_view word);

}  // namespace ppc::controls
