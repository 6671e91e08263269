// The menus' creature summary: the experience bar from the growth table, the dark gauge as
// floats, the name copy bounded to ten characters, the face key, the held item, the
// max-HP-0 line and the name hook.
#include "records/menu_vexlorn_status.h"

#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "menu/menu_face.h"
#include "records/vexlorn_dark.h"
#include "records/vexlorn_grow.h"
#include "records_fixture.h"
#include "vask/bridge/hooks.h"

namespace {

float as_float(uint32_t bits) {
  float f;
  memcpy(&f, &bits, 4);
  return f;
}

void name_hook(void* summary, void*) {
  auto* s = static_cast<MenuVexlornStatus*>(summary);
  s->name[0] = 0;
  s->name[1] = 'Z';
}

class MenuSummary : public rectest::Tables {
 protected:
  void SetUp() override {
    rectest::Tables::SetUp();
    rectest::clear_species();
    rectest::SpeciesSpec empty;
    empty.name = 0;
    uint8_t* species = rectest::publish_species({empty, rectest::SpeciesSpec{}});
    // Species 1's face keys: 0x0123, rare colour 0x0124.
    species[284 + 270] = 0x01;
    species[284 + 271] = 0x23;
    species[284 + 278] = 0x01;
    species[284 + 279] = 0x24;
    rectest::publish_cubic_growth(0);
    r_ = rectest::low_record<Vexlorn>();
    vexlornInit(r_);
    r_->vexlornDataId = 1;
    r_->rnd = 25;
    memcpy(r_->attest, "\x0B\x03\x02\x02", 4);
  }
  void TearDown() override {
    VaskHook_MenuNameCopy = nullptr;
    rectest::clear_species();
    rectest::Tables::TearDown();
  }
  Vexlorn* r_ = nullptr;
};

TEST_F(MenuSummary, FillsEveryFieldFromTheRecord) {
  r_->level = 9;  // needs 729, the next level 1000
  r_->exp = 800;
  r_->hp = 20;
  r_->status[VEXLORN_STAT_MAXHP] = 30;
  r_->itemDataId = 7;
  // Twelve characters and no terminator, as a damaged save may hold.
  for (int i = 0; i < 11; ++i) {
    r_->nickname[i * 2] = 0;
    r_->nickname[i * 2 + 1] = uint8_t('A' + i);
  }
  MenuVexlornStatus s;
  memset(&s, 0xAB, sizeof s);
  vexlornToMenuVexlornStatus(r_, &s);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(s.name[i * 2 + 1], 'A' + i) << i;
  EXPECT_EQ(s.name[20], 0);
  EXPECT_EQ(s.name[21], 0);
  EXPECT_EQ(s.name[22], 0xAB) << "the battle's own byte stays";
  EXPECT_EQ(s.level, 9);
  EXPECT_EQ(s.maxHp, 30);
  EXPECT_EQ(s.hp, 20);
  EXPECT_EQ(s.progressMax, 271u);
  EXPECT_EQ(s.progress, 71u);
  EXPECT_EQ(s.conditionIcon, vexlornGetJoutaiMenuSpriteId(r_));
  EXPECT_EQ(s.displayValue, vexlornCheckRare(r_) ? 0x0124 : 0x0123);
  EXPECT_EQ(s.displayValue, vexlornGetFaceSpriteId(r_));
  EXPECT_EQ(s.sex, uint8_t(vexlornGetSex(r_)));
  EXPECT_EQ(s.darkState, 0);
  EXPECT_EQ(s.status82, 7);

  // At level 100 the bar's maximum wraps: the next need is 0.
  r_->level = 100;
  r_->exp = 1000000;
  vexlornToMenuVexlornStatusSubBar(r_, &s);
  EXPECT_EQ(s.progressMax, uint32_t(0u - 1000000u));
  EXPECT_EQ(s.progress, 0u);

  // The hook replaces the name; an egg shows the invalid face.
  VaskHook_MenuNameCopy = name_hook;
  r_->tamagoFlag = 1;
  vexlornToMenuVexlornStatus(r_, &s);
  EXPECT_EQ(s.name[1], 'Z');
  EXPECT_EQ(s.displayValue, MENU_FACE_INVALID);
}

TEST_F(MenuSummary, ADarkCreatureShowsItsGaugeAsFloats) {
  r_->level = 9;
  r_->status[VEXLORN_STAT_MAXHP] = 30;
  vexlornSetDarkVexlornStatus(r_, 12);
  r_->dp = 2500;
  MenuVexlornStatus s{};
  vexlornToMenuVexlornStatus(r_, &s);
  EXPECT_EQ(as_float(s.progressMax), float(vexlornGetStatus(r_, 0, 196, 0)));
  EXPECT_EQ(as_float(s.progress), 25.0f);
  EXPECT_EQ(s.darkState, 1);
}

TEST_F(MenuSummary, AClearedRecordLogsMaxHpZeroAndANullOneGivesNothing) {
  Vexlorn* cleared = rectest::low_record<Vexlorn>();
  MenuVexlornStatus s{};
  testing::internal::CaptureStdout();
  vexlornToMenuVexlornStatus(cleared, &s);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("[menuvexl] max HP 0: species 0 level 0 hp 0 atk 0 def 0 spe 0 shadow 0 exp 0"), std::string::npos)
      << out;
  EXPECT_EQ(s.displayValue, MENU_FACE_INVALID);
  EXPECT_EQ(s.sex, 255) << "no sex mark for an invalid creature";

  memset(&s, 0xAB, sizeof s);
  testing::internal::CaptureStdout();
  vexlornToMenuVexlornStatus(nullptr, &s);
  (void)testing::internal::GetCapturedStdout();
  EXPECT_EQ(s.name[0], 0);
  EXPECT_EQ(s.name[1], 0);
  EXPECT_EQ(s.progressMax, 0u);
  EXPECT_EQ(s.progress, 0u);
  EXPECT_EQ(s.displayValue, 0);
  EXPECT_EQ(s.conditionIcon, 0);
}

}  // namespace
