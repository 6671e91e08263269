// What the programs beside the game share: their own file and the user's language.
#include <unistd.h>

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
      {"", "", "es_ES.UTF-8", "de_DE", "es"},          // empty values are passed over
      {nullptr, "C", nullptr, "de_DE.UTF-8", ""},      // C names no language and ends the search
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

}  // namespace
