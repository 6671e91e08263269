// Dear ImGui's file functions over SDL streams: whole items, short reads, null files.
#include <gtest/gtest.h>

#include <string>

#include "imgui.h"
#include "imgui_internal.h"
#include "support/temp_folder.h"

namespace {

TEST(ImguiFiles, WholeItemsShortReadsAndNullFiles) {
  vask_test::TempFolder folder("velmaris-imgui-files");
  const std::string path = std::string(folder.path()) + "/imgui.ini";
  ImFileHandle out = ImFileOpen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  const char data[12] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l'};
  EXPECT_EQ(ImFileWrite(data, 4, 3, out), 3u);
  EXPECT_TRUE(ImFileClose(out));
  ImFileHandle in = ImFileOpen(path.c_str(), "rb");
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(ImFileGetSize(in), 12u);
  char back[15] = {};
  // Three items of five bytes ask for 15; the file holds 12, so two whole items came.
  EXPECT_EQ(ImFileRead(back, 5, 3, in), 2u);
  EXPECT_EQ(std::string(back, 12), std::string(data, 12));
  EXPECT_TRUE(ImFileClose(in));
  EXPECT_EQ(ImFileOpen(nullptr, "rb"), nullptr);
  EXPECT_EQ(ImFileOpen(path.c_str(), nullptr), nullptr);
  EXPECT_EQ(ImFileOpen((std::string(folder.path()) + "/none/x.ini").c_str(), "rb"), nullptr);
  EXPECT_TRUE(ImFileClose(nullptr));
  EXPECT_EQ(ImFileGetSize(nullptr), ~0ull);
  EXPECT_EQ(ImFileRead(back, 1, 1, nullptr), 0u);
  EXPECT_EQ(ImFileWrite(data, 0, 4, nullptr), 0u);
}

}  // namespace
