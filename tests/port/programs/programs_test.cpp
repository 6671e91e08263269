// What the programs beside the game share: their own file, the user's language and the
// lines of their boxes.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "pc_programs.h"
#include "support/scoped_env.h"

namespace {

TEST(Programs, OwnPathIsThisProgramsFile) {
  const std::string own = pc_programs_own_path();
  ASSERT_FALSE(own.empty());
  EXPECT_EQ(own, std::filesystem::canonical("/proc/self/exe").string());
  EXPECT_EQ(pc_programs_folder_of("/a/b/c"), "/a/b/");
  EXPECT_EQ(pc_programs_folder_of("/c"), "/");
  EXPECT_EQ(pc_programs_folder_of("c"), "");
}

TEST(Programs, TheLanguageComesFromTheFirstVariableThatIsSet) {
  const struct {
    const char* language;
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    const char* code;
  } cases[] = {
      {nullptr, nullptr, nullptr, nullptr, ""},
      {nullptr, nullptr, nullptr, "de_DE.UTF-8", "de"},
      {nullptr, nullptr, "FR_fr", "de_DE.UTF-8", "fr"},
      {nullptr, "it_IT", "fr_FR", "de_DE.UTF-8", "it"},
      {"ja:en", "it_IT", "fr_FR", "de_DE.UTF-8", "ja"},
      {"", "", "es_ES.UTF-8", "de_DE", "es"},  // empty values are passed over
      {nullptr, "C", nullptr, "de_DE.UTF-8", ""},  // C names no language and ends the search
      {nullptr, nullptr, nullptr, "POSIX", ""},
      {nullptr, nullptr, nullptr, "C.UTF-8", ""},
      {nullptr, nullptr, nullptr, "e", ""},
  };
  for (const auto& c : cases) {
    vasktest::ScopedEnv env;
    env.set("LANGUAGE", c.language);
    env.set("LC_ALL", c.lc_all);
    env.set("LC_MESSAGES", c.lc_messages);
    env.set("LANG", c.lang);
    EXPECT_EQ(pc_programs_env_language(), c.code)
        << (c.language ? c.language : "-") << " " << (c.lc_all ? c.lc_all : "-") << " "
        << (c.lc_messages ? c.lc_messages : "-") << " " << (c.lang ? c.lang : "-");
  }
}

TEST(Programs, ADisplayIsThereWhenEitherServerIsNamed) {
  vasktest::ScopedEnv env;
  env.set("DISPLAY", nullptr);
  env.set("WAYLAND_DISPLAY", nullptr);
  EXPECT_FALSE(pc_programs_has_display());
  env.set("DISPLAY", "");
  EXPECT_FALSE(pc_programs_has_display());
  env.set("WAYLAND_DISPLAY", "wayland-0");
  EXPECT_TRUE(pc_programs_has_display());
  env.set("WAYLAND_DISPLAY", nullptr);
  env.set("DISPLAY", ":1");
  EXPECT_TRUE(pc_programs_has_display());
}

// A box's lines: broken at spaces, a long path after a '/', a word with neither where the
// line is full; the text's own line breaks kept; letters counted, not bytes.
TEST(Programs, BoxLinesBreakAtSpacesThenSlashesThenAnywhere) {
  struct Case {
    const char* text;
    size_t columns;
    const char* lines;
  };
  const Case cases[] = {
      {"short text", 20, "short text"},
      {"", 20, ""},
      {"one two three four", 9, "one two\nthree\nfour"},
      {"exactly nine", 12, "exactly nine"},
      {"put it in /home/player/games/velmaris/roms please", 16,
       "put it in\n/home/player/\ngames/velmaris/\nroms please"},
      {"abcdefghijklmnopqrstu", 8, "abcdefgh\nijklmnop\nqrstu"},
      {"first line\n\nthird line is long", 10, "first line\n\nthird line\nis long"},
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9 \xC3\xA9\xC3\xA9", 8, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9 \xC3\xA9\xC3\xA9"},
      {"a  b", 8, "a  b"},
      {"word   next", 8, "word\nnext"},
  };
  for (const Case& c : cases) EXPECT_EQ(pc_programs_box_lines(c.text, c.columns), c.lines) << c.text;
  // The game's longest box, the one of a build without game data, fits a small screen.
  std::string text(300, 'x');
  for (size_t i = 5; i < text.size(); i += 6) text[i] = ' ';
  size_t longest = 0, run = 0;
  for (const char ch : pc_programs_box_lines(text)) run = ch == '\n' ? 0 : run + 1, longest = std::max(longest, run);
  EXPECT_LE(longest, 72u);
  EXPECT_GE(longest, 60u);
}

}  // namespace
