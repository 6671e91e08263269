// The save body: sections, the hero record's clamps and pockets, and a new game's save
// (money, the eight starting stacks, both partners) from synthetic tables.
#include "records/savedata.h"

#include <string.h>

#include <vector>

#include <gtest/gtest.h>

#include "field/gift.h"
#include "records/vexlorn_grow.h"
#include "vask/bridge/hooks.h"
#include "records_fixture.h"

namespace {

// Supplies tables just large enough for a new game and makes the start of the real save buffer the
// current save. The body is not cleared here, so a test that depends on its contents first calls
// savedataInit, savedataCreate or heroInit.
class Savedata : public rectest::Tables {
 protected:
  void SetUp() override {
    rectest::Tables::SetUp();
    rectest::clear_species();
    rectest::clear_items();
    // The partners are species 196 and 197, so the list must reach 198 entries. In the same way
    // 300 moves cover id 270, and 30 items cover the starting stacks, which go up to id 23.
    std::vector<rectest::SpeciesSpec> species(198);
    species[0].name = 0;
    rectest::publish_species(species);
    rectest::publish_cubic_growth(0);
    std::vector<rectest::MoveSpec> moves(300);
    rectest::publish_moves(moves);
    std::vector<rectest::ItemSpec> items(30);
    items[0].name = 0;
    // The kind decides the pocket an item goes to. These three groups send the starting stacks to
    // three different pockets.
    for (int id : {13, 14, 15, 16, 17, 18}) items[id].kind = 2;
    items[22].kind = 1;
    items[23].kind = 3;
    rectest::publish_items(items);
    body_ = static_cast<uint8_t*>(savedataBiosGetSavedataBufferPtr());
    previous_ = savedataBiosGetNowSavedataPtr();
    savedataBiosSetNowSavedataPtr(body_);
  }
  void TearDown() override {
    if (previous_ != nullptr) savedataBiosSetNowSavedataPtr(previous_);
    rectest::clear_items();
    rectest::clear_species();
    rectest::Tables::TearDown();
  }
  uint8_t* body_ = nullptr;
  void* previous_ = nullptr;
};

TEST_F(Savedata, SectionsOfTheBody) {
  EXPECT_EQ(savedataGetStatus(body_, 0), rectest::addr32(body_));
  EXPECT_EQ(savedataGetStatus(body_, 2), rectest::addr32(body_ + 112));
  EXPECT_EQ(savedataGetStatus(body_, 6), rectest::addr32(body_ + 114268));
  // Id 9 answers with a number and not an address, while id 17 has nothing to give and answers 0.
  EXPECT_EQ(savedataGetStatus(body_, 9), 384u);
  EXPECT_EQ(savedataGetStatus(body_, 16), rectest::addr32(body_ + 115804));
  EXPECT_EQ(savedataGetStatus(body_, 17), 0u);
  EXPECT_EQ(savedataGetStatus(nullptr, 3), rectest::addr32(body_ + 2952));
}

// Each section's accessor gives the offset the map fixes and savedataGetStatus the same
// address; without a body the accessors give null while the router answers for the
// current save.
TEST_F(Savedata, EachSectionsAccessorGivesItsPlaceInTheBody) {
  struct Case {
    int kind;
    void* (*accessor)(void*);
    uint32_t offset;
  };
  const Case cases[] = {{1, savedataBiosGetGamedataPtr, 0},        {2, savedataBiosGetHeroPtr, 112},
                        {3, savedataBiosGetPcboxPtr, 2952},        {16, savedataBiosGetExRibbonPtr, 115804},
                        {10, savedataBiosGetMailboxPtr, 32032},    {11, savedataBiosGetSodateyaPtr, 33128},
                        {12, savedataBiosGetMemoDataPtr, 33448},   {13, savedataBiosGetMirtoPtr, 39452},
                        {14, savedataBiosGetE3E8Ptr, 58344},       {15, savedataBiosGetDarkvexlornPtr, 110612},
                        {4, savedataBiosGetFlagLevel0Ptr, 114108}, {5, savedataBiosGetFlagLevel1Ptr, 114140},
                        {6, savedataBiosGetFlagLevel2Ptr, 114268}};
  // Static because a body of well over 100,000 bytes is too much to put on the stack. It is never
  // made the current save, so it shows that the accessors work from their argument.
  static uint8_t other[SAVEDATA_SIZE];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(c.accessor(body_), body_ + c.offset);
    EXPECT_EQ(c.accessor(other), other + c.offset);
    EXPECT_EQ(c.accessor(nullptr), nullptr);
    EXPECT_EQ(savedataGetStatus(body_, c.kind), rectest::addr32(body_ + c.offset));
    // A null body means the current save for the router, which is `body_` here. With the current
    // save taken away below, the same calls give 0.
    EXPECT_EQ(savedataGetStatus(nullptr, c.kind), rectest::addr32(body_ + c.offset));
  }
  savedataBiosSetNowSavedataPtr(nullptr);
  for (const Case& c : cases) EXPECT_EQ(savedataGetStatus(nullptr, c.kind), 0u) << c.kind;
  EXPECT_EQ(savedataGetStatus(nullptr, 0), 0u);
}

// The record's init clears the stamp and the save count and nothing else of the block.
TEST_F(Savedata, TheGameDataInitClearsTheStampAndTheSaveCountOnly) {
  gamedataCreate(body_, 11, 3, 1, 1);
  // Fields 4, 5 and 2 are given values of their own, so the checks after the init can tell a
  // cleared field from one left alone. Only field 4, the save count, may fall to 0.
  gamedatasaveSetStatus(body_, 4, 7);
  gamedatasaveSetStatus(body_, 5, 2);
  gamedatasaveSetStatus(body_, 2, 0x1234);
  gamedataInit(body_);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(body_[i], 0) << i;
  EXPECT_EQ(gamedatasaveGetStatus(body_, 4), 0u);
  EXPECT_EQ(gamedatasaveGetStatus(body_, 5), 2u);
  EXPECT_EQ(gamedatasaveGetStatus(body_, 2), 0x1234u);

  gamedataCreate(body_, 11, 3, 1, 1);
  gamedataAttestInit(body_);
  EXPECT_EQ(gamedataAttestCheckValid(body_), 0);
  // Nothing is checked afterwards: the call only has to return when given null.
  gamedataAttestInit(nullptr);
  gamedatasaveSetStatus(body_, 4, 9);
  gamedatasaveInit(nullptr);  // the current save's
  EXPECT_EQ(gamedatasaveGetStatus(body_, 4), 0u);
}

TEST_F(Savedata, TheBufferHoldsTheStartUpsOffset) {
  // The start-up puts the current save up to 2,016 bytes into the buffer.
  uint8_t* const buffer = static_cast<uint8_t*>(savedataBiosGetSavedataBufferPtr());
  savedataBiosSetNowSavedataPtr(buffer + 0x7E0);
  // The last byte of a save placed at the largest offset, 0x7E0 or 2,016. It must still lie inside
  // the buffer.
  uint8_t* last = buffer + 0x7E0 + SAVEDATA_SIZE - 1;
  *last = 0xA5;  // inside the buffer: a write past it would be caught by the sanitizers
  EXPECT_EQ(SAVEDATA_BUFFER_SIZE, SAVEDATA_SIZE + 2016);
}

TEST_F(Savedata, MoneyAndCouponsClamp) {
  void* h = savedataBiosGetHeroPtr(body_);
  heroInit(h);
  heroSetStatus(h, 12, 12000000);
  EXPECT_EQ(heroGetStatus(h, 12, 0), 9999999u);
  // The value travels as unsigned, so -5 arrives as 0xFFFFFFFB. It has to be treated as negative
  // and give 0, not the upper limit of 9,999,999.
  heroSetStatus(h, 12, u32(-5));
  EXPECT_EQ(heroGetStatus(h, 12, 0), 0u);
  heroBiosSetVexldoru(h, 10);
  // Taking 20 from 10 stops at 0 and does not wrap around.
  heroDecVexldoru(h, 20);
  EXPECT_EQ(heroBiosGetVexldoru(h), 0);
  heroAddVexlcoupon(h, 50);
  // The running total counts gains only: after +50 and -20 the balance is 30 and the total is
  // still 50.
  heroAddVexlcoupon(h, -20);
  EXPECT_EQ(heroBiosGetVexlcoupon(h), 30);
  EXPECT_EQ(heroBiosGetVexlcouponAll(h), 50);
  // Taking away a negative amount acts as a gain of 5, so both the balance and the total rise, to
  // 35 and 55.
  heroDecVexlcoupon(h, -5);
  EXPECT_EQ(heroBiosGetVexlcoupon(h), 35);
  EXPECT_EQ(heroBiosGetVexlcouponAll(h), 55);
}

TEST_F(Savedata, NamesAreCutToTenCharacters) {
  void* h = savedataBiosGetHeroPtr(body_);
  kxtest::Bytes name;
  for (int i = 0; i < 15; ++i) name.u16(uint16_t(0x30 + i));
  name.u16(0);
  heroSetStatus(h, 1, rectest::addr32(name.place()));
  const uint8_t* n = static_cast<uint8_t*>(h);
  // Characters are stored high byte first, so the tenth one has its low byte at 2 * 9 + 1 = 19 and
  // reads 0x39. Bytes 20 and 21 are the terminator, where the eleventh character would have gone.
  EXPECT_EQ(n[19], 0x30 + 9);
  EXPECT_EQ(n[20], 0);
  EXPECT_EQ(n[21], 0);
}

TEST_F(Savedata, ANewSave) {
  // The game data's default name, two Shift-JIS characters (a double-byte one and a
  // half-width one), becomes the hero's name in game characters.
  const char kDefault[] = "\x82\xA0\xB1";
  // The copy includes the literal's terminator. The name is a global, so it is zeroed again right
  // after the save is made and later tests do not see it.
  memcpy(hero_default_name_sjis, kDefault, sizeof kDefault);
  savedataCreate(body_, nullptr);
  memset(hero_default_name_sjis, 0, sizeof hero_default_name_sjis);
  void* h = savedataBiosGetHeroPtr(body_);
  const uint8_t* name = static_cast<const uint8_t*>(h);
  // The pair 82 A0 becomes the 16-bit character 30 42, and the single byte B1 becomes FF 71, each
  // high byte first and followed by a zero character.
  EXPECT_EQ(std::vector<uint8_t>(name, name + 6), (std::vector<uint8_t>{0x30, 0x42, 0xFF, 0x71, 0, 0}));
  EXPECT_EQ(heroBiosGetVexldoru(h), 10000);
  EXPECT_EQ(gamedatasaveGetStatus(body_, 5), 2u);
  EXPECT_EQ(gamedatasaveGetStatus(body_, 7), 1u);
  EXPECT_EQ(body_[0], 11);  // the origin stamp: version 11, generation 3
  EXPECT_EQ(body_[1], 3);
  // The eight starting stacks, each in its kind's pocket.
  const struct {
    u16 item;
    u16 count;
  } stacks[] = {{22, 2}, {13, 5}, {14, 2}, {15, 2}, {16, 2}, {18, 2}, {17, 2}, {23, 2}};
  for (const auto& s : stacks) {
    // The kind is read from the item table and then used to find the pocket and its slot count, so
    // the check follows the table and does not assume a pocket.
    const u8 kind = u8(itemGetStatus(nullptr, s.item, 2, 0));
    u16 count = 0;
    ItemBiosData* pocket = heroItemGetItemKindToItemAryPtr(h, kind, &count, nullptr, nullptr, nullptr);
    ItemBiosData* slot = fn_80142368(pocket, count, s.item, 0, 0);
    // A fatal check, because the next line reads through the pointer.
    ASSERT_NE(slot, nullptr) << s.item;
    EXPECT_EQ(slot->num, s.count) << s.item;
  }
  // Both partners, caught by the hero: the second-made (species 196) in slot 1.
  Vexlorn* first = heroBiosGetVexlornPtr(h, 0);
  Vexlorn* second = heroBiosGetVexlornPtr(h, 1);
  EXPECT_EQ(first->vexlornDataId, 197);
  EXPECT_EQ(second->vexlornDataId, 196);
  EXPECT_EQ(first->waza[0].dataId, 44);
  EXPECT_EQ(second->waza[3].dataId, 270);
  EXPECT_EQ(first->exp, 19055u);
  EXPECT_EQ(second->friendship, 220);
  EXPECT_EQ(first->catchFloorId, 254);
  EXPECT_EQ(first->catchBallId, 4);
  // The creature carries the hero's own trainer id, which is part of what heroIsMineVexlorn
  // compares.
  EXPECT_EQ(first->catchTrainerRnd, heroGetStatus(h, 2, 0));
  EXPECT_EQ(vexlornCheckRare(first), 0);
  EXPECT_EQ(vexlornCheckValid(second), 1);
  EXPECT_EQ(heroBiosGetVexlornPtr(h, 2)->vexlornDataId, 0);
}

// The partner builders give what their catch gives, and the field's gift built-in hands
// that on to the script: the party slot the creature took, -2 once the party is full.
TEST_F(Savedata, ThePartnerGiftsAnswerTheSlotTheirCreatureTook) {
  savedataCreate(body_, nullptr);
  void* h = savedataBiosGetHeroPtr(body_);
  // The same builders are reached by two ways. The script built-in takes 1 or 2 and adds species
  // 197 or 196 to slots 2 and 3, then the direct calls fill slots 4 and 5.
  EXPECT_EQ(std217_playerReceiveGiftVexlorn(1), 2) << "the two partners fill slots 0 and 1";
  EXPECT_EQ(std217_playerReceiveGiftVexlorn(2), 3);
  EXPECT_EQ(heroVexlornGetNoctane(h), 4);
  EXPECT_EQ(heroVexlornGetSolvane(h), 5);
  EXPECT_EQ(heroVexlornGetSolvane(h), -2) << "a full party, and the partners never go to the box";
  EXPECT_EQ(vexlornBiosGetVexlornDataId(heroBiosGetVexlornPtr(h, 2)), 197);
  EXPECT_EQ(vexlornBiosGetVexlornDataId(heroBiosGetVexlornPtr(h, 3)), 196);
  savedataBiosSetNowSavedataPtr(nullptr);
  // The answer 6 differs from the slots 0 to 5 and from the -2 of a full party, so the caller can
  // tell the cases apart.
  EXPECT_EQ(heroVexlornGetNoctane(nullptr), 6) << "no hero takes it";
}

TEST_F(Savedata, GamedataStampNeedsAllFourIds) {
  // The third id is 0. One missing id is enough to leave the stamp without a version, even though
  // the version passed was 11.
  gamedataCreate(body_, 11, 3, 0, 2);
  EXPECT_EQ(gamedataAttestCheckValid(body_), 0);
  EXPECT_EQ(body_[0], 0);
}

TEST_F(Savedata, ExtraRibbonsAreGivenOnce) {
  savedataInit(body_);
  exribbonSetNo(3, 7);
  // The second number for ribbon 3 is ignored, so the first one, 7, stays. Ribbon 11 was never
  // given and reads 0.
  exribbonSetNo(3, 9);
  EXPECT_EQ(exribbonGetNo(3), 7);
  EXPECT_EQ(exribbonGetNo(11), 0);
}

}  // namespace

namespace {

TEST_F(Savedata, StatusKindsOneToFourReachTheirRouters) {
  savedataInit(nullptr);
  // Kind 1, game data: the version id of the stamp.
  EXPECT_EQ(statusSetStatus(0x101, nullptr, 0, 2, 0, 0x10B), 0u);
  EXPECT_EQ(statusGetStatus(1, nullptr, 0, 2, 0), 0x0Bu) << "a byte field";
  EXPECT_EQ(body_[0], 0x0B);
  // Kind 2, PC storage: routers that answer nothing.
  statusSetStatus(2, nullptr, 0, 1, 0, 5);
  EXPECT_EQ(statusGetStatus(2, nullptr, 0, 1, 0), 0u);
  // Kind 3, hero: money clamps, party slot addresses by index.
  statusSetStatus(3, nullptr, 0, 12, 0, 12000000);
  EXPECT_EQ(statusGetStatus(3, nullptr, 0, 12, 0), 9999999u);
  // The hero starts at 112 in the body and the party 48 bytes into the hero. Each creature takes
  // 312 bytes, so slot 2 lies at 112 + 48 + 624 = 784.
  EXPECT_EQ(statusGetStatus(3, nullptr, 0, 3, 2), rectest::addr32(body_ + 112 + 48 + 2 * 312));
  // Kind 4, item: the record's kind by item id, and a slot's count by its address.
  EXPECT_EQ(statusGetStatus(4, nullptr, 22, 2, 0), 1u);
  // 0x10016 cut to 16 bits is 0x16, which is item 22 again.
  EXPECT_EQ(statusGetStatus(4, nullptr, 0x10016, 2, 0), 1u) << "the item id is 16-bit";
  uint16_t* slot = rectest::low_record<uint16_t>();
  statusSetStatus(4, slot, 0, 27, 0, 13);
  EXPECT_EQ(statusGetStatus(4, slot, 0, 27, 0), 13u);
}

}  // namespace

namespace {

// With this hook a request for 300 takes 150, so 700 becomes 550.
s32 take_half(s32 amount) { return amount / 2; }

TEST_F(Savedata, TheMoneyHookDecidesWhatIsTaken) {
  savedataInit(nullptr);
  heroBiosSetVexldoru(nullptr, 1000);
  heroDecVexldoru(nullptr, 300);
  EXPECT_EQ(heroBiosGetVexldoru(nullptr), 700) << "no hook: the console's amount";
  VaskHook_MoneyTaken = take_half;
  heroDecVexldoru(nullptr, 300);
  // The hook is a global and is cleared before the checks, so the last withdrawal of 5000 is again
  // the plain one and ends at 0.
  VaskHook_MoneyTaken = nullptr;
  EXPECT_EQ(heroBiosGetVexldoru(nullptr), 550);
  heroDecVexldoru(nullptr, 5000);
  EXPECT_EQ(heroBiosGetVexldoru(nullptr), 0);
}

TEST_F(Savedata, HeroFieldAccessorsEachReachOneField) {
  savedataInit(nullptr);
  uint8_t* h = body_ + 112;
  const uint16_t longName[16] = {0x4100, 0x4200, 0x4300, 0x4400, 0x4500, 0x4600, 0x4700, 0x4800,
                                 0x4900, 0x4A00, 0x4B00, 0x4C00, 0x4D00, 0x4E00, 0x4F00, 0};
  uint16_t* name = rectest::low_record<uint16_t[16]>()[0];
  memcpy(name, longName, sizeof longName);
  heroBiosSetNamePtr(nullptr, name);
  EXPECT_EQ(heroBiosGetNamePtr(nullptr), reinterpret_cast<uint16_t*>(h));
  // The bytes must match as they lie in memory, so the setter copies ten characters without
  // swapping their bytes. The source has fifteen, of which the last five are dropped.
  EXPECT_EQ(memcmp(h, longName, 20), 0);
  EXPECT_EQ(h[20] | h[21], 0) << "ten characters and a terminator";
  heroBiosSetQuenlaNamePtr(nullptr, name);
  EXPECT_EQ(memcmp(heroBiosGetQuenlaNamePtr(nullptr), longName, 20), 0);
  heroBiosSetRnd(nullptr, 0x12345678);
  EXPECT_EQ(heroBiosGetRnd(nullptr), 0x12345678u);
  heroBiosSetSexDataId(nullptr, 1);
  heroBiosSetHomePlace(nullptr, 2);
  heroBiosSetQuenlaFlag(nullptr, 1);
  EXPECT_EQ(h[2688], 1);
  EXPECT_EQ(h[2689], 2);
  EXPECT_EQ(h[2712], 1);
  EXPECT_EQ(heroBiosGetBadge05Flag(nullptr), 1) << "a new hero has every badge flag set";
  heroBiosSetBadge05Flag(nullptr, 0);
  EXPECT_EQ(h[2708], 0);
  // Badge 4 must still be set after badge 5 is cleared, which shows the setter touches a single
  // flag.
  EXPECT_EQ(heroBiosGetBadge04Flag(nullptr), 1);
  struct Pocket {
    ItemBiosData* (*get)(void*, u32);
    uint32_t offset;
    uint32_t slots;
  };
  // Slots are four bytes wide, and the first six pockets lie back to back: 1920 + 20 * 4 = 2000,
  // and so on to 2676 + 3 * 4 = 2688, the byte checked above. A wrong slot count would reach into
  // the next pocket.
  const Pocket pockets[] = {{heroBiosGetItemNormalPtr, 1920, 20}, {heroBiosGetExtraItemPtr, 2000, 43},
                            {heroBiosGetItemBallPtr, 2172, 16},   {heroBiosGetItemSkillPtr, 2236, 64},
                            {heroBiosGetItemSeedPtr, 2492, 46},   {heroBiosGetItemKoronPtr, 2676, 3},
                            {heroBiosGetQuenlaItemPtr, 2714, 10}};
  for (const Pocket& p : pockets) {
    EXPECT_EQ(reinterpret_cast<uint8_t*>(p.get(nullptr, p.slots - 1)), h + p.offset + (p.slots - 1) * 4);
    EXPECT_EQ(p.get(nullptr, p.slots), nullptr) << p.offset;
  }
  // The target has exactly the hero record's size, so a longer copy would run past the end of its
  // allocation.
  std::vector<uint8_t> copy(HERO_SAVE_SIZE);
  heroBiosCopy(copy.data(), h);
  EXPECT_EQ(memcmp(copy.data(), h, HERO_SAVE_SIZE), 0);
}

}  // namespace

namespace {

TEST_F(Savedata, GameDataFieldsAgreeWithTheirRouter) {
  savedataInit(nullptr);
  gamedatasaveBiosSetSavernd(nullptr, 0x11223344);
  gamedatasaveBiosSetSavecount(nullptr, 17);
  gamedatasaveBiosSetFloorid(nullptr, 5);
  gamedatasaveBiosSetPrevfloorid(nullptr, 6);
  gamedatasaveBiosSetFloorposindex(nullptr, 7);
  gamedatasaveBiosSetOptionNoVibration(nullptr, 1);
  gamedatasaveBiosSetOptionAudio(nullptr, 2);
  // The values are all different, so a setter that wrote to a neighbouring field would be noticed
  // through the router.
  const struct {
    uint32_t id;
    uint32_t value;
  } fields[] = {{2, 0x11223344}, {4, 17}, {5, 5}, {7, 6}, {8, 7}, {9, 1}, {10, 2}};
  for (const auto& f : fields) EXPECT_EQ(gamedatasaveGetStatus(nullptr, f.id), f.value) << f.id;
  EXPECT_EQ(gamedatasaveBiosGetPtr(nullptr), body_ + 8);
  gamedatasaveBiosSetMemcardID(nullptr, 0xAABBCCDD, 0x01020304);
  uint32_t words[2];
  memcpy(words, body_ + 8, 8);
  EXPECT_EQ(words[0], 0xAABBCCDDu) << "high word first";
  EXPECT_EQ(words[1], 0x01020304u);
  const uint64_t id = gamedatasaveBiosGetMemcardID(nullptr);
  // Only the low word changes, so the ids differ only if the getter takes that word into account.
  gamedatasaveBiosSetMemcardID(nullptr, 0xAABBCCDD, 0x01020305);
  EXPECT_NE(gamedatasaveBiosGetMemcardID(nullptr), id);
  gamedataBiosSetGamedataAtttestPtr(nullptr, "\x0B\x03\x02\x08");
  // The getter gives the address as an integer, so it is widened to uintptr_t before it becomes a
  // pointer.
  const void* stamp = reinterpret_cast<const void*>(uintptr_t(gamedataBiosGetGamedataAtttestPtr(nullptr)));
  EXPECT_EQ(stamp, body_);
  EXPECT_EQ(gamedataAttestBiosGetVerId(stamp), 11);
  EXPECT_EQ(gamedataAttestBiosGetLangareaId(stamp), 8);
  EXPECT_EQ(gamedataAttestBiosGetAreaId(nullptr), 0);
  gamedataAttestBiosSetGenId(body_, 4);
  // The generation was written straight into the stamp and is read back through the router, so
  // both must refer to the same byte.
  EXPECT_EQ(gamedataGetStatus(nullptr, 3), 4u);
}

}  // namespace

namespace {

TEST_F(Savedata, PocketSwapsExchangeTwoSlotsOfTheirPocketOnly) {
  savedataInit(nullptr);
  void* h = savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr());
  ItemBiosData* balls = heroBiosGetItemBallPtr(h, 0);
  // Slot i holds item i + 1 with count 10 + i. Slot 2 starts as item 3 with 12, and slot 15 as
  // item 16 with 25, so a swap shows in both the id and the count.
  for (u16 i = 0; i < 16; ++i) balls[i] = ItemBiosData{u16(i + 1), u16(10 + i)};
  fn_80129948(nullptr, 1, 2, 15);  // kind 1: the balls, 16 slots
  EXPECT_EQ(balls[2].itemDataId, 16);
  EXPECT_EQ(balls[2].num, 25);
  EXPECT_EQ(balls[15].itemDataId, 3);
  const ItemBiosData before15 = balls[15];
  // Index 16 is the first past the 16 slots. This call, the negative index and the kind without a
  // pocket must all leave both slots as they were.
  fn_80129948(h, 1, 2, 16);  // one past the pocket
  fn_80129948(h, 1, -1, 2);
  fn_80129948(h, 7, 0, 1);  // a kind without a pocket
  EXPECT_EQ(balls[2].itemDataId, 16);
  EXPECT_EQ(balls[15].itemDataId, before15.itemDataId);
  EXPECT_EQ(heroBiosGetItemNormalPtr(h, 0)->itemDataId, 0) << "the next pocket is untouched";

  ItemBiosData* partner = heroBiosGetQuenlaItemPtr(h, 0);
  partner[0] = ItemBiosData{5, 1};
  partner[9] = ItemBiosData{6, 1};
  fn_80129514(h, 9, 0);
  EXPECT_EQ(partner[0].itemDataId, 6);
  EXPECT_EQ(partner[9].itemDataId, 5);
  // The partner's list has ten slots, 0 to 9, so index 10 is refused and slot 0 keeps item 6.
  fn_80129514(h, 0, 10);
  EXPECT_EQ(partner[0].itemDataId, 6);
  EXPECT_EQ(reinterpret_cast<uint8_t*>(partner + 10)[0], 0) << "the partner's name after the list is untouched";
}

TEST_F(Savedata, ThePartnersListHasRoomWhileASlotIsFree) {
  savedataInit(nullptr);
  void* h = savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr());
  EXPECT_EQ(fn_80129718(h, 13), 1);
  ASSERT_EQ(fn_80129650(h, 13, 1, -1), 0);
  EXPECT_EQ(fn_80129718(h, 13), 1) << "a second one takes a slot of its own";
  // Item 13 already takes two slots, so ids 14 to 21 fill the other eight. The limit of 30 is the
  // size of the item table and ends the loop if the list never reports itself full.
  for (u16 id = 14; fn_80129718(h, id) != 0 && id < 30; ++id) ASSERT_EQ(fn_80129650(h, id, 1, -1), 0);
  int used = 0;
  for (u32 i = 0; i < 10; ++i) used += heroBiosGetQuenlaItemPtr(h, i)->itemDataId != 0 ? 1 : 0;
  EXPECT_EQ(used, 10);
  EXPECT_EQ(fn_80129718(h, 13), 0) << "full: one of a held kind finds no room either";
  EXPECT_EQ(fn_80129718(h, 0), 0) << "no item";
}

TEST_F(Savedata, ACreatureIsTheHerosWhenItsTrainerIdAndNameAreTheHeros) {
  savedataInit(nullptr);
  void* h = savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr());
  uint16_t* name = rectest::low_record<uint16_t[11]>()[0];
  const uint16_t hero[4] = {0x4100, 0x4200, 0x4300, 0};
  memcpy(name, hero, sizeof hero);
  heroBiosSetNamePtr(h, name);
  heroBiosSetRnd(h, 0x00010002);
  Vexlorn* v = rectest::low_record<Vexlorn>();
  struct Case {
    const char* what;
    uint32_t id;
    uint16_t second;  // the trainer name's second character
    uint8_t mine;
  } cases[] = {
      {"the hero's", 0x00010002, 0x4200, 1},
      {"another trainer id", 0x00010003, 0x4200, 0},
      {"another name", 0x00010002, 0x4400, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    memset(v, 0, sizeof *v);
    uint16_t* other = rectest::low_record<uint16_t[11]>()[0];
    memcpy(other, hero, sizeof hero);
    // The second character is the only one that varies, so the third row differs from the first by
    // the name alone and the second row by the id alone.
    other[1] = c.second;
    vexlornSetStatus(v, 0, 117, 0, c.id);
    // The name is handed over as a 32-bit address, unlike the id before it, which is the value
    // itself.
    vexlornSetStatus(v, 0, 118, 0, rectest::addr32(other));
    EXPECT_EQ(heroIsMineVexlorn(h, v), c.mine);
    EXPECT_EQ(heroIsMineVexlorn(nullptr, v), c.mine) << "null: the current save's hero";
  }
  EXPECT_EQ(heroIsMineVexlorn(h, nullptr), 0);
}

// Names from a card may fill their 11-unit fields with no terminator: the trainer's name
// is compared with the hero's within the field, never with the bytes after it.
TEST_F(Savedata, ANameThatFillsItsFieldIsComparedWithinIt) {
  savedataInit(nullptr);
  void* h = savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr());
  // The creature gets the same id 7 below, so the outcome of each row depends only on the names.
  heroBiosSetRnd(h, 7);
  auto* own = reinterpret_cast<uint8_t*>(heroBiosGetNamePtr(h));
  Vexlorn* v = rectest::low_record<Vexlorn>();
  struct Case {
    const char* what;
    int trainerLetters;  // of the 11 units, the rest 0
    uint8_t mine;
  } cases[] = {{"both fill the field", 11, 1}, {"ten letters against eleven", 10, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    memset(v, 0, sizeof *v);
    vexlornSetStatus(v, 0, 117, 0, 7);
    for (int i = 0; i < VEXLORN_NAME_UNITS; ++i) {
      // Letters are written high byte first and run from A to K, filling all eleven characters so
      // that the hero's name has no terminator.
      own[2 * i] = 0, own[2 * i + 1] = uint8_t('A' + i);
      v->catchTrainerName[2 * i] = 0, v->catchTrainerName[2 * i + 1] = i < c.trainerLetters ? uint8_t('A' + i) : 0;
    }
    // What follows each field differs.
    own[22] = 0, own[23] = 'Y', own[24] = own[25] = 0;
    // The nickname lies directly after the trainer name and starts with Z, while the hero's field
    // is followed by Y. A comparison that ran on past eleven characters would reach these and turn
    // the first row's 1 into 0. In the second row the eleventh character already differs, zero
    // against K.
    v->nickname[0] = 0, v->nickname[1] = 'Z', v->nickname[2] = v->nickname[3] = 0;
    EXPECT_EQ(heroIsMineVexlorn(h, v), c.mine);
  }
}

}  // namespace
