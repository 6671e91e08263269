// Texts of another language, the language list, the page translator, and the shipped
// English file holding every key the sources name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "doredo/rmlui/text_translator.hpp"
#include "pc_text_table.h"
#include "text_fixture.h"

namespace {

using vask_text_test::count_of;
using vask_text_test::TextFolder;

class TextLang : public TextFolder {};

TEST_F(TextLang, OtherLanguageReadOncePerCode) {
  lang("en", "k = en\nui.only.absent = x\n");
  lang("ln1", "k = first\nscope.k = ln1\nlanguage.scope = game\n");
  lang("ui1", "only.ui = from ui\n");
  env_.set("VASK_LANG", "ui1");
  init();
  EXPECT_STREQ(pc_text_lang("ln1", "k"), "first");
  EXPECT_STREQ(pc_text_lang("ln1", "scope.k"), "ln1");  // game scope answers
  lang("ln1", "k = second\n");
  EXPECT_STREQ(pc_text_lang("ln1", "k"), "first");
  EXPECT_STREQ(pc_text_lang("nofile1", "k"), "en");
  lang("nofile1", "k = late\n");
  EXPECT_STREQ(pc_text_lang("nofile1", "k"), "en");
  EXPECT_STREQ(pc_text_lang("pseudo", "k"), "en");
  EXPECT_STREQ(pc_text_lang(nullptr, "k"), "en");
  EXPECT_STREQ(pc_text_lang("ln1", nullptr), "");
  EXPECT_STREQ(pc_text_lang("ln1", "only.ui"), "from ui");
  EXPECT_STREQ(pc_text_lang("../../x", "k"), "en");
  EXPECT_EQ(tx_lang("ln1", "scope.k", {{"x", "y"}}), "ln1");
}

TEST_F(TextLang, ListPutsEnglishFirstAndLeavesGameScopeOut) {
  lang("en", "language.name = English\n");
  lang("de", "language.name = Deutsch\n");
  lang("ar", "language.name = Arabic-first-by-bytes\n");
  lang("fr", "language.name = Français\n");
  lang("game", "language.name = Game\nlanguage.scope = game\n");
  lang("nn", "k = no name\n");
  std::ofstream(program_ + "ui/lang/CAPS.TXT") << "language.name = Caps\n";
  std::ofstream(program_ + "ui/lang/notes.md") << "language.name = Notes\n";
  // Names that give no language code are no language: the code names the file it reads.
  std::ofstream(program_ + "ui/lang/x.y.txt") << "language.name = Dots\n";
  std::ofstream(program_ + "ui/lang/two words.txt") << "language.name = Space\n";
  std::ofstream(program_ + "ui/lang/.txt") << "language.name = Nothing\n";
  const auto list = pc_text_languages();
  std::vector<std::string> codes;
  for (const auto& [code, name] : list) codes.push_back(code + "=" + name);
  const std::vector<std::string> want = {
      "en=English", "ar=Arabic-first-by-bytes", "CAPS=Caps", "de=Deutsch", "fr=Français", "nn=nn"};
  EXPECT_EQ(codes, want);
}

// A language listed by a file whose name is in capitals is then read by the code the list
// gave, as the UI language and as another language, in any case of its name.
TEST_F(TextLang, ALanguageListedFromACapitalFileNameIsReadByItsCode) {
  lang("en", "k = en\nlanguage.name = English\n");
  std::ofstream(program_ + "ui/lang/CAPS.TXT", std::ios::binary) << "k = caps\nlanguage.name = Caps\n";
  std::ofstream(program_ + "ui/lang/Mixd.Txt", std::ios::binary) << "k = mixed\nlanguage.name = Mixed\n";
  std::vector<std::string> codes;
  for (const auto& [code, name] : pc_text_languages()) codes.push_back(code);
  ASSERT_EQ(codes, (std::vector<std::string>{"en", "CAPS", "Mixd"}));
  env_.set("VASK_LANG", "CAPS");
  const std::string log = init();
  EXPECT_STREQ(pc_text_language(), "CAPS");
  EXPECT_STREQ(pc_text("k"), "caps");
  EXPECT_EQ(count_of(log, "not found"), 0) << log;
  EXPECT_STREQ(pc_text_lang("Mixd", "k"), "mixed");
  EXPECT_STREQ(pc_text_lang("mixd", "k"), "mixed");
}

TEST_F(TextLang, TranslatorCases) {
  lang("en", "hub.play = Play\nhub.go-on_2 = Go\n");
  init();
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"Press [hub.play] now", "Press Play now"},
      {"[hub.go-on_2]", "Go"},
      {"[Hub.play] [hubplay] [hub play] [hub.[x]", "[Hub.play] [hubplay] [hub play] [hub.[x]"},
      {"[[hub.play]", "[[hub.play]"},
      {"open [hub.play", "open [hub.play"},
      {"[] [1.x] [hub.absent]", "[] [1.x] hub.absent"},
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string out = "stale";
    pc_text_translate(out, c.in);
    EXPECT_EQ(out, c.out) << c.in;
  }
  std::string out;
  doredo::rmlui::set_text_translator(nullptr);
  EXPECT_EQ(doredo::rmlui::translate_string(out, "[hub.play]"), 0);
  EXPECT_EQ(out, "[hub.play]");
  pc_text_hook_pages();
  EXPECT_EQ(doredo::rmlui::translate_string(out, "[hub.play]"), 1);
  EXPECT_EQ(out, "Play");
  EXPECT_EQ(doredo::rmlui::translate_string(out, "plain"), 0);
  EXPECT_EQ(out, "plain");
  doredo::rmlui::set_text_translator(nullptr);
}

// Every key the sources name literally: the first text argument of the text calls, and
// every literal of the same families (tables of keys that a call picks from).
std::set<std::string> source_keys() {
  const std::regex call(R"re(\b(?:pc_text|tx|tx_count|pc_text_lang|tx_lang|pc_text_format)\s*\(([^;]*))re");
  const std::regex literal(R"re("([a-z][a-z0-9_]*(?:\.[A-Za-z0-9_-]+)+)")re");
  std::set<std::string> keys;
  std::set<std::string> families;
  std::vector<std::string> texts;
  // The update client keeps apart from the port's sources; the failures it stores are keys
  // that the hub and the Settings window show.
  for (const char* folder : {VASK_SOURCE_DIR "/port/src", VASK_SOURCE_DIR "/port/update"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      if (entry.path().string().find("/standins/") != std::string::npos) continue;
      std::ifstream in(entry.path());
      std::stringstream s;
      s << in.rdbuf();
      texts.push_back(s.str());
    }
  }
  for (const std::string& text : texts) {
    for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) {
      const std::string args = (*it)[1];
      for (std::sregex_iterator l(args.begin(), args.end(), literal); l != end; ++l) {
        const std::string key = (*l)[1];
        keys.insert(key);
        families.insert(key.substr(0, key.find('.')));
      }
    }
  }
  // A file the hub or the update client reads ("hub.rml", "opening.bnr", "update.sig")
  // shares a family's first word.
  const std::regex file(R"re(\.(rml|bnr|svg|iso|part|ini|txt|sig)$)re");
  for (const std::string& text : texts) {
    for (std::sregex_iterator l(text.begin(), text.end(), literal), end; l != end; ++l) {
      const std::string key = (*l)[1];
      if (std::regex_search(key, file)) continue;
      if (families.count(key.substr(0, key.find('.'))) != 0) keys.insert(key);
    }
  }
  return keys;
}

// The English texts as the repository ships them.
pc_text_internal::Table shipped_english() {
  std::ifstream in(VASK_SOURCE_DIR "/ui/lang/en.txt", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  const std::string bytes = s.str();
  pc_text_internal::Table en;
  pc_text_internal::parse(bytes.data(), bytes.size(), en);
  return en;
}

TEST(TextEnglishFile, HoldsEveryKeyOfTheSources) {
  const pc_text_internal::Table en = shipped_english();
  ASSERT_FALSE(en.empty());
  const std::set<std::string> keys = source_keys();
  EXPECT_GT(keys.size(), 30u);
  EXPECT_TRUE(keys.count("disc.name.RQ4P") != 0);
  EXPECT_TRUE(keys.count("update.failed.unpack") != 0) << "the update client's failures";
  for (const std::string& key : keys) EXPECT_TRUE(en.count(key) != 0) << key << " is not in ui/lang/en.txt";
  for (const char* key : {"time.24", "time.12", "time.am", "time.pm", "date.time", "date.time.long", "month.12",
                          "month.long.12", "plural", "language.name"}) {
    EXPECT_TRUE(en.count(key) != 0) << key;
  }
}

// The game's File menu opens the data folder (saves, settings, logs): its item says so,
// rather than promising the folder the program runs from.
TEST(TextEnglishFile, TheFileMenusFolderItemNamesTheFolderItOpens) {
  const pc_text_internal::Table en = shipped_english();
  ASSERT_FALSE(en.empty());
  ASSERT_TRUE(en.count("menu.open_folder") != 0);
  const std::string item = en.at("menu.open_folder");
  EXPECT_NE(item.find("data folder"), std::string::npos) << item;
  EXPECT_EQ(item.find("program"), std::string::npos) << item;
}

}  // namespace
