// Stand-ins of the problem report's writer (pc_report.h). No archive is made yet: the note
// is written as a text file under the report's name, so that what calls the writer shows
// a real path and size; showing it in the file browser does nothing.
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include <string>

#include "doredo/io.hpp"
#include "doredo/standin.h"
#include "pc_paths.h"
#include "pc_report.h"

extern "C" {

VASK_STANDIN int pc_report_write(const char* note, const char*, char* out, size_t size) {
  if (note == nullptr || out == nullptr || size == 0) return 0;
  const time_t now = time(nullptr);
  struct tm local {};
  char stamp[32] = "00000000_000000";
  if (localtime_r(&now, &local) != nullptr) strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", &local);
  char name[96];
  snprintf(name, sizeof name, "Velmaris-report_%s_%04x.txt", stamp, unsigned(rand()) & 0xFFFFu);
  char full[1400];
  const std::string path = pc_paths_get(PC_PLACE_REPORTS, name, full, sizeof full);
  try {
    const auto target = doredo::io::fs_path_from_string(path);
    if (!doredo::io::create_directories(target.parent_path())) return 0;
    const std::string text = note;
    if (!doredo::io::write_file_atomic(target, {reinterpret_cast<const uint8_t*>(text.data()), text.size()})) return 0;
  } catch (const std::exception&) {
    return 0;
  }
  if (path.size() >= size) return 0;
  snprintf(out, size, "%s", path.c_str());
  return 1;
}

VASK_STANDIN void pc_report_show_in_folder(const char*) {}

}  // extern "C"
