// Where the user was: the state of the window that closes last, written to
// studio-session.ini beside studio.ini for the next start to put back (its rectangle, its
// tabs with their histories, the species page's choices, the styles and the editors'
// places). The file is replaced atomically, so a full disc leaves the old session, not a
// cut one. UI thread only.
#pragma once

#include <filesystem>
#include <string>

#include "studio/ini.h"
#include "studio/win_state.h"

namespace studio {

inline constexpr size_t kSavedHistory = 100;

std::filesystem::path session_ini();
// A page number as the file stores it: species by their number in the game's table.
int page_number(int page);
// The session file's text for the current window.
std::string session_text();
// Writes the current window's session to `to`, or to session_ini() when `to` is empty
// (then not in a screenshot run or one with a species named on the command line). Nothing
// without a disc, a species list or a window.
void save_session(const std::filesystem::path& to = {});
// One number of a read session, as the restore reads each: the key's value read as a
// decimal number (0 when it starts with none); `def` when the key is missing or its number
// does not fit an int.
int session_num(const IniMap& session, const char* key, int def);

}  // namespace studio
