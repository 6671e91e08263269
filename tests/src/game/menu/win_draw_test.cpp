#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "kx/kx_input.h"
#include "kx/kx_texture.h"
#include "menu/menu.h"
#include "menu/menu_data.h"
#include "menu/menu_draw.h"
#include "menu/win_msg.h"
#include "menu/win_sprite.h"
#include "menu/window.h"
#include "menu_fakes.h"
#include "vask/bridge/hooks.h"

using namespace menutest;

namespace {

std::vector<VaskUi2DPiece> g_pieces;

// An item's draw callback that draws a flat box at its item's corner.
void draw_box(WindowWork* w, WinSprite*) { windowDrawSprite2(0, 0, 40, 10, 0xFFFFFFFFu, w, 2, 0); }

// Menu 10: item 20 (a mirrored texture of half alpha, with a two-record cursor), item 21
// (a coloured rectangle of alpha 0), item 22 (a panel the size of the window, with a
// message). Menu 11: topmost, one texture. Menus 64, 80 and 268: message windows.
Tables sprite_tables() {
  Tables t;
  t.menus.resize(270);
  t.items.resize(31);
  t.sprites.resize(6);
  t.items[20] = {0x90, 255, 0, 0, -32, 16, 1, 3, 0, 0, 21};
  t.items[21] = {0x80, 0, 40, 0, 20, 10, 2, 0, 0, 0, 22};
  t.items[22] = {0x40, 255, 0, 20, 60, 8, 5, 0, 153, 0, 0};
  t.items[23] = {0xC0, 255, 0, 0, 16, 16, 1, 0, 0, 0, 0};
  t.items[24] = {0x40, 255, 30, 20, 40, 10, 0, 0, 0, fn_addr(reinterpret_cast<const void*>(&draw_box)), 0};
  t.items[30] = {0x40, 255, 20, 300, 600, 100, 0, 0, 0, fn_addr(reinterpret_cast<const void*>(&winMsgDraw)), 0};
  t.sprites[1] = {0x1000, 0, 0, 128, 0, 0, 32, 16, 0x1234, 0};
  t.sprites[2] = {0x2000, 0, 0, 255, 255, 0, 128, 0, 0x10002, 0};
  t.sprites[3] = {0x1000, -4, 2, 255, 32, 0, 8, 8, 0x1234, 4};
  t.sprites[4] = {0x9000, 10, 0, 255, 40, 0, 8, 8, 0x1234, 0};
  t.sprites[5] = {0x6000, 0, 0, 255, 0, 0, 0, 0, 0x10001, 0};
  t.menus[10] = {0, uint8_t(1 << 5 | 1 << 2), 0, 0, 20, 100, 50, 0, 0, 0, 0};
  t.menus[12] = {0, uint8_t(1 << 5 | 1 << 2), 0, 0, 24, 100, 50, 0, 0, 0, 0};
  t.menus[11] = {0x10, uint8_t(1 << 5 | 1 << 2), 0, 0, 23, 0, 0, 0, 0, 0, 0};
  // Menu 13 names item 0, an empty row whose next is itself: its chain runs to its bound.
  t.menus[13] = {0, uint8_t(1 << 5 | 1 << 2), 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // Menu 14's one item is selectable and its own next.
  t.items[25] = {0x80, 255, 0, 0, 8, 8, 0, 0, 0, 0, 25};
  t.menus[14] = {0, uint8_t(1 << 5 | 1 << 2), 0, 0, 25, 0, 0, 0, 0, 0, 0};
  const uint32_t tick = fn_addr(reinterpret_cast<const void*>(&winMsgCtrl));
  const uint32_t button = fn_addr(reinterpret_cast<const void*>(&winMsgButton));
  for (int id : {64, 80, 268}) t.menus[id] = {0, uint8_t(4 << 2), 0, 0, 30, 0, 0, 0, button, tick, 0};
  t.seq.resize(43);  // every slide of the message windows is a lone end command
  return t;
}

class WinDraw : public kxtest::EngineHeap {
 protected:
  void SetUp() override {
    EngineHeap::SetUp();
    memset(_inputPads, 0, sizeof _inputPads);
    menu_fakes() = MenuFakes{};
    menu_fakes().msgRect = 0x00500010;  // 80 wide, 16 high
    winMsgKind = 255;
    _winMsgOpenErrWin = 0;
    g_pieces.clear();
    sprite_tables().install();
    menuInit(24);
  }
  void TearDown() override {
    VaskHook_Ui2DDraw = nullptr;
    pc_win_sprite_stand_in = nullptr;
    _menu_data = _menu_item = _menu_sprite = _menu_seq = menu_se = 0;
    _menu_data_number = _menu_item_number = _menu_sprite_number = _menu_seq_number = menu_se_number = 0;
    EngineHeap::TearDown();
  }
  static std::vector<WinSprite*> list(uint32_t head) {
    std::vector<WinSprite*> out;
    for (uint32_t a = head; a != 0; a = reinterpret_cast<WinSprite*>(uintptr_t(a))->next)
      out.push_back(reinterpret_cast<WinSprite*>(uintptr_t(a)));
    return out;
  }
};

TEST_F(WinDraw, ItemAndCursorSpritesComeFromTheRecords) {
  WindowWork* w = windowOpen(nullptr, 10, -1, 0, 0, nullptr);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->itemCount, 2);
  const auto items = list(w->itemSprites);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0]->itemId, 20);
  EXPECT_EQ(items[0]->drawFlags, 0x01);
  EXPECT_EQ(items[0]->textureId, 0x1234u);
  EXPECT_EQ(items[0]->color[3], 128) << "item alpha x record alpha / 255";
  EXPECT_EQ(items[0]->kind, 1);
  EXPECT_EQ(items[0]->width, -32);
  EXPECT_EQ(items[1]->drawFlags, 0x02);
  EXPECT_EQ(items[1]->primitive, 0x10002u);
  EXPECT_EQ(items[1]->color[3], 0);
  // The whole-window box: items reach x 60 and y 28, the message 80 x 16 from (0, 20).
  EXPECT_EQ(items[2]->width, 80);
  EXPECT_EQ(items[2]->height, 36);
  EXPECT_EQ(items[2]->drawArg, 153u);
  const auto cursor = list(w->cursorSprites);
  ASSERT_EQ(cursor.size(), 2u) << "the chain ends at the record with bit 15";
  EXPECT_EQ(cursor[0]->x, -4);
  EXPECT_EQ(cursor[0]->y, 2);
  EXPECT_EQ(cursor[1]->x, 10);
  EXPECT_EQ(cursor[0]->itemId, 20);
  EXPECT_EQ(cursor[0]->width, 8);
  EXPECT_EQ(cursor[0]->cropX, 32);

  // With the pool spent a window still opens, without item sprites.
  uint32_t hog = 0;
  while (winSpriteAdd(&hog) != nullptr) {
  }
  WindowWork* bare = windowOpen(nullptr, 11, -1, 0, 0, nullptr);
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->itemSprites, 0u);
  EXPECT_EQ(_windowCreateItemSprite(bare), 1);
  EXPECT_TRUE(kxtest::logged("[window] winSpriteAdd"));
  EXPECT_EQ(list(w->itemSprites).size(), 3u) << "the other window keeps its own";
}

// A window with more items than free nodes opens without item sprites and says the pool
// ran out, once, and the pool is as it was; a window whose items just fit has them all.
// Under VASK_CURSOR_LOG (read once) the cursor's making is told with its item and nodes as
// pointers, and the drawing of the watched items is told once for what it is drawn with.
TEST_F(WinDraw, TheCursorAndSpriteDrawLinesTellWhatTheyAreMadeAndDrawnWith) {
  const auto run = [] {
    setenv("VASK_CURSOR_LOG", "1", 1);
    testing::internal::CaptureStdout();
    WindowWork* w = windowOpen(nullptr, 10, -1, 0, 0, nullptr);
    WinSprite* s = w != nullptr ? reinterpret_cast<WinSprite*>(uintptr_t(w->itemSprites)) : nullptr;
    if (s != nullptr) {
      s->itemId = 1580;
      winSpriteDraw(w, s);
      winSpriteDraw(w, s);  // unchanged: not told again
    }
    const std::string out = testing::internal::GetCapturedStdout();
    const auto count = [&out](const std::string& what) {
      size_t n = 0;
      for (size_t at = out.find(what); at != std::string::npos; at = out.find(what, at + 1)) ++n;
      return n;
    };
    const bool cursor =
        count("\n[cursor] window 0xA cursor 0,0 item 0x") + (out.rfind("[cursor] window 0xA", 0) == 0) == 1;
    const bool nodes = count("[cursor]   sprite type 1 seq 0 off -4,2 unk_10 0x00001234 last 0 -> work 0x") == 1;
    const bool drawn = count("[spritedraw] item 1580 rgba ffffff80 ctx ffffffff drawFlags 1 kind 1 tex 00001234") == 1;
    fprintf(stderr, "%s\n", cursor && nodes && drawn ? "told" : out.c_str());
    fflush(stderr);
    _exit(0);
  };
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(run(), testing::ExitedWithCode(0), "told");
}

TEST_F(WinDraw, AWindowWithMoreItemsThanFreeNodesHasNoneAndLeavesThePoolAsItWas) {
  WindowWork* looped = windowOpen(nullptr, 13, -1, 0, 0, nullptr);
  ASSERT_NE(looped, nullptr);
  EXPECT_EQ(looped->itemSprites, 0u);
  EXPECT_EQ(looped->cursorSprites, 0u);
  EXPECT_EQ(looped->itemCount, 0);
  // A selectable item that is its own next counts at every visit, to the chain's bound.
  WindowWork* selectable = windowOpen(nullptr, 14, -1, 0, 0, nullptr);
  ASSERT_NE(selectable, nullptr);
  EXPECT_EQ(selectable->itemCount, 255);
  EXPECT_EQ(selectable->itemSprites, 0u);
  windowCloseMain(selectable);
  auto pool_lines = [] {
    const auto lines = kxtest::log_lines();
    return std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
      return l.find("[window] winSpriteAdd: all 360 sprites in use") != std::string::npos;
    });
  };
  EXPECT_EQ(pool_lines(), 2);
  uint32_t probe = 0;
  WinSprite* first = winSpriteAdd(&probe);
  winSpriteRelease(&probe);
  WindowWork* w = windowOpen(nullptr, 10, -1, 0, 0, nullptr);
  ASSERT_NE(w, nullptr);
  const auto items = list(w->itemSprites);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0], first) << "the looped window gave back every node it took";
  EXPECT_EQ(items[1], first + 1);

  // Three nodes left: menu 10's three items just fit, its cursor's two do not.
  windowCloseMain(w);
  uint32_t hog = 0;
  for (int i = 0; i < WIN_SPRITE_POOL_SIZE - 3; ++i) ASSERT_NE(winSpriteAdd(&hog), nullptr) << i;
  WindowWork* again = windowOpen(nullptr, 10, -1, 0, 0, nullptr);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(list(again->itemSprites).size(), 3u);
  EXPECT_EQ(again->cursorSprites, 0u);
  EXPECT_EQ(pool_lines(), 3) << "the cursor's first sprite found the pool spent";
}

TEST_F(WinDraw, SpritesDrawMirroredModulatedAndNothingAtAlphaZero) {
  alignas(32) static KXtextureHandle tex;
  memset(&tex, 0, sizeof tex);
  tex.width = 64;
  tex.height = 64;
  pc_win_sprite_stand_in = &tex;
  VaskHook_Ui2DDraw = [](const VaskUi2DPiece* p) { g_pieces.push_back(*p); };
  WindowWork* w = windowOpen(nullptr, 10, -1, 0, 0, nullptr);
  w->color[0] = 128;
  menu_fakes().clear();
  frame();
  // Item 20, then the panel (rectangle and outline), then the two cursor quads.
  std::vector<uint8_t> prims;
  for (const DrawnPrim& p : menu_fakes().prims) prims.push_back(p.primitive);
  EXPECT_EQ(prims, (std::vector<uint8_t>{6, 7, 2, 6, 6}));
  const DrawnPrim& quad = menu_fakes().prims[0];
  ASSERT_EQ(quad.st.size(), 8u);
  EXPECT_FLOAT_EQ(quad.st[0], 0.5f) << "mirrored: the left edge samples the crop's right side";
  EXPECT_FLOAT_EQ(quad.st[2], 0.0f);
  EXPECT_FLOAT_EQ(quad.xy[0], 0.0f);
  EXPECT_FLOAT_EQ(quad.xy[2], 32.0f) << "in the same 32-pixel box";
  EXPECT_EQ(quad.rgba[0], 128) << "the window colour modulates the sprite";
  EXPECT_EQ(quad.rgba[3], 128);
  EXPECT_EQ(menu_fakes().count("print 153"), 1);
  std::vector<int32_t> sprites;
  for (const VaskUi2DPiece& p : g_pieces) {
    if (p.source == VASK_UI2D_SPRITE) sprites.push_back(p.item);
  }
  EXPECT_EQ(sprites, (std::vector<int32_t>{20, 22, 20, 20})) << "item 21 (alpha 0) is not reported";
  ASSERT_FALSE(g_pieces.empty());
  EXPECT_EQ(g_pieces[0].source, uint32_t(VASK_UI2D_WINDOW));
  EXPECT_EQ(g_pieces[0].x, 100);
}

// A textured sprite turns texture coordinate 0 and vertex colours on and lighting off for
// its quad, whatever the screen drew before it: a fade's quad leaves texturing off.
TEST_F(WinDraw, ATexturedSpriteDrawsItsTextureWhateverWasDrawnBefore) {
  alignas(32) static KXtextureHandle tex;
  memset(&tex, 0, sizeof tex);
  tex.width = 64;
  tex.height = 64;
  pc_win_sprite_stand_in = &tex;
  windowOpen(nullptr, 10, -1, 0, 0, nullptr);
  menu_fakes().clear();
  menu_fakes().flags = 0x4;
  frame();
  ASSERT_FALSE(menu_fakes().prims.empty());
  const DrawnPrim& quad = menu_fakes().prims[0];
  EXPECT_EQ(quad.texture, &tex);
  EXPECT_EQ(quad.flags & 0x7u, 0x3u) << std::hex << quad.flags;
}

// A flat box (the tinted primitive) turns vertex colours on and texturing and lighting off,
// whatever the screen drew before it: after a lit model the box had no colour channel and
// drew nothing (the battle's HP bars).
TEST_F(WinDraw, AFlatBoxDrawsItsColourAfterALitModel) {
  windowOpen(nullptr, 10, -1, 0, 0, nullptr);
  WindowWork* w = windowSearchID(10);
  ASSERT_NE(w, nullptr);
  menu_fakes().clear();
  menu_fakes().flags = 0x6;
  windowDrawSprite2(0, 0, 40, 10, 0xFFFFFFFFu, w, 2, 0);
  ASSERT_EQ(menu_fakes().prims.size(), 1u);
  const DrawnPrim& box = menu_fakes().prims[0];
  EXPECT_EQ(box.primitive, 7);
  EXPECT_EQ(box.flags & 0x7u, 0x1u) << std::hex << box.flags;
  EXPECT_EQ(box.rgba[0], 255);
  EXPECT_EQ(box.rgba[1], 0);
  EXPECT_EQ(box.rgba[2], 128);
}

// What an item's draw callback draws stands at the item's place: the view is set at the
// item's corner for the callback and back at the window's after it.
TEST_F(WinDraw, AnItemsCallbackDrawsAtItsItemsPlace) {
  windowOpen(nullptr, 12, -1, 0, 0, nullptr);
  frame();
  menu_fakes().clear();
  frame();
  const auto& e = menu_fakes().events;
  const auto box = std::find(e.begin(), e.end(), "prim");
  ASSERT_NE(box, e.end());
  std::string before, after;
  for (auto it = e.begin(); it != box; ++it)
    if (it->rfind("env ", 0) == 0) before = *it;
  for (auto it = box; it != e.end() && after.empty(); ++it)
    if (it->rfind("env ", 0) == 0) after = *it;
  EXPECT_EQ(before, "env 130,70");
  EXPECT_EQ(after, "env 100,50");
}

TEST_F(WinDraw, WindowsOfPriority80AndAboveDrawOverTheFade) {
  frame();
  EXPECT_EQ(menu_fakes().count("fade"), 1) << "with no window the fade is drawn once";
  windowOpen(nullptr, 11, -1, 0, 0, nullptr);  // topmost
  windowOpen(nullptr, 10, -1, 0, 0, nullptr);
  menu_fakes().clear();
  frame();
  const auto& e = menu_fakes().events;
  std::vector<std::string> seq;
  for (const std::string& x : e) {
    if (x == "prim" || x == "fade") seq.push_back(x);
  }
  ASSERT_EQ(menu_fakes().count("fade"), 1);
  // Window 10 (four quads and a panel of two) under the fade, window 11 (one quad) above.
  const std::vector<std::string> expected = {"prim", "prim", "prim", "prim", "prim", "fade", "prim"};
  EXPECT_EQ(seq, expected);
}

// The battle's message box grows up from its item's bottom edge and its rounded background
// is drawn there, under the view set at the box, where the message's text starts too: not at
// the item's top, where the view stood for the item's callback.
TEST_F(WinDraw, AMessageWindowsRoundedBoxStandsBehindItsText) {
  winMsgOpenFight(291, 0, 0);
  frame();
  frame();
  WindowWork* battle = windowSearchID(80);
  ASSERT_NE(battle, nullptr);
  ASSERT_EQ(battle->phase, 2);
  menu_fakes().clear();
  frame();
  const auto& e = menu_fakes().events;
  const auto box = std::find(e.begin(), e.end(), "prim");
  const auto text = std::find(e.begin(), e.end(), "draw message 291");
  ASSERT_NE(box, e.end());
  ASSERT_NE(text, e.end());
  EXPECT_LT(box, text) << "the box under the text";
  std::string view;
  for (auto it = e.begin(); it != box; ++it)
    if (it->rfind("env ", 0) == 0) view = *it;
  // The item's box at (20, 300), 100 high; the measured message 16 high.
  EXPECT_EQ(view, "env 20,380");
}

TEST_F(WinDraw, MessageWindowsOfOneKindAtATimeBesideTheErrorWindow) {
  EXPECT_EQ(winMsgOpenField(100, 0, 0), 0u);
  WindowWork* field = windowSearchID(64);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(winMsgKind, 3);
  frame();
  frame();
  ASSERT_EQ(field->phase, 2);
  EXPECT_EQ(menu_fakes().count("exec 100 0 0"), 1);
  EXPECT_EQ(winMsgCheck(), 1);
  EXPECT_GE(menu_fakes().count("draw message 100"), 1);
  menu_fakes().msgRunning = 0;
  frame();
  EXPECT_EQ(winMsgCheck(), 0) << "read through";
  menu_fakes().msgRunning = 1;

  testing::internal::CaptureStdout();
  winMsgOpenFight(0x12345, 0, 0);
  const std::string odd = testing::internal::GetCapturedStdout();
  // The caller's address prints as a pointer.
  EXPECT_NE(odd.find("[bmsg] odd message id 0x00012345 from 0x"), std::string::npos) << odd;
  EXPECT_EQ(field->closeFlag, 1) << "the field window closes";
  WindowWork* battle = windowSearchID(80);
  ASSERT_NE(battle, nullptr);
  EXPECT_EQ(winMsgKind, 4);
  EXPECT_EQ(winMsgCheck(), 1) << "the battle window now";
  EXPECT_EQ(reinterpret_cast<WinMsgWork*>(battle->freeWork)->width, 80) << "menu 80 measures its message";

  EXPECT_EQ(winMsgOpen(12, 5, 0, 0), 0u);
  EXPECT_EQ(winMsgKind, 4);

  for (int i = 0; i < 4; ++i) frame();
  EXPECT_EQ(menuIsCheck(64), 0u) << "freed after its slide-out";
  winMsgOpenError(7, 1, 0);
  ASSERT_NE(windowSearchID(268), nullptr);
  winMsgClose(0);
  EXPECT_EQ(battle->closeFlag, 0) << "closing does nothing while the error window is up";
  winMsgOpenField(8, 0, 0);
  EXPECT_NE(windowSearchID(64), nullptr);
  EXPECT_EQ(battle->closeFlag, 0);
  winMsgCloseError(0);
  EXPECT_EQ(windowSearchID(268)->closeFlag, 1);
  EXPECT_EQ(_winMsgOpenErrWin, 0);
}

// Both level-up panels start their stats text in mode 1; the battle's opens menu 81, the
// field's menu 263, each with a copy of the caller's stats record as its key.
TEST_F(WinDraw, TheLevelUpPanelsOpenInMode1) {
  struct Case {
    const char* what;
    void (*open)(void*, u32);
    s32 menu;
    u8 kind;
  } cases[] = {
      {"battle", winMsgOpenLevelUpStatus, 81, 5},
      {"field", winMsgOpenLevelUpFiledStatus, 263, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint8_t stats[14] = {1, 0, 0, 3, 0, 4};
    c.open(stats, 0);
    WindowWork* w = windowSearchID(c.menu);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(winMsgKind, c.kind);
    EXPECT_EQ(w->params[1], 1u) << "mode";
    EXPECT_EQ(w->params[2], 0u) << "talk sound";
    ASSERT_NE(w->params[0], 0u);
    EXPECT_EQ(memcmp(reinterpret_cast<const void*>(uintptr_t(w->params[0])), stats, sizeof stats), 0);
    winMsgCloseLevelUpStatus(0);
    EXPECT_EQ(winMsgKind, 255);
    for (int i = 0; i < 4; ++i) frame();
  }
}

}  // namespace

namespace {

// The decorated frame: the gradient 10 pixels around the box, alpha scaled by 242/255, and
// a faint white line every 4 pixels down it (scaled by 56/255). The glint draws nothing
// without its textures.
TEST_F(WinDraw, ARecordDrawnOutsideAListIsTaggedForFrameSmoothing) {
  WindowWork* w = windowOpen(nullptr, 10, -1, 0, 0, nullptr);
  ASSERT_NE(w, nullptr);
  const uint32_t window = uint32_t(reinterpret_cast<uintptr_t>(w));
  struct Case {
    WindowWork* window;
    uint16_t sprite;
    uint32_t taggedWindow;
  };
  const Case cases[] = {{w, 1, window}, {nullptr, 3, 0}};
  for (const Case& c : cases) {
    menu_fakes().clear();
    windowDrawSprite2(5, 6, 32, 16, 0xFFFFFFFFu, c.window, c.sprite, 0);
    ASSERT_EQ(menu_fakes().prims.size(), 1u) << c.sprite;
    ASSERT_EQ(menu_fakes().tags.size(), 2u) << c.sprite;
    const Drawn2DTag& open = menu_fakes().tags[0];
    EXPECT_EQ(open.kind, 0x40000 | c.sprite);
    EXPECT_EQ(open.variant, 0u);
    EXPECT_EQ(open.id, c.taggedWindow) << "the caller's window, not the neutral one";
    EXPECT_EQ(open.value, 0.0f);
    EXPECT_EQ(open.primsBefore, 0u);
    const Drawn2DTag& end = menu_fakes().tags[1];
    EXPECT_EQ(std::vector<uint32_t>({uint32_t(end.kind), end.variant, end.id}), (std::vector<uint32_t>{0, 0, 0}));
    EXPECT_EQ(end.primsBefore, 1u) << "the tag closes after the quad";
  }
  menu_fakes().clear();
  windowDrawSprite(0, 0, w, 0, 0);
  EXPECT_TRUE(menu_fakes().tags.empty()) << "sprite 0 draws nothing";
}

TEST_F(WinDraw, TheDecoratedFrameAndTheGlintWithoutTextures) {
  menu_fakes().prims.clear();
  fn_8001E644(100, 50, 60, 30, 128);
  ASSERT_GE(menu_fakes().prims.size(), 2u);
  const DrawnPrim& quad = menu_fakes().prims[0];
  EXPECT_EQ(quad.primitive, 6u);
  EXPECT_EQ(quad.xy, (std::vector<float>{90, 40, 170, 40, 170, 90, 90, 90}));
  EXPECT_EQ(std::vector<int>(quad.rgba, quad.rgba + 4), (std::vector<int>{0x21, 0x3A, 0x44, 121}));
  const DrawnPrim& lines = menu_fakes().prims[1];
  EXPECT_EQ(lines.primitive, 1u);
  ASSERT_EQ(lines.xy.size(), 13u * 4u);  // 50 pixels: a line at 0, 4, ... 48
  EXPECT_EQ(lines.xy[lines.xy.size() - 1], 88.0f);
  EXPECT_EQ(lines.rgba[3], 28u);

  menu_fakes().prims.clear();
  WinSprite sprite{};
  sprite.width = 16, sprite.height = 8;
  fn_8001DACC(nullptr, &sprite, 0.25f);
  EXPECT_TRUE(menu_fakes().prims.empty());
}

// The draw layer sizes a primitive's room on the device from gfxBegin: more vertices than
// begun write past it. A two-corner rectangle (kind 7) begins its corners, which the layer
// turns into four vertices each pair.
// The menus' vertices carry a position, a colour and the one texture coordinate their
// stages sample: a second and third coordinate that no stage reads leave the device
// drawing nothing of the windows' frames, pictures and cursors.
TEST_F(WinDraw, TheMenusVerticesCarryOneTextureCoordinate) {
  menuVtxDesc = nullptr;
  menu_fakes().descAttrs.clear();
  menuDrawBuildVtxDesc();
  ASSERT_NE(menuVtxDesc, nullptr);
  using Attr = std::pair<uint32_t, uint32_t>;
  EXPECT_EQ(menu_fakes().descAttrs, (std::vector<Attr>{{1, 0}, {4, 6}, {6, 8}}));  // x, y; RGBA; s, t
}

TEST_F(WinDraw, TheFilledRectangleBeginsTheTwoCornersItSends) {
  const uint8_t rgba[4] = {10, 20, 30, 40};
  menu_fakes().prims.clear();
  menuDrawRectOutline(3, 4, 10, 20, rgba);
  ASSERT_EQ(menu_fakes().prims.size(), 1u);
  const DrawnPrim& rect = menu_fakes().prims[0];
  EXPECT_EQ(rect.primitive, 7u);
  EXPECT_EQ(rect.begun, 2u);
  EXPECT_EQ(rect.xy, (std::vector<float>{3, 4, 13, 24}));
  EXPECT_EQ(std::vector<int>(rect.rgba, rect.rgba + 4), (std::vector<int>{10, 20, 30, 40}));
}

TEST_F(WinDraw, EveryDrawingHelperBeginsAsManyVerticesAsItSends) {
  static const uint8_t kTop[4] = {1, 2, 3, 255}, kBottom[4] = {4, 5, 6, 255};
  static int texture = 0;
  struct Case {
    const char* what;
    void (*draw)();
  } const cases[] = {
      {"filled rectangle", [] { menuDrawRectOutline(0, 0, 8, 8, kTop); }},
      {"panel", [] { windowDrawPanel(20, 10, 60, 30); }},
      {"triangle", [] { menuDrawRect(0, 0, 10, 0, 5, 8); }},
      {"gradient", [] { menuDrawGradient(0, 0, 40, 20, kTop, kBottom); }},
      {"scan lines", [] { menuDrawScanLines(40, 21, 128); }},
      {"decorated frame", [] { fn_8001E644(100, 50, 60, 30, 128); }},
      {"message background", [] { msgWinDrawBackground(10, 10, 100, 40, 200, 1); }},
      {"model picture", [] { menuDrawModelPicture(reinterpret_cast<KXtextureHandle*>(&texture), 64, 48); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    menu_fakes().prims.clear();
    c.draw();
    ASSERT_FALSE(menu_fakes().prims.empty());
    for (const DrawnPrim& p : menu_fakes().prims) {
      EXPECT_EQ(size_t(p.begun), p.xy.size() / 2) << "primitive kind " << int(p.primitive);
    }
  }
}

TEST_F(WinDraw, DecorationItemsTurnDrawLinesOrAGradientOnlyWhileFullyOpaque) {
  WindowWork window{};
  memset(window.color, 255, 4);
  WinSprite sprite{};
  memset(sprite.color, 255, 4);
  sprite.width = 30, sprite.height = 10;
  const float degree = 3.14159265358979f / 180.0f;

  // The rings turn a degree a call and wrap at a whole turn.
  for (int16_t id : {105, 106, 118, 119}) {
    sprite.itemId = id;
    sprite.rotation = 0.0f;
    fn_80105634(&window, &sprite);
    EXPECT_FLOAT_EQ(sprite.rotation, degree) << id;
  }
  sprite.rotation = 2.0f * 3.14159265358979f - degree * 0.5f;
  fn_80105634(&window, &sprite);
  EXPECT_NEAR(sprite.rotation, degree * 0.5f, 1e-5f);

  struct Case {
    uint8_t windowAlpha, spriteAlpha;
    uint8_t lineAlpha, gradientAlpha;
  };
  for (const Case c : {Case{255, 255, 56, 0xF2}, Case{254, 255, 0, 0}, Case{255, 128, 0, 0}}) {
    SCOPED_TRACE(int(c.windowAlpha) * 1000 + c.spriteAlpha);
    window.color[3] = c.windowAlpha;
    sprite.color[3] = c.spriteAlpha;
    for (int16_t id : {107, 120, 131}) {
      menu_fakes().prims.clear();
      sprite.itemId = id;
      fn_80105634(&window, &sprite);
      ASSERT_EQ(menu_fakes().prims.size(), 1u) << id;
      const DrawnPrim& lines = menu_fakes().prims[0];
      EXPECT_EQ(lines.primitive, 1u);
      EXPECT_EQ(lines.xy, (std::vector<float>{0, 0, 30, 0, 0, 4, 30, 4, 0, 8, 30, 8})) << "10 high: lines at 0, 4, 8";
      EXPECT_EQ(std::vector<int>(lines.rgba, lines.rgba + 4), (std::vector<int>{255, 255, 255, c.lineAlpha}));
    }
    for (int16_t id : {104, 117, 130}) {
      menu_fakes().prims.clear();
      menu_fakes().scissors.clear();
      sprite.itemId = id;
      fn_80105634(&window, &sprite);
      ASSERT_EQ(menu_fakes().prims.size(), 1u) << id;
      const DrawnPrim& quad = menu_fakes().prims[0];
      EXPECT_EQ(quad.primitive, 6u);
      EXPECT_EQ(quad.xy, (std::vector<float>{0, 0, 30, 0, 30, 10, 0, 10}));
      EXPECT_EQ(std::vector<int>(quad.rgba, quad.rgba + 4), (std::vector<int>{0x21, 0x3A, 0x44, c.gradientAlpha}));
      EXPECT_EQ(menu_fakes().scissors, (std::vector<std::vector<uint16_t>>{{0, 0, 639, 479}})) << "the scissor reset";
    }
  }
  // Other items of the range draw nothing and keep their angle.
  menu_fakes().prims.clear();
  window.color[3] = sprite.color[3] = 255;
  sprite.itemId = 108;
  sprite.rotation = 1.0f;
  fn_80105634(&window, &sprite);
  EXPECT_TRUE(menu_fakes().prims.empty());
  EXPECT_EQ(sprite.rotation, 1.0f);
}

}  // namespace
