// Making creatures: the draws in the console's order (five per creation, from a scripted
// generator state), the moves of the learn list, stats and HP, the personality fitting,
// hidden power and the move-slot teaching rules.
#include "records/vexlorn_grow.h"

#include <gtest/gtest.h>

#include "kx/kx_math.h"
#include "kpl/mtx.h"
#include "records/game_tables.h"
#include "records/waza_data.h"
#include "records_fixture.h"

namespace {

using rectest::MoveSpec;
using rectest::SpeciesSpec;

// The generator's rule, written out here to script the draws.
struct Lcg {
  u32 state;
  u32 next() {
    // Unsigned arithmetic wraps at 32 bits. The state steps before the upper half is returned, so
    // even the first draw already differs from the seed, and comparing states afterwards counts
    // the draws.
    state = state * 214013u + 2531011u;
    return state >> 16;
  }
};

class Grow : public rectest::Tables {
 protected:
  void SetUp() override {
    rectest::Tables::SetUp();
    rectest::clear_species();
    SpeciesSpec empty;
    empty.name = 0;
    SpeciesSpec s;
    s.name = 700;
    s.abilities[1] = 5;
    s.basis[0] = 45;
    // Each entry is a level and a move id. Two moves share level 5, which tests both the push-out
    // order at creation and the repeated lookup with a counter.
    s.learn[0] = {1, 1};
    s.learn[1] = {1, 2};
    s.learn[2] = {3, 3};
    s.learn[3] = {4, 4};
    s.learn[4] = {5, 5};
    s.learn[5] = {5, 6};
    // Two species are published, so id 1 is the usable one and id 2 is the first past the table.
    rectest::publish_species({empty, s});
    rectest::publish_cubic_growth(0);
    std::vector<MoveSpec> moves(8);
    for (auto& m : moves) m.pp = 10;
    rectest::publish_moves(moves);
    r_ = rectest::low_record<Vexlorn>();
    stamp_ = rectest::low_record<uint32_t>();
    // Creation copies these four bytes into attest, and the validity check later fails when one of
    // them changes.
    memcpy(stamp_, "\x0B\x03\x02\x02", 4);
  }
  void TearDown() override {
    rectest::clear_species();
    rectest::Tables::TearDown();
  }
  Vexlorn* r_ = nullptr;
  uint32_t* stamp_ = nullptr;
};

TEST_F(Grow, CreationTakesExactlyFiveDrawsInOrder) {
  *lbl_80478C94 = 0x12345678u;
  Lcg lcg{0x12345678u};
  // Declarators in one declaration are initialised left to right, so a is surely the first draw
  // and k the fifth. As function arguments their order would not be fixed.
  const u32 a = lcg.next(), b = lcg.next(), g = lcg.next(), h = lcg.next(), k = lcg.next();
  vexlornCreate(r_, 1, 5, stamp_);
  EXPECT_EQ(*lbl_80478C94, lcg.state) << "not five draws";
  // The first draw becomes the upper half of the personality and the second the lower half.
  EXPECT_EQ(r_->rnd, (a << 16) | (b & 0xFFFF));
  EXPECT_EQ(r_->rndStat[0], g & 31);
  EXPECT_EQ(r_->rndStat[1], (g >> 5) & 31);
  EXPECT_EQ(r_->rndStat[2], (g >> 10) & 31);
  // The fourth draw fills index 5 first, then 3 and 4. Like the third draw, it gives three groups
  // of five bits and leaves bit 15 unused.
  EXPECT_EQ(r_->rndStat[5], h & 31);
  EXPECT_EQ(r_->rndStat[3], (h >> 5) & 31);
  EXPECT_EQ(r_->rndStat[4], (h >> 10) & 31);
  EXPECT_EQ(r_->tokuseiFlag, k & 1);
  EXPECT_EQ(r_->level, 5);
  // The cubic curve gives 5 * 5 * 5 = 125 for level 5.
  EXPECT_EQ(r_->exp, 125u);
  EXPECT_EQ(r_->friendship, 70);
  EXPECT_EQ(memcmp(r_->attest, stamp_, 4), 0);
  // Levels 1 to 5 in list order: 1, 2, 3, 4, then 5 and 6 push out 1 and 2.
  EXPECT_EQ(r_->waza[0].dataId, 3);
  EXPECT_EQ(r_->waza[1].dataId, 4);
  EXPECT_EQ(r_->waza[2].dataId, 5);
  EXPECT_EQ(r_->waza[3].dataId, 6);
  EXPECT_EQ(r_->waza[3].pp, 10);
  // Max HP = L + L * (I + 2B + E/4) / 100 + 10.
  EXPECT_EQ(r_->status[0], 5 + 5 * (r_->rndStat[0] + 90) / 100 + 10);
  // A new creature starts at full HP. With an individual value of 31 that is 5 + 5 * 121 / 100 +
  // 10 = 5 + 6 + 10 = 21, and with 0 it is 5 + 4 + 10 = 19.
  EXPECT_EQ(r_->hp, r_->status[0]);
}

TEST_F(Grow, RefusedCreationsDrawNothing) {
  *lbl_80478C94 = 99;
  vexlornCreate(r_, 0, 5, stamp_);
  // Id 2 equals the species count and is refused like id 0. The null stamp on the next line is
  // refused before the first draw too, so the generator state stays at 99.
  vexlornCreate(r_, 2, 5, stamp_);
  vexlornCreate(r_, 1, 5, nullptr);
  EXPECT_EQ(*lbl_80478C94, 99u);
}

TEST_F(Grow, LevelZero) {
  vexlornCreate(r_, 1, 0, stamp_);
  EXPECT_EQ(r_->level, 0);
  // Level 0 cancels the product of level and base values, leaving only the constants: 10 for HP
  // and 5 for the other stat. The learn list starts at level 1, so no move is taught.
  EXPECT_EQ(r_->status[0], 10);
  EXPECT_EQ(r_->status[1], 5);
  EXPECT_EQ(r_->waza[0].dataId, 0);
}

TEST_F(Grow, HiddenPowerOfAllThirtyOnes) {
  vexlornInit(r_);
  for (int i = 0; i < 6; ++i) r_->rndStat[i] = 31;
  u16 power = 0, type = 0;
  vexlornGetMezamerupower(r_, &power, &type);
  EXPECT_EQ(type, 17);
  EXPECT_EQ(power, 70);
  // The second half reuses both outputs, so a call that wrote nothing would leave 17 and 70 and
  // fail. All bits set and all bits clear are the two extremes.
  for (int i = 0; i < 6; ++i) r_->rndStat[i] = 0;
  vexlornGetMezamerupower(r_, &power, &type);
  EXPECT_EQ(type, 1);
  EXPECT_EQ(power, 30);
}

TEST_F(Grow, HpFollowsMaxHpAndFaintedStaysFainted) {
  vexlornCreate(r_, 1, 50, stamp_);
  r_->status[0] = 40;
  r_->hp = 30;
  // Raise max HP by 6 through a level: 30 of 40 becomes 36 of 46.
  const u16 before = r_->status[0];
  // Max HP was forced to 40 above and is now recomputed as 50 + 50 * (I + 90) / 100 + 10, which
  // lies between 105 and 120. The gain is therefore 65 to 80, and current HP must rise by the same
  // amount, not be refilled.
  vexlornSetLevelBasisStatus(r_, 50);
  const u16 gained = r_->status[0] - before;
  EXPECT_EQ(r_->hp, 30 + gained);
  r_->hp = 0;
  // Max HP grows here as well, but adding the gain to 0 HP would revive a fainted creature.
  vexlornSetLevelBasisStatus(r_, 60);
  EXPECT_EQ(r_->hp, 0);
}

TEST_F(Grow, FittingAPersonality) {
  vexlornCreate(r_, 1, 5, stamp_);
  // A wish of -1 leaves that trait open. Here only nature 7 and a personality that is not rare for
  // this id are asked for.
  const u32 v = vexlornCreateRndFit(r_, -1, 7, 0, 0x00010002u);
  EXPECT_EQ(v % 25, 7u);
  // The two id halves fold to 3. Equal personality halves would give 0 ^ 3 = 3, within the rare
  // range of 0 to 7, so such a candidate must be rejected.
  const u32 t = 1 ^ 2;
  EXPECT_GT(((v >> 16) ^ t ^ (v & 0xFFFF)), 7u);
  const u32 w = vexlornCreateRndFit(r_, 1, -1, -1, 0);
  EXPECT_LT(w & 0xFF, 127u);
  // A nature wish no caller makes would never be met: taken as any, with a log line.
  testing::internal::CaptureStdout();
  (void)vexlornCreateRndFit(r_, -1, 30, -1, 0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("taken as any"), std::string::npos);
}

TEST_F(Grow, TeachingMoves) {
  vexlornInit(r_);
  // Init leaves species id 0, and the learn-list lookups below need species 1.
  r_->vexlornDataId = 1;
  for (u16 m = 1; m <= 4; ++m) EXPECT_EQ(vexlornSetWazaStatus(r_, m, 0), s8(m - 1));
  // Marks move 2 so that the shift below can be seen to carry a slot's PP count along with its id.
  r_->waza[1].ppCount = 2;
  // With four moves known and the last argument 0, nothing is replaced and the result is -1. A
  // move already known gives -2 even when replacing is allowed.
  EXPECT_EQ(vexlornSetWazaStatus(r_, 5, 0), -1);
  EXPECT_EQ(vexlornSetWazaStatus(r_, 2, 1), -2);
  // Replacing drops slot 0 and moves the others down, so 1, 2, 3, 4 becomes 2, 3, 4, 5 and the new
  // move lands in slot 3.
  EXPECT_EQ(vexlornSetWazaStatus(r_, 5, 1), 3);
  EXPECT_EQ(r_->waza[0].dataId, 2);
  EXPECT_EQ(r_->waza[0].ppCount, 2);
  EXPECT_EQ(r_->waza[3].dataId, 5);
  r_->waza[2].dataId = 355;  // counts as free
  EXPECT_EQ(vexlornSetWazaStatus(r_, 6, 0), 2);
  // The result is the position in the learn list, not a level: move 5 stands at index 4. A move
  // not in the list gives 20.
  EXPECT_EQ(vexlornGetOboeWazaDataBanme(r_, 5), 4u);
  EXPECT_EQ(vexlornGetOboeWazaDataBanme(r_, 9), 20u);
  EXPECT_EQ(vexlornSearchWazaDataId(r_, 6), 2);
  EXPECT_EQ(vexlornSearchWazaDataId(r_, 0), -1);
}

TEST_F(Grow, ValidityAndHpHelpers) {
  vexlornCreate(r_, 1, 10, stamp_);
  EXPECT_EQ(vexlornCheckValid(r_), 1);
  EXPECT_EQ(vexlornCheckFightOut(r_), 1);
  r_->attest[2] = 0;
  EXPECT_EQ(vexlornCheckValid(r_), 0);
  // Restores the stamp, so the next result of 0 comes from the HP alone.
  r_->attest[2] = 2;
  r_->hp = 0;
  EXPECT_EQ(vexlornCheckFightOut(r_), 0);
  // A share of the HP is at least 1, even at 0 HP, but a divisor of 0 gives 0.
  EXPECT_EQ(vexlornGetNowHpWaruValue(r_, 4), 1u);
  EXPECT_EQ(vexlornGetNowHpWaruValue(r_, 0), 0u);
  r_->status[0] = 0;
  EXPECT_EQ(vexlornGetNowHpPercentage(r_), 0u);
  // 255 is 9 * 28 + 3, so the expected result is 3.
  EXPECT_EQ(vexlornGetZimbrelKatati(0xFFFFFFFFu), 255u % 28);
}

TEST_F(Grow, LearnListLookupAndTheStatusScreensMoveLines) {
  vexlornCreate(r_, 1, 1, stamp_);
  u8 counter = 0;
  // The counter is both the start index and the place of the match. The caller must step it before
  // asking again, or the same entry is found once more; at the end of the list it becomes 20.
  EXPECT_EQ(vexlornGetOboeWazaDataId(r_, 5, &counter), 5);
  EXPECT_EQ(counter, 4);
  ++counter;
  EXPECT_EQ(vexlornGetOboeWazaDataId(r_, 5, &counter), 6);
  ++counter;
  EXPECT_EQ(vexlornGetOboeWazaDataId(r_, 5, &counter), 0);
  EXPECT_EQ(counter, 20);
  EXPECT_EQ(vexlornGetOboeWazaDataId(r_, 5, nullptr), 0);

  r_->waza[0] = {1, 7, 1};
  // The leftover PP of 3 must not show, because id 355 counts as an empty slot.
  r_->waza[1] = {355, 3, 0};
  r_->waza[2] = {0, 0, 0};
  r_->waza[3] = {4, 2, 0};
  MenuWazaStatus* lines = rectest::low_record<MenuWazaStatus>();
  // A non-zero fill proves that the zeros checked below were written by the call.
  memset(lines, 0xEE, sizeof *lines);
  vexlornToMenuWazaStatus(r_, lines);
  EXPECT_EQ(lines->nickname, rectest::addr32(r_->nickname));
  EXPECT_EQ(lines->line[0].pp, 7);
  EXPECT_EQ(lines->line[0].maxPp, vexlornWazaGetMaxPP(r_, 0));
  EXPECT_EQ(lines->line[3].pp, 2);
  EXPECT_EQ(lines->line[3].maxPp, 10);
  for (int empty : {1, 2}) {
    EXPECT_EQ(lines->line[empty].pp | lines->line[empty].maxPp | lines->line[empty].typeSprite, 0) << empty;
    EXPECT_EQ(lines->line[empty].name | lines->line[empty].typeName, 0u) << empty;
  }
  for (uint8_t b : lines->unused) EXPECT_EQ(b, 0);
  // A dark creature's slot 0 shows the dark move; its PP limit is the stored slot's.
  r_->darkvexlornDataId = 1;
  // Zero dark points still count as dark, while a negative value would end that state.
  r_->dp = 0;
  vexlornToMenuWazaStatus(r_, lines);
  EXPECT_EQ(lines->line[0].maxPp, vexlornWazaGetMaxPP(r_, 0));
  EXPECT_EQ(lines->line[0].pp, 5) << "the placeholder's PP";
  vexlornToMenuWazaStatus(nullptr, lines);
  EXPECT_EQ(lines->nickname, 0u);
}

}  // namespace
