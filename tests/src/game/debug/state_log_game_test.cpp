// The game-state logs' readers over records of the test's own: the caller's cap and the
// record's count both bound every copy, a name that does not end within its field is left
// out, and missing flag states, rooms or saves give nothing.
#include <string.h>

#include <gtest/gtest.h>

#include "debug/state_log_game.h"
#include "field/floor.h"
#include "fsys/fsys_slot.h"
#include "kx/kx_input.h"
#include "kx/kx_msg.h"
#include "kx/kx_sound.h"
#include "menu/win_msg.h"
#include "menu/window.h"
#include "effect/fade.h"
#include "people/people.h"
#include "records/flags.h"
#include "records/savedata.h"
#include "records/vexlorn.h"
#include "sequence/move_camera.h"
#include "vask/bridge/msg_task.h"

namespace {

// Static, so that they lie at addresses the game's 32-bit fields can hold.
FSYSSlot g_slg_slots[3];
// Four entries make levels 0 to 3; the flag test gives level 2 its words and asks for level 4 as
// the first index past the end.
FlagStateEntry g_slg_levels[4];
uint32_t g_slg_words[3] = {1, 2, 3};

// Keeps the three globals that the slot and flag readers start from and puts them back afterwards,
// so a test can point them at this file's arrays without later tests reading those arrays as the
// game's own.
class StateLogGame : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_slots_ = fsysSlots;
    saved_max_ = fsysManager.maxSlots;
    saved_flags_ = lbl_80478EEC;
    // The arrays are static and outlive a test, so they are cleared here; otherwise one test's
    // names, word counts and buffer addresses would still be there for the next.
    memset(g_slg_slots, 0, sizeof g_slg_slots);
    memset(g_slg_levels, 0, sizeof g_slg_levels);
  }
  void TearDown() override {
    fsysSlots = saved_slots_;
    fsysManager.maxSlots = saved_max_;
    lbl_80478EEC = saved_flags_;
  }
  FSYSSlot* saved_slots_ = nullptr;
  u32 saved_max_ = 0;
  u32 saved_flags_ = 0;
};

TEST_F(StateLogGame, SlotsAreBoundedByTheTableAndTheCapAndUnendedNamesAreLeftOut) {
  PcStateSlot out[4] = {};
  // The limit is left as it was found, so the null table alone has to give 0.
  fsysSlots = nullptr;
  EXPECT_EQ(pc_state_log_game_slots(out, 4), 0u);

  fsysSlots = g_slg_slots;
  fsysManager.maxSlots = 3;
  g_slg_slots[0].fileHandle = 0x10;
  g_slg_slots[0].status = 1000;
  g_slg_slots[0].refCount = 2;
  strcpy(g_slg_slots[0].filename, "field/a.fsys");
  // Filling the whole field leaves no zero inside it, and reading it as a C string would run on
  // into whatever follows. The slot is still counted, but its name comes back null.
  memset(g_slg_slots[1].filename, 'x', sizeof g_slg_slots[1].filename);  // no ending zero
  // The table's limit of 3 is below the cap of 4 and wins. Slot 2 is all zero and still counts, so
  // the result is the number of rows copied, not of slots in use. With a cap of 2 below, the cap
  // wins.
  ASSERT_EQ(pc_state_log_game_slots(out, 4), 3u);
  EXPECT_EQ(out[0].handle, 0x10u);
  EXPECT_EQ(out[0].status, 1000);
  EXPECT_EQ(out[0].ref_count, 2);
  EXPECT_STREQ(out[0].name, "field/a.fsys");
  EXPECT_EQ(out[1].name, nullptr);
  EXPECT_EQ(pc_state_log_game_slots(out, 2), 2u);
}

TEST_F(StateLogGame, FlagLevelsGiveTheirWordsOrNone) {
  // Starts at a real address, so the null seen after the call shows that the reader cleared it
  // rather than left it alone.
  const uint32_t* words = &g_slg_words[0];
  lbl_80478EEC = 0;
  EXPECT_EQ(pc_state_log_game_flags(1, &words), 0u);
  EXPECT_EQ(words, nullptr);

  // The global holds a 32-bit address. On a 64-bit build the cast drops the upper half, so the
  // reader gets back to the array only if it lies in the low 4 GiB.
  lbl_80478EEC = static_cast<u32>(reinterpret_cast<uintptr_t>(g_slg_levels));
  g_slg_levels[2].wordCount = 3;
  g_slg_levels[2].buffer = static_cast<u32>(reinterpret_cast<uintptr_t>(g_slg_words));
  EXPECT_EQ(pc_state_log_game_flags(2, &words), 3u);
  // The words are not copied: the caller gets a pointer into the level's own buffer and sees later
  // changes to it.
  EXPECT_EQ(words, g_slg_words);
  EXPECT_EQ(pc_state_log_game_flags(0, &words), 0u);  // level 0 has no buffer
  EXPECT_EQ(pc_state_log_game_flags(4, &words), 0u);
  // Level 2 does have three words, so this 0 comes from the null destination.
  EXPECT_EQ(pc_state_log_game_flags(2, nullptr), 0u);
}

}  // namespace

// The readers of the other logs over records of the test's own: the fade, the pads and the
// message window's error type; the window list bounded by its count even when its links
// loop, with the message window's entry found by its key; the sound table's rows.

namespace {

WindowWork g_slg_windows[2];
MessageTask g_slg_tasks[2];
KXsndEntry g_slg_sounds[3];
KXsndWork g_slg_work;

// Turns a pointer into the 32-bit address the game's records hold. The upper half is dropped
// without a check, so pass static objects rather than locals.
u32 slg_addr(const void* p) { return static_cast<u32>(reinterpret_cast<uintptr_t>(p)); }

TEST(StateLogGameRecords, FadePadsAndTheMessageWindowsErrorType) {
  const FadeState saved_fade = _fadeWork;
  const InputPad saved_pad = _inputPads[0];
  const u8 saved_err = _winMsgOpenErrWin;
  _fadeWork.mode = 1, _fadeWork.pending = 1, _fadeWork.type = 2, _fadeWork.duration = 0.5f, _fadeWork.elapsed = 0.25f;
  PcStateFade fade = {};
  ASSERT_EQ(pc_state_log_game_fade(&fade), 1);
  EXPECT_EQ(fade.mode, 1u);
  EXPECT_EQ(fade.type, 2u);
  EXPECT_FLOAT_EQ(fade.elapsed, 0.25f);
  uint32_t type = 0;
  // The pending reader goes by its own field: the mode stays 1 throughout, and clearing `pending`
  // alone turns the answer from 1 to 0.
  EXPECT_EQ(pc_state_log_game_fade_pending(&type), 1);
  EXPECT_EQ(type, 2u);
  _fadeWork.pending = 0;
  EXPECT_EQ(pc_state_log_game_fade_pending(&type), 0);

  _inputPads[0].id = 1;
  // Each stage gets a different value on one axis, so a swapped axis or stage would show: X is
  // index 0 and Y is index 1 in `latched`, `current`, `filtered` and `out`.
  _inputPads[0].latched.stickX = -7;
  _inputPads[0].current.stickY = 9;
  _inputPads[0].stickX = 0.5f;
  _inputPads[0].outStickY = -3;
  _inputPads[0].smoothCount = 2, _inputPads[0].smoothFrames = 4, _inputPads[0].outputMode = 2;
  PcStatePad pads[4] = {};
  // Pad 0 alone is filled in, yet four rows come back: pads that are not in use are rows too.
  ASSERT_EQ(pc_state_log_game_pads(pads, 4), 4u);
  EXPECT_EQ(pads[0].id, 1);
  EXPECT_EQ(pads[0].latched[0], -7);
  EXPECT_EQ(pads[0].current[1], 9);
  EXPECT_FLOAT_EQ(pads[0].filtered[0], 0.5f);
  EXPECT_EQ(pads[0].out[1], -3);
  EXPECT_EQ(pads[0].smooth_count, 2u);
  EXPECT_EQ(pads[0].mode, 2u);
  EXPECT_EQ(pc_state_log_game_pads(pads, 2), 2u);

  _winMsgOpenErrWin = 1;
  int32_t err_type = 0;
  // Starts at 5, so the 0 expected below must have been written by the reader.
  uint32_t error = 5;
  ASSERT_EQ(pc_state_log_game_msgwin(&err_type, &error), 1);
  EXPECT_EQ(err_type, 1);
  EXPECT_EQ(error, 0u);

  _fadeWork = saved_fade;
  _inputPads[0] = saved_pad;
  _winMsgOpenErrWin = saved_err;
}

TEST(StateLogGameRecords, WindowsAreBoundedByTheirCountAndTheMessageEntryIsFoundByItsKey) {
  const WindowSystemWork saved_sys = winSysWork;
  MessageSystem* const saved_mw = _pMw;
  memset(g_slg_windows, 0, sizeof g_slg_windows);
  g_slg_windows[0].id = 0x40, g_slg_windows[0].phase = 2, g_slg_windows[0].state = 3;
  // A negative phase checks that the sign survives the copy into `b1`; read as unsigned it would
  // not compare equal to -1.
  g_slg_windows[1].id = 80, g_slg_windows[1].phase = -1;
  g_slg_windows[0].next = slg_addr(&g_slg_windows[1]);
  g_slg_windows[1].next = slg_addr(&g_slg_windows[0]);  // a loop: the count ends the walk
  // This key ties a window to its message task: the reader takes it from the first four bytes of
  // `freeWork` and looks for a running task that has the same one.
  const u32 key = 0x00C0FFEE;
  memcpy(g_slg_windows[0].freeWork, &key, sizeof key);
  winSysWork.windows = slg_addr(&g_slg_windows[0]);
  // Two windows with a count of 5 are walked as 0, 1, 0, 1, 0, which gives five rows; the cap of 8
  // does not cut in. The cap of 1 further down does.
  winSysWork.count = 5;
  PcStateWindow out[8] = {};
  ASSERT_EQ(pc_state_log_game_windows(out, 8), 5u);
  EXPECT_EQ(out[0].id, 0x40u);
  EXPECT_EQ(out[0].b1, 2);
  EXPECT_EQ(out[1].id, 80u);
  EXPECT_EQ(out[1].b1, -1);
  EXPECT_EQ(pc_state_log_game_windows(out, 1), 1u);

  // This one can be a local because `_pMw` is a full pointer; its `tasks` field is a 32-bit
  // address, so the tasks themselves are static.
  MessageSystem mw = {};
  memset(g_slg_tasks, 0, sizeof g_slg_tasks);
  g_slg_tasks[0].key = key;  // the same key, but not active
  // The inactive task comes first, so a search by key alone would stop there and report a state of
  // 0. The 1 expected in `entry[0]` shows that the state is tested too.
  g_slg_tasks[1].state = 1, g_slg_tasks[1].key = key, g_slg_tasks[1].startX = 1.0f;
  mw.tasks = slg_addr(g_slg_tasks);
  mw.taskCount = 2;
  _pMw = &mw;
  PcStateMsgWindow msg = {};
  ASSERT_EQ(pc_state_log_game_msg_window(0x40, &msg), 1);
  EXPECT_EQ(msg.phase, 2);
  EXPECT_EQ(msg.flags, 3u);
  EXPECT_EQ(msg.key, key);
  ASSERT_EQ(msg.entry_found, 1u);
  EXPECT_EQ(msg.entry[0], 1u);  // the state byte of the running entry
  EXPECT_EQ(msg.entry[7], key);
  EXPECT_EQ(pc_state_log_game_msg_window(0x99, &msg), 0);

  winSysWork = saved_sys;
  _pMw = saved_mw;
}

TEST(StateLogGameRecords, SoundRowsTellTheirWorkRecordsHandle) {
  KXsndEntry* const saved = snd_data;
  const u32 saved_count = snd_data_number;
  memset(g_slg_sounds, 0, sizeof g_slg_sounds);
  g_slg_work.handle = 42;
  // The table keeps the work's address big-endian, as the sound layer stores it.
  const u32 work = slg_addr(&g_slg_work);
  // Written out byte by byte so that the order does not depend on the host: an address of
  // 0x00601040 is stored as 00 60 10 40.
  const u8 stored[4] = {u8(work >> 24), u8(work >> 16), u8(work >> 8), u8(work)};
  memcpy(&g_slg_sounds[1].work, stored, 4);
  snd_data = g_slg_sounds;
  // The table has three rows and the cap is 2, so row 2 is left out. Row 0 has no work address and
  // comes back as not live.
  snd_data_number = 3;
  PcStateSfx rows[2] = {};
  ASSERT_EQ(pc_state_log_game_sfx(rows, 2), 2u);
  EXPECT_EQ(rows[0].live, 0u);
  EXPECT_EQ(rows[1].live, 1u);
  EXPECT_EQ(rows[1].handle, 42u);
  // The count is still 3 here, so the null table alone must stop the reader.
  snd_data = nullptr;
  EXPECT_EQ(pc_state_log_game_sfx(rows, 2), 0u);
  snd_data = saved;
  snd_data_number = saved_count;
}

}  // namespace

// The characters, the party and the move camera's parameters: closed rooms and a missing save
// give nothing; entries without a model give no position.

namespace {

PeopleEntry g_slg_people[2];

TEST(StateLogGameRecords, CharactersOnlyWhileARoomIsOpenAndWithoutAModelNoPosition) {
  KXFloorContext* const kept_context = lbl_8047ACC8;
  PeopleEntry* const kept_table = lbl_8047B200;
  const s32 kept_count = lbl_8047B1F8;
  memset(g_slg_people, 0, sizeof g_slg_people);
  g_slg_people[1].active = 1, g_slg_people[1].groupId = 3, g_slg_people[1].index = 7;
  // Several of these come out under other names: `collisionZ` as `home_z`, `wanderRadius` as
  // `radius`, `animBlendFactor` as `pause` and `targetYaw` as `yaw`.
  g_slg_people[1].state = 4, g_slg_people[1].subState = 5, g_slg_people[1].moveSpeed = 1.5f;
  g_slg_people[1].moveTarget.z = -2.0f, g_slg_people[1].collisionZ = 8.0f, g_slg_people[1].wanderRadius = 30.0f;
  g_slg_people[1].animBlendFactor = 0.75f, g_slg_people[1].targetYaw = 90.0f;
  lbl_8047B200 = g_slg_people;
  lbl_8047B1F8 = 2;
  KXFloorContext context = {};
  PcStateNpc out[4] = {};
  // The table and its count of 2 are already in place, so the 0 comes from the closed room and not
  // from an empty table.
  lbl_8047ACC8 = nullptr;
  EXPECT_EQ(pc_state_log_game_characters(out, 4), 0u);
  lbl_8047ACC8 = &context;
  // Entry 0 is not active but still takes a row, which keeps each row's `slot` equal to its place
  // in the table.
  ASSERT_EQ(pc_state_log_game_characters(out, 4), 2u);
  EXPECT_EQ(out[1].slot, 1);
  EXPECT_EQ(out[1].group, 3u);
  EXPECT_EQ(out[1].index, 7u);
  EXPECT_EQ(out[1].state, 4u);
  EXPECT_EQ(out[1].sub_state, 5u);
  EXPECT_FLOAT_EQ(out[1].target[2], -2.0f);
  EXPECT_FLOAT_EQ(out[1].home_z, 8.0f);
  EXPECT_FLOAT_EQ(out[1].radius, 30.0f);
  EXPECT_FLOAT_EQ(out[1].pause, 0.75f);
  EXPECT_FLOAT_EQ(out[1].yaw, 90.0f);
  EXPECT_EQ(out[1].has_position, 0u);
  EXPECT_EQ(pc_state_log_game_characters(out, 1), 1u);
  float hero[3];
  EXPECT_EQ(pc_state_log_game_hero(hero), 0);  // no hero in the room
  lbl_8047ACC8 = kept_context;
  lbl_8047B200 = kept_table;
  lbl_8047B1F8 = kept_count;
}

TEST(StateLogGameRecords, ThePartyOnlyWithASaveAndTheCameraParametersInOrder) {
  void* const kept = savedataBiosGetNowSavedataPtr();
  PcStateCreature party[6];
  uint16_t pairs[128];
  savedataBiosSetNowSavedataPtr(nullptr);
  EXPECT_EQ(pc_state_log_game_party(party, pairs), 0);

  uint8_t* body = static_cast<uint8_t*>(savedataBiosGetSavedataBufferPtr());
  // The buffer is initialised before it becomes the current save, so the hero and the first
  // creature are looked up in a body that is already set up.
  savedataInit(body);
  savedataBiosSetNowSavedataPtr(body);
  Vexlorn* first = heroBiosGetVexlornPtr(savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr()), 0);
  ASSERT_NE(first, nullptr);
  first->vexlornDataId = 25;
  // Comes out as `field197` in the log's record.
  first->dp = 7;
  const uint16_t pair[2] = {12, 2};
  // Pairs are four bytes each, so pair 3 starts at 2348 + 12 = 2360. The reader lays the pairs out
  // flat, two numbers each, and pair 3 lands in `pairs[6]` and `pairs[7]`.
  memcpy(body + 2348 + 4 * 3, pair, sizeof pair);
  ASSERT_EQ(pc_state_log_game_party(party, pairs), 1);
  EXPECT_EQ(party[0].species, 25u);
  EXPECT_EQ(party[0].field197, 7);
  EXPECT_EQ(party[1].species, 0u);
  EXPECT_EQ(pairs[6], 12u);
  EXPECT_EQ(pairs[7], 2u);
  savedataBiosSetNowSavedataPtr(kept);

  const WazaSequenceCameraParams kept_params = wazaSequenceCameraParams;
  wazaSequenceCameraParams.motion = 3;
  // `size` and `farLength` are the first and last of the twelve values, so a field added or
  // dropped between them would move the 12 away from index 11.
  wazaSequenceCameraParams.size = 1.0f;
  wazaSequenceCameraParams.farLength = 12.0f;
  int32_t motion = 0;
  float values[12] = {};
  ASSERT_EQ(pc_state_log_game_camera_params(&motion, values), 1);
  EXPECT_EQ(motion, 3);
  EXPECT_FLOAT_EQ(values[0], 1.0f);
  EXPECT_FLOAT_EQ(values[11], 12.0f);
  wazaSequenceCameraParams = kept_params;
}

}  // namespace
