// The card room with a fake battle: a card read without a handheld, the used cards of a
// run, the coupons of the streak milestones, the opponent chosen for the party and written
// into trainer record 9, rematches from the history, the reset that keeps the EX trainer,
// and the EX trainer's battle from the field.
#include <string.h>

#include <vector>

#include <gtest/gtest.h>

#include "battle/fight_data.h"
#include "battle/fight_trainer_data.h"
#include "field/floor.h"
#include "kx/kx_gfx.h"
#include "kx/kx_thread.h"
#include "link/link.h"
#include "link/mirto_battle.h"
#include "link_fixture.h"
#include "mirto_room_fakes.h"
#include "records/game_tables.h"
#include "records/savedata.h"
#include "records/vexlorn.h"
#include "src/game/records/records_fixture.h"
#include "src/kx/kx_test_support.h"
#include "support/mirto_card_writer.h"

namespace {

using linktest::LinkTest;
using mirtoroomfake::fakes;
using mirtotest::RawCard;

// Places a count in memory and returns its 32-bit address, because the table globals point at
// their count instead of holding it. The zero just reserves four bytes; the count is then written
// through a host pointer, so it is in host byte order.
uint32_t room_count_word(uint32_t n) {
  kxtest::Bytes c;
  c.u32(0);
  uint32_t* w = reinterpret_cast<uint32_t*>(c.place());
  *w = n;
  return kxtest::addr32(w);
}

// Gives each test a new save, an empty room, no decoded card and armed fakes, so battles and menus
// come from the script. The trainer tables are not set up here: a test that reaches a battle calls
// publish_trainer_tables first.
class MirtoRoomTest : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    previous_ = savedataBiosGetNowSavedataPtr();
    body_ = static_cast<u8*>(savedataBiosGetSavedataBufferPtr());
    memset(body_, 0, SAVEDATA_SIZE);
    savedataBiosSetNowSavedataPtr(body_);
    static const u16 heroName[3] = {0x4800, 0x6F00, 0};
    savedataCreate(body_, heroName);
    // With a null argument the area is looked up in the current save, so this must come after
    // savedataCreate.
    ASSERT_NE(mirtoSaveArea(nullptr), nullptr);
    memset(mirtoRoom(), 0, sizeof(MirtoRoom));
    memset(&mirtoCardData, 0, sizeof mirtoCardData);
    ASSERT_NE(kxgfxState, nullptr);
    saved_retraces_ = kxgfxState->frameRetraces;
    // Fixed at 1 so that frame counts do not depend on what ran before; TearDown restores the old
    // value.
    kxgfxState->frameRetraces = 1;
    mirtoroomfake::arm();
  }
  void TearDown() override {
    // Done first because onBattle may still hold references to locals of the test body that has
    // just ended.
    mirtoroomfake::disarm();
    kxgfxState->frameRetraces = saved_retraces_;
    // These globals hold addresses of tables that a test placed, so they must not stay set for the
    // next test.
    lbl_80478F24 = lbl_80478F20 = lbl_80478F14 = lbl_80478F10 = 0;
    rectest::clear_species();
    fight_encount_data = fight_encount_data_number = 0;
    memset(mirtoRoom(), 0, sizeof(MirtoRoom));
    savedataBiosSetNowSavedataPtr(previous_);
    LinkTest::TearDown();
  }
  // Ten trainer records (the card's is 9, its creatures from record 2) and eight creature
  // records, all zero, and two encounters.
  void publish_trainer_tables() {
    kxtest::Bytes tr;
    for (int t = 0; t < 10; ++t) {
      // Byte 5 of trainer record 9 is the index of its first creature record. With 2 there, the
      // six creatures take records 2 to 7, the last of the eight.
      for (int i = 0; i < 52; ++i) tr.u8(t == 9 && i == 5 ? 2 : 0);
    }
    lbl_80478F24 = kxtest::addr32(tr.place());
    lbl_80478F20 = room_count_word(10);
    kxtest::Bytes tc;
    // Filled with 0xEE and not zero, so a slot that the battle setup failed to write would not
    // pass for an empty creature.
    for (int i = 0; i < 8 * 80; ++i) tc.u8(0xEE);
    lbl_80478F14 = kxtest::addr32(tc.place());
    lbl_80478F10 = room_count_word(8);
    kxtest::Bytes enc;
    for (int i = 0; i < 600 * 56; ++i) enc.u8(0);
    fight_encount_data = kxtest::addr32(enc.place());
    fight_encount_data_number = room_count_word(600);
  }
  // Leaves the result in the global mirtoCardData, where the room looks for its card. A failed
  // ASSERT here ends just this helper, not the test that called it.
  static void decode(const RawCard& c) {
    ASSERT_TRUE(mirtoDecode(&mirtoCardData, mirtotest::write_card(c).data(), MIRTO_CARD_BYTES));
  }
  // A valid party creature of the hero at `level`.
  void give_level(u32 level) {
    rectest::SpeciesSpec empty;
    empty.name = 0;
    rectest::SpeciesSpec one;
    one.name = 501;
    // The table's entry 0 is the empty species, so the real one has data id 1, the id given to the
    // creature below.
    rectest::publish_species({empty, one});
    Vexlorn* v = heroBiosGetVexlornPtr(savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr()), 0);
    vexlornInit(v);
    vexlornBiosSetVexlornDataId(v, 1);
    gamedataAttestCreate(reinterpret_cast<void*>(uintptr_t(vexlornBiosGetAttest(v))), 9, 3, 2, 2);
    vexlornBiosSetLevel(v, u8(level));
    // The hero has one creature here, so the party's level is expected to be that creature's
    // level.
    ASSERT_EQ(mirtoPartyLevel(), level);
  }
  void* previous_ = nullptr;
  u8* body_ = nullptr;
  u32 saved_retraces_ = 1;
};

// Runs a call in an engine thread, the way the room runs, until it returns.
bool g_roomCallDone = false;
s32 g_roomCallResult = -99;
// Thread entry with the eight-argument form; none of the arguments is used. The result is stored
// before the done flag, so whoever sees the flag can read the result.
uint32_t room_read_thread(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {
  g_roomCallResult = mirtoReadCard();
  g_roomCallDone = true;
  return 0;
}

// The read waits between its messages, so it runs in an engine thread while this loop drives the
// frames.
TEST_F(MirtoRoomTest, WithoutAHandheldACardReadSays15240Then15249AndFails) {
  ASSERT_EQ(KXthread(40), 1);
  g_roomCallDone = false;
  KXThread* thread =
      KXthreadCreate(18, floorGetCurrentContext(), 0x8000, 1, 1, reinterpret_cast<void*>(room_read_thread));
  ASSERT_NE(thread, nullptr);
  int frames = 0;
  // Each pass gives the engine's threads one turn. The limit of 2000 turns a read that never
  // returns into a failed assertion instead of an endless test.
  for (; frames < 2000 && !g_roomCallDone; ++frames) {
    KXthreadExecuteAll();
    OSYieldThread();
  }
  ASSERT_TRUE(g_roomCallDone);
  EXPECT_EQ(g_roomCallResult, MIRTO_READ_FAILED);
  EXPECT_EQ(fakes().messages, (std::vector<uint32_t>{15240, 15249}));
  EXPECT_EQ(fakes().sounds, (std::vector<uint32_t>{967}));
  // At 60 frames a second, two seconds are 120 passes of the loop.
  EXPECT_GE(frames, 120) << "the first message stays two seconds";
}

// The list compares a new card with its first four entries. Once these are full, the count stays
// at 4 and later cards overwrite entry 4.
TEST_F(MirtoRoomTest, TheFifthAndLaterCardsOfARunShareTheLastEntry) {
  RawCard c;
  decode(c);
  static MirtoData card;
  // Offers the decoded card again with another card number and returns whether the run had already
  // used it. Everything but the number stays the same, so the number alone tells the cards apart.
  auto used = [](u8 n) {
    card = mirtoCardData;
    card.card = s8(n);
    return mirtoUsedCardsCheckAndAdd(&card);
  };
  // Cards 0 to 3 are new and fill the four compared entries.
  for (u8 n = 0; n < 4; ++n) EXPECT_FALSE(used(n)) << int(n);
  EXPECT_TRUE(used(2)) << "one of the first four";
  EXPECT_FALSE(used(4));
  // Card 4 was written to entry 4 without being counted.
  EXPECT_EQ(mirtoRoom()->used.count, 4u);
  EXPECT_EQ(mirtoRoom()->used.entry[4].card, 4);
  EXPECT_FALSE(used(4)) << "the fifth entry is never compared";
  EXPECT_FALSE(used(6));
  EXPECT_EQ(mirtoRoom()->used.entry[4].card, 6) << "each later card takes the fifth entry";
  EXPECT_EQ(mirtoRoom()->used.count, 4u);
}

// The payment doubles every six wins: a streak of 5 before the rematch pays 600, 11 pays 1200, and
// so on up to 9600 at 29. At 35 nothing happens, and 59, 89 and 149 bring a message without
// coupons.
TEST_F(MirtoRoomTest, TheRematchThatReachesAMilestonePaysItsCoupons) {
  void* hero = savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr());
  // The streak of 7 stands twice, once with the rematch flag and once without, and pays 600 just
  // with it. The streak of 0xFFFFFFFF is the edge where adding one would wrap to 0; it pays
  // nothing.
  const struct {
    u32 before;
    u8 rematch;
    s32 coupons;
    u32 message;  // 0 none
    s32 state;
  } cases[] = {
      {5, 1, 600, 15200, MIRTO_ROOM_READ},
      {11, 1, 1200, 15200, MIRTO_ROOM_READ},
      {17, 1, 2400, 15200, MIRTO_ROOM_READ},
      {23, 1, 4800, 15200, MIRTO_ROOM_READ},
      {29, 1, 9600, 15244, MIRTO_ROOM_READ},
      {35, 1, 0, 0, MIRTO_ROOM_READ},
      {59, 1, 0, 15247, MIRTO_ROOM_READ},
      {89, 1, 0, 15187, MIRTO_ROOM_READ},
      {149, 1, 0, 15193, MIRTO_ROOM_READ},
      {7, 1, 600, 15200, MIRTO_ROOM_READ},
      {7, 0, 0, 0, MIRTO_ROOM_READ},
      {4, 0, 0, 0, MIRTO_ROOM_REMATCH},
      {0xFFFFFFFFu, 1, 0, 0, MIRTO_ROOM_REMATCH},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "streak " << c.before << " rematch " << int(c.rematch));
    // Arms again for each case, which empties the messages and fanfares recorded by the one
    // before.
    mirtoroomfake::arm();
    MirtoRoom* r = mirtoRoom();
    r->streak = c.before;
    r->rematch = c.rematch;
    // Any nonzero count would do; it makes the clearing checked below visible.
    r->used.count = 2;
    // The hero and his coupons carry over from case to case, so the payment is measured as a
    // difference.
    const s32 had = heroBiosGetVexlcoupon(hero);
    mirtoAwardCoupons();
    EXPECT_EQ(r->state, c.state);
    EXPECT_EQ(heroBiosGetVexlcoupon(hero) - had, c.coupons);
    EXPECT_EQ(fakes().messages, c.message != 0 ? std::vector<uint32_t>{c.message} : std::vector<uint32_t>{});
    // Cases that end in the rematch state, or that had no rematch to pay for, make no claim about
    // the list.
    if (c.state == MIRTO_ROOM_READ && c.rematch != 0) {
      EXPECT_EQ(r->rematch, 0);
      EXPECT_EQ(r->used.count, 0u) << "the rematch's payment starts a fresh list";
    }
    if (c.coupons != 0) EXPECT_EQ(fakes().fanfares, std::vector<uint32_t>{972});
  }
}

// Follows one battle from the card to the tables the fight reads: the level is chosen by the
// party, then the trainer, its creatures and the floor are written before the encounter starts.
TEST_F(MirtoRoomTest, TheOpponentIsTheLevelsTrainerNearestThePartyAndGoesIntoRecordNine) {
  publish_trainer_tables();
  RawCard c;
  c.level_max = 3;
  c.card_trainer[0] = 1, c.card_trainer[1] = 2, c.card_trainer[2] = 3;
  // The leaders and EX trainers are other trainers than the three candidates, so picking from the
  // wrong list would show in the record.
  c.leader[0] = c.leader[1] = c.leader[2] = 4;
  c.ex[0] = c.ex[1] = c.ex[2] = 5;
  const u32 levels[3] = {10, 30, 50};
  // The card's numbers count from 1 (0 is none): level l's trainer is trainer l with
  // creature l.
  for (u32 l = 0; l < 3; ++l) {
    // Level 1 gets raw creature 2, which is creature 1 after decoding: level 30, species 4, with
    // AI 41 on its trainer. The checks below look for these numbers.
    c.trainer[l].vexlorn[0] = l + 1;
    c.trainer[l].ai = 40 + l;
    c.trainer[l].item[0] = 7;
    c.vexlorn[l].level = levels[l];
    c.vexlorn[l].species = 3 + l;
  }
  decode(c);
  // From 28 the distances to 10, 30 and 50 are 18, 2 and 22, so level index 1 wins.
  give_level(28);
  mirtoRoom()->floor = 33;
  std::vector<u8> record9, creatures;
  fakes().battleResults = {2};
  // Copies the records while the battle is running, so the checks do not depend on what the tables
  // hold after the room returns. The vectors are captured by reference and must outlive both
  // battles of this test.
  fakes().onBattle = [&](uint32_t) {
    const u8* t = static_cast<const u8*>(fightTrainerDataBiosGetPtr(9));
    record9.assign(t, t + 52);
    const u8* v = static_cast<const u8*>(fightTrainerVexlornDataBiosGetPtr(2));
    creatures.assign(v, v + 6 * 80);
  };
  mirtoBattleSelectCard();
  EXPECT_EQ(fakes().encounters, std::vector<uint32_t>{MIRTO_CARD_ENCOUNTER});
  // The scripted result 2 counts as a win; the second battle below gets 1 and counts as a loss.
  EXPECT_EQ(mirtoRoom()->state, MIRTO_ROOM_WON);
  EXPECT_EQ(mirtoRoom()->level, 1) << "level 30 is nearest a party of level 28";
  EXPECT_EQ(mirtoRoom()->battleHappened, 1);
  ASSERT_EQ(record9.size(), 52u);
  const void* t = record9.data();
  EXPECT_EQ(fightTrainerDataBiosGetKindDataId(t), 38);
  EXPECT_EQ(fightTrainerDataBiosGetAiDataId(t), 41);
  EXPECT_EQ(fn_801FCC08(t, 0), 7);
  // The trainer number in use is 9, the record just checked.
  EXPECT_EQ(fn_800896B8(), 9);
  // The trainer's first creature from the card, then an empty record for each other slot.
  ASSERT_EQ(creatures.size(), 6u * 80);
  EXPECT_EQ(fightTrainerVexlornDataBiosGetVexlornDataId(creatures.data()), 4);
  EXPECT_EQ(fightTrainerVexlornDataBiosGetLevel(creatures.data()), 30);
  // Species 0 here shows that the unused slots were really written, since the table started as
  // 0xEE.
  for (u32 i = 1; i < 6; ++i) EXPECT_EQ(fightTrainerVexlornDataBiosGetVexlornDataId(creatures.data() + 80 * i), 0) << i;
  const u8* enc = static_cast<const u8*>(fightEncountDataBiosGetPtr(MIRTO_CARD_ENCOUNTER));
  // The room's floor is copied into the encounter, whose record was zero before.
  EXPECT_EQ(fightEncountDataBiosGetFightFloorDataId(enc), 33);
  // A lost battle.
  fakes().battleResults = {1};
  mirtoBattleSelectCard();
  EXPECT_EQ(mirtoRoom()->state, MIRTO_ROOM_LOST);
}

// The history keeps a copy of the opponent with its creatures, so a rematch needs nothing from the
// card that was read.
TEST_F(MirtoRoomTest, ARematchTakesAnEarlierOpponentFromTheHistory) {
  publish_trainer_tables();
  RawCard c;
  c.trainer[1].vexlorn[0] = 2;  // creature 1
  c.vexlorn[1].species = 6;
  c.vexlorn[1].level = 22;
  decode(c);
  give_level(20);
  mirtoHistoryAdd(FALSE, 0, &mirtoCardData.trainer[1]);
  mirtoHistoryAdd(FALSE, 0, &mirtoCardData.trainer[1]);  // the same card: kept once
  // Reads the history straight from the save area. The newest opponent sits in the last entry,
  // index 9.
  const auto* h =
      reinterpret_cast<const SysvarsOpponentSnapshot*>(static_cast<u8*>(mirtoSaveArea(nullptr)) + MIRTO_HISTORY_OFFSET);
  EXPECT_EQ(h[9].name[0], mirtoCardData.trainer[1].name[0]);
  EXPECT_EQ(h[8].name[0], 0) << "the same card is not added twice";
  MirtoVexlornEntry stored;
  // Creatures are kept in their packed form and have to be unpacked before their fields can be
  // read.
  mirtoVexlornLoad(&stored, h[9].vexlorn[0]);
  EXPECT_EQ(stored.species, 6);
  mirtoVexlornLoad(&stored, h[9].vexlorn[1]);
  EXPECT_EQ(stored.species, 0) << "an empty slot";
  // The rematch battles that entry even after the card is gone.
  memset(&mirtoCardData, 0, sizeof mirtoCardData);
  // The flag sends the choice of the opponent to the history instead of the card. The nonzero
  // count shows that the rematch also empties the list of used cards.
  mirtoRoom()->rematch = 1;
  mirtoRoom()->used.count = 3;
  std::vector<u8> creatures;
  fakes().battleResults = {2};
  fakes().onBattle = [&](uint32_t) {
    const u8* v = static_cast<const u8*>(fightTrainerVexlornDataBiosGetPtr(2));
    // Two creature records of 80 bytes are enough here, hence the 160 checked below.
    creatures.assign(v, v + 2 * 80);
  };
  mirtoBattleSelectCard();
  ASSERT_EQ(creatures.size(), 160u);
  // Species 6 and level 22 can come just from the history, because the card data is zero by now.
  EXPECT_EQ(fightTrainerVexlornDataBiosGetVexlornDataId(creatures.data()), 6);
  EXPECT_EQ(fightTrainerVexlornDataBiosGetLevel(creatures.data()), 22);
  EXPECT_EQ(mirtoRoom()->used.count, 0u);
  EXPECT_EQ(mirtoRoom()->state, MIRTO_ROOM_WON);
}

// Fills the series list, the EX trainer, one history byte and the best streak, then checks which
// of them outlive the reset.
TEST_F(MirtoRoomTest, TheResetErasesTheSeriesButKeepsTheExTrainerTheHistoryAndTheBest) {
  RawCard c;
  decode(c);
  u8* area = static_cast<u8*>(mirtoSaveArea(nullptr));
  ASSERT_NE(mirtoSaveFindSeries(nullptr, &mirtoCardData, TRUE), nullptr);
  ASSERT_TRUE(mirtoGridSetShadowVexlorn(nullptr, &mirtoCardData, 0));
  // Marks a byte inside history entry 5, so the comparison below would notice an erased history.
  area[MIRTO_HISTORY_OFFSET + 5 * MIRTO_HISTORY_ENTRY_BYTES + 6] = 0x41;
  const u32 best = 42;
  memcpy(area + MIRTO_STREAK_OFFSET, &best, 4);
  // Copies everything from the EX trainer to the end of the area, to be compared byte for byte
  // after the reset.
  const std::vector<u8> kept(area + MIRTO_EX_OFFSET, area + MIRTO_SAVE_BYTES);
  // The request has to come before mirtoMenuInit, which carries it out and sets it back to 0, so
  // that a later start of the menu does not reset again.
  mirtoRequestReset();
  mirtoMenuInit();
  EXPECT_EQ(mirtoSaveCountSeries(nullptr), 0);
  EXPECT_EQ(std::vector<u8>(area + MIRTO_EX_OFFSET, area + MIRTO_SAVE_BYTES), kept);
  EXPECT_EQ(mirtoRoom()->best, 42u);
  EXPECT_EQ(mirtoRoom()->resetRequest, 0);
  EXPECT_EQ(mirtoRoom()->state, MIRTO_ROOM_TOP);
  // SetUp zeroed the room, so the floor was set by mirtoMenuInit.
  EXPECT_EQ(mirtoRoom()->floor, 33u);
}

// The battle started from the field takes its opponent from the save's EX trainer area, so a
// series and its EX trainer are stored first.
TEST_F(MirtoRoomTest, TheExTrainersBattleNeedsASaveAreaAndTakesItsCreatures) {
  publish_trainer_tables();
  savedataBiosSetNowSavedataPtr(nullptr);
  // Without a current save the call returns 0 before any encounter is started.
  EXPECT_EQ(std215_battleStartTrainerWithPrompt(0, 0), 0u);
  EXPECT_TRUE(fakes().encounters.empty());
  savedataBiosSetNowSavedataPtr(body_);
  RawCard c;
  // Level 0's EX trainer is trainer 2 (the card's 3), with creatures 1 and 2.
  c.trainer[2].vexlorn[0] = 2;
  c.trainer[2].vexlorn[1] = 3;
  c.vexlorn[1].species = 9;
  c.vexlorn[2].species = 10;
  c.trainer[2].trainer_class = 5;
  decode(c);
  ASSERT_NE(mirtoSaveFindSeries(nullptr, &mirtoCardData, TRUE), nullptr);
  ASSERT_TRUE(mirtoGridSetShadowVexlorn(nullptr, &mirtoCardData, 0));
  // Each pair is a character and the trainer class it stands for. The card's class 5 matches the
  // second pair, so character 12 is returned and not 11.
  tbxLinkCharacterTable[0][0] = 11, tbxLinkCharacterTable[0][1] = 0;
  tbxLinkCharacterTable[1][0] = 12, tbxLinkCharacterTable[1][1] = 5;
  EXPECT_EQ(std213_tbxGetLinkedGameId(), 12u) << "the character of the EX trainer's class";
  std::vector<u8> creatures;
  fakes().battleResults = {2};
  fakes().onBattle = [&](uint32_t) {
    const u8* v = static_cast<const u8*>(fightTrainerVexlornDataBiosGetPtr(2));
    creatures.assign(v, v + 6 * 80);
  };
  // The battle's result is handed on to the caller, here the scripted 2.
  EXPECT_EQ(std215_battleStartTrainerWithPrompt(0, 0), 2u);
  EXPECT_EQ(fakes().encounters, std::vector<uint32_t>{MIRTO_EX_ENCOUNTER});
  const auto* ex =
      reinterpret_cast<const MirtoExTrainerArea*>(static_cast<u8*>(mirtoSaveArea(nullptr)) + MIRTO_EX_OFFSET);
  // The battle changes the state in the save itself, so the trainer no longer counts as just
  // appearing.
  EXPECT_EQ(ex->state, MIRTO_EX_TRAINER_STATE_ALREADY_BATTLED_WITH);
  ASSERT_EQ(creatures.size(), 480u);
  EXPECT_EQ(fightTrainerVexlornDataBiosGetVexlornDataId(creatures.data()), 9);
  EXPECT_EQ(fightTrainerVexlornDataBiosGetVexlornDataId(creatures.data() + 80), 10);
  for (u32 i = 2; i < 6; ++i) EXPECT_EQ(fightTrainerVexlornDataBiosGetVexlornDataId(creatures.data() + 80 * i), 0) << i;
  EXPECT_EQ(fn_800896B8(), 9);
  // The table belongs to the program and TearDown leaves it alone, so the test empties it.
  for (auto& pair : tbxLinkCharacterTable) pair[0] = pair[1] = 0;
}

}  // namespace
