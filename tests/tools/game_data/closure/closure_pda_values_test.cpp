// Three of the PDA's values as the build placed them from the closure's disc: the memo
// search's option counts, the one table of the initialised data the search's button
// function forms; the snag list's clip rectangle, the second data address its rows' drawing
// forms; and the pulsing pieces' phase step, the one float of the game data the top screen's
// placement loads among its literals, the placement learned as the drawing's first call. The
// disc lays each table away from the declarations' order with a decoy of its shape beside it
// that another function forms. Called through the slots of the disc's menu and item
// records, the search opens each row with the disc's count, the rows are clipped to the
// disc's rectangle and the pieces pulse by the disc's step.
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "closure_disc.h"
#include "game_data_rules.h"
#include "menu/menu_data.h"
#include "menu/win_sprite.h"
#include "pda/pda.h"
#include "pda/pda_memo.h"
#include "support/player_disc_facts.h"

// The clip rectangles the rows' drawing sets while a test records it (the link routes the
// drawing's calls here); otherwise they go on to the engine's own.
namespace closure_pda_values {
bool g_recording = false;
std::vector<std::vector<s32>> g_clips;
}  // namespace closure_pda_values

extern "C" {
void __real_fn_800FE38C(s32 x, s32 y, s32 w, s32 h);
void __wrap_fn_800FE38C(s32 x, s32 y, s32 w, s32 h) {
  if (!closure_pda_values::g_recording) return __real_fn_800FE38C(x, y, w, h);
  closure_pda_values::g_clips.push_back({x, y, w, h});
}
}

namespace closure_pda_values {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

uint16_t be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

const playerdisc::LaidTable& held(const std::string& table) {
  static const std::vector<playerdisc::LaidTable> all = playerdisc::held_tables();
  for (const playerdisc::LaidTable& t : all)
    if (t.table == table) return t;
  static const playerdisc::LaidTable none;
  ADD_FAILURE() << table;
  return none;
}

const uint8_t* on_disc(uint32_t address) { return closure().data.data() + (address - closure().data_lo); }

// The report's line of a table: its step and the address it was placed at.
std::string report_line(const std::string& table, int step, uint32_t at) {
  return closure_placed_line(closure_text(VASK_CLOSURE_REPORT), table, step, at);
}

TEST(GameDataClosurePdaValues, EachTableLiesWhereItsReaderFormsItNotAtItsDecoy) {
  const struct {
    const char* table;
    const char* how;
  } tables[] = {
      {"pdaSearchOptionCounts", " in pdaMemoSearchButton (at 0x"},
      {"pdaSnagListClipRect", " in pdaSnagListDrawDetail (at 0x"},
  };
  for (const auto& t : tables) {
    SCOPED_TRACE(t.table);
    ASSERT_EQ(closure().located.count(t.table), 1u);
    ASSERT_EQ(closure().decoys.count(t.table), 1u);
    const uint32_t at = closure().located.at(t.table), decoy = closure().decoys.at(t.table);
    EXPECT_NE(at, decoy);
    // The disc holds the facts' values there, the decoy's beside it.
    const playerdisc::LaidTable& fact = held(t.table);
    EXPECT_EQ(0, memcmp(on_disc(at), fact.rows.data(), fact.rows.size()));
    EXPECT_EQ(0, memcmp(on_disc(decoy), fact.decoy.data(), fact.decoy.size()));
    const std::string line = report_line(t.table, 2, at);
    ASSERT_FALSE(line.empty()) << closure_text(VASK_CLOSURE_REPORT);
    EXPECT_THAT(line, HasSubstr(t.how));
    EXPECT_THAT(line, HasSubstr("the console address a slot bound to it holds"));
    EXPECT_TRUE(report_line(t.table, 2, decoy).empty());
  }
  const std::string report = closure_text(VASK_CLOSURE_REPORT);
  for (const char* table : {"pdaSearchOptionCounts", "pdaSnagListClipRect", "pdaPulseStep"})
    EXPECT_THAT(report, Not(HasSubstr(std::string(table) + ": left at zero")));
}

// The closure's disc with the bytes at a console address of its initialised data replaced.
std::vector<uint8_t> with_bytes(uint32_t address, const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> dol = closure().dol;
  for (uint32_t i = 0; i < 11; ++i) {  // the data sections' offsets, addresses and sizes
    const uint32_t offset = closure_be32(dol.data() + 0x1C + 4 * i);
    const uint32_t at = closure_be32(dol.data() + 0x64 + 4 * i), size = closure_be32(dol.data() + 0xAC + 4 * i);
    if (size == 0 || address < at || address + uint64_t(bytes.size()) > uint64_t(at) + size) continue;
    std::copy(bytes.begin(), bytes.end(), dol.begin() + long(offset + (address - at)));
    return dol;
  }
  ADD_FAILURE() << "no data section holds " << address;
  return dol;
}

// Where the place the reader's code gives holds the decoy's values, outside the ranges its
// declaration names, the table is left at zero with the place and the row that misses them.
TEST(GameDataClosurePdaValues, APlaceHoldingValuesOutsideTheirRangesLeavesTheTableAtZero) {
  std::vector<std::string> errors;
  const gamedata::Declarations d =
      gamedataclosure::real_declarations(VASK_SOURCE_DIR, closure_text(VASK_CLOSURE_FUNCTIONS), errors);
  ASSERT_TRUE(errors.empty());
  const struct {
    const char* table;
    const char* outside;
  } tables[] = {
      {"pdaSearchOptionCounts", "row 0 holds 11 at byte 0, outside 1..10 of \""},
      {"pdaSnagListClipRect", "row 2 holds 700 at byte 0, outside 0..640 of \""},
  };
  for (const auto& t : tables) {
    SCOPED_TRACE(t.table);
    const uint32_t at = closure().located.at(t.table);
    const std::vector<uint8_t> dol = with_bytes(at, held(t.table).decoy);
    const gamedata::Result r = gamedata::generate(d, dol.data(), dol.size());
    EXPECT_EQ(r.placements.count(t.table), 0u);
    const size_t line = r.report.find(std::string("\n  ") + t.table + " (");
    ASSERT_NE(line, std::string::npos) << r.report;
    char why[120];
    snprintf(why, sizeof why, "): step 2 failed: at 0x%08X, ", at);
    const std::string text = r.report.substr(line, r.report.find('\n', line + 1) - line);
    EXPECT_THAT(text, HasSubstr(std::string(why) + t.outside));
    EXPECT_THAT(r.source, Not(HasSubstr(std::string("vask_data_") + t.table + " +")));
    EXPECT_TRUE(r.stops.empty()) << r.report;
  }
}

TEST(GameDataClosurePdaValues, ThePhaseStepIsThePlacementsFloatNotOneOfItsLiterals) {
  const std::string report = closure_text(VASK_CLOSURE_REPORT);
  // The placement is the drawing's first call, of the shape its line gives.
  EXPECT_THAT(report, HasSubstr("\n  pdaTrainerDataPlace at 0x"));
  EXPECT_THAT(report, HasSubstr(": pdaTrainerDataDraw's call 1 at 0x"));
  EXPECT_THAT(report, HasSubstr("its code of the shape \"frame calls:menuItemBiosGetPtr\""));
  ASSERT_EQ(closure().constants.count("pdaTrainerDataPlace/phase step"), 1u);
  const uint32_t at = closure().constants.at("pdaTrainerDataPlace/phase step");
  for (const char* literal :
       {"pdaTrainerDataPlace/255", "pdaTrainerDataPlace/6.28319", "pdaTrainerDataPlace/1", "pdaTrainerDataPlace/0.5",
        "pdaTrainerDataPlace/256", "pdaTrainerDataPlace/14", "pdaTrainerDataPlace/-12", "pdaTrainerDataPlace/10"}) {
    ASSERT_EQ(closure().constants.count(literal), 1u) << literal;
    EXPECT_NE(closure().constants.at(literal), at) << literal;
  }
  const std::string line = report_line("pdaPulseStep", 3, at);
  ASSERT_FALSE(line.empty()) << report;
  EXPECT_THAT(line, HasSubstr(" in pdaTrainerDataPlace"));
  EXPECT_THAT(line, HasSubstr("its one float of 1 finite, above 0 and none of its literals"));
}

using Draw = void (*)(WindowWork*, WinSprite*);
using Button = void (*)(WindowWork*);

// The handler word a record's slot holds after the relocation.
uintptr_t slot(const uint8_t* table, uint32_t row, uint32_t offset) {
  return uintptr_t(closure_be32(table + 28 * row + offset));
}

TEST(GameDataClosurePdaValues, TheSearchOpensEachRowWithTheDiscsCount) {
  memset(pdaSearchOptionCounts, 0, sizeof pdaSearchOptionCounts);  // what the fill writes is the disc's
  closure_relocate();
  const playerdisc::LaidTable& fact = held("pdaSearchOptionCounts");
  for (s32 row = 0; row < 4; ++row) EXPECT_EQ(pdaSearchOptionCounts[row], fact.rows[size_t(row)]) << row;
  const uintptr_t word = slot(kx_gamedata_menu_data, 206, 16);
  ASSERT_EQ(word, uintptr_t(reinterpret_cast<const void*>(&pdaMemoSearchButton)));
  const PdaSceneWork saved = pdaSceneWork;
  const PdaPadRecord saved_pad = pdaPad;
  for (u8 row = 0; row < 4; ++row) {
    SCOPED_TRACE(int(row));
    pdaSceneWork = PdaSceneWork{};
    pdaSceneWork.listAlpha = pdaSceneWork.listAlphaTarget = 1.0f;
    pdaSceneWork.search.panelX = pdaSceneWork.search.panelXTarget = 300.0f;
    pdaSceneWork.search.searchRow = row;
    pdaPad = PdaPadRecord{};
    pdaPad.pressed = 0x0010;  // A
    WindowWork window{};
    reinterpret_cast<Button>(word)(&window);
    EXPECT_EQ(pdaSceneWork.searchOpen, 1);
    EXPECT_EQ(pdaSceneWork.search.optionCount, fact.rows[row]);
    EXPECT_NE(pdaSceneWork.search.optionCount, fact.decoy[row]);
    // Ten options or more show ten, fewer show them all.
    EXPECT_EQ(pdaSceneWork.search.lastVisible, fact.rows[row] < 10 ? fact.rows[row] : 10);
  }
  pdaSceneWork = saved;
  pdaPad = saved_pad;
}

TEST(GameDataClosurePdaValues, TheSnagRowsAreClippedToTheDiscsRectangle) {
  memset(pdaSnagListClipRect, 0, sizeof pdaSnagListClipRect);
  closure_relocate();
  const playerdisc::LaidTable& fact = held("pdaSnagListClipRect");
  std::vector<s32> want;
  for (size_t k = 0; k < 4; ++k) want.push_back(s16(be16(fact.rows.data() + 2 * k)));
  for (size_t k = 0; k < 4; ++k) EXPECT_EQ(pdaSnagListClipRect[k], want[k]) << k;
  const PdaSnagListState saved = pdaSnagList;
  pdaSnagList = PdaSnagListState{};  // an empty list: the clip, no rows
  pdaSnagList.alpha = 1.0f;
  for (const uint32_t item : {739u, 763u}) {
    SCOPED_TRACE(item);
    const uintptr_t word = slot(kx_gamedata_menu_item, item, 20);
    ASSERT_EQ(word, uintptr_t(reinterpret_cast<const void*>(&pdaSnagListDrawDetail)));
    WindowWork window{};
    WinSprite sprite{};
    sprite.itemId = s16(item);
    g_clips.clear();
    g_recording = true;
    reinterpret_cast<Draw>(word)(&window, &sprite);
    g_recording = false;
    EXPECT_EQ(g_clips, std::vector<std::vector<s32>>{want});
    EXPECT_EQ(window.color[3], 255);
  }
  pdaSnagList = saved;
}

TEST(GameDataClosurePdaValues, ThePiecesPulseByTheDiscsStep) {
  pdaPulseStep = 0.0f;
  closure_relocate();
  const uint32_t bits = closure_be32(on_disc(closure().constants.at("pdaTrainerDataPlace/phase step")));
  f32 step = 0;
  memcpy(&step, &bits, sizeof step);
  ASSERT_GT(step, 0.0f);
  EXPECT_EQ(pdaPulseStep, step);
  const PdaTopWork saved = pdaTopWork;
  pdaTopWork = PdaTopWork{};
  pdaTopWork.blinkPhase = 0.3f;
  for (uint32_t item = 1770; item <= 1779; ++item) {
    SCOPED_TRACE(item);
    const uintptr_t word = slot(kx_gamedata_menu_item, item, 20);
    ASSERT_EQ(word, uintptr_t(reinterpret_cast<const void*>(&pdaTrainerDataDraw)));
    WindowWork window{};
    WinSprite sprite{};
    sprite.itemId = s16(item);
    reinterpret_cast<Draw>(word)(&window, &sprite);
    const f32 k = f32((item - 1770) % 5);
    f32 v = (sinf(6.2831855f * 0.3f + k * step) + 1.0f) * 0.5f * 256.0f;
    v = v < 0.0f ? 0.0f : v > 255.0f ? 255.0f : v;
    for (int c = 0; c < 4; ++c) EXPECT_EQ(sprite.color[c], u8(v)) << c;
  }
  pdaTopWork = saved;
}

}  // namespace
}  // namespace closure_pda_values
