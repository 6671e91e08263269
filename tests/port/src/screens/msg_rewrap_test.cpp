// The message re-wrap as a message window calls it frame by frame, over the recording fake's
// tasks and fixed-advance measurement (8 pixels a letter, lines 20 high): breaks moved to the
// last space, new boxes at capacity, one measurement per message, and the ring of buffers
// that never overwrites a text a window still prints.
#include <string>

#include <gtest/gtest.h>

#include "doredo/byte_order.hpp"
#include "pc_msg_rewrap.h"
#include "pc_screens.h"
#include "support/game_ui_fake.h"
#include "support/scoped_env.h"
#include "vask/bridge/hooks.h"

namespace {

using vask_test::GameUiFake;

// Game text with "|" for a line break and "#" for a box break.
u16* message(const std::string& s) {
  std::vector<uint8_t> bytes;
  for (char c : s) {
    if (c == '|' || c == '#') {
      bytes.insert(bytes.end(), {0xFF, 0xFF, uint8_t(c == '|' ? 0 : 3)});
    } else {
      bytes.insert(bytes.end(), {0, uint8_t(c)});
    }
  }
  bytes.insert(bytes.end(), {0, 0});
  u8* t = static_cast<u8*>(pc_lowmem_alloc(bytes.size()));
  memcpy(t, bytes.data(), bytes.size());
  return reinterpret_cast<u16*>(t);
}

std::string shown(uint32_t address) {
  const u8* t = reinterpret_cast<const u8*>(uintptr_t(address));
  std::string out;
  for (size_t at = 0; at < 8192;) {
    const uint16_t u = doredo::load_be16(t + at);
    if (u == 0) break;
    if (u == 0xFFFF) {
      out += t[at + 2] == 3 ? '#' : '|';
      at += 3;
    } else {
      out += char(u);
      at += 2;
    }
  }
  return out;
}

class Rewrap : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"VASK_PRESET", "VASK_PAD_SCRIPT", "VASK_WINDOW", "VASK_TEST_HERO_NAME"})
      env_.set(name, nullptr);
    saved_box_ = VaskHook_MessageBox;
    pc_msg_rewrap_start();
  }
  void TearDown() override { VaskHook_MessageBox = saved_box_; }
  vasktest::ScopedEnv env_;
  GameUiFake game_;
  void (*saved_box_)(u32, s32, s32) = nullptr;
};

TEST_F(Rewrap, LinesBreakAtTheirLastSpaceAndOverflowIntoNewBoxes) {
  struct Row {
    const char* what;
    std::string text;
    int width, height;
    std::string expected;
  } rows[] = {
      {"fits", "AAAA BBBB", 80, 60, "AAAA BBBB"},
      {"last space", "AAAA BBBB CCCC", 80, 60, "AAAA BBBB|CCCC"},
      {"capacity 2", "AAAA BBBB CCCC DDDD EEEE", 40, 40, "AAAA|BBBB#CCCC|DDDD#EEEE"},
      {"a break that makes a third line", "AAAA BBBB|CCCC", 40, 40, "AAAA|BBBB#CCCC"},
      {"a word longer than the box", "AAAAAAAAAAAA", 40, 40, "AAAAAAAAAAAA"},
      {"a box of its own holds three lines", "AA|BB|CC#DDDD EEEE FFFF", 40, 40, "AA|BB|CC#DDDD|EEEE|FFFF"},
  };
  uint32_t key = 0x100;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    MessageTask* t = game_.task(++key, message(r.text));
    VaskHook_MessageBox(key, r.width, r.height);
    EXPECT_EQ(shown(t->text), r.expected);
    EXPECT_EQ(t->textCursor, t->text);
    EXPECT_EQ(t->pageStart, t->text);
  }
  // The next frame draws the same message: it is not measured again.
  const int measured = game_.calls("msg_measure");
  VaskHook_MessageBox(key, 40, 40);
  EXPECT_EQ(game_.calls("msg_measure"), measured);
  // A message already printing is left alone.
  MessageTask* printing = game_.task(0x200, message("AAAA BBBB CCCC"));
  printing->textCursor += 4;
  const uint32_t before = printing->text;
  VaskHook_MessageBox(0x200, 40, 40);
  EXPECT_EQ(printing->text, before);
}

TEST_F(Rewrap, ANinthReWrapLeavesATextStillOnScreenIntact) {
  std::vector<MessageTask*> tasks;
  for (uint32_t key = 1; key <= 8; ++key) {
    tasks.push_back(game_.task(0x300 + key, message("AAAA BBBB " + std::string(1, char('0' + key)))));
    VaskHook_MessageBox(0x300 + key, 80, 60);
    ASSERT_EQ(shown(tasks.back()->text), "AAAA BBBB|" + std::string(1, char('0' + key)));
  }
  // All eight windows still show their texts: the ninth is left as written.
  MessageTask* ninth = game_.task(0x309, message("CCCC DDDD 9"));
  const uint32_t own = ninth->text;
  VaskHook_MessageBox(0x309, 80, 60);
  EXPECT_EQ(ninth->text, own);
  for (uint32_t key = 1; key <= 8; ++key)
    EXPECT_EQ(shown(tasks[key - 1]->text), "AAAA BBBB|" + std::string(1, char('0' + key)));
  // The third window closed: its buffer is taken, the others stay.
  game_.tasks.erase(0x303);
  MessageTask* tenth = game_.task(0x30A, message("EEEE FFFF X"));
  VaskHook_MessageBox(0x30A, 80, 60);
  EXPECT_EQ(shown(tenth->text), "EEEE FFFF|X");
  for (uint32_t key : {1u, 2u, 4u, 5u, 6u, 7u, 8u}) {
    EXPECT_EQ(shown(tasks[key - 1]->text), "AAAA BBBB|" + std::string(1, char('0' + key)));
  }
}

TEST(RewrapPlan, CopyRefusesEditsThatDoNotFitTheText) {
  const uint8_t text[] = {0, 'A', 0, ' ', 0, 'B', 0, 0};
  uint8_t out[16];
  EXPECT_EQ(pc_rewrap::copy(text, sizeof text, {{2, 2, 0}}, out, sizeof out), 9u);
  EXPECT_EQ(pc_rewrap::copy(text, sizeof text, {{7, 2, 0}}, out, sizeof out), 0u) << "past the end";
  EXPECT_EQ(pc_rewrap::copy(text, sizeof text, {{4, 2, 0}, {2, 2, 0}}, out, sizeof out), 0u) << "out of order";
  EXPECT_EQ(pc_rewrap::copy(text, sizeof text, {{2, 2, 0}}, out, 8), 0u) << "too long for its buffer";
}

}  // namespace
