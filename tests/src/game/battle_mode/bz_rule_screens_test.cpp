// The rule pages' keys over a player rule and the regulation list's scrolling and
// switches; a fixed rule only moves the cursor.
#include <string.h>

#include <vector>

#include <gtest/gtest.h>

#include "battle_mode/bz_rule_screens.h"
#include "bz_fixture.h"
#include "menu/window.h"
#include "pc_lowmem.h"

namespace {

using bztest::fakes;

// Feeds single frames of keys to the callbacks of the rule pages and the regulation list, then
// reads the edited rule or item switches back from memory. The fixture owns one rule and one
// window whose first parameter points at it, and keys() puts the cursor item and key masks where a
// callback looks for them. Edits go through only while the section's rule type names a player
// rule, which SetUp arranges with type 3.
constexpr uint16_t kUp = 0x1, kDown = 0x2, kLeft = 0x4, kRight = 0x8, kA = 0x10;

class BzRuleScreens : public bztest::World {
 protected:
  void SetUp() override {
    bztest::World::SetUp();
    section_->ruleType = 3;
    bztest::RuleSpec start;
    start.minLevel = 50;
    start.maxLevel = 60;
    start.levelTotal = 330;
    // The window carries the rule's address as a 32-bit number, so the rule comes from
    // pc_lowmem_alloc and not from the ordinary heap.
    rule_ = static_cast<MenuRuleCopy*>(pc_lowmem_alloc(sizeof(MenuRuleCopy)));
    *rule_ = bztest::make_rule(start);
    window_.id = 192;
    window_.phase = 2;
    window_.params[0] = rectest::addr32(rule_);
  }
  void TearDown() override {
    // The key state is global and would otherwise still be held down in the next test.
    winSysWork.keyInfo = MenuKeyInfo{};
    bztest::World::TearDown();
  }
  // One frame of keys on the item under the cursor.
  void keys(void (*callback)(WindowWork*), int item, uint16_t repeat, uint16_t pressed = 0) {
    // Digits and list scrolling answer to the repeat mask, while switches and the A button answer
    // to the pressed mask, so a caller has to fill the right one.
    fakes().cursorItem = item;
    winSysWork.keyInfo.repeatKeys = repeat;
    winSysWork.keyInfo.pressedKeys = pressed;
    callback(&window_);
  }
  // Rule fields are stored big-endian. The cast to a signed 16-bit value matters for time limits:
  // one that is switched off, such as -5, would otherwise read as 65531.
  int be(const uint8_t* field) const { return int16_t(doredo::load_be16(field)); }
  MenuRuleCopy* rule_ = nullptr;
  WindowWork window_{};
};

TEST_F(BzRuleScreens, LevelDigitsStayInRange) {
  struct Case {
    const char* what;
    int item;
    uint16_t key;
    int minLevel, maxLevel, total;
  };
  // Each case starts from 50-60, total 330.
  const Case cases[] = {
      {"a hundreds digit of 2 clamps to 100", 2530, kUp, 100, 100, 600},
      {"a minimum above the maximum pulls it up", 2531, kUp, 60, 60, 360},
      {"a maximum below the minimum pulls it down", 2534, kDown, 50, 50, 300},
      {"the minimum stops at 1", 2530, kDown, 1, 60, 330},
      {"the total stops at six times the maximum", 2536, kUp, 50, 60, 360},
      {"the total stops at six times the minimum", 2537, kDown, 50, 60, 320},
  };
  // The three values are kept consistent after an edit: the maximum is not below the minimum, and
  // the total lies between six times each. Raising the minimum to 100 therefore lifts the maximum
  // from 60 to 100 and the total from 330 to 600. The callback edits the rule in place, so each
  // row builds it again.
  for (const Case& c : cases) {
    bztest::RuleSpec start;
    start.minLevel = 50;
    start.maxLevel = 60;
    start.levelTotal = 330;
    *rule_ = bztest::make_rule(start);
    keys(fn_8006C164, c.item, c.key);
    EXPECT_EQ(be(rule_->minLevel), c.minLevel) << c.what;
    EXPECT_EQ(be(rule_->maxLevel), c.maxLevel) << c.what;
    EXPECT_EQ(be(rule_->levelTotal), c.total) << c.what;
  }
}

TEST_F(BzRuleScreens, OptionsItemModesAndTimeLimits) {
  keys(fn_8006C164, 2508, 0, kRight);
  EXPECT_EQ(rule_->allowSameSpecies, 0);
  keys(fn_8006C164, 2508, 0, kRight);
  EXPECT_EQ(fakes().sounds, std::vector<uint32_t>{36}) << "no change, no sound";
  keys(fn_8006C164, 2509, 0, kRight);
  keys(fn_8006C164, 2509, 0, kRight);
  keys(fn_8006C164, 2509, 0, kRight);
  EXPECT_EQ(menuRuleGetItemMode(rule_), 2) << "held at 2";
  // One sound from the species switch and two from the item mode going 0, 1, 2; the third press on
  // the item mode changed nothing and stayed silent.
  EXPECT_EQ(fakes().sounds.size(), 3u);
  // Time off and on keeps its value; the digits move only while it is on, within 1-99.
  doredo::store_be16(rule_->battleTimeLimit, 5);
  window_.id = 193;
  keys(fn_8006BB34, 2554, 0, kRight);
  // Switching the limit off negates it, so the 5 survives in the sign and comes back when the
  // limit is switched on again.
  EXPECT_EQ(be(rule_->battleTimeLimit), -5);
  keys(fn_8006BB34, 2573, kUp);
  EXPECT_EQ(be(rule_->battleTimeLimit), -5);
  keys(fn_8006BB34, 2554, 0, kLeft);
  EXPECT_EQ(be(rule_->battleTimeLimit), 5);
  keys(fn_8006BB34, 2572, kUp);
  EXPECT_EQ(be(rule_->battleTimeLimit), 15);
  for (int i = 0; i < 12; ++i) keys(fn_8006BB34, 2572, kUp);
  // Twelve more tens from 15 would pass 99, so the value is held there.
  EXPECT_EQ(be(rule_->battleTimeLimit), 99);
  keys(fn_8006BB34, 2551, 0, kLeft);
  EXPECT_EQ(rule_->prohibitionSuicide, 1);
  // A fixed rule is not changed.
  section_->ruleType = 1;
  const MenuRuleCopy before = *rule_;
  keys(fn_8006BB34, 2572, kDown);
  keys(fn_8006C164, 2530, kUp);
  keys(fn_8006C164, 2508, 0, kLeft);
  // Comparing the whole record also catches a change to a field that the three key presses were
  // not aimed at.
  EXPECT_EQ(memcmp(&before, rule_, sizeof before), 0);
}

TEST_F(BzRuleScreens, TheRegulationListScrollsToFiftyAndSwitchesItems) {
  window_.id = 180;
  window_.phase = 0;
  menuRuleItemListCtrl(&window_);
  window_.phase = 2;
  uint8_t* items = static_cast<uint8_t*>(pc_lowmem_alloc(64));
  memset(items, 0, 64);
  window_.params[0] = rectest::addr32(items);
  window_.cursor.offset = 10;
  // Seventy presses are more than the 50 steps there are, so the result shows the stop. Scroll
  // plus cursor offset gives the place: 50 + 10 is the end row and 50 + 9 is place 59, the last
  // item.
  for (int i = 0; i < 70; ++i) keys(menuRuleItemListCursorCB, 0, kDown);
  EXPECT_EQ(menuRuleItemListScroll(), 50);
  keys(menuRuleItemListButtonCB, 0, 0, kA);
  EXPECT_EQ(items[59], 0) << "place 60 is the end row";
  EXPECT_EQ(window_.close, 1) << "A on the end row leaves the list";
  window_.close = 0;
  window_.cursor.offset = 9;
  keys(menuRuleItemListButtonCB, 0, 0, kA);
  EXPECT_EQ(items[59], 1);
  EXPECT_EQ(window_.close, 0);
  keys(menuRuleItemListButtonCB, 0, 0, kA);
  EXPECT_EQ(items[59], 0);
  window_.cursor.offset = 0;
  for (int i = 0; i < 70; ++i) keys(menuRuleItemListCursorCB, 0, kUp);
  EXPECT_EQ(menuRuleItemListScroll(), 0);
}

}  // namespace
