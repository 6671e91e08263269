// The canvas's texts through the UI font engine: shaped widths at the size asked, faces
// refused as the engine refuses them, and, on the headless device, Arabic drawn right to
// left, a colour emoji in its colours and glyphs added in the middle of a frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "doredo/rmlui/ui_target.hpp"
#include "imgui.h"
#include "paint_hub.h"
#include "rml_tree.h"
#include "ui_canvas.h"
#include "ui_font_engine.h"
#include "ui_gpu_support.hpp"
#include "ui_presenter.h"

namespace vask_canvas_shaped_test {

namespace rml = doredo::rmlui;
using vask::ui::UiCanvas;
using vask::ui_text::FontEngine;
using vask::ui_text::FontStyle;
using vask::ui_text::ShapingContext;

const std::string kCsLatin = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
const std::string kCsArabic = "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf";
const std::string kCsEmoji = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
const std::string kCsInter = "/usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf";

#define CS_NEEDS(path) \
  if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not installed (tools/deps.sh installs it)"

// Alef then beh: the tall alef is the first letter, so it stands at the right.
constexpr const char* kAlefBeh = "\xD8\xA7\xD8\xA8";
constexpr const char* kGrinning = "\xF0\x9F\x98\x80";

std::string cs_quiet(const std::function<void()>& run) {
  ::testing::internal::CaptureStdout();
  run();
  fflush(stdout);
  return ::testing::internal::GetCapturedStdout();
}

void cs_load(UiCanvas& canvas) {
  cs_quiet([&] {
    EXPECT_TRUE(canvas.load_font_face(kCsLatin, false));
    EXPECT_TRUE(canvas.load_font_face(kCsArabic, true));
    EXPECT_TRUE(canvas.load_font_face(kCsEmoji, true));
  });
}

TEST(UiCanvasShaped, MeasuresShapedLinesAtTheSizeAsked) {
  CS_NEEDS(kCsLatin);
  CS_NEEDS(kCsArabic);
  CS_NEEDS(kCsEmoji);
  FontEngine engine;
  UiCanvas canvas(&engine);
  ASSERT_TRUE(canvas.shaped());
  cs_load(canvas);
  auto* handle = engine.font_face_handle("noto sans", FontStyle::Normal, 400, 24);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(canvas.text_width("AVATAR To", 24), float(handle->string_width("AVATAR To", ShapingContext{})));
  // Kerned: narrower than the same line with kerning off.
  ShapingContext unkerned;
  unkerned.font_kerning = vask::ui_text::Kerning::None;
  EXPECT_LT(canvas.text_width("AVATAR To", 24), float(handle->string_width("AVATAR To", unkerned)));
  EXPECT_EQ(canvas.text_width("AVATAR To"), canvas.text_width("AVATAR To", UiCanvas::kFontSize));
  // Letters the main face lacks come from the fallbacks, in one shaped line.
  EXPECT_GT(canvas.text_width(kAlefBeh, 24), 0.0f);
  EXPECT_GT(canvas.text_width(kGrinning, 24), 10.0f);
  EXPECT_EQ(canvas.text_width("", 24), 0.0f);
}

TEST(UiCanvasShaped, FacesAreRefusedAsTheEngineRefusesThem) {
  CS_NEEDS(kCsInter);
  FontEngine engine;
  UiCanvas canvas(&engine);
  // Before a main face the canvas measures Dear ImGui's way.
  UiCanvas plain(nullptr);
  EXPECT_FALSE(plain.shaped());
  EXPECT_EQ(canvas.text_width("Wombat", 16), plain.text_width("Wombat", 16));
  const std::string log = cs_quiet([&] {
    EXPECT_FALSE(canvas.load_font_face(kCsInter, false, 0, 450)) << "Inter has no 450";
    EXPECT_FALSE(canvas.load_font_face("/nonexistent/x.ttf", false));
    EXPECT_TRUE(canvas.load_font_face(kCsInter, false, 0, 700));
  });
  EXPECT_NE(log.find("Could not locate face with weight 450."), std::string::npos);
  auto* bold = engine.font_face_handle("inter", FontStyle::Normal, 700, 16);
  ASSERT_NE(bold, nullptr);
  EXPECT_EQ(canvas.text_width("Wombat", 16), float(bold->string_width("Wombat", ShapingContext{})))
      << "the family of the first main face, at its nearest weight";
}

// A text is measured, and so drawn, in the family and weight its style names: bold is not
// the regular face, and the heading family is not the main one, though its file names its
// family after the thin instance it was cut to.
TEST(UiCanvasShaped, ATextTakesTheFamilyAndWeightItsStyleNames) {
  CS_NEEDS(kCsInter);
  const std::string saira = "Fonts/Saira-Variable.ttf";  // the tests' own font folder
  CS_NEEDS(saira);
  FontEngine engine;
  UiCanvas canvas(&engine);
  cs_quiet([&] {
    EXPECT_TRUE(canvas.load_font_face(kCsInter, false, 0, 400));
    EXPECT_TRUE(canvas.load_font_face(kCsInter, false, 0, 700));
    EXPECT_TRUE(canvas.load_font_face(saira, false, 0, 0));
  });
  auto* regular = engine.font_face_handle("inter", FontStyle::Normal, 400, 20);
  auto* bold = engine.font_face_handle("inter", FontStyle::Normal, 700, 20);
  ASSERT_TRUE(regular != nullptr && bold != nullptr);
  const char* line = "Settings and Saves";
  const float plain = float(regular->string_width(line, ShapingContext{}));
  const float heavy = float(bold->string_width(line, ShapingContext{}));
  ASSERT_NE(plain, heavy) << "the two weights measure alike: nothing to tell apart";
  EXPECT_EQ(canvas.width(line, {"", 400, false, 20}), plain);
  EXPECT_EQ(canvas.width(line, {"", 700, false, 20}), heavy) << "bold is drawn bold";
  const float heading = canvas.width(line, {"saira", 600, false, 20});
  EXPECT_GT(heading, 0.0f);
  EXPECT_NE(heading, plain) << "the heading family is drawn in its own face";
  EXPECT_NE(heading, heavy);
  // A family nobody loaded falls back to the main one.
  EXPECT_EQ(canvas.width(line, {"no such family", 400, false, 20}), plain);
}

TEST(UiCanvasShaped, CanvasesShareTheEnginesFacesUntilTheLastGoes) {
  CS_NEEDS(kCsLatin);
  FontEngine engine;
  {
    UiCanvas first(&engine);
    cs_quiet([&] { EXPECT_TRUE(first.load_font_face(kCsLatin, false)); });
    {
      UiCanvas second(&engine);
      EXPECT_NE(engine.font_face_handle("noto sans", FontStyle::Normal, 400, 16), nullptr);
    }
    EXPECT_NE(engine.provider(), nullptr) << "the first canvas still draws with it";
  }
  EXPECT_EQ(engine.provider(), nullptr);
}

TEST(UiCanvasShaped, TheHubMeasuresItsTextsShapedAtTheSizeTheyAreDrawnAt) {
  CS_NEEDS(kCsLatin);
  FontEngine engine;
  UiCanvas canvas(&engine);
  vask::ui::UiPresenter presenter{1280, 720};
  vask::ui::connect(presenter, canvas);
  cs_quiet([&] { EXPECT_TRUE(presenter.load_font_face(kCsLatin, false, 0, 0)); });
  presenter.set_painter(VASK_SOURCE_DIR "/ui/hub.rml", vask::ui::hub_painter(presenter, canvas));
  auto* doc = static_cast<vask::ui::RmlDocument*>(presenter.load_document(VASK_SOURCE_DIR "/ui/hub.rml"));
  ASSERT_NE(doc, nullptr);
  doc->show();
  doc->layout_now();
  // The status line is 28 dp: 28 pixels at ratio 1, 56 at ratio 2, each shaped at that size
  // (its heading face is not loaded here: the main one stands in).
  EXPECT_EQ(doc->element_by_id("status")->text_width("AVATAR To"), canvas.text_width("AVATAR To", 28));
  presenter.set_dp_ratio(2);
  doc->layout_now();
  EXPECT_EQ(doc->element_by_id("status")->text_width("AVATAR To"), canvas.text_width("AVATAR To", 56));
}

// ---- On the headless device ----

constexpr int kCsW = 160, kCsH = 64;

struct CsInk {
  int left = kCsW, right = -1, top = kCsH, bottom = -1, count = 0, coloured = 0;
};

CsInk cs_ink(const ui_gpu::Pixels& px) {
  CsInk ink;
  for (uint32_t y = 0; y < px.height; ++y) {
    for (uint32_t x = 0; x < px.width; ++x) {
      const uint8_t* p = px.at(x, y);
      if (p[3] < 128) continue;
      ++ink.count;
      ink.left = std::min(ink.left, int(x)), ink.right = std::max(ink.right, int(x));
      ink.top = std::min(ink.top, int(y)), ink.bottom = std::max(ink.bottom, int(y));
      const int hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
      if (hi - lo > 80) ++ink.coloured;
    }
  }
  return ink;
}

struct CanvasShapedGpuTest : ui_gpu::UiGpuTest {
  FontEngine engine;  // outlives the canvas
  rml::RenderInterface renderer;  // outlives the canvas, which gives its textures back
  UiCanvas canvas{&engine};
  doredo::webgpu::TextureWithSampler target;

  void SetUp() override {
    ui_gpu::UiGpuTest::SetUp();
    if (IsSkipped()) return;
    if (!std::filesystem::exists(kCsLatin) || !std::filesystem::exists(kCsArabic) ||
        !std::filesystem::exists(kCsEmoji)) {
      GTEST_SKIP() << "the Noto fonts are not installed (tools/deps.sh installs them)";
    }
    target = ui_gpu::make_target(kCsW, kCsH);
    cs_load(canvas);
  }

  ui_gpu::Pixels frame(const std::function<void(ImDrawList&)>& paint) {
    ui_gpu::begin(renderer, target);
    canvas.begin(kCsW, kCsH, &renderer);
    paint(*canvas.draw_list());
    const ImDrawData* data = canvas.end();
    EXPECT_NE(data, nullptr);
    if (data != nullptr) rml::replay(renderer, *data);
    ui_gpu::end(renderer);
    return ui_gpu::read(target);
  }
};

TEST_F(CanvasShapedGpuTest, ArabicReadsRightToLeft) {
  const ui_gpu::Pixels px =
      frame([&](ImDrawList& list) { canvas.draw_text(list, 40, 20, 4, IM_COL32(255, 255, 255, 255), kAlefBeh); });
  const CsInk ink = cs_ink(px);
  ASSERT_GT(ink.count, 50) << "the letters are drawn";
  // The alef alone reaches the top quarter of the ink: it lies in the right half.
  const int quarter = ink.top + (ink.bottom - ink.top) / 4, middle = (ink.left + ink.right) / 2;
  int right = 0, left = 0;
  for (int y = ink.top; y <= quarter; ++y) {
    for (int x = ink.left; x <= ink.right; ++x) {
      if (px.at(uint32_t(x), uint32_t(y))[3] < 128) continue;
      (x > middle ? right : left)++;
    }
  }
  EXPECT_GT(right, 0);
  EXPECT_EQ(left, 0) << "the alef stands at the right end";
}

TEST_F(CanvasShapedGpuTest, AColourEmojiKeepsItsColours) {
  const ui_gpu::Pixels px =
      frame([&](ImDrawList& list) { canvas.draw_text(list, 40, 20, 4, IM_COL32(255, 255, 255, 255), kGrinning); });
  const CsInk ink = cs_ink(px);
  ASSERT_GT(ink.count, 200) << "the emoji is drawn";
  EXPECT_GT(ink.coloured, ink.count / 4) << "in colour, not in the white of the text";
  EXPECT_GE(ink.right - ink.left, 25) << "at the size asked";
}

TEST_F(CanvasShapedGpuTest, GlyphsAddedInTheMiddleOfAFrameLeaveEarlierTextDrawn) {
  // The second line brings glyphs the handle lacks, so its layer is laid out again while the
  // first line's quads still draw from the texture laid out before.
  const ui_gpu::Pixels px = frame([&](ImDrawList& list) {
    canvas.draw_text(list, 24, 4, 4, IM_COL32(255, 255, 255, 255), "HH");
    canvas.draw_text(list, 24, 4, 34, IM_COL32(255, 255, 255, 255), "\xC3\x9F\xC3\xB0\xC3\xBE");
  });
  int top = 0, bottom = 0;
  for (uint32_t y = 0; y < uint32_t(kCsH); ++y) {
    for (uint32_t x = 0; x < uint32_t(kCsW); ++x) (y < 32 ? top : bottom) += px.at(x, y)[3] > 128 ? 1 : 0;
  }
  EXPECT_GT(top, 20) << "the first line";
  EXPECT_GT(bottom, 20) << "the second line";
  // Later frames draw from the texture of the layer as it is now.
  const ui_gpu::Pixels again =
      frame([&](ImDrawList& list) { canvas.draw_text(list, 24, 4, 4, IM_COL32(255, 0, 0, 255), "HH"); });
  const CsInk ink = cs_ink(again);
  EXPECT_GT(ink.count, 20);
  EXPECT_EQ(ink.coloured, ink.count) << "the text's own colour";
  EXPECT_LT(ink.bottom, 32) << "only the line drawn";
  EXPECT_GE(canvas.glyph_texture_count(), 1u);
}

}  // namespace vask_canvas_shaped_test
