// The memo entry's piece items as the build placed them from the closure's disc: the ids the
// entry drawing hands the item lookup in the order it draws its pieces, both branches'
// lookups one id each, the sprite's own lookup and the message it prints not counted, never
// the list drawing's lookups of the same shape; after the fill the table holds the disc's
// ids. The disc changed so that the drawing gives one id fewer, or an id past the item
// table, leaves the table at zero with the step that failed.
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "closure_disc.h"
#include "closure_drawn.h"
#include "game_data_rules.h"
#include "menu/win_sprite.h"
#include "msg/kx_msg_print.h"
#include "pda/pda.h"
#include "pda/pda_memo.h"
#include "support/player_disc_facts.h"

// What the entry drawing prints and shows while a test records it (the link routes the
// drawing's calls here); otherwise they go on to the game's own.
namespace closure_memo_entry {
bool g_recording = false;
std::vector<Drawn> g_drawn;
}  // namespace closure_memo_entry

extern "C" {
s32 __real_KXmsgPrintColor(s32 x, s32 y, s32 colour, u32 key);
void __real_windowDrawSprite(s32 x, s32 y, WindowWork* window, u16 spriteId, u32 flip);
s32 __wrap_KXmsgPrintColor(s32 x, s32 y, s32 colour, u32 key) {
  if (!closure_memo_entry::g_recording) return __real_KXmsgPrintColor(x, y, colour, key);
  closure_memo_entry::g_drawn.push_back({"print " + std::to_string(key), x, y, colour});
  return 0;
}
void __wrap_windowDrawSprite(s32 x, s32 y, WindowWork* window, u16 spriteId, u32 flip) {
  if (!closure_memo_entry::g_recording) return __real_windowDrawSprite(x, y, window, spriteId, flip);
  closure_memo_entry::g_drawn.push_back({"sprite " + std::to_string(spriteId), x, y});
}
}

namespace closure_memo_entry {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The facts' lookups of the entry drawing and of the list drawing beside it.
const playerdisc::ItemLookups& lookups_of(const std::string& function) {
  static const std::vector<playerdisc::ItemLookups> all = playerdisc::item_lookups();
  for (const playerdisc::ItemLookups& l : all)
    if (l.function == function) return l;
  static const playerdisc::ItemLookups none;
  ADD_FAILURE() << function;
  return none;
}

// The ids in the order the drawing first looks each up.
std::vector<int32_t> first_ids(const playerdisc::ItemLookups& l) {
  std::vector<int32_t> out;
  for (const auto* run : {&l.before, &l.known, &l.unknown})
    for (const int32_t id : *run)
      if (id != playerdisc::kOwnItem && std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
  return out;
}

std::string joined(const std::vector<int32_t>& ids) {
  std::string s;
  for (const int32_t id : ids) s += (s.empty() ? "" : " ") + std::to_string(id);
  return s;
}

std::string line_of(const std::string& report, const std::string& head) {
  const size_t at = report.find(head);
  if (at == std::string::npos) return "(none)";
  return report.substr(at, report.find('\n', at + 1) - at);
}

TEST(GameDataClosureMemoEntry, ThePiecesItemsAreTheIdsTheEntryDrawingHandsTheItemLookupInItsOrder) {
  const std::string report = closure_text(VASK_CLOSURE_REPORT);
  const std::vector<int32_t> ids = first_ids(lookups_of("pdaMemoEntryDraw"));
  ASSERT_EQ(ids.size(), size_t(PDA_MEMO_ENTRY_PIECES));
  const std::string line = line_of(report, "\n  pdaMemoEntryItems: step 3, 0x");
  EXPECT_THAT(line, HasSubstr(", the constants pdaMemoEntryDraw hands menuItemBiosGetPtr in r3, in code order"));
  EXPECT_THAT(line, HasSubstr(": " + joined(ids) +
                              ", each a record of kx_gamedata_menu_item, 1 call with no "
                              "constant not counted"));
  // The list drawing's ids, a sequence of the same shape, are none of its.
  for (const int32_t id : first_ids(lookups_of("pdaMemoListDraw")))
    EXPECT_THAT(line, Not(HasSubstr(" " + std::to_string(id)))) << id;
  EXPECT_THAT(report, Not(HasSubstr("\n  pdaMemoEntryItems (")));  // not left at zero
}

TEST(GameDataClosureMemoEntry, AfterTheFillTheTableHoldsTheDiscsIds) {
  closure_relocate();
  const std::vector<int32_t> ids = first_ids(lookups_of("pdaMemoEntryDraw"));
  ASSERT_EQ(ids.size(), size_t(PDA_MEMO_ENTRY_PIECES));
  for (size_t k = 0; k < ids.size(); ++k) EXPECT_EQ(pdaMemoEntryItems[k], uint16_t(ids[k])) << k;
}

// The closure's disc with one of the drawing's li words given another immediate.
std::vector<uint8_t> with_immediate(uint32_t half_at, uint16_t value) {
  std::vector<uint8_t> dol = closure().dol;
  const uint32_t text_offset = closure_be32(dol.data()), text_address = closure_be32(dol.data() + 0x48);
  dol[text_offset + (half_at - text_address)] = uint8_t(value >> 8);
  dol[text_offset + (half_at - text_address) + 1] = uint8_t(value);
  return dol;
}

TEST(GameDataClosureMemoEntry, AnIdFewerOrOnePastTheItemTableLeavesThePiecesAtZero) {
  std::vector<std::string> errors;
  const gamedata::Declarations d =
      gamedataclosure::real_declarations(VASK_SOURCE_DIR, closure_text(VASK_CLOSURE_FUNCTIONS), errors);
  ASSERT_TRUE(errors.empty());
  const std::string report = closure_text(VASK_CLOSURE_REPORT);
  // Where the third id's half lies (the second ability's, which only a known entry looks
  // up), as the report's line of what the code gave says.
  const std::string found = line_of(report, "\n  pdaMemoEntryItems, 8 ids in the code at 0x");
  ASSERT_NE(found, "(none)");
  size_t third = found.find(" at 0x") + 3;
  for (int k = 0; k < 2 && third != std::string::npos; ++k) third = found.find(" 0x", third + 1);
  ASSERT_NE(third, std::string::npos);
  const uint32_t half = uint32_t(strtoul(found.c_str() + third + 1, nullptr, 16));
  const std::vector<int32_t> ids = first_ids(lookups_of("pdaMemoEntryDraw"));
  ASSERT_EQ(ids.size(), size_t(PDA_MEMO_ENTRY_PIECES));
  ASSERT_EQ(closure_be32(closure().dol.data() + closure_be32(closure().dol.data()) +
                         (half - 2 - closure_be32(closure().dol.data() + 0x48))) &
                0xFFFF,
            uint32_t(ids[2]));

  // The second ability's piece looked up by the first's id: seven distinct ids for eight rows.
  const std::vector<uint8_t> fewer = with_immediate(half, uint16_t(ids[0]));
  const gamedata::Result r = gamedata::generate(d, fewer.data(), fewer.size());
  EXPECT_EQ(r.placements.count("pdaMemoEntryItems"), 0u);
  EXPECT_THAT(r.report, HasSubstr("): step 3 failed: not found in the disc's code: pdaMemoEntryDraw hands "
                                  "menuItemBiosGetPtr 7 distinct constants ("));
  EXPECT_THAT(r.report, HasSubstr("), where the table holds 8 (pdaMemoEntryDraw reads it; "));
  EXPECT_THAT(r.source, Not(HasSubstr("vask_data_pdaMemoEntryItems +")));
  EXPECT_TRUE(r.stops.empty()) << r.report;

  // An id no item record has.
  const uint32_t items = closure().rows.at("kx_gamedata_menu_item");
  ASSERT_LT(items, 0x8000u);
  const std::vector<uint8_t> past = with_immediate(half, uint16_t(items));
  const gamedata::Result p = gamedata::generate(d, past.data(), past.size());
  EXPECT_EQ(p.placements.count("pdaMemoEntryItems"), 0u);
  char why[200];
  snprintf(why, sizeof why,
           "step 3 failed: its ids: pdaMemoEntryDraw hands menuItemBiosGetPtr %u (at 0x%08X), which "
           "names none of the %u records of kx_gamedata_menu_item",
           items, half - 2, items);
  EXPECT_THAT(p.report, HasSubstr(why));
  EXPECT_TRUE(p.stops.empty()) << p.report;
}

// An unknown entry drawn after the fill: each piece at its item's place in the disc's item
// table, less the sprite's own item's place (the second ability is a known entry's only).
TEST(GameDataClosureMemoEntry, AnEntrysPiecesAreDrawnAtTheirItemsPlacesRelativeToTheSprite) {
  closure_relocate();
  ASSERT_EQ(closure().located.count("kx_gamedata_menu_item"), 1u);
  const uint8_t* items = closure().data.data() + (closure().located.at("kx_gamedata_menu_item") - closure().data_lo);
  auto place = [&](int32_t id, int axis) {
    const uint8_t* p = items + 28 * size_t(id) + 2 + 2 * axis;
    return s32(s16(uint16_t(p[0] << 8 | p[1])));
  };
  const std::vector<int32_t> ids = first_ids(lookups_of("pdaMemoEntryDraw"));
  ASSERT_EQ(ids.size(), size_t(PDA_MEMO_ENTRY_PIECES));
  const s16 own = 1905;  // an item of the details window the drawing is called for
  // The memo's one entry, unknown, in console memory.
  const uint32_t list = 0x81700000;
  *kx_ptr<u16>(list) = u16(1 | PDA_MEMO_UNKNOWN);
  const u32 saved_ids = pdaMemoIds, saved_count = pdaMemoIdCount;
  pdaMemoIds = list;
  pdaMemoIdCount = 1;
  pdaSceneWork.currentIndex = 0;
  WindowWork window{};
  WinSprite sprite{};
  sprite.itemId = own;
  g_drawn.clear();
  g_recording = true;
  pdaMemoEntryDraw(&window, &sprite);
  g_recording = false;
  pdaMemoIds = saved_ids;
  pdaMemoIdCount = saved_count;
  const struct {
    const char* what;
    size_t piece;
  } pieces[] = {{"print 206", 0},   {"print 14113", 1}, {"print 14107", 3}, {"print 14106", 4},
                {"print 14110", 5}, {"sprite 93", 6},   {"sprite 93", 7}};
  ASSERT_EQ(g_drawn.size(), std::size(pieces));
  bool apart = false;  // the places differ, so that a piece at another's place shows
  for (size_t k = 0; k < g_drawn.size(); ++k) {
    SCOPED_TRACE(pieces[k].what);
    const int32_t id = ids[pieces[k].piece];
    EXPECT_EQ(g_drawn[k].what, pieces[k].what);
    EXPECT_EQ(g_drawn[k].x, place(id, 0) - place(own, 0));
    EXPECT_EQ(g_drawn[k].y, place(id, 1) - place(own, 1));
    apart = apart || g_drawn[k].x != g_drawn[0].x || g_drawn[k].y != g_drawn[0].y;
  }
  EXPECT_TRUE(apart);
}

}  // namespace
}  // namespace closure_memo_entry
