// The studio's words where the program finds them: beside vaskstudio as the build lays it
// out (its own texts, ui/lang for the words it shares with Velmaris). Every key the pages
// list and every key the studio's code names has a text there, each text uses only the
// placeholders the page fills in, and the pages, panels and bars drawn with those texts
// show no key in square brackets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "front_test_support.h"
#include "studio/disc_folders.h"
#include "studio/lang.h"
#include "studio/page_texts.h"
#include "studio/paint.h"
#include "studio/start_options.h"
#include "studio/win_state.h"

namespace {

namespace fs = std::filesystem;
using namespace studio;

std::set<std::string> words_of(const char* list) {
  std::set<std::string> out;
  std::istringstream in(list);
  for (std::string w; in >> w;) out.insert(w);
  return out;
}

// The program's own folders, found as its start-up finds them.
ProgramFiles program_folders() {
  StartFolders f;
  f.exe_dir = fs::path(VASK_STUDIO_PATH).parent_path();
  return program_files(f, {});
}

void load_program_texts() {
  const ProgramFiles files = program_folders();
  lang_load(files.lang_dir, "en");
  lang_load_shared(files.shared_lang_dir, "en");
}

TEST(StudioProgramTexts, TheProgramsFoldersHoldItsTextsPicturesAndFonts) {
  const ProgramFiles files = program_folders();
  const fs::path exe = fs::path(VASK_STUDIO_PATH).parent_path();
  EXPECT_EQ(files.ui_dir, exe / "ui");
  EXPECT_EQ(files.shared_lang_dir, exe / "ui" / "lang");
  EXPECT_FALSE(files.lang_dir.empty());
  EXPECT_EQ(files.fonts_dir, exe / "Fonts");
  // The rail's editor symbols and the small mark of the dark theme are there to draw.
  for (const char* symbol : {"01-vexlorn.svg", "02-move.svg", "03-ability.svg", "04-type.svg", "06-item.svg",
                             "07-trainer.svg", "09-people.svg", "21-battle-swords.svg"})
    EXPECT_TRUE(fs::is_regular_file(files.ui_dir / "symbols" / symbol)) << symbol;
  EXPECT_TRUE(fs::is_regular_file(files.ui_dir / "icons" / "velmaris-icon-small-rust-glyph.svg"));
}

TEST(StudioProgramTexts, EveryKeyHasAnEnglishTextWithThePagesPlaceholders) {
  load_program_texts();
  std::set<std::string> seen;
  const std::regex brace("\\{([a-z_0-9]+)\\}");
  for (const PageText& t : kPageTexts) {
    EXPECT_TRUE(seen.insert(t.key).second) << t.key << " is listed twice";
    ASSERT_TRUE(has_text(t.key)) << t.key << " has no English text";
    const std::string text = narrow(tx(t.key));
    EXPECT_FALSE(text.empty()) << t.key;
    const std::set<std::string> filled = words_of(t.placeholders);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), brace); it != std::sregex_iterator(); ++it) {
      EXPECT_TRUE(filled.count((*it)[1].str())) << t.key << ": {" << (*it)[1].str() << "} is never filled in";
    }
  }
  EXPECT_GT(seen.size(), 400u);
}

// Every key written out in the studio's code (a `tx("…")` call, or a "studio.…" text such
// as either key of a choice handed to `tx`), not only those the pages list: the tab menu,
// toasts and messages of the front and the shell too.
TEST(StudioProgramTexts, EveryKeyTheCodeNamesHasAText) {
  load_program_texts();
  const std::regex call("tx\\(\"([a-z_]+\\.[a-z0-9_.]*[a-z0-9_])\"|\"(studio\\.[a-z_]+\\.[a-z0-9_.]*[a-z0-9_])\"");
  size_t keys = 0;
  for (const auto& e : fs::recursive_directory_iterator(fs::path(VASK_SOURCE_DIR) / "studio")) {
    if (!e.is_regular_file() || (e.path().extension() != ".cpp" && e.path().extension() != ".h")) continue;
    std::ifstream in(e.path());
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string code = ss.str();
    for (auto it = std::sregex_iterator(code.begin(), code.end(), call); it != std::sregex_iterator(); ++it) {
      ++keys;
      const std::string key = (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
      EXPECT_TRUE(has_text(key.c_str())) << key << " (" << e.path().filename().string() << ")";
    }
  }
  EXPECT_GT(keys, 300u);
}

TEST(StudioProgramTexts, NoPagePanelOrBarShowsAKey) {
  load_program_texts();
  vask_test::RecordingCanvas canvas;
  studio_test::fresh_window(canvas);
  studio_test::FrontDisc disc;
  ASSERT_TRUE(disc.open());
  g.disc_forced = true;
  g.crash_bar = true;
  g.window = 5;
  const auto keys_shown = [&](const char* where) {
    g.hits.clear();
    canvas.calls.clear();
    const Layout L = layout_of(1400, 1000);
    paint_base(canvas, L);
    paint_top(canvas, L);
    for (const std::string& c : canvas.calls) EXPECT_EQ(c.find("'[studio."), std::string::npos) << where << ": " << c;
    for (const std::string& c : canvas.calls) EXPECT_EQ(c.find("'["), std::string::npos) << where << ": " << c;
  };
  const auto show = studio_test::show_page;
  show(kHome, 0);
  keys_shown("Home with the crash bar");
  g.crash_bar = false;
  for (int pane = 0; pane < 4; ++pane) {
    show(kSettings, 0);
    g.settings_pane = pane;
    keys_shown("Settings");
  }
  for (int tab : {0, 1, 2, 3, 4, 5}) {
    show(0, tab);
    keys_shown("a species page");
  }
  show(kHome, 0);
  g.report_open = true;
  keys_shown("the report panel");
  g.report_stage = 1;
  g.report_file = "Studio-20260101-000000.zip";
  keys_shown("the report's saved stage");
  g.report_open = false;
  g.goback_open = true;
  keys_shown("the go-back question");
  g.goback_open = false;
  set_measure_canvas(nullptr);
  win_state_reset();
  discs_reset();
}

}  // namespace
