// A double of the problem report's writer for the hub's tests: the note alone as a text
// file under a report's name, so that the hub's panel is checked on sizes and contents it
// sets itself. The archive writer has its own tests beside the Settings window.
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "doredo/io.hpp"
#include "pc_paths.h"
#include "pc_report.h"

extern "C" {

int pc_report_write(const char* note, const char*, char* out, size_t size) {
  if (note == nullptr || out == nullptr || size == 0) return 0;
  char name[96];
  snprintf(name, sizeof name, "Velmaris-report_test_%04x.txt", unsigned(rand()) & 0xFFFFu);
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


}  // extern "C"
