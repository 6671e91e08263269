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
// Opens the system's file browser with the archive selected.
void pc_report_show_in_folder(const char* path);

#ifdef __cplusplus
}
#endif
