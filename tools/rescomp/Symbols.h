// The names a resource source may use for numbers: the platform's style constants (WS_CHILD,
// BS_PUSHBUTTON, ...) and the identifiers of the module's own header, so that a dialog id is
// written once (kDialogProfileList = 137) and both the C++ code and the resource source use it.
//
// A header is read for two kinds of line and nothing else: "#define NAME NUMBER" and
// "NAME = NUMBER" (an enumerator or a constexpr constant, with an optional type, trailing ',' or
// ';' and comment). Other lines are C++ the compiler has no need to understand.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "Error.h"

namespace rescomp {

class Symbols {
 public:
  // A name of the module's own; redefining it with another value is an error.
  void define(const std::string& name, long long value, const SourcePlace& place);
  // Reads the definitions of a header; throws SourceError when it cannot be read.
  void read_header(const std::string& path, const SourcePlace& included_from);
  // The module's own names first, then the platform's constants.
  std::optional<long long> find(const std::string& name) const;

 private:
  struct Definition {
    long long value;
    SourcePlace place;
  };
  std::map<std::string, Definition> own_;
};

// The platform's constants for styles and extended styles.
std::optional<long long> platform_constant(const std::string& name);

}  // namespace rescomp
