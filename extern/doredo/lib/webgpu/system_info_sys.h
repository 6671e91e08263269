// What the start-up report of the computer (system_info.cpp) needs of the operating system:
// the processor's name, the installed memory and the system's name and version. The report
// holds the lines and their order; each system's half (linux/system_info_linux.cpp) says
// where the facts are read and why one is missing.
#pragma once

#include <string>

namespace doredo::system_info::sys {

// The processor's name; "Unknown" with `why` set when the system does not say.
std::string processor_name(std::string* why);
// The installed memory in whole MiB; -1 with `why` set when it cannot be read.
long long installed_mib(std::string* why);
// The operating system's name and version; "Unknown" with `why` set when neither is known.
std::string os_version(std::string* why);

}  // namespace doredo::system_info::sys
