// The UI text files, the language choice, the pseudo language and pc_text's misses.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "pc_text_table.h"
#include "text_fixture.h"

namespace {

using pc_text_internal::Table;
using vask_text_test::count_of;
using vask_text_test::TextFolder;

Table parsed(const std::string& bytes) {
  Table table;
  pc_text_internal::parse(bytes.data(), bytes.size(), table);
  return table;
}

TEST(TextFile, LineEndsAndByteOrderMarkGiveOneTable) {
  const Table lf = parsed("a = one\nb = two\n# c = no\nd =\n");
  // The entries are a, b and d: the # line gives none, while "d =" counts as an entry with empty
  // text.
  EXPECT_EQ(lf.size(), 3u);
  EXPECT_EQ(parsed("a = one\r\nb = two\r\n# c = no\r\nd =\r\n"), lf);
  // The literal is split after the mark because a hex escape takes in each hex digit that follows,
  // and the "a" of the first key is one. This input also ends without a line end.
  EXPECT_EQ(parsed("\xEF\xBB\xBF"
                   "a = one\nb = two\n# c = no\nd ="),
            lf);
  // A carriage return that ends the file with no line feed after it is dropped as well.
  EXPECT_EQ(parsed("a = one\r\nb = two\r\n# c = no\r\nd =\r"), lf);
  EXPECT_TRUE(parsed("\xEF\xBB\xBF").empty());
  EXPECT_TRUE(parsed("").empty());
}

TEST(TextFile, LineCases) {
  struct Case {
    const char* line;
    const char* key;
    const char* text;  // null: no entry
  };
  const Case cases[] = {
      {"  word  =  a = b  ", "word", "a = b"},
      {"   #word = x", "#word", nullptr},
      {"a#b = x", "a#b", "x"},
      {";semi = x", ";semi", "x"},
      {"empty =", "empty", ""},
      {"nl = one\\ntwo", "nl", "one\ntwo"},
      {"tab = a\\tb", "tab", "a\\tb"},
      {"slashes = a\\\\b", "slashes", "a\\b"},
      {"end = a\\", "end", "a\\"},
      {"mid\tkey\t= v\t", "mid\tkey", "v"},
      {"no equals sign", "no equals sign", nullptr},
      {"  = text", "", nullptr},
      {"cr = a\rb", "cr", "a\rb"},
  };
  for (const Case& c : cases) {
    const Table t = parsed(c.line);
    const auto it = t.find(std::string(c.key));
    if (c.text == nullptr) {
      EXPECT_EQ(it, t.end()) << c.line;
      // The whole table must be empty, so that a refused line cannot slip in under some other key.
      EXPECT_TRUE(t.empty()) << c.line;
    } else {
      ASSERT_NE(it, t.end()) << c.line;
      EXPECT_EQ(it->second, c.text) << c.line;
    }
  }
  // For a key given twice, the later line wins.
  EXPECT_EQ(parsed("k = first\nk = second\n").at("k"), "second");
}

// A code becomes part of a file name under ui/lang, so dots, slashes and blanks are refused, as
// are null and empty. The longest code allowed has 35 characters.
TEST(TextCode, OnlyLettersDigitsDashAndUnderscore) {
  EXPECT_TRUE(pc_text_internal::valid_code("en"));
  EXPECT_TRUE(pc_text_internal::valid_code("zh-Hant_TW"));
  EXPECT_TRUE(pc_text_internal::valid_code(std::string(35, 'a').c_str()));
  EXPECT_FALSE(pc_text_internal::valid_code(std::string(36, 'a').c_str()));
  EXPECT_FALSE(pc_text_internal::valid_code(""));
  EXPECT_FALSE(pc_text_internal::valid_code(nullptr));
  EXPECT_FALSE(pc_text_internal::valid_code("../../x"));
  EXPECT_FALSE(pc_text_internal::valid_code("a b"));
  EXPECT_FALSE(pc_text_internal::valid_code("a.b"));
}

class TextTables : public TextFolder {
 protected:
  // SDL keeps its own copy of the environment; the locale tests set both.
  void locale(const char* value) {
    // All four variables get the value, so that none left over from the machine running the tests
    // can decide the locale instead.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
      env_.set(name, value);
      SDL_SetEnvironmentVariable(SDL_GetEnvironment(), name, value, true);
    }
  }
  void TearDown() override {
    // The base goes first: the loop below copies what the process environment holds after it into
    // SDL's copy. In the other order SDL would keep the test's locales.
    TextFolder::TearDown();
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
      const char* now = getenv(name);
      if (now != nullptr) {
        SDL_SetEnvironmentVariable(SDL_GetEnvironment(), name, now, true);
      } else {
        SDL_UnsetEnvironmentVariable(SDL_GetEnvironment(), name);
      }
    }
  }
};

// Words get accents, brackets and a tail of ~ that grows with their letters: the 4 of Save give
// two, the 2 of Hi give one, and 12 gives none. Placeholders, tags and entities pass unchanged and
// add nothing to the tail.
TEST_F(TextTables, PseudoLanguageBracketsAndLengthens) {
  lang("en",
       "save = Save\nhi = Hi {name}\nmarkup = <b>x</b> &amp; y\nplural = polish\nlanguage.name = English\n"
       "none = 12\nempty =\n");
  env_.set("VASK_LANG", "pseudo");
  init();
  EXPECT_STREQ(pc_text("save"), "[Šàvé ~~]");
  EXPECT_STREQ(pc_text("hi"), "[Hî {name} ~]");
  EXPECT_STREQ(pc_text("markup"), "[<b>x</b> &amp; ý ~]");
  EXPECT_STREQ(pc_text("none"), "[12]");
  EXPECT_STREQ(pc_text("empty"), "[]");
  // This value names a plural rule and is not shown to the user; with accents it would match no
  // rule.
  EXPECT_STREQ(pc_text("plural"), "polish");
  EXPECT_STREQ(pc_text("language.name"), "English");
  EXPECT_STREQ(pc_text_language(), "pseudo");
}

TEST_F(TextTables, AutomaticChoiceFromPreferredLocales) {
  lang("en", "k = en\n");
  lang("fr", "k = fr\n");
  lang("de", "k = de\n");
  lang("it", "k = it\nlanguage.scope = game\n");
  struct Case {
    const char* wanted;  // VASK_LANG
    const char* locales;
    const char* code;
  };
  // An empty VASK_LANG and "auto" both go by the locales, in their order and without the region:
  // fr_CA finds fr.txt. en_GB settles on English before de is tried, "it" is passed over because
  // its file has game scope, and pt_BR finds no file and ends at English.
  const Case cases[] = {
      {"", "fr_CA:de", "fr"}, {"auto", "de_DE:fr", "de"}, {"auto", "en_GB:de", "en"},
      {"", "it:de", "de"},    {"", "pt_BR", "en"},
  };
  for (const Case& c : cases) {
    env_.set("VASK_LANG", c.wanted);
    locale(c.locales);
    init();
    EXPECT_STREQ(pc_text_language(), c.code) << c.wanted << " " << c.locales;
    EXPECT_STREQ(pc_text("k"), c.code) << c.locales;
  }
}

TEST_F(TextTables, EnvironmentBeatsTheSetting) {
  lang("en", "k = en\nonly = english\n");
  lang("fr", "k = fr\n");
  lang("de", "k = de\n");
  settings("language = de\n");
  // English holds k and only, which makes 2 texts; de translates k alone, which makes 1.
  EXPECT_EQ(count_of(init(), "[text] language de (2 texts in English, 1 translated)\n"), 1);
  // The settings file still says de, so fr can come from the variable alone. Its file lacks
  // "only", which is then answered in English.
  env_.set("VASK_LANG", "fr");
  init();
  EXPECT_STREQ(pc_text("k"), "fr");
  EXPECT_STREQ(pc_text("only"), "english");
  EXPECT_STREQ(pc_text_language(), "fr");
}

TEST_F(TextTables, MissingGameScopeOrBadCodeGivesEnglish) {
  lang("en", "k = en\n");
  lang("game", "k = game\nlanguage.scope = game\n");
  // From ui/lang, the code ../../x would lead to this file. It exists so that a code used as a
  // path would show "outside" instead of "en".
  std::ofstream(program_ + "x.txt") << "k = outside\n";
  env_.set("VASK_LANG", "xx");
  std::string log = init();
  EXPECT_EQ(count_of(log, "[text] ui/lang/xx.txt not found: English\n"), 1) << log;
  EXPECT_STREQ(pc_text_language(), "en");
  EXPECT_STREQ(pc_text("k"), "en");
  env_.set("VASK_LANG", "../../x");
  log = init();
  EXPECT_EQ(count_of(log, "[text] ui/lang/../../x.txt not found: English\n"), 1) << log;
  EXPECT_STREQ(pc_text("k"), "en");
  // The variable has to go first, since it would win over the setting written next.
  env_.set("VASK_LANG", nullptr);
  settings("language = game\n");
  log = init();
  EXPECT_EQ(count_of(log, "[text] ui/lang/game.txt has the in-game lines only: Velmaris's hub in English\n"), 1);
  EXPECT_STREQ(pc_text_language(), "en");
  EXPECT_STREQ(pc_text("k"), "en");
}

TEST_F(TextTables, NoEnglishFileShowsKeys) {
  // No lang() call comes before this, so there is no en.txt; init() still finishes, with English
  // as the language and 0 texts.
  const std::string log = init();
  EXPECT_EQ(count_of(log, "[text] ui/lang/en.txt is missing: Velmaris shows its text keys instead of words\n"), 1);
  EXPECT_EQ(count_of(log, "[text] language en (0 texts in English)\n"), 1) << log;
}

TEST_F(TextTables, EmptyTextWinsOverEnglishAndPluralComesFromEnglish) {
  lang("en", "k = english\nplural = polish\n");
  // "k =" is an entry with empty text, not a missing key, so English does not step in.
  lang("de", "k =\n");
  env_.set("VASK_LANG", "de");
  init();
  EXPECT_STREQ(pc_text("k"), "");
  EXPECT_STREQ(pc_text(nullptr), "");
  EXPECT_STREQ(pc_text_plural_category("polish", 5), "many");
}

TEST_F(TextTables, MissingKeyReturnsItsPointerAndLogsOnceFromEightThreads) {
  lang("en", "k = en\n");
  init();
  static const char kKey[] = "test.missing.from_threads";
  ::testing::internal::CaptureStdout();
  std::vector<std::thread> threads;
  // Sized before the threads start, so that each writes to its own hundred slots without a lock:
  // thread 3 fills 300 to 399.
  std::vector<const char*> answers(8 * 100);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t, &answers] {
      for (int i = 0; i < 100; ++i) answers[size_t(t * 100 + i)] = pc_text(kKey);
    });
  }
  for (std::thread& t : threads) t.join();
  fflush(stdout);
  const std::string log = ::testing::internal::GetCapturedStdout();
  // This compares pointers, not characters: a miss must hand back the very pointer it was asked
  // with.
  for (const char* a : answers) EXPECT_EQ(a, kKey);
  // The 800 misses log one line between them.
  EXPECT_EQ(count_of(log, "[text] no text for the key test.missing.from_threads (add it to ui/lang/en.txt)\n"), 1)
      << log;
}

}  // namespace
