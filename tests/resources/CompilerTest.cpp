// The resource compiler as the build runs it: a good source compiles to a C++ file; a mistake
// stops it with exit code 1, leaves no output behind, and names the file and line at fault,
// whether the mistake is in the resource source, a header or a pixel-art file.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "support/TestDevice.h"

namespace {

namespace fs = std::filesystem;

// Runs the resource compiler as a separate process on small sources written to a temporary folder,
// and checks its exit code, its error text and the C++ file it makes. A test first writes its
// files, then calls compile, then looks at the Outcome and at output(). Good sources are checked
// by searching the generated text for table entries. Mistakes are rows of a parameter table that
// share one test body. An exit code of -1 means that no normal exit was seen.
struct Outcome {
  int exit_code = -1;
  std::string errors;
};

// GoogleTest builds a new fixture object for each test, so the files of one test are not seen by
// the next.
class Compiler : public testing::Test {
 protected:
  // Binary mode keeps the line ends as written. A folder in `name` must already exist, because
  // ofstream creates none. The temporary stream closes at the end of the statement, so the text is
  // on disk before compile runs.
  void write(const std::string& name, const std::string& text) {
    std::ofstream(dir_.path() / name, std::ios::binary) << text;
  }
  Outcome compile(const std::string& source) {
    const fs::path errors = dir_.path() / "errors.txt";
    // The single quotes let paths with spaces pass through the shell as one argument, and "2>"
    // sends the error text to a file that is read back below.
    const std::string command = std::string("'") + PPC_RESCOMP + "' '" +
                                (dir_.path() / source).string() + "' -o '" + output().string() +
                                "' 2> '" + errors.string() + "'";
    const int status = std::system(command.c_str());
    Outcome run;
    // std::system returns a wait status, not the exit code itself, so the code has to be taken out
    // with WEXITSTATUS, and only after WIFEXITED has confirmed a normal exit.
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errors);
    std::ostringstream text;
    text << in.rdbuf();
    run.errors = text.str();
    return run;
  }
  // Every compile writes to this one path, which is also where the mistake tests look for
  // leftovers.
  fs::path output() const { return dir_.path() / "out.cpp"; }

  ppc::test::TempDir dir_;
};

// The smallest useful picture: a transparent and a black palette entry, and a 2 x 2 image with
// black on one diagonal.
const char kArt[] =
    "palette\n"
    ".  none\n"
    "k  #000000\n"
    "image 2 2\n"
    ".k\n"
    "k.\n";

TEST_F(Compiler, AGoodSourceGivesTheResourceTable) {
  write("art.icon", kArt);
  // One id comes from an enum with a trailing comment and the other from a #define, so both forms
  // must be read for the source below to compile.
  write("ids.h", "enum : unsigned short {\n  kIcon = 7,  // the icon\n};\n#define kText 9\n");
  write("good.rc",
        "#include \"ids.h\"\n"
        "ICON kIcon \"art.icon\"\n"
        "STRINGTABLE { kText \"nine\" }\n");
  const Outcome run = compile("good.rc");
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  std::ifstream in(output());
  std::ostringstream text;
  text << in.rdbuf();
  const std::string cpp = text.str();
  EXPECT_NE(cpp.find("{14, 7, 0, kData"), std::string::npos) << cpp;  // RT_GROUP_ICON 7
  EXPECT_NE(cpp.find("{6, 9, 0, kData"), std::string::npos) << cpp;   // RT_STRING 9
  // Two statements give three resources: the icon counts twice, once as the group and once for its
  // single image, and the string is the third.
  EXPECT_NE(cpp.find("ppc_module_resource_count() { return 3; }"), std::string::npos) << cpp;
}

TEST_F(Compiler, AHeaderMayIncludeAnotherHeaderBesideIt) {
  // The deliverable's header names the ids it shares with another deliverable through a common
  // header in a sibling folder; that header includes the first one back, which is read once.
  fs::create_directories(dir_.path() / "own");
  // Both folders have to exist before the writes below, which create files only.
  fs::create_directories(dir_.path() / "shared");
  write("art.icon", kArt);
  write("own/ids.h", "#pragma once\n#include \"../shared/common.h\"\nenum {\n  kOwn = 5,\n};\n");
  write("shared/common.h",
        "#pragma once\n#include \"../own/ids.h\"  // back again\nenum : unsigned short {\n"
        "  kShared = 138,\n};\n");
  // The picture is also named relative to the source's folder: "../art.icon" from own/ is the file
  // in the temporary folder itself.
  write("own/good.rc",
        "#include \"ids.h\"\n"
        "ICON kShared \"../art.icon\"\n"
        "STRINGTABLE { kOwn \"five\" }\n");
  const Outcome run = compile("own/good.rc");
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  std::ifstream in(output());
  std::ostringstream text;
  text << in.rdbuf();
  const std::string cpp = text.str();
  EXPECT_NE(cpp.find("{14, 138, 0, kData"), std::string::npos) << cpp;
  EXPECT_NE(cpp.find("{6, 5, 0, kData"), std::string::npos) << cpp;
}

// One row of the table of mistakes. Only "bad.rc" is handed to the compiler, and other files in
// the map are reached through it. `place` is relative to the temporary folder and names the file
// at fault, which may be a header or an art file instead of "bad.rc".
struct Mistake {
  const char* name;
  // GoogleTest finds this by argument lookup and prints the short name for a failing row.
  friend void PrintTo(const Mistake& m, std::ostream* out) { *out << m.name; }
  std::map<std::string, std::string> files;  // the source is "bad.rc"
  std::string place;                         // "file:line"
  std::string message;                       // a part of the message
};

// Compiler already derives from testing::Test, so only the parameter interface is added.
// TestWithParam would bring in testing::Test a second time.
class CompilerMistakes : public Compiler, public testing::WithParamInterface<Mistake> {};

TEST_P(CompilerMistakes, NameTheFileAndLine) {
  const Mistake& m = GetParam();
  for (const auto& [name, text] : m.files) write(name, text);
  const Outcome run = compile("bad.rc");
  // Exactly 1, not just any failure: a shell that cannot find the compiler gives 127, which must
  // not pass for a reported mistake.
  EXPECT_EQ(run.exit_code, 1) << run.errors;
  // The full path is expected, so for ShortPixelRow the text searched for is the temporary folder
  // followed by "/art.icon:6: error: ".
  const std::string where = (dir_.path() / m.place).string() + ": error: ";
  EXPECT_NE(run.errors.find(where), std::string::npos) << "expected " << where << " in:\n"
                                                       << run.errors;
  EXPECT_NE(run.errors.find(m.message), std::string::npos) << "expected '" << m.message << "' in:\n"
                                                           << run.errors;
  EXPECT_FALSE(fs::exists(output())) << "a failed compile left its output behind";
}

INSTANTIATE_TEST_SUITE_P(
    Sources, CompilerMistakes,
    testing::Values(
        Mistake{"UnquotedString",
                {{"bad.rc", "STRINGTABLE {\n  1 \"ok\"\n  2 unquoted\n}\n"}},
                "bad.rc:3",
                "expected the string of id 2"},
        Mistake{"MisspelledStyle",
                {{"bad.rc", "// a dialog\nDIALOG 1 0 0 10 10 STYLE WS_CHILD | WS_VISIBL {}\n"}},
                "bad.rc:2",
                "unknown name 'WS_VISIBL'"},
        Mistake{"MisspelledExtendedStyle",
                {{"bad.rc",
                  "DIALOG 1 0 0 10 10 {\n  CONTROL \"x\" 1 \"Button\" WS_CHILD 1 2 3 4"
                  " WS_EX_CLIENTEDG\n}\n"}},
                "bad.rc:2",
                "unknown name 'WS_EX_CLIENTEDG'"},
        Mistake{"SetFontWithoutFont",
                {{"bad.rc", "DIALOG 1 0 0 10 10\n  STYLE DS_SETFONT\n{}\n"}},
                "bad.rc:2",
                "DS_SETFONT needs the font"},
        Mistake{"UnterminatedString",
                {{"bad.rc", "STRINGTABLE {\n  1 \"never closed\n}\n"}},
                "bad.rc:2",
                "unterminated string"},
        Mistake{"UnknownEscape",
                {{"bad.rc", "STRINGTABLE { 1 \"a \\q b\" }\n"}},
                "bad.rc:1",
                "unknown escape '\\q'"},
        Mistake{"DuplicateString",
                {{"bad.rc", "STRINGTABLE {\n  1 \"one\"\n}\nSTRINGTABLE {\n  1 \"uno\"\n}\n"}},
                "bad.rc:5",
                "string 1 of language 0 is already defined at"},
        Mistake{"IdZero",
                {{"bad.rc", "MENU 0 { MENUITEM \"x\" 1 }\n"}},
                "bad.rc:1",
                "a resource id must be 1 to 65535"},
        Mistake{"CoordinateTooLarge",
                {{"bad.rc", "DIALOG 1 0 0 40000 10 {}\n"}},
                "bad.rc:1",
                "the width must be -32768 to 32767"},
        Mistake{"UnknownStatement",
                {{"bad.rc", "\n\nICONS 5 \"a.icon\"\n"}},
                "bad.rc:3",
                "expected a resource statement"},
        Mistake{"UnknownMenuOption",
                {{"bad.rc", "MENU 3 {\n  POPUP \"P\" {\n    MENUITEM \"x\" 1 GREYED\n  }\n}\n"}},
                "bad.rc:3",
                "unknown menu item option 'GREYED'"},
        Mistake{"MissingArtFile",
                {{"bad.rc", "ICON 5 \"nope.icon\"\n"}},
                "bad.rc:1",
                "cannot find 'nope.icon'"},
        Mistake{"ShortPixelRow",
                {{"bad.rc", "ICON 5 \"art.icon\"\n"},
                 {"art.icon", "palette\n.  none\nk  #000000\nimage 2 2\n.k\nk\n"}},
                "art.icon:6",
                "row 2 of the 2 x 2 image has 1 pixels, expected 2"},
        Mistake{"ColourOutsideThePalette",
                {{"bad.rc", "ICON 5 \"art.icon\"\n"},
                 {"art.icon", "palette\nk  #000000\nimage 2 1\nkz\n"}},
                "art.icon:4",
                "'z' (row 1, column 2) is not in the palette"},
        Mistake{"TransparentBitmap",
                {{"bad.rc", "BITMAP 5 \"art.bitmap\"\n"},
                 {"art.bitmap", "# comment\npalette\n.  none\n"}},
                "art.bitmap:3",
                "a bitmap has no transparency"},
        Mistake{"ConflictingHeaderIds",
                {{"bad.rc", "#include \"ids.h\"\n"},
                 {"ids.h", "enum {\n  kA = 1,\n};\n#define kA 2\n"}},
                "ids.h:4",
                "'kA' is already 1"},
        Mistake{
            "MissingNestedHeader",
            {{"bad.rc", "#include \"ids.h\"\n"}, {"ids.h", "#pragma once\n#include \"gone.h\"\n"}},
            "ids.h:2",
            "cannot find 'gone.h'"},
        Mistake{"ConflictingNestedHeaderIds",
                {{"bad.rc", "#include \"ids.h\"\n"},
                 {"ids.h", "#include \"more.h\"\nenum {\n  kB = 3,\n};\n"},
                 {"more.h", "enum {\n  kB = 4,\n};\n"}},
                "ids.h:3",
                "'kB' is already 4"}),
    [](const testing::TestParamInfo<Mistake>& info) { return info.param.name; });

}  // namespace
