// The key-code grid: the right three panels in any order, a wrong third panel that frees
// all three, taking back and giving up, and the cursor kept inside the grid.
#include "menu/key_code_grid.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle_mode/key_code.h"
#include "menu/window.h"
#include "menu_fakes.h"

namespace {

// Menu key bits as the grid reads them.
constexpr u16 kUp = 1, kDown = 2, kLeft = 4, kRight = 8, kA = 16, kB = 32;

struct GridScript {
  bool on = false;
  std::vector<u16> frames;  // the keys newly pressed in each frame; B once they run out
  size_t next = 0;
  int yields = 0;
};
GridScript g_grid;

void press_next() {
  const u16 keys = g_grid.next < g_grid.frames.size() ? g_grid.frames[g_grid.next++] : kB;
  winSysWork.portKeyInfo[0].pressedKeys = keys;
  winSysWork.portKeyInfo[0].keys = keys;
}

}  // namespace

extern "C" {
void __real__threadSwitch(void);
void __wrap__threadSwitch(void) {
  if (!g_grid.on) return __real__threadSwitch();
  ++g_grid.yields;
  press_next();
}
}  // extern "C"

namespace {

class KeyCodeGrid : public testing::Test {
 protected:
  void SetUp() override {
    saved_ = tbxKeyCodeGrid;
    for (u16 i = 0; i < 9; ++i) tbxKeyCodeGrid.ids[i] = u16(150 + i);  // panel of cell i
    menu_fakes().clear();
  }
  void TearDown() override {
    g_grid = GridScript{};
    winSysWork.portKeyInfo[0] = MenuKeyInfo{};
    tbxKeyCodeGrid = saved_;
  }
  // Runs the grid over the frames; the first frame's keys are there at the start.
  s32 run(std::vector<u16> frames, const std::vector<u16>& expected) {
    g_grid = GridScript{};
    g_grid.on = true;
    g_grid.frames = std::move(frames);
    press_next();
    const s32 r = keyCodeGridInput(expected.data());
    g_grid.on = false;
    return r;
  }
  std::vector<std::string> sounds() const {
    std::vector<std::string> out;
    for (const std::string& e : menu_fakes().events) {
      if (e.rfind("sound ", 0) == 0) out.push_back(e);
    }
    return out;
  }
  TbxConvSpeciesGrid saved_{};
};

TEST_F(KeyCodeGrid, TheRightPanelsInAnyOrderOpenIt) {
  // The cursor starts on the middle cell (154); the code is 150, 154 and 158.
  const std::vector<std::vector<u16>> orders = {
      {kUp, kLeft, kA, 0, kDown, kRight, kA, kDown, kRight, kA},
      {kA, kDown, kRight, kA, kUp, kUp, kLeft, kLeft, kA},
  };
  for (const auto& frames : orders) {
    menu_fakes().clear();
    EXPECT_EQ(run(frames, {158, 150, 154}), 0);
    EXPECT_EQ(sounds(), (std::vector<std::string>{"sound 966", "sound 966", "sound 1185"}));
  }
}

TEST_F(KeyCodeGrid, TwoRightAndOneWrongFreeAllThreeAndTheCodeCanBeGivenAgain) {
  // 154, 155, 158: wrong; then 158, 155, 154, free again: wrong again; then B gives up.
  const std::vector<u16> frames = {kA, kRight, kA, kDown, kA, kA, kUp, kA, kLeft, kA};
  EXPECT_EQ(run(frames, {154, 155, 157}), 1);
  EXPECT_EQ(sounds(),
            (std::vector<std::string>{"sound 966", "sound 966", "sound 38", "sound 966", "sound 966", "sound 38"}));
  // After a wrong code the same cells can be chosen again and open it.
  EXPECT_EQ(run({kA, kRight, kA, kDown, kA, kUp, kLeft, kA, kRight, kA, kDown, kLeft, kA}, {154, 155, 157}), 0);
}

TEST_F(KeyCodeGrid, CancelTakesBackAndWithNothingChosenGivesUpAtOnce) {
  EXPECT_EQ(run({kB}, {150, 151, 152}), 1);
  EXPECT_EQ(g_grid.yields, 0);
  EXPECT_TRUE(sounds().empty());
  menu_fakes().clear();
  EXPECT_EQ(run({kA, kB, kB}, {150, 151, 152}), 1);
  EXPECT_EQ(sounds(), (std::vector<std::string>{"sound 966", "sound 967"}));
  // A cell taken back is free again: choosing it counts.
  menu_fakes().clear();
  EXPECT_EQ(run({kA, kB, kA, kRight, kA, kLeft, kLeft, kA}, {153, 154, 155}), 0);
}

TEST_F(KeyCodeGrid, TheCursorStaysInTheGridAndOpposedKeysDoNotMoveIt) {
  // Far past the corner: still the corner cell 150, then 151, 152 along the top row.
  EXPECT_EQ(run({kUp, kUp, kUp, kLeft, kLeft, kLeft, kA, kRight, kA, kRight, kRight, kA}, {150, 151, 152}), 0);
  // Left and right together stay; up and down together in the top row go down.
  EXPECT_EQ(run({kLeft | kRight, kA, kUp, kUp | kDown, kRight, kA, kUp, kRight, kA}, {154, 155, 152}), 0);
}

TEST_F(KeyCodeGrid, TheRoomsRecordGivesTheExpectedCode) {
  TbxConvChannelState record{};
  record.ids[0] = 154;
  record.ids[1] = 153;
  record.ids[2] = 155;
  g_grid = GridScript{};
  g_grid.on = true;
  g_grid.frames = {kLeft, kA, kRight, kA, kRight, kA};
  press_next();
  EXPECT_EQ(fn_80087C64(&record), 0);
  g_grid.on = false;
}

}  // namespace
