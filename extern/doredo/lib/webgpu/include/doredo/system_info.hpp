// The short description of the computer that every run's log begins with.
#pragma once

#include <string>

namespace doredo {

// Logs the processor, the memory, the architecture and the operating system under
// "doredo::system_info"; a missing source gives "Unknown" and an error line.
void log_system_information();
// Logs the graphics adapter the device runs on, under the same module. Called once the
// device is up (WebGPU knows the adapter only then); an error line without one.
void log_graphics_adapter();

namespace system_info {
// The Linux half's readers of /proc/cpuinfo, /proc/meminfo and /etc/os-release, by path so
// that tests can hand them files of their own.
std::string cpu_model(const char* cpuinfo);
long long memory_mib(const char* meminfo);  // -1 when unknown
std::string os_name(const char* os_release);
}  // namespace system_info

}  // namespace doredo
