// The points of a playing sequence that the battle waits for (its lead-in, hit and key
// points and its end), chosen by the sequence's part and the owner's motion slot, and the
// size factors of what sequences show. Pure, so the battle's waits and the tests agree.
#pragma once

#include <stdint.h>

namespace seq {

// Motion slots fall in three groups: attack (1-7, 12-15, 17 and above), damage (8-10) and
// neutral (0, 11, 16).
enum class SlotGroup { attack, damage, neutral };
SlotGroup slot_group(int32_t slot);

// The time of time type `type` for a sequence of `part` on motion slot `slot`, whose motion
// record has the key times `keys` (16) and whose lead-in is `start_offset`. `line` gets
// the log line the request makes, or null.
int32_t waza_time(int32_t part, int32_t slot, const int32_t* keys, int32_t start_offset, uint32_t type,
                  const char** line);

// The size-class factor of an owner (also the aura and stop particles' scale).
float size_scale(int32_t size_class);
// The uniform scale of a sequence's models, particles and effects: the size-class factor
// times a factor of a few sequence ids and parts.
float effect_scale(int32_t size_class, uint32_t id, int32_t part);

}  // namespace seq
