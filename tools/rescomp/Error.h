// A mistake in a resource source file, an included header or a pixel-art file, with the place
// it was found. The compiler stops at the first one and prints it as "file:line: error: ...",
// the form editors and build logs link to.
#pragma once

#include <stdexcept>
#include <string>

namespace rescomp {

struct SourcePlace {
  std::string file;
  int line = 0;  // 0 when the mistake concerns the whole file
};

class SourceError : public std::runtime_error {
 public:
  SourceError(const SourcePlace& place, const std::string& message)
      : std::runtime_error(place.file +
                           (place.line > 0 ? ":" + std::to_string(place.line) : std::string()) +
                           ": error: " + message) {}
};

}  // namespace rescomp
