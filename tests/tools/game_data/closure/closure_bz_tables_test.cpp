// The battle-mode windows' tables that the ladder places from the closure's disc, which lays
// each one away from the order of the declarations and beside a decoy of its own shape (a
// copy another function forms): each holds the disc's bytes as the windows read them; the
// cards' id format is the disc's text.
#include <stdint.h>
#include <string.h>

#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "battle_mode/bz_rule_screens.h"
#include "battle_mode/bz_windows.h"
#include "closure_disc.h"

namespace closure_bz_tables {
namespace {

using ::testing::ContainsRegex;

const uint8_t* on_disc(uint32_t address) { return closure().data.data() + (address - closure().data_lo); }
uint16_t be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

// Where each table lies the menus' test reads from the report, one line a table; the cards'
// id format is the one text their drawing forms.
TEST(GameDataClosureBzTables, TheCardsIdFormatIsTheTextTheirDrawingForms) {
  const std::string report = closure_text(VASK_CLOSURE_REPORT);
  char text[96];
  snprintf(text, sizeof text, " at 0x%08X, ", closure().texts.at("menu_bz_id_format+0"));
  EXPECT_THAT(report, ContainsRegex(std::string("\n  text_[0-9A-F]+") + text +
                                    "[0-9]+ bytes: menu_bz_id_format\\+0x0, lis/addi at 0x[0-9A-F]+ in "
                                    "menuTaisenDrawTrainerCard\n"));
}

// After the relocation the ids are 16-bit words in the machine's order, each page's labels
// the disc's rows as stored behind its holder with the disc's count, and the id format the
// disc's text.
TEST(GameDataClosureBzTables, TheTablesHoldTheDiscsBytesAsTheWindowsReadThem) {
  closure_relocate();
  const auto ids = [](const char* table, const s16* got, int n) {
    SCOPED_TRACE(table);
    const uint8_t* disc = on_disc(closure().located.at(table));
    for (int k = 0; k < n; ++k) EXPECT_EQ(uint16_t(got[k]), be16(disc + 2 * k)) << k;
  };
  ids("menu_bz_rule_page1_highlights", menu_bz_rule_page1_highlights, 8);
  ids("menu_bz_rule_page2_highlights", menu_bz_rule_page2_highlights, 6);
  ids("menu_bz_cursor_items", menu_bz_cursor_items, 6);
  ids("menu_bz_ready_slots", &menu_bz_ready_slots[0].items[0], 14);
  ids("menu_bz_sequence_list_c", &menu_bz_sequence_list_c[0].item, 32);
  ids("menu_bz_rule_list_items", &menu_bz_rule_list_items[0][0], 44);
  const struct {
    const char* table;
    u32 holder, count;
    const u8* native;
  } labels[] = {
      {"kx_gamedata_bz_rule_labels1", menu_bz_rule_label_data, menu_bz_rule_label_data_number,
       kx_gamedata_bz_rule_labels1},
      {"kx_gamedata_bz_rule_labels2", menu_bz_rule_label2_data, menu_bz_rule_label2_data_number,
       kx_gamedata_bz_rule_labels2},
  };
  for (const auto& l : labels) {
    SCOPED_TRACE(l.table);
    EXPECT_EQ(l.holder, u32(reinterpret_cast<uintptr_t>(l.native)));
    ASSERT_EQ(l.count, closure().rows.at(l.table));
    ASSERT_GT(l.count, 0u);
    EXPECT_EQ(0, memcmp(l.native, on_disc(closure().located.at(l.table)), 8 * l.count));
  }
  ASSERT_NE(menu_bz_id_format.idFormat, nullptr);
  EXPECT_STREQ(menu_bz_id_format.idFormat,
               reinterpret_cast<const char*>(on_disc(closure().texts.at("menu_bz_id_format+0"))));
}

}  // namespace
}  // namespace closure_bz_tables
