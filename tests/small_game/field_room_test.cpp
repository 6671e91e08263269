// The small game's field room entered by the game's own room system: the room manager's
// thread loads the field archive and the room's archive, runs the room's set-up, places the
// hero at the room's entry and opens every character of the room, and the room runs, its
// main script (the common one) moving the hero each frame; the pass event on the path
// starts the encounter and the battle opens.
#include <string.h>

#include <filesystem>
#include <fstream>
#include <tuple>

#include <gtest/gtest.h>

#include "battle/battle.h"
#include "battle/fight_action.h"
#include "battle/fight_data.h"
#include "battle/fight_floor.h"
#include "battle/fight_main.h"
#include "battle/fight_vexlorn.h"
#include "effect/fade.h"
#include "effect/kx_effect.h"
#include "field/camera.h"
#include "sequence/waza_sequence.h"
#include "menu/menu.h"
#include "menu/menu_data.h"
#include "field/field_events.h"
#include "field/field_natives.h"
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
#include "records/vexlorn.h"
#include "records/card_save.h"
#include "records/card_task.h"
#include "records/savedata.h"
#include "pelorin/card.h"
#include "small_game/harness/small_game_room.h"
#include "support/card_save_writer.h"
#include "support/temp_folder.h"
#include "vask/bridge/hooks.h"
#include "vask/bridge/startup.h"

namespace smallgametest {
namespace {

using namespace smallgame;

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
  ASSERT_TRUE(frames_until([&] { return out_species(0) != 0 && out_species(1) != 0; }, "both creatures on the field",
                           logic_frame));
  EXPECT_EQ(out_species(0), kSpeciesLeaf);
  EXPECT_EQ(out_species(1), kSpeciesSpark);
}

// The encounter run on a thread of its own, as the room script runs it, so the test sees
// what it returns when the battle room gives the field back.
u32 watched_result = 0xFFFF;
u32 watched_battle(u32, u32, u32, u32, u32, u32, u32, u32) {
  watched_result = fieldStartEncount(smallgame::kAiEncounter, 1, 0);
  for (;;) _threadSwitch();
}

u32 hp_of(u32 slot) {
  const u32 fo = fightFloorBiosGetFightFloorPtr()->outAry[slot];
  if (fo == 0) return 0xFFFF;
  return vexlornGetStatus(fightOutVexlornGetVexlornPtr(reinterpret_cast<FightOutVexlorn*>(uintptr_t(fo))), 0, 131, 0);
}

// The computer trainer's LEAFLET and the wild SPARKIT trade blows, chosen by the AI, until
// one faints: the faint is played and cleared, the battle decided for the side left
// standing, and the battle room gives the field room back.
TEST_F(SmallGameRoom, TheWatchedBattleRunsToItsResultAndTheFieldComesBack) {
  install_battle();
  // The creatures' panels count their bars' animations down, which the battle waits for.
  use_battle_menus(game_.pieces);
  struct Cleared {
    ~Cleared() { clear_battle_menus(); }
  } cleared;
  // The windows' frame and the panels' bars come from the sprite table the fill places.
  for (const u32 id : {u32(kFrameSprite), u32(kBarLowSprite), u32(kBarHalfSprite), u32(kBarFullSprite)})
    EXPECT_NE(menuSpriteBiosGetPtr(s32(id)), nullptr) << "sprite " << id;
  fn_801128A0();
  ASSERT_TRUE(frames_until([] { return pc_floor_step() == 4; }, "the field room running", logic_frame));
  watched_result = 0xFFFF;
  ASSERT_NE(KXthreadCreate(1, floorGetCurrentContext(), 0x4000, 1, 1, reinterpret_cast<void*>(watched_battle)),
            nullptr);
  ASSERT_TRUE(frames_until([] { return std092_getCurrentRoomID() == kBattleRoom; }, "the battle room", logic_frame));
  ASSERT_TRUE(frames_until([] { return std103_battleGetResult() != 0; }, "the battle decided", logic_frame));
  const u32 result = std103_battleGetResult();
  // Result 2: side 1 (the wild creature) has no HP left; 3: side 0 has none.
  ASSERT_TRUE(result == 2 || result == 3) << result;
  EXPECT_EQ(hp_of(result == 2 ? 1 : 0), 0u);
  EXPECT_GT(hp_of(result == 2 ? 0 : 1), 0u);
  ASSERT_TRUE(frames_until([] { return watched_result != 0xFFFF; }, "the encounter's end", logic_frame));
  EXPECT_EQ(watched_result, result);
  EXPECT_EQ(std092_getCurrentRoomID(), kFieldRoom);
  EXPECT_EQ(fn_800FF52C(), 0) << "the battle room is popped";
  EXPECT_EQ(fightIsBattleActive(), 0);
}

// The player's battle: the hero's LEAFLET against the wild SPARKIT, the hero's move chosen
// each turn through the command menus with A (the top menu's FIGHT, then the move menu's
// first row, TACKLE), until one side faints and the field room comes back.
TEST_F(SmallGameRoom, ThePlayerPicksAMoveThroughTheCommandMenusAndTheBattleEnds) {
  install_battle();
  use_battle_menus(game_.pieces);
  struct Cleared {
    ~Cleared() { clear_battle_menus(); }
  } cleared;
  fn_801128A0();
  ASSERT_TRUE(frames_until([] { return pc_floor_step() == 4; }, "the field room running", logic_frame));
  KXinputInit();
  KXinputOpen(1);
  PADStatus pad[4] = {};
  pad[0].stickY = 127;
  PADSetVirtualExclusive(TRUE);
  PADSetVirtualStatus(0, &pad[0]);
  bool top = false, moves = false;
  u32 frame = 0;
  for (; frame < 6000 && std103_battleGetResult() < 2; ++frame) {
    if (std092_getCurrentRoomID() != kFieldRoom || fn_800FF52C() != 0) {
      // In the battle A is pressed every eighth frame and let go in between.
      pad[0].stickY = 0;
      pad[0].button = (frame & 8) != 0 ? PAD_BUTTON_A : 0;
      PADSetVirtualStatus(0, &pad[0]);
    }
    KXinputRead(1);
    logic_frame();
    top = top || menuIsCheck(kBattleTopMenu) != 0;
    moves = moves || menuIsCheck(kBattleMoveMenu) != 0;
  }
  ASSERT_TRUE(top) << "the command menu never opened";
  EXPECT_TRUE(moves) << "the move menu never opened";
  const u32 result = std103_battleGetResult();
  ASSERT_TRUE(result == 2 || result == 3) << result << " after " << frame << " frames";
  EXPECT_EQ(hp_of(result == 2 ? 1 : 0), 0u);
  pad[0].button = 0;
  PADSetVirtualStatus(0, &pad[0]);
  ASSERT_TRUE(frames_until([] { return std092_getCurrentRoomID() == kFieldRoom && fn_800FF52C() == 0; },
                           "the field room back", logic_frame));
  PADSetVirtualExclusive(FALSE);
  EXPECT_EQ(fightIsBattleActive(), 0);
}

// The field's save, as the room's script calls it once the battle gave the field back (the
// room to come back to set first), run on a thread of its own as the script runs it.
u32 field_saved = 0xFFFF;
u32 save_from_the_field(u32, u32, u32, u32, u32, u32, u32, u32) {
  std128_mapSetReturnMap(kFieldRoom, 0, 0);
  field_saved = std235_menuShowSaveMenu();
  for (;;) _threadSwitch();
}

// In the field room the field's save writes the hero's game to the card through the card
// task: the card's file holds it, with the hero's name, the play time and the room, as the
// port's save slots read it.
TEST_F(SmallGameRoom, TheFieldsSaveWritesTheHerosGameToTheCard) {
  const vask_test::TempFolder folder("vask_small_game_field_save");
  ASSERT_FALSE(folder.path().empty());
  // The card layer starts on the test's folder, so nothing is made beside the test.
  CARDSetLoadType(CARD_GCIFOLDER);
  CARDSetFolderPath(folder.path().c_str(), 0);
  memcardInit();
  ASSERT_TRUE(doredo_card_switch_folder(folder.path().c_str(), 0));
  fn_801128A0();
  ASSERT_TRUE(frames_until([] { return pc_floor_step() == 4; }, "the field room running", logic_frame));
  field_saved = 0xFFFF;
  ASSERT_NE(KXthreadCreate(1, floorGetCurrentContext(), 0x4000, 1, 1, reinterpret_cast<void*>(save_from_the_field)),
            nullptr);
  ASSERT_TRUE(frames_until([] { return field_saved != 0xFFFF; }, "the field's save", logic_frame));
  EXPECT_EQ(field_saved, 1u);

  const std::filesystem::path file = std::filesystem::path(folder.path()) / cardsavew::gci_name();
  std::ifstream in(file, std::ios::binary);
  ASSERT_TRUE(in.good()) << file;
  const std::vector<uint8_t> gci((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(gci.size(), 64u);
  PcSaveFacts facts;
  ASSERT_EQ(cardSaveReadFacts(gci.data() + 64, gci.size() - 64, &facts), 1);
  for (size_t i = 0; i <= strlen(kHeroName); ++i) EXPECT_EQ(facts.trainer[i], u16(kHeroName[i])) << i;
  EXPECT_EQ(facts.play_seconds, u32(kHeroPlaySeconds));
  EXPECT_EQ(facts.floor_id, kFieldRoom);
}

}  // namespace
}  // namespace smallgametest
