// The battle's, the battle modes' and the link screens' tables as a player's disc holds
// them, in the shapes known of the console's game, with invented values inside its ranges;
// and the calls their lookups make. Each decoy differs from its table in its last row only,
// by a value the console's game is known to rule out, so that a run starting inside the decoy reaches it.
#include "support/player_disc_facts.h"

namespace playerdisc {
namespace {

void put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
}
void put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(uint8_t(v >> 8));
  b.push_back(uint8_t(v));
}

// The AI's 553 add/sub records: a value between -200 and 200, the action name, prefix and
// name messages, four bytes nobody reads.
LaidTable addsub() {
  LaidTable t{"kx_gamedata_fight_ai_addsub", {}, {}};
  for (uint32_t k = 0; k < 553; ++k)
    for (std::vector<uint8_t>* rows : {&t.rows, &t.decoy}) {
      const int32_t value = rows == &t.decoy && k == 552 ? 201 : int32_t(k * 37 % 401) - 200;
      put32(*rows, uint32_t(value));
      put32(*rows, 60100 + k);
      put32(*rows, k % 3 == 0 ? 0 : 60700 + k);
      put32(*rows, 61100 + k);
      put32(*rows, 0x5A5A5A5A);
    }
  return t;
}

// The three fixed rules: levels, level total, party count, item mode, the two repeat
// permissions and six options, the two time limits and the sixty disabled-item bytes.
LaidTable rules() {
  struct Rule {
    uint16_t min, max, total, count;
    uint32_t items;
    uint8_t flags[8];
    int16_t battle, command;
  };
  const Rule rule[3] = {{1, 100, 600, 1, 0, {1, 1, 0, 0, 1, 0, 1, 1}, -30, -60},
                        {1, 50, 150, 3, 2, {0, 0, 1, 1, 0, 1, 0, 0}, 10, 60},
                        {30, 60, 180, 3, 1, {0, 1, 1, 0, 1, 1, 0, 1}, 20, 45}};
  LaidTable t{"menuRulePresets", {}, {}};
  for (uint32_t k = 0; k < 3; ++k)
    for (std::vector<uint8_t>* rows : {&t.rows, &t.decoy}) {
      const Rule& r = rule[k];
      put16(*rows, r.min), put16(*rows, r.max), put16(*rows, r.total), put16(*rows, r.count);
      put32(*rows, rows == &t.decoy && k == 2 ? 3 : r.items);  // an item mode no rule has
      for (const uint8_t f : r.flags) rows->push_back(f);
      put16(*rows, uint16_t(r.battle)), put16(*rows, uint16_t(r.command));
      for (uint32_t i = 0; i < 60; ++i) rows->push_back(uint8_t((i + k) % 5 == 0 ? 1 : 0));
    }
  return t;
}

// The entry panels' per-position items and their party positions: the faces, held-item
// marks and nicknames of the four panels, each group's six items in position order.
LaidTable entry_positions() {
  LaidTable t{"menuBzEntryPositionTable", {}, {}};
  const uint32_t firsts[12] = {2932, 2963, 2994, 3025, 2944, 2975, 3006, 3037, 2950, 2981, 3012, 3043};
  for (uint32_t g = 0; g < 12; ++g)
    for (uint32_t p = 0; p < 6; ++p)
      for (std::vector<uint8_t>* rows : {&t.rows, &t.decoy}) {
        put32(*rows, firsts[g] + p);
        put32(*rows, rows == &t.decoy && g == 11 && p == 5 ? 6 : p);  // a seventh party position
      }
  return t;
}

// The key-code grid: the nine species the sample items stand for, row by row.
LaidTable key_code_grid() {
  LaidTable t{"tbxKeyCodeGrid", {}, {}};
  const uint16_t species[9] = {153, 156, 159, 185, 200, 287, 243, 244, 245};
  for (uint32_t k = 0; k < 9; ++k) {
    put16(t.rows, species[k]);
    put16(t.decoy, k == 8 ? 288 : species[k]);  // a species no sample stands for
  }
  return t;
}

}  // namespace

std::vector<LaidTable> battle_laid_tables() { return {addsub(), rules(), entry_positions(), key_code_grid()}; }

// The character-name lookup logs an index beyond the table's count and answers 0; the
// mountain's return to the battle-mode rooms fetches the section it stores the position in,
// and the fight's set-up first fetches the encounter record.
std::vector<FunctionCalls> battle_function_calls() {
  return {// The battle's set-up: the resumed room's check, with the debug menu closed and
          // disabled; the debug menu's state saved, the menu closed and disabled; the ring
          // cleared, the sequences set up, the scene mode read; the opening and the two
          // trainers' entrances flowed and displayed; the main thread created in the room's
          // group. Its log line's call comes first.
          {"_fightInitialize",
           {"fn_800FF548", "dbgMenuClose", "dbgMenuSetEnable", "dbgMenuGetEnable", "dbgMenuClose", "dbgMenuSetEnable",
            "fightActionFifoInit", "wazaSequenceSysInit", "KXscene_GetMode", "fightActionCreateAndFlowFifo",
            "fightActionCreateAndFlowFifo", "fightActionCreateAndFlowFifo", "fightActionDispFifoAll",
            "floorGetCurrentContext", "KXthreadCreate"},
           true},
          // The battle's tear-down closes the open menus of the battle's menu list before it
          // logs: that list's address (words of their own here) is the first it forms.
          {"_fightFinalize", {}, false, "_fightFinalize: the menu list's own words"},
          // The room's entry registers the jobs of its kind: the field room's entry, update
          // and leave, the battle room's set-up, per-frame update and tear-down, the move
          // viewer's three; then the main thread's start.
          {"floorResolveEntryPosition",
           {},
           false,
           "",
           false,
           {"_floorInitialize", "_floorUpdate", "fn_801139BC", "_fightInitialize", "fn_801EF488", "_fightFinalize",
            "_wazaViewerInitialize", "_wazaViewerUpdate", "_wazaViewerFinalize", "floorStartMainThread"}},
          // The move viewer's set-up logs words of its own, so that a count one function off
          // takes them and not the battle's tear-down line.
          {"_wazaViewerInitialize", {}, false, "_wazaViewerInitialize: a viewer's own words", true},
          {"charNameBiosGetNameID", {"KXlogWrite"}},
          {"menuBZBattleReturnToMenuRoom", {"fn_8006B5A8"}},
          {"menuBZBattleSetupFight", {"fightEncountDataBiosGetPtr"}},
          // The substitute's effect: the weather and the new owner, the user's part and the
          // new owner's loaded, the user's part played to its end, the owner swapped in the
          // grid and the grid placed again, the new owner's part played, the old owner freed.
          {"fightWazaWzxTypeFuncMigawari",
           {"fightFloorGetNowTenkouDataId", "fightOutVexlornCreateSequence", "fightOutVexlornLoadWazaEffect",
            "fightOutVexlornLoadWazaEffect", "fightOutVexlornWazaEffect", "battleGridReplaceVexlorn",
            "battleGridUpdate", "fightOutVexlornWazaEffect", "wazaSequenceOwnerFree"},
           true},
          // A part played with its status window opens the window and closes it after.
          {"fightOutVexlornWazaEffect",
           {"menuOpenCustom", "menuCloseCustom"},
           false,
           "fightOutVexlornWazaEffect: a part's own words"}};
}

}  // namespace playerdisc
