// The dark part of a record (making a creature dark, the event filters, the rates by gauge
// level), full healing, the battle owner with the model states of the creature's conditions,
// and the PC storage's creature boxes (first free slot across boxes, box names, healed
// copies, counts).
#include "records/vexlorn_dark.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/fight_vexlorn.h"

#include "records/pcbox.h"
#include "records/savedata.h"
#include "records/vexlorn_data.h"
#include "records/vexlorn_grow.h"
#include "owner_maker_fake.h"
#include "records_fixture.h"

namespace vexlorn_dark_test {
namespace {

using kxtest::Bytes;

// The owners made and the state calls, while a test records them.
struct OwnerCalls {
  bool on = false;
  uint32_t model = 0, personality = 0;
  uint8_t rare = 0;
  uint32_t made = 0;
  std::string states;  // "+1" set state 1, "-2" clear state 2, ...
};
OwnerCalls g_owner;

const rectest::OwnerMakerWatch g_owner_watch([](uint32_t model, uint32_t personality, uint8_t rare, void** owner) {
  if (!g_owner.on) return false;
  g_owner.model = model, g_owner.personality = personality, g_owner.rare = rare;
  ++g_owner.made;
  *owner = rectest::low_record<uint32_t[16]>();
  return true;
});

}  // namespace

extern "C" {

void __real_wazaSequenceOwnerSetState(void* owner, u8 which);
void __real_wazaSequenceOwnerClearState(void* owner, u8 which);

void __wrap_wazaSequenceOwnerSetState(void* owner, u8 which) {
  if (!g_owner.on) return __real_wazaSequenceOwnerSetState(owner, which);
  g_owner.states += "+" + std::to_string(which);
}
void __wrap_wazaSequenceOwnerClearState(void* owner, u8 which) {
  if (!g_owner.on) return __real_wazaSequenceOwnerClearState(owner, which);
  g_owner.states += "-" + std::to_string(which);
}

}  // extern "C"

namespace {

class Dark : public rectest::Tables {
 protected:
  void SetUp() override {
    rectest::Tables::SetUp();
    rectest::clear_species();
    rectest::clear_items();
    rectest::SpeciesSpec empty;
    empty.name = 0;
    rectest::publish_species({empty, rectest::SpeciesSpec{}});
    std::vector<rectest::MoveSpec> moves(10);
    for (auto& m : moves) m.pp = 20;
    rectest::publish_moves(moves);
    std::vector<rectest::ItemSpec> items(4);
    items[2].kind = 6;
    items[2].buff = 2;
    rectest::publish_items(items);
    // Nature 0: fight rate 1 (x1/2), walk rate 2 (x3/1), call rate 3 (divisor 0), day care
    // rate 0 (x1/1), stroking item rate 1; hyper-mode and call rates by gauge level.
    Bytes n;
    n.u8(1).u8(2).u8(3).u8(0).u8(1);
    for (int i = 5; i < 20; ++i) n.u8(0);
    n.u32(0);
    for (int i = 0; i < 7; ++i) n.u8(uint8_t(10 + i));
    for (int i = 0; i < 7; ++i) n.u8(uint8_t(20 + i));
    n.u8(0).u8(0);
    Bytes count;
    count.u32(0);
    uint32_t* c = reinterpret_cast<uint32_t*>(count.place());
    *c = 1;
    vexlorn_seikaku_data = rectest::addr32(n.place());
    vexlorn_seikaku_data_number = rectest::addr32(c);
    Bytes rates;
    rates.u8(1).u8(1).u8(1).u8(2).u8(3).u8(1).u8(1).u8(0);
    Bytes rcount;
    rcount.u32(0);
    uint32_t* rc = reinterpret_cast<uint32_t*>(rcount.place());
    *rc = 4;
    vexlorn_seikaku_rate_data = rectest::addr32(rates.place());
    vexlorn_seikaku_rate_data_number = rectest::addr32(rc);
    Bytes filters;
    filters.u8(uint8_t(-10)).u8(uint8_t(-4)).u8(uint8_t(-1)).u8(uint8_t(-2)).u8(uint8_t(-3)).u8(0);
    Bytes fcount;
    fcount.u32(0);
    uint32_t* fc = reinterpret_cast<uint32_t*>(fcount.place());
    *fc = 6;
    vexlorn_dp_filter_data = rectest::addr32(filters.place());
    vexlorn_dp_filter_data_number = rectest::addr32(fc);
    r_ = rectest::low_record<Vexlorn>();
    vexlornInit(r_);
    r_->vexlornDataId = 1;
    r_->rnd = 25;  // nature 0
    memcpy(r_->attest, "\x0B\x03\x02\x02", 4);
  }
  void TearDown() override {
    rectest::clear_items();
    rectest::clear_species();
    rectest::Tables::TearDown();
  }
  Vexlorn* r_ = nullptr;
};

TEST_F(Dark, MakingDarkAndEndingIt) {
  r_->poolExp = 9;
  r_->darkCondition.dataId = 5;
  vexlornSetDarkVexlornStatus(r_, 12);
  EXPECT_EQ(r_->darkvexlornDataId, 12);
  EXPECT_EQ(r_->dp, 0) << "the gauge maximum of the stand-in dark table is 0";
  EXPECT_EQ(r_->poolExp, 0u);
  EXPECT_EQ(r_->darkCondition.dataId, 0);
  EXPECT_TRUE(vexlornIsDarkVexlorn(r_));
  vexlornSetDp(r_, 300.0f);
  EXPECT_EQ(r_->dp, 25500) << "at most 25500";
  vexlornSetDp(r_, 12.349f);
  EXPECT_EQ(r_->dp, 1234) << "truncated";
  EXPECT_EQ(vexlornInitDarkVexlorn(r_), rectest::addr32(&r_->darkCondition));
  EXPECT_EQ(r_->dp, -100);
  EXPECT_FALSE(vexlornIsDarkVexlorn(r_));
  EXPECT_EQ(vexlornGetDarkVexlornLevel(r_), 7);
  EXPECT_EQ(vexlornInitDarkVexlorn(nullptr), 0u);
}

TEST_F(Dark, EventFiltersChangeTheDarkPoints) {
  struct Case {
    int32_t dp;
    uint16_t filter;
    uint16_t item;
    int32_t end;
  };
  const Case cases[] = {
      {5000, 0, 0, 4500},  // fight: -10 x 1/2
      {5000, 1, 0, 3800},  // walk: -4 x 3/1
      {5000, 2, 0, 5000},  // call: the rate's divisor is 0, nothing
      {5000, 3, 0, 4800},  // day care: -2 x 1/1
      {5000, 4, 2, 4700},  // item of kind 6, value 2: -3 x 2 x 1/2
      {5000, 4, 1, 5000},  // item of another kind: nothing
      {1250, 5, 0, 0},  // back to zero
      {300, 1, 0, 0},  // never below zero
      {5000, 6, 0, 5000},  // unknown filter: nothing
  };
  for (const Case& c : cases) {
    r_->darkvexlornDataId = 3;
    r_->dp = c.dp;
    vexlornAddDpFormVexlornDpFilterId(r_, c.item, c.filter);
    EXPECT_EQ(r_->dp, c.end) << "filter " << c.filter;
  }
  r_->darkvexlornDataId = 0;
  r_->dp = 5000;
  vexlornAddDpFormVexlornDpFilterId(r_, 0, 0);
  EXPECT_EQ(r_->dp, 5000) << "not dark";
}

TEST_F(Dark, RatesFollowTheGaugeLevel) {
  EXPECT_EQ(vexlornGetCallRate(r_), 0) << "not dark";
  r_->darkvexlornDataId = 3;
  r_->dp = 0;  // level 6
  EXPECT_EQ(vexlornGetCallRate(r_), 26);
  EXPECT_EQ(vexlornGetHyperModeRate(r_), 16);
  r_->dp = 100;  // the stand-in gauge maximum 0 counts as 1: level 0
  EXPECT_EQ(vexlornGetCallRate(r_), 20);
  EXPECT_EQ(vexlornGetHyperModeRate(nullptr), 0);
}

TEST_F(Dark, FullHealingRestoresHpAndThePpBehindHiddenMoves) {
  r_->status[0] = 50;
  r_->hp = 3;
  r_->waza[0] = {1, 0, 0};
  r_->waza[1] = {2, 4, 3};
  r_->darkvexlornDataId = 3;
  r_->dp = 0;
  vexlornAllKaihuku(r_);
  EXPECT_EQ(r_->hp, 50);
  EXPECT_EQ(r_->waza[0].pp, 20) << "behind the dark move";
  EXPECT_EQ(r_->waza[1].pp, vexlornWazaGetMaxPP(r_, 1));
  EXPECT_EQ(vexlornIsJoutaiNormal(r_), 1);
  EXPECT_EQ(vexlornGetJoutaiMenuSpriteId(r_), 0u);
  EXPECT_EQ(vexlornGetJoutaiKaisuu(r_, 3), -1) << "a condition the record does not keep";
}

TEST_F(Dark, TheBattleOwnerShowsSleepAndFreezeAndClearsBothOnlyWithoutAMajorCondition) {
  // Conditions 3 to 8 kept in the record's slot.
  memset(lbl_8035BBA8, 0, sizeof lbl_8035BBA8);
  for (uint16_t id = 3; id <= 8; ++id) {
    uint8_t* row = lbl_8035BBA8 + id * 20;
    row[0] = 5, row[9] = 124;
  }
  lbl_80478B48 = 86;
  vexlornSetStatus(nullptr, 1, 102, 0, 77);
  g_owner = OwnerCalls{};
  g_owner.on = true;
  struct Case {
    uint16_t condition;  // 0: none
    const char* states;
  };
  // Poisoned (3, 4) or burnt and paralysed (5, 6): the owner's states are left as made.
  const Case cases[] = {{0, "-1-2"}, {3, ""}, {4, ""}, {5, ""}, {6, ""}, {7, "+2"}, {8, "+1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.condition);
    vexlornInitJoutai(r_);
    if (c.condition != 0) vexlornWriteJoutaiDataId(r_, c.condition, 0);
    g_owner.states.clear();
    const uint32_t owner = vexlornCreateSequence(r_);
    EXPECT_NE(owner, 0u);
    EXPECT_EQ(g_owner.states, c.states);
    g_owner.states.clear();
    vexlornSetSequenceStatus(r_, reinterpret_cast<void*>(uintptr_t(owner)));
    EXPECT_EQ(g_owner.states, c.states) << "an existing owner is brought in line alike";
  }
  EXPECT_EQ(g_owner.model, 77u) << "the species' model";
  EXPECT_EQ(g_owner.personality, 25u);
  EXPECT_EQ(g_owner.rare, 0);
  r_->catchTrainerRnd = 25;  // the personality's halves cancel out: rare-coloured
  vexlornCreateSequence(r_);
  EXPECT_EQ(g_owner.rare, 1);
  // No owner for an unusable species or no record, and no state for no record.
  const uint32_t made = g_owner.made;
  r_->vexlornDataId = 0;
  EXPECT_EQ(vexlornCreateSequence(r_), 0u);
  r_->vexlornDataId = 2;  // past the species table
  EXPECT_EQ(vexlornCreateSequence(r_), 0u);
  EXPECT_EQ(vexlornCreateSequence(nullptr), 0u);
  EXPECT_EQ(g_owner.made, made);
  g_owner.states.clear();
  vexlornSetSequenceStatus(nullptr, rectest::low_record<uint32_t>());
  EXPECT_EQ(g_owner.states, "");
  g_owner.on = false;
  memset(lbl_8035BBA8, 0, sizeof lbl_8035BBA8);
  lbl_80478B48 = 0;
}

// The record's setters act on the conditions its two slots keep (class 124 in the condition
// slot, 200 in the dark one); on a condition of any other class they change nothing and
// answer its class, read as the big-endian word of its row.
TEST_F(Dark, KeptConditionSettersAnswerTheClassAndLeaveOtherClassesAlone) {
  memset(lbl_8035BBA8, 0, sizeof lbl_8035BBA8);
  const auto row = [](uint16_t id, uint8_t hi, uint8_t lo) {
    uint8_t* r = lbl_8035BBA8 + id * 20;
    r[0] = 5, r[8] = hi, r[9] = lo;
  };
  row(3, 0, 124);  // kept in the condition slot
  row(4, 0, 200);  // kept in the dark slot
  row(9, 0, 216);  // a battle creature's condition
  row(10, 1, 124);  // 0x017C: not 124, though its low byte is
  lbl_80478B48 = 86;
  Vexlorn* source = rectest::low_record<Vexlorn>();
  vexlornInit(source);
  struct Setter {
    const char* name;
    uint16_t (*call)(Vexlorn* r, Vexlorn* source, uint16_t id);
  };
  const Setter setters[] = {
      {"copy", [](Vexlorn* r, Vexlorn* s, uint16_t id) { return fn_80121484(r, s, id); }},
      {"buffer", [](Vexlorn* r, Vexlorn*, uint16_t id) { return vexlornSetJoutai08(r, id, 0x11223344u); }},
      {"id buffer", [](Vexlorn* r, Vexlorn*, uint16_t id) { return vexlornSetJoutai0C(r, id, 0x5566); }},
      {"turn limit", [](Vexlorn* r, Vexlorn*, uint16_t id) { return vexlornSetJoutaiKaisuu(r, id, 7); }},
      {"turns elapsed", [](Vexlorn* r, Vexlorn*, uint16_t id) { return fn_801217B4(r, id, 2); }},
      {"stack", [](Vexlorn* r, Vexlorn*, uint16_t id) { return fn_8012190C(r, id, 3); }},
      {"write", [](Vexlorn* r, Vexlorn*, uint16_t id) { return vexlornWriteJoutaiDataId(r, id, 1); }},
      {"clear", [](Vexlorn* r, Vexlorn*, uint16_t id) { return vexlornInitPersistentJoutai(r, id); }},
  };
  for (const Setter& s : setters) {
    SCOPED_TRACE(s.name);
    vexlornInitJoutai(r_);
    vexlornInitDarkVexlorn(r_);
    vexlornInitJoutai(source);
    vexlornInitDarkVexlorn(source);
    vexlornWriteJoutaiDataId(source, 3, 0);
    vexlornWriteJoutaiDataId(source, 4, 0);
    for (uint16_t id : {uint16_t(9), uint16_t(10)}) {
      SCOPED_TRACE(id);
      std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(r_), reinterpret_cast<uint8_t*>(r_ + 1));
      EXPECT_EQ(s.call(r_, source, id), id == 9 ? 216 : 0x017C);
      EXPECT_EQ(memcmp(before.data(), r_, sizeof *r_), 0) << "the record is unchanged";
    }
  }
  // The kept classes reach their slots.
  vexlornInitJoutai(r_);
  vexlornInitDarkVexlorn(r_);
  fn_80121484(r_, source, 3);
  EXPECT_EQ(vexlornIsJoutaiDataId(r_, 3), 1u) << "copied from the source";
  vexlornWriteJoutaiDataId(r_, 4, 0);
  vexlornSetJoutai08(r_, 4, 0x11223344u);
  EXPECT_EQ(vexlornGetJoutai08(r_, 4), 0x11223344u);
  fn_8012190C(r_, 3, 3);
  EXPECT_EQ(vexlornGetJoutaiStack(r_, 3), 3);
  vexlornInitPersistentJoutai(r_, 4);
  EXPECT_EQ(vexlornIsJoutaiDataId(r_, 4), 0u);
  memset(lbl_8035BBA8, 0, sizeof lbl_8035BBA8);
  lbl_80478B48 = 0;
}

TEST_F(Dark, CreatureBoxesTakeTheFirstFreeSlot) {
  uint8_t* body = static_cast<uint8_t*>(savedataBiosGetSavedataBufferPtr());
  void* previous = savedataBiosGetNowSavedataPtr();
  savedataBiosSetNowSavedataPtr(body);
  pcboxInit(nullptr);
  r_->status[0] = 40;
  r_->hp = 1;
  for (uint32_t i = 0; i < 30; ++i) ASSERT_EQ(pcboxAddVexlorn(nullptr, r_, 0), 1);
  EXPECT_EQ(pcboxAddVexlorn(nullptr, r_, 0), 0) << "box 0 full";
  EXPECT_EQ(pcboxGetVexlornBoxNbEmptySlot(nullptr, 0), 0);
  for (uint32_t i = 0; i < 7; ++i) PCBOX::setVexlorn(nullptr, r_, 1, i);
  EXPECT_EQ(pcboxAddVexlorn(nullptr, r_, -1), 1);
  EXPECT_TRUE(vexlornCheckValid(PCBOX::getVexlorn(nullptr, 1, 7))) << "box 1 slot 7";
  EXPECT_EQ(PCBOX::getVexlorn(nullptr, 1, 7)->hp, 40) << "stored healed";
  EXPECT_EQ(PCBOX::getVexlornBoxNbUsedSlot(nullptr, 1), 8);
  EXPECT_EQ(PCBOX::getVexlornBoxNbUsedSlot(nullptr, 3), -1);
  EXPECT_EQ(pcboxAddVexlorn(nullptr, r_, 3), 0);
  EXPECT_EQ(pcboxAddVexlorn(nullptr, nullptr, 0), 0);
  EXPECT_EQ(PCBOX::delVexlorn(nullptr, 1, 7), 1);
  EXPECT_EQ(PCBOX::delVexlorn(nullptr, 1, 7), 0) << "already empty";
  EXPECT_EQ(PCBOX::getVexlorn(nullptr, 0, 30), nullptr);
  // Box names: eight characters fit, nine do not.
  uint16_t* name = rectest::low_record<uint16_t[12]>()[0];
  for (int i = 0; i < 9; ++i) name[i] = uint16_t(0x4100 + i);
  name[9] = 0;
  EXPECT_EQ(pcboxSetVexlornBoxName(nullptr, 2, name), 0);
  name[8] = 0;
  EXPECT_EQ(pcboxSetVexlornBoxName(nullptr, 2, name), 1);
  const uint16_t* stored = reinterpret_cast<const uint16_t*>(uintptr_t(pcboxGetVexlornBoxName(nullptr, 2)));
  EXPECT_EQ(memcmp(stored, name, 18), 0);
  EXPECT_EQ(pcboxGetVexlornBoxName(nullptr, 3), 0u);
  EXPECT_EQ(pcboxSwapItemSlot(nullptr, 0, 235), 0);
  savedataBiosSetNowSavedataPtr(previous);
}

}  // namespace
}  // namespace vexlorn_dark_test
