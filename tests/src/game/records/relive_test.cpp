// The restoring ceremony: the choice at the shrine, the ceremony itself from its sequences to
// the ribbon and the offered nickname, and the experience payout (what a creature pooled
// while dark is paid out level by level, with one level-up message, window pair and move
// offer per level; at level 100 nothing is paid and the pool stays). Messages, windows,
// fanfares, fades, the warp, sequences, menus and the learning dialogue are recorded through
// wraps.
#include "records/relive.h"

#include <stdio.h>
#include <string.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "field/evolution.h"
#include "field/floor.h"
#include "kx/kx_model.h"
#include "records/evolution.h"
#include "records/savedata.h"
#include "records/vexlorn.h"
#include "records/vexlorn_dark.h"
#include "records/vexlorn_data.h"
#include "records/vexlorn_grow.h"
#include "owner_maker_fake.h"
#include "records_fixture.h"
#include "vask/bridge/hooks.h"

namespace {

using rectest::MoveSpec;
using rectest::SpeciesSpec;

// Every wrap below checks `on` first: while it is false the call goes to the real function, so
// code outside these fixtures runs as usual. While it is true the wraps log to `calls` and answer
// from the other fields. SetUp replaces the whole object, so no log or answer leaks from one test
// into the next.
struct ReliveFakes {
  bool on = false;
  std::vector<std::string> calls;
  // One entry per level-up window, seven numbers each: the record's flag byte, then its six
  // values. `calls` only gets the word "window", so order is checked there and contents here.
  std::vector<std::vector<s16>> windows;
  // The ceremony's surroundings.
  u32 zeroPoints = 0;  // creatures with dark points 0 in the party
  // Read by the flag check and grown by the flag setter, so a creature restored during a test
  // counts as restored in later checks.
  std::set<u16> restored;  // dark-creature ids whose restored flag is set
  s32 partyAnswer = -1;  // the party menu's choice
  s32 yesNo = 1;  // 0 yes
  bool sequencesLoad = true;
  int playingFrames = 1;  // frames each sequence plays
  u32 music = 0, sub = 0;  // what plays before the ceremony
  u32 surfaces = 0;  // the room's shadow-receiving surfaces (ids 500 and up)
};
ReliveFakes g_relive;
// Only the address matters. It is the owner the watch hands out, and the address eight bytes in
// serves as the field's light 1.
alignas(8) u8 g_owner[16];
// Frames left of the running sequence. Starting one sets it to `playingFrames`, each update lowers
// it, and the playing check tests for above 0. With 1 frame the check answers 1, one update brings
// the count to 0, and the check then answers 0.
int g_playing = 0;

void record(const std::string& call) { g_relive.calls.push_back(call); }

// A vector handed to a model, as "name x y z" (four decimals when `precise`).
void record_vector(const char* name, const KXvec* v, bool precise) {
  char line[64];
  // The plain form uses %g, so 1.0 prints as "1". Computed values such as radians need the fixed
  // form, where a quarter turn prints as 1.5708 whatever its last float digits are.
  if (precise) {
    snprintf(line, sizeof line, "%s %.4f %.4f %.4f", name, double(v->x), double(v->y), double(v->z));
  } else {
    snprintf(line, sizeof line, "%s %g %g %g", name, double(v->x), double(v->y), double(v->z));
  }
  record(line);
}

// Registered when this object is constructed, before any test runs. The lambda reads `g_relive` at
// call time, so the one registration serves all tests: it declines with false while the fakes are
// off, and otherwise logs the index and supplies `g_owner`.
const rectest::OwnerMakerWatch g_owner_watch([](uint32_t index, uint32_t, uint8_t, void** owner) {
  if (!g_relive.on) return false;
  record("owner " + std::to_string(index));
  *owner = g_owner;
  return true;
});

}  // namespace

extern "C" {
u32 __real_winMsgOpenField(u32 key, u8 wait, u8 pause);
// The pairs rely on the linker's --wrap option: a reference to winMsgOpenField from another object
// is bound to __wrap_winMsgOpenField, and __real_ reaches the genuine function. C linkage keeps
// the names unmangled so they match, but it also means the linker does not compare parameter
// lists, so each signature here must follow its header by hand.
u32 __wrap_winMsgOpenField(u32 key, u8 wait, u8 pause) {
  if (!g_relive.on) return __real_winMsgOpenField(key, wait, pause);
  g_relive.calls.push_back("message " + std::to_string(key));
  return 1;
}
void __real_winMsgOpenLevelUpStatus(void* record, u32 wait);
void __wrap_winMsgOpenLevelUpStatus(void* record, u32 wait) {
  // Returning a void call is legal in a void function, and it keeps the pass-through to one
  // statement.
  if (!g_relive.on) return __real_winMsgOpenLevelUpStatus(record, wait);
  const u8* r = static_cast<const u8*>(record);
  // Byte 0 of the record is the flag, byte 1 is skipped, and six 16-bit values follow at offsets
  // 2, 4 and so on up to 12. They are copied with memcpy because the pointer carries no type or
  // alignment guarantee.
  std::vector<s16> w{s16(r[0])};
  for (int i = 0; i < 6; ++i) {
    s16 v = 0;
    memcpy(&v, r + 2 + 2 * i, 2);
    w.push_back(v);
  }
  g_relive.windows.push_back(w);
  g_relive.calls.push_back("window");
}
void __real_winMsgCloseLevelUpStatus(u32 wait);
void __wrap_winMsgCloseLevelUpStatus(u32 wait) {
  if (!g_relive.on) return __real_winMsgCloseLevelUpStatus(wait);
  g_relive.calls.push_back("close");
}
u32 __real_soundPlayFanfare(u32 id, u32 start, u32 volume);
u32 __wrap_soundPlayFanfare(u32 id, u32 start, u32 volume) {
  if (!g_relive.on) return __real_soundPlayFanfare(id, start, volume);
  g_relive.calls.push_back("fanfare " + std::to_string(id));
  return 1;
}
u32 __real_evolutionWazaLearn(Vexlorn* creature, u16 move, u8* slot, s32 battleWindow, EvoForgetFunc forget,
                              u32 argument);
u32 __wrap_evolutionWazaLearn(Vexlorn* creature, u16 move, u8* slot, s32 battleWindow, EvoForgetFunc forget,
                              u32 argument) {
  if (!g_relive.on) return __real_evolutionWazaLearn(creature, move, slot, battleWindow, forget, argument);
  // The slot answered is always 1, so a second offered move replaces the first there. The window
  // argument is logged because the payout is expected to pass 0.
  g_relive.calls.push_back("learn " + std::to_string(move) + " window " + std::to_string(battleWindow));
  *slot = 1;
  return 1;
}

u32 __real_std228_soundGetCurrentBackgroundMusic(void);
u32 __wrap_std228_soundGetCurrentBackgroundMusic(void) {
  return g_relive.on ? g_relive.music : __real_std228_soundGetCurrentBackgroundMusic();
}
u32 __real_fn_801656D8(u32 id);
// Shifts the id by 1000, so one that went through this function is recognisable: 77 would become
// 1077, while the whole ceremony expects a plain 77 for its music.
u32 __wrap_fn_801656D8(u32 id) { return g_relive.on ? id + 1000 : __real_fn_801656D8(id); }
u32 __real_std104_soundSetBackgroundMusic(u32 id, u32 start, u32 volume);
u32 __wrap_std104_soundSetBackgroundMusic(u32 id, u32 start, u32 volume) {
  if (!g_relive.on) return __real_std104_soundSetBackgroundMusic(id, start, volume);
  record("music " + std::to_string(id) + " " + std::to_string(start) + " " + std::to_string(volume));
  return 1;
}
u32 __real_soundGetCurrentSubSound(void);
u32 __wrap_soundGetCurrentSubSound(void) { return g_relive.on ? g_relive.sub : __real_soundGetCurrentSubSound(); }
u32 __real_std105_soundPlayEffect(u32 id, u32 start, u32 volume);
u32 __wrap_std105_soundPlayEffect(u32 id, u32 start, u32 volume) {
  if (!g_relive.on) return __real_std105_soundPlayEffect(id, start, volume);
  // Logged as "sub" because the ceremony test expects the room's sub-sound to come back through
  // this effect call.
  record("sub " + std::to_string(id) + " " + std::to_string(start) + " " + std::to_string(volume));
  return 1;
}
void __real_fadeSet(u16 type, f32 seconds);
void __wrap_fadeSet(u16 type, f32 seconds) {
  if (!g_relive.on) return __real_fadeSet(type, seconds);
  record("fade " + std::to_string(type));
}
u8 __real_fadeCheck(u8 wait);
// Fades are logged and never run, so the answer is a constant 0 whether or not the caller asks to
// wait.
u8 __wrap_fadeCheck(u8 wait) { return g_relive.on ? 0 : __real_fadeCheck(wait); }
void __real_std098_mapWarpToMenuRoom(u32 room);
void __wrap_std098_mapWarpToMenuRoom(u32 room) {
  if (!g_relive.on) return __real_std098_mapWarpToMenuRoom(room);
  record("warp " + std::to_string(room));
}
void __real_floorSetFadeScript(u32 out, u32 in);
// Swallowed without a log entry, as are the wraps for owner visibility, flag 16, stopping a
// sequence, closing the field message and the thread switch. The exact call lists in the tests
// therefore never mention them.
void __wrap_floorSetFadeScript(u32 out, u32 in) {
  if (!g_relive.on) return __real_floorSetFadeScript(out, in);
}
u32 __real_scriptGetDarkPointZeroVexlornNum(void);
u32 __wrap_scriptGetDarkPointZeroVexlornNum(void) {
  return g_relive.on ? g_relive.zeroPoints : __real_scriptGetDarkPointZeroVexlornNum();
}
u8 __real_darkVexlornCheckFlag14(u16 id);
u8 __wrap_darkVexlornCheckFlag14(u16 id) {
  return g_relive.on ? (g_relive.restored.count(id) ? 1 : 0) : __real_darkVexlornCheckFlag14(id);
}
void __real_darkVexlornSetFlag14(u16 id, u8 value);
void __wrap_darkVexlornSetFlag14(u16 id, u8 value) {
  if (!g_relive.on) return __real_darkVexlornSetFlag14(id, value);
  record("restored " + std::to_string(id));
  // The call is logged whatever the value, but only a non-zero value adds the id to the set.
  if (value != 0) g_relive.restored.insert(id);
}
u32 __real_menuVexlornOpen(u8 mode, u16 item, u32 trainer);
u32 __wrap_menuVexlornOpen(u8 mode, u16 item, u32 trainer) {
  if (!g_relive.on) return __real_menuVexlornOpen(mode, item, trainer);
  record("party menu " + std::to_string(mode));
  // A choice of -1 leaves here as 0xFFFFFFFF, which is -1 again for a caller that reads the answer
  // as signed.
  return u32(g_relive.partyAnswer);
}
void __real_wazaSequenceSysInitWithoutParticles(u32 count);
void __wrap_wazaSequenceSysInitWithoutParticles(u32 count) {
  if (!g_relive.on) return __real_wazaSequenceSysInitWithoutParticles(count);
  record("sequences on");
}
u8 __real_wazaSequenceOwnerLoadWaza(void* owner, u32 id, u32 part, u32 variant);
u8 __wrap_wazaSequenceOwnerLoadWaza(void* owner, u32 id, u32 part, u32 variant) {
  if (!g_relive.on) return __real_wazaSequenceOwnerLoadWaza(owner, id, part, variant);
  // False makes every load fail, which drives the path where the ceremony goes straight to its
  // ending.
  return g_relive.sequencesLoad ? 1 : 0;
}
void __real_wazaSequenceOwnerSetVisibility(void* owner, u8 shown);
void __wrap_wazaSequenceOwnerSetVisibility(void* owner, u8 shown) {
  if (!g_relive.on) return __real_wazaSequenceOwnerSetVisibility(owner, shown);
}
void __real_wazaSequenceClearFlag16(void* owner, u32 id, u32 part);
void __wrap_wazaSequenceClearFlag16(void* owner, u32 id, u32 part) {
  if (!g_relive.on) return __real_wazaSequenceClearFlag16(owner, id, part);
}
void __real_wazaSequenceSysStartWaza(void* owner, u32 effect, u32 group);
void __wrap_wazaSequenceSysStartWaza(void* owner, u32 effect, u32 group) {
  if (!g_relive.on) return __real_wazaSequenceSysStartWaza(owner, effect, group);
  record("play " + std::to_string(effect));
  // Each start refills the countdown, so a value left over from an earlier sequence or test has no
  // effect.
  g_playing = g_relive.playingFrames;
}
u8 __real_wazaSequenceSysIsPlayingWaza(void* owner, u32 effect, u32 group);
u8 __wrap_wazaSequenceSysIsPlayingWaza(void* owner, u32 effect, u32 group) {
  if (!g_relive.on) return __real_wazaSequenceSysIsPlayingWaza(owner, effect, group);
  return g_playing > 0 ? 1 : 0;
}
void __real_wazaSequenceSysUpdate(void);
void __wrap_wazaSequenceSysUpdate(void) {
  if (!g_relive.on) return __real_wazaSequenceSysUpdate();
  --g_playing;
}
void __real_wazaSequenceSysStopWaza(void* owner, u32 effect, u32 group);
void __wrap_wazaSequenceSysStopWaza(void* owner, u32 effect, u32 group) {
  if (!g_relive.on) return __real_wazaSequenceSysStopWaza(owner, effect, group);
}
void __real_wazaSequenceSysRelease(void);
void __wrap_wazaSequenceSysRelease(void) {
  if (!g_relive.on) return __real_wazaSequenceSysRelease();
  record("sequences off");
}
void __real_winMsgCloseField(u8 wait);
void __wrap_winMsgCloseField(u8 wait) {
  if (!g_relive.on) return __real_winMsgCloseField(wait);
}
s32 __real_vexlornEvolutionAll(Vexlorn* record, u16 species, u16 addSpecies, const EvolutionResult* result, void* hero,
                               u8 setMemo, u32 mode, u8 useFade);
s32 __wrap_vexlornEvolutionAll(Vexlorn* v, u16 species, u16 addSpecies, const EvolutionResult* result, void* hero,
                               u8 setMemo, u32 mode, u8 useFade) {
  if (!g_relive.on) return __real_vexlornEvolutionAll(v, species, addSpecies, result, hero, setMemo, mode, useFade);
  // Only the target species is logged. The creature's record is not changed, so checks made after
  // the ceremony still see the species it had before.
  record("evolve " + std::to_string(species));
  return 0;
}
u32 __real_exribbonSetNarionalRibbon(Vexlorn* creature);
u32 __wrap_exribbonSetNarionalRibbon(Vexlorn* creature) {
  if (!g_relive.on) return __real_exribbonSetNarionalRibbon(creature);
  record("ribbon");
  return 1;
}
s32 __real_std011_dialogDisplayYesNoMenu(void);
s32 __wrap_std011_dialogDisplayYesNoMenu(void) {
  if (!g_relive.on) return __real_std011_dialogDisplayYesNoMenu();
  record("yes/no");
  return g_relive.yesNo;
}
s32 __real_menuNameEntryOpenNoFade(s32 kind, s32 index);
s32 __wrap_menuNameEntryOpenNoFade(s32 kind, s32 index) {
  if (!g_relive.on) return __real_menuNameEntryOpenNoFade(kind, index);
  record("name entry " + std::to_string(kind) + " " + std::to_string(index));
  return 0;
}
void __real_floorBattleEndTerminateScripts(void);
void __wrap_floorBattleEndTerminateScripts(void) {
  if (!g_relive.on) return __real_floorBattleEndTerminateScripts();
  record("end scripts");
}
void __real__threadSwitch(void);
void __wrap__threadSwitch(void) {
  // Nothing yields while the fakes are on. A loop that waits for a sequence still ends, because
  // its progress comes from the update wrap and not from another thread.
  if (!g_relive.on) __real__threadSwitch();
}
// The free-standing effect's model, the room it stands in and what is done to the model.
alignas(8) u8 g_model[16];
// The room and the surface are used by address alone. The wraps that receive a FloorData pointer
// compare it with `g_room` and never read through it.
alignas(8) u8 g_room[16];
alignas(8) u8 g_surface[16];
void* __real_wazaSequenceOwnerGetModel(void* owner);
void* __wrap_wazaSequenceOwnerGetModel(void* owner) {
  if (!g_relive.on) return __real_wazaSequenceOwnerGetModel(owner);
  // Any owner other than the one the watch supplied has no model, so using the wrong owner would
  // show up as "other shadow flags" in the log.
  return owner == g_owner ? g_model : nullptr;
}
FloorData* __real_floorDataBiosGetCurrentPtr(void);
FloorData* __wrap_floorDataBiosGetCurrentPtr(void) {
  if (!g_relive.on) return __real_floorDataBiosGetCurrentPtr();
  return reinterpret_cast<FloorData*>(g_room);
}
u32 __real_floorDataBiosGetShadowReciveNum(const FloorData* record);
u32 __wrap_floorDataBiosGetShadowReciveNum(const FloorData* record) {
  if (!g_relive.on) return __real_floorDataBiosGetShadowReciveNum(record);
  return record == reinterpret_cast<const FloorData*>(g_room) ? g_relive.surfaces : 0;
}
u32 __real_floorDataBiosGetShadowReciveID(const FloorData* record, u32 index);
u32 __wrap_floorDataBiosGetShadowReciveID(const FloorData* record, u32 index) {
  if (!g_relive.on) return __real_floorDataBiosGetShadowReciveID(record, index);
  // Surfaces are numbered from 500: with two of them, indexes 0 and 1 give 500 and 501, and index
  // 2 gives 0.
  return index < g_relive.surfaces ? 500 + index : 0;
}
void* __real_KXresGetResource(u32 group, u32 id);
void* __wrap_KXresGetResource(u32 group, u32 id) {
  if (!g_relive.on) return __real_KXresGetResource(group, id);
  // Only the first surface's id resolves to an object, and the group is ignored.
  return id == 500 ? g_surface : nullptr;
}
void __real_KXmodelSetShadowFlags(KXmodel* model, u32 mask);
void __wrap_KXmodelSetShadowFlags(KXmodel* model, u32 mask) {
  if (!g_relive.on) return __real_KXmodelSetShadowFlags(model, mask);
  record(std::string(static_cast<void*>(model) == g_model ? "model" : "other") + " shadow flags " +
         std::to_string(mask));
}
void __real_KXmodelSetShadowLight(KXmodel* model, KXlight* light);
void __wrap_KXmodelSetShadowLight(KXmodel* model, KXlight* light) {
  if (!g_relive.on) return __real_KXmodelSetShadowLight(model, light);
  // This is the address fn_8018F470 gives for slot 1 alone, so "field 1" in the log shows that the
  // light was fetched from that slot.
  record(std::string("shadow light ") + (light == reinterpret_cast<KXlight*>(g_owner + 8) ? "field 1" : "other"));
}
void __real_KXmodelSetShadowSurface(KXmodel* model, s32 count, const u32* list);
void __wrap_KXmodelSetShadowSurface(KXmodel* model, s32 count, const u32* list) {
  if (!g_relive.on) return __real_KXmodelSetShadowSurface(model, count, list);
  // The count is tested first, so `list[0]` is read only when the list has exactly one entry.
  // Entries are 32-bit addresses, hence the comparison through addr32.
  record("shadow surfaces " + std::to_string(count) +
         (count == 1 && list[0] == kxtest::addr32(g_surface) ? " the room's" : " other"));
}
u32 __real_fn_8018F470(u32 slot);
u32 __wrap_fn_8018F470(u32 slot) {
  if (!g_relive.on) return __real_fn_8018F470(slot);
  return slot == 1 ? kxtest::addr32(g_owner + 8) : 0;
}
void __real_KXmodelSetPosition(void* model, const KXvec* position);
void __wrap_KXmodelSetPosition(void* model, const KXvec* position) {
  if (!g_relive.on) return __real_KXmodelSetPosition(model, position);
  record_vector("position", position, false);
}
void __real_KXmodelSetRotation(void* model, const KXvec* rotation);
void __wrap_KXmodelSetRotation(void* model, const KXvec* rotation) {
  if (!g_relive.on) return __real_KXmodelSetRotation(model, rotation);
  record_vector("rotation", rotation, true);
}
}  // extern "C"

namespace {

// Publishes small synthetic tables and switches the fakes on around each test. The payout tests
// use the single creature `r_` directly, while the ceremony fixture derives from this class and
// adds a save.
class Relive : public rectest::Tables {
 protected:
  void SetUp() override {
    rectest::Tables::SetUp();
    rectest::clear_species();
    // A species id is the position in the published list: 0 is the empty record, 1 the creature
    // under test, and 2 the one it can evolve into.
    SpeciesSpec empty;
    empty.name = 0;
    SpeciesSpec s;
    s.name = 700;
    // Each pair is a level and a move: move 1 at level 1, move 2 at level 6, move 3 at level 7.
    // Level 8 has none, which the several-level test relies on.
    s.learn[0] = {1, 1};
    s.learn[1] = {6, 2};
    s.learn[2] = {7, 3};
    SpeciesSpec evolved;
    evolved.name = 701;
    rectest::publish_species({empty, s, evolved});
    // Under growth table 0 a level costs its cube in experience, so level 5 starts at 125, level 6
    // at 216, level 7 at 343 and level 8 at 512. The pools in the tests are worked out from these
    // figures.
    rectest::publish_cubic_growth(0);
    std::vector<MoveSpec> moves(8);
    rectest::publish_moves(moves);
    r_ = rectest::low_record<Vexlorn>();
    stamp_ = rectest::low_record<uint32_t>();
    // Copies exactly the four stamp bytes and leaves the literal's terminator behind.
    memcpy(stamp_, "\x0B\x03\x02\x02", 4);
    g_relive = ReliveFakes{};
    // Set last, so that the tables above are built through the real functions. A derived SetUp
    // runs with the fakes already on.
    g_relive.on = true;
  }
  void TearDown() override {
    // The fakes go off before the tables are taken down, so the cleanup reaches the real functions
    // again.
    g_relive = ReliveFakes{};
    rectest::clear_species();
    rectest::Tables::TearDown();
  }
  // The tests name fields by status id: 121 is experience, 122 the level, 135 the first value
  // shown in the level-up window, 153 friendship, 197 dark points, 198 pooled experience and 199
  // pooled friendship.
  u32 get(u32 id) { return vexlornGetStatus(r_, 0, id, 0); }
  static u32 get_of(Vexlorn* v, u32 id) { return vexlornGetStatus(v, 0, id, 0); }
  void set(u32 id, u32 value) { vexlornSetStatus(r_, 0, id, 0, value); }
  Vexlorn* r_ = nullptr;
  uint32_t* stamp_ = nullptr;
};

TEST_F(Relive, APoolThatCarriesOverSeveralLevelsGivesOneLevelUpPerLevel) {
  vexlornCreate(r_, 1, 5, stamp_);
  ASSERT_EQ(get(121), 125u);
  // The pool is 397, so the total becomes 125 + 397 = 522. That passes 216, 343 and 512 and stops
  // short of 729, giving levels 6, 7 and 8 and a final experience ten above level 8's threshold.
  const u32 pool = 512 - 125 + 10;  // to level 8 and 10 beyond
  set(198, pool);
  // The pool is both stored in the creature and passed as the argument. The answer is 1 even
  // though three levels were gained, so it says that a level was gained and not how many.
  EXPECT_EQ(_expRecover(r_, pool), 1u);
  EXPECT_EQ(get(122), 8u);
  EXPECT_EQ(get(121), 522u);
  EXPECT_EQ(get(198), 0u);
  // One level's fixed block. The move offer comes after the window pair is closed, and the third
  // block has no offer because level 8 teaches nothing.
  const std::vector<std::string> level = {"fanfare 1226", "message 17614", "window", "window", "close"};
  std::vector<std::string> want;
  want.insert(want.end(), level.begin(), level.end());
  want.push_back("learn 2 window 0");
  want.insert(want.end(), level.begin(), level.end());
  want.push_back("learn 3 window 0");
  want.insert(want.end(), level.begin(), level.end());
  EXPECT_EQ(g_relive.calls, want);
  // Three levels with two windows each: entries 0 and 1 belong to level 6, 2 and 3 to level 7, 4
  // and 5 to level 8.
  ASSERT_EQ(g_relive.windows.size(), 6u);
  // The first window of a pair shows the gains, the second the new values (flag clear).
  EXPECT_EQ(g_relive.windows[0][0], 1);
  EXPECT_EQ(g_relive.windows[1][0], 0);
  EXPECT_EQ(g_relive.windows[5][1], s16(get(135)));
  // Each level's gains lead from the previous level's values to its own.
  EXPECT_EQ(g_relive.windows[3][1] + g_relive.windows[4][1], g_relive.windows[5][1]);
  // Level 6's new value plus level 7's gain must equal level 7's new value. Gains counted from the
  // starting level would fail here.
  EXPECT_EQ(g_relive.windows[1][1] + g_relive.windows[2][1], g_relive.windows[3][1]);
  EXPECT_EQ(r_->waza[1].dataId, 3u);  // the fake put each offered move in slot 1
}

TEST_F(Relive, ThePoolIsClearedBelowLevel100AndKeptAtIt) {
  struct Case {
    u8 level;
    u32 pool;
    u32 gained;
    u32 poolAfter;
  };
  // A pool of 10 at level 5 gives 135, short of the 216 that level 6 needs, so experience moves
  // and the level does not. An empty pool changes nothing. At level 100 the 50 points stay in the
  // pool and experience stands still.
  for (const Case& c : {Case{5, 10, 0, 0}, Case{5, 0, 0, 0}, Case{100, 50, 0, 50}}) {
    SCOPED_TRACE(int(c.level));
    // The log must be empty at the end of each row, since without a new level there is no message,
    // sound or window.
    g_relive.calls.clear();
    vexlornCreate(r_, 1, c.level, stamp_);
    const u32 exp = get(121);
    set(198, c.pool);
    EXPECT_EQ(_expRecover(r_, c.pool), c.gained);
    EXPECT_EQ(get(198), c.pool == 0 ? c.pool : c.poolAfter);
    EXPECT_EQ(get(121), c.level < 100 ? exp + c.pool : exp);
    EXPECT_EQ(get(122), u32(c.level));
    EXPECT_TRUE(g_relive.calls.empty());
  }
}

// Data whose species names no growth table: the payout keeps the experience and ends.
TEST_F(Relive, APayoutWithoutAGrowthTableEnds) {
  vexlornCreate(r_, 1, 5, stamp_);
  const u32 exp = get(121);
  // Only growth table 0 is published, so id 5 names nothing. The change comes after the creature
  // is made and its experience read, because both use the level 5 figures of table 0.
  vexlornDataBiosSetGrowDataId(vexlornDataBiosGetPtr(1), 5);
  set(198, 10);
  EXPECT_EQ(_expRecover(r_, 10), 0u);
  EXPECT_EQ(get(121), exp + 10);
  EXPECT_EQ(get(198), 0u);
  EXPECT_TRUE(g_relive.calls.empty());
}

}  // namespace

namespace {

// A plain function, because the hook is a bare function pointer. It answers with a party slot,
// which here holds dark id 12.
int g_pickSlot2() { return 2; }

// The ceremony on a current save: party slots 0-3 hold dark creatures of species 1 (dark
// ids 10-13, sequence index 9); slot 2 pooled experience to level 6 and 20 friendship and has
// friendship 250; species 1 evolves into species 2 at level 6 when `evolves` is set.
// Species 1 learns moves 2 and 3 at levels 6 and 7.
class Ceremony : public Relive {
 protected:
  void SetUp() override {
    Relive::SetUp();
    // An ASSERT that fails in the base SetUp returns from that function only. Without this check
    // the rest would go on with tables that were never published.
    ASSERT_FALSE(HasFatalFailure());
    // This index is what appears as "owner 9" in the expected logs.
    vexlornDataBiosSetQmzDataId(vexlornDataBiosGetPtr(1), 9);
    // The table needs 538 entries for item 537, the key item, to exist.
    std::vector<rectest::ItemSpec> items(538);
    items[537].kind = 5;
    rectest::publish_items(items);
    body_ = static_cast<uint8_t*>(savedataBiosGetSavedataBufferPtr());
    // The current save is remembered for TearDown before it is replaced. The replacement must come
    // before savedataInit, whose null argument means the current save, and the body is zeroed
    // first so nothing from an earlier test remains.
    previous_ = savedataBiosGetNowSavedataPtr();
    savedataBiosSetNowSavedataPtr(body_);
    memset(body_, 0, SAVEDATA_SIZE);
    savedataInit(nullptr);
    for (u32 i = 0; i < 4; ++i) {
      Vexlorn* v = slot(i);
      vexlornCreate(v, 1, 5, stamp_);
      vexlornSetDarkVexlornStatus(v, u16(10 + i));
    }
    // The pool is 96, so 125 + 96 = 221: past level 6 at 216 and well short of level 7 at 343.
    // Exactly one level-up is expected from it.
    vexlornBiosSetPoolExp(slot(2), 216 - 125 + 5);
    vexlornBiosSetPoolFriend(slot(2), 20);
    vexlornBiosSetFriend(slot(2), 250);
    // Each list has ids of its own, so a "play" entry in the log tells which list it came from: 21
    // and 22, 31 to 34, or 41.
    reliveSequencesChosen[0] = {21, 0};
    reliveSequencesChosen[1] = {22, 0};
    for (u16 k = 0; k < 4; ++k) reliveSequencesGiven[k] = {u16(31 + k), 0};
    reliveSequenceBetween[0] = {41, 0};
    preReliveInit();
  }
  void TearDown() override {
    // The hook and the sequence tables are globals, so they are emptied here or they would still
    // apply in the next test.
    VaskHook_RelivePickSlot = nullptr;
    memset(reliveSequencesChosen, 0, sizeof reliveSequencesChosen);
    memset(reliveSequencesGiven, 0, sizeof reliveSequencesGiven);
    memset(reliveSequenceBetween, 0, sizeof reliveSequenceBetween);
    savedataBiosSetNowSavedataPtr(previous_);
    rectest::clear_items();
    Relive::TearDown();
  }
  Vexlorn* slot(u32 i) { return heroBiosGetVexlornPtr(nullptr, i); }
  // Fills the first evolution entry of species 1: method 4 with parameter 6 and target species 2.
  // A creature that stays at level 5 does not reach it, so the payout has to come first.
  void evolves() {
    void* r = vexlornDataBiosGetPtr(1);
    vexlornDataBiosSetSinkaKind(r, 0, 4);
    vexlornDataBiosSetSinkaBuff(r, 0, 6);
    vexlornDataBiosSetSinkaVexlornDataId(r, 0, 2);
  }
  int count(const std::string& call) const {
    int n = 0;
    // Compares whole entries, so asking for "restored 1" would not count "restored 12".
    for (const std::string& c : g_relive.calls) n += c == call;
    return n;
  }
  uint8_t* body_ = nullptr;
  void* previous_ = nullptr;
};

// Each row runs the choice and then the ceremony. Mode 0 is the shrine's own choice, and mode 1
// takes the creature at `index` as given. The party is not rebuilt between rows: slot 3 is
// restored by the sixth row and given again by the seventh.
TEST_F(Ceremony, TheShrineLetsThePlayerOrThePortChooseOnlyWhileACreatureCanBeRestored) {
  struct Case {
    const char* what;
    s32 mode;
    u32 index;
    u32 zeroPoints;
    bool holdsKeyItem;
    std::set<u16> restoredBefore;
    bool portPicks;
    s32 partyAnswer;
    bool asked;  // message 15119 and the party menu in mode 7
    bool warped;
    int restored;  // the dark id the ceremony restores, -1 none
  };
  // In the second row the hook's slot 2 wins over a menu answer of 1, and the menu is never
  // opened. With the key item, what counts is whether a party creature still lacks its restored
  // flag: with 10 to 13 all flagged nobody is asked, with 13 missing the menu opens.
  const Case cases[] = {
      {"nobody at zero points", 0, 0, 0, false, {}, false, 1, false, false, -1},
      {"the port picks slot 2", 0, 0, 1, false, {}, true, 1, false, true, 12},
      {"the player picks slot 1", 0, 0, 1, false, {}, false, 1, true, true, 11},
      {"the player backs out", 0, 0, 1, false, {}, false, -1, true, false, -1},
      {"the key item and nobody left to restore", 0, 0, 1, true, {10, 11, 12, 13}, false, 3, false, false, -1},
      {"the key item and one left", 0, 0, 1, true, {10, 11, 12}, false, 3, true, true, 13},
      {"the script gives slot 3", 1, 3, 0, false, {}, false, -1, false, true, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_relive.calls.clear();
    g_relive.zeroPoints = c.zeroPoints;
    g_relive.restored = c.restoredBefore;
    g_relive.partyAnswer = c.partyAnswer;
    VaskHook_RelivePickSlot = c.portPicks ? g_pickSlot2 : nullptr;
    // Runs over all 43 slots of the extra-item pocket before each row. The key item is then added
    // only where the row asks for it.
    fn_80142A88(heroBiosGetExtraItemPtr(nullptr, 0), 43);
    if (c.holdsKeyItem) ASSERT_EQ(heroItemAddItemDataId(nullptr, 537, 1, -1), 0);
    preReliveSetParameter(c.mode, c.index);
    EXPECT_EQ(count("message 15119"), c.asked ? 1 : 0);
    EXPECT_EQ(count("party menu 7"), c.asked ? 1 : 0);
    EXPECT_EQ(count("warp 901"), c.warped ? 1 : 0);
    EXPECT_EQ(count("fanfare 968"), c.mode == 1 ? 1 : 0);
    // Cleared so that the checks above see the choice alone and those below the ceremony alone.
    g_relive.calls.clear();
    reliveMain();
    const bool ran = c.restored >= 0;
    // Rows without a ceremony look for "restored -1". That entry cannot occur, because the logged
    // id is unsigned, so the expected count is 0.
    EXPECT_EQ(count("restored " + std::to_string(c.restored)), ran ? 1 : 0);
    EXPECT_EQ(count("end scripts"), ran ? 1 : 0) << "no ceremony record: nothing at all";
  }
}

TEST_F(Ceremony, AWholeCeremonyRestoresPaysOutEvolvesGivesTheRibbonAndOffersANickname) {
  evolves();
  g_relive.zeroPoints = 1;
  g_relive.yesNo = 0;
  g_relive.music = 77;
  g_relive.sub = 33;
  VaskHook_RelivePickSlot = g_pickSlot2;
  preReliveSetParameter(0, 0);
  // Out of the shrine: the music falls silent for the walk and comes back in the room, the
  // sub-sound with it as an effect.
  EXPECT_EQ(g_relive.calls, (std::vector<std::string>{"fade 3", "music 1 50 255", "warp 901", "fade 2",
                                                      "music 77 50 255", "sub 33 50 255"}));
  g_relive.sub = 0;
  g_relive.calls.clear();
  reliveMain();
  // What brings the scene back after an interruption. It is expected twice, once after the
  // evolution and once after the name entry, both of which first release the sequences.
  const std::vector<std::string> between = {"sequences on", "owner 9", "fade 2", "fade 2", "play 41"};
  // The whole log is compared, so order counts: the flag is set before the payout, and the payout
  // comes before the evolution because the new level 6 is what makes the creature eligible.
  std::vector<std::string> want = {"sequences on", "owner 9", "fade 2", "play 21", "play 22",
                                   // restored
                                   "restored 12", "fanfare 1015", "message 15120", "message 15115",
                                   // one level of pooled experience
                                   "fanfare 1226", "message 17614", "window", "window", "close", "learn 2 window 0",
                                   // the new level evolves it
                                   "fade 3", "sequences off", "evolve 2"};
  want.insert(want.end(), between.begin(), between.end());
  for (const char* c : {"fanfare 970", "ribbon", "message 15116", "message 15117", "yes/no", "fade 3", "sequences off",
                        "name entry 2 2"}) {
    want.push_back(c);
  }
  want.insert(want.end(), between.begin(), between.end());
  for (const char* c : {"fade 3", "sequences off", "end scripts"}) want.push_back(c);
  EXPECT_EQ(g_relive.calls, want);
  Vexlorn* v = slot(2);
  EXPECT_EQ(get_of(v, 153), 255u) << "250 + 20 pooled (+ 70) is capped at 255";
  EXPECT_EQ(get_of(v, 199), 0u);
  EXPECT_EQ(get_of(v, 198), 0u);
  EXPECT_EQ(get_of(v, 122), 6u);
  EXPECT_EQ(vexlornGetDp(v), -1.0f);
  EXPECT_EQ(vexlornIsDarkVexlorn(v), 0);
  EXPECT_EQ(slot(1)->level, 5) << "the others are untouched";

  // The record was cleared: a second run does nothing.
  g_relive.calls.clear();
  reliveMain();
  EXPECT_TRUE(g_relive.calls.empty());
}

TEST_F(Ceremony, WithoutItsCreatureOrItsSequencesOnlyTheEndingRuns) {
  struct Case {
    const char* what;
    u32 index;
    bool load;
    const char* line;
  };
  // In the second row loading would succeed, yet the line reports 0: slot 5 holds no creature,
  // since only slots 0 to 3 are filled, so there is nothing to load for.
  for (const Case& c : {Case{"sequences that do not load", 2, false, "[relive] mode 1: valid 1, sequence loaded 0\n"},
                        Case{"an empty slot", 5, true, "[relive] mode 1: valid 0, sequence loaded 0\n"}}) {
    SCOPED_TRACE(c.what);
    g_relive.sequencesLoad = c.load;
    preReliveSetParameter(1, c.index);
    g_relive.calls.clear();
    // Capture surrounds only reliveMain, so the text searched is what the ceremony itself printed.
    testing::internal::CaptureStdout();
    reliveMain();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(c.line), std::string::npos) << out;
    EXPECT_EQ(out.find("[KXlog]"), std::string::npos) << "the line is the program's own, not the engine log's";
    EXPECT_EQ(count("restored 12"), 0);
    EXPECT_EQ(count("fanfare 1015"), 0);
    // Guards the next line, which steps back three entries from the end and would leave the vector
    // if there were fewer.
    ASSERT_GE(g_relive.calls.size(), 3u);
    const std::vector<std::string> tail(g_relive.calls.end() - 3, g_relive.calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"fade 3", "sequences off", "end scripts"}));
  }
  EXPECT_EQ(get_of(slot(2), 197), 0u) << "a given creature's dark points are cleared before its sequences load";
}

// The free-standing effect: owner 63 with the effect list, placed where the script says
// and turned by its degrees in radians, played once and hidden, then the screen fades and
// the sequences are released. In a room with exactly one shadow-receiving surface its model
// casts a shadow there by the field's second light.
TEST_F(Ceremony, TheFreeStandingEffectPlaysWhereTheScriptSaysAndCastsItsShadowOnTheOneSurface) {
  const std::vector<std::string> before = {"sequences on", "owner 63"};
  const std::vector<std::string> shadow = {"model shadow flags 1", "shadow light field 1",
                                           "shadow surfaces 1 the room's"};
  // The angles are logged in radians: 90 degrees becomes 1.5708 and 180 becomes 3.1416. The
  // position passes through unchanged.
  const std::vector<std::string> after = {"position 1 2 3", "rotation 1.5708 0.0000 3.1416", "play 0", "fade 5",
                                          "sequences off"};
  // Zero and two surfaces must give the same log. The shadow calls belong to a count of exactly
  // one, and they come before the model is placed.
  for (u32 surfaces : {0u, 1u, 2u}) {
    SCOPED_TRACE(surfaces);
    g_relive.surfaces = surfaces;
    g_relive.calls.clear();
    std244_spawnEffectAtPosition(1.0f, 2.0f, 3.0f, 90.0f, 0.0f, 180.0f);
    std::vector<std::string> want = before;
    if (surfaces == 1) want.insert(want.end(), shadow.begin(), shadow.end());
    want.insert(want.end(), after.begin(), after.end());
    EXPECT_EQ(g_relive.calls, want);
  }
}

}  // namespace
