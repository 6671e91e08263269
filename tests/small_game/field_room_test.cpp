// The small game's field room entered by the game's own room system: the room manager's
// thread loads the field archive and the room's archive, runs the room's set-up, places the
// hero at the room's entry and opens every character of the room, and the room runs, its
// main script (the common one) moving the hero each frame.
#include <string.h>

#include <tuple>

#include <gtest/gtest.h>

#include "battle/battle.h"
#include "battle/fight_action.h"
#include "battle/fight_data.h"
#include "battle/fight_floor.h"
#include "battle/fight_vexlorn.h"
#include "effect/fade.h"
#include "effect/kx_effect.h"
#include "field/camera.h"
#include "sequence/waza_sequence.h"
#include "menu/menu.h"
#include "field/field_events.h"
#include "field/field.h"
#include "field/floor.h"
#include "field/hero_move.h"
#include "kx/kx_model.h"
#include "kx/kx_thread.h"
#include "kx/kx_vm.h"
#include "kx/kx_gfx.h"
#include "kx/kx_input.h"
#include "msg/kx_font.h"
#include "msg/kx_msg_engine.h"
#include "pelorin/pad.h"
#include "people/people.h"
#include "pc_cms_natives.h"
#include "records/game_tables.h"
#include "records/savedata.h"
#include "small_game_fixture.h"
#include "vask/bridge/hooks.h"
#include "vask/bridge/startup.h"

namespace smallgametest {
namespace {

using namespace smallgame;

u32 first_room(u32) { return kFieldRoom; }

class SmallGameRoom : public SmallGameDisc {
 protected:
  void SetUp() override {
    SmallGameDisc::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(load_archive(kCommonArchive));
    placed_ = place(game_.pieces);
    use_growth(placed_);
    // The game thread's start-up, as far as the room system needs it.
    previous_ = savedataBiosGetNowSavedataPtr();
    savedataBiosSetNowSavedataPtr(savedataBiosGetSavedataBufferPtr());
    hero_save();
    KXmsgInit(2, 5);
    KXmsgFontOpen(tableResBiosGetResPtr(kResFont));
    KXmsgOpen(static_cast<MessageGroup*>(tableResBiosGetResPtr(kResMessages)));
    ASSERT_EQ(cms_RegisterScript(static_cast<KXVMScript*>(tableResBiosGetResPtr(kResScript))), 0);
    install_natives();
    ASSERT_EQ(KXthread(20), 1);
    ASSERT_NE(fn_800FF828(4, 16, 16, 16), nullptr);
    fn_800FF81C(placed_["rooms"], placed_.rows.at("rooms"));
    peopleInfoData = placed_["character models"];
    peopleInfoData_number = placed_.rows.at("character models");
    menuInit(24);
    fadeInit();
    KXeffectInit(32);
    cameraInit();
    fn_8013024C();
    peopleSystemInit(48);
    VaskHook_FirstRoom = first_room;
    // The game counts its waits in the retraces a frame took, which the engine's retrace
    // wait sets; this harness runs no retrace wait: a frame of one retrace, as at 60 Hz.
    kxgfxState->frameRetraces = 1;
  }
  void TearDown() override {
    VaskHook_FirstRoom = nullptr;
    clear_battle();
    peopleInfoData = nullptr;
    peopleInfoData_number = 0;
    fn_800FF81C(nullptr, 0);
    cms_SetNativeTable(nullptr, 0);
    savedataBiosSetNowSavedataPtr(previous_);
    SmallGameDisc::TearDown();
  }
  // The natives table the scripts call through: each native the small game uses at its
  // number, with the argument kinds the small game's executable gives it.
  void install_natives() {
    natives_.assign(12 * (pc_native_thunk_count + 1), 0);
    for (const Native& n : natives()) {
      u8* row = natives_.data() + 12 * n.number;
      doredo::store_be32(row, u32(uintptr_t(pc_native_thunks[n.number - 1].native)));
      for (size_t k = 0; k < n.kinds.size(); ++k) row[4 + k] = n.kinds[k];
    }
    table_ = static_cast<u8*>(pc_lowmem_alloc(natives_.size()));
    memcpy(table_, natives_.data(), natives_.size());
    placed_.blocks.emplace_back(table_, pc_lowmem_free);
    pc_cms_set_thunks(pc_native_thunks, pc_native_thunk_count);
    cms_SetNativeTable(table_, u32(natives_.size() / 12));
  }
  // The battle's tables as the fill places them: the encounter's tables behind their
  // holders with their count words, the phase lists turned to host order, the stage
  // ratios, the counts of action kinds and wipes, and the hero's event table.
  void install_battle() {
    struct Holder {
      const char* piece;
      u32* table;
      u32* count;
    };
    const Holder holders[] = {{"encounters", &fight_encount_data, &fight_encount_data_number},
                              {"fight types", &fight_type_data, &fight_type_data_number},
                              {"fight kinds", &fight_kind_data, &fight_kind_data_number},
                              {"battle floors", &fight_floor_data, &fight_floor_data_number},
                              {"battle sides", &fight_side_data, &fight_side_data_number},
                              {"battle targets", &fight_target_data, &fight_target_data_number},
                              {"trainer kinds", &fight_trainer_kind_data, &fight_trainer_kind_data_number}};
    for (const Holder& h : holders) {
      *h.table = u32(uintptr_t(placed_[h.piece]));
      auto* count = static_cast<u32*>(pc_lowmem_alloc(32));
      *count = placed_.rows.at(h.piece);
      placed_.blocks.emplace_back(count, pc_lowmem_free);
      *h.count = u32(uintptr_t(count));
    }
    for (const auto& [piece, holder] : {std::pair<const char*, u32*>{"opening phases", &lbl_80375CC8},
                                        {"turn phases", &lbl_80375D30}, {"ending phases", &lbl_80375D80}}) {
      auto* list = reinterpret_cast<FightActionData*>(placed_[piece]);
      for (FightActionData* e = list;; ++e) {
        e->kind = doredo::load_be16(&e->kind);
        e->buff = doredo::load_be32(&e->buff);
        if (e->kind == 0) break;
      }
      *holder = u32(uintptr_t(list));
    }
    memcpy(lbl_80375D10, placed_["stage ratios"], sizeof lbl_80375D10);
    // The sequence owners' model tables, their words turned to host order.
    for (const auto& [piece, table, count] :
         {std::tuple<const char*, u8*, u32*>{"trainer models", lbl_80370840, &lbl_80478CC8},
          {"creature models", lbl_80370BD0, &lbl_80478CD0}}) {
      const u32 rows = placed_.rows.at(piece);
      for (u32 w = 0; w < rows * 3; ++w) {
        const u32 v = doredo::load_be32(placed_[piece] + 4 * w);
        memcpy(table + 4 * w, &v, 4);
      }
      *count = rows;
    }
    lbl_80478D68 = 16;
    fight_action_kind_data_number = 20;
    fight_encount_wipe_data_number = 11;
    hero_event_list = placed_["hero events"];
    hero_event_list_number = placed_.rows.at("hero events");
    fn_801EF5C0();
  }
  void clear_battle() {
    fight_encount_data = fight_encount_data_number = fight_type_data = fight_type_data_number = 0;
    fight_kind_data = fight_kind_data_number = fight_floor_data = fight_floor_data_number = 0;
    fight_side_data = fight_side_data_number = fight_target_data = fight_target_data_number = 0;
    fight_trainer_kind_data = fight_trainer_kind_data_number = 0;
    lbl_80375CC8 = lbl_80375D30 = lbl_80375D80 = 0;
    memset(lbl_80370840, 0, sizeof lbl_80370840);
    memset(lbl_80370BD0, 0, sizeof lbl_80370BD0);
    lbl_80478CC8 = lbl_80478CD0 = 0;
    hero_event_list = nullptr;
    hero_event_list_number = 0;
  }
  // A game frame of the logic: the archives, the engine's tasks, the threads (the room
  // manager's among them) and the characters, then the menus (with the screen fade) and
  // the messages, as the game's own frame tasks run them.
  static void logic_frame() {
    frame();
    KXthreadExecuteAll();
    peopleMain(0, nullptr);
    menuDaemon();
    KXmsgDaemon();
  }
  Placed placed_;
  std::vector<u8> natives_;
  u8* table_ = nullptr;
  void* previous_ = nullptr;
};

TEST_F(SmallGameRoom, TheFieldRoomIsEnteredWithItsHeroAndEveryCharacter) {
  fn_801128A0();
  ASSERT_TRUE(frames_until([] { return pc_floor_step() == 4; }, "the field room running", logic_frame));
  logic_frame();
  EXPECT_EQ(std092_getCurrentRoomID(), kFieldRoom);
  PeopleEntry* hero = peopleFind(0, 100);
  ASSERT_NE(hero, nullptr);
  // At the room's one entry position, on the floor.
  const KXvec* at = KXmodelGetPositionPtr(hero->modelHandle);
  ASSERT_NE(at, nullptr);
  EXPECT_FLOAT_EQ(at->x, 0.0f);
  EXPECT_FLOAT_EQ(at->z, 20.0f);
  EXPECT_NEAR(at->y, 0.5f, 0.01f);
  ASSERT_NE(peopleFind(0, 101), nullptr);
  u32 opened = 0;
  for (s32 i = 0; i < 48; ++i)
    if (PeopleEntry* e = peopleGetEntry(i); e != nullptr && e->active != 0) ++opened;
  EXPECT_EQ(opened, 2 + kRoomCharacters);
}

// The player pushes the stick: the hero walks from the entry up the path and through the
// wall across it, whose pass event the room's event table binds to the encounter.
TEST_F(SmallGameRoom, TheHeroWalksUpThePathIntoTheEncountersEvent) {
  fn_801128A0();
  ASSERT_TRUE(frames_until([] { return pc_floor_step() == 4; }, "the field room running", logic_frame));
  memset(&hero_event_log, 0, sizeof hero_event_log);
  KXinputInit();
  KXinputOpen(1);
  PADStatus pad[4] = {};
  pad[0].stickY = 127;  // fully up
  PADSetVirtualExclusive(TRUE);
  PADSetVirtualStatus(0, &pad[0]);
  const KXvec* at = KXmodelGetPositionPtr(peopleFind(0, 100)->modelHandle);
  const float start = at->z;
  auto walked = [&] {
    for (const HeroEventLogEntry& e : hero_event_log.entries)
      if (e.kind == 1) return true;
    return false;
  };
  for (int frame = 0; frame < 600 && !walked(); ++frame) {
    KXinputRead(1);
    logic_frame();
  }
  PADSetVirtualExclusive(FALSE);
  EXPECT_LT(at->z, start) << "the hero walked up the path";
  ASSERT_TRUE(walked()) << "no pass event; the hero is at z " << at->z;
  for (const HeroEventLogEntry& e : hero_event_log.entries)
    if (e.kind == 1) EXPECT_EQ(e.argument, kEncounterEvent);
  EXPECT_LT(at->z, 5.0f);
}

// Crossing the wall runs the room's encounter script: the battle room is pushed over the
// field room and the battle opens on the wild encounter.
TEST_F(SmallGameRoom, TheEncounterPushesTheBattleRoomOverTheField) {
  install_battle();
  fn_801128A0();
  ASSERT_TRUE(frames_until([] { return pc_floor_step() == 4; }, "the field room running", logic_frame));
  KXinputInit();
  KXinputOpen(1);
  PADStatus pad[4] = {};
  pad[0].stickY = 127;
  PADSetVirtualExclusive(TRUE);
  PADSetVirtualStatus(0, &pad[0]);
  for (int frame = 0; frame < 3000 && std092_getCurrentRoomID() != kBattleRoom; ++frame) {
    KXinputRead(1);
    logic_frame();
    if (std092_getCurrentRoomID() == kFieldRoom && fn_800FF52C() == 0) continue;
    pad[0].stickY = 0;
    PADSetVirtualStatus(0, &pad[0]);
  }
  PADSetVirtualExclusive(FALSE);
  EXPECT_EQ(std092_getCurrentRoomID(), kBattleRoom);
  EXPECT_EQ(fn_800FF52C(), 1u) << "the battle room is pushed over the field room";
  ASSERT_TRUE(frames_until([] { return pc_floor_step() == 4; }, "the battle room running", logic_frame));
  // The opening: both trainers enter and send their creature out, the hero's LEAFLET and
  // the wild SPARKIT, and the first turn waits for the hero's choice.
  auto out_species = [](u32 slot) {
    const u32 fo = fightFloorBiosGetFightFloorPtr()->outAry[slot];
    return fo != 0 ? figthOutVexlornGetVexlornDataId(reinterpret_cast<FightOutVexlorn*>(uintptr_t(fo))) : 0u;
  };
  ASSERT_TRUE(frames_until([&] { return out_species(0) != 0 && out_species(1) != 0; },
                           "both creatures on the field", logic_frame));
  EXPECT_EQ(out_species(0), kSpeciesLeaf);
  EXPECT_EQ(out_species(1), kSpeciesSpark);
}

}  // namespace
}  // namespace smallgametest
