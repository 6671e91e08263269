// A launcher program: the library does everything; the build names what it starts.
#include "vask_launcher.h"

int main(int argc, char** argv, char** envp) {
  return launcher::run({VASK_LAUNCHER_PROGRAM, VASK_LAUNCHER_NAME}, argc, argv, envp);
}
