// The action trail: the last 64 things the user did, each handed to the log as it happens
// and printed for a crash or hang report. The window thread writes while a crash or hang
// thread may read at any moment: every slot carries a sequence number and readers take
// only whole notes. Nothing allocates.
#pragma once

#include <stddef.h>

namespace studio {

using TrailSink = void (*)(const char* line);

void trail_set_sink(TrailSink sink);
void trail_note(const char* category, const char* text);
// The last n notes, oldest first, one line each; the number of lines written.
int trail_last(int n, char* out, size_t size);

}  // namespace studio
