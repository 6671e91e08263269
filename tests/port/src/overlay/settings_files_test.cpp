// The Settings window's files in the UI folder: settings.rml holds every element the
// program looks up or must find, and every picture it asks the menu icons for is drawn.
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pc_icon_draw.h"
#include "rml_tree.h"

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
  std::vector<std::string> ids = {"body",    "resume",   "fquit",  "phead",  "list",      "pbtns",     "phelp",
                                  "phint",   "mh",       "fqdlg",  "whatdlg", "toast",    "live",      "mbar",
                                  "mdrop",   "msub",     "about",  "cover",  "fade",      "busybar",   "busystep",
                                  "report",  "note",     "savebtn", "cancel", "rdone",    "ropen",     "rsavedmsg",
                                  "rfilename", "rfilesize", "rbig", "hubgear"};
  for (int t = 0; t < 7; ++t) ids.push_back("tab-" + std::to_string(t));
  for (const std::string& id : ids) EXPECT_NE(doc.element_by_id(id), nullptr) << id;
  EXPECT_TRUE(doc.element_by_id("rfilesize")->has_class("big"));
  EXPECT_EQ(rml.find("<style"), std::string::npos);  // the look is the painter's
}

TEST(SettingsFiles, EveryMenuIconIsDrawn) {
  for (const char* name : {"general", "appearance", "graphics", "audio", "controls", "enhancements", "about",
                           "tog-fill", "tog-edge", "tog-knob", "folder", "download", "restart", "ps-circle",
                           "ps-cross", "ps-square"}) {
    const std::string svg = read_ui_file(std::string("icons/") + name + ".svg");
    ASSERT_FALSE(svg.empty()) << name;
    int height = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(pc_svg_render(svg, 48, height, rgba)) << name;
    ASSERT_EQ(rgba.size(), size_t(48) * size_t(height) * 4u) << name;
    size_t inked = 0;
    for (size_t i = 3; i < rgba.size(); i += 4) inked += rgba[i] > 128;
    EXPECT_GT(inked, 20u) << name;
  }
}

}  // namespace
