// The text fields driven by scripted SDL events, measured at a fixed advance (6.5 DIPs a
// character at size 13).
#include "studio/text_field.h"

#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include "support/studio_recording_canvas.h"

using namespace studio;

namespace {

// Only the keycode, modifiers and the down flag are filled; the rest stays zero, so a key that
// should type a character needs a typed() event as well.
SDL_Event key(SDL_Keycode k, SDL_Keymod mod = SDL_KMOD_NONE) {
  SDL_Event e{};
  e.type = SDL_EVENT_KEY_DOWN;
  e.key.key = k;
  e.key.mod = mod;
  e.key.down = true;
  return e;
}

// SDL's text event holds a bare pointer, not a copy, so the string must outlive the handling. The
// literals passed here do.
SDL_Event typed(const char* text) {
  SDL_Event e{};
  e.type = SDL_EVENT_TEXT_INPUT;
  e.text.text = text;
  return e;
}

// Motion and button events are different members of the SDL_Event union, so the type picks which
// one is filled.
SDL_Event press(SDL_EventType type, float x, float y) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_EVENT_MOUSE_MOTION) {
    e.motion.x = x, e.motion.y = y;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x, e.button.y = y;
  }
  return e;
}

class StudioTextField : public ::testing::Test {
 protected:
  // The canvas goes in with each event because placing a click or moving between wrapped rows
  // depends on measured text.
  void type(TextField& f, std::initializer_list<SDL_Event> events) {
    for (const SDL_Event& e : events) f.handle(e, canvas_);
  }
  vask_test::RecordingCanvas canvas_;
};

}  // namespace

TEST_F(StudioTextField, TypeSelectDeleteAndUndo) {
  TextField f(false);
  f.set_box(Rect{10, 10, 200, 28});
  f.focus(nullptr);
  type(f, {typed("Vexlorn"), typed(" "), typed("caf\xC3\xA9")});
  EXPECT_EQ(f.text(), u"Vexlorn caf\u00E9");
  // The cursor counts UTF-16 units, not the bytes typed: the é came as two bytes but is one unit,
  // so 7 + 1 + 4 = 12.
  EXPECT_EQ(f.cursor(), 12);
  type(f, {key(SDLK_LEFT, SDL_KMOD_SHIFT), key(SDLK_LEFT, SDL_KMOD_SHIFT), key(SDLK_LEFT, SDL_KMOD_SHIFT),
           key(SDLK_LEFT, SDL_KMOD_SHIFT)});
  EXPECT_EQ(f.selection_start(), 8);
  EXPECT_EQ(f.selection_end(), 12);
  // Typing replaces the selection from 8 to 12, leaving "Vexlorn " in front of the new word.
  type(f, {typed("tea")});
  EXPECT_EQ(f.text(), u"Vexlorn tea");
  type(f, {key(SDLK_HOME), key(SDLK_DELETE), typed("v")});
  EXPECT_EQ(f.text(), u"vexlorn tea");
  // The deletion and the letter typed after it are separate undo steps, so the first undo takes
  // away only the "v".
  type(f, {key(SDLK_Z, SDL_KMOD_CTRL)});
  EXPECT_EQ(f.text(), u"exlorn tea");
  type(f, {key(SDLK_Z, SDL_KMOD_CTRL)});
  EXPECT_EQ(f.text(), u"Vexlorn tea");
  type(f, {key(SDLK_Y, SDL_KMOD_CTRL)});
  EXPECT_EQ(f.text(), u"exlorn tea");
  type(f, {key(SDLK_A, SDL_KMOD_CTRL), key(SDLK_BACKSPACE)});
  EXPECT_EQ(f.text(), u"");
  type(f, {key(SDLK_RETURN), typed("\x01")});
  EXPECT_EQ(f.text(), u"") << "a single-line field takes no line break or control character";
}

TEST_F(StudioTextField, NothingArrivesWithoutFocusAndClicksPlaceTheCursor) {
  TextField f(false);
  f.set_box(Rect{10, 10, 200, 28});
  type(f, {typed("ignored")});
  EXPECT_EQ(f.text(), u"");
  f.set_text(u"abcdefgh");
  f.focus(nullptr);
  // The text starts 8 DIPs inside the box; each character is 6.5 DIPs wide.
  type(f, {press(SDL_EVENT_MOUSE_BUTTON_DOWN, 18 + 6.5f * 2 + 1, 20), press(SDL_EVENT_MOUSE_BUTTON_UP, 0, 0)});
  // The press lies 14 DIPs into the text, and 14 / 6.5 is about 2.15, so the nearest gap between
  // characters is 2.
  EXPECT_EQ(f.cursor(), 2);
  type(f, {press(SDL_EVENT_MOUSE_BUTTON_DOWN, 18 + 6.5f * 1 + 1, 20),
           press(SDL_EVENT_MOUSE_MOTION, 18 + 6.5f * 5 + 1, 20), press(SDL_EVENT_MOUSE_BUTTON_UP, 0, 0)});
  // The press sets the fixed end at 1 and the motion carries the other end to 5. The release at 0,
  // 0 must not move either.
  EXPECT_EQ(f.selection_start(), 1);
  EXPECT_EQ(f.selection_end(), 5);
  EXPECT_FALSE(f.handle(press(SDL_EVENT_MOUSE_BUTTON_DOWN, 300, 20), canvas_)) << "a press outside the box";
}

TEST_F(StudioTextField, MultiLineFieldsWrapAndTakeLineBreaks) {
  TextField f(true);
  // With 8 DIPs of padding on both sides, 65 DIPs remain, which is ten characters a row.
  f.set_box(Rect{0, 0, 16 + 6.5f * 10, 200});
  f.focus(nullptr);
  type(f, {typed("one two three"), key(SDLK_RETURN), typed("four")});
  EXPECT_EQ(f.text(), u"one two three\nfour");
  const std::vector<TextRow> rows = f.rows(canvas_);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].start, 0u);
  EXPECT_EQ(rows[1].start, 8u) << "wrapped after the blank that fits";
  EXPECT_EQ(rows[2].start, 14u) << "after the line break";
  // The cursor stands at 18, column 4 of the row starting at 14, so a row up it lands on 8 + 4 =
  // 12.
  type(f, {key(SDLK_UP)});
  EXPECT_EQ(f.cursor(), 12) << "the same column a row up";
  type(f, {key(SDLK_UP, SDL_KMOD_SHIFT)});
  EXPECT_EQ(f.cursor(), 4);
  EXPECT_EQ(f.selection_start(), 4);
  EXPECT_EQ(f.selection_end(), 12);
  // Home goes to the start of the wrapped row, 8, not to the start of the text.
  type(f, {key(SDLK_DOWN), key(SDLK_HOME)});
  EXPECT_EQ(f.cursor(), 8);
  f.draw(canvas_, make_palette(1));
  size_t texts = 0;
  // Recorded calls that begin with a text draw are counted, one for each of the three rows.
  for (const std::string& call : canvas_.calls) texts += call.rfind("text '", 0) == 0;
  EXPECT_EQ(texts, 3u);
}

TEST_F(StudioTextField, CopyPasteAndCutThroughTheClipboard) {
  if (!SDL_InitSubSystem(SDL_INIT_VIDEO)) GTEST_SKIP() << "no display for the clipboard: " << SDL_GetError();
  TextField f(false);
  f.set_box(Rect{0, 0, 300, 28});
  f.focus(nullptr);
  type(f, {typed("copy me")});
  type(f, {key(SDLK_LEFT, SDL_KMOD_SHIFT), key(SDLK_LEFT, SDL_KMOD_SHIFT)});
  type(f, {key(SDLK_C, SDL_KMOD_CTRL)});
  char* clip = SDL_GetClipboardText();
  ASSERT_NE(clip, nullptr);
  EXPECT_STREQ(clip, "me");
  SDL_free(clip);
  // End drops the selection first; otherwise the paste would replace "me" instead of following it.
  type(f, {key(SDLK_END), key(SDLK_V, SDL_KMOD_CTRL)});
  EXPECT_EQ(f.text(), u"copy meme");
  // The pair \r\n must become one blank, not two.
  ASSERT_TRUE(SDL_SetClipboardText("two\r\nlines"));
  type(f, {key(SDLK_V, SDL_KMOD_CTRL)});
  EXPECT_EQ(f.text(), u"copy memetwo lines") << "a single-line field pastes blanks for line breaks";
  type(f, {key(SDLK_A, SDL_KMOD_CTRL), key(SDLK_X, SDL_KMOD_CTRL)});
  EXPECT_EQ(f.text(), u"");
  clip = SDL_GetClipboardText();
  EXPECT_STREQ(clip, "copy memetwo lines");
  SDL_free(clip);
  type(f, {key(SDLK_Z, SDL_KMOD_CTRL)});
  EXPECT_EQ(f.text(), u"copy memetwo lines");
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(StudioTextField, TheCueShowsWhileEmpty) {
  TextField f(false);
  f.set_box(Rect{0, 0, 200, 28});
  f.set_cue(u"Search");
  f.draw(canvas_, make_palette(1));
  bool cue = false;
  for (const std::string& call : canvas_.calls) cue |= call.rfind("text 'Search'", 0) == 0;
  EXPECT_TRUE(cue);
}
