// The owner resource of a move-effect sequence (a creature's or trainer's battle model
// file): where its model archive, particle bank, motion table and colour block lie, and
// the motion records as the sequences use them. Read once here for the game's owners and
// for any tool, over a byte span of known length; every part must fit inside it.
#pragma once

#include <stdint.h>

#include "vask/wzx_format.hpp"

namespace vask::wzx {

// The shiny colouring of an owner: the source channel of red, green, blue and alpha, and a
// modulation colour (127 is neutral in every channel).
struct Colours {
  int32_t swap[4] = {0, 1, 2, 3};
  uint8_t modulation[4] = {127, 127, 127, 127};  // red, green, blue, alpha
  bool swap_needed = false;
  bool modulation_needed = false;
};

struct Owner {
  int32_t model_size = 0;
  int32_t bank_size = 0;
  uint16_t motion_count = 0;
  int32_t size_class = 0;
  int32_t version = 0;
  uint32_t colour_word = 0;
  int16_t motions[3] = {-1, -1, -1};  // first, second, third; -1 when absent
  int64_t model_at = 0;
  int64_t bank_at = 0;  // 0 without a bank
  int64_t table_at = 0;
  bool has_colours = false;
  int64_t colours_at = 0;
  Colours colours;
};

enum class OwnerRead : int32_t { ok = 0, no_model, does_not_fit };

// Reads the owner resource; refuses it when it has no model archive or when a part passes
// the end of the data.
OwnerRead read_owner(const Span& s, Owner& out);
const char* owner_read_text(OwnerRead r);

// One motion record as the sequences hold it (212 bytes in the game): the key times in
// ticks, the attach-part block, and the tracks with a first track (kind 1, value 0) in
// front of the stored ones.
struct Motion {
  int32_t count_a = 0;  // key times taken, 0 to 16
  int32_t count_b = 0;  // tracks, 1 to 9 (the first one included)
  int32_t word = 0;
  int32_t values[16] = {};  // key times past count_a are 0
  int32_t block[16] = {};
  int32_t tracks[9][2] = {};
};
static_assert(sizeof(Motion) == 212);

constexpr int64_t kMotionRecordSize = 208;

// Reads record `index` of the owner's table (0 <= index < motion count) with its key times
// scaled to the video rate. A count above its room is clamped: 16 key times, 8 stored
// tracks.
void read_motion(const Span& s, const Owner& o, int32_t index, int32_t rate, Motion& out);

// The slot a sequence header names, fixed against the owner's motion count: slot 11 is 0
// for an owner of at most 10 motions, a slot from 12 to 15 beyond the count is 1, and a
// slot that still has no record (negative, or at or past the count) is 0.
int32_t fix_slot(int32_t slot, int32_t motion_count);

}  // namespace vask::wzx
