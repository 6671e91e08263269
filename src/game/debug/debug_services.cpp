/*
 * Adapts the game's own calls to the debug interface's function table and hands that table over at
 * registration. Entries that take a flag, item or pointer check it first, then answer 1 for done
 * and 0 for refused. pc_debug_game_register also reads two environment variables into the hook
 * globals, turning the seed's text into a number with pc_debug_game_seed_of.
 */
#include "debug/debug_services.h"

#include "debug/debug_game_records.h"

#include <stdlib.h>

#include "battle/battle.h"
#include "battle/fight_main.h"
#include "field/floor.h"
#include "kpl/mtx.h"
#include "records/flags.h"
#include "records/savedata.h"
#include "vask/bridge/hooks.h"

namespace {

int warp(PcDebugU32 room, PcDebugU32 entry) {
  floorLink(room, entry);
  return 1;
}

int set_flag(PcDebugU32 flag, PcDebugU32 value) {
  if (flag > PC_DEBUG_FLAG_MAX) return 0;
  _flagSet(flag, value);
  return 1;
}

int get_flag(PcDebugU32 flag, PcDebugU32* value) {
  if (flag > PC_DEBUG_FLAG_MAX || value == nullptr) return 0;
  *value = std082_flagGetValue(flag);
  return 1;
}

int give_item(PcDebugU32 item, PcDebugU32 count) {
  // These limits also keep the casts to 16 bits below from cutting the numbers.
  if (item < 1 || item > 65535 || count < 1 || count > 999) return 0;
  // The current save's bag; without a save the add answers below 0.
  const s32 result = heroItemAddItemDataId(nullptr, static_cast<u16>(item), static_cast<u16>(count), -1);
  // A result equal to the count is refused too: for a count of 5, results 0 to 4 give 1, while 5
  // and -1 give 0.
  return result >= 0 && static_cast<PcDebugU32>(result) < count ? 1 : 0;
}

int set_rng_seed(PcDebugU32 seed) {
  if (lbl_80478C94 == nullptr) return 0;
  *lbl_80478C94 = seed;
  return 1;
}

int get_rng_state(PcDebugU32* state) {
  if (lbl_80478C94 == nullptr || state == nullptr) return 0;
  *state = *lbl_80478C94;
  return 1;
}

int skip_movies(int on) {
  VaskHook_SkipMovies = on != 0 ? 1 : 0;
  return 1;
}

PcDebugU32 current_room() { return std092_getCurrentRoomID(); }

// Rooms have no names here.
const char* room_name(PcDebugU32) { return nullptr; }

// 0 stands for no battle, and a kind is cut to its low 16 bits.
PcDebugU32 battle_number() { return fightIsBattleActive() != 0 ? fightGetFloorKind() & 0xFFFFu : 0; }

// The entries are matched by position, so an unprovided one keeps its place as null.
const PcDebugApi kTable = {
    warp,
    set_flag,
    get_flag,
    give_item,
    pc_debug_game_give_vexlorn,
    nullptr,  // set_team: not provided
    nullptr,  // battle_result: not provided
    set_rng_seed,
    skip_movies,
    pc_debug_game_checkpoint_save,
    pc_debug_game_checkpoint_load,
    current_room,
    pc_debug_game_fight_start,
    room_name,
    battle_number,
    get_rng_state,
    pc_debug_game_set_npc,
};

int digit_of(char c, int base) {
  int d = -1;
  if (c >= '0' && c <= '9') d = c - '0';
  else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
  return d < base ? d : -1;
}

}  // namespace

extern "C" {

const PcDebugApi* pc_debug_game_table(void) { return &kTable; }

// Reading stops at the first character that is no digit of the base: "0x1F" gives 31, "12ab" gives
// 12, "abc" gives 0. Larger numbers wrap at 32 bits.
uint32_t pc_debug_game_seed_of(const char* text) {
  if (text == nullptr) return 0;
  int base = 10;
  const char* p = text;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    base = 16;
    p += 2;
  }
  uint32_t value = 0;
  for (int n = 0; n < 64; ++n, ++p) {
    const int d = digit_of(*p, base);
    if (d < 0) break;
    value = value * static_cast<uint32_t>(base) + static_cast<uint32_t>(d);
  }
  return value;
}

void pc_debug_game_register(void) {
  pc_debug_register(&kTable);
  pc_debug_game_install_hooks();
  // Being set is enough: even "0" or an empty value skips the movies.
  if (getenv("VASK_SKIP_MOVIES") != nullptr) VaskHook_SkipMovies = 1;
  const char* seed = getenv("VASK_RNG_SEED");
  if (seed != nullptr && seed[0] != '\0') {
    VaskHook_FixedRngSeed = pc_debug_game_seed_of(seed);
    // The separate mark lets 0 be a fixed seed.
    VaskHook_FixedRngSeedSet = 1;
  }
}

}  // extern "C"
