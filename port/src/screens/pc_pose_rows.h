// Poses after a Continue from a stored spot: the first room is entered as a plain room, so
// the characters a story script would have placed stand where the room's setup puts them;
// once that room's entry has finished, the matching rows of game/pose_rows.ini place them.
// The handlers are here for the tests.
#pragma once

#include <stdint.h>

#include "pelorin/types.h"
#include "vask/bridge/hooks.h"

namespace pc_pose_rows {

s32 continue_spot(VaskFieldSpot* out);
void entry_done(uint32_t room, uint32_t depth);
// The room a Continue from a spot armed (0: none).
uint32_t armed_room(void);
// Forgets the rows read and the armed room (tests); the previous handlers stay.
void reset(void);

}  // namespace pc_pose_rows
