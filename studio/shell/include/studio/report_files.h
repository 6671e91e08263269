// The files a problem report packs: the user's note, the summary, this run's log and
// performance rows, the previous run's when it ended uncleanly and the report came from
// the crash bar, studio.ini, and (when asked) what is open now. Texts are scrubbed of the
// user's folders and name before they go into the zip. Window thread only.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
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
  bool whats_open = false;  // the session of the current window
};

std::vector<ReportFile> report_files(const ReportAsk& ask);
// Writes the files as a zip (replacing an earlier one only when complete); false when not.
bool write_report(const std::filesystem::path& zip, const std::vector<ReportFile>& files);

// While one lives, the windows paint for a report's pictures.
class ReportPictureScope {
 public:
  ReportPictureScope();
  ~ReportPictureScope();
  ReportPictureScope(const ReportPictureScope&) = delete;
  ReportPictureScope& operator=(const ReportPictureScope&) = delete;
};
// A folder or error text as a page draws it: scrubbed of the user's folders and name while
// a report's pictures are painted (a picture goes into the archive as it is, unscrubbed),
// else as it is.
std::u16string shown_path(std::u16string_view text);

}  // namespace studio
