// Texture set-up at start: render scale from settings.ini and the developer's texture pack.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "doredo/window.hpp"
#include "pc_options.h"
#include "pc_settings.h"
#include "pc_textures.h"

namespace fs = std::filesystem;

namespace {

// The settings, the options, the two environment variables and the window's scale outlive a single
// test, so both ends of the fixture put them back. The pack folder carries the process id, which
// keeps two runs at the same time out of each other's files.
struct Textures : ::testing::Test {
  fs::path pack;
  void SetUp() override {
    pc_settings_reset();
    pc_options_reset();
    unsetenv("VASK_TEXTURE_PACK");
    unsetenv("VASK_TEXTURE_REPORT");
    pack = fs::temp_directory_path() / ("vask_pack_" + std::to_string(getpid()));
    fs::create_directories(pack);
  }
  void TearDown() override {
    unsetenv("VASK_TEXTURE_PACK");
    unsetenv("VASK_TEXTURE_REPORT");
    doredo::window::set_frame_buffer_scale(0.f);
    pc_settings_reset();
    pc_options_reset();
    fs::remove_all(pack);
  }
  // Gives back exactly what pc_textures_init printed. The tests compare the whole text, so one
  // extra line is a failure too.
  std::string init(const std::string& folder) {
    testing::internal::CaptureStdout();
    pc_textures_init(folder.c_str());
    return testing::internal::GetCapturedStdout();
  }
};

TEST_F(Textures, RenderScaleOnlyWhenPositive) {
  const struct {
    int scale;
    const char* line;
  } cases[] = {
      {0, ""},
      {-3, ""},
      {3, "[textures] render scale 3x the console's frame buffer (settings.ini)\n"},
  };
  for (const auto& c : cases) {
    // The value is set anew for each case without a reset between them, so pc_textures_init has to
    // look at the setting on every call.
    pc_settings_set_int("render_scale", c.scale);
    EXPECT_EQ(init(pack.string()), c.line) << c.scale;
  }
}

TEST_F(Textures, PackOnlyWhenAskedAndNotInTheAccuratePreset) {
  setenv("VASK_TEXTURE_PACK", "0", 1);
  EXPECT_EQ(init(pack.string()), "");

  setenv("VASK_TEXTURE_PACK", "1", 1);
  const std::string registered =
      "[textures] texture pack (VASK_TEXTURE_PACK, developer run): 0 file(s) registered from " + pack.string();
  EXPECT_EQ(init(pack.string()), registered + "\n");
  EXPECT_EQ(init(pack.string() + "/"), registered + "\n");  // a final separator changes nothing
  setenv("VASK_TEXTURE_REPORT", "1", 1);
  // A backslash at the end is dropped just like the slash above, and the report variable changes
  // nothing but the tail of the line.
  EXPECT_EQ(init(pack.string() + "\\"), registered + " (report mode: applied / missing lines in this log)\n");

  EXPECT_EQ(init((pack / "none").string()),
            "[textures] VASK_TEXTURE_PACK=1 but no pack folder at " + (pack / "none").string() + "\n");

  pc_settings_set_string("preset", "accurate");
  pc_options_reset();
  // Both variables are still set and the folder still exists, so the preset alone turns the pack
  // off.
  EXPECT_EQ(init(pack.string()),
            "[textures] VASK_TEXTURE_PACK ignored: Tessaron-accurate mode keeps the original textures\n");
}

}  // namespace
