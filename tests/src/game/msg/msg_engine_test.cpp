#include <stdio.h>
#include <string.h>

#include <functional>

#include <gtest/gtest.h>

#include "msg/kx_msg_engine.h"
#include "debug/event_log_text.h"
#include "link/sjis.h"
#include "msg/kx_font.h"
#include "msg/kx_msg_print.h"
#include "msg/msgctrl.h"
#include "records/item_use.h"
#include "msg_fakes.h"
#include "vask/bridge/debug.h"
#include "vask/bridge/hooks.h"

using kxtest::Bytes;
using msgtest::code;
using msgtest::Engine;
using msgtest::Glyph;
using msgtest::text;

namespace {

constexpr uint32_t kGroup = 0x012;
uint32_t key(uint32_t entry) { return kGroup << 20 | entry; }

// A text copy as ASCII with its escapes (escape and code byte, no operands) left out.
std::string expanded(const uint8_t* t) {
  std::string s;
  for (size_t i = 0;;) {
    const uint16_t unit = uint16_t(t[i] << 8 | t[i + 1]);
    if (unit == 0) return s;
    i += 2;
    if (unit == 0xFFFF) {
      i += 1;
      continue;
    }
    s += unit < 128 ? char(unit) : '#';
  }
}

// Font 0 with cell 8 x 10 and letters A-F, each letter as wide as its index + 3 and 4
// rows tall, every texel of letter k holding k + 1.
std::vector<Glyph> letters() {
  std::vector<Glyph> glyphs;
  for (int k = 0; k < 6; ++k) {
    const uint8_t w = uint8_t(k + 3);
    const uint8_t v = uint8_t(k + 1);
    Glyph g{uint16_t('A' + k), w, 4, 0, {}};
    g.pixels.assign(size_t((w + 1) / 2) * 4, uint8_t(v << 4 | v));
    glyphs.push_back(g);
  }
  return glyphs;
}

class Messages : public Engine {
 protected:
  void SetUp() override {
    Engine::SetUp();
    ASSERT_NE(KXmsgFontOpen(msgtest::font_file({{0, 8, 10, letters()}})), nullptr);
  }
  void open(const std::vector<std::pair<uint32_t, Bytes>>& messages) {
    ASSERT_NE(KXmsgOpen(reinterpret_cast<MessageGroup*>(msgtest::group(kGroup, 0, messages))), nullptr);
  }
  // One frame of the message window: draw, then the engine's end of frame. Returns the
  // number of letters drawn.
  size_t frame(uint32_t k, uint32_t keys = 0) {
    msg_fakes().rects.clear();
    winMsgDrawMessage(k, keys, 0);
    KXmsgDaemon();
    return msg_fakes().rects.size();
  }
};

TEST_F(Messages, TheTypewriterShowsAsManyLettersAFrameAsTheFrameStep) {
  open({{1, text("ABCDEF")}});
  const struct {
    uint32_t step;
    std::vector<size_t> shown;
  } cases[] = {{1, {1, 2, 3, 4, 5, 6, 6}}, {2, {2, 4, 6, 6}}};
  for (const auto& c : cases) {
    msg_fakes().frameStep = c.step;
    ASSERT_EQ(KXmsgExec(key(1), 0, 0), 0);
    for (size_t f = 0; f < c.shown.size(); ++f)
      EXPECT_EQ(frame(key(1)), c.shown[f]) << "step " << c.step << " frame " << f;
    EXPECT_EQ(KXmsgIsCheck(key(1)), 0u) << "finished, still drawn";
    KXmsgFree(key(1));
    EXPECT_EQ(pc_msg_task_of(key(1)), nullptr);
  }
}

TEST_F(Messages, APageWaitHoldsUntilAKeyAndTheTalkSoundFollowsTheReveal) {
  open({{1, text("AB", code(0x03).u16('C'))}});
  ASSERT_EQ(KXmsgExec(key(1), 0, 1), 0);
  EXPECT_EQ(frame(key(1)), 1u);
  EXPECT_EQ(frame(key(1)), 2u);
  EXPECT_TRUE(msg_fakes().sprites.empty());
  EXPECT_EQ(frame(key(1)), 2u);  // held: the arrow shows
  ASSERT_EQ(msg_fakes().sprites.size(), 1u);
  EXPECT_EQ(msg_fakes().sprites[0][2], 185);
  // The arrow sits after the page's last letter (A is 3 wide, B 4).
  EXPECT_EQ(msg_fakes().sprites[0][0], 3 + 4 + 2);
  EXPECT_EQ(frame(key(1)), 2u);  // still held without a key
  msg_fakes().window10Open = 1;
  EXPECT_EQ(frame(key(1), 0x10), 2u) << "window 10 keeps the wait";
  msg_fakes().window10Open = 0;
  EXPECT_EQ(frame(key(1), 0x10), 0u) << "A passes the wait; the next page starts empty";
  EXPECT_EQ(frame(key(1)), 1u);
  EXPECT_EQ(KXmsgIsCheck(key(1)), 1u);
  EXPECT_EQ(frame(key(1)), 1u);
  EXPECT_EQ(KXmsgIsCheck(key(1)), 0u);
  EXPECT_EQ(msg_fakes().sounds, (std::vector<std::string>{"start 87", "stop 87", "start 36", "start 87", "stop 87"}));
}

// A timed wait holds its operand + 1 reveal steps, shown at once or letter by letter, and
// the text goes on after it with its own letters only: the held code is read again each
// step, never its operand as a letter.
TEST_F(Messages, ATimedWaitHoldsItsFramesAndTheTextGoesOnAfterIt) {
  open({{1, text("AB", code(0x09).u8(3).u16('C'))}});
  for (const uint8_t mode : {0, 1}) {
    SCOPED_TRACE(int(mode));
    ASSERT_EQ(KXmsgExec(key(1), s8(mode), 0), 0);
    // After B the wait takes four steps (three held, the fourth passes it), then C shows.
    const std::vector<size_t> shown =
        mode == 0 ? std::vector<size_t>{1, 2, 2, 2, 2, 2, 3, 3} : std::vector<size_t>{2, 2, 2, 2, 3, 3};
    for (size_t f = 0; f < shown.size(); ++f) {
      EXPECT_EQ(frame(key(1)), shown[f]) << "frame " << f;
      if (f + 2 < shown.size()) EXPECT_EQ(KXmsgIsCheck(key(1)), 1u) << "frame " << f;
    }
    EXPECT_EQ(KXmsgIsCheck(key(1)), 0u);
    KXmsgFree(key(1));
  }
}

TEST_F(Messages, AFourthInsertionIsRefusedAndTheTextGoesOn) {
  // Message 1 inserts itself through the message-key slot: three levels, then refused.
  open({{1, text("A", code(0x31))}});
  msgctrlSetValue(0x31, key(1));
  ASSERT_EQ(KXmsgExec(key(1), 1, 0), 0);
  EXPECT_EQ(frame(key(1)), 4u);
  EXPECT_TRUE(kxtest::logged("inserts more than 3 levels"));
  // The copy keeps each escape before the text it inserted; the refused one stays as it is.
  uint8_t copy[64];
  ASSERT_NE(KXmsgGetText(copy, 32, key(1)), nullptr);
  std::vector<uint8_t> expected;
  for (int i = 0; i < 4; ++i) expected.insert(expected.end(), {0x00, 0x41, 0xFF, 0xFF, 0x31});
  expected.insert(expected.end(), {0, 0});
  EXPECT_EQ(std::vector<uint8_t>(copy, copy + expected.size()), expected);
}

// A message of a hundred codes each inserting the message itself would be read a hundred
// million times over three levels, each refusal a log line: a reading stops inserting after
// its units, goes on in its own text, and each fault is told once a message, the refusals
// with their count. A text that inserts a little still reads whole.
TEST_F(Messages, AMessageThatInsertsItselfReadsWithinItsUnitsAndIsToldOnce) {
  kxtest::Bytes tail;
  for (int i = 0; i < 100; ++i) tail.data.insert(tail.data.end(), {0xFF, 0xFF, 0x31});
  open({{1, text("A", tail)}});
  msgctrlSetValue(0x31, key(1));
  const uint32_t before = KXlogGetLineCount();
  EXPECT_EQ(KXmsgGetLength(key(1)), (2 + 100 * 3 + 2 + 1) / 2 - 1);
  EXPECT_EQ(KXmsgGetLength(key(1)), (2 + 100 * 3 + 2 + 1) / 2 - 1);
  uint8_t copy[512];
  ASSERT_NE(KXmsgGetText(copy, 256, key(1)), nullptr);
  ASSERT_EQ(KXmsgExec(key(1), 1, 0), 0);
  for (int f = 0; f < 3; ++f) frame(key(1));
  std::vector<std::string> told;
  for (uint32_t i = before; i < KXlogGetLineCount(); ++i) told.emplace_back(KXlogGetLine(i));
  ASSERT_EQ(told.size(), 2u) << ::testing::PrintToString(told);
  EXPECT_EQ(told[0],
            "[msg] message 01200001: its insertions come to more than 16384 units in one reading: it is read on "
            "without them (told once)\n");
  EXPECT_NE(told[1].find("[msg] message 01200001: code 0x31 inserts more than 3 levels ("), std::string::npos)
      << told[1];
  EXPECT_NE(told[1].find(" times in one reading; told once)"), std::string::npos) << told[1];
}

// Each ruby group measures ahead of itself in the reading it is in; a group without its end
// measures to the text's end. In a text that inserts itself that end is thousands of units
// away, for each of hundreds of groups: the measures spend the reading's units, so that one
// reading reads at most its units however many groups it meets.
uint32_t s_lookups;
const u16* count_lookup(u32, const u16*) {
  ++s_lookups;
  return nullptr;
}

TEST_F(Messages, RubyGroupsInATextThatInsertsItselfMeasureWithinTheReadingsUnits) {
  Bytes body;
  for (int i = 0; i < 8; ++i) body.data.insert(body.data.end(), {0xFF, 0xFF, 0x31});
  body.data.insert(body.data.end(), {0xFF, 0xFF, 0x04, 0x00, 'B'});
  open({{1, text("A", body)}});
  msgctrlSetValue(0x31, key(1));
  const auto saved = VaskHook_MessageText;
  VaskHook_MessageText = count_lookup;
  s_lookups = 0;
  const uint32_t before = KXlogGetLineCount();
  const s32 length = KXmsgGetLength(key(1));
  VaskHook_MessageText = saved;
  EXPECT_EQ(length, (2 + 8 * 3 + 3 + 2 + 2 + 1) / 2 - 1);
  // Each unit inserts at most one text: one reading, its 16,384 units and its own text after them.
  EXPECT_LT(s_lookups, 16384u + 16u);
  EXPECT_TRUE(kxtest::logged("[msg] message 01200001: its insertions come to more than 16384 units in one reading"));
  EXPECT_LT(KXlogGetLineCount() - before, 4u);
}

// An item's effect message is prepared in a buffer of 64 letters and their end mark; a
// longer text keeps its first 64 letters and writes nothing past the buffer.
TEST_F(Messages, AnItemsEffectTextKeepsSixtyFourLetters) {
  const std::string long_text(70, 'A');
  ASSERT_NE(KXmsgOpen(reinterpret_cast<MessageGroup*>(msgtest::group(0, 0, {{16993, text(long_text.c_str())}}))),
            nullptr);
  uint8_t buffer[2 * (ITEM_USE_TEXT_UNITS + 1) + 2];
  memset(buffer, 0xAB, sizeof buffer);
  itemUseFormatMessage(buffer, ITEM_USE_TEXT_UNITS, nullptr, 0, nullptr);
  EXPECT_EQ(msgtest::ascii(buffer), std::string(64, 'A'));
  EXPECT_EQ(buffer[2 * (ITEM_USE_TEXT_UNITS + 1)], 0xAB);
}

TEST_F(Messages, CodesPastTheTableAreSkipped) {
  open({{1, text("A", code(0x70).u16('B'))}});
  ASSERT_EQ(KXmsgExec(key(1), 1, 0), 0);
  EXPECT_EQ(frame(key(1)), 2u);
}

TEST_F(Messages, AGlyphsPixelsStandAtThePenInTheTiledAtlas) {
  open({{1, text("BA")}});
  ASSERT_EQ(KXmsgExec(key(1), 1, 0), 0);
  MessageTask* t = pc_msg_task_of(key(1));
  t->startX = 100;
  t->startY = 50;
  const int index = _pMw->textureIndex;
  ASSERT_EQ(frame(key(1)), 2u);
  const uint8_t* image = fake_atlas(index);
  // B (4 wide, texels 2) at the pen (2, 1); A (3 wide, texels 1) after it at 2 + 4 + 2.
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(atlas_texel(image, 2 + x, 1 + y), 2) << x << "," << y;
    for (int x = 0; x < 3; ++x) EXPECT_EQ(atlas_texel(image, 8 + x, 1 + y), 1) << x << "," << y;
  }
  EXPECT_EQ(atlas_texel(image, 2, 5), 0);
  const DrawnRect& b = msg_fakes().rects[0];
  EXPECT_EQ(b.primitive, 7);
  EXPECT_EQ(b.x0, 100);
  EXPECT_EQ(b.y0, 50);
  EXPECT_EQ(b.x1, 104);
  EXPECT_EQ(b.y1, 54);
  EXPECT_FLOAT_EQ(b.s0, 2.0f / 512);
  EXPECT_FLOAT_EQ(b.t0, 1.0f / 512);
  EXPECT_FLOAT_EQ(b.s1, 6.0f / 512);
  EXPECT_FLOAT_EQ(b.t1, 5.0f / 512);
  EXPECT_EQ(msg_fakes().rects[1].x0, 104);
  // The port's sharp atlas follows each letter at its pen, with the glyph's own pixels.
  ASSERT_EQ(msg_fakes().sharpGlyphs.size(), 2u);
  const SharpGlyph& sb = msg_fakes().sharpGlyphs[0];
  EXPECT_EQ(sb.image, image);
  EXPECT_EQ(std::vector<int>({sb.x, sb.y, sb.w, sb.h}), (std::vector<int>{2, 1, 4, 4}));
  ASSERT_NE(sb.pixels, nullptr);
  EXPECT_EQ(sb.pixels[0], 0x22);
  const SharpGlyph& sa = msg_fakes().sharpGlyphs[1];
  EXPECT_EQ(std::vector<int>({sa.x, sa.y, sa.w, sa.h}), (std::vector<int>{8, 1, 3, 4}));
  EXPECT_EQ(sa.pixels[0], 0x11);
  EXPECT_NE(_pMw->textureIndex, index) << "the next frame writes the other atlas";
  EXPECT_EQ(msg_fakes().locks, msg_fakes().unlocks) << "every lock is undone by the end of the frame";
}

// The window behind a message leaves its own description selected (float corners); the
// letters give 16-bit corners, so they draw under a description of exactly what they send
// and leave the default selected for what follows.
TEST_F(Messages, LettersDrawUnderADescriptionOfTheirSixteenBitCorners) {
  open({{1, text("BA")}});
  ASSERT_EQ(KXmsgExec(key(1), 1, 0), 0);
  KXVtxDesc windowDesc{};
  msg_fakes().selectedDesc = &windowDesc;
  ASSERT_EQ(frame(key(1)), 2u);
  ASSERT_EQ(msg_fakes().rects.size(), 2u);
  for (const DrawnRect& r : msg_fakes().rects) {
    ASSERT_NE(r.desc, nullptr);
    ASSERT_NE(r.desc, &windowDesc);
    const KXVtxAttr& pos = r.desc->attr[1];
    EXPECT_EQ(std::vector<u32>({pos.enabled, pos.type, pos.count, pos.compType}), (std::vector<u32>{1, 0, 0, 3}))
        << "direct x, y as signed 16-bit";
    const KXVtxAttr& colour = r.desc->attr[4];
    EXPECT_EQ(std::vector<u32>({colour.enabled, colour.count, colour.compType}), (std::vector<u32>{1, 6, 10}));
    const KXVtxAttr& st = r.desc->attr[6];
    EXPECT_EQ(std::vector<u32>({st.enabled, st.count, st.compType}), (std::vector<u32>{1, 8, 4}));
    for (int slot : {0, 2, 3, 5, 7, 8, 9, 10, 11, 12, 13}) EXPECT_EQ(r.desc->attr[slot].enabled, 0) << slot;
  }
  EXPECT_EQ(msg_fakes().selectedDesc, nullptr) << "what is drawn next finds the default description";
  // A frame's end without letters leaves whatever the screen selected.
  msg_fakes().selectedDesc = &windowDesc;
  KXmsgDaemon();
  EXPECT_EQ(msg_fakes().selectedDesc, &windowDesc);
  // The print call draws its letters the same way.
  msg_fakes().rects.clear();
  ASSERT_EQ(KXmsgPrintf(10, 20, 0xFFFFFFFFu, "AB"), 0);
  ASSERT_FALSE(msg_fakes().rects.empty());
  for (const DrawnRect& r : msg_fakes().rects) {
    ASSERT_NE(r.desc, nullptr);
    EXPECT_EQ(r.desc->attr[1].compType, 3u);
  }
  EXPECT_EQ(msg_fakes().selectedDesc, nullptr);
}

// Whatever the screen drew before (a fade leaves texturing and lighting off), a message's
// letters draw with the atlas as texture 0, vertex colours and their own stage (constant
// colour times the vertex's, the atlas's intensity times its alpha); the stage is the
// letters' alone, so it is switched off again after them.
TEST_F(Messages, LettersDrawTexturedInTheirOwnStageWhateverWasDrawnBefore) {
  open({{1, text("BA")}});
  ASSERT_EQ(KXmsgExec(key(1), 1, 0), 0);
  msg_fakes().flags = 0x4;  // lighting on, no texture: what a fade's quad and a lit model leave
  ASSERT_EQ(frame(key(1)), 2u);
  ASSERT_EQ(msg_fakes().rects.size(), 2u);
  for (const DrawnRect& r : msg_fakes().rects) {
    EXPECT_EQ(r.flags & 0x80000003u, 0x80000003u) << std::hex << r.flags;
    EXPECT_EQ(r.flags & 0x4u, 0u) << std::hex << r.flags;
  }
  EXPECT_EQ(msg_fakes().flags & 0x80000000u, 0u);
}

TEST_F(Messages, ThePortSeesBothAtlasesOnceAndEveryFontBankOpened) {
  ASSERT_EQ(msg_fakes().atlasInits.size(), 1u) << "at init, before any letter";
  EXPECT_EQ(msg_fakes().atlasInits[0].first, fake_atlas(0));
  EXPECT_EQ(msg_fakes().atlasInits[0].second, fake_atlas(1));
  ASSERT_EQ(msg_fakes().fontLab.size(), 1u) << "the font opened by the fixture";
  msg_fakes().fontLab.clear();
  // One call per font record of a file, with the record's cell and its bank.
  uint8_t* file = msgtest::font_file({{6, 12, 14, {{'Q', 2, 2, 0, {0x11, 0x11}}}}, {7, 16, 18, {}}});
  ASSERT_EQ(KXmsgFontOpen(file), file);
  ASSERT_EQ(msg_fakes().fontLab.size(), 2u);
  const FontLabCall& a = msg_fakes().fontLab[0];
  EXPECT_EQ(std::vector<int>({a.id, a.cellWidth, a.cellHeight}), (std::vector<int>{6, 12, 14}));
  EXPECT_EQ(a.bank, file + 8);
  const FontLabCall& b = msg_fakes().fontLab[1];
  EXPECT_EQ(std::vector<int>({b.id, b.cellWidth, b.cellHeight}), (std::vector<int>{7, 16, 18}));
  const uint32_t second = uint32_t(file[4]) << 24 | uint32_t(file[5]) << 16 | uint32_t(file[6]) << 8 | file[7];
  EXPECT_EQ(b.bank, file + second + 8);
  EXPECT_EQ(KXmsgFontClose(file), 0);
}

TEST_F(Messages, ATallGlyphIsClippedAtTheAtlasEdge) {
  static std::vector<uint8_t> pixels(2 * 40, 0xFF);
  MessageTask t{};
  t.cellHeight = 8;
  t.scaleX = t.scaleY = 1;
  t.color = 0xFFFFFFFFu;
  _pMw->image = kxtest::addr32(fake_atlas(0));
  _pMw->atlasX = 2;
  _pMw->atlasY = 490;
  _pMw->rowHeight = 10;
  EXPECT_EQ(_msgMakeTexture(&t, pixels.data(), 4, 40, 0), 6);
  EXPECT_EQ(atlas_texel(fake_atlas(0), 2, 511), 15);
  for (size_t i = 0; i < kAtlasGuard; ++i) ASSERT_EQ(fake_atlas(0)[kAtlasBytes + i], 0xA5) << i;
  _pMw->image = 0;
}

TEST_F(Messages, SpacesMissingLettersAndFontSlots) {
  MessageTask t{};
  t.fontId = 0;
  t.scaleX = t.scaleY = 1;
  t.cellWidth = 8;
  t.cellHeight = 10;
  msgSetChar(&t, ' ');
  EXPECT_FLOAT_EQ(t.advance, 4.0f);
  static const uint8_t kText[4] = {0, 'Z', 0, 0};
  t.text = kxtest::addr32(kText);
  t.textCursor = t.text + 2;
  testing::internal::CaptureStdout();
  msgSetChar(&t, 'Z');
  msgSetChar(&t, 'Z');  // told once per font and code
  std::string said = testing::internal::GetCapturedStdout();
  char line[160];
  snprintf(line, sizeof line, "[font] no glyph 0x005A in font 0 (slot 0 of 5), text %p cursor %p depth 0\n",
           static_cast<const void*>(kText), static_cast<const void*>(kText + 2));
  EXPECT_NE(said.find(line), std::string::npos) << said;
  EXPECT_EQ(said.find(line, said.find(line) + 1), std::string::npos) << said;
  msg_fakes().rects.erase(msg_fakes().rects.begin());
  EXPECT_FLOAT_EQ(t.advance, 10.0f);
  ASSERT_EQ(msg_fakes().rects.size(), 1u);
  EXPECT_FALSE(msg_fakes().rects[0].textured);
  EXPECT_EQ(msg_fakes().rects[0].y0, 2);
  EXPECT_EQ(msg_fakes().rects[0].x1, 8);
  EXPECT_EQ(msg_fakes().rects[0].rgba[3], 255);
  EXPECT_EQ(vask_font_has_glyph(0, 'A'), 1);
  EXPECT_EQ(vask_font_has_glyph(0, 'Z'), 0);
  EXPECT_EQ(vask_font_has_glyph(3, 'A'), -1);
  // A second file for font 3 adds a bank; opening the first file again is refused.
  uint8_t* file =
      msgtest::font_file({{3, 12, 14, {{'Q', 2, 2, 0, {0x11, 0x11}}}}, {3, 16, 16, {{'R', 2, 2, 0, {0x11, 0x11}}}}});
  testing::internal::CaptureStdout();
  EXPECT_EQ(KXmsgFontOpen(file), file);
  said = testing::internal::GetCapturedStdout();
  snprintf(line, sizeof line, "[font] open id 3 (cell 12 x 14) from %p, 5 slots, 1 glyphs U+0051-U+0051\n",
           static_cast<void*>(file));
  EXPECT_NE(said.find(line), std::string::npos) << said;
  EXPECT_EQ(KXmsgFontOpen(file), nullptr);
  EXPECT_EQ(vask_font_has_glyph(3, 'R'), 1);
  t.fontId = 3;
  KXmsgSetFontInfo(&t);
  EXPECT_EQ(t.cellWidth, 12) << "the first record opened for an id gives the cell";
  EXPECT_EQ(t.lineGap, 8);
  EXPECT_EQ(KXmsgFontClose(file), 0);
  EXPECT_EQ(vask_font_has_glyph(3, 'Q'), -1);
  testing::internal::CaptureStdout();
  msgSetChar(&t, 'Q');
  said = testing::internal::GetCapturedStdout();
  EXPECT_NE(said.find("[font] font 3 not open (code 0x0051)\n"), std::string::npos) << said;
  // A chain ended by id 0xFFFF opens its records and answers null.
  EXPECT_EQ(KXmsgFontOpen(msgtest::font_file({{4, 8, 8, {}}}, true)), nullptr);
  EXPECT_EQ(vask_font_has_glyph(4, 'A'), 0);
}

TEST_F(Messages, GroupsOpenOnceAndCloseOutOfTheirList) {
  auto* a = reinterpret_cast<MessageGroup*>(msgtest::group(kGroup, 0, {{1, text("A")}}));
  auto* b = reinterpret_cast<MessageGroup*>(msgtest::group(kGroup, 0, {{1, text("B")}, {2, text("C")}}));
  EXPECT_EQ(KXmsgClose(a), -1) << "nothing open";
  EXPECT_EQ(KXmsgOpen(a), a);
  EXPECT_EQ(KXmsgOpen(b), b);
  EXPECT_EQ(KXmsgOpen(a), nullptr);
  EXPECT_EQ(pc_msg_group_of(key(1)), a) << "the first group that holds a key wins";
  EXPECT_EQ(pc_msg_group_of(key(2)), b);
  EXPECT_EQ(KXmsgClose(a), 0);
  EXPECT_EQ(pc_msg_group_of(key(1)), b);
  EXPECT_EQ(KXmsgExec(key(9), 0, 0), -1);
  EXPECT_EQ(KXmsgExec(0, 0, 0), -1);
  EXPECT_EQ(KXmsgExec(key(1), 0, 0), 0);
  EXPECT_EQ(KXmsgExec(key(2), 0, 0), 0);
  EXPECT_EQ(KXmsgExec(key(1), 0, 0), -1) << "two tasks";
  EXPECT_TRUE(kxtest::logged("no free task"));
}

TEST_F(Messages, NumbersAndTimesPrintInTheirModes) {
  const struct {
    uint32_t value;
    int mode;
    const char* shown;
  } cases[] = {
      {1234567, 4, "1,234,567"},
      {999, 4, "999"},
      {0, 4, "0"},
      {0xFFFFFFFFu, 0, "-1"},
      {0xFFFFFFFFu, 1, "4294967295"},
      {0xFFFFFFFFu, 3, "FFFFFFFF"},
      {42, 2, "0000000042"},
      {0, 3, "00000000"},
      {7, 9, "7"},
  };
  for (const auto& c : cases) {
    uint16_t buffer[16];
    const uint16_t* first = _msgctrlMakeDigit(buffer, 16, c.value, c.mode);
    EXPECT_EQ(msgtest::ascii(reinterpret_cast<const uint8_t*>(first)), c.shown) << c.value << " mode " << c.mode;
  }
  open({{1, text("", code(0x4C))}, {2, text("", code(0x47).u16(' ').u16(0xFFFF).u8(0x48))}});
  uint8_t copy[64];
  for (const auto& [seconds, shown] : std::vector<std::pair<uint32_t, std::string>>{
           {3599, "00:59"}, {360000, "100:00"}, {1234 * 3600 + 5 * 60, "134:05"}}) {
    msgctrlSetValue(0x4C, seconds);
    ASSERT_NE(KXmsgGetText(copy, 32, key(1)), nullptr);
    EXPECT_EQ(expanded(copy), shown);
  }
  msgctrlSetValue(0x34, 0xAB);
  ASSERT_NE(KXmsgGetText(copy, 32, key(2)), nullptr);
  EXPECT_EQ(expanded(copy), "000000AB 000000AB");
}

TEST_F(Messages, EachTextCodeInsertsItsOwnSlotAndTheMenuNumberCodesShareTwoSlots) {
  // Every code that inserts a stored text gets a letter of its own, so a wrong slot shows.
  const uint8_t textCodes[] = {0x0D, 0x0E, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A,
                               0x1B, 0x1C, 0x1D, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28,
                               0x29, 0x2A, 0x32, 0x33, 0x36, 0x37, 0x41, 0x4D, 0x51, 0x57};
  std::vector<std::pair<uint32_t, Bytes>> messages;
  for (size_t i = 0; i < sizeof textCodes; ++i) messages.push_back({uint32_t(i + 1), text("", code(textCodes[i]))});
  // Message keys: 0x31, 0x55 and 0x56 insert the message whose key their slot holds.
  messages.push_back({100, text("Q")});
  messages.push_back({101, text("", code(0x31).u16(' ').u16(0xFFFF).u8(0x55).u16(' ').u16(0xFFFF).u8(0x56))});
  // Slot 0x34 for the unsigned, hexadecimal and padded codes, 0x35 for their second forms.
  messages.push_back({102, text("", code(0x45)
                                        .u16(' ')
                                        .u16(0xFFFF)
                                        .u8(0x46)
                                        .u16(' ')
                                        .u16(0xFFFF)
                                        .u8(0x47)
                                        .u16(' ')
                                        .u16(0xFFFF)
                                        .u8(0x49)
                                        .u16(' ')
                                        .u16(0xFFFF)
                                        .u8(0x4A))});
  open(messages);
  // The capacity counts 16-bit units: the last copy asks for 64 of them.
  uint8_t copy[128];
  for (size_t i = 0; i < sizeof textCodes; ++i) {
    const char letter = char('a' + i % 26);
    msgctrlSetValue(textCodes[i], uint32_t(reinterpret_cast<uintptr_t>(Bytes().u16(uint16_t(letter)).u16(0).place())));
  }
  for (size_t i = 0; i < sizeof textCodes; ++i) {
    ASSERT_NE(KXmsgGetText(copy, 32, key(uint32_t(i + 1))), nullptr);
    EXPECT_EQ(expanded(copy), std::string(1, char('a' + i % 26))) << "code 0x" << std::hex << int(textCodes[i]);
  }
  for (uint32_t slot : {0x31u, 0x55u, 0x56u}) msgctrlSetValue(slot, key(100));
  ASSERT_NE(KXmsgGetText(copy, 32, key(101)), nullptr);
  EXPECT_EQ(expanded(copy), "Q Q Q");
  msgctrlSetValue(0x34, 0x1C);
  msgctrlSetValue(0x35, 7);
  ASSERT_NE(KXmsgGetText(copy, 64, key(102)), nullptr);
  EXPECT_EQ(expanded(copy), "28 7 0000001C 0000000028 0000000007");
}

TEST_F(Messages, MeasuringGivesTheWidthLessOneAndTheCellHeightPlusOne) {
  open({{1, text("AB")}, {2, text("AB", code(0x03))}, {3, text("AB", code(0x00).u16('C'))}});
  const struct {
    uint32_t entry;
    uint32_t width;
    uint32_t height;
  } cases[] = {{1, 3 + 4 - 1, 11}, {2, 3 + 4 + 8 - 1, 11}, {3, 3 + 4 - 1, 10 + 11 + 11}};
  for (const auto& c : cases) {
    EXPECT_EQ(KXmsgGetRect(key(c.entry)), c.width << 16 | c.height) << c.entry;
  }
  EXPECT_EQ(KXmsgGetRect(key(9)), 0u);
  EXPECT_EQ(KXmsgPrintColor(0, 0, -1, key(9)), -1);
  msg_fakes().rects.clear();
  EXPECT_EQ(KXmsgPrintRight(100, 20, 50, 12, -1, key(1)), 0);
  // Right-aligned: the last letter's last column lies at x + width (with the drop shadow
  // drawn first).
  ASSERT_EQ(msg_fakes().rects.size(), 4u);
  EXPECT_EQ(msg_fakes().rects[3].x1, 100 + 50 + 1);
}

TEST_F(Messages, PerUnitMeasurementCountsAnInsertedNameInItsCode) {
  open({{1, text("A", code(0x4D).u16(' ').u16('B'))}});
  msgctrlSetValue(0x4D, kxtest::addr32(text("CDE").place()));
  ASSERT_EQ(KXmsgExec(key(1), 0, 0), 0);
  PcMsgUnit units[8];
  ASSERT_EQ(pc_msg_measure_units(pc_msg_task_of(key(1)), units, 8), 5);
  // A is 3 wide, C-E 5, 6 and 7, a space half the 8-wide cell, B 4.
  const PcMsgUnit expected[] = {{0, PC_MSG_LETTER, 3},
                                {2, PC_MSG_CONTROL, 21},
                                {5, PC_MSG_SPACE, 25},
                                {7, PC_MSG_LETTER, 29},
                                {9, PC_MSG_END, 29}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(units[i].offset, expected[i].offset) << i;
    EXPECT_EQ(units[i].kind, expected[i].kind) << i;
    EXPECT_FLOAT_EQ(units[i].x_after, expected[i].x_after) << i;
  }
  EXPECT_EQ(pc_msg_measure_units(pc_msg_task_of(key(1)), units, 4), -1) << "never past the capacity";
  EXPECT_EQ(pc_msg_measure_units(nullptr, units, 8), -1);
  EXPECT_EQ(pc_msg_measure_units(pc_msg_task_of(key(1)), units, 0), -1);
}

TEST_F(Messages, StringsCopyCompareAndComeFromShiftJis) {
  uint8_t out[16];
  KXcharMakeFromSJIS(out,
                     "\x82\xA0\xB1"
                     "A");
  EXPECT_EQ(std::vector<uint8_t>(out, out + 8), (std::vector<uint8_t>{0x30, 0x42, 0xFF, 0x71, 0x00, 0x41, 0, 0}));
  const struct {
    const char* source;
    int consumed;
    std::vector<uint8_t> units;
  } cases[] = {
      {"\x82\xA0", 2, {0x30, 0x42, 0, 0}},
      {"\x82", 1, {0x30, 0xFB, 0, 0}},  // a lead byte before the end
      {"\x82\x20", 2, {0x30, 0xFB, 0, 0}},  // a trail byte the tables do not cover
      {"\x85\x40", 2, {0x30, 0xFB, 0, 0}},  // a pair without a mapping
      {"\x81\x40", 2, {0x30, 0x00, 0, 0}},  // the ideographic space
      {"", 0, {0, 0}},
  };
  for (const auto& c : cases) {
    memset(out, 0xEE, sizeof out);
    EXPECT_EQ(SJIStoKXchar(out, c.source), c.consumed) << c.source;
    EXPECT_EQ(std::vector<uint8_t>(out, out + c.units.size()), c.units) << c.source;
    EXPECT_EQ(SJIStoKXchar(nullptr, c.source), c.consumed);
  }
  EXPECT_EQ(SJIStoKXchar(out, nullptr), 0);

  const uint8_t* abc = text("ABC").place();
  const uint8_t* ab = text("AB").place();
  const uint8_t* abd = text("ABD").place();
  EXPECT_EQ(_msgGetSize(abc), 8);
  EXPECT_EQ(_msgGetLength(abc), 3);
  EXPECT_EQ(_msgGetSize(nullptr), 0);
  EXPECT_EQ(KXcharCmp(abc, abc), 0);
  EXPECT_EQ(KXcharCmp(abc, ab), 1);
  EXPECT_EQ(KXcharCmp(ab, abc), -1);
  EXPECT_EQ(KXcharCmp(abd, abc), 1);
  // Within fields of two and three units: a text ends at its field's end when no
  // terminator comes first.
  EXPECT_EQ(KXcharNCmp(abc, ab, 2), 0);
  EXPECT_EQ(KXcharNCmp(abc, ab, 3), 1);
  EXPECT_EQ(KXcharNCmp(abc, abd, 3), -1);
  EXPECT_EQ(KXcharNCmp(abd, abd, 8), 0);
  memset(out, 0xEE, sizeof out);
  KXcharLenCpy(out, abc, 1);
  EXPECT_EQ(out[0] | out[1], 0);
  EXPECT_EQ(out[2], 0xEE);
  KXcharLenCpy(out, abc, 3);
  EXPECT_EQ(msgtest::ascii(out), "AB");
  KXcharLenCpy(out, ab, 6);
  EXPECT_EQ(msgtest::ascii(out), "AB");
  EXPECT_EQ(out[10] | out[11], 0) << "the rest is cleared";
  KXcharCpy(out, abc);
  EXPECT_EQ(msgtest::ascii(out), "ABC");
}

// A file in a block of the engine heap, as the room loader leaves it: the block is the
// file's size rounded up to 32 bytes, which the tests' files already are.
uint8_t* in_heap(const std::vector<uint8_t>& b) {
  const u16 h = KXmemAlloc(u32(b.size()), 32);
  EXPECT_NE(h, 0);
  auto* p = static_cast<uint8_t*>(KXmemLock(h));
  memcpy(p, b.data(), b.size());
  return p;
}
std::vector<uint8_t> padded32(std::vector<uint8_t> b) {
  b.resize((b.size() + 31) & ~size_t(31));
  return b;
}

// Banks from the disc are checked against their block before they open: the head, the
// entry table and the start of every text must lie in it, or the bank is refused with a
// line; an open bank's text that runs to the block's end without its terminator is cut
// there, in copies and in measures alike.
TEST_F(Messages, ABankFromTheDiscIsReadOnlyWithinItsBlock) {
  const std::vector<uint8_t> good = padded32(gamedisc::message_bank({{1, gamedisc::units_of("AB")}}));
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    const char* line;
  } refused[] = {
      {"more entries than the block holds", [](std::vector<uint8_t>& b) { gamedisc::be16(b, 4, 40); },
       "its entries pass the end of its block"},
      {"a text past the block", [](std::vector<uint8_t>& b) { gamedisc::be32(b, 20, 0x1000); },
       "a text starts outside its block"},
      {"a text on the block's last byte",
       [](std::vector<uint8_t>& b) { gamedisc::be32(b, 20, uint32_t(b.size() - 1)); },
       "a text starts outside its block"},
  };
  for (const Case& c : refused) {
    std::vector<uint8_t> b = good;
    c.damage(b);
    const uint32_t lines = KXlogGetLineCount();
    EXPECT_EQ(KXmsgOpen(reinterpret_cast<MessageGroup*>(in_heap(b))), nullptr) << c.what;
    ASSERT_EQ(KXlogGetLineCount(), lines + 1) << c.what;
    EXPECT_NE(std::string(KXlogGetLine(lines)).find(c.line), std::string::npos) << KXlogGetLine(lines);
    EXPECT_EQ(_msgLookup(1, nullptr), nullptr) << c.what;
  }
  // A text of units to the block's end, with no terminator: after the 16-byte head and the
  // entry, 40 bytes hold "A" and 19 units of "Z".
  std::vector<uint8_t> cut(64, 0);
  gamedisc::be16(cut, 4, 1);
  gamedisc::be32(cut, 16, 1);
  gamedisc::be32(cut, 20, 24);
  gamedisc::be16(cut, 24, 'A');
  for (size_t at = 26; at < 64; at += 2) gamedisc::be16(cut, at, 'Z');
  uint8_t* bank = in_heap(cut);
  // What follows the block is not text of the bank.
  uint8_t* next = in_heap(std::vector<uint8_t>(64, 0x42));
  ASSERT_EQ(next, bank + 64);
  ASSERT_NE(KXmsgOpen(reinterpret_cast<MessageGroup*>(bank)), nullptr);
  uint8_t copy[128];
  ASSERT_NE(KXmsgGetText(copy, 64, 1), nullptr);
  EXPECT_EQ(msgtest::ascii(copy), "A" + std::string(19, 'Z'));
  EXPECT_EQ(KXmsgGetLength(1), 20);
  EXPECT_TRUE(kxtest::logged("[msg] message 00000001 runs past the end of its bank: cut there"));
  // Copies of the text itself end with a terminator of their own, not with the bytes
  // after the bank.
  const uint8_t* text = _msgLookup(1, nullptr);
  ASSERT_EQ(text, bank + 24);
  uint8_t whole[64], field[64];
  KXcharCpy(whole, text);
  KXcharLenCpy(field, text, 32);
  for (const uint8_t* c : {whole, field}) {
    EXPECT_EQ(c[40] | c[41], 0);
    EXPECT_EQ(c[38] << 8 | c[39], 'Z');
  }
  KXmsgClose(reinterpret_cast<MessageGroup*>(bank));
}

// A code's operand that would lie past its bank's end reads 0, not the bytes after the
// bank: a timed wait on the bank's last byte holds one step, not the 0x42 + 1 steps the
// next block's first byte would give; and the text, cut there, measures whole units.
TEST_F(Messages, AnOperandPastTheBanksEndReadsZeroAndTheCutTextsSizeHasWholeUnits) {
  // The one text is the wait alone, its escape and code the block's last three bytes.
  std::vector<uint8_t> b(32, 0);
  gamedisc::be16(b, 4, 1);
  gamedisc::be32(b, 16, 1);
  gamedisc::be32(b, 20, 29);
  b[29] = 0xFF;
  b[30] = 0xFF;
  b[31] = 0x09;
  uint8_t* bank = in_heap(b);
  uint8_t* next = in_heap(std::vector<uint8_t>(64, 0x42));
  ASSERT_EQ(next, bank + 32);
  ASSERT_NE(KXmsgOpen(reinterpret_cast<MessageGroup*>(bank)), nullptr);
  ASSERT_EQ(KXmsgExec(1, 0, 0), 0);
  int frames = 0;
  while (KXmsgIsCheck(1) != 0 && frames < 200) {
    frame(1);
    ++frames;
  }
  EXPECT_LT(frames, 10) << "the wait held for the byte after the bank";
  // Its size counts the whole units the bank holds and the terminator it lacks: the escape
  // and the terminator, not the code byte's half unit as well.
  EXPECT_EQ(_msgGetSize(_msgLookup(1, nullptr)), 4);
  KXmsgFree(1);
  KXmsgClose(reinterpret_cast<MessageGroup*>(bank));
}

// Measuring a ruby group scans ahead as the reveal does, with one key press: a second key
// wait in the group holds its place, and the scan ends there instead of for ever.
TEST_F(Messages, ARubyGroupWithTwoKeyWaitsIsMeasured) {
  Bytes ruby = code(0x04);
  ruby.u16('A');
  for (int i = 0; i < 2; ++i) ruby.data.insert(ruby.data.end(), {0xFF, 0xFF, 0x02});
  ruby.u16('B');
  const Bytes top = code(0x05), end = code(0x06);
  ruby.data.insert(ruby.data.end(), top.data.begin(), top.data.end());
  ruby.u16('x');
  ruby.data.insert(ruby.data.end(), end.data.begin(), end.data.end());
  open({{1, text("", ruby)}});
  uint8_t copy[64];
  ASSERT_NE(KXmsgGetText(copy, 32, key(1)), nullptr);
  EXPECT_EQ(expanded(copy), "ABx");
  EXPECT_GT(KXmsgGetLength(key(1)), 0);
}

// A copy holds whole controls only: where the next one (escape, code and operand) would
// pass the copy's room, the copy ends before it, not with a code whose operand is the
// terminator.
TEST_F(Messages, ACopyEndsBeforeAControlItHasNoRoomFor) {
  open({{1, text("ABC", code(0x07).u8(0).u16('D'))}});
  uint8_t copy[32];
  memset(copy, 0xEE, sizeof copy);
  ASSERT_NE(KXmsgGetText(copy, 5, key(1)), nullptr);
  EXPECT_EQ(std::vector<uint8_t>(copy, copy + 8), (std::vector<uint8_t>{0, 'A', 0, 'B', 0, 'C', 0, 0}));
  ASSERT_NE(KXmsgGetText(copy, 6, key(1)), nullptr);
  EXPECT_EQ(std::vector<uint8_t>(copy, copy + 12),
            (std::vector<uint8_t>{0, 'A', 0, 'B', 0, 'C', 0xFF, 0xFF, 0x07, 0, 0, 0}));
}

// The event log reads a stored text as the engine does: a control code is one byte after
// its mark, its arguments a byte each, and the letters after it are read from there, on
// whichever byte they start.
TEST_F(Messages, TheEventLogReadsTheLettersAfterACodeWhereTheEngineDoes) {
  open({{1, text("Is your name ", code(0x4D).u16('?'))},
        {2, text("AB", code(0x08).u8(1).u8(2).u8(3).u8(4).u16('C').u16('D'))},
        {3, text("E", code(0x09).u8(40).u16('F'))}});
  pc_event_log_game_register();
  const struct {
    uint32_t entry;
    const char* want;
  } cases[] = {{1, "Is your name ?"}, {2, "ABCD"}, {3, "EF"}};
  for (const auto& c : cases) {
    char out[64] = "x";
    pc_msg_text_utf8(key(c.entry), out, sizeof out);
    EXPECT_STREQ(out, c.want) << c.entry;
  }
}

// Fonts from the disc are checked whole before any of their banks opens: every record's
// head, glyph table and glyph pixels must lie in the file's block, and every record past
// the glyph table of the one before it, whose bank links its opening writes; a chain
// longer than a font holds is refused even where the file's size is not known.
TEST_F(Messages, AFontFromTheDiscIsCheckedWholeBeforeItOpens) {
  auto glyphs = [] {
    std::vector<Glyph> g = letters();
    g.resize(2);
    return g;
  };
  const std::vector<uint8_t> good = padded32(gamedisc::font_file({{3, 8, 10, glyphs()}, {4, 8, 10, glyphs()}}));
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    const char* line;
  } refused[] = {
      {"a glyph's pixels past the end", [](std::vector<uint8_t>& b) { b[24 + 8 + 7] = 0xF0; },
       "has a glyph's pixels past the end"},
      {"more glyphs than the file holds", [](std::vector<uint8_t>& b) { gamedisc::be16(b, 8, 400); },
       "has glyphs past the end"},
      {"the next record past the end", [](std::vector<uint8_t>& b) { gamedisc::be32(b, 4, 0x4000); },
       "starts past the end of its block"},
      // Opening the second record would write its bank's links over the first's head or
      // glyphs.
      {"the next record inside the bank's head", [](std::vector<uint8_t>& b) { gamedisc::be32(b, 4, 16); },
       "has the next record inside its glyph table"},
      {"the next record inside the glyph table", [](std::vector<uint8_t>& b) { gamedisc::be32(b, 4, 32); },
       "has the next record inside its glyph table"},
  };
  for (const Case& c : refused) {
    std::vector<uint8_t> b = good;
    c.damage(b);
    const uint32_t lines = KXlogGetLineCount();
    EXPECT_EQ(KXmsgFontOpen(in_heap(b)), nullptr) << c.what;
    ASSERT_GE(KXlogGetLineCount(), lines + 1) << c.what;
    EXPECT_TRUE(kxtest::logged(c.line)) << c.what;
    EXPECT_EQ(vask_font_has_glyph(3, 'A'), -1) << c.what << ": no bank of the font opened";
  }
  uint8_t* font = in_heap(good);
  EXPECT_EQ(KXmsgFontOpen(font), font);
  EXPECT_EQ(vask_font_has_glyph(4, 'B'), 1);
  KXmsgFontClose(font);
  // Seventy records, each one glyph, in memory outside the heap: too many for a font.
  std::vector<msgtest::FontRecord> many;
  for (uint16_t id = 10; id < 80; ++id) many.push_back({id, 8, 10, glyphs()});
  const uint32_t lines = KXlogGetLineCount();
  EXPECT_EQ(KXmsgFontOpen(msgtest::font_file(many)), nullptr);
  EXPECT_GE(KXlogGetLineCount(), lines + 1);
  EXPECT_TRUE(kxtest::logged("is one more than a font holds"));
  EXPECT_EQ(vask_font_has_glyph(10, 'A'), -1);
}

}  // namespace
