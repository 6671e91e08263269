// The bag's option lists changed item by item (READ, CHECK, no USE, TOSS added, from the
// item data and game/item_menu.ini) and the LEARNED label of a TM's party list. The
// handlers are reached through the game's bag hooks; they are here for the tests.
#pragma once

#include <stdint.h>

#include "pelorin/types.h"

namespace pc_bag {

// One entry of the game's option list, in the game's own layout.
struct Option {
  u32 label;  // message key of its text
  u32 callback;  // 32-bit address of the game function it runs
  u32 flags;  // the game's flag word; 0 for added options
};
static_assert(sizeof(Option) == 12, "the game's option entry");

constexpr u32 kKeyRead = 0xFFF00040;
constexpr u32 kKeyCheck = 0xFFF00041;
constexpr u32 kKeyLearned = 0xFFF00042;
constexpr u32 kKeyCheckText = 0xFFF00043;
constexpr u32 kKeyAble = 11108;

// The bag's option list for an item just built: the new count.
s32 bag_options(void* options, s32 count, s32 capacity, s32 page, s32 mode, u16 item);
// The party list's label for a TM: LEARNED for a creature that knows the move already.
u32 tm_label(u32 key, void* creature, u16 item);
// The 32-bit address of the CHECK option's function (0 where it lies beyond 32 bits).
u32 check_option_addr(void);

// Using an item again (pc_bag_tweaks_reuse.cpp): after a USE or GIVE, whether to run it
// again on *row; the party list kept open between uses; the party list's first slot; the
// TM question skipped once after a refusal; what a taught TM consumes; the scent list's
// order and first row, and the scent used last.
s32 item_use_again(s32 kind, u16 item, s32 page, s32 slot, s32 result, s32* row);
s32 party_list_hold(s32 step, s32 slot);
s32 party_cursor_start(s32 mode, u16 item);
int tm_skip_ask(uint16_t item);
int tm_used_count(uint16_t item, int count);
s32 scent_list_open(u16* ids, s32 count);
void scent_used(u16 item, s32 slot);

// Forgets the read file and the made labels (tests).
void reset(void);
// Forgets the repeat loop and the scent memory (tests).
void reset_reuse(void);

}  // namespace pc_bag

extern "C" {
// The CHECK option the game runs: shows the item's description and uses nothing (3).
s32 pc_bag_check_option(s32 page, s32 row, s32* out);
}
