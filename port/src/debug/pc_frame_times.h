// Replaying the console's frame lengths: for each room entry of a run recorded on the console,
// how many game frames lasted how many retraces, so that the engine's end-of-frame wait on the
// PC lasts as long and a run follows the recorded one frame for frame; optionally with the
// generator's state at the start of each frame. The readers and the replay are kept apart
// from the C entry points so that tests drive them retrace by retrace and the fuzz target
// reaches the readers alone.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

namespace pc_frame_times {

// Files and lines past these sizes are refused or cut, and a table past this many lines is
// as long as any run could use.
constexpr size_t kFileMax = 64u << 20;
constexpr size_t kLineMax = 65535;
constexpr size_t kLinesMax = 1u << 20;

struct Run {
  uint32_t count = 0;
  uint32_t length = 0;  // retraces a frame; 0: frames that end without waiting
  uint32_t step = 0;  // the logic passes the game is told each frame; 0: none
};

struct Line {
  uint32_t room = 0;
  std::vector<Run> runs;
};

// One frame's generator state, or none ("-").
struct State {
  uint32_t value = 0;
  bool set = false;
};

// The frame-length file: a line per room entry, "ROOM COUNT*LENGTH[/STEP] ...". Blank and
// "#" lines are skipped, and so are fields without "*" or that are no numbers.
std::vector<Line> parse_lines(const char* text, size_t size);
// The random-state file: the lines that begin with "0", a state per frame after the first
// field ("-" or a field that is no number gives that frame none).
std::vector<std::vector<State>> parse_states(const char* text, size_t size);
// Whether a comma-separated list of room ids (base from their prefixes) holds `room`.
bool rooms_hold(const char* list, uint32_t room);

class Replay {
 public:
  // The table (a replay with no lines is off) and the states with their room filter (null:
  // every room; "" none).
  void load(std::vector<Line> lines);
  void load_states(std::vector<std::vector<State>> states, const char* rooms);
  void set_log_frames(uint32_t frames) { log_frames_ = frames; }
  bool has_steps() const;
  size_t line_count() const { return lines_.size(); }
  int current_line() const { return current_; }

  void room_entered(uint32_t room, uint32_t retrace_now);
  // The retraces hook: how many more retraces this frame waits, counted from the frame's start.
  uint32_t next(uint32_t retrace_now);
  uint32_t step() const { return step_; }
  bool skip() const;
  bool seek(uint32_t frame, int32_t* previous);
  bool start_of(int line, uint32_t frame, int32_t* retrace) const;
  bool frame_of_vi(int line, uint32_t offset, int32_t* frame) const;

 private:
  void post_state();

  std::vector<Line> lines_;
  std::vector<std::vector<State>> states_;
  bool rooms_given_ = false;
  std::string rooms_;
  uint32_t log_frames_ = 0;
  int current_ = -1;
  size_t run_ = 0;  // counted from 1 once started
  uint32_t left_ = 0;
  uint64_t sum_ = 0;
  uint32_t entry_ = 0;
  uint32_t frame_start_ = 0;
  uint32_t frame_ = 0;
  uint32_t item_ = 0;
  uint32_t step_ = 0;
};

// The program's replay.
Replay& shared();
// Starts the program's replay afresh from the environment's values (null: unset): the
// frame-length file or else the test's minimum frame length, the per-frame log's length,
// the random-state file and its rooms; installs the engine's hooks for what is on.
void start_from(const char* frames, const char* test, const char* log, const char* rng, const char* rooms);

}  // namespace pc_frame_times
