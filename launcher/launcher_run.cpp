// The launcher's start: its own folder, the swap, the start of the program and the wait
// for it and for everything it leaves behind, again while it asks for a restart.
#include <new>
#include <string>
#include <vector>

#include "launcher_sys.h"
#include "pc_programs.h"
#include "pc_update.h"
#include "vask_launcher.h"

namespace launcher {

namespace launcher_run_local {
namespace {

// Processes whose exit code may become the launcher's, the started one included.
constexpr int kMostTracked = 64;
// The system keeps 15 bytes of a program's name.
constexpr size_t kNameBytes = 15;

struct Ended {
  bool started = false;
  int error = 0;  // the system's, when the program did not start
  int code = 0;
};

// Starts the program and waits until no process of it is left. A program that hands over
// to a new copy of itself (quit to hub) starts the copy as its child and ends; the copy
// is handed to this process then, and its code is the one that counts. Processes of other
// names (the studio started from the game) are waited for, but their codes do not count.
// Nothing waits for the program's first window: no desktop here keeps a new window from
// the front because its starter took no input.
Ended start_and_wait(const Target& target, const std::string& program, const std::vector<char*>& argv, char** envp,
                     const std::string& root) {
  Ended ended;
  const bool reaper = launcher_sys_become_subreaper();
  const long pid = launcher_sys_spawn(program.c_str(), argv.data(), envp, root.c_str(), &ended.error);
  if (pid <= 0) return ended;
  ended.started = true;
  if (!reaper) {
    // Nothing else would come back here: the started process is all there is to wait for.
    ended.code = launcher_sys_reap(pid);
    return ended;
  }
  const std::string name = std::string(target.program).substr(0, kNameBytes);
  int tracked = 1;
  long child = 0;
  while (launcher_sys_next_ended(&child) == 1) {
    bool counts = child == pid;
    // Asked before the reap, while the system still keeps the ended process's name.
    if (!counts && tracked < kMostTracked && launcher_sys_process_name(child) == name) {
      counts = true;
      ++tracked;
    }
    const int code = launcher_sys_reap(child);
    if (counts) ended.code = code;
  }
  return ended;
}

bool exists(const std::string& path) { return launcher_sys_look(path.c_str(), true).exists; }

}  // namespace
}  // namespace launcher_run_local

int run(const Target& target, int argc, char** argv, char** envp) {
  using namespace launcher_run_local;
  try {
    const std::string root = pc_programs_folder_of(pc_programs_own_path());
    if (root.empty()) {
      pc_programs_show(target.display, fill(pick_text("").no_own_folder, target.display, "", 0), PcProgramsBox::Error);
      return 1;
    }
    const Text& text = pick_text(root);
    try_swap(root);
    const std::string program = places_of(root).app + "/" + target.program;
    if (!exists(program)) {
      pc_programs_show(target.display, fill(text.missing_file, target.display, program, 0), PcProgramsBox::Error);
      return 1;
    }
    // The launcher's arguments reach the program exactly as the launcher got them.
    std::vector<char*> args;
    args.push_back(const_cast<char*>(program.c_str()));
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    for (;;) {
      const Ended ended = start_and_wait(target, program, args, envp, root);
      if (!ended.started) {
        pc_programs_show(target.display,
                         fill(text.cannot_start, target.display, program, static_cast<unsigned long>(ended.error)),
                         PcProgramsBox::Error);
        return 1;
      }
      // The system hands a parent only the low byte of an exit code.
      if (ended.code != PC_UPDATE_EXIT_CODE_SEEN) return ended.code;
      try_swap(root);
    }
  } catch (const std::bad_alloc&) {
    return 1;
  }
}

}  // namespace launcher
