// The species page's data on the writer's game disc and on species lists of the test's
// own: forms, families (branching and cyclic), learnsets with the move chosen for every
// species, a single-typed matchup, and the small texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "studio/disc_load.h"
#include "studio/lang.h"
#include "studio/log.h"
#include "studio/species_data.h"
#include "studio/win_state.h"
#include "support/disc_image_fixture.h"
#include "support/game_disc_writer.h"
#include "support/temp_folder.h"

namespace {

using namespace studio;

class StudioSpeciesData : public ::testing::Test {
 protected:
  void SetUp() override {
    win_state_reset();
    log_open(dir_.path() + "/logs", false);
    window_added(1);
    static const nodtest::Image image = nodtest::build_image(gamedisc::game_disc().options);
    const std::string path = dir_.write("game.iso", gamedisc::container(image, "iso"));
    std::string error;
    g.disc = open_shared_disc(path, error);
    ASSERT_TRUE(g.disc) << error;
    g.all = species_list(g.disc.get());
    for (size_t k = 0; k < g.all.size(); ++k) g.by_index[g.all[k].index] = int(k);
    g.jp_tried = true;  // no Japanese disc
  }
  void TearDown() override { win_state_reset(); }
  vask_test::TempFolder dir_{"studio_species"};
};

std::vector<std::u16string> labels() {
  std::vector<std::u16string> out;
  for (const FormCard& c : g.forms) out.push_back(c.label);
  return out;
}

TEST_F(StudioSpeciesData, FormCards) {
  load_forms(201);
  EXPECT_EQ(labels(), (std::vector<std::u16string>{u"A", u"B", u"C"}));
  load_forms(385);
  ASSERT_GE(g.forms.size(), 2u);
  for (const FormCard& c : g.forms) {
    EXPECT_TRUE(c.label == tx("studio.form.varicell.sunny") || c.label == tx("studio.form.varicell.rainy") ||
                c.label == tx("studio.form.varicell.snowy") || c.label == tx("studio.form.normal"));
  }
  load_forms(410);
  ASSERT_EQ(g.forms.size(), 4u);
  EXPECT_TRUE(g.forms[0].available);
  for (size_t i = 1; i < 4; ++i) EXPECT_FALSE(g.forms[i].available);
  EXPECT_EQ(g.forms[1].label, tx("studio.form.quellox.attack"));
  load_forms(1);
  EXPECT_TRUE(g.forms.empty());
  struct Case {
    int species;
    const char* archive;
    std::u16string label;
  } cases[] = {{7, "pkx_thing_ex", u"!"},
               {7, "pkx_thing_qu", u"?"},
               {7, "pkx_thing_b", u"B"},
               {7, "pkx_thing_", u""},
               {7, "pkxthing", u""},
               {385, "pkx_vari_w", tx("studio.form.varicell.rainy")},
               {385, "pkx_vari", tx("studio.form.normal")}};
  for (const Case& c : cases) EXPECT_EQ(form_label(c.species, c.archive), c.label) << c.archive;
}

// A species list of the test's own: evolutions as the cases need them.
void family_list(const std::vector<std::vector<std::pair<int, int>>>& evolves) {
  g.all.clear();
  g.by_index.clear();
  for (size_t i = 0; i < evolves.size(); ++i) {
    Entry e;
    e.index = int(i) + 1;
    e.s.index = e.index;
    for (size_t k = 0; k < evolves[i].size() && k < 5; ++k) {
      e.s.evolutions[k].kind = uint8_t(evolves[i][k].first);
      e.s.evolutions[k].target = uint16_t(evolves[i][k].second);
      e.s.evolutions[k].param = uint16_t(10 + k);
    }
    g.by_index[e.index] = int(g.all.size());
    g.all.push_back(std::move(e));
  }
}

TEST_F(StudioSpeciesData, FamiliesBranchingCyclicAndAlone) {
  // 1 evolves into 2 and 3; 3 into 4. 5 and 6 into one another. 7 alone.
  family_list({{{4, 2}, {7, 3}}, {}, {{1, 4}}, {}, {{1, 6}}, {{1, 5}}, {}});
  const std::vector<EvoStep> f = evolution_family(4);
  ASSERT_EQ(f.size(), 4u);
  EXPECT_EQ(f[0].index, 1);
  EXPECT_EQ(f[1].index, 2);
  EXPECT_EQ(f[1].depth, 1);
  EXPECT_EQ(f[2].index, 3);
  EXPECT_EQ(f[2].kind, 7);
  EXPECT_EQ(f[3].index, 4);
  EXPECT_EQ(f[3].parent, 2);
  EXPECT_EQ(f[3].depth, 2);
  EXPECT_EQ(evo_chain(f, 0), std::vector<int>{0});  // two children: the chain stops
  EXPECT_EQ(evo_chain(f, 2), (std::vector<int>{2, 3}));
  const std::vector<EvoStep> loop = evolution_family(5);
  ASSERT_EQ(loop.size(), 2u);
  EXPECT_NE(loop[0].index, loop[1].index);
  const std::vector<EvoStep> alone = evolution_family(7);
  ASSERT_EQ(alone.size(), 1u);
  EXPECT_EQ(alone[0].index, 7);
  EXPECT_EQ(alone[0].parent, -1);
  EXPECT_EQ(evo_chain(alone, 0), std::vector<int>{0});
  // Parents that point back (a modded table): a stage that is its own parent has no child
  // of itself, and a ring stops where it comes round again.
  std::vector<EvoStep> ring(3);
  ring[0].parent = 2, ring[1].parent = 0, ring[2].parent = 1;
  EXPECT_EQ(evo_chain(ring, 0), (std::vector<int>{0, 1, 2}));
  std::vector<EvoStep> own(2);
  own[0].parent = 0, own[1].parent = 0;
  EXPECT_EQ(evo_chain(own, 0), (std::vector<int>{0, 1}));
}

TEST_F(StudioSpeciesData, LearnsetAndTheMoveForEverySpecies) {
  g.selected = int(g.by_index.at(1));
  ensure_learnset();
  ASSERT_FALSE(g.learn.empty());
  EXPECT_EQ(g.learn[0].group, 0);
  EXPECT_EQ(g.learn[0].move, 1);
  EXPECT_EQ(g.learn[0].how, 5);
  EXPECT_EQ(g.learn_move, 1);  // the group's first move
  size_t level_rows = 0;
  for (const LearnRow& r : g.learn) level_rows += r.group == 0;
  // The move for every species: a level-up move of the species adds no row; another one
  // comes last in group 0.
  g.any_move = 1;
  g.learn_for = -2;
  ensure_learnset();
  size_t now = 0;
  for (const LearnRow& r : g.learn) now += r.group == 0;
  EXPECT_EQ(now, level_rows);
  g.any_move = 4;
  g.learn_for = -2;
  ensure_learnset();
  ASSERT_FALSE(g.learn.empty());
  EXPECT_EQ(g.learn.back().move, 4);
  EXPECT_EQ(g.learn.back().group, 0);
  EXPECT_EQ(g.learn.back().how, 0);
  // A group without rows gives move 0.
  g.learn_group = 2;
  g.learn_move = 77;
  bool eggs = false;
  for (const LearnRow& r : g.learn) eggs |= r.group == 2;
  ensure_learnset();
  if (!eggs) {
    EXPECT_EQ(g.learn_move, 0);
  }
  g.selected = -1;
  ensure_learnset();
  EXPECT_TRUE(g.learn.empty());
  EXPECT_EQ(g.learn_for, -1);
}

TEST_F(StudioSpeciesData, ASingleTypedSpeciesCountsItsTypeOnce) {
  VaskSpecies one{};
  one.types[0] = one.types[1] = 12;
  EXPECT_TRUE(matchups(one, 40).empty());
  std::vector<int> twice;
  for (int t = 0; t <= 17; ++t) {
    if (t != 9 && vask_type_effect(g.disc.get(), t, 12) == 20) twice.push_back(t);
  }
  EXPECT_EQ(matchups(one, 20), twice);
}

// A second type the chart has no answer for (a number above 17) lists no attacker at all,
// rather than listing the not-very-effective ones as having no effect.
TEST_F(StudioSpeciesData, ATypeTheChartDoesNotKnowListsNoAttacker) {
  // A first type against which the chart halves some attacker.
  int first = -1;
  for (int d = 0; d <= 17 && first < 0; ++d) {
    for (int t = 0; t <= 17; ++t) {
      if (t != 9 && vask_type_effect(g.disc.get(), t, d) == 5) first = d;
    }
  }
  ASSERT_GE(first, 0);
  VaskSpecies odd{};
  odd.types[0] = uint8_t(first);
  odd.types[1] = 200;
  ASSERT_EQ(vask_type_effect(g.disc.get(), 0, 200), -1);
  for (int want : {40, 20, 5, 2, 0}) EXPECT_TRUE(matchups(odd, want).empty()) << want;
}

TEST_F(StudioSpeciesData, SmallTexts) {
  EXPECT_EQ(number3(7), u"007");
  EXPECT_EQ(number3(1234), u"1234");
  EXPECT_EQ(rate_label(0), tx("studio.rate.hz", {{"n", u"30"}}));
  EXPECT_EQ(rate_label(144), tx("studio.rate.hz", {{"n", u"144"}}));
  LearnRow hm;
  hm.group = 1;
  hm.how = 50;
  EXPECT_EQ(learn_how(hm), tx("studio.moves.hm", {{"n", u"01"}}));
  hm.how = 0;
  EXPECT_EQ(learn_how(hm), tx("studio.moves.tm", {{"n", u"01"}}));
  LearnRow egg;
  egg.group = 2;
  EXPECT_EQ(learn_how(egg), u"\u2014");
  EXPECT_EQ(chip_how(egg), tx("studio.anim.chip_egg"));
  EXPECT_EQ(type_name(3), tx("studio.type.3"));
  EXPECT_EQ(ability_name(0), u"");
  EXPECT_EQ(target_name(-1), tx("studio.moves.target_box"));
  EXPECT_EQ(target_name(1), g.all[size_t(g.by_index.at(1))].name);
  EXPECT_EQ(style_now(124), 0);
  g.style_of[124] = 1;
  EXPECT_EQ(style_now(124), 0);  // no Japanese disc: one style
  g.selected = -1;
  EXPECT_EQ(mon_name(), "no Vexlorn");
}

}  // namespace
