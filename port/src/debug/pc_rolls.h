// The one chain of hooks on the game's shared random generator: the recorder writes the
// state of every battle draw to a text file, the replayer gives each draw the console's state
// from a list, and the counter counts draws per room and carries frame smoothing's check that
// no draw happens while an in-between picture is made. Draws are told apart by the battle
// thread and the game's depth counters, which the game hands over through a context it
// registers. Kept apart from the C entry points so that tests drive draws against a context of
// their own and the fuzz target reaches the replay file's reader alone.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "vask/bridge/debug.h"

namespace pc_rolls {

enum Kind : int { kBattle = 0, kIdle = 1, kCamera = 2, kLeftAlone = -1 };
constexpr int kKinds = 3;
// The replay file's limits: its size, a line's length, and the highest battle number (a
// larger one would ask for tables of billions of slots).
constexpr size_t kFileMax = 64u << 20;
constexpr size_t kLineMax = 255;
constexpr uint32_t kBattleMax = 65535;

struct Tables {
  // Per battle slot, the console's states of each kind.
  std::vector<std::array<std::vector<uint32_t>, kKinds>> battles;
  size_t states = 0;
};

// Reads a replay file: "battle"/"idle"/"camera" lines select the kind and battle, the other
// lines are hexadecimal states. False (with its line) when the tables cannot be had.
bool parse_seeds(const char* text, size_t size, Tables* out);

// Which kind a draw is, for the recorder (needs_camera_list false) and the replayer.
Kind classify(const PcRollContext& c, bool camera_list_empty);

// The replayer: before each draw, the console's state of the same kind and index.
class Replayer {
 public:
  explicit Replayer(Tables tables) : tables_(std::move(tables)) {}
  void track(const PcRollContext& c);
  void before_draw(uint32_t* state, const PcRollContext& c);

 private:
  Tables tables_;
  int32_t battle_ = -1;
  std::array<uint32_t, kKinds> next_ = {};
  uint32_t seen_ = 0;
};

// The recorder: a line per draw, flushed after each.
class Recorder {
 public:
  explicit Recorder(FILE* file) : file_(file) {}
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;
  void track(const PcRollContext& c);
  void before_draw(const uint32_t* state, const PcRollContext& c, uint32_t frame);

 private:
  FILE* file_ = nullptr;
  int32_t tracked_ = -1;
  std::array<uint32_t, kKinds> next_ = {};
  int32_t battle_ = -1;
  uint32_t field_ = 0;
  uint32_t create_ = 0;
  int32_t create_battle_ = -1;
};

// The draws per room in windows of 60 frames.
class Counter {
 public:
  void draw() { ++draws_; }
  // One frame: takes the draws since the last; logs a window when the room changes or the
  // window holds 60 frames.
  void frame(uint32_t room, uint32_t game_frame, bool counting);

 private:
  uint32_t draws_ = 0;
  bool open_ = false;
  uint32_t room_ = 0;
  uint32_t first_ = 0;
  uint32_t window_draws_ = 0;
  uint32_t window_frames_ = 0;
};

// The generator's step, which gives the state a draw leaves.
inline uint32_t next_state(uint32_t state) { return state * 214013u + 2531011u; }

// Starts the program's chain afresh from the environment's values (null: unset) and sets the
// generator's hook for the recorder or the replayer.
void start_from(const char* seeds, const char* record, const char* count);
// The per-frame step: the set-up on the first call, the battle tracking, and the counter
// put in front of the installed hook while smoothing runs or the count is asked for.
void frame(uint32_t game_frame);
// Forgets the chain and takes its hooks away.
void reset();

}  // namespace pc_rolls
