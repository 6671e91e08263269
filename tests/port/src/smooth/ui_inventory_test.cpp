// The inventory of 2D pieces fed draws frame by frame: one "new" line and one frame for a
// piece drawn three times in a frame, rectangles that key orthographic pieces only, places
// that a battle opens and closes, the kinds, the full table, and the switch's exact value.
#include <stdlib.h>

#include <string>

#include <gtest/gtest.h>

#include "pc_smooth.h"
#include "pc_ui_inventory.h"
#include "support/scoped_env.h"

namespace {

using pc_ui_inventory::Inventory;
using pc_ui_inventory::Piece;

// These sprites share texture 0x1234 and leave window, item and the other key values at zero, so
// two of them differ in the rectangle alone and count as the same piece.
VaskUi2DPiece UiSprite(int16_t x, int16_t y, int16_t w, int16_t h) {
  VaskUi2DPiece d = {};
  d.source = VASK_UI2D_SPRITE;
  d.texture = 0x1234;
  d.x = x;
  d.y = y;
  d.w = w;
  d.h = h;
  return d;
}

// What UiBattle reports to observe(). It keeps its value between tests, so a test that passes
// UiBattle sets it first.
uint32_t g_ui_battle = 0;
uint32_t UiBattle() { return g_ui_battle; }

size_t UiCount(const std::string& log, const std::string& what) {
  size_t n = 0;
  for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++n;
  return n;
}

TEST(UiInventory, OnePieceAFrameWithItsBoxAndOrthographicRectanglesAsKeys) {
  Inventory inv;
  ASSERT_TRUE(inv.start());
  g_ui_battle = 0;
  inv.room_entered(0x31);
  testing::internal::CaptureStderr();
  inv.observe(UiSprite(10, 10, 20, 20), 5, UiBattle);
  inv.observe(UiSprite(0, 40, 5, 5), 5, UiBattle);
  inv.observe(UiSprite(100, 0, 10, 100), 5, UiBattle);
  inv.observe(UiSprite(10, 10, 20, 20), 6, UiBattle);
  VaskUi2DPiece ortho = UiSprite(0, 0, 50, 50);
  ortho.source = VASK_UI2D_ORTHO;
  inv.observe(ortho, 6, UiBattle);
  ortho.x = 60;
  inv.observe(ortho, 6, UiBattle);
  // The sprites of both frames share one key in spite of their different rectangles, and the two
  // orthographic rectangles make one key each: 1 + 2 = 3.
  EXPECT_EQ(inv.pieces(), 3);
  inv.close_place(6);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(UiCount(log, "[ui2d] new "), 3u) << log;
  EXPECT_NE(log.find("[ui2d] place room=0x31 battle=0 f=5\n"), std::string::npos) << log;
  EXPECT_NE(log.find("[ui2d] new n=1 f=5 room=0x31 battle=0 src=sprite win=0x0 active=0 item=0 tex=0x00001234 "
                     "prim=0x0 crop=0,0 rect=10,10,20,20 rec=0 flags=0 caller=0x0\n"),
            std::string::npos)
      << log;
  // Frames are counted, not draws: four draws in frames 5 and 6 give 2. The box joins all the
  // sprite's rectangles: x from 0 to 100 + 10, y from 0 to 0 + 100.
  EXPECT_NE(log.find("[ui2d] end n=1 frames=2 active_frames=0 idle_frames=2 place_frames=2 bbox=0,0,110,100 last=6 "
                     "kind=code-drawn\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("[ui2d] place_end room=0x31 battle=0 frames=2 pieces=3 not_listed=0\n"), std::string::npos) << log;
}

// A piece's slot as its key's hash gives it: every value enters as a 64-bit number, so that
// an item of -1 is all ones.
uint32_t UiSlot(const VaskUi2DPiece& d) {
  // The values have to enter in a fixed order, source first, since each step mixes in the hash so
  // far. The rectangle takes no part, which suits the sprites this is used for.
  uint64_t h = d.source;
  const uint64_t values[] = {d.window,
                             d.texture,
                             d.primitive,
                             d.flags,
                             static_cast<uint64_t>(int64_t{d.item}),
                             uint64_t{uint16_t(d.cropX)} << 16 | uint16_t(d.cropY),
                             static_cast<uint64_t>(reinterpret_cast<uintptr_t>(d.caller))};
  for (uint64_t v : values) h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  return static_cast<uint32_t>((h ^ (h >> 32)) & 0x1FFF);
}

TEST(UiInventory, PiecesEndInTheOrderOfTheirSlotsAndANegativeItemHashesAsItsSixtyFourBits) {
  VaskUi2DPiece none = UiSprite(0, 0, 8, 8);
  none.item = -1;
  // A second piece whose slot lies on the other side of the first one's than it would if the
  // item were taken as 32 bits only.
  VaskUi2DPiece other = UiSprite(0, 0, 8, 8);
  VaskUi2DPiece as32 = none;
  bool found = false;
  for (uint32_t texture = 1; texture < 100000 && !found; ++texture) {
    other.texture = texture;
    const uint32_t a = UiSlot(none), b = UiSlot(other);
    uint64_t h = as32.source;
    // The same values in the same order as in UiSlot, but with the item -1 taken as 0xFFFFFFFF,
    // its upper 32 bits zero.
    const uint64_t values[] = {0, as32.texture, 0, 0, 0xFFFFFFFFull, 0, 0};
    for (uint64_t v : values) h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    const uint32_t a32 = static_cast<uint32_t>((h ^ (h >> 32)) & 0x1FFF);
    // Accepts a texture only when the two readings of -1 put the pieces in opposite orders, so
    // that the log can tell them apart. Equal slots are left out, as they give no order.
    found = a != b && a32 != b && (a < b) != (a32 < b);
  }
  ASSERT_TRUE(found);
  Inventory inv;
  ASSERT_TRUE(inv.start());
  g_ui_battle = 0;
  inv.room_entered(0x10);
  testing::internal::CaptureStderr();
  inv.observe(none, 1, UiBattle);
  inv.observe(other, 1, UiBattle);
  inv.close_place(1);
  const std::string log = testing::internal::GetCapturedStderr();
  const size_t first = log.find("[ui2d] end n=1 "), second = log.find("[ui2d] end n=2 ");
  ASSERT_NE(first, std::string::npos) << log;
  ASSERT_NE(second, std::string::npos) << log;
  // The numbers n follow the order of the draws, but the piece in the lower slot ends first, even
  // when it is n=2.
  EXPECT_EQ(first < second, UiSlot(none) < UiSlot(other)) << log;
}

TEST(UiInventory, ABattleOpensAPlaceOfItsOwnAndLeavingItAnother) {
  Inventory inv;
  ASSERT_TRUE(inv.start());
  g_ui_battle = 0;
  inv.room_entered(0x40);
  testing::internal::CaptureStderr();
  inv.observe(UiSprite(0, 0, 8, 8), 1, UiBattle);
  g_ui_battle = 3;
  inv.observe(UiSprite(0, 0, 8, 8), 2, UiBattle);
  inv.observe(UiSprite(0, 0, 8, 8), 2, UiBattle);  // asked once a frame
  g_ui_battle = 0;
  // Room and battle are those of the first place again, yet a new place opens and the same sprite
  // is listed anew as n=3.
  inv.observe(UiSprite(0, 0, 8, 8), 3, UiBattle);
  inv.exit_report(3);
  // A place counts the frames from its opening to its closing, both included: the first opens at 1
  // and is closed by the draw in frame 2, so it has 2 although its sprite was drawn in one.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "[ui2d] place room=0x40 battle=0 f=1\n"
            "[ui2d] new n=1 f=1 room=0x40 battle=0 src=sprite win=0x0 active=0 item=0 tex=0x00001234 prim=0x0 crop=0,0 "
            "rect=0,0,8,8 rec=0 flags=0 caller=0x0\n"
            "[ui2d] end n=1 frames=1 active_frames=0 idle_frames=1 place_frames=2 bbox=0,0,8,8 last=1 kind=code-drawn\n"
            "[ui2d] place_end room=0x40 battle=0 frames=2 pieces=1 not_listed=0\n"
            "[ui2d] place room=0x40 battle=3 f=2\n"
            "[ui2d] new n=2 f=2 room=0x40 battle=3 src=sprite win=0x0 active=0 item=0 tex=0x00001234 prim=0x0 crop=0,0 "
            "rect=0,0,8,8 rec=0 flags=0 caller=0x0\n"
            "[ui2d] end n=2 frames=1 active_frames=0 idle_frames=1 place_frames=2 bbox=0,0,8,8 last=2 kind=code-drawn\n"
            "[ui2d] place_end room=0x40 battle=3 frames=2 pieces=1 not_listed=0\n"
            "[ui2d] place room=0x40 battle=0 f=3\n"
            "[ui2d] new n=3 f=3 room=0x40 battle=0 src=sprite win=0x0 active=0 item=0 tex=0x00001234 prim=0x0 crop=0,0 "
            "rect=0,0,8,8 rec=0 flags=0 caller=0x0\n"
            "[ui2d] end n=3 frames=1 active_frames=0 idle_frames=1 place_frames=1 bbox=0,0,8,8 last=3 kind=code-drawn\n"
            "[ui2d] place_end room=0x40 battle=0 frames=1 pieces=1 not_listed=0\n"
            "[ui2d] off at exit, frame 3, 3 pieces listed in all\n");
}

TEST(UiInventory, KindsOfPieces) {
  struct Case {
    const char* name;
    uint32_t source, window, frames, active, idle, place;
    int16_t x0, y0, x1, y1;
    const char* want;
  };
  // Focus in 8 of 10 frames makes a window piece a menu, 2 of 10 does not. A sprite drawn in 90 of
  // the place's 100 frames, idle in all of them, is hud; one drawn in 10 is code-drawn. With a
  // window number, source 9 too gives a window.
  const Case cases[] = {
      {"full-screen sprite", VASK_UI2D_SPRITE, 0, 5, 0, 5, 100, 0, 0, 640, 480, "full-screen"},
      {"long ortho mostly idle", VASK_UI2D_ORTHO, 0, 80, 0, 60, 100, 0, 0, 10, 10, "hud"},
      {"short ortho", VASK_UI2D_ORTHO, 0, 30, 0, 30, 40, 0, 0, 10, 10, "code-drawn"},
      {"other source with a window", 9, 7, 10, 0, 0, 100, 0, 0, 10, 10, "window"},
      {"focused window sprite", VASK_UI2D_WINDOW, 7, 10, 8, 0, 100, 0, 0, 10, 10, "menu"},
      {"window sprite seldom focused", VASK_UI2D_WINDOW, 7, 10, 2, 0, 100, 0, 0, 10, 10, "window"},
      {"long sprite mostly idle", VASK_UI2D_SPRITE, 0, 90, 0, 90, 100, 0, 0, 10, 10, "hud"},
      {"long window sprite, busy", VASK_UI2D_WINDOW, 7, 90, 40, 10, 100, 0, 0, 10, 10, "window"},
      {"sprite drawn rarely", VASK_UI2D_SPRITE, 0, 10, 0, 10, 100, 0, 0, 10, 10, "code-drawn"},
  };
  for (const Case& c : cases) {
    Piece p;
    p.source = c.source;
    p.window = c.window;
    p.frames = c.frames;
    p.activeFrames = c.active;
    p.idleFrames = c.idle;
    p.x0 = c.x0;
    p.y0 = c.y0;
    p.x1 = c.x1;
    p.y1 = c.y1;
    EXPECT_STREQ(pc_ui_inventory::kind_of(p, c.place), c.want) << c.name;
  }
}

TEST(UiInventory, AFullTableCountsTheRestAndTheSwitchWantsExactlyOne) {
  Inventory inv;
  ASSERT_TRUE(inv.start());
  testing::internal::CaptureStderr();
  for (int i = 0; i < pc_ui_inventory::kFullPieces + 10; ++i) {
    VaskUi2DPiece d = UiSprite(0, 0, 1, 1);
    // Each item number makes a key of its own, so the table is offered ten more pieces than it
    // takes.
    d.item = i;
    inv.observe(d, 1, nullptr);
  }
  EXPECT_EQ(inv.pieces(), pc_ui_inventory::kFullPieces);
  inv.close_place(1);
  const std::string log = testing::internal::GetCapturedStderr();
  // The limit is written out as 6144, three quarters of the 8192 slots that UiSlot's 13 bits give,
  // so changing kFullPieces means changing this text too. The ten pieces beyond it are still
  // counted.
  EXPECT_NE(log.find("pieces=6144 not_listed=10\n"), std::string::npos);

  vasktest::ScopedEnv env;
  // A value that merely begins with 1, a word and an empty value must each leave the draw hook
  // null.
  for (const char* value : {"11", "true", ""}) {
    env.set("VASK_UI_INVENTORY", value);
    pc_ui_inventory_init();
    EXPECT_EQ(VaskHook_Ui2DDraw, nullptr) << value;
  }
}

}  // namespace
