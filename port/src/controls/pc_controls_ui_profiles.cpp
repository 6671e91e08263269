// Control profiles: their text files, loading and saving, the list, the profile each device
// uses, naming, renaming and moving into "Deleted/".
#include "pc_controls_ui_profiles.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <SDL3/SDL.h>

#include "doredo/io.hpp"
#include "pc_controls.h"
#include "pc_paths.h"
#include "pc_settings.h"
#include "pc_text.h"
#include "pelorin/pad.h"
#include "rml_tree.h"

namespace vask_controls_ui {

namespace fs = std::filesystem;

namespace {

// Moves control settings between the live state, a snapshot and one text file per profile, for
// whichever family the shared state's kb flag selects. Nearly every function reads that state, so
// kb has to be right, and the defaults filled in, before a profile is picked or loaded. Loading
// lays a file over the live state, puts the result back and commits it; saving writes the file
// first and commits only if that worked. The list of names is a copy of the folder's contents, so
// functions that add, rename or remove a file read it again.
constexpr const char* kOk = "&#10003; ";
// A profile is a few hundred bytes; anything much larger is not one of ours.
constexpr std::uintmax_t kMaxProfileBytes = 1u << 20;
// The highest number tried for a file in the deleted folder, as in "Racing (999).txt"; it keeps
// the search finite.
constexpr int kMaxDeletedNumber = 999;

// The result is a string of its own, built before the local buffer goes away.
std::string place(const char* name) {
  char out[1400];
  return pc_paths_get(PC_PLACE_SETTINGS, name, out, sizeof out);
}

// The name is escaped because notes are RML, where a character such as < in a file's name would
// otherwise be read as markup.
std::string bold(const std::string& name) { return "<b>" + vask::ui::rml_escape(profile_shown(name)) + "</b>"; }

// Returns false for a file that is absent, too large or only partly read, and load_profile then
// falls back to the defaults. An empty file counts as read.
bool read_profile(const std::string& path, std::string& text) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec || size > kMaxProfileBytes) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text.assign(size_t(size), '\0');
  in.read(text.data(), std::streamsize(size));
  return bool(in) || in.gcount() == std::streamsize(size);
}

bool exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

// Never over another file: a name another program took since the list was read stays its.
// A file given its own name again in other letter cases is the one file and is renamed as such.
doredo::io::RenameOutcome rename_path(const std::string& from, const std::string& to) {
  try {
    // "racing" to "Racing" can be the same file on a disk that ignores case, where a rename
    // refusing existing targets would find the file itself in the way.
    if (SDL_strcasecmp(from.c_str(), to.c_str()) == 0) {
      std::error_code ec;
      fs::rename(doredo::io::fs_path_from_string(from), doredo::io::fs_path_from_string(to), ec);
      return ec ? doredo::io::RenameOutcome::Failed : doredo::io::RenameOutcome::Renamed;
    }
    return doredo::io::rename_noreplace(doredo::io::fs_path_from_string(from), doredo::io::fs_path_from_string(to));
  } catch (const std::exception&) {
    // An exception from turning the strings into paths or from the rename is reported as an
    // ordinary failure, so callers have one result to check.
    return doredo::io::RenameOutcome::Failed;
  }
}

// Looks in the list last read, not on the disk, and ignores case, so "racing" is taken when
// "Racing" is listed.
bool taken(const std::string& name) {
  for (const std::string& p : profile_state().profiles) {
    if (SDL_strcasecmp(p.c_str(), name.c_str()) == 0) return true;
  }
  return false;
}

}  // namespace

ProfileState& profile_state() {
  static ProfileState s;
  return s;
}

std::string profiles_dir() { return place(profile_state().kb ? "profiles/keyboard/" : "profiles/controller/"); }

std::string deleted_dir() {
  return place(profile_state().kb ? "profiles/keyboard/Deleted/" : "profiles/controller/Deleted/");
}

// The built-in name can change with the controller in use, so it is asked for afresh each time
// instead of being stored.
const char* builtin_profile() {
  if (profile_state().kb) return "Default";
  return vask_controls::kind_of(vask_controls::p1_gamepad()) == vask_controls::KIND_TESSARON ? "Tessaron Controller"
                                                                                             : "Default";
}

bool is_builtin(const std::string& name) { return name == "Default" || name == "Tessaron Controller"; }

std::string profile_shown(const std::string& name) {
  if (name == "Default") return pc_text("controls.profile.default");
  if (name == "Tessaron Controller") return pc_text("controls.profile.tessaron");
  return name;
}

// The settings key under which a device's last profile is kept. For controllers it is built from
// the vendor and product ids: 0x00ab and 0x0012 give "profile_pad_00ab_0012". Two controllers of
// one model therefore share an entry, and with no controller both ids are 0.
std::string remember_key() {
  if (profile_state().kb) return "profile_keyboard";
  SDL_Gamepad* pad = vask_controls::p1_gamepad();
  char key[40];
  std::snprintf(key, sizeof key, "profile_pad_%04x_%04x", pad != nullptr ? unsigned(SDL_GetGamepadVendor(pad)) : 0u,
                pad != nullptr ? unsigned(SDL_GetGamepadProduct(pad)) : 0u);
  return key;
}

bool write_profile(const std::string& name, const Snapshot& s) {
  const bool kb = profile_state().kb;
  std::error_code ec;
  // An error here is not checked, because without the folder the write below fails and is
  // reported.
  fs::create_directories(profiles_dir(), ec);
  const std::string text = profile_text(s, kb);
  const bool ok = doredo::io::write_file_atomic(
      profiles_dir() + name + ".txt",
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  std::printf("[controls_ui] profile \"%s\" written (%s)%s\n", name.c_str(), kb ? "keyboard" : "controller",
              ok ? "" : ": FAILED");
  return ok;
}

// Stores the live mappings and records two things: the profile this device uses, and which device
// and profile the live state belongs to, as in "profile_pad_00ab_0012=Racing". pick_device_profile
// compares that second value to decide whether a load is needed.
void commit_live() {
  ProfileState& st = profile_state();
  PADSerializeMappings();
  const std::string key = remember_key();
  pc_settings_set_string(key.c_str(), st.profile.c_str());
  pc_settings_set_string(st.kb ? "profile_active_keyboard" : "profile_active_pad", (key + "=" + st.profile).c_str());
  pc_settings_save();
}

void load_profile(const std::string& name) {
  ProfileState& st = profile_state();
  // Starting from the live state means that settings the file doesn't mention stay as they are.
  Snapshot s = take();
  std::string text;
  const bool read = read_profile(profiles_dir() + name + ".txt", text);
  if (read) {
    apply_profile_text(text, s);
  } else {
    // A built-in profile that was never saved has no file, so this is also its normal way in. The
    // defaults must have been read for the current family by then.
    s = st.defaults;
    if (!st.kb) {
      pc_stick_clear_calibration(0);
      pc_stick_clear_calibration(1);
    }
  }
  put(s);
  st.profile = name;
  commit_live();
  // Taken again after put(), so that later comparisons start from what the live state really
  // holds.
  st.before = take();
  st.dirty = false;
  st.note = kOk + tx("controls.note.using", {{"name", bold(name)}});
  st.note_ok = true;
  std::printf("[controls_ui] profile \"%s\" loaded (%s)\n", name.c_str(), read ? "its file" : "the defaults");
}

bool save() {
  ProfileState& st = profile_state();
  if (!write_profile(st.profile, take())) {
    // Nothing was kept: the changes stay unsaved and nothing is committed.
    st.note = tx("controls.note.save_failed", {{"name", bold(st.profile)}});
    st.note_ok = false;
    return false;
  }
  // Runs only after the file is written, so the settings never name a profile whose save has just
  // failed.
  commit_live();
  st.before = take();
  st.dirty = false;
  st.note = kOk + tx("controls.note.saved_to", {{"name", bold(st.profile)}});
  st.note_ok = true;
  std::printf(
      "[controls_ui] saved to profile \"%s\" (and Doredo's controller files and keyboard_bindings.dat, "
      "settings.ini)\n",
      st.profile.c_str());
  return true;
}

// Rebuilds the list with the built-in profile first and the files after it, sorted without regard
// to case. When the folder can't be opened, the built-in entry stands alone.
void list_profiles() {
  ProfileState& st = profile_state();
  st.profiles.clear();
  st.profiles.emplace_back(builtin_profile());
  std::vector<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(profiles_dir(), ec);
  // The folder is the user's: a bound of our own on how many names are looked at.
  for (int seen = 0; !ec && it != fs::directory_iterator() && seen < 10000; it.increment(ec), ++seen) {
    const std::string file = it->path().filename().string();
    if (!file.ends_with(".txt")) continue;
    const std::string name = file.substr(0, file.size() - 4);
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) continue;
    // Both built-in names are skipped whichever is in use: the current one is already at the
    // front, and the other is not offered for this device.
    if (name == "Default" || name == "Tessaron Controller") continue;
    std::error_code kind;
    if (!it->is_regular_file(kind)) continue;
    names.push_back(name);
  }
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return SDL_strcasecmp(a.c_str(), b.c_str()) < 0; });
  st.profiles.insert(st.profiles.end(), names.begin(), names.end());
}

void pick_device_profile() {
  ProfileState& st = profile_state();
  list_profiles();
  const std::string key = remember_key();
  std::string want = pc_settings_string(key.c_str(), builtin_profile());
  // The remembered profile's file may have been removed or renamed since, and the built-in one
  // then takes its place.
  if (std::find(st.profiles.begin(), st.profiles.end(), want) == st.profiles.end()) want = builtin_profile();
  st.profile = want;
  const std::string active = pc_settings_string(st.kb ? "profile_active_keyboard" : "profile_active_pad", "");
  // Loads only when the live state was last committed for another device or profile and the wanted
  // one has a file. With nothing recorded yet, the live mappings are left alone.
  if (!active.empty() && active != key + "=" + want && exists(profiles_dir() + want + ".txt")) load_profile(want);
}

std::string free_name(const std::string& base) {
  if (!taken(base)) return base;
  for (int n = 2; n <= 99; ++n) {
    // The cut to 20 leaves room for the number: 20 characters, a space and two digits make 23,
    // within clean_name's 24. If "Default" is taken, the first name tried is "Default 2".
    const std::string name = clean_name(base.substr(0, 20) + " " + std::to_string(n));
    if (!taken(name)) return name;
  }
  // With every number up to 99 taken the result is a name in use, which name_confirm refuses.
  return base;
}

bool name_confirm(const std::string& typed, bool rename) {
  ProfileState& st = profile_state();
  const std::string name = clean_name(typed);
  if (name.empty()) {
    st.name_error = pc_text("controls.name.empty");
    return false;
  }
  for (const std::string& p : st.profiles) {
    // On a rename the current profile doesn't block itself, so changing only the case of its
    // letters is allowed.
    if (SDL_strcasecmp(p.c_str(), name.c_str()) != 0 || (rename && p == st.profile)) continue;
    st.name_error = tx("controls.name.taken", {{"name", vask::ui::rml_escape(profile_shown(p))}});
    return false;
  }
  st.name_error.clear();
  if (!rename) {
    const std::string old = st.profile;
    // save() writes to the current profile, so the new name is set first and the old one put back
    // if the write fails.
    st.profile = name;
    if (!save()) {
      st.profile = old;
      list_profiles();
      return false;
    }
    st.note = kOk + tx("controls.note.new", {{"name", bold(name)}});
  } else {
    const std::string from = profiles_dir() + st.profile + ".txt";
    // A profile without a file has nothing to move, so its last opened, loaded or saved state is
    // written under the new name. Unsaved changes stay out of that file and remain marked as
    // unsaved.
    const doredo::io::RenameOutcome moved = exists(from) ? rename_path(from, profiles_dir() + name + ".txt")
                                            : write_profile(name, st.before) ? doredo::io::RenameOutcome::Renamed
                                                                             : doredo::io::RenameOutcome::Failed;
    const bool ok = moved == doredo::io::RenameOutcome::Renamed;
    std::printf("[controls_ui] profile \"%s\" renamed to \"%s\"%s\n", st.profile.c_str(), name.c_str(),
                ok                                                 ? ""
                : moved == doredo::io::RenameOutcome::TargetExists ? ": FAILED (a file of that name came since)"
                                                                   : ": FAILED");
    if (moved == doredo::io::RenameOutcome::TargetExists) {
      st.name_error = tx("controls.name.taken", {{"name", vask::ui::rml_escape(name)}});
      // The list was out of date, since the check above let the name through; reading it again
      // shows the file that is in the way.
      list_profiles();
      return false;
    }
    if (!ok) {
      st.note = tx("controls.note.rename_failed", {{"name", bold(st.profile)}});
      st.note_ok = false;
      return false;
    }
    st.profile = name;
    pc_settings_set_string(remember_key().c_str(), name.c_str());
    pc_settings_save();
    st.note = kOk + tx("label.note.renamed", {{"name", bold(name)}});
  }
  st.note_ok = true;
  list_profiles();
  return true;
}

bool delete_profile() {
  ProfileState& st = profile_state();
  const std::string gone = st.profile;
  const std::string from = profiles_dir() + gone + ".txt";
  std::error_code ec;
  fs::create_directories(deleted_dir(), ec);
  // A file already in the deleted folder is the user's to take back: it is never replaced.
  // Each name is claimed by the rename itself, so that two programs deleting at once never
  // put one file over the other.
  std::string target = deleted_dir() + gone + ".txt";
  // A profile with no file has nothing to move, and deleting it succeeds by going back to the
  // built-in one.
  bool ok = true;
  if (exists(from)) {
    ok = false;
    for (int n = 2; n <= kMaxDeletedNumber + 1; ++n) {
      const doredo::io::RenameOutcome moved = rename_path(from, target);
      // Only a taken target leads to another try; any other failure would repeat under the next
      // name. For "Racing" the tries are "Racing.txt", "Racing (2).txt", "Racing (3).txt" and so
      // on.
      if (moved != doredo::io::RenameOutcome::TargetExists) {
        ok = moved == doredo::io::RenameOutcome::Renamed;
        break;
      }
      // Every name up to 999 is taken: the move fails on that last one, which the log names.
      if (n > kMaxDeletedNumber) break;
      target = deleted_dir() + gone + " (" + std::to_string(n) + ").txt";
    }
  }
  std::printf("[controls_ui] profile \"%s\" moved to %s%s\n", gone.c_str(), target.c_str(), ok ? "" : ": FAILED");
  if (!ok) {
    st.note = tx("controls.note.delete_failed", {{"name", bold(gone)}});
    st.note_ok = false;
    return false;
  }
  list_profiles();
  load_profile(builtin_profile());
  // Set after load_profile, which leaves a note of its own that this one replaces.
  st.note = kOk + tx("controls.note.deleted", {{"name", bold(gone)}});
  st.note_ok = true;
  return true;
}

}  // namespace vask_controls_ui
