// The launcher's processes on Linux: the child subreaper, posix_spawn, and waitid with
// WNOWAIT so that an ended child's name can still be read from /proc before its reap.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "launcher_sys.h"

// An ended child passes through three calls in order: the wait reports its id but leaves it a
// zombie, its name is read from /proc while that entry still exists, and the reap frees it.
// Without the reap, the next wait could report the same child again. As subreaper, this process
// also gets orphaned descendants as children, so the same wait covers them.
bool launcher_sys_become_subreaper() { return prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) == 0; }

long launcher_sys_spawn(const char* program, char* const* argv, char* const* envp, const char* folder, int* error) {
  posix_spawn_file_actions_t actions;
  int rc = posix_spawn_file_actions_init(&actions);
  // The folder change happens in the child only, before the program is executed, so a relative
  // program path is looked up from there.
  if (rc == 0) rc = posix_spawn_file_actions_addchdir_np(&actions, folder);
  pid_t pid = 0;
  if (rc == 0) rc = posix_spawn(&pid, program, &actions, nullptr, argv, envp);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns its error number directly, not through errno.
  if (rc != 0) {
    *error = rc;
    return 0;
  }
  return pid;
}

int launcher_sys_next_ended(long* pid) {
  for (;;) {
    siginfo_t info{};
    if (waitid(P_ALL, 0, &info, WEXITED | WNOWAIT) == 0) {
      *pid = info.si_pid;
      return 1;
    }
    if (errno != EINTR) return 0;  // ECHILD: no child is left
  }
}

std::string launcher_sys_process_name(long pid) {
  char path[64];
  snprintf(path, sizeof path, "/proc/%ld/comm", pid);
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  char name[32];
  const ssize_t n = read(fd, name, sizeof name);
  close(fd);
  if (n <= 0) return {};
  std::string text(name, static_cast<size_t>(n));
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

int launcher_sys_reap(long pid) {
  int status = 0;
  while (waitpid(static_cast<pid_t>(pid), &status, 0) < 0) {
    if (errno != EINTR) return 1;
  }
  // A child killed by SIGKILL (9) gives 137.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

LauncherPathLook launcher_sys_look(const char* path, bool follow) {
  struct stat st {};
  LauncherPathLook look;
  // A dangling link fails here when followed; looked at itself, it exists but is neither folder
  // nor program.
  if ((follow ? stat(path, &st) : lstat(path, &st)) != 0) return look;
  look.exists = true;
  look.folder = S_ISDIR(st.st_mode);
  look.program = S_ISREG(st.st_mode) && (st.st_mode & 0111) != 0;
  return look;
}

void launcher_sys_remove_file(const char* path) { unlink(path); }

size_t launcher_sys_read_plain_file(const char* path, char* out, size_t cap) {
  // Without O_NONBLOCK, opening a pipe that has no writer would hang before the type check below.
  const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return 0;
  struct stat st {};
  size_t got = 0;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    while (got < cap) {
      const ssize_t n = read(fd, out + got, cap - got);
      if (n < 0 && errno == EINTR) continue;
      // End of file or a read error ends the loop, and the bytes read so far still count.
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
  }
  close(fd);
  return got;
}
