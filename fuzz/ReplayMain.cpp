// Runs a fuzz target over saved inputs, as an ordinary program built with the normal compiler:
// every file under the folders (or the files) named on the command line is given to
// LLVMFuzzerTestOneInput once, in name order. A fault shows as a crash or a sanitizer report, as
// under the fuzzer; an argument naming nothing at all is an error, so that a corpus that went
// missing cannot pass unnoticed. A folder that does not exist is allowed (a target may have no
// crashes kept yet) as long as some input is found.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

namespace fs = std::filesystem;

void collect(const fs::path& place, std::vector<fs::path>& files) {
  std::error_code ec;
  if (fs::is_regular_file(place, ec)) {
    files.push_back(place);
    return;
  }
  if (!fs::is_directory(place, ec)) return;
  for (const auto& entry : fs::recursive_directory_iterator(place, ec)) {
    if (entry.is_regular_file(ec) && entry.path().filename().string().front() != '.')
      files.push_back(entry.path());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s CORPUS-FOLDER|FILE...\n", argv[0]);
    return 2;
  }
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  std::vector<fs::path> files;
  for (int i = 1; i < argc; ++i) collect(argv[i], files);
  if (files.empty()) {
    std::fprintf(stderr, "%s: no inputs found\n", argv[0]);
    return 1;
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "%s: cannot read %s\n", argv[0], file.c_str());
      return 1;
    }
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
    // A copy of exactly the input's length, so that the address sanitizer sees a read past it.
    std::vector<std::uint8_t> input(bytes.begin(), bytes.end());
    std::uint8_t* data = input.empty() ? nullptr : input.data();
    std::fprintf(stderr, "%s\n", file.c_str());
    LLVMFuzzerTestOneInput(data, input.size());
  }
  std::printf("%zu inputs replayed\n", files.size());
  return 0;
}
