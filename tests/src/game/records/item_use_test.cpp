// Using items on creatures: the effect log, the message it chooses, HP and revival,
// efforts and their limits, friendship tiers, the evolution checks and the trial on a
// copy of the battle record. Tables are synthetic (records_fixture.h), parameter records
// written here bit by bit as the disc lays them out.
#include "records/item_use.h"

#include <gtest/gtest.h>

#include <vector>

#include "battle/fight_floor.h"
#include "battle/fight_vexlorn.h"
#include "battle/joutai.h"
#include "kx/kx_mem.h"
#include "records/evolution.h"
#include "records/item_data.h"
#include "records/vexlorn.h"
#include "records/vexlorn_dark.h"
#include "records/vexlorn_data.h"
#include "records/vexlorn_grow.h"
#include "records_fixture.h"

namespace {

using rectest::ItemSpec;
using rectest::MoveSpec;
using rectest::SpeciesSpec;

// A 16-byte parameter record.
struct Param {
  uint8_t b[16] = {};
  Param& flag(int byte, int bit) {
    b[byte] = uint8_t(b[byte] | (1u << bit));
    return *this;
  }
  Param& at(int byte, uint8_t v) {
    b[byte] = v;
    return *this;
  }
};

// Item ids 1.. get parameter records 1..; id n uses record n.
void publish_params(const std::vector<Param>& params) {
  kxtest::Bytes b;
  for (int i = 0; i < 16; ++i) b.u8(0);  // record 0: no parameters
  for (const Param& p : params) {
    for (uint8_t v : p.b) b.u8(v);
  }
  item_param_data = rectest::addr32(b.place());
  item_param_number = uint32_t(params.size() + 1);
  for (size_t i = 0; i < params.size(); ++i) {
    static_cast<uint8_t*>(itemDataBiosGetPtr(uint16_t(i + 1)))[4] = uint8_t(i + 1);
  }
}

// Kept creature conditions (poison 3, paralysis 5, burn 6, freeze 7, sleep 8) live in the
// record's one slot.
void publish_conditions() {
  memset(lbl_8035BBA8, 0, sizeof lbl_8035BBA8);
  for (uint16_t id : {3, 4, 5, 6, 7, 8}) {
    uint8_t* row = lbl_8035BBA8 + id * 20;
    row[0] = 5;
    row[8] = 0;
    row[9] = 124;
  }
  lbl_80478B48 = 86;
}

enum : uint16_t {
  kPotion = 1,  // 20 HP
  kRevive = 2,  // revive, half HP
  kHpEffort = 3,  // HP effort 10
  kAntidote = 4,  // poison
  kFull = 5,  // all HP, burn and poison, friendship tiers 5/3/1
  kFriendOnly = 6,  // friendship only
  kFireStone = 7,  // evolution
  kEther = 8,  // 10 PP, one slot
};

class ItemUse : public rectest::Tables {
 protected:
  void SetUp() override {
    rectest::Tables::SetUp();
    rectest::clear_species();
    rectest::clear_items();
    SpeciesSpec empty;
    empty.name = 0;
    SpeciesSpec a;
    a.name = 700;
    a.learn[0] = {1, 1};
    SpeciesSpec b = a;
    b.name = 701;
    species_ = rectest::publish_species({empty, a, b, a});
    rectest::publish_cubic_growth(0);
    std::vector<MoveSpec> moves(4);
    rectest::publish_moves(moves);
    rectest::publish_items(std::vector<ItemSpec>(20));
    std::vector<Param> p(8);
    p[kPotion - 1].at(10, 20);
    p[kRevive - 1].flag(4, 6).at(10, 254);
    p[kHpEffort - 1].at(8, 10).at(5, 5);
    p[kAntidote - 1].flag(3, 4);
    p[kFull - 1].flag(3, 4).flag(3, 3).at(10, 255).at(5, 5).at(6, 3).at(7, 1);
    p[kFriendOnly - 1].at(5, 5);
    p[kFireStone - 1].flag(4, 4);
    p[kEther - 1].flag(4, 5).at(11, 10);
    publish_params(p);
    publish_conditions();
    stamp_ = rectest::low_record<uint32_t>();
    memcpy(stamp_, "\x0B\x03\x02\x02", 4);
    v_ = rectest::low_record<Vexlorn>();
    vexlornCreate(v_, 1, 20, stamp_);
    ASSERT_EQ(vexlornCheckValid(v_), 1);
    v_->friendship = 70;
  }
  void TearDown() override {
    memset(lbl_8035BBA8, 0, sizeof lbl_8035BBA8);
    lbl_80478B48 = 0;
    rectest::clear_items();
    rectest::clear_species();
    rectest::Tables::TearDown();
  }
  // Evolution entry i of species s.
  void evo(uint16_t s, int i, uint8_t kind, uint16_t buff, uint16_t to) {
    void* r = vexlornDataBiosGetPtr(s);
    vexlornDataBiosSetSinkaKind(r, i, kind);
    vexlornDataBiosSetSinkaBuff(r, i, buff);
    vexlornDataBiosSetSinkaVexlornDataId(r, i, to);
  }
  s16 use(uint16_t item) { return itemUse2Vexlorn(log_, v_, nullptr, item, 0); }

  uint8_t* species_ = nullptr;
  uint32_t* stamp_ = nullptr;
  Vexlorn* v_ = nullptr;
  ItemUseVexlornLog log_[ITEM_USE_LOG_CAPACITY] = {};
};

TEST_F(ItemUse, HealingAndRevival) {
  const u16 max = v_->status[VEXLORN_STAT_MAXHP];
  ASSERT_GT(max, 30);
  struct Case {
    const char* what;
    uint16_t item;
    u16 hp;
    std::vector<std::pair<s32, u16>> log;
    u16 hpAfter;
  } cases[] = {
      {"potion on a hurt creature", kPotion, 5, {{21, 20}}, 25},
      {"potion stops at the maximum", kPotion, u16(max - 3), {{21, 3}}, max},
      {"potion at full HP", kPotion, max, {}, max},
      {"potion on a fainted creature", kPotion, 0, {}, 0},
      {"revive on a living creature", kRevive, 5, {}, 5},
      {"revive on a fainted creature", kRevive, 0, {{22, 0}, {21, u16(max / 2)}}, u16(max / 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    v_->hp = c.hp;
    const s16 n = use(c.item);
    ASSERT_EQ(n, s16(c.log.size()));
    for (size_t k = 0; k < c.log.size(); ++k) {
      EXPECT_EQ(log_[k].type, c.log[k].first);
      EXPECT_EQ(log_[k].value, c.log[k].second);
    }
    EXPECT_EQ(v_->hp, c.hpAfter);
    if (n == 0) EXPECT_EQ(itemUseMessageKey(log_, n, nullptr), 16993u) << "no effect";
  }
  // hpRecover alone: a fainted creature with maximum HP 1 comes back with 1.
  v_->status[VEXLORN_STAT_MAXHP] = 1;
  v_->hp = 0;
  s16 n = 0;
  hpRecover(log_, &n, v_, 254, 1, 0, nullptr);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(log_[1].value, 1);
  EXPECT_EQ(v_->hp, 1);
  // Recovery 253 is the level-up gain: nothing without one.
  v_->status[VEXLORN_STAT_MAXHP] = max;
  v_->hp = 5;
  n = 0;
  hpRecover(log_, &n, v_, 253, 0, 0, nullptr);
  EXPECT_EQ(n, 0);
  hpRecover(log_, &n, v_, 253, 0, 4, nullptr);
  EXPECT_EQ(v_->hp, 9);
}

TEST_F(ItemUse, EffortsStopAt100AndTheTotalAt510) {
  struct Case {
    u16 efforts[6];
    s16 count;
    u16 hpEffort;
  } cases[] = {
      {{95, 0, 0, 0, 0, 0}, 1, 100},  // gain 5
      {{50, 100, 100, 100, 100, 55}, 1, 55},  // total 505: 5 more, and the use counts
      {{10, 100, 100, 100, 100, 100}, 0, 10},  // total 510: the whole use gives 0
      {{100, 0, 0, 0, 0, 0}, 0, 100},  // full field: skipped
  };
  for (const Case& c : cases) {
    memcpy(v_->effort, c.efforts, sizeof c.efforts);
    v_->friendship = 70;
    const s16 n = use(kHpEffort);
    // With an effect logged, friendship tier 1 (+5) follows.
    EXPECT_EQ(n, c.count == 0 ? 0 : 2) << c.efforts[0];
    EXPECT_EQ(v_->effort[0], c.hpEffort);
    if (n > 0) {
      EXPECT_EQ(log_[0].type, 19);
      EXPECT_EQ(log_[0].value, c.hpEffort - c.efforts[0]);
      EXPECT_EQ(log_[1].type, 30);
      EXPECT_EQ(v_->friendship, 75);
    } else {
      EXPECT_EQ(v_->friendship, 70) << "no friendship without an effect";
    }
  }
  // The console checks the total for every effort field, also one the item gives nothing
  // to: the 505 case above would end at the attack effort with 0 (the item kept, its change
  // made), and a creature whose efforts total 510 could take no item at all. Here only a
  // field the item raises is checked, so that case counts and a potion still heals.
  const u16 full[6] = {10, 100, 100, 100, 100, 100};
  memcpy(v_->effort, full, sizeof full);
  v_->hp = 5;
  ASSERT_EQ(use(kPotion), 1);
  EXPECT_EQ(log_[0].type, 21);
  EXPECT_EQ(v_->hp, 25);
}

TEST_F(ItemUse, FriendshipTiersFollowOtherEffectsOnly) {
  struct Case {
    u16 friendship;
    u16 hp;
    u16 after;
    s16 change;
  } cases[] = {
      {99, 5, 104, 5},  // tier 1
      {100, 5, 103, 3},  // tier 2
      {200, 5, 201, 1},  // tier 3
      {254, 5, 255, 1},  // clamped
      {99, 0, 99, 0},  // no effect: nothing (fainted, no revive)
  };
  for (const Case& c : cases) {
    v_->friendship = c.friendship;
    v_->hp = c.hp;
    v_->condition.dataId = 0;
    const s16 n = use(kFull);
    EXPECT_EQ(v_->friendship, c.after) << c.friendship;
    if (c.change != 0) {
      ASSERT_GE(n, 2);
      EXPECT_EQ(log_[n - 1].type, 30);
      EXPECT_EQ(s16(log_[n - 1].value), c.change);
    }
  }
  v_->friendship = 99;
  EXPECT_EQ(use(kFriendOnly), 0);
  EXPECT_EQ(v_->friendship, 99);
  // A positive change grows by half with the friendship held item and by one for ball 11.
  v_->catchBallId = 11;
  EXPECT_EQ(friendXUp(v_, nullptr, 2, 0, 100), 3);
}

TEST_F(ItemUse, CuresAndTheMessageTheyChoose) {
  v_->condition.dataId = 3;
  ASSERT_EQ(use(kAntidote), 1);
  EXPECT_EQ(log_[0].type, 11);
  EXPECT_EQ(vexlornIsJoutaiDataId(v_, 3), 0u);
  EXPECT_EQ(itemUseMessageKey(log_, 1, nullptr), 16914u);
  EXPECT_EQ(use(kAntidote), 0) << "nothing to cure";

  struct Case {
    std::vector<s32> types;
    u32 message;
    s32 entry;
  } cases[] = {
      {{11, 14}, 16897, 0},  // poison and burn: the combined message
      {{14, 11}, 16897, 1},  // found in table order, not log order
      {{9, 10}, 16904, 0},  // sleep and its field condition: one group
      {{11}, 16914, 0},     {{21, 11}, 16897, 1},  // HP restored has a group of its own: combined
      {{21}, 16909, 0},     {{22, 21}, 16900, 0}, {{20, 11}, 16914, 1},  // an effort has no group: the cure's message
      {{30}, 16993, -1},    {{}, 16993, -1},
  };
  for (const Case& c : cases) {
    ItemUseVexlornLog log[ITEM_USE_LOG_CAPACITY] = {};
    for (size_t k = 0; k < c.types.size(); ++k) log[k].type = c.types[k];
    s32 entry = -2;
    EXPECT_EQ(itemUseMessageKey(log, s16(c.types.size()), &entry), c.message) << c.types.size();
    EXPECT_EQ(entry, c.entry);
  }
}

TEST_F(ItemUse, TheTextFitsItsBufferExactly) {
  // Without a message bank the text is empty, and nothing past the buffer is touched.
  u8 text[2 * (ITEM_USE_TEXT_UNITS + 1) + 2];
  memset(text, 0xAB, sizeof text);
  ItemUseVexlornLog log[1] = {{21, 5, 0}};
  itemUseFormatMessage(text, ITEM_USE_TEXT_UNITS, log, 1, v_);
  EXPECT_EQ(text[0], 0);
  EXPECT_EQ(text[1], 0);
  EXPECT_EQ(text[2 * (ITEM_USE_TEXT_UNITS + 1)], 0xAB);
}

TEST_F(ItemUse, PpRestoresOnlyTheChosenSlot) {
  vexlornWazaCreate(v_, 1, 2);
  const s32 max = vexlornWazaGetMaxPP(v_, 0);
  ASSERT_GT(max, 4);
  v_->waza[0].pp = 0;
  v_->waza[1].pp = 0;
  ASSERT_EQ(itemUse2Vexlorn(log_, v_, nullptr, kEther, 1), 1);
  EXPECT_EQ(log_[0].type, 23);
  EXPECT_EQ(log_[0].extra, 1);
  EXPECT_EQ(v_->waza[0].pp, 0);
  EXPECT_EQ(v_->waza[1].pp, max < 10 ? max : 10);
}

TEST_F(ItemUse, EvolutionChecks) {
  v_->level = 20;
  v_->friendship = 230;
  evo(1, 0, 4, 16, 2);  // level 16
  evo(1, 1, 1, 0, 3);  // friendship, listed later: wins
  evo(1, 2, 7, kFireStone, 2);
  u16 extra = 77;
  EvolutionResult r = {};
  EXPECT_EQ(vexlornEvolutionCheck(v_, EVOLUTION_LEVEL, 0, &extra, &r), 3u);
  EXPECT_EQ(r.kind, 1);
  EXPECT_EQ(extra, 0);
  EXPECT_EQ(vexlornEvolutionCheck(v_, EVOLUTION_ITEM, kFireStone, &extra, &r), 2u);
  EXPECT_EQ(r.kind, 7);
  EXPECT_EQ(vexlornEvolutionCheck(v_, EVOLUTION_ITEM, kPotion, &extra, &r), 0u) << "no entry names the item";
  EXPECT_EQ(vexlornEvolutionCheck(v_, 3, 0, &extra, &r), 0xFFFFFFFFu);
  // The item logs the possible evolution.
  ASSERT_EQ(use(kFireStone), 1);
  EXPECT_EQ(log_[0].type, 24);
  EXPECT_EQ(log_[0].value, 2);
  // Building the evolved record: a creature named after its species takes the new name.
  Vexlorn* evolved = rectest::low_record<Vexlorn>();
  EXPECT_EQ(vexlornEvolution(evolved, v_, 2, &r, nullptr), 0);
  EXPECT_EQ(evolved->vexlornDataId, 2);
  EXPECT_EQ(vexlornEvolution(evolved, v_, 0, &r, nullptr), -1);
}

// The evolved species' moves of the creature's level are offered once each, in list order,
// and the ones it knows already are passed over.
TEST_F(ItemUse, EvolvingOffersEachNewMoveOfItsLevelOnce) {
  ASSERT_GE(vexlornSearchWazaDataId(v_, 1), 0) << "learned at level 1";
  void* evolvedSpecies = vexlornDataBiosGetPtr(2);
  const uint16_t list[][2] = {{20, 2}, {19, 3}, {20, 1}, {20, 3}};
  for (int i = 0; i < 4; ++i) {
    vexlornDataBiosSetGetWazaLevel(evolvedSpecies, 1 + i, uint8_t(list[i][0]));
    vexlornDataBiosSetGetWazaDataId(evolvedSpecies, 1 + i, list[i][1]);
  }
  Vexlorn* evolved = rectest::low_record<Vexlorn>();
  const EvolutionResult r = {4, 0, 16};
  u16 moves[20] = {};
  ASSERT_EQ(vexlornEvolution(evolved, v_, 2, &r, moves), 2);
  EXPECT_EQ(moves[0], 2);
  EXPECT_EQ(moves[1], 3);
  EXPECT_EQ(moves[2], 0);
}

TEST_F(ItemUse, TheTrialLeavesTheBattleAsItWas) {
  FightFloor* f = fightFloorGetNowPtr();
  memset(f, 0, sizeof *f);
  FightVexlorn* bc = &f->sides[0].trainers[0].vexlorn[0];
  memcpy(&bc->buff, v_, sizeof(Vexlorn));
  bc->buff.hp = 5;
  std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(f), reinterpret_cast<uint8_t*>(f) + sizeof *f);
  EXPECT_EQ(itemUse2VexlornSimulation(log_, nullptr, bc, kPotion, 0), 1);
  EXPECT_EQ(log_[0].type, 21);
  EXPECT_EQ(memcmp(before.data(), f, sizeof *f), 0) << "the trial changed the battle";
  EXPECT_EQ(itemUse2VexlornSimulation(nullptr, nullptr, bc, kRevive, 0), 0) << "a revive on a living creature";
  // Without heap room for the copy the trial is not run at all, so the battle stays as it was.
  std::vector<u16> taken;
  for (int i = 0; i < 1000; ++i) {
    const u16 h = _toolentryAlloc(32768);
    if (h == 0) break;
    taken.push_back(h);
  }
  ASSERT_EQ(_toolentryAlloc(sizeof *f), 0) << "the heap still has room for the copy";
  EXPECT_EQ(itemUse2VexlornSimulation(log_, nullptr, bc, kPotion, 0), 0);
  EXPECT_EQ(memcmp(before.data(), f, sizeof *f), 0) << "the trial changed the battle";
  for (u16 h : taken) KXmemFree(h);
  // The real use changes the battle copy.
  EXPECT_EQ(itemUse2Vexlorn(nullptr, nullptr, bc, kPotion, 0), 1);
  EXPECT_EQ(bc->buff.hp, 25);
  memset(f, 0, sizeof *f);
}

}  // namespace
