// game/pose_rows.ini, the poses a Continue from a stored spot gives the characters of its
// first room: read apart from the hooks so that the fuzz target and the tests reach it. The
// file is the player's or a mod's; a row that can't be read whole is left out.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <string_view>
#include <vector>

namespace pc_pose_rows {

struct Cond {
  int32_t flag = 0;  // story flag id, 0 to 65535
  uint32_t value = 0;
};

struct Row {
  std::string id;
  uint32_t room = 0;
  std::vector<Cond> when;
  uint32_t group = 0, index = 0;
  bool havePerson = false, havePosition = false;
  int32_t anim = -1;
  int32_t loop = 1;
  float x = 0, y = 0, z = 0;
  bool keepFacing = true;
  float facing = 0;
  int32_t look = -1;  // -1 as the setup left it, 0 still, 1 following the player
};

// A file holds at most this many rows, and a row this many conditions.
constexpr size_t kMaxRows = 1024;
constexpr size_t kMaxConds = 64;

// The complete rows of the file's text in file order, each left-out row logged.
std::vector<Row> read_rows(std::string_view text);

}  // namespace pc_pose_rows
