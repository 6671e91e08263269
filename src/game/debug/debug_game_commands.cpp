// The toolkit's commands that only the game can carry out, over its own records: a creature
// made to order, the hero's name, the battle mode's course, a party creature's moves, a
// battling creature's move, the open windows' cursors and the frame-time replay's position. Every number is checked
// against its range before a record is touched; a bad command changes nothing.
#include "debug/debug_game_commands.h"

#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "battle/fight_floor.h"
#include "battle/fight_main.h"
#include "battle/fight_vexlorn.h"
#include "field/floor.h"
#include "kx/kx_uses.h"
#include "menu/window.h"
#include "records/mail_memo.h"
#include "records/savedata.h"
#include "records/vexlorn.h"
#include "records/vexlorn_grow.h"

extern "C" {

// Matches the first word of a split command line against a table and runs its handler, which gets
// the whole line and returns 1 when done or 0 when refused. Handlers that write creatures read
// their numbers as longs and test them before narrowing, then work through the save's hero or the
// running battle. This pointer is the one handler supplied from outside; its null start is a
// constant initializer, so it cannot overwrite a value stored by a constructor before main.
int (*dbgGameBlinkCommand)(int count, char** words) = nullptr;

// The whole word must be a number: "12a" and "" give 0 and leave *out as it was. Base 0 lets the
// prefix choose the radix, so "0x10" is 16 and "010" is 8.
int dbgGameWordNumber(const char* word, long* out) {
  if (word == nullptr || word[0] == '\0') return 0;
  char* end = nullptr;
  const long value = strtol(word, &end, 0);
  if (end == word || *end != '\0') return 0;
  *out = value;
  return 1;
}

}  // extern "C"

namespace {

constexpr int kPartySlots = 6;
constexpr int kMostWindows = 64;
constexpr int kPersonalityTries = 64;
constexpr u32 kMostSpecies = 412;
constexpr u32 kCreatureName = 10;

// The cursor's bytes in a window record, as the window system lays them out.
static_assert(offsetof(WindowWork, cursor) == 148, "the window cursor's place");
static_assert(offsetof(WindowWork, previousCursor) == 150, "the previous cursor's place");

bool number_of(const char* word, long* out) { return dbgGameWordNumber(word, out) != 0; }

void* hero_of_save() { return savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr()); }

int give_full(int count, char** words) {
  long v[8] = {};
  // Nine words are the command itself and its eight numbers; the loop stops at the first one that
  // does not read.
  bool read = count >= 9;
  for (int i = 0; read && i < 8; ++i) read = number_of(words[1 + i], &v[i]);
  if (!read) {
    printf("[debug] givefull: give SPECIES LEVEL SEX(0 male, 1 female, -1 any) ABILITY(0/1) M1 M2 M3 M4\n");
    return 0;
  }
  void* hero = hero_of_save();
  // The ranges are tested on the longs because the casts below would hide a bad value: level 300
  // would become 44 as a u8.
  if (v[0] < 1 || v[0] > long(kMostSpecies) || v[1] < 1 || v[1] > 100 || v[2] < -1 || v[2] > 1 || v[3] < 0 ||
      v[3] > 1 || hero == nullptr) {
    return 0;
  }
  for (int i = 4; i < 8; ++i) {
    if (v[i] < 0 || v[i] > 0xFFFF) return 0;
  }
  // Work records below 4 GB: the creature routers hand out their fields' console addresses.
  alignas(8) static Vexlorn work;
  alignas(4) static u8 stamp[4];
  memset(stamp, 0, sizeof stamp);
  gamedataAttestCreate(stamp, 9, 3, static_cast<u8>(gamedataGetStatus(nullptr, 4)),
                       static_cast<u8>(gamedataGetStatus(nullptr, 5)));
  vexlornCreate(&work, static_cast<u16>(v[0]), static_cast<u8>(v[1]), stamp);
  for (u32 slot = 0; slot < 4; ++slot) vexlornWazaCreate(&work, slot, static_cast<u16>(v[4 + slot]));
  const u32 trainer = heroGetStatus(hero, 2, 0);
  u32 personality = 0;
  bool found = false;
  // The ability slot must equal the lowest bit of the personality, so values are drawn until the
  // parity fits. For ability 1 an even value is drawn again, up to 64 times.
  for (int t = 0; t < kPersonalityTries && !found; ++t) {
    personality = vexlornCreateRndFit(&work, static_cast<s8>(v[2]), -1, 0, trainer);
    found = (personality & 1u) == static_cast<u32>(v[3]);
  }
  // Giving up here leaves the save alone, since only the static work record has been filled so
  // far.
  if (!found) return 0;
  vexlornSetStatus(&work, 0, 111, 0, personality);
  vexlornSetStatus(&work, 0, 183, 0, static_cast<u32>(v[3]));
  // Runs after the personality is stored, so that the stats are reset with the final value in the
  // record.
  vexlornResetBasisStatus(&work);
  memoDataSet(nullptr, &work);
  const s32 result = heroCatchVexlorn(hero, &work, std092_getCurrentRoomID(), 4, 1);
  printf("[debug] givefull %u Lv %u: PV 0x%08X (nature %u), ability slot %u, %s (result %d)\n",
         static_cast<unsigned>(v[0]), static_cast<unsigned>(v[1]), personality, personality % 25,
         static_cast<unsigned>(v[3]),
         result >= 0    ? "in the party"
         : result == -1 ? "in the PC box"
                        : "no room",
         static_cast<int>(result));
  // A creature sent to the PC box (-1) counts as given; only -2 reports failure.
  return result != -2 ? 1 : 0;
}

int rename_hero(int count, char** words) {
  void* hero = hero_of_save();
  if (count < 2 || hero == nullptr) return 0;
  const size_t length = strlen(words[1]);
  if (length < 1 || length > kCreatureName) return 0;
  // Game text: 16-bit characters, high byte first, ending in 0; below 4 GB for the routers.
  alignas(2) static u8 name[(kCreatureName + 1) * 2];
  memset(name, 0, sizeof name);
  // Only the low byte is filled, so 'A' becomes 00 41. The buffer has room for eleven characters,
  // which leaves a zero one after a name of ten.
  for (size_t i = 0; i < length; ++i) name[i * 2 + 1] = static_cast<u8>(words[1][i]);
  const u32 address = kx_addr32(name, __FILE__, __LINE__);
  heroSetStatus(hero, 1, address);
  const u32 trainer = heroGetStatus(hero, 2, 0);
  for (int slot = 0; slot < kPartySlots; ++slot) {
    Vexlorn* creature = heroBiosGetVexlornPtr(hero, static_cast<u32>(slot));
    if (creature == nullptr || vexlornGetStatus(creature, 0, 110, 0) == 0) continue;
    // The new name goes only to creatures whose trainer number matches the hero's; others in the
    // party keep the name they carry.
    if (vexlornGetStatus(creature, 0, 117, 0) == trainer) vexlornSetStatus(creature, 0, 118, 0, address);
  }
  return 1;
}

int battle_mode_course(int count, char** words) {
  long course = 0;
  long mode = 0;
  if (count < 2 || !number_of(words[1], &course)) return 0;
  // The mode is optional: if the third word is absent or not a number, only the course is written
  // and the command still succeeds.
  const bool with_mode = count >= 3 && number_of(words[2], &mode);
  u32* section = kx_ptr<u32>(savedataGetStatus(nullptr, 14));
  if (section == nullptr) return 0;
  section[3] = static_cast<u32>(static_cast<s32>(course));
  if (with_mode) section[0] = static_cast<u32>(mode);
  return 1;
}

int set_moves(int count, char** words) {
  long v[5] = {};
  bool read = count >= 6;
  for (int i = 0; read && i < 5; ++i) read = number_of(words[1 + i], &v[i]);
  if (!read) {
    printf("[debug] moves: give PARTYSLOT M1 M2 M3 M4\n");
    return 0;
  }
  void* hero = hero_of_save();
  if (hero == nullptr || v[0] < 0) return 0;
  for (int i = 1; i < 5; ++i) {
    if (v[i] < 0 || v[i] > 0xFFFF) return 0;
  }
  Vexlorn* creature = nullptr;
  // Numbers 0 to 5 are party slots, and from 6 up they are species, so species 1 to 5 can be
  // reached only by slot.
  if (v[0] < kPartySlots) {
    creature = heroBiosGetVexlornPtr(hero, static_cast<u32>(v[0]));
  } else {
    // A larger number names a species: its first creature in the party.
    for (int slot = 0; slot < kPartySlots && creature == nullptr; ++slot) {
      Vexlorn* c = heroBiosGetVexlornPtr(hero, static_cast<u32>(slot));
      if (c != nullptr && vexlornGetStatus(c, 0, 110, 0) == static_cast<u32>(v[0])) creature = c;
    }
  }
  // Covers an empty slot as well as a species that is not in the party.
  if (creature == nullptr || vexlornGetStatus(creature, 0, 110, 0) == 0) return 0;
  for (u32 slot = 0; slot < 4; ++slot) vexlornWazaCreate(creature, slot, static_cast<u16>(v[1 + slot]));
  return 1;
}

// Finds the first entry in use with this id; entries whose state is 0 are passed over even if an
// old id is still in them.
WindowWork* open_window(s32 id) {
  WindowWork* slots = kx_ptr<WindowWork>(winSysWork.works);
  if (slots == nullptr) return nullptr;
  const int count = winSysWork.count < kMostWindows ? winSysWork.count : kMostWindows;
  for (int i = 0; i < count; ++i) {
    if (slots[i].state != 0 && slots[i].id == id) return &slots[i];
  }
  return nullptr;
}

// Takes ID:OFFSET or ID:BASE:OFFSET words. "5:2" sets offset 2 in window 5, and "5:10:2" also sets
// base 10. Words without a colon are skipped and not counted.
int move_cursors(int count, char** words) {
  int asked = 0;
  int found = 0;
  int changed = 0;
  for (int i = 1; i < count; ++i) {
    long part[3] = {};
    int parts = 0;
    const char* at = words[i];
    if (strchr(at, ':') == nullptr) continue;
    char piece[64];
    snprintf(piece, sizeof piece, "%s", at);
    bool read = true;
    for (char* p = strtok(piece, ":"); p != nullptr && read; p = strtok(nullptr, ":")) {
      // The count is tested first, so a fourth piece marks the word as unreadable instead of
      // writing past part.
      read = parts < 3 && number_of(p, &part[parts]);
      ++parts;
    }
    ++asked;
    // The word is already counted in asked, so a malformed one makes the command return 0 even if
    // the others succeed.
    if (!read || parts < 2) continue;
    WindowWork* window = open_window(static_cast<s32>(part[0]));
    if (window == nullptr) continue;
    ++found;
    const long position = parts == 3 ? part[2] : part[1];
    if (parts == 3 && window->cursor.base != static_cast<s8>(part[1])) {
      window->cursor.base = static_cast<s8>(part[1]);
      ++changed;
    }
    if (window->cursor.offset != static_cast<s8>(position)) {
      // The old offset must be saved before it is overwritten. A change of base leaves
      // previousCursor alone.
      window->previousCursor.offset = window->cursor.offset;
      window->cursor.offset = static_cast<s8>(position);
      ++changed;
    }
  }
  printf("[debug] cursor: %d of %d windows found, %d changed\n", found, asked, changed);
  // A window already at the wanted position counts as found, so repeating a command succeeds with
  // 0 changed.
  return found == asked ? 1 : 0;
}

// "blink" lives with the sequence owners' bytes (debug_game_blink.cpp), which set it before
// main: the other commands do not pull the sequence system into every program that links them.
int run_blink(int count, char** words) {
  if (dbgGameBlinkCommand != nullptr) return dbgGameBlinkCommand(count, words);
  // With no handler set, each word after the command counts as an owner asked for, and the command
  // fails.
  printf("[debug] blink: 0 of %d owners set\n", count > 1 ? count - 1 : 0);
  return 0;
}

int frame_at(int count, char** words) {
  long frame = 0;
  if (count < 2 || !number_of(words[1], &frame) || frame < 0 || frame > 0x7FFFFFFF) {
    printf("[debug] frameat: give the frame index\n");
    return 0;
  }
  // If the seek leaves this untouched, the report shows 4294967295, which is -1 printed as
  // unsigned.
  int32_t was = -1;
  const int done = pc_frame_times_seek(static_cast<uint32_t>(frame), &was);
  printf("[debug] frameat %s: %s (was frame %lu)\n", words[1], done != 0 ? "ok" : "refused",
         static_cast<unsigned long>(static_cast<uint32_t>(was)));
  return done != 0 ? 1 : 0;
}

// The battlefield's creatures counted in the floor's own visiting order, the wanted one kept.
struct FightPick {
  u32 wanted;
  u32 count;
  FightOutVexlorn* found;
};

// Returns 1 to go on and 0 once the creature is found. With wanted 2, two visits raise count to 2
// and the third creature is kept; if there are fewer, found stays null.
u32 pick_step(FightOutVexlorn* creature, u32, void* work) {
  FightPick* pick = static_cast<FightPick*>(work);
  if (pick->count == pick->wanted) {
    pick->found = creature;
    return 0;
  }
  ++pick->count;
  return 1;
}

int fight_move(int count, char** words) {
  // The -1 stands for "no PP given" and leaves the PP as vexlornWazaCreate set it.
  long v[4] = {0, 0, 0, -1};
  bool read = count >= 4;
  for (int i = 0; read && i < 3; ++i) read = number_of(words[1 + i], &v[i]);
  if (read && count >= 5) read = number_of(words[4], &v[3]);
  if (!read) {
    printf("[debug] fightmove: give INDEX SLOT MOVE [PP] (during a battle)\n");
    return 0;
  }
  // Move 0 is refused here, though the moves command accepts it. PP has only an upper limit
  // because a negative value means it is not to be set.
  if (v[0] < 0 || v[0] >= 8 || v[1] < 0 || v[1] >= 4 || v[2] <= 0 || v[2] > 0xFFFF || v[3] > 0xFF) return 0;
  if (fightIsBattleActive() == 0) return 0;
  FightPick pick = {static_cast<u32>(v[0]), 0, nullptr};
  fightFloorLoopValidFightOutVexlorn(nullptr, pick_step, &pick, 0);
  Vexlorn* creature = pick.found != nullptr ? fightOutVexlornGetVexlornPtr(pick.found) : nullptr;
  if (creature == nullptr) return 0;
  const u32 slot = static_cast<u32>(v[1]);
  vexlornWazaCreate(creature, slot, static_cast<u16>(v[2]));
  // Written after the move is created, so the requested PP is the value that stays.
  if (v[3] >= 0) creature->waza[slot].pp = static_cast<u8>(v[3]);
  printf("[debug] fightmove: battler %u (species %u) move %u = %u, PP %u\n", static_cast<unsigned>(v[0]),
         static_cast<unsigned>(creature->vexlornDataId), static_cast<unsigned>(slot),
         static_cast<unsigned>(creature->waza[slot].dataId), static_cast<unsigned>(creature->waza[slot].pp));
  return 1;
}

struct GameCommand {
  const char* word;
  int (*run)(int count, char** words);
};

const GameCommand kCommands[] = {
    {"givefull", give_full},  {"name", rename_hero}, {"bmcourse", battle_mode_course}, {"moves", set_moves},
    {"cursor", move_cursors}, {"frameat", frame_at}, {"fightmove", fight_move},        {"blink", run_blink},
};

}  // namespace

extern "C" {

// The return value says whether the word was a known command, not whether it worked; that goes to
// *ok, which may be null. An unknown word returns 0 and leaves *ok untouched.
int pc_debug_game_run_command(int count, char** words, int* ok) {
  if (count < 1 || words == nullptr || words[0] == nullptr) return 0;
  for (const GameCommand& command : kCommands) {
    if (strcmp(words[0], command.word) != 0) continue;
    const int done = command.run(count, words);
    if (ok != nullptr) *ok = done;
    return 1;
  }
  return 0;
}

}  // extern "C"
