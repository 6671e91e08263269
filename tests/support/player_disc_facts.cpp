#include "support/player_disc_facts.h"

#include <utility>

namespace playerdisc {
namespace {

void put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
}

// The effort table: six pairs, a creature's effort field (141 to 146) and the defeated
// species' yield field (10 to 15), stat by stat in the records' own order.
LaidTable effort() {
  LaidTable t{"vexlorn_effort_data", {}, {}};
  for (uint32_t k = 0; k < 6; ++k) {
    put32(t.rows, 141 + k);
    put32(t.rows, 10 + k);
    put32(t.decoy, 141 + k);
    put32(t.decoy, k == 5 ? 16 : 10 + k);  // a yield field no species has
  }
  return t;
}

}  // namespace

const std::vector<LaidTable>& laid_tables() {
  static const std::vector<LaidTable> all = [] {
    std::vector<LaidTable> t = {effort()};
    for (LaidTable& m : menu_laid_tables()) t.push_back(std::move(m));
    for (LaidTable& b : battle_laid_tables()) t.push_back(std::move(b));
    for (LaidTable& c : cry_laid_tables()) t.push_back(std::move(c));
    return t;
  }();
  return all;
}

const std::vector<FunctionCalls>& function_calls() {
  // The battle-mode windows' sequence routine starts each item's slide on its sprite.
  static const std::vector<FunctionCalls> all = [] {
    std::vector<FunctionCalls> f = {{"menuTaisenSetSequence", {"fn_801081F8"}}};
    for (FunctionCalls& m : menu_function_calls()) f.push_back(std::move(m));
    for (FunctionCalls& b : battle_function_calls()) f.push_back(std::move(b));
    for (FunctionCalls& l : link_function_calls()) f.push_back(std::move(l));
    for (FunctionCalls& l : field_function_calls()) f.push_back(std::move(l));
    for (FunctionCalls& p : pda_function_calls()) f.push_back(std::move(p));
    for (FunctionCalls& v : viewer_function_calls()) f.push_back(std::move(v));
    return f;
  }();
  return all;
}

namespace {

const char kMenus[] = "kx_gamedata_menu_data", kItems[] = "kx_gamedata_menu_item";

// A menu's callbacks (empty: none named for that slot).
void menu(std::vector<SlotFact>& out, uint32_t first, uint32_t last, const char* cursor, const char* button,
          const char* tick, const char* draw = "") {
  const std::pair<uint32_t, const char*> slots[] = {
      {kMenuCursor, cursor}, {kMenuButton, button}, {kMenuTick, tick}, {kMenuDraw, draw}};
  for (const auto& [offset, handler] : slots)
    if (handler[0] != '\0') out.push_back({kMenus, first, last, offset, handler});
}
// Items' drawing handler.
void items(std::vector<SlotFact>& out, uint32_t first, uint32_t last, const char* draw) {
  out.push_back({kItems, first, last, kItemDraw, draw});
}

std::vector<SlotFact> screens() {
  std::vector<SlotFact> f;
  // Sub-menus and small dialogs: the choice list, the number input, the quantity menus, the
  // bag item's action menu and the level-up panel.
  menu(f, 231, 231, "fn_80012E18", "", "fn_80012D20", "fn_80012B94");
  menu(f, 2, 2, "menuPanelCursorDecimalInput", "", "");
  menu(f, 91, 94, "fn_80014574", "", "menuPocket2NumCtrl");
  menu(f, 90, 90, "fn_80014E50", "", "fn_80014F48");
  menu(f, 81, 81, "", "", "menuPanelCtrlLvUp");
  menu(f, 263, 263, "", "", "menuPanelCtrlLvUp");
  items(f, 146, 152, "fn_8001329C");
  items(f, 725, 727, "fn_8001DFA8");
  items(f, 929, 937, "fn_8001DFA8");
  // The message windows and the windows' decoration.
  for (const uint32_t m : {15u, 16u, 64u, 80u, 230u, 232u, 233u, 268u}) menu(f, m, m, "", "winMsgButton", "winMsgCtrl");
  for (const uint32_t i : {102u, 103u, 116u, 129u}) items(f, i, i, "winMsgDraw");
  items(f, 104, 107, "fn_80105634");
  items(f, 117, 120, "fn_80105634");
  items(f, 130, 131, "fn_80105634");
  // The field pause menu in its two forms.
  menu(f, 65, 65, "", "", "fn_8000D3AC");
  menu(f, 265, 265, "", "", "fn_8000D3AC");
  items(f, 101, 101, "fn_8000D298");
  items(f, 3504, 3506, "fn_8000D298");
  // The title's top menu items.
  items(f, 2318, 2318, "titleDrawContinueInfo");
  items(f, 2322, 2327, "titleDrawContinueInfo");
  for (const uint32_t i : {717u, 721u, 722u}) items(f, i, i, "titleDrawContinueInfo");
  // The battle's command menus, status panels, ball rows and timers.
  menu(f, 75, 75, "", "", "menuFightMainCtrl");
  items(f, 180, 180, "menuFightDrawCmdMsg");
  menu(f, 76, 76, "", "menuFightWazaButton", "menuFightWazaCtrl");
  menu(f, 251, 251, "", "menuFightButtonSecretKousan", "");
  menu(f, 255, 255, "", "", "menuFightCtrlTarget");
  items(f, 4696, 4699, "menuFightDrawTargetCursor");
  menu(f, 69, 74, "", "", "fn_800129A8");
  // Every item of the panel menus draws through the panel's one callback, but for the six
  // the panel's sprite gate draws.
  items(f, 153, 174, "fn_80011EA4");
  items(f, 1330, 1343, "fn_80011EA4");
  for (const uint32_t i : {153u, 164u, 1332u, 1334u, 1340u, 1342u}) items(f, i, i, "fn_80012858");
  menu(f, 241, 244, "", "", "menuFightCtrlBall");
  items(f, 4522, 4545, "menuFightDrawBall");
  menu(f, 266, 267, "", "", "menuFightCtrlTimer");
  items(f, 4780, 4783, "menuFightDrawTimer");
  // The secret battle menus.
  menu(f, 246, 246, "", "menuFightButtonSecretMain", "menuFightCtrlSecretMain");
  items(f, 4557, 4557, "menuFightDrawCmdMsg");
  menu(f, 247, 247, "", "menuFightButtonSecretWazaTop", "menuFightCtrlSecretWazaTop");
  items(f, 4568, 4568, "menuFightDrawCmdMsg");
  menu(f, 248, 248, "", "menuFightButtonSecretVexlornTop", "menuFightCtrlSecretVexlornTop");
  items(f, 4569, 4589, "menuFightDrawSecretWazaSelect");
  items(f, 4596, 4607, "menuFightDrawSecretWazaDoc");
  items(f, 4629, 4652, "menuFightDrawSecretVexlorn");
  items(f, 4661, 4686, "menuFightDrawSecretVexlornStatus");
  menu(f, 260, 260, "", "menuFightButtonTargetSecret", "");
  items(f, 4700, 4702, "menuFightDrawTargetSecret");
  items(f, 4798, 4798, "menuFightDrawTargetSecret");
  items(f, 4558, 4567, "menuFightDrawSecretSelect");
  // Name entry: the letter grid, the backdrop and the preset list, and their items.
  menu(f, 110, 110, "menuNameEntryCursor", "menuNameEntryButton", "menuNameEntryCtrl");
  menu(f, 111, 111, "", "", "menuNameEntryBackCtrl");
  menu(f, 112, 112, "", "menuNameEntrySelectButton", "menuNameEntrySelectCtrl");
  items(f, 1039, 1039, "menuNameEntryDraw50Text");
  items(f, 1022, 1022, "menuNameEntryDraw50Cursor");
  items(f, 1034, 1034, "fn_8002730C");
  items(f, 1035, 1035, "fn_8002717C");
  items(f, 1036, 1036, "fn_80026FEC");
  items(f, 1040, 1040, "fn_800268F0");
  items(f, 1059, 1059, "fn_80026B44");
  items(f, 4817, 4817, "fn_80026D98");
  items(f, 1033, 1033, "fn_80026740");
  items(f, 1058, 1058, "fn_800267D0");
  items(f, 4816, 4816, "fn_80026860");
  items(f, 1023, 1027, "fn_80026680");
  items(f, 1045, 1049, "fn_800266C0");
  items(f, 4801, 4805, "fn_80026700");
  items(f, 1028, 1032, "fn_800265C0");
  items(f, 4799, 4800, "fn_800265C0");
  items(f, 1050, 1057, "fn_80026600");
  items(f, 4806, 4815, "fn_80026640");
  items(f, 1037, 1037, "fn_8002651C");
  items(f, 1038, 1038, "fn_80026478");
  items(f, 1041, 1041, "menuNameEntryDrawXButtonText");
  items(f, 1042, 1042, "fn_800277B8");
  items(f, 1043, 1043, "fn_8002777C");
  items(f, 1044, 1044, "fn_80027740");
  items(f, 1007, 1007, "fn_8002641C");
  items(f, 1008, 1008, "fn_800263B0");
  items(f, 1009, 1009, "fn_80026390");
  items(f, 1010, 1010, "fn_80026370");
  items(f, 1006, 1006, "menuNameEntryDrawTitle");
  items(f, 3385, 3385, "menuNameEntryBackDrawHumanModel");
  items(f, 3386, 3386, "menuNameEntryBackDrawVexlornModel");
  items(f, 3387, 3387, "menuNameEntryBackDrawBall");
  // The creature status screen's tabs and its ribbon page.
  menu(f, 83, 83, "fn_80096FA0", "menuVexlornStatusButton", "fn_800973EC");
  menu(f, 88, 88, "", "", "menuVexlornStatusCtrlRibbon");
  // The party window and its panes, the move light panel.
  menu(f, 99, 99, "menuVexlornCursor", "menuVexlornButton", "menuVexlornCtrl");
  items(f, 943, 943, "menuVexlornDrawHelp");
  items(f, 950, 971, "menuVexlornDrawItem");
  items(f, 1346, 1351, "menuVexlornDrawItem");
  menu(f, 66, 66, "", "", "fn_800199F4");
  // The bag screen, its scent list.
  menu(f, 89, 89, "fn_80017028", "fn_80017764", "fn_80017A0C");
  items(f, 506, 508, "fn_80016F14");
  items(f, 509, 509, "menuPocketDrawMarqueeFrame");
  items(f, 510, 510, "fn_800161B0");
  items(f, 511, 514, "fn_8001793C");
  items(f, 521, 522, "fn_8001793C");
  items(f, 537, 542, "fn_8001793C");
  items(f, 544, 545, "fn_8001793C");
  items(f, 515, 520, "fn_80017790");
  items(f, 523, 528, "fn_80017990");
  items(f, 529, 529, "fn_800164D0");
  items(f, 530, 530, "fn_80016618");
  items(f, 531, 531, "fn_800166BC");
  items(f, 532, 532, "fn_80016348");
  items(f, 533, 533, "fn_800178EC");
  items(f, 534, 534, "fn_80017914");
  items(f, 535, 535, "menuPocket2PrintMoney");
  items(f, 543, 543, "fn_80015050");
  menu(f, 95, 95, "fn_800195E0", "", "fn_80019680");
  items(f, 620, 620, "fn_800194E4");
  items(f, 624, 628, "fn_800194E4");
  items(f, 621, 623, "fn_800194D0");
  items(f, 629, 632, "fn_800192A8");
  for (const uint32_t i : {633u, 635u, 637u, 639u}) items(f, i, i, "fn_80019204");
  for (const uint32_t i : {634u, 636u, 638u, 640u}) items(f, i, i, "fn_80019118");
  // The shop's list and quantity windows.
  menu(f, 96, 96, "fn_8002BE08", "fn_8002C014", "menuShopCtrl");
  menu(f, 97, 97, "fn_8002A618", "", "menuShopNumCtrl");
  items(f, 642, 644, "fn_8002BCE8");
  items(f, 645, 645, "menuShopDrawMarqueeFrame");
  items(f, 646, 646, "menuShopDrawListText");
  items(f, 647, 652, "fn_8002AB00");
  items(f, 660, 667, "fn_8002AB00");
  items(f, 653, 653, "fn_8002B0BC");
  items(f, 654, 654, "fn_8002B134");
  items(f, 655, 655, "fn_8002B40C");
  items(f, 656, 657, "fn_8002AE44");
  items(f, 658, 658, "menuShopDrawMoneyText");
  items(f, 668, 668, "fn_8002B088");
  items(f, 670, 670, "fn_8002AE68");
  items(f, 671, 678, "fn_8002AE9C");
  items(f, 679, 679, "fn_8002AEF8");
  items(f, 680, 680, "fn_8002B03C");
  items(f, 681, 684, "fn_8002AB40");
  items(f, 687, 690, "fn_8002A3D4");
  items(f, 691, 694, "fn_8002A5B0");
  items(f, 695, 695, "menuShopNumDrawPriceText");
  items(f, 696, 697, "menuShopNumDrawBuyNum");
  // The PC item storage's top menu and list, the box select menu and the box marks.
  menu(f, 36, 36, "", "", "fn_80039128");
  items(f, 877, 880, "itemStorageMenuCB");
  items(f, 883, 886, "itemStorageMenuCB");
  menu(f, 37, 37, "itemStorageListKey", "itemStorageListButtonCB", "itemStorageListSeq");
  menu(f, 163, 163, "pcBoxBoxSelectKey", "", "");
  menu(f, 157, 157, "", "fn_8005D6A8", "");
  menu(f, 155, 155, "", "menuBrekkatonBattleMessageButtonCB", "");
  for (SlotFact& m : menu_slot_facts()) f.push_back(std::move(m));
  for (SlotFact& p : pda_slot_facts()) f.push_back(std::move(p));
  for (SlotFact& m : screen_slot_facts()) f.push_back(std::move(m));
  for (SlotFact& b : box_slot_facts()) f.push_back(std::move(b));
  return f;
}

}  // namespace

const std::vector<SlotFact>& slot_facts() {
  static const std::vector<SlotFact> all = screens();
  return all;
}

namespace {

// The action menu's places: the row slots' glows 0-4, highlights 5-9 and labels 10-14, the
// layout pieces 15-22 (a back and a frame that shrink with the panel, item 547, a title bar,
// an edge, a shadow that shrinks too, two corner pieces).
constexpr size_t kActionGlow = 0, kActionHighlight = 5, kActionLabel = 10, kActionLayout = 15;
constexpr ItemBox kActionPieces[8] = {{0, 0, 210, 170}, {10, 8, 28, 28},  {0, 0, 210, 170}, {0, 0, 210, 20},
                                      {0, 168, 210, 4}, {6, 6, 210, 170}, {196, 0, 14, 14}, {196, 150, 14, 14}};
constexpr bool kActionShrinks[8] = {true, false, true, false, false, true, false, false};

MenuItems action_menu() {
  MenuItems m{90, {}};
  for (size_t k = 0; k < 5; ++k) m.draws.push_back("fn_80014AE4");
  for (size_t k = 0; k < 5; ++k) m.draws.push_back("fn_80014BA0");
  for (size_t k = 0; k < 5; ++k) m.draws.push_back("fn_80014C38");
  for (size_t k = 0; k < 8; ++k) m.draws.push_back("fn_80014D1C");
  m.ids.assign(m.draws.size(), -1);
  m.ids[kActionLayout + 1] = 547;
  m.boxes.assign(kActionLayout, ItemBox{});
  for (const ItemBox& b : kActionPieces) m.boxes.push_back(b);
  for (size_t k = 0; k < 5; ++k) m.selectable.push_back(kActionLabel + k);
  return m;
}

}  // namespace

const std::vector<StandardKeys>& standard_keys() {
  // The move light panel hands back the row chosen, the bag item's action menu the action
  // chosen, or a cancel; the quantity menus the count chosen; the snag list's window a
  // confirm or a cancel.
  static const std::vector<StandardKeys> all = {{66, 66, true}, {90, 90}, {91, 94}, {50, 50}};
  return all;
}

const std::vector<ChainedIds>& chained_ids() {
  static const std::vector<ChainedIds> all = [] {
    std::vector<ChainedIds> t;
    // The action menu's three lists of its row slots' items, and its layout: each piece's
    // id, its resting y and height (as its item's box holds them) and whether it shrinks.
    const std::pair<const char*, size_t> rows[] = {{"menuActionGlowItems", kActionGlow},
                                                   {"menuActionHighlightItems", kActionHighlight},
                                                   {"menuActionLabelItems", kActionLabel}};
    for (const auto& [table, first] : rows) {
      ChainedIds c{table, 90, 4, {}};
      for (size_t k = 0; k < 5; ++k) c.rows.push_back({first + k, {}});
      t.push_back(std::move(c));
    }
    ChainedIds layout{"menuActionLayout", 90, 12, {}};
    for (size_t k = 0; k < 8; ++k) {
      const ItemBox& b = kActionPieces[k];
      std::vector<uint8_t> tail = {uint8_t(uint16_t(b.y) >> 8), uint8_t(b.y), uint8_t(uint16_t(b.h) >> 8),
                                   uint8_t(b.h)};
      put32(tail, kActionShrinks[k] ? 1 : 0);
      layout.rows.push_back({kActionLayout + k, tail});
    }
    t.push_back(std::move(layout));
    for (ChainedIds& p : party_chained_ids()) t.push_back(std::move(p));
    return t;
  }();
  return all;
}

const std::vector<CountedIds>& counted_ids() {
  static const std::vector<CountedIds> all = [] {
    // The quantity menus' layout rows: each menu's digits, leftmost first, each the item that
    // shows it and the two that mark it, from its chain (a frame, the digits, their markers
    // two by two, the total, two tinted pieces). The rows stand in an order of their own,
    // menu 93's first, so that only a reader that takes a menu's row by its id reads its
    // digits.
    CountedIds layouts{"menuQuantityLayouts", 4, 8, {}};
    for (const uint32_t menu : {93u, 91u, 94u, 92u}) {
      const size_t digits = menu == 91 || menu == 93 ? 2 : 3;
      CountedIds::Row row{menu, menu, {}};
      for (size_t j = 0; j < digits; ++j) row.entries.push_back({1 + j, 1 + digits + 2 * j, 2 + digits + 2 * j});
      layouts.rows.push_back(std::move(row));
    }
    return std::vector<CountedIds>{layouts};
  }();
  return all;
}

const std::vector<MenuItems>& menu_items() {
  static const std::vector<MenuItems> all = [] {
    std::vector<MenuItems> m;
    // The bag item's action menu: five row slots, each with a glow, a highlight and a label
    // item (the labels what the cursor rests on), then the panel's eight layout pieces, item
    // 547 among them, in their boxes.
    m.push_back(action_menu());
    // The quantity menus (91 and 93 of two digits, 92 and 94 of three): a frame without a
    // handler, the digits (what the cursor rests on), two markers a digit, the total price
    // and the tinted parts.
    for (uint32_t q = 91; q <= 94; ++q) {
      const uint32_t digits = q == 91 || q == 93 ? 2 : 3;
      MenuItems items{q, {""}};
      for (uint32_t k = 0; k < digits; ++k) {
        items.draws.push_back("menuPocket2PrintNumMenu");
        items.selectable.push_back(1 + k);  // the digits are what the cursor rests on
      }
      for (uint32_t k = 0; k < 2 * digits; ++k) items.draws.push_back("fn_80014234");
      items.draws.push_back("menuPocket2PrintPrice");
      for (uint32_t k = 0; k < 2; ++k) items.draws.push_back("fn_80014550");
      m.push_back(std::move(items));
    }
    // The item storage list: its frame (no handler), rows, cursor, pending mark, down and up
    // arrows, title and help line, in the order the description gives their drawing, drawn
    // by callbacks the console's game is not known to name, and a backdrop. The rows are
    // what the cursor rests on, so that the list's keys run.
    m.push_back({37, {"", "?", "?", "?", "?", "?", "?", "?", ""}, {1}});
    // The memo's list window, known by its items and not by its menu id (laid here as menu
    // 59, one the memo opens): a frame without a handler, item 797 and the names (both
    // drawn by the list's handler), the scroll bar with its top and travel, the down and the
    // up arrow, drawn by callbacks the console's game is not known to name, then item 798.
    // Before it, as menu 57, a window of the same shape without item 797: the list's handler
    // at an item of the disc's own, then three other handlers of the memo's.
    m.push_back({57, {"", "pdaMemoListDraw", "pdaMemoMarksDraw", "pdaMemoEntryDraw", "pdaMemoSearchDraw"}});
    m.push_back({59,
                 {"", "pdaMemoListDraw", "pdaMemoListDraw", "?", "?", "?", "pdaMemoListDraw"},
                 {},
                 {-1, 797, -1, -1, -1, -1, 798},
                 {{}, {}, {24, 40, 320, 243}, {600, 60, 8, 120}, {596, 300, 16, 12}, {596, 30, 16, 12}}});
    for (MenuItems& p : pda_menu_items()) m.push_back(std::move(p));
    // The box-mark menu's four mark sprites.
    m.push_back({157, {"fn_8005D4AC", "fn_8005D4F4", "fn_8005D53C", "fn_8005D584"}});
    // The world map: its map picture (no handler), the target's and the current place's
    // pictures, the cursor's origin, four corner markers, two guide lines, the sprites of
    // destinations 8 down to 1 (each shown only while its destination's flag reads true),
    // the two labels, the information text (the one handler named without an address) and
    // two empty ones.
    m.push_back({189,
                 {"",
                  "fn_80024A2C",
                  "fn_80024BA4",
                  "fn_80024CDC",
                  "fn_80024DBC",
                  "fn_80024F2C",
                  "fn_8002509C",
                  "fn_8002520C",
                  "fn_8002537C",
                  "fn_80025490",
                  "fn_80024438",
                  "fn_80024484",
                  "fn_800244D0",
                  "fn_8002451C",
                  "fn_80024568",
                  "fn_800245B4",
                  "fn_80024600",
                  "fn_8002464C",
                  "fn_8002469C",
                  "fn_800246CC",
                  "wmapDrawInfo",
                  "fn_80024698",
                  "fn_80025A7C"}});
    for (MenuItems& p : party_menu_items()) m.push_back(std::move(p));
    for (MenuItems& b : box_menu_items()) m.push_back(std::move(b));
    return m;
  }();
  return all;
}

}  // namespace playerdisc
