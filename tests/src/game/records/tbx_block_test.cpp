// Handheld blocks: the outgoing block read back by the test's own big-endian reader, the
// incoming block into the game's record, the debug switches consumed once, the refusal of
// pair counts the link does not know (the record untouched, a log line), the hero data
// from the handheld, and a gift creature that is never rare-coloured.
#include "records/tbx_block.h"

#include <gtest/gtest.h>

#include "game/debug_tools.h"
#include "records/savedata.h"
#include "records/vexlorn_grow.h"
#include "records_fixture.h"

namespace tbx_block_test {
namespace {

// Assembles the value byte by byte, so the result does not depend on the host's byte order and the
// packing code is not checked with its own helper.
uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// Fills every pair up to TBX_PAIRS_MAX whatever the count, so a test can change count afterwards
// and still have known data. Pair i holds 0x1200 + i and 0xAB00 + i, so a swapped or shifted value
// shows at once.
TbxLinkRecord sample(uint16_t count) {
  TbxLinkRecord r{};
  r.word[0] = 0x01020304;
  r.word[1] = 7;
  r.word[2] = 0x20;
  r.kept = 0x55;
  r.count = count;
  for (uint16_t i = 0; i < TBX_PAIRS_MAX; ++i) {
    r.pair[i][0] = uint16_t(0x1200 + i);
    r.pair[i][1] = uint16_t(0xAB00 + i);
  }
  return r;
}

// Runs each test on a zeroed save buffer made the current one.
class Tbx : public rectest::Tables {
 protected:
  void SetUp() override {
    rectest::Tables::SetUp();
    rectest::clear_species();
    body_ = static_cast<uint8_t*>(savedataBiosGetSavedataBufferPtr());
    memset(body_, 0, SAVEDATA_SIZE);
    // The current pointer must be read before it is replaced, or TearDown would have nothing to
    // put back.
    previous_ = savedataBiosGetNowSavedataPtr();
    savedataBiosSetNowSavedataPtr(body_);
  }
  void TearDown() override {
    savedataBiosSetNowSavedataPtr(previous_);
    // The switches are globals; one left set would alter the next block any later test receives.
    dbgMenuTBXResetCoupon_on = 0;
    dbgMenuTBXAddCoupon_value = 0;
    dbgMenuTBXClearCouponFlag_on = dbgMenuTBXSetClearFlag_on = 0;
    rectest::clear_species();
    rectest::Tables::TearDown();
  }
  uint8_t* body_ = nullptr;
  void* previous_ = nullptr;
};

TEST_F(Tbx, OutgoingBlockIsBigEndianWithTheSecondValueFirst) {
  for (uint16_t count : {uint16_t(30), uint16_t(50)}) {
    const TbxLinkRecord r = sample(count);
    // The 0xEE filler marks bytes the packer has not written.
    std::vector<uint8_t> block(400, 0xEE);
    ASSERT_EQ(fn_80089048(block.data(), &r, nullptr), 1);
    EXPECT_EQ(be32(&block[0]), 0x01020304u);
    EXPECT_EQ(be32(&block[8]), 0x20u);
    EXPECT_EQ(be32(&block[12]), uint32_t(count)) << "no creature: the high half is 0";
    EXPECT_EQ(block[16], 0xAB);
    EXPECT_EQ(block[17], 0x00);
    EXPECT_EQ(block[18], 0x12);
    EXPECT_EQ(block[19], 0x00);
    // The last pair, second value in the high half: for count 30 it sits at offset 132 and reads
    // 0xAB1D121D.
    EXPECT_EQ(be32(&block[16 + 4 * (count - 1)]), uint32_t(0xAB00 + count - 1) << 16 | (0x1200 + count - 1));
    EXPECT_EQ(block[16 + 4 * count], 0xEE) << "nothing past the list";
  }
}

TEST_F(Tbx, IncomingBlockFillsTheRecordAndTheSwitchesAreConsumed) {
  // With 50 pairs the whole array can be compared below; pairs past a smaller count are filled in
  // the sample but not sent.
  const TbxLinkRecord sent = sample(50);
  std::vector<uint8_t> block(400);
  ASSERT_EQ(fn_80089048(block.data(), &sent, nullptr), 1);
  block[12] = 0x12;  // the value kept with the count
  block[13] = 0x34;
  TbxLinkRecord got{};
  EXPECT_EQ(fn_80089380(&got, block.data()), 1);
  EXPECT_EQ(got.kept, 0x1234);
  EXPECT_EQ(got.count, 50);
  EXPECT_EQ(memcmp(got.word, sent.word, sizeof got.word), 0);
  EXPECT_EQ(memcmp(got.pair, sent.pair, sizeof got.pair), 0);
  dbgMenuTBXAddCoupon_value = 5;
  dbgMenuTBXSetClearFlag_on = 1;
  fn_80089380(&got, block.data());
  // The added value goes to both of the first two words (7 + 5 = 12), while the set-flag switch
  // turns 0x20 into 0x30 in the third.
  EXPECT_EQ(got.word[0], 0x01020304u + 5);
  EXPECT_EQ(got.word[1], 12u);
  EXPECT_EQ(got.word[2], 0x30u);
  EXPECT_EQ(dbgMenuTBXAddCoupon_value, 0u);
  // The same block is read again, so the words return to what it carries unless a switch is still
  // active.
  fn_80089380(&got, block.data());
  EXPECT_EQ(got.word[1], 7u) << "a consumed switch adds nothing";
  dbgMenuTBXResetCoupon_on = 1;
  dbgMenuTBXClearCouponFlag_on = 1;
  fn_80089380(&got, block.data());
  // The OR is 0 only if all three words are 0.
  EXPECT_EQ(got.word[0] | got.word[1] | got.word[2], 0u);
}

// The console asserts on such a count and stops; the count comes from the handheld's data,
// so here the block is refused instead, a sound mend of a crash on a peer's data.
TEST_F(Tbx, UnknownPairCountsAreRefusedAndChangeNothing) {
  // The neighbours of the two accepted counts, 30 and 50, with 0 and the largest 16-bit value.
  for (uint32_t count : {0u, 29u, 31u, 49u, 51u, 0xFFFFu}) {
    std::vector<uint8_t> block(400, 0);
    // The count is the big-endian low half of the word at offset 12.
    block[14] = uint8_t(count >> 8);
    block[15] = uint8_t(count);
    // Its words are non-zero and the block's are zero, so even a partly applied block would show
    // in the comparison.
    TbxLinkRecord r = sample(30);
    const TbxLinkRecord before = r;
    testing::internal::CaptureStdout();
    EXPECT_EQ(fn_80089380(&r, block.data()), 0) << count;
    const std::string in = testing::internal::GetCapturedStdout();
    EXPECT_EQ(memcmp(&r, &before, sizeof r), 0) << count;
    EXPECT_NE(in.find("[tbx] block from the handheld with " + std::to_string(count) + " pairs refused"),
              std::string::npos)
        << in;
    r.count = uint16_t(count);
    std::vector<uint8_t> out(400, 0xEE);
    testing::internal::CaptureStdout();
    EXPECT_EQ(fn_80089048(out.data(), &r, nullptr), 0) << count;
    // Ends the capture and drops the text; googletest allows only one stdout capture at a time, so
    // the next round could not start its own.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, std::vector<uint8_t>(400, 0xEE)) << "nothing written";
  }
}

TEST_F(Tbx, HeroDataFromTheHandheld) {
  savedataInit(nullptr);
  std::vector<uint8_t> data(TBX_HERO_SIZE, 0);
  // A first byte of 4 gives home place 2; the second call below shows that 0 gives 1.
  data[0] = 4;
  data[12] = 1;
  // Four distinct bytes, so the big-endian order of the random value is checked too.
  data[16] = 0x12;
  data[17] = 0x34;
  data[18] = 0x56;
  data[19] = 0x78;
  for (int i = 0; i < 11; ++i) data[620 + i] = uint8_t(i + 1);
  tbxReceiveHero(nullptr, data.data());
  EXPECT_EQ(heroBiosGetHomePlace(nullptr), 2);
  EXPECT_EQ(heroBiosGetSexDataId(nullptr), 1);
  EXPECT_EQ(heroBiosGetRnd(nullptr), 0x12345678u);
  // Each of the six party slots ends up with its own index as trainer data id.
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(heroBiosGetVexlornPtr(nullptr, i)->fightTrainerVexlornDataId, i);
  for (uint32_t i = 0; i < 11; ++i) EXPECT_EQ(exribbonGetNo(i), i + 1);
  data[0] = 0;
  tbxReceiveHero(nullptr, data.data());
  EXPECT_EQ(heroBiosGetHomePlace(nullptr), 1);
}

TEST_F(Tbx, PackingWithACreatureAddsItsSpeciesAndTheRibbons) {
  // The table has to reach past 251, the species of the gift.
  std::vector<rectest::SpeciesSpec> species(260);
  species[0].name = 0;
  rectest::publish_species(species);
  rectest::publish_cubic_growth(0);
  rectest::publish_moves(std::vector<rectest::MoveSpec>(10));
  savedataInit(nullptr);
  gamedataCreate(body_, 11, 3, 2, 2);
  // The first and last of the eleven ribbon numbers, to check both ends of the list in the block.
  exribbonSetNo(0, 9);
  exribbonSetNo(10, 3);
  // A gift creature: delivered to the first party slot, never rare for its trainer.
  EXPECT_EQ(heroVexlornGetSylvani(nullptr), 0);
  Vexlorn* gift = heroBiosGetVexlornPtr(nullptr, 0);
  EXPECT_EQ(gift->vexlornDataId, 251);
  EXPECT_EQ(gift->catchTrainerRnd, 31121u);
  EXPECT_EQ(gift->attest[0], 9);
  EXPECT_EQ(vexlornGetStatus(gift, 0, 193, 0), 0u) << "not rare-coloured";
  EXPECT_EQ(gift->friendship, 70);
  const TbxLinkRecord r = sample(30);
  std::vector<uint8_t> block(400, 0xEE);
  ASSERT_EQ(fn_80089048(block.data(), &r, gift), 1);
  EXPECT_EQ(be32(&block[12]), 251u << 16 | 30);
  // The ribbons follow the creature, which follows the pairs: 16 + 120 + TBX_CREATURE_SIZE.
  const size_t tail = 16 + 4 * 30 + TBX_CREATURE_SIZE;
  EXPECT_EQ(block[tail], 9);
  EXPECT_EQ(block[tail + 10], 3);
  // Eleven ribbon bytes are followed by one zero byte, and the filler after it shows the block
  // ends there.
  EXPECT_EQ(block[tail + 11], 0);
  EXPECT_EQ(block[tail + 12], 0xEE);
  // Only the first party slot was given a creature, so slot 5 is still empty and packing it fails.
  Vexlorn* empty = heroBiosGetVexlornPtr(nullptr, 5);
  EXPECT_EQ(fn_80089048(block.data(), &r, empty), 0) << "an invalid creature";
}

}  // namespace
}  // namespace tbx_block_test
