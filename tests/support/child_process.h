// Runs a piece of a test in a forked child, for what changes process-wide state (signal
// handlers, resets, crashes) or ends the process, and collects what the child wrote.
#pragma once

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vask_test {

struct ChildResult {
  int status = 0;
  std::string out;  // what the child wrote to the captured streams
  bool exited(int code) const { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
  bool killed_by(int sig) const { return WIFSIGNALED(status) && WTERMSIG(status) == sig; }
  bool aborted() const { return killed_by(SIGABRT); }
};

enum class Capture { StandardError, BothStreams };

// Called in a child between fork and exec: the program dies with the test that started it
// (a test that fails an assertion or crashes leaves no game or X server running on, holding
// the machine's cores or a pipe that its runner reads), and has a process group of its own,
// so that what it starts in turn is ended with it.
inline void die_with_parent(pid_t parent) {
  setpgid(0, 0);
#ifdef __linux__
  prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
  if (getppid() != parent) _exit(125);  // the test ended before the line above took hold
}

// Asks the process to end with `sig`, and ends it and its group outright when it has not
// within `grace`; its status. A program that hangs in its shutdown fails its test instead of
// holding the whole run.
inline int end_process(pid_t pid, int sig, std::chrono::seconds grace = std::chrono::seconds(60)) {
  int status = 0;
  if (pid <= 0) return status;
  kill(pid, sig);
  const auto end = std::chrono::steady_clock::now() + grace;
  for (;;) {
    const pid_t got = waitpid(pid, &status, WNOHANG);
    if (got == pid || (got < 0 && errno != EINTR)) break;
    if (std::chrono::steady_clock::now() >= end) {
      kill(-pid, SIGKILL);
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  kill(-pid, SIGKILL);  // whatever it started and left behind
  return status;
}

// The child's result is body's return value as its exit code; it writes no core file.
inline ChildResult run_child(const std::function<int()>& body, Capture capture) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    if (capture == Capture::BothStreams) dup2(fds[1], 1);
    dup2(fds[1], 2);
    close(fds[1]);
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    const int code = body();
    fflush(nullptr);
    _exit(code);
  }
  close(fds[1]);
  ChildResult r;
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR)) {
    if (n > 0) r.out.append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);
  waitpid(pid, &r.status, 0);
  return r;
}

// For a body that runs a program until it has reached a point it marks with a file (the
// hub's handover file): starts `argv` in a child of the body's process, waits until `ready`
// exists or the program ends, then ends it with `stop` (SIGTERM asks). The program's exit code,
// or 128 and its signal; 126 when `ready` never came within ten minutes. With
// `alarm_seconds`, the program gets an alarm that ends a hang with SIGALRM.
inline int run_program_until_file(char* const argv[], const std::string& ready, unsigned alarm_seconds = 0,
                                  int stop = SIGTERM) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (alarm_seconds != 0) alarm(alarm_seconds);
    execv(argv[0], argv);
    _exit(127);
  }
  if (pid < 0) return 125;
  int status = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(10);
  for (;;) {
    if (waitpid(pid, &status, WNOHANG) == pid) break;
    if (access(ready.c_str(), F_OK) == 0 || std::chrono::steady_clock::now() >= end) {
      const bool came = access(ready.c_str(), F_OK) == 0;
      kill(pid, stop);
      waitpid(pid, &status, 0);
      if (!came) return 126;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

inline bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The processes a program has started (its threads' children), such as its dialog's.
inline std::vector<pid_t> children_of(pid_t pid) {
  std::vector<pid_t> out;
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream in(task.path() / "children");
    long child = 0;
    while (in >> child) out.push_back(static_cast<pid_t>(child));
  }
  return out;
}

// Gone, or a zombie waiting to be reaped.
inline bool process_ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  const size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

// A run of the game program as a player starts it with a disc: its output and the run's
// log files in `root` (VASK_ROOT) together, its end, and whether it left a crash dump. The
// environment gets `env` (names with empty values are removed). When the program shows
// the box of a start-up it cannot go on with ("[dialog] The game can't start"), the player
// closes it: the box is a process of its own that keeps its stop signals blocked, so every
// child the program has from then on is ended outright, until the program ends.
struct GameRun {
  int status = 0;
  std::string log;
  bool dump = false;
  bool box = false;
  bool ended = false;  // asked to end once its log reached the end line
  bool overran = false;  // asked to end because it went on far longer than any play takes
  bool exited(int code) const { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
};

// `end_when`, when given, is asked with the log so far whenever it ends with a whole line, as
// it grows and at least every tenth of a second while the program is quiet; once it answers
// true the game is asked to end (SIGTERM, what the desktop sends when the player ends the
// session), for a game that plays on. The program runs in `root`, so that what it writes to
// its working folder (frame dumps) stays in the test's folder.
// `end_signal` is what asks it to end: SIGKILL ends it outright, as a crash or a power cut
// would, and the run counts as ended.
inline GameRun run_game(const std::string& program, const std::string& disc, const std::string& root,
                        const std::vector<std::pair<std::string, std::string>>& env,
                        const std::function<bool(const std::string& log)>& end_when, int end_signal = SIGTERM) {
  GameRun run;
  int out[2];
  if (pipe(out) != 0) return run;
  fflush(nullptr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    die_with_parent(parent);
    dup2(out[1], 1);
    dup2(out[1], 2);
    close(out[0]);
    close(out[1]);
    if (chdir(root.c_str()) != 0) _exit(126);
    setenv("VASK_ROOT", root.c_str(), 1);
    for (const auto& [name, value] : env) {
      if (value.empty()) {
        unsetenv(name.c_str());
      } else {
        setenv(name.c_str(), value.c_str(), 1);
      }
    }
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("--disc"), const_cast<char*>(disc.c_str()),
                    nullptr};
    execv(argv[0], argv);
    _exit(127);
  }
  close(out[1]);
  // The bounds only end a run that hangs: the longest play takes a few minutes on a loaded
  // machine. A game asked to end that has not within a minute, or one that ended while a
  // process it started still holds its output, is ended with its group.
  using clock = std::chrono::steady_clock;
  const auto give_up = clock::now() + std::chrono::minutes(15);
  std::optional<clock::time_point> asked;
  bool reaped = false;
  bool killed = false;
  // `end_when` reads whole lines only: a line the pipe cut in two ("ready at frame 5" of
  // "ready at frame 572") would be taken for another.
  const auto whole_lines = [&] { return !run.log.empty() && run.log.back() == '\n'; };
  const auto ask_to_end = [&] {
    kill(pid, end_signal);
    asked = clock::now();
  };
  char buf[4096];
  for (;;) {
    if (waitpid(pid, &run.status, WNOHANG) == pid) {
      reaped = true;
      // What it wrote before it ended is read below; nothing it started keeps the run open.
      kill(-pid, SIGKILL);
    }
    const auto now = clock::now();
    if (!reaped && !asked && now >= give_up) {
      run.log += "\n[test] the run went on past its fifteen minutes and was asked to end\n";
      run.overran = true;
      ask_to_end();
    }
    if (!reaped && !killed && asked && now >= *asked + std::chrono::minutes(1)) {
      run.log += "\n[test] the game did not end within a minute of being asked and was ended outright\n";
      kill(-pid, SIGKILL);
      kill(pid, SIGKILL);
      killed = true;
    }
    pollfd p{out[0], POLLIN, 0};
    if (poll(&p, 1, 100) == 0) {
      if (reaped) break;
      if (end_when && !asked && whole_lines() && end_when(run.log)) {
        run.ended = true;
        ask_to_end();
      }
      if (run.box)
        for (const pid_t b : children_of(pid)) kill(b, SIGKILL);
      continue;
    }
    const ssize_t n = read(out[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    run.log.append(buf, size_t(n));
    if (end_when && !asked && whole_lines() && end_when(run.log)) {
      run.ended = true;
      ask_to_end();
    }
    run.box = run.box || has(run.log, "[dialog] The game can't start: open until the player answers");
  }
  close(out[0]);
  if (!reaped) {
    // The output closed: the game is ending or has ended.
    const auto end = clock::now() + std::chrono::minutes(1);
    while (waitpid(pid, &run.status, WNOHANG) != pid) {
      if (clock::now() >= end) {
        run.log += "\n[test] the game closed its output but did not end within a minute and was ended outright\n";
        kill(-pid, SIGKILL);
        kill(pid, SIGKILL);
        waitpid(pid, &run.status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  kill(-pid, SIGKILL);
  std::error_code ec;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root, ec)) {
    if (e.path().extension() == ".log") {
      std::ifstream in(e.path(), std::ios::binary);
      run.log.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    run.dump = run.dump || e.path().extension() == ".dmp";
  }
  return run;
}

// `end_at`, when not empty, is a line of the log after which the game is asked to end.
inline GameRun run_game(const std::string& program, const std::string& disc, const std::string& root,
                        const std::vector<std::pair<std::string, std::string>>& env, const std::string& end_at = "") {
  std::function<bool(const std::string&)> end_when;
  if (!end_at.empty()) end_when = [end_at](const std::string& log) { return has(log, end_at); };
  return run_game(program, disc, root, env, end_when);
}

}  // namespace vask_test
