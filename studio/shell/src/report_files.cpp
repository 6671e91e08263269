// The report's entries, in the order the report lists them.
#include "studio/report_files.h"

#include <system_error>

#include "pc_desktop.h"
#include "pc_zip.h"
#include "studio/disc_folders.h"
#include "studio/disc_load.h"
#include "studio/lang.h"
#include "studio/log.h"
#include "studio/session.h"
#include "studio/text_util.h"
#include "studio/watch.h"
#include "studio/win_state.h"

namespace studio {

namespace {

void add_file(std::vector<ReportFile>& out, const std::string& name, const std::filesystem::path& path) {
  std::error_code ec;
  if (path.empty() || !std::filesystem::exists(path, ec)) return;
  out.push_back({name, read_all(path)});
}

// Set while the report's pictures are painted: the folder texts they show go scrubbed.
bool g_shooting = false;

}  // namespace

std::vector<ReportFile> report_files(const ReportAsk& ask) {
  std::vector<ReportFile> out;
  out.push_back({"note.txt", ask.note + "\n"});
  out.push_back({"about.txt", ask.about});
  log_flush();
  // The run's own files and the unclean run's log are entries whenever they are named: one
  // that can't be read still says so by its empty entry.
  const std::filesystem::path log = log_file_path();
  if (!log.empty()) out.push_back({"log/" + file_name(log.string()), read_all(log)});
  const std::filesystem::path perf = perf_file_path();
  if (!perf.empty()) out.push_back({"log/" + file_name(perf.string()), read_all(perf)});
  if (ask.from_crash_bar) {
    const std::filesystem::path prev = previous_run_unclean();
    if (!prev.empty()) {
      out.push_back({"log/previous/" + file_name(prev.string()), read_all(prev)});
      const std::string stem = prev.string();
      const std::filesystem::path prev_perf = stem.substr(0, stem.size() >= 4 ? stem.size() - 4 : 0) + "_perf.csv";
      add_file(out, "log/previous/" + file_name(prev_perf.string()), prev_perf);
    }
  }
  add_file(out, "settings/studio.ini", g.settings_dir / "studio.ini");
  if (ask.whats_open) {
    // Written beside the logs, which exist while the studio runs; the reports folder is
    // made only when the archive is saved.
    const std::filesystem::path logs = log.empty() ? reports_dir() : log.parent_path();
    const std::filesystem::path part = logs / "report-part.tmp";
    std::error_code ec;
    std::filesystem::create_directories(part.parent_path(), ec);
    save_session(part);
    // Read back whatever was written: with no disc open that is nothing, and the entry is empty.
    out.push_back({"open/studio-session.ini", read_all(part)});
    std::filesystem::remove(part, ec);
  }
  for (ReportFile& f : out) {
    if (f.name.ends_with(".png")) continue;
    size_t n = 0;
    if (char* clean = pc_scrub(f.data.data(), f.data.size(), &n)) {
      f.data.assign(clean, n);
      pc_scrub_free(clean);
    }
  }
  return out;
}

bool write_report(const std::filesystem::path& zip, const std::vector<ReportFile>& files) {
  std::vector<PcZipFile> entries;
  for (const ReportFile& f : files) entries.push_back({f.name.c_str(), f.data.data(), f.data.size()});
  return pc_zip_write(zip.c_str(), entries.data(), int(entries.size())) != 0;
}

ReportPictureScope::ReportPictureScope() { g_shooting = true; }
ReportPictureScope::~ReportPictureScope() { g_shooting = false; }

std::u16string shown_path(std::u16string_view text) {
  std::u16string out(text);
  if (!g_shooting) return out;
  const std::string utf8 = narrow(text);
  size_t n = 0;
  if (char* clean = pc_scrub(utf8.data(), utf8.size(), &n)) {
    out = widen(std::string_view(clean, n));
    pc_scrub_free(clean);
  }
  return out;
}

}  // namespace studio
