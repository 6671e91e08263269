// The battle's creature panels and timers: bar durations, counting to their end, the
// cycle counter, waits on gone windows and the "mm:ss" text with its bounds.
#include "menu/menu_fight_info.h"

#include <string.h>

#include <gtest/gtest.h>

#include "src/kx/kx_test_support.h"
#include "menu/window.h"
#include "menu_fakes.h"
#include "msg/msgctrl.h"
#include "support/game_disc_writer.h"

namespace {

// Runs the battle panel's HP and experience animations and its timer text against a window list
// that holds a single window. A panel test builds that window with panel(), starts an animation
// through the menu call under test, ticks it to its end and compares the length with the expected
// frames. The panel tests share the first slot of the window pool, so a loop that uses it again
// has to clear the slot's record and free work before its next case.
class FightInfo : public kxtest::EngineHeap {
 protected:
  void SetUp() override {
    kxtest::EngineHeap::SetUp();
    windowInit(24);
    menu_fakes().clear();
  }
  // An open panel window with a 48-byte record holding the shown values.
  WindowWork* panel(int32_t id, int16_t maxHp, int16_t hp, uint32_t span = 0, uint32_t progress = 0) {
    // Takes the first pool slot and makes it the whole window list, so a lookup by id can find
    // nothing else. The record is written by byte offset: maximum HP at 24, HP at 26, span at 28,
    // progress at 32.
    WindowWork* w = reinterpret_cast<WindowWork*>(uintptr_t(winSysWork.works));
    w->state = 0x07;
    w->phase = 2;
    w->id = id;
    w->next = w->prev = 0;
    winSysWork.windows = kxtest::addr32(w);
    uint8_t* r = static_cast<uint8_t*>(windowAllocMemory(w, 48));
    EXPECT_NE(r, nullptr);
    memcpy(r + 24, &maxHp, 2);
    memcpy(r + 26, &hp, 2);
    memcpy(r + 28, &span, 4);
    memcpy(r + 32, &progress, 4);
    return w;
  }
  // Ticks until the HP (or experience) animation has ended; the number of ticks.
  int ticks_to_end(WindowWork* w, bool exp) {
    // The bound turns an animation that does not end into a failure. Asked with 0 the waits do not
    // yield, so the tick is what moves the animation on.
    for (int n = 1; n <= 2000; ++n) {
      fn_800129A8(w);
      if (menuFightStatusWaitAnimeHP(w->id, 0) == 0 && !exp) return n;
      if (menuFightStatusWaitAnimeEXP(w->id, 0) == 0 && exp) return n;
    }
    ADD_FAILURE() << "the animation never ended";
    return -1;
  }
};

TEST_F(FightInfo, HpBarsLastAFramePerPercentAndAtLeastOne) {
  struct Case {
    int16_t max, from, to;
    int16_t duration;
    int ticks;
  } cases[] = {
      {100, 100, 0, 100, 101},  // ends on the first count past the duration
      {1000, 100, 99, 1, 2},  // below one percent
      {100, 20, 60, 40, 41},  // a rise
      {0, 0, 0, 1, 2},  // no maximum: no division, one frame
  };
  for (const Case& c : cases) {
    WindowWork* w = panel(69, c.max, c.from);
    // From 20 to 60 of 100 is 40 percent, so 40 frames; from 100 to 99 of 1000 is 0.1 percent,
    // raised to 1.
    menuFightStatusStartAnimHP(69, c.to);
    WindowDisplayAnim a = {};
    ASSERT_EQ(menuFightStatusGetAnim(69, &a), 1);
    EXPECT_EQ(a.duration, c.duration) << c.max << " " << c.from;
    EXPECT_EQ(a.start, c.from);
    EXPECT_EQ(menuFightStatusWaitAnimeHP(69, 0), 1u) << "running, no yield";
    EXPECT_EQ(ticks_to_end(w, false), c.ticks);
    ASSERT_EQ(menuFightStatusGetAnim(69, &a), 1);
    EXPECT_EQ(a.start, c.from) << "the start is left as it was";
    windowAllocMemory(w, 0);
    // Without this the next case would start with this case's animation still in the slot.
    memset(w->freeWork, 0, sizeof w->freeWork);
  }
}

TEST_F(FightInfo, ExperienceBarsLastAtLeast15FramesWithTheirSound) {
  struct Case {
    uint32_t span, from, to;
    int16_t duration;
  } cases[] = {{1000, 0, 50, 15}, {1000, 0, 500, 50}, {0, 0, 10, 15}};
  for (const Case& c : cases) {
    WindowWork* w = panel(70, 10, 10, c.span, c.from);
    menu_fakes().clear();
    // 50 of 1000 is 5 percent, raised to 15 frames, while 500 of 1000 is 50 percent and stays at
    // 50.
    menuFightStatusStartAnimEXP(70, c.to);
    EXPECT_EQ(menu_fakes().count("sound 1232"), 1);
    WindowDisplayAnim a = {};
    ASSERT_EQ(menuFightStatusGetAnim(70, &a), 1);
    EXPECT_EQ(a.expDuration, c.duration) << c.span << " " << c.to;
    EXPECT_EQ(ticks_to_end(w, true), c.duration + 1);
    windowAllocMemory(w, 0);
    memset(w->freeWork, 0, sizeof w->freeWork);
  }
}

TEST_F(FightInfo, TheCycleCounterWrapsAndGoneWindowsAnswerZero) {
  WindowWork* w = panel(71, 10, 10);
  WindowDisplayAnim a = {};
  // One tick before the wrap: the counter's last value is 1199, which is followed by 0.
  a.frame = 1199;
  memcpy(w->freeWork, &a, sizeof a);
  fn_800129A8(w);
  ASSERT_EQ(menuFightStatusGetAnim(71, &a), 1);
  EXPECT_EQ(a.frame, 0);
  menuFightStatusSetHP(71, 7);
  int16_t hp = 0;
  memcpy(&hp, static_cast<uint8_t*>(windowGetAllocPtr(w)) + 26, 2);
  EXPECT_EQ(hp, 7);
  EXPECT_EQ(menuFightStatusWaitAnimeHP(72, 1), 0u);
  EXPECT_EQ(menuFightStatusWaitAnimeEXP(72, 1), 0u);
  menuFightStatusStartAnimHP(72, 1);  // nothing to do
  EXPECT_EQ(menuFightStatusGetAnim(72, &a), 0);
}

TEST_F(FightInfo, TimerTextShowsMinutesAndSecondsWithinTheDigits) {
  const gamedisc::Bytes digits = gamedisc::digit_letters();  // as a disc holds them
  for (size_t i = 0; i < 16; ++i) msgctrl_digits[0][i] = uint16_t(digits[2 * i] << 8 | digits[2 * i + 1]);
  struct Case {
    int32_t seconds;
    const char* text;
  } cases[] = {{754, "12:34"},  {0, "00:00"},     {59, "00:59"}, {5999, "99:59"},
               {6000, "99:59"}, {-3600, "00:00"}, {-1, "00:00"}, {600, "10:00"}};
  for (const Case& c : cases) {
    uint16_t text[6];
    // Filled with ones so that an end mark that was not written cannot pass as zero.
    memset(text, 0xFF, sizeof text);
    menuFightTimerText(text, c.seconds);
    char shown[6] = {};
    // Swaps the unit's two bytes and keeps the low one: 0x3100 gives 0x31, the character 1.
    for (int i = 0; i < 5; ++i) shown[i] = char(((text[i] & 0xFF) << 8 | text[i] >> 8) & 0xFF);
    EXPECT_STREQ(shown, c.text) << c.seconds;
    EXPECT_EQ(text[5], 0) << "the end mark";
  }
  memset(msgctrl_digits, 0, sizeof msgctrl_digits);
}

}  // namespace
