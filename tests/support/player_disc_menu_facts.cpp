// The creatures' and items' records', the menus', the PDA's and the messages' tables as a
// player's disc holds them, in the shapes known of the console's game, with invented values
// inside its ranges; and the calls their readers make. Each decoy differs from its table by
// a value the description rules out.
#include "support/player_disc_facts.h"

namespace playerdisc {
namespace {

void put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(uint8_t(v >> 8));
  b.push_back(uint8_t(v));
}

// The pick-up table: ten pairs of item id and the threshold the roll (0 to 99) is held
// against, rising to 100; a zero item finds nothing. The decoy's last threshold lies past
// any roll's reach.
LaidTable pick_up() {
  LaidTable t{"vexlorn_monohiroi_data", {}, {}};
  const uint16_t pairs[10][2] = {{0, 30},  {13, 40}, {17, 50}, {20, 60}, {21, 70},
                                 {22, 80}, {26, 90}, {27, 95}, {28, 99}, {29, 100}};
  for (uint32_t k = 0; k < 10; ++k) {
    put16(t.rows, pairs[k][0]);
    put16(t.rows, pairs[k][1]);
    put16(t.decoy, pairs[k][0]);
    put16(t.decoy, k == 9 ? 101 : pairs[k][1]);
  }
  return t;
}

}  // namespace

std::vector<LaidTable> menu_laid_tables() { return {pick_up()}; }

std::vector<SlotFact> menu_slot_facts() {
  return {
      // The PC screen's lit bar follows the cursor.
      {"kx_gamedata_menu_item", 852, 852, kItemDraw, "fn_80038170"},
  };
}

std::vector<FunctionCalls> menu_function_calls() {
  return {
      // The dark-point change checks the stroking item's record, its kind and its effect
      // value.
      {"vexlornAddDpFormVexlornDpFilterId", {"itemDataBiosGetPtr", "itemGetStatus", "itemGetStatus"}},
      // The wheel's orbit step places the icon by the sine and cosine of its angle.
      {"pdaUpdateOrbitSprite", {"sinf", "cosf"}},
      // The status sprite lookup reads the fainted field, then the condition's sprite id.
      {"menuVexlornGetStatusSprite", {"vexlornGetStatus", "vexlornGetJoutaiMenuSpriteId"}},
      // The face flag's lookup calls nothing but the log, for a key out of range.
      {"fn_8010C388", {"KXlogWrite"}, true},
      // Making a face the most recent slot looks its resource id up first, and releases the
      // evicted face's texture when every slot is used.
      {"fn_8010BD6C", {"_menuFaceBiosGetPtr", "fn_800F9210"}, true},
      {"fn_800F9210", {}, false, "fn_800F9210: a released entry's own words", true},
      // The PC menu: the sound's duck, the screen's reset, the frame windows, the choice
      // with its companions and the wheel, the companions' close, the reset, the storage of
      // creatures and of items; the save with the hero's model in its window; the wheel's
      // close, the sound back and the room's scripts ended.
      {"std024_dialogDisplayPCBoxMenu",
       {"soundDuck",
        "pcMenuResetScreen",
        "menuOpen",
        "menuOpen",
        "menuOpen",
        "menuOpen",
        "menuOpen",
        "menuOpen",
        "menuOpen",
        "menuOpen",
        "menuOpen",
        "menuOpen",
        "menuOpen",
        "menuCloseCustom",
        "pcMenuResetScreen",
        "pcBoxStorageMain",
        "itemStorageRun",
        "menuItemBiosGetPtr",
        "menuModelInit",
        "menuVexlornModelRequestById",
        "peopleInfoBiosGetPtr",
        "fn_8018F4C8",
        "menuModelSetMotion",
        "pcMenuSave",
        "menuModelTerm",
        "menuCloseCustom",
        "soundUnduck",
        "floorBattleEndTerminateScripts"},
       true},
      // The save's neighbours of the set-up and the tear-down, and the eviction's release
      // after the lookup, log lines of their own.
      {"menuVexlornModelRequestById", {}, false, "menuVexlornModelRequestById: a request's own words", true},
      {"pcMenuSave", {}, false, "pcMenuSave: the save's own words", true},
  };
}

}  // namespace playerdisc
