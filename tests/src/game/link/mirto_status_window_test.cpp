// The party transfer's status window over a window of its own sprites: each port's sprites
// follow its state, the console player's show from channel 0's state, the closing line
// hides while a port has failed, redraws happen only when a state changed, and a pulled-out
// handheld is noticed by the window.
#include <string.h>

#include <gtest/gtest.h>

#include "link/mirto_transfer.h"
#include "link_fixture.h"
#include "menu/win_sprite.h"
#include "menu/window.h"

namespace {

using linktest::LinkTest;

constexpr int16_t kStatusChannelSprites[8] = {4305, 4310, 4315, 4319, 4324, 4328, 4332, 4337};

class MirtoStatusWindow : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    winSpriteInit();
    for (int16_t base : kStatusChannelSprites) {
      for (int16_t c = 0; c < 4; ++c) add(int16_t(base + c));
    }
    for (int16_t id : {4309, 4314, 4323, 4336, 4341, 4342, 4343}) add(id);
    memset(mirtoStatusWork(), 0, sizeof(MirtoStatusWork));
  }
  void TearDown() override {
    window_.phase = 5;
    menuTbxStatusWindowProc(&window_);
    winSpriteRelease(&window_.itemSprites);
    memset(mirtoStatusWork(), 0, sizeof(MirtoStatusWork));
    LinkTest::TearDown();
  }
  void add(int16_t id) {
    WinSprite* s = winSpriteAdd(&window_.itemSprites);
    ASSERT_NE(s, nullptr);
    s->itemId = id;
    winSpriteSetDisp(s, 0);
  }
  bool shown(int id) { return winSpriteGetDisp(windowSearchItemID(&window_, int16_t(id))) != 0; }
  // Bits 0-7: channel c's eight sprites as shown.
  unsigned channel_bits(int16_t c) {
    unsigned bits = 0;
    for (int b = 0; b < 8; ++b) bits |= (shown(kStatusChannelSprites[b] + c) ? 1u : 0u) << b;
    return bits;
  }
  WindowWork window_{};
};

TEST_F(MirtoStatusWindow, EachPortsSpritesFollowItsStateAndAFailedPortHidesTheClosingLine) {
  struct Case {
    uint32_t states[4];
    unsigned bits[4];
    bool closing;
    bool console[5];
  };
  const Case cases[] = {
      {{0, 0, 0, 0}, {0, 0, 0, 0}, true, {}},
      {{8, 1, 0, 0}, {0, 8, 0, 0}, true, {true, true, true, false, false}},
      {{10, 2, 3, 1}, {0, 27, 31, 8}, true, {true, true, true, false, true}},
      {{8, 6, 1, 0}, {0, 123, 8, 0}, false, {true, true, true, false, false}},
      {{11, 7, 1, 1}, {0, 123, 8, 8}, false, {true, true, true, true, false}},
  };
  // States 4 and 5 need a handheld that answers; without one the window finds them lost
  // (the last test).
  menuTbxStatusWindowProc(&window_);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.states[0] << ' ' << c.states[1] << ' ' << c.states[2] << ' ' << c.states[3]);
    memcpy(mirtoStatusWork()->state, c.states, sizeof c.states);
    menuTbxStatusWindowProc(&window_);
    for (int16_t ch = 0; ch < 4; ++ch) EXPECT_EQ(channel_bits(ch), c.bits[ch]) << "channel " << ch;
    EXPECT_EQ(shown(4342), c.closing);
    EXPECT_EQ(shown(4343), c.closing);
    const int console[5] = {4309, 4314, 4323, 4336, 4341};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(shown(console[i]), c.console[i]) << console[i];
  }
}

TEST_F(MirtoStatusWindow, OpeningClearsTheStatesAndOnlyAChangeRedraws) {
  mirtoStatusWork()->state[1] = MIRTO_PORT_DONE;
  menuTbxStatusWindowProc(&window_);
  EXPECT_EQ(mirtoStatusWork()->state[1], 0u) << "opening starts every port afresh";
  mirtoStatusWork()->state[1] = MIRTO_PORT_WAITING;
  menuTbxStatusWindowProc(&window_);
  EXPECT_EQ(channel_bits(1), 8u);
  // Without a change the window leaves its sprites alone.
  winSpriteSetDisp(windowSearchItemID(&window_, 4310 + 1), 1);
  menuTbxStatusWindowProc(&window_);
  EXPECT_TRUE(shown(4310 + 1));
  EXPECT_EQ(mirtoStatusWork()->previous[1], u32(MIRTO_PORT_WAITING));
}

TEST_F(MirtoStatusWindow, APortThatStopsAnsweringIsLostThroughTheWindow) {
  menuTbxStatusWindowProc(&window_);
  mirtoStatusWork()->state[2] = MIRTO_PORT_BOOTED;  // no handheld answers on this program
  menuTbxStatusWindowProc(&window_);
  EXPECT_EQ(mirtoStatusWork()->state[2], u32(MIRTO_PORT_LOST));
  EXPECT_EQ(mirtoStatusWork()->event, u32(MIRTO_EVENT_LINK_LOST));
  EXPECT_EQ(channel_bits(2), 123u);
  EXPECT_FALSE(shown(4342));
}

}  // namespace
