// The studio's per-run log: one printf-style call for every module, a header that ties a
// crash report to its build, housekeeping of the logs folder, and the judgement whether
// the previous run ended with its exit line. Lines are flushed one by one so that a crash
// loses nothing; any thread may log.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <filesystem>
#include <string>

namespace studio {

enum class Level : int32_t { Error = 0, Warn = 1, Info = 2, Detail = 3 };

// One sample of the process's resource use, each figure in MB of 2^20 bytes.
struct Usage {
  double working_mb = 0;  // resident set now
  double private_mb = 0;  // anonymous memory in use (resident and swapped)
  double peak_mb = 0;  // the resident set's high-water mark
  double read_mb = 0;  // bytes read by every read call since the start
  double written_mb = 0;  // bytes written by every write call since the start
};

// What the log and the watches measure with. Tests register their own to step time and
// memory; null members (or a null table) mean the system's.
struct Probes {
  uint32_t (*ticks_ms)() = nullptr;  // a 32-bit millisecond counter that wraps
  Usage (*usage)() = nullptr;
};
void set_probes(const Probes* probes);

// Opens this run's log in `folder` (created one level deep when missing), prunes the
// earlier logs and judges the newest of them. A second call starts a new log.
void log_open(const std::filesystem::path& folder, bool detail);
// One line; the text is escaped so that whatever it holds stays on its line.
void logf(Level level, const char* area, const char* format, ...) __attribute__((format(printf, 3, 4)));
// The previous run's log when that run did not end with its exit line, else empty.
std::filesystem::path previous_run_unclean();
void log_set_window(int window);
void log_note_open(int windows, int tabs);
void log_note_step(const char* step, double ms);
// The action trail's sink: writes a trail line without its time field.
void log_trail_line(const char* line);
void log_flush();
void log_exit(int windows, size_t tabs);
// A second copy that hands over to the copy already running from its folder: its log is
// removed, so that the running copy's log stays the newest one and is judged at the next
// start (a clean line of the second copy's would hide a crash of the first). Nothing is
// judged about the running copy's log meanwhile. Lines after this are dropped.
void log_forget_previous();
void log_discard();
// The open log's path, else empty.
std::filesystem::path log_file_path();
Usage usage_now();
// The local time as "YYYY-MM-DD hh:mm:ss" with the date, else "hh:mm:ss".
std::string clock_text(bool date);
// The counter the seconds column counts from, through the registered probes.
uint32_t log_ticks_ms();
uint32_t log_start_ticks();
// The log's full path without ".log"; the performance rows' file is named from it.
std::filesystem::path log_stem();

}  // namespace studio
