// Where and whether the sitting is recorded, and the controller interface's read hook; apart
// from the recorder so that programs which only ask for the recording's path (the cheats'
// notes) do not pull the controller interface in.
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>

#include "pc_debug.h"
#include "pc_log.h"
#include "pc_pad_record.h"
#include "pc_paths.h"
#include "pc_settings.h"
#include "pc_vi.h"
#include "pelorin/pad.h"
#include "vask/bridge/video.h"

namespace pc_pad_record {
namespace {

void at_exit_close() { close_recording(); }

}  // namespace

void on_read(const PADStatus* status) { record_read(status, pc_vi_retrace_count(), pc_vi_heartbeat); }

}  // namespace pc_pad_record

extern "C" {

void pc_pad_record_start(const char* stamp) {
  using namespace pc_pad_record;
  const char* record = getenv("VASK_PAD_RECORD");
  if (record != nullptr && strcmp(record, "0") == 0) return;
  std::string path;
  if (record != nullptr && record[0] != '\0') {
    path = record;
  } else {
    const char* script = getenv("VASK_PAD_SCRIPT");
    const char* window = getenv("VASK_WINDOW");
    if (script != nullptr || (window != nullptr && strcmp(window, "minimized") == 0) || !pc_paths_game_folder_exists())
      return;
    char folder[kPathMax];
    if (pc_paths_dir(PC_PLACE_RECORDINGS, folder, sizeof folder) == nullptr) return;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    prune_sittings(folder, pc_settings_int("recordings_keep", 20));
    path = (std::filesystem::path(folder) / sitting_name(static_cast<int64_t>(time(nullptr)))).string();
  }
  if (!open_recording(path, stamp, pc_vi_clock_epoch())) return;
  PADSetReadHook(on_read);
  static std::once_flag registered;
  std::call_once(registered, [] {
    pc_log_at_clean_exit(end_of_sitting);
    atexit(at_exit_close);
  });
}

}  // extern "C"
