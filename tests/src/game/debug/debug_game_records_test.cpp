// The game side's debug services that change records and scene: checkpoints of the live save
// through the real files, the talk request spent by one press, the placing of characters
// refused on values that are no numbers, the cheats' routines without a save, the
// smooth-battle-start hooks under their setting, and the 2D tag acted on at once or recorded
// with the draw layer's commands and handed over on replay.
#include <math.h>
#include <string.h>

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "debug/debug_game_commands.h"
#include "debug/debug_game_records.h"
#include "debug/debug_services.h"
#include "field/floor.h"
#include "fsys/fsys_slot.h"
#include "kx/kx_gfx.h"
#include "kx/kx_uses.h"
#include "menu/window.h"
#include "moves/waza_effect.h"
#include "pc_options.h"
#include "pc_paths.h"
#include "people/people.h"
#include "records/savedata.h"
#include "sequence/waza_sequence.h"
#include "smooth/smooth_services.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "vask/bridge/hooks.h"

namespace {

void put_be32(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value >> 24);
  at[1] = static_cast<uint8_t>(value >> 16);
  at[2] = static_cast<uint8_t>(value >> 8);
  at[3] = static_cast<uint8_t>(value);
}

// Three rooms: the title, a field room and a battle-only room; the current one is chosen by
// pointing the room context at its record.
class DebugGameCheckpoint : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.set("VASK_ROOT", folder_.path().c_str());
    pc_paths_reset();
    memset(rooms_, 0, sizeof rooms_);
    const struct {
      uint32_t id;
      uint8_t kind;
    } rows[3] = {{0x384, 0}, {0x1A, 1}, {0x20, 3}};
    for (int i = 0; i < 3; ++i) {
      rooms_[i * 0x4C] = static_cast<uint8_t>(rows[i].kind << 5);
      put_be32(&rooms_[i * 0x4C + 0x0C], rows[i].id);
    }
    fn_800FF81C(rooms_, 3);
    kept_context_ = lbl_8047ACC8;
    context_ = KXFloorContext{};
    lbl_8047ACC8 = &context_;
    body_ = static_cast<uint8_t*>(savedataBiosGetSavedataBufferPtr());
    previous_save_ = savedataBiosGetNowSavedataPtr();
    savedataBiosSetNowSavedataPtr(body_);
    fill(0x11);
  }
  void TearDown() override {
    savedataBiosSetNowSavedataPtr(previous_save_);
    lbl_8047ACC8 = kept_context_;
    fn_800FF81C(nullptr, 0);
    lbl_80478B18 = 0xFFFFFFFFu;
    pc_paths_reset();
  }
  void enter(int row) { context_.floorDataEntry = reinterpret_cast<const FloorData*>(&rooms_[row * 0x4C]); }
  void fill(uint8_t seed) {
    for (size_t i = 0; i < SAVEDATA_SIZE; ++i) body_[i] = static_cast<uint8_t>(seed + i * 13);
  }
  std::vector<uint8_t> live() const { return {body_, body_ + SAVEDATA_SIZE}; }

  vask_test::TempFolder folder_{"vask_game_checkpoint"};
  vasktest::ScopedEnv env_;
  alignas(4) static uint8_t rooms_[3 * 0x4C];
  KXFloorContext context_{};
  KXFloorContext* kept_context_ = nullptr;
  uint8_t* body_ = nullptr;
  void* previous_save_ = nullptr;
};
alignas(4) uint8_t DebugGameCheckpoint::rooms_[3 * 0x4C];

TEST_F(DebugGameCheckpoint, RoundTripRestoresTheSaveAndWarpsToItsRoom) {
  const PcDebugApi* api = pc_debug_game_table();
  ASSERT_EQ(api->checkpoint_save, pc_debug_game_checkpoint_save);
  enter(1);  // saved while walking in room 0x1A
  ASSERT_EQ(api->checkpoint_save(7), 1);
  const std::vector<uint8_t> saved = live();
  fill(0x77);
  enter(0);  // loaded from the title
  ASSERT_EQ(api->checkpoint_load(7), 1);
  EXPECT_EQ(live(), saved);
  EXPECT_EQ(_floorChangeInfo.nextFloorId, 0x1Au);
  EXPECT_EQ(_floorChangeInfo.nextPosIndex, 0u);
  char path[1100];
  ASSERT_EQ(pc_checkpoint_slot_path(7, path, sizeof path), 1);
  const std::string text = path;
  EXPECT_EQ(text.rfind(folder_.path(), 0), 0u) << text;  // inside the run's own folder
  EXPECT_EQ(text.substr(text.size() - 10), "/slot7.bin") << text;
}

TEST_F(DebugGameCheckpoint, RefusalsLeaveTheLiveSaveAsItWas) {
  enter(1);
  ASSERT_EQ(pc_debug_game_checkpoint_save(3), 1);
  char path[1100];
  ASSERT_EQ(pc_checkpoint_slot_path(3, path, sizeof path), 1);
  const std::vector<uint8_t> file = vask_test::read_bytes(path);
  ASSERT_EQ(file.size(), 12u + SAVEDATA_SIZE);
  fill(0x42);
  const std::vector<uint8_t> before = live();

  // Only from the title or a field room.
  enter(2);
  EXPECT_EQ(pc_debug_game_checkpoint_load(3), 0);
  // A file cut after its header: nothing of it reaches the save.
  enter(1);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), 12 + 500);
  lbl_80478B18 = 0xFFFFFFFFu;
  EXPECT_EQ(pc_debug_game_checkpoint_load(3), 0);
  EXPECT_EQ(lbl_80478B18, 0xFFFFFFFFu);  // no warp asked for
  // Slots outside 0 to 99 and a missing file.
  EXPECT_EQ(pc_debug_game_checkpoint_load(100), 0);
  EXPECT_EQ(pc_debug_game_checkpoint_save(-1), 0);
  EXPECT_EQ(pc_debug_game_checkpoint_load(9), 0);
  EXPECT_EQ(live(), before);
  // Without a save there is nothing to save or load into.
  savedataBiosSetNowSavedataPtr(nullptr);
  EXPECT_EQ(pc_debug_game_checkpoint_save(4), 0);
}

// Two room characters, the second at (group 3, index 7).
class DebugGamePeople : public ::testing::Test {
 protected:
  void SetUp() override {
    kept_table_ = lbl_8047B200;
    kept_count_ = lbl_8047B1F8;
    memset(people_, 0, sizeof people_);
    people_[1].active = 1;
    people_[1].groupId = 3;
    people_[1].index = 7;
    people_[1].selfPtr = &people_[1];
    lbl_8047B200 = people_;
    lbl_8047B1F8 = 2;
    pc_debug_game_install_hooks();
  }
  void TearDown() override {
    lbl_8047B200 = kept_table_;
    lbl_8047B1F8 = kept_count_;
  }
  static PeopleEntry people_[2];
  PeopleEntry* kept_table_ = nullptr;
  s32 kept_count_ = 0;
};
PeopleEntry DebugGamePeople::people_[2];

TEST_F(DebugGamePeople, ATalkRequestIsSpentByTheNextPress) {
  ASSERT_EQ(pc_debug_game_talk, pc_debug_game_talk_request);
  ASSERT_NE(VaskHook_TalkTarget, nullptr);
  EXPECT_EQ(VaskHook_TalkTarget(), nullptr);  // nothing asked for
  EXPECT_EQ(pc_debug_game_talk(3, 8), 0);  // no such person
  EXPECT_EQ(VaskHook_TalkTarget(), nullptr);
  ASSERT_EQ(pc_debug_game_talk(3, 7), 1);
  EXPECT_EQ(VaskHook_TalkTarget(), &people_[1]);
  EXPECT_EQ(VaskHook_TalkTarget(), nullptr);  // used once
  // The person leaves before the press: the press finds nobody and the request is gone.
  ASSERT_EQ(pc_debug_game_talk(3, 7), 1);
  people_[1].active = 0;
  EXPECT_EQ(VaskHook_TalkTarget(), nullptr);
  people_[1].active = 1;
  EXPECT_EQ(VaskHook_TalkTarget(), nullptr);
}

TEST_F(DebugGamePeople, PlacingRefusesWhatIsNoNumberBeforeAnythingMoves) {
  const float kNaN = nanf("");
  struct Case {
    const char* what;
    int slot;
    float values[10];
  };
  const Case cases[] = {
      {"state nan", 1, {1, 2, 3, 4, 5, 6, 0.5f, 1, kNaN, 0}},
      {"sub infinite", 1, {1, 2, 3, 4, 5, 6, 0.5f, 1, 2, INFINITY}},
      {"x nan", 1, {kNaN, 2, 3, kNaN, 0, 0, 0, 0, 0, 0}},
      {"state above a byte", 1, {1, 2, 3, 4, 5, 6, 0.5f, 1, 256, 0}},
      {"slot past the table", 2, {1, 2, 3, kNaN, 0, 0, 0, 0, 0, 0}},
      {"slot below 0", -1, {1, 2, 3, kNaN, 0, 0, 0, 0, 0, 0}},
      {"no model", 0, {1, 2, 3, kNaN, 0, 0, 0, 0, 0, 0}},
  };
  // A model handle that must never be reached: every case is refused first.
  people_[1].modelHandle = reinterpret_cast<void*>(uintptr_t{0x10});
  for (const Case& c : cases) {
    EXPECT_EQ(pc_debug_game_set_npc(c.slot, c.values), 0) << c.what;
    EXPECT_EQ(people_[1].transform.x, 0.0f) << c.what;
    EXPECT_EQ(people_[1].state, 0) << c.what;
  }
  EXPECT_EQ(pc_debug_game_set_npc(1, nullptr), 0);
  lbl_8047B200 = nullptr;  // no room open
  EXPECT_EQ(pc_debug_game_set_npc(1, cases[0].values), 0);
  people_[1].modelHandle = nullptr;
}

TEST(DebugGameHooks, CheatRoutinesWithoutASave) {
  pc_debug_game_install_hooks();
  ASSERT_NE(pc_cheats_money_fill, nullptr);
  ASSERT_NE(pc_cheats_pc_top_up, nullptr);
  void* kept = savedataBiosGetNowSavedataPtr();
  savedataBiosSetNowSavedataPtr(nullptr);
  EXPECT_EQ(pc_cheats_money_fill(), -2);
  EXPECT_EQ(pc_cheats_pc_top_up(1, 10), -2);
  savedataBiosSetNowSavedataPtr(kept);
}

TEST(DebugGameHooks, SmoothBattleStartAnswersOnlyWhileItsSettingIsOn) {
  vasktest::ScopedEnv env;
  // An automated run keeps switched options in memory: nothing reaches a settings file.
  vask_test::TempFolder folder{"vask_game_battle_start"};
  env.set("VASK_ROOT", folder.path().c_str());
  env.set("VASK_WINDOW", "minimized");
  pc_paths_reset();
  env.set("VASK_STATUS_EARLY_TEST", "1");
  pc_debug_game_install_hooks();
  FSYSSlot loading{};
  loading.header.groupID = 0x2A;
  FSYSSlot* const kept = fsysManager.activeSlot;
  pc_option_set("smooth_battle_start", 0);
  fsysManager.activeSlot = &loading;
  EXPECT_EQ(VaskHook_PortraitDeferRequest(0x0101), 0);
  EXPECT_EQ(VaskHook_PortraitRequestRefused(0x0101), 0);
  EXPECT_EQ(VaskHook_PortraitWaitRestart(), 0);
  EXPECT_EQ(VaskHook_BattleStatusEarly(), 0);

  pc_option_set("smooth_battle_start", 1);
  EXPECT_EQ(VaskHook_PortraitDeferRequest(0x0101), 1);  // an archive is loading: later
  EXPECT_EQ(VaskHook_PortraitDeferRequest(0x0101), 1);
  fsysManager.activeSlot = nullptr;
  EXPECT_EQ(VaskHook_PortraitDeferRequest(0x0101), 0);
  EXPECT_EQ(VaskHook_PortraitRequestRefused(0x0101), 1);
  EXPECT_EQ(VaskHook_PortraitWaitRestart(), 1);
  EXPECT_EQ(VaskHook_BattleStatusEarly(), 1);
  env.set("VASK_STATUS_EARLY_TEST", nullptr);
  EXPECT_EQ(VaskHook_BattleStatusEarly(), 0);
  // No battle is set up: no side is valid, so nothing is asked for.
  ASSERT_NE(VaskHook_BattlePreloadPortraits, nullptr);
  VaskHook_BattlePreloadPortraits(0, 2, 2);
  VaskHook_BattlePreloadPortraits(7, 9, 9);
  fsysManager.activeSlot = kept;
  pc_options_reset();
  pc_paths_reset();
}

struct TagSeen {
  u32 kind, variant, id, bits;
};
std::vector<TagSeen> g_debug_game_tags;
void record_debug_game_tag(u32 kind, u32 variant, u32 id, u32 bits) {
  g_debug_game_tags.push_back({kind, variant, id, bits});
}

TEST(DebugGameHooks, TwoDTagsActAtOnceOrTravelWithTheRecordedCommands) {
  KXgfxState* const kept_state = kxgfxState;
  void (*const kept_hook)(u32, u32, u32, u32) = VaskHook_2DPiece;
  g_debug_game_tags.clear();
  pc_vask_2d_tag(0x30000, 0, 1, 0.5f);  // no hook: nothing
  VaskHook_2DPiece = record_debug_game_tag;
  kxgfxState = nullptr;
  pc_vask_2d_tag(0x30000, 0, 1, 0.5f);  // no draw layer: nothing
  EXPECT_TRUE(g_debug_game_tags.empty());

  static KXgfxState state;
  static u32 buffer[64];
  state = KXgfxState{};
  kxgfxState = &state;
  pc_vask_2d_tag(0x40007, 2, 9, 1.0f);
  ASSERT_EQ(g_debug_game_tags.size(), 1u);
  EXPECT_EQ(g_debug_game_tags[0].kind, 0x40007u);
  EXPECT_EQ(g_debug_game_tags[0].bits, 0x3F800000u);

  state.recordMode = 1;
  state.requestBuffer = buffer;
  state.requestBufferPos = buffer;
  state.requestBufferSize = sizeof buffer;
  pc_vask_2d_tag(0x30000, 0, 3, 2.0f);
  pc_vask_2d_tag(0, 0, 0, 0.0f);
  EXPECT_EQ(g_debug_game_tags.size(), 1u);  // held in the buffer
  EXPECT_EQ(state.requestBufferPos - buffer, 10);
  state.recordMode = 0;
  gfxPlayAll();
  ASSERT_EQ(g_debug_game_tags.size(), 3u);
  EXPECT_EQ(g_debug_game_tags[1].id, 3u);
  EXPECT_EQ(g_debug_game_tags[1].bits, 0x40000000u);
  EXPECT_EQ(g_debug_game_tags[2].kind, 0u);
  kxgfxState = kept_state;
  VaskHook_2DPiece = kept_hook;
}

TEST(DebugGameServices, TheTableNowOffersTheRecordChangingMembers) {
  const PcDebugApi* api = pc_debug_game_table();
  EXPECT_EQ(api->give_vexlorn, pc_debug_game_give_vexlorn);
  EXPECT_EQ(api->fight_start, pc_debug_game_fight_start);
  EXPECT_EQ(api->set_npc, pc_debug_game_set_npc);
  EXPECT_EQ(api->checkpoint_load, pc_debug_game_checkpoint_load);
  // Bounds first, before any record is touched.
  EXPECT_EQ(api->give_vexlorn(413, 5), 0);
  EXPECT_EQ(api->give_vexlorn(0, 5), 0);
  EXPECT_EQ(api->give_vexlorn(1, 0), 0);
  EXPECT_EQ(api->give_vexlorn(1, 101), 0);
  EXPECT_EQ(api->fight_start(0), 0);
  EXPECT_EQ(api->fight_start(0x10000), 0);
}

// Runs one of the game's commands from its words; -1 when the game does not know it.
int run_debug_game_words(std::vector<std::string> words) {
  std::vector<char*> pointers;
  for (std::string& w : words) pointers.push_back(w.data());
  int ok = -7;
  if (pc_debug_game_run_command(static_cast<int>(pointers.size()), pointers.data(), &ok) == 0) return -1;
  return ok;
}

TEST(DebugGameCommands, WordsTheGameDoesNotKnowAndBadArgumentsChangeNothing) {
  pc_debug_game_install_hooks();
  ASSERT_EQ(pc_debug_game_command, pc_debug_game_run_command);
  void* kept = savedataBiosGetNowSavedataPtr();
  savedataBiosSetNowSavedataPtr(nullptr);
  const struct {
    std::vector<std::string> words;
    int ok;
  } cases[] = {
      {{"warp", "1"}, -1},  // the port's own
      {{"givefull", "1", "5"}, 0},
      {{"givefull", "413", "5", "-1", "0", "1", "2", "3", "4"}, 0},
      {{"givefull", "1", "5", "2", "0", "1", "2", "3", "4"}, 0},
      {{"givefull", "1", "5", "-1", "0", "1", "2", "3", "4"}, 0},  // no save
      {{"name", "ASH"}, 0},  // no save
      {{"moves", "0", "1", "2"}, 0},
      {{"moves", "0", "1", "2", "3", "x4"}, 0},
      {{"bmcourse"}, 0},
      {{"frameat"}, 0},
      {{"frameat", "12"}, 0},  // no frame-time line runs
      {{"fightmove", "0", "1"}, 0},
      {{"fightmove", "8", "0", "33"}, 0},
      {{"fightmove", "0", "4", "33"}, 0},
      {{"fightmove", "0", "0", "0"}, 0},
      {{"fightmove", "0", "0", "33", "5"}, 0},  // no battle runs
  };
  for (const auto& c : cases) EXPECT_EQ(run_debug_game_words(c.words), c.ok) << c.words[0] << " " << c.words.size();
  savedataBiosSetNowSavedataPtr(kept);
}

TEST(DebugGameCommands, TheHerosNameAndTheBattleModesCourse) {
  u8* body = static_cast<u8*>(savedataBiosGetSavedataBufferPtr());
  memset(body, 0, SAVEDATA_SIZE);
  void* kept = savedataBiosGetNowSavedataPtr();
  savedataBiosSetNowSavedataPtr(body);
  EXPECT_EQ(run_debug_game_words({"name", "ABCDEFGHIJK"}), 0);  // 11 characters
  EXPECT_EQ(run_debug_game_words({"name", "Rin"}), 1);
  const u8* name = kx_ptr<u8>(heroGetStatus(nullptr, 1, 0));
  ASSERT_NE(name, nullptr);
  const u8 expected[8] = {0, 'R', 0, 'i', 0, 'n', 0, 0};
  EXPECT_EQ(memcmp(name, expected, sizeof expected), 0);

  const u32* course = kx_ptr<u32>(savedataGetStatus(nullptr, 14));
  ASSERT_NE(course, nullptr);
  EXPECT_EQ(run_debug_game_words({"bmcourse", "-2", "0x3"}), 1);
  EXPECT_EQ(course[3], static_cast<u32>(-2));
  EXPECT_EQ(course[0], 3u);
  EXPECT_EQ(run_debug_game_words({"bmcourse", "5"}), 1);
  EXPECT_EQ(course[3], 5u);
  EXPECT_EQ(course[0], 3u);  // left as it was
  savedataBiosSetNowSavedataPtr(kept);
}

TEST(DebugGameCommands, CursorsOfOpenWindows) {
  static WindowWork windows[2];
  memset(windows, 0, sizeof windows);
  windows[1].state = 1;
  windows[1].id = 0x31;
  windows[1].cursor.offset = 3;
  const WindowSystemWork kept = winSysWork;
  winSysWork.works = kx_addr32(windows, __FILE__, __LINE__);
  winSysWork.count = 2;
  EXPECT_EQ(run_debug_game_words({"cursor", "0x31:5", "0x99:1", "plain"}), 0);  // 0x99 is not open
  EXPECT_EQ(windows[1].cursor.offset, 5);
  EXPECT_EQ(windows[1].previousCursor.offset, 3);
  EXPECT_EQ(run_debug_game_words({"cursor", "0x31:2:6"}), 1);
  EXPECT_EQ(windows[1].cursor.base, 2);
  EXPECT_EQ(windows[1].cursor.offset, 6);
  EXPECT_EQ(windows[1].previousCursor.offset, 5);
  windows[1].state = 0;  // closed windows are not found
  EXPECT_EQ(run_debug_game_words({"cursor", "0x31:1"}), 0);
  EXPECT_EQ(windows[1].cursor.offset, 6);
  winSysWork = kept;
}

TEST(DebugGameCommands, BlinkWordsGoToActiveOwnersWhoseGateByteIsClear) {
  ASSERT_EQ(dbgGameBlinkCommand, dbgGameBlink);
  static WazaEffect owners[3];
  memset(owners, 0, sizeof owners);
  const WazaPoolHeader kept = lbl_80467CC0;
  lbl_80467CC0.entries = kx_addr32(owners, __FILE__, __LINE__);
  lbl_80467CC0.count = 3;
  // The owners are taken as the sequences take them (the walks over them stop past the
  // last one taken), then set as the cases need them.
  for (int i = 0; i < 3; ++i) ASSERT_NE(wazaSequenceSysAllocOwner(), nullptr);
  memset(owners, 0, sizeof owners);
  owners[0].active = owners[1].active = 1;
  reinterpret_cast<u8*>(&owners[1])[25] = 1;  // the gate is set: this owner is left alone
  auto word = [](const WazaEffect& o) {
    u16 w;
    memcpy(&w, reinterpret_cast<const u8*>(&o) + 32, sizeof w);
    return w;
  };
  const struct {
    std::vector<std::string> words;
    int ok;
    const char* line;
  } cases[] = {
      {{"blink", "0:180"}, 1, "[debug] blink: 1 of 1 owners set\n"},
      {{"blink", "0:0x20", "1:9"}, 0, "[debug] blink: 1 of 2 owners set\n"},
      {{"blink", "2:5", "3:5", "0:65536", "0:-1", "0", "x:1"}, 0, "[debug] blink: 0 of 6 owners set\n"},
      {{"blink"}, 1, "[debug] blink: 0 of 0 owners set\n"},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(run_debug_game_words(c.words), c.ok) << c.words.size();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
  }
  EXPECT_EQ(word(owners[0]), 0x20);
  EXPECT_EQ(word(owners[1]), 0);
  EXPECT_EQ(word(owners[2]), 0);
  lbl_80467CC0 = kept;
}

}  // namespace
