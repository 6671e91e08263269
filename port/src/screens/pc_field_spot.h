// The PC MENU return spot as it is kept beside a save (the `spot` value of the slot's
// slot.ini): the save file's SHA-1 it belongs to, the room, previous room, entry, the
// hero's position and facing. The line is the player's file: its reader checks it whole.
#pragma once

#include <stddef.h>

#include <string>

#include "vask/bridge/hooks.h"

namespace pc_field_menu {

constexpr size_t kSpotLineMax = 199;

// The line of a spot and the save's digest (40 lower-case hexadecimal digits).
std::string spot_line(const char* digest, const VaskFieldSpot& spot);
// 1 with digest (41 bytes) and spot filled when the line holds all eight fields, a digest
// of 40 hexadecimal digits, finite coordinates and a room other than 0; else 0.
int spot_parse(const char* line, char digest[41], VaskFieldSpot* spot);

}  // namespace pc_field_menu
