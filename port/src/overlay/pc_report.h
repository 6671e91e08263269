// The problem report's writer, which the hub's report panel and the settings window share:
// a report goes into the reports place as one archive the player can attach to a message.
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// Writes a problem-report archive with the note (and the screenshot, when not null) into
// the reports place: nonzero on success with the archive's path in `out`.
int pc_report_write(const char* note, const char* screenshot_path, char* out, size_t size);

#ifdef __cplusplus
}

#include <time.h>

#include <string>

// The PC's description for the report: processor, system, memory, display, window,
// controllers and the graphics blocks of the log text.
std::string pc_specs(const std::string& log);
// The report's moment line: the game frame, and the room and battle from the debug table.
std::string pc_report_moment(void);
// The time the writer reads instead of the clock (0: the clock), so tests can make many
// reports in one second.
void pc_report_set_time(time_t when);
#endif
