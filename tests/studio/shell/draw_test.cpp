/*
 * Runs the drawing helpers on a canvas that writes each call down as a line of text, then compares
 * those lines, so no graphics device is needed. The canvas also keeps the SVG texts it was given,
 * by key, which shows what was cached. Helpers that draw for a page take a PageLook with the
 * palette, the resource folder, the hovered id and the list that collects clickable areas.
 * Recorded calls pile up in order, so a test clears them before checking the next helper from
 * index 0.
 */
#include "studio/draw.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/studio_recording_canvas.h"
#include "support/temp_folder.h"

using namespace studio;
using vask_test::RecordingCanvas;

// A face is sized in whole multiples of 42 device pixels and centred on its box. At scale 1.5 a
// box of 100 is 150 pixels, which becomes 4 cells or 168 pixels, so 112 units, starting at (100 -
// 112) / 2 = -6. The corner radius is a fifth of the drawn size. A box of 20 is smaller than one
// cell and is filled as it is, although mug_size answers 42 for it.
TEST(StudioDraw, MugShotsAtWholeMultiplesOfTheirCells) {
  struct Case {
    float scale, x, y, box;
    const char* call;
  } cases[] = {
      {1, 10.3f, 5, 42, "picture 42x42 10 5 42 r8.4 o1"},
      {1, 0, 0, 20, "picture 42x42 0 0 20 r4 o1"},
      {1.5f, 0, 0, 100, "picture 42x42 -6 -6 112 r22.4 o1"},
      {2, 1, 1, 84, "picture 42x42 1 1 84 r16.8 o1"},
  };
  for (const Case& c : cases) {
    RecordingCanvas canvas(c.scale);
    vask_test::RecordingBitmap face(42, 42);
    draw_mug(canvas, &face, c.x, c.y, c.box);
    ASSERT_EQ(canvas.calls.size(), 1u);
    EXPECT_EQ(canvas.calls[0], c.call);
  }
  EXPECT_FLOAT_EQ(mug_size(20, 1), 42);
  EXPECT_FLOAT_EQ(mug_size(100, 1.5f), 112);
  RecordingCanvas canvas;
  // A face that isn't there draws nothing at all, not even a placeholder.
  draw_mug(canvas, nullptr, 0, 0, 42);
  EXPECT_TRUE(canvas.calls.empty());
}

// The four kinds record 1, 2, 2 and 2 calls, hence seven. Each symbol is centred on (50,50), and
// kind 5 mirrors kind 2 about x = 50: the bar at 45 to 46.8 moves to 53.2 to 55, and the
// triangle's 54.5 becomes 45.5.
TEST(StudioDraw, MediaSymbols) {
  RecordingCanvas canvas;
  const Colour c{1, 0, 0, 1};
  media_symbol(canvas, 0, 50, 50, 10, c);
  media_symbol(canvas, 1, 50, 50, 10, c);
  media_symbol(canvas, 2, 50, 50, 10, c);
  media_symbol(canvas, 5, 50, 50, 10, c);
  ASSERT_EQ(canvas.calls.size(), 7u);
  EXPECT_EQ(canvas.calls[0], "polygon 3 (46,45) (55,50) (46,55) #ff0000ff");
  EXPECT_EQ(canvas.calls[1], "fill 46 45 2.8 10 #ff0000ff");
  EXPECT_EQ(canvas.calls[2], "fill 51.2 45 2.8 10 #ff0000ff");
  EXPECT_EQ(canvas.calls[3], "fill 45 45 1.8 10 #ff0000ff");
  EXPECT_EQ(canvas.calls[4], "polygon 3 (54.5,45) (47.5,50) (54.5,55) #ff0000ff");
  EXPECT_EQ(canvas.calls[5], "fill 53.2 45 1.8 10 #ff0000ff") << "kind 5 is step forward";
  EXPECT_EQ(canvas.calls[6], "polygon 3 (45.5,45) (52.5,50) (45.5,55) #ff0000ff");
}

TEST(StudioDraw, GearMagnifierAndBackdrop) {
  RecordingCanvas canvas;
  draw_gear(canvas, 0, 0, 24, Colour{0, 0, 1, 1});
  ASSERT_EQ(canvas.calls.size(), 3u);
  EXPECT_EQ(canvas.calls[0].rfind("polygon 32 ", 0), 0u);
  EXPECT_NE(canvas.calls[0].find("#0000ff4d"), std::string::npos) << "filled at 0.3 of the colour's alpha";
  EXPECT_EQ(canvas.calls[1].rfind("polyline 32 closed ", 0), 0u);
  EXPECT_NE(canvas.calls[1].find("w2.2"), std::string::npos);
  EXPECT_EQ(canvas.calls[2], "circle 12 12 r3 #0000ffff w2.2");
  canvas.calls.clear();
  magnifier(canvas, 0, 0, 10, Colour{0, 0, 0, 1});
  EXPECT_EQ(canvas.calls,
            (std::vector<std::string>{"circle 4.2 4.2 r3 #000000ff w1.4", "line 6.4 6.4 9 9 #000000ff w1.6"}));
  canvas.calls.clear();
  const Palette light = make_palette(1);
  // The glow is centred halfway across and 0.7 of the way down, here (200,70). The last argument
  // replaces it with one flat grey.
  stage_backdrop(canvas, light, Rect{0, 0, 400, 100}, false);
  stage_backdrop(canvas, light, Rect{0, 0, 400, 100}, true);
  EXPECT_EQ(canvas.calls, (std::vector<std::string>{"radial 0 0 400 100 at 200 70 radii 280 200 #ffffffff #e6e9e3ff",
                                                    "fill 0 0 400 100 #7f7f7fff"}));
}

// Four documents are added by six calls. Sizes 20.2 and 20.9 share the key for 20, while 24 gets
// its own. A substitution is part of the key even when it matches nothing in the text. The missing
// file is stored once as an empty text, so its second call adds nothing.
TEST(StudioDraw, SvgDocumentsAreCachedByFileSizeAndSubstitutions) {
  vask_test::TempFolder dir("studio_draw");
  std::filesystem::create_directories(dir.path() + "/symbols");
  std::filesystem::create_directories(dir.path() + "/icons");
  std::ofstream(dir.path() + "/symbols/02-move.svg")
      << "<svg width=\"24\" height=\"24\"><path fill=\"currentColor\"/></svg>";
  std::ofstream(dir.path() + "/icons/download.svg") << "<svg><path fill=\"#FFFFFF\"/></svg>";
  RecordingCanvas canvas;
  const Palette pal = make_palette(1);
  HitList hits;
  PageLook look{&pal, dir.path(), HIT_NONE, &hits};
  const std::string file = dir.path() + "/symbols/02-move.svg";
  draw_svg(canvas, file, {}, 1, 2, 20.2f);
  draw_svg(canvas, file, {}, 3, 4, 20.9f);
  draw_svg(canvas, file, {}, 3, 4, 24);
  draw_svg(canvas, file, {{"#nothing", "#000000"}}, 0, 0, 20);
  draw_svg(canvas, dir.path() + "/symbols/missing.svg", {}, 0, 0, 20);
  draw_svg(canvas, dir.path() + "/symbols/missing.svg", {}, 0, 0, 20);
  int adds = 0;
  for (const std::string& call : canvas.calls) adds += call.rfind("add_svg ", 0) == 0;
  EXPECT_EQ(adds, 4);
  EXPECT_EQ(canvas.svgs.at(svg_key(file, 20, {})).second, 20.2f) << "the first call's size is the viewport";
  // The width and height attributes are stripped from the stored text.
  EXPECT_EQ(canvas.svgs.at(svg_key(file, 20, {})).first, "<svg><path fill=\"currentColor\"/></svg>");
  EXPECT_TRUE(canvas.svgs.at(svg_key(dir.path() + "/symbols/missing.svg", 20, {})).first.empty());

  canvas.svgs.clear();
  // Symbol 1 is the file numbered 02. The map was emptied just before, so begin() is this
  // document. A channel of 0.5 is 127.5, which rounds up to 128, or 80 in hex.
  draw_symbol(canvas, look, 1, 0, 0, 16, Colour{0.5f, 0, 1, 0.5f});
  EXPECT_EQ(canvas.svgs.begin()->second.first, "<svg><path fill=\"#8000FF\"/></svg>") << "alpha never reaches the text";
  EXPECT_EQ(hex_colour(Colour{1, 0.5f, 0, 0}), "#FF8000");
}

// Buttons are laid out from right to left: each takes its right edge and returns its left, 300 -
// 56 = 244, which is the next one's right edge. The inactive button is drawn but adds no hit, so
// it can't be clicked. The 20-unit icon is centred, at 244 + 18 = 262 and 10 + 6 = 16.
TEST(StudioDraw, IconButtonsFollowHoverAndActivity) {
  vask_test::TempFolder dir("studio_draw");
  RecordingCanvas canvas;
  const Palette pal = make_palette(1);
  HitList hits;
  PageLook look{&pal, dir.path(), HIT_UPD_DOWNLOAD, &hits};
  EXPECT_EQ(icon_button(canvas, look, 300, 10, "download.svg", HIT_UPD_DOWNLOAD, true), 244);
  EXPECT_EQ(icon_button(canvas, look, 244, 10, "restart.svg", HIT_UPD_RESTART, false), 188);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].id, HIT_UPD_DOWNLOAD);
  EXPECT_EQ(canvas.calls[0], "round_fill 244 10 56 32 r8 " + RecordingCanvas::hex(pal.hover));
  EXPECT_EQ(canvas.calls[1], "round_line 244 10 56 32 r8 " + RecordingCanvas::hex(pal.line2) + " w1");
  EXPECT_NE(canvas.calls[2].find("|#FFFFFF>" + hex_colour(pal.text) + " 20"), std::string::npos) << canvas.calls[2];
  EXPECT_NE(canvas.calls[3].find(" 262 16"), std::string::npos) << canvas.calls[3];
  EXPECT_EQ(canvas.calls[4], "round_fill 188 10 56 32 r8 " + RecordingCanvas::hex(pal.bg));
}
