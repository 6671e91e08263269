// The Settings window's one state record and the atomic requests of the pad filter.
#include "settings_window.h"

namespace settings_overlay {

WindowState s_win;
std::atomic<bool> s_open_request{false};
std::atomic<bool> s_quit_request{false};

}  // namespace settings_overlay
