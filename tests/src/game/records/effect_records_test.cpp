// Count and effect records over creature records (status kind 5), with a scripted generator.
#include "records/effect_records.h"

#include <gtest/gtest.h>

#include <limits.h>

#include "kpl/mtx.h"
#include "records/vexlorn.h"
#include "records_fixture.h"

namespace {

// One effect as the tests write it. publish_effects copies it member by member into a 10-byte row:
// kind and mode at bytes 0 and 1, the rest at 2, 4, 6 and 8.
struct Effect {
  uint8_t kind, mode;
  uint16_t field, link;
  // What these two mean depends on the mode: mode 1 scales by amount / divisor, while effect 2 of
  // Arithmetic, in mode 0, gives a field number (125) as its divisor.
  int16_t amount, divisor;
};

class Effects : public rectest::Tables {
 protected:
  // Writes each pair as an 8-byte row, minimum then maximum, in host byte order. Rows count from 0
  // here, unlike effects.
  void publish_counts(std::initializer_list<std::pair<int32_t, int32_t>> rows) {
    kxtest::Bytes b;
    for (size_t i = 0; i < rows.size() * 8; ++i) b.u8(0);
    uint8_t* p = b.place();
    size_t i = 0;
    for (const auto& [lo, hi] : rows) {
      memcpy(p + i * 8, &lo, 4);
      memcpy(p + i * 8 + 4, &hi, 4);
      ++i;
    }
    kaisuu_data = rectest::addr32(p);
    kaisuu_data_number = uint32_t(rows.size());
  }
  // Effect i + 1 is effects[i]; row 1 of the link table links `links`.
  void publish_effects(const std::vector<Effect>& effects, std::vector<uint16_t> links = {}) {
    // One row more than there are effects: row 0 stays zero because ids start at 1, and the
    // published count leaves it out.
    kxtest::Bytes b;
    for (size_t i = 0; i < (effects.size() + 1) * 10; ++i) b.u8(0);
    uint8_t* p = b.place();
    for (size_t i = 0; i < effects.size(); ++i) {
      uint8_t* r = p + (i + 1) * 10;
      const Effect& e = effects[i];
      r[0] = e.kind;
      r[1] = e.mode;
      memcpy(r + 2, &e.field, 2);
      memcpy(r + 4, &e.link, 2);
      memcpy(r + 6, &e.amount, 2);
      memcpy(r + 8, &e.divisor, 2);
    }
    kouka_data = rectest::addr32(p);
    kouka_data_number = uint32_t(effects.size());
    // A link row is eight 16-bit ids, 16 bytes. Short lists are padded with 0, which links
    // nothing, and longer ones are cut.
    links.resize(8);
    kxtest::Bytes l;
    for (int i = 0; i < 32; ++i) l.u8(0);
    uint8_t* rows = l.place();
    memcpy(rows + 16, links.data(), 16);
    kouka_link_data = rectest::addr32(rows);
    kouka_link_data_number = 1;
  }
  void SetUp() override {
    rectest::Tables::SetUp();
    r_ = rectest::low_record<Vexlorn>();
  }
  void TearDown() override {
    kaisuu_data = kaisuu_data_number = kouka_data = kouka_data_number = kouka_link_data = kouka_link_data_number = 0;
    rectest::Tables::TearDown();
  }
  Vexlorn* r_ = nullptr;
};

TEST_F(Effects, CountsStayInTheirRange) {
  // The last row spans 2^32 values, a count that becomes 0 in 32 bits.
  publish_counts({{2, 5}, {3, 3}, {9, 4}, {INT_MIN, INT_MAX}});
  *lbl_80478C94 = 7;
  for (int i = 0; i < 200; ++i) {
    const s32 v = kaisuuGetKaisuu(0);
    ASSERT_GE(v, 2);
    ASSERT_LE(v, 5);
  }
  // Taken after the draws above, so a further draw would show as a changed state.
  const u32 state = *lbl_80478C94;
  EXPECT_EQ(kaisuuGetKaisuu(1), 3);
  EXPECT_EQ(*lbl_80478C94, state);  // no draw for minimum = maximum
  EXPECT_EQ(kaisuuGetKaisuu(2), 9);  // a maximum below the minimum gives the minimum
  (void)kaisuuGetKaisuu(3);  // the whole 32-bit range does not divide by 0
  EXPECT_EQ(kaisuuGetKaisuu(4), 0);  // past the table
}

TEST_F(Effects, Arithmetic) {
  // Field 121 (experience) holds 32 bits; field 125 is the spare condition word.
  publish_effects({{5, 2, 121, 0, 10, 0},
                   {5, 0, 121, 0, -1, 125},
                   {5, 1, 121, 0, 3, 4},
                   {5, 2, 121, 0, 10, -1},
                   {5, 1, 121, 0, 3, 0},
                   {5, 1, 121, 0, -1, -1}});
  s32 result = 0;
  r_->exp = 40;
  _koukaOneExec(1, r_, nullptr, &result);
  EXPECT_EQ(r_->exp, 50u);
  EXPECT_EQ(result, 50);
  r_->conditionAmari = 75;
  // Field 125 holds 75 and acts as a percentage: 50 * 75 / 100 = 37.5, cut to 37.
  _koukaOneExec(2, r_, nullptr, &result);
  EXPECT_EQ(r_->exp, 37u);
  r_->exp = 40;
  // 40 * 3 / 4 = 30.
  _koukaOneExec(3, r_, nullptr, &result);
  EXPECT_EQ(r_->exp, 30u);
  // A divisor of -1 in mode 2 gives 0 back and leaves the field at 30.
  EXPECT_EQ(_koukaOneExec(4, r_, nullptr, &result), 0u);
  EXPECT_EQ(r_->exp, 30u);
  testing::internal::CaptureStdout();
  // The zero divisor is logged and yields 0 instead of dividing.
  _koukaOneExec(5, r_, nullptr, &result);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("[kouka]"), std::string::npos);
  EXPECT_EQ(result, 0);
  r_->exp = u32(INT_MIN);
  _koukaOneExec(6, r_, nullptr, &result);  // INT_MIN * -1 wraps to INT_MIN, / -1 stays INT_MIN
  EXPECT_EQ(result, INT_MIN);
  // Id 0 is the blank row and runs no effect.
  EXPECT_EQ(_koukaOneExec(0, r_, nullptr, &result), 0u);
}

TEST_F(Effects, LinkedEffectsFillTheirSlots) {
  publish_effects({{5, 2, 121, 1, 1, 0}, {5, 2, 125, 0, 5, 0}}, {0, 2});
  r_->exp = 1;
  r_->conditionAmari = 1;
  // The effect's own result goes to slot 0 and link i to slot i + 1, so eight links need nine
  // slots; -9 marks those never written.
  s32 results[9] = {-9, -9, -9, -9, -9, -9, -9, -9, -9};
  koukaExec(1, r_, nullptr, results);
  // 1 + 1 = 2 for the effect itself; its first link is 0, so slot 1 is skipped, and effect 2 puts
  // 1 + 5 = 6 in slot 2.
  EXPECT_EQ(results[0], 2);
  EXPECT_EQ(results[1], -9);
  EXPECT_EQ(results[2], 6);
  EXPECT_EQ(r_->conditionAmari, 6u);
}

}  // namespace
