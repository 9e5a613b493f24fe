/*
 * Builds a Script from resource source by recursive descent over a token list made up front.
 * `statement` looks at one token and hands over to the routine for that kind of resource, which
 * consumes its own tokens and appends the result to `script_`. Names defined by directives and the
 * current language carry over from one statement to the next, so both must come before the
 * statements that use them. Range and text checks happen here, because the encoder narrows and
 * writes the values without testing them again.
 */
#include "Parser.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "Lexer.h"
#include "Symbols.h"
#include "kernel/Utf.h"
#include "ppc/resources.h"

namespace rescomp {

namespace {

using Kind = Token::Kind;

// Serves only to compare with the ASCII class names: any other character becomes '?', which none
// of them contains, so it cannot cause a match.
std::string lower(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) {
    out.push_back(c < 0x80 ? static_cast<char>(std::tolower(static_cast<int>(c))) : '?');
  }
  return out;
}

class Parser {
 public:
  Parser(std::string path, std::vector<std::string> include_dirs)
      : path_(std::move(path)), include_dirs_(std::move(include_dirs)) {
    // Reads the member, since the parameter was moved from above. The folder is where included
    // headers and pixel-art files are looked for first.
    folder_ = std::filesystem::path(path_).parent_path().string();
  }

  Script run() {
    // Binary mode keeps the bytes as they are; the lexer deals with carriage returns itself.
    std::ifstream in(path_, std::ios::binary);
    if (!in) throw SourceError({path_, 0}, "cannot read the resource source");
    std::ostringstream text;
    text << in.rdbuf();
    return run(text.str());
  }

  // The whole text is split first, so a malformed token near the end is reported before a wrong
  // statement near the start. The Script is moved out at the end, so a Parser serves one run.
  Script run(const std::string& text) {
    tokens_ = tokenize(text, path_);
    while (peek().kind != Kind::End) statement();
    return std::move(script_);
  }

 private:
  // --- Tokens -------------------------------------------------------------------------------

  const Token& peek() const { return tokens_[pos_]; }
  // Does not step past the End token, so `peek` stays valid however often this is called. The
  // returned reference holds for the whole parse, because `tokens_` does not change once filled.
  const Token& next() {
    const Token& t = tokens_[pos_];
    if (t.kind != Kind::End) ++pos_;
    return t;
  }
  SourcePlace place(const Token& t) const { return {path_, t.line}; }
  SourcePlace here() const { return place(peek()); }

  [[noreturn]] void fail_at(const Token& t, const std::string& message) const {
    throw SourceError(place(t), message);
  }
  // Reports the token at the current position, so call it before consuming the one that is wrong.
  [[noreturn]] void expected(const std::string& what) const {
    fail_at(peek(), "expected " + what + ", found " + describe(peek()));
  }

  // Keywords are plain names compared with their case; a quoted "MENU" is a String token and does
  // not match.
  bool at_keyword(const char* word) const {
    return peek().kind == Kind::Name && peek().text == word;
  }
  bool accept_keyword(const char* word) {
    if (!at_keyword(word)) return false;
    next();
    return true;
  }
  void expect(Kind kind, const std::string& what) {
    if (peek().kind != kind) expected(what);
    next();
  }

  std::u16string string(const std::string& what) {
    if (peek().kind != Kind::String) expected(what);
    return next().wide;
  }

  // A string that a menu or dialog template stores up to its terminator: a NUL inside would cut
  // it short and misplace everything after it; where a number may stand instead of the string,
  // a first unit 0xFFFF would read as the mark of that number.
  std::u16string template_string(const std::string& what, bool or_number = false) {
    // Kept before `string` moves on, so that the errors below name the string's own line.
    const Token& t = peek();
    std::u16string text = string(what);
    if (text.find(u'\0') != std::u16string::npos) fail_at(t, what + " cannot hold a NUL character");
    if (or_number && !text.empty() && text.front() == u'\xFFFF')
      fail_at(t, what + " cannot start with the unit 0xFFFF");
    return text;
  }

  // A number or a name standing for one.
  bool at_value() const { return peek().kind == Kind::Number || is_value_name(peek()); }
  bool is_value_name(const Token& t) const {
    return t.kind == Kind::Name && symbols_.find(t.text).has_value();
  }
  // An undefined name gets its own message instead of "expected ...", which makes a missing
  // #include or #define easy to spot.
  long long value(const std::string& what) {
    const Token& t = peek();
    if (t.kind == Kind::Number) return next().number;
    if (t.kind == Kind::Name) {
      if (auto v = symbols_.find(t.text)) {
        next();
        return *v;
      }
      fail_at(t, "unknown name '" + t.text + "' where " + what + " belongs");
    }
    expected(what);
  }
  long long ranged(const std::string& what, long long low, long long high) {
    // The token is held so that a range error points at the value and not at what follows it.
    const Token& t = peek();
    const long long v = value(what);
    if (v < low || v > high) {
      fail_at(t, what + " must be " + std::to_string(low) + " to " + std::to_string(high) +
                     ", not " + std::to_string(v));
    }
    return v;
  }
  // Zero is refused here but allowed by `word`, which serves string ids, command ids and
  // languages.
  std::uint16_t resource_id() {
    return static_cast<std::uint16_t>(ranged("a resource id", 1, 0xFFFF));
  }
  std::uint16_t word(const std::string& what) {
    return static_cast<std::uint16_t>(ranged(what, 0, 0xFFFF));
  }
  std::int16_t coordinate(const std::string& what) {
    return static_cast<std::int16_t>(ranged(what, -32768, 32767));
  }
  // A style: values joined by '|'.
  std::uint32_t style(const std::string& what) {
    std::uint32_t result = 0;
    while (true) {
      const Token& t = peek();
      const long long v = value(what);
      // Negative values down to -2147483648 are accepted and wrap to their 32-bit pattern, so -1
      // gives 0xFFFFFFFF. The test is made on each part before it is joined, and a '|' must be
      // followed by another value.
      if (v < std::numeric_limits<std::int32_t>::min() || v > 0xFFFFFFFFll) {
        fail_at(t, what + " does not fit in 32 bits");
      }
      result |= static_cast<std::uint32_t>(v);
      if (peek().kind != Kind::Pipe) return result;
      next();
    }
  }

  // --- Statements ---------------------------------------------------------------------------

  void statement() {
    const Token& t = peek();
    if (t.kind == Kind::Directive) return directive(next());
    if (t.kind != Kind::Name)
      expected("a resource statement (STRINGTABLE, ICON, BITMAP, MENU, DIALOG)");
    const std::string keyword = t.text;
    if (keyword == "LANGUAGE") {
      next();
      // Sets the default for the statements below it; resources already parsed keep the language
      // they had.
      language_ = word("a language");
    } else if (keyword == "STRINGTABLE") {
      string_table();
    } else if (keyword == "ICON") {
      icon();
    } else if (keyword == "BITMAP") {
      bitmap();
    } else if (keyword == "MENU") {
      menu();
    } else if (keyword == "DIALOG") {
      dialog();
    } else {
      expected("a resource statement (STRINGTABLE, ICON, BITMAP, MENU, DIALOG)");
    }
  }

  // A LANGUAGE given inside a statement applies to that resource alone and leaves `language_` as
  // it was.
  std::uint16_t optional_language() {
    if (accept_keyword("LANGUAGE")) return word("a language");
    return language_;
  }

  void directive(const Token& t) {
    // The token holds the line without its '#', and extraction skips blanks, so "#  define" works
    // as well.
    std::istringstream in(t.text);
    std::string name;
    in >> name;
    if (name == "include") {
      std::string rest;
      std::getline(in, rest);
      const auto open = rest.find('"');
      const auto close = rest.rfind('"');
      // Two different quotes are needed: with none `open` is npos, and with a single one both
      // searches find the same position.
      if (open == std::string::npos || close == open) {
        fail_at(t, "write the header as #include \"file.h\"");
      }
      const std::string file = find_file(rest.substr(open + 1, close - open - 1), place(t));
      symbols_.read_header(file, place(t), include_dirs_);
      // Adds just the headers not listed yet, so including one twice does not repeat it among the
      // dependencies.
      for (const auto& header : symbols_.headers()) {
        auto& deps = script_.dependencies;
        if (std::find(deps.begin(), deps.end(), header) == deps.end()) deps.push_back(header);
      }
    } else if (name == "define") {
      // `extra` catches a third word, so "#define A 1 2" is refused, and so is a comment set off
      // by a blank after the number.
      std::string symbol, number, extra;
      in >> symbol >> number >> extra;
      if (symbol.empty() || number.empty() || !extra.empty() ||
          !(std::isalpha(static_cast<unsigned char>(symbol[0])) || symbol[0] == '_')) {
        fail_at(t, "write a definition as #define NAME NUMBER");
      }
      std::vector<Token> tokens;
      // The fragment is tokenized on its own, where lines count from 1. Its error would name the
      // wrong line, so it is dropped and the empty list leads to the message below, placed at the
      // directive.
      try {
        tokens = tokenize(number, path_);
      } catch (const SourceError&) {
        tokens.clear();
      }
      // One number yields two tokens, itself and End; "1|2" yields four and is refused.
      if (tokens.size() != 2 || tokens[0].kind != Kind::Number) {
        fail_at(t, "'" + number + "' is not a number");
      }
      symbols_.define(symbol, tokens[0].number, place(t));
    } else {
      fail_at(t, "unknown directive '#" + name + "' (use #include or #define)");
    }
  }

  // Takes the first regular file among the candidates: beside the source, then the include folders
  // in their given order. An absolute name is tried alone. The error_code form makes a path that
  // cannot be examined count as not found instead of throwing.
  std::string find_file(const std::string& name, const SourcePlace& from) const {
    namespace fs = std::filesystem;
    std::vector<fs::path> candidates;
    if (fs::path(name).is_absolute()) {
      candidates.emplace_back(name);
    } else {
      candidates.push_back(fs::path(folder_) / name);
      for (const auto& dir : include_dirs_) candidates.push_back(fs::path(dir) / name);
    }
    for (const auto& candidate : candidates) {
      std::error_code ec;
      // Normalizing turns "art/../a.h" into "a.h", which lets equal paths written differently
      // compare equal.
      if (fs::is_regular_file(candidate, ec)) return candidate.lexically_normal().string();
    }
    throw SourceError(from, "cannot find '" + name +
                                "' beside the source or in the include "
                                "folders");
  }

  void string_table() {
    const SourcePlace at = here();
    next();
    StringTable table;
    table.place = at;
    table.language = optional_language();
    expect(Kind::LeftBrace, "'{' to open the string table");
    while (peek().kind != Kind::RightBrace) {
      // An entry is an id followed by one or more strings, which are joined: 5 "ab" "cd" gives
      // "abcd" for id 5. The next id or '}' ends it. `string` is used instead of
      // `template_string`, so a NUL is allowed; string data is stored by size.
      StringEntry entry;
      entry.place = here();
      // Tested before `word` so that the message can also offer '}'; an undefined name gets this
      // message too.
      if (!at_value()) expected("a string id or '}'");
      entry.id = word("a string id");
      entry.text = string("the string of id " + std::to_string(entry.id));
      while (peek().kind == Kind::String) entry.text += next().wide;
      table.entries.push_back(std::move(entry));
    }
    next();
    script_.string_tables.push_back(std::move(table));
  }

  // Returns the path that was found, not the name as written; the name itself must convert to
  // UTF-8.
  std::string file_name(const std::string& what) {
    const Token& t = peek();
    auto name = ppc::kernel::utf16_to_utf8(string(what));
    // A NUL would end the name early for the file system.
    if (!name || name->empty() || name->find('\0') != std::string::npos)
      fail_at(t, "the file name is empty or not valid text");
    return find_file(*name, place(t));
  }

  void icon() {
    IconResource icon;
    icon.place = here();
    next();
    icon.id = resource_id();
    icon.language = optional_language();
    // Two places are kept: errors about the picture point at its file name, while `icon.place`
    // marks the statement and is what a duplicate resource is reported with.
    const SourcePlace at = here();
    const std::string file = file_name("the icon's pixel-art file name");
    icon.images = read_pixel_art(file, PixelArtKind::Icon, at);
    script_.dependencies.push_back(file);
    script_.icons.push_back(std::move(icon));
  }

  void bitmap() {
    BitmapResource bitmap;
    bitmap.place = here();
    next();
    bitmap.id = resource_id();
    bitmap.language = optional_language();
    const SourcePlace at = here();
    const std::string file = file_name("the bitmap's pixel-art file name");
    // A bitmap has one picture, so the first image is taken; front() needs the reader to have
    // returned at least one.
    bitmap.image = std::move(read_pixel_art(file, PixelArtKind::Bitmap, at).front());
    script_.dependencies.push_back(file);
    script_.bitmaps.push_back(std::move(bitmap));
  }

  // --- Menus --------------------------------------------------------------------------------

  void menu() {
    Menu menu;
    menu.place = here();
    next();
    menu.id = resource_id();
    menu.language = optional_language();
    menu.items = menu_items(1);
    // The last token consumed is the closing brace, so the message points there. The encoder needs
    // this check, as its end mark sits on the last item.
    if (menu.items.empty()) fail_at(tokens_[pos_ - 1], "a menu needs at least one item");
    script_.menus.push_back(std::move(menu));
  }

  // Parses from '{' through the matching '}' and calls itself for each pop-up. The menu's own list
  // is depth 1, so pop-ups can nest until a list would open at depth 9, which also bounds the
  // recursion.
  std::vector<MenuNode> menu_items(int depth) {
    constexpr int kMaxDepth = 8;
    if (depth > kMaxDepth) fail_at(peek(), "menus nest at most 8 levels deep");
    expect(Kind::LeftBrace, "'{' to open the menu's items");
    std::vector<MenuNode> items;
    while (peek().kind != Kind::RightBrace) {
      MenuNode node;
      if (accept_keyword("POPUP")) {
        node.kind = MenuNode::Kind::Popup;
        node.text = template_string("the pop-up's text");
        node.flags = menu_flags();
        node.children = menu_items(depth + 1);
        if (node.children.empty()) fail_at(tokens_[pos_ - 1], "a pop-up needs at least one item");
      } else if (accept_keyword("MENUITEM")) {
        if (accept_keyword("SEPARATOR")) {
          node.kind = MenuNode::Kind::Separator;
          // A separator takes neither id nor options; a GRAYED after it fails as an unexpected
          // token on the next pass.
          node.flags = MF_SEPARATOR;
        } else {
          node.text = template_string("the item's text or SEPARATOR");
          node.id = word("the item's command id");
          node.flags = menu_flags();
        }
      } else {
        expected("POPUP, MENUITEM or '}'");
      }
      items.push_back(std::move(node));
    }
    next();
    return items;
  }

  // Items have no closing mark, so the options run until a token that is not a name, or until
  // POPUP or MENUITEM begins the next item. Those two are left unread for `menu_items`.
  std::uint16_t menu_flags() {
    std::uint16_t flags = 0;
    while (peek().kind == Kind::Name) {
      const std::string& w = peek().text;
      if (w == "GRAYED") {
        flags |= MF_GRAYED;
      } else if (w == "INACTIVE") {
        flags |= MF_DISABLED;
      } else if (w == "CHECKED") {
        flags |= MF_CHECKED;
      } else if (w == "MENUBREAK") {
        flags |= MF_MENUBREAK;
      } else if (w == "MENUBARBREAK") {
        flags |= MF_MENUBARBREAK;
      } else if (w == "POPUP" || w == "MENUITEM") {
        break;
      } else {
        fail_at(peek(), "unknown menu item option '" + w +
                            "' (GRAYED, INACTIVE, CHECKED, MENUBREAK, MENUBARBREAK)");
      }
      next();
    }
    return flags;
  }

  // --- Dialogs ------------------------------------------------------------------------------

  DialogRect rect() {
    DialogRect r;
    r.x = coordinate("x");
    r.y = coordinate("y");
    r.cx = coordinate("the width");
    r.cy = coordinate("the height");
    return r;
  }

  void dialog() {
    Dialog dialog;
    dialog.place = here();
    next();
    dialog.id = resource_id();
    // LANGUAGE is one of the options below, so the default is set first and may be replaced there.
    dialog.language = language_;
    dialog.rect = rect();
    // Options come in any order up to the brace. A repeated one replaces the earlier value: a
    // second STYLE is not joined to the first.
    while (peek().kind == Kind::Name) {
      const Token& t = next();
      if (t.text == "STYLE") {
        dialog.style = style("the dialog style");
      } else if (t.text == "EXSTYLE") {
        dialog.ex_style = style("the extended style");
      } else if (t.text == "CAPTION") {
        dialog.caption = template_string("the caption");
      } else if (t.text == "FONT") {
        dialog.font_size = word("the font's point size");
        dialog.font_face = template_string("the font's face name");
      } else if (t.text == "MENU") {
        dialog.menu = resource_id();
      } else if (t.text == "CLASS") {
        dialog.window_class = template_string("the class name", true);
      } else if (t.text == "LANGUAGE") {
        dialog.language = word("a language");
      } else {
        fail_at(t, "unknown dialog option '" + t.text +
                       "' (STYLE, EXSTYLE, CAPTION, FONT, MENU, CLASS, LANGUAGE)");
      }
    }
    // Checked after the loop because FONT may stand before or after STYLE. Together with the next
    // step it makes the style bit and the font agree, which the encoder needs, as it reads the
    // size whenever the bit is set.
    if ((dialog.style & DS_SETFONT) && !dialog.font_size) {
      fail_at(tokens_[pos_ - 1], "DS_SETFONT needs the font: add FONT size \"face\"");
    }
    // FONT alone is enough; without the bit the encoder would leave the font out.
    if (dialog.font_size) dialog.style |= DS_SETFONT;
    expect(Kind::LeftBrace, "'{' to open the dialog's controls");
    while (peek().kind != Kind::RightBrace) {
      if (!accept_keyword("CONTROL")) expected("CONTROL or '}'");
      dialog.controls.push_back(control());
    }
    next();
    // The template stores the count in 16 bits.
    if (dialog.controls.size() > 0xFFFF) fail_at(peek(), "too many controls");
    script_.dialogs.push_back(std::move(dialog));
  }

  // The order is fixed: text, id, class, style, four coordinates, then an optional extended style.
  // The text is either a string or a resource id, and the id may be a defined name.
  DialogControl control() {
    DialogControl c;
    if (peek().kind == Kind::String) {
      c.text.name = template_string("the control's text", true);
    } else if (at_value()) {
      c.text.ordinal = resource_id();
    } else {
      expected("the control's text (a string, or a resource id)");
    }
    // -1 is allowed and stored as 0xFFFF, the same value as 65535.
    c.id = static_cast<std::uint16_t>(ranged("the control id", -1, 0xFFFF) & 0xFFFF);
    c.window_class = control_class();
    c.style = style("the control style");
    c.rect = rect();
    // Anything but the next CONTROL is the extended style, so a misspelled name is reported as
    // such.
    if (at_value() || (peek().kind == Kind::Name && peek().text != "CONTROL")) {
      // Commas are dropped by the lexer, so nothing but position tells this value apart: a fifth
      // number after the style is taken as the extended style.
      c.ex_style = style("the control's extended style");
    }
    return c;
  }

  // Accepts an atom number or a quoted class name. A defined name is not looked up here, unlike in
  // most other places that take a number.
  NameOrOrdinal control_class() {
    static const std::pair<const char*, std::uint16_t> kAtoms[] = {
        {"button", PPC_ATOM_BUTTON},       {"edit", PPC_ATOM_EDIT},
        {"static", PPC_ATOM_STATIC},       {"listbox", PPC_ATOM_LISTBOX},
        {"scrollbar", PPC_ATOM_SCROLLBAR}, {"combobox", PPC_ATOM_COMBOBOX},
    };
    NameOrOrdinal result;
    if (peek().kind == Kind::Number) {
      const std::uint16_t atom = word("a class atom");
      if (atom < PPC_ATOM_BUTTON || atom > PPC_ATOM_COMBOBOX) {
        fail_at(tokens_[pos_ - 1], "class atoms are 0x80 to 0x85; write other classes by name");
      }
      result.ordinal = atom;
      return result;
    }
    const Token& t = peek();
    result.name = template_string("the control's class name", true);
    if (result.name.empty()) fail_at(t, "the class name is empty");
    const std::string key = lower(result.name);
    // A known class is stored as its atom whatever its case: "Button" becomes 0x80 and the name is
    // cleared. Other names keep their spelling. `key` is a separate copy, so clearing the name
    // does not disturb the loop.
    for (const auto& [name, atom] : kAtoms) {
      if (key == name) {
        result.ordinal = atom;
        result.name.clear();
      }
    }
    return result;
  }

  std::string path_;
  std::vector<std::string> include_dirs_;
  std::string folder_;
  std::vector<Token> tokens_;
  std::size_t pos_ = 0;
  Symbols symbols_;
  // Zero until a LANGUAGE statement sets it.
  std::uint16_t language_ = 0;
  Script script_;
};

}  // namespace

Script parse_script(const std::string& path, const std::vector<std::string>& include_dirs) {
  return Parser(path, include_dirs).run();
}

// Does not open `path`: it names the source in messages, and its folder is still the first place
// searched for included files.
Script parse_script_text(const std::string& text, const std::string& path,
                         const std::vector<std::string>& include_dirs) {
  return Parser(path, include_dirs).run(text);
}

}  // namespace rescomp
