// The problem report's files: their order and names, the session of what is open, the
// scrubbed texts, and the zip they go into.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "pc_paths.h"
#include "pc_zip.h"
#include "studio/disc_folders.h"
#include "studio/disc_load.h"
#include "studio/log.h"
#include "studio/prefs.h"
#include "studio/report_files.h"
#include "studio/win_state.h"
#include "studio/shell/shell_test_support.h"
#include "support/temp_folder.h"

namespace {

using namespace studio;

std::vector<std::string> names(const std::vector<ReportFile>& files) {
  std::vector<std::string> out;
  for (const ReportFile& f : files) out.push_back(f.name);
  return out;
}

TEST(StudioReportFiles, TheEntriesInTheirOrder) {
  vask_test::TempFolder dir("studio_report");
  setenv("VASK_ROOT", dir.path().c_str(), 1);
  pc_paths_reset();
  win_state_reset();
  log_open(dir.path() + "/logs", false);
  g.settings_dir = dir.path() + "/settings";
  Prefs p;
  p.studio_theme = 2;
  PrefsPlace place;
  place.settings_dir = g.settings_dir;
  save_prefs(p, place);
  window_added(1);
  static int token;
  g.disc = std::shared_ptr<VaskDisc>(reinterpret_cast<VaskDisc*>(&token), [](VaskDisc*) {});
  g.all = {studio_test::entry(1, u"A")};
  g.page_tabs = {-1};
  ReportAsk ask;
  const char* home = getenv("HOME");
  ask.note = std::string("it broke in ") + (home ? home : "/home/someone") + "/games";
  ask.about = "about";
  ask.whats_open = true;
  const std::vector<ReportFile> files = report_files(ask);
  const std::vector<std::string> n = names(files);
  ASSERT_GE(n.size(), 4u);
  EXPECT_EQ(n[0], "note.txt");
  EXPECT_EQ(n[1], "about.txt");
  EXPECT_EQ(n[2], "log/" + log_file_path().filename().string());
  EXPECT_EQ(n[n.size() - 2], "settings/studio.ini");
  EXPECT_EQ(n.back(), "open/studio-session.ini");
  EXPECT_NE(files.back().data.find("tab0 = -1||0"), std::string::npos);
  // The session's copy was written beside the logs and taken away; the reports folder is not
  // made until an archive is saved there.
  EXPECT_FALSE(std::filesystem::exists(log_file_path().parent_path() / "report-part.tmp"));
  EXPECT_FALSE(std::filesystem::exists(reports_dir())) << reports_dir();
  if (home && std::string(home).size() > 1) {
    EXPECT_EQ(files[0].data.find(home), std::string::npos) << files[0].data;
  }
  // The zip holds them all.
  const std::filesystem::path zip = dir.path() + "/report.zip";
  ASSERT_TRUE(write_report(zip, files));
  const std::string bytes = read_all(zip);
  EXPECT_EQ(pc_zip_each(bytes.data(), bytes.size(), nullptr, nullptr), int(files.size()));
  size_t size = 0;
  EXPECT_NE(pc_zip_find(bytes.data(), bytes.size(), "settings/studio.ini", &size), nullptr);
  // With no disc open the session writes nothing, and what is open is an empty entry.
  g.disc.reset();
  const std::vector<ReportFile> bare = report_files(ask);
  ASSERT_FALSE(bare.empty());
  EXPECT_EQ(bare.back().name, "open/studio-session.ini");
  EXPECT_EQ(bare.back().data, "");
  // A log the player deleted meanwhile is still an entry, empty.
  std::filesystem::remove(log_file_path());
  const std::vector<ReportFile> gone = report_files(ask);
  ASSERT_GE(gone.size(), 3u);
  EXPECT_EQ(gone[2].name, "log/" + log_file_path().filename().string());
  EXPECT_EQ(gone[2].data, "");
  win_state_reset();
  unsetenv("VASK_ROOT");
  pc_paths_reset();
}

}  // namespace
