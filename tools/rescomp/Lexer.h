// Splits resource source text into tokens: names, numbers, quoted strings, braces (or BEGIN and
// END), '|', and preprocessor lines starting with '#'. Commas are optional separators and are
// dropped; comments are "// ..." and "/* ... */". Strings are UTF-8 and may use the escapes
// \" \\ \n \t \r and \xHHHH (one to four hex digits: one UTF-16 unit).
#pragma once

#include <string>
#include <vector>

#include "Error.h"

namespace rescomp {

struct Token {
  enum class Kind { Name, Number, String, LeftBrace, RightBrace, Pipe, Directive, End };
  Kind kind = Kind::End;
  std::string text;     // a name as written, a directive line without its '#'
  std::u16string wide;  // a string's value
  long long number = 0;
  int line = 0;
};

// Throws SourceError naming `file` and the line of the first mistake.
std::vector<Token> tokenize(const std::string& text, const std::string& file);

// How a token reads in an error message: `name`, the number, "string", '{', end of file.
std::string describe(const Token& token);

}  // namespace rescomp
