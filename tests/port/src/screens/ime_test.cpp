// The input method on Linux, through synthetic router events as SDL would deliver them: the
// hint asks SDL to leave compositions and candidates to the game, the input method counts as
// open only while the name keyboard sees a composition, and the name field's mark follows
// the layout's language or, without one, the composition's first letter.
#include <SDL3/SDL_hints.h>

#include <string>

#include <gtest/gtest.h>

#include "doredo/input/router.hpp"
#include "pc_name_input.h"
#include "pc_screens.h"

namespace {

using namespace pc_name_input;
namespace input = doredo::input;

uint64_t g_now = 1000;
uint64_t test_now() { return g_now; }

void send(const input::InputEvent& e) { input::detail::dispatch(e, nullptr); }
void editing(const char* text) { send(input::InputEvent{input::keyboard_source(), 0, input::TextEditing{text, 0, 0}}); }
void commit(const char* text) { send(input::InputEvent{input::keyboard_source(), 0, input::TextInput{text}}); }

std::string mark_now(uint32_t first) {
  int32_t lang = -1;
  const bool open = pc_ime_win32_status(&lang);
  const char* mark = pc_ime_mark(lang, open, first);
  return mark != nullptr ? mark : "(none)";
}

TEST(Ime, TheHintLeavesCompositionAndCandidatesToTheGame) {
  ASSERT_TRUE(pc_ime_win32_hint());
  EXPECT_STREQ(SDL_GetHint(SDL_HINT_IME_IMPLEMENTED_UI), "composition,candidates");
  pc_ime_win32_install(nullptr);  // no window yet: nothing to hand over
}

TEST(Ime, OpenOnlyWhileComposingAndAHangulCompositionShowsItsMark) {
  set_clock(test_now);
  int32_t lang = -1;
  EXPECT_FALSE(pc_ime_win32_status(&lang));
  EXPECT_EQ(lang, 0);
  start_typing();
  take();

  editing("ㄱ");
  editing("가");
  EXPECT_TRUE(pc_ime_win32_status(&lang));
  EXPECT_EQ(lang, 0);
  EXPECT_EQ(mark_now(0xAC00), "가");
  g_now = 1100;
  start_typing();  // a frame
  commit("가");
  editing("");
  EXPECT_FALSE(pc_ime_win32_status(&lang));
  EXPECT_EQ(mark_now(0), "(none)");
  auto q = take();
  ASSERT_EQ(q.size(), 3u);  // the compositions replaced one another until the text came
  EXPECT_EQ(q[0].cmd, Cmd::Compose);
  EXPECT_EQ(q[0].text, "가");
  EXPECT_EQ(q[1].cmd, Cmd::Text);
  EXPECT_EQ(q[1].text, "가");
  EXPECT_EQ(q[2].cmd, Cmd::Compose);
  EXPECT_EQ(q[2].text, "");

  editing("ゆう");
  EXPECT_EQ(mark_now(0x3086), "あ");
  stop_typing();  // the composition ends with the typing
  EXPECT_FALSE(pc_ime_win32_status(&lang));
  editing("中");  // outside the keyboard the input method is the system's
  EXPECT_FALSE(pc_ime_win32_status(&lang));
  set_clock(nullptr);
}

TEST(Ime, TheMarkFollowsTheLanguageThenTheFirstLetter) {
  struct Case {
    int32_t lang;
    bool open;
    uint32_t first;
    const char* mark;
  };
  const Case cases[] = {
      {0, false, 0, nullptr},    {0, true, 0, "あ"},         {0, false, 0xAC00, "가"},    {0, false, 0xD7A3, "가"},
      {0, false, 0xD7A4, "あ"},  {0, false, 0x4E00, "中"},   {0, false, 0x9FFF, "中"},    {0, false, 0x3042, "あ"},
      {0x12, true, 0, "가"},     {0x04, true, 0x3042, "中"}, {0x11, false, 0xAC00, "あ"}, {0x09, false, 0x4E2D, "中"},
      {0x12, false, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "lang " << c.lang << " open " << c.open << " first " << std::hex << c.first);
    const char* mark = pc_ime_mark(c.lang, c.open, c.first);
    if (c.mark == nullptr) {
      EXPECT_EQ(mark, nullptr);
    } else {
      ASSERT_NE(mark, nullptr);
      EXPECT_STREQ(mark, c.mark);
    }
  }
}

}  // namespace
