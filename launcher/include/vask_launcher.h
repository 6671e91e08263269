// The launchers `Velmaris` and `Velmaris Studio`: the programs a player starts. They lie
// in the product folder beside `app` (the programs) and `data`; before each start of
// their program they apply an update that the update client prepared, or a rollback it
// asked for, by renaming whole folders, and they start it again whenever it ends with the
// restart code. Both come from this one library; a thin main names the program.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace launcher {

// The program a launcher starts and the name it shows.
struct Target {
  const char* program;  // its file name in app/: "vaskbrek" or "vaskstudio"
  const char* display;  // the caption and the {app} of its messages
};

// The programs a prepared update must bring, whichever launcher applies it: either
// launcher may swap the folder that both start from.
inline constexpr const char* kPrograms[] = {"vaskbrek", "vaskstudio"};

// ---- Messages ------------------------------------------------------------------------

// One language's built-in messages, with the placeholders {app}, {file} and {code}.
struct Text {
  const char* code;  // two letters
  const char* missing_file;
  const char* cannot_start;
  const char* no_own_folder;
};

// The row of `code` (compared exactly); English for any other code.
const Text& text_for(std::string_view code);
// The row the launcher speaks in: the `language` of the settings under `root`, or, when
// there is none (no root, no file, no line, empty or "auto"), the user's language.
const Text& pick_text(const std::string& root);
// The value of the last `language` line of a settings text, read as lines of at most
// 255 bytes and cut to 15 bytes; none without such a line.
std::optional<std::string> language_setting(std::string_view settings);
// The message with its placeholders filled; {code} is written as an unsigned number.
std::string fill(const char* message, const char* display, const std::string& file, unsigned long code);

// ---- The update folder -----------------------------------------------------------------

// The folders of a product folder, as the game's layout places them.
struct Places {
  std::string app;  // the program folder, without its final '/'
  std::string update;  // the update folder, with its final '/'
  std::string settings;  // the shared settings file
};
Places places_of(const std::string& root);

// The first line of a one-line file's bytes: at most the first 63 bytes, cut at the first
// carriage return or line feed.
std::string first_line(std::string_view bytes);
// The first line of the file at `path`; empty when it is missing or no plain file.
std::string read_line(const std::string& path);
// Replaces the file with the text (cut to 63 bytes) and a line feed, atomically.
bool write_line(const std::string& path, const std::string& text);
// Removes a folder and everything in it; links are removed, never followed.
void remove_tree(const std::string& path);
// Whether a program other than this one runs from the program folder.
bool app_in_use(const std::string& root);

// For tests that stop a swap between two of its steps: called after each step that
// changed the folders.
struct SwapWatch {
  void (*after_step)(void* user, const char* step);
  void* user;
};

enum class Swap {
  Nothing,  // nothing asked for, or the request waits (the program folder is in use,
  // or a rename failed and was undone)
  Refused,  // the prepared update was not whole: its request is gone, nothing else
  RolledBack,  // the previous program folder is in place
  Updated,  // the prepared version is in place
};

// First finishes or undoes a swap that an earlier start left half done, then applies a
// requested rollback or else a prepared update.
Swap try_swap(const std::string& root, const SwapWatch* watch = nullptr);

// ---- The program -------------------------------------------------------------------------

// The launcher: applies what waits, starts the program from app/ with the launcher's own
// arguments and environment and the product folder as its working folder, and waits for
// it and every process it leaves behind; again while it asks for a restart. Its result
// is the program's exit code (128 + the signal for a killed program), 1 when the
// launcher itself fails.
int run(const Target& target, int argc, char** argv, char** envp);

}  // namespace launcher
