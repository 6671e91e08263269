// The exchange screen's states over the menu tests' tables, scripted pads on ports 1 and
// 2 (the handheld player's menus), and fakes of the handheld link, the card save task, the
// room and the evolution scene: what each state lets choose, refuses with which message,
// what the confirmation needs, and that a failed transfer leaves the save as it was.
#include "menu/exchange.h"

#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../records/records_fixture.h"
#include "kx/kx_input.h"
#include "kx/kx_texture.h"
#include "kx/kx_uses.h"
#include "menu/menu.h"
#include "menu/menu_data.h"
#include "menu/window.h"
#include "msg/msgctrl.h"
#include "records/evolution.h"
#include "records/savedata.h"
#include "records/vexlorn.h"
#include "records/vexlorn_data.h"
#include "evolution_fake.h"
#include "exchange_fakes.h"
#include "menu_fakes.h"
#include "menu_model_fakes.h"
#include "screen_fixture.h"
#include "title_fakes.h"

using namespace screentest;

namespace {

// The grid's items in slot order: 0 to 5 are the player's slots, 6 to 11 the handheld's, 12 the
// exit. The ids do not follow that order, so the tests go through this table; theirs(1), for one,
// is kGrid[7], item 4092.
constexpr int16_t kGrid[13] = {4101, 4098, 4100, 4097, 4099, 4096, 4095, 4092, 4094, 4091, 4093, 4090, 4089};
// The first two are hidden when the screen opens and the other eight shown. When the player gets
// ready, 4520 appears and 3995 goes, while 3993 belongs to the handheld's side.
constexpr int16_t kConfirmItems[10] = {4520, 4521, 3995, 3994, 4003, 4005, 3993, 3992, 4004, 4006};
constexpr uint16_t kPotion = 1, kImportant = 2, kNameless = 3, kStone = 4;

// A test sets tradeWork and both parties by hand, runs state functions as a flow through start,
// and steps it with scripted pads. What was decided is then read from tradeWork, the windows and
// the fakes' logs.
class Exchange : public Screen {
 protected:
  void SetUp() override {
    Screen::SetUp();
    tables.items.resize(4600);
    // The grid: the player's slots, the handheld player's, the exit, then the prompt.
    // The grid's cursor is sprite 1. The exit comes first in the chain (so the first slot
    // is not cursor 0) and sits below the slots, which stand in a column.
    tables.sprites.push_back({0x8000, 0, 0, 255, 0, 0, 10, 10, 0, 0});
    // The last argument names the next item and 0 ends the chain: 4089, then the slots 4101 to
    // 4090 at y 0 to 220, then the prompt 4274. Cursor numbers follow the chain, so the exit is
    // cursor 0.
    item(4089, 0x80, 240, kGrid[0]);
    for (int k = 0; k < 12; ++k) item(kGrid[k], 0x00, int16_t(20 * k), k == 11 ? 4274 : kGrid[k + 1]);
    for (int16_t id : kGrid) tables.items[size_t(id)].cursorSprite = 1;
    item(4274, 0x40, 300, 0);
    menu(217, 3, 1, 1, 4089);
    for (int k = 0; k < 10; ++k) {
      item(kConfirmItems[k], k == 9 ? 0x40 : 0x00, int16_t(20 * k), k == 9 ? 0 : kConfirmItems[k + 1]);
    }
    menu(219, 0, 0, 0, kConfirmItems[0]);
    item(4138, 0x80, 0, 4137);
    item(4137, 0xC0, 20, 0);
    menu(227, 1, 1, 1, 4138);
    install();
    std::vector<rectest::SpeciesSpec> species(152);
    for (auto& s : species) s.grow = 1;
    rectest::publish_species(species);
    // Each species has a face of its own.
    for (uint16_t id = 1; id < 152; ++id) {
      vexlornDataBiosSetFaceStatusFaceMenuSpriteId(vexlornDataBiosGetPtr(id), 0, id);
    }
    std::vector<rectest::ItemSpec> items(6);
    items[kImportant].important = 1;
    items[kNameless].name = 0;
    rectest::publish_items(items);
    // Assigning a fresh object drops queues, counters and failures an earlier test left; it also
    // clears on, which is why on is set afterwards.
    title_fakes() = TitleFakes{};
    title_fakes().on = true;
    exchange_fakes() = ExchangeFakes{};
    exchange_fakes().on = true;
    reset_model_fakes();
    lbl_8047AD40 = 0;  // the models earlier tests left
    KXtextureInit(16);
    memset(tradePartnerHero, 0, sizeof tradePartnerHero);
    tradeWork = TradeWork{};
    // -1 means no slot, since 0 is a valid one and is what the cleared struct would hold.
    tradeWork.chosenSlot = tradeWork.offeredSlot = tradeWork.receivedSlot = -1;
    backup_.assign(SAVEDATA_SIZE, 0);
  }
  // Undoes what reaches past one test: the fakes go back to the real calls, the evolution answer
  // is emptied and port 2's pad is cleared. The base class ends last, after what was built on it.
  void TearDown() override {
    evolution_answer() = nullptr;
    exchange_fakes().on = false;
    title_fakes().on = false;
    memset(&_inputPads[1], 0, sizeof _inputPads[1]);
    rectest::clear_items();
    rectest::clear_species();
    Screen::TearDown();
  }

  static Vexlorn* mine(int slot) { return heroBiosGetVexlornPtr(nullptr, uint32_t(slot)); }
  static Vexlorn* theirs(int slot) { return heroBiosGetVexlornPtr(tradePartnerHero, uint32_t(slot)); }
  // A valid creature (species 0: an empty slot) with 20 HP and a held item.
  static Vexlorn* make(Vexlorn* v, uint16_t species, uint16_t held = 0) {
    memset(v, 0, sizeof *v);
    if (species == 0) return v;
    v->vexlornDataId = species;
    v->rnd = 0x1000u + species;
    memset(v->attest, 1, sizeof v->attest);
    v->hp = 20;
    v->status[VEXLORN_STAT_MAXHP] = 20;
    v->itemDataId = held;
    v->dp = -100;
    return v;
  }
  // The handheld's pad on port 2 for one frame, then released.
  void press2(uint16_t pad) {
    InputPad& p = _inputPads[1];
    p.id = 2;
    p.status = 0;
    p.current.button = pad;
    step(0);
    p.current.button = 0;
    step(0);
  }
  // Presses A on port 1 until the flow ends (the reports wait for a key).
  ::testing::AssertionResult finish_with_a(int presses = 200) {
    for (int i = 0; i < presses && !finished(); ++i) press(kPadA);
    if (finished()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the flow did not end after " << presses << " presses of A";
  }
  // Closes the grid between cases and lets it go.
  void close_grid() {
    menuCloseCustom(217, 0, 0);
    for (int i = 0; i < 30 && windowSearchID(217) != nullptr; ++i) step(0);
  }
  static WinSprite* sprite(int menuId, int16_t item) { return windowSearchItemID(windowSearchID(menuId), item); }
  static bool shown(int menuId, int16_t item) {
    const WinSprite* s = sprite(menuId, item);
    return s != nullptr && winSpriteGetDisp(s) != 0;
  }
  static bool cursor_shown(int menuId) {
    const WindowWork* w = windowSearchID(menuId);
    const WinSprite* s = w != nullptr ? kx_ptr<WinSprite>(w->cursorSprites) : nullptr;
    return s != nullptr && winSpriteGetDisp(s) != 0;
  }
  static int index_of(const std::vector<std::string>& calls, const std::string& call) {
    for (size_t i = 0; i < calls.size(); ++i)
      if (calls[i] == call) return int(i);
    return -1;
  }
  // Watches a refusal while it shows: the prompt item's message and whether the grid's
  // cursor is shown, then lets it end.
  struct Shown {
    uint32_t message = 0;
    bool prompt = false, cursor = false;
  };
  // The message is gone once the flow ends, so it is read after five frames, while the refusal
  // still stands. Accepted cases come through here too, and their grid may already be closed,
  // hence the pointer test.
  Shown watch_refusal() {
    Shown s;
    for (int i = 0; i < 5; ++i) step(0);
    if (const WinSprite* p = sprite(217, 4274)) s.message = p->drawArg;
    s.prompt = shown(217, 4274);
    s.cursor = cursor_shown(217);
    EXPECT_TRUE(wait_finished(200));
    return s;
  }
  // Writes one entry of the species' evolution list. In these tests kind 5 needs only the trade,
  // kind 6 also the held item given as buff, and kind 0 leaves the entry without effect.
  void evolve_by_trade(uint16_t species, int entry, uint8_t kind, uint16_t buff, uint16_t into) {
    void* r = vexlornDataBiosGetPtr(species);
    vexlornDataBiosSetSinkaKind(r, uint32_t(entry), kind);
    vexlornDataBiosSetSinkaBuff(r, uint32_t(entry), buff);
    vexlornDataBiosSetSinkaVexlornDataId(r, uint32_t(entry), into);
  }
  // The evolution scene's answer: the record takes the new species.
  static void evolutions_succeed() {
    evolution_answer() = [](Vexlorn* record, u16 species, const EvolutionResult* result, u8 setMemo) {
      screen_fakes().calls.push_back("evolve " + std::to_string(record->vexlornDataId) + " into " +
                                     std::to_string(species) + " kind " + std::to_string(result->kind) + " memo " +
                                     std::to_string(setMemo));
      record->vexlornDataId = species;
      return s32(0);
    };
  }
  // Both parties for a whole trade: the player offers slot 1, the handheld gives slot 2.
  void trade_parties() {
    for (int i = 0; i < 6; ++i) {
      make(mine(i), 0);
      make(theirs(i), 0);
    }
    make(mine(0), 5);
    make(mine(1), 6, kPotion);
    make(theirs(0), 7);
    make(theirs(2), 8, kStone);
    tradeWork.offeredSlot = 1;
    tradeWork.receivedSlot = 2;
    tradeWork.running = 1;
  }
  // The states from the confirmation to the report, as the run loop calls them, with both
  // players ready at once and A answering the report.
  ::testing::AssertionResult run_trade() {
    start([this] {
      fn_8002E460(backup_.data());
      stateFunctionExChangeMain();
      stateFunctionEvolution();
      stateFunctionSaveReport(backup_.data());
    });
    exchange_fakes().words = {0, 0, 0x0001};
    step(0);
    step(kPadA);
    step(0);
    return finish_with_a();
  }
  // Every held item's count over both parties.
  static std::vector<int> held_counts() {
    std::vector<int> n(6, 0);
    for (int i = 0; i < 6; ++i) {
      for (Vexlorn* v : {mine(i), theirs(i)}) {
        if (v->vexlornDataId != 0 && v->itemDataId < n.size()) ++n[v->itemDataId];
      }
    }
    return n;
  }

  std::vector<uint8_t> backup_;
};

// From item 4101 the first Down goes to 4098 and the second skips 4100, whose creature lacks its
// event flag, to 4097, so A chooses slot 3. A choice leads to state 3; cancel leaves slot -1 and
// leads to state 4.
TEST_F(Exchange, TheOfferGridLetsThePlayerChooseOnlyEligibleCreaturesFromTheFirstSlot) {
  struct Case {
    const char* what;
    std::vector<uint16_t> pads;
    int slot, next;
  };
  const Case cases[] = {
      {"two down past the event creature", {kPadDown, kPadDown, kPadA}, 3, 3},
      {"the first slot", {kPadA}, 0, 3},
      {"cancel", {kPadB}, -1, 4},
  };
  make(mine(0), 1);
  make(mine(1), 2);
  make(mine(2), 151);  // only an event gives it, and this one lacks the flag
  make(mine(3), 151)->eventGetFlag = 1;
  make(theirs(0), 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The state uses the reset once and clears it, so every case has to ask again.
    tradeWork.resetCursor = 1;
    start([] { fn_8002FC58(); });
    ASSERT_TRUE(wait_ready(217));
    // Slots 0, 1 and 3 and the exit. Empty slots are off, and so is the handheld's whole half,
    // although theirs(0) holds a creature.
    const uint8_t expected[13] = {1, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    for (int k = 0; k < 13; ++k) EXPECT_EQ(menuItemBiosGetSelectFlag(kGrid[k]), expected[k]) << "item " << kGrid[k];
    EXPECT_EQ(menuGetCursorItemID(217), 4101);
    EXPECT_EQ(tradeWork.resetCursor, 0);
    ASSERT_NE(sprite(217, 4274), nullptr);
    EXPECT_EQ(sprite(217, 4274)->drawArg, 17369u);
    EXPECT_TRUE(shown(217, 4274));
    for (uint16_t pad : c.pads) press(pad);
    ASSERT_TRUE(wait_finished());
    EXPECT_EQ(tradeWork.chosenSlot, c.slot);
    EXPECT_EQ(tradeWork.nextState, c.next);
  }
  // The faces asked for: the eligible creatures, the player's then the handheld's.
  const uint32_t faces[5] = {kxtest::addr32(mine(0)), kxtest::addr32(mine(1)), kxtest::addr32(mine(3)),
                             kxtest::addr32(theirs(0)), 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(tradeWork.faces.items[i], faces[i]) << "face " << i;
  // The queue callback steps past the end of the list as it answers it.
  EXPECT_EQ(tradeWork.faces.index, 5u) << "the chain asked for every face and the end";
}

// The cursor starts on the first slot when a reset is asked for or when it was left on cursor 0,
// the exit; otherwise it stays where it was. Choosing the exit ends the state as cancel does, with
// slot -1 and state 4.
TEST_F(Exchange, TheExitItemEndsTheOfferAndAGridWithItsCursorElsewhereKeepsIt) {
  make(mine(0), 1);
  make(mine(1), 2);
  tradeWork.resetCursor = 1;
  start([] { fn_8002FC58(); });
  ASSERT_TRUE(wait_ready(217));
  const WinSprite* cursor = kx_ptr<WinSprite>(windowSearchID(217)->cursorSprites);
  ASSERT_NE(cursor, nullptr);
  // The first slot stands at y 0 and the exit at 240, so y shows where the cursor was really
  // drawn.
  EXPECT_EQ(cursor->y, 0) << "the cursor is drawn on the first slot, not on cursor 0";
  press(kPadDown);
  press(kPadDown);  // past the empty slots to the exit
  ASSERT_EQ(menuGetCursorItemID(217), 4089);
  press(kPadA);
  ASSERT_TRUE(wait_finished());
  EXPECT_EQ(tradeWork.nextState, 4);
  EXPECT_EQ(tradeWork.chosenSlot, -1);
  // The exit is cursor 0, so the next grid starts on the first slot again.
  start([] { fn_8002FC58(); });
  ASSERT_TRUE(wait_ready(217));
  EXPECT_EQ(menuGetCursorItemID(217), 4101);
  press(kPadDown);
  press(kPadB);
  ASSERT_TRUE(wait_finished());
  // Open again without the reset and elsewhere than cursor 0: the cursor stays.
  start([] { fn_8002FC58(); });
  ASSERT_TRUE(wait_ready(217));
  EXPECT_EQ(menuGetCursorItemID(217), 4098);
  press(kPadB);
  ASSERT_TRUE(wait_finished());
}

// The offer is slot 2, and slot 1 decides whether another able creature remains: an egg, one
// without HP, a damaged one or an empty slot does not count. Of the refusals only the important
// item's leaves the grid's cursor shown meanwhile. A refusal leads to state 2, an accepted offer
// to state 7.
TEST_F(Exchange, AnOfferIsRefusedWithItsMessageForItsItemItsDarknessOrBeingTheLastAbleCreature) {
  struct Case {
    const char* what;
    uint16_t held;
    bool dark;
    int other;  // what slot 1 holds: 0 able, 1 an egg, 2 no HP, 3 damaged, 4 nothing
    uint32_t message;
    bool cursorDuring;
  };
  const Case cases[] = {
      {"an important held item", kImportant, false, 0, 17373, true},
      {"a dark creature", kPotion, true, 0, 17375, false},
      {"the others an egg", 0, false, 1, 17640, false},
      {"the others without HP", 0, false, 2, 17640, false},
      {"the others damaged", 0, false, 3, 17640, false},
      {"alone", 0, false, 4, 17640, false},
      {"accepted", kPotion, false, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    screen_fakes().calls.clear();
    for (int i = 0; i < 6; ++i) make(mine(i), 0);
    Vexlorn* offered = make(mine(2), 1, c.held);
    if (c.dark) {
      offered->darkvexlornDataId = 1;
      offered->dp = 0;
    }
    Vexlorn* other = make(mine(1), c.other == 4 ? 0 : 2);
    if (c.other == 1) other->tamagoFlag = 1;
    if (c.other == 2) other->hp = 0;
    if (c.other == 3) other->fuseiFlag = 1;
    tradeWork.chosenSlot = 2;
    tradeWork.offeredSlot = -1;
    tradeWork.resetCursor = 0;
    // The message goes into the prompt item of menu 217, so the grid is opened before the check
    // runs.
    start([] {
      menuOpen(217, 0);
      tbxTradeCheckExportItems();
    });
    const Shown s = watch_refusal();
    EXPECT_EQ(s.cursor, c.cursorDuring) << "the grid's cursor while the message shows";
    EXPECT_TRUE(cursor_shown(217));
    if (c.message != 0) {
      EXPECT_EQ(s.message, c.message);
      EXPECT_TRUE(s.prompt);
      EXPECT_FALSE(shown(217, 4274));
      EXPECT_EQ(sprite(217, 4274)->drawArg, 0u);
      EXPECT_EQ(tradeWork.nextState, 2);
      EXPECT_EQ(tradeWork.offeredSlot, -1);
      EXPECT_EQ(screen_fakes().count("sound 38"), 1);
      EXPECT_EQ(msgctrlGetValue(50), kxtest::addr32(offered->nickname));
    } else {
      EXPECT_EQ(tradeWork.nextState, 7);
      EXPECT_EQ(tradeWork.offeredSlot, 2);
      EXPECT_EQ(tradeWork.resetCursor, 1);
      EXPECT_EQ(screen_fakes().count("sound"), 0);
    }
    close_grid();
  }
}

// Only the handheld's half and the exit can be chosen. theirs(1) is damaged and still selectable,
// since the inspection refuses it later; theirs(2) lacks its event flag and is not. Down goes from
// 4095 to 4092, and chosenSlot becomes 1, counted within the handheld's party and not as the
// grid's index 7.
TEST_F(Exchange, TheHandheldPlayerPicksWithItsOwnPadAndMayPointAtADamagedCreature) {
  make(mine(0), 1);
  make(mine(1), 2);
  make(theirs(0), 3);
  make(theirs(1), 4)->fuseiFlag = 1;
  make(theirs(2), 151);
  make(theirs(3), 5);
  tradeWork.resetCursor = 1;
  start([] { fn_8002F284(); });
  ASSERT_TRUE(wait_ready(217));
  const uint8_t expected[13] = {0, 0, 0, 0, 0, 0, 1, 1, 0, 1, 0, 0, 1};
  for (int k = 0; k < 13; ++k) EXPECT_EQ(menuItemBiosGetSelectFlag(kGrid[k]), expected[k]) << "item " << kGrid[k];
  EXPECT_EQ(menuGetCursorItemID(217), 4095);
  // The port value is a bit mask: 0x02 lets only port 2 drive the menus, and the state has to give
  // back 0x01 when it ends.
  EXPECT_EQ(menuGetEnablePort(), 0x02);
  press(kPadA);  // the player's pad does not drive the handheld player's grid
  EXPECT_FALSE(finished());
  press2(kPadDown);
  press2(kPadA);
  ASSERT_TRUE(wait_finished());
  EXPECT_EQ(tradeWork.chosenSlot, 1);
  EXPECT_EQ(tradeWork.nextState, 8);
  EXPECT_EQ(menuGetEnablePort(), 0x01);
}

TEST_F(Exchange, AMenuLostWithTheLinkEndsThePickWithItsMessage) {
  make(mine(0), 1);
  make(theirs(0), 3);
  tradeWork.resetCursor = 1;
  start([] { fn_8002F284(); });
  ASSERT_TRUE(wait_ready(217));
  _inputPads[1] = _inputPads[0];
  _inputPads[1].id = 2;
  _inputPads[1].current.button = kPadB;
  step(0);
  // As the menu core records a menu that the lost link ended.
  winSysWork.lastError = 1;
  _inputPads[1].current.button = 0;
  ASSERT_TRUE(wait_finished());
  EXPECT_EQ(tradeWork.nextState, 0);
  EXPECT_EQ(menu_fakes().count("message 2 17480"), 1);
  EXPECT_EQ(windowSearchID(217), nullptr);
  EXPECT_EQ(menuGetEnablePort(), 0x01);
}

// Menu 227 opens on cursor 1, its second item, 4137. A there leads to state 10, Up and then A on
// cursor 0 to state 11, and B back to state 7. An egg or a damaged record is refused on the grid
// without that menu and also leads to state 7.
TEST_F(Exchange, TheInspectionRefusesEggsAndDamagedRecordsAndOtherwiseAsksTheHandheldPlayer) {
  struct Case {
    const char* what;
    int kind;  // 0 an ordinary creature, 1 an egg, 2 damaged
    std::vector<uint16_t> pads;
    uint32_t refusal;
    int next;
  };
  const Case cases[] = {
      {"an egg", 1, {}, 17377, 7},
      {"a damaged record", 2, {}, 17598, 7},
      {"view its status", 0, {kPadA}, 0, 10},
      {"take it", 0, {kPadUp, kPadA}, 0, 11},
      {"back", 0, {kPadB}, 0, 7},
  };
  make(theirs(0), 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    screen_fakes().calls.clear();
    Vexlorn* v = make(theirs(4), 6);
    if (c.kind == 1) v->tamagoFlag = 1;
    if (c.kind == 2) v->fuseiFlag = 1;
    tradeWork.chosenSlot = 4;
    tradeWork.nextState = 8;
    start([] {
      menuOpen(217, 0);
      fn_8002EE74();
    });
    if (c.refusal != 0) {
      const Shown s = watch_refusal();
      EXPECT_EQ(s.message, c.refusal);
      EXPECT_FALSE(s.cursor);
      EXPECT_EQ(screen_fakes().count("sound 38"), 1);
      EXPECT_EQ(windowSearchID(227), nullptr);
    } else {
      ASSERT_TRUE(wait_ready(227));
      EXPECT_EQ(menuGetCursor(227), 1);
      EXPECT_EQ(menuGetEnablePort(), 0x02);
      EXPECT_EQ(sprite(227, 4138)->drawArg, 17380u);
      EXPECT_EQ(sprite(227, 4137)->drawArg, 17381u);
      for (uint16_t pad : c.pads) press2(pad);
      ASSERT_TRUE(wait_finished());
      EXPECT_EQ(windowSearchID(227), nullptr);
      EXPECT_EQ(menuGetEnablePort(), 0x01);
    }
    EXPECT_FALSE(cursor_shown(217)) << "the grid's cursor stays hidden for the next state";
    EXPECT_EQ(tradeWork.nextState, c.next);
    close_grid();
  }
}

// Slot 0 is the handheld's only other creature, so making it an egg leaves the one in slot 3 as
// the last able one. A refusal keeps the grid open and returns to state 7; an acceptance stores
// slot 3, fades, closes the grid and leads to state 12.
TEST_F(Exchange, TheCreatureToReceiveIsRefusedForAnUnknownItemOrBeingTheHandheldsLastAbleOne) {
  struct Case {
    const char* what;
    uint16_t held;
    bool otherAble;
    uint32_t message;
  };
  const Case cases[] = {
      {"an item without a name", kNameless, true, 17373},
      {"the last able creature", kPotion, false, 17640},
      {"accepted", kPotion, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    screen_fakes().calls.clear();
    make(theirs(0), 3)->tamagoFlag = c.otherAble ? 0 : 1;
    make(theirs(3), 4, c.held);
    tradeWork.chosenSlot = 3;
    tradeWork.receivedSlot = -1;
    start([] {
      menuOpen(217, 0);
      fn_801021F8(217, 0);
      tbxTradeCheckImportItems();
    });
    const Shown s = watch_refusal();
    if (c.message != 0) {
      EXPECT_EQ(s.message, c.message);
      EXPECT_EQ(tradeWork.nextState, 7);
      EXPECT_EQ(tradeWork.receivedSlot, -1);
      EXPECT_TRUE(cursor_shown(217)) << "the grid's cursor comes back";
      EXPECT_EQ(screen_fakes().count("fade"), 0);
    } else {
      EXPECT_EQ(tradeWork.nextState, 12);
      EXPECT_EQ(tradeWork.receivedSlot, 3);
      EXPECT_EQ(screen_fakes().count("fade 3"), 1);
      EXPECT_EQ(windowSearchID(217), nullptr);
    }
    close_grid();
  }
}

// The copy is what a failed trade is undone with, so it has to hold the save as it is once both
// are ready. The checks go from nobody ready to the player alone to both. Sound 36 comes once for
// each player, even if A is pressed again.
TEST_F(Exchange, BothPlayersMustBeReadyBeforeTheSaveIsCopied) {
  trade_parties();
  memset(backup_.data(), 0xEE, backup_.size());
  start([this] { fn_8002E460(backup_.data()); });
  step(0);
  ASSERT_NE(windowSearchID(219), nullptr);
  EXPECT_FALSE(shown(219, 4520));
  EXPECT_FALSE(shown(219, 4521));
  for (int k = 2; k < 10; ++k) EXPECT_TRUE(shown(219, kConfirmItems[k])) << "mark " << kConfirmItems[k];
  EXPECT_EQ(tradeWork.modelsMade, 2);
  step(kPadA);
  step(0);
  EXPECT_TRUE(shown(219, 4520));
  EXPECT_FALSE(shown(219, 3995));
  EXPECT_TRUE(shown(219, 3993)) << "the handheld player is not ready yet";
  step(kPadA);  // ready again: no second sound
  step(0);
  EXPECT_EQ(screen_fakes().count("sound 36"), 1);
  EXPECT_FALSE(finished());
  EXPECT_NE(memcmp(backup_.data(), body, SAVEDATA_SIZE), 0) << "nothing is copied before both are ready";
  exchange_fakes().words = {0x0001, 0x0001};
  ASSERT_TRUE(wait_finished());
  EXPECT_EQ(screen_fakes().count("sound 36"), 2);
  EXPECT_EQ(tradeWork.nextState, 13);
  EXPECT_EQ(memcmp(backup_.data(), body, SAVEDATA_SIZE), 0);
  EXPECT_EQ(windowSearchID(219), nullptr);
  EXPECT_EQ(tradeWork.modelsMade, 0);
  EXPECT_EQ(tradeWork.offeredSlot, 1);
  EXPECT_EQ(tradeWork.receivedSlot, 2);
}

// With a null buffer both players can still get ready, but the state then ends in 0 with the
// window closed, no models left and the save unchanged.
TEST_F(Exchange, WithoutABufferForTheCopyTheTradeDoesNotGoOn) {
  trade_parties();
  const std::vector<uint8_t> before(body, body + SAVEDATA_SIZE);
  start([] { fn_8002E460(nullptr); });
  exchange_fakes().words = {0, 0x0001};
  step(kPadA);
  ASSERT_TRUE(wait_finished());
  EXPECT_EQ(tradeWork.nextState, 0) << "a trade that could not be undone is not started";
  EXPECT_EQ(windowSearchID(219), nullptr);
  EXPECT_EQ(tradeWork.modelsMade, 0);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), body));
}

// Sound 37 comes with each B that counts. From a player who is not ready one B cancels; from a
// ready player the first only takes the readiness back and the second cancels, which makes two
// sounds. A cancel leads to state 2, a lost link to state 0 without a sound.
TEST_F(Exchange, TheConfirmationEndsOnACancelOfEitherPlayerOrALostLink) {
  struct Frame {
    uint16_t pad;
    uint16_t word;
  };
  struct Case {
    const char* what;
    std::vector<Frame> frames;
    int linkFailsAt;
    int32_t drive;
    int next;
    int unreadySounds;
  };
  // Frames with 0 are releases, which make the next button a new press. In the lost link case
  // reads 0 and 1 succeed and read 2 fails, so the handheld's 0x0001 never arrives. In the last
  // case the busy drive makes both of the player's presses count for nothing, and only the
  // handheld's 0x0002 cancels.
  const Case cases[] = {
      {"the handheld's B before ready", {{0, 0}, {0, 0x0002}}, -1, 0, 2, 1},
      {"the handheld unreadies, then cancels", {{0, 0x0001}, {0, 0}, {0, 0x0002}, {0, 0}, {0, 0x0002}}, -1, 0, 2, 2},
      {"the player's B twice after A", {{kPadA, 0}, {0, 0}, {kPadB, 0}, {0, 0}, {kPadB, 0}}, -1, 0, 2, 2},
      {"the link is lost", {{0, 0}, {kPadA, 0}, {0, 0x0001}}, 2, 0, 0, 0},
      {"the player's keys while the drive is busy", {{kPadB, 0}, {0, 0}, {kPadB, 0}, {0, 0x0002}}, -1, 5, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    trade_parties();
    screen_fakes().calls.clear();
    menu_fakes().clear();
    // linkFailsAt is compared with the count of reads, so the count starts at 0 again for each
    // case.
    exchange_fakes().wordReads = 0;
    exchange_fakes().linkFailsAt = c.linkFailsAt;
    title_fakes().drive = c.drive;
    tradeWork.chosenSlot = 2;
    std::vector<uint8_t> before(body, body + SAVEDATA_SIZE);
    memset(backup_.data(), 0xEE, backup_.size());
    start([this] { fn_8002E460(backup_.data()); });
    for (const Frame& f : c.frames) {
      if (finished()) break;
      // Replaces the queue instead of adding to it, so a word left unread cannot shift the later
      // ones against their pads.
      exchange_fakes().words = {f.word};
      step(f.pad);
    }
    ASSERT_TRUE(wait_finished());
    EXPECT_EQ(tradeWork.nextState, c.next);
    EXPECT_EQ(screen_fakes().count("sound 37"), c.unreadySounds);
    EXPECT_EQ(windowSearchID(219), nullptr);
    EXPECT_EQ(tradeWork.modelsMade, 0);
    EXPECT_EQ(backup_[0], 0xEE) << "no copy is taken";
    EXPECT_TRUE(std::equal(before.begin(), before.end(), body));
    if (c.next == 2) {
      EXPECT_EQ(tradeWork.chosenSlot, -1);
      EXPECT_EQ(tradeWork.offeredSlot, -1);
      EXPECT_EQ(tradeWork.receivedSlot, -1);
      EXPECT_EQ(tradeWork.resetCursor, 1);
    } else {
      EXPECT_EQ(menu_fakes().count("message 2 17480"), 1);
    }
  }
}

// Both records are compared byte for byte, so everything in them has to travel along with the held
// item, while slot 0 on either side stays as it was.
TEST_F(Exchange, TheExchangeSwapsTheTwoRecordsWithTheirItemsAndPlaysTheMachine) {
  trade_parties();
  tradeWork.roomModel = kxtest::addr32(exchange_fakes().machineModel);
  const Vexlorn offered = *mine(1), received = *theirs(2), stay = *mine(0), partnerStays = *theirs(0);
  const std::vector<int> held = held_counts();
  start([] { stateFunctionExChangeMain(); });
  ASSERT_TRUE(wait_finished(300));
  EXPECT_EQ(memcmp(mine(1), &received, sizeof received), 0);
  EXPECT_EQ(memcmp(theirs(2), &offered, sizeof offered), 0);
  EXPECT_EQ(memcmp(mine(0), &stay, sizeof stay), 0);
  EXPECT_EQ(memcmp(theirs(0), &partnerStays, sizeof partnerStays), 0);
  EXPECT_EQ(held_counts(), held) << "every held item is somewhere exactly once";
  EXPECT_EQ(mine(1)->itemDataId, kStone);
  EXPECT_EQ(theirs(2)->itemDataId, kPotion);
  // The complete log in order: one call more, or two in another order, fails the test. The fake
  // camera wait answers at once, so the length of the machine's scene plays no part.
  const std::vector<std::string> expected = {"fade 3",
                                             "camera 7 0x10B61800 loop 0",
                                             "sound 1224",
                                             "map 1",
                                             "object animation 0x10B11000 0 0 loop 0",
                                             "fade 2",
                                             "camera wait 1",
                                             "fade 3",
                                             "map 0",
                                             "camera 892 0xFFF1800 loop 1",
                                             "fade 2"};
  EXPECT_EQ(screen_fakes().calls, expected);
  EXPECT_EQ(model_fakes().count("model -1 visible 0"), 1);
  EXPECT_EQ(model_fakes().count("model -1 visible 1"), 1);
  EXPECT_LT(model_fakes().index("model -1 visible 0"), model_fakes().index("model -1 visible 1"));
  EXPECT_NE(windowSearchID(222), nullptr);
  EXPECT_EQ(tradeWork.modelsShown, 1);
  EXPECT_EQ(tradeWork.modelsMade, 2);
  EXPECT_EQ(tradeWork.nextState, 16);
}

// The creature that came evolves first: 8 holds the stone and becomes 9 with memo 1. The one that
// left then goes from 6 to 10 with memo 0, and its old species, 6, is kept in evolvedSpecies,
// which is 0 if it did not evolve. The later transfer sends that number along.
TEST_F(Exchange, ATradeEvolutionEvolvesBothCreaturesAndRemembersTheSpeciesThatLeft) {
  struct Case {
    const char* what;
    bool mineEvolves, theirsEvolves;
    std::vector<std::string> evolutions;
    uint16_t evolvedSpecies;
  };
  const Case cases[] = {
      {"both", true, true, {"evolve 8 into 9 kind 6 memo 1", "evolve 6 into 10 kind 5 memo 0"}, 6},
      {"only the one that left", false, true, {"evolve 6 into 10 kind 5 memo 0"}, 6},
      {"only the one that came", true, false, {"evolve 8 into 9 kind 6 memo 1"}, 0},
      {"neither", false, false, {}, 0},
  };
  evolutions_succeed();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    trade_parties();
    // After the swap: the player holds species 8 with its stone, the handheld species 6.
    std::swap(*mine(1), *theirs(2));
    // The species table lasts through the whole test, so entry 3 of both species is cleared before
    // a case sets its own.
    for (uint16_t s : {6, 8}) evolve_by_trade(s, 3, 0, 0, 0);
    if (c.theirsEvolves) evolve_by_trade(6, 3, 5, 0, 10);
    if (c.mineEvolves) evolve_by_trade(8, 3, 6, kStone, 9);
    screen_fakes().calls.clear();
    model_fakes().events.clear();
    // Neither expected value, so the state has to write the field even when nothing evolves.
    tradeWork.evolvedSpecies = 77;
    tradeWork.roomObject = 0x7FFE0042;
    start([] { stateFunctionEvolution(); });
    ASSERT_TRUE(wait_finished(300));
    EXPECT_EQ(tradeWork.nextState, 18);
    EXPECT_EQ(tradeWork.evolvedSpecies, c.evolvedSpecies);
    std::vector<std::string> evolutions;
    for (const std::string& call : screen_fakes().calls)
      if (call.compare(0, 7, "evolve ") == 0) evolutions.push_back(call);
    EXPECT_EQ(evolutions, c.evolutions);
    EXPECT_EQ(tradeWork.evolving, 0);
    if (c.evolutions.empty()) {
      EXPECT_EQ(screen_fakes().count("fade"), 0) << "nothing changes on the screen";
      EXPECT_EQ(screen_fakes().count("object"), 0);
      continue;
    }
    const auto& calls = screen_fakes().calls;
    // The machine leaves the room before the first scene and is placed again after the last, under
    // the id 0x7FFE0001, which roomObject then holds.
    EXPECT_LT(index_of(calls, "object remove 0x7FFE0042"), index_of(calls, evolutions.front()));
    EXPECT_LT(index_of(calls, evolutions.back()), index_of(calls, "object place 0xFFE1000 as 0x7FFE0001"));
    EXPECT_EQ(tradeWork.roomObject, 0x7FFE0001u);
    EXPECT_EQ(tradeWork.roomModel, kxtest::addr32(exchange_fakes().machineModel));
    EXPECT_EQ(screen_fakes().count("scene mode 4"), 1);
    EXPECT_EQ(screen_fakes().count("camera 892 0xFFF1800 loop 1"), 2);
    EXPECT_EQ(model_fakes().count("model -1 visible 1"), 1);
    EXPECT_EQ(tradeWork.modelsShown, 1);
    EXPECT_NE(windowSearchID(222), nullptr);
    // Each case expects the placed object to get this id, so the number to hand out next is set
    // back.
    title_fakes().nextObject = 0x7FFE0001;
  }
}

// The failures come at different points: a refused send never starts the card task; a handheld
// that answers 1 makes the flow call off the save while the card waits; a failing card ends before
// the handheld is asked. Each has to end with the whole save as before, state 0 and running 0.
TEST_F(Exchange, ATransferThatTheLinkRefusesOrASaveThatFailsRestoresTheBackup) {
  struct Case {
    const char* what;
    int32_t send;
    std::vector<int32_t> prepared;
    int32_t card;
    bool cardStarted;
  };
  const Case cases[] = {
      {"the link refuses the creature", -1, {}, 4, false},
      {"the handheld is not ready", 0, {-1, 1}, 4, true},
      {"the card fails", 0, {}, -1, true},
  };
  evolutions_succeed();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    trade_parties();
    evolve_by_trade(6, 3, 5, 0, 10);  // the creature that leaves evolves on the way
    const std::vector<uint8_t> before(body, body + SAVEDATA_SIZE);
    screen_fakes().calls.clear();
    menu_fakes().clear();
    exchange_fakes().sendResult = c.send;
    exchange_fakes().prepared.assign(c.prepared.begin(), c.prepared.end());
    exchange_fakes().cardResult = c.card;
    ASSERT_TRUE(run_trade());
    EXPECT_EQ(tradeWork.nextState, 0);
    EXPECT_EQ(tradeWork.running, 0);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), body)) << "the save is as it was before the trade";
    EXPECT_EQ(mine(1)->vexlornDataId, 6);
    EXPECT_EQ(mine(1)->itemDataId, kPotion);
    EXPECT_EQ(menu_fakes().count("message 2 17623"), 1);
    EXPECT_EQ(menu_fakes().count("message 2 17622"), 1);
    EXPECT_EQ(menu_fakes().count("message 2 17621"), 0);
    // The creature is sent as it is after evolving, species 10, together with the species it had
    // before, 6.
    EXPECT_EQ(screen_fakes().count("send 2 species 10 slot 2 before 6"), 1);
    EXPECT_EQ(screen_fakes().count("card start 8 2 0"), c.cardStarted ? 1 : 0);
    EXPECT_EQ(screen_fakes().count("card end"), c.cardStarted ? 1 : 0);
    EXPECT_EQ(screen_fakes().count("card go on 0"), c.prepared.empty() ? 0 : 1)
        << "a handheld not ready stops the save";
    EXPECT_EQ(tradeWork.modelsMade, 0);
  }
}

// Nothing evolves here, so species 6 is sent with 0 as the species before. The handheld answers -1
// twice, which means ask again, and then 0, which lets the save go on; the fake card then gives
// its default result 4 and the new creature stays.
TEST_F(Exchange, ASavedTradeReportsAndKeepsTheCreatureThatCame) {
  trade_parties();
  exchange_fakes().prepared = {-1, -1, 0};
  ASSERT_TRUE(run_trade());
  EXPECT_EQ(tradeWork.nextState, 19);
  EXPECT_EQ(tradeWork.running, 1);
  EXPECT_EQ(mine(1)->vexlornDataId, 8);
  EXPECT_EQ(mine(1)->itemDataId, kStone);
  EXPECT_EQ(mine(0)->vexlornDataId, 5);
  EXPECT_EQ(menu_fakes().count("message 2 17621"), 1);
  EXPECT_EQ(menu_fakes().count("message 2 17622"), 0);
  const auto& calls = screen_fakes().calls;
  const int send = index_of(calls, "send 2 species 6 slot 2 before 0");
  const int card = index_of(calls, "card start 8 2 0");
  const int goOn = index_of(calls, "card go on 1");
  // A missing call has index -1 and would pass as the smaller side, so the first is checked by
  // itself; each later index must be greater than the one before, which shows that its call
  // happened too.
  ASSERT_GE(send, 0);
  EXPECT_LT(send, card);
  EXPECT_LT(card, goOn);
  EXPECT_EQ(screen_fakes().count("prepared 2"), 3) << "asked until the handheld was ready, then no more";
  EXPECT_LT(goOn, index_of(calls, "key state 2 1"));
  EXPECT_LT(index_of(calls, "key state 2 1"), index_of(calls, "card end"));
}

}  // namespace
