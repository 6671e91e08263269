// The PC MENU spot line, written and read back exactly.
#include "pc_field_spot.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

namespace pc_field_menu {

std::string spot_line(const char* digest, const VaskFieldSpot& s) {
  char line[kSpotLineMax + 1];
  // Nine significant digits are enough for a float to come back bit for bit: 0.1f is written as
  // 0.100000001.
  snprintf(line, sizeof line, "%s %X %X %u %.9g %.9g %.9g %d", digest != nullptr ? digest : "", unsigned(s.room),
           unsigned(s.previousRoom), unsigned(s.entry), double(s.x), double(s.y), double(s.z), int(s.facingDegrees));
  return line;
}

int spot_parse(const char* line, char digest[41], VaskFieldSpot* spot) {
  if (line == nullptr || digest == nullptr || spot == nullptr) return 0;
  if (strnlen(line, kSpotLineMax + 1) > kSpotLineMax) return 0;
  char d[41] = "";
  unsigned room = 0, prev = 0, entry = 0;
  float x = 0, y = 0, z = 0;
  int facing = 0;
  // The width of 40 leaves the last of the 41 bytes for the terminator. A line with a field
  // missing converts fewer than eight and is refused.
  if (sscanf(line, "%40s %X %X %u %f %f %f %d", d, &room, &prev, &entry, &x, &y, &z, &facing) != 8) return 0;
  // "%f" also reads "nan" and "inf", so the coordinates are checked for being finite.
  if (strlen(d) != 40 || room == 0 || !isfinite(x) || !isfinite(y) || !isfinite(z)) return 0;
  for (const char* p = d; *p != 0; ++p) {
    if (!((*p >= '0' && *p <= '9') || (*p >= 'a' && *p <= 'f'))) return 0;
  }
  // The caller's digest and spot are written after the last check, so a refused line leaves them
  // untouched.
  memcpy(digest, d, 41);
  *spot = VaskFieldSpot{room, prev, entry, x, y, z, facing};
  return 1;
}

}  // namespace pc_field_menu
