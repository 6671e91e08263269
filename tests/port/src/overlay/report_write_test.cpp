// The problem report's archive read back entry by entry: the order and bytes of the note
// and the about text, the moment line in the hub, in a named room and in a battle, the
// performance record cut to its head and last MiB, personal paths scrubbed, the screenshot
// taken and deleted, and twenty reports in one second that replace nothing.
#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include "pc_debug.h"
#include "pc_paths.h"
#include "pc_report.h"
#include "pc_zip.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "vask/bridge/video.h"

namespace {

// It stays at file scope because the C function below hands out a pointer into it, which holds
// only until the string next changes. A test therefore sets it before writing its report, and
// TearDown empties it so the next test does not inherit the path.
std::string g_report_perf_path;  // what the health thread's double answers

}  // namespace

extern "C" const char* pc_health_perf_path(void) { return g_report_perf_path.c_str(); }

namespace {

// Binary mode keeps the archive's bytes untouched. A file that can't be opened gives an empty
// string, not an error.
std::string report_read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct ReportArchive {
  std::string bytes;
  std::vector<std::string> names;
  // An absent entry comes back as "(missing)", so a comparison fails with readable text instead of
  // building a string from a null pointer.
  std::string entry(const char* name) const {
    size_t size = 0;
    const void* data = pc_zip_find(bytes.data(), bytes.size(), name, &size);
    return data != nullptr ? std::string(static_cast<const char*>(data), size) : std::string("(missing)");
  }
};

ReportArchive report_open(const std::string& path) {
  ReportArchive a;
  a.bytes = report_read(path);
  pc_zip_each(
      a.bytes.data(), a.bytes.size(),
      [](const char* name, size_t len, uint32_t, uint64_t, void* context) {
        static_cast<ReportArchive*>(context)->names.emplace_back(name, len);
        return 1;
      },
      &a);
  return a;
}

class ReportWrite : public ::testing::Test {
 protected:
  // The environment is set before the paths are reset and set up, so that both run with this
  // test's own folders and names.
  void SetUp() override {
    home_ = temp_.path() + "/home-of-tester";
    std::filesystem::create_directories(home_);
    env_.set("HOME", home_.c_str());
    env_.set("USER", "velmtester");
    env_.set("VASK_ROOT", (temp_.path() + "/user").c_str());
    pc_paths_reset();
    pc_paths_setup((temp_.path() + "/program/").c_str());
    char folder[1300];
    reports_ = pc_paths_dir(PC_PLACE_REPORTS, folder, sizeof folder);
    // Noon, local time, on a fixed day.
    struct tm when {};
    // tm_year counts from 1900 and tm_mon from 0, so 11 is December. The -1 lets mktime work out
    // daylight saving itself, so noon stays noon in any time zone and shows up as 20261220_120000
    // in the archive's name.
    when.tm_year = 2026 - 1900, when.tm_mon = 11, when.tm_mday = 20, when.tm_hour = 12, when.tm_isdst = -1;
    pc_report_set_time(mktime(&when));
    pc_vi_heartbeat = 0;
  }
  // The clock, debug table, frame counter and paths belong to the whole process, so each is put
  // back here. The members below still exist at this point, so this runs under the test's
  // environment.
  void TearDown() override {
    pc_report_set_time(0);
    pc_debug_register(nullptr);
    pc_vi_heartbeat = 0;
    g_report_perf_path.clear();
    pc_paths_reset();
  }
  // Gives the archive's path, or an empty string when the report was refused.
  std::string write(const char* note, const char* shot = nullptr) {
    char out[1300] = "";
    if (!pc_report_write(note, shot, out, sizeof out)) return "";
    return out;
  }

  // Members are destroyed in reverse order, so the environment is released before the folder it
  // points into.
  vask_test::TempFolder temp_{"vask_report_write"};
  vasktest::ScopedEnv env_;
  std::string home_, reports_;
};

TEST_F(ReportWrite, TheNoteAndTheAboutTextComeFirstAndAnEmptyNoteSaysSo) {
  const std::string path = write("");
  ASSERT_FALSE(path.empty());
  // rfind with position 0 can match only at the very start, which makes it a "starts with" check.
  EXPECT_EQ(path.rfind(reports_ + "/Velmaris-report_20261220_120000_", 0), 0u) << path;
  EXPECT_EQ(path.substr(path.size() - 4), ".zip");
  const ReportArchive a = report_open(path);
  ASSERT_GE(a.names.size(), 2u);
  EXPECT_EQ(a.names[0], "note.txt");
  EXPECT_EQ(a.names[1], "about.txt");
  EXPECT_EQ(a.entry("note.txt"), "What happened (the tester's note):\n(no note)\n\nSaved: 2026-12-20 12:00:00\n");
  const std::string about = a.entry("about.txt");
  EXPECT_EQ(about.rfind("Moment: game frame 0, in the hub (the game had not started)\nBuild: ", 0), 0u) << about;
  EXPECT_NE(about.find("\nPreset: Normal\nCheats on: none\n\nCPU: "), std::string::npos) << about;
  EXPECT_NE(about.find("\nLinux: "), std::string::npos);
  EXPECT_NE(about.find("\nGraphics (from the log):\n"), std::string::npos);
  // Nothing of the log's own entries without a log.
  for (const std::string& name : a.names) EXPECT_NE(name.rfind("log/", 0), 0u) << name;
  // The python reader agrees where there is one.
  if (system("python3 -c 'import zipfile' >/dev/null 2>&1") == 0) {
    EXPECT_EQ(system(("python3 -m zipfile -t '" + path + "' >/dev/null").c_str()), 0);
  }
}

TEST_F(ReportWrite, TheMomentLineNamesTheRoomAndTheBattleFromTheDebugTable) {
  struct Case {
    PcDebugU32 battle;
    const char* name;
    const char* line;
  };
  // These are static because the table takes plain function pointers: a lambda that captured the
  // loop's case could not be stored there.
  static const char* s_name;
  static PcDebugU32 s_battle;
  for (const Case& c : {Case{7, "Harbour", "Moment: game frame 42, room 0x1A2 (Harbour), battle 7\n"},
                        Case{0, "", "Moment: game frame 42, room 0x1A2, not in a battle\n"}}) {
    s_name = c.name;
    s_battle = c.battle;
    // The table lives for one pass of the loop, so it is unregistered before the pass ends. A
    // failed EXPECT doesn't leave early, so that line is still reached.
    PcDebugApi api{};
    api.current_room = [] { return PcDebugU32(0x1A2); };
    api.room_name = [](PcDebugU32) { return s_name; };
    api.battle_number = [] { return s_battle; };
    pc_debug_register(&api);
    pc_vi_heartbeat = 42;
    EXPECT_EQ(pc_report_moment(), c.line);
    pc_debug_register(nullptr);
  }
  // With no table but a frame count still at 42, the line holds the frame alone; the hub wording
  // belongs to frame 0.
  EXPECT_EQ(pc_report_moment(), "Moment: game frame 42\n");
}

TEST_F(ReportWrite, ALongPerformanceRecordKeepsItsHeadAndItsLastMiBFromALineStart) {
  g_report_perf_path = temp_.path() + "/perf-run.csv";
  std::string record = "frame,ms\nunits,ms\n";
  for (int i = 0; record.size() < 3u * 1048576u; ++i) record += std::to_string(i) + ",16.6667\n";
  // The temporary stream closes at the end of this statement, so the whole record is on disk
  // before the report reads it.
  std::ofstream(g_report_perf_path, std::ios::binary) << record;
  const ReportArchive a = report_open(write("slow"));
  const std::string kept = a.entry("log/perf-run.csv");
  ASSERT_EQ(kept.rfind("frame,ms\nunits,ms\n...\n", 0), 0u) << kept.substr(0, 64);
  const std::string tail = kept.substr(std::string("frame,ms\nunits,ms\n...\n").size());
  EXPECT_LE(tail.size(), 1048576u);
  // Moving the cut to a line start costs less than one line, and lines here are at most 15 bytes
  // ("100000,16.6667" and its newline), well within 64.
  EXPECT_GT(tail.size(), 1048576u - 64);
  EXPECT_EQ(record.substr(record.size() - tail.size()), tail);
  EXPECT_EQ(record[record.size() - tail.size() - 1], '\n');  // cut at a line start
  // A short record goes in whole.
  std::ofstream(g_report_perf_path, std::ios::binary | std::ios::trunc) << "frame,ms\n1,16\n";
  EXPECT_EQ(report_open(write("short")).entry("log/perf-run.csv"), "frame,ms\n1,16\n");
  // The head is the first two lines whatever their length; a record of fewer than two
  // lines has none.
  const std::string wide(1536u * 1024u, 'w');
  // In the first case the last MiB begins among the 7s, so the cut moves on to "last", while the
  // 1.5 MiB first line survives as head. The second has a single newline, so nothing stands before
  // the dots.
  struct Case {
    std::string record, want;
  } cases[] = {
      {wide + "\nunits\n" + std::string(2u * 1048576u, '7') + "\nlast\n", wide + "\nunits\n...\nlast\n"},
      {std::string(2u * 1048576u, 'x') + "\nlast", "...\nlast"},
  };
  for (const Case& c : cases) {
    std::ofstream(g_report_perf_path, std::ios::binary | std::ios::trunc) << c.record;
    const std::string got = report_open(write("wide")).entry("log/perf-run.csv");
    // A plain comparison keeps a failure from printing megabytes; the size and first 16 bytes are
    // enough.
    EXPECT_TRUE(got == c.want) << got.size() << " bytes, " << got.substr(0, 16);
  }
}

TEST_F(ReportWrite, PersonalPathsAreScrubbedAndTheScreenshotIsTakenAndDeleted) {
  const std::string shot = reports_ + "/.report_screenshot.png";
  // No report has been written yet, so the folder is made here for the screenshot to land in.
  std::filesystem::create_directories(reports_);
  std::ofstream(shot, std::ios::binary) << "PNG bytes";
  const std::string note = "it broke in " + home_ + "/saves as velmtester";
  const ReportArchive a = report_open(write(note.c_str(), shot.c_str()));
  const std::string text = a.entry("note.txt");
  EXPECT_EQ(text.find(home_), std::string::npos) << text;
  EXPECT_EQ(text.find("velmtester"), std::string::npos) << text;
  // Scrubbing takes out only the personal parts; the words around them must survive.
  EXPECT_NE(text.find("/saves as "), std::string::npos) << text;
  EXPECT_EQ(a.entry("screenshot.png"), "PNG bytes");
  EXPECT_FALSE(std::filesystem::exists(shot));
}

TEST_F(ReportWrite, TwentyReportsInOneSecondReplaceNone) {
  std::vector<std::string> made;
  int failed = 0;
  for (int i = 0; i < 20; ++i) {
    SDL_srand(7);  // the same random digits every time: each report meets the others' names
    const std::string note = "report " + std::to_string(i);
    const std::string path = write(note.c_str());
    if (path.empty()) {
      ++failed;
      continue;
    }
    made.push_back(path);
  }
  ASSERT_FALSE(made.empty());
  EXPECT_GT(failed, 0);  // the names ran out: refused rather than replaced
  for (size_t i = 0; i < made.size(); ++i) {
    // Index i matches report i because successes come first: with the same digits each time, once
    // the names are used up every later attempt fails too. The newline keeps "report 1" from
    // matching "report 10".
    EXPECT_NE(report_open(made[i]).entry("note.txt").find("report " + std::to_string(i) + "\n"), std::string::npos)
        << made[i];
  }
  size_t archives = 0;
  for (const auto& e : std::filesystem::directory_iterator(reports_)) {
    const std::string name = e.path().filename().string();
    EXPECT_EQ(name.rfind(".report_writing_", 0), std::string::npos) << name;  // no leftovers
    archives += name.rfind("Velmaris-report_", 0) == 0 ? 1 : 0;
  }
  // Equal counts show that every success left its own archive and no refused attempt left one.
  EXPECT_EQ(archives, made.size());
}

}  // namespace
