// The natures, their rates and the dark-point filters as the build finds them on the
// closure's disc: the common module publishes each table's count and records into globals
// of the zero-initialised range, which the disc lays away from the order of the
// declarations, each behind a decoy word that a function of its lookup's shape loads and
// no caller the lookup is learned from calls. Each global is listed by the step that found
// it, where its lookup loads it and not at its decoy.
#include <stdint.h>
#include <stdio.h>

#include <map>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "closure_disc.h"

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

}  // namespace
}  // namespace closure_nature
