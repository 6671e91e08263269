// Story flags over synthetic definitions: layout, spills across words, narrowing, the
// changed-flag hook, the misleadingly named setters and the refusal of flags that would
// reach past their level's buffer.
#include "records/flags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "vask/bridge/hooks.h"
#include "records_fixture.h"

namespace {

struct Change {
  int id;
  uint32_t old_value;
  uint32_t new_value;
};
std::vector<Change> g_changes;
void record_change(int id, uint32_t o, uint32_t n) { g_changes.push_back({id, o, n}); }

class Flags : public rectest::Tables {
 protected:
  // Definitions: (level, width) per id.
  void publish(const std::vector<std::pair<int, int>>& defs, uint32_t words1 = 8, uint32_t words2 = 32,
               uint32_t words3 = 4) {
    kxtest::Bytes d;
    for (const auto& [level, width] : defs) d.u8(uint8_t((level << 6) | width)).u8(0).u8(0).u8(0).u16(0).u16(0xFFFF);
    definitions_ = d.place();
    kxtest::Bytes c;
    c.u32(uint32_t(defs.size())).u16(0xFFFF).u16(0);
    flag_config = rectest::addr32(c.place());
    flag_definitions = rectest::addr32(definitions_);
    kxtest::Bytes w;
    for (uint32_t i = 0; i < words1 + words2 + words3 + 1; ++i) w.u32(0xFFFFFFFFu);  // and one word behind
    words_ = reinterpret_cast<uint32_t*>(w.place());
    fn_801909A8(rectest::addr32(words_), words1, rectest::addr32(words_ + words1), words2,
                rectest::addr32(words_ + words1 + words2), words3);
    level3_ = words_ + words1 + words2;
  }
  void TearDown() override {
    VaskHook_FlagChanged = nullptr;
    g_changes.clear();
    flag_config = flag_definitions = 0;
    rectest::Tables::TearDown();
  }
  uint16_t position(int id) { return uint16_t((definitions_[id * 8 + 4] << 8) | definitions_[id * 8 + 5]); }

  uint8_t* definitions_ = nullptr;
  uint32_t* words_ = nullptr;
  uint32_t* level3_ = nullptr;
};

TEST_F(Flags, StartUpLaysOutAndClears) {
  publish({{3, 30}, {3, 5}, {0, 4}, {1, 0}, {3, 40}, {2, 1}});
  EXPECT_EQ(position(0), 0);
  EXPECT_EQ(position(1), 30);
  EXPECT_EQ(position(3), 0);  // width 0 is laid out as 1
  EXPECT_EQ(definitions_[3 * 8] & 0x3F, 1);
  EXPECT_EQ(position(4), 35);
  EXPECT_EQ(definitions_[4 * 8] & 0x3F, 32);
  EXPECT_EQ(position(5), 0);
  EXPECT_TRUE(kxtest::logged("width 0"));
  for (int i = 0; i < 44; ++i) EXPECT_EQ(words_[i], 0u) << i;
  EXPECT_EQ(words_[44], 0xFFFFFFFFu);
}

// The disc's configuration may claim more definitions than the ids the game knows: the
// layout walks those ids only and leaves whatever lies behind them alone.
TEST_F(Flags, ACountPastTheKnownIdsLaysOutTheKnownOnes) {
  std::vector<uint8_t> defs(size_t(FLAG_ID_MAX + 1 + 4) * FLAG_DEFINITION_SIZE, 0);
  for (size_t id = 0; id < defs.size() / FLAG_DEFINITION_SIZE; ++id)
    defs[id * FLAG_DEFINITION_SIZE] = uint8_t(3u << 6 | 1u);
  const std::vector<uint8_t> behind(defs.begin() + (FLAG_ID_MAX + 1) * FLAG_DEFINITION_SIZE, defs.end());
  KXflagInitBitPos(defs.data(), 40000, 8, 32, 384);
  EXPECT_TRUE(std::equal(behind.begin(), behind.end(), defs.begin() + (FLAG_ID_MAX + 1) * FLAG_DEFINITION_SIZE));
  EXPECT_EQ(defs[FLAG_ID_MAX * FLAG_DEFINITION_SIZE + 4] << 8 | defs[FLAG_ID_MAX * FLAG_DEFINITION_SIZE + 5],
            FLAG_ID_MAX);
}

TEST_F(Flags, FiveBitsAtBit30SpillIntoTheNextWord) {
  publish({{3, 30}, {3, 5}});
  _flagSet(1, 0x1F);
  EXPECT_EQ(level3_[0], 0xC0000000u);
  EXPECT_EQ(level3_[1], 0x7u);
  EXPECT_EQ(std082_flagGetValue(1), 0x1Fu);
  EXPECT_EQ(std082_flagGetValue(0), 0u);
  _flagSet(1, 40);  // too wide: logged, cut to 5 bits
  EXPECT_EQ(std082_flagGetValue(1), 8u);
  EXPECT_TRUE(kxtest::logged("needs 6 bits"));
  EXPECT_EQ(level3_[1] & ~0x7u, 0u);
}

TEST_F(Flags, HookOnChangeOnly) {
  publish({{1, 1}, {1, 8}});
  VaskHook_FlagChanged = record_change;
  _flagSet(1, 7);
  _flagSet(1, 7);
  _flagSet(0, 1);
  ASSERT_EQ(g_changes.size(), 2u);
  EXPECT_EQ(g_changes[0].id, 1);
  EXPECT_EQ(g_changes[0].old_value, 0u);
  EXPECT_EQ(g_changes[0].new_value, 7u);
  EXPECT_EQ(g_changes[1].id, 0);
}

TEST_F(Flags, FalseStoresOneAndTrueStoresZero) {
  publish({{2, 1}});
  std078_flagSetFalse(0);
  EXPECT_TRUE(std081_flagCheckTrue(0));
  EXPECT_EQ(std082_flagGetValue(0), 1u);
  std079_flagSetTrue(0);
  EXPECT_FALSE(std081_flagCheckTrue(0));
}

// The console reads any id unchecked and writes a flag wherever its bit position points;
// here an id past the definitions and bits past their level's buffer are refused with a
// line, so that neither reaches the save sections behind the buffers.
TEST_F(Flags, BadIdsAndFlagsPastTheirBufferAreRefused) {
  // Level 3 has one word; flag 1 would reach the next section.
  publish({{3, 30}, {3, 5}, {1, 3}}, 8, 32, 1);
  testing::internal::CaptureStdout();
  _flagSet(1, 3);
  const uint32_t after = level3_[1];
  EXPECT_EQ(std082_flagGetValue(1), 0u);
  _flagSet(3593, 1);
  _flagSet(3, 1);  // past the definitions
  std078_flagSetFalse(4000);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(after, 0xFFFFFFFFu);  // the word behind level 3 is untouched
  EXPECT_NE(out.find("[flag] _flagSet: flag 1 lies outside its level's buffer"), std::string::npos) << out;
  EXPECT_NE(out.find("[flag] _flagSet with bad id 3593"), std::string::npos) << out;
  EXPECT_NE(out.find("[flag] _flagSet with bad id 3 "), std::string::npos) << out;
  EXPECT_NE(out.find("[flag] std078_flagSetFalse with bad id 4000"), std::string::npos) << out;
  EXPECT_TRUE(kxtest::logged("level 3 needs 2 words, has 1"));
}

// A script reading a flag the data lacks reads it every frame; where the console's setters
// tell a bad id at every call, here the log tells each id once, and past the first sixteen
// ids says once that the rest go untold, so that such a script cannot fill the log.
TEST_F(Flags, ABadIdReadEveryFrameIsToldOnce) {
  publish({{1, 1}});
  testing::internal::CaptureStdout();
  for (int frame = 0; frame < 100; ++frame) {
    EXPECT_FALSE(std081_flagCheckTrue(900));
    EXPECT_FALSE(std081_flagCheckTrue(901));
  }
  for (uint32_t id = 1000; id < 1040; ++id) EXPECT_FALSE(std081_flagCheckTrue(id));
  const std::string out = testing::internal::GetCapturedStdout();
  const auto count = [&out](const std::string& what) {
    size_t n = 0;
    for (size_t at = out.find(what); at != std::string::npos; at = out.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("[flag] std081_flagCheckTrue with bad id 900 "), 1u) << out;
  EXPECT_EQ(count("[flag] std081_flagCheckTrue with bad id 901 "), 1u) << out;
  EXPECT_EQ(count("with bad id"), 16u) << out;  // 900, 901 and 1000 to 1013
  EXPECT_NE(out.find("with bad id 1013 "), std::string::npos) << out;
  EXPECT_EQ(out.find("with bad id 1014 "), std::string::npos) << out;
  EXPECT_EQ(count("[flag] more bad ids than 16 refused: the next ones are refused untold"), 1u) << out;

  // New flag data tells its own refusals again.
  publish({{1, 1}, {1, 1}});
  testing::internal::CaptureStdout();
  EXPECT_FALSE(std081_flagCheckTrue(900));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("with bad id 900 "), std::string::npos);
}

TEST_F(Flags, ThePortSeesTheLevels) {
  publish({{1, 1}});
  const FlagStateEntry* levels = reinterpret_cast<const FlagStateEntry*>(uintptr_t(lbl_80478EEC));
  ASSERT_NE(levels, nullptr);
  EXPECT_EQ(levels[1].wordCount, 8u);
  EXPECT_EQ(levels[1].buffer, rectest::addr32(words_));
  EXPECT_EQ(levels[0].buffer, 0u);
}

}  // namespace

#include "records/savedata.h"

namespace {

TEST_F(Flags, StoryJumpResetsTheChainAndReplaysWhatComesBefore) {
  publish({{1, 8}, {1, 8}, {1, 8}, {1, 8}, {1, 8}, {1, 8}});
  // Chain 0 -> 1 -> 2 -> 3 -> 4; flag 5 is in no chain.
  const uint8_t init[6] = {1, 2, 1, 2, 1, 1};
  for (int id = 0; id < 6; ++id) {
    definitions_[id * 8 + 1] = init[id];
    definitions_[id * 8 + 6] = id < 4 ? 0 : 0xFF;
    definitions_[id * 8 + 7] = id < 4 ? uint8_t(id + 1) : 0xFF;
  }
  definitions_[3 * 8 + 3] = 1;  // flag 3 plays jump scene 1
  uint8_t* config = reinterpret_cast<uint8_t*>(uintptr_t(flag_config));
  config[4] = config[5] = 0;  // the chain's head is flag 0
  kxtest::Bytes values;
  values.u32(0).u32(5).u32(7);
  flag_initial_values = rectest::addr32(values.place());
  flag_initial_values_number = 3;
  kxtest::Bytes scenes;
  for (int i = 0; i < 24; ++i) scenes.u8(0);
  scenes.u8(0).u8(0).u16(12).u16(4321).u16(0).f32(1).f32(2).f32(3).u32(0);
  flag_scenes = rectest::addr32(scenes.place());
  flag_scenes_number = 2;
  uint8_t* body = static_cast<uint8_t*>(savedataBiosGetSavedataBufferPtr());
  void* previous = savedataBiosGetNowSavedataPtr();
  savedataBiosSetNowSavedataPtr(body);
  savedataInit(nullptr);
  for (uint32_t id = 0; id < 6; ++id) _flagSet(id, 99);
  fn_8018FE30(3);
  EXPECT_EQ(std082_flagGetValue(0), 5u);
  EXPECT_EQ(std082_flagGetValue(1), 7u);
  EXPECT_EQ(std082_flagGetValue(2), 5u);
  EXPECT_EQ(std082_flagGetValue(3), 0u) << "F and its chain go back to 0";
  EXPECT_EQ(std082_flagGetValue(4), 0u);
  EXPECT_EQ(std082_flagGetValue(5), 99u) << "outside the chain";
  EXPECT_EQ(heroBiosGetVexldoru(nullptr), 4321) << "the scene's money";
  // A chain that loops ends; a negative flag does nothing.
  definitions_[4 * 8 + 6] = 0;
  definitions_[4 * 8 + 7] = 3;
  _flagSet(5, 1);
  fn_8018FE30(3);
  fn_8018FE30(-1);
  EXPECT_EQ(std082_flagGetValue(5), 1u);
  flag_initial_values = flag_initial_values_number = flag_scenes = flag_scenes_number = 0;
  savedataBiosSetNowSavedataPtr(previous);
}

}  // namespace
