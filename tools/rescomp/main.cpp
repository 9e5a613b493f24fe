// rescomp: the resource compiler of the handset's modules. It reads a resource source (see
// Parser.h) with the pixel art and headers it names and writes a C++ file holding the module's
// resources in the platform's layouts, for the module's build to compile in.
//
//   rescomp SOURCE.rc -o OUTPUT.cpp [--name NAME] [--depfile FILE] [-I FOLDER]...
//
// A mistake is reported as "file:line: error: ..." on standard error with exit code 1, and no
// output is left behind, so the build stops rather than linking stale resources.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "CppWriter.h"
#include "Encoder.h"
#include "Error.h"
#include "Parser.h"

namespace {

struct Options {
  std::string source;
  std::string output;
  std::string name = "ppc_module";
  std::string depfile;
  std::vector<std::string> include_dirs;
};

int usage(const std::string& problem) {
  std::cerr << "rescomp: " << problem << "\n"
            << "usage: rescomp SOURCE.rc -o OUTPUT.cpp [--name NAME] [--depfile FILE] "
               "[-I FOLDER]...\n";
  return 2;
}

bool valid_identifier(const std::string& name) {
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  }
  return true;
}

// Make's depfile syntax: blanks in a path are escaped.
std::string escape_path(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == ' ' || c == '#') out.push_back('\\');
    if (c == '$') out.push_back('$');
    out.push_back(c);
  }
  return out;
}

// Writes through a temporary file and a rename, so a reader never sees half a file.
bool write_file(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << text;
    out.close();
    if (!out) return false;
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  if (ec) std::filesystem::remove(temporary, ec);
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](const char* what) -> std::string {
      if (i + 1 >= argc) {
        usage(std::string(what) + " needs a value");
        std::exit(2);
      }
      return argv[++i];
    };
    if (arg == "-o") {
      options.output = value("-o");
    } else if (arg == "--name") {
      options.name = value("--name");
    } else if (arg == "--depfile") {
      options.depfile = value("--depfile");
    } else if (arg == "-I") {
      options.include_dirs.push_back(value("-I"));
    } else if (!arg.empty() && arg[0] == '-') {
      return usage("unknown option " + arg);
    } else if (options.source.empty()) {
      options.source = arg;
    } else {
      return usage("more than one source file");
    }
  }
  if (options.source.empty()) return usage("no source file");
  if (options.output.empty()) return usage("no output file (-o)");
  if (!valid_identifier(options.name)) return usage("--name must be a C++ identifier");

  std::error_code ec;
  std::filesystem::remove(options.output, ec);
  try {
    const rescomp::Script script = rescomp::parse_script(options.source, options.include_dirs);
    const auto resources = rescomp::encode(script);
    const std::string source_name = std::filesystem::path(options.source).filename().string();
    if (!write_file(options.output, rescomp::write_cpp(resources, options.name, source_name))) {
      std::cerr << "rescomp: cannot write " << options.output << "\n";
      return 1;
    }
    if (!options.depfile.empty()) {
      std::string deps = escape_path(options.output) + ":";
      deps += " \\\n  " + escape_path(std::filesystem::absolute(options.source).string());
      for (const auto& file : script.dependencies) {
        deps += " \\\n  " + escape_path(std::filesystem::absolute(file).string());
      }
      deps += "\n";
      if (!write_file(options.depfile, deps)) {
        std::filesystem::remove(options.output, ec);
        std::cerr << "rescomp: cannot write " << options.depfile << "\n";
        return 1;
      }
    }
  } catch (const rescomp::SourceError& error) {
    std::cerr << error.what() << "\n";
    return 1;
  }
  return 0;
}
