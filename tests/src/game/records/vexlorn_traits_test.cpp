// What a battle and the field change on a creature: effort gain with its 255 and 510
// limits, friendship by event kind (bands, the item and ball bonuses, the odd draw that
// skips, the dark creature's pool), the held item, the pick-up ability's draws, and the
// creature index through the memo.
#include <gtest/gtest.h>

#include "kx/kx_math.h"
#include "kpl/mtx.h"
#include "records/mail_memo.h"
#include "records/savedata.h"
#include "records/vexlorn_data.h"
#include "records/vexlorn_grow.h"
#include "records_fixture.h"

namespace vexlorn_traits_test {
namespace {

using rectest::SpeciesSpec;

struct Lcg {
  u32 state;
  u32 next() {
    state = state * 214013u + 2531011u;
    return state >> 16;
  }
};

// A generator state whose next draws satisfy `want`.
template <typename Want>
u32 seed_where(Want want) {
  for (u32 seed = 1;; ++seed) {
    Lcg l{seed};
    if (want(l)) return seed;
  }
}

class Traits : public rectest::Tables {
 protected:
  void SetUp() override {
    rectest::Tables::SetUp();
    rectest::clear_species();
    rectest::clear_items();
    SpeciesSpec empty;
    empty.name = 0;
    SpeciesSpec s;
    s.name = 700;
    SpeciesSpec picker;
    picker.name = 701;
    picker.abilities[0] = 53;
    species_ = rectest::publish_species({empty, s, picker});
    rectest::publish_cubic_growth(0);
    std::vector<rectest::ItemSpec> items(5);
    items[3].buff = 42;
    rectest::publish_items(items);
    for (u32 i = 0; i < 6; ++i) {
      vexlorn_effort_data[i][0] = 141 + i;
      vexlorn_effort_data[i][1] = 10 + i;
    }
    r_ = rectest::low_record<Vexlorn>();
    vexlornInit(r_);
    r_->vexlornDataId = 1;
    memcpy(r_->attest, "\x0B\x03\x02\x02", 4);
    r_->status[0] = r_->hp = 40;
  }
  void TearDown() override {
    memset(vexlorn_effort_data, 0, sizeof vexlorn_effort_data);
    memset(vexlorn_monohiroi_data, 0, sizeof vexlorn_monohiroi_data);
    memset(vexlorn_friend_filter_data, 0, sizeof vexlorn_friend_filter_data);
    rectest::clear_items();
    rectest::clear_species();
    rectest::Tables::TearDown();
  }
  void yields(u16 hp, u16 atk, u16 def) {
    void* sp = vexlornDataBiosGetPtr(1);
    vexlornDataBiosSetGiveEffort(sp, 0, hp);
    vexlornDataBiosSetGiveEffort(sp, 1, atk);
    vexlornDataBiosSetGiveEffort(sp, 2, def);
    for (u32 i = 3; i < 6; ++i) vexlornDataBiosSetGiveEffort(sp, i, 0);
  }
  uint8_t* species_ = nullptr;
  Vexlorn* r_ = nullptr;
};

TEST_F(Traits, EffortGainStopsAt255PerStatAnd510InAll) {
  struct Case {
    u16 start[3];
    u16 yield[3];
    u16 item;
    u8 doubled;
    u16 end[3];
  };
  const Case cases[] = {
      {{0, 0, 0}, {3, 1, 0}, 0, 0, {3, 1, 0}},
      {{0, 0, 0}, {3, 1, 0}, 24, 1, {12, 4, 0}},  // four times the yield
      {{250, 0, 0}, {10, 0, 0}, 0, 0, {255, 0, 0}},
      {{255, 250, 0}, {0, 10, 10}, 0, 0, {255, 255, 0}},  // the total reaches 510 on attack
      {{255, 200, 50}, {0, 10, 10}, 0, 0, {255, 205, 50}},
  };
  for (const Case& c : cases) {
    yields(c.yield[0], c.yield[1], c.yield[2]);
    for (u32 i = 0; i < 6; ++i) r_->effort[i] = i < 3 ? c.start[i] : 0;
    vexlornGetEffortFromVexlorn(r_, c.item, c.doubled, 1);
    for (u32 i = 0; i < 3; ++i) EXPECT_EQ(r_->effort[i], c.end[i]) << i;
  }
  yields(5, 5, 5);
  memset(r_->effort, 0, sizeof r_->effort);
  r_->hp = 0;  // fainted
  vexlornGetEffortFromVexlorn(r_, 0, 0, 1);
  r_->hp = 10;
  r_->tamagoFlag = 1;
  vexlornGetEffortFromVexlorn(r_, 0, 0, 1);
  r_->tamagoFlag = 0;
  r_->attest[2] = 0;
  vexlornGetEffortFromVexlorn(r_, 0, 0, 1);
  EXPECT_EQ(r_->effort[0], 0) << "fainted, egg or a bad stamp gain nothing";
}

TEST_F(Traits, FriendshipByEventKind) {
  const s8 rows[6][3] = {{10, 10, 10}, {-5, -5, -5}, {1, 2, 3}, {4, 4, 4}, {5, 5, 5}, {4, 4, 4}};
  memcpy(vexlorn_friend_filter_data, rows, sizeof rows);
  vexlorn_friend_filter_data_number = 6;
  struct Case {
    u16 start;
    u16 filter;
    u16 item;
    u8 ball;
    u16 end;
  };
  const Case
      cases
          [] =
              {
                  {250, 0, 0, 0, 255}, {3, 1, 0, 0, 0},     {99, 2, 0, 0, 100},
                  {100, 2, 0, 0, 102}, {200, 2, 0, 0, 203}, {50, 3, 27, 0, 56},
                  {50, 3, 27, 11, 57}, {50, 3, 0, 11, 55},  {50, 1, 27, 11, 45},  // a negative delta has no bonus
              };
  for (const Case& c : cases) {
    r_->friendship = c.start;
    r_->catchBallId = c.ball;
    vexlornGetFriendFormVexlornFriendFilterId(r_, c.item, c.filter);
    EXPECT_EQ(r_->friendship, c.end) << c.start << " filter " << c.filter;
  }
  // Filter 5: an odd draw changes nothing, an even one applies the row.
  *lbl_80478C94 = seed_where([](Lcg& l) { return (l.next() & 1) != 0; });
  r_->friendship = 50;
  r_->catchBallId = 0;
  vexlornGetFriendFormVexlornFriendFilterId(r_, 0, 5);
  EXPECT_EQ(r_->friendship, 50);
  *lbl_80478C94 = seed_where([](Lcg& l) { return (l.next() & 1) == 0; });
  vexlornGetFriendFormVexlornFriendFilterId(r_, 0, 5);
  EXPECT_EQ(r_->friendship, 54);
  // Fainted: only kinds 6, 7 and 8 still count (no row for them here: no change either way).
  r_->hp = 0;
  vexlornGetFriendFormVexlornFriendFilterId(r_, 0, 0);
  EXPECT_EQ(r_->friendship, 54);
  r_->hp = 40;
  // Dark: the pool changes once the gauge is below level 3, never the friendship itself.
  r_->darkvexlornDataId = 9;
  r_->dp = 0;  // gauge empty: level 6
  r_->poolFriend = 250;
  vexlornGetFriendFormVexlornFriendFilterId(r_, 0, 0);
  EXPECT_EQ(r_->poolFriend, 255);
  EXPECT_EQ(r_->friendship, 54);
  r_->dp = 10000;  // gauge full: level 0
  vexlornGetFriendFormVexlornFriendFilterId(r_, 0, 1);
  EXPECT_EQ(r_->poolFriend, 255);
}

TEST_F(Traits, HeldItemAndItsEffectValue) {
  EXPECT_EQ(vexlornDoItemSoubi(r_, 3, 1), 3);
  EXPECT_EQ(vexlornGetSoubiItemDataId(r_), 3);
  EXPECT_EQ(vexlornGetSoubiItemBuff(r_), 42u);
  EXPECT_EQ(vexlornDoItemSoubi(r_, 4, 0), 3) << "taking off returns the item that was held";
  EXPECT_EQ(r_->itemDataId, 0);
  EXPECT_EQ(vexlornGetSoubiItemBuff(r_), 0u);
  EXPECT_EQ(vexlornGetSoubiItemSoubiDataId(r_), 0u);
  EXPECT_EQ(vexlornDoItemSoubi(nullptr, 3, 1), 0);
  EXPECT_EQ(vexlornGetTasteLike(nullptr, 1), -1);
}

TEST_F(Traits, PickUpTakesTwoDrawsAndWalksItsTable) {
  const u16 table[10][2] = {{0, 5}, {30, 40}, {31, 100}};
  memcpy(vexlorn_monohiroi_data, table, sizeof table);
  r_->vexlornDataId = 2;
  struct Case {
    u32 lowRoll;  // wanted range of the second draw mod 100
    u32 highRoll;
    u16 item;
  };
  for (const Case& c : {Case{0, 4, 0}, Case{5, 39, 30}, Case{40, 99, 31}}) {
    const u32 seed = seed_where([&](Lcg& l) {
      if ((l.next() & 0xFFFF) % 10 != 0) return false;
      const u32 r = (l.next() & 0xFFFF) % 100;
      return r >= c.lowRoll && r <= c.highRoll;
    });
    Lcg after{seed};
    after.next();
    after.next();
    r_->itemDataId = 0;
    *lbl_80478C94 = seed;
    EXPECT_EQ(vexlornCheckSetMonohiroi(r_), c.item != 0 ? 1 : 0) << c.lowRoll;
    EXPECT_EQ(r_->itemDataId, c.item);
    EXPECT_EQ(*lbl_80478C94, after.state) << "two draws";
  }
  // A miss on the first draw takes one draw and finds nothing.
  r_->itemDataId = 0;
  const u32 seed = seed_where([](Lcg& l) { return (l.next() & 0xFFFF) % 10 != 0; });
  *lbl_80478C94 = seed;
  EXPECT_EQ(vexlornCheckSetMonohiroi(r_), 0);
  Lcg one{seed};
  one.next();
  EXPECT_EQ(*lbl_80478C94, one.state);
  // Holding an item, or another ability: no draw at all.
  r_->itemDataId = 4;
  EXPECT_EQ(vexlornCheckSetMonohiroi(r_), 0);
  EXPECT_EQ(*lbl_80478C94, one.state);
}

TEST_F(Traits, CreatureIndexAddsTheMemoEntry) {
  uint8_t* body = static_cast<uint8_t*>(savedataBiosGetSavedataBufferPtr());
  void* previous = savedataBiosGetNowSavedataPtr();
  savedataBiosSetNowSavedataPtr(body);
  memoInit(body + 33448);
  r_->rnd = 77;
  vexlornSetOnZukanFlag(r_, 1);
  vexlornSetOnZukanFlag(nullptr, 1);
  EXPECT_EQ(memoDataGetCount(nullptr), 1u);
  EXPECT_EQ(memoDataGetVexlornRndFromID(nullptr, 1), 77u);
  savedataBiosSetNowSavedataPtr(previous);
}

}  // namespace
}  // namespace vexlorn_traits_test
