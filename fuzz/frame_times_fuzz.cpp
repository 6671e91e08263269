// Fuzz target: the frame-length and random-state files and the replay over what they give.
// The data is read as both files; the replay then walks the first line's room for a bounded
// number of frames, seeks and answers the disc trace's places. No line may hold more runs
// than its longest text allows.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "pc_frame_times.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  std::vector<pc_frame_times::Line> lines = pc_frame_times::parse_lines(text, size);
  std::vector<std::vector<pc_frame_times::State>> states = pc_frame_times::parse_states(text, size);
  for (const pc_frame_times::Line& line : lines)
    if (line.runs.size() > pc_frame_times::kLineMax / 4) abort();
  if (lines.empty()) return 0;
  const uint32_t room = lines[0].room;
  pc_frame_times::Replay replay;
  replay.load(std::move(lines));
  replay.load_states(std::move(states), size > 0 && data[0] == '0' ? "0x1,2" : nullptr);
  uint32_t now = 0;
  replay.room_entered(room, now);
  for (uint32_t frame = 0; frame < 300; ++frame) {
    (void)replay.skip();
    now += 1 + replay.next(now);
    (void)replay.step();
    int32_t at = 0, retrace = 0;
    if (replay.frame_of_vi(0, frame * 3, &at)) (void)replay.start_of(0, static_cast<uint32_t>(at), &retrace);
  }
  int32_t previous = 0;
  (void)replay.seek(size, &previous);
  (void)replay.next(now);
  return 0;
}
