/*
 * Keeps the items in one vector, so an item's index is its position and shifts when an earlier one
 * is added or removed.
 */
#include "controls/StringItems.h"

#include "controls/CommonControl.h"

namespace ppc::controls {

int StringItems::add(std::u16string text, bool sorted) {
  std::size_t at = items_.size();
  if (sorted) {
    at = 0;
    while (at < items_.size() && compare_folded(items_[at].text, text) <= 0) ++at;
  }
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), StringItem{std::move(text), 0});
  return static_cast<int>(at);
}

int StringItems::insert(int index, std::u16string text) {
  // An index equal to the count is also accepted and appends.
  if (index == -1) index = count();
  if (index < 0 || index > count()) return -1;
  items_.insert(items_.begin() + index, StringItem{std::move(text), 0});
  return index;
}

bool StringItems::remove(int index) {
  if (!valid(index)) return false;
  items_.erase(items_.begin() + index);
  return true;
}

int StringItems::find(int start, std::u16string_view text, bool exact) const {
  const int n = count();
  if (n == 0) return -1;
  // The search begins after `start` and reaches `start` itself last: with 5 items and `start` 3 it
  // tries 4, 0, 1, 2, 3.
  const int first = valid(start) ? start + 1 : 0;
  for (int k = 0; k < n; ++k) {
    const int i = (first + k) % n;
    const std::u16string& candidate = items_[static_cast<std::size_t>(i)].text;
    if (exact ? compare_folded(candidate, text) == 0 : starts_with_folded(candidate, text))
      return i;
  }
  return -1;
}

}  // namespace ppc::controls
