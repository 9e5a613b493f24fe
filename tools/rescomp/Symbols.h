// The names a resource source may use for numbers: the platform's style constants (WS_CHILD,
// BS_PUSHBUTTON, ...) and the identifiers of the module's own header, so that a dialog id is
// written once (kDialogProfileList = 137) and both the C++ code and the resource source use it.
//
// A header is read for three kinds of line and nothing else: "#define NAME NUMBER", "NAME =
// NUMBER" (an enumerator or a constexpr constant, with an optional type, trailing ',' or ';' and
// comment), and '#include "other.h"', which reads that header too (found beside the including
// header first, then in the include folders; each header is read once). Other lines are C++
// the compiler has no need to understand.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Error.h"

namespace rescomp {

class Symbols {
 public:
  // A name of the module's own; redefining it with another value is an error.
  void define(const std::string& name, long long value, const SourcePlace& place);
  // Reads the definitions of a header; throws SourceError when it cannot be read.
  void read_header(const std::string& path, const SourcePlace& included_from,
                   const std::vector<std::string>& include_dirs = {});
  // Every header read so far, in the order read (for the build's dependency list).
  const std::vector<std::string>& headers() const { return headers_; }
  // The module's own names first, then the platform's constants.
  std::optional<long long> find(const std::string& name) const;

 private:
  struct Definition {
    long long value;
    SourcePlace place;
  };
  std::map<std::string, Definition> own_;
  std::set<std::string> headers_read_;
  std::vector<std::string> headers_;
};

// The platform's constants for styles and extended styles.
std::optional<long long> platform_constant(const std::string& name);

}  // namespace rescomp
