#include "pc_log.h"

#include "pc_paths.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <fnmatch.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

namespace {

constexpr char kDrainMark = 0x1E;
constexpr int kKeepLogs = 20;

FILE* s_file = nullptr;
char s_path[1024];
int s_pipe_read = -1;
int s_console = -1;
std::mutex s_write_lock;
std::atomic<uint64_t> s_drain_seen{0};
std::atomic<uint64_t> s_drain_requests{0};
std::atomic<int64_t> s_start_ns{0};
char s_prev_unclean[1024];
std::atomic<bool> s_load_line_done{false};
std::atomic<bool> s_reader_running{false};

int64_t monotonic_ns() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool fd_open(int fd) { return fcntl(fd, F_GETFD) != -1; }

// A closed standard descriptor would be handed out again by the next open or pipe, and
// the redirection below would then overwrite the log file or the pipe's own read end.
void reopen_on_null(int fd) {
  int null_fd = open("/dev/null", O_RDWR);
  if (null_fd < 0) return;
  if (null_fd != fd) {
    dup2(null_fd, fd);
    close(null_fd);
  }
}

void write_all(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    size -= static_cast<size_t>(n);
  }
}

// The names of this program's logs in `folder`, sorted; the fixed-width date in the
// name makes byte order time order.
std::vector<std::string> list_logs(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code type_ec;
    if (!it->is_regular_file(type_ec)) continue;
    std::string name = it->path().filename().string();
    if (fnmatch("velmaris_*.log", name.c_str(), 0) == 0) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

void remove_oldest_logs(const std::string& folder) {
  std::vector<std::string> names = list_logs(folder);
  if (static_cast<int>(names.size()) < kKeepLogs) return;
  const size_t doomed = names.size() - (kKeepLogs - 1);
  for (size_t i = 0; i < doomed; ++i) {
    const std::string& name = names[i];
    std::remove((folder + name).c_str());
    if (name.size() > 4) std::remove((folder + name.substr(0, name.size() - 4) + ".dmp").c_str());
  }
}

bool contains(const std::vector<char>& bytes, const char* needle) {
  const size_t n = std::strlen(needle);
  return std::search(bytes.begin(), bytes.end(), needle, needle + n) != bytes.end();
}

// A run that promised a clean-exit line near its start but never wrote one crashed or
// was killed.
void find_unclean_previous(const std::string& folder) {
  s_prev_unclean[0] = '\0';
  std::vector<std::string> names = list_logs(folder);
  if (names.empty()) return;
  const std::string path = folder + names.back();
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return;
  std::vector<char> head(4096);
  head.resize(std::fread(head.data(), 1, head.size(), f));
  bool promised = contains(head, "[log] exit line: on");
  bool ended = false;
  if (promised && std::fseek(f, 0, SEEK_END) == 0) {
    long size = std::ftell(f);
    long from = size > 8192 ? size - 8192 : 0;
    if (size >= 0 && std::fseek(f, from, SEEK_SET) == 0) {
      std::vector<char> tail(8192);
      tail.resize(std::fread(tail.data(), 1, tail.size(), f));
      ended = contains(tail, "[exit] clean");
    }
  }
  std::fclose(f);
  if (promised && !ended) std::snprintf(s_prev_unclean, sizeof s_prev_unclean, "%s", path.c_str());
}

void reader_main() {
  pthread_setname_np(pthread_self(), "vask log");
  // A console that went away (a closed pipe) must cost the mirror only, not the process.
  sigset_t block;
  sigemptyset(&block);
  sigaddset(&block, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &block, nullptr);

  char buf[4096];
  for (;;) {
    ssize_t got = read(s_pipe_read, buf, sizeof buf);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    size_t kept = 0;
    uint64_t marks = 0;
    for (ssize_t i = 0; i < got; ++i) {
      if (buf[i] == kDrainMark) {
        ++marks;
      } else {
        buf[kept++] = buf[i];
      }
    }
    {
      std::lock_guard<std::mutex> lock(s_write_lock);
      std::fwrite(buf, 1, kept, s_file);
      std::fflush(s_file);
    }
    if (s_console >= 0 && kept > 0) write_all(s_console, buf, kept);
    if (marks > 0) s_drain_seen.fetch_add(marks);
  }
  s_reader_running.store(false);
}

// Seconds from the process's creation to now, from the kernel's start time of the
// process (clock ticks since boot).
bool process_age_seconds(double* age) {
  FILE* f = std::fopen("/proc/self/stat", "r");
  if (f == nullptr) return false;
  char line[2048];
  size_t n = std::fread(line, 1, sizeof line - 1, f);
  std::fclose(f);
  line[n] = '\0';
  // The command name in parentheses may itself hold spaces and parentheses.
  const char* p = std::strrchr(line, ')');
  if (p == nullptr) return false;
  ++p;
  // Fields after the name start at field 3 (the state); the start time is field 22.
  unsigned long long start_ticks = 0;
  for (int field = 3; field <= 22; ++field) {
    while (*p == ' ') ++p;
    if (*p == '\0') return false;
    if (field == 22) {
      char* end = nullptr;
      start_ticks = std::strtoull(p, &end, 10);
      if (end == p) return false;
      break;
    }
    while (*p != ' ' && *p != '\0') ++p;
  }
  const long ticks_per_second = sysconf(_SC_CLK_TCK);
  timespec now{};
  if (ticks_per_second <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return false;
  *age = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9 -
         static_cast<double>(start_ticks) / static_cast<double>(ticks_per_second);
  return true;
}

}  // namespace

extern "C" {

int pc_log_start(const char* first_line) {
  if (s_file != nullptr) return s_reader_running.load() ? 1 : 0;
  if (first_line == nullptr) first_line = "";
  s_start_ns.store(monotonic_ns());

  const bool had_stderr = fd_open(2);
  if (!fd_open(1)) reopen_on_null(1);
  if (!had_stderr) reopen_on_null(2);

  char folder_text[1200];
  pc_paths_dir(PC_PLACE_LOGS, folder_text, sizeof folder_text);
  std::error_code ec;
  std::filesystem::create_directories(folder_text, ec);
  if (ec) {
    std::fprintf(stderr, "[log] cannot create %s: %s\n", folder_text, ec.message().c_str());
    return 0;
  }
  char folder_sep[1200];
  pc_paths_get(PC_PLACE_LOGS, nullptr, folder_sep, sizeof folder_sep);
  const std::string folder = folder_sep;

  remove_oldest_logs(folder);
  const char* handover = std::getenv("VASK_HANDOVER");
  if (handover == nullptr || handover[0] != '1') find_unclean_previous(folder);

  // All fields stay zero when the clock cannot be read.
  std::tm local{};
  int year = 0, month = 0;
  const std::time_t now = std::time(nullptr);
  if (now != static_cast<std::time_t>(-1) && localtime_r(&now, &local) != nullptr) {
    year = local.tm_year + 1900;
    month = local.tm_mon + 1;
  } else {
    local = std::tm{};
  }
  // A run started within the same second as another (a quit-to-hub restart, whose old
  // process is still writing) gets "_2", "_3"... rather than truncating that run's log.
  // The suffix sorts after the plain name, so the logs keep their order by time.
  int fd = -1;
  for (int n = 1; n <= 99 && fd < 0; ++n) {
    char suffix[8] = "";
    if (n > 1) std::snprintf(suffix, sizeof suffix, "_%d", n);
    const int written = std::snprintf(s_path, sizeof s_path, "%svelmaris_%04d%02d%02d_%02d%02d%02d%s.log",
                                      folder.c_str(), year, month, local.tm_mday, local.tm_hour,
                                      local.tm_min, local.tm_sec, suffix);
    if (written <= 0 || static_cast<size_t>(written) >= sizeof s_path) break;
    // The log file is not handed to child processes.
    fd = open(s_path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  s_file = fd >= 0 ? fdopen(fd, "wb") : nullptr;
  if (s_file == nullptr) {
    if (fd >= 0) close(fd);
    std::fprintf(stderr, "[log] cannot create %s\n", s_path);
    s_path[0] = '\0';
    return 0;
  }

  std::fputs(first_line, s_file);
  std::fputc('\n', s_file);
  std::fflush(s_file);
  std::fflush(stdout);
  std::fflush(stderr);

  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    std::fprintf(stderr, "[log] no pipe; the log file gets only the first line\n");
    return 0;
  }
  (void)fcntl(fds[1], F_SETPIPE_SZ, 65536);  // a smaller pipe only means earlier blocking

  // The standard error the process started with keeps showing everything. There is no
  // console to allocate here, so VASK_CONSOLE has nothing to add.
  s_console = had_stderr ? fcntl(2, F_DUPFD_CLOEXEC, 0) : -1;

  s_pipe_read = fds[0];
  dup2(fds[1], 1);
  dup2(fds[1], 2);
  close(fds[1]);
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::setvbuf(stderr, nullptr, _IONBF, 0);

  s_reader_running.store(true);
  try {
    std::thread(reader_main).detach();
  } catch (const std::system_error&) {
    s_reader_running.store(false);
    // Nobody reads the pipe now; leaving 1 and 2 on it would block every print once it
    // is full.
    if (s_console >= 0) {
      dup2(s_console, 1);
      dup2(s_console, 2);
    } else {
      close(1);
      close(2);
      reopen_on_null(1);
      reopen_on_null(2);
    }
    close(s_pipe_read);
    s_pipe_read = -1;
    std::fprintf(stderr, "[log] no reader thread; logging to the console only\n");
    return 0;
  }

  if (s_console >= 0) {
    write_all(s_console, first_line, std::strlen(first_line));
    write_all(s_console, "\n", 1);
  }
  std::fprintf(stderr, "[log] this run's log: %s\n", s_path);
  std::fprintf(stderr, "[log] exit line: on\n");
  if (s_prev_unclean[0] != '\0')
    std::fprintf(stderr, "[log] the previous run ended unexpectedly: %s\n", s_prev_unclean);
  return 1;
}

const char* pc_log_path(void) { return s_path[0] != '\0' ? s_path : nullptr; }

void pc_log_drain(void) {
  if (s_file == nullptr) return;
  std::fflush(stdout);
  std::fflush(stderr);
  // Without a reader nothing printed reaches the file, and a mark would only land on
  // the console and be waited for in vain.
  if (s_reader_running.load()) {
    const uint64_t ticket = s_drain_requests.fetch_add(1);
    const char mark = kDrainMark;
    if (write(2, &mark, 1) != 1) return;
    // The pipe keeps order: the mark is counted only after everything printed before it.
    for (int step = 0; step < 200 && s_drain_seen.load() <= ticket; ++step) sleep_ms(10);
  }
  for (int attempt = 0; attempt < 50; ++attempt) {
    if (s_write_lock.try_lock()) {
      std::fflush(s_file);
      s_write_lock.unlock();
      return;
    }
    sleep_ms(10);
  }
}

void pc_log_exit_clean(const char* reason) {
  std::printf("[exit] clean: %s\n", reason != nullptr ? reason : "closed");
  if (s_file != nullptr) pc_log_drain();
}

void pc_startup_mark(const char* what) {
  const int64_t now = monotonic_ns();
  int64_t start = s_start_ns.load();
  if (start == 0) {
    s_start_ns.compare_exchange_strong(start, now);
    start = s_start_ns.load();
  }
  const double since_start_ms = static_cast<double>(now - start) / 1e6;
  double age = 0;
  if (!s_load_line_done.exchange(true) && process_age_seconds(&age)) {
    std::printf("[startup] the program and its DLLs loaded in %.0f ms before main\n",
                age * 1000.0 - since_start_ms);
  }
  std::printf("[startup] %5.0f ms: %s\n", since_start_ms, what != nullptr ? what : "");
}

const char* pc_log_previous_unclean(void) {
  return s_prev_unclean[0] != '\0' ? s_prev_unclean : nullptr;
}

void pc_log_previous_unclean_clear(void) { s_prev_unclean[0] = '\0'; }

}  // extern "C"
