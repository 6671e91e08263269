// The presenter drawn on the headless device, frames read back: a fixture painter of a
// scrolling list of rows, a toggle, a text field and a picture in a 160 x 120 context.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "doredo/rmlui/ui_target.hpp"
#include "ui_canvas.h"
#include "ui_gpu_support.hpp"
#include "ui_paint.h"
#include "ui_presenter.h"

namespace {

namespace rml = doredo::rmlui;
using vask::ui::RmlDocument;
using vask::ui::RmlElement;
using vask::ui::UiBox;
using vask::ui::UiCanvas;
using vask::ui::UiEvent;
using vask::ui::UiPresenter;
using vask::ui::UiRect;

// The presenter, the canvas frame and the render target all take this size at ratio 1, so a layout
// coordinate, a click position and a pixel read back are the same number.
constexpr int kW = 160, kH = 120;

// lay_out and the painter find these elements by id, and both loop over exactly three rows, so a
// change here has to be matched in both.
constexpr const char* kFixture =
    "<rml><body><div id='list' style='overflow-y: auto'>"
    "<div id='row0'>a</div><div id='row1'>b</div><div id='row2'>c</div></div>"
    "<div id='toggle'>t</div><input type='text' id='note' maxlength='8'/><img id='pic' src='canvastest://red'/>"
    "</body></rml>";

// The result is used without a null check throughout, so an id must exist in the fixture's markup.
RmlElement* el(RmlDocument& d, const char* id) { return static_cast<RmlElement*>(d.element_by_id(id)); }

// Stands in for a style-driven layout with fixed border boxes, given as left, top, width, height;
// the pixel positions and clicks in the tests are worked out from these numbers.
void lay_out(RmlDocument& d) {
  d.root()->set_layout({0, 0, 0, 0}, {}, {}, {});
  static_cast<RmlElement*>(d.body()->parent())->set_layout({0, 0, 0, 0}, {}, {}, {});
  static_cast<RmlElement*>(d.body())->set_layout({0, 0, kW, kH}, {}, {}, {});
  el(d, "list")->set_layout({10, 10, 60, 40}, {}, {}, {});
  const float scroll = el(d, "list")->scroll_top();
  // Row i starts at 10 + 20 * i less the scroll: unscrolled, the tops are 10, 30 and 50. The list
  // ends at y 50, so row2 lies wholly below it until the list is scrolled.
  for (int i = 0; i < 3; ++i)
    el(d, ("row" + std::to_string(i)).c_str())->set_layout({10, 10 + 20.0f * i - scroll, 60, 20}, {}, {}, {});
  el(d, "toggle")->set_layout({80, 10, 30, 20}, {}, {}, {});
  el(d, "note")->set_layout({80, 50, 60, 20}, {}, {}, {});
  el(d, "pic")->set_layout({10, 80, 20, 20}, {}, {}, {});
}

void fill(ImDrawList& list, const UiRect& r, ImU32 colour) {
  list.AddRectFilled(ImVec2(r.left, r.top), ImVec2(r.left + r.width, r.top + r.height), colour);
}

struct CanvasGpuTest : ui_gpu::UiGpuTest {
  rml::RenderInterface renderer;  // outlives the canvas, which gives its pictures back
  UiCanvas canvas;
  UiPresenter ui{kW, kH};
  RmlDocument* doc = nullptr;
  doredo::webgpu::TextureWithSampler target;
  std::vector<std::string> seen;
  int asked = 0;
  // Four RGBA pixels for a 2 x 2 picture. The provider reads this member at each call, so a test
  // can change the bytes and see whether the provider was asked again.
  std::vector<uint8_t> red{255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};

  void SetUp() override {
    ui_gpu::UiGpuTest::SetUp();
    // A skip in the base SetUp only returns from that function, so this one has to stop by itself
    // before it touches the device.
    if (IsSkipped()) return;
    target = ui_gpu::make_target(kW, kH);
    // The callback captures the fixture, so TearDown has to unregister it before the fixture is
    // destroyed.
    rml::register_texture_provider("canvastest", [this](std::string_view) -> std::optional<rml::RuntimeTexture> {
      ++asked;
      return rml::RuntimeTexture{2, 2, red, false, false};
    });
    vask::ui::connect(ui, canvas);
    // The painter is registered under the name the document is loaded with; tests that need other
    // drawing replace it under that same name.
    ui.set_painter("fixture",
                   {lay_out,
                    [this](RmlDocument& d) {
                      ImDrawList& list = *canvas.draw_list();
                      const UiRect box = el(d, "list")->box(UiBox::Border);
                      // Without this clip row2 would be painted at y 50 to 70, below the list's
                      // box.
                      list.PushClipRect(ImVec2(box.left, box.top), ImVec2(box.left + box.width, box.top + box.height));
                      for (int i = 0; i < 3; ++i)
                        fill(list, el(d, ("row" + std::to_string(i)).c_str())->box(UiBox::Border),
                             IM_COL32(0, 0, 128, 255));
                      list.PopClipRect();
                      RmlElement* toggle = el(d, "toggle");
                      fill(list, toggle->box(UiBox::Border),
                           toggle->has_class("on") ? IM_COL32(0, 255, 0, 255) : IM_COL32(128, 128, 128, 255));
                      fill(list, el(d, "note")->box(UiBox::Border), IM_COL32(255, 255, 255, 255));
                      canvas.draw_image(*el(d, "pic")->attribute("src"), el(d, "pic")->box(UiBox::Border), {});
                    },
                    {}});
    doc = static_cast<RmlDocument*>(ui.load_document_from_memory(kFixture, "fixture"));
    doc->show();
    // The class is flipped here and read by the painter, so a click shows in the next frame drawn,
    // not before.
    doc->element_by_id("toggle")->add_event_listener(
        "click", [](UiEvent& e) { e.target->set_class("on", !e.target->has_class("on")); });
    // This listener sits on the document, so it records clicks that bubble up from any element,
    // with the element hit as the target: "row1 40,35".
    doc->add_event_listener("click", [this](UiEvent& e) {
      seen.push_back(e.target->id() + " " + std::to_string(int(e.mouse_x)) + "," + std::to_string(int(e.mouse_y)));
    });
  }
  void TearDown() override { rml::unregister_texture_provider("canvastest"); }

  // Draws one whole frame and reads it back. The canvas's draw data is replayed between begin and
  // end, and the target is read only after end. A null result is reported with EXPECT because
  // ASSERT can't be used in a function that returns a value.
  ui_gpu::Pixels frame() {
    ui_gpu::begin(renderer, target);
    const ImDrawData* data = vask::ui::draw_frame(ui, canvas, {kW, kH, 1}, &renderer);
    EXPECT_NE(data, nullptr);
    if (data != nullptr) rml::replay(renderer, *data);
    ui_gpu::end(renderer);
    return ui_gpu::read(target);
  }
  void click(float x, float y) {
    ui.pointer_down(0, x, y);
    ui.pointer_up(0, x, y);
  }
};

// Widened to int so that a failed comparison prints numbers and can be checked against a plain
// vector.
std::vector<int> rgba(const ui_gpu::Pixels& px, uint32_t x, uint32_t y) {
  const uint8_t* p = px.at(x, y);
  return {p[0], p[1], p[2], p[3]};
}

TEST_F(CanvasGpuTest, ToggleOnAndOffAndTheFocusRing) {
  EXPECT_EQ(rgba(frame(), 95, 20), (std::vector<int>{128, 128, 128, 255}));
  click(95, 20);
  EXPECT_EQ(rgba(frame(), 95, 20), (std::vector<int>{0, 255, 0, 255})) << "on";
  click(95, 20);
  EXPECT_EQ(rgba(frame(), 95, 20), (std::vector<int>{128, 128, 128, 255})) << "off again";

  // The ring lies just outside the field's border box, in the ring colour.
  const auto ring = [](const ui_gpu::Pixels& px) {
    // Looks at the four columns left of the field, whose box starts at x 80, at its mid height of
    // 60. One pixel that is strong in red and weak in blue is enough, so the ring may be thinner
    // than the gap searched.
    int best = 0;
    for (uint32_t x = 76; x < 80; ++x)
      best = std::max(best, px.at(x, 60)[3] > 0 && px.at(x, 60)[0] > 200 && px.at(x, 60)[2] < 160 ? 1 : 0);
    return best == 1;
  };
  EXPECT_FALSE(ring(frame()));
  doc->element_by_id("note")->focus();
  const ui_gpu::Pixels focused = frame();
  EXPECT_TRUE(ring(focused));
  EXPECT_EQ(rgba(focused, 110, 60), (std::vector<int>{255, 255, 255, 255})) << "the field itself is kept";
  doc->element_by_id("note")->blur();
  EXPECT_FALSE(ring(frame()));
}

TEST_F(CanvasGpuTest, AClickOnAPaintedRowReachesTheDocument) {
  const ui_gpu::Pixels px = frame();
  EXPECT_EQ(rgba(px, 40, 35), (std::vector<int>{0, 0, 128, 255})) << "row1 is painted there";
  // y 55 is inside row2's box but past the list's bottom edge at 50, so zero alpha there shows
  // that the clip was applied.
  EXPECT_EQ(rgba(px, 40, 55)[3], 0) << "row2 is clipped to the list";
  click(40, 35);
  EXPECT_EQ(seen, (std::vector<std::string>{"row1 40,35"}));
}

TEST_F(CanvasGpuTest, RuntimePicturesAreMadeOnceUntilReleased) {
  EXPECT_EQ(rgba(frame(), 20, 90), (std::vector<int>{255, 0, 0, 255}));
  frame();
  EXPECT_EQ(asked, 1) << "made once";
  EXPECT_EQ(canvas.texture_count(), 1u);
  // The picture is released by its full source string, scheme included, just as the painter passes
  // it to draw_image.
  ui.release_texture("canvastest://red");
  EXPECT_EQ(canvas.texture_count(), 0u);
  // Changed only after the release: the blue pixel below can then come only from a new call to the
  // provider, not from the kept texture.
  red = {0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255};
  EXPECT_EQ(rgba(frame(), 20, 90), (std::vector<int>{0, 0, 255, 255})) << "the provider is asked again";
  EXPECT_EQ(asked, 2);
}

// A picture drawn after geometry under a narrow clip keeps to its own command's clip.
TEST_F(CanvasGpuTest, APictureAfterClippedGeometryIsNotCutByThatClip) {
  ui.set_painter("fixture", {lay_out,
                             [this](RmlDocument& d) {
                               ImDrawList& list = *canvas.draw_list();
                               // The clip covers x 100 to 110 and y 10 to 20, while the picture
                               // lies at x 10 to 30 and y 80 to 100. If the clip leaked into the
                               // picture's command, nothing of the picture would be left.
                               list.PushClipRect(ImVec2(100, 10), ImVec2(110, 20));
                               fill(list, {100, 10, 10, 10}, IM_COL32(0, 255, 0, 255));
                               list.PopClipRect();
                               canvas.draw_image(*el(d, "pic")->attribute("src"), el(d, "pic")->box(UiBox::Border), {});
                             },
                             {}});
  frame();
  const ui_gpu::Pixels px = frame();
  EXPECT_EQ(rgba(px, 20, 90), (std::vector<int>{255, 0, 0, 255})) << "the picture";
  EXPECT_EQ(rgba(px, 105, 15), (std::vector<int>{0, 255, 0, 255})) << "the clipped fill";
}

// A decorator of a scheme whose provider has not been registered yet draws nothing and is
// not taken for a file, whose failure would be logged again every frame.
TEST_F(CanvasGpuTest, APictureOfASchemeNobodyServesIsNotLookedForAsAFile) {
  ui_gpu::LogCapture log;
  ui.set_painter(
      "fixture",
      {lay_out, [this](RmlDocument& d) { canvas.draw_image("nobody://x", el(d, "pic")->box(UiBox::Border), {}); }, {}});
  frame();
  // This is the second frame, so a lookup repeated per frame would have had its chance to log
  // before the count is checked.
  EXPECT_EQ(rgba(frame(), 20, 90)[3], 0);
  EXPECT_EQ(log.count("nobody://x"), 0u);
  EXPECT_EQ(canvas.texture_count(), 0u);
}

// A picture file that can't be read is tried once, not every frame, until the page lets the
// source go.
TEST_F(CanvasGpuTest, AMissingPictureFileIsTriedOnceUntilReleased) {
  ui_gpu::LogCapture log;
  const std::string missing = ::testing::TempDir() + "/no-such-picture.png";
  ui.set_painter(
      "fixture",
      {lay_out, [&](RmlDocument& d) { canvas.draw_image(missing, el(d, "pic")->box(UiBox::Border), {}); }, {}});
  // Two frames ask for the same path, yet the count below must be one: the failure itself is
  // remembered. The painter holds the path by reference, so it may run only while this test body
  // does.
  frame();
  frame();
  EXPECT_EQ(log.count("Failed to load texture! Path: "), 1u);
  ui.release_texture(missing);
  frame();
  EXPECT_EQ(log.count("Failed to load texture! Path: "), 2u) << "tried again once let go";
  EXPECT_EQ(canvas.texture_count(), 0u);
}

// Letters come from the font atlas: only their strokes are lit, not the whole quad of each.
TEST_F(CanvasGpuTest, TextDrawsTheLettersOfTheAtlas) {
  ui.set_painter(
      "fixture",
      {lay_out, [this](RmlDocument&) { canvas.draw_text(10, 100, IM_COL32(255, 255, 255, 255), "HHHH"); }, {}});
  frame();  // the atlas reaches the renderer with the first frame's requests
  const ui_gpu::Pixels px = frame();
  const int width = int(canvas.text_width("HHHH"));
  // Keeps the bounds below meaningful: with a width near zero the upper limit would be near zero
  // too.
  ASSERT_GT(width, 8);
  int lit = 0;
  // Counts the pixels more than half opaque in a box 16 rows high and as wide as the text. For a
  // width of 40 that is 640 pixels, of which fewer than 320 may be lit; solid quads would fill far
  // more.
  for (int y = 100; y < 116; ++y) {
    for (int x = 10; x < 10 + width; ++x) lit += px.at(uint32_t(x), uint32_t(y))[3] > 128 ? 1 : 0;
  }
  EXPECT_GT(lit, 10);
  EXPECT_LT(lit, width * 16 / 2) << "strokes, not filled boxes";
}

// What a paint keeps of a decorator's gradients is told apart by the document's style: two
// documents whose styles hold different gradients as the same entry of their tables, over
// the same box, each draw their own.
TEST_F(CanvasGpuTest, TwoDocumentsGradientsAtTheSameEntryOfTheirStylesDrawEachItsOwn) {
  // A canvas and presenter of the test's own, with the canvas declared first so that it outlives
  // the presenter connected to it.
  UiCanvas own;
  UiPresenter pages{kW, kH};
  vask::ui::connect(pages, own);
  const auto page = [&](const char* name, const char* colour) {
    pages.set_painter(name, vask::ui::styled_painter(pages, own));
    // The two pages differ only in the colour. Both stops of each gradient are the same, so the
    // box is one flat colour and a single pixel tells which page's gradient was drawn.
    const std::string rml =
        std::string("<rml><head><style>#g { display: block; width: 40px; height: 40px; decorator: ") +
        "linear-gradient(" + colour + ", " + colour + "); }</style></head><body><div id='g'/></body></rml>";
    return pages.load_document_from_memory(rml, name);
  };
  vask::ui::UiDocument* red = page("red", "#FF0000");
  vask::ui::UiDocument* blue = page("blue", "#0000FF");
  const auto drawn = [&] {
    ui_gpu::begin(renderer, target);
    const ImDrawData* data = vask::ui::draw_frame(pages, own, {kW, kH, 1}, &renderer);
    EXPECT_NE(data, nullptr);
    if (data != nullptr) rml::replay(renderer, *data);
    ui_gpu::end(renderer);
    return rgba(ui_gpu::read(target), 20, 20);
  };
  red->show();
  EXPECT_EQ(drawn(), (std::vector<int>{255, 0, 0, 255}));
  // Both boxes cover the same pixels, so one page is hidden before the other is shown.
  red->hide();
  blue->show();
  EXPECT_EQ(drawn(), (std::vector<int>{0, 0, 255, 255}));
  blue->hide();
  // Going back to the first page shows that drawing the second did not replace what was kept for
  // it.
  red->show();
  EXPECT_EQ(drawn(), (std::vector<int>{255, 0, 0, 255})) << "the first one's kept gradient again";
}

// A page's radial and conic gradients are drawn as their styles say: the radial one from
// its centre out to its radius, the conic one clockwise from the top.
TEST_F(CanvasGpuTest, RadialAndConicGradientsOfAStyleAreDrawn) {
  UiCanvas own;
  UiPresenter pages{kW, kH};
  vask::ui::connect(pages, own);
  pages.set_painter("round", vask::ui::styled_painter(pages, own));
  vask::ui::UiDocument* page = pages.load_document_from_memory(
      "<rml><head><style>"
      "#r { display: block; width: 40px; height: 40px; decorator: radial-gradient(circle 16px, #FF0000, #0000FF); }"
      "#c { display: block; width: 40px; height: 40px;"
      " decorator: conic-gradient(#FF0000, #FF0000 50%, #0000FF 50%, #0000FF); }"
      "</style></head><body><div id='r'/><div id='c'/></body></rml>",
      "round");
  page->show();
  ui_gpu::begin(renderer, target);
  const ImDrawData* data = vask::ui::draw_frame(pages, own, {kW, kH, 1}, &renderer);
  ASSERT_NE(data, nullptr);
  rml::replay(renderer, *data);
  ui_gpu::end(renderer);
  const ui_gpu::Pixels px = ui_gpu::read(target);
  // The margins allow for blending between stops: the pixel at the radial centre is sampled
  // slightly off it, so it is already a few percent towards blue.
  const auto red = [&](int x, int y) { return rgba(px, x, y)[0] > 230 && rgba(px, x, y)[2] < 25; };
  const auto blue = [&](int x, int y) { return rgba(px, x, y)[2] > 230 && rgba(px, x, y)[0] < 25; };
  EXPECT_TRUE(red(20, 20)) << "the radial one's centre";
  // The corner is about 26 pixels from the centre at 20,20, well beyond the 16 pixel radius, where
  // the last colour carries on.
  EXPECT_TRUE(blue(1, 1)) << "past its radius";
  // The second box spans y 40 to 80, with its centre at 20,60. This point is a quarter turn
  // clockwise from the top, at 25%, before the hard change at 50%; the point on the left is at
  // 75%, after it.
  EXPECT_TRUE(red(32, 60)) << "the conic one's right half";
  EXPECT_TRUE(blue(8, 60)) << "its left half";
}

}  // namespace
