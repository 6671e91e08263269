// The save body: sections, the hero record's clamps and pockets, and a new game's save
// (money, the eight starting stacks, both partners) from synthetic tables.
#include "records/savedata.h"

#include <gtest/gtest.h>

#include "records/vexlorn_grow.h"
#include "records_fixture.h"

namespace {

class Savedata : public rectest::Tables {
 protected:
  void SetUp() override {
    rectest::Tables::SetUp();
    rectest::clear_species();
    rectest::clear_items();
    std::vector<rectest::SpeciesSpec> species(198);
    species[0].name = 0;
    rectest::publish_species(species);
    rectest::publish_cubic_growth(0);
    std::vector<rectest::MoveSpec> moves(300);
    rectest::publish_moves(moves);
    std::vector<rectest::ItemSpec> items(30);
    items[0].name = 0;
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
  EXPECT_EQ(savedataGetStatus(body_, 9), 384u);
  EXPECT_EQ(savedataGetStatus(body_, 16), rectest::addr32(body_ + 115804));
  EXPECT_EQ(savedataGetStatus(body_, 17), 0u);
  EXPECT_EQ(savedataGetStatus(nullptr, 3), rectest::addr32(body_ + 2952));
}

TEST_F(Savedata, TheBufferHoldsTheStartUpsOffset) {
  // The start-up puts the current save up to 2,016 bytes into the buffer.
  uint8_t* const buffer = static_cast<uint8_t*>(savedataBiosGetSavedataBufferPtr());
  savedataBiosSetNowSavedataPtr(buffer + 0x7E0);
  uint8_t* last = buffer + 0x7E0 + SAVEDATA_SIZE - 1;
  *last = 0xA5;  // inside the buffer: a write past it would be caught by the sanitizers
  EXPECT_EQ(SAVEDATA_BUFFER_SIZE, SAVEDATA_SIZE + 2016);
}

TEST_F(Savedata, MoneyAndCouponsClamp) {
  void* h = savedataBiosGetHeroPtr(body_);
  heroInit(h);
  heroSetStatus(h, 12, 12000000);
  EXPECT_EQ(heroGetStatus(h, 12, 0), 9999999u);
  heroSetStatus(h, 12, u32(-5));
  EXPECT_EQ(heroGetStatus(h, 12, 0), 0u);
  heroBiosSetVexldoru(h, 10);
  heroDecVexldoru(h, 20);
  EXPECT_EQ(heroBiosGetVexldoru(h), 0);
  heroAddVexlcoupon(h, 50);
  heroAddVexlcoupon(h, -20);
  EXPECT_EQ(heroBiosGetVexlcoupon(h), 30);
  EXPECT_EQ(heroBiosGetVexlcouponAll(h), 50);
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
  EXPECT_EQ(n[19], 0x30 + 9);
  EXPECT_EQ(n[20], 0);
  EXPECT_EQ(n[21], 0);
}

TEST_F(Savedata, ANewSave) {
  savedataCreate(body_, nullptr);
  void* h = savedataBiosGetHeroPtr(body_);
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
    const u8 kind = u8(itemGetStatus(nullptr, s.item, 2, 0));
    u16 count = 0;
    ItemBiosData* pocket = heroItemGetItemKindToItemAryPtr(h, kind, &count, nullptr, nullptr, nullptr);
    ItemBiosData* slot = fn_80142368(pocket, count, s.item, 0, 0);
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
  EXPECT_EQ(first->catchTrainerRnd, heroGetStatus(h, 2, 0));
  EXPECT_EQ(vexlornCheckRare(first), 0);
  EXPECT_EQ(vexlornCheckValid(second), 1);
  EXPECT_EQ(heroBiosGetVexlornPtr(h, 2)->vexlornDataId, 0);
}

TEST_F(Savedata, GamedataStampNeedsAllFourIds) {
  gamedataCreate(body_, 11, 3, 0, 2);
  EXPECT_EQ(gamedataAttestCheckValid(body_), 0);
  EXPECT_EQ(body_[0], 0);
}

TEST_F(Savedata, ExtraRibbonsAreGivenOnce) {
  savedataInit(body_);
  exribbonSetNo(3, 7);
  exribbonSetNo(3, 9);
  EXPECT_EQ(exribbonGetNo(3), 7);
  EXPECT_EQ(exribbonGetNo(11), 0);
}

}  // namespace
