// The card save file: slots prepared from a body and verified back, checked by a reader of
// the test's own (header sum, big-endian counter, digest); the newest-slot choice; the
// legacy PC form written by the test's own writer; the header region; the field table.
#include "records/card_save.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "doredo/sha1.hpp"
#include "vask/bridge/saves.h"
#include "records_fixture.h"

namespace {

uint32_t be32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
uint32_t le32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
void put_be32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}

uint8_t body_byte(size_t offset) { return uint8_t((offset * 7 + (offset >> 8) * 13 + 1) & 0xFF); }

std::vector<uint8_t> slot_with_pattern_body() {
  std::vector<uint8_t> slot(CARD_SAVE_SLOT_SIZE, 0);
  for (size_t i = 0; i < CARD_SAVE_BODY_SIZE; ++i) slot[8 + i] = body_byte(i);
  return slot;
}

// The test's own scramble, in either word order of the digest.
void scramble(uint8_t* slot, doredo::Sha1Words words) {
  const doredo::Sha1Digest d = doredo::Sha1::of(slot, CARD_SAVE_DIGESTED, words);
  uint8_t key[20];
  for (int i = 0; i < 20; ++i) key[i] = uint8_t(~d[i]);
  for (uint32_t at = 24; at < CARD_SAVE_DIGESTED; at += 20) {
    for (int i = 0; i < 20; ++i) slot[at + i] ^= key[i];
    const doredo::Sha1Digest k = doredo::Sha1::of(slot + at, 20, words);
    memcpy(key, k.data(), 20);
  }
  memcpy(slot + CARD_SAVE_DIGEST, d.data(), 20);
}

TEST(CardSaveSha1, LegacyWordOrderIsAnOptionOfTheOneDigest) {
  // FIPS 180 test vector.
  EXPECT_EQ(doredo::sha1_hex(doredo::Sha1::of("abc", 3)), "a9993e364706816aba3e25717850c26c9cd0d89d");
  const auto legacy = doredo::Sha1::of("abc", 3, doredo::Sha1Words::little_endian);
  EXPECT_NE(doredo::sha1_hex(legacy), "a9993e364706816aba3e25717850c26c9cd0d89d");
  // A block whose every word is a palindrome reads the same in both orders.
  uint8_t same[64];
  for (int i = 0; i < 64; i += 4) same[i] = same[i + 3] = uint8_t(i), same[i + 1] = same[i + 2] = uint8_t(i + 1);
  doredo::Sha1 a;
  doredo::Sha1 b(doredo::Sha1Words::little_endian);
  a.update(same, 64);
  b.update(same, 64);
  // Only the padding block, whose 0x80 and length land in other bits, tells them apart.
  EXPECT_NE(doredo::sha1_hex(a.finish()), doredo::sha1_hex(b.finish()));
  uint8_t out[20];
  s_mcLegacyPc = TRUE;
  sha1Calc(out, "abc", 3);
  s_mcLegacyPc = FALSE;
  EXPECT_EQ(memcmp(out, legacy.data(), 20), 0);
}

class CardSave : public rectest::Tables {};

TEST_F(CardSave, APreparedSlotVerifiesBackByteForByte) {
  std::vector<uint8_t> slot = slot_with_pattern_body();
  card_save::prepare_slot(slot.data(), 7, 0, 11);
  // The test's reader: header words sum to 0, the counter big-endian, the digest.
  uint32_t sum = 0;
  for (int i = 0; i < 8; ++i) sum += be32(&slot[i * 4]);
  EXPECT_EQ(sum, 0u);
  EXPECT_EQ(slot[0], 1);
  EXPECT_EQ(slot[1], 1);
  EXPECT_EQ(be32(&slot[4]), 7u);
  std::vector<uint8_t> copy = slot;
  put_be32(&copy[12], 0);
  // Unscramble with the standard digest and compare.
  uint8_t key[20];
  for (int i = 0; i < 20; ++i) key[i] = uint8_t(~copy[CARD_SAVE_DIGEST + i]);
  for (uint32_t at = 24; at < CARD_SAVE_DIGESTED; at += 20) {
    const doredo::Sha1Digest next = doredo::Sha1::of(&copy[at], 20);
    for (int i = 0; i < 20; ++i) copy[at + i] ^= key[i];
    memcpy(key, next.data(), 20);
  }
  const doredo::Sha1Digest d = doredo::Sha1::of(copy.data(), CARD_SAVE_DIGESTED);
  EXPECT_EQ(memcmp(d.data(), &slot[CARD_SAVE_DIGEST], 20), 0);
  // A field of the table is stored big-endian: the save count at body offset 16.
  EXPECT_EQ(copy[8 + 16], body_byte(19));

  ASSERT_TRUE(card_save::verify_slot(slot.data(), nullptr));
  EXPECT_FALSE(s_mcLoadedLegacy);
  EXPECT_EQ(card_save::slot_counter(slot.data()), 7);
  for (size_t i = 0; i < CARD_SAVE_BODY_SIZE; ++i) {
    const uint8_t want = (i >= 4 && i < 8) || (i >= 24 && i < 28) ? 0 : body_byte(i);
    ASSERT_EQ(slot[8 + i], want) << "body byte " << i;
  }
}

TEST_F(CardSave, OneFlippedByteFailsItsSlotAndTheNextNewestIsChosen) {
  uint8_t copies[3][CARD_SAVE_HEADER_COPY] = {};
  std::vector<std::vector<uint8_t>> slots;
  for (int i = 0; i < 3; ++i) {
    slots.push_back(slot_with_pattern_body());
    card_save::prepare_slot(slots[i].data(), 10 + i, 0, 11);
    memcpy(copies[i], slots[i].data(), CARD_SAVE_HEADER_COPY);
  }
  card_save::SlotChoice c = card_save::choose_newest(copies);
  ASSERT_EQ(c.slot, 2);
  EXPECT_EQ(c.highest, 12);
  slots[2][60000] ^= 0x01;
  EXPECT_FALSE(card_save::verify_slot(slots[2].data(), copies[2]));
  c = card_save::choose_newest(copies);
  EXPECT_EQ(c.result, card_save::HeaderResult::ok);
  EXPECT_EQ(c.slot, 1);
  EXPECT_TRUE(card_save::verify_slot(slots[1].data(), copies[1]));
}

TEST_F(CardSave, NewestSlotChoice) {
  uint8_t copies[3][CARD_SAVE_HEADER_COPY] = {};
  std::vector<uint8_t> start(8192);
  for (auto& c : copies) {
    card_save::build_empty_slot_start(start.data());
    memcpy(c, start.data(), sizeof c);
  }
  EXPECT_EQ(card_save::choose_newest(copies).slot, -1);  // a new file
  auto set_counter = [&](int slot, uint32_t counter) {
    put_be32(&copies[slot][4], counter);
    put_be32(&copies[slot][12], 0);
    uint32_t sum = 0;
    for (int i = 0; i < 8; ++i) sum += be32(&copies[slot][i * 4]);
    put_be32(&copies[slot][12], 0u - sum);
  };
  set_counter(0, 5);
  set_counter(1, 9);
  set_counter(2, 9);
  EXPECT_EQ(card_save::choose_newest(copies).slot, 1);  // equal counters: the lower slot
  set_counter(2, 0x7FFFFFFF);  // the highest counter there is counts like any other
  card_save::SlotChoice c = card_save::choose_newest(copies);
  EXPECT_EQ(c.slot, 2);
  EXPECT_EQ(c.highest, 0x7FFFFFFF);
  set_counter(2, 0);
  set_counter(1, uint32_t(-4));
  EXPECT_EQ(card_save::choose_newest(copies).slot, 0);  // negative counters never count
  copies[0][0] = 2;
  set_counter(0, 5);
  EXPECT_EQ(card_save::choose_newest(copies).result, card_save::HeaderResult::foreign);
  copies[0][0] = 1;
  set_counter(0, 5);
  copies[1][5] ^= 1;  // no longer sums to 0 in either order
  EXPECT_EQ(card_save::choose_newest(copies).result, card_save::HeaderResult::damaged);
}

TEST_F(CardSave, ALegacyFormSlotVerifiesOnTheRetry) {
  // The legacy PC form: counter and fields in host order, digest words little-endian,
  // header checksum summing to 0 as little-endian words.
  std::vector<uint8_t> slot = slot_with_pattern_body();
  slot[0] = slot[1] = 1;
  const int32_t counter = 3;
  memcpy(&slot[4], &counter, 4);
  memset(&slot[12], 0, 4);
  memset(&slot[8 + 24], 0, 4);
  std::vector<uint8_t> want = slot;
  scramble(slot.data(), doredo::Sha1Words::little_endian);
  uint32_t sum = 0;
  for (int i = 0; i < 8; ++i) sum += le32(&slot[i * 4]);
  const uint32_t check = 0u - sum;
  memcpy(&slot[12], &check, 4);
  uint8_t copies[3][CARD_SAVE_HEADER_COPY] = {};
  memcpy(copies[0], slot.data(), CARD_SAVE_HEADER_COPY);
  std::vector<uint8_t> start(8192);
  card_save::build_empty_slot_start(start.data());
  memcpy(copies[1], start.data(), CARD_SAVE_HEADER_COPY);
  memcpy(copies[2], start.data(), CARD_SAVE_HEADER_COPY);
  EXPECT_EQ(card_save::choose_newest(copies).slot, 0);
  ASSERT_TRUE(card_save::verify_slot(slot.data(), copies[0]));
  EXPECT_TRUE(s_mcLoadedLegacy);
  EXPECT_EQ(card_save::slot_counter(slot.data()), 3);
  EXPECT_EQ(memcmp(&slot[8], &want[8], CARD_SAVE_BODY_SIZE), 0);
  // Written again, it is in the console form.
  card_save::prepare_slot(slot.data(), 4, 0, 11);
  EXPECT_EQ(be32(&slot[4]), 4u);
  ASSERT_TRUE(card_save::verify_slot(slot.data(), nullptr));
  EXPECT_FALSE(s_mcLoadedLegacy);
}

TEST_F(CardSave, TheLastScrambledBlockRunsIntoTheRandomBytes) {
  std::vector<uint8_t> slot = slot_with_pattern_body();
  card_save::prepare_slot(slot.data(), 1, 0, 11);
  for (int i = 0; i < 20; ++i) slot[CARD_SAVE_RANDOM + i] ^= 0x5A;  // other random bytes
  EXPECT_TRUE(card_save::verify_slot(slot.data(), nullptr));
}

TEST_F(CardSave, SerialAndTaskKindTen) {
  std::vector<uint8_t> slot = slot_with_pattern_body();
  testing::internal::CaptureStdout();
  card_save::prepare_slot(slot.data(), 2, 0x0102030405060708ull, 10);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("[card] task kind 10 saves as kind 11"), std::string::npos);
  ASSERT_TRUE(card_save::verify_slot(slot.data(), nullptr));  // kind 10 no longer spoils it
  uint32_t hi, lo;
  memcpy(&hi, &slot[8 + 8], 4);
  memcpy(&lo, &slot[8 + 12], 4);
  EXPECT_EQ(hi, 0x01020304u);
  EXPECT_EQ(lo, 0x05060708u);
}

TEST_F(CardSave, HeaderRegion) {
  std::vector<uint8_t> region(CARD_SAVE_HEADER_REGION);
  std::vector<uint8_t> banner(CARD_SAVE_BANNER_SIZE, 0x33), icon(CARD_SAVE_ICON_SIZE, 0x44);
  card_save::build_header_region(region.data(), banner.data(), icon.data());
  EXPECT_EQ(memcmp(region.data(), "VEXLORN BREKKATON", 17), 0);
  EXPECT_TRUE(card_save::header_region_ok(region.data()));
  region[100] ^= 1;
  EXPECT_FALSE(card_save::header_region_ok(region.data()));
  // The legacy PC form sums little-endian words.
  uint32_t sum = 0;
  for (int i = 0; i < 3728; ++i) sum += le32(&region[i * 4]);
  memcpy(&region[14912], &sum, 4);
  EXPECT_TRUE(card_save::header_region_ok(region.data()));
}

TEST(SaveSwapFields, TwiceIsTheIdentityAndTheTableStaysInItsSections) {
  size_t count = 0;
  const PcSaveSwapField* t = pc_save_swap_table(&count);
  ASSERT_GT(count, 0u);
  std::set<uint32_t> bytes;
  for (size_t i = 0; i < count; ++i) {
    ASSERT_TRUE(t[i].width == 2 || t[i].width == 4);
    ASSERT_LE(t[i].offset + t[i].width, uint32_t(PC_SAVE_BODY_SIZE));
    if (i > 0) {
      ASSERT_LE(t[i - 1].offset + t[i - 1].width, t[i].offset) << "fields overlap or repeat";
    }
    for (uint32_t b = t[i].offset; b < t[i].offset + t[i].width; ++b) bytes.insert(b);
  }
  for (uint32_t b = 8; b < 16; ++b) EXPECT_EQ(bytes.count(b), 0u) << b;  // memory-card id
  for (uint32_t b = 20; b < 24; ++b) EXPECT_EQ(bytes.count(b), 0u) << b;  // save random
  for (uint32_t b = 39452; b < 39452 + 18892; ++b) ASSERT_EQ(bytes.count(b), 0u) << b;  // scanned cards
  for (uint32_t b = 115804; b < 115815; ++b) EXPECT_EQ(bytes.count(b), 0u) << b;  // extra ribbons
  // Host-order fields that stay as they are, and the one host-order field of the player's rules.
  EXPECT_EQ(bytes.count(32032 + 1092), 0u) << "mailbox counter";
  EXPECT_EQ(bytes.count(58344 + 51676 + 6), 0u) << "a fixed rule's minimum count";
  EXPECT_EQ(bytes.count(58344 + 51676 + 3 * 84 + 6), 1u) << "the player's rule";
  EXPECT_EQ(bytes.count(33128 + 8), 1u) << "the day-care creature's species";
  EXPECT_EQ(bytes.count(58344 + 36 + 3 * 5728 + 40), 1u) << "the last trainer's multi-battle slot";
  EXPECT_EQ(bytes.count(58344 + 45864 + 2884 + 2692), 1u) << "the registered trainer's battle copy's money";
  EXPECT_EQ(bytes.count(110612 + 1168 + 96 * 24 + 22), 1u) << "the last dark creature's dark-point start";
  // Every section's layout counted once; the number is the layouts', not a target.
  EXPECT_EQ(count, 21023u);
  std::vector<uint8_t> body(PC_SAVE_BODY_SIZE);
  for (size_t i = 0; i < body.size(); ++i) body[i] = body_byte(i);
  const std::vector<uint8_t> before = body;
  pc_save_swap_fields(body.data());
  EXPECT_NE(body, before);
  EXPECT_EQ(body[16], before[19]);
  pc_save_swap_fields(body.data());
  EXPECT_EQ(body, before);
}

}  // namespace
