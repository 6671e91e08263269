#include "kx/kx_game.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kx/kx_dvd.h"

namespace kx_game_test {
namespace {

std::vector<std::string> g_calls;

void open_error(u32 id, u32 wait, u32 pause) {
  g_calls.push_back("open " + std::to_string(id) + " " + std::to_string(wait) + " " + std::to_string(pause));
}
void close_error(u32 unused) { g_calls.push_back("close " + std::to_string(unused)); }
u8 take_reset() {
  g_calls.push_back("take reset");
  return 1;
}
u32 active_window() { return 9; }
void print_text(s32 x, s32 y, u32 colour, const char* text) {
  g_calls.push_back("print " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(colour) + " " + text);
}
s32 load_entry(u32 archive, u32 entry) {
  g_calls.push_back("load " + std::to_string(archive) + " " + std::to_string(entry));
  return 1;
}
s32 request(u32 archive) {
  g_calls.push_back("request " + std::to_string(archive));
  return 1;
}
s32 state(u32) { return -3; }
u32 room_context() { return 0x80400000u; }

const KXGameServices kRecording = {open_error, close_error, take_reset, active_window, print_text,
                                   load_entry, request,     state,      room_context};

// The table kx_fakes.cpp registered for the program, put back after each test.
class KxGame : public ::testing::Test {
 protected:
  void SetUp() override {
    before_ = KXgameGetServices();
    g_calls.clear();
  }
  void TearDown() override {
    KXgameSetServices(before_);
    pc_kxdvd_reset();
  }
  const KXGameServices* before_ = nullptr;
};

// Without a table, and for every member a table leaves null, the engine's calls answer the
// console's defaults: nothing opens, nothing loads, archives read as done, window and room 0.
TEST_F(KxGame, TheServicesAnswerTheirDefaultsWithoutATableOrAMember) {
  const KXGameServices empty = {};
  for (const KXGameServices* table : {static_cast<const KXGameServices*>(nullptr), &empty}) {
    KXgameSetServices(table);
    KXgameOpenDiscError(3, 1, 1);
    KXgameCloseDiscError(1);
    KXgamePrintText(560, 44, 0xFFFFFFFFu, "Play");
    EXPECT_EQ(KXgameTakeResetAllowed(), 0);
    EXPECT_EQ(KXgameActiveWindow(), 0u);
    EXPECT_EQ(KXgameArchiveLoadEntry(153, 22), 0);
    EXPECT_EQ(KXgameArchiveRequest(153), 0);
    EXPECT_EQ(KXgameArchiveState(153), 0);
    EXPECT_EQ(KXgameRoomContext(), 0u);
  }
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(KxGame, TheServicesReachTheRegisteredTable) {
  KXgameSetServices(&kRecording);
  EXPECT_EQ(KXgameGetServices(), &kRecording);
  KXgameOpenDiscError(3, 1, 0);
  KXgameCloseDiscError(1);
  EXPECT_EQ(KXgameTakeResetAllowed(), 1);
  EXPECT_EQ(KXgameActiveWindow(), 9u);
  KXgamePrintText(560, 44, 7, "100% Play");
  EXPECT_EQ(KXgameArchiveLoadEntry(153, 22), 1);
  EXPECT_EQ(KXgameArchiveRequest(153), 1);
  EXPECT_EQ(KXgameArchiveState(153), -3);
  EXPECT_EQ(KXgameRoomContext(), 0x80400000u);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"open 3 1 0", "close 1", "take reset", "print 560 44 7 100% Play",
                                               "load 153 22", "request 153"}));
}

// A drive that can no longer be read takes the reset switch and shows the fatal-error
// message through the game's window, once, a frame after the task sees it.
TEST_F(KxGame, TheDiscErrorTaskShowsTheFatalErrorThroughTheGame) {
  KXgameSetServices(&kRecording);
  pc_kxdvd_reset();
  lbl_80478C20 = 7;
  pc_kxdvd_read_failed("test");
  _kxdvdErrorTask(0, nullptr);
  EXPECT_EQ(lbl_8047B0F0, 9);
  EXPECT_TRUE(g_calls.empty());
  _kxdvdErrorTask(0, nullptr);
  EXPECT_EQ(lbl_8047B0F0, 10);
  _kxdvdErrorTask(0, nullptr);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"take reset", "open 7 1 1"}));
}

}  // namespace
}  // namespace kx_game_test
