// The game-camera file: the rows, field of view, aspect and model place it may hold, the
// lines that change nothing, and the files refused with their log lines.
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "studio/game_camera.h"
#include "studio/log.h"
#include "studio/services/services_test_support.h"
#include "support/temp_folder.h"

namespace {

using namespace studio;

// Row 0 ends in CR LF and the other lines in LF, so a reader has to cope with both: the 5 just
// before the carriage return is checked as `view[0][3]`.
constexpr const char* kWholeCamera =
    "camera view matrix row 0: 1 0 0 5\r\n"
    "camera view matrix row 1: 0 1 0 -2.5\n"
    "camera view matrix row 2: 0 0 1 30\n"
    "camera fov 45.5 near 1 aspect 1.778\n"
    "model position 1 2 3 rotation 0 1.571 0\n";

TEST(StudioGameCamera, ReadsEveryKindOfLine) {
  const GameCamera c = read_game_camera(kWholeCamera);
  EXPECT_TRUE(c.whole());
  EXPECT_FLOAT_EQ(c.view[0][3], 5);
  EXPECT_FLOAT_EQ(c.view[1][3], -2.5f);
  EXPECT_FLOAT_EQ(c.fov, 45.5f);
  EXPECT_FLOAT_EQ(c.aspect, 1.778f);
  EXPECT_FLOAT_EQ(c.pos[2], 3);
  EXPECT_FLOAT_EQ(c.rot[1], 1.571f);
}

// Each text is read alone into a new camera, so a refused line shows as the defaults: no row set,
// fov 60, aspect 1.333, position 0. A line is refused whole: "fov inf aspect 2" must not leave the
// aspect at 2.
TEST(StudioGameCamera, LinesThatChangeNothing) {
  struct Case {
    const char* text;
  } cases[] = {{"camera view matrix row 3: 1 2 3 4"},
               {"camera view matrix row -1: 1 2 3 4"},
               {"camera view matrix row 0: 1 2 3"},
               {"camera view matrix row 0: 1 2 nan 4"},
               {"camera view matrix row 0.5: 1 2 3 4"},
               {"camera view matrix row 0 1 2 3 4"},
               {"camera fov inf aspect 2"},
               {"model position 1 2 3"},
               {"model position 1 2 3 rotation 1 2"},
               {"Camera fov 10"}};
  for (const Case& c : cases) {
    const GameCamera cam = read_game_camera(c.text);
    EXPECT_FALSE(cam.row_set[0] || cam.row_set[1] || cam.row_set[2]) << c.text;
    EXPECT_FLOAT_EQ(cam.fov, 60) << c.text;
    EXPECT_FLOAT_EQ(cam.aspect, 1.333f) << c.text;
    // "model position 1 2 3" would give 1 here if a position were taken without its rotation.
    EXPECT_FLOAT_EQ(cam.pos[0], 0) << c.text;
  }
  // The field of view without an aspect keeps the default aspect.
  EXPECT_FLOAT_EQ(read_game_camera("camera fov 30").aspect, 1.333f);
  // The 30 shows that the line was accepted, so the 1.333 above isn't just the result of a refused
  // line.
  EXPECT_FLOAT_EQ(read_game_camera("camera fov 30").fov, 30);
}

TEST(StudioGameCamera, FilesRefusedWithTheirLines) {
  vask_test::TempFolder dir("studio_camera");
  ASSERT_FALSE(dir.path().empty());
  log_open(dir.path() + "/logs", false);
  const std::string whole = dir.file("whole.txt"), rows = dir.file("rows.txt"), big = dir.file("big.txt");
  // The unnamed stream closes at the end of the statement, so the text is on disk before the loads
  // below.
  std::ofstream(whole) << kWholeCamera;
  // One good row of the three and a field of view are not enough to load.
  std::ofstream(rows) << "camera view matrix row 0: 1 0 0 0\ncamera fov 50\n";
  // One byte over the limit. Blank lines hold no matrix either, so the "can't read" line checked
  // below is what shows that the size refused it.
  std::ofstream(big) << std::string(kGameCameraMaxBytes + 1, '\n');
  EXPECT_TRUE(load_game_camera(whole));
  EXPECT_FALSE(load_game_camera(rows));
  EXPECT_FALSE(load_game_camera(big));
  EXPECT_FALSE(load_game_camera(dir.file("missing.txt")));
  log_flush();
  const std::string log = studio_test::read_all(log_file_path().string());
  // Of the rotation 0 1.571 0 the line gives only the middle number.
  EXPECT_NE(log.find("game camera: fov 45.5 aspect 1.778 model at 1.0 2.0 3.0 turned 1.571"), std::string::npos) << log;
  EXPECT_NE(log.find("rows.txt has no view matrix"), std::string::npos);
  EXPECT_NE(log.find("can't read " + big), std::string::npos);
  EXPECT_NE(log.find("can't read " + dir.file("missing.txt")), std::string::npos);
}

}  // namespace
