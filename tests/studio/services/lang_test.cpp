/*
 * Checks how text files become a table and how tx looks a key up and fills its placeholders. The
 * tests write small language files into temporary folders, load them with lang_load and, where the
 * game program's files matter, with lang_load_shared after it. The loaded texts are shared state
 * that the next lang_load replaces, so each test loads its own before it asks for a key.
 */
#include "studio/lang.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/scoped_env.h"
#include "support/temp_folder.h"

using namespace studio;

namespace {

void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TextTable parsed(const std::string& text) {
  TextTable t;
  lang_parse(text, t);
  return t;
}

}  // namespace

TEST(StudioLang, FileFormat) {
  EXPECT_EQ(parsed("\xEF\xBB\xBFone = 1\r\ntwo=2\r\n"), parsed("one = 1\ntwo=2"));
  EXPECT_EQ(parsed("  title  =  Open  \n"), (TextTable{{"title", "Open  "}}));
  EXPECT_EQ(parsed("a = b = c"), (TextTable{{"a", "b = c"}}));
  // Only "#" starts a comment, so ";semi" is an ordinary key; a line without "=" gives no entry.
  EXPECT_EQ(parsed("# comment = no\n;semi = yes\n\n   \nnothing here\n"), (TextTable{{";semi", "yes"}}));
  // Only a backslash followed by n is turned into a line break, and a backslash cannot protect
  // another one. In the file's "two\\n" the first backslash stays and the second makes the break,
  // "C:\new" breaks before "ew", and "\t" stays as two characters.
  EXPECT_EQ(parsed("k = one\\ntwo\\\\n C:\\new \\t"), (TextTable{{"k", "one\ntwo\\\n C:\new \\t"}}));
  EXPECT_EQ(parsed("k = first\nk = second"), (TextTable{{"k", "second"}}));
  EXPECT_EQ(parsed("x = a # not a comment"), (TextTable{{"x", "a # not a comment"}}));
  EXPECT_TRUE(parsed("\xEF\xBB").empty());
}

TEST(StudioLang, TextsByKeyWithEnglishBehindAndPlaceholders) {
  vask_test::TempFolder dir("studio_lang");
  write(dir.file("en.txt"), "count = {n} of {total}\nonly.en = English\nopen = Open {file}\n");
  write(dir.file("de.txt"), "open = Öffne {file}\n");
  lang_load(dir.path(), "de");
  // The German file lacks this key, so the English text is used; {total} stays as written because
  // no value was given for it.
  EXPECT_EQ(tx("count", {{"n", u"3"}}), u"3 of {total}");
  EXPECT_EQ(tx("only.en"), u"English");
  EXPECT_EQ(tx("open", {{"file", u"a.iso"}, {"unused", u"x"}}), u"Öffne a.iso");
  EXPECT_EQ(tx("missing.key", {{"n", u"3"}}), u"[missing.key]");
  EXPECT_TRUE(has_text("only.en"));
  EXPECT_FALSE(has_text("missing.key"));
}

// A value that holds its own placeholder is put in once: the search goes on after it.
TEST(StudioLang, AValueHoldingItsOwnPlaceholderEnds) {
  vask_test::TempFolder dir("studio_lang");
  write(dir.file("en.txt"), "twice = {v} and {v}\n");
  lang_load(dir.path(), "en");
  EXPECT_EQ(tx("twice", {{"v", u"{v}!"}}), u"{v}! and {v}!");
  std::u16string text = u"{a}{b}";
  lang_fill(text, {{"a", u"{b}"}, {"b", u"B"}});
  EXPECT_EQ(text, u"BB") << "a later pair works on the text the earlier ones left";
}

TEST(StudioLang, PseudoModeAccentsOutsidePlaceholders) {
  vask_test::TempFolder dir("studio_lang");
  write(dir.file("en.txt"), "open = Open {file}\nab = ab\n");
  lang_load(dir.path(), "pseudo");
  // The value goes in after the accents: "any" keeps its plain a, while the a of "ab" below
  // changes.
  EXPECT_EQ(tx("open", {{"file", u"any"}}), u"[\u00D6p\u00E9\u00F1 any~~~~]");
  EXPECT_EQ(tx("ab"), u"[\u00E5b~]");
  EXPECT_EQ(tx("gone"), u"[gone]");
  EXPECT_TRUE(has_text("open"));
}

TEST(StudioLang, SharedKeysFromTheGameProgramsFiles) {
  vask_test::TempFolder studio_dir("studio_lang");
  vask_test::TempFolder game_dir("studio_lang");
  write(studio_dir.file("en.txt"), "disc.name = studio en\nupdate.x = studio en update\nstudio.own = own\n");
  write(studio_dir.file("de.txt"), "disc.name = studio de\n");
  write(game_dir.file("en.txt"), "disc.name = game en\nstudio.own = not shared\nupdate.y = game en y\n");
  write(game_dir.file("de.txt"), "disc.name = game de\nupdate.x = game de update\n");
  lang_load(studio_dir.path(), "de");
  lang_load_shared(game_dir.path(), "de");
  // The game program's German text wins over both studio texts, and its English one serves where
  // no German exists. The key studio.own keeps the studio's text although the game's file has one
  // too.
  EXPECT_EQ(tx("disc.name"), u"game de");
  EXPECT_EQ(tx("update.x"), u"game de update");
  EXPECT_EQ(tx("update.y"), u"game en y");
  EXPECT_EQ(tx("studio.own"), u"own");

  // Without entries in the game program's English file its German file is not read.
  vask_test::TempFolder empty_game("studio_lang");
  write(empty_game.file("en.txt"), "# nothing\n");
  write(empty_game.file("de.txt"), "disc.name = never\n");
  // Loading again also drops the shared texts of the first half; otherwise "game de" would still
  // be there.
  lang_load(studio_dir.path(), "de");
  lang_load_shared(empty_game.path(), "de");
  EXPECT_EQ(tx("disc.name"), u"studio de");
}

TEST(StudioLang, AutoTakesTheLanguageFromTheEnvironment) {
  vask_test::TempFolder dir("studio_lang");
  write(dir.file("en.txt"), "k = english\n");
  write(dir.file("pt.txt"), "k = portuguese\n");
  vasktest::ScopedEnv env;
  // The three variables that would win over LANG are removed first, so the machine's own settings
  // cannot decide the result.
  env.set("LANGUAGE", nullptr);
  env.set("LC_ALL", nullptr);
  env.set("LC_MESSAGES", nullptr);
  env.set("LANG", "pt_BR.UTF-8");
  lang_load(dir.path(), "auto");
  EXPECT_EQ(tx("k"), u"portuguese");
  lang_load(dir.path(), "");
  EXPECT_EQ(tx("k"), u"portuguese");
  env.set("LC_MESSAGES", "C.UTF-8");
  lang_load(dir.path(), "auto");
  EXPECT_EQ(tx("k"), u"english") << "the C locale names no language";
  // LANGUAGE wins although LC_MESSAGES still names the C locale, and the first name of its list is
  // taken.
  env.set("LANGUAGE", "pt:de");
  EXPECT_EQ(lang_from_environment(), "pt");
}

TEST(StudioLang, ConversionsNeverFail) {
  EXPECT_EQ(widen(""), u"");
  EXPECT_EQ(narrow(u""), "");
  EXPECT_EQ(widen("a\xC3\xA9\xF0\x9F\x98\x80"), u"a\u00E9\U0001F600");
  EXPECT_EQ(narrow(u"a\u00E9\U0001F600"), "a\xC3\xA9\xF0\x9F\x98\x80");
  // The literal is split because "\xFFa" would be read as one longer hexadecimal escape. The stray
  // byte and the cut-off sequence at the end each give one replacement character.
  EXPECT_EQ(widen("\xFF"
                  "a\xC3"),
            u"\uFFFDa\uFFFD");
  EXPECT_EQ(widen("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD") << "an encoded surrogate is ill-formed";
  EXPECT_EQ(narrow(std::u16string(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");
}
