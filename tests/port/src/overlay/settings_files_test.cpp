// The Settings window's files in the UI folder: settings.rml holds every element the
// program looks up or must find, its style reads whole, and every picture it asks the menu
// icons for is drawn through the window's own icon mapping.
#include <cstdint>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rml_tree.h"
#include "settings_window_fixture.h"
#include "ui_style.h"

namespace settings_window_test {
namespace {

std::string read_ui_file(const std::string& name) {
  std::ifstream in(VASK_SOURCE_DIR "/ui/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(SettingsFiles, TheDocumentHoldsEveryFixedElement) {
  const std::string rml = read_ui_file("settings.rml");
  ASSERT_FALSE(rml.empty());
  vask::ui::RmlDocument doc(rml, "settings.rml");
  EXPECT_EQ(doc.parse_report().problems, 0u) << doc.parse_report().first;
  std::vector<std::string> ids = {"body",      "resume",    "fquit",   "phead",   "list",  "pbtns",   "phelp",
                                  "phint",     "mh",        "fqdlg",   "whatdlg", "toast", "live",    "mbar",
                                  "mdrop",     "msub",      "about",   "cover",   "fade",  "busybar", "busystep",
                                  "report",    "note",      "savebtn", "cancel",  "rdone", "ropen",   "rsavedmsg",
                                  "rfilename", "rfilesize", "rbig",    "hubgear"};
  for (int t = 0; t < 7; ++t) ids.push_back("tab-" + std::to_string(t));
  for (const std::string& id : ids) EXPECT_NE(doc.element_by_id(id), nullptr) << id;
  EXPECT_TRUE(doc.element_by_id("rfilesize")->has_class("big"));
  const vask::ui::DocumentStyle style(doc);  // the look is the document's own style
  EXPECT_EQ(style.report().problems, 0u) << style.report().first << " at " << style.report().first_offset;
  EXPECT_GT(style.sheet().rules().size(), 100u);
}

using SettingsIcons = SettingsWindow;

// Every name the window's document and its builders ask "menuicon://" for, resolved by the
// provider the window registers: the tab icons were once looked for under names no file had.
TEST_F(SettingsIcons, EveryMenuIconIsDrawnThroughTheWindowsMapping) {
  set_up();
  std::set<std::string> names = {"tog-fill",  "tog-edge", "tog-knob",  "folder", "download", "restart",
                                 "ps-circle", "ps-cross", "ps-square", "o-dark", "o-light"};
  const std::string rml = read_ui_file("settings.rml");
  const std::regex asked("menuicon://([a-z-]+)");
  for (auto it = std::sregex_iterator(rml.begin(), rml.end(), asked); it != std::sregex_iterator(); ++it) {
    names.insert((*it)[1]);
  }
  EXPECT_TRUE(names.count("general") && names.count("about")) << "the tabs' icons";
  for (const std::string& name : names) {
    const std::optional<doredo::rmlui::RuntimeTexture> picture =
        doredo::rmlui::load_runtime_texture("menuicon://" + name);
    ASSERT_TRUE(picture.has_value()) << name;
    ASSERT_EQ(picture->rgba8.size(), size_t(picture->width) * picture->height * 4u) << name;
    size_t inked = 0;
    for (size_t i = 3; i < picture->rgba8.size(); i += 4) inked += picture->rgba8[i] > 128;
    EXPECT_GT(inked, 20u) << name;
  }
  EXPECT_FALSE(doredo::rmlui::load_runtime_texture("menuicon://no-such-icon").has_value());
}

}  // namespace
}  // namespace settings_window_test
