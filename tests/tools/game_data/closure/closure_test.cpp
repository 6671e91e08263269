// The game's own tables made by the generator from a synthetic disc written from the
// game's own declarations, compiled into this program: the data relocation fills and
// patches every declared object, the named handlers land in their slots, the disc's room
// module binds through the resolver rows, and start-up stops on the one table no
// declaration gives.
#include <signal.h>
#include <unistd.h>
#include <sys/wait.h>
#include <errno.h>
#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "battle_mode/bz_entry.h"
#include "battle_mode/bz_launch.h"
#include "battle_mode/bz_results.h"
#include "battle_mode/bz_rule_screens.h"
#include "battle_mode/bz_windows.h"
#include "battle/fight_main.h"
#include "effect/effect_aura.h"
#include "effect/effect_visual.h"
#include "effect/effect_water.h"
#include "field/camera_list.h"
#include "field/event_tool.h"
#include "field/field_events.h"
#include "field/floor.h"
#include "field/field_script.h"
#include "field/hero_move.h"
#include "field/world_map.h"
#include "menu/bag_draw.h"
#include "menu/key_code_grid.h"
#include "menu/bag_panels.h"
#include "menu/bag_screen.h"
#include "menu/menu_fight_command.h"
#include "menu/menu_fight_info.h"
#include "menu/menu_fight_panel.h"
#include "menu/menu_fight_secret.h"
#include "menu/menu_sub.h"
#include "pda/pda.h"
#include "pda/pda_memo.h"
#include "menu/name_entry.h"
#include "menu/name_entry_draw.h"
#include "menu/party_menu.h"
#include "menu/pc_box.h"
#include "menu/pc_box_screen.h"
#include "menu/pc_terminal.h"
#include "menu/pc_menu.h"
#include "menu/shop_menu.h"
#include "menu/status_screen.h"
#include "menu/title_menu.h"
#include "menu/win_msg.h"
#include "movie/movie.h"
#include "moves/fight_added_effects.h"
#include "moves/fight_capture.h"
#include "moves/fight_accuracy.h"
#include "moves/fight_damage.h"
#include "moves/fight_formulas.h"
#include "moves/fight_move_lists.h"
#include "moves/ws_machine.h"
#include "moves/ws_power.h"
#include "ai/trainer_ai.h"
#include "ai/trainer_ai_handlers.h"
#include "battle/fight_presentation.h"
#include "field/evolution.h"
#include "field/healing.h"
#include "field/world_map.h"
#include "battle/fight_dark.h"
#include "battle/fight_data.h"
#include "battle/fight_floor.h"
#include "sequence/waza_sequence.h"
#include "battle/fight_vexlorn.h"
#include "game/kx_gamedata.h"
#include "debug/debug_creature.h"
#include "debug/debug_field.h"
#include "debug/debug_menu.h"
#include "field/demo_scene.h"
#include "link/demo_driver.h"
#include "link/ex_disc.h"
#include "link/link.h"
#include "link/mirto_battle.h"
#include "link/mirto_matrix.h"
#include "link/mirto.h"
#include "menu/menu.h"
#include "menu/window.h"
#include "msg/msgctrl.h"
#include "kx/kx_uses.h"
#include "kx/kx_mem.h"
#include "records/savedata.h"
#include "pc_lowmem.h"
#include "link/mirto_transfer.h"
#include "menu/bag_draw.h"
#include "menu/bag_screen.h"
#include "menu/item_use_handlers.h"
#include "menu/menu_data.h"
#include "menu/menu_fight_command.h"
#include "menu/menu_fight_info.h"
#include "menu/name_entry_draw.h"
#include "pc_data_holders.h"
#include "pc_data_relocate.h"
#include "pc_disc_check.h"
#include "pc_mem.h"
#include "pc_rel_link.h"
#include "fsys/fsys_slot.h"
#include "kx/kx_dvd.h"
#include "kx/kx_gfx_tables.h"
#include "records/effect_records.h"
#include "records/game_tables.h"
#include "records/item_data.h"
#include "records/mail_memo.h"
#include "records/relive.h"
#include "records/vexlorn_data.h"
#include "records/vexlorn_grow.h"
#include "records/waza_data.h"
#include "sequence/waza_sequence.h"
#include "closure_disc.h"
#include "support/child_process.h"
#include "support/deadline.h"
#include "support/game_data_closure.h"
#include "support/small_game_disc.h"
#include "support/temp_folder.h"
#include "vask/bridge/startup.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

uint32_t closure_low32(const void* p) { return uint32_t(reinterpret_cast<uintptr_t>(p)); }
template <typename F>
uint32_t closure_fn32(F* f) {
  return uint32_t(reinterpret_cast<uintptr_t>(reinterpret_cast<const void*>(f)));
}

// The room table is placed where the disc's code hands it to the room manager (the writer
// never tells the generator), and the one item record the ball records leave no room for
// is the only thing the report names.
TEST(GameDataClosure, TheReportPlacesTheRoomTableWhereTheCodeSaysAndNamesOneItemRecord) {
  const std::string report = closure_text(VASK_CLOSURE_REPORT);
  // The room module, the small game's common module, and the PC room's and the demo rooms'.
  EXPECT_THAT(report, HasSubstr("\nroom modules: 4\n"));
  char line[160];
  // Rooms 921 to 929 and one row for each other room a binding names by its number.
  snprintf(line, sizeof line,
           "\n  kx_gamedata_room_table at 0x%08X, 1368 bytes, 18 records: r3 at the call of fn_800FF81C at 0x",
           closure().located.at("kx_gamedata_room_table"));
  EXPECT_THAT(report, HasSubstr(line));
  EXPECT_THAT(report, HasSubstr("(a word loaded through a small-data base at 0x"));
  // The event collision id, which the script native loads through r13: the native's
  // console address comes from the natives table's slot bound to it.
  snprintf(line, sizeof line, "  _scriptEventColID at 0x%08X, 4 bytes: load ",
           closure().located.at("_scriptEventColID"));
  EXPECT_THAT(report, HasSubstr(line));
  snprintf(line, sizeof line,
           "(r13) at 0x%08X in scriptGetEventColID (at 0x%08X, the console address a slot bound to it "
           "holds)\n",
           closure().named.at("scriptGetEventColID"), closure().named.at("scriptGetEventColID"));
  EXPECT_THAT(report, HasSubstr(line));
  // The listener's position, whose address its set-up function forms.
  snprintf(line, sizeof line,
           "\n  kx_gamedata_listener_position at 0x%08X, 12 bytes: lis/addi at "
           "0x800060A0 in fn_8000609C\n",
           closure().located.at("kx_gamedata_listener_position"));
  EXPECT_THAT(report, HasSubstr(line));
  // The clearing task's ranges, whose address the task forms; the task is learned from the
  // function addresses the system start-up forms, and that from the one call of the room
  // manager's set-up.
  snprintf(line, sizeof line, "\n  mainSystemStart at 0x%08X: the caller of fn_800FF828 (the one call of it, at 0x",
           closure().named.at("mainSystemStart"));
  EXPECT_THAT(report, HasSubstr(line));
  snprintf(line, sizeof line, "\n  mainClearExceptionVectors at 0x%08X: mainSystemStart's function address 5 (lis/addi",
           closure().named.at("mainClearExceptionVectors"));
  EXPECT_THAT(report, HasSubstr(line));
  snprintf(line, sizeof line,
           "\n  kx_gamedata_clear_ranges at 0x%08X, 128 bytes: lis/addi at 0x%08X in "
           "mainClearExceptionVectors (at 0x",
           closure().located.at("kx_gamedata_clear_ranges"), closure().named.at("mainClearExceptionVectors") + 4);
  EXPECT_THAT(report, HasSubstr(line));
  // The move effects' creators, learned from the calls of the effect entry's load, the one
  // caller of the payload reader.
  snprintf(line, sizeof line, "\n  surfEffectCreate at 0x%08X: _wazaSequenceEffectEntryLoad's call 9 at 0x",
           closure().named.at("surfEffectCreate"));
  EXPECT_THAT(report, HasSubstr(line));
  snprintf(line, sizeof line, "\n  _billboardUpdate at 0x%08X: billboardEffectCreate's function address 5 (lis/addi",
           closure().named.at("_billboardUpdate"));
  EXPECT_THAT(report, HasSubstr(line));
  // The menus' readers, learned from the calls of functions at known addresses, one from
  // another learned so, and a handler bound in a table the code placed as a caller too
  // (the sprites' reader); the menu records where their reader forms them.
  const struct {
    const char* format;
    uint32_t at;
  } learned[] = {
      {"\n  menuDataBiosGetType at 0x%08X: fn_80012B94's call 3 at 0x", closure().named.at("menuDataBiosGetType")},
      {"\n  menuDataBiosGetPtr at 0x%08X: menuDataBiosGetType's call 1 at 0x",
       closure().named.at("menuDataBiosGetPtr")},
      {"\n  menuSpriteBiosGetPtr at 0x%08X: menuNameEntryBackDrawBall's call 1 at 0x",
       closure().named.at("menuSpriteBiosGetPtr")},
      {"\n  kx_gamedata_menu_data at 0x%08X, 7532 bytes, 269 records: lis/addi at 0x",
       closure().located.at("kx_gamedata_menu_data")},
      // Two tables found through the word their reader loads, one reader two calls from
      // a known function.
      {"\n  menuPlaySe at 0x%08X: fn_80096FA0's call 3 at 0x", closure().named.at("menuPlaySe")},
      {"\n  kx_gamedata_menu_se at 0x%08X, 30 bytes, 3 records: the word at 0x",
       closure().located.at("kx_gamedata_menu_se")},
      {"\n  kx_gamedata_taste at 0x%08X, 96 bytes, 3 records: the word at 0x",
       closure().located.at("kx_gamedata_taste")},
      // The title's help lines and its show-others byte where their drawings form or load
      // them, and the name entry's kinds where the title's drawing forms them.
      {"\n  titleHelpLines at 0x%08X, 16 bytes: lis/addi at 0x", closure().located.at("titleHelpLines")},
      {"\n  titleShowOthers at 0x%08X, 1 bytes: load ", closure().located.at("titleShowOthers")},
      {"\n  nameEntryKinds at 0x%08X, 64 bytes, 4 records: lis/addi at 0x", closure().located.at("nameEntryKinds")},
  };
  for (const auto& l : learned) {
    snprintf(line, sizeof line, l.format, l.at);
    EXPECT_THAT(report, HasSubstr(line));
  }
  // The ball records begin 15,864 bytes after the item records (396 records), and the
  // handler table binds record 396: a row this disc's count word does not give, named
  // apart from what is not placed. Everything declared is placed.
  EXPECT_THAT(report, HasSubstr("\nbound rows the disc does not hold:\n  lbl_80363CF8 row 396 ("));
  EXPECT_THAT(report, HasSubstr("): itemFieldUseReadEinFile, past the 396 records the disc holds\n"));
  EXPECT_THAT(report, HasSubstr("\nnot placed: none\n"));
  EXPECT_THAT(report, Not(HasSubstr("kx_gamedata_room_entries")));
  EXPECT_EQ(pc_data_unplaced_count, 0u) << report;
}

TEST(GameDataClosure, TheGamesDataIsFilledAndItsHandlersBound) {
  testing::internal::CaptureStderr();
  closure_relocate();
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_THAT(log, HasSubstr(" resolver rows, 0 unplaced\n")) << log;
  EXPECT_THAT(log, HasSubstr("[data] game data: ")) << log;
  const uint8_t* disc = closure().data.data();
  const uint32_t lo = closure().data_lo;

  // The room table from where the code hands it over, big-endian as stored, its holders
  // published: the table's native address and its records, as many as reach the top-menu
  // room (929), whose functions, like the first logo's (921), the second logo's (922), the
  // attract demo's (924) and the opening's (928), its record names by its number, and a row
  // for each other room a binding names (800 to 803, 900 the title's, 915, 916, 917, 919).
  const uint32_t rooms = closure().located.at("kx_gamedata_room_table");
  EXPECT_EQ(kx_gamedata_room_entries, static_cast<void*>(kx_gamedata_room_table));
  EXPECT_EQ(kx_gamedata_room_count, 18u);
  // The characters' and entry positions' slots (0x14, 0x18) lead to the chains the
  // generator followed, relocated; a room's functions (0x3C, 0x40, 0x44) are the bound
  // handlers where its record names them, and 0 where the room has none (923, 925 to 927),
  // as on the disc; the rest of each record is as stored.
  for (uint32_t r = 1; r < 8; ++r) {
    const uint8_t* native = kx_gamedata_room_table + 76 * r;
    const uint8_t* stored = disc + (rooms - lo) + 76 * r;
    EXPECT_EQ(0, memcmp(native, stored, 0x14)) << r;
    EXPECT_EQ(0, memcmp(native + 0x1C, stored + 0x1C, 0x3C - 0x1C)) << r;
    for (const uint32_t slot : {0x3Cu, 0x40u, 0x44u}) {
      if (closure_be32(stored + slot) == 0) EXPECT_EQ(closure_be32(native + slot), 0u) << r << " " << slot;
      else EXPECT_NE(closure_be32(native + slot), closure_be32(stored + slot)) << r << " " << slot;
    }
    if (r == 2)  // room 923 runs no function of its own
      for (const uint32_t slot : {0x3Cu, 0x40u, 0x44u}) EXPECT_EQ(closure_be32(stored + slot), 0u) << slot;
    EXPECT_EQ(0, memcmp(native + 0x48, stored + 0x48, 76 - 0x48)) << r;
  }
  for (uint32_t r = 0; r < 9; ++r) EXPECT_EQ(closure_be32(kx_gamedata_room_table + 76 * r + 12), 921 + r) << r;
  // The texts no row holds, each read from where its pointer's reader finds it: the disc
  // identity's codes behind their pointer words, the graphics start-up's two lines where
  // its code forms them; the others stay null, and their lines log the program's words.
  ASSERT_NE(lbl_80478C24, nullptr);
  EXPECT_STREQ(lbl_80478C24, "lbl_80478C24+0x0");
  EXPECT_STREQ(lbl_80478C28, "lbl_80478C28+0x0");
  ASSERT_NE(kx_gamedata_gfx_texts.initDone, nullptr);
  EXPECT_STREQ(kx_gamedata_gfx_texts.initFailed, "kx_gamedata_gfx_texts+0x0");
  EXPECT_STREQ(kx_gamedata_gfx_texts.initDone, "kx_gamedata_gfx_texts+0x8");
  EXPECT_EQ(reinterpret_cast<uintptr_t>(kx_gamedata_gfx_texts.initDone) >> 32, 0u);  // the high half stays zero
  EXPECT_EQ(kx_gamedata_gfx_texts.stackOverflow, nullptr);
  EXPECT_EQ(kx_gamedata_model_texts.partChainLong, nullptr);
  const auto* first_logo = reinterpret_cast<const FloorData*>(kx_gamedata_room_table);
  const auto* top_menu = reinterpret_cast<const FloorData*>(kx_gamedata_room_table + 76 * 8);
  EXPECT_EQ(floorDataBiosGetCharNum(top_menu), 1u);
  EXPECT_NE(floorDataBiosGetCharInfo(top_menu, 0), nullptr);
  EXPECT_EQ(floorDataBiosGetPreFunc(first_logo), u32(uintptr_t(&movieYltStart)));
  EXPECT_EQ(floorDataBiosGetMainFunc(first_logo), u32(uintptr_t(&movieYltWait)));
  EXPECT_EQ(floorDataBiosGetPostFunc(first_logo), u32(uintptr_t(&movieYltExit)));
  EXPECT_EQ(floorDataBiosGetPreFunc(top_menu), u32(uintptr_t(&titleIntroStart)));
  EXPECT_EQ(floorDataBiosGetMainFunc(top_menu), u32(uintptr_t(&titleTopMenuMain)));
  EXPECT_EQ(floorDataBiosGetPostFunc(top_menu), u32(uintptr_t(&titleTopMenuExit)));
  // The extra disc's coupon exchange (802) and shrine (803), found by their numbers.
  const auto room = [](uint32_t key) -> const FloorData* {
    for (uint32_t r = 0; r < kx_gamedata_room_count; ++r)
      if (closure_be32(kx_gamedata_room_table + 76 * r + 12) == key)
        return reinterpret_cast<const FloorData*>(kx_gamedata_room_table + 76 * r);
    return nullptr;
  };
  ASSERT_NE(room(802), nullptr);
  ASSERT_NE(room(803), nullptr);
  EXPECT_EQ(floorDataBiosGetPreFunc(room(802)), u32(uintptr_t(&exDiscCouponInit)));
  EXPECT_EQ(floorDataBiosGetMainFunc(room(802)), u32(uintptr_t(&exDiscCouponMain)));
  EXPECT_EQ(floorDataBiosGetPostFunc(room(802)), u32(uintptr_t(&exDiscCouponExit)));
  EXPECT_EQ(floorDataBiosGetPreFunc(room(803)), u32(uintptr_t(&exDiscShrineInit)));
  EXPECT_EQ(floorDataBiosGetMainFunc(room(803)), u32(uintptr_t(&exDiscShrineMain)));
  EXPECT_EQ(floorDataBiosGetPostFunc(room(803)), u32(uintptr_t(&exDiscShrineExit)));
  // The battle modes' fight room (919), which their menus leave for and the mountain's
  // encounters warp to: the tool battle's scene around its runner.
  ASSERT_NE(room(919), nullptr);
  EXPECT_EQ(floorDataBiosGetPreFunc(room(919)), u32(uintptr_t(&fn_80075A34)));
  EXPECT_EQ(floorDataBiosGetMainFunc(room(919)), u32(uintptr_t(&menuToolBattleRoomMain)));
  EXPECT_EQ(floorDataBiosGetPostFunc(room(919)), u32(uintptr_t(&fn_800757F0)));
  // The second logo (922), which the first leads to, the title (900), which the second
  // leads to, the attract demo (924), which the title leads to when its music ends
  // unattended, and the opening (928), which a new game links to.
  ASSERT_NE(room(922), nullptr);
  ASSERT_NE(room(900), nullptr);
  ASSERT_NE(room(924), nullptr);
  ASSERT_NE(room(928), nullptr);
  EXPECT_EQ(floorDataBiosGetPreFunc(room(900)), u32(uintptr_t(&titleInit)));
  EXPECT_EQ(floorDataBiosGetMainFunc(room(900)), u32(uintptr_t(&titleMain)));
  EXPECT_EQ(floorDataBiosGetPostFunc(room(900)), u32(uintptr_t(&titleExit)));
  EXPECT_EQ(floorDataBiosGetPreFunc(room(922)), u32(uintptr_t(&movieKxLogoStart)));
  EXPECT_EQ(floorDataBiosGetMainFunc(room(922)), u32(uintptr_t(&movieKxLogoWait)));
  EXPECT_EQ(floorDataBiosGetPostFunc(room(922)), u32(uintptr_t(&movieKxLogoExit)));
  EXPECT_EQ(floorDataBiosGetPreFunc(room(924)), u32(uintptr_t(&movieStartAttract)));
  EXPECT_EQ(floorDataBiosGetMainFunc(room(924)), u32(uintptr_t(&moviePlayAttract)));
  EXPECT_EQ(floorDataBiosGetPostFunc(room(924)), u32(uintptr_t(&movieExitAttract)));
  EXPECT_EQ(floorDataBiosGetPreFunc(room(928)), u32(uintptr_t(&movieOpeningStart)));
  EXPECT_EQ(floorDataBiosGetMainFunc(room(928)), u32(uintptr_t(&movieOpeningPlay)));
  EXPECT_EQ(floorDataBiosGetPostFunc(room(928)), u32(uintptr_t(&movieOpeningExit)));

  // The listener's three floats in host order, from where fn_8000609C forms their address.
  const uint32_t listener = closure().located.at("kx_gamedata_listener_position");
  uint32_t x_bits;
  memcpy(&x_bits, &kx_gamedata_listener_position.z, 4);
  EXPECT_EQ(x_bits, closure_be32(disc + (listener - lo) + 8));
  // The first message bank as stored; the demo scenes' functions, each slot its own.
  EXPECT_EQ(0, memcmp(lbl_802CF810, disc + (0x802CF810u - lo), sizeof lbl_802CF810));
  for (int k = 1; k < 31; ++k) EXPECT_NE(lbl_802EEC70[k], lbl_802EEC70[k - 1]) << k;
  EXPECT_NE(lbl_802EEC70[0], 0u);

  // The clearing task's ranges in host order: the exception vectors' first words.
  const uint32_t ranges = closure().located.at("kx_gamedata_clear_ranges");
  for (int k = 0; k < 32; ++k) EXPECT_EQ(kx_gamedata_clear_ranges[k], closure_be32(disc + (ranges - lo) + 4 * k)) << k;
  EXPECT_EQ(kx_gamedata_clear_ranges[4] + 0x80000015u, 0x80000300u);

  // The move effects' vectors, from where their updates form them, whose addresses the
  // creators gave, whose own the effect entry's load gave, the one caller of the payload
  // reader: native floats.
  const struct {
    const char* name;
    const f32* native;
  } vectors[] = {{"surfRestNormal", surfRestNormal},
                 {"surfNormalAxis", surfNormalAxis},
                 {"billboardDefaultPosition", billboardDefaultPosition},
                 {"billboardDefaultScale", billboardDefaultScale}};
  for (const auto& v : vectors)
    for (int k = 0; k < 3; ++k) {
      uint32_t bits;
      memcpy(&bits, v.native + k, 4);
      EXPECT_EQ(bits, closure_be32(disc + (closure().located.at(v.name) - lo) + 4 * k)) << v.name << " " << k;
    }

  // The mottled pattern's anchors as stored, from where the pattern's maker forms them.
  EXPECT_EQ(0, memcmp(mottlynSpotAnchors, disc + (closure().located.at("mottlynSpotAnchors") - lo), 8));

  // The event collision id in host order.
  EXPECT_EQ(uint32_t(_scriptEventColID), closure_be32(disc + (closure().located.at("_scriptEventColID") - lo)));

  // The small battle and menu word tables at their addresses in host order, the trainers'
  // owner resources counted by their word of the disc.
  EXPECT_EQ(lbl_80279C48[5], uint16_t(disc[0x80279C48u - lo + 10] << 8 | disc[0x80279C48u - lo + 11]));
  EXPECT_EQ(lbl_80399F58[38], closure_be32(disc + (0x80399F58u - lo) + 152));
  EXPECT_EQ(lbl_80478CC8, closure().rows.at("lbl_80370840"));
  uint32_t trainer;
  memcpy(&trainer, lbl_80370840 + 12 * (lbl_80478CC8 - 1) + 8, 4);
  EXPECT_EQ(trainer, closure_be32(disc + (0x80370840u - lo) + 12 * (lbl_80478CC8 - 1) + 8));
  EXPECT_EQ(0, memcmp(lbl_8039A690, disc + (0x8039A690u - lo), sizeof lbl_8039A690));

  // The count slots name the holders of every count the common module keeps big-endian:
  // the table resources', the species', the moves', the shadow creatures', the trainers',
  // the trainer creatures', the AI data's and the faces'.
  const void* holders[] = {&lbl_80478E08, &lbl_80478F90, &waza_data_number, &lbl_80478F68,
                           &lbl_80478F20, &lbl_80478F10, &lbl_80478F30,     &lbl_80478E70};
  for (size_t i = 0; i < std::size(holders); ++i)
    EXPECT_EQ(pc_common_rel_count_slots[i], closure_low32(holders[i])) << "count slot " << i;

  // The natives by number, in the big-endian order the script machine reads them.
  for (unsigned n = 1; n <= pc_native_thunk_count; ++n)
    EXPECT_EQ(closure_be32(lbl_802E1CF0 + 12 * n), closure_low32(pc_native_thunks[n - 1].native)) << n;

  // The item records: their handlers by record index, the holders of the table and its id
  // map, their counts from the disc's count words.
  const uint8_t* items = lbl_80363CF8;
  EXPECT_EQ(closure_be32(items + 40 * 1 + 32), closure_fn32(&itemFieldUseBall));
  EXPECT_EQ(closure_be32(items + 40 * 13 + 28), closure_fn32(&menuUseItemRecovery));
  EXPECT_EQ(closure_be32(items + 40 * 40 + 28), closure_fn32(&itemFieldUseNotNow));
  EXPECT_EQ(closure_be32(items + 40 * 40 + 32), closure_fn32(&menuUseItemRecovery));
  EXPECT_EQ(closure_be32(items + 40 * 175 + 28), closure_fn32(&itemFieldUseParamItem));
  EXPECT_EQ(closure_be32(items + 40 * 175 + 32), closure_fn32(&itemFieldUseRecover));
  EXPECT_EQ(closure_be32(items + 40 * 392 + 28), closure_fn32(&menuUseItemCologn));
  EXPECT_EQ(item_data, closure_low32(lbl_80363CF8));
  EXPECT_EQ(item_data_index, closure_low32(lbl_803681E8));
  EXPECT_EQ(item_data_number, closure().rows.at("lbl_80363CF8"));
  EXPECT_EQ(item_data_id_number, closure().rows.at("lbl_803681E8"));
  // A field the item records keep big-endian is as stored; the id map is in host order.
  EXPECT_EQ(0, memcmp(items + 40 * 2, disc + (0x80363CF8u - lo) + 40 * 2, 28));
  EXPECT_EQ(lbl_803681E8[5], uint16_t(disc[0x803681E8u - lo + 10] << 8 | disc[0x803681E8u - lo + 11]));

  // The battle's condition tables: big-endian, or field by field in host order, with their
  // row counts published.
  EXPECT_EQ(0, memcmp(lbl_8035BBA8, disc + (0x8035BBA8u - lo), sizeof lbl_8035BBA8));
  EXPECT_EQ(lbl_80478B48, 86u);
  EXPECT_EQ(lbl_80478D28, 8u);
  EXPECT_EQ(lbl_80478D38, 1u);
  EXPECT_EQ(lbl_80478D68, 16u);
  const uint8_t* row = disc + (0x80375A08u - lo) + 24 * 3;
  uint16_t link;
  memcpy(&link, lbl_80375A08 + 24 * 3 + 2, 2);
  EXPECT_EQ(link, uint16_t(row[2] << 8 | row[3]));
  EXPECT_EQ(lbl_80375A08[24 * 3 + 14], row[14]);

  // Ball records and growth curves in host order.
  EXPECT_EQ(item_ball_data, closure_low32(lbl_80367AF0));
  EXPECT_EQ(item_ball_data_number, 13u);
  uint32_t seq;
  memcpy(&seq, lbl_80367AF0 + 48 * 2 + 8, 4);
  EXPECT_EQ(seq, closure_be32(disc + (0x80367AF0u - lo) + 48 * 2 + 8));
  EXPECT_EQ(vexlorn_grow_data[7][100], closure_be32(disc + (0x8035E940u - lo) + 404 * 7 + 400));
  EXPECT_EQ(vexlorn_grow_data_number, 8u);
  uint32_t name;
  memcpy(&name, vexlorn_tokusei_data[77] + 4, 4);
  EXPECT_EQ(name, closure_be32(disc + (0x8035F5E0u - lo) + 12 * 77 + 4));
  EXPECT_EQ(vexlorn_tokusei_data_number, 78u);
  EXPECT_EQ(zokusei_data, closure_low32(lbl_8035B500));
  EXPECT_EQ(zokusei_data_number, 18u);
  EXPECT_EQ(zokuseiDataBiosGetAisyou(17, 17),
            uint16_t(disc[0x8035B500u - lo + 44 * 17 + 8 + 34] << 8 | disc[0x8035B500u - lo + 44 * 17 + 8 + 35]));
  EXPECT_EQ(item_waza_machine_no, closure_low32(lbl_80368018));
  EXPECT_EQ(item_waza_machine_no_number, 58u);
  EXPECT_EQ(itemDataBiosGetWazaIDByWazaMachineNo(57), uint16_t(closure_be32(disc + (0x80368018u - lo) + 8 * 57 + 4)));

  // Tables the game reads at their console addresses: copied there as stored, their
  // addresses published.
  EXPECT_EQ(lbl_80279A00, 0x80279A00u);
  EXPECT_EQ(lbl_8027932C, 0x8027932Cu);
  EXPECT_EQ(lbl_8027A4B0, 0x8027A4B0u);
  EXPECT_EQ(0, memcmp(reinterpret_cast<const void*>(uintptr_t(0x80279A00u)), disc + (0x80279A00u - lo), 100));
  EXPECT_EQ(0, memcmp(reinterpret_cast<const void*>(uintptr_t(0x8027A488u)), disc + (0x8027A488u - lo), 64));

  EXPECT_EQ(lbl_802ED978, 0x802ED978u);
  EXPECT_EQ(lbl_802EDB64, 0x802EDB64u);
  EXPECT_EQ(lbl_80266B88[4], closure_be32(disc + (0x80266B88u - lo) + 16));

  // The message fonts as stored.
  EXPECT_EQ(0, memcmp(lbl_802BD260, disc + (0x802BD260u - lo), sizeof lbl_802BD260));
  EXPECT_EQ(0, memcmp(lbl_802C0CB0, disc + (0x802C0CB0u - lo), sizeof lbl_802C0CB0));

  // Native word tables: each word swapped into host order.
  EXPECT_EQ(lbl_80279B84[20], closure_be32(disc + (0x80279B84u - lo) + 80));
  EXPECT_EQ(lbl_80272A10[4][1], closure_be32(disc + (0x80272A10u - lo) + 36));
  EXPECT_EQ(lbl_80279E1C[5], closure_be32(disc + (0x80279E1Cu - lo) + 20));

  // The sequence lookup: the kinds and the owner resources with their counts from the
  // disc's words, the owners' own versions to their last row, all in host order.
  EXPECT_EQ(lbl_80478CC0, closure().rows.at("lbl_8036E150"));
  EXPECT_EQ(lbl_80478CC0, 356u);
  EXPECT_EQ(lbl_80478CD0, closure().rows.at("lbl_80370BD0"));
  EXPECT_EQ(lbl_80478CD0, 417u);
  uint32_t pair;
  memcpy(&pair, lbl_8036E150 + 28 * 355 + 24, 4);
  EXPECT_EQ(pair, closure_be32(disc + (0x8036E150u - lo) + 28 * 355 + 24));
  memcpy(&pair, lbl_80370BD0 + 12 * 416 + 4, 4);
  EXPECT_EQ(pair, closure_be32(disc + (0x80370BD0u - lo) + 12 * 416 + 4));
  const uint8_t* own = disc + (0x80373750u - lo) + 16 * 366;
  uint16_t model;
  memcpy(&model, lbl_80373750 + 16 * 366 + 2, 2);
  EXPECT_EQ(model, uint16_t(own[2] << 8 | own[3]));
  EXPECT_EQ(lbl_80373750[16 * 366], own[0]);
  memcpy(&pair, lbl_80373750 + 16 * 366 + 12, 4);
  EXPECT_EQ(pair, closure_be32(own + 12));

  // The bag's pockets draw with the functions their rows name.
  EXPECT_EQ(lbl_80266918[0].drawPage, closure_fn32(&fn_800150E4));
  EXPECT_EQ(lbl_80266918[1].drawPage, closure_fn32(&menuPocketDrawNameList));
  EXPECT_EQ(lbl_80266918[3].drawPage, closure_fn32(&bagDrawTMList));
  EXPECT_EQ(lbl_80266918[5].drawPage, closure_fn32(&menuPocketDrawItemList));
  for (int p = 0; p < 6; ++p) EXPECT_EQ(lbl_80266918[p].drawHandler, closure_fn32(&fn_8001501C)) << p;

  // The menus' tables from where their readers form them, whose own addresses the calls
  // of known functions gave: big-endian as stored, holders and counts published, and the
  // window procedures of menus 166 and 228 in their records' tick and draw fields.
  const uint32_t menus = closure().located.at("kx_gamedata_menu_data");
  EXPECT_EQ(_menu_data, closure_low32(kx_gamedata_menu_data));
  EXPECT_EQ(_menu_data_number, 269u);
  EXPECT_EQ(_menu_item, closure_low32(kx_gamedata_menu_item));
  EXPECT_EQ(_menu_item_number, closure().rows.at("kx_gamedata_menu_item"));
  EXPECT_EQ(_menu_seq, closure_low32(kx_gamedata_menu_seq));
  EXPECT_EQ(_menu_seq_number, closure().rows.at("kx_gamedata_menu_seq"));
  EXPECT_EQ(0, memcmp(kx_gamedata_menu_data, disc + (menus - lo), 20));
  EXPECT_EQ(closure_be32(kx_gamedata_menu_data + 28 * 166 + 20), closure_fn32(&menuMirtoMatrixWindowProc));
  EXPECT_EQ(closure_be32(kx_gamedata_menu_data + 28 * 228 + 20), closure_fn32(&menuTbxStatusWindowProc));
  EXPECT_EQ(closure_be32(kx_gamedata_menu_data + 28 * 228 + 24), closure_fn32(&fn_80084034));
  // Menu 165's record names no tick on the disc, and none is bound there.
  EXPECT_EQ(closure_be32(kx_gamedata_menu_data + 28 * 165 + 20), 0u);
  EXPECT_EQ(menuDataBiosGetPtr(166), kx_gamedata_menu_data + 28 * 166);
  // The item callbacks their rows name; the sprite table from where its reader forms it,
  // whose address the first call of one of those callbacks gave.
  // Past the ten-letter name field's item, the highest numbered, come the items a menu
  // chains whose ids are not known of the console's game.
  EXPECT_GT(_menu_item_number, 4818u);
  EXPECT_EQ(closure_be32(kx_gamedata_menu_item + 28 * 4817 + 20), closure_fn32(&fn_80026D98));
  EXPECT_EQ(closure_be32(kx_gamedata_menu_item + 28 * 3387 + 20), closure_fn32(&menuNameEntryBackDrawBall));
  EXPECT_EQ(closure_be32(kx_gamedata_menu_item + 28 * 4781 + 20), closure_fn32(&menuFightDrawTimer));
  EXPECT_EQ(closure_be32(kx_gamedata_menu_item + 28 * 193 + 20), closure_fn32(&menuFightDrawCmdMsg));
  EXPECT_EQ(closure_be32(kx_gamedata_menu_item + 28 * 4568 + 20), closure_fn32(&menuFightDrawCmdMsg));
  EXPECT_EQ(closure_be32(kx_gamedata_menu_item + 28 * 4557 + 20),
            closure_fn32(&menuFightDrawCmdMsg));  // the secret top menu's header
  EXPECT_EQ(closure_be32(kx_gamedata_menu_item + 28 * 3389 + 20), 0u);  // an item that draws nothing of its own
  // The message menus, the name entry's backdrop and preset list, the party window, the
  // shop list, the item storage and the battle menus take the handlers their rows name.
  for (uint32_t m : {15u, 16u, 64u, 80u, 230u, 232u, 233u, 268u}) {
    EXPECT_EQ(closure_be32(kx_gamedata_menu_data + 28 * m + 20), closure_fn32(&winMsgCtrl)) << m;
    EXPECT_EQ(closure_be32(kx_gamedata_menu_data + 28 * m + 16), closure_fn32(&winMsgButton)) << m;
  }
  for (uint32_t i : {102u, 103u, 116u, 129u})
    EXPECT_EQ(closure_be32(kx_gamedata_menu_item + 28 * i + 20), closure_fn32(&winMsgDraw)) << i;
  EXPECT_EQ(closure_be32(kx_gamedata_menu_data + 28 * 111 + 20), closure_fn32(&menuNameEntryBackCtrl));
  EXPECT_EQ(closure_be32(kx_gamedata_menu_data + 28 * 112 + 16), closure_fn32(&menuNameEntrySelectButton));
  EXPECT_EQ(closure_be32(kx_gamedata_menu_data + 28 * 112 + 20), closure_fn32(&menuNameEntrySelectCtrl));
  EXPECT_EQ(closure_be32(kx_gamedata_menu_data + 28 * 99 + 20), closure_fn32(&menuVexlornCtrl));
  EXPECT_EQ(closure_be32(kx_gamedata_menu_data + 28 * 96 + 20), closure_fn32(&menuShopCtrl));
  EXPECT_EQ(closure_be32(kx_gamedata_menu_data + 28 * 37 + 12), closure_fn32(&itemStorageListKey));
  EXPECT_EQ(closure_be32(kx_gamedata_menu_data + 28 * 251 + 16), closure_fn32(&menuFightButtonSecretKousan));
  EXPECT_EQ(closure_be32(kx_gamedata_menu_item + 28 * 2318 + 20), closure_fn32(&titleDrawContinueInfo));
  EXPECT_EQ(closure_be32(kx_gamedata_menu_item + 28 * 886 + 20), closure_fn32(&itemStorageMenuCB));
  EXPECT_EQ(closure_be32(kx_gamedata_menu_item + 28 * 4699 + 20), closure_fn32(&menuFightDrawTargetCursor));
  EXPECT_EQ(closure_be32(kx_gamedata_menu_data + 28 * 246 + 16), closure_fn32(&menuFightButtonSecretMain));
  EXPECT_EQ(closure_be32(kx_gamedata_menu_data + 28 * 267 + 20), closure_fn32(&menuFightCtrlTimer));
  EXPECT_EQ(closure_be32(kx_gamedata_menu_item + 28 * 4798 + 20), closure_fn32(&menuFightDrawTargetSecret));
  EXPECT_EQ(closure_be32(kx_gamedata_menu_data + 28 * 119 + 12), closure_fn32(&pdaMailAttachKey));
  EXPECT_EQ(closure_be32(kx_gamedata_menu_data + 28 * 2 + 12), closure_fn32(&menuPanelCursorDecimalInput));
  EXPECT_EQ(closure_be32(kx_gamedata_menu_data + 28 * 29 + 12), closure_fn32(&pcMenuCursorCB));
  EXPECT_EQ(closure_be32(kx_gamedata_menu_data + 28 * 180 + 20), closure_fn32(&menuRuleItemListCtrl));
  EXPECT_EQ(closure_be32(kx_gamedata_menu_item + 28 * 3813 + 20), closure_fn32(&menuTaisenDrawTrainerCard));
  // The name entry's pieces, the bag's and the box's items, the status screen's pages and
  // the menus whose cursor, button and tick the menu data names take the rows' functions.
  EXPECT_EQ(closure_be32(kx_gamedata_menu_item + 28 * 1036 + 20), closure_fn32(&fn_80026FEC));
  EXPECT_EQ(closure_be32(kx_gamedata_menu_item + 28 * 4799 + 20), closure_fn32(&fn_800265C0));
  EXPECT_EQ(closure_be32(kx_gamedata_menu_item + 28 * 4817 + 20), closure_fn32(&fn_80026D98));
  EXPECT_EQ(closure_be32(kx_gamedata_menu_item + 28 * 545 + 20), closure_fn32(&fn_8001793C));
  EXPECT_EQ(closure_be32(kx_gamedata_menu_item + 28 * 2176 + 20), closure_fn32(&fn_80056084));
  EXPECT_EQ(closure_be32(kx_gamedata_menu_item + 28 * 1433 + 20), closure_fn32(&menuStatusDrawVexlornInfo));
  EXPECT_EQ(closure_be32(kx_gamedata_menu_item + 28 * 1343 + 20), closure_fn32(&fn_80011EA4));
  EXPECT_EQ(closure_be32(kx_gamedata_menu_item + 28 * 1342 + 20), closure_fn32(&fn_80012858));
  EXPECT_EQ(closure_be32(kx_gamedata_menu_data + 28 * 89 + 12), closure_fn32(&fn_80017028));
  EXPECT_EQ(closure_be32(kx_gamedata_menu_data + 28 * 147 + 16), closure_fn32(&fn_80054E7C));
  EXPECT_EQ(closure_be32(kx_gamedata_menu_data + 28 * 231 + 24), closure_fn32(&fn_80012B94));
  for (uint32_t m : {53u, 58u, 62u, 206u})
    EXPECT_EQ(closure_be32(kx_gamedata_menu_data + 28 * m + 20), closure_fn32(&fn_8003D1FC)) << m;
  // The PDA's items: the memo list and search, the mail view, the snag list and the top screen.
  EXPECT_EQ(closure_be32(kx_gamedata_menu_item + 28 * 4507 + 20), closure_fn32(&pdaMemoListDraw));
  EXPECT_EQ(closure_be32(kx_gamedata_menu_item + 28 * 3467 + 20), closure_fn32(&pdaMemoSearchDraw));
  EXPECT_EQ(closure_be32(kx_gamedata_menu_item + 28 * 1221 + 20), closure_fn32(&pdaMailViewDrawItem));
  EXPECT_EQ(closure_be32(kx_gamedata_menu_item + 28 * 3480 + 20), closure_fn32(&pdaSnagListDrawStatus));
  EXPECT_EQ(closure_be32(kx_gamedata_menu_item + 28 * 1911 + 20), closure_fn32(&pdaTrainerDataDraw));
  // The name entry's tables where the title's drawing and the X label form them: every
  // record's fourth word turned to host order.
  EXPECT_EQ(nameEntryKinds[1].presetCount, 922);
  EXPECT_EQ(nameEntryKinds[1].presets, 0u);  // nothing behind it here
  EXPECT_EQ(nameEntryLetterSets[1].rows[1], 922u);
  EXPECT_EQ(_menu_sprite, closure_low32(kx_gamedata_menu_sprite));
  EXPECT_EQ(_menu_sprite_number, closure().rows.at("kx_gamedata_menu_sprite"));
  EXPECT_EQ(menuSpriteBiosGetPtr(1), kx_gamedata_menu_sprite + 24);
  // The tables reached through a word their reader loads: the menus' sound rows as
  // stored, the flavours' message word turned to host order and their liking bytes.
  const uint32_t sounds = closure().located.at("kx_gamedata_menu_se");
  EXPECT_EQ(menu_se, closure_low32(kx_gamedata_menu_se));
  EXPECT_EQ(menu_se_number, closure().rows.at("kx_gamedata_menu_se"));
  EXPECT_EQ(0, memcmp(kx_gamedata_menu_se, disc + (sounds - lo), 10 * menu_se_number));
  EXPECT_EQ(menuSeBiosGetPtr(1), kx_gamedata_menu_se + 10);
  const uint32_t tastes = closure().located.at("kx_gamedata_taste");
  EXPECT_EQ(taste_data, closure_low32(kx_gamedata_taste));
  EXPECT_EQ(taste_data_number, closure().rows.at("kx_gamedata_taste"));
  ASSERT_GE(taste_data_number, 2u);
  EXPECT_EQ(tasteDataGetNigateMsgDataId(tasteDataGetPtr(1)), closure_be32(disc + (tastes + 32 - lo)));
  EXPECT_EQ(tasteDataGetAisyou(tasteDataGetPtr(1), 11), s8(disc[tastes + 32 + 15 - lo]));
  // The fixed sex ratios where their reader forms their address.
  EXPECT_EQ(0, memcmp(sex_data, disc + (closure().located.at("sex_data") - lo), sizeof sex_data));
  EXPECT_EQ(sexGetVexlornSexRaitoKotei(2), sex_data[2][0]);

  // The moves' handler rows with the handlers each row names, in host order; the move
  // script's commands with theirs, the slot past the console's table left empty.
  EXPECT_EQ(waza_func_data_number, uint32_t(WAZA_FUNC_ROWS));
  EXPECT_EQ(waza_func_data[175 * 5 + 2], closure_fn32(&fightTrainerAiWazaDamage099));
  EXPECT_EQ(waza_func_data[67 * 5 + 3], closure_fn32(&fightWazaWzxTypeFuncKetaguri));
  EXPECT_EQ(lbl_8027A00C[0xDD], &wsCmdDD);
  EXPECT_EQ(lbl_8027A00C[0xAC], &wsCmdAC);
  EXPECT_EQ(lbl_8027A00C[0xFF], nullptr);
  // The power tables from where their formulas form them, whose addresses the pre-steps
  // of two bound damage handlers gave: the weights in host order, the low-HP bytes as stored.
  const uint32_t weights = closure().located.at("KetaguriTbl");
  for (int k = 0; k < 12; ++k)
    EXPECT_EQ(KetaguriTbl[k], uint16_t(disc[weights - lo + 2 * k] << 8 | disc[weights - lo + 2 * k + 1])) << k;
  EXPECT_EQ(0, memcmp(JitabataTbl, disc + (closure().located.at("JitabataTbl") - lo), sizeof JitabataTbl));
  // The accuracy stages with their rows as their count, and the critical denominators, as
  // stored at their addresses.
  EXPECT_EQ(0, memcmp(fight_waza_hit_kakuritu_data, disc + (0x80375DD0u - lo), sizeof fight_waza_hit_kakuritu_data));
  EXPECT_EQ(fight_waza_hit_kakuritu_data_number, 16u);
  EXPECT_EQ(0, memcmp(fight_waza_critical_data, disc + (0x80478D58u - lo), 8));
  // The random move's exclusion list in host order, from where its check forms it.
  const uint32_t excluded = closure().located.at("YubihuriNGTbl");
  for (int k = 0; k < 24; ++k)
    EXPECT_EQ(YubihuriNGTbl[k], uint16_t(disc[excluded - lo + 2 * k] << 8 | disc[excluded - lo + 2 * k + 1])) << k;
}

uint16_t closure_be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

// The battle's small tables that only their readers' code places, each reader's address
// learned through calls from a bound handler or a named function: every table where the
// code says, its records turned field by field to host order, its holder and count
// published, and the accessors reading the disc's values.
TEST(GameDataClosure, TheBattleTablesTheirReadersPlaceAreFilled) {
  testing::internal::CaptureStderr();
  closure_relocate();
  testing::internal::GetCapturedStderr();
  const uint8_t* disc = closure().data.data();
  const uint32_t lo = closure().data_lo;
  const std::string report = closure_text(VASK_CLOSURE_REPORT);
  auto at = [&](const char* name) { return disc + (closure().located.at(name) - lo); };
  auto rows = [&](const char* name) { return closure().rows.at(name); };

  // Counted tables behind a loaded word: the table where it points, its count the next word.
  struct Counted {
    const char* table;
    uint32_t holder, count;
    const void* native;
    uint32_t record;
  };
  for (const Counted& c :
       {Counted{"kx_gamedata_kaisuu", kaisuu_data, kaisuu_data_number, kx_gamedata_kaisuu, 8},
        Counted{"kx_gamedata_kouka", kouka_data, kouka_data_number, kx_gamedata_kouka, 10},
        Counted{"kx_gamedata_kouka_link", kouka_link_data, kouka_link_data_number, kx_gamedata_kouka_link, 16},
        Counted{"kx_gamedata_item_soubi", item_soubi_data, item_soubi_data_number, kx_gamedata_item_soubi, 2}}) {
    SCOPED_TRACE(c.table);
    EXPECT_EQ(c.holder, closure_low32(c.native));
    EXPECT_EQ(c.count, rows(c.table));
    ASSERT_GE(c.count, 3u);
    char line[160];
    snprintf(line, sizeof line, "\n  %s at 0x%08X, %u bytes, %u records: the word at 0x", c.table,
             closure().located.at(c.table), c.record * c.count, c.count);
    EXPECT_THAT(report, HasSubstr(line));
  }
  const uint8_t* counts = at("kx_gamedata_kaisuu");
  EXPECT_EQ(uint32_t(kaisuuBiosGetMin(2)), closure_be32(counts + 16));
  EXPECT_EQ(uint32_t(kaisuuBiosGetMax(2)), closure_be32(counts + 20));
  EXPECT_EQ(kaisuuBiosGetMin(3), 0);  // past the count
  const uint8_t* effects = at("kx_gamedata_kouka");
  EXPECT_EQ(koukaDataBiosGetStatusKind(1), effects[10]);
  EXPECT_EQ(koukaDataBiosGetStatus(1), closure_be16(effects + 12));
  EXPECT_EQ(uint16_t(koukaDataBiosGetValue(2, 1)), closure_be16(effects + 28));
  EXPECT_EQ(koukaDataBiosGetLink(3), 0u);  // the index one past the rows reads empty
  const uint8_t* links = at("kx_gamedata_kouka_link");
  EXPECT_EQ(koukaLinkDataBiosGetKouka(1, 7), closure_be16(links + 16 + 14));
  EXPECT_EQ(koukaLinkDataBiosGetKouka(2, 0), closure_be16(links + 32));

  const uint8_t* held = at("kx_gamedata_item_soubi");
  EXPECT_EQ(itemSoubiDataBiosGetFightKoukaDataId(itemSoubiDataBiosGetPtr(2)), closure_be16(held + 4));
  EXPECT_EQ(itemSoubiDataBiosGetPtr(3), nullptr);
  EXPECT_THAT(report, HasSubstr(": itemGetStatus's call 8 after its call of fn_80143FB4 (0x80143FB4) at 0x"));

  // The target rows as stored and the effect links in host order, each count filled into
  // a word of the program's that the count holder names, as the console's holder names
  // the disc's count word.
  EXPECT_EQ(fight_target_data, closure_low32(kx_gamedata_fight_target));
  EXPECT_EQ(fight_target_data_number, closure_low32(&kx_gamedata_fight_target_count));
  EXPECT_EQ(kx_gamedata_fight_target_count, rows("kx_gamedata_fight_target"));
  EXPECT_EQ(fight_kouka_data, closure_low32(kx_gamedata_fight_kouka));
  EXPECT_EQ(fight_kouka_data_number, closure_low32(&kx_gamedata_fight_kouka_count));
  EXPECT_EQ(kx_gamedata_fight_kouka_count, rows("kx_gamedata_fight_kouka"));
  ASSERT_GE(kx_gamedata_fight_kouka_count, 3u);
  const uint8_t* targets = at("kx_gamedata_fight_target");
  EXPECT_EQ(0, memcmp(kx_gamedata_fight_target, targets, 8 * kx_gamedata_fight_target_count));
  EXPECT_EQ(fightTargetDataBiosGetBuff(fightTargetDataBiosGetPtr(2)), s32(closure_be32(targets + 16 + 4)));
  EXPECT_EQ(fightTargetDataBiosGetPtr(u16(kx_gamedata_fight_target_count)), nullptr);
  const uint8_t* links_of_effects = at("kx_gamedata_fight_kouka");
  EXPECT_EQ(fightKoukaDataBiosGetKoukaDataId(fightKoukaDataBiosGetPtr(2)), closure_be16(links_of_effects + 12 + 4));
  EXPECT_EQ(fightKoukaDataBiosGetFightJoukenDataId(fightKoukaDataBiosGetPtr(1)), closure_be16(links_of_effects + 6));
  EXPECT_THAT(report, HasSubstr("its count the word at "));
  EXPECT_THAT(report, HasSubstr(": fightMenuGetFightOutVexlornPtrToStatusMenuId's call 3 at 0x"));

  // Fixed tables whose address their reader forms, the highest index each accepts the one
  // word it loads.
  EXPECT_EQ(tenkou_data_number, closure_be32(at("tenkou_data_number")));
  EXPECT_EQ(tikei_data_number, closure_be32(at("tikei_data_number")));
  ASSERT_GE(tenkou_data_number, 4u);
  ASSERT_GE(tikei_data_number, 8u);
  const uint8_t* weather = at("tenkou_data");
  uint32_t word;
  memcpy(&word, tenkou_data[4] + 12, 4);
  EXPECT_EQ(word, closure_be32(weather + 24 * 4 + 12));
  EXPECT_EQ(word, 925u);  // the writer's id of the fifth record
  EXPECT_EQ(tenkouDataBiosGetFightInitMsgId(4), closure_be32(weather + 24 * 4 + 8));
  const uint8_t* terrain = at("tikei_data");
  EXPECT_EQ(tikeiDataBiosGetZokuseiDataId(8), terrain[12 * 8]);
  EXPECT_EQ(tikeiDataBiosGetFightKoukaId(8), closure_be16(terrain + 12 * 8 + 2));
  EXPECT_EQ(tikeiDataBiosGetWazaId(8), closure_be16(terrain + 12 * 8 + 4));
  EXPECT_EQ(tikei_data[8][1], 0u);  // padding no field covers
  EXPECT_THAT(report, HasSubstr("  tikeiDataBiosGetWazaId at 0x"));
  EXPECT_THAT(report, HasSubstr(": fightTrainerAiWazaDamage173's call 2 at 0x"));

  // The critical stages' count, the one word the critical check loads; the start wipes'
  // row count, the one word their row reader loads, found two calls after the encounter's
  // start stops the script's sound.
  EXPECT_EQ(fight_waza_critical_data_number, closure_be32(at("fight_waza_critical_data_number")));
  EXPECT_EQ(fight_encount_wipe_data_number, closure_be32(at("fight_encount_wipe_data_number")));
  EXPECT_THAT(report, HasSubstr("  fightEncountWipeDataBiosGetPtr at 0x"));
  EXPECT_THAT(report, HasSubstr(": fightStartEncount's call 2 after its call of scriptSoundStop (0x"));
  // Learned through the call after a named function's one call: the effect run.
  EXPECT_THAT(
      report,
      HasSubstr(": fightKoukaDoFightKoukaJoukenAndKouka's call 2 after its call of fn_8020A8E0 (0x8020A8E0) at 0x"));
}

// The disc's room module imports an object of the main program: the generated resolver
// row gives its native address and the module links with it.
TEST(GameDataClosure, TheRoomModuleBindsThroughTheResolverRows) {
  // A row for each import of the two modules (the common module's publications too).
  unsigned resolver_rows = 0;
  const std::string report = closure_text(VASK_CLOSURE_REPORT);
  const size_t rows_at = report.find(" clears, ");
  ASSERT_NE(rows_at, std::string::npos) << report;
  ASSERT_EQ(sscanf(report.c_str() + rows_at, " clears, %u resolver rows", &resolver_rows), 1) << report;
  ASSERT_EQ(pc_rel_main_table_count, resolver_rows);
  ASSERT_GE(resolver_rows, 2u);
  const uint32_t native = pc_rel_resolve_main(closure().imported);
  EXPECT_NE(native, 0u);
  EXPECT_NE(native, closure().imported);
  // It is the table resources' count holder, zero-initialised: the program's own global.
  EXPECT_EQ(closure().imported, 0x80478E08u);
  EXPECT_EQ(native, closure_low32(&lbl_80478E08));
  alignas(32) static uint8_t image[0x300];
  alignas(32) static uint8_t bss[0x40];
  ASSERT_LE(closure().module.size(), sizeof image);
  memcpy(image, closure().module.data(), closure().module.size());
  pc_rel_set_resolver(pc_rel_resolve_main);
  lbl_80478E08 = 0;
  ASSERT_TRUE(OSLink(image, sizeof image, bss, sizeof bss));
  EXPECT_EQ(uint32_t(image[0x202] << 8 | image[0x203]), ((native + 0x8000) >> 16) & 0xFFFF);
  // Its start code published its data section there, as the common module publishes the
  // table resources.
  EXPECT_EQ(lbl_80478E08, closure_low32(image + 0x280));
  EXPECT_TRUE(OSUnlink(image));
  pc_rel_set_resolver(nullptr);
}

// The scene table, the debug menus' and the link rooms' items name their functions by
// position: each slot holds the one its row names, big-endian as the table is stored, and
// the small tables the code reads are filled from where the disc keeps them.
TEST(GameDataClosure, TheScenesDebugMenusAndLinkItemsNameTheirFunctions) {
  testing::internal::CaptureStderr();
  closure_relocate();
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_THAT(log, HasSubstr(" resolver rows, 0 unplaced\n")) << log;
  const uint8_t* disc = closure().data.data();
  const uint32_t lo = closure().data_lo;

  using Scene = void (*)(u32);
  const Scene scenes[31] = {demoScene00, demoScene01, demoScene02, demoScene03, demoScene04, demoScene05, demoScene06,
                            demoScene07, demoScene08, demoScene09, demoScene10, demoScene11, demoScene12, demoScene13,
                            demoScene14, demoScene15, demoScene16, demoScene17, demoScene18, demoScene19, demoScene20,
                            demoScene21, demoScene22, demoScene23, demoScene24, demoScene25, demoScene26, demoScene27,
                            demoScene28, demoScene29, demoScene30};
  for (int k = 0; k < 31; ++k)
    EXPECT_EQ(closure_be32(reinterpret_cast<const uint8_t*>(&lbl_802EEC70[k])), closure_fn32(scenes[k])) << k;

  // Menu records: cursor at +12, button at +16, draw at +24.
  const auto menu = [](uint32_t id, uint32_t at) { return closure_be32(kx_gamedata_menu_data + 28 * id + at); };
  EXPECT_EQ(menu(1, 12), closure_fn32(&dbgMenuCursor));
  EXPECT_EQ(menu(11, 12), closure_fn32(&dbgMenuStoryPointCursor));
  EXPECT_EQ(menu(13, 16), closure_fn32(&dbgMenuVexlornEditButton));
  EXPECT_EQ(menu(187, 24), closure_fn32(&dbgMenuLogDraw));
  EXPECT_EQ(menu(203, 12), closure_fn32(&menuDbgItemCreateCursor));
  EXPECT_EQ(menu(221, 12), closure_fn32(&dbgFlagMenuCursor));
  EXPECT_EQ(menu(221, 24), closure_fn32(&dbgFlagMenuDraw));
  // The world map's menu moves its own cursor and takes its own keys.
  EXPECT_EQ(menu(189, 12), closure_fn32(&wmapMenuUpdate));
  EXPECT_EQ(menu(189, 16), closure_fn32(&wmapMenuInput));

  // Item records: the draw callback at +20.
  const auto item = [](uint32_t id) { return closure_be32(kx_gamedata_menu_item + 28 * id + 20); };
  for (uint32_t id : {4300u, 4301u, 4302u, 4303u}) EXPECT_EQ(item(id), closure_fn32(&tbxTradeDrawModel)) << id;
  for (uint32_t id : {3946u, 3947u, 4028u, 4029u, 4298u, 4299u})
    EXPECT_EQ(item(id), closure_fn32(&tbxTradeDrawTitle)) << id;
  for (uint32_t id : {4287u, 4288u}) EXPECT_EQ(item(id), closure_fn32(&exDiscCouponSourceSprite)) << id;
  for (uint32_t id = 4290; id <= 4293; ++id) EXPECT_EQ(item(id), closure_fn32(&exDiscCouponRankSprite)) << id;
  EXPECT_EQ(item(3388), closure_fn32(&exShrineModelDraw));
  for (uint32_t id : {1980u, 2030u, 2031u, 2032u, 2033u, 2051u, 2052u, 2053u})
    EXPECT_EQ(item(id), closure_fn32(&mirtoRankSpriteDisp)) << id;
  EXPECT_EQ(item(1996), closure_fn32(&mirtoTopSpriteDisp));
  // The item between the two badge runs names none of them.
  EXPECT_NE(item(4289), closure_fn32(&exDiscCouponRankSprite));
  EXPECT_NE(item(4289), closure_fn32(&exDiscCouponSourceSprite));

  // The linked game's character pairs as stored, from where the linked game's id forms them;
  // the partner tactics' status moves in host order.
  const uint32_t pairs = closure().located.at("tbxLinkCharacterTable");
  EXPECT_EQ(0, memcmp(tbxLinkCharacterTable, disc + (pairs - lo), sizeof tbxLinkCharacterTable));
  // Without a card save the linked game's id is the value of the first pair keyed 0 (or of
  // the first pair), as the disc's pairs give it.
  if (mirtoSaveArea(nullptr) == nullptr) {
    uint8_t expected = disc[pairs - lo];
    for (int k = 15; k >= 0; --k)
      if (disc[pairs - lo + 2 * k + 1] == 0) expected = disc[pairs - lo + 2 * k];
    EXPECT_EQ(std213_tbxGetLinkedGameId(), expected);
  }
  // The card room's rank thresholds and top menu values in host order, from where their
  // callbacks form them.
  const uint32_t ranks = closure().located.at("mirtoRankThresholds");
  for (int k = 0; k < 4; ++k) EXPECT_EQ(mirtoRankThresholds[k], closure_be32(disc + (ranks - lo) + 4 * k)) << k;
  const uint32_t values = closure().located.at("mirtoTopMenuValues");
  EXPECT_EQ(mirtoTopMenuValues[7], closure_be32(disc + (values - lo) + 28));
  EXPECT_EQ(lbl_8047E628[1], uint16_t(disc[0x8047E628u - lo + 2] << 8 | disc[0x8047E628u - lo + 3]));
  EXPECT_EQ(lbl_8047E62C[0], uint16_t(disc[0x8047E62Cu - lo] << 8 | disc[0x8047E62Cu - lo + 1]));
}

// The battle modes' entry screen, battle-start screen, rule pages and frame lines run the
// handlers their menu and item rows name; the rows between the entry panels name none of
// them.
TEST(GameDataClosure, TheBattleModesScreensNameTheirHandlersInTheirRows) {
  closure_relocate();
  const auto menu = [](uint32_t id, uint32_t at) { return closure_be32(kx_gamedata_menu_data + 28 * id + at); };
  const auto item = [](uint32_t id) { return closure_be32(kx_gamedata_menu_item + 28 * id + 20); };
  for (uint32_t m : {197u, 198u, 199u}) EXPECT_EQ(menu(m, 16), closure_fn32(&menuBZEntryButton)) << m;
  EXPECT_EQ(menu(198, 12), closure_fn32(&menuBZEntryCursor));
  for (uint32_t m : {183u, 196u, 198u, 199u}) EXPECT_EQ(menu(m, 20), closure_fn32(&menuBZEntryTick)) << m;
  for (uint32_t m : {186u, 209u, 210u}) EXPECT_EQ(menu(m, 20), closure_fn32(&menuBZBattleStartTick)) << m;
  EXPECT_EQ(menu(186, 16), closure_fn32(&menuBZBattleStartButton));
  EXPECT_EQ(menu(192, 20), closure_fn32(&fn_8006F720));
  EXPECT_EQ(menu(192, 12), closure_fn32(&fn_8006C164));
  EXPECT_EQ(menu(192, 16), closure_fn32(&fn_8006C0DC));
  EXPECT_EQ(menu(193, 20), closure_fn32(&fn_8006F284));
  EXPECT_EQ(menu(193, 12), closure_fn32(&fn_8006BB34));
  EXPECT_EQ(menu(193, 16), closure_fn32(&fn_8006C018));
  EXPECT_EQ(menu(191, 20), closure_fn32(&fn_8006FBFC));
  EXPECT_EQ(menu(190, 20), closure_fn32(&fn_80070A9C));
  EXPECT_EQ(menu(214, 20), closure_fn32(&fn_8006DAE4));
  for (uint32_t m : {184u, 212u, 213u, 262u}) EXPECT_EQ(menu(m, 20), closure_fn32(&menuTaisenTickNone)) << m;

  for (uint32_t id : {2875u, 2876u, 2888u, 2931u, 2968u, 2975u, 3030u, 3056u})
    EXPECT_EQ(item(id), closure_fn32(&menuBZEntryDraw)) << id;
  for (uint32_t id : {2889u, 2969u, 3005u, 3036u}) EXPECT_NE(item(id), closure_fn32(&menuBZEntryDraw)) << id;
  for (uint32_t id : {2846u, 2874u, 3634u, 4247u, 4261u})
    EXPECT_EQ(item(id), closure_fn32(&menuBZEntryStatusDraw)) << id;
  for (uint32_t id : {2696u, 2718u, 3592u, 3607u, 3620u, 4387u, 4708u, 4720u})
    EXPECT_EQ(item(id), closure_fn32(&menuBZEntryBackgroundDraw)) << id;
  for (uint32_t id : {2214u, 3057u, 3073u, 3110u, 3224u, 3503u, 3507u, 3591u, 4140u, 4246u})
    EXPECT_EQ(item(id), closure_fn32(&menuBZBattleStartDraw)) << id;
  for (uint32_t id : {3079u, 3504u}) EXPECT_NE(item(id), closure_fn32(&menuBZBattleStartDraw)) << id;
  for (uint32_t id : {2404u, 2409u, 2574u, 3469u, 3477u, 3489u}) EXPECT_EQ(item(id), closure_fn32(&fn_8006E9A4)) << id;
  for (uint32_t id : {3676u, 3713u, 3715u, 3919u, 4043u, 4796u})
    EXPECT_EQ(item(id), closure_fn32(&menuTaisenDrawPartyList)) << id;
  EXPECT_NE(item(3714), closure_fn32(&menuTaisenDrawPartyList));
  EXPECT_EQ(item(2365), closure_fn32(&fn_800704AC));
  for (uint32_t id : {2589u, 2599u}) EXPECT_EQ(item(id), closure_fn32(&fn_80070428)) << id;
}

// The greying items, the title's artwork, the action panel's own layout item and the mark
// editor's buttons run the handlers their rows name; the rows around them name none of
// them.
TEST(GameDataClosure, TheGreyedItemsTitleArtworkActionPanelAndMarkEditorNameTheirHandlers) {
  closure_relocate();
  struct Row {
    bool menu;  // a menu record (else an item record)
    uint32_t id, at;
    uint32_t handler;
    std::vector<uint32_t> held, around;
  };
  auto range = [](uint32_t first, uint32_t last) {
    std::vector<uint32_t> v;
    for (uint32_t id = first; id <= last; ++id) v.push_back(id);
    return v;
  };
  std::vector<uint32_t> greyed = range(725, 727), art = range(3834, 3853);
  for (uint32_t id : range(929, 937)) greyed.push_back(id);
  art.push_back(708);
  const Row rows[] = {
      {false, 0, 20, closure_fn32(&fn_8001DFA8), greyed, {724, 728, 928, 938}},
      {false, 0, 20, closure_fn32(&fn_8001F304), art, {707, 709, 3833, 3854}},
      {false, 0, 20, closure_fn32(&fn_80014D1C), {547}, {546, 548}},
      {true, 0, 16, closure_fn32(&fn_8005D6A8), {157}, {156, 158}},
  };
  for (const Row& r : rows) {
    const uint8_t* table = r.menu ? kx_gamedata_menu_data : kx_gamedata_menu_item;
    const auto slot = [&](uint32_t id) { return closure_be32(table + 28 * id + r.at); };
    for (uint32_t id : r.held) EXPECT_EQ(slot(id), r.handler) << (r.menu ? "menu " : "item ") << id;
    for (uint32_t id : r.around) EXPECT_NE(slot(id), r.handler) << (r.menu ? "menu " : "item ") << id;
  }
}

// Every table the disc's code or its layout places (steps 2 to 4 of the ladder) lies where
// the disc holds it, never at its decoy beside it (a copy whose address another function
// forms, or rows of its shape with a value out of range) and not where the declarations'
// order would put it: the report's place of each is the closure's, and the relocated bytes
// of the layout's table are its rows, not its decoy's.
TEST(GameDataClosure, EveryTableTheLadderPlacesLiesWhereTheDiscHoldsItNotAtItsDecoy) {
  const std::string report = closure_text(VASK_CLOSURE_REPORT);
  const size_t head = report.find("\ntables by the step that placed them (");
  ASSERT_NE(head, std::string::npos) << report;
  std::set<std::string> seen;
  size_t at = report.find('\n', head + 1) + 1;
  while (at < report.size() && report.compare(at, 2, "  ") == 0) {
    const size_t end = report.find('\n', at);
    const std::string line = report.substr(at, end - at);
    at = end + 1;
    const size_t colon = line.find(": step ");
    ASSERT_NE(colon, std::string::npos) << line;
    const std::string name = line.substr(2, colon - 2);
    const uint32_t step = uint32_t(strtoul(line.c_str() + colon + 7, nullptr, 10));
    if (step < 2) continue;
    const uint32_t placed = uint32_t(strtoul(line.c_str() + line.find(", 0x", colon) + 2, nullptr, 16));
    SCOPED_TRACE(line);
    // A constant a function loads lies where the facts lay it, among their literals: its own
    // tests check it against them.
    if (closure().code_constants.count(name) != 0) {
      seen.insert(name + " " + std::to_string(step));
      continue;
    }
    ASSERT_EQ(closure().located.count(name), 1u);
    EXPECT_EQ(placed, closure().located.at(name));
    ASSERT_EQ(closure().decoys.count(name), 1u);
    EXPECT_NE(placed, closure().decoys.at(name));
    seen.insert(name + " " + std::to_string(step));
  }
  for (const char* table : {"shopMapTable 2", "shopItemListTable 2", "shopMoneyMessageTable 2",
                            "shopCouponMessageTable 2", "pcBoxTwoRowTags 2", "pcBoxTwoRowTagsSecond 2",
                            "pcBoxSixRowTags 2", "menuBzSequencePairs 3", "vexlorn_effort_data 4"})
    EXPECT_EQ(seen.count(table), 1u) << table;
  EXPECT_GT(seen.size(), 50u);
  // The layout's table holds its own rows: the decoy's last yield field is one no species has.
  closure_relocate();
  for (uint32_t k = 0; k < 6; ++k) {
    EXPECT_EQ(vexlorn_effort_data[k][0], 141 + k) << k;
    EXPECT_EQ(vexlorn_effort_data[k][1], 10 + k) << k;
  }
}

// The battle-mode windows' sequence routine is the first call of a callback that only calls
// it, taken where its own code opens a frame and forms one data address. A disc whose
// callback calls another function first (a helper the compiler kept, here the leaf that forms
// the pairs' decoy) shifts that count: the leaf lacks the shape, nothing is learned from it,
// and the pairs stay at zero with the step that failed rather than land on the decoy.
TEST(GameDataClosure, ACallShiftedOntoAnotherFunctionIsRefusedByTheCalleesShape) {
  std::vector<std::string> errors;
  const gamedata::Declarations d =
      gamedataclosure::real_declarations(VASK_SOURCE_DIR, closure_text(VASK_CLOSURE_FUNCTIONS), errors);
  ASSERT_TRUE(errors.empty());
  std::vector<uint8_t> dol = closure().dol;
  // fn_8006FD24's one call, redirected to the decoy's function.
  const uint32_t text_offset = closure_be32(dol.data()), text_address = closure_be32(dol.data() + 0x48);
  uint32_t call = 0;
  for (uint32_t pc = 0x8006FD24; pc < 0x8006FD24 + 0x40 && call == 0; pc += 4)
    if ((closure_be32(dol.data() + text_offset + (pc - text_address)) & 0xFC000003u) == 0x48000001u) call = pc;
  ASSERT_NE(call, 0u);
  const uint32_t decoy = closure().decoy_functions.at("menuBzSequencePairs");
  const uint32_t bl = 0x48000001u | ((decoy - call) & 0x03FFFFFCu);
  for (int k = 0; k < 4; ++k) dol[text_offset + (call - text_address) + k] = uint8_t(bl >> (24 - 8 * k));
  const gamedata::Result r = gamedata::generate(d, dol.data(), dol.size());
  EXPECT_EQ(r.placements.count("menuBzSequencePairs"), 0u) << r.report;
  char line[200];
  snprintf(line, sizeof line, "fn_8006FD24's call 1 at 0x%08X goes to 0x%08X, which lacks its shape \"frame forms=1\"",
           call, decoy);
  EXPECT_THAT(r.report, HasSubstr(std::string("\n  menuTaisenSetSequence ("))) << r.report;
  EXPECT_THAT(r.report, HasSubstr(line)) << r.report;
  EXPECT_THAT(r.report, HasSubstr("): step 3 failed: its reader menuTaisenSetSequence was not learned: ")) << r.report;
  // Its holders stay zero with it: the game does without the slides.
  EXPECT_THAT(r.report, HasSubstr("\n  menu_bz_sequence_data: holds menuBzSequencePairs, left at zero (")) << r.report;
  EXPECT_TRUE(r.stops.empty()) << r.report;
}

// The closure's disc changed where the room manager is handed its count: one room fewer
// leaves the top-menu room's bound handlers without their row, and a count of 200 runs the
// room table past what the disc holds for it; each refuses the room table by name, and the
// build would stop on it.
TEST(GameDataClosure, AChangedRoomCountRefusesTheRoomTable) {
  std::vector<std::string> errors;
  const gamedata::Declarations d =
      gamedataclosure::real_declarations(VASK_SOURCE_DIR, closure_text(VASK_CLOSURE_FUNCTIONS), errors);
  ASSERT_TRUE(errors.empty());
  const std::vector<uint8_t>& dol = closure().dol;
  const gamedata::Result as_made = gamedata::generate(d, dol.data(), dol.size());
  ASSERT_TRUE(as_made.stops.empty()) << as_made.report;
  // Where the count's li lies, as the report says, and its word in the file's first code section.
  const size_t li = as_made.report.find("the count in r4 (li at 0x");
  ASSERT_NE(li, std::string::npos) << as_made.report;
  const uint32_t at = uint32_t(strtoul(as_made.report.c_str() + li + 25, nullptr, 16));
  const uint32_t text_offset = closure_be32(dol.data()), text_address = closure_be32(dol.data() + 0x48);
  ASSERT_GE(at, text_address);
  const size_t word = text_offset + (at - text_address);
  ASSERT_LE(word + 4, dol.size());
  ASSERT_EQ(closure_be32(dol.data() + word), 0x38800000u | 18u);  // li r4, 18
  auto with_count = [&](uint16_t count) {
    std::vector<uint8_t> changed = dol;
    changed[word + 2] = uint8_t(count >> 8);
    changed[word + 3] = uint8_t(count);
    return gamedata::generate(d, changed.data(), changed.size());
  };
  // Eight rooms end at 928: the top-menu room and the rooms behind it lose their rows.
  const gamedata::Result fewer = with_count(8);
  ASSERT_FALSE(fewer.stops.empty()) << fewer.report;
  std::string stops;
  for (const std::string& line : fewer.stops) {
    EXPECT_THAT(line, HasSubstr("kx_gamedata_room_table row of key ")) << line;
    EXPECT_THAT(line, Not(HasSubstr("row of key 921 ("))) << line;
    stops += line + "\n";
  }
  EXPECT_THAT(stops,
              HasSubstr(": binds titleIntroStart, but no row of kx_gamedata_room_table on this disc holds 929 at +12"));
  EXPECT_THAT(stops,
              HasSubstr(": binds tbxTradeInit, but no row of kx_gamedata_room_table on this disc holds 916 at +12"));
  EXPECT_THAT(stops,
              HasSubstr(": binds titleInit, but no row of kx_gamedata_room_table on this disc holds 900 at +12"));
  // 200 records of 76 bytes run past what the disc holds behind the rooms (the tables the
  // code places there, the end of the data): the room table is refused, the other tables
  // (the menus' item records among them) are placed.
  const gamedata::Result many = with_count(200);
  ASSERT_FALSE(many.stops.empty()) << many.report;
  EXPECT_THAT(many.stops, ::testing::Contains(::testing::StartsWith("kx_gamedata_room_table"))) << many.report;
  for (const std::string& line : many.stops) {
    EXPECT_THAT(line, Not(::testing::StartsWith("kx_gamedata_menu"))) << line;
    EXPECT_THAT(line, ::testing::AnyOf(::testing::StartsWith("kx_gamedata_room"),
                                       HasSubstr("the build could not place kx_gamedata_room_table")))
        << line;
  }
  EXPECT_THAT(many.source, HasSubstr("vask_data_kx_gamedata_menu_item, 0x"));
  EXPECT_THAT(many.source, Not(HasSubstr("vask_data_kx_gamedata_room_table, 0x")));
  // Start-up needs the room table: the build stops there first.
  EXPECT_THAT(many.startup_unplaced,
              ::testing::Contains(HasSubstr("kx_gamedata_room_entries: holds kx_gamedata_room_table")));
}

// A slot the disc aims at code the program has no function for would hold the stand-in
// the generator makes (its first call reported, 0 returned: RelLink.MissingFunctionsReport
// TheirFirstCall runs one, GameDataRules the generated text); on the closure's disc every
// item slot the console's game is known to give a handler without a name lies on a chain the
// program binds, so that none is left to a stand-in: each holds, relocated, the program's
// own function, never 0 nor its console address, and the report counts no missing handler.
TEST(GameDataClosure, EveryItemHandlerTheDiscHoldsWithoutANameIsTheProgramsOwn) {
  closure_relocate();
  size_t items = 0;
  for (const auto& [at, address] : closure().unknown) {
    const size_t plus = at.find("+0x");
    const uint32_t off = uint32_t(strtoul(at.c_str() + plus + 3, nullptr, 16));
    if (at.substr(0, plus) != "kx_gamedata_menu_item" || off + 4 > sizeof kx_gamedata_menu_item) continue;
    ++items;
    const uint32_t fn = closure_be32(kx_gamedata_menu_item + off);
    EXPECT_NE(fn, 0u) << at;
    EXPECT_NE(fn, address) << at;  // a console address would be jumped to
  }
  // The item storage list's seven, the memo list's bar and arrows, the snag list's bars,
  // arrows and the three pieces that only fade with it.
  EXPECT_EQ(items, 17u);
  // The one slot left to a stand-in is the screen's restore word, which the disc holds
  // without the description naming its function (closure_room_screen_test.cpp).
  char restore[96];
  snprintf(restore, sizeof restore, "\n  lbl_802727C8 row 0 slot +0x0: 0x%08X\n",
           closure().unknown.at("lbl_802727C8+0x0"));
  EXPECT_THAT(closure_text(VASK_CLOSURE_REPORT), HasSubstr(restore));
  EXPECT_THAT(closure_text(VASK_CLOSURE_REPORT),
              HasSubstr("data left out: 0; handlers missing from the program: 1 slots, 1 addresses"));
}

// The card matrix as the disc binds it: its cells', level tabs', series names' and EX lines'
// items name its callbacks; called through those items' slots as the window's sprites are
// drawn, a present card's cell shows its picture, number and name, and the player, with the
// matrix taking input as card collection gives it, pages to the next series.
TEST(GameDataClosure, TheCardMatrixTakesItsCallbacksFromItsItemsFillsItsCellsAndPages) {
  closure_relocate();
  const auto item = [](uint32_t id) { return closure_be32(kx_gamedata_menu_item + 28 * id + 20); };
  for (int v = 0; v < 2; ++v)
    for (int c = 0; c < MIRTO_MATRIX_CELLS; ++c)
      for (const auto* ids : {sMirtoMatrixIds0, sMirtoMatrixIds1, sMirtoMatrixIds2})
        EXPECT_EQ(item(uint32_t(ids[v][c])), closure_fn32(&menuMirtoMatrixCellText)) << ids[v][c];
  for (uint32_t id : {1939u, 1942u, 1943u, 4499u, 4500u, 4501u})
    EXPECT_EQ(item(id), closure_fn32(&menuMirtoMatrixLevelName)) << id;
  for (uint32_t id : {1937u, 4389u}) EXPECT_EQ(item(id), closure_fn32(&menuMirtoMatrixSeriesName)) << id;
  for (uint32_t id : {1941u, 4390u}) EXPECT_EQ(item(id), closure_fn32(&menuMirtoMatrixExTrainer)) << id;

  // A save with two series, the second of one pack with card 0 present.
  static uint8_t* const heap = static_cast<uint8_t*>(pc_lowmem_alloc(4u << 20));
  ASSERT_NE(heap, nullptr);
  KXmemInit(0, heap, heap + (4u << 20));
  u8* body = static_cast<u8*>(savedataBiosGetSavedataBufferPtr());
  memset(body, 0, SAVEDATA_SIZE);
  savedataBiosSetNowSavedataPtr(body);
  static const u16 hero[3] = {0x4800, 0x6F00, 0};
  savedataCreate(body, hero);
  ASSERT_NE(mirtoSaveArea(nullptr), nullptr);
  mirtoSaveClear(mirtoSaveArea(nullptr));
  for (const auto& [number, packs] : {std::pair<int, int>{4, 2}, std::pair<int, int>{7, 1}}) {
    MirtoData d{};
    d.series_number = u8(number);
    d.level_max = 1;
    d.pack_max = u8(packs);
    d.trainer_card_max = 2;
    d.series_name[0] = u16(0x4100 + number);
    MirtoGridEntry* e = mirtoSaveFindSeries(mirtoSaveArea(nullptr), &d, TRUE);
    ASSERT_NE(e, nullptr);
    MirtoGridMatrixCell* cell = mirtoSaveGetCard(e, 0, 0, 0);
    ASSERT_NE(cell, nullptr);
    cell->valid = 1;
    cell->card_number = u16(40 + number);
    cell->name[0] = 0x4300;
  }
  winSpriteInit();
  WindowWork window{};
  window.id = 166;
  window.phase = 2;
  winSysWork.activeID = 166;
  for (int16_t id : {sMirtoMatrixIds0[1][0], sMirtoMatrixIds1[1][0], sMirtoMatrixIds2[1][0], int16_t(4389)}) {
    WinSprite* s = winSpriteAdd(&window.itemSprites);
    ASSERT_NE(s, nullptr);
    s->itemId = id;
  }
  menuMirtoMatrixWindowProc(&window);  // its first frame makes the screen's context
  using ItemDraw = void (*)(WindowWork*, WinSprite*);
  auto draw = [&](int16_t id) {
    WinSprite* s = windowSearchItemID(&window, id);
    reinterpret_cast<ItemDraw>(uintptr_t(item(uint32_t(id))))(&window, s);
    return s;
  };
  // More packs first: series 4 shows; its card 0's cell has a picture, a number and a name.
  EXPECT_EQ(draw(sMirtoMatrixIds0[1][0])->textureId, closure_be32(kx_gamedata_menu_sprite + 24 * 522 + 16));
  EXPECT_EQ(draw(sMirtoMatrixIds1[1][0])->drawArg, 229u);
  EXPECT_EQ(draw(sMirtoMatrixIds2[1][0])->drawArg, 229u);
  auto shown_series = [&] {
    if (draw(4389)->drawArg != 227) return -1;
    return int(kx_ptr<const u16>(msgctrlGetValue(55))[0]) - 0x4100;
  };
  EXPECT_EQ(shown_series(), 4);
  menuMirtoMatrixSetInput(TRUE);
  winSysWork.portKeyInfo[0].pressedKeys = MENU_KEY_DOWN;
  menuMirtoMatrixWindowProc(&window);
  winSysWork.portKeyInfo[0].pressedKeys = 0;
  for (int i = 0; i < 17; ++i) menuMirtoMatrixWindowProc(&window);
  EXPECT_EQ(shown_series(), 7);
  menuMirtoMatrixSetInput(FALSE);
  window.phase = 5;
  menuMirtoMatrixWindowProc(&window);
  winSpriteRelease(&window.itemSprites);
}

// The PC screen's reset takes the rows' slide records and the wheel's start angle from where
// the reset's own code reads them on the disc, turned into the machine's order; the
// creature storage's wheel picture turns through the first icon's callback, whose code
// loads the rows' base angles.
TEST(GameDataClosure, ThePcScreensResetAndWheelTakeTheirTablesFromTheDisc) {
  closure_relocate();
  const uint8_t* disc = closure().data.data();
  const uint32_t lo = closure().data_lo;
  const uint32_t rows = closure().located.at("pcRowAnimsInitial"), angle = closure().located.at("pcWheelStartAngle");
  uint32_t words[sizeof pcRowAnimsInitial / 4];
  memcpy(words, pcRowAnimsInitial, sizeof words);
  for (size_t k = 0; k < sizeof words / 4; ++k) EXPECT_EQ(words[k], closure_be32(disc + (rows - lo) + 4 * k)) << k;
  pcRowAnims[1][3].offset = 99.0f;
  pcMenuResetScreen();
  uint32_t start = 0;
  memcpy(&start, &pcWheelAngle, 4);
  EXPECT_EQ(start, closure_be32(disc + (angle - lo)));
  EXPECT_EQ(memcmp(pcRowAnims, pcRowAnimsInitial, sizeof pcRowAnims), 0);

  EXPECT_EQ(closure_be32(kx_gamedata_menu_item + 28 * 861 + 20), closure_fn32(&pcMenuWheelIcon0));
  const uint32_t bases = closure().located.at("pcWheelIconAngles");
  uint32_t base_words[4];
  memcpy(base_words, pcWheelIconAngles, sizeof base_words);
  for (size_t k = 0; k < 4; ++k) EXPECT_EQ(base_words[k], closure_be32(disc + (bases - lo) + 4 * k)) << k;
}

// The message control table is the one the start-up hands to the message system on the
// disc, its rows' flags as the disc holds them and each handler slot its code's handler; the
// number maker, the plain number code's first call, draws its digits from the letters its
// code forms the address of: a message's numbers show the disc's letters, full width in
// the full-width code.
TEST(GameDataClosure, TheMessageControlsAndTheirDigitsComeFromTheDisc) {
  closure_relocate();
  const uint8_t* disc = closure().data.data();
  const uint32_t lo = closure().data_lo;
  const std::string report = closure_text(VASK_CLOSURE_REPORT);
  char line[200];
  snprintf(line, sizeof line, "\n  KXmsgSetCtrlFunc at 0x%08X: mainSystemStart's call 2 after its call of fn_800F75FC",
           closure().named.at("KXmsgSetCtrlFunc"));
  EXPECT_THAT(report, HasSubstr(line));
  snprintf(line, sizeof line,
           "\n  msgctrlcode at 0x%08X, 1520 bytes, 95 records: r3 at the call of KXmsgSetCtrlFunc at 0x",
           closure().located.at("msgctrlcode"));
  EXPECT_THAT(report, HasSubstr(line));
  snprintf(line, sizeof line, "\n  _msgctrlMakeDigit at 0x%08X: msgctrlDigit's call 1 at 0x",
           closure().named.at("_msgctrlMakeDigit"));
  EXPECT_THAT(report, HasSubstr(line));
  snprintf(line, sizeof line, "\n  msgctrl_digits at 0x%08X, 64 bytes: lis/addi at 0x",
           closure().located.at("msgctrl_digits"));
  EXPECT_THAT(report, HasSubstr(line));

  const uint8_t* rows = disc + (closure().located.at("msgctrlcode") - lo);
  for (uint32_t code = 0; code < KXMSG_CONTROL_COUNT; ++code)
    EXPECT_EQ(msgctrlcode[code].flags, closure_be32(rows + 16 * code)) << code;
  const struct {
    uint32_t code;
    uint32_t handler;
  } handlers[] = {{0x00, closure_fn32(&msgctrlCR)},
                  {0x01, closure_fn32(&msgctrlCR)},
                  {0x03, closure_fn32(&msgctrlKeyWait)},
                  {0x0B, 0},
                  {0x2F, closure_fn32(&msgctrlDigit)},
                  {0x34, closure_fn32(&msgctrlMenuDigit)},
                  {0x38, closure_fn32(&msgctrlPalette)},
                  {0x3F, 0},
                  {0x4F, closure_fn32(&msgctrlMenuFullDigit)},
                  {0x5E, closure_fn32(&msgctrlSndWait)}};
  for (const auto& h : handlers) EXPECT_EQ(msgctrlcode[h.code].handler, h.handler) << h.code;
  // The layout bit alone for the line break, both passes, the stop and no insertion for the
  // page wait, a text insertion for a number.
  EXPECT_EQ(msgctrlcode[0x00].flags, KXMSG_MEASURE);
  EXPECT_EQ(msgctrlcode[0x03].flags, KXMSG_MEASURE | KXMSG_EXECUTE | KXMSG_STOP);
  EXPECT_EQ(KXMSG_MODE(msgctrlcode[0x34].flags), 1u);

  // A message with a number in each table's letters, through the disc's table.
  static uint8_t* const bank = static_cast<uint8_t*>(pc_lowmem_alloc(64));
  ASSERT_NE(bank, nullptr);
  memset(bank, 0, 64);
  const uint8_t group[] = {0x07, 0xF0, 0, 0, 0, 1, 0,  0,    0,    0,    0, 0,    0,    0,    0,    0, 0,
                           0,    0,    1, 0, 0, 0, 24, 0xFF, 0xFF, 0x34, 0, 0x20, 0xFF, 0xFF, 0x4F, 0, 0};
  memcpy(bank, group, sizeof group);
  auto* messages = reinterpret_cast<MessageGroup*>(bank);
  ASSERT_EQ(KXmsgOpen(messages), messages);
  KXmsgSetCtrlFunc(msgctrlcode);
  msgctrlSetValue(0x34, uint32_t(-1205));
  uint8_t copy[64] = {};
  ASSERT_NE(KXmsgGetText(copy, 32, 0x7F000001u), nullptr);
  const uint8_t* digits = disc + (closure().located.at("msgctrl_digits") - lo);
  auto letter = [&](int table, int value) {
    return uint16_t(digits[32 * table + 2 * value] << 8 | digits[32 * table + 2 * value + 1]);
  };
  // The copy keeps each code's escape before what it inserts.
  std::vector<uint16_t> units;
  for (size_t i = 0; i + 1 < sizeof copy;) {
    const uint16_t unit = uint16_t(copy[i] << 8 | copy[i + 1]);
    i += unit == 0xFFFF ? 3 : 2;
    if (unit == 0) break;
    if (unit != 0xFFFF) units.push_back(unit);
  }
  const std::vector<uint16_t> shown = {0x002D, letter(0, 1), letter(0, 2), letter(0, 0), letter(0, 5), 0x0020,
                                       0x002D, letter(1, 1), letter(1, 2), letter(1, 0), letter(1, 5)};
  EXPECT_EQ(units, shown);
  EXPECT_EQ(letter(1, 1), 0xFF11) << "the full-width table's one";
  EXPECT_NE(letter(0, 1), letter(1, 1));
  KXmsgClose(messages);
  KXmsgSetCtrlFunc(nullptr);
}

// Tables no console address places, each where its reader's code on the disc forms or loads
// its address: the bytes the disc holds there reach the program's object, turned into the
// machine's order where the game reads them so, and the holders and counts the game reads
// them through name them.
TEST(GameDataClosure, TheTablesTheirReadersPlaceHoldTheDiscsBytes) {
  closure_relocate();
  const uint8_t* disc = closure().data.data();
  const uint32_t lo = closure().data_lo;
  auto at = [&](const char* name) { return disc + (closure().located.at(name) - lo); };
  const std::string report = closure_text(VASK_CLOSURE_REPORT);

  // Lists of words or halves in the machine's order: the action menu's row items, the
  // items of the other use sound, the shrine particle's place.
  struct Swapped {
    const char* table;
    const void* native;
    uint32_t bytes, element;
  };
  for (const Swapped& t :
       {Swapped{"menuActionGlowItems", menuActionGlowItems, 20, 4},
        Swapped{"menuActionHighlightItems", menuActionHighlightItems, 20, 4},
        Swapped{"menuActionLabelItems", menuActionLabelItems, 20, 4},
        Swapped{"itemUseSoundItems", itemUseSoundItems, 10, 2},
        Swapped{"reliveShrinePosition", reliveShrinePosition, 12, 4}, Swapped{"shopRankTable", &shopRankTable, 52, 4},
        Swapped{"menu_bz_background_colours", menu_bz_background_colours, 8, 4},
        Swapped{"menu_bz_side_window_labels", menu_bz_side_window_labels, 40, 4},
        Swapped{"statusTabColors", statusTabColors, 36, 4},
        Swapped{"menu_bz_rule_choice_labels", menu_bz_rule_choice_labels, 64, 4},
        Swapped{"menu_bz_sequence_list_a", menu_bz_sequence_list_a, 24, 2},
        Swapped{"menu_bz_sequence_list_b", menu_bz_sequence_list_b, 68, 2}}) {
    SCOPED_TRACE(t.table);
    const uint8_t* bytes = at(t.table);
    const uint8_t* native = static_cast<const uint8_t*>(t.native);
    for (uint32_t k = 0; k < t.bytes; k += t.element)
      for (uint32_t b = 0; b < t.element; ++b) EXPECT_EQ(native[k + b], bytes[k + t.element - 1 - b]) << k;
  }

  // The status screen's tab colour handler gives a tab-coloured item the disc's colour of
  // the tab its window shows, each float turned into a byte and held to 0-255.
  {
    static WindowWork tabs;
    tabs = WindowWork{};
    tabs.id = 83;
    const u32 windows = winSysWork.windows;
    const u16 count = winSysWork.count;
    winSysWork.windows = closure_low32(&tabs);
    winSysWork.count = 1;
    for (int8_t tab = 0; tab < 3; ++tab) {
      tabs.cursor.offset = tab;
      WinSprite sprite{};
      sprite.color[3] = 9;
      fn_80096C48(nullptr, &sprite);
      for (int c = 0; c < 3; ++c) {
        const uint32_t word = closure_be32(at("statusTabColors") + 12 * tab + 4 * c);
        float v = 0.0f;
        memcpy(&v, &word, 4);
        if (v != v) continue;  // no byte stands for a pattern word that is no number
        const uint8_t byte = v <= 0.0f ? 0 : v >= 255.0f ? 255 : uint8_t(v);
        EXPECT_EQ(sprite.color[c], byte) << int(tab) << " " << c;
      }
      EXPECT_EQ(sprite.color[3], 9) << int(tab);
    }
    winSysWork.windows = windows;
    winSysWork.count = count;
  }

  // The ribbon grid's groups, record by record: the creature field, the first ribbon number
  // and the most the group places.
  for (const auto& [table, groups, n] : {std::tuple{"statusRibbonGroups", statusRibbonGroups, 10u},
                                         std::tuple{"statusExtraRibbonGroups", statusExtraRibbonGroups, 7u}}) {
    for (uint32_t k = 0; k < n; ++k) {
      const uint8_t* g = at(table) + 4 * k;
      EXPECT_EQ(groups[k].selector, uint16_t(g[0] << 8 | g[1])) << table << " " << k;
      EXPECT_EQ(uint8_t(groups[k].first), g[2]) << table << " " << k;
      EXPECT_EQ(groups[k].maximum, g[3]) << table << " " << k;
    }
  }

  // The rule choice sets its labels from the disc's table when it opens: each label item
  // the table names takes the table's text.
  {
    auto* items = static_cast<WinSprite*>(pc_lowmem_alloc(8 * sizeof(WinSprite)));
    ASSERT_NE(items, nullptr);
    memset(items, 0, 8 * sizeof(WinSprite));
    WindowWork choice{};
    for (uint32_t k = 8; k-- > 0;) {
      items[k].itemId = int16_t(menu_bz_rule_choice_labels[k][0]);
      items[k].next = choice.itemSprites;
      choice.itemSprites = closure_low32(&items[k]);
    }
    fn_8006FBFC(&choice);
    const uint8_t* labels = at("menu_bz_rule_choice_labels");
    for (uint32_t k = 0; k < 8; ++k) {
      const WinSprite* s = windowSearchItemID(&choice, int16_t(closure_be32(labels + 8 * k)));
      ASSERT_NE(s, nullptr) << k;
      EXPECT_EQ(s->drawArg, closure_be32(labels + 8 * k + 4)) << k;
    }
  }

  // The key-code grid's cells, record by record: model, pressed and released animation.
  for (uint32_t k = 0; k < 9; ++k) {
    const uint8_t* cell = at("keyCodeGridCells") + 8 * k;
    EXPECT_EQ(keyCodeGridCells[k].model, closure_be32(cell)) << k;
    EXPECT_EQ(uint16_t(keyCodeGridCells[k].pressed), uint16_t(cell[4] << 8 | cell[5])) << k;
    EXPECT_EQ(uint16_t(keyCodeGridCells[k].released), uint16_t(cell[6] << 8 | cell[7])) << k;
  }

  // Kept as stored: the title artwork's base x values; the mail sort labels, behind the
  // holder the list's label reads them through.
  EXPECT_EQ(0, memcmp(titleArtworkX, at("titleArtworkX"), sizeof titleArtworkX));
  EXPECT_EQ(0, memcmp(kx_gamedata_mail_sort_labels, at("kx_gamedata_mail_sort_labels"), 16));
  EXPECT_EQ(pdaMailSortLabelData, closure_low32(kx_gamedata_mail_sort_labels));

  // The shop list's tint, called through the slot of a tinted item, gives each list mode
  // the disc's three bytes of it, which both shop windows read through their holder.
  EXPECT_EQ(0, memcmp(shopModeColors, at("shopModeColors"), sizeof shopModeColors));
  EXPECT_EQ(shop_colors, closure_low32(shopModeColors));
  using ItemDraw = void (*)(WindowWork*, WinSprite*);
  const uint32_t slot = closure_be32(kx_gamedata_menu_item + 28 * 660 + 20);
  ASSERT_EQ(slot, closure_fn32(&fn_8002AB00));
  const auto tint = reinterpret_cast<ItemDraw>(uintptr_t(slot));
  for (uint8_t mode = 0; mode < SHOP_LIST_MODES; ++mode) {
    static ShopListMenu list;
    static WindowWork window;
    list = ShopListMenu{};
    list.mode = mode;
    window = WindowWork{};
    window.params[0] = closure_low32(&list);
    WinSprite sprite{};
    tint(&window, &sprite);
    const uint8_t* rgb = at("shopModeColors") + 3 * mode;
    EXPECT_EQ(sprite.color[0], rgb[0]) << int(mode);
    EXPECT_EQ(sprite.color[1], rgb[1]) << int(mode);
    EXPECT_EQ(sprite.color[2], rgb[2]) << int(mode);
    EXPECT_EQ(sprite.color[3], 255) << int(mode);
  }

  // Counted records kept as stored, behind a holder of their address and one of their count
  // (the disc's count word).
  struct Counted {
    const char* table;
    const void* native;
    uint32_t record;
    uint64_t holder;
    uint32_t count;
  };
  for (const Counted& t :
       {Counted{"kx_gamedata_wmap_dest", kx_gamedata_wmap_dest, 16, reinterpret_cast<uintptr_t>(wmap_dest_list),
                wmap_dest_list_number},
        Counted{"kx_gamedata_wmap_nav", kx_gamedata_wmap_nav, 12, reinterpret_cast<uintptr_t>(wmap_nav_list),
                wmap_nav_list_number},
        Counted{"kx_gamedata_mail", kx_gamedata_mail, 44, mailData, mailData_number},
        Counted{"kx_gamedata_mail_groups", kx_gamedata_mail_groups, 4, mailShadowGroupData, mailShadowGroupData_number},
        Counted{"kx_gamedata_mail_tunes", kx_gamedata_mail_tunes, 8, mailReceiveTuneData, mailReceiveTuneData_number},
        Counted{"kx_gamedata_floor_doors", kx_gamedata_floor_doors, 24, reinterpret_cast<uintptr_t>(floor_door_list),
                floor_door_list_number},
        Counted{"kx_gamedata_floor_objects", kx_gamedata_floor_objects, 28,
                reinterpret_cast<uintptr_t>(floor_tresure_list), floor_tresure_list_number}}) {
    SCOPED_TRACE(t.table);
    EXPECT_EQ(t.holder, reinterpret_cast<uintptr_t>(t.native));
    EXPECT_EQ(t.count, closure().rows.at(t.table));
    ASSERT_GE(t.count, 3u);
    EXPECT_EQ(0, memcmp(t.native, at(t.table), size_t(t.record) * t.count));
  }
  // The mail accessors read the disc's records: the sender of mail 1, the name of tune 2.
  EXPECT_EQ(mailGetNbMailData(), closure().rows.at("kx_gamedata_mail"));
  EXPECT_EQ(mailGetSenderName(1), closure_be32(at("kx_gamedata_mail") + 44 + 12));
  EXPECT_EQ(mailGetSenderName(s32(mailGetNbMailData())), 0u);  // past the disc's count
  EXPECT_EQ(mailGetMailCount(), closure().rows.at("kx_gamedata_mail_tunes"));
  EXPECT_EQ(mailGetEntryField4(2), closure_be32(at("kx_gamedata_mail_tunes") + 16 + 4));

  // Each reader found as the disc's code leads to it.
  EXPECT_THAT(report, HasSubstr(": wmapMenuUpdate's call 2 at 0x"));
  EXPECT_THAT(report, HasSubstr(": pdaMailPickerDrawItem's call 1 at 0x"));
  EXPECT_THAT(report, HasSubstr(": preReliveDisplayHokoraParticle's function address 1 (lis/addi at 0x"));
  EXPECT_THAT(report, HasSubstr(" in menuUseItemRecovery (at 0x"));
  EXPECT_THAT(report, HasSubstr(" in fn_8002AB40 (at 0x8002AB40, the console address a slot bound to it holds)"));
  EXPECT_THAT(report, HasSubstr(" in fn_8002AB00 (at 0x8002AB00, the console address a slot bound to it holds)"));
  EXPECT_THAT(report, HasSubstr(" in fn_80096C48\n"));
  EXPECT_THAT(report, HasSubstr("statusExtraRibbonGroups at 0x"));
  EXPECT_THAT(report, HasSubstr(" in pdaMailListDrawItem (at 0x"));
  EXPECT_THAT(report, HasSubstr("menu_bz_background_colours at 0x"));
  EXPECT_THAT(report, HasSubstr(" in keyCodeGridInput (at 0x"));
  EXPECT_THAT(report, HasSubstr(" in fn_8006D98C\n"));
  EXPECT_THAT(report, HasSubstr(" in fn_8006FBFC\n"));
  EXPECT_THAT(report, HasSubstr(" in fn_8007029C\n"));
  EXPECT_THAT(report, HasSubstr(" in floorEventCtrlDoor) points to it, its count the word at 0x"));
  EXPECT_THAT(report, HasSubstr(" in floorEventChangeTresure) points to it, its count the word at 0x"));
}

// The closure's main executable with one record changed (of `stride` bytes, of a located
// table, or of one at its console address `base`): the word at `offset`, and (for a menu
// record, control >= 0) its control byte's cursor mode or action kind, which says how that
// word is read.
std::vector<uint8_t> with_record_word(const char* table, uint32_t row, int control, uint32_t offset, uint32_t word,
                                      uint32_t stride = 28, uint32_t base = 0) {
  std::vector<uint8_t> dol = closure().dol;
  const uint32_t at = (base != 0 ? base : closure().located.at(table)) + row * stride;
  for (uint32_t s = 0; s < 18; ++s) {
    const uint32_t file = closure_be32(dol.data() + 4 * s), address = closure_be32(dol.data() + 0x48 + 4 * s),
                   size = closure_be32(dol.data() + 0x90 + 4 * s);
    if (size == 0 || at < address || at + stride > uint64_t(address) + size) continue;
    uint8_t* r = dol.data() + file + (at - address);
    if (control >= 0) r[1] = uint8_t(control);
    r[offset] = uint8_t(word >> 24), r[offset + 1] = uint8_t(word >> 16), r[offset + 2] = uint8_t(word >> 8);
    r[offset + 3] = uint8_t(word);
    return dol;
  }
  ADD_FAILURE() << "no section holds row " << row << " of " << table;
  return dol;
}
std::vector<uint8_t> with_menu_record(uint32_t row, uint8_t control, uint32_t offset, uint32_t word) {
  return with_record_word("kx_gamedata_menu_data", row, control, offset, word);
}

// A menu record whose action kind calls its button slot (4), an item's drawing slot, an item
// record's field handler or a script native's slot, on a disc where that slot holds a word
// outside the code sections: the generator program, run as the build runs it, stops with the
// slot's table, row and slot on standard error and writes no source, so no program is made
// that would jump there.
TEST(GameDataClosure, AButtonCallOutsideTheCodeStopsTheBuildWithItsSlot) {
  const vask_test::TempFolder folder("vask_closure_call");
  ASSERT_FALSE(folder.path().empty());
  std::vector<std::string> args = {VASK_GAME_DATA_PATH,       "--out", folder.file("pc_game_data.cpp"), "--report",
                                   folder.file("report.txt"), "--dol", folder.file("main.dol"),         "--functions",
                                   VASK_CLOSURE_FUNCTIONS};
  for (const char* root : {"src/game/include", "src/kx/include", "src/kpl/include", "extern/doredo/lib/pelorin/include",
                           "src/pelorin/thp/include"}) {
    args.push_back("--headers");
    args.push_back(std::string(VASK_SOURCE_DIR) + "/" + root);
  }
  for (const char* area : {"src/game", "src/kx", "port/src/startup"})
    for (const auto& e : std::filesystem::recursive_directory_iterator(std::string(VASK_SOURCE_DIR) + "/" + area))
      if (e.path().extension() == ".cpp") args.push_back(e.path().string());
  struct Case {
    const char* table;
    int control;
    uint32_t row, offset, word;
    const char* how;
    uint32_t stride = 28, base = 0;
  } cases[] = {
      {"kx_gamedata_menu_data", 4 << 2, 133, 16, 0x80300000u, "where the record's kind 4 calls it as a function ("},
      {"kx_gamedata_menu_data", 4 << 2, 133, 16, 0x90000000u, "where the record's kind 4 calls it as a function ("},
      {"kx_gamedata_menu_item", -1, 5, 20, 0x80300000u, "where the table holds a function\n"},
      {"lbl_80363CF8", -1, 0, 28, 0x80300000u, "where the table holds a function\n", 40, 0x80363CF8},
      {"lbl_802E1CF0", -1, 0, 0, 0x90000000u, "where the table holds a function\n", 12, 0x802E1CF0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.table + std::string(" ") + std::to_string(k.word));
    const std::vector<uint8_t> dol = with_record_word(k.table, k.row, k.control, k.offset, k.word, k.stride, k.base);
    std::filesystem::remove(folder.file("pc_game_data.cpp"));
    std::ofstream(folder.file("main.dol"), std::ios::binary)
        .write(reinterpret_cast<const char*>(dol.data()), std::streamsize(dol.size()));
    const vask_test::ChildResult child = vask_test::run_child(
        [&] {
          std::vector<char*> argv;
          for (std::string& a : args) argv.push_back(a.data());
          argv.push_back(nullptr);
          execv(argv[0], argv.data());
          return 127;
        },
        vask_test::Capture::BothStreams);
    EXPECT_TRUE(child.exited(4)) << child.status << "\n" << child.out;
    char line[200];
    snprintf(line, sizeof line,
             "vask_game_data: left out: %s row %u slot +0x%X: 0x%08X, which lies in no code section, %s", k.table,
             k.row, k.offset, k.word, k.how);
    EXPECT_THAT(child.out, HasSubstr(line));
    EXPECT_FALSE(std::filesystem::exists(folder.file("pc_game_data.cpp")));
  }
}

// The same record starting a script (action kind 3) whose slot names code: the slot is
// cleared, so the script machine starts nothing there, and the report says which slot; a
// script's own address in it stays as the disc holds it.
TEST(GameDataClosure, AScriptSlotThatNamesCodeIsClearedAndReported) {
  std::vector<std::string> errors;
  const gamedata::Declarations d =
      gamedataclosure::real_declarations(VASK_SOURCE_DIR, closure_text(VASK_CLOSURE_FUNCTIONS), errors);
  ASSERT_TRUE(errors.empty());
  const uint32_t code = closure().named.at("menuMirtoMatrixCellText");
  const std::vector<uint8_t> named = with_menu_record(133, 3 << 2, 16, code);
  const gamedata::Result r = gamedata::generate(d, named.data(), named.size());
  EXPECT_TRUE(r.stops.empty()) << r.report;
  char line[200];
  snprintf(line, sizeof line,
           "kx_gamedata_menu_data row 133 slot +0x10: 0x%08X, code where the record's kind 3 starts a script (", code);
  EXPECT_THAT(r.not_run, ::testing::ElementsAre(::testing::StartsWith(line))) << r.report;
  EXPECT_THAT(r.report, HasSubstr(std::string("  ") + line));
  EXPECT_THAT(r.source, HasSubstr("(vask_data_kx_gamedata_menu_data + " + std::to_string(133 * 28 + 16) + "), 0u, 1}"));
  const std::vector<uint8_t> script = with_menu_record(133, 3 << 2, 16, 0x05960008);
  const gamedata::Result kept = gamedata::generate(d, script.data(), script.size());
  EXPECT_TRUE(kept.stops.empty()) << kept.report;
  EXPECT_TRUE(kept.not_run.empty());
  EXPECT_THAT(kept.source, Not(HasSubstr("(vask_data_kx_gamedata_menu_data + " + std::to_string(133 * 28 + 16) + ")")));
}

// The game program built from the closure's disc, as a player's build is built from theirs:
// it accepts the disc, fills and relocates the game's data with the tables the code placed,
// starts the engine and the game thread, whose start-up list runs on the small game's
// common archive (the common module binds through the resolver rows and publishes the
// table resources: the font opens, the common script registers) to the room system's
// start; the first room's archive, which the closure disc does not carry, is named in a
// box and the program ends with its code: no crash, no crash report.
TEST(GameDataClosureProgram, RunsTheGameThreadUntilTheDiscLacksWhatComesNext) {
  if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (run the tests under xvfb-run)";
  const vask_test::Deadline deadline("GameDataClosureProgram.RunsTheGameThreadUntilTheDiscLacksWhatComesNext");
  const vask_test::TempFolder root("vask_closure_program");
  ASSERT_FALSE(root.path().empty());
  // A player's run: the hub is skipped, the box is shown (and closed by the player).
  const vask_test::GameRun run =
      vask_test::run_game(VASK_VASKBREK_CLOSURE_PATH, VASK_CLOSURE_DISC, root.path(),
                          {{"VASK_PAD_SCRIPT", ""},
                           {"VASK_WINDOW", ""},
                           {"SDL_VIDEODRIVER", ""},
                           {"VASK_HUB_AUTOPLAY", ""},
                           {"VASK_HANDOVER_READY", ""},
                           {"VASK_SKIP_HUB", "1"},
                           {"VASK_GPU", "software"}});  // the display's only Vulkan device is the CPU one
  const std::string& log = run.log;

  // The start-up line says what the build's report says the tables hold.
  unsigned rows = 0, bytes = 0, relocations = 0, holders = 0;
  ASSERT_EQ(sscanf(closure_text(VASK_CLOSURE_REPORT).c_str(),
                   "game data: %u rows, %u bytes, %u relocations, %u holders", &rows, &bytes, &relocations, &holders),
            4);
  const size_t rows_at = closure_text(VASK_CLOSURE_REPORT).find(" clears, ");
  unsigned resolver_rows = 0;
  ASSERT_NE(rows_at, std::string::npos);
  ASSERT_EQ(sscanf(closure_text(VASK_CLOSURE_REPORT).c_str() + rows_at, " clears, %u resolver rows", &resolver_rows),
            1);
  const std::string tables = "[data] game data: " + std::to_string(rows) + " rows, " + std::to_string(relocations) +
                             " relocations, " + std::to_string(holders) + " holders, " + std::to_string(resolver_rows) +
                             " resolver rows, 0 unplaced\n";
  const std::string stop =
      "archive 0x00000000 (the file a room's or a scene's resources are read from), which the "
      "disc's table of archives (1 entries) does not name";
  EXPECT_TRUE(run.box) << log;
  EXPECT_TRUE(run.exited(PC_STARTUP_STOP_CODE)) << run.status << "\n" << log;
  // The room table holds rooms up to the top-menu room (929), which the game's data binds by
  // its number, and the other rooms the game's data binds by theirs.
  size_t at = 0;
  for (const std::string& line :
       {std::string("disc checked, save slots registered"), tables, std::string("KXthread: 20 threads"),
        // The graphics start-up's completion line, in the words the disc's data gives it.
        std::string("[KXlog] kx_gamedata_gfx_texts+0x8\n"), std::string("[game] start-up: the boot sequence\n"),
        std::string("[game] start-up: the room table, 18 rooms\n"),
        std::string("[game] start-up: the table resources (font 1, message bank 4, script image 7)\n"),
        std::string("[font] open id 1 "), std::string("[script] register 0x0596 "),
        std::string("[game] start-up: the room system (fn_801128A0)\n"), std::string("[game] start-up: done\n"),
        std::string("[fsys] no archive for file handle 0x00000000 (1 entries)\n"),
        "[velmaris] the game cannot start: " + stop, std::string("[dialog] The game can't start"),
        "[exit] clean: the game could not start: " + stop}) {
    const size_t found = log.find(line, at);
    EXPECT_NE(found, std::string::npos) << line << "\n" << log;
    if (found != std::string::npos) at = found;
  }
  // No damaged-disc box, no table left unmade, no crash.
  for (const char* never :
       {"The disc image is damaged", "holds a table", "[pc_crash] signal", "[panic]", "[pc_rel] module"})
    EXPECT_EQ(log.find(never), std::string::npos) << never << "\n" << log;
  EXPECT_FALSE(run.dump);
}

}  // namespace
