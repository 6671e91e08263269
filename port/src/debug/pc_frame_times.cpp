/*
 * Replays recorded frame lengths, counted in retraces, and posts recorded random-generator states
 * along with them. The parsers turn text into one Line per room visit and a parallel list of
 * states, matched by index. After load, room_entered picks the line for the visit, and next,
 * called at each frame's end, returns how long to wait and posts the state for the frame that
 * begins. skip, start_of and frame_of_vi only look at the schedule, while seek moves within it.
 */
#include "pc_frame_times.h"

#include <stdio.h>
#include <string.h>

#include <utility>

#include "vask/bridge/hooks.h"

extern "C" {
// The frame-time replay's hooks: the engine's end-of-frame wait asks the first three, and
// the random generator takes a posted state before its next draw.
int (*VaskHook_FrameSkipWait)(void) = nullptr;
int (*VaskHook_FrameRetraces)(void) = nullptr;
int (*VaskHook_FrameStep)(void) = nullptr;
uint32_t VaskHook_RngFrameState = 0;
// Raised by post_state after the value is stored. A second post before the state is taken replaces
// the first.
int VaskHook_RngFrameStatePending = 0;
}

namespace pc_frame_times {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The text's lines, each cut at the longest line the files may hold; at most kLinesMax.
template <typename Fn>
void each_line(const char* text, size_t size, Fn&& fn) {
  if (text == nullptr) return;
  size_t lines = 0;
  for (size_t at = 0; at < size && lines < kLinesMax; ++lines) {
    const char* begin = text + at;
    const void* nl = memchr(begin, '\n', size - at);
    const size_t len = nl != nullptr ? static_cast<size_t>(static_cast<const char*>(nl) - begin) : size - at;
    // Steps over the whole line even when it is cut, so the tail of a long line is not read as a
    // line of its own. Blank lines count towards the limit too.
    at += len + 1;
    fn(std::string(begin, len < kLineMax ? len : kLineMax));
  }
}

std::vector<std::string> fields_of(const std::string& line) {
  std::vector<std::string> fields;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && is_blank(line[i])) ++i;
    const size_t start = i;
    while (i < line.size() && !is_blank(line[i])) ++i;
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

// A whole field as a number of 32 bits in `base` (0: from its prefix, as C does).
bool number_of(const std::string& field, int base, uint32_t* out) {
  if (field.empty() || field.size() > 40) return false;
  const char* p = field.c_str();
  int b = base;
  // In base 0, "0x1F" is 31, "017" is 15 and a lone "0" is decimal. "0x" with nothing after it
  // fails.
  if (b == 0) {
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
      b = 16;
      p += 2;
    } else if (p[0] == '0' && p[1] != '\0') {
      b = 8;
      ++p;
    } else {
      b = 10;
    }
  } else if (b == 16 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    p += 2;
  }
  if (*p == '\0') return false;
  uint64_t value = 0;
  for (; *p != '\0'; ++p) {
    int digit = -1;
    if (*p >= '0' && *p <= '9') digit = *p - '0';
    else if (*p >= 'a' && *p <= 'f') digit = *p - 'a' + 10;
    else if (*p >= 'A' && *p <= 'F') digit = *p - 'A' + 10;
    if (digit < 0 || digit >= b) return false;
    value = value * static_cast<uint64_t>(b) + static_cast<uint64_t>(digit);
    // Stopping here keeps the 64-bit value from overflowing; on failure the caller's number is
    // left untouched.
    if (value > UINT32_MAX) return false;
  }
  *out = static_cast<uint32_t>(value);
  return true;
}

// "12*2/3" is 12 frames of length 2 with step 3; the step may be left out. The field must contain
// a '*', which parse_lines checks first. The run is written only when every part is a number, so
// "12*2/x" changes nothing.
bool run_of(const std::string& field, Run* run) {
  const size_t star = field.find('*');
  const size_t slash = field.find('/', star);
  const std::string count = field.substr(0, star);
  const std::string length = field.substr(star + 1, slash == std::string::npos ? std::string::npos : slash - star - 1);
  Run r;
  if (!number_of(count, 10, &r.count) || !number_of(length, 10, &r.length)) return false;
  if (slash != std::string::npos && !number_of(field.substr(slash + 1), 10, &r.step)) return false;
  *run = r;
  return true;
}

// The length of each frame of a line, run by run: frame k of the line.
uint32_t length_at(const Line& line, uint64_t k, bool* within) {
  uint64_t before = 0;
  for (const Run& run : line.runs) {
    // With runs 3*2 and 4*1, frame 3 is the first of the second run and has length 1. A run of
    // count 0 matches no frame.
    if (k < before + run.count) {
      *within = true;
      return run.length;
    }
    before += run.count;
  }
  *within = false;
  return 0;
}

}  // namespace

std::vector<Line> parse_lines(const char* text, size_t size) {
  std::vector<Line> lines;
  each_line(text, size, [&](const std::string& raw) {
    const std::vector<std::string> fields = fields_of(raw);
    if (fields.empty() || fields[0][0] == '#') return;
    Line line;
    if (!number_of(fields[0], 0, &line.room)) return;
    for (size_t i = 1; i < fields.size(); ++i) {
      Run run;
      // A malformed run is dropped alone; the line stays, even with no runs, because its index
      // pairs it with its states.
      if (fields[i].find('*') != std::string::npos && run_of(fields[i], &run)) line.runs.push_back(run);
    }
    lines.push_back(std::move(line));
  });
  return lines;
}

std::vector<std::vector<State>> parse_states(const char* text, size_t size) {
  std::vector<std::vector<State>> lines;
  each_line(text, size, [&](const std::string& raw) {
    if (raw.empty() || raw[0] != '0') return;
    const std::vector<std::string> fields = fields_of(raw);
    std::vector<State> states;
    for (size_t i = 1; i < fields.size(); ++i) {
      State s;
      // An entry that is "-" or no number is kept as unset, so the entries after it still match
      // their frames.
      s.set = fields[i] != "-" && number_of(fields[i], 16, &s.value);
      states.push_back(s);
    }
    lines.push_back(std::move(states));
  });
  return lines;
}

// For "0x10, 32" rooms 16 and 32 are held. An item that is no number is passed over without ending
// the search.
bool rooms_hold(const char* list, uint32_t room) {
  if (list == nullptr) return false;
  const char* p = list;
  for (size_t items = 0; *p != '\0' && items < kLineMax; ++items) {
    const char* comma = strchr(p, ',');
    const size_t len = comma != nullptr ? static_cast<size_t>(comma - p) : strlen(p);
    std::string item(p, len);
    while (!item.empty() && is_blank(item.back())) item.pop_back();
    size_t lead = 0;
    while (lead < item.size() && is_blank(item[lead])) ++lead;
    uint32_t value = 0;
    if (number_of(item.substr(lead), 0, &value) && value == room) return true;
    if (comma == nullptr) break;
    p = comma + 1;
  }
  return false;
}

void Replay::load(std::vector<Line> lines) {
  lines_ = std::move(lines);
  // No line is active until room_entered finds one; next returns 0 until then.
  current_ = -1;
  step_ = 0;
}

void Replay::load_states(std::vector<std::vector<State>> states, const char* rooms) {
  states_ = std::move(states);
  // Kept apart because rooms_ cannot tell a null list, which allows every room, from a given one,
  // which allows only the rooms in it.
  rooms_given_ = rooms != nullptr;
  rooms_ = rooms != nullptr ? rooms : "";
}

bool Replay::has_steps() const {
  for (const Line& line : lines_)
    for (const Run& run : line.runs)
      if (run.step != 0) return true;
  return false;
}

// Posts the entry at item_ of the active line. With no entry, an unset one or a room outside the
// list, the hook's values stay as they are.
void Replay::post_state() {
  if (states_.empty() || current_ < 0 || static_cast<size_t>(current_) >= states_.size()) return;
  const std::vector<State>& line = states_[static_cast<size_t>(current_)];
  if (item_ >= line.size()) return;
  if (rooms_given_ && !rooms_hold(rooms_.c_str(), lines_[static_cast<size_t>(current_)].room)) return;
  if (!line[item_].set) return;
  VaskHook_RngFrameState = line[item_].value;
  VaskHook_RngFrameStatePending = 1;
}

void Replay::room_entered(uint32_t room, uint32_t retrace_now) {
  // The search starts after the active line, so visits are used in order: with lines for rooms 1,
  // 2, 1, entering 1 again from the first takes the third and passes over the second for good. A
  // room with no line ahead leaves the active line running.
  for (size_t i = static_cast<size_t>(current_ + 1); i < lines_.size(); ++i) {
    if (lines_[i].room != room) continue;
    current_ = static_cast<int>(i);
    run_ = 0;
    left_ = 0;
    sum_ = 0;
    entry_ = frame_start_ = retrace_now;
    frame_ = 0;
    item_ = 0;
    fprintf(stderr, "[frame_times] room 0x%X: line %d of %d\n", room, current_ + 1, static_cast<int>(lines_.size()));
    post_state();
    return;
  }
}

uint32_t Replay::next(uint32_t retrace_now) {
  step_ = 0;
  if (current_ < 0) return 0;
  const Line& line = lines_[static_cast<size_t>(current_)];
  uint32_t length = 0;
  // run_ is one past the run being played, hence run_ - 1, and left_ counts the frames it still
  // has to give.
  if (left_ > 0) {
    const Run& run = line.runs[run_ - 1];
    length = run.length;
    --left_;
    step_ = run.step;
  } else {
    size_t next = run_;
    while (next < line.runs.size() && line.runs[next].count == 0) ++next;
    if (next < line.runs.size()) {
      run_ = next + 1;
      const Run& run = line.runs[next];
      length = run.length;
      // This frame uses up the first of the run's count.
      left_ = run.count - 1;
      step_ = run.step;
    } else if (!line.runs.empty()) {
      // The line's last timing goes on for as long as the room lasts.
      const Run& last = line.runs.back();
      length = last.step != 0 ? last.step : last.length;
    }
  }
  ++item_;
  sum_ += length;
  // Targets count from the room's entry, not from the last frame, so lateness does not add up.
  // With entry 1000 and lengths of 2 the targets are 1002, 1004, 1006; if the first frame ends at
  // 1005, the second waits 0 and the third gets a target ahead again.
  const uint32_t target = entry_ + static_cast<uint32_t>(sum_);
  // The signed difference stays right when the 32-bit retrace count wraps. The wait is counted
  // from the frame's start, not from retrace_now.
  const int32_t ahead = static_cast<int32_t>(target - frame_start_);
  const uint32_t wait = ahead > 0 ? static_cast<uint32_t>(ahead) : 0;
  if (frame_ < log_frames_) {
    fprintf(stderr, "[ft] room 0x%X frame %lu: length %u, ends +%u, started +%u, now +%u, wait %u\n", line.room,
            static_cast<unsigned long>(frame_) + 1, length, target - entry_, frame_start_ - entry_,
            retrace_now - entry_, wait);
  }
  ++frame_;
  // The next frame starts at the target, or now if the target has passed.
  frame_start_ = static_cast<int32_t>(target - retrace_now) > 0 ? target : retrace_now;
  post_state();
  return wait;
}

// Looks at the run the following call to next would use, without moving. True when that frame has
// length 0; past the listed runs it is false.
bool Replay::skip() const {
  if (current_ < 0) return false;
  const Line& line = lines_[static_cast<size_t>(current_)];
  if (left_ > 0) return line.runs[run_ - 1].length == 0;
  size_t next = run_;
  while (next < line.runs.size() && line.runs[next].count == 0) ++next;
  return next < line.runs.size() && line.runs[next].length == 0;
}

bool Replay::seek(uint32_t frame, int32_t* previous) {
  if (current_ < 0) return false;
  const Line& line = lines_[static_cast<size_t>(current_)];
  uint64_t before = 0, retraces = 0;
  for (size_t i = 0; i < line.runs.size(); ++i) {
    const Run& run = line.runs[i];
    if (frame < before + run.count) {
      if (previous != nullptr) *previous = static_cast<int32_t>(frame_);
      const uint32_t into = static_cast<uint32_t>(frame - before);
      run_ = i + 1;
      left_ = run.count - into;  // this frame's end takes the first of them
      frame_ = item_ = frame;
      sum_ = retraces + uint64_t{into} * run.length;
      // Moves the entry back so that the sought frame starts at the present frame start. With runs
      // 3*2 and 4*1, seeking frame 4 gives into 1, left_ 3 and sum_ 6 + 1 = 7, so entry_ is 7
      // retraces before frame_start_.
      entry_ = frame_start_ - static_cast<uint32_t>(sum_);
      return true;
    }
    before += run.count;
    retraces += uint64_t{run.count} * run.length;
  }
  return false;
}

// Answers only for the active line and from its current frame on, and fails past the listed runs.
// With runs 3*2 and 4*1, frame 1 starting at 1002, frame 5 is at 1002 + 2 * 2 + 2 * 1 = 1008.
bool Replay::start_of(int line, uint32_t frame, int32_t* retrace) const {
  if (line < 0 || line != current_ || frame < frame_) return false;
  const Line& l = lines_[static_cast<size_t>(line)];
  uint64_t at = frame_start_;
  // Run by run rather than frame by frame: a run may hold billions of frames.
  uint64_t k = frame_;
  while (k < frame) {
    bool within = false;
    const uint32_t length = length_at(l, k, &within);
    if (!within) return false;
    uint64_t before = 0, run_end = 0;
    for (const Run& run : l.runs) {
      before += run.count;
      if (k < before) {
        run_end = before;
        break;
      }
    }
    const uint64_t until = run_end < frame ? run_end : frame;
    at += (until - k) * length;
    k = until;
  }
  if (retrace != nullptr) *retrace = static_cast<int32_t>(static_cast<uint32_t>(at));
  return true;
}

// Works for any loaded line, with the offset counted from the line's start. With runs 3*2 and 4*1,
// offset 7 is past the first 6 retraces, so it falls in frame 3 + 1 = 4.
bool Replay::frame_of_vi(int line, uint32_t offset, int32_t* frame) const {
  if (line < 0 || static_cast<size_t>(line) >= lines_.size()) return false;
  const Line& l = lines_[static_cast<size_t>(line)];
  uint64_t frames = 0, covered = 0;
  for (const Run& run : l.runs) {
    const uint64_t span = uint64_t{run.count} * run.length;
    // Frames of length 0 cover no retrace and are never the answer, but they are still counted
    // below.
    if (span > 0 && offset < covered + span) {
      if (frame != nullptr) *frame = static_cast<int32_t>(frames + (offset - covered) / run.length);
      return true;
    }
    covered += span;
    frames += run.count;
  }
  return false;
}

}  // namespace pc_frame_times
