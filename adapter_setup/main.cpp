// The adapter setup program: the library does everything; the system root is "/".
#include <string>
#include <vector>

#include "pc_paths.h"
#include "pc_programs.h"
#include "vask_adapter_setup.h"

int main(int argc, char** argv) {
  // The texts lie in the UI place beside the program, as the game program finds its own.
  const std::string folder = pc_programs_folder_of(pc_programs_own_path());
  pc_paths_setup(folder.empty() ? nullptr : folder.c_str());
  const std::vector<std::string> args(argv + 1, argv + argc);
  return adapter_setup::run(adapter_setup::setup_system(), "/", args);
}
