#include "pc_single_instance.h"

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
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <SDL3/SDL_events.h>

#include "pc_paths.h"

extern char** environ;

namespace {

constexpr uint64_t kFnvPrime = 0x100000001B3ull;
constexpr uint64_t kFnvStart = 0x14650FB0739D0383ull;

const char* const kOpen[2] = {"Hub", "Studio"};
const char* const kWindow[2] = {"HubWindow", "StudioWindow"};
const char* const kLauncher[2] = {"Velmaris", "Velmaris Studio"};

unsigned char lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }

std::atomic<bool> s_forward{false};
std::atomic<bool> s_has_window{false};

std::mutex s_mutex;  // guards the tables below against the listener threads' start and stop
std::string s_runtime;
bool s_runtime_known = false;
int s_instance_fd = -1;
int s_claim_fd[2] = {-1, -1};
int s_game_fd = -1;
bool s_window_published[2] = {false, false};

struct Listener {
  pid_t owner = 0;  // a forked child inherits the record but not the thread
  int fd = -1;
  std::string path;
  std::thread thread;
};
std::vector<Listener*> s_listeners;

bool is_valid(PcApp app) { return app == PC_APP_HUB || app == PC_APP_STUDIO; }

// The private folder: the session's runtime folder, else one of our own in /tmp that
// nobody else may enter. A folder that someone else owns or others can open is refused,
// so that no other user can plant a lock or a socket there.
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

std::string hex(uint64_t h) {
  char buf[17];
  snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

std::string instance_name() {
  char root[1300];
  pc_paths_dir(PC_PLACE_ROOT, root, sizeof root);
  return "Velmaris-" + hex(pc_single_instance_hash(root));
}

std::string companion_name(const char* what, const char* root) {
  return std::string("Velmaris.") + what + "." + hex(pc_apps_hash(root));
}

// Opens and locks `name`'s lock file. The descriptor, or -1 with `held` set when another
// process holds the lock, or -1 with `held` clear on any other failure.
int lock_file(const std::string& name, bool* held) {
  *held = false;
  const char* dir = runtime_dir();
  if (dir[0] == '\0') return -1;
  const std::string path = std::string(dir) + name + ".lock";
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

// Whether another open file description holds the lock of `name`.
bool lock_held(const std::string& name) {
  const char* dir = runtime_dir();
  if (dir[0] == '\0') return false;
  const std::string path = std::string(dir) + name + ".lock";
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  const bool held = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(fd);
  return held;
}

bool socket_address(const std::string& name, sockaddr_un* addr) {
  const char* dir = runtime_dir();
  if (dir[0] == '\0') return false;
  const std::string path = std::string(dir) + name + ".sock";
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
char answer(const char* request) {
  if (strcmp(request, "forward") == 0 || strcmp(request, "show") == 0) {
    if (!s_has_window.load()) return '0';
    s_forward.store(true);
    return '1';
  }
  if (strcmp(request, "close") == 0) {
    if (!s_has_window.load()) return '0';
    SDL_Event ev{};
    ev.type = SDL_EVENT_QUIT;
    return SDL_PushEvent(&ev) ? '1' : '0';
  }
  return '0';
}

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
      const char reply = answer(req);
      (void)!write(c, &reply, 1);
    }
    close(c);
  }
}

// Listens on `name`'s socket; only a process that holds the matching lock calls this, so
// a socket file left by a crashed holder can be replaced.
void listen_on(const std::string& name) {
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
  s_listeners.push_back(l);
}

// Sends `request` to `name`'s listener. '1' or '0' as it answered, 0 when nobody answers.
// With `expect_pid`, only that process counts.
char ask(const std::string& name, const char* request, pid_t expect_pid) {
  sockaddr_un addr;
  if (!socket_address(name, &addr)) return 0;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return 0;
  char reply = 0;
  pid_t pid = 0;
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && peer_is_us(fd, &pid) &&
      (expect_pid == 0 || pid == expect_pid)) {
    const std::string line = std::string(request) + "\n";
    if (send(fd, line.data(), line.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(line.size())) {
      if (read(fd, &reply, 1) != 1) reply = 0;
    }
  }
  close(fd);
  return reply;
}

// The published window of `app`: its process id, or 0 when none is recorded or its
// process is gone.
pid_t window_owner(PcApp app, const char* root) {
  const char* dir = runtime_dir();
  if (dir[0] == '\0') return 0;
  const std::string path = std::string(dir) + companion_name(kWindow[app], root);
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return 0;
  unsigned char slot[16] = {};
  const bool whole = read(fd, slot, sizeof slot) == static_cast<ssize_t>(sizeof slot);
  close(fd);
  if (!whole) return 0;
  uint64_t window;
  uint32_t pid;
  memcpy(&window, slot, 8);
  memcpy(&pid, slot + 8, 4);
  if (window == 0 || pid == 0) return 0;
  if (kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM) return 0;
  return static_cast<pid_t>(pid);
}

}  // namespace

extern "C" {

uint64_t pc_single_instance_hash(const char* root) {
  uint64_t h = kFnvStart;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(root != nullptr ? root : ""); *p; ++p) {
    h = (h ^ lower(*p)) * kFnvPrime;
  }
  return h;
}

uint64_t pc_apps_hash(const char* root) {
  uint64_t h = kFnvStart;
  if (root == nullptr) return h;
  size_t n = strlen(root);
  while (n > 0 && (root[n - 1] == '/' || root[n - 1] == '\\')) --n;
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(root[i]);
    if (c == '/') c = '\\';
    h = (h ^ lower(c)) * kFnvPrime;
  }
  return h;
}

const char* pc_single_instance_runtime_dir(void) {
  std::lock_guard<std::mutex> lock(s_mutex);
  return runtime_dir();
}

int pc_single_instance_claim(void) {
  std::unique_lock<std::mutex> lock(s_mutex);
  const std::string name = instance_name();
  bool held = false;
  const int fd = lock_file(name, &held);
  if (!held) {
    if (fd < 0) return 1;  // no protection: the program runs
    s_instance_fd = fd;
    listen_on(name);
    return 1;
  }
  close(fd);  // the lock is the other copy's; ours would only keep its file open
  lock.unlock();
  const char* handover = getenv("VASK_HANDOVER");
  if (handover != nullptr && handover[0] == '1') {
    printf("[single_instance] handover: going on while the previous Velmaris shows its closing screen\n");
    return 1;
  }
  char root[1300];
  pc_paths_dir(PC_PLACE_ROOT, root, sizeof root);
  const bool found = ask(name, "forward", 0) == '1';
  printf("[single_instance] Velmaris is already running from %s: %s; this launch exits\n", root,
         found ? "its window brought to the front" : "its window wasn't found");
  return 0;
}

int pc_apps_claim(PcApp self, const char* root) {
  std::lock_guard<std::mutex> lock(s_mutex);
  if (!is_valid(self) || s_claim_fd[self] >= 0) return 1;
  bool held = false;
  const int fd = lock_file(companion_name(kOpen[self], root), &held);
  if (fd < 0) return 1;
  s_claim_fd[self] = fd;
  return held ? 0 : 1;
}

void pc_apps_set_window(PcApp self, const char* root, uint32_t window) {
  std::lock_guard<std::mutex> lock(s_mutex);
  if (!is_valid(self)) return;
  const char* dir = runtime_dir();
  if (dir[0] == '\0') return;
  const std::string name = companion_name(kWindow[self], root);
  const std::string path = std::string(dir) + name;
  const std::string tmp = path + ".tmp";
  unsigned char slot[16] = {};
  const uint64_t w = window;
  const uint32_t pid = static_cast<uint32_t>(getpid());
  memcpy(slot, &w, 8);
  memcpy(slot + 8, &pid, 4);
  const int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;
  const bool whole = write(fd, slot, sizeof slot) == static_cast<ssize_t>(sizeof slot);
  close(fd);
  // Written whole by renaming, so a reader never sees half a record.
  if (!whole || rename(tmp.c_str(), path.c_str()) != 0) {
    unlink(tmp.c_str());
    return;
  }
  s_has_window.store(window != 0);
  if (!s_window_published[self]) {
    s_window_published[self] = true;
    listen_on(name);
  }
}

int pc_apps_running(PcApp app, const char* root) {
  std::lock_guard<std::mutex> lock(s_mutex);
  if (!is_valid(app)) return 0;
  return lock_held(companion_name(kOpen[app], root)) ? 1 : 0;
}

int pc_apps_show(PcApp app, const char* root) {
  std::unique_lock<std::mutex> lock(s_mutex);
  if (!is_valid(app)) return 0;
  const pid_t owner = window_owner(app, root);
  if (owner == 0) return 0;
  const std::string name = companion_name(kWindow[app], root);
  lock.unlock();
  return ask(name, "show", owner) == '1' ? 1 : 0;
}

int pc_apps_start(PcApp app, const char* root) {
  if (!is_valid(app) || root == nullptr || root[0] == '\0') return 0;
  std::string folder = root;
  if (folder.back() != '/') folder += '/';
  const std::string launcher = folder + kLauncher[app];
  struct stat st;
  if (stat(launcher.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  // SDL's process API cannot set the working folder, so the launcher is spawned directly.
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return 0;
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  char* args[] = {const_cast<char*>(launcher.c_str()), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, launcher.c_str(), &actions, nullptr, args, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return 0;
  return 1;
}

int pc_apps_close(PcApp app, const char* root) {
  if (!pc_apps_running(app, root)) return 0;
  // A running game is never closed from outside: its progress would be lost.
  if (app == PC_APP_HUB && pc_apps_game_running(root)) return -1;
  std::unique_lock<std::mutex> lock(s_mutex);
  const pid_t owner = window_owner(app, root);
  if (owner == 0) return 0;
  const std::string name = companion_name(kWindow[app], root);
  lock.unlock();
  return ask(name, "close", owner) == '1' ? 1 : 0;
}

void pc_apps_game_begin(const char* root) {
  std::lock_guard<std::mutex> lock(s_mutex);
  if (s_game_fd >= 0) return;
  bool held = false;
  s_game_fd = lock_file(companion_name("Game", root), &held);
}

int pc_apps_game_running(const char* root) {
  std::lock_guard<std::mutex> lock(s_mutex);
  return lock_held(companion_name("Game", root)) ? 1 : 0;
}

int pc_single_instance_take_forward(void) { return s_forward.exchange(false) ? 1 : 0; }

void pc_single_instance_set_has_window(int has) { s_has_window.store(has != 0); }

void pc_single_instance_reset(void) {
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
  for (int* fd : {&s_instance_fd, &s_claim_fd[0], &s_claim_fd[1], &s_game_fd}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
  s_window_published[0] = s_window_published[1] = false;
  s_runtime_known = false;
  s_runtime.clear();
  s_forward.store(false);
  s_has_window.store(false);
}

}  // extern "C"
