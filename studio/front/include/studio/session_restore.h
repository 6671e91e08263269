// The session of the last run put back into the first window once its species list has
// loaded: the tabs with their histories, the current tab, the species page's choices, the
// styles and every editor's last place. The keys come from studio-session.ini, a file any
// user or tool may have edited: every number is read checked, so one that does not fit an
// int gives its key's default (and drops the tab it belongs to). Window thread only.
#pragma once

#include "studio/ini.h"

namespace studio {

// The most tab keys read ("tab0" .. "tab199"); of those, at most the window's tab limit
// are kept.
inline constexpr int kSessionTabKeys = 200;

// Takes the keys out of the `App` map `session` (empty afterwards) and restores the working
// window from them; true when at least one tab came back, false (nothing changed) else.
bool restore_session();

}  // namespace studio
