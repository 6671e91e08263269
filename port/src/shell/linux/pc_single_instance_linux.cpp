// The single-instance back end for Linux. A claim is an advisory lock on a file in the
// user's runtime folder; a record is a small file there, replaced by renaming; a process
// that serves a name listens on a Unix socket beside it, through which a later copy (or
// the companion program) asks it to come forward or to close. Locks and sockets disappear
// with their process, so a crashed program leaves nothing that counts as running.
#include "pc_single_instance_sys.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

extern char** environ;

namespace {

std::mutex s_mutex;  // guards the tables below against the listener threads' start and stop
std::string s_runtime;
bool s_runtime_known = false;
std::vector<int> s_held;

struct Listener {
  pid_t owner = 0;  // a forked child inherits the record but not the thread
  int fd = -1;
  std::string path;
  std::thread thread;
};
std::vector<Listener*> s_listeners;

// The private folder: the session's runtime folder, else one of our own in /tmp that
// nobody else may enter. A folder that someone else owns or others can open is refused,
// so that no other user can plant a lock or a socket there. Called under s_mutex.
const char* runtime_dir() {
  if (s_runtime_known) return s_runtime.c_str();
  s_runtime_known = true;
  const char* xdg = getenv("XDG_RUNTIME_DIR");
  std::string dir;
  if (xdg != nullptr && xdg[0] == '/') {
    dir = xdg;
  } else {
    dir = "/tmp/velmaris-" + std::to_string(static_cast<unsigned long>(getuid()));
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return "";
  }
  struct stat st;
  if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 077) != 0) {
    return "";
  }
  if (dir.back() != '/') dir += '/';
  s_runtime = dir;
  return s_runtime.c_str();
}

// The path of `name` plus `suffix` in the private folder; "" when there is none.
std::string place_of(const char* name, const char* suffix) {
  std::lock_guard<std::mutex> lock(s_mutex);
  const char* dir = runtime_dir();
  if (dir[0] == '\0') return {};
  return std::string(dir) + name + suffix;
}

// Opens and locks `name`'s lock file. The descriptor, or -1 with `held` set when another
// process holds the lock, or -1 with `held` clear on any other failure.
int lock_file(const char* name, bool* held) {
  *held = false;
  const std::string path = place_of(name, ".lock");
  if (path.empty()) return -1;
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return -1;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    *held = errno == EWOULDBLOCK;
    if (!*held) {
      close(fd);
      return -1;
    }
    return fd;  // kept open all the same, as the holder of an existing named object would
  }
  return fd;
}

bool socket_address(const char* name, sockaddr_un* addr) {
  const std::string path = place_of(name, ".sock");
  if (path.empty()) return false;
  if (path.size() >= sizeof addr->sun_path) return false;
  memset(addr, 0, sizeof *addr);
  addr->sun_family = AF_UNIX;
  memcpy(addr->sun_path, path.c_str(), path.size() + 1);
  return true;
}

bool peer_is_us(int fd, pid_t* pid) {
  ucred cred{};
  socklen_t len = sizeof cred;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != getuid()) return false;
  if (pid != nullptr) *pid = cred.pid;
  return true;
}

// One request per connection: a word and a newline in, "1" or "0" out.
void serve(Listener* l) {
  for (;;) {
    const int c = accept4(l->fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;  // the socket was shut down
    }
    char req[16] = {};
    size_t got = 0;
    if (peer_is_us(c, nullptr)) {
      while (got < sizeof req - 1) {
        const ssize_t n = read(c, req + got, 1);
        if (n <= 0 || req[got] == '\n') break;
        ++got;
      }
      req[got] = '\0';
      const char reply = pc_single_instance_answer(req);
      (void)!write(c, &reply, 1);
    }
    close(c);
  }
}

}  // namespace

extern "C" {

int pc_single_instance_sys_hold(const char* name, int keep_if_held) {
  bool held = false;
  const int fd = lock_file(name, &held);
  if (fd < 0) return PC_HOLD_FAILED;
  if (held && !keep_if_held) {
    close(fd);  // the lock is the other holder's; ours would only keep its file open
    return PC_HOLD_ELSEWHERE;
  }
  std::lock_guard<std::mutex> lock(s_mutex);
  s_held.push_back(fd);
  return held ? PC_HOLD_ELSEWHERE : PC_HOLD_FIRST;
}

int pc_single_instance_sys_held(const char* name) {
  const std::string path = place_of(name, ".lock");
  if (path.empty()) return 0;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return 0;
  const bool held = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(fd);
  return held ? 1 : 0;
}

int pc_single_instance_sys_record_write(const char* name, const void* data, size_t size) {
  const std::string path = place_of(name, "");
  if (path.empty()) return 0;
  const std::string tmp = path + ".tmp";
  const int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return 0;
  const bool whole = write(fd, data, size) == static_cast<ssize_t>(size);
  close(fd);
  // Written whole by renaming, so a reader never sees half a record.
  if (!whole || rename(tmp.c_str(), path.c_str()) != 0) {
    unlink(tmp.c_str());
    return 0;
  }
  return 1;
}

int pc_single_instance_sys_record_read(const char* name, void* data, size_t size) {
  const std::string path = place_of(name, "");
  if (path.empty()) return 0;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return 0;
  const bool whole = read(fd, data, size) == static_cast<ssize_t>(size);
  close(fd);
  return whole ? 1 : 0;
}

int pc_single_instance_sys_process_alive(uint32_t pid) {
  return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM ? 1 : 0;
}

// Only a process that holds the matching claim calls this, so a socket file left by a
// crashed holder can be replaced.
void pc_single_instance_sys_serve(const char* name) {
  sockaddr_un addr;
  if (!socket_address(name, &addr)) return;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  unlink(addr.sun_path);
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 4) != 0) {
    close(fd);
    return;
  }
  auto* l = new Listener;
  l->owner = getpid();
  l->fd = fd;
  l->path = addr.sun_path;
  l->thread = std::thread(serve, l);
  std::lock_guard<std::mutex> lock(s_mutex);
  s_listeners.push_back(l);
}

char pc_single_instance_sys_ask(const char* name, const char* request, uint32_t pid) {
  sockaddr_un addr;
  if (!socket_address(name, &addr)) return 0;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return 0;
  char reply = 0;
  pid_t peer = 0;
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && peer_is_us(fd, &peer) &&
      (pid == 0 || peer == static_cast<pid_t>(pid))) {
    const std::string line = std::string(request) + "\n";
    if (send(fd, line.data(), line.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(line.size())) {
      if (read(fd, &reply, 1) != 1) reply = 0;
    }
  }
  close(fd);
  return reply;
}

int pc_single_instance_sys_start(const char* program, const char* folder) {
  struct stat st;
  if (stat(program, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  // SDL's process API cannot set the working folder, so the launcher is spawned directly.
  // The companion is a program of its own, as one the desktop starts: it writes its own
  // log, not into this program's output, and lives in a session of its own, so that the
  // end of this program's terminal or process group does not end it.
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return 0;
  posix_spawn_file_actions_addchdir_np(&actions, folder);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attr;
  if (posix_spawnattr_init(&attr) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return 0;
  }
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  char* args[] = {const_cast<char*>(program), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program, &actions, &attr, args, environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return 0;
  // Nobody here asks for its end; a waiter takes it, so that it leaves no zombie behind
  // while this program runs on.
  try {
    std::thread([pid] {
      int status = 0;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    // Without a thread the child is reaped when this program ends.
  }
  return 1;
}

void pc_single_instance_sys_reset(void) {
  std::vector<Listener*> listeners;
  {
    std::lock_guard<std::mutex> lock(s_mutex);
    listeners.swap(s_listeners);
  }
  for (Listener* l : listeners) {
    if (l->owner != getpid()) {
      // A forked child has the record but not the thread, and shares the parent's
      // socket: it only lets go of its copy (and of the record, which cannot be joined).
      close(l->fd);
      continue;
    }
    shutdown(l->fd, SHUT_RDWR);
    l->thread.join();
    unlink(l->path.c_str());
    close(l->fd);
    delete l;
  }
  std::lock_guard<std::mutex> lock(s_mutex);
  for (int fd : s_held) close(fd);
  s_held.clear();
  s_runtime_known = false;
  s_runtime.clear();
}

}  // extern "C"
