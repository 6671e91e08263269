// Linux: the stop signals reach a watcher thread through a pipe; a dialog's forked
// process asks the kernel to end it with its parent, drops the crash handlers it
// inherited and leaves the stop signals to the program, which ends it; the children
// still running are found through /proc.
#include "pc_stop_os.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <string>

namespace {

int s_pipe[2] = {-1, -1};
PcStopHandler s_handler = nullptr;
pid_t s_pid = 0;
std::atomic<bool> s_in_dialog{false};
volatile sig_atomic_t s_requested = 0;

void on_signal(int sig) {
  const int saved = errno;
  s_requested = 1;
  const unsigned char b = static_cast<unsigned char>(sig);
  const ssize_t written = write(s_pipe[1], &b, 1);
  (void)written;  // a full pipe already holds a stop request
  errno = saved;
}

void* watch(void*) {
  pthread_setname_np(pthread_self(), "vask stop");
  for (;;) {
    unsigned char sig = 0;
    const ssize_t n = read(s_pipe[0], &sig, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n != 1) return nullptr;
    if (sig == SIGINT) {
      s_handler("SIGINT", "Ctrl-C");
    } else {
      s_handler("SIGTERM", "a request to end");
    }
  }
}

// In the child of a fork made while a dialog is shown; only system calls here.
void dialog_child_after_fork() {
  if (!s_in_dialog.load(std::memory_order_relaxed)) return;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != s_pid) _exit(1);  // the program ended before the request was made
  // A fault in the dialog is not the program's crash.
  struct sigaction dfl = {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP}) sigaction(sig, &dfl, nullptr);
  // Ctrl-C in a terminal reaches the whole group. Were the dialog to die of it on its own,
  // the program could see its dialog end unanswered before its watcher had taken the
  // signal, and go on as if the player had closed it; so the dialog ends only by the
  // program's hand (or with it).
  struct sigaction ign = {};
  ign.sa_handler = SIG_IGN;
  sigemptyset(&ign.sa_mask);
  for (int sig : {SIGINT, SIGTERM}) sigaction(sig, &ign, nullptr);
}

void end_children_of(const char* task_folder) {
  const std::string path = std::string("/proc/self/task/") + task_folder + "/children";
  FILE* f = fopen(path.c_str(), "r");
  if (f == nullptr) return;
  long pid = 0;
  while (fscanf(f, "%ld", &pid) == 1) {
    if (pid > 0) kill(static_cast<pid_t>(pid), SIGKILL);  // a dialog leaves the stop signals to us
  }
  fclose(f);
}

}  // namespace

extern "C" {

int pc_stop_os_install(PcStopHandler handler) {
  if (s_handler != nullptr) return 1;
  if (handler == nullptr || pipe2(s_pipe, O_CLOEXEC) != 0) return 0;
  s_handler = handler;
  s_pid = getpid();
  pthread_atfork(nullptr, nullptr, dialog_child_after_fork);
  pthread_t thread;
  if (pthread_create(&thread, nullptr, watch, nullptr) != 0) {
    s_handler = nullptr;
    return 0;
  }
  pthread_detach(thread);
  struct sigaction sa = {};
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  return 1;
}

int pc_stop_os_requested(void) { return s_requested != 0 ? 1 : 0; }

void pc_stop_os_dialog_begin(void) { s_in_dialog.store(true); }

void pc_stop_os_dialog_end(void) { s_in_dialog.store(false); }

void pc_stop_os_end_dialogs(void) {
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == nullptr) return;
  while (const dirent* e = readdir(tasks)) {
    if (e->d_name[0] != '.') end_children_of(e->d_name);
  }
  closedir(tasks);
}

}  // extern "C"
