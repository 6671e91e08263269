// The Overview tab's cards on the recording canvas: the card frame, stat bars, the training
// rows' values (gender shares, catch-rate bands, growth, effort and held items) and the
// gender bar, the ability slots and their ids, and the evolution card with its labels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "studio/lang.h"
#include "studio/overview_cards.h"
#include "studio/win_state.h"
#include "support/studio_recording_canvas.h"

namespace {

using namespace studio;
using vask_test::RecordingCanvas;

class StudioOverviewCards : public ::testing::Test {
 protected:
  void SetUp() override {
    lang_load(VASK_STUDIO_LANG_DIR, "en");
    win_state_reset();
    pal = make_palette(1);
    look = PageLook{&pal, "/nowhere", HIT_NONE, &hits};
    e.index = 1;
    e.name = u"Bulbo";
  }
  void TearDown() override { win_state_reset(); }
  std::vector<std::string> with(const std::string& part) const {
    std::vector<std::string> out;
    for (const std::string& call : canvas.calls)
      if (call.find(part) != std::string::npos) out.push_back(call);
    return out;
  }
  std::vector<int> ids() const {
    std::vector<int> out;
    for (const HitArea& a : hits) out.push_back(a.id);
    return out;
  }
  std::string hex(Colour c) const { return RecordingCanvas::hex(c); }
  Palette pal;
  HitList hits;
  PageLook look;
  RecordingCanvas canvas;
  Entry e;
};

TEST_F(StudioOverviewCards, TheFrameHasItsTitleAndNote) {
  card(canvas, pal, Rect{10, 20, 300, 200}, u"STATS", u"note");
  ASSERT_EQ(canvas.calls.size(), 4u);
  EXPECT_EQ(canvas.calls[0], "round_fill 10 20 300 200 r12 " + hex(pal.card));
  EXPECT_EQ(canvas.calls[1], "round_line 10 20 300 200 r12 " + hex(pal.line) + " w1");
  EXPECT_EQ(canvas.calls[2], "text 'STATS' 26 32 268 20 s11 " + hex(pal.mute) + " w600 a0");
  EXPECT_EQ(canvas.calls[3], "text 'note' 26 32 268 20 s11.5 " + hex(pal.mute) + " w400 a1");
  canvas.calls.clear();
  card(canvas, pal, Rect{10, 20, 300, 200}, u"STATS", u"");
  EXPECT_EQ(canvas.calls.size(), 3u);
}

TEST_F(StudioOverviewCards, StatBarsFillBy170) {
  const uint16_t stats[6] = {170, 85, 0, 255, 1, 10};
  for (int i = 0; i < 6; ++i) e.s.base_stats[i] = stats[i];
  draw_stats_card(canvas, look, Rect{0, 0, 400, 260}, e);
  // lw = 62 against "Defense" at 13.5 (7 x 6.75 + 8 = 55.25); bars from 124 to 384.
  const std::string accent = hex(pal.accent);
  EXPECT_EQ(with("round_fill 124 51 260 6 r3 " + accent).size(), 1u);  // 170: full
  EXPECT_EQ(with("round_fill 124 79 130 6 r3 " + accent).size(), 1u);  // 85: half
  EXPECT_EQ(with("round_fill 124 107 0 6 r3 " + accent).size(), 1u);  // 0: none
  EXPECT_EQ(with("round_fill 124 135 260 6 r3 " + accent).size(), 1u);  // above 170: full
  EXPECT_EQ(with("text '521' 16 222 368 28 s14 ").size(), 1u);
  EXPECT_EQ(with("fill 16 216 368 1 ").size(), 1u);
}

TEST_F(StudioOverviewCards, TrainingValuesFollowTheRecord) {
  const struct {
    int ratio;
    float share;
    std::u16string text;
  } genders[] = {
      {127, 0.5f, u"50% male"}, {31, 0.875f, u"87.5% male"}, {225, 0.125f, u"12.5% male"},
      {254, 0, u"Female only"}, {0, 1, u"Male only"},        {255, -1, u"Genderless"},
  };
  for (const auto& gc : genders) {
    e.s.gender_ratio = uint8_t(gc.ratio);
    const TrainRows t = train_rows(e.s);
    EXPECT_FLOAT_EQ(t.male_share, gc.share) << gc.ratio;
    EXPECT_EQ(t.rows[2].second, gc.text) << gc.ratio;
  }
  const struct {
    int rate;
    const char* how;
  } catches[] = {
      {75, "studio.catch.hard"}, {76, "studio.catch.medium"}, {150, "studio.catch.medium"}, {151, "studio.catch.easy"}};
  for (const auto& cc : catches) {
    e.s.catch_rate = uint8_t(cc.rate);
    EXPECT_EQ(train_rows(e.s).rows[1].second,
              tx("studio.catch.value", {{"rate", widen(std::to_string(cc.rate))}, {"how", tx(cc.how)}}));
  }
  e.s.growth_rate = 6;
  EXPECT_EQ(train_rows(e.s).rows[0].second, tx("studio.growth.0"));
  e.s.growth_rate = 5;
  EXPECT_EQ(train_rows(e.s).rows[0].second, tx("studio.growth.5"));
  // No effort and no held item: "None" in both rows.
  TrainRows t = train_rows(e.s);
  EXPECT_EQ(t.rows[5].second, tx("studio.held.none"));
  EXPECT_EQ(t.rows[6].second, tx("studio.held.none"));
  EXPECT_EQ(t.rows[7].second, tx("studio.eggs.outside"));
  e.s.effort[1] = 2;
  e.s.effort[4] = 1;
  e.s.held_items[0] = 44;  // no disc open: no name, left out
  t = train_rows(e.s);
  EXPECT_EQ(t.rows[5].second, u"2 Attack \u00B7 1 Sp. Def");
  EXPECT_EQ(t.rows[6].second, tx("studio.held.none"));
}

TEST_F(StudioOverviewCards, TheGenderBarShowsTheShare) {
  const std::string pink = hex(rgb(0xF95587)), blue = hex(rgb(0x6390F0));
  const struct {
    int ratio;
    float width;
    size_t pinks, blues;
  } cases[] = {{254, 400, 1, 0}, {0, 400, 1, 1}, {255, 400, 0, 0}, {127, 400, 1, 1}, {127, 150, 0, 0}};
  for (const auto& c : cases) {
    canvas.calls.clear();
    e.s.gender_ratio = uint8_t(c.ratio);
    draw_train_card(canvas, look, Rect{0, 0, c.width, 260}, e);
    EXPECT_EQ(with(pink).size(), c.pinks) << c.ratio << " in " << c.width;
    EXPECT_EQ(with(blue).size(), c.blues) << c.ratio << " in " << c.width;
  }
  EXPECT_EQ(hits.size(), 8u * 5);
  EXPECT_EQ(hits[0].id, HIT_TRAIN);
  EXPECT_EQ(hits[7].id, HIT_TRAIN + 7);
}

TEST_F(StudioOverviewCards, AbilitySlotsRecordTheirIds) {
  e.s.abilities[0] = 9;  // one ability: slot 2 says none and records nothing
  draw_abil_card(canvas, look, Rect{0, 0, 400, 180}, e);
  EXPECT_EQ(ids(), (std::vector<int>{HIT_ABILITY, HIT_ABILITY_HIDDEN}));
  EXPECT_EQ(with("'" + narrow(tx("studio.ability.none_brek")) + "'").size(), 1u);
  EXPECT_EQ(with("'" + narrow(tx("studio.ability.hidden_note")) + "'").size(), 1u);
  look.hover = HIT_ABILITY;
  canvas.calls.clear();
  draw_abil_card(canvas, look, Rect{0, 0, 400, 180}, e);
  EXPECT_EQ(with("round_line 14 40 372 38 r9 " + hex(pal.accent_line)).size(), 1u);
}

TEST_F(StudioOverviewCards, FormsRecordOnlyWhatCanBeShown) {
  for (int k = 0; k < 4; ++k) {
    FormCard f;
    f.label = u"F" + widen(std::to_string(k));
    f.available = k != 2;
    f.mug.assign(42 * 42 * 4, 1);
    f.mug_w = f.mug_h = 42;
    g.forms.push_back(f);
  }
  ++g.forms_serial;
  g.form = 1;
  look.hover = HIT_FORM + 2;  // a missing form takes no hover
  draw_forms_card(canvas, look, Rect{0, 0, 600, 130}, e, 1360);
  EXPECT_EQ(ids(), (std::vector<int>{HIT_FORM, HIT_FORM + 3}));  // not the shown one, not the missing one
  EXPECT_EQ(with("round_line 72.25 40.25 47.5 47.5 r9 " + hex(pal.accent) + " w1.5").size(), 1u);
  EXPECT_EQ(with(" o0.3").size(), 1u);  // the missing form's picture, faded
  EXPECT_TRUE(with(hex(pal.hover)).empty());
  EXPECT_EQ(with("'" + narrow(tx("studio.form.hint")) + "'").size(), 1u);
  // The page is never counted narrower than 200, which holds two forms a line.
  EXPECT_EQ(forms_per_line(300), 2);
  EXPECT_EQ(forms_per_line(1360), 17);  // (1068 - 80) / 56
  hits.clear();
  draw_forms_card(canvas, look, Rect{0, 0, 600, 330}, e, 300);
  EXPECT_EQ(hits.at(1).r.y, 40 + 74);  // the fourth form on the second line
  EXPECT_EQ(hits.at(1).r.x, 16 + 56);
}

TEST_F(StudioOverviewCards, TheEvolutionCardLabelsAndLinksItsStages) {
  draw_evo_card(canvas, look, Rect{0, 0, 600, 124}, e);
  EXPECT_EQ(with("'" + narrow(tx("studio.evo.none")) + "'").size(), 1u);  // no family: no evolutions
  EXPECT_EQ(canvas.calls.size(), 4u);  // the frame without a note, and the line
  // A family of two: Bulbo becomes Ivybo with an item.
  for (int k = 1; k <= 2; ++k) {
    Entry m;
    m.index = k;
    m.name = k == 1 ? u"Bulbo" : u"Ivybo";
    m.s.national_kiv = uint16_t(k);
    g.by_index[k] = int(g.all.size());
    g.all.push_back(m);
  }
  g.all[0].s.evolutions[0] = VaskEvolution{7, 95, 2};
  canvas.calls.clear();
  draw_evo_card(canvas, look, Rect{0, 0, 600, 124}, g.all[0]);
  EXPECT_EQ(ids(), (std::vector<int>{HIT_EVO_METHOD + 1, HIT_EVO + 1}));  // the open species' own node records nothing
  EXPECT_EQ(
      with("'" + narrow(tx("studio.evo.hint", {{"line", tx("studio.evo.line", {{"name", u"Bulbo"}})}})) + "'").size(),
      1u);
  EXPECT_EQ(with("round_fill 16 46 132 58 r10 " + hex(pal.accent_bg)).size(), 1u);
  EXPECT_EQ(with("round_fill 280 46 132 58 r10 " + hex(pal.card2)).size(), 1u);
}

}  // namespace
