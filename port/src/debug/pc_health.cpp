// The health thread's rows, memory reports, file naming and retention, and the thread
// itself, which waits on its stop request so that the end of the program never waits out
// a second for it.
#include "pc_health.h"

#include <string.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <vector>

#include "doredo/thread.hpp"

namespace pc_health {
namespace {

// Two threads meet in Health. The frame probe adds each frame's length to counters under mutex_,
// and the once-a-second pass takes and zeroes them under the same lock, then reads memory and
// writes its row with the lock released. open() comes first, since it creates the file and turns
// the probe on; stop() joins the thread before it closes the file that the thread writes to.
constexpr double kMb = 1048576.0;
// A status file is a few kB; lines past this are not its.
constexpr size_t kStatusLinesMax = 512;

// Matches "KEY:" at the start of a line and turns its kB into bytes: "VmRSS: 2048 kB" gives
// 2097152. The unit is not checked, and *out is written only on success.
bool field_kb(const char* line, size_t length, const char* key, uint64_t* out) {
  const size_t key_length = strlen(key);
  // The length test comes first so that line[key_length] lies inside the line; the colon keeps a
  // key from matching a longer name that begins with it.
  if (length <= key_length || memcmp(line, key, key_length) != 0 || line[key_length] != ':') return false;
  uint64_t value = 0;
  size_t i = key_length + 1;
  while (i < length && (line[i] == ' ' || line[i] == '\t')) ++i;
  size_t digits = 0;
  for (; i < length && line[i] >= '0' && line[i] <= '9'; ++i, ++digits) {
    // The limit of 15 digits also keeps the later multiplication by 1024 within 64 bits.
    if (digits >= 15) return false;  // past any memory a process can have
    value = value * 10 + static_cast<uint64_t>(line[i] - '0');
  }
  if (digits == 0) return false;
  *out = value * 1024;
  return true;
}

bool ends_with_log(const std::string& path) {
  if (path.size() < 4) return false;
  const char* tail = path.c_str() + path.size() - 4;
  // Setting bit 0x20 folds an ASCII capital to its small letter, so ".LOG" matches as well.
  return tail[0] == '.' && (tail[1] | 0x20) == 'l' && (tail[2] | 0x20) == 'o' && (tail[3] | 0x20) == 'g';
}

}  // namespace

// The fields may come in any order. A missing RssAnon or VmSwap counts as 0, but without VmRSS
// *out stays untouched.
bool parse_status(const char* text, size_t size, Memory* out) {
  if (text == nullptr || out == nullptr) return false;
  uint64_t anon = 0, swap = 0, rss = 0;
  bool have_rss = false;
  size_t at = 0;
  for (size_t line = 0; at < size && line < kStatusLinesMax; ++line) {
    const void* end = memchr(text + at, '\n', size - at);
    const size_t length = end != nullptr ? static_cast<size_t>(static_cast<const char*>(end) - (text + at)) : size - at;
    const char* p = text + at;
    uint64_t value = 0;
    if (field_kb(p, length, "RssAnon", &value)) anon = value;
    else if (field_kb(p, length, "VmSwap", &value)) swap = value;
    else if (field_kb(p, length, "VmRSS", &value)) {
      rss = value;
      have_rss = true;
    }
    // Steps over the newline too. After a last line without one, this lands one past size, which
    // ends the loop.
    at += length + 1;
  }
  if (!have_rss) return false;
  out->private_bytes = anon + swap;
  out->ram_bytes = rss;
  return true;
}

std::string perf_path_for(const std::string& log_path) {
  std::string base = log_path;
  if (ends_with_log(base)) base.resize(base.size() - 4);
  return base + "_perf.csv";
}

size_t keep_newest_perf_files(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  std::filesystem::directory_iterator it(folder.empty() ? std::string(".") : folder, error);
  // A folder of a long-lived install holds a few dozen runs; the walk has a bound anyway.
  for (size_t seen = 0; !error && it != std::filesystem::directory_iterator() && seen < 100000; ++seen) {
    const std::string name = it->path().filename().string();
    // The prefix and the suffix are nine characters each, so a name over 18 has something between
    // them; "velmaris_perf.csv", where one underscore would serve both, is left alone.
    if (name.size() > 18 && name.starts_with("velmaris_") && name.ends_with("_perf.csv"))
      names.push_back(it->path().string());
    // The form with an error code does not throw; a failure ends the walk, and the names found so
    // far are still handled.
    it.increment(error);
  }
  if (names.size() < kPerfFilesKept) return 0;
  std::sort(names.begin(), names.end());
  // One place is left for the file about to be created: with 25 found, 6 go and 19 stay.
  const size_t remove = names.size() - (kPerfFilesKept - 1);
  size_t removed = 0;
  for (size_t i = 0; i < remove; ++i)
    if (std::filesystem::remove(names[i], error)) ++removed;
  return removed;
}

bool Health::open(const std::string& log_path) {
  path_ = perf_path_for(log_path);
  const size_t slash = path_.find_last_of("/\\");
  // Runs before the new file exists, so that it cannot be among those deleted.
  keep_newest_perf_files(slash == std::string::npos ? std::string() : path_.substr(0, slash));
  file_ = path_.size() < 1100 ? fopen(path_.c_str(), "w") : nullptr;
  if (file_ == nullptr) {
    fprintf(src_.log, "[health] cannot create %s\n", path_.c_str());
    // An empty path makes path() return null, so no caller is given a file that was not created.
    path_.clear();
    return false;
  }
  fputs(
      "# Velmaris performance log: one row a second. seconds since the start; where (hub or game); frames drawn; "
      "their average and worst time (ms); memory (MB): private, in RAM\n"
      "seconds,where,frames,avg_ms,worst_ms,private_mb,ram_mb\n",
      file_);
  fflush(file_);
  start_ms_ = src_.now_ms != nullptr ? src_.now_ms() : 0;
  // Comes last, and the release pairs with the acquire in frame(): a probe that sees true also
  // sees the set-up before it.
  counting_.store(true, std::memory_order_release);
  return true;
}

void Health::frame() {
  if (!counting_.load(std::memory_order_acquire) || src_.now_ns == nullptr) return;
  const uint64_t now = src_.now_ns();
  // The first call only records its time, as there is no earlier frame to measure from; a clock
  // that steps back is skipped in the same way.
  if (previous_ns_ != 0 && now >= previous_ns_) {
    const uint64_t length = now - previous_ns_;
    std::lock_guard<std::mutex> lock(mutex_);
    ++frames_;
    sum_ns_ += length;
    worst_ns_ = std::max(worst_ns_, length);
  }
  previous_ns_ = now;
}

void Health::second() {
  uint32_t frames;
  uint64_t sum, worst;
  {
    // Copying and zeroing under one lock means that no frame is lost or counted in two rows. The
    // slow file write follows outside it, so the probe does not wait for the disk.
    std::lock_guard<std::mutex> lock(mutex_);
    frames = frames_;
    sum = sum_ns_;
    worst = worst_ns_;
    frames_ = 0;
    sum_ns_ = worst_ns_ = 0;
  }
  Memory memory;
  if (src_.memory == nullptr || !src_.memory(&memory)) memory = Memory{};
  const double private_mb = static_cast<double>(memory.private_bytes) / kMb;
  const double ram_mb = static_cast<double>(memory.ram_bytes) / kMb;
  const uint64_t now = src_.now_ms != nullptr ? src_.now_ms() : 0;
  const unsigned seconds = static_cast<unsigned>((now >= start_ms_ ? now - start_ms_ : 0) / 1000);
  if (file_ != nullptr) {
    const double average = frames != 0 ? static_cast<double>(sum) / frames / 1e6 : 0.0;
    fprintf(file_, "%u,%s,%u,%.1f,%.1f,%.0f,%.0f\n", seconds,
            src_.heartbeat != nullptr && *src_.heartbeat != 0 ? "game" : "hub", frames, average,
            static_cast<double>(worst) / 1e6, private_mb, ram_mb);
    fflush(file_);
  }
  if (seconds == 0 || seconds % 600 != 0) return;
  // The first report has nothing to compare with and shows a growth of 0. After that, 1500 MB
  // followed by 2600 MB is a growth of 1100, enough for the warning below.
  const double growth = reported_ ? private_mb - last_private_mb_ : 0.0;
  fprintf(src_.log, "[health] memory: %.0f MB private, %.0f MB in RAM (%+.0f MB in 10 min)\n", private_mb, ram_mb,
          growth);
  if (!warned_ && (private_mb > 4096.0 || growth > 1024.0)) {
    fprintf(src_.log,
            "[health] WARNING: memory is high or still growing (a leak?); the performance log has the curve: %s\n",
            path_.c_str());
    warned_ = true;
  }
  reported_ = true;
  last_private_mb_ = private_mb;
}

void Health::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopping_) {
    // The wait releases the lock while it sleeps and tests stopping_ before sleeping, so a stop
    // requested before the wait begins is not missed.
    if (wake_.wait_for(lock, std::chrono::milliseconds(1000), [this] { return stopping_; })) break;
    // second() takes mutex_ itself, and a std::mutex must not be locked twice by one thread.
    lock.unlock();
    second();
    lock.lock();
  }
}

bool Health::start_thread() {
  if (thread_.joinable()) return true;
  try {
    thread_ = std::thread([this] {
      doredo::thread::set_current({"vask health", doredo::thread::Priority::Low});
      {
        std::lock_guard<std::mutex> lock(mutex_);
        named_ = true;
      }
      wake_.notify_all();
      run();
    });
  } catch (const std::system_error&) {
    return false;
  }
  // Back once the thread carries its name and priority, so that a stack report or a
  // thread list taken from now on shows it as the health thread.
  std::unique_lock<std::mutex> lock(mutex_);
  wake_.wait(lock, [this] { return named_; });
  return true;
}

void Health::stop() {
  if (thread_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    // The file may be closed only after the join, since second() could still be writing a row. A
    // repeated stop() finds no thread and no file and does nothing.
    thread_.join();
  }
  counting_.store(false, std::memory_order_release);
  if (file_ != nullptr) {
    fclose(file_);
    file_ = nullptr;
  }
}

}  // namespace pc_health
