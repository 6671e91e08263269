// Disc reads at console-like times: the noting of reads (the drive's time line), the
// models, the recording replay, and the hand-over of completions to the game thread.
#include "pc_disc_timing.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "pc_crash.h"
#include "pc_debug.h"
#include "pc_lang.h"
#include "pc_options.h"
#include "pc_os_thread.h"
#include "pc_vi.h"
#include "pelorin/os_interrupt.h"
#include "pelorin/vi.h"

extern "C" {
// Works out the retrace at which each disc read may complete and holds its completion until then.
// note_read starts a read when the drive falls free and takes its due time from a formula, the
// read-ahead drive or a recording. Under the virtual clock the completion waits in s_pending until
// hand_over runs it; otherwise dispatcher waits on the finishing thread and posts it. s_line and
// s_drive carry the drive's state from one read to the next, so reads have to be noted in the
// order they are issued.
uint32_t pc_dvd_reads_started = 0;
uint32_t pc_dvd_bytes_started = 0;
uint32_t pc_dvd_completions = 0;
}

namespace {

constexpr int MODEL_PENDING = 64;
constexpr double kRetraceSeconds = 0.016683333333333335;  // 1.001 / 60
constexpr double kMiB = 1048576.0;
constexpr u64 kBlock = 0x8000;  // the drive reads 32 KiB blocks
constexpr u64 kLayer = 4699979776ull;
constexpr u64 kDisc = 9399959552ull;
constexpr int kMaxFixes = 64;

// The counters are plain integers with C linkage, and atomic_ref lets the issuing and the
// finishing threads add to them without changing that type. Relaxed order will do, as no other
// data depends on the counts.
void bump(uint32_t& counter, uint32_t by) {
  std::atomic_ref<uint32_t>(counter).fetch_add(by, std::memory_order_relaxed);
}

// ---- Switches ------------------------------------------------------------------------------

struct Env {
  bool read = false;
  std::string trace;
  bool trace_log = false;
  bool drive_pelorin = false;
  std::string read_fix;
  std::string frames;
  int short_model = 0;
  double unrecorded_min = 0;
  bool has_stack = false;
  u32 stack_position = 0;
};
Env s_env;

// Runs once until pc_dvd_reset clears the read flag, so a variable changed in between has no
// effect.
void read_env() {
  if (s_env.read) return;
  s_env.read = true;
  const char* v = getenv("VASK_DVD_TRACE");
  s_env.trace = v != nullptr ? v : "";
  v = getenv("VASK_DVD_TRACE_LOG");
  s_env.trace_log = v != nullptr && v[0] == '1';
  v = getenv("VASK_DVD_DRIVE");
  s_env.drive_pelorin = v != nullptr && strcmp(v, "pelorin") == 0;
  v = getenv("VASK_DVD_READ_FIX");
  s_env.read_fix = v != nullptr ? v : "";
  v = getenv("VASK_DVD_FRAMES");
  s_env.frames = v != nullptr ? v : "";
  v = getenv("VASK_DVD_SHORT_MODEL");
  s_env.short_model = v != nullptr ? atoi(v) : 0;
  v = getenv("VASK_DVD_UNRECORDED_MIN");
  s_env.unrecorded_min = v != nullptr ? atof(v) : 0.0;
  v = getenv("VASK_DVD_STACK");
  if (v != nullptr && v[0] != '\0') {
    char* end = nullptr;
    const unsigned long position = strtoul(v, &end, 16);
    // end stays at v when there are no hex digits, and the watch is then left off. The separate
    // flag lets position 0 be watched too.
    if (end != v) {
      s_env.has_stack = true;
      s_env.stack_position = static_cast<u32>(position);
    }
  }
}

int (*s_option_reader)(const char*) = nullptr;

// -1 undecided, 0 off, 1 on.
std::atomic<int> s_switch{-1};
std::atomic<bool> s_trace_looked{false};
std::atomic<bool> s_trace_loaded{false};

// ---- Drive time line --------------------------------------------------------------------------

struct TimeLine {
  // In retraces, with the fraction: the due time of the last timed read, before which the next one
  // cannot start.
  double drive_free = 0;
  u32 last_end = 0;
  double issue_fraction = 0;
};
TimeLine s_line;

// ---- Read-ahead drive ------------------------------------------------------------------------

struct Drive {
  bool decided = false;
  bool on = false;
  // The byte range the drive reads ahead, from ra_start at ra_t0 to ra_end at ra_t1. The times are
  // in seconds, not retraces, and equal times mean there is no read-ahead.
  u64 ra_start = 0, ra_end = 0;
  double ra_t0 = 0, ra_t1 = 0;
  bool updated = false;
  // In retraces. A negative value means there is none for the current read; note_read clears it
  // before each timed read.
  double estimate = -1;
  double short_alt = -1;
  double issue_alt = -1;
};
Drive s_drive;

// Interpolates the square of the radius, since equal amounts of data cover equal areas. Position 0
// gives 0.024 and kLayer gives 0.058; a position X bytes past kLayer gives the same radius as one
// X bytes before it.
double radius(u64 position) {
  u64 p = position % kDisc;
  if (p > kLayer) p = kDisc - p;  // the second layer runs back outwards
  return sqrt(static_cast<double>(p) / static_cast<double>(kLayer) * 0.002788 + 0.000576);
}

// Bytes per second, linear in the radius: 2202009.6 at 0.024 and about 5321523 at 0.058.
double rate(double r) { return (r - 0.024) / 0.014 * 1284505.6 + 2202009.6; }

double fraction(double x) { return x - floor(x); }

// The drive's time for one read starting at `start` (retraces): in drive frames. A new
// read-ahead, when the read starts one, is left in s_drive with its times still to be
// moved to the read's final completion.
double drive_frames(double start, u64 position, u32 length) {
  const double t0 = start * kRetraceSeconds;
  // c adds up the read's cost in seconds from this fixed part, and is turned into retraces only on
  // return.
  double c = 0.0006;
  bool first = false;
  u64 floor_pos = 0, buf_lo = 0, buf_hi = 0, head = 0;
  const u64 first_block = position & ~(kBlock - 1);
  if (s_drive.ra_t0 == s_drive.ra_t1) {
    first = true;
  } else {
    // Up to 1 MiB behind the end of the read-ahead counts as still buffered. The test keeps the
    // unsigned subtraction from wrapping near the start of the disc.
    floor_pos = s_drive.ra_end > (1u << 20) ? s_drive.ra_end - (1u << 20) : 0;
    if (t0 >= s_drive.ra_t1) {
      head = s_drive.ra_end;
    } else if (t0 <= s_drive.ra_t0) {
      head = s_drive.ra_start;
    } else {
      const double span = static_cast<double>(s_drive.ra_end - s_drive.ra_start);
      const double share = (t0 - s_drive.ra_t0) / (s_drive.ra_t1 - s_drive.ra_t0);
      // Midway through a read-ahead the head is interpolated and rounded down, so a partly read
      // block does not count as buffered. From 0x100000 to 0x1F0000 with a quarter of the time
      // gone it is at 0x13C000, which becomes 0x138000.
      head = (s_drive.ra_start + static_cast<u64>(span * share)) & ~(kBlock - 1);
    }
    // A read that begins below the buffer leaves buf_lo and buf_hi at 0, so no block is taken from
    // the buffer, but the seek still starts from the present head.
    if (first_block < floor_pos) {
      first = true;
    } else {
      buf_lo = floor_pos;
      buf_hi = head;
      first = floor_pos == head;
    }
  }
  const u64 old_head = head;
  bool seeked = false;
  u64 block = first_block;
  u64 last_block = first_block;
  u64 at = position;
  u64 remaining = length;
  while (remaining > 0) {
    // Only the part of the read inside this block: 0x9000 bytes at 0x7000 are 0x1000 from the
    // first block and 0x8000 from the second.
    const u64 bytes = std::min<u64>(block + kBlock - at, remaining);
    // Buffered blocks cost only the transfer of the bytes wanted. The buffer ends at head, so a
    // read that runs past it goes on in the next branch without a seek.
    if (block >= buf_lo && block < buf_hi) {
      c += static_cast<double>(bytes) * (1.0 / 33554432.0);
    } else if (head == block) {
      // The whole block is charged even when few of its bytes are wanted, at the rate of the
      // block's middle.
      c += static_cast<double>(kBlock) / rate(radius(block + kBlock / 2));
      head = block + kBlock;
    } else {
      // The seek cost depends on the distance between radii, with a steeper slope and a smaller
      // base below 0.001. The turning disc's angle is then taken at the time the seek ends, so c
      // must already include the seek.
      const double d = fabs(radius(head) - radius(block));
      c += d < 0.001 ? d * 50 + 0.035 : d * 4.5 + 0.075;
      const double t = t0 + c;
      const double target = fraction(radius(block) / 7.4e-7);
      const double angle = fraction(t * 28.5);
      // The share of a turn left until the target comes round, at 28.5 turns a second: target 0.25
      // and angle 0.75 leave half a turn, about 0.0175 s.
      c += fraction(target + 1 - angle) / 28.5;
      head = block + kBlock;
      seeked = true;
    }
    at += bytes;
    remaining -= bytes;
    last_block = block;
    block += kBlock;
  }
  const u64 last_end = last_block + kBlock;
  s_drive.updated = false;
  // A read that ends no more than 64 KiB above the buffer's floor leaves the running read-ahead as
  // it is.
  if (last_end > floor_pos + 0x10000 || first) {
    // Starts at the old head when that is further on, so that data already read ahead is not read
    // again.
    const u64 start_pos = std::max(last_end, old_head);
    u64 end_pos = last_block + 0xF8000;
    // A one-block read at 0x100000 reads ahead to 0x1F8000, or to 0x200000 when it had to seek.
    // The clamp below keeps end_pos - start_pos from wrapping.
    if (seeked) end_pos = std::max(end_pos, first_block + (1u << 20));
    if (end_pos < start_pos) end_pos = start_pos;
    s_drive.ra_start = start_pos;
    s_drive.ra_end = end_pos;
    s_drive.ra_t0 = t0 + c;
    s_drive.ra_t1 = s_drive.ra_t0 + static_cast<double>(end_pos - start_pos) / rate(radius((start_pos + end_pos) / 2));
    s_drive.updated = true;
  }
  return c / kRetraceSeconds;
}

// ---- Recording --------------------------------------------------------------------------------

struct TraceRead {
  u32 start;
  u32 end;
  u32 offset;
  u32 length;
  // Stays -1 for a row that does not have all eight columns.
  s32 room_frame;
};

struct FrameRow {
  // -1 marks a recorded read for which the frames file has no usable line.
  int line = -1;
  u32 retrace = 0;
  s64 label = -1;
};

struct Trace {
  std::vector<TraceRead> rows;
  // The first row not yet used up. It only moves forward, so a row times at most one read.
  size_t cursor = 0;
  int matched = 0, missed = 0;
  int room_matched = 0, room_missed = 0, room_skipped = 0;
  bool synced = false;
  // The PC's retrace count minus the recording's; adding it to a recorded retrace gives the PC's.
  s32 delta = 0;
  s64 arm_room = -1;
  bool armed = false;
  int before_arming = 0;
  int outcome = 0;
  bool fixes_read = false;
  std::vector<std::pair<int, int>> fixes;
  bool frames_read = false;
  std::vector<FrameRow> frames;
};
Trace s_trace;

const char* const kOutcome[] = {"modelled (before the recording)", "recorded", "not on the recording"};

void load_trace() {
  // The exchange lets one caller do the loading. A failed open counts as looked too, so it is not
  // tried again until pc_dvd_reset.
  if (s_trace_looked.exchange(true)) return;
  read_env();
  if (s_env.trace.empty()) return;
  FILE* f = fopen(s_env.trace.c_str(), "r");
  if (f == nullptr) {
    fprintf(stderr, "[dvd] VASK_DVD_TRACE: cannot open '%s': no recorded timings, the model is used\n",
            s_env.trace.c_str());
    return;
  }
  char line[256];
  try {
    s_trace.rows.reserve(1024);
    while (fgets(line, sizeof line, f) != nullptr) {
      unsigned start = 0, end = 0, third = 0, length = 0, u7 = 0, u8 = 0;
      unsigned long offset = 0;
      long l6 = 0;
      // Lines without the five leading fields, such as a heading, are skipped. The offset is read
      // as hex, the other fields as decimal.
      if (sscanf(line, "%u,%u,%u,%lx,%u", &start, &end, &third, &offset, &length) != 5) continue;
      TraceRead row{start, end, static_cast<u32>(offset), length, -1};
      if (sscanf(line, "%u,%u,%u,%lx,%u,%ld,%u,%u", &start, &end, &third, &offset, &length, &l6, &u7, &u8) == 8) {
        row.room_frame = static_cast<s32>(u8);
      }
      // The first accepted row gives the room in which the recording starts: six commas are
      // stepped over to reach its seventh column. With fewer columns arm_room stays -1.
      if (s_trace.rows.empty()) {
        const char* p = line;
        for (int commas = 0; p != nullptr && commas < 6; ++commas) {
          p = strchr(p, ',');
          if (p != nullptr) ++p;
        }
        unsigned room = 0;
        if (p != nullptr && sscanf(p, "%u", &room) == 1) s_trace.arm_room = room;
      }
      if (s_trace.rows.size() == s_trace.rows.capacity()) s_trace.rows.reserve(s_trace.rows.capacity() * 2);
      s_trace.rows.push_back(row);
    }
  } catch (const std::bad_alloc&) {
    // Keep what was read.
  }
  fclose(f);
  // Set only after the rows are in place, because the other functions take this flag as leave to
  // use them.
  s_trace_loaded.store(true);
  fprintf(stderr, "[dvd] VASK_DVD_TRACE: %d recorded reads from %s: reads take the recording's measured time\n",
          static_cast<int>(s_trace.rows.size()), s_env.trace.c_str());
  if (s_trace.arm_room >= 0) {
    fprintf(stderr, "[dvd] trace: the recording starts in room 0x%X: reads before the PC enters it are modelled\n",
            static_cast<unsigned>(s_trace.arm_room));
  } else {
    // Without a starting room there is nothing to wait for, so matching begins with the first
    // read.
    s_trace.armed = true;
  }
}

void read_fixes() {
  if (s_trace.fixes_read) return;
  s_trace.fixes_read = true;
  const char* p = s_env.read_fix.c_str();
  int row = 0, retraces = 0, n = 0;
  // Takes pairs of row and retraces: "12:-3,40:1" ends row 12 three retraces early and row 40 one
  // late. %n gives the characters used and is not counted in sscanf's result. Reading stops at the
  // first malformed pair or after kMaxFixes.
  while (static_cast<int>(s_trace.fixes.size()) < kMaxFixes && sscanf(p, "%d:%d%n", &row, &retraces, &n) == 2) {
    s_trace.fixes.emplace_back(row, retraces);
    p += n;
    if (*p == ',') ++p;
  }
}

void read_frames() {
  if (s_trace.frames_read) return;
  s_trace.frames_read = true;
  if (s_env.frames.empty()) return;
  FILE* f = fopen(s_env.frames.c_str(), "r");
  if (f == nullptr) return;
  // One entry for each recorded row, so the recording must be loaded first. Rows outside it are
  // skipped below, and a later line for the same row replaces the earlier one.
  s_trace.frames.assign(s_trace.rows.size(), FrameRow{});
  int set = 0;
  char line[256];
  while (fgets(line, sizeof line, f) != nullptr) {
    if (line[0] == '#') continue;
    int row = 0, frame_line = 0;
    unsigned long retrace = 0;
    long label = -1;
    const int got = sscanf(line, "%d %d %lu %ld", &row, &frame_line, &retrace, &label);
    if (got < 3 || row < 0 || static_cast<size_t>(row) >= s_trace.rows.size()) continue;
    FrameRow& r = s_trace.frames[static_cast<size_t>(row)];
    r.line = frame_line;
    r.retrace = static_cast<u32>(retrace);
    r.label = got >= 4 ? label : -1;
    ++set;
  }
  fclose(f);
  fprintf(stderr, "[dvd] VASK_DVD_FRAMES: %d recorded reads complete by game frame (%s)\n", set, s_env.frames.c_str());
}

// The due of a read under the recording. `model` is the estimate (frames) for reads
// the recording cannot time.
double trace_due(double start, u32 position, u32 length, double model) {
  if (!s_trace.armed) {
    s_trace.outcome = 0;
    ++s_trace.before_arming;
    return start + model;
  }
  const double c0 = ceil(start);
  const size_t rows = s_trace.rows.size();
  size_t limit = rows;
  // Before the first match the whole recording is searched. After it only 16 rows from the cursor
  // are, so an unrecorded read cannot match a distant row and use up all those between.
  if (s_trace.matched > 0) limit = std::min(rows, s_trace.cursor + 16);
  long found = -1;
  for (size_t i = s_trace.cursor; i < limit; ++i) {
    if (s_trace.rows[i].offset == position && s_trace.rows[i].length == length) {
      found = static_cast<long>(i);
      break;
    }
  }
  if (found >= 0 && !s_trace.synced) {
    // A read starting at 1000.3 that matches a row started at 400 gives 1001 - 400 = 601, so a
    // recorded end of 405 falls at retrace 1006.
    const s32 offset0 = static_cast<s32>(c0) - static_cast<s32>(s_trace.rows[static_cast<size_t>(found)].start);
    // After a room change the offset is measured again. One more than 600 retraces from the last
    // is taken for a chance match, and the read counts as not recorded.
    if (s_trace.matched > 0 && abs(offset0 - s_trace.delta) > 600) {
      found = -1;
    } else {
      s_trace.synced = true;
      s_trace.delta = offset0;
      fprintf(stderr,
              "[dvd] trace: first recorded read (entry %d, frame %u) at retrace %.0f: the PC's clock is the "
              "recording's %+d\n",
              static_cast<int>(found), s_trace.rows[static_cast<size_t>(found)].start, c0, s_trace.delta);
    }
  } else if (found >= 0) {
    const TraceRead& row = s_trace.rows[static_cast<size_t>(found)];
    // A row whose recorded start lies over 60 retraces after this read's start is left for a later
    // read of the same data.
    if (static_cast<double>(static_cast<s64>(row.start) + s_trace.delta) > start + 60) found = -1;
  }
  if (found < 0) {
    s_trace.outcome = 2;
    ++s_trace.missed;
    ++s_trace.room_missed;
    double due = std::max(start + model, start + s_env.unrecorded_min);
    // An unrecorded read is cut short where the next recorded one starts, so it does not push that
    // one late, but never ends before its own start. With start 100 and model 5, a next row at 103
    // gives 103 and one at 98 gives 100.
    if (s_trace.synced && s_trace.cursor < rows) {
      const double next = static_cast<double>(static_cast<s64>(s_trace.rows[s_trace.cursor].start) + s_trace.delta);
      if (due > next) due = std::max(next, start);
    }
    return due;
  }
  s_trace.outcome = 1;
  const size_t index = static_cast<size_t>(found);
  s_trace.room_skipped += static_cast<int>(index - s_trace.cursor);
  ++s_trace.room_matched;
  ++s_trace.matched;
  // Rows stepped over to reach the match are given up for good and were counted as skipped above.
  s_trace.cursor = index + 1;
  const TraceRead& row = s_trace.rows[index];
  read_fixes();
  s64 recorded = static_cast<s64>(s_trace.delta) + row.end;
  for (const auto& fix : s_trace.fixes) {
    if (fix.first != static_cast<int>(index)) continue;
    recorded += fix.second;
    fprintf(stderr, "[dvd] VASK_DVD_READ_FIX: trace row %d ends %+d retrace(s) off its record\n", fix.first,
            fix.second);
  }
  const double T = static_cast<double>(recorded);
  read_frames();
  if (index < s_trace.frames.size() && s_trace.frames[index].line >= 0) {
    const FrameRow& fr = s_trace.frames[index];
    // The label is on the recording's clock and needs delta. The recorded end and the read's start
    // remain lower bounds.
    if (fr.label >= 0) return std::max({T, static_cast<double>(fr.label + s_trace.delta), start});
    int32_t frame = 0, retrace = 0;
    // Turns the recorded retrace into a game frame and then into the retrace at which that frame
    // starts here. If either step fails, the recorded end alone decides.
    if (pc_frame_times_frame_of_vi(fr.line, fr.retrace, &frame) &&
        pc_frame_times_start_of(fr.line, static_cast<uint32_t>(frame), &retrace)) {
      return std::max({static_cast<double>(retrace), T, start});
    }
    return std::max(T, start);
  }
  double due = std::max(T, start);
  const double f = s_drive.estimate;
  // Applies when the drive model puts the read under one retrace, the recording shows at most one,
  // and the recorded end is later than the model's. The earlier time is kept for hand_over, which
  // may use it for a read that is polled; mode 2 makes it the due time outright.
  if (s_env.short_model != 0 && s_drive.on && f >= 0 && f < 1 && row.end - row.start <= 1 && T > start + f) {
    s_drive.issue_alt = start + f;
    if (s_env.short_model == 2) due = start + f;
  }
  return due;
}

// ---- Timing switch ---------------------------------------------------------------------------

int read_option(const char* id) { return s_option_reader != nullptr ? s_option_reader(id) : pc_option(id); }

bool evaluate_switch() {
  // A loaded recording overrides the fast_loading option.
  if (s_trace_loaded.load()) {
    s_switch.store(1);
    return true;
  }
  const int on = read_option("fast_loading") ? 0 : 1;
  // The old value is needed so that a line is printed only on a change. Going from undecided to
  // off prints nothing, as nothing was switched off.
  const int before = s_switch.exchange(on);
  if (on != before) {
    if (on) {
      fputs(
          "[dvd] console-like disc timing on (fast loading off): reads take the drive's time, frames = 0.065 + "
          "0.8 log2(1 + seek / 1 MB) + length / 82 KB, one read at a time\n",
          stderr);
    } else if (before == 1) {
      fputs("[dvd] fast loading on: disc reads finish at once (from the next read)\n", stderr);
    }
  }
  return on != 0;
}

// ---- Noting a read -------------------------------------------------------------------------

void frametime_line(const DVDFileInfo* fi, const char* word, s32 length, s32 offset, const char* end) {
  fprintf(stderr, "[frametime] %u  disc read %s: file at 0x%08X (%u B), offset 0x%X, %d B%s", pc_vi_heartbeat, word,
          fi->startAddr, fi->length, static_cast<u32>(offset), length, end);
}

// The retrace at which the read may complete, or 0 when it is not timed.
u32 note_read(DVDFileInfo* fi, s32 length, s32 offset, const char* word) {
  bump(pc_dvd_reads_started, 1);
  bump(pc_dvd_bytes_started, static_cast<u32>(length));
  // The recording is looked for before the option is asked, while the switch is still undecided.
  if (s_switch.load() < 0) load_trace();
  const bool frame_times = pc_vi_frame_times_active() != 0;
  if (!s_trace_loaded.load() && !evaluate_switch()) {
    if (frame_times) frametime_line(fi, word, length, offset, "\n");
    return 0;
  }
  s_switch.store(1);
  read_env();
  if (!s_drive.decided) {
    s_drive.decided = true;
    s_drive.on = s_env.drive_pelorin;
    if (s_drive.on)
      fputs("[dvd] VASK_DVD_DRIVE=pelorin: reads the recording didn't time follow the read-ahead drive\n", stderr);
  }

  u32 off = static_cast<u32>(offset);
  // A refused length reads nothing; it must not push the time line out of reach.
  u32 len = length > 0 ? static_cast<u32>(length) : 0;
  // Gets pointers to both values, so the disc position may only be worked out afterwards.
  if (void* overlay = doredo_dvd_overlay_handle(fi)) pc_lang_files_disc_timing(overlay, &off, &len);
  const u32 position = fi->startAddr + off;

  const double now = pc_vi_retrace_clock();
  // One read at a time: a read issued at 50.2 while the drive is busy until 52.7 starts at 52.7.
  const double start = std::max(s_line.drive_free, now);
  // Clears what the previous read left, since trace_due, the log and remember would otherwise take
  // it for this read's.
  s_drive.estimate = -1;
  s_drive.issue_alt = -1;
  s_drive.short_alt = -1;
  s_drive.updated = false;
  double model = 0;
  if (s_drive.on) {
    model = drive_frames(start, position, len);
    s_drive.estimate = model;
    if (model < 1) s_drive.short_alt = start + model;
  } else {
    // The larger minus the smaller, as the values are unsigned. A seek of 1 MiB and a length of
    // 83968 bytes give 0.065 + 0.8 + 1 = 1.865 retraces.
    const u32 seek = position > s_line.last_end ? position - s_line.last_end : s_line.last_end - position;
    model = 0.065 + 0.8 * log2(1 + seek / kMiB) + len / 83968.0;
  }
  const double due = s_trace_loaded.load() ? trace_due(start, position, len, model) : start + model;
  const double whole = floor(due);
  const u32 D = static_cast<u32>(whole);

  if (s_env.trace_log && s_trace_loaded.load()) {
    fprintf(stderr, "[dvd] read 0x%08X+%u issued %.2f, drive free %.2f, done %.2f: %s", position, len, now, start, due,
            kOutcome[s_trace.outcome]);
    if (s_drive.estimate >= 0)
      fprintf(stderr, " (drive %.2f%s)", s_drive.estimate, s_drive.issue_alt >= 0 ? ", short" : "");
    fputs("\n", stderr);
  }
  char reason[64];
  snprintf(reason, sizeof reason, "issue 0x%08X+%u", position, len);
  pc_fsys_log_now(reason);
  if (s_env.has_stack && s_env.stack_position == position) {
    pc_crash_print_stack("VASK_DVD_STACK: a read at the watched disc offset");
  }

  // Keeps the unrounded time, so the fractions of several short reads in a row add up instead of
  // being lost to the floor.
  s_line.drive_free = due;
  s_line.last_end = position + len;
  s_line.issue_fraction = due - whole;
  if (s_drive.on && s_drive.updated) {
    // drive_frames began the read-ahead at its own estimate of the read's end. The recording may
    // have set another, so both times move by the same amount and ra_t0 lands on the final due
    // time.
    const double shift = due * kRetraceSeconds - s_drive.ra_t0;
    s_drive.ra_t0 += shift;
    s_drive.ra_t1 += shift;
  }
  // 0 tells the callers that the read is not timed, so a due time in retrace 0 is given as 1.
  const u32 result = D == 0 ? 1 : D;
  if (frame_times) {
    frametime_line(fi, word, length, offset, "");
    fprintf(stderr, ", modelled to finish at retrace %u (now %u)\n", result, VIGetRetraceCount());
  }
  return result;
}

// ---- Pending reads -----------------------------------------------------------------------------

struct Pending {
  // Null marks a free entry; otherwise it is the key by which the entry is found.
  DVDCommandBlock* block;
  u32 due;
  double due_frac;
  // An earlier time in retraces, or negative for none.
  double alt_due;
  u32 polls;
  u32 seq;
  int has_callback;
  DoredoDvdCallback callback;
  s32 result;
  std::atomic<int> done;
};
Pending s_pending[MODEL_PENDING];
// How many entries hold a read, changed under the lock: the game thread's interrupt points
// look at it without the lock, so that with no read in flight they skip the scan.
std::atomic<int> s_pending_count{0};
u32 s_seq = 0;
std::atomic_flag s_pending_lock = ATOMIC_FLAG_INIT;

// Spins, yielding between tries, and cannot be taken twice by one thread. Game callbacks therefore
// have to run after it is released, since they may issue reads that take it again.
class PendingLock {
 public:
  PendingLock() {
    while (s_pending_lock.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
  }
  ~PendingLock() { s_pending_lock.clear(std::memory_order_release); }
  PendingLock(const PendingLock&) = delete;
  PendingLock& operator=(const PendingLock&) = delete;
};

// Holds the lock.
Pending* find_pending(const DVDCommandBlock* block) {
  for (Pending& p : s_pending) {
    if (p.block == block) return &p;
  }
  return nullptr;
}

// The caller holds the lock. The count drops only for an entry in use, so pc_dvd_reset can call
// this on free ones too.
void free_pending(Pending& p) {
  if (p.block != nullptr) s_pending_count.fetch_sub(1, std::memory_order_relaxed);
  p.block = nullptr;
  p.callback = nullptr;
  p.done.store(0);
}

void remember(DVDFileInfo* fi, u32 due, double due_frac, bool has_callback) {
  DVDCommandBlock* block = &fi->cb;
  {
    PendingLock lock;
    // A block already in the table gets its entry overwritten, so one block never has two entries
    // and a lookup by block stays unambiguous.
    Pending* p = find_pending(block);
    if (p == nullptr) {
      for (Pending& q : s_pending) {
        if (q.block == nullptr) {
          p = &q;
          break;
        }
      }
    }
    if (p != nullptr) {
      // A reused entry is already counted, so only a free one raises the count.
      if (p->block == nullptr) s_pending_count.fetch_add(1, std::memory_order_relaxed);
      p->due = due;
      p->block = block;
      p->due_frac = due_frac;
      p->alt_due = s_drive.issue_alt;
      p->seq = ++s_seq;
      p->has_callback = has_callback ? 1 : 0;
      p->polls = 0;
      p->callback = nullptr;
      p->result = 0;
      p->done.store(0);
      return;
    }
  }
  // Reached with the table full. dispatcher then finds no entry for the block and posts the
  // callback without waiting.
  fprintf(stderr, "[dvd] more than %d reads in flight: one is delivered without its modelled time\n", MODEL_PENDING);
}

// On the game thread: the posted delivery of a read that has a record.
void deliver_step(s32 /*result*/, void* block) {
  DoredoDvdCallback callback = nullptr;
  s32 result = 0;
  {
    PendingLock lock;
    Pending* p = find_pending(static_cast<DVDCommandBlock*>(block));
    if (p == nullptr) return;
    callback = p->callback;
    result = p->result;
    // Freed before the callback runs, because the callback may start a new read on the same block
    // and that read needs an entry of its own.
    free_pending(*p);
  }
  if (callback != nullptr) callback(result, static_cast<DVDCommandBlock*>(block));
}

std::atomic<bool> s_held_logged{false};

// On the thread that finished the read.
void dispatcher(DoredoDvdCallback callback, s32 result, DVDCommandBlock* block) {
  bump(pc_dvd_completions, 1);
  bool has_record = false;
  u32 due = 0;
  {
    PendingLock lock;
    if (Pending* p = find_pending(block)) {
      p->callback = callback;
      p->result = result;
      has_record = true;
      due = p->due;
      // Under the virtual clock the finishing thread only leaves the result; hand_over makes the
      // call on the game thread.
      if (pc_vi_virtual_clock()) {
        p->done.store(1);
        return;
      }
    }
  }
  if (s_switch.load() < 0) load_trace();
  const bool timed = s_trace_loaded.load() || (s_switch.load() < 0 ? evaluate_switch() : s_switch.load() == 1);
  if (timed && has_record) {
    const auto began = std::chrono::steady_clock::now();
    // The signed difference stays right when the retrace count wraps: due 2 at count 0xFFFFFFFE
    // gives 4, so the wait goes on.
    while (static_cast<s32>(due - VIGetRetraceCount()) > 0) {
      // Measured on the steady clock, so a retrace count that has stopped cannot hold the read for
      // good.
      if (std::chrono::steady_clock::now() - began >= std::chrono::seconds(2)) {
        if (!s_held_logged.exchange(true)) {
          fprintf(stderr,
                  "[dvd] a read was held over 2 s waiting for retrace %u (now %u): delivered now; the retrace count "
                  "is not advancing during this wait (logged once)\n",
                  due, VIGetRetraceCount());
        }
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  if (has_record) {
    pc_os_post_call(deliver_step, result, block);
  } else {
    pc_os_post_call(reinterpret_cast<PcPostedCallFn>(callback), result, block);
  }
}

s32 status_hook(DVDCommandBlock* block, s32 state) {
  PendingLock lock;
  Pending* p = find_pending(block);
  if (p == nullptr) return state;
  ++p->polls;
  // While the entry exists a finished read still looks busy, so a game that polls does not see the
  // end before its time. Other states pass unchanged, and the polls counted above feed the early
  // rule in hand_over.
  return state == DVD_STATE_END ? DVD_STATE_BUSY : state;
}

// Under the replay clock, at the game thread's interrupt points: completions whose
// retrace has come, in issue order.
void hand_over() {
  if (s_pending_count.load(std::memory_order_relaxed) == 0) return;
  // Taken once, so a retrace that passes during a callback does not bring more reads into this
  // call.
  const u32 R = VIGetRetraceCount();
  for (;;) {
    Pending* pick = nullptr;
    {
      PendingLock lock;
      // The table is scanned afresh for each delivery, as the callback before may have added
      // entries.
      for (Pending& p : s_pending) {
        if (p.block == nullptr) continue;
        bool due = static_cast<s32>(p.due - R) <= 0;
        // A read polled at least 32 times may go at its earlier time: with alt_due 10.6 that is
        // from retrace 10 on.
        if (!due && p.alt_due >= 0 && p.polls >= 32 && floor(p.alt_due) <= static_cast<double>(R)) due = true;
        // The lowest sequence number wins, compared as a signed difference so that the order holds
        // when the counter wraps.
        if (due && (pick == nullptr || static_cast<s32>(p.seq - pick->seq) < 0)) pick = &p;
      }
    }
    if (pick == nullptr) return;
    const auto began = std::chrono::steady_clock::now();
    for (;;) {
      bool finished;
      // The due retrace has come, but the real read may still be running. With a callback,
      // dispatcher sets done; without one, the block's own state tells.
      if (pick->has_callback) {
        finished = pick->done.load() != 0;
      } else {
        const s32 state = pick->block != nullptr ? pick->block->state : DVD_STATE_END;
        finished = state != DVD_STATE_BUSY && state != DVD_STATE_WAITING;
      }
      if (finished) break;
      if (std::chrono::steady_clock::now() - began >= std::chrono::seconds(10)) {
        fputs("[dvd] replay clock: a read is still not done after 10 s: handed over unfinished\n", stderr);
        break;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    DVDCommandBlock* block;
    DoredoDvdCallback callback;
    s32 result;
    u32 due;
    double due_frac;
    {
      // Copied out and freed under the lock, so the callback below runs without it and may use the
      // same block again.
      PendingLock lock;
      block = pick->block;
      callback = pick->callback;
      result = pick->result;
      due = pick->due;
      due_frac = pick->due_frac;
      free_pending(*pick);
    }
    // The entry was freed during the wait, so there is nothing to deliver and the scan starts
    // over.
    if (block == nullptr) continue;
    if (s_env.trace_log) {
      fprintf(stderr, "[dvd] handed over: due %u+%.2f at retrace %u, field share %.3f, game frame %u\n", due, due_frac,
              VIGetRetraceCount(), 1.0, pc_vi_heartbeat);
    }
    if (callback != nullptr) {
      callback(result, block);
      pc_fsys_log_now("handed over (callback run)");
    } else {
      pc_fsys_log_now("handed over (polled)");
    }
  }
}

// ---- The SDK's read timing ---------------------------------------------------------------------

u32 sync_issued(DVDFileInfo* fileInfo, s32 length, s32 offset) { return note_read(fileInfo, length, offset, "sync"); }

void sync_wait(u32 due) { pc_vi_sleep_until_retrace(due); }

void async_issued(DVDFileInfo* fileInfo, s32 length, s32 offset, BOOL has_callback) {
  const u32 due = note_read(fileInfo, length, offset, "async");
  if (pc_vi_virtual_clock()) {
    if (due != 0) {
      remember(fileInfo, due, s_line.issue_fraction, has_callback);
    } else {
      // Even an untimed read gets an entry under the virtual clock, due at once, so that its
      // completion also goes through hand_over.
      remember(fileInfo, VIGetRetraceCount(), 0.0, has_callback);
    }
  } else if (due != 0 && has_callback) {
    remember(fileInfo, due, s_line.issue_fraction, true);
  }
}

constexpr DoredoDvdReadTiming kReadTiming = {sync_issued, sync_wait, async_issued};

}  // namespace

extern "C" {

void pc_dvd_install(void) {
  doredo_dvd_set_read_timing(&kReadTiming);
  doredo_dvd_set_callback_dispatcher(dispatcher);
  doredo_dvd_set_poll_hook(pc_os_interrupt_point);
  doredo_dvd_set_status_hook(status_hook);
  pc_os_set_deliver_hook(hand_over);
}

// Can be asked before the first read: it looks for the recording itself and then falls back on the
// option.
int pc_dvd_console_timing(void) {
  if (s_switch.load() < 0) load_trace();
  if (s_trace_loaded.load()) return 1;
  return evaluate_switch() ? 1 : 0;
}

int pc_dvd_replaying(void) {
  if (s_switch.load() < 0) load_trace();
  return s_trace_loaded.load() ? 1 : 0;
}

void pc_dvd_trace_room_entered(uint32_t room) {
  if (!s_trace_loaded.load()) return;
  if (s_trace.armed) {
    fprintf(stderr,
            "[dvd] trace: before room 0x%X: %d reads on the recording, %d not seen by it (modelled), %d recorded reads "
            "skipped; recording entry %d of %d, clock offset %+d\n",
            room, s_trace.room_matched, s_trace.room_missed, s_trace.room_skipped, static_cast<int>(s_trace.cursor),
            static_cast<int>(s_trace.rows.size()), s_trace.delta);
    s_trace.room_matched = 0;
    s_trace.room_missed = 0;
    s_trace.room_skipped = 0;
    // Makes the next matching read measure the clock offset again, so drift within one room is not
    // carried into the next.
    s_trace.synced = false;
  } else if (static_cast<s64>(room) == s_trace.arm_room) {
    s_trace.armed = true;
    fprintf(stderr,
            "[dvd] trace: room 0x%X entered at retrace %u: the recording starts here (%d reads before it, modelled)\n",
            room, VIGetRetraceCount(), s_trace.before_arming);
  }
}

// Puts everything back to undecided, so the environment, recording and option are looked at again.
// Pending reads are dropped without their callbacks, and the option reader stays set.
void pc_dvd_reset(void) {
  s_env = Env{};
  s_switch.store(-1);
  s_trace_looked.store(false);
  s_trace_loaded.store(false);
  s_line = TimeLine{};
  s_drive = Drive{};
  s_trace = Trace{};
  s_held_logged.store(false);
  {
    PendingLock lock;
    for (Pending& p : s_pending) free_pending(p);
    s_seq = 0;
  }
  pc_dvd_reads_started = 0;
  pc_dvd_bytes_started = 0;
  pc_dvd_completions = 0;
}

void pc_dvd_set_option_reader(int (*reader)(const char* id)) { s_option_reader = reader; }

double pc_dvd_drive_free(void) { return s_line.drive_free; }

}  // extern "C"
