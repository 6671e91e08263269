// What the small programs beside the game (the launchers and the adapter setup) share:
// their own file, the user's language when no setting names one, and a message that the
// user sees whether or not a desktop is there. These programs have no window and no log
// of their own, so a message is all they can say. The game's own boxes break their lines
// here too.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The program file of this process as the system names it (links resolved); empty when
// the system cannot say.
std::string pc_programs_own_path();

// The folder of a path, with its final '/'; empty when the path holds none.
std::string pc_programs_folder_of(const std::string& path);

// The user's language as two lowercase letters, from the first of LANGUAGE (its first
// entry), LC_ALL, LC_MESSAGES and LANG that is set and not empty; empty when none of
// them starts with two letters (unset, "C", "POSIX").
std::string pc_programs_env_language();

// Whether a desktop is there to show a box on.
bool pc_programs_has_display();

enum class PcProgramsBox { Information, Warning, Error };

// Writes the message to standard error and, where a desktop is there, shows it in a box
// with the caption and the box's icon; returns when the user has closed the box.
void pc_programs_show(const char* caption, const std::string& message, PcProgramsBox kind);

// A message box's text with each line broken at spaces to at most `columns` letters (a
// word longer than that after its last '/' that fits, or else where the line is full):
// the system's box is as wide as its longest line and would run past a small screen.
std::string pc_programs_box_lines(std::string_view text, size_t columns = 72);
