// The studio program's one life: its start-up in a fixed order (folders, command line,
// log, system facts, settings and texts, the disc choice, the one-copy claim, the drawing
// device, the first window), the event loop every studio window shares, and the exit code.
// Only start-up failures end the program early; everything later is logged and the studio
// carries on.
#pragma once

#include <string>
#include <vector>

namespace studio {

// The process's exit code: 0, or the update client's restart code after a command asked
// the launcher to apply an update and start the studio again.
extern int g_exit_code;

// Runs the studio with the program's arguments (args[0] its name) and returns the exit code:
// 0 for a normal end and for a second copy that hands over to the first, 1 when there is no
// video or drawing device or the first window cannot be made.
int run(const std::vector<std::string>& args);

}  // namespace studio
