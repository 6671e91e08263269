// Player 1's control profiles: named snapshots kept as small text files, one family for
// the keyboard and one for controllers, the profile each device last used, and the naming,
// renaming and moving away of profiles. The state the screen shows (current profile, list, note, unsaved changes) lives here too,
// one instance, main thread only. The file's text itself is pc_controls_ui_snapshot.h's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pc_controls_ui_model.h"

namespace vask_controls_ui {

// The profile side of the controls screen's state.
struct ProfileState {
  bool kb = true;  // the keyboard is edited, else Player 1's controller
  std::string profile;  // the current profile
  std::vector<std::string> profiles;
  bool dirty = false;  // changes not saved
  Snapshot before;  // the state when last opened, loaded or saved
  Snapshot defaults;
  std::string note;  // RML
  bool note_ok = false;
  std::string name_error;  // RML
};
ProfileState& profile_state();

// "profiles/keyboard/" or "profiles/controller/" in the settings place, and its "Deleted/".
std::string profiles_dir();
std::string deleted_dir();

const char* builtin_profile();
bool is_builtin(const std::string& name);
std::string profile_shown(const std::string& name);
std::string remember_key();

// Writes the file of a profile of the current family whole; false when it failed.
bool write_profile(const std::string& name, const Snapshot& s);
void load_profile(const std::string& name);
void commit_live();
// Writes the live state into the current profile; on a failure nothing is committed and
// the unsaved changes stay marked.
bool save();
void list_profiles();
void pick_device_profile();

std::string free_name(const std::string& base);
// Creates (`rename` false) or renames the current profile under the typed name; false when
// the name is refused or the file could not be written.
bool name_confirm(const std::string& typed, bool rename);
// Moves the current profile's file into the deleted folder without replacing anything there.
bool delete_profile();

}  // namespace vask_controls_ui
