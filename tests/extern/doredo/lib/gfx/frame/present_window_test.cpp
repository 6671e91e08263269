// The frame rate's window of presents: the rate over the last second, the old presents
// dropped, and a rate past the ring's room read over the newest presents.
#include <gtest/gtest.h>

#include <chrono>

#include "doredo/gfx/frame.hpp"

namespace {

using doredo::gfx::detail::PresentWindow;
using std::chrono::microseconds;
using std::chrono::milliseconds;

const PresentWindow::Clock::time_point kStart{std::chrono::hours(5)};

TEST(PresentWindow, TheRateIsThePresentsOverTheSecondTheyTook) {
  PresentWindow window;
  EXPECT_EQ(window.rate(kStart), 0.0f);
  window.add(kStart);
  EXPECT_EQ(window.rate(kStart), 0.0f) << "one present gives no rate";
  for (int i = 1; i <= 60; ++i) window.add(kStart + i * milliseconds(16));
  EXPECT_NEAR(window.rate(kStart + milliseconds(960)), 62.5f, 0.01f);
  PresentWindow half;
  half.add(kStart);
  half.add(kStart + milliseconds(500));
  EXPECT_EQ(half.rate(kStart + milliseconds(500)), 2.0f);
  // Two presents at the same moment span nothing.
  PresentWindow same;
  same.add(kStart);
  same.add(kStart);
  EXPECT_EQ(same.rate(kStart), 0.0f);
}

TEST(PresentWindow, PresentsOlderThanASecondLeaveTheWindow) {
  PresentWindow window;
  for (int i = 0; i < 30; ++i) window.add(kStart + i * milliseconds(10));
  ASSERT_EQ(window.size(), 30u);
  // Half a second after the last, all still count; two seconds after, none.
  EXPECT_NEAR(window.rate(kStart + milliseconds(790)), 100.0f, 0.01f);
  EXPECT_EQ(window.rate(kStart + milliseconds(2290)), 0.0f);
  EXPECT_EQ(window.size(), 0u);
  // A present after a long pause starts the rate afresh.
  window.add(kStart + std::chrono::seconds(10));
  window.add(kStart + std::chrono::seconds(10) + milliseconds(20));
  EXPECT_NEAR(window.rate(kStart + std::chrono::seconds(10) + milliseconds(20)), 50.0f, 0.01f);
}

TEST(PresentWindow, FasterThanItsRoomItKeepsTheNewestPresents) {
  PresentWindow window;
  // 4,000 presents a second for half a second: more than the room holds.
  const int count = 2000;
  for (int i = 0; i < count; ++i) window.add(kStart + i * microseconds(250));
  EXPECT_EQ(window.size(), PresentWindow::Room);
  EXPECT_NEAR(window.rate(kStart + (count - 1) * microseconds(250)), 4000.0f, 1.0f);
  window.clear();
  EXPECT_EQ(window.size(), 0u);
  EXPECT_EQ(window.rate(kStart), 0.0f);
}

}  // namespace
