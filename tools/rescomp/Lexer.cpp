/*
 * Turns source text into a token list in one forward pass. `run` alternates between `skip_blanks`,
 * which moves over separators and comments, and reading one token chosen by its first character;
 * the helpers share the position and line counter, so each must leave `pos_` just past what it
 * read. The first mistake throws, and otherwise the list ends with an End token that a caller can
 * stop at.
 */
#include "Lexer.h"

#include <cctype>
#include <limits>

#include "kernel/Utf.h"

namespace rescomp {

namespace {

class Lexer {
 public:
  Lexer(const std::string& text, const std::string& file) : text_(text), file_(file) {}

  std::vector<Token> run() {
    std::vector<Token> tokens;
    bool line_start = true;
    while (true) {
      line_start = skip_blanks(line_start);
      if (pos_ >= text_.size()) break;
      const char c = text_[pos_];
      Token token;
      token.line = line_;
      if (c == '#') {
        if (!line_start) fail("'#' may only start a line");
        token.kind = Token::Kind::Directive;
        // The rest of the line goes in unsplit, comments included. The newline stays unread so
        // that skip_blanks counts it and marks the next line's start.
        const std::size_t end = text_.find('\n', pos_);
        token.text =
            text_.substr(pos_ + 1, (end == std::string::npos ? text_.size() : end) - pos_ - 1);
        if (!token.text.empty() && token.text.back() == '\r') token.text.pop_back();
        pos_ = end == std::string::npos ? text_.size() : end;
      } else if (c == '{' || c == '}' || c == '|') {
        token.kind = c == '{'   ? Token::Kind::LeftBrace
                     : c == '}' ? Token::Kind::RightBrace
                                : Token::Kind::Pipe;
        ++pos_;
      } else if (c == '"') {
        token.kind = Token::Kind::String;
        token.wide = read_string();
      } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                 (c == '-' && pos_ + 1 < text_.size() &&
                  std::isdigit(static_cast<unsigned char>(text_[pos_ + 1])))) {
        token.kind = Token::Kind::Number;
        token.number = read_number(token.text);
      } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
        const std::size_t start = pos_;
        while (pos_ < text_.size() &&
               (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_')) {
          ++pos_;
        }
        token.text = text_.substr(start, pos_ - start);
        // BEGIN and END become braces here, in capitals only; `begin` stays a name.
        token.kind = token.text == "BEGIN" ? Token::Kind::LeftBrace
                     : token.text == "END" ? Token::Kind::RightBrace
                                           : Token::Kind::Name;
      } else {
        fail(std::string("unexpected character '") + c + "'");
      }
      tokens.push_back(std::move(token));
      line_start = false;
    }
    // A default Token has kind End; its line lets a message about missing text point at the end of
    // the file.
    Token end;
    end.line = line_;
    tokens.push_back(end);
    return tokens;
  }

 private:
  [[noreturn]] void fail(const std::string& message) const {
    throw SourceError({file_, line_}, message);
  }

  // Skips blanks, commas and comments; returns whether the next token starts its line.
  bool skip_blanks(bool line_start) {
    // A newline inside a block comment adds to the line count but does not set `line_start`, so a
    // '#' right after the comment is accepted only if no token stood before the comment on its
    // first line.
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '\n') {
        ++line_;
        ++pos_;
        line_start = true;
      } else if (c == ' ' || c == '\t' || c == '\r' || c == ',') {
        ++pos_;
      } else if (text_.compare(pos_, 2, "//") == 0) {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
      } else if (text_.compare(pos_, 2, "/*") == 0) {
        const int opened = line_;
        pos_ += 2;
        while (pos_ < text_.size() && text_.compare(pos_, 2, "*/") != 0) {
          if (text_[pos_] == '\n') ++line_;
          ++pos_;
        }
        if (pos_ >= text_.size()) throw SourceError({file_, opened}, "unterminated comment");
        pos_ += 2;
      } else {
        break;
      }
    }
    return line_start;
  }

  // Takes an optional minus, then decimal or 0x digits; a leading zero does not mean octal, so 010
  // is 10 and -0x10 is -16. The loop runs over letters too, which makes 12ab one malformed number
  // rather than 12 and a name. `written` gets the spelling for messages.
  long long read_number(std::string& written) {
    const std::size_t start = pos_;
    const bool negative = text_[pos_] == '-';
    if (negative) ++pos_;
    int base = 10;
    if (text_.compare(pos_, 2, "0x") == 0 || text_.compare(pos_, 2, "0X") == 0) {
      base = 16;
      pos_ += 2;
    }
    unsigned long long value = 0;
    int digits = 0;
    while (pos_ < text_.size() && std::isalnum(static_cast<unsigned char>(text_[pos_]))) {
      const char d = static_cast<char>(std::tolower(static_cast<unsigned char>(text_[pos_])));
      int v = -1;
      if (d >= '0' && d <= '9') v = d - '0';
      if (base == 16 && d >= 'a' && d <= 'f') v = d - 'a' + 10;
      if (v < 0) {
        fail("malformed number '" + text_.substr(start, pos_ - start + 1) + "'");
      }
      value = value * static_cast<unsigned>(base) + static_cast<unsigned>(v);
      // Tested after each digit, so the value before the next multiplication fits in 32 bits and
      // the product cannot overflow 64. The limit applies before the sign.
      if (value > 0xFFFFFFFFull)
        fail("number '" + text_.substr(start, pos_ - start + 1) + "...' is larger than 32 bits");
      ++digits;
      ++pos_;
    }
    // A bare 0x arrives here with no digits.
    if (digits == 0) fail("malformed number '" + text_.substr(start, pos_ - start) + "'");
    written = text_.substr(start, pos_ - start);
    return negative ? -static_cast<long long>(value) : static_cast<long long>(value);
  }

  std::u16string read_string() {
    const int opened = line_;
    ++pos_;  // the opening quote
    std::u16string out;
    while (true) {
      if (pos_ >= text_.size() || text_[pos_] == '\n') {
        throw SourceError({file_, opened}, "unterminated string");
      }
      const char c = text_[pos_];
      if (c == '"') {
        ++pos_;
        return out;
      }
      if (c == '\\') {
        read_escape(out);
        continue;
      }
      // decode_utf8 moves `pos_` on itself; a character above U+FFFF ends up as two units.
      auto code_point = ppc::kernel::decode_utf8(text_, pos_);
      if (!code_point) fail("the string is not valid UTF-8");
      ppc::kernel::append_utf16(out, *code_point);
    }
  }

  // Entered with `pos_` on the backslash and left just past the escape.
  void read_escape(std::u16string& out) {
    ++pos_;  // the backslash
    if (pos_ >= text_.size()) fail("unterminated string");
    const char c = text_[pos_++];
    switch (c) {
      case '"': out.push_back(u'"'); return;
      case '\\': out.push_back(u'\\'); return;
      case 'n': out.push_back(u'\n'); return;
      case 't': out.push_back(u'\t'); return;
      case 'r': out.push_back(u'\r'); return;
      case 'x': {
        unsigned value = 0;
        int digits = 0;
        // Takes as many hex digits as follow, up to four: \x41BC is the single unit 0x41BC, while
        // \x0041BC is 'A' and then the text BC.
        while (digits < 4 && pos_ < text_.size() &&
               std::isxdigit(static_cast<unsigned char>(text_[pos_]))) {
          const char d = static_cast<char>(std::tolower(static_cast<unsigned char>(text_[pos_])));
          value = value * 16 + static_cast<unsigned>(d <= '9' ? d - '0' : d - 'a' + 10);
          ++digits;
          ++pos_;
        }
        if (digits == 0) fail("\\x needs one to four hex digits");
        // The unit goes in as it stands, so \x0 puts a NUL in the string; the parser refuses that
        // where a template needs terminated text.
        out.push_back(static_cast<char16_t>(value));
        return;
      }
      default:
        fail(std::string("unknown escape '\\") + c + "' (use \\\" \\\\ \\n \\t \\r or \\xHHHH)");
    }
  }

  // Both are references to the caller's strings, so a Lexer must not outlive them; `tokenize` uses
  // it up within one expression.
  const std::string& text_;
  const std::string& file_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

}  // namespace

std::vector<Token> tokenize(const std::string& text, const std::string& file) {
  return Lexer(text, file).run();
}

std::string describe(const Token& token) {
  switch (token.kind) {
    case Token::Kind::Name: return "'" + token.text + "'";
    case Token::Kind::Number: return "number " + token.text;
    case Token::Kind::String: return "a string";
    case Token::Kind::LeftBrace: return "'{'";
    case Token::Kind::RightBrace: return "'}'";
    case Token::Kind::Pipe: return "'|'";
    case Token::Kind::Directive: return "'#" + token.text + "'";
    case Token::Kind::End: return "the end of the file";
  }
  return "?";
}

}  // namespace rescomp
