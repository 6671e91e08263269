// The program's chain on the generator's hook: set up from the environment on the first
// frame, the game's context, and the recorder's, replayer's and counter's hook functions.
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <string>

#include "doredo/io.hpp"
#include "pc_debug.h"
#include "pc_rolls.h"
#include "pc_smooth.h"
#include "vask/bridge/debug.h"
#include "vask/bridge/hooks.h"
#include "vask/bridge/video.h"

namespace pc_rolls {
namespace {

// What one run of the chain owns; prev is the hook that count_draw passes each draw on to.
struct Chain {
  bool started = false;
  bool counting = false;
  std::unique_ptr<Recorder> recorder;
  std::unique_ptr<Replayer> replayer;
  Counter counter;
  void (*prev)(uint32_t*) = nullptr;
};

Chain s_chain;
// Kept outside Chain so that reset does not lose the game's registered filler.
void (*s_fill)(PcRollContext*) = nullptr;

// The filler writes into a zeroed context first, then the depth counters overwrite whatever it set
// there. Without a filler the battle thread stays 0, and classify leaves every draw alone.
PcRollContext context() {
  PcRollContext c = {};
  c.room = 0xFFFFFFFFu;
  if (s_fill != nullptr) s_fill(&c);
  c.field_depth = pc_field_depth;
  c.create_depth = pc_create_depth;
  c.particle_depth = pc_anim_particle_depth;
  c.camera_depth = pc_move_camera_depth;
  return c;
}

void record_draw(uint32_t* state) {
  if (s_chain.recorder) s_chain.recorder->before_draw(state, context(), pc_vi_heartbeat);
}

void replay_draw(uint32_t* state) {
  if (s_chain.replayer) s_chain.replayer->before_draw(state, context());
}

// Counts and checks first, then hands the state to the recorder's or replayer's hook, if one was
// installed.
void count_draw(uint32_t* state) {
  s_chain.counter.draw();
  pc_smooth_check_rng_draw();
  if (s_chain.prev != nullptr) s_chain.prev(state);
}

}  // namespace

void reset() {
  // Only the chain's own functions are removed, so a hook set by other code stays. This comes
  // before the objects are freed.
  if (VaskHook_RngBeforeDraw == record_draw || VaskHook_RngBeforeDraw == replay_draw ||
      VaskHook_RngBeforeDraw == count_draw)
    VaskHook_RngBeforeDraw = nullptr;
  s_chain.recorder.reset();
  s_chain.replayer.reset();
  s_chain = Chain();
}

void start_from(const char* seeds, const char* record, const char* count) {
  reset();
  s_chain.started = true;
  // Being set is enough here, even to an empty string; the other two values must not be empty.
  if (count != nullptr) {
    s_chain.counting = true;
    fprintf(stderr, "[rngcount] VASK_RNG_COUNT: the game's random draws per room, in 60-frame windows\n");
  }
  const bool replaying = seeds != nullptr && seeds[0] != '\0';
  if (record != nullptr && record[0] != '\0' && !replaying) {
    // The "@file:" prefix is optional for recording, so "@file:out.txt" and "out.txt" name the
    // same file. Seeds need the prefix.
    const char* path = strncmp(record, "@file:", 6) == 0 ? record + 6 : record;
    FILE* file = fopen(path, "w");
    if (file == nullptr) {
      fprintf(stderr, "[rollrec] VASK_ROLL_RECORD: cannot write %s\n", path);
      return;
    }
    fputs("# VASK_ROLL_RECORD: kind battle index state_before frame state_after (pc_debug_game)\n", file);
    fflush(file);
    s_chain.recorder = std::make_unique<Recorder>(file);
    VaskHook_RngBeforeDraw = record_draw;
    fprintf(stderr, "[rollrec] VASK_ROLL_RECORD: the battle draws' states to %s\n", path);
    return;
  }
  if (record != nullptr && record[0] != '\0') {
    fprintf(stderr, "[rollrec] VASK_ROLL_RECORD ignored: VASK_ROLL_SEEDS gives this run the console's rolls\n");
  }
  if (!replaying || strncmp(seeds, "@file:", 6) != 0) return;
  std::string text;
  if (!doredo::io::read_text(seeds + 6, kFileMax, &text)) return;
  Tables tables;
  if (!parse_seeds(text.data(), text.size(), &tables)) return;
  // Both counts are taken before the tables are moved into the replayer, for the log line below.
  const int states = static_cast<int>(tables.states);
  const int slots = static_cast<int>(tables.battles.size());
  s_chain.replayer = std::make_unique<Replayer>(std::move(tables));
  VaskHook_RngBeforeDraw = replay_draw;
  fprintf(stderr, "[rollseed] VASK_ROLL_SEEDS: %d states for %d battle slots\n", states, slots);
}

void frame(uint32_t game_frame) {
  if (!s_chain.started) {
    const char* record = getenv("VASK_ROLL_RECORD");
    const char* rolls = pc_pad_record_rolls_path();
    // A set VASK_ROLL_RECORD wins over the pad record's path even when empty, and an empty one
    // records nothing.
    start_from(getenv("VASK_ROLL_SEEDS"), record != nullptr ? record : (rolls[0] != '\0' ? rolls : nullptr),
               getenv("VASK_RNG_COUNT"));
  }
  if (VaskHook_RngBeforeDraw != nullptr) {
    const PcRollContext c = context();
    // Tracking every frame lets a new battle be noticed before its first draw.
    if (s_chain.replayer) s_chain.replayer->track(c);
    if (s_chain.recorder) s_chain.recorder->track(c);
  }
  if (s_chain.counting || pc_smooth_on() != 0) {
    // Without this test a second frame would store count_draw as its own prev, and the next draw
    // would recurse without end.
    if (VaskHook_RngBeforeDraw != count_draw) {
      s_chain.prev = VaskHook_RngBeforeDraw;
      VaskHook_RngBeforeDraw = count_draw;
    }
  }
  // Called on every frame so that the pending draws are cleared; the context is built only when
  // the room is needed.
  s_chain.counter.frame(s_chain.counting ? context().room : 0, game_frame, s_chain.counting);
}

}  // namespace pc_rolls

extern "C" {

void pc_rolls_set_context(void (*fill)(PcRollContext* out)) { pc_rolls::s_fill = fill; }

void pc_rolls_frame(uint32_t game_frame) { pc_rolls::frame(game_frame); }

}  // extern "C"
