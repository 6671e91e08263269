// Move descriptions as the handheld gets them: the first line, the break and the second
// line in its characters within 80 bytes however long the text is, and a hero's party as
// 24 such blocks.
#include <string.h>

#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "kx/kx_msg.h"
#include "link/mirto.h"
#include "records/savedata.h"
#include "records/vexlorn.h"
#include "src/game/records/records_fixture.h"
#include "vask/bridge/hooks.h"

namespace {

using rectest::MoveSpec;

// Texts by message key, as big-endian units with a 0 unit at the end, in low memory (the
// message reader keeps its place in 32 bits).
std::map<u32, const u8*> g_move_texts;
const u16* move_text(u32 key, MessageGroup**) {
  auto it = g_move_texts.find(key);
  return it == g_move_texts.end() ? nullptr : reinterpret_cast<const u16*>(it->second);
}

// Game character 0x100 + k is handheld character k; `line` gives k as letters from 'A'.
void put_line(std::vector<u8>& t, const char* line) {
  for (const char* p = line; *p != 0; ++p) t.push_back(0x01), t.push_back(u8(*p - 'A' + 1));
}
std::vector<u8> letters(u32 n) {
  std::vector<u8> t;
  for (u32 i = 0; i < n; ++i) t.push_back(0x01), t.push_back(u8(1 + i % 26));
  return t;
}

class MirtoMoveText : public rectest::Tables {
 protected:
  void SetUp() override {
    rectest::Tables::SetUp();
    memcpy(saved_map_, lbl_80271500, sizeof saved_map_);
    for (u16 i = 0; i < 256; ++i) lbl_80271500[i] = u16(0x100 + i);
    std::vector<MoveSpec> moves(8);
    u8* base = rectest::publish_moves(moves);
    for (u32 id = 1; id < 8; ++id) wazaDataBiosSetDoc(base + id * WAZA_RECORD_SIZE, 7000 + id);
    g_move_texts.clear();
    VaskHook_MessageExtra = move_text;
  }
  void TearDown() override {
    VaskHook_MessageExtra = nullptr;
    g_move_texts.clear();
    memcpy(lbl_80271500, saved_map_, sizeof saved_map_);
    rectest::Tables::TearDown();
  }
  static void text_of(u16 move, std::vector<u8> t) {
    t.push_back(0), t.push_back(0);
    kxtest::Bytes low;
    for (u8 b : t) low.u8(b);
    g_move_texts[7000u + move] = low.place();
  }
  static std::vector<u8> desc(u16 move) {
    std::vector<u8> out(MIRTO_MOVE_DESC_BYTES, 0xAA);
    mirtoMoveDescToTbx(out.data(), move);
    return out;
  }
  u16 saved_map_[256];
};

// What a description should be: the given bytes, then zeros to 80.
std::vector<u8> padded(std::vector<u8> head) {
  head.resize(MIRTO_MOVE_DESC_BYTES, 0);
  return head;
}

TEST_F(MirtoMoveText, LinesBreakAndLengthsStayWithinTheBlock) {
  std::vector<u8> two;
  put_line(two, "AB");
  two.insert(two.end(), {0xFF, 0xFF, 0x00});  // the line break
  put_line(two, "CDE");
  std::vector<u8> long_second = letters(70);
  long_second.insert(long_second.end(), {0xFF, 0xFF, 0x00});
  const std::vector<u8> tail = letters(30);
  long_second.insert(long_second.end(), tail.begin(), tail.end());
  std::vector<u8> ab;
  put_line(ab, "AB");

  std::vector<u8> expect_long(MIRTO_MOVE_DESC_BYTES);
  for (u32 i = 0; i < 78; ++i) expect_long[i] = u8(1 + i % 26);
  expect_long[78] = 255;
  std::vector<u8> expect_second(MIRTO_MOVE_DESC_BYTES);
  for (u32 i = 0; i < 70; ++i) expect_second[i] = u8(1 + i % 26);
  expect_second[70] = 254;
  for (u32 i = 0; i < 8; ++i) expect_second[71 + i] = u8(1 + i % 26);
  expect_second[79] = 255;

  struct Case {
    const char* what;
    u16 move;
    bool hasText;
    std::vector<u8> text;
    std::vector<u8> expected;
  } cases[] = {
      {"one line", 1, true, ab, padded({1, 2, 255})},
      {"two lines", 2, true, two, padded({1, 2, 254, 3, 4, 5, 255})},
      {"an empty text", 3, true, {}, padded({255})},
      {"a move without a text", 4, false, {}, padded({255})},
      {"no move", 0, false, {}, padded({})},
      {"a line of 100 units keeps room for the end", 5, true, letters(100), expect_long},
      {"a long second line ends at the block's last byte", 6, true, long_second, expect_second},
  };
  for (const Case& c : cases) {
    if (c.hasText) text_of(c.move, c.text);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(desc(c.move), c.expected);
  }
}

TEST_F(MirtoMoveText, APartyGivesFourBlocksPerSlotAndEmptyOnesForMissingMoves) {
  std::vector<u8> ab;
  put_line(ab, "AB");
  text_of(1, ab);
  std::vector<u8> c;
  put_line(c, "C");
  text_of(2, c);
  struct HeroBytes {
    u8 b[HERO_SAVE_SIZE];
  };
  HeroBytes* hero = rectest::low_record<HeroBytes>();
  heroInit(hero);
  Vexlorn* first = heroBiosGetVexlornPtr(hero, 0);
  Vexlorn* last = heroBiosGetVexlornPtr(hero, 5);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(last, nullptr);
  vexlornBiosSetVexlornWazaDataId(first, 0, 1);
  vexlornBiosSetVexlornWazaDataId(first, 3, 2);
  vexlornBiosSetVexlornWazaDataId(last, 1, 2);
  std::vector<u8> out(24 * MIRTO_MOVE_DESC_BYTES, 0xAA);
  mirtoPartyMoveDescs(hero, out.data());
  auto block = [&](u32 slot, u32 move) {
    const u8* p = out.data() + (slot * 4 + move) * MIRTO_MOVE_DESC_BYTES;
    return std::vector<u8>(p, p + MIRTO_MOVE_DESC_BYTES);
  };
  EXPECT_EQ(block(0, 0), padded({1, 2, 255}));
  EXPECT_EQ(block(0, 3), padded({3, 255}));
  EXPECT_EQ(block(5, 1), padded({3, 255}));
  for (u32 slot = 0; slot < 6; ++slot) {
    for (u32 m = 0; m < 4; ++m) {
      if ((slot == 0 && (m == 0 || m == 3)) || (slot == 5 && m == 1)) continue;
      EXPECT_EQ(block(slot, m), padded({})) << slot << " " << m;
    }
  }
  // No hero: every block is empty rather than left as it was.
  mirtoPartyMoveDescs(nullptr, out.data());
  EXPECT_EQ(block(0, 0), padded({}));
}

}  // namespace
