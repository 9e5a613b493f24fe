// The strings with data words that a list box and a combo box hold, and the searches both
// offer. Sorted lists insert in case-insensitive order, after any equal strings.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ppc/types.h"

namespace ppc::controls {

struct StringItem {
  std::u16string text;
  LPARAM data = 0;
};

class StringItems {
 public:
  int count() const { return static_cast<int>(items_.size()); }
  bool valid(int index) const { return index >= 0 && index < count(); }
  const StringItem& at(int index) const { return items_[static_cast<std::size_t>(index)]; }
  StringItem& at(int index) { return items_[static_cast<std::size_t>(index)]; }
  const std::vector<StringItem>& all() const { return items_; }

  // Adds at the end, or in order when `sorted`. Returns the index.
  int add(std::u16string text, bool sorted);
  // Inserts at `index` (-1: at the end). Returns the index, or -1 past the end.
  int insert(int index, std::u16string text);
  bool remove(int index);
  void clear() { items_.clear(); }

  // The first item after `start` (-1: from the top) whose text begins with `prefix` (or equals
  // it, for `exact`), ignoring case, going round to the top. -1 when none does.
  int find(int start, std::u16string_view text, bool exact) const;

 private:
  std::vector<StringItem> items_;
};

}  // namespace ppc::controls
