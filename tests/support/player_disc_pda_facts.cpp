// The player's disc facts of the strategy memo's entry drawing: it prints the entry's name,
// abilities, height, weight and category and shows its type icons, each at its item's place
// relative to the sprite, looking each piece's item up by the id its code holds; a known and
// an unknown entry take two branches, both looking up the pieces they draw. The list
// drawing looks its own rows' items up in the same way, by ids of its own.
// The snag list's window: its items by the ids the description gives, the rows drawn by
// the handler it names and the bars, arrows and the pieces that only fade with the list by
// handlers it does not name; the window's cursor callback, which it does not name either.
// The PDA top screen's items, each with the top screen's sprite callback.
#include "support/player_disc_facts.h"

namespace playerdisc {

std::vector<ItemLookups> item_lookups() {
  return {
      // The name first, beside the sprite's own item; then the first and second ability,
      // height, weight, category and the two type icons (an unknown entry has no second
      // ability to place); the message of the name (206) goes to the printing.
      {"pdaMemoEntryDraw",
       "menuItemBiosGetPtr",
       {kOwnItem, 1906},
       {1907, 1908, 1909, 1910, 1911, 1912, 1913},
       {1907, 1909, 1910, 1911, 1912, 1913},
       206,
       // The details window's item the drawing is called for, then its pieces' places.
       {{1905, 16, 40},
        {1906, 136, 52},
        {1907, 136, 96},
        {1908, 136, 122},
        {1909, 160, 150},
        {1910, 300, 150},
        {1911, 136, 178},
        {1912, 320, 52},
        {1913, 372, 52}}},
      // The list's rows by items of their own: as many lookups, of ids no piece takes.
      {"pdaMemoListDraw", "menuItemBiosGetPtr", {kOwnItem, 1926}, {1927, 1928, 1929, 1930, 1931, 1932, 1933}, {}, 231},
  };
}

std::vector<MenuItems> pda_menu_items() {
  // The snag list's window (menu 50, the one its run waits on): a frame of the disc's own
  // without a handler, then the list's pieces, each item by its id: a piece that only takes
  // the list's alpha, the rows (what the cursor rests on, so that the list's keys run),
  // another alpha-only piece, the up and down arrows, the scroll bar (its top and travel),
  // the cursor bar (its first row), the second rows item and the third alpha-only piece.
  return {{50,
           {"", "?", "pdaSnagListDrawDetail", "?", "?", "?", "?", "?", "pdaSnagListDrawDetail", "?"},
           {2},
           {-1, 738, 739, 740, 731, 733, 735, 737, 763, 773},
           {{0, 0, 560, 300},
            {0, 0, 560, 24},
            {60, 40, 480, 240},
            {0, 280, 560, 20},
            {548, 34, 12, 8},
            {548, 282, 12, 8},
            {552, 44, 6, 230},
            {40, 40, 500, 24},
            {60, 40, 480, 240},
            {0, 0, 560, 4}}}};
}

std::vector<SlotFact> pda_slot_facts() {
  const char kItems[] = "kx_gamedata_menu_item";
  return {
      // The snag list's window takes its keys through a cursor callback of its own.
      {"kx_gamedata_menu_data", 50, 50, kMenuCursor, "?"},
      // The PDA top screen's items, each placed and drawn by the screen's sprite callback,
      // which runs the placement first for every one of them: the pieces that slide down with
      // the screen, the labels, the trainer panel's pieces that slide in from the right, the
      // rank icon, the highlights, the rings' places, the pulsing pieces, the pieces that fade
      // in, two hidden ones, the panel's counts and id number, the rings' other places and the
      // choice's description.
      {kItems, 1074, 1082, kItemDraw, "pdaTrainerDataDraw"},
      {kItems, 1757, 1757, kItemDraw, "pdaTrainerDataDraw"},
      {kItems, 1760, 1784, kItemDraw, "pdaTrainerDataDraw"},
      {kItems, 1873, 1880, kItemDraw, "pdaTrainerDataDraw"},
      {kItems, 1885, 1893, kItemDraw, "pdaTrainerDataDraw"},
      {kItems, 1911, 1911, kItemDraw, "pdaTrainerDataDraw"},
  };
}

}  // namespace playerdisc
