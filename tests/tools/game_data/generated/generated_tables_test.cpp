// The generator's output for the synthetic main executable, compiled into this program and
// run through the data relocation: native values, byte orders and pointers as the game
// code reads them, and the two refused objects left alone.
#include <stdint.h>
#include <string.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fixture_objects.h"
#include "pc_data_fill.h"
#include "pc_data_holders.h"
#include "pc_data_relocate.h"
#include "pc_disc_check.h"
#include "pc_rel_link.h"
#include "vask/bridge/startup.h"
#include "pc_mem.h"
#include "support/game_data_fixture.h"

namespace {

using ::testing::HasSubstr;

uint32_t be32_at(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint32_t low32(const void* p) { return uint32_t(reinterpret_cast<uintptr_t>(p)); }

TEST(GeneratedGameData, RelocatesTheSyntheticExecutable) {
  if (pc_mem_committed() == 0) {
    ASSERT_EQ(pc_mem_reserve(0x1800000), 1);
  }
  const std::vector<uint8_t> dol = gamedatafixture::main_executable();
  const uint8_t* data = dol.data() + 0x200;  // the data section's bytes
  pc_disc_set_main_dol(dol.data(), dol.size());
  testing::internal::CaptureStderr();
  pc_data_relocate();
  const std::string log = testing::internal::GetCapturedStderr();
  pc_disc_set_main_dol(nullptr, 0);

  EXPECT_THAT(log, HasSubstr("[data] game data: 8 rows, 14 relocations, 3 holders, 1 resolver rows, 2 unplaced"))
      << log;

  // Plain: as stored, but the data slot holds the native address of the second record's
  // field at 4, most significant byte first, and the text slot the console address of the
  // text that was copied into console memory.
  EXPECT_EQ(0, memcmp(lbl_80600000, data, 4));
  EXPECT_EQ(be32_at(lbl_80600000 + 4), low32(reinterpret_cast<const uint8_t*>(&lbl_80600100[1]) + 4));
  EXPECT_EQ(be32_at(lbl_80600000 + 8), gamedatafixture::kText);
  EXPECT_STREQ(reinterpret_cast<const char*>(uintptr_t(gamedatafixture::kText)), "A synthetic line of text.");
  EXPECT_EQ(0, memcmp(lbl_80600000 + 12, data + 12, 4));

  // Swapped by 2 and by 4: native numbers; the function slot holds the function natively.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(lbl_80600040[i], uint16_t(data[0x40 + 2 * i] << 8 | data[0x41 + 2 * i]));
  EXPECT_EQ(lbl_80600060[0], be32_at(data + 0x60));
  EXPECT_EQ(lbl_80600060[1], low32(reinterpret_cast<const void*>(&fn_80003140)));
  EXPECT_EQ(lbl_80600060[2], be32_at(data + 0x68));

  // Plain function slots: big-endian.
  EXPECT_EQ(be32_at(lbl_80600080), low32(reinterpret_cast<const void*>(&fn_80003100)));
  EXPECT_EQ(be32_at(lbl_80600080 + 4), low32(reinterpret_cast<const void*>(&fn_80003140)));

  // Records with a widened pointer: fields native, the pointer a whole native pointer
  // (its high half zero), a null pointer left null.
  for (int r = 0; r < 3; ++r) {
    const uint8_t* d = data + 0x100 + 12 * r;
    EXPECT_EQ(lbl_80600100[r].a, be32_at(d));
    EXPECT_EQ(lbl_80600100[r].b, uint16_t(d[4] << 8 | d[5]));
    EXPECT_EQ(lbl_80600100[r].c, uint16_t(d[6] << 8 | d[7]));
  }
  EXPECT_EQ(lbl_80600100[0].p, reinterpret_cast<const uint8_t*>(lbl_80600040) + 2);
  EXPECT_EQ(lbl_80600100[1].p, reinterpret_cast<const uint8_t*>(lbl_80600040) + 4);
  EXPECT_EQ(lbl_80600100[2].p, nullptr);

  // Named handlers: the natives table holds its natives by number (row 0 stays empty and
  // the bytes beside each handler as stored), a bound record its handler, and a record
  // that holds a bound handler's console address that handler too.
  EXPECT_EQ(be32_at(lbl_80600140), 0u);
  EXPECT_EQ(be32_at(lbl_80600140 + 8), low32(reinterpret_cast<const void*>(&fixture_native_one)));
  EXPECT_EQ(be32_at(lbl_80600140 + 16), low32(reinterpret_cast<const void*>(&fixture_native_two)));
  EXPECT_EQ(0, memcmp(lbl_80600140 + 12, data + 0x14C, 4));
  EXPECT_EQ(lbl_80600160[0].handler, &fixture_handler);
  EXPECT_EQ(lbl_80600160[1].handler, &fixture_native_one);
  EXPECT_EQ(lbl_80600160[1].a, be32_at(data + 0x168));

  // Rows from the count word: three of the four filled.
  for (int r = 0; r < 3; ++r) EXPECT_EQ(fixture_counted[r].x, be32_at(data + 0x200 + 8 * r));
  EXPECT_EQ(fixture_counted[3].x, 0u);
  EXPECT_EQ(fixture_counted[3].y, 0u);

  // Holders published.
  EXPECT_EQ(fixture_table_holder, static_cast<const void*>(lbl_80600100));
  EXPECT_EQ(fixture_counted_count, 3u);
  EXPECT_EQ(fixture_script, 0x80600384u);

  // Every row carries its object's size for the fill's check.
  ASSERT_EQ(pc_disc_fill_row_count, 8u);
  EXPECT_EQ(pc_disc_fill_rows[0].destination, static_cast<void*>(lbl_80600000));
  EXPECT_EQ(*pc_disc_fill_room[0], sizeof lbl_80600000);
  EXPECT_EQ(*pc_disc_fill_room[7], sizeof fixture_counted);  // room for four, three filled

  // The refused objects are never written.
  for (uint8_t b : lbl_80600044) EXPECT_EQ(b, 0);
  for (uint8_t b : lbl_80700000) EXPECT_EQ(b, 0);
}

// The room module's import of the main program resolves through the generated rows to the
// native record it names, and the module links with it.
TEST(GeneratedGameData, ARoomModuleBindsThroughTheResolverRows) {
  ASSERT_EQ(pc_rel_main_table_count, 1u);
  EXPECT_EQ(pc_rel_resolve_main(gamedatafixture::kImported), low32(&lbl_80600100[1]));
  EXPECT_EQ(pc_rel_resolve_main(gamedatafixture::kImported + 4), 0u);

  alignas(32) static uint8_t image[0x300];
  alignas(32) static uint8_t bss[0x40];
  const std::vector<uint8_t> rel = gamedatafixture::room_module();
  ASSERT_LE(rel.size(), sizeof image);
  memcpy(image, rel.data(), rel.size());
  pc_rel_set_resolver(pc_rel_resolve_main);
  ASSERT_TRUE(OSLink(image, sizeof image, bss, sizeof bss));
  // The module's high-adjusted half of the imported address, in its code section.
  const uint32_t native = low32(&lbl_80600100[1]);
  EXPECT_EQ(uint32_t(image[0x202] << 8 | image[0x203]), ((native + 0x8000) >> 16) & 0xFFFF);
  EXPECT_TRUE(OSUnlink(image));
  pc_rel_set_resolver(nullptr);
}

TEST(GeneratedGameData, TheReportNamesTheRefusedObjects) {
  std::ifstream in(VASK_GAME_DATA_REPORT);
  std::stringstream s;
  s << in.rdbuf();
  const std::string report = s.str();
  EXPECT_THAT(report, HasSubstr("game data: 8 rows, "));
  // Read from the disc's room archive, unpacked; the archive's other entries are no modules.
  EXPECT_THAT(report, HasSubstr("\nroom modules: 1\n"));
  EXPECT_THAT(report, HasSubstr("lbl_80600044 (0x80600044, 8 bytes) overlaps lbl_80600040 (0x80600040, 8 bytes)"));
  EXPECT_THAT(report, HasSubstr("lbl_80700000 at 0x80700000 lies in the zero-initialised area"));
  EXPECT_EQ(pc_data_unplaced_count, 2u) << report;
  EXPECT_EQ(pc_data_holder_count, 3u);
}

}  // namespace
