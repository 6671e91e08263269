// The presenter's canvas without a device: its own Dear ImGui context, text widths in its
// font, faces that cannot be read, the focus ring and text input following the focused field.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "imgui.h"
#include "support/temp_folder.h"
#include "ui_canvas.h"
#include "ui_paint.h"
#include "ui_presenter.h"

namespace ui_canvas_test {
namespace {

using vask::ui::RmlDocument;
using vask::ui::RmlElement;
using vask::ui::UiCanvas;
using vask::ui::UiPresenter;

// Runs a UiCanvas without a renderer and judges it by what it hands back: text widths, vertex
// counts and colours of the draw data, and whether it wants text input. The tests that need a
// document join a UiPresenter to the canvas with connect, set a painter under the name the
// document is then loaded with, show it and pull frames through draw_frame. Dear ImGui's current
// context is global state shared by the tests, so whatever a test makes current it has to put
// back.
constexpr const char* kFixture = "<rml><body><div id='a'>a</div><input type='text' id='note'/></body></rml>";

// Places every box by hand, from the root down, so that the focus test depends on no layout
// engine. The root and the body's parent get empty boxes; only the body and its two children have
// a size.
void lay_out(RmlDocument& d) {
  d.root()->set_layout({0, 0, 0, 0}, {}, {}, {});
  static_cast<RmlElement*>(d.body()->parent())->set_layout({0, 0, 0, 0}, {}, {}, {});
  static_cast<RmlElement*>(d.body())->set_layout({0, 0, 320, 200}, {}, {}, {});
  static_cast<RmlElement*>(d.element_by_id("a"))->set_layout({10, 10, 50, 20}, {}, {}, {});
  static_cast<RmlElement*>(d.element_by_id("note"))->set_layout({10, 40, 100, 20}, {}, {}, {});
}

// No draw data gives -1, not 0, so a missing frame can't pass for a frame with nothing in it.
int vertices(const ImDrawData* data) { return data != nullptr ? data->TotalVtxCount : -1; }

TEST(UiCanvas, KeepsItsOwnContextAndMeasuresText) {
  ImGuiContext* before = ImGui::GetCurrentContext();
  UiCanvas canvas;
  EXPECT_EQ(ImGui::GetCurrentContext(), before) << "the caller's context stays current";
  EXPECT_EQ(canvas.text_width(""), 0.0f);
  const float one = canvas.text_width("W");
  EXPECT_GT(one, 0.0f);
  EXPECT_FLOAT_EQ(canvas.text_width("WWW"), 3 * one) << "the built-in face has one advance";
  canvas.begin(64, 32, nullptr);
  EXPECT_TRUE(canvas.in_frame());
  EXPECT_EQ(canvas.texture(std::string_view("any://thing")), 0u) << "no renderer, no picture";
  EXPECT_NE(canvas.end(), nullptr);
  EXPECT_FALSE(canvas.in_frame());
  EXPECT_EQ(ImGui::GetCurrentContext(), before);
}

// In the program the debug panel's context is current when the canvas is made: the
// canvas's set-up must go into its own context, not into the panel's.
TEST(UiCanvas, MadeWhileAnotherContextIsCurrentItLeavesThatOneAlone) {
  ImGuiContext* before = ImGui::GetCurrentContext();
  ImGuiContext* panel = ImGui::CreateContext();
  // CreateContext leaves a context that was already current in place, so the panel has to be made
  // current explicitly.
  ImGui::SetCurrentContext(panel);
  const int panel_fonts = ImGui::GetIO().Fonts->Fonts.Size;
  {
    // The inner scope ends the canvas's life while the panel's context still exists and is
    // current.
    UiCanvas canvas;
    EXPECT_EQ(ImGui::GetCurrentContext(), panel);
    EXPECT_EQ(ImGui::GetIO().Fonts->Fonts.Size, panel_fonts) << "no face went into the panel's atlas";
    EXPECT_EQ(ImGui::GetIO().IniFilename != nullptr, true) << "the panel's settings are its own";
    EXPECT_EQ(ImGui::GetFrameCount(), 0) << "no frame of the panel's was begun";
    EXPECT_GT(canvas.text_width("W"), 0.0f) << "the canvas has its font";
    canvas.begin(64, 32, nullptr);
    EXPECT_NE(canvas.end(), nullptr);
    EXPECT_EQ(ImGui::GetCurrentContext(), panel);
  }
  // Destroying the current context leaves none current, hence the restore after it and not before.
  ImGui::DestroyContext(panel);
  ImGui::SetCurrentContext(before);
}

TEST(UiCanvas, AFaceThatCannotBeReadIsRefused) {
  vask_test::TempFolder folder("vask_ui_canvas");
  ASSERT_FALSE(folder.path().empty());
  // Ten bytes, fewer than the header of a TrueType file; the junk below is long enough for one but
  // carries no font signature.
  const std::string tiny = folder.write("tiny.ttf", {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'});
  const std::string junk = folder.write("junk.ttf", std::vector<uint8_t>(4096, 0x5A));
  UiCanvas canvas;
  UiPresenter ui{320, 200};
  vask::ui::connect(ui, canvas);
  const float before = canvas.text_width("abc");
  EXPECT_FALSE(ui.load_font_face(folder.file("missing.ttf"), false, 0, 0));
  EXPECT_FALSE(ui.load_font_face(tiny, true, 0, 0));
  EXPECT_FALSE(ui.load_font_face(junk, true, 0, 0));
  EXPECT_FLOAT_EQ(canvas.text_width("abc"), before) << "the font is as it was";
}

TEST(UiCanvas, FocusedFieldGetsTheRingAndTextInput) {
  UiCanvas canvas;
  UiPresenter ui{320, 200};
  vask::ui::connect(ui, canvas);
  // The painter's second function does nothing, so the vertices counted below come from the
  // canvas's own marking of the focus.
  ui.set_painter("doc", {lay_out, [](RmlDocument&) {}, {}});
  auto* doc = static_cast<RmlDocument*>(ui.load_document_from_memory(kFixture, "doc"));
  doc->show();
  EXPECT_EQ(vertices(vask::ui::draw_frame(ui, canvas, {320, 200, 1}, nullptr)), 0);
  EXPECT_FALSE(canvas.text_input());
  doc->element_by_id("note")->focus();
  EXPECT_GT(vertices(vask::ui::draw_frame(ui, canvas, {320, 200, 1}, nullptr)), 0) << "the ring";
  EXPECT_TRUE(canvas.text_input());
  doc->element_by_id("note")->blur();
  doc->element_by_id("a")->focus();
  EXPECT_GT(vertices(vask::ui::draw_frame(ui, canvas, {320, 200, 1}, nullptr)), 0) << "any focused element";
  EXPECT_FALSE(canvas.text_input()) << "only a text field takes text";
  // No blur comes first: hiding the document must be enough to take the ring away.
  doc->hide();
  EXPECT_EQ(vertices(vask::ui::draw_frame(ui, canvas, {320, 200, 1}, nullptr)), 0);
}

// An unfocused field shows its value, or its placeholder dimmed while it holds none; what it
// shows follows the value from the next frame on.
TEST(UiCanvas, AnUnfocusedFieldShowsItsValueOrItsPlaceholderDimmed) {
  UiCanvas canvas;
  UiPresenter ui{320, 200};
  vask::ui::connect(ui, canvas);
  ui.set_painter("doc", vask::ui::styled_painter(ui, canvas));
  auto* doc = static_cast<RmlDocument*>(ui.load_document_from_memory(
      "<rml><head><style>body { color: #ffffff; } #note { display: block; width: 300px; height: 20px; }</style></head>"
      "<body><input type='text' id='note' placeholder='a note for the report, if any'/></body></rml>",
      "doc"));
  doc->show();
  // The letters' vertices and the most opaque of their colours.
  const auto drawn = [&] {
    const ImDrawData* data = vask::ui::draw_frame(ui, canvas, {320, 200, 1}, nullptr);
    int count = 0, alpha = 0;
    for (int l = 0; data != nullptr && l < data->CmdListsCount; ++l) {
      // The body has no background and the field no border, so the count follows the letters. No
      // draw data gives {0, 0}, which the first check on the count refuses.
      for (const ImDrawVert& v : data->CmdLists[l]->VtxBuffer) {
        ++count;
        alpha = std::max(alpha, int(v.col >> IM_COL32_A_SHIFT) & 0xFF);
      }
    }
    return std::pair{count, alpha};
  };
  const auto [hint, hint_alpha] = drawn();
  EXPECT_GT(hint, 0) << "the placeholder";
  EXPECT_EQ(drawn(), std::pair(hint, hint_alpha)) << "the same again when nothing changed";
  vask::ui::UiElement* note = doc->element_by_id("note");
  note->set_value("ok");
  const auto [value, value_alpha] = drawn();
  EXPECT_GT(value, 0);
  EXPECT_LT(value, hint) << "two letters, not the placeholder's";
  EXPECT_GT(value_alpha, hint_alpha) << "the value in full, the placeholder dimmed";
  // 400 letters can't fit in 300 px, but those that do still outnumber the placeholder's.
  note->set_value(std::string(400, 'x'));
  EXPECT_GT(drawn().first, hint) << "a long value, cut by its box";
  // Equal count and opacity show that nothing of the long value stays behind.
  note->set_value("");
  EXPECT_EQ(drawn(), std::pair(hint, hint_alpha));
}

}  // namespace
}  // namespace ui_canvas_test
