// The studio's own disc dialog, for a desktop that shows no file dialog (no portal and no
// zenity, as on many small desktops): it lists a folder's subfolders and disc images, takes
// a typed path, and hands the chosen image to the disc folders' check as the desktop's
// dialog would. The shell opens it through the fallback the start-up registers.
#pragma once

#include <SDL3/SDL_events.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "studio/canvas.h"
#include "studio/win_state.h"

namespace studio {

// A folder's rows: its subfolders, then its files whose names end in a disc image's
// extension, each group sorted without regard to case, names starting with "." left out;
// at most `limit` rows. False, with the system's reason in `why`, when it can't be read.
bool pick_listing(const std::filesystem::path& dir, std::vector<PickEntry>& out, std::string& why, size_t limit = 5000);

// Opens the dialog in the current window for the disc row, at the folder the last choice
// came from (else the home folder); `chosen` runs before the check, as with the desktop's.
void open_disc_pick(int row, void (*chosen)());
void close_disc_pick();
// Lists `dir` and puts its path in the field; an unreadable folder keeps the rows shown and
// says why.
void disc_pick_list(const std::filesystem::path& dir);
// Open: the field's path (a relative one from the listed folder, "~" the home folder) lists
// a folder or chooses a file; anything else says that nothing is there.
void disc_pick_open();
// The dialog's clicks; true when `id` was one of its own.
bool disc_pick_click(int id);
// The field's presses, keys and text while the dialog is open, with Enter for Open, Escape
// for Cancel and the page keys for the rows; true when taken. `k` is DIPs per point.
bool disc_pick_event(const SDL_Event& e, float k);
// Moves the listing by whole rows (a wheel's notches), within its ends.
void disc_pick_scroll(int rows);
void draw_disc_pick_field(Canvas& c, float w, float h);

}  // namespace studio
