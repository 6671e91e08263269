// The studio's own disc dialog: its listing, its field and its choice.
#include "studio/disc_pick.h"

#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_video.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "doredo/text.hpp"
#include "studio/disc_folders.h"
#include "studio/disc_pick_panel.h"
#include "studio/lang.h"
#include "studio/layout.h"
#include "studio/log.h"
#include "studio/search_boxes.h"
#include "studio/text_field.h"
#include "studio/text_util.h"
#include "studio/trail.h"
#include "studio/window.h"
#include "studio/wnd_proc.h"

namespace studio {

namespace {

// The folder the last choice came from, for the next opening in this run.
std::filesystem::path g_last_dir;

// Written in lower case; image_name compares them without regard to case.
constexpr const char* kImageExtensions[] = {".iso", ".gcm", ".rvz", ".wia", ".ciso", ".gcz", ".nfs"};

// A name has to be longer than its extension, so "GAME.ISO" is an image while a file called just
// ".iso" is not.
bool image_name(const std::string& name) {
  for (std::string_view ext : kImageExtensions) {
    if (name.size() > ext.size() && doredo::text::ends_with_nocase(name, ext)) return true;
  }
  return false;
}

// An unset or empty HOME gives the root folder, so callers get an absolute place to start from
// unless HOME itself is relative.
std::filesystem::path home_folder() {
  if (const char* home = getenv("HOME"); home && *home) return home;
  return "/";
}

// The field's text as a path: "~" at its start is the home folder, a relative path lies
// in the listed folder.
std::filesystem::path typed_path() {
  // Blanks at both ends are trimmed below, so a field of spaces counts as empty and gives the
  // listed folder.
  std::string t = g.pick_field ? narrow(g.pick_field->text()) : std::string();
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.pop_back();
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.erase(t.begin());
  if (t.empty()) return g.pick_dir;
  // "~/games" drops two characters and "~" alone drops one. The slash has to go too: joining home
  // with "/games" would give "/games", because an absolute right side replaces the left. "~name"
  // is no home path and is taken as a relative name.
  if (t == "~" || t.rfind("~/", 0) == 0) return home_folder() / t.substr(t.size() > 1 ? 2 : 1);
  std::filesystem::path p = t;
  return p.is_absolute() ? p : g.pick_dir / p;
}

// Ends the dialog with a file. The row and the callback are copied first because close_disc_pick
// clears g.pick_chosen; the callback then runs with the dialog already closed, and before
// discs_check gets the file.
void choose(const std::filesystem::path& file) {
  const int row = g.pick_row;
  void (*chosen)() = g.pick_chosen;
  g_last_dir = file.parent_path();
  logf(Level::Info, "disc", "Studio's own disc dialog: %s chosen", file_name(file.string()).c_str());
  close_disc_pick();
  if (chosen) chosen();
  discs_check(row, file);
}

}  // namespace

// Fills `out` with the folders and disc images of `dir`. False means the folder couldn't be
// opened: `out` is then empty and `why` has the system's reason. An error part way through only
// ends the reading, and what was found so far is still returned with true.
bool pick_listing(const std::filesystem::path& dir, std::vector<PickEntry>& out, std::string& why, size_t limit) {
  out.clear();
  std::error_code ec;
  std::filesystem::directory_iterator it(dir, ec);
  if (ec) {
    why = ec.message();
    return false;
  }
  // The lower-case key sorts without regard to case; names that differ only in case fall back to
  // the real name, so their order is stable between listings.
  std::vector<std::pair<std::string, std::string>> folders, images;  // (sort key, name)
  // A folder of millions of files is read no further than the rows it can show and a
  // margin of entries that are neither folders nor images.
  size_t looked = 0;
  for (; it != std::filesystem::directory_iterator() && looked < limit * 20; it.increment(ec), ++looked) {
    if (ec) break;
    std::string name;
    // Turning a path into a narrow string can throw for a name the encoding can't hold. Such an
    // entry is skipped, and the loop still advances.
    try {
      name = it->path().filename().string();
    } catch (const std::exception&) {
      continue;
    }
    if (name.empty() || name[0] == '.') continue;
    std::error_code type_ec;
    // The type check follows links, so a link to a folder is listed as a folder. An entry whose
    // type can't be read is left out.
    if (it->is_directory(type_ec)) {
      folders.push_back({doredo::text::lower(name), name});
    } else if (!type_ec && it->is_regular_file(type_ec) && image_name(name)) {
      images.push_back({doredo::text::lower(name), name});
    }
    // The limit counts folders and images together and applies before sorting: a cut listing holds
    // the first entries the system returned, not the first by name.
    if (folders.size() + images.size() >= limit) break;
  }
  std::sort(folders.begin(), folders.end());
  std::sort(images.begin(), images.end());
  // Folders come before images, each group sorted on its own.
  for (const auto& [key, name] : folders) out.push_back({widen(name), true});
  for (const auto& [key, name] : images) out.push_back({widen(name), false});
  return true;
}

// pick_open is set before place_children, since visible_stage gives no stage while the dialog is
// open and the 3D view is cut away.
void open_disc_pick(int row, void (*chosen)()) {
  g.pick_open = true;
  g.pick_row = row;
  g.pick_chosen = chosen;
  g.pick_error.clear();
  if (!g.pick_field) g.pick_field = std::make_unique<TextField>(false);
  std::error_code ec;
  // The remembered folder may be gone by now, so it is checked again, and the home folder stands
  // in for it.
  disc_pick_list(!g_last_dir.empty() && std::filesystem::is_directory(g_last_dir, ec) ? g_last_dir : home_folder());
  place_children();
  // The field has the keyboard from the start, as a file dialog's name field has.
  g.pick_field->focus(SDL_GetWindowFromID(g.window));
  invalidate_window(g.window);
  trail_note("disc", "own dialog opened");
}

// Does nothing when already closed. place_children runs after the flag is cleared so that the 3D
// view can come back.
void close_disc_pick() {
  if (!g.pick_open) return;
  g.pick_open = false;
  g.pick_chosen = nullptr;
  if (g.pick_field) g.pick_field->blur();
  place_children();
  invalidate_window(g.window);
}

// Reads into a local list first: if the folder can't be read, the dialog stays where it was with
// its rows and only the error text changes.
void disc_pick_list(const std::filesystem::path& dir) {
  std::vector<PickEntry> rows;
  std::string why;
  // Resolves "." and ".." by text alone, so "/a/b/../c" is shown as "/a/c".
  const std::filesystem::path where = dir.lexically_normal();
  if (!pick_listing(where, rows, why)) {
    g.pick_error = tx("studio.pick.unreadable", {{"reason", widen(why)}});
    logf(Level::Info, "disc", "Studio's own disc dialog: %s can't be read: %s", where.string().c_str(), why.c_str());
    return;
  }
  g.pick_dir = where;
  g.pick_entries = std::move(rows);
  g.pick_top = 0;
  g.pick_error.clear();
  if (g.pick_field) g.pick_field->set_text(widen(where.string()));
}

// Opens what the field names: a folder is listed, a regular file is chosen. The extension isn't
// checked here, so a typed path can choose a file the listing leaves out.
void disc_pick_open() {
  const std::filesystem::path p = typed_path();
  std::error_code ec;
  if (std::filesystem::is_directory(p, ec)) {
    disc_pick_list(p);
  } else if (std::filesystem::is_regular_file(p, ec)) {
    choose(p);
    return;
  } else {
    g.pick_error = tx("studio.pick.missing");
  }
  invalidate_window(g.window);
}

// True means the id belonged to the dialog, even when the click changed nothing.
bool disc_pick_click(int id) {
  if (id == HIT_PICK_CANCEL) {
    close_disc_pick();
  } else if (id == HIT_PICK_OPEN) {
    disc_pick_open();
  } else if (id == HIT_PICK_UP) {
    // The root is its own parent, which ends the climb there.
    if (g.pick_dir.has_parent_path() && g.pick_dir.parent_path() != g.pick_dir)
      disc_pick_list(g.pick_dir.parent_path());
  } else if (id >= HIT_PICK_ROW && id <= HIT_PICK_ROW_END) {
    // Row ids count from the first visible row: with pick_top at 5, the third row is entry 7. A
    // click below the last entry is swallowed.
    const size_t at = size_t(g.pick_top) + size_t(id - HIT_PICK_ROW);
    if (at >= g.pick_entries.size()) return true;
    const PickEntry e = g.pick_entries[at];
    const std::filesystem::path p = g.pick_dir / std::filesystem::path(narrow(e.name));
    if (e.folder) {
      disc_pick_list(p);
    } else {
      choose(p);
      return true;
    }
  } else if (id != HIT_PICK_BG) {
    return false;
  }
  invalidate_window(g.window);
  return true;
}

// With 30 entries and 12 rows shown, pick_top stays within 0 to 18; a list shorter than the panel
// stays at 0.
void disc_pick_scroll(int rows) {
  int w = 0, h = 0;
  if (SDL_Window* window = SDL_GetWindowFromID(g.window)) SDL_GetWindowSize(window, &w, &h);
  const int shown = pick_rows_shown(float(w) * dips_per_point(), float(h) * dips_per_point());
  const int end = std::max(0, int(g.pick_entries.size()) - shown);
  g.pick_top = std::clamp(g.pick_top + rows, 0, end);
  invalidate_window(g.window);
}

// `k` turns window points into layout units and `ppd` is its inverse. True means no one else
// should see the event.
bool disc_pick_event(const SDL_Event& e, float k) {
  if (!g.pick_open || !g.pick_field) return false;
  TextField& field = *g.pick_field;
  Canvas* measure = &field_measure();
  const float ppd = k > 0 ? 1 / k : 1;
  if (e.type == SDL_EVENT_KEY_DOWN) {
    switch (e.key.key) {
      case SDLK_ESCAPE: close_disc_pick(); return true;
      case SDLK_RETURN:
      case SDLK_KP_ENTER: disc_pick_open(); return true;
      case SDLK_PAGEDOWN: disc_pick_scroll(8); return true;
      case SDLK_PAGEUP: disc_pick_scroll(-8); return true;
      default: break;
    }
  }
  if (e.type == SDL_EVENT_MOUSE_BUTTON_DOWN) {
    if (e.button.button != SDL_BUTTON_LEFT) return false;
    const Rect r = field.box();
    const float x = e.button.x * k, y = e.button.y * k;
    // A press outside the field is left for the caller to handle.
    if (x < r.x || y < r.y || x >= r.x + r.w || y >= r.y + r.h) return false;
    if (!field.focused()) field.focus(SDL_GetWindowFromID(g.window));
    field.handle(e, *measure, ppd);
    invalidate_window(g.window);
    return true;
  }
  // Moves and releases let a drag in the field go on and end, but are never kept from the other
  // handlers.
  if (e.type == SDL_EVENT_MOUSE_MOTION || e.type == SDL_EVENT_MOUSE_BUTTON_UP) {
    if (field.focused() && field.handle(e, *measure, ppd)) invalidate_window(g.window);
    return false;
  }
  if (e.type != SDL_EVENT_KEY_DOWN && e.type != SDL_EVENT_TEXT_INPUT) return false;
  if (!field.focused()) field.focus(SDL_GetWindowFromID(g.window));
  if (field.handle(e, *measure, ppd)) {
    g.pick_error.clear();
    invalidate_window(g.window);
  }
  // A key the field has no use for is swallowed as well, so it can't reach the shortcuts behind
  // the dialog.
  return true;
}

void draw_disc_pick_field(Canvas& c, float w, float h) {
  if (!g.pick_open || !g.pick_field) return;
  // The box set here is the one disc_pick_event tests presses against.
  g.pick_field->set_box(pick_field_rect(w, h));
  g.pick_field->draw(c, g.pal);
}

}  // namespace studio
