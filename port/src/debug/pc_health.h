// The health thread: it arms the crash handler's hang watch and, once a second, writes a
// row of frames, frame times and memory use into a CSV file beside the run's log, with a
// memory line every ten minutes and one warning when memory is high or still growing. The
// state is a class on clocks, a memory reader and a log of the caller's, so that tests run
// its seconds by hand; the game's entries (pc_health_*) share one, whose thread is stopped
// and joined before the exit handlers close the streams and shut SDL down.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace pc_health {

constexpr size_t kPerfFilesKept = 20;
constexpr unsigned kHangSeconds = 10;

// The process's memory in bytes: private (not shared with other processes, swapped out
// included) and in RAM.
struct Memory {
  uint64_t private_bytes = 0;
  uint64_t ram_bytes = 0;
};

// Reads /proc/self/status's text: RssAnon + VmSwap as private, VmRSS as in RAM (each in
// kB). False without VmRSS; lines past `size` or longer than the file allows are not read.
bool parse_status(const char* text, size_t size, Memory* out);
// The platform's half: this process's memory now; false when it cannot be had.
bool read_memory(Memory* out);

// The CSV beside a log: the log's path less a final ".log" (any case), plus "_perf.csv".
std::string perf_path_for(const std::string& log_path);
// Before a new CSV in `folder`: with kPerfFilesKept or more "velmaris_*_perf.csv" files
// there, deletes the oldest by name until kPerfFilesKept - 1 remain. Returns how many went.
size_t keep_newest_perf_files(const std::string& folder);

// The shared health thread's CSV path, or null when it has none.
const char* shared_path();

struct Sources {
  FILE* log = nullptr;  // the "[health]" lines
  uint64_t (*now_ns)() = nullptr;  // the frame probe's clock
  uint64_t (*now_ms)() = nullptr;  // the rows' clock
  bool (*memory)(Memory* out) = nullptr;
  const volatile uint32_t* heartbeat = nullptr;  // non-zero once the game runs
};

class Health {
 public:
  explicit Health(const Sources& sources) : src_(sources) {}
  ~Health() { stop(); }
  Health(const Health&) = delete;
  Health& operator=(const Health&) = delete;

  // Builds the CSV from the log's path, keeps the newest files and writes its two header
  // lines; false (with its line) when it cannot be created.
  bool open(const std::string& log_path);
  const char* path() const { return path_.empty() ? nullptr : path_.c_str(); }
  // The frame probe: counts the time since the previous presented frame.
  void frame();
  // One second of the thread: the row, and the memory report when one is due.
  void second();
  // Runs second() once a second on a thread of its own until stop(); false when the thread
  // cannot be started.
  bool start_thread();
  // Wakes the thread and waits for it to end, then closes the file; nothing when none runs.
  void stop();
  bool running() const { return thread_.joinable(); }
  // The start tick of the rows' seconds.
  void set_start_ms(uint64_t ms) { start_ms_ = ms; }

 private:
  void run();

  Sources src_;
  std::string path_;
  FILE* file_ = nullptr;
  // Whether the probe counts: set once the file is open, cleared before it is closed.
  std::atomic<bool> counting_{false};
  std::mutex mutex_;
  uint32_t frames_ = 0;
  uint64_t sum_ns_ = 0, worst_ns_ = 0;
  uint64_t previous_ns_ = 0;
  uint64_t start_ms_ = 0;
  bool warned_ = false;
  bool reported_ = false;
  double last_private_mb_ = 0;
  // The thread's stop request, guarded by mutex_.
  bool stopping_ = false;
  bool named_ = false;  // the thread has applied its name and priority
  std::condition_variable wake_;
  std::thread thread_;
};

}  // namespace pc_health
