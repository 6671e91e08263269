// The additions list from ui/adds.txt, and the screens' shared look: the fonts loaded once
// into the window's UI context, the theme and the animation answers.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include "pc_noto.h"
#include "pc_paths.h"
#include "pc_settings.h"
#include "pc_text.h"
#include "pc_ui_look.h"
#include "pc_whatadds.h"
#include "rml_tree.h"
#include "settings_rows.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "support/ui_doc_fake.h"
#include "ui_window.h"

namespace {

// Each text shows its key in brackets, so the expectations read which key was asked.
constexpr const char* kAddsTexts =
    "language.name = English\n"
    "plural = one-other\n"
    "adds.intro = [intro]\n"
    "adds.sec.speed = [sec speed]\n"
    "adds.x = [x]\n"
    "adds.ff = [ff]\n"
    "adds.ff.sub = [ff sub]\n"
    "adds.where.always = [always]\n"
    "adds.acc.off = [acc off]\n"
    "adds.ff.acc = [ff acc]\n"
    "adds.note1 = [note1]\n";

// Serves two suites through the aliases WhatAdds and UiLook. It writes no adds.txt and loads no
// settings; each test does that with adds() or settings_file() if it needs them.
class LookFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    program_ = std::filesystem::path(temp_.path()) / "program";
    std::filesystem::create_directories(program_ / "ui" / "lang");
    std::ofstream(program_ / "ui" / "lang" / "en.txt", std::ios::binary) << kAddsTexts;
    // These two hold no texts. They are there so that the font test can switch to each language
    // and have its CJK face chosen.
    std::ofstream(program_ / "ui" / "lang" / "ja.txt", std::ios::binary) << "language.name = ja\nplural = other\n";
    std::ofstream(program_ / "ui" / "lang" / "ko.txt", std::ios::binary) << "language.name = ko\nplural = other\n";
    env_.set("VASK_LANG", "en");
    env_.set("VASK_ROOT", (std::filesystem::path(temp_.path()) / "user").c_str());
    pc_paths_reset();
    pc_paths_setup((program_.string() + "/").c_str());
    pc_text_init();
    pc_settings_reset();
    // Loaded fonts are remembered for the whole process, so without this the first font test would
    // decide the result of the later ones.
    pc_ui_fonts_reset();
  }
  void TearDown() override {
    // The font tests keep their fake context as a local, which is already gone when this runs. The
    // pointer is withdrawn before anything else is reset.
    vask::ui::set_window_context(nullptr);
    pc_ui_fonts_reset();
    pc_settings_reset();
    pc_paths_reset();
  }
  // Binary mode keeps line ends exactly as given, which the CRLF case relies on. Each call
  // replaces the file.
  void adds(const std::string& bytes) { std::ofstream(program_ / "ui" / "adds.txt", std::ios::binary) << bytes; }
  // Returns the folder with its closing slash, the form pc_settings_load() is given, not the path
  // of the file.
  std::string settings_file(const std::string& ini) {
    const std::string folder = temp_.path() + "/settings/";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "settings.ini", std::ios::binary) << ini;
    return folder;
  }

  vask_test::TempFolder temp_{"vask_whatadds"};
  vasktest::ScopedEnv env_;
  std::filesystem::path program_;
};

using WhatAdds = LookFolders;

TEST_F(WhatAdds, WithoutTheFileOnlyTheIntroduction) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(pc_whatadds_rml(), "<div class='awi'>[intro]</div>");
  EXPECT_NE(
      testing::internal::GetCapturedStdout().find("[whatadds] no ui/adds.txt: the list shows its introduction only\n"),
      std::string::npos);
  // An empty file gives the same list as a missing one, but without the log line: only the absence
  // is reported.
  adds("");
  testing::internal::CaptureStdout();
  EXPECT_EQ(pc_whatadds_rml(), "<div class='awi'>[intro]</div>");
  EXPECT_EQ(testing::internal::GetCapturedStdout().find("[whatadds]"), std::string::npos);
}

TEST_F(WhatAdds, LinesBecomeSectionsNotesAndRowsWithTheirRemarks) {
  // A row line holds a key, then a subtitle, a place and an accuracy word. In "row ff sub always
  // off" these lead to adds.ff, adds.ff.sub, adds.where.always and adds.acc.off. A dash leaves out
  // the subtitle, nowhere leaves out the place, and own takes the row's own key, adds.ff.acc.
  const std::string lines[] = {"# comment",  "section speed", "row x", "row ff sub always off", "row ff - nowhere own",
                               "row ff sub", "note note1",    ""};
  std::string lf, crlf;
  // Builds the same list twice, once with each kind of line end.
  for (const std::string& l : lines) lf += l + "\n", crlf += l + "\r\n";
  // The comment and the empty line leave no trace. The dot stands only between two remarks: with
  // the place left out, the second ff row shows its accuracy text alone.
  const std::string want =
      "<div class='awi'>[intro]</div><div class='awh k2'>[sec speed]</div>"
      "<div class='adr'><span class='adt'>[x]</span></div>"
      "<div class='adr'><span class='adt'>[ff]</span><span class='ads'>[ff sub]</span>"
      "<span class='adm'>[always] \xC2\xB7 [acc off]</span></div>"
      "<div class='adr'><span class='adt'>[ff]</span><span class='adm'>[ff acc]</span></div>"
      "<div class='adr'><span class='adt'>[ff]</span><span class='ads'>[ff sub]</span></div>"
      "<div class='adn'>[note1]</div>";
  // The file is read anew on each call, so the rewritten one below takes effect without a reset.
  adds(lf);
  EXPECT_EQ(pc_whatadds_rml(), want);
  adds(crlf);  // Windows line ends give the same list
  EXPECT_EQ(pc_whatadds_rml(), want);
}

TEST_F(WhatAdds, UnknownLinesAreLoggedAndSkipped) {
  // Matching is exact. A capital S, a line of blanks and an indented # are all unknown, while a #
  // in the first column and a wholly empty line are passed over without a word.
  adds("Section speed\n   \n  # indented\nrow x own\n#silent\n");
  testing::internal::CaptureStdout();
  const std::string rml = pc_whatadds_rml();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("[whatadds] ui/adds.txt: unknown line \"Section speed\"\n"), std::string::npos) << out;
  EXPECT_NE(out.find("[whatadds] ui/adds.txt: unknown line \"   \"\n"), std::string::npos) << out;
  // The line is quoted with its leading blanks, so the log shows why it didn't match.
  EXPECT_NE(out.find("[whatadds] ui/adds.txt: unknown line \"  # indented\"\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("silent"), std::string::npos);
  // "own" in the sub place is no word there: the row has its title alone.
  EXPECT_EQ(rml, "<div class='awi'>[intro]</div><div class='adr'><span class='adt'>[x]</span></div>");
}

TEST_F(WhatAdds, AKeyWithoutTextShowsTheKeyEscaped) {
  // Here own stands in the place position, where it leads to the row's own adds.x.where. That key
  // has no text, so the key is shown.
  adds("row x - own\nnote <b>&\n");
  const std::string rml = pc_whatadds_rml();
  EXPECT_EQ(rml,
            "<div class='awi'>[intro]</div><div class='adr'><span class='adt'>[x]</span>"
            "<span class='adm'>adds.x.where</span></div><div class='adn'>adds.&lt;b&gt;&amp;</div>");
  // Parsing the result shows that the escaped key leaves the page well formed; an unescaped <b>
  // would open an element that is never closed.
  vask::ui::RmlDocument doc("<rml><body id='body'>" + rml + "</body></rml>", "adds");
  EXPECT_EQ(doc.parse_report().problems, 0u);
}

using UiLook = LookFolders;

TEST_F(UiLook, TheThemeFollowsTheSettingOrTheSystem) {
  // The machine running the test may use either theme, so the expected answer is worked out from
  // SDL. An unknown system theme counts as dark, since only LIGHT is compared.
  const bool system_dark = SDL_GetSystemTheme() != SDL_SYSTEM_THEME_LIGHT;
  pc_settings_load(settings_file("ui_appearance = 7\nui_animations = 0\n").c_str());
  EXPECT_EQ(pc_ui_theme_is_dark(), system_dark ? 1 : 0);  // 7 follows the system
  EXPECT_EQ(pc_ui_animations_on(), 0);
  // A set value counts at once for the next question; no reload is needed.
  pc_settings_set_int("ui_appearance", 1);
  EXPECT_EQ(pc_ui_theme_is_dark(), 0);
  pc_settings_set_int("ui_appearance", 2);
  EXPECT_EQ(pc_ui_theme_is_dark(), 1);
  // An empty value counts as on; only the stored 0 above turned the animations off.
  pc_settings_set_string("ui_animations", "");
  EXPECT_EQ(pc_ui_animations_on(), 1);

  // The window's own answer reads its theme row, before anything is stored.
  settings_overlay::reset_rows();
  // The settings still hold 2, dark, at this point. A light answer therefore proves that the
  // window reads its row and not the stored value.
  settings_overlay::row_of(settings_overlay::LIVE_THEME)->value = 1;
  EXPECT_FALSE(settings_overlay::theme_is_dark());
  settings_overlay::row_of(settings_overlay::LIVE_THEME)->value = 2;
  EXPECT_TRUE(settings_overlay::theme_is_dark());
  settings_overlay::row_of(settings_overlay::LIVE_THEME)->value = 0;
  EXPECT_EQ(settings_overlay::theme_is_dark(), system_dark);
  // TearDown of this fixture doesn't reset the rows, so the test puts them back itself.
  settings_overlay::reset_rows();
}

TEST_F(UiLook, FontsLoadOnceWithTheLanguagesCjkFace) {
  vask_test::FakeUiContext ui;
  // The failed call must not count as done, or the call after the context is set would load
  // nothing.
  EXPECT_EQ(pc_ui_load_fonts(), 0);  // no context yet: nothing is kept
  vask::ui::set_window_context(&ui);
  env_.set("VASK_LANG", "ko");
  // SetUp already read the texts for en, so the changed variable takes effect only through a new
  // init.
  pc_text_init();
  testing::internal::CaptureStdout();
  EXPECT_EQ(pc_ui_load_fonts(), 1);
  const std::string out = testing::internal::GetCapturedStdout();
  char dir[1024];
  const std::string folder = pc_font_dir(dir, sizeof dir);
  // Two main faces plus each fallback is the least that must be asked for. Fatal, because calls[0]
  // and calls[1] are read next.
  ASSERT_GE(ui.calls.size(), 2u + size_t(pc_noto_count()));
  EXPECT_EQ(ui.calls[0], "load_font_face " + folder + "Inter-Variable.ttf face 0 weight 0");
  EXPECT_EQ(ui.calls[1], "load_font_face " + folder + "Saira-Variable.ttf face 0 weight 0");
  const auto cjk = std::find(ui.calls.begin(), ui.calls.end(),
                             "load_font_face " + folder + "NotoSansCJK-Bold.ttc fallback face 1 weight 0");
  // The file is a collection with several regional faces; for ko the index has to be 1, and the
  // log line below names the same number.
  EXPECT_NE(cjk, ui.calls.end());
  EXPECT_NE(out.find("[ui] 81 of 81 Noto fallback fonts loaded for Velmaris's pages (CJK region face 1)\n"),
            std::string::npos)
      << out;

  // The count is taken after the first load, so an equal count later proves that the second call
  // asked the context for nothing.
  const size_t calls = ui.calls.size();
  testing::internal::CaptureStdout();
  EXPECT_EQ(pc_ui_load_fonts(), 1);  // a second call loads and logs nothing
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(ui.calls.size(), calls);

  // Forgets the first load. Without it the switch to ja would return at once and keep the Korean
  // face.
  pc_ui_fonts_reset();
  ui.calls.clear();
  env_.set("VASK_LANG", "ja");
  pc_text_init();
  EXPECT_EQ(pc_ui_load_fonts(), 1);
  EXPECT_NE(std::find(ui.calls.begin(), ui.calls.end(),
                      "load_font_face " + folder + "NotoSansCJK-Bold.ttc fallback face " +
                          std::to_string(pc_noto_cjk_default("ja")) + " weight 0"),
            ui.calls.end());
}

TEST_F(UiLook, AMissingMainFaceOrFallbackIsLogged) {
  vask_test::FakeUiContext ui;
  // Makes every load through the fake fail, while the calls are still recorded.
  ui.font_loads = false;
  vask::ui::set_window_context(&ui);
  testing::internal::CaptureStdout();
  EXPECT_EQ(pc_ui_load_fonts(), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  char dir[1024];
  const std::string folder = pc_font_dir(dir, sizeof dir);
  // calls[0] is Inter and fails, so calls[1] is already the first fallback face. One missing main
  // face ends the main list but not the fallback list.
  EXPECT_EQ(ui.calls[1].find("Saira"), std::string::npos);  // Inter failed: Saira isn't tried
  // One line for each face that is missing, naming the face and the folder.
  size_t lines = 0;
  // Counts the lines by searching on from one character past the last match; starting at the match
  // itself would find it again for ever.
  for (size_t at = out.find("[ui] fallback font "); at != std::string::npos;
       at = out.find("[ui] fallback font ", at + 1)) {
    ++lines;
  }
  EXPECT_EQ(lines, size_t(pc_noto_count())) << out;
  EXPECT_NE(out.find("[ui] fallback font Noto Sans not found in " + folder + "\n"), std::string::npos) << out;
  EXPECT_NE(out.find("[ui] fallback font Noto Color Emoji not found in " + folder + "\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("firstlink"), std::string::npos) << "no tool of this product is named";
  EXPECT_NE(out.find("[ui] 0 of 81 Noto fallback fonts loaded"), std::string::npos);
  // A failed load isn't remembered as a success, so asking again still answers 0.
  EXPECT_EQ(pc_ui_load_fonts(), 0);
}

}  // namespace
