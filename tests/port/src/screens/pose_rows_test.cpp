// Poses after a Continue from a stored spot, over the services fake and a UI folder of the
// test's own: the file's rows and what leaves one out, the conditions, and the one room
// entry the poses are tried for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "pc_options.h"
#include "pc_paths.h"
#include "pc_pose_rows.h"
#include "pc_pose_rows_ini.h"
#include "pc_screens.h"
#include "support/game_ui_fake.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "vask/bridge/hooks.h"

namespace {

using vask_test::GameUiFake;
namespace pr = pc_pose_rows;

// Checks how pose rows get from an ini file to the game's person services. Callbacks stand in for
// the services and the Continue hook; they capture nothing, so what they answer and record lives
// in statics that SetUp sets again for each test. A fixture test calls VaskHook_ContinueSpot,
// which arms a room, then VaskHook_RoomEntryDone, which tries the rows and ends in recorded poses.
// The parser test skips this and hands text straight to read_rows.
struct PoseGame {
  static inline std::map<s32, u32> flags;
  static inline s32 spotAnswer = 1;
  static inline u32 spotRoom = 0x120;
  struct Pose {
    u32 group, index;
    s32 anim, loop;
    f32 x, y, z;
    s32 hasFacing;
    f32 facing;
  };
  static inline std::vector<Pose> poses;
  static inline std::vector<s32> looks;
};

class PoseRows : public testing::Test {
 protected:
  // The spot callback must be in its hook before pc_pose_rows_start, which adds the arming to it
  // and fills the room entry hook that is null until then. The ini file can be written after the
  // start: it is read only when a Continue or a room entry runs.
  void SetUp() override {
    for (const char* name : {"VASK_PRESET", "VASK_PAD_SCRIPT", "VASK_WINDOW", "VASK_FIELD_PC_MENU"})
      env_.set(name, nullptr);
    pc_options_reset();
    pr::reset();
    // These values satisfy the guard row, 10=1 and 11=0x20, and fail the second state row, which
    // wants 10=2.
    PoseGame::flags = {{10, 1}, {11, 0x20}};
    PoseGame::spotAnswer = 1;
    PoseGame::spotRoom = 0x120;
    PoseGame::poses.clear();
    PoseGame::looks.clear();
    pc_game_ui.flag_get = [](s32 id) -> u32 { return PoseGame::flags.count(id) != 0 ? PoseGame::flags[id] : 0; };
    pc_game_ui.person_pose = [](u32 g, u32 i, s32 a, s32 l, f32 x, f32 y, f32 z, s32 hf, f32 f) -> s32 {
      // Group 9 plays a person who isn't in the room: the 0 goes back before anything is recorded,
      // so the missing row shows in the log and not in poses.
      if (g == 9) return 0;
      PoseGame::poses.push_back({g, i, a, l, x, y, z, hf, f});
      return 1;
    };
    // The comma records the look and then answers 2, which the log reports as a person who had a
    // look target.
    pc_game_ui.person_look = [](u32, u32, s32 look) -> s32 { return PoseGame::looks.push_back(look), 2; };
    VaskHook_ContinueSpot = [](VaskFieldSpot* out) -> s32 {
      // The room is written even when the answer is 0, so the answer alone decides whether a room
      // is armed.
      out->room = PoseGame::spotRoom;
      return PoseGame::spotAnswer;
    };
    VaskHook_RoomEntryDone = nullptr;
    pc_pose_rows_start();
    ui_ = std::make_unique<vask_test::TempFolder>("vask_pose_rows");
    std::filesystem::create_directories(ui_->path() + "/ui/game");
    pc_paths_reset();
    pc_paths_setup((ui_->path() + "/").c_str());
    std::ofstream(ui_->path() + "/ui/game/pose_rows.ini", std::ios::binary)
        << "[pose guard]\nroom = 0x120\nwhen = 10=1 11=0x20\nperson = 3 2\nposition = 1.5 0 -2\nanim = 4\nloop = 0\n"
           "facing = 90\nlook = player\n"
           "[pose second state]\nroom = 0x120\nwhen = 10=2\nperson = 3 3\nposition = 0 0 0\n"
           "[pose missing]\nroom = 0x120\nwhen = 10=1\nperson = 9 1\nposition = 0 0 0\nfacing = keep\n";
  }
  void TearDown() override {
    VaskHook_ContinueSpot = nullptr;
    VaskHook_RoomEntryDone = nullptr;
    pc_paths_reset();
    pc_options_reset();
    pr::reset();
  }

  GameUiFake game_;
  vasktest::ScopedEnv env_;
  std::unique_ptr<vask_test::TempFolder> ui_;
};

TEST(PoseRowsFile, RowsNeedEverythingAndReadWhole) {
  const std::string good = "room = 5\nwhen = 1=2\nperson = 1 2\nposition = 0 1 2\n";
  struct Case {
    const char* what;
    // Appended after the complete row, so a key given here is the second of its name: a bad value
    // leaves the row out although the first was good.
    std::string extra;
    bool kept;
  } const cases[] = {
      {"complete", "", true},
      {"a when word without '='", "when = 1=2 7\n", false},
      {"a negative value", "when = 1=-1\n", false},
      {"a flag past 0xFFFF", "when = 0x10000=1\n", false},
      {"an empty second when keeps the first's", "when =\n", true},
      {"Player with a capital", "look = Player\n", false},
      {"a facing with letters", "facing = 90deg\n", false},
      {"facing keep", "facing = keep\nlook = off\n", true},
      {"three words of person", "person = 1 2 3\n", false},
      {"a position with letters", "position = 0 1 2x\n", false},
      {"room 0", "room = 0\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::internal::CaptureStderr();
    const std::vector<pr::Row> rows = pr::read_rows("[pose p]\n" + good + c.extra + "[other]\nroom = 9\n");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(rows.size(), c.kept ? 1u : 0u) << log;
    if (!c.kept) {
      EXPECT_NE(log.find("row \"p\" is incomplete or can't be read: left out"), std::string::npos) << log;
    }
  }
  const std::vector<pr::Row> none = pr::read_rows("[pose w]\nroom = 5\nperson = 1 2\nposition = 0 1 2\n");
  EXPECT_TRUE(none.empty()) << "a row without a when line is incomplete";
  // With no earlier when to fall back on, an empty one leaves the row out; in the table above the
  // same line does no harm.
  EXPECT_TRUE(pr::read_rows("[pose e]\nroom = 5\nwhen =\nperson = 1 2\nposition = 0 1 2\n").empty());
  testing::internal::CaptureStderr();
  const std::vector<pr::Row> one = pr::read_rows("[pose a]\n" + good + "[pose b]\n" + good + "facing = -12.5\n");
  EXPECT_NE(testing::internal::GetCapturedStderr().find("pose_rows.ini read: 2 row(s)"), std::string::npos);
  ASSERT_EQ(one.size(), 2u);
  EXPECT_TRUE(one[0].keepFacing);
  EXPECT_FALSE(one[1].keepFacing);
  EXPECT_FLOAT_EQ(one[1].facing, -12.5f);
}

TEST_F(PoseRows, TheContinuesFirstRoomPosesTheRowsWhoseConditionsHold) {
  VaskFieldSpot spot{};
  ASSERT_EQ(VaskHook_ContinueSpot(&spot), 1);
  EXPECT_EQ(pr::armed_room(), 0x120u);
  testing::internal::CaptureStderr();
  VaskHook_RoomEntryDone(0x120, 0);
  const std::string log = testing::internal::GetCapturedStderr();
  // Three rows name this room and one pose results: the second state row wants 10=2 while flag 10
  // is 1, and the service refuses the missing row's person.
  ASSERT_EQ(PoseGame::poses.size(), 1u) << log;
  const PoseGame::Pose& p = PoseGame::poses[0];
  EXPECT_EQ(p.group, 3u);
  EXPECT_EQ(p.index, 2u);
  EXPECT_EQ(p.anim, 4);
  EXPECT_EQ(p.loop, 0);
  EXPECT_FLOAT_EQ(p.x, 1.5f);
  EXPECT_FLOAT_EQ(p.z, -2.0f);
  EXPECT_EQ(p.hasFacing, 1);
  EXPECT_FLOAT_EQ(p.facing, 90.0f);
  EXPECT_EQ(PoseGame::looks, std::vector<s32>{1});
  EXPECT_NE(log.find("[pose_rows] guard: person 3 2 posed in room 0x120 (animation 4 at 1.5, 0.0, -2.0; head following "
                     "the player, it had a look target)"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("[pose_rows] missing: person 9 1 isn't in room 0x120: nothing done"), std::string::npos) << log;
  // Once only: the next entry of the room poses nothing.
  VaskHook_RoomEntryDone(0x120, 0);
  EXPECT_EQ(PoseGame::poses.size(), 1u);
}

TEST_F(PoseRows, AnOversizedFileIsRefusedFromItsSize) {
  // Opening without append replaces the fixture's file. Its size is 2 + 1048576 + 1 = 1048579
  // bytes, three over the limit, and it holds a single comment line, so the size is the only
  // reason for the refusal.
  std::ofstream(ui_->path() + "/ui/game/pose_rows.ini", std::ios::binary) << "# " << std::string(1u << 20, 'x') << "\n";
  VaskFieldSpot spot{};
  testing::internal::CaptureStderr();
  VaskHook_ContinueSpot(&spot);
  VaskHook_RoomEntryDone(0x120, 0);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(PoseGame::poses.empty());
  EXPECT_NE(log.find("pose_rows.ini can't be read (the file holds 1048579 bytes, more than the 1048576 it may): "
                     "no pose rows"),
            std::string::npos)
      << log;
}

TEST_F(PoseRows, AnotherFirstRoomOrTheSavesOwnReturnPointPosesNothing) {
  VaskFieldSpot spot{};
  VaskHook_ContinueSpot(&spot);
  testing::internal::CaptureStderr();
  // A different first room uses up the arming, so entering 0x120 right after it poses nothing
  // either.
  VaskHook_RoomEntryDone(0x121, 0);
  EXPECT_NE(testing::internal::GetCapturedStderr().find(
                "the Continue's room 0x120 wasn't the first room entered (0x121): no pose"),
            std::string::npos);
  VaskHook_RoomEntryDone(0x120, 0);
  PoseGame::spotAnswer = 0;
  VaskHook_ContinueSpot(&spot);
  // The spot still names 0x120 here; the answer 0 is what leaves no room armed.
  EXPECT_EQ(pr::armed_room(), 0u);
  VaskHook_RoomEntryDone(0x120, 0);
  PoseGame::spotAnswer = 1;
  VaskHook_ContinueSpot(&spot);
  VaskHook_RoomEntryDone(0x120, 1);  // the armed room nested: silently nothing
  // The list isn't cleared between the steps, so this one check covers all four room entries.
  EXPECT_TRUE(PoseGame::poses.empty());
}

}  // namespace
