// The studio process's own age, for the start-up marks: the operating system knows when
// the process started, which is earlier than anything the program itself can note.
#pragma once

namespace studio::sys {

// Milliseconds since the process started; false when the system can't tell.
bool process_age_ms(double& ms);

}  // namespace studio::sys
