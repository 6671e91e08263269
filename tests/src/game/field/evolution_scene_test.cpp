// The evolution and gift scenes through the recorders of evolution_fakes.cpp: when the
// main animation may be cancelled and when it is cut, which closing sequence a cancel
// plays, the sequence player's fades and skip, the forget screen between the scene's
// frames, the moves tried on a copy, the menu rooms pushed and popped, and the gift
// scene's messages by mode. The sequence tables are written big-endian as the game data
// holds them; every recorded yield is one frame at frame step 1.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "doredo/byte_order.hpp"
#include "evolution_fakes.h"
#include "field/evolution.h"
#include "field/gift.h"
#include "records/vexlorn.h"
#include "room_event_fakes.h"
#include "world_map_fakes.h"

namespace {

using evotest::frame_of;

// Sequence rows: main 11 (before), closing 12 (after), then 13, 14, 15 (before), the
// closing rows of a cancel.
u8 g_rows[5 * 8];
// Skip rows: up to 100 frames row 2, up to 300 row 3, else row 4.
u8 g_skip[3 * 8];
Vexlorn g_before;
Vexlorn g_after;

constexpr u16 kBefore = 1, kAfter = 2;

u32 addr(const void* p) { return u32(reinterpret_cast<uintptr_t>(p)); }

class EvolutionScene : public ::testing::Test {
 protected:
  void SetUp() override {
    evotest::reset();
    const u16 ids[5] = {11, 12, 13, 14, 15};
    const s32 sides[5] = {0, 1, 0, 0, 0};
    for (int i = 0; i < 5; ++i) {
      doredo::store_be16(g_rows + 8 * i, ids[i]);
      doredo::store_be16(g_rows + 8 * i + 2, 0);
      doredo::store_be32(g_rows + 8 * i + 4, u32(sides[i]));
    }
    const u32 skip[6] = {100, 2, 300, 3, 0xFFFFFFFFu, 4};
    for (int i = 0; i < 6; ++i) doredo::store_be32(g_skip + 4 * i, skip[i]);
    lbl_8027A488 = addr(g_rows);
    lbl_8027A4B0 = addr(g_skip);
    memset(&g_before, 0, sizeof g_before);
    memset(&g_after, 0, sizeof g_after);
    g_before.vexlornDataId = kBefore;
    g_before.rnd = 0x1234;
    g_after.vexlornDataId = kAfter;
    g_after.rnd = 0x1234;
    for (int m = 0; m < 4; ++m) g_after.waza[m].dataId = u16(20 + m);
    evotest::s.sequenceIndex = {{kBefore, 40}, {kAfter, 41}, {250, 60}};
    evotest::s.runs[12] = 5;  // the closing sequences end on their own
    for (u32 id : {13u, 14u, 15u}) evotest::s.runs[id] = 4;
    evotest::s.soundEnds[1] = 3;  // a cry (the recorder's sound effects all answer 1)
    evotest::s.soundEnds[979] = 10;  // the opening piece
    worldtest::w.music = 77;
  }
  void TearDown() override {
    evotest::off();
    lbl_8027A488 = 0;
    lbl_8027A4B0 = 0;
  }
  static const std::vector<std::string>& calls() { return roomtest::g.calls; }
  static bool has(const std::string& line) {
    for (const std::string& c : calls()) {
      if (c == line) return true;
    }
    return false;
  }
};

TEST_F(EvolutionScene, TheMainAnimationIsCutAfter570FramesAndTheClosingOnePlays) {
  u8 slots[1] = {0xEE};
  EXPECT_EQ(evolutionStart(&g_before, &g_after, 1, nullptr, 0, slots), 0);
  EXPECT_EQ(slots[0], 0xEE) << "no move offered";
  // Both owners, from the species' sequence index, the personality and the shiny flag,
  // with the rows of their side.
  const std::vector<std::string> head(calls().begin(), calls().begin() + 9);
  EXPECT_EQ(head,
            (std::vector<std::string>{"init 2", "owner 40 1234 0", "load 0 11 4 0", "load 0 13 4 0", "load 0 14 4 0",
                                      "load 0 15 4 0", "owner 41 1234 0", "load 1 12 4 0", "music fade 1 50 0 255"}));
  EXPECT_EQ(frame_of("start 0 11 4"), 0);
  EXPECT_EQ(frame_of("stop 0 11 4"), 570);
  EXPECT_EQ(frame_of("music 979 0 255"), 3) << "once the cry has ended";
  EXPECT_EQ(frame_of("music 980 0 255"), 39) << "30 frames after the opening piece ended";
  EXPECT_EQ(frame_of("fade 2"), 0);
  EXPECT_LT(frame_of("fade 5"), frame_of("stop 0 11 4") + 1);
  // The closing row on the evolved owner after a 60-frame pause, then the evolved message.
  const int closing = frame_of("start 1 12 4");
  EXPECT_EQ(closing, 630);
  EXPECT_EQ(frame_of("stop 1 12 4"), 635);
  EXPECT_TRUE(has("show 0 0"));
  EXPECT_TRUE(has("show 1 1"));
  EXPECT_EQ(roomtest::g.messages, (std::vector<u32>{0x4401, 0x4400}));
  EXPECT_TRUE(has("value 78 2"));
  EXPECT_TRUE(has("value 93 978"));
  EXPECT_EQ(roomtest::g.sounds, (std::vector<u32>{901, 902})) << "the cries before and after";
  // The room's music back at its own volume; the system released.
  EXPECT_TRUE(has("music fade 77 50 0 107"));
  EXPECT_EQ(calls().back(), "release");
}

TEST_F(EvolutionScene, ACancelNeedsSkippingTheThemeAnd120FramesAndPicksItsRowByTime) {
  struct Case {
    const char* name;
    u32 skip;
    u32 bFrom;
    u32 openingEnds;  // frame the opening piece stops
    u32 mainRuns;  // frames the main sequence plays by itself
    s32 result;
    int stoppedAt;  // frame the main animation stopped
    const char* closing;  // the closing sequence started
  };
  const Case cases[] = {
      {"B held from the start cancels at 120", 1, 0, 10, evotest::kForever, 1, 120, "start 0 14 4"},
      {"B from frame 50 still waits for 120", 1, 50, 10, evotest::kForever, 1, 120, "start 0 14 4"},
      {"a cancel at 200 plays row 1", 1, 200, 10, evotest::kForever, 1, 200, "start 0 14 4"},
      {"a cancel at 400 plays row 2", 1, 400, 10, evotest::kForever, 1, 400, "start 0 15 4"},
      {"no cancel before the theme started", 1, 0, 1000, evotest::kForever, 0, 570, "start 1 12 4"},
      {"skipping not allowed", 0, 0, 10, evotest::kForever, 0, 570, "start 1 12 4"},
      {"the main sequence ending by itself", 1, evotest::kForever, 10, 50, 0, 50, "start 1 12 4"},
  };
  for (const Case& c : cases) {
    SetUp();
    evotest::s.bFrom = c.bFrom;
    evotest::s.soundEnds[979] = c.openingEnds;
    if (c.mainRuns != evotest::kForever) evotest::s.runs[11] = c.mainRuns;
    EXPECT_EQ(evolutionStart(&g_before, &g_after, c.skip, nullptr, 0, nullptr), c.result) << c.name;
    EXPECT_EQ(frame_of("stop 0 11 4"), c.stoppedAt) << c.name;
    EXPECT_GE(frame_of(c.closing), 0) << c.name;
    if (c.result == 1) {
      EXPECT_EQ(roomtest::g.messages, (std::vector<u32>{0x4401, 0x43FF})) << c.name;
      EXPECT_TRUE(has("sound stop 980 50")) << c.name;
      EXPECT_FALSE(has("show 1 1")) << c.name;
    }
  }
}

TEST_F(EvolutionScene, NoSceneWithoutASequenceForBothCreatures) {
  struct Case {
    const char* name;
    u16 beforeSpecies;
    u32 refused;
  };
  for (const Case& c : {Case{"no sequence index", 7, 0}, Case{"the after owner's row will not load", kBefore, 12},
                        Case{"a before row will not load", kBefore, 14}}) {
    SetUp();
    g_before.vexlornDataId = c.beforeSpecies;
    if (c.refused != 0) evotest::s.refused.insert(c.refused);
    EXPECT_EQ(evolutionStart(&g_before, &g_after, 1, nullptr, 0, nullptr), 2) << c.name;
    EXPECT_EQ(calls().back(), "release") << c.name;
    EXPECT_TRUE(roomtest::g.messages.empty()) << c.name;
    EXPECT_EQ(frame_of("start"), -1) << c.name;
  }
}

TEST_F(EvolutionScene, TheSequencePlayerFadesAndSkipsByItsFlags) {
  EvoWork work{};
  work.model[0] = evotest::owner_address(0);
  work.model[1] = evotest::owner_address(1);
  struct Case {
    const char* name;
    s32 index, skip;
    u32 flags, bFrom;
    std::vector<std::string> fades;
    s32 result;
  };
  const Case cases[] = {
      {"to its end, fade in", 2, 1, 2, evotest::kForever, {"fade 2 0.50"}, -1},
      {"type 4 in, out to black", 3, 0, 8 | 4, 0, {"fade 4 0.50", "fade 3 0.50", "fade wait 1"}, -1},
      {"skipped at frame 2, type 5 out", 4, 1, 0x10, 2, {"fade 5 0.50", "fade wait 1"}, 2},
      {"a row past 4", 5, 1, 2, 0, {}, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    evotest::s.bFrom = c.bFrom;
    EXPECT_EQ(doWazaSequence(&work, c.index, c.skip, c.flags), c.result) << c.name;
    std::vector<std::string> fades;
    for (const std::string& line : calls()) {
      if (line.rfind("fade", 0) == 0) fades.push_back(line);
    }
    EXPECT_EQ(fades, c.fades) << c.name;
    if (c.index <= 4) {
      EXPECT_TRUE(has("scene mode 2")) << c.name;
      EXPECT_GE(frame_of("stop 0"), 0) << c.name;
    } else {
      EXPECT_TRUE(calls().empty()) << c.name;
    }
  }
}

TEST_F(EvolutionScene, TheForgetScreenRunsBetweenReleaseAndRebuild) {
  struct Case {
    s32 screen;
    u32 slot;
    bool rebuilt;
  };
  for (const Case& c : {Case{2, 2, true}, Case{4, 255, true}, Case{-1, 255, true}, Case{0, 0, false}}) {
    SetUp();
    // The callback takes the work record as a console word: game memory, not the stack.
    static EvoWork work;
    work = EvoWork{};
    work.model[0] = evotest::owner_address(0);
    work.model[1] = evotest::owner_address(1);
    evotest::s.forgetSlot = c.screen;
    if (!c.rebuilt) evotest::s.refused.insert(12);
    EXPECT_EQ(cbWazaForget(&g_after, 99, addr(&work)), c.slot) << c.screen;
    const std::vector<std::string> order = {"fade 3 0.50", "release",         "forget screen 99",
                                            "init 2",      "owner 41 1234 0", "load 0 12 4 0"};
    ASSERT_GE(calls().size(), order.size());
    int at = 0;
    for (const std::string& line : order) {
      const int found = worldtest::find(line, at);
      EXPECT_GE(found, at) << line;
      at = found < 0 ? at : found;
    }
    EXPECT_EQ(work.model[0], 0u) << "the released owner is forgotten";
    EXPECT_EQ(work.model[1], c.rebuilt ? evotest::owner_address(0) : 0u) << c.screen;
    EXPECT_EQ(has("show 0 1"), c.rebuilt);
    if (c.rebuilt) {
      EXPECT_EQ(roomtest::g.models[0x500].type, 1u) << "the rebuilt creature loops";
    }
    EXPECT_EQ(calls().back(), "fade wait 1");
    EXPECT_GT(worldtest::find("fade 2 0.50"), worldtest::find("scene mode 2"));
  }
}

TEST_F(EvolutionScene, NewMovesAreTriedOnACopyAndTheirSlotsHandedBack) {
  const u16 moves[3] = {50, 51, 52};
  u8 slots[3] = {0xEE, 0xEE, 0xEE};
  evotest::s.learned = {1, -1, 3};
  EXPECT_EQ(evolutionStart(&g_before, &g_after, 0, moves, 3, slots), 0);
  EXPECT_EQ(slots[0], 1);
  EXPECT_EQ(slots[1], 255);
  EXPECT_EQ(slots[2], 3);
  ASSERT_NE(evotest::s.learner, nullptr);
  EXPECT_NE(evotest::s.learner, &g_after) << "the caller's record is left to the caller";
  EXPECT_EQ(evotest::s.learner->waza[1].dataId, 50);
  EXPECT_EQ(evotest::s.learner->waza[3].dataId, 52);
  EXPECT_EQ(g_after.waza[1].dataId, 21);
  EXPECT_TRUE(has("learn 50 0"));
  // The dialogues come after the evolved message, and the scene fades out after them.
  EXPECT_GT(worldtest::find("learn 50"), worldtest::find("message 17408"));
  EXPECT_GT(worldtest::find("fade 3 0.50", worldtest::find("learn 52")), 0);
}

TEST_F(EvolutionScene, TheDialogueReachesTheForgetScreenThroughTheScene) {
  const u16 moves[1] = {60};
  u8 slots[1] = {0xEE};
  evotest::s.learnAsksForget = true;
  evotest::s.forgetSlot = 2;
  EXPECT_EQ(evolutionStart(&g_before, &g_after, 0, moves, 1, slots), 0);
  EXPECT_EQ(slots[0], 2);
  EXPECT_TRUE(has("forget screen 60"));
  EXPECT_EQ(evotest::s.learner->waza[2].dataId, 60);
}

TEST_F(EvolutionScene, TheOpenerPushesRoom902AndAnswersWhatTheRoomPlayed) {
  // The room's module runs the scene at the opener's yield.
  roomtest::g.onYield = [] {
    ++evotest::s.frame;
    if (evotest::s.pushedRoom == 902) {
      evotest::s.pushedRoom = 0;
      evolution();
    }
  };
  evotest::s.bFrom = 200;
  EXPECT_EQ(evolutionOpen(&g_before, &g_after, 1, nullptr, 0, nullptr), 1);
  EXPECT_EQ(calls()[0], "push 902");
  EXPECT_EQ(calls()[1], "fade scripts 0 0");
  EXPECT_EQ(calls()[calls().size() - 2], "pop");
  EXPECT_EQ(calls().back(), "fade scripts 0 0");
  // A room that never runs the scene made nothing.
  SetUp();
  EXPECT_EQ(evolutionOpen(&g_before, &g_after, 1, nullptr, 0, nullptr), 2);
}

TEST_F(EvolutionScene, TheGiftSceneShowsItsMessagesByModeWhileTheCreatureMoves) {
  struct Case {
    s32 mode;
    std::vector<u32> messages;
    bool number;
  };
  for (const Case& c : {Case{0, {17594, 17596}, true}, Case{1, {17594, 17595}, true}, Case{7, {17594, 17593}, false}}) {
    SetUp();
    evotest::s.runs[161] = 2;
    evotest::s.soundEnds[1] = 5;
    evotest::s.readAfter = 6;
    evotest::s.subSound = 33;
    roomtest::g.onYield = [] {
      ++evotest::s.frame;
      if (evotest::s.pushedRoom == 143) {
        evotest::s.pushedRoom = 0;
        evolutionSequenceEnd();
      }
    };
    d2presentOpen(c.mode);
    EXPECT_EQ(calls()[0], "push 143") << c.mode;
    EXPECT_EQ(calls()[1], "fade scripts 5960009 0") << c.mode;
    EXPECT_EQ(roomtest::g.messages, c.messages) << c.mode;
    EXPECT_EQ(has("value 93 978"), c.number) << c.mode;
    EXPECT_TRUE(has("owner 60 0 0")) << c.mode;
    EXPECT_TRUE(has("load 0 161 4 0")) << c.mode;
    EXPECT_EQ(roomtest::g.sounds, std::vector<u32>{1150}) << "species 250's cry";
    // 5 frames of cry and two 6-frame messages, the sequence restarted every 2 frames.
    int starts = 0;
    for (const std::string& line : calls()) starts += line == "start 0 161 4" ? 1 : 0;
    EXPECT_GE(starts, 8) << c.mode;
    EXPECT_TRUE(has("music fade 1 50 0 255")) << c.mode;
    EXPECT_TRUE(has("sound stop 33 50")) << c.mode;
    EXPECT_TRUE(has("music fade 77 50 0 107")) << c.mode;
    EXPECT_TRUE(has("sub sound 33 50 0 103")) << c.mode;
    const size_t n = calls().size();
    EXPECT_EQ(std::vector<std::string>(calls().begin() + long(n) - 5, calls().end()),
              (std::vector<std::string>{"release", "music fade 77 50 0 107", "sub sound 33 50 0 103", "pop",
                                        "fade scripts 0 5960008"}))
        << c.mode;
  }
}

TEST_F(EvolutionScene, AGiftSpeciesWithoutSequenceStillSpeaks) {
  evotest::s.sequenceIndex.erase(250);
  d2presentPlayGiftScene(1);
  EXPECT_TRUE(has("owner 4294967295 0 0"));
  EXPECT_EQ(frame_of("start"), -1);
  EXPECT_EQ(roomtest::g.messages, (std::vector<u32>{17594, 17595}));
  EXPECT_EQ(calls().back(), "fade scripts 0 5960008");
}

}  // namespace
