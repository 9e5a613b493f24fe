// The handset simulator: boots a device image and runs it, runs scenario scripts against it,
// and reads or changes its registry. The subcommands are in CommandLine.h's table.
#include <iostream>
#include <string>
#include <vector>

#include "CommandLine.h"

int main(int argc, char** argv) {
  return handset::run_handset(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                              std::cerr);
}
