// The program `vaskstudio`: the process entry hands its arguments to the studio's start-up.
#include <string>
#include <vector>

#include "studio/startup.h"

int main(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
  return studio::run(args);
}
