// The Settings window's one state record, the atomic requests of the pad filter and the
// exported rows log.
#include "settings_window.h"

#include "pc_overlay.h"

namespace settings_overlay {

WindowState s_win;
std::atomic<bool> s_open_request{false};
std::atomic<bool> s_quit_request{false};
RowsLogger s_rows_logger = nullptr;

}  // namespace settings_overlay

extern "C" void pc_settings_overlay_log_rows(const char* when) {
  if (settings_overlay::s_win.doc == nullptr || settings_overlay::s_rows_logger == nullptr) return;
  settings_overlay::s_rows_logger(when);
}
