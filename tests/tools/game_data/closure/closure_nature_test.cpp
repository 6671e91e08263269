// The natures, their rates and the dark-point filters as the build finds them on the
// closure's disc: the common module publishes each table's count and records into globals
// of the zero-initialised range, which the disc lays away from the order of the
// declarations, each behind a decoy word that a function of its lookup's shape loads and
// no caller the lookup is learned from calls. Each global is listed by the step that found
// it, where its lookup loads it and not at its decoy; once the start-up links the module,
// a creature's stats take its nature's rates and a shadow creature's gauge falls by the
// event's filter, from the tables published there.
#include <stdint.h>
#include <stdio.h>

#include <map>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "closure_disc.h"
#include "fsys/fsys_slot.h"
#include "kx/kx_mem.h"
#include "kx/kx_res.h"
#include "pc_lowmem.h"
#include "pc_rel_link.h"
#include "records/vexlorn.h"
#include "records/vexlorn_dark.h"
#include "records/vexlorn_data.h"
#include "records/vexlorn_grow.h"

namespace closure_nature {
namespace {

using ::testing::HasSubstr;

const gamedata::Declarations& declarations() {
  static const gamedata::Declarations d = [] {
    std::vector<std::string> errors;
    gamedata::Declarations out =
        gamedataclosure::real_declarations(VASK_SOURCE_DIR, closure_text(VASK_CLOSURE_FUNCTIONS), errors);
    EXPECT_TRUE(errors.empty());
    return out;
  }();
  return d;
}

struct Global {
  const char* name;
  const char* lookup;
  int nth;  // the lookup is the dark-point change's nth call of the lookups' shape
};
// The nature group and the dark-point filter group, in the order of the declarations.
const Global kNatures[] = {
    {"vexlorn_seikaku_data_number", "vexlornSeikakuDataBiosGetPtr", 1},
    {"vexlorn_seikaku_data", "vexlornSeikakuDataBiosGetPtr", 1},
    {"vexlorn_seikaku_rate_data_number", "vexlornSeikakuRateDataBiosGetPtr", 3},
    {"vexlorn_seikaku_rate_data", "vexlornSeikakuRateDataBiosGetPtr", 3},
};
const Global kFilters[] = {
    {"vexlorn_dp_filter_data_number", "vexlornDpFilterDataBiosGetPtr", 2},
    {"vexlorn_dp_filter_data", "vexlornDpFilterDataBiosGetPtr", 2},
};

// Where the report says the lookup lies and the dark-point change's call of it.
struct Learned {
  uint32_t at = 0, call = 0;
};
Learned learned(const std::string& report, const std::string& lookup, int nth) {
  char head[200];
  snprintf(head, sizeof head, "\n  %s at 0x", lookup.c_str());
  Learned out;
  const size_t at = report.find(head);
  if (at == std::string::npos) return out;
  out.at = uint32_t(strtoul(report.c_str() + at + strlen(head), nullptr, 16));
  char call[200];
  snprintf(call, sizeof call, ": vexlornAddDpFormVexlornDpFilterId's function %d of its shape it calls, at 0x", nth);
  const size_t c = report.find(call, at);
  if (c == std::string::npos || c > report.find('\n', at + 1)) return out;
  out.call = uint32_t(strtoul(report.c_str() + c + strlen(call), nullptr, 16));
  return out;
}

// The report's list by step names each global at step 3 (its lookup learned from the
// dark-point change's calls, checked by its own code) where the lookup loads it; the disc
// holds it there, not at its decoy, and the decoy holds the place the declarations' order
// gives, so a locator that trusts that order, or takes the first function of the lookups'
// shape in the code, lands on the decoy.
void expect_found_not_at_decoy(const Global* first, const Global* last) {
  const std::string report = closure_text(VASK_CLOSURE_REPORT);
  const std::map<std::string, uint32_t> declared_order = gamedataclosure::located_zero_decoys(declarations());
  for (const Global* g = first; g != last; ++g) {
    SCOPED_TRACE(g->name);
    ASSERT_EQ(closure().located.count(g->name), 1u);
    ASSERT_EQ(closure().decoys.count(g->name), 1u);
    const uint32_t placed = closure().located.at(g->name), decoy = closure().decoys.at(g->name);
    EXPECT_NE(placed, decoy);
    EXPECT_EQ(decoy, declared_order.at(g->name));
    const Learned l = learned(report, g->lookup, g->nth);
    ASSERT_NE(l.at, 0u) << report;
    ASSERT_NE(l.call, 0u) << report;
    char line[300];
    snprintf(line, sizeof line,
             "\n  %s: step 3, 0x%08X, zero-initialised, lis/load at 0x%%08X in %s (at 0x%08X, learned from "
             "vexlornAddDpFormVexlornDpFilterId's function %d of its shape it calls, at 0x%08X, its code of the "
             "shape \"calls=0 forms=0 loads=2\")\n",
             g->name, placed, g->lookup, l.at, g->nth, l.call);
    // The load's own address lies inside the lookup: taken from the line itself.
    const std::string prefix = std::string(line).substr(0, std::string(line).find("%08X"));
    const size_t at = report.find(prefix);
    ASSERT_NE(at, std::string::npos) << report;
    const uint32_t load = uint32_t(strtoul(report.c_str() + at + prefix.size(), nullptr, 16));
    EXPECT_GT(load, l.at);
    EXPECT_LT(load, l.at + 0x40);
    char whole[300];
    snprintf(whole, sizeof whole, line, load);
    EXPECT_THAT(report, HasSubstr(whole));
    // Its decoy's function has the lookup's shape and lies before it in the code.
    ASSERT_EQ(closure().decoy_functions.count(g->name), 1u);
    EXPECT_LT(closure().decoy_functions.at(g->name), l.at);
  }
  // Laid in the reverse of the declarations' order, their decoys in it.
  for (const Global* g = first; g + 1 != last; ++g) {
    EXPECT_GT(closure().located.at(g->name), closure().located.at((g + 1)->name)) << g->name;
    EXPECT_LT(closure().decoys.at(g->name), closure().decoys.at((g + 1)->name)) << g->name;
  }
}

TEST(GameDataClosureNatures, TheNatureGlobalsAreListedAtStep3WhereTheirLookupsLoadThemNotAtTheirDecoys) {
  expect_found_not_at_decoy(std::begin(kNatures), std::end(kNatures));
}

TEST(GameDataClosureNatures, TheDarkPointFilterGlobalsAreListedAtStep3WhereTheirLookupLoadsThemNotAtTheirDecoys) {
  expect_found_not_at_decoy(std::begin(kFilters), std::end(kFilters));
}

// The decoys' functions have the lookups' own shape: a disc whose dark-point change calls
// one of them in its lookup's place has the build learn it as that lookup and find the
// lookup's globals at the decoy's words, which is what the disc then says. On the closure's
// disc as written the globals are not there (the tests above), so a locator that took the
// decoy would fail them.
TEST(GameDataClosureNatures, ADarkPointChangeThatCallsTheDecoysInsteadFindsTheGlobalsThere) {
  const std::string report = closure_text(VASK_CLOSURE_REPORT);
  std::vector<uint8_t> dol = closure().dol;
  const uint32_t text_offset = closure_be32(dol.data()), text_address = closure_be32(dol.data() + 0x48);
  for (const Global* lookup : {&kNatures[1], &kNatures[3], &kFilters[1]}) {
    SCOPED_TRACE(lookup->lookup);
    const Learned l = learned(report, lookup->lookup, lookup->nth);
    ASSERT_NE(l.call, 0u) << report;
    ASSERT_GE(l.call, text_address);
    ASSERT_LT(l.call - text_address + 4, dol.size() - text_offset);
    const uint32_t decoy = closure().decoy_functions.at(lookup->name);
    ASSERT_EQ(closure_be32(dol.data() + text_offset + (l.call - text_address)) & 0xFC000003u, 0x48000001u);
    const uint32_t bl = 0x48000001u | ((decoy - l.call) & 0x03FFFFFCu);
    for (int k = 0; k < 4; ++k) dol[text_offset + (l.call - text_address) + k] = uint8_t(bl >> (24 - 8 * k));
  }
  const gamedata::Result r = gamedata::generate(declarations(), dol.data(), dol.size());
  std::vector<const Global*> all;
  for (const Global& g : kNatures) all.push_back(&g);
  for (const Global& g : kFilters) all.push_back(&g);
  for (const Global* g : all) {
    SCOPED_TRACE(g->name);
    ASSERT_EQ(r.placements.count(g->name), 1u) << r.report;
    char at[40];
    snprintf(at, sizeof at, "0x%08X, ", closure().decoys.at(g->name));
    EXPECT_EQ(r.placements.at(g->name).how.rfind(at, 0), 0u) << r.placements.at(g->name).how;
    EXPECT_EQ(r.placements.at(g->name).step, 3u);
  }
}

// The start-up's common module, loaded as the game loads a room module (moved behind its
// zero-filled section, linked through the resolver rows the build made from the disc,
// its start code run, the counts it keeps turned native) after the data relocation.
class GameDataClosurePublishedNatures : public testing::Test {
 protected:
  void SetUp() override {
    closure_relocate();
    static uint8_t* const heap = static_cast<uint8_t*>(pc_lowmem_alloc(4u << 20));
    ASSERT_NE(heap, nullptr);
    KXmemInit(0, heap, heap + (4u << 20));
    KXresInit(300);
    pc_rel_set_resolver(pc_rel_resolve_main);
    for (Vexlorn*& r : creatures_) {
      r = static_cast<Vexlorn*>(pc_lowmem_alloc(sizeof(Vexlorn)));
      ASSERT_NE(r, nullptr);
      memset(r, 0, sizeof(Vexlorn));
      vexlornInit(r);
      r->vexlornDataId = smallgame::kSpeciesSpark;
    }
    creatures_[0]->rnd = 25;  // nature 0: no stat raised or lowered, its walk rate x3/2
    creatures_[1]->rnd = 26;  // nature 1: attack raised, defence lowered, its walk rate x1/2
  }
  void TearDown() override {
    if (linked_) fn_800F9210(kGroup, kId);
    pc_rel_set_resolver(nullptr);
  }
  void link() {
    static const std::vector<uint8_t> module =
        smallgame::disc(declarations(), smallgame::make_start).game.common_module;
    ASSERT_FALSE(module.empty());
    const u32 at = fn_8017F3F8(kGroup, kId, u32(module.size()));
    ASSERT_NE(at, 0u);
    memcpy(reinterpret_cast<void*>(uintptr_t(at)), module.data(), module.size());
    ASSERT_NE(fn_8017F484(kGroup, kId, u32(module.size())), 0u);
    linked_ = true;
  }
  struct Stats {
    u32 attack, defence, special_attack, special_defence, speed;
  };
  static Stats stats(Vexlorn* r) {
    vexlornSetLevelBasisStatus(r, 50);
    return {vexlornGetStatus(r, 0, 136, 0), vexlornGetStatus(r, 0, 137, 0), vexlornGetStatus(r, 0, 138, 0),
            vexlornGetStatus(r, 0, 139, 0), vexlornGetStatus(r, 0, 140, 0)};
  }
  static constexpr u32 kGroup = smallgame::kCommonArchive, kId = smallgame::kCommonModuleEntry;
  Vexlorn* creatures_[2] = {};
  bool linked_ = false;
};

TEST_F(GameDataClosurePublishedNatures, ACreaturesStatsTakeItsNaturesRatesFromTheTablesThePlacedGlobalsHold) {
  EXPECT_EQ(vexlornSeikakuDataBiosGetPtr(0), nullptr) << "before the module publishes";
  link();
  // Every nature and rate of the module's tables, none past their counts.
  ASSERT_NE(vexlornSeikakuDataBiosGetPtr(smallgame::kNatureCount - 1), nullptr);
  EXPECT_EQ(vexlornSeikakuDataBiosGetPtr(smallgame::kNatureCount), nullptr);
  for (uint8_t n = 0; n < smallgame::kNatureCount; ++n) {
    SCOPED_TRACE(int(n));
    const void* nature = vexlornSeikakuDataBiosGetPtr(n);
    using smallgame::kRateDown, smallgame::kRateOne, smallgame::kRateUp;
    const uint8_t attack = n / 5 == n % 5 ? kRateOne : n / 5 == 0 ? kRateUp : n % 5 == 0 ? kRateDown : kRateOne;
    EXPECT_EQ(vexlornSeikakuDataBiosGetPhyAtkRateDataId(nature), attack);
    EXPECT_EQ(vexlornSeikakuDataBiosGetReliveWalk(nature),
              n % 2 == 0 ? smallgame::kRateThreeHalves : smallgame::kRateHalf);
    EXPECT_EQ(vexlornSeikakuDataBiosGetName(nature), 3000u + n);
  }
  for (uint8_t k = 0; k < 5; ++k) {
    const void* rate = vexlornSeikakuRateDataBiosGetPtr(k);
    ASSERT_NE(rate, nullptr) << int(k);
    EXPECT_EQ(vexlornSeikakuRateDataBiosGetKake(rate), smallgame::kRates[k][0]) << int(k);
    EXPECT_EQ(vexlornSeikakuRateDataBiosGetWaru(rate), smallgame::kRates[k][1]) << int(k);
  }
  EXPECT_EQ(vexlornSeikakuRateDataBiosGetPtr(5), nullptr);
  // Nature 0 keeps the stats as the level makes them; nature 1 raises attack by 11/10 and
  // lowers defence by 9/10, the rest alike.
  const Stats neutral = stats(creatures_[0]), raised = stats(creatures_[1]);
  ASSERT_GT(neutral.attack, 20u);
  ASSERT_GT(neutral.defence, 20u);
  EXPECT_EQ(raised.attack, neutral.attack * 11 / 10);
  EXPECT_EQ(raised.defence, neutral.defence * 9 / 10);
  EXPECT_EQ(raised.special_attack, neutral.special_attack);
  EXPECT_EQ(raised.special_defence, neutral.special_defence);
  EXPECT_EQ(raised.speed, neutral.speed);
}

TEST_F(GameDataClosurePublishedNatures, AShadowCreaturesGaugeFallsByTheEventsFilterTimesItsNaturesRate) {
  for (Vexlorn* r : creatures_) {
    r->darkvexlornDataId = 1;
    r->dp = 5000;  // 50 points
  }
  // Before the module publishes, the gauge never falls.
  vexlornAddDpFormVexlornDpFilterId(creatures_[0], 0, 1);
  EXPECT_EQ(creatures_[0]->dp, 5000);
  link();
  ASSERT_NE(vexlornDpFilterDataBiosGetPtr(5), nullptr);
  EXPECT_EQ(vexlornDpFilterDataBiosGetPtr(6), nullptr);
  for (uint16_t f = 0; f < 6; ++f)
    EXPECT_EQ(vexlornDpFilterDataBiosGetValue(vexlornDpFilterDataBiosGetPtr(f)), smallgame::kDarkPointFilters[f]) << f;
  // Walking: -2 points, x3/2 for nature 0 and x1/2 for nature 1.
  vexlornAddDpFormVexlornDpFilterId(creatures_[0], 0, 1);
  vexlornAddDpFormVexlornDpFilterId(creatures_[1], 0, 1);
  EXPECT_EQ(creatures_[0]->dp, 4700);
  EXPECT_EQ(creatures_[1]->dp, 4900);
  // A fight: -8 points at the rate x1 of both; filter 5 empties the gauge.
  vexlornAddDpFormVexlornDpFilterId(creatures_[0], 0, 0);
  EXPECT_EQ(creatures_[0]->dp, 3900);
  vexlornAddDpFormVexlornDpFilterId(creatures_[1], 0, 5);
  EXPECT_EQ(creatures_[1]->dp, 0);
}

}  // namespace
}  // namespace closure_nature
