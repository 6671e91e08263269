// The table of game services as the port's additions read it: filled before main, the card
// load of the title menu over a recorded card task, the shadow counts over synthetic game
// tables, the hero's facing, and the address guard on texts handed to the game. The game
// calls that would need a running room or card are link wraps (pc_game_ui_wraps.cmake).
#include "pc_game_ui/pc_game_ui.h"

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/fight_dark.h"
#include "battle/fight_floor.h"
#include "debug/event_log_text.h"
#include "doredo/byte_order.hpp"
#include "field/camera_list.h"
#include "field/floor.h"
#include "fsys/fsys_slot.h"
#include "kaisyn/kaisyn.h"
#include "kaisyn/synth.h"
#include "kx/kx_sound.h"
#include "kx/kx_texture.h"
#include "kx/kx_thread.h"
#include "menu/name_entry.h"
#include "menu/pc_menu.h"
#include "menu/pc_terminal.h"
#include "menu/title_menu.h"
#include "menu/bag_screen.h"
#include "pc_party_ui.h"
#include "pda/pda_memo.h"
#include "people/people.h"
#include "records/item_pocket.h"
#include "kx/kx_math.h"
#include "records/flags.h"
#include "support/fsys_test_writer.h"
#include "support/kx_texture_writer.h"
#include "vask/bridge/video.h"

namespace {

// The card task as the title sees it: how many frames it takes and what it ends with.
int g_task_frames = 0;
s32 g_task_result = 0;
int g_task_calls = 0;
int g_task_polls = 0;  // frames that passed inside the task's own wait
int g_creates = 0;
u32 g_save_count = 0;
std::vector<s32> g_remembered;

u32 g_room = 0;
u32 g_floor_kind = 1;
KXvec g_pos{}, g_rot{};
alignas(4) u8 g_floor[64];

// The battle: whether one runs, the field slots' creatures, which are really out, and the
// battle creature and creature record behind each (slot i's battle creature is g_fighters[i],
// its record g_records[i]).
u8 g_battle_active = 0;
alignas(8) u8 g_battle_floor[16];
alignas(8) u8 g_out[8][16];
alignas(8) u8 g_fighters[8][16];
alignas(8) u8 g_records[8][312];
bool g_in_field[8] = {};
u8 g_really_out[8] = {};

ItemBiosData g_pocket[6];
u16 g_pocket_count = 0;
std::vector<u32> g_forgotten;
PeopleEntry g_people[3];
// Room 0x20 is named by message 0x7777, whose text the test sets (big-endian game text).
constexpr u32 kPlaceRoom = 0x20, kPlaceKey = 0x7777;
alignas(2) u16 g_place_text[32];
f32 g_people_at[3] = {1.0f, 2.0f, 3.0f};

}  // namespace

extern "C" {

s32 __wrap_memcardExecTask(s32 kind, s32 window_kind, s32 channel);
void __wrap_savedataCreate(void* body, const u16* name);
u32 __wrap_gamedatasaveGetStatus(void* record, u32 id);
void __wrap_fn_800216E0(s32 value);
u32 __wrap_std092_getCurrentRoomID(void);
u8 __wrap_fightIsBattleActive(void);
FightFloor* __wrap_fightFloorBiosGetFightFloorPtr(void);
FightOutVexlorn* __wrap_fightFloorBiosGetFightOutVexlornPtr(const FightFloor* floor, u32 index);
u8 __wrap_fightOutVexlornCheckFightOut(const FightOutVexlorn* fo);
u32 __real_vexlornGetStatus(void* obj, u32 id, u32 selector, u32 d);
u32 __wrap_vexlornGetStatus(void* obj, u32 id, u32 selector, u32 d);
FloorData* __wrap_floorDataBiosGetPtr(u32 room);
u32 __wrap_floorDataBiosGetFloorKind(const FloorData* record);
void __wrap_heroMoveGetHeroPos(KXvec* out);
void __wrap_heroMoveGetHeroRot(KXvec* out);
ItemBiosData* __wrap_bagPageSlots(s32 page, u16* count, u16* max);
u32 __wrap_itemGetStatus(void* obj, u16 item, u16 field, u16 index);
u8 __wrap_fn_801429E8(const ItemBiosData* slot);
void __wrap_fn_8017F800(u32 archive);
s32 __wrap_peopleGetMaxCount(void);
PeopleEntry* __wrap_peopleGetEntry(s32 index);
f32* __wrap_peopleGetPositionPtr(PeopleEntry* entry);
KXThread* __wrap_KXthreadCreate(u32 affinity, u32 priority, u32 stackSize, u8 usesFPU, u32 autoStart, void* entry);
u32 __wrap_savedataGetStatus(void* body, s32 kind);
s32 __wrap_pc_gapp_run_task(u32 taskId);
void __wrap_fsysUpdateTask(void);
void __wrap_heroSetStatus(void* hero, u32 id, u32 value);
u32 __wrap_heroMoveIsMember(u32 member);
void __wrap_fn_8011418C(u32* room, u32* second, u32* index);
void __wrap_gamedatasaveSetStatus(void* record, u32 id, u32 value);
u32 __wrap_floorGetPlaceName(u32 room);
const u16* __real_KXmsgGetKXchar(u32 key);
const u16* __wrap_KXmsgGetKXchar(u32 key);

s32 __wrap_memcardExecTask(s32 kind, s32 window_kind, s32 channel) {
  ++g_task_calls;
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(window_kind, 2);
  EXPECT_EQ(channel, 0);
  // The task's own frame-yielding wait: the caller sees only its end.
  for (int f = 0; f < g_task_frames; ++f) ++g_task_polls;
  return g_task_result;
}
void __wrap_savedataCreate(void*, const u16*) { ++g_creates; }
u32 __wrap_floorGetPlaceName(u32 room) { return room == kPlaceRoom ? kPlaceKey : 0; }
const u16* __wrap_KXmsgGetKXchar(u32 key) { return key == kPlaceKey ? g_place_text : __real_KXmsgGetKXchar(key); }
u32 __wrap_gamedatasaveGetStatus(void*, u32 id) { return id == 4 ? g_save_count : 0; }
void __wrap_fn_800216E0(s32 value) { g_remembered.push_back(value); }
u32 __wrap_std092_getCurrentRoomID(void) { return g_room; }
u8 __wrap_fightIsBattleActive(void) { return g_battle_active; }
FightFloor* __wrap_fightFloorBiosGetFightFloorPtr(void) { return reinterpret_cast<FightFloor*>(g_battle_floor); }
FightOutVexlorn* __wrap_fightFloorBiosGetFightOutVexlornPtr(const FightFloor* floor, u32 index) {
  if (floor != reinterpret_cast<const FightFloor*>(g_battle_floor) || index >= 8 || !g_in_field[index]) return nullptr;
  return reinterpret_cast<FightOutVexlorn*>(g_out[index]);
}
u8 __wrap_fightOutVexlornCheckFightOut(const FightOutVexlorn* fo) {
  for (int i = 0; i < 8; ++i) {
    if (fo == reinterpret_cast<const FightOutVexlorn*>(g_out[i])) return g_really_out[i];
  }
  return 0;
}
u32 __wrap_vexlornGetStatus(void* obj, u32 id, u32 selector, u32 d) {
  for (int i = 0; i < 8; ++i) {
    if (selector == 214 && obj == g_out[i]) return u32(reinterpret_cast<uintptr_t>(g_fighters[i]));
    if (selector == 204 && obj == g_fighters[i]) return i == 5 ? 0u : u32(reinterpret_cast<uintptr_t>(g_records[i]));
  }
  return __real_vexlornGetStatus(obj, id, selector, d);
}
FloorData* __wrap_floorDataBiosGetPtr(u32 room) { return room != 0 ? reinterpret_cast<FloorData*>(g_floor) : nullptr; }
u32 __wrap_floorDataBiosGetFloorKind(const FloorData*) { return g_floor_kind; }
void __wrap_heroMoveGetHeroPos(KXvec* out) { *out = g_pos; }
void __wrap_heroMoveGetHeroRot(KXvec* out) { *out = g_rot; }
// Page 2's pocket; every other page has none.
ItemBiosData* __wrap_bagPageSlots(s32 page, u16* count, u16* max) {
  if (count != nullptr) *count = page == 2 ? g_pocket_count : 0;
  if (max != nullptr) *max = 99;
  return page == 2 ? g_pocket : nullptr;
}
u32 __wrap_itemGetStatus(void* obj, u16, u16 field, u16) {
  return field == 28 ? static_cast<ItemBiosData*>(obj)->num : 0;
}
u8 __wrap_fn_801429E8(const ItemBiosData* slot) { return slot != nullptr && slot->itemDataId != 0 ? 1 : 0; }
void __wrap_fn_8017F800(u32 archive) { g_forgotten.push_back(archive); }
s32 __wrap_peopleGetMaxCount(void) { return 3; }
PeopleEntry* __wrap_peopleGetEntry(s32 index) { return index >= 0 && index < 3 ? &g_people[index] : nullptr; }
f32* __wrap_peopleGetPositionPtr(PeopleEntry*) { return g_people_at; }
// A save block of the game's size; sections 1 and 2 of a body at fixed places in it.
u8* g_live_save = nullptr;
std::vector<std::vector<u32>> g_save_edits;  // (section's place in the body, id, value)
u8* g_capture_out = nullptr;
u32 g_walk_member = 1;
u32 g_saved_room = 0;
u32 __wrap_savedataGetStatus(void* body, s32 kind) {
  u8* base = body != nullptr ? static_cast<u8*>(body) : g_live_save;
  if (base == nullptr) return 0;
  if (kind == 0) return u32(reinterpret_cast<uintptr_t>(base));
  if (kind == 1 || kind == 2) return u32(reinterpret_cast<uintptr_t>(base + 64 * kind));
  return 0;
}
void __wrap_heroSetStatus(void* hero, u32 id, u32 value) {
  g_save_edits.push_back({u32(static_cast<u8*>(hero) - g_capture_out), id, value});
}
u32 __wrap_heroMoveIsMember(u32) { return g_walk_member; }
void __wrap_fn_8011418C(u32* room, u32* second, u32* index) {
  *room = g_saved_room;
  *second = 0x22;
  *index = 3;
}
void __wrap_gamedatasaveSetStatus(void* record, u32 id, u32 value) {
  g_save_edits.push_back({u32(static_cast<u8*>(record) - g_capture_out), id, value});
}
// The loader's task: how much each run does, in order (0 once the list is spent).
std::vector<s32> g_task_runs;
size_t g_task_next = 0;
int g_updates = 0;
int g_task_runs_made = 0;
s32 __wrap_pc_gapp_run_task(u32 taskId) {
  EXPECT_EQ(taskId, 0x55u);
  ++g_task_runs_made;
  return g_task_next < g_task_runs.size() ? g_task_runs[g_task_next++] : 0;
}
void __wrap_fsysUpdateTask(void) { ++g_updates; }
std::vector<u32> g_thread_args;
KXThread* __wrap_KXthreadCreate(u32 affinity, u32, u32 stackSize, u8 usesFPU, u32 autoStart, void* entry) {
  g_thread_args = {affinity, stackSize, usesFPU, autoStart};
  return entry != nullptr ? reinterpret_cast<KXThread*>(&g_thread_args) : nullptr;
}

}  // extern "C"

namespace {

TEST(PcGameUiTable, FilledBeforeMainWithReadyLast) {
  EXPECT_EQ(pc_game_ui.ready, 1);
  EXPECT_NE(pc_game_ui.card_load_title, nullptr);
  EXPECT_NE(pc_game_ui.msg_rect, nullptr);
  EXPECT_NE(pc_game_ui.vexlorn_records, nullptr);
  // The members that hold a game function's address hold it in 32 bits.
  EXPECT_NE(pc_game_ui.menu_button_normal_addr, 0u);
}

// The keyboard's name limit is the grid's: the kind's count from the game's data, or the
// whole buffer's eleven letters when the data gives none or more than the buffer holds.
// A mend: the limit is the kind's stored count only where the game's letter grid takes it
// (1 to 11); a count of 0, below 0 or past the 12-letter buffer gives the grid's own 11, so
// the keyboard never folds a name longer or shorter than the game's entry keeps.
// The limit is the second word of the kind's row as the disc has it, 0 and below too;
// only a count the game's 12-unit name buffer can't hold with its end stops at 11 (named
// as a mend: the keyboard would write past the buffer).
TEST(PcGameUiTable, TheNameLimitIsTheKindsOwnCountUpToTheNameBuffer) {
  const NameEntryKind kept[4] = {nameEntryKinds[0], nameEntryKinds[1], nameEntryKinds[2], nameEntryKinds[3]};
  // Rows of four kinds, each with its decoys of the same shape around it.
  const s32 other[4] = {10, 5, 10, 8};
  for (int k = 0; k < 4; ++k) nameEntryKinds[k].maxLetters = other[k];
  for (const auto& [count, limit] : {std::pair<s32, s32>{0, 0}, {7, 7}, {11, 11}, {12, 11}, {40, 11}, {-3, -3}}) {
    for (int kind = 0; kind < 4; ++kind) {
      nameEntryKinds[kind].maxLetters = count;
      EXPECT_EQ(pc_game_ui.name_max(kind), limit) << "kind " << kind << ", count " << count;
      for (int o = 0; o < 4; ++o)
        if (o != kind) EXPECT_EQ(pc_game_ui.name_max(o), other[o]) << "kind " << o << " beside " << kind;
      nameEntryKinds[kind].maxLetters = other[kind];
    }
  }
  for (int k = 0; k < 4; ++k) nameEntryKinds[k] = kept[k];
}

TEST(PcGameUiTable, LookupsOutsideTheirRangeGiveTheNeutralValue) {
  EXPECT_EQ(pc_game_ui.name_max(4), 0);
  EXPECT_EQ(pc_game_ui.name_max(-1), 0);
  EXPECT_EQ(pc_game_ui.box_name(3), nullptr);
  EXPECT_EQ(pc_game_ui.box_name(-1), nullptr);
  EXPECT_EQ(pc_game_ui.vexlorn_records(nullptr, 4), 0);
  EXPECT_EQ(pc_game_ui.species_name(nullptr), nullptr);
  char place[8] = "x";
  pc_game_ui.place_text(0, place, sizeof place);
  EXPECT_STREQ(place, "");
}

// A room's place comes out in UTF-8 as its text has it: accented letters stay, cut between
// letters inside the room given, and a room without a name gives nothing.
TEST(PcGameUiTable, APlaceNameKeepsItsAccentsInUtf8) {
  pc_event_log_game_register();
  const std::u16string name = u"Pyrit\u00E9 \u00C9glise";
  for (size_t i = 0; i <= name.size(); ++i) doredo::store_be16(g_place_text + i, i < name.size() ? name[i] : 0);
  struct Case {
    u32 room;
    size_t cap;
    const char* want;
  } cases[] = {
      {kPlaceRoom, 64, "Pyrit\xC3\xA9 \xC3\x89glise"},
      {kPlaceRoom, 7, "Pyrit"},  // "é" takes two bytes: it does not fit with the ending zero
      {kPlaceRoom, 8, "Pyrit\xC3\xA9"},
      {0x21, 64, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cap);
    char place[64];
    memset(place, 'x', sizeof place);
    pc_game_ui.place_text(c.room, place, c.cap);
    EXPECT_STREQ(place, c.want);
  }
}

// A texture made for the port takes the wrap and filter words of the file it copies.
TEST(PcGameUiTable, ATextureTakesTheSamplingWordsItIsGiven) {
  KXtextureHandle h{};
  const u32 words[5] = {1, 2, 0, 1, 2};
  pc_game_ui.texture_sampling(&h, words);
  EXPECT_EQ(h.wrapS, 1u);
  EXPECT_EQ(h.wrapT, 2u);
  EXPECT_EQ(h.minFilter, 0u);
  EXPECT_EQ(h.magFilter, 1u);
  EXPECT_EQ(h.mipFilter, 2u);
  EXPECT_EQ(h.dirty, 1) << "the GX object is made again with them";
}

struct CardCase {
  const char* what;
  int frames;
  s32 task_result;
  u32 save_count;
  s32 expected;
  int creates;
  int remembered;  // -1: nothing remembered
};

// The game's card task yields until it ends, so one call runs it to its end and never
// answers "still running"; a failed read (-1) makes no fresh save data, as the title menu's
// own card load treats -1 apart.
TEST(PcGameUiTable, TitleCardLoadAnswersTheTaskResultNeverRunning) {
  const CardCase cases[] = {
      {"slow load of a save", 40, 3, 7, 1, 0, 1},
      {"no save on the card", 12, 1, 0, 0, 1, 0},
      {"created file", 3, 2, 0, 0, 1, 0},
      {"failed read", 25, -1, 7, -1, 0, -1},
  };
  for (const CardCase& c : cases) {
    SCOPED_TRACE(c.what);
    g_task_frames = c.frames;
    g_task_result = c.task_result;
    g_save_count = c.save_count;
    g_task_calls = g_task_polls = g_creates = 0;
    g_remembered.clear();
    EXPECT_EQ(pc_game_ui.card_load_title(), c.expected);
    EXPECT_EQ(g_task_calls, 1) << "one call runs the task to its end";
    EXPECT_EQ(g_task_polls, c.frames);
    EXPECT_EQ(g_creates, c.creates);
    if (c.remembered < 0) {
      EXPECT_TRUE(g_remembered.empty());
    } else {
      ASSERT_EQ(g_remembered.size(), 1u);
      EXPECT_EQ(g_remembered[0], c.remembered);
    }
  }
}

// Shadow definitions and story-flag definitions laid out as the game's data: 56-byte
// records with the two flag ids at bytes 18 and 20, 8-byte flag definitions with the
// type-and-width byte first and the bit position at bytes 4-5.
struct ShadowTables {
  alignas(4) u8 shadows[100 * 56] = {};
  u32 shadow_count = 0;
  alignas(4) u8 flag_config[8] = {};
  alignas(4) u8 flags[64 * 8] = {};

  void define_flag(u32 id, u8 type, u16 bit) {
    flags[id * 8] = type;
    doredo::store_be16(flags + id * 8 + 4, bit);
  }
  void shadow(u32 index, u16 snag_flag, u16 purify_flag) {
    doredo::store_be16(shadows + index * 56 + 18, snag_flag);
    doredo::store_be16(shadows + index * 56 + 20, purify_flag);
  }
  void install() {
    doredo::store_be32(flag_config, 64);
    lbl_80478F6C = u32(reinterpret_cast<uintptr_t>(shadows));
    lbl_80478F68 = u32(reinterpret_cast<uintptr_t>(&shadow_count));
    flag_config_saved = flag_config_word();
    ::flag_config = u32(reinterpret_cast<uintptr_t>(flag_config));
    ::flag_definitions = u32(reinterpret_cast<uintptr_t>(flags));
  }
  static u32 flag_config_word() { return ::flag_config; }
  u32 flag_config_saved = 0;
};

TEST(PcGameUiTable, ShadowCountsFollowTheStoredFlagsOnly) {
  static ShadowTables t;
  t.define_flag(10, 0xC1, 3);  // bit 3
  t.define_flag(11, 0xC1, 40);  // bit 40: word 1
  t.define_flag(12, 0x81, 5);  // not both top bits: never counts
  t.define_flag(13, 0xC1, 100);  // bit 100: beyond two words
  t.define_flag(14, 0xC1, 6);
  t.shadow(0, 14, 14);  // definition 0 is never examined
  t.shadow(1, 10, 11);
  t.shadow(2, 12, 0);
  t.shadow(3, 13, 13);
  t.shadow(97, 14, 14);  // beyond definition 96
  t.install();
  u32 stored[2] = {(1u << 3) | (1u << 5) | (1u << 6), 1u << 8};
  stored[1] |= 0xFFFFFFF0u;  // bit 100 would be word 3

  struct Row {
    const char* what;
    u32 count;
    u32 words;
    u32 snagged, purified;
  } rows[] = {
      {"count 1 counts nothing", 1, 2, 0, 0},
      {"both flags of definition 1", 4, 2, 1, 1},
      {"a flag past words does not count", 4, 1, 1, 0},
      {"definition 97 and later never examined", 100, 2, 1, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    t.shadow_count = r.count;
    u32 s = 99, p = 99;
    pc_game_ui.shadow_counts(stored, r.words, &s, &p);
    EXPECT_EQ(s, r.snagged);
    EXPECT_EQ(p, r.purified);
  }
  lbl_80478F6C = lbl_80478F68 = 0;
  ::flag_config = t.flag_config_saved;
  ::flag_definitions = 0;
}

TEST(PcGameUiTable, HeroSpotRoundsFacingAndStaysOutOfNonFieldRooms) {
  g_pos = KXvec{1.5f, 2.0f, -3.25f};
  struct Row {
    float degrees;
    s32 facing;
  } rows[] = {{-1.7f, -2}, {0.4f, 0}, {0.5f, 1}, {-0.5f, -1}, {179.6f, 180}};
  g_room = 0x10A;
  g_floor_kind = 1;
  for (const Row& r : rows) {
    g_rot = KXvec{0.0f, r.degrees / 57.29578f, 0.0f};
    u32 room = 0;
    f32 xyz[3] = {};
    s32 facing = 1234;
    ASSERT_EQ(pc_game_ui.hero_spot(&room, xyz, &facing), 1);
    EXPECT_EQ(room, 0x10Au);
    EXPECT_EQ(facing, r.facing) << r.degrees;
    EXPECT_FLOAT_EQ(xyz[2], -3.25f);
  }
  // A battle or menu room: the room is told, the rest untouched.
  g_floor_kind = 3;
  u32 room = 0;
  f32 xyz[3] = {7, 7, 7};
  s32 facing = 1234;
  EXPECT_EQ(pc_game_ui.hero_spot(&room, xyz, &facing), 0);
  EXPECT_EQ(room, 0x10Au);
  EXPECT_EQ(facing, 1234);
  EXPECT_FLOAT_EQ(xyz[0], 7.0f);
  g_room = 0;
}

TEST(PcGameUiTable, BagRowsCountAnItemOverItsSlots) {
  // Pocket slots hold their item id and count; an empty slot (id 0) is no row.
  g_pocket[0] = {5, 3};
  g_pocket[1] = {0, 0};
  g_pocket[2] = {9, 1};
  g_pocket[3] = {5, 4};
  g_pocket_count = 4;
  struct Case {
    s32 page;
    u16 item;
    s32 row;
    u32 total;
  } cases[] = {
      {2, 5, 0, 7},  // in two slots: the first row and both counts
      {2, 9, 1, 1},  // rows skip the empty slot
      {2, 7, -1, 0},  // not on the page
      {3, 5, -1, 0},  // a page without a pocket
      {6, 5, -1, 0},  // past the six pages
  };
  for (const Case& c : cases) {
    u32 total = 99;
    EXPECT_EQ(pc_game_ui.bag_row_of(c.page, c.item, &total), c.row) << c.page << " " << c.item;
    EXPECT_EQ(total, c.total) << c.page << " " << c.item;
  }
  EXPECT_EQ(pc_game_ui.bag_item_at(2, 0), 5);
  EXPECT_EQ(pc_game_ui.bag_item_at(2, 1), 9);
  EXPECT_EQ(pc_game_ui.bag_item_at(2, 2), 5);
  EXPECT_EQ(pc_game_ui.bag_item_at(2, 3), 0);
  EXPECT_EQ(pc_game_ui.bag_row_of(2, 5, nullptr), 0);
  g_pocket_count = 0;

  // Option lists: the label of the first entry with the action, among the first 16 of a list.
  static SummaryMenuItem options[20] = {};
  options[1] = {7001, 0x80123456u, 0, 0};
  options[17] = {7002, 0x80999999u, 0, 0};
  const SummaryMenuList saved = lbl_80266918[4].menus[2];
  lbl_80266918[4].menus[2] = {u32(reinterpret_cast<uintptr_t>(options)), 20};
  EXPECT_EQ(pc_game_ui.bag_option_label(0x80123456u), 7001u);
  EXPECT_EQ(pc_game_ui.bag_option_label(0x80999999u), 0u) << "past the 16th entry";
  EXPECT_EQ(pc_game_ui.bag_option_label(0x1u), 0u);
  lbl_80266918[4].menus[2] = saved;
  EXPECT_NE(pc_game_ui.item_use_reader_addr, 0u);
}

TEST(PcGameUiTable, AnArchiveStillReadIsNotForgotten) {
  static FSYSSlot slots[2] = {};
  FSYSSlot* saved_slots = fsysSlots;
  const u32 saved_max = fsysManager.maxSlots;
  fsysSlots = slots;
  fsysManager.maxSlots = 2;
  slots[1].fileHandle = 0x100;
  slots[1].status = 3;  // reading
  fsysArchiveList[0].handleID = 0x200;
  fsysArchiveList[1].handleID = 0x100;
  fsysArchiveList[2].handleID = 0x300;
  fsysArchiveListCount = 3;
  g_forgotten.clear();
  EXPECT_EQ(pc_game_ui.fsys_cache_forget(0x100), 0);
  EXPECT_TRUE(g_forgotten.empty());
  EXPECT_EQ(fsysArchiveListCount, 3u);

  slots[1].status = 1000;  // done with it
  EXPECT_EQ(pc_game_ui.fsys_cache_forget(0x100), 1);
  ASSERT_EQ(g_forgotten.size(), 1u);
  EXPECT_EQ(fsysArchiveListCount, 2u);
  EXPECT_EQ(fsysArchiveList[0].handleID, 0x200);
  EXPECT_EQ(fsysArchiveList[1].handleID, 0x300);
  EXPECT_EQ(fsysArchiveList[2].handleID, -1);
  EXPECT_EQ(pc_game_ui.fsys_cache_forget(0x999), 1) << "not open: its ranges are still dropped";
  EXPECT_EQ(g_forgotten.size(), 2u);
  EXPECT_EQ(fsysArchiveListCount, 2u);
  fsysSlots = saved_slots;
  fsysManager.maxSlots = saved_max;
  fsysArchiveListCount = 0;
}

TEST(PcGameUiTable, PeopleRowsStopBeforeTheCapacity) {
  g_people[0] = PeopleEntry{};
  g_people[0].active = 1;
  g_people[0].groupId = 2;
  g_people[0].index = 7;
  g_people[0].modelHandle = &g_people[0];
  g_people[1] = PeopleEntry{};  // not active
  g_people[2] = PeopleEntry{};
  g_people[2].active = 1;
  g_people[2].index = 3;
  char out[128];
  EXPECT_EQ(pc_game_ui.people_rows(out, sizeof out), 2);
  EXPECT_STREQ(out, "0 7 2 0 0 0 1.0 2.0 3.0\n2 3 0 0 0 0 - - -\n");
  char small[8] = "x";
  EXPECT_EQ(pc_game_ui.people_rows(small, sizeof small), 0);
  EXPECT_STREQ(small, "");
  EXPECT_EQ(pc_game_ui.people_rows(nullptr, 8), 0);
  EXPECT_EQ(pc_game_ui.party_heart(6), -1);
  EXPECT_EQ(pc_game_ui.party_face_key(6), 0);
  EXPECT_NE(pc_game_ui.bag_use_addr, 0u);
  EXPECT_NE(pc_game_ui.name_entry_view, nullptr);
  EXPECT_NE(pc_game_ui.window_piece_alpha, nullptr);
  EXPECT_EQ(pc_game_ui.window_piece_alpha(nullptr, 33, 42, 0), 0);
}

TEST(PcGameUiTable, MutedMusicKeepsTheSoundEffects) {
  f32 (*saved)(int) = VaskHook_SoundVolumeScale;
  for (const char* value : {"0", "", "yes"}) {
    VaskHook_SoundVolumeScale = nullptr;
    setenv("VASK_DUCK_MUTE_MUSIC", value, 1);
    pc_game_ui_sound_diagnostics();
    EXPECT_EQ(VaskHook_SoundVolumeScale, nullptr) << value;
  }
  for (const char* value : {"1", "10"}) {
    VaskHook_SoundVolumeScale = nullptr;
    setenv("VASK_DUCK_MUTE_MUSIC", value, 1);
    pc_game_ui_sound_diagnostics();
    ASSERT_NE(VaskHook_SoundVolumeScale, nullptr) << value;
    EXPECT_EQ(VaskHook_SoundVolumeScale(1), 1.0f);
    EXPECT_EQ(VaskHook_SoundVolumeScale(0), 0.0f);
  }
  unsetenv("VASK_DUCK_MUTE_MUSIC");
  VaskHook_SoundVolumeScale = saved;
}

int g_duck_previous_calls = 0;
unsigned g_duck_previous_frame = 0;
void duck_previous_hook(unsigned frame) {
  ++g_duck_previous_calls;
  g_duck_previous_frame = frame;
}

// One game frame through the port's frame hook; what the duck log printed.
std::string duck_frame(unsigned frame) {
  ::testing::internal::CaptureStdout();
  pc_vi_frame_hook(frame);
  fflush(stdout);
  return ::testing::internal::GetCapturedStdout();
}

TEST(PcGameUiTable, TheDuckLogFollowsTheFrameHookItFoundAndShowsSlotsAndFaders) {
  void (*saved_hook)(unsigned) = pc_vi_frame_hook;
  for (const char* value : {"0", ""}) {
    pc_vi_frame_hook = duck_previous_hook;
    setenv("VASK_DUCK_LOG", value, 1);
    pc_game_ui_sound_diagnostics();
    EXPECT_EQ(pc_vi_frame_hook, duck_previous_hook) << "\"" << value << "\" installs nothing";
  }
  pc_vi_frame_hook = duck_previous_hook;
  setenv("VASK_DUCK_LOG", "10", 1);
  pc_game_ui_sound_diagnostics();
  unsetenv("VASK_DUCK_LOG");
  ASSERT_NE(pc_vi_frame_hook, duck_previous_hook) << "\"10\" installs the log";
  void (*installed)(unsigned) = pc_vi_frame_hook;
  setenv("VASK_DUCK_LOG", "1", 1);
  pc_game_ui_sound_diagnostics();
  unsetenv("VASK_DUCK_LOG");
  EXPECT_EQ(pc_vi_frame_hook, installed) << "asked again, it doesn't keep itself as the previous hook";

  // No room yet: the previous hook runs, nothing is printed.
  KXFloorContext* saved_context = lbl_8047ACC8;
  lbl_8047ACC8 = nullptr;
  g_duck_previous_calls = 0;
  EXPECT_EQ(duck_frame(7), "");
  EXPECT_EQ(g_duck_previous_calls, 1);
  EXPECT_EQ(g_duck_previous_frame, 7u);

  // A song in slot 1, a sound effect with a voice in slot 2, one without a voice in slot 3,
  // a slot not in use in slot 4 and one in use without a work record in slot 0.
  alignas(8) static KXFloorContext context{};
  alignas(8) static KXsndEntry slots[5] = {};
  alignas(8) static KXsndWork works[4] = {};
  works[0] = KXsndWork{1, 100, 0, 0, 1, 90, 0, 0, 5, 0, 0};
  works[1] = KXsndWork{1, 80, 0, 0, 2, 0, 0, 0, 9, 0, 0};
  works[2] = KXsndWork{1, 70, 0, 0, 0, 0, 0, 0, -1, 0, 0};
  works[3] = works[0];
  slots[0].flags = KXSND_ACTIVE;
  slots[1].flags = KXSND_ACTIVE;
  slots[2].flags = KXSND_ACTIVE | KXSND_IS_SE;
  slots[3].flags = KXSND_ACTIVE | KXSND_IS_SE;
  slots[4].flags = 0;
  for (int i = 1; i < 5; ++i) {
    doredo::store_be32(&slots[i].work, u32(reinterpret_cast<uintptr_t>(&works[i - 1])));
  }
  KXsndEntry* saved_slots = snd_data;
  const u32 saved_count = snd_data_number;
  const u32 saved_music = lbl_8047B0AC;
  SYNTHMasterFader saved_faders[32];
  memcpy(saved_faders, synthMasterFader, sizeof saved_faders);
  snd_data = slots;
  snd_data_number = 5;
  lbl_8047B0AC = 12;
  for (auto& f : synthMasterFader) f = SYNTHMasterFader{};
  synthMasterFader[21].volume = 0.5f;
  for (int g = 23; g <= 30; ++g) {
    synthMasterFader[g].volume = 1.0f;
    synthMasterFader[g].pauseVol = 1.0f;
  }
  synthMasterFader[23].volume = 0.5f;
  synthMasterFader[23].pauseVol = 0.25f;
  lbl_8047ACC8 = &context;
  g_room = 0x10A;
  g_duck_previous_calls = 0;
  const std::string line = duck_frame(8);
  EXPECT_EQ(g_duck_previous_calls, 1) << "the previous hook runs first";
  const std::string head = "[duck_log] f=8 room=0x10A t=";
  ASSERT_EQ(line.compare(0, head.size(), head), 0) << line;
  const std::string tail =
      " bgm=12 | 1:v100 d1 [90 0 0] se2:v80 d2 | m21=0.500 0.125 1.000 1.000 1.000 1.000 1.000 1.000 1.000\n";
  ASSERT_GE(line.size(), tail.size());
  EXPECT_EQ(line.substr(line.size() - tail.size()), tail) << line;

  // However many slots play, the line stops within its 511 characters.
  static KXsndEntry many[200] = {};
  for (auto& e : many) {
    e.flags = KXSND_ACTIVE;
    doredo::store_be32(&e.work, u32(reinterpret_cast<uintptr_t>(&works[0])));
  }
  snd_data = many;
  snd_data_number = 200;
  const std::string full = duck_frame(9);
  EXPECT_LE(full.size(), 512u);
  EXPECT_NE(full.find(" | m21=0.500"), std::string::npos) << "the faders still show";

  snd_data = saved_slots;
  snd_data_number = saved_count;
  lbl_8047B0AC = saved_music;
  memcpy(synthMasterFader, saved_faders, sizeof saved_faders);
  lbl_8047ACC8 = saved_context;
  g_room = 0;
  pc_vi_frame_hook = saved_hook;
}

TEST(PcGameUiTable, CameraListPdaPageAndThePcScreensTables) {
  lbl_8047AD68 = 0x103;  // the low byte of the point count is packed
  lbl_8047AD70 = 1;
  lbl_8047AD71 = 1;
  lbl_8047AD74 = 1.5f;
  lbl_8047AD78 = 2.5f;
  lbl_8047AD7C = -0.25f;
  f32 floats[3] = {};
  EXPECT_EQ(pc_game_ui.field_camera_state(floats), 0x010301);
  EXPECT_EQ(floats[0], 1.5f);
  EXPECT_EQ(floats[1], 2.5f);
  EXPECT_EQ(floats[2], -0.25f);
  lbl_8047AD68 = 0;
  lbl_8047AD70 = 0;
  lbl_8047AD71 = 0;
  lbl_8047AD74 = lbl_8047AD78 = lbl_8047AD7C = 0.0f;

  struct PageCase {
    u32 room;
    s32 state;
    s32 expected;
  };
  const PageCase pages[] = {{914, 2, 2}, {914, 13, 13}, {914, 3, 0}, {914, 100, 0}, {0x10A, 4, 0}};
  const s32 saved_state = pdaSceneWork.state;
  for (const PageCase& c : pages) {
    g_room = c.room;
    pdaSceneWork.state = c.state;
    EXPECT_EQ(pc_game_ui.pda_model_page(), c.expected) << "room " << c.room << " state " << c.state;
  }
  pdaSceneWork.state = saved_state;
  g_room = 0;

  // Six floats a row; the base x of row k is at 6k + 3.
  EXPECT_EQ(pc_game_ui.pc_slide_buttons + 6 * 2 + 3, &pcRowAnimsInitial[0][2].baseX);
  EXPECT_EQ(pc_game_ui.pc_slide_labels + 6 * 1 + 3, &pcRowAnimsInitial[1][1].baseX);
  EXPECT_EQ(pc_game_ui.pc_slide_live + 6 * 3 + 2, &pcRowAnims[0][3].offset);
  EXPECT_EQ(pc_game_ui.pc_lit_places + 2 * 3 + 1, &pcCursorPlaces[3][1]);
  EXPECT_EQ(pc_game_ui.pc_wheel_targets + 3, &pcWheelRowTargets[3]);
  EXPECT_EQ(pc_game_ui.pc_wheel_bases + 1, &pcWheelIconAngles[1]);
  EXPECT_EQ(pc_game_ui.pc_wheel_angle, &pcWheelAngle);
  EXPECT_EQ(pc_game_ui.pc_wheel_target, &pcWheelTargetAngle);
}

TEST(PcGameUiTable, BattleFieldRecordsListTheCreaturesReallyOut) {
  u8* out[8] = {};
  for (int i = 0; i < 8; ++i) {
    g_in_field[i] = false;
    g_really_out[i] = 0;
  }
  // Slots 0, 2, 5 and 7 hold a creature; 2 has fainted; 5's battle creature has no record.
  for (int i : {0, 2, 5, 7}) {
    g_in_field[i] = true;
    g_really_out[i] = i == 2 ? 0 : 1;
  }
  g_battle_active = 0;
  EXPECT_EQ(pc_game_ui.battle_field_records(out, 8), 0) << "outside battle";
  g_battle_active = 1;
  EXPECT_EQ(pc_game_ui.battle_field_records(out, 0), 0);
  EXPECT_EQ(pc_game_ui.battle_field_records(nullptr, 8), 0);
  ASSERT_EQ(pc_game_ui.battle_field_records(out, 8), 2);
  EXPECT_EQ(out[0], g_records[0]);
  EXPECT_EQ(out[1], g_records[7]);
  out[0] = out[1] = nullptr;
  ASSERT_EQ(pc_game_ui.battle_field_records(out, 1), 1) << "stops at max";
  EXPECT_EQ(out[0], g_records[0]);
  EXPECT_EQ(out[1], nullptr);
  g_battle_active = 0;
  for (int i = 0; i < 8; ++i) g_in_field[i] = false;
}

TEST(PcGameUiTable, FieldSpotWaitsOutAPendingRoomChangeAndFacesNeedTheirTable) {
  g_room = 0x10A;
  g_floor_kind = 1;
  g_rot = KXvec{};
  u32 ids[3] = {9, 9, 9};
  f32 xyz[3] = {};
  s32 facing = 0;
  _floorChangeInfo.pendingFlag = 1;
  EXPECT_EQ(pc_game_ui.field_spot(ids, xyz, &facing), 0);
  EXPECT_EQ(ids[0], 9u);
  _floorChangeInfo.pendingFlag = 0;
  EXPECT_EQ(pc_game_ui.field_spot(ids, xyz, &facing), 1);
  EXPECT_EQ(ids[0], 0x10Au);
  g_floor_kind = 3;
  EXPECT_EQ(pc_game_ui.field_spot(ids, xyz, &facing), 0) << "not a field room";
  g_room = 0;

  EXPECT_EQ(pc_game_ui.face_resource_id(0), 0u) << "no face table";
  static const u32 count = 2;
  alignas(4) static u8 faces[16] = {};
  doredo::store_be32(faces + 12, 0x12345678u);
  const u32* saved_count = lbl_80478E70;
  const u8* saved_faces = lbl_80478E74;
  lbl_80478E70 = &count;
  lbl_80478E74 = faces;
  EXPECT_EQ(pc_game_ui.face_resource_id(1), 0x12345678u);
  EXPECT_EQ(pc_game_ui.face_resource_id(2), 0u);
  lbl_80478E70 = saved_count;
  lbl_80478E74 = saved_faces;
}

void pc_game_ui_test_task() {}

TEST(PcGameUiTable, TitleChoicesBattleModeAndRoomTasks) {
  const s32 saved_choice = titleMenuChoice, saved_cursor = titleSavedCursor;
  titleSavedCursor = 3;
  titleMenuChoice = 0;
  pc_game_ui.top_menu_glove_default();
  EXPECT_EQ(titleMenuChoice, 3);
  EXPECT_EQ(pc_game_ui.battle_mode() & 1, 1) << "choice 3 is a battle mode";
  titleMenuChoice = 1;
  EXPECT_EQ(pc_game_ui.battle_mode() & 1, 0);
  titleMenuChoice = saved_choice;
  titleSavedCursor = saved_cursor;

  EXPECT_EQ(pc_game_ui.start_task(pc_game_ui_test_task), 1);
  EXPECT_EQ(g_thread_args, (std::vector<u32>{1, 0x4000, 1, 1}));
  EXPECT_EQ(pc_game_ui.start_task(nullptr), 0);
  ASSERT_NE(pc_game_ui.options_state, nullptr);
  ASSERT_NE(pc_game_ui.options_help, nullptr);
}

TEST(PcGameUiTable, SaveCaptureEditsTheCopyOnly) {
  // In the program's own data, below 4 GiB as game memory is.
  alignas(32) static u8 live[122832];
  alignas(32) static u8 out[122832];
  memset(live, 0xAB, sizeof live);
  EXPECT_EQ(pc_game_ui.save_capture(out), 0u) << "no save block";
  g_live_save = live;
  g_capture_out = out;
  EXPECT_EQ(pc_game_ui.save_capture(nullptr), 0u);
  g_save_count = 7;
  g_saved_room = 0x10A;
  g_save_edits.clear();
  ASSERT_EQ(pc_game_ui.save_capture(out), 122832u);
  EXPECT_EQ(out[500], 0xAB) << "a copy of the whole block";
  const std::vector<std::vector<u32>> edits = {{128, 24, 1}, {64, 5, 0x10A}, {64, 7, 0x22}, {64, 8, 3}, {64, 4, 8}};
  EXPECT_EQ(g_save_edits, edits);
  g_saved_room = 0;
  g_walk_member = 0;
  g_save_edits.clear();
  ASSERT_EQ(pc_game_ui.save_capture(out), 122832u);
  const std::vector<std::vector<u32>> no_room = {{128, 24, 0}, {64, 4, 8}};
  EXPECT_EQ(g_save_edits, no_room) << "without a room to come back to, the saved room stays";
  g_live_save = nullptr;
  g_walk_member = 1;
  g_save_count = 0;
}

TEST(PcGameUiTable, HurryingTheLoaderStopsAfterThreeIdleRounds) {
  static KxRangePoolElem job = {};
  KxRangePoolElem* saved = fsysCurrentJob;
  const s32 budget = 1 << 30;  // never the limit here: the idle rounds end it
  fsysCurrentJob = nullptr;
  g_updates = 0;
  EXPECT_EQ(pc_game_ui.fsys_hurry(budget), 0);
  EXPECT_EQ(g_updates, 3) << "no request: three idle rounds";

  job.active = 1;
  job.state = 1;
  job.task = 0x55;
  fsysCurrentJob = &job;
  g_task_runs = {5, 0, 7};
  g_task_next = 0;
  g_task_runs_made = 0;
  g_updates = 0;
  EXPECT_EQ(pc_game_ui.fsys_hurry(budget), 12);
  // 5, nothing (idle 1), 7 (idle again 0), then three runs that did nothing.
  EXPECT_EQ(g_task_runs_made, 6) << "a run that did something starts the idle count again";
  EXPECT_EQ(g_updates, 6) << "one loader step after each run";

  job.callback = 0x80001234u;  // a request with a callback is the loader's own to finish
  g_task_runs_made = 0;
  g_updates = 0;
  EXPECT_EQ(pc_game_ui.fsys_hurry(budget), 0);
  EXPECT_EQ(g_task_runs_made, 0);
  EXPECT_EQ(g_updates, 3);
  EXPECT_EQ(pc_game_ui.fsys_hurry(0), 0);
  fsysCurrentJob = saved;
  g_task_runs.clear();
}

// The party screen's stand-in portraits come from the disc's face archive through the table's
// texture load, which checks the header against the block it lies in: a face whose texel
// offset points 4 GB on (a damaged archive) is refused with the engine's reason and gets no
// stand-in, and a whole face is still made; the program goes on either way.
TEST(PcGameUiTable, AFaceWhoseLevelsLieOutsideItsBlockIsRefused) {
  kxtexw::Texture t;
  t.width = 84;
  t.height = 84;
  t.format = 69;  // RGBA8, 28,224 texel bytes: a whole face
  const std::vector<uint8_t> face = kxtexw::texture(t);
  std::vector<uint8_t> damaged = face;
  kxtexw::put32(damaged, kxtexw::kMipData, 0xFFFFFF00u);
  fsys_test::Entry good, bad;
  good.id = 0x5101, good.data = face, good.name = "good";
  bad.id = 0x5102, bad.data = damaged, bad.name = "bad";
  pc_party_ui::reset();
  ASSERT_EQ(pc_party_ui::take_archive(fsys_test::build_archive(0x51, {good, bad})), 2u);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  void* refused = pc_party_ui::stand_in(0x5102);
  const std::string log = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
  EXPECT_EQ(refused, nullptr);
  EXPECT_NE(log.find("refused: its levels run past the data"), std::string::npos) << log;
  auto* made = static_cast<KXtextureHandle*>(pc_party_ui::stand_in(0x5101));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(KXtextureGetXsize(made), 84);
  pc_party_ui::reset();
}

TEST(PcGameUiTableDeathTest, TextAboveFourGigabytesStops) {
  const u16* far_text = reinterpret_cast<const u16*>(uintptr_t(0x100000000ull));
  EXPECT_DEATH(pc_game_ui.measure_kx(far_text), "src/game/pc_game_ui");
  EXPECT_DEATH(pc_game_ui.print_kx(10, 10, 0xFFFFFFFFu, far_text), "src/game/pc_game_ui");
}

}  // namespace
