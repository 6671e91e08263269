// Fuzz target: game/pose_rows.ini as a player or a mod writes it: every kept row is
// complete (a room, conditions within their bound, a person and a position), and the rows
// stay within theirs.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pc_pose_rows_ini.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto rows = pc_pose_rows::read_rows(std::string_view(reinterpret_cast<const char*>(data), size));
  if (rows.size() > pc_pose_rows::kMaxRows) __builtin_trap();
  for (const pc_pose_rows::Row& r : rows) {
    if (r.room == 0 || r.when.empty() || r.when.size() > pc_pose_rows::kMaxConds) __builtin_trap();
    if (!r.havePerson || !r.havePosition || r.look < -1 || r.look > 1) __builtin_trap();
    for (const pc_pose_rows::Cond& c : r.when) {
      if (c.flag < 0 || c.flag > 0xFFFF) __builtin_trap();
    }
  }
  return 0;
}
