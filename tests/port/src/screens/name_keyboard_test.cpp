// The name keyboard over the game's name-entry hooks, frame by frame as the game calls
// them, over the recording fake of the game's services (a name-entry window in low memory,
// fonts that draw ASCII in both faces and CJK in the first only) with the input layer's
// test clock: typing, folding, keeping the long name, the pointer, the shown set, mouse
// commands, the input method's script and candidate box, and the key-cap pictures.
#include <stdlib.h>
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "doredo/byte_order.hpp"
#include "doredo/input/router.hpp"
#include "pc_name_input.h"
#include "pc_name_keyboard.h"
#include "pc_names_internal.h"
#include "pc_screens.h"
#include "pc_shape.h"
#include "support/game_ui_fake.h"
#include "vask/bridge/hooks.h"

namespace {

using vask_test::GameUiFake;
namespace kb = pc_name_keyboard;
namespace input = doredo::input;

// The clock is a global because set_clock takes a plain function, which can't capture fixture
// state. Tests move it by hand, so time passes only when frame() or a test adds to it.
std::atomic<uint64_t> g_kbNow{1000};
uint64_t kb_now() { return g_kbNow.load(); }

// Counts lookups the keyboard's sprite handler passes on to the handler that was there before it.
// The nullptr answer stands for "no such sprite", so a row that comes back must be the keyboard's
// own.
int g_prevExtraCalls = 0;
void* kb_prev_extra(s32, u32) {
  ++g_prevExtraCalls;
  return nullptr;
}

// Answers 1 where a face has the letter. Hebrew (0x05D0 to 0x05EA) and the range from 0x3000 to
// 0x9FFF are in font 0 alone. Accented letters such as É (0xC9) and Hangul (0xAC00 and up) get 0
// in both faces.
s32 kb_fonts(u16 font, u16 c) {
  if (c >= 0x20 && c <= 0x7E) return 1;
  if (c >= 0x05D0 && c <= 0x05EA) return font == 0 ? 1 : 0;
  if (c >= 0x3000 && c <= 0x9FFF) return font == 0 ? 1 : 0;
  return 0;
}

pc_names::Units kb_units(const std::u16string& s) { return pc_names::Units(s.begin(), s.end()); }

// Each test gets a fresh fake with one open name-entry window, but the keyboard's state, the kept
// names and the hooks are global, so SetUp resets them and TearDown takes the hooks out again.
// Tests feed input through the helpers, which run one frame apiece, then look at the window, the
// keyboard's state and what the fake recorded.
class NameKeyboard : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_extra_ = VaskHook_MenuExtra;
    g_kbNow += 100000;  // the clock goes on between tests, as SDL's does
    pc_name_input::set_clock(kb_now);
    game_.font = kb_fonts;
    // The second argument is the name the game falls back on when the player's name has no game
    // letters; tests read it back as entry_->fallback.
    entry_ = game_.name_entry(0, u"Tavin");
    kb::state() = kb::State{};
    kb::ime_test_reset();
    kb::pictures_reset();
    pc_names::clear_all();
    g_prevExtraCalls = 0;
    // The counting handler must be in place before pc_name_keyboard_start, which keeps the handler
    // it finds and chains to it. Swapped round, the start would chain to whatever stood there
    // before and the count would stay 0.
    VaskHook_MenuExtra = kb_prev_extra;
    pc_name_keyboard_start();
  }
  void TearDown() override {
    // A test can stop at a failed ASSERT while shaping is off, so it is switched back on here and
    // not at the end of the test.
    shaping(true);
    pc_name_input::stop_typing();
    pc_name_input::set_clock(nullptr);
    // With the hooks back at null, later tests in the same program don't run the keyboard against
    // a fake that is gone. MenuExtra gets its saved value instead, since it may have had a handler
    // before.
    VaskHook_NameEntryInput = nullptr;
    VaskHook_NameEntryDrawGrid = nullptr;
    VaskHook_NameEntryCursorBox = nullptr;
    VaskHook_NameEntryDrawLabel = nullptr;
    VaskHook_NameEntryPreview = nullptr;
    VaskHook_NameEntryPiece = nullptr;
    VaskHook_NameEntryDrawName = nullptr;
    VaskHook_NameEntryCommit = nullptr;
    VaskHook_NameEntryListBack = nullptr;
    VaskHook_NameMenuLeft = nullptr;
    VaskHook_MenuExtra = saved_extra_;
    pc_names::clear_all();
  }

  // Names shaped or drawn by the table pass alone, as VASK_SHAPING chooses at the start of a run.
  static void shaping(bool on) {
    if (on) {
      unsetenv("VASK_SHAPING");
    } else {
      setenv("VASK_SHAPING", "0", 1);
    }
    ::testing::internal::CaptureStdout();
    // The reset has to follow the change of the variable, so that the next question reads the new
    // value. pc_shape_enabled is called for that effect alone: its answer is dropped, and asking
    // here keeps what it prints inside the capture.
    pc_shape_reset();
    pc_shape_enabled();
    ::testing::internal::GetCapturedStdout();
  }
  // One frame of the name-entry screen: the input hook, then the pad record cleared.
  s32 frame() {
    const s32 r = VaskHook_NameEntryInput(entry_->window);
    // A pad press set by a test therefore lasts one frame. The result is the hook's own: 1 when
    // the keyboard took the frame, 0 when it left it to the game.
    game_.pad(0, 0);
    g_kbNow += 16;
    return r;
  }
  // Feeds the layer directly, without the router. The whole string arrives as one text event, so
  // "abcdefghijkl" is twelve letters in a single frame.
  void type(const char* utf8) {
    pc_name_input::feed(input::InputEvent{input::keyboard_source(), 0, input::TextInput{utf8}});
    frame();
  }
  void key(SDL_Keycode code) {
    input::KeyChanged k;
    k.keycode = code;
    // Any code but Return gets the Backspace scancode, so a test that needs a third key must
    // extend this. No release is fed.
    k.scancode = code == SDLK_RETURN ? SDL_SCANCODE_RETURN : SDL_SCANCODE_BACKSPACE;
    k.pressed = true;
    pc_name_input::feed(input::InputEvent{input::keyboard_source(), 0, k});
    frame();
  }
  // Queues the command behind the layer's back, so x and y are already game screen pixels and skip
  // the conversion from window points. Button 1 is a left click, 3 a right one.
  void pointer(pc_name_input::Cmd cmd, int32_t x, int32_t y, int32_t button = 1) {
    pc_name_input::KbCmd c;
    c.cmd = cmd;
    c.x = x;
    c.y = y;
    c.button = button;
    pc_name_input::queue(c);
    frame();
  }
  // The folded name in the game's own buffer, as against kb::state().name, which holds what was
  // typed.
  std::u16string game_name() const { return GameUiFake::read(entry_->name); }
  // Counts since the list was last cleared. In these tests 35 is a pointer move, 36 a letter taken
  // and 38 a refusal.
  int sounds(uint32_t id) const {
    int n = 0;
    for (uint32_t s : game_.sounds) n += s == id;
    return n;
  }
  // The key letters the grid printed, in order.
  std::u16string grid() {
    game_.prints.clear();
    VaskHook_NameEntryDrawGrid(entry_->window);
    std::u16string out;
    for (const auto& p : game_.prints) {
      if (p.text.size() == 1) out += p.text;
    }
    return out;
  }

  GameUiFake game_;
  GameUiFake::NameEntry* entry_ = nullptr;
  void* (*saved_extra_)(s32, u32) = nullptr;
};

TEST_F(NameKeyboard, TypedNamesFoldIntoGameLettersAndTheTypedFormIsKept) {
  // Text counts only while the keyboard is typing, and a frame is what starts that, so a frame has
  // to run before the first text is fed.
  EXPECT_EQ(frame(), 1) << "the keyboard takes the frame";
  type("Élodie");
  EXPECT_EQ(game_name(), u"Elodie");
  // Matches the six letters of the folded name; a name that folds to nothing leaves 0.
  EXPECT_EQ(entry_->state, 6);
  EXPECT_GE(sounds(36), 1);
  u16 full[16] = {};
  // The long form is already found by the game's name buffer while the name is still being typed,
  // before any commit.
  ASSERT_EQ(
      pc_name_keyboard_full(reinterpret_cast<const uint16_t*>(entry_->name), reinterpret_cast<uint16_t*>(full), 16), 1);
  EXPECT_EQ(GameUiFake::read(full), u"Élodie");
  // The first argument says whose name it is: 0 the hero, 1 the partner. The kept entry then holds
  // both forms, the typed one in full and the game's in ts.
  VaskHook_NameEntryCommit(0, 0, entry_->name, nullptr);
  EXPECT_EQ(pc_names::kept().hero.full, kb_units(u"Élodie"));
  EXPECT_EQ(pc_names::kept().hero.ts, kb_units(u"Elodie"));
  EXPECT_EQ(kb::state().name.len, 0) << "cleared after the commit";
}

TEST_F(NameKeyboard, ANameWithoutGameLettersIsKeptBesideTheGamesFallback) {
  frame();
  type("ゆうき");
  EXPECT_EQ(game_name(), u"");
  EXPECT_EQ(entry_->state, 0);
  // The game's name is empty here, so the fallback is what gets committed, and the typed name must
  // still be found and kept beside it.
  VaskHook_NameEntryCommit(0, 0, entry_->fallback, nullptr);
  EXPECT_EQ(pc_names::kept().hero.full, kb_units(u"ゆうき"));
  EXPECT_EQ(pc_names::kept().hero.ts, kb_units(u"Tavin"));

  // A name of only spaces is the game's name and no long name.
  frame();
  type("   ");
  VaskHook_NameEntryCommit(1, 0, entry_->fallback, nullptr);
  EXPECT_FALSE(pc_names::kept().partner.present());
}

TEST_F(NameKeyboard, LimitsRefuseWithSoundAndFlashAndBackspaceTakesAWholeLetter) {
  frame();
  type("abcdefghijkl");
  EXPECT_EQ(kb::state().name.len, 12);
  EXPECT_EQ(entry_->letter, pc_name_keys::kButtons) << "the pointer goes to OK at 12 letters";
  EXPECT_EQ(entry_->column, pc_name_keys::kOkLine);
  // Twelve letters fill the name exactly, which is no refusal; the thirteenth is the first to
  // sound.
  EXPECT_EQ(sounds(38), 0);
  type("m");
  EXPECT_EQ(kb::state().name.len, 12);
  EXPECT_EQ(sounds(38), 1);
  // flash_at holds the time the flash began, with 0 for no flash, and flash_full tells that the
  // reason was a full name.
  EXPECT_NE(kb::state().ime.flash_at, 0u);
  EXPECT_TRUE(kb::state().ime.flash_full);

  // The field flashes red for 600 ms.
  game_.fills.clear();
  VaskHook_NameEntryDrawName(entry_->window, nullptr, 10);
  ASSERT_FALSE(game_.fills.empty());
  // Colours are RGBA with alpha in the low byte. The mask leaves alpha out, so the check is on the
  // red 0xD02830 alone.
  EXPECT_EQ(game_.fills[0].top & 0xFFFFFF00u, 0xD0283000u);
  g_kbNow += 700;
  game_.fills.clear();
  VaskHook_NameEntryDrawName(entry_->window, nullptr, 10);
  EXPECT_TRUE(game_.fills.empty());

  frame();  // the layer let go after 250 ms without a frame
  for (int i = 0; i < 12; ++i) key(SDLK_BACKSPACE);
  EXPECT_EQ(kb::state().name.len, 0);
  type("ae\xCC\x81\xCC\x82");  // a, then e with two marks
  // The length counts stored units and not letters: a, e, U+0301 and U+0302 make 4. One Backspace
  // takes the last letter and both its marks, 3 units, and leaves 1.
  EXPECT_EQ(kb::state().name.len, 4);
  key(SDLK_BACKSPACE);
  EXPECT_EQ(kb::state().name.len, 1) << "the e goes with its marks";
  EXPECT_EQ(game_name(), u"a");
}

TEST_F(NameKeyboard, ThePadMovesThePointerAndTheGridShowsTheSetInUse) {
  frame();
  struct Case {
    int32_t line, pos;
    uint16_t repeat;
    int32_t to_line, to_pos;
    bool sound;
  } cases[] = {
      {2, 8, 0x0008, 1, 15, true},  // right past line 2's end: the Delete button
      {0, 15, 0x0002, 1, 15, true},  // down from Shift: Delete
      {1, 15, 0x0002, 3, 15, true},  // and again: OK
      {3, 15, 0x0002, 3, 15, false},  // down from OK: nothing
      {0, 15, 0x0001, 0, 15, false},  // up from Shift: nothing
      {3, 15, 0x0004, 3, 7, true},  // left from OK: the space key
      {2, 8, 0x0002, 3, 7, true},  // down from line 2's last key: the space key
  };
  for (const Case& c : cases) {
    // The window's column field holds the line and its letter field the place in that line.
    entry_->column = c.line;
    entry_->letter = c.pos;
    game_.sounds.clear();
    game_.pad(0, c.repeat);
    frame();
    EXPECT_EQ(entry_->column, c.to_line) << c.line << "," << c.pos;
    EXPECT_EQ(entry_->letter, c.to_pos) << c.line << "," << c.pos;
    EXPECT_EQ(sounds(35), c.sound ? 1 : 0) << c.line << "," << c.pos;
  }
  EXPECT_EQ(grid().substr(10, 10), u"QWERTYUIOP") << "an empty name starts with a capital";
  type("a");
  EXPECT_EQ(grid().substr(10, 10), u"qwertyuiop");
  game_.pad(0x0040);  // X: Shift
  frame();
  EXPECT_EQ(grid().substr(10, 10), u"QWERTYUIOP");
  game_.pad(0x0400);  // R: the accents
  frame();
  EXPECT_EQ(grid().substr(10, 10), u"àáâäçèéêëñ") << "the page change puts Shift off";

  // A on a key types it; START finishes the name.
  entry_->column = 1;
  entry_->letter = 1;
  game_.pad(0x0010);
  frame();
  EXPECT_EQ(kb::state().name.len, 2);
  game_.pad(0x0800);
  frame();
  // Entry 152 of the window turning 1 is the sign that the name is finished; a click on OK sets it
  // too.
  EXPECT_EQ(entry_->window[152], 1);
  EXPECT_FALSE(pc_name_input::typing());
}

TEST_F(NameKeyboard, MouseMovesThePointerDeletesAndFinishes) {
  using pc_name_input::Cmd;
  frame();
  type("ab");
  game_.sounds.clear();
  pointer(Cmd::Hover, 37 + 36 + 2 * 42, 279 + 35 + 10);  // line 1, key 2
  EXPECT_EQ(entry_->column, 1);
  EXPECT_EQ(entry_->letter, 2);
  EXPECT_EQ(sounds(35), 1);
  pointer(Cmd::Hover, 37 + 36 + 2 * 42 + 3, 279 + 35 + 12);
  EXPECT_EQ(sounds(35), 1) << "the same key: silent";
  EXPECT_TRUE(kb::state().keys_look);
  // x 10 is left of the grid, so the right click deletes without pointing at a key.
  pointer(Cmd::Click, 10, 300, 3);
  EXPECT_EQ(kb::state().name.len, 1) << "a right click deletes";
  pointer(Cmd::Click, 37 + 36 + 2 * 42, 279 + 35 + 10, 1);
  EXPECT_EQ(game_name(), u"ae");
  EXPECT_EQ(frame(), 1);
  pointer(Cmd::Click, 550, 400, 1);  // OK
  EXPECT_EQ(entry_->window[152], 1);
}

TEST_F(NameKeyboard, CursorPreviewPiecesAndTheReadyNameList) {
  frame();
  s32 x = 0, y = 5;
  f32 w = 30, h = 20;
  entry_->column = 3;
  entry_->letter = 7;
  // The hook rewrites the game's box in place. On the space key it changes x and the width and
  // leaves y at 5. The result tells the two kinds apart: 1 on a key, 2 on a side button.
  EXPECT_EQ(VaskHook_NameEntryCursorBox(entry_->window, &x, &y, &w, &h), 1);
  EXPECT_EQ(x, 370);
  EXPECT_EQ(w, 118.0f);
  EXPECT_EQ(y, 5);
  entry_->letter = 15;
  EXPECT_EQ(VaskHook_NameEntryCursorBox(entry_->window, &x, &y, &w, &h), 2);

  u16 letter = 1;
  entry_->column = 1;
  entry_->letter = 0;
  EXPECT_EQ(VaskHook_NameEntryPreview(entry_->window, &letter), 1);
  // The game's name drawing prints the preview as a value of its own, so the letter is given
  // in the host's order rather than stored big-endian as the console's memory would hold it.
  EXPECT_EQ(letter, u'Q');

  u8 draw[120] = {};
  for (s32 type : {7, 8, 10}) {
    for (s32 piece : {0, 1, 2}) {
      // 77 is neither expected value, so a hook that left the byte alone would fail. 255 shows the
      // piece and 0 hides it; of the nine pairs just piece 0 of type 10 shows.
      draw[103] = 77;
      EXPECT_EQ(VaskHook_NameEntryPiece(piece, type, entry_->window, draw), 1);
      EXPECT_EQ(draw[103], piece == 0 && type == 10 ? 255 : 0) << piece << " " << type;
    }
  }

  EXPECT_EQ(VaskHook_NameEntryListBack(0, 0, 1), 1) << "the hero from the title's new game";
  EXPECT_EQ(VaskHook_NameEntryListBack(1, 0, 1), 0) << "the partner must be named";
  EXPECT_EQ(VaskHook_NameEntryListBack(0, 0, 0), 0);
  setenv("VASK_PAD_SCRIPT", "x", 1);
  EXPECT_EQ(VaskHook_NameEntryListBack(0, 0, 1), 0) << "an automated run";
  setenv("VASK_NAME_BACK", "1", 1);
  EXPECT_EQ(VaskHook_NameEntryListBack(0, 0, 1), 1);
  EXPECT_EQ(frame(), 0) << "off in an automated run without VASK_NAME_KEYBOARD";
  // The checks above are EXPECTs, which carry on after a failure, so these lines are reached and
  // the automated-run setting doesn't leak into later tests.
  unsetenv("VASK_NAME_BACK");
  unsetenv("VASK_PAD_SCRIPT");
}

TEST_F(NameKeyboard, TheScriptPlaysComposeChoicesAndCommit) {
  // A step is a frame number, a command and its arguments, split by bars; a semicolon or a new
  // line ends it and # starts a remark. A candidate is its label, a space and its text, and the
  // number before the candidates is the selected one, counted from 0.
  setenv("VASK_IME_TEST", "1|compose|か;2|choices|1|1 可|2 科 # two words\n3|commit|可;4|compose|", 1);
  frame();
  // The script is read on the first frame, so the variable can go at once while steps 2 to 4 still
  // play, one on each later frame.
  unsetenv("VASK_IME_TEST");
  ASSERT_EQ(kb::state().ime.comp.size(), 1u);
  EXPECT_EQ(kb::state().ime.comp[0], u'か');
  EXPECT_TRUE(pc_name_input::composing());
  frame();
  ASSERT_EQ(kb::state().ime.cands.size(), 2u);
  EXPECT_EQ(kb::state().ime.labels[0], "1");
  EXPECT_EQ(kb::state().ime.labels[1], "2");
  EXPECT_EQ(kb::state().ime.cands[1], std::vector<uint16_t>{u'科'});
  EXPECT_EQ(kb::state().ime.selected, 1);
  frame();
  EXPECT_EQ(kb::state().name.len, 1);
  EXPECT_EQ(kb::state().name.full[0], u'可');
  frame();
  EXPECT_FALSE(pc_name_input::composing());
  EXPECT_TRUE(kb::state().ime.comp.empty());
}

// OK with the input method's list still open: the name is done and nothing of the input
// method stays behind to be drawn while the window closes.
TEST_F(NameKeyboard, FinishingTheNameClearsTheInputMethodsCompositionAndCandidates) {
  using pc_name_input::Cmd;
  setenv("VASK_IME_TEST", "1|compose|\xE3\x81\x8B|1;2|choices|1|1 \xE5\x8F\xAF|2 \xE7\xA7\x91", 1);
  frame();
  frame();
  unsetenv("VASK_IME_TEST");
  ASSERT_EQ(kb::state().ime.cands.size(), 2u);
  ASSERT_EQ(kb::state().ime.comp.size(), 1u);
  pointer(Cmd::Click, 550, 400, 1);  // OK
  ASSERT_EQ(entry_->window[152], 1);
  const kb::ImeState& ime = kb::state().ime;
  EXPECT_TRUE(ime.comp.empty());
  EXPECT_EQ(ime.caret, -1);
  EXPECT_TRUE(ime.cands.empty());
  EXPECT_TRUE(ime.labels.empty());
  EXPECT_EQ(ime.selected, -1);
  EXPECT_EQ(ime.page_size, 0);
  EXPECT_EQ(ime.flash_at, 0u);
  // True is the resting value of flash_full; flash_at being 0 is what says there is no flash.
  EXPECT_TRUE(ime.flash_full);
  game_.fills.clear();
  VaskHook_NameEntryDrawLabel(1, entry_->window, nullptr);
  EXPECT_TRUE(game_.fills.empty()) << "no candidate box";
}

TEST_F(NameKeyboard, OnLoadTheScriptCountsTheMenuItemsCursorSprites) {
  // Sprite 0x20 on three items, 0x300 (no such sprite) on two, twelve more on one each, and
  // one item without a cursor; an id past the records answers none.
  for (int i = 0; i < 3; ++i) game_.menu_item_with_cursor(0x20);
  for (int i = 0; i < 2; ++i) game_.menu_item_with_cursor(0x300);
  for (uint16_t s = 0x40; s < 0x40 + 12; ++s) game_.menu_item_with_cursor(s);
  // A cursor of 0 means none. Were it counted, it would tie at one item and, as the lowest number,
  // stand before 0x40 in the log.
  game_.menu_item_with_cursor(0);
  game_.menu_items_counted += 4;
  // The step itself doesn't matter here. A script has to be present, since the count is logged
  // when it loads.
  setenv("VASK_IME_TEST", "1|ime_on|1", 1);
  ::testing::internal::CaptureStderr();
  frame();
  const std::string log = ::testing::internal::GetCapturedStderr();
  unsetenv("VASK_IME_TEST");
  const std::string head =
      "[ime_test] 1 steps\n"
      "[ime_test] cursor sprite 0x20 used by 3 items (16x16)\n"
      "[ime_test] cursor sprite 0x300 used by 2 items (-1x-1)\n"
      "[ime_test] cursor sprite 0x40 used by 1 items (16x16)\n";
  ASSERT_NE(log.find(head), std::string::npos) << "after the step count, most used first: " << log;
  int lines = 0;
  for (size_t at = log.find("cursor sprite"); at != std::string::npos; at = log.find("cursor sprite", at + 1)) ++lines;
  // 0x20 and 0x300 take two lines and 0x40 to 0x47 the other eight, so 0x48 is the first sprite
  // left out.
  EXPECT_EQ(lines, 10) << "the ten most used";
  EXPECT_EQ(log.find("0x48 used"), std::string::npos) << "ties keep the lower sprite";
}

TEST_F(NameKeyboard, SevenCandidatesShowRowsFourToSixAndTheSecondOfThreeDots) {
  frame();
  std::vector<std::string> list;
  for (int i = 1; i <= 7; ++i) list.push_back(std::to_string(i) + " 字");
  // The selection counts from 0, so 4 is the fifth candidate. With three rows a page it is on page
  // 4 / 3 = 1, which starts at candidate 3; seven candidates need three pages.
  kb::set_choices(list, 4);
  const kb::ChoiceView v = kb::choice_view(kb::state().ime);
  EXPECT_EQ(v.top, 3);
  EXPECT_EQ(v.rows, 3);
  EXPECT_EQ(v.selected, 4);
  EXPECT_EQ(v.pages, 3);
  EXPECT_EQ(v.lit, 1);

  game_.fills.clear();
  EXPECT_EQ(VaskHook_NameEntryDrawLabel(1, entry_->window, nullptr), 1);
  ASSERT_GE(game_.fills.size(), 3u);
  // The panel's inside shades from the game's second slate colour at the top to its first
  // at the bottom, their alpha scaled by the window's, as its rim's is.
  const GameUiFake::Fill *inside = nullptr, *rim = nullptr;
  for (const GameUiFake::Fill& f : game_.fills) {
    if (f.x == 69 && f.y == -221) inside = &f;
    if (f.x == 66 && f.y == -222) rim = &f;
  }
  ASSERT_NE(inside, nullptr);
  ASSERT_NE(rim, nullptr);
  EXPECT_EQ(inside->top & 0xFFFFFF00u, 0x4D5E6F00u);
  EXPECT_EQ(inside->bottom & 0xFFFFFF00u, 0x1A2B3C00u);
  EXPECT_EQ(inside->top & 0xFF, rim->top & 0xFF);
  EXPECT_EQ(inside->bottom & 0xFF, rim->top & 0xFF);
  const size_t n = game_.fills.size();
  // The dots are the last three fills, one for each page, 7 pixels apart from y -215. The white
  // one is the page in view.
  for (size_t i = 0; i < 3; ++i) {
    const GameUiFake::Fill& dot = game_.fills[n - 3 + i];
    EXPECT_EQ(dot.w, 3);
    EXPECT_EQ(dot.y, -215 + 7 * int(i));
    EXPECT_EQ(dot.top == 0xFFFFFFFFu, i == 1) << i;
  }
  // The rows print candidates 4 to 6, the 5th in white.
  int rows = 0;
  for (const auto& p : game_.prints) {
    if (p.x == 119) {
      // Rows are 26 pixels apart, so y -195 is the second row: candidate 4 less the page's top, 3.
      EXPECT_EQ(p.colour == 0xFFFFFFFFu, p.y == -221 + 26) << p.y;
      ++rows;
    }
  }
  EXPECT_EQ(rows, 3);

  kb::set_choices({"가", "나"}, 0);
  const kb::ChoiceView two = kb::choice_view(kb::state().ime);
  EXPECT_EQ(two.rows, 2);
  // A list that fits one page reports 0 pages and not 1.
  EXPECT_EQ(two.pages, 0);
}

TEST_F(NameKeyboard, TheYBadgeIsTiledAndServedThroughTheChainedSpriteLookup) {
  int32_t w = 0, h = 0;
  const std::vector<uint8_t> rgba = kb::picture(0, &w, &h);
  ASSERT_EQ(w, 20);
  ASSERT_EQ(h, 24);
  EXPECT_EQ(rgba[(12 * 20 + 10) * 4 + 3], 255) << "the badge's middle";
  EXPECT_EQ(rgba[3], 0) << "its corner";
  std::vector<uint8_t> tiles(size_t(w) * size_t(h) * 4);
  kb::write_rgba8_tiles(tiles.data(), rgba.data(), w, h);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      const uint8_t* px = &rgba[size_t(y * w + x) * 4];
      // Each tile is 4 by 4 pixels in 64 bytes: 32 of alpha and red pairs, then 32 of green and
      // blue. Pixel 5,6 is in tile 1 * 5 + 1 = 6, from byte 384, at place 2 * 4 + 1 = 9, so alpha
      // and red are at 402 and 403, green and blue at 434 and 435.
      const size_t tile = size_t((y / 4) * (w / 4) + x / 4) * 64;
      const size_t place = size_t((y % 4) * 4 + x % 4);
      ASSERT_EQ(tiles[tile + place * 2], px[3]) << x << "," << y;
      ASSERT_EQ(tiles[tile + place * 2 + 1], px[0]) << x << "," << y;
      ASSERT_EQ(tiles[tile + 32 + place * 2], px[1]) << x << "," << y;
      ASSERT_EQ(tiles[tile + 32 + place * 2 + 1], px[2]) << x << "," << y;
    }
  }

  EXPECT_EQ(VaskHook_MenuExtra(1, kb::kSpriteY), nullptr);
  EXPECT_EQ(g_prevExtraCalls, 1) << "not made yet: the previous handler answers";
  frame();
  VaskHook_NameEntryDrawGrid(entry_->window);  // the pad look: the Y badge
  const GameUiFake::Texture* badge = nullptr;
  for (const auto& t : game_.textures) {
    if (t.id == 0x564B5942u) badge = &t;  // "VKYB"
  }
  ASSERT_NE(badge, nullptr);
  // The group is the upper half of the texture's id.
  EXPECT_EQ(badge->group, 0x564Bu);
  EXPECT_EQ(memcmp(badge->pixels, tiles.data(), tiles.size()), 0);
  const u8* row = static_cast<const u8*>(VaskHook_MenuExtra(1, kb::kSpriteY));
  ASSERT_NE(row, nullptr);
  // The row is laid out as the game's own big-endian data, so its width, height and texture id are
  // read through the byte-order helpers.
  EXPECT_EQ(doredo::load_be16(row + 12), 20);
  EXPECT_EQ(doredo::load_be16(row + 14), 24);
  EXPECT_EQ(doredo::load_be32(row + 16), 0x564B5942u);
  EXPECT_EQ(row[7], 255);
  EXPECT_EQ(row[0], 192) << "a copy of the game's sprite row 192";
  bool drawn = false;
  for (const auto& s : game_.sprites) drawn = drawn || (s.index == kb::kSpriteY && s.y == 107);
  EXPECT_TRUE(drawn);
  g_prevExtraCalls = 0;
  EXPECT_EQ(VaskHook_MenuExtra(1, kb::kSpriteSpace), nullptr);
  EXPECT_EQ(VaskHook_MenuExtra(2, kb::kSpriteY), nullptr);
  EXPECT_EQ(g_prevExtraCalls, 2) << "the space cap is not made yet; another kind always goes on";
}

TEST_F(NameKeyboard, AModifierRidesOnItsLetterOnlyWhileNamesAreShaped) {
  frame();
  shaping(false);
  type("a\xEF\xB8\x8F");  // a and the emoji-style selector after it
  ASSERT_EQ(kb::state().name.len, 1) << "unshaped, the selector would take a letter cell the font can't fill";
  EXPECT_EQ(kb::state().name.full[0], u'a');
  key(SDLK_BACKSPACE);
  EXPECT_EQ(kb::state().name.len, 0);
  shaping(true);
  type("a\xEF\xB8\x8F");
  ASSERT_EQ(kb::state().name.len, 2) << "shaped, the selector rides on its letter";
  EXPECT_EQ(kb::state().name.full[1], 0xFE0F);
  // The selector stays in the typed form; the game's name gets the letter alone.
  EXPECT_EQ(game_name(), u"a");
}

TEST_F(NameKeyboard, TheFieldFillsFromTheRightForHebrewAndMarksTheComposition) {
  // Finds the bar under a slot by its x. The pointer goes into game_.sprites, so it is stale once
  // that list is cleared and must be asked for again after the next draw.
  auto bar_at = [this](int32_t x) -> const GameUiFake::Sprite* {
    for (const auto& s : game_.sprites) {
      if (s.x == x && s.y == 26) return &s;
    }
    return nullptr;
  };
  u8 draw[120] = {};
  frame();
  type("אבג");
  EXPECT_EQ(game_name(), u"") << "no game letters";
  shaping(false);
  game_.sprites.clear();
  game_.prints.clear();
  EXPECT_EQ(VaskHook_NameEntryDrawName(entry_->window, draw, 10), 1);
  EXPECT_EQ(draw[103], 255);
  // Slots are 21.5 pixels wide and slot n's bar is at n * 43 / 2 - 1, in whole numbers. Three
  // Hebrew letters fill slots 11, 10 and 9, so the next letter's slot is 8, at x 171.
  const GameUiFake::Sprite* next = bar_at(8 * 43 / 2 - 1);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->index, 130u) << "the pulse stands left of the name";
  int letters = 0;
  for (const auto& p : game_.prints) {
    if (p.y == 0 && p.text.size() == 1 && p.text[0] >= u'א') {
      EXPECT_GT(p.x, 8 * 43 / 2) << "in slots 9 to 11";
      ++letters;
    }
  }
  EXPECT_EQ(letters, 3) << "one letter a slot, unshaped";

  // Shaped, the name is one piece or more in the same three slots, still right to left.
  shaping(true);
  const uint32_t hebrew[3] = {0x05D0, 0x05D1, 0x05D2};
  PcShapedItem items[3];
  ::testing::internal::CaptureStdout();
  // Shapes the same letters apart from the keyboard to learn how many pieces to expect; a result
  // of 0 or less means they are drawn letter by letter.
  const int shaped = pc_shape_name(hebrew, 3, items, 3);
  ::testing::internal::GetCapturedStdout();
  game_.sprites.clear();
  game_.prints.clear();
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(VaskHook_NameEntryDrawName(entry_->window, draw, 10), 1);
  ::testing::internal::GetCapturedStdout();
  next = bar_at(8 * 43 / 2 - 1);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->index, 130u) << "shaped, the pulse still stands left of the name";
  int pieces = 0;
  for (const auto& p : game_.prints) {
    if (p.y != 0) continue;
    EXPECT_GT(p.x, 8 * 43 / 2) << "in slots 9 to 11";
    ++pieces;
  }
  EXPECT_EQ(pieces, shaped > 0 ? shaped : 3) << "a piece for each shaped item (or letter, without the font)";

  EXPECT_EQ(VaskHook_NameEntryDrawName(entry_->window, draw, 8), 1);
  EXPECT_EQ(draw[103], 0) << "only the widest field shows";

  for (int i = 0; i < 3; ++i) key(SDLK_BACKSPACE);
  type("ab");
  // Left to right, a and b stand in slots 0 and 1, the composed letter in slot 2 (x 42) and the
  // pulse after it in slot 3 (x 63).
  kb::set_composition("か", 1);
  game_.sprites.clear();
  VaskHook_NameEntryDrawName(entry_->window, draw, 10);
  const GameUiFake::Sprite* composed = bar_at(2 * 43 / 2 - 1);
  ASSERT_NE(composed, nullptr);
  EXPECT_EQ(composed->index, 131u);
  EXPECT_EQ(composed->colour, 0xFFD640FFu) << "the composition's bar";
  const GameUiFake::Sprite* typed = bar_at(1 * 43 / 2 - 1);
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(typed->colour, 0xFFFFFFFFu);
  const GameUiFake::Sprite* pulse = bar_at(3 * 43 / 2 - 1);
  ASSERT_NE(pulse, nullptr);
  EXPECT_EQ(pulse->index, 130u);
}

TEST_F(NameKeyboard, WithoutTexturesTheSpaceLabelStandsAlone) {
  // Set before the first frame, so the keyboard finds no texture service from its start on.
  game_.no_textures = true;
  frame();
  game_.prints.clear();
  VaskHook_NameEntryDrawGrid(entry_->window);
  ASSERT_FALSE(game_.prints.empty());
  const auto& label = game_.prints.back();
  EXPECT_EQ(label.y, 105);
  // The label is centred on x 393: half its width, letters times the fake's fixed advance, is
  // taken off.
  EXPECT_EQ(label.x, 393 - int(label.text.size()) * GameUiFake::kAdvance / 2);
  EXPECT_EQ(game_.calls("texture_create"), 0);
}

}  // namespace
