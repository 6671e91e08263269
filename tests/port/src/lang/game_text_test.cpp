// The port's own message texts: stored as the game reads its banks (big-endian letters
// in low memory, a standin for a letter above U+FFFF), each with its font's group, served
// through the game's extra-message hook; a replaced text still being printed keeps its
// bytes.
#include <stdint.h>
#include <string.h>

#include <vector>

#include <gtest/gtest.h>

#include "doredo/byte_order.hpp"
#include "pc_arq.h"
#include "pc_lang.h"
#include "pc_text_standin.h"
#include "vask/bridge/hooks.h"

namespace {

uint8_t g_lent_group[32];
MessageGroup* finder(u32 key) { return key == 15381 ? reinterpret_cast<MessageGroup*>(g_lent_group) : nullptr; }

const u16 g_theirs[] = {0x4100, 0};
const u16* previous_extra(u32 key, MessageGroup**) { return key == 0x123 ? g_theirs : nullptr; }

std::vector<uint16_t> letters(const uint16_t* text) {
  std::vector<uint16_t> out;
  for (size_t i = 0; doredo::load_be16(&text[i]) != 0; ++i) out.push_back(doredo::load_be16(&text[i]));
  return out;
}

class OwnTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    pc_game_text_reset();
    VaskHook_MessageExtra = previous_extra;
    pc_game_text_start();
  }
  void TearDown() override {
    pc_game_text_reset();
    VaskHook_MessageExtra = nullptr;
  }
};

// The texts' start also gives the archive cache its two hooks: the room of a piece is the
// size asked while no language disc's files stand in for the game's, and a piece placed in
// less room than its size is the copy layer's short block.
TEST_F(OwnTexts, TheStartGivesTheArchiveCacheItsRoomAndShortBlockHooks) {
  ASSERT_NE(VaskHook_FsysCacheRoom, nullptr);
  for (const u32 size : {0u, 31u, 0x4000u, 0xFFFFFFFFu}) EXPECT_EQ(VaskHook_FsysCacheRoom(size, 7, 1, 2), size);
  EXPECT_EQ(VaskHook_FsysCacheRoom(0x1234, 7, 0xFFFFFFFFu, 0xFFFFFFFFu), 0x1234u) << "an archive's whole size";
  EXPECT_EQ(VaskHook_FsysCacheReserved, &pc_arq_short_block);
  pc_game_text_reset();
  EXPECT_EQ(VaskHook_FsysCacheRoom, nullptr);
  EXPECT_EQ(VaskHook_FsysCacheReserved, nullptr);
}

TEST_F(OwnTexts, ATextIsBigEndianLettersInLowMemoryWithItsFontsGroup) {
  ASSERT_EQ(pc_game_text_set_own(0xFFF00002u, "\xC3\x9Cn\xC3\xAF \xF0\x9F\x98\x80", 0xF0000003u), 1);
  MessageGroup* group = nullptr;
  const u16* text = VaskHook_MessageExtra(0xFFF00002u, &group);
  ASSERT_NE(text, nullptr);
  EXPECT_GE(uintptr_t(text), uintptr_t(0x40000000u));
  EXPECT_LT(uintptr_t(text), uintptr_t(0x60000000u));
  const std::vector<uint16_t> got = letters(text);
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0], 0x00DC);
  EXPECT_EQ(got[1], 'n');
  EXPECT_EQ(got[2], 0x00EF);
  EXPECT_EQ(got[3], ' ');
  EXPECT_EQ(pc_text_is_standin(got[4]), 1);
  EXPECT_EQ(pc_text_real(got[4]), 0x1F600u);
  const uint8_t* head = reinterpret_cast<const uint8_t*>(text);
  EXPECT_EQ(head[0], 0x00);  // big-endian: the high byte first
  EXPECT_EQ(head[1], 0xDC);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(group)[3], 3);
  EXPECT_EQ(doredo::load_be16(group), 0xFFF);
  EXPECT_EQ(pc_game_text_own_waits(0xFFF00002u), 0);
}

TEST_F(OwnTexts, GroupsComeFromTheFontReferenceAndOtherKeysPassOn) {
  pc_game_text_set_group_finder(finder);
  ASSERT_EQ(pc_game_text_set_own_wait(0xFFF00010u, "lent", 15381), 1);
  ASSERT_EQ(pc_game_text_set_own(0xFFF00011u, "default", 0), 1);
  ASSERT_EQ(pc_game_text_set_own(0xFFF00012u, "no group", 77), 1);
  MessageGroup* group = nullptr;
  ASSERT_NE(VaskHook_MessageExtra(0xFFF00010u, &group), nullptr);
  EXPECT_EQ(group, reinterpret_cast<MessageGroup*>(g_lent_group));
  EXPECT_EQ(pc_game_text_own_waits(0xFFF00010u), 1);
  ASSERT_NE(VaskHook_MessageExtra(0xFFF00011u, &group), nullptr);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(group)[3], 0);
  MessageGroup* other = nullptr;
  ASSERT_NE(VaskHook_MessageExtra(0xFFF00012u, &other), nullptr);
  EXPECT_EQ(other, group) << "a key without a group takes the default one";
  EXPECT_EQ(VaskHook_MessageExtra(0x123, &group), g_theirs);
  EXPECT_EQ(VaskHook_MessageExtra(0xFFF00099u, &group), nullptr);
  testing::internal::CaptureStderr();
  EXPECT_EQ(pc_game_text_set_own(0x00012345u, "game key", 0), 0);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(VaskHook_MessageExtra(0x00012345u, &group), nullptr);
}

TEST_F(OwnTexts, AReplacedTextBeingPrintedKeepsItsBytes) {
  ASSERT_EQ(pc_game_text_set_own(0xFFF00020u, "Hello", 0xF0000001u), 1);
  const u16* printing = VaskHook_MessageExtra(0xFFF00020u, nullptr);
  ASSERT_NE(printing, nullptr);
  // Shorter: the same buffer, rewritten and ended in place.
  ASSERT_EQ(pc_game_text_set_own(0xFFF00020u, "Hi", 0xF0000001u), 1);
  EXPECT_EQ(VaskHook_MessageExtra(0xFFF00020u, nullptr), printing);
  EXPECT_EQ(letters(printing), (std::vector<uint16_t>{'H', 'i'}));
  // Longer than the buffer: a new one; the text being printed keeps its bytes.
  const std::string longer(100, 'x');
  ASSERT_EQ(pc_game_text_set_own(0xFFF00020u, longer.c_str(), 0xF0000001u), 1);
  const u16* now = VaskHook_MessageExtra(0xFFF00020u, nullptr);
  EXPECT_NE(now, printing);
  EXPECT_EQ(letters(printing), (std::vector<uint16_t>{'H', 'i'}));
  EXPECT_EQ(letters(now).size(), 100u);
  // A letter the game would read as a control code never goes in.
  ASSERT_EQ(pc_game_text_set_own(0xFFF00021u, "\xEF\xBF\xBF", 0), 1);
  EXPECT_EQ(letters(VaskHook_MessageExtra(0xFFF00021u, nullptr)), std::vector<uint16_t>{0xFFFD});
  EXPECT_STREQ(pc_game_text_language(), "en");
  EXPECT_EQ(pc_region_text_uses('A'), -1);
}

}  // namespace
