/*
 * Gives the image tests a whole device on a host folder, a way to run the handset program as a
 * separate process, and means to judge what writes left on disk. The device from open_image
 * belongs to the caller, who passes it to shut_down when done. run_handset shares no memory with
 * its child: the output goes through two files in a temporary folder, read back once the child has
 * ended.
 */
#include "ImageHelpers.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

extern char** environ;

namespace image_test {

OpenedImage open_image(const std::filesystem::path& image) {
  OpenedImage opened;
  ppc::kernel::DeviceOptions options;
  options.image = image;
  options.module_dir = PPC_MODULE_DIR;
  opened.device = ppc::device::open_device(options, opened.error, &opened.notes);
  return opened;
}

void shut_down(std::unique_ptr<ppc::kernel::Device>& device) {
  // The pointer is reset below, so a second call ends here.
  if (!device) return;
  auto down = device->shutdown();
  EXPECT_TRUE(down.ok()) << down.report;
  device.reset();
}

namespace {

std::string slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

ProgramRun run_handset(const std::vector<std::string>& args) {
  ProgramRun run;
  char folder[] = "/tmp/ppc-run-XXXXXX";
  // Without a folder the run is returned as it began: code -1 and empty texts.
  if (!::mkdtemp(folder)) return run;
  const std::filesystem::path out = std::filesystem::path(folder) / "out";
  const std::filesystem::path err = std::filesystem::path(folder) / "err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> all{PPC_HANDSET};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into the strings of `all`, so `all` must not change before the spawn returns.
  for (auto& arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);
  ::setenv("PPC_MODULE_DIR", PPC_MODULE_DIR, 1);
  pid_t child = 0;
  if (posix_spawn(&child, PPC_HANDSET, &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    // A child killed by a signal has no exit code, so run.code stays -1, as it does when the spawn
    // fails.
    if (::waitpid(child, &status, 0) == child && WIFEXITED(status)) run.code = WEXITSTATUS(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  run.out = slurp(out);
  run.err = slurp(err);
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return run;
}

std::vector<std::uint8_t> item_bytes(int index, int generation, std::size_t base_size) {
  // Index 2 of generation 3 gets base_size + (74 + 33) % 97 = base_size + 10 bytes, the first
  // being 14 + 39 = 53.
  const std::size_t size =
      base_size + static_cast<std::size_t>((index * 37 + generation * 11) % 97);
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<std::uint8_t>(index * 7 + generation * 13 + i);
  return bytes;
}

std::vector<std::string> leftover_writes(const std::filesystem::path& files) {
  std::vector<std::string> found;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(files, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    const std::string relative = std::filesystem::relative(it->path(), files, ec).string();
    const std::string name = it->path().filename().string();
    // rfind from position 0 matches at the start only. The staging folder itself has no trailing
    // slash and is not listed.
    const bool staged = relative.rfind(":staging/", 0) == 0;
    if (staged || name.rfind(".~ppc", 0) == 0) found.push_back(relative);
  }
  return found;
}

}  // namespace image_test
