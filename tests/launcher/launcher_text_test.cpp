// The launcher's messages: the settings line it reads, the language it picks, the filling.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "launcher/product_folder.h"
#include "support/scoped_env.h"
#include "vask_launcher.h"

namespace {

using launcher::language_setting;

TEST(LauncherText, TheLanguageLineAsTheLauncherReadsIt) {
  const std::string longer(255, 'x');
  const struct {
    std::string settings;
    std::optional<std::string> value;
  } cases[] = {
      {"", std::nullopt},
      {"render_scale = 2\n", std::nullopt},
      {"language = de\n", "de"},
      {" \t language\t=  fr\r\n", "fr"},
      {"language=it", "it"},
      {"language = de\nrender_scale = 2\nlanguage = fr\n", "fr"},  // the last one wins
      {"language = de\nlanguage =\n", ""},  // also when it is empty
      {"languages = de\n", std::nullopt},
      {"# language = de\n", std::nullopt},
      {"language de\n", std::nullopt},
      {"language = de fr\n", "de"},
      {"language = d\te\n", "d\te"},  // a tab does not end a value
      {"language = 0123456789abcdefXYZ\n", "0123456789abcde"},
      // Lines are read 255 bytes at a time: the rest of a longer line is a line of its own.
      {longer + "language = ja\n", "ja"},
      {longer.substr(0, 250) + "language = ja\n", std::nullopt},
      {std::string("language = d\0e\n", 15), "d"},
  };
  for (const auto& c : cases) EXPECT_EQ(language_setting(c.settings), c.value) << c.settings;
}

struct LauncherLanguage : ::testing::Test {
  vasktest::ScopedEnv env;
  launcher_test::Product p;
  void SetUp() override {
    env.set("VASK_ROOT", nullptr);
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) env.set(name, nullptr);
  }
};

TEST_F(LauncherLanguage, TheSettingPicksTheRowElseTheUsersLanguage) {
  const std::string settings = p.root + "data/settings/settings.ini";
  const struct {
    const char* settings;  // null: no file
    const char* lang;
    const char* code;
  } cases[] = {
      {nullptr, nullptr, "en"},           {nullptr, "de_DE.UTF-8", "de"},       {"language = auto\n", "fr_FR", "fr"},
      {"language =\n", "es_ES", "es"},    {"theme = dark\n", "it_IT", "it"},    {"language = ja\n", "de_DE", "ja"},
      {"language = xx\n", "de_DE", "en"}, {"language = DE\n", "fr_FR", "en"},  // codes compare exactly
      {"language = pt\n", nullptr, "en"}, {"language = auto\n", "pt_BR", "en"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(settings);
    if (c.settings != nullptr) launcher_test::put(settings, c.settings);
    env.set("LANG", c.lang);
    EXPECT_STREQ(launcher::pick_text(p.root).code, c.code)
        << (c.settings ? c.settings : "no file") << " " << (c.lang ? c.lang : "-");
  }
  // Without its folder the launcher has no settings either.
  launcher_test::put(settings, "language = ja\n");
  env.set("LANG", "de_DE");
  EXPECT_STREQ(launcher::pick_text("").code, "de");
}

TEST(LauncherText, AMessageIsFilledWithTheNameTheFileAndTheCode) {
  const launcher::Text& en = launcher::text_for("en");
  EXPECT_EQ(launcher::fill(en.cannot_start, "Velmaris", "/games/V/app/vaskbrek", 13),
            "Velmaris can't start /games/V/app/vaskbrek (system error 13).");
  EXPECT_EQ(launcher::fill(launcher::text_for("ja").cannot_start, "Velmaris Studio", "/a/app/vaskstudio", 2),
            "Velmaris Studioは/a/app/vaskstudioを起動できません（システムエラー 2）。");
  EXPECT_EQ(launcher::fill(launcher::text_for("de").missing_file, "Velmaris", "/v/app/vaskbrek", 0),
            "Velmaris kann nicht starten, diese Datei fehlt:\n\n/v/app/vaskbrek\n\nDer Ordner app muss neben "
            "Velmaris bleiben. Kopiere den ganzen Velmaris-Ordner noch einmal.");
  EXPECT_EQ(launcher::fill("{file}|{x}|{code}", "V", "", 4294967295ul), "|{x}|4294967295");
  // Output beyond the room of the message, twice the file and 64 bytes is dropped.
  std::string many;
  for (int i = 0; i < 20; ++i) many += "{app}";
  EXPECT_EQ(launcher::fill(many.c_str(), "Velmaris Studio", "", 0).size(), many.size() + 64 - 1);
  for (const char* code : {"en", "de", "fr", "it", "es", "ja"}) {
    const launcher::Text& row = launcher::text_for(code);
    EXPECT_STREQ(row.code, code);
    EXPECT_EQ(std::string(row.cannot_start).find("Windows"), std::string::npos) << code;
  }
}

}  // namespace
