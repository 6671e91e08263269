// The frame-length replay's start from the environment, its hooks in the engine's
// end-of-frame wait and its answers to the room entries and the disc-read trace.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <utility>

#include "doredo/io.hpp"
#include "pc_debug.h"
#include "pc_frame_times.h"
#include "pelorin/vi.h"
#include "vask/bridge/hooks.h"

namespace pc_frame_times {
namespace {

// The environment's values choose between two modes: a loaded table makes the hooks ask the one
// shared Replay for each frame's wait, while without a table a fixed count in s_test_retraces may
// answer for every frame. start_from clears the hooks, resets the replay, and sets hooks again
// only once their data is in place. The C entries at the end reach the same Replay, adding the
// current retrace count where it is needed and turning bool into 1 or 0.
uint32_t s_test_retraces = 0;

// The prefix is optional: "@file:a.txt" and "a.txt" both give "a.txt". The result points into the
// argument and lives no longer than it does.
const char* without_file_prefix(const char* value) { return strncmp(value, "@file:", 6) == 0 ? value + 6 : value; }

int test_retraces() { return static_cast<int>(s_test_retraces); }
int replay_retraces() { return static_cast<int>(shared().next(VIGetRetraceCount())); }
int replay_step() { return static_cast<int>(shared().step()); }
int replay_skip() { return shared().skip() ? 1 : 0; }

}  // namespace

Replay& shared() {
  static Replay replay;
  return replay;
}

void start_from(const char* frames, const char* test, const char* log, const char* rng, const char* rooms) {
  // Cleared before anything can return early, so that a restart which finds nothing to load leaves
  // no hook of the previous start behind.
  VaskHook_FrameRetraces = nullptr;
  VaskHook_FrameStep = nullptr;
  VaskHook_FrameSkipWait = nullptr;
  Replay& replay = shared();
  replay = Replay();
  if (frames == nullptr || frames[0] == '\0') {
    char* end = nullptr;
    const unsigned long n = test != nullptr ? strtoul(test, &end, 10) : 0;
    // The whole text must be a number from 2 to 600: "30" passes, "30x" and "1" do not, and "-5"
    // wraps to a huge value that fails the upper bound.
    if (test != nullptr && end != test && *end == '\0' && n > 1 && n <= 600) {
      s_test_retraces = static_cast<uint32_t>(n);
      VaskHook_FrameRetraces = test_retraces;
      fprintf(stderr, "[frame_times] VASK_TEST_FRAME_RETRACES: every game frame lasts at least %u retraces\n",
              s_test_retraces);
    }
    return;
  }
  const char* path = without_file_prefix(frames);
  std::string text;
  if (!doredo::io::read_text(path, kFileMax, &text)) {
    fprintf(stderr, "[frame_times] cannot open '%s'\n", path);
    return;
  }
  replay.load(parse_lines(text.data(), text.size()));
  if (log != nullptr) {
    // Text without a number reads as 0, which leaves the log length at the 0 of the fresh replay.
    const long n = strtol(log, nullptr, 10);
    if (n > 0) replay.set_log_frames(static_cast<uint32_t>(n));
  }
  VaskHook_FrameRetraces = replay_retraces;
  const bool steps = replay.has_steps();
  if (steps) {
    VaskHook_FrameStep = replay_step;
    VaskHook_FrameSkipWait = replay_skip;
  }
  fprintf(stderr, "[frame_times] %d room entries from %s (replay mode: the console's frame timing%s)\n",
          static_cast<int>(replay.line_count()), path, steps ? ", with its logic passes" : "");
  if (rng == nullptr || rng[0] == '\0') return;
  const char* rng_path = without_file_prefix(rng);
  // The buffer can be reused because the parsed lines hold numbers only and nothing that points
  // into the text.
  if (!doredo::io::read_text(rng_path, kFileMax, &text)) {
    fprintf(stderr, "[rngframes] cannot open '%s'\n", rng_path);
    return;
  }
  std::vector<std::vector<State>> states = parse_states(text.data(), text.size());
  // Taken before the move, after which the vector's size can no longer be relied on.
  const int count = static_cast<int>(states.size());
  replay.load_states(std::move(states), rooms);
  fprintf(stderr, "[rngframes] %d room entries (%s); the frame lengths have %d%s\n", count,
          rooms != nullptr ? rooms : "every room", static_cast<int>(replay.line_count()),
          count != static_cast<int>(replay.line_count()) ? ": MISMATCH, the states won't line up" : "");
}


}  // namespace pc_frame_times

extern "C" {

// Only the first call reads the environment; later ones return without disturbing a replay in
// progress.
void pc_frame_times_init(void) {
  static bool started = false;
  if (started) return;
  started = true;
  pc_frame_times::start_from(getenv("VASK_REPLAY_FRAMES"), getenv("VASK_TEST_FRAME_RETRACES"),
                             getenv("VASK_FRAME_TIMES_LOG"), getenv("VASK_REPLAY_RNG"),
                             getenv("VASK_REPLAY_RNG_ROOMS"));
}

void pc_frame_times_room_entered(uint32_t room) { pc_frame_times::shared().room_entered(room, VIGetRetraceCount()); }

int pc_frame_times_seek(uint32_t frame, int32_t* previous) {
  return pc_frame_times::shared().seek(frame, previous) ? 1 : 0;
}

int pc_frame_times_frame_of_vi(int line, uint32_t retrace_offset, int32_t* frame) {
  return pc_frame_times::shared().frame_of_vi(line, retrace_offset, frame) ? 1 : 0;
}

int pc_frame_times_start_of(int line, uint32_t frame, int32_t* retrace) {
  return pc_frame_times::shared().start_of(line, frame, retrace) ? 1 : 0;
}

}  // extern "C"
