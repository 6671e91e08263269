// Fuzz target: the PC MENU spot line of a slot's slot.ini, which the player may edit: a
// line that reads gives a room other than 0 and finite coordinates, and writing the spot
// again reads back the same spot.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "pc_field_spot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  char digest[41];
  VaskFieldSpot spot{};
  if (pc_field_menu::spot_parse(line.c_str(), digest, &spot) == 0) return 0;
  if (spot.room == 0 || !std::isfinite(spot.x) || !std::isfinite(spot.y) || !std::isfinite(spot.z)) __builtin_trap();
  const std::string again = pc_field_menu::spot_line(digest, spot);
  char digest2[41];
  VaskFieldSpot back{};
  if (pc_field_menu::spot_parse(again.c_str(), digest2, &back) != 1) __builtin_trap();
  if (std::strcmp(digest, digest2) != 0 || std::memcmp(&spot, &back, sizeof spot) != 0) __builtin_trap();
  return 0;
}
