// The files a problem report packs: the user's note, the summary, this run's log and
// performance rows, the previous run's when it ended uncleanly and the report came from
// the crash bar, studio.ini, and (when asked) what is open now. Texts are scrubbed of the
// user's folders and name before they go into the zip. Window thread only.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace studio {

struct ReportFile {
  std::string name;  // the path inside the zip, "/" between folders
  std::string data;
};

struct ReportAsk {
  std::string note;
  std::string about;
  bool from_crash_bar = false;  // the previous run's log is wanted when it ended uncleanly
  bool whats_open = false;      // the session of the current window
};

std::vector<ReportFile> report_files(const ReportAsk& ask);
// Writes the files as a zip (replacing an earlier one only when complete); false when not.
bool write_report(const std::filesystem::path& zip, const std::vector<ReportFile>& files);

}  // namespace studio
