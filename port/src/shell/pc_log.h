// The run's log file. pc_log_start sends standard output and standard error into a pipe;
// a reader thread ("vask log") copies everything into one file per run in the logs
// place, and to the standard error the process started with. The byte 0x1E is the drain
// mark: it never reaches the file, and pc_log_drain uses it to wait until the file has
// caught up with everything printed before.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Opens this run's log. 1 when output now reaches the file, 0 otherwise (the program
// goes on either way). A second call while a log is open gives 1 at once.
int pc_log_start(const char* first_line);

// The log file's path, or null when there is none.
const char* pc_log_path(void);

// Waits (about 2.5 s at most) until everything printed so far is in the file.
void pc_log_drain(void);

// Prints "[exit] clean: <reason>" ("closed" when null) and drains. Every orderly end of
// the process calls it last.
void pc_log_exit_clean(const char* reason);
// Ends the log of a copy that found another copy open from its folder: prints the
// clean-exit line to the console and removes this run's file, so that the open copy's log
// stays the newest and a later crash of that copy is still the one the next start finds.
void pc_log_exit_second_copy(const char* reason);
// A function pc_log_exit_clean runs before its line (at most 8, each once however often it
// is given). The orderly ends leave the process without exit handlers, so a module whose
// file must be complete at the end (the input recording) finishes it here.
void pc_log_at_clean_exit(void (*fn)(void));

// Prints the milliseconds since the log started and `what`; the first call also prints
// how long the process took to load before main.
void pc_startup_mark(const char* what);

// The previous run's log when that run ended without its clean-exit line, else null.
const char* pc_log_previous_unclean(void);
void pc_log_previous_unclean_clear(void);

#ifdef __cplusplus
}
#endif
