// The game's own tables made by the generator from a synthetic disc written from the
// game's own declarations, compiled into this program: the data relocation fills and
// patches every declared object, the named handlers land in their slots, the disc's room
// module binds through the resolver rows, and start-up stops on the one table no
// declaration gives.
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "battle_mode/bz_entry.h"
#include "battle_mode/bz_launch.h"
#include "battle/fight_main.h"
#include "field/event_tool.h"
#include "field/hero_move.h"
#include "moves/fight_capture.h"
#include "field/evolution.h"
#include "field/healing.h"
#include "field/world_map.h"
#include "battle/fight_floor.h"
#include "battle/fight_vexlorn.h"
#include "game/kx_gamedata.h"
#include "menu/bag_draw.h"
#include "menu/bag_screen.h"
#include "menu/item_use_handlers.h"
#include "pc_data_holders.h"
#include "pc_data_relocate.h"
#include "pc_disc_check.h"
#include "pc_mem.h"
#include "pc_rel_link.h"
#include "records/item_data.h"
#include "records/vexlorn_data.h"
#include "records/waza_data.h"
#include "sequence/waza_sequence.h"
#include "support/child_process.h"
#include "support/game_data_closure.h"
#include "support/temp_folder.h"
#include "vask/bridge/startup.h"

namespace {

using ::testing::HasSubstr;

std::string closure_text(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The same closure the build's writer made, from the same sources and function map.
const gamedataclosure::Closure& closure() {
  static const gamedataclosure::Closure c = [] {
    std::vector<std::string> errors;
    const gamedata::Declarations d =
        gamedataclosure::real_declarations(VASK_SOURCE_DIR, closure_text(VASK_CLOSURE_FUNCTIONS), errors);
    EXPECT_TRUE(errors.empty());
    return gamedataclosure::make(d);
  }();
  return c;
}

uint32_t closure_be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint32_t closure_low32(const void* p) { return uint32_t(reinterpret_cast<uintptr_t>(p)); }
template <typename F>
uint32_t closure_fn32(F* f) {
  return uint32_t(reinterpret_cast<uintptr_t>(reinterpret_cast<const void*>(f)));
}

void closure_relocate() {
  if (pc_mem_committed() == 0) {
    ASSERT_EQ(pc_mem_reserve(0x1800000), 1);
  }
  pc_disc_set_main_dol(closure().dol.data(), closure().dol.size());
  pc_data_relocate();
  pc_disc_set_main_dol(nullptr, 0);
}

// Everything is placed and patched, and then start-up stops naming the room table, which
// no declaration gives yet.
TEST(GameDataClosureDeathTest, StartUpStopsOnTheRoomTableNamingIt) {
  EXPECT_DEATH(closure_relocate(),
               "pc_data_relocate: kx_gamedata_room_entries holds a table the build could not make from its disc: "
               "stopping");
}

TEST(GameDataClosure, TheReportNamesTheRoomTableAndOneItemRecord) {
  const std::string report = closure_text(VASK_CLOSURE_REPORT);
  EXPECT_THAT(report, HasSubstr("\nroom modules: 1\n"));
  // The room table, and the one item record the ball records leave no room for: they
  // begin 15,864 bytes after the item records (396 records), and the handler table binds
  // record 396.
  EXPECT_THAT(report, HasSubstr("not placed:\n  lbl_80363CF8 row 396 ("));
  EXPECT_THAT(report, HasSubstr("): binds itemFieldUseReadEinFile past the object's 15840 bytes on this disc\n"
                                "  kx_gamedata_room_entries: holds kx_gamedata_room_table, which the build could not "
                                "place\n"
                                "  kx_gamedata_room_count: holds the count of kx_gamedata_room_table, which the build "
                                "could not place\n"));
  EXPECT_EQ(pc_data_unplaced_count, 3u) << report;
}

TEST(GameDataClosure, TheGamesDataIsFilledAndItsHandlersBound) {
  // As a room table's declaration will, so that start-up goes on past its holders.
  static uint8_t room_table[16];
  kx_gamedata_room_entries = room_table;
  kx_gamedata_room_count = 1;
  testing::internal::CaptureStderr();
  closure_relocate();
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_THAT(log, HasSubstr(" resolver rows, 3 unplaced\n")) << log;
  EXPECT_THAT(log, HasSubstr("[data] game data: ")) << log;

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
  const uint8_t* disc = closure().dol.data() + 0x100;
  const uint32_t lo = closure_be32(closure().dol.data() + 0x64);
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
  EXPECT_EQ(zokuseiDataBiosGetAisyou(17, 17), uint16_t(disc[0x8035B500u - lo + 44 * 17 + 8 + 34] << 8 |
                                                       disc[0x8035B500u - lo + 44 * 17 + 8 + 35]));
  EXPECT_EQ(item_waza_machine_no, closure_low32(lbl_80368018));
  EXPECT_EQ(item_waza_machine_no_number, 58u);
  EXPECT_EQ(itemDataBiosGetWazaIDByWazaMachineNo(57),
            uint16_t(closure_be32(disc + (0x80368018u - lo) + 8 * 57 + 4)));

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
}

// The disc's room module imports an object of the main program: the generated resolver
// row gives its native address and the module links with it.
TEST(GameDataClosure, TheRoomModuleBindsThroughTheResolverRows) {
  ASSERT_EQ(pc_rel_main_table_count, 1u);
  const uint32_t native = pc_rel_resolve_main(closure().imported);
  EXPECT_NE(native, 0u);
  EXPECT_NE(native, closure().imported);
  alignas(32) static uint8_t image[0x300];
  alignas(32) static uint8_t bss[0x40];
  ASSERT_LE(closure().module.size(), sizeof image);
  memcpy(image, closure().module.data(), closure().module.size());
  pc_rel_set_resolver(pc_rel_resolve_main);
  ASSERT_TRUE(OSLink(image, sizeof image, bss, sizeof bss));
  EXPECT_EQ(uint32_t(image[0x202] << 8 | image[0x203]), ((native + 0x8000) >> 16) & 0xFFFF);
  EXPECT_TRUE(OSUnlink(image));
  pc_rel_set_resolver(nullptr);
}

// The game program built from the closure's disc, as a player's build is built from theirs:
// it accepts the disc, goes from the start-up (no hub in a run that skips it) into the
// data relocation, logs what its tables hold, and stops naming the room table, the first
// table the build could not make, never crashing later.
TEST(GameDataClosureProgram, StartsOnItsDiscAndStopsNamingTheRoomTable) {
  if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (run the tests under xvfb-run)";
  const vask_test::TempFolder root("vask_closure_program");
  ASSERT_FALSE(root.path().empty());
  const vask_test::ChildResult r = vask_test::run_child(
      [&] {
        setenv("VASK_ROOT", root.path().c_str(), 1);
        for (const char* v : {"VASK_PAD_SCRIPT", "VASK_WINDOW", "SDL_VIDEODRIVER", "VASK_HUB_AUTOPLAY",
                              "VASK_HANDOVER_READY"})
          unsetenv(v);
        setenv("VASK_SKIP_HUB", "1", 1);
        setenv("VASK_GPU", "software", 1);  // the display's only Vulkan device is the CPU one
        char* argv[] = {const_cast<char*>(VASK_VASKBREK_CLOSURE_PATH), const_cast<char*>("--disc"),
                        const_cast<char*>(VASK_CLOSURE_DISC), nullptr};
        // The program ends by itself; the file never comes, and the alarm ends a hang.
        return vask_test::run_program_until_file(argv, root.file("never"), 600);
      },
      vask_test::Capture::BothStreams);
  std::string log = r.out;
  std::error_code ec;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root.path(), ec))
    if (e.path().extension() == ".log") log += closure_text(e.path().c_str());

  // The start-up line says what the build's report says the tables hold.
  unsigned rows = 0, bytes = 0, relocations = 0, holders = 0;
  ASSERT_EQ(sscanf(closure_text(VASK_CLOSURE_REPORT).c_str(), "game data: %u rows, %u bytes, %u relocations, %u holders",
                   &rows, &bytes, &relocations, &holders),
            4);
  const std::string tables = "[data] game data: " + std::to_string(rows) + " rows, " + std::to_string(relocations) +
                             " relocations, " + std::to_string(holders) + " holders, 1 resolver rows, 3 unplaced\n";

  EXPECT_TRUE(r.exited(128 + SIGABRT)) << r.status << "\n" << log;
  for (const std::string& line : {std::string("disc checked, save slots registered"), tables,
                                  std::string("pc_data_relocate: kx_gamedata_room_entries holds a table the build "
                                              "could not make from its disc: stopping\n")})
    EXPECT_THAT(log, HasSubstr(line)) << log;
  // The identity check passed (no box about the disc), and the stop is the last word.
  EXPECT_EQ(log.find("The disc image is damaged"), std::string::npos) << log;
  EXPECT_LT(log.find("[data] game data: "), log.find("kx_gamedata_room_entries holds a table")) << log;
}

}  // namespace
