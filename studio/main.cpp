// The program `vaskstudio`: the process entry gives the shell its windows' 3D views (the
// view library sits above the shell, so it is registered here, at the top) and hands the
// arguments to the studio's start-up.
#include <string>
#include <vector>

#include "studio/startup.h"
#include "studio/viewer.h"

int main(int argc, char** argv) {
  studio::register_view_handle_maker();
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
  return studio::run(args);
}
