#include "pc_log.h"

#include "pc_host_clock.h"
#include "pc_log_sys.h"
#include "pc_paths.h"
#include "pc_single_instance.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr char kDrainMark = 0x1E;
constexpr int kKeepLogs = 20;

FILE* s_file = nullptr;
char s_path[1024];
std::mutex s_write_lock;
// Drain marks: each drain takes a ticket and writes its mark under one lock, so that marks
// reach the pipe in ticket order, and waits until the reader has seen that many marks, which
// it counts once what came before them is in the file. A drain also runs in the crash report,
// on a thread that may have stopped anywhere: it takes no lock it could wait on for ever and
// waits by looking at counters.
std::mutex s_mark_lock;
std::atomic<uint64_t> s_drain_requests{0};
std::atomic<uint64_t> s_drain_seen{0};
// How long a drain waits for a reader that sees nothing (a file that no longer takes writes),
// or a console that takes nothing: the program ends all the same.
constexpr std::chrono::seconds kDrainMost{10};

// The console's copy goes out on a thread of its own, so that a console slow to take it (a
// parent that reads its child's output between other work) never holds up the file. What it
// has not taken yet waits here, up to a bound; past it a piece is left out and the console is
// told how much it missed.
constexpr size_t kConsoleWaitingMost = size_t(8) << 20;
// The console thread is never joined and may be waiting here when the program ends, so what
// it waits on is never destroyed: destroying a condition variable a thread waits on holds the
// program's exit for good.
struct ConsoleQueue {
  std::mutex lock;
  std::condition_variable changed;
  std::deque<std::string> waiting;  // guarded by lock, as are the two below
};
ConsoleQueue& console_queue() {
  static ConsoleQueue* const queue = new ConsoleQueue;
  return *queue;
}
size_t s_console_waiting_bytes = 0;
uint64_t s_console_missed = 0;  // bytes left out since the console was last told
std::atomic<uint64_t> s_console_pieces{0};  // pieces handed to the console, left out ones included
std::atomic<uint64_t> s_console_done{0};  // pieces it has taken (or that were left out)
std::atomic<bool> s_console_running{false};
std::atomic<int64_t> s_start_ns{0};
char s_prev_unclean[1024];
std::atomic<bool> s_load_line_done{false};
std::atomic<bool> s_reader_running{false};
std::atomic<void (*)(void)> s_clean_exit[8] = {};

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// "velmaris_*.log"
bool is_log_name(const std::string& name) {
  constexpr std::string_view kHead = "velmaris_", kTail = ".log";
  return name.size() >= kHead.size() + kTail.size() && name.starts_with(kHead) && name.ends_with(kTail);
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
    if (is_log_name(name)) names.push_back(std::move(name));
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

// The reader's piece for the console: queued for the console thread, or, without one (it
// could not start), written here.
void console_hand(const char* data, size_t size) {
  {
    std::lock_guard<std::mutex> lock(console_queue().lock);
    if (s_console_running.load()) {
      s_console_pieces.fetch_add(1);
      if (s_console_waiting_bytes + size > kConsoleWaitingMost) {
        s_console_missed += size;
        s_console_done.fetch_add(1);
      } else {
        console_queue().waiting.emplace_back(data, size);
        s_console_waiting_bytes += size;
      }
      console_queue().changed.notify_all();
      return;
    }
  }
  pc_log_sys_console_write(data, size);
}

void console_main() {
  pc_log_sys_reader_begin();
  std::unique_lock<std::mutex> lock(console_queue().lock);
  for (;;) {
    console_queue().changed.wait(lock, [] { return !console_queue().waiting.empty(); });
    std::string piece = std::move(console_queue().waiting.front());
    console_queue().waiting.pop_front();
    s_console_waiting_bytes -= piece.size();
    const uint64_t missed = std::exchange(s_console_missed, 0);
    lock.unlock();
    if (missed > 0) {
      char line[160];
      const int n = std::snprintf(line, sizeof line,
                                  "[log] %llu bytes of output were not shown here while the console fell behind: "
                                  "the log file has them\n",
                                  static_cast<unsigned long long>(missed));
      if (n > 0) pc_log_sys_console_write(line, size_t(n));
    }
    pc_log_sys_console_write(piece.data(), piece.size());
    s_console_done.fetch_add(1);
    lock.lock();
  }
}

// Every line goes into the pipe whole, in one write under one lock, whatever thread prints
// it, through which stream and in how many pieces: a line begun on a thread waits in that
// thread's own buffer until its end comes, so that lines printed at once on two threads
// never splice, and a long one is never cut by another's. A thread that prints no line end
// for a long while has its text written as it is once it passes a bound. A drain writes out
// what every thread has begun.
constexpr size_t kLineWaitingMost = 65536;
std::mutex s_line_lock;
struct Pending;
std::vector<Pending*>& pendings() {
  static std::vector<Pending*>* const all = new std::vector<Pending*>;  // guarded by s_line_lock
  return *all;
}
struct Pending {
  std::string begun[2];  // standard output's, standard error's
  bool listed = false;
  ~Pending() {
    std::lock_guard<std::mutex> lock(s_line_lock);
    for (int i = 0; i < 2; ++i)
      if (!begun[i].empty()) pc_log_sys_fd_write(i + 1, begun[i].data(), begun[i].size());
    if (listed) {
      std::vector<Pending*>& all = pendings();
      all.erase(std::remove(all.begin(), all.end(), this), all.end());
    }
  }
};
thread_local Pending t_pending;

void write_lines(int fd, const char* data, size_t size) {
  std::lock_guard<std::mutex> lock(s_line_lock);
  Pending& p = t_pending;
  if (!p.listed) {
    pendings().push_back(&p);
    p.listed = true;
  }
  std::string& begun = p.begun[fd == 2 ? 1 : 0];
  const char* end = static_cast<const char*>(memrchr(data, '\n', size));
  if (end != nullptr) {
    const size_t whole = size_t(end - data) + 1;
    if (begun.empty()) {
      pc_log_sys_fd_write(fd, data, whole);
    } else {
      begun.append(data, whole);
      pc_log_sys_fd_write(fd, begun.data(), begun.size());
      begun.clear();
    }
    data += whole;
    size -= whole;
  }
  begun.append(data, size);
  if (begun.size() > kLineWaitingMost) {
    pc_log_sys_fd_write(fd, begun.data(), begun.size());
    begun.clear();
  }
}

// Writes out every thread's begun line; false when the lock stays taken (a thread stopped
// inside a write, as in a crash).
bool write_begun_lines(std::unique_lock<std::mutex>& lock) {
  for (int attempt = 0; attempt < 100 && !(lock = std::unique_lock<std::mutex>(s_line_lock, std::try_to_lock));
       ++attempt)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (!lock.owns_lock()) return false;
  for (Pending* p : pendings())
    for (int i = 0; i < 2; ++i)
      if (!p->begun[i].empty()) {
        pc_log_sys_fd_write(i + 1, p->begun[i].data(), p->begun[i].size());
        p->begun[i].clear();
      }
  return true;
}

void reader_main() {
  pc_log_sys_reader_begin();
  char buf[4096];
  for (;;) {
    const long got = pc_log_sys_read(buf, sizeof buf);
    if (got <= 0) break;
    size_t kept = 0;
    uint64_t marks = 0;
    for (long i = 0; i < got; ++i) {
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
    if (kept > 0) console_hand(buf, kept);
    // The marks count as soon as what came before them is in the file and with the console.
    if (marks > 0) s_drain_seen.fetch_add(marks);
  }
  s_reader_running.store(false);
}

}  // namespace

extern "C" {

int pc_log_start(const char* first_line) {
  if (s_file != nullptr) return s_reader_running.load() ? 1 : 0;
  if (first_line == nullptr) first_line = "";
  s_start_ns.store(pc_host_monotonic_ns());
  pc_log_sys_streams_ready();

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
  // The newest log of a folder another copy holds is that copy's, still being written.
  const char* handover = std::getenv("VASK_HANDOVER");
  if ((handover == nullptr || handover[0] != '1') && !pc_single_instance_held_elsewhere()) {
    find_unclean_previous(folder);
  }

  // All fields stay zero when the clock cannot be read.
  PcHostLocalTime local{};
  const std::time_t now = std::time(nullptr);
  if (now == static_cast<std::time_t>(-1) || !pc_host_local_time(static_cast<int64_t>(now), &local)) {
    local = PcHostLocalTime{};
  }
  // A run started within the same second as another (a quit-to-hub restart, whose old
  // process is still writing) gets "_2", "_3"... rather than truncating that run's log.
  // The suffix sorts after the plain name, so the logs keep their order by time.
  for (int n = 1; n <= 99 && s_file == nullptr; ++n) {
    char suffix[8] = "";
    if (n > 1) std::snprintf(suffix, sizeof suffix, "_%d", n);
    const int written =
        std::snprintf(s_path, sizeof s_path, "%svelmaris_%04d%02d%02d_%02d%02d%02d%s.log", folder.c_str(), local.year,
                      local.month, local.day, local.hour, local.minute, local.second, suffix);
    if (written <= 0 || static_cast<size_t>(written) >= sizeof s_path) break;
    // The log file is not handed to child processes.
    int exists = 0;
    s_file = pc_log_sys_create(s_path, &exists);
    if (s_file == nullptr && !exists) break;
  }
  if (s_file == nullptr) {
    std::fprintf(stderr, "[log] cannot create %s\n", s_path);
    s_path[0] = '\0';
    return 0;
  }

  std::fputs(first_line, s_file);
  std::fputc('\n', s_file);
  std::fflush(s_file);
  std::fflush(stdout);
  std::fflush(stderr);

  if (!pc_log_sys_capture()) {
    std::fprintf(stderr, "[log] no pipe; the log file gets only the first line\n");
    return 0;
  }
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  (void)pc_log_sys_line_streams(write_lines);

  try {
    std::thread(console_main).detach();
    s_console_running.store(true);
  } catch (const std::system_error&) {
    // Without its thread the console's copy is written by the reader.
  }
  s_reader_running.store(true);
  try {
    std::thread(reader_main).detach();
  } catch (const std::system_error&) {
    s_reader_running.store(false);
    pc_log_sys_uncapture();  // nobody reads the pipe now
    std::fprintf(stderr, "[log] no reader thread; logging to the console only\n");
    return 0;
  }

  pc_log_sys_console_write(first_line, std::strlen(first_line));
  pc_log_sys_console_write("\n", 1);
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
    // A crash inside a drain would leave the lock taken: the report's drain then goes on
    // without it, as its marks could only come after that drain's.
    bool locked = false;
    for (int attempt = 0; attempt < 100 && !(locked = s_mark_lock.try_lock()); ++attempt) sleep_ms(1);
    const uint64_t ticket = s_drain_requests.fetch_add(1);
    // The mark comes after every line begun so far, and never inside one.
    std::unique_lock<std::mutex> lines;
    write_begun_lines(lines);
    const bool marked = pc_log_sys_mark(kDrainMark) != 0;
    if (lines.owns_lock()) lines.unlock();
    if (locked) s_mark_lock.unlock();
    if (!marked) return;
    // The pipe keeps order: the mark is counted only after everything printed before it.
    const auto until = std::chrono::steady_clock::now() + kDrainMost;
    while (s_drain_seen.load() <= ticket && s_reader_running.load() && std::chrono::steady_clock::now() < until) {
      sleep_ms(1);
    }
    // And the console has what the reader handed it so far.
    const uint64_t handed = s_console_pieces.load();
    while (s_console_done.load() < handed && std::chrono::steady_clock::now() < until) sleep_ms(1);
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

void pc_log_at_clean_exit(void (*fn)(void)) {
  if (fn == nullptr) return;
  for (std::atomic<void (*)(void)>& slot : s_clean_exit) {
    void (*expected)(void) = nullptr;
    if (slot.compare_exchange_strong(expected, fn) || expected == fn) return;
  }
}

void pc_log_exit_clean(const char* reason) {
  for (std::atomic<void (*)(void)>& slot : s_clean_exit) {
    if (void (*fn)(void) = slot.load()) fn();
  }
  std::printf("[exit] clean: %s\n", reason != nullptr ? reason : "closed");
  if (s_file != nullptr) pc_log_drain();
}

void pc_log_exit_second_copy(const char* reason) {
  pc_log_exit_clean(reason);
  s_prev_unclean[0] = '\0';
  if (s_file == nullptr || s_path[0] == '\0') return;
  std::lock_guard<std::mutex> lock(s_write_lock);
  std::error_code ec;
  std::filesystem::remove(s_path, ec);
  if (ec) std::fprintf(stderr, "[log] cannot remove %s: %s\n", s_path, ec.message().c_str());
}

void pc_startup_mark(const char* what) {
  const int64_t now = pc_host_monotonic_ns();
  int64_t start = s_start_ns.load();
  if (start == 0) {
    s_start_ns.compare_exchange_strong(start, now);
    start = s_start_ns.load();
  }
  const double since_start_ms = static_cast<double>(now - start) / 1e6;
  double age = 0;
  if (!s_load_line_done.exchange(true) && pc_host_process_age(&age)) {
    std::printf("[startup] the program and its DLLs loaded in %.0f ms before main\n", age * 1000.0 - since_start_ms);
  }
  std::printf("[startup] %5.0f ms: %s\n", since_start_ms, what != nullptr ? what : "");
}

const char* pc_log_previous_unclean(void) { return s_prev_unclean[0] != '\0' ? s_prev_unclean : nullptr; }

void pc_log_previous_unclean_clear(void) { s_prev_unclean[0] = '\0'; }

}  // extern "C"
