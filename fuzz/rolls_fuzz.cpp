// Fuzz target: the random draws' replay file and the replayer over it. The tables never hold
// a battle past the highest number, and draws of every kind walk them without leaving them.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <utility>

#include "pc_rolls.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pc_rolls::Tables tables;
  if (!pc_rolls::parse_seeds(reinterpret_cast<const char*>(data), size, &tables)) return 0;
  if (tables.battles.size() > size_t{pc_rolls::kBattleMax} + 1) abort();
  size_t states = 0;
  for (const auto& slot : tables.battles)
    for (const auto& list : slot) states += list.size();
  if (states != tables.states) abort();
  const int32_t battles = static_cast<int32_t>(tables.battles.size());
  pc_rolls::Replayer replay(std::move(tables));
  PcRollContext c = {};
  c.battle_thread = 1;
  for (int32_t battle = 0; battle <= battles && battle < 8; ++battle) {
    c.battle_serial = battle;
    for (int draw = 0; draw < 64; ++draw) {
      c.active_thread = (draw & 1) != 0 ? 1 : 2;
      c.idle_camera_depth = (draw & 2) != 0 ? 1 : 0;
      c.camera_depth = (draw & 4) != 0 ? 1 : 0;
      uint32_t state = static_cast<uint32_t>(draw);
      replay.before_draw(&state, c);
    }
  }
  return 0;
}
