// The presenter's documents and input on a fixture document: rows of 20 pixels in a list
// that scrolls, a toggle and a text field, placed by the fixture's style in a 1280 x 720
// context.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ui_canvas.h"
#include "ui_presenter.h"

namespace ui_presenter_test {
namespace {

using doredo::input::InputEvent;
using doredo::input::InputSource;
using doredo::input::PointerChanged;
using vask::ui::RmlDocument;
using vask::ui::RmlElement;
using vask::ui::UiBox;
using vask::ui::UiEvent;
using vask::ui::UiPresenter;

// The list shows 60 pixels of its five rows from (100, 100); the toggle and the field lie below.
constexpr const char* kFixture =
    "<rml><head><style>"
    "#panel { position: absolute; left: 90px; top: 90px; width: 400px; height: 300px; }"
    "#list { position: absolute; left: 10px; top: 10px; width: 200px; height: 60px; overflow-y: auto; }"
    "#list div { height: 20px; }"
    "#toggle { position: absolute; left: 10px; top: 110px; width: 50px; height: 20px; }"
    "#note { position: absolute; left: 10px; top: 150px; width: 200px; height: 24px; }"
    "</style></head><body><div id='panel'>"
    "<div id='list'>"
    "<div id='row0'>a</div><div id='row1'>b</div><div id='row2'>c</div><div id='row3'>d</div><div id='row4'>e</div>"
    "</div><div id='toggle' class='switch'>t</div><input type='text' id='note' maxlength='8'/></div></body></rml>";

struct PresenterTest : ::testing::Test {
  UiPresenter ui{1280, 720};
  RmlDocument* doc = nullptr;
  std::vector<std::string> seen;

  void SetUp() override {
    doc = static_cast<RmlDocument*>(ui.load_document_from_memory(kFixture, "fixture"));
    doc->show();
    doc->element_by_id("toggle")->add_event_listener(
        "click", [](UiEvent& e) { e.target->set_class("on", !e.target->has_class("on")); });
    doc->add_event_listener("click", [this](UiEvent& e) {
      seen.push_back(e.target->id() + " " + std::to_string(int(e.mouse_x)) + "," + std::to_string(int(e.mouse_y)));
    });
    ui.frame();
  }
};

TEST_F(PresenterTest, ClickOnAPaintedRowReachesTheDocument) {
  EXPECT_TRUE(ui.pointer_down(0, 150, 125).handled);
  EXPECT_TRUE(doc->element_by_id("row1")->active());
  EXPECT_TRUE(doc->element_by_id("list")->hovered()) << "hover reaches the ancestors";
  EXPECT_TRUE(ui.pointer_up(0, 151, 126).handled);
  EXPECT_EQ(seen, (std::vector<std::string>{"row1 151,126"}));
  // Pressed on one row and released on another is no click.
  ui.pointer_down(0, 150, 105);
  ui.pointer_up(0, 150, 145);
  EXPECT_EQ(seen.size(), 1u);
  // The toggle turns on and off.
  for (bool on : {true, false}) {
    ui.pointer_down(0, 110, 205);
    ui.pointer_up(0, 110, 205);
    EXPECT_EQ(doc->element_by_id("toggle")->has_class("on"), on);
  }
}

TEST_F(PresenterTest, WheelScrollsTheListUnlessStopped) {
  EXPECT_TRUE(ui.wheel(1, 150, 110).handled);
  auto* list = static_cast<RmlElement*>(doc->element_by_id("list"));
  EXPECT_EQ(list->scroll_top(), 40) << "one step of 40 pixels, within the 40 the rows reach beyond";
  ui.wheel(5, 150, 110);
  EXPECT_EQ(list->scroll_top(), 40) << "clamped at the contents' end";
  ui.wheel(-5, 150, 110);
  EXPECT_EQ(list->scroll_top(), 0);
  doc->element_by_id("row0")->add_event_listener("mousescroll", [](UiEvent& e) { e.stop_propagation(); });
  ui.wheel(1, 150, 110);
  EXPECT_EQ(list->scroll_top(), 0);
  // Rows scrolled out of the list's box are not hit.
  ui.wheel(1, 150, 150);
  ui.frame();
  EXPECT_EQ(ui.hit(150, 95)->id(), "panel");
  EXPECT_EQ(ui.hit(150, 105)->id(), "row2");
}

InputEvent mouse(PointerChanged::Phase phase, float x, float y, uint8_t button = SDL_BUTTON_LEFT) {
  InputEvent e;
  e.source = {1, InputSource::Kind::Mouse, InputSource::Origin::Physical};
  PointerChanged p;
  p.phase = phase;
  p.position = {x, y};
  p.button = button;
  e.payload = p;
  return e;
}

// 800 x 600 points over 1600 x 1200 pixels: the 1280 x 720 context fills a band from y 75
// to 525 in points; content pixels are 0.625 points.
constexpr DoredoWindowSize kLetterboxed{800, 600, 1600, 1200, 1600, 1200, 2};

TEST_F(PresenterTest, LetterboxBarsAreOutsideAndCaptureEndsOutside) {
  // Content (150, 125) is window (93.75, 153.125).
  EXPECT_TRUE(ui.process_input(mouse(PointerChanged::Phase::Move, 93.75f, 153.2f), kLetterboxed).handled);
  EXPECT_EQ(ui.hovered_element()->id(), "row1");
  EXPECT_FALSE(ui.process_input(mouse(PointerChanged::Phase::Down, 93.75f, 40), kLetterboxed).handled);
  EXPECT_EQ(ui.hovered_element(), nullptr) << "a press on the bar clears the hover";
  EXPECT_FALSE(ui.process_input(mouse(PointerChanged::Phase::Up, 93.75f, 40), kLetterboxed).handled);

  const auto down = ui.process_input(mouse(PointerChanged::Phase::Down, 93.75f, 153.2f), kLetterboxed);
  EXPECT_TRUE(down.handled);
  ASSERT_NE(down.target, nullptr);
  EXPECT_EQ(down.target->id(), "row1");
  EXPECT_TRUE(ui.captured());
  EXPECT_FALSE(ui.process_input(mouse(PointerChanged::Phase::Up, -30, 700), kLetterboxed).handled);
  EXPECT_FALSE(ui.captured()) << "a release outside the window ends the press";
  EXPECT_FALSE(doc->element_by_id("row1")->active());
  EXPECT_TRUE(seen.empty());

  // Buttons past Dear ImGui's five pass neither way, so none stays held.
  for (uint8_t b : {uint8_t(6), uint8_t(32), uint8_t(33)}) {
    EXPECT_FALSE(ui.process_input(mouse(PointerChanged::Phase::Down, 93.75f, 153.2f, b), kLetterboxed).handled);
    EXPECT_FALSE(ui.captured()) << int(b);
    EXPECT_FALSE(ui.process_input(mouse(PointerChanged::Phase::Up, 93.75f, 153.2f, b), kLetterboxed).handled);
  }
}

InputEvent key(SDL_Keycode k, bool pressed = true) {
  InputEvent e;
  e.source = {2, InputSource::Kind::Keyboard, InputSource::Origin::Physical};
  doredo::input::KeyChanged c;
  c.keycode = k;
  c.pressed = pressed;
  e.payload = c;
  return e;
}

InputEvent typed(std::string text) {
  InputEvent e;
  e.source = {2, InputSource::Kind::Keyboard, InputSource::Origin::Physical};
  e.payload = doredo::input::TextInput{std::move(text)};
  return e;
}

InputEvent with(InputEvent e, SDL_Keymod modifiers) {
  e.payload.get_if<doredo::input::KeyChanged>()->modifiers = modifiers;
  return e;
}

// The field is Dear ImGui's, in the canvas's headless context: events reach it through
// process_input and take effect in the frames after.
struct FieldTest : PresenterTest {
  vask::ui::UiCanvas canvas;
  std::string clipboard;
  const DoredoWindowSize plain{1280, 720, 1280, 720, 1280, 720, 1};

  void SetUp() override {
    PresenterTest::SetUp();
    vask::ui::connect(ui, canvas);
    canvas.set_clipboard([this] { return clipboard; }, [this](std::string_view text) { clipboard = text; });
  }
  void frames(int n = 2) {
    for (int i = 0; i < n; ++i) vask::ui::draw_frame(ui, canvas, {1280, 720, 1}, nullptr);
  }
  bool send(const InputEvent& e) {
    const bool handled = ui.process_input(e, plain).handled;
    frames();
    return handled;
  }
  void tap(SDL_Keycode k, SDL_Keymod modifiers = SDL_KMOD_NONE) {
    send(with(key(k, true), modifiers));
    send(with(key(k, false), modifiers));
    // The modifier goes up last, as a keyboard sends it.
    if (modifiers != SDL_KMOD_NONE) send(key(SDLK_LCTRL, false));
  }
  void click_note() {
    ui.pointer_down(0, 110, 250);
    ui.pointer_up(0, 110, 250);
    frames();
  }
  std::string value() const { return doc->element_by_id("note")->value(); }
};

TEST_F(FieldTest, TypingIntoTheFocusedField) {
  EXPECT_FALSE(send(typed("x"))) << "no field has the focus";
  click_note();
  EXPECT_TRUE(doc->element_by_id("note")->focused());
  EXPECT_TRUE(send(typed("h\xC3\xA9llo")));
  tap(SDLK_RETURN);
  EXPECT_EQ(value(), "h\xC3\xA9llo");
  EXPECT_TRUE(doc->element_by_id("note")->focused()) << "Return keeps the field";
  // Eight letters at most, counted as letters, not bytes; a backspace takes a whole letter.
  send(typed(" w\xE2\x82\xAC\xC3\xA9zz"));
  EXPECT_EQ(value(), "h\xC3\xA9llo w\xE2\x82\xAC");
  tap(SDLK_BACKSPACE);
  EXPECT_EQ(value(), "h\xC3\xA9llo w");
  // Bad bytes never make a bad value.
  send(typed("\xFF\xC3"));
  EXPECT_EQ(vask::ui::clean_utf8(value(), 8), value());
  // Select-all from the document, then typing replaces everything.
  doc->element_by_id("note")->select_all();
  frames();
  send(typed("new"));
  EXPECT_EQ(value(), "new");
  // A press elsewhere takes the focus away.
  ui.pointer_down(0, 110, 205);
  EXPECT_FALSE(doc->element_by_id("note")->focused());
}

// A screen's Enter that reads the field, behind letters typed faster than the frames come:
// the step runs once the field has them all, and what is typed after it waits for it.
TEST_F(FieldTest, AStepAfterTheLettersWaitsUntilTheFieldHasThemAll) {
  click_note();
  for (const char* letter : {"M", "i", "n", "e"}) {
    const SDL_Keycode k = SDL_Keycode(letter[0] | 0x20);
    ui.process_input(key(k, true), plain);
    ui.process_input(typed(letter), plain);
    ui.process_input(key(k, false), plain);
  }
  std::string read;
  int runs = 0;
  ui.after_typing([&] {
    read = value();
    ++runs;
  });
  EXPECT_EQ(runs, 0) << "the letters are still on their way";
  ui.process_input(typed("x"), plain);
  for (int i = 0; i < 30 && runs == 0; ++i) frames(1);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(read, "Mine");
  frames();
  EXPECT_EQ(value(), "Minex") << "the letter typed after the step reaches the field after it";
  // With nothing on its way, the step runs at once.
  ui.after_typing([&] { ++runs; });
  EXPECT_EQ(runs, 2);
}

TEST_F(FieldTest, ValueFromTheDocumentAndTheCaretArea) {
  doc->element_by_id("note")->set_value("abc");
  frames();
  click_note();
  send(typed("d"));
  EXPECT_EQ(value(), "abcd") << "the value set while unfocused is the field's start";
  // Set while focused: the field takes it and goes on from its end.
  doc->element_by_id("note")->set_value("xy");
  frames();
  send(typed("z"));
  EXPECT_EQ(value(), "xyz");
  // The text-input area is under Dear ImGui's caret, after the three letters.
  const vask::ui::UiRect caret = canvas.caret();
  EXPECT_NEAR(caret.left, 100 + canvas.text_width("xyz"), 2.0f);
  EXPECT_GE(caret.top, 240);
  EXPECT_GE(caret.height, 1);
  EXPECT_TRUE(canvas.text_input());
  tap(SDLK_ESCAPE);
  EXPECT_FALSE(doc->element_by_id("note")->focused()) << "Escape gives the focus back";
  EXPECT_EQ(value(), "xyz") << "and keeps what was typed";
  frames();
  EXPECT_FALSE(canvas.text_input());
}

TEST_F(FieldTest, ClipboardKeysOfTheFocusedField) {
  EXPECT_FALSE(send(with(key(SDLK_V), SDL_KMOD_LCTRL))) << "no field has the focus";
  send(with(key(SDLK_V, false), SDL_KMOD_LCTRL));
  send(key(SDLK_LCTRL, false));
  click_note();
  send(typed("abc"));
  tap(SDLK_A, SDL_KMOD_LCTRL);
  tap(SDLK_C, SDL_KMOD_LCTRL);
  EXPECT_EQ(clipboard, "abc");
  tap(SDLK_END);
  clipboard =
      "d\xC3\xA9"
      "f ghijklmn";
  tap(SDLK_V, SDL_KMOD_LCTRL);
  EXPECT_EQ(value(),
            "abcd\xC3\xA9"
            "f g")
      << "within the maxlength";
  tap(SDLK_A, SDL_KMOD_LCTRL);
  clipboard =
      "d\xC3\xA9"
      "f";
  tap(SDLK_V, SDL_KMOD_LCTRL);
  EXPECT_EQ(value(),
            "d\xC3\xA9"
            "f")
      << "a paste over everything selected";
  tap(SDLK_V);
  EXPECT_EQ(value(),
            "d\xC3\xA9"
            "f")
      << "V alone types nothing: the text event does";
}

InputEvent finger(PointerChanged::Phase phase, uint64_t id, float x, float y) {
  InputEvent e;
  e.source = {3, InputSource::Kind::Touch, InputSource::Origin::Physical};
  PointerChanged p;
  p.pointer = id;
  p.phase = phase;
  p.position = {x, y};
  e.payload = p;
  return e;
}

TEST_F(PresenterTest, FingersDriveThePointerAndASeventeenthIsIgnored) {
  const DoredoWindowSize plain{1280, 720, 1280, 720, 1280, 720, 1};
  EXPECT_TRUE(ui.process_input(finger(PointerChanged::Phase::Down, 100, 110, 205), plain).handled);
  for (uint64_t id = 101; id < 116; ++id) ui.process_input(finger(PointerChanged::Phase::Down, id, 500, 500), plain);
  EXPECT_EQ(ui.active_fingers(), 16);
  EXPECT_FALSE(ui.process_input(finger(PointerChanged::Phase::Down, 116, 500, 500), plain).handled);
  EXPECT_EQ(ui.active_fingers(), 16);
  EXPECT_TRUE(ui.process_input(finger(PointerChanged::Phase::Up, 100, 110, 205), plain).handled);
  EXPECT_TRUE(doc->element_by_id("toggle")->has_class("on")) << "the first finger tapped the toggle";
  EXPECT_EQ(ui.active_fingers(), 15);
  InputEvent cancel;
  cancel.source = {3, InputSource::Kind::Touch, InputSource::Origin::Physical};
  cancel.payload = doredo::input::Cancelled{};
  ui.process_input(cancel, plain);
  EXPECT_EQ(ui.active_fingers(), 0);
}

// Each finger's gesture reaches the element it came down on as touch events, also once it
// has moved off the UI, and ends when that element has gone.
TEST_F(PresenterTest, AFingersGestureReachesTheElementItCameDownOn) {
  std::vector<std::string> touches;
  for (const char* type : {"touchstart", "touchmove", "touchend", "touchcancel"}) {
    doc->add_event_listener(type, [&touches](UiEvent& e) {
      char line[160];
      std::snprintf(line, sizeof line, "%s %s #%llu %g,%g d%g,%g from %g,%g %s", e.type.c_str(), e.target->id().c_str(),
                    static_cast<unsigned long long>(e.finger_id), e.mouse_x, e.mouse_y, e.dx, e.dy, e.start_x,
                    e.start_y, e.inside ? "in" : "out");
      touches.push_back(line);
    });
  }
  const DoredoWindowSize plain{1280, 720, 1280, 720, 1280, 720, 1};
  ui.process_input(finger(PointerChanged::Phase::Down, 7, 110, 205), plain);
  ui.process_input(finger(PointerChanged::Phase::Move, 7, 120, 210), plain);
  ui.process_input(finger(PointerChanged::Phase::Move, 7, 1300, 210), plain);
  ui.process_input(finger(PointerChanged::Phase::Up, 7, 1300, 215), plain);
  // One that comes down off the UI has no gesture, even when it moves onto it.
  ui.process_input(finger(PointerChanged::Phase::Down, 8, 1300, 100), plain);
  ui.process_input(finger(PointerChanged::Phase::Move, 8, 110, 205), plain);
  // A second finger on a row, whose row then goes: its later moves reach nobody.
  ui.process_input(finger(PointerChanged::Phase::Down, 9, 110, 205), plain);
  ui.process_input(finger(PointerChanged::Phase::Down, 10, 150, 125), plain);
  doc->element_by_id("list")->set_inner_rml("");
  ui.process_input(finger(PointerChanged::Phase::Move, 10, 151, 125), plain);
  // Losing the touch source cancels what is still down where it was last seen.
  InputEvent cancel;
  cancel.source = {3, InputSource::Kind::Touch, InputSource::Origin::Physical};
  cancel.payload = doredo::input::Cancelled{};
  ui.process_input(cancel, plain);
  const std::vector<std::string> expected = {
      "touchstart toggle #7 110,205 d0,0 from 110,205 in",     "touchmove toggle #7 120,210 d10,5 from 110,205 in",
      "touchmove toggle #7 1300,210 d1180,0 from 110,205 out", "touchend toggle #7 1300,215 d0,5 from 110,205 out",
      "touchstart toggle #9 110,205 d0,0 from 110,205 in",     "touchstart row1 #10 150,125 d0,0 from 150,125 in",
      "touchcancel toggle #9 110,205 d0,0 from 110,205 out",
  };
  EXPECT_EQ(touches, expected);
  EXPECT_EQ(ui.active_fingers(), 0);
}

TEST_F(PresenterTest, ZOrderAndClosing) {
  auto* front = static_cast<RmlDocument*>(ui.load_document_from_memory(
      "<body style='height: 0'><div id='cover' style='position: absolute; left: 0; top: 0; width: 400px; height: 400px'>"
      "c</div></body>",
      "cover"));
  front->show();
  ui.frame();
  EXPECT_EQ(ui.hit(150, 125)->id(), "cover");
  doc->pull_to_front();
  EXPECT_EQ(ui.hit(150, 125)->id(), "row1");
  ui.pointer_move(150, 125);
  doc->close();
  ui.frame();
  EXPECT_EQ(ui.hovered_element()->id(), "cover") << "what now lies under the pointer, not the closed page's row";
  EXPECT_EQ(ui.hit(150, 125)->id(), "cover");
  EXPECT_EQ(ui.shown_documents().size(), 1u);
}

// Hover follows a still pointer every frame through the same hit test; a layout step that
// tests a point itself, while that test runs, gets its own answer and leaves the outer one
// whole.
TEST_F(PresenterTest, AHitTestFromALayoutStepLeavesTheOuterTestWhole) {
  auto* front = static_cast<RmlDocument*>(ui.load_document_from_memory(
      "<body style='height: 0'><div id='cover' style='position: absolute; left: 0; top: 0; width: 120px; height: "
      "400px'>c</div></body>",
      "cover"));
  front->show();
  std::vector<std::string> inner;
  bool testing = false;
  vask::ui::UiPainter painter;
  painter.layout = [&](RmlDocument&) {
    if (testing) return;
    testing = true;
    RmlElement* at = ui.hit(150, 125);
    inner.push_back(at != nullptr ? at->id() : "");
    testing = false;
  };
  ui.set_painter("cover", painter);
  EXPECT_EQ(ui.hit(150, 125)->id(), "row1") << "beside the cover, the page below";
  ASSERT_FALSE(inner.empty());
  EXPECT_EQ(inner.front(), "row1");
  ui.pointer_move(100, 125);
  for (int i = 0; i < 3; ++i) ui.frame();
  EXPECT_EQ(ui.hovered_element()->id(), "cover");
  ui.pointer_move(150, 125);
  ui.frame();
  EXPECT_EQ(ui.hovered_element()->id(), "row1");
}

}  // namespace
}  // namespace ui_presenter_test
