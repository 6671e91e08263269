// Runs a piece of a test in a forked child, for what changes process-wide state (signal
// handlers, resets, crashes) or ends the process, and collects what the child wrote.
#pragma once

#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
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

}  // namespace vask_test
