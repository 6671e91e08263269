// Where Linux describes the computer: /proc/cpuinfo, /proc/meminfo, /etc/os-release and the
// kernel's own name.
#include "doredo/system_info.hpp"
#include "../system_info_sys.h"

#include <sys/utsname.h>

#include <fstream>
#include <string>

namespace doredo {
namespace {

// Strips spaces, tabs and double quotes from both ends only; text made of nothing else becomes
// empty. The quotes matter for os-release values such as NAME="Debian".
std::string trim(std::string s) {
  const size_t a = s.find_first_not_of(" \t\"");
  const size_t b = s.find_last_not_of(" \t\"");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// The value after the first `key` line's separator in a "key: value" or "key=value" file.
bool read_field(const char* path, const std::string& key, char separator, std::string* value) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const size_t sep = line.find(separator);
    // The whole trimmed key has to match, so a search for NAME passes over PRETTY_NAME. Only the
    // first separator splits the line; later ones stay in the value.
    if (sep == std::string::npos || trim(line.substr(0, sep)) != key) continue;
    *value = trim(line.substr(sep + 1));
    return true;
  }
  // Without a match, *value keeps what the caller had in it.
  return false;
}

}  // namespace

namespace system_info {

std::string cpu_model(const char* cpuinfo) {
  std::string name;
  if (!read_field(cpuinfo, "model name", ':', &name)) return "Unknown";
  return name;
}

long long memory_mib(const char* meminfo) {
  std::string total;
  if (!read_field(meminfo, "MemTotal", ':', &total)) return -1;
  // stoll stops at the " kB" suffix, so "16384000 kB" gives 16384000 >> 10 = 16000 MiB. It throws
  // when no number leads the value.
  return std::stoll(total) >> 10;  // the file counts kB
}

std::string os_name(const char* os_release) {
  std::string name;
  // NAME is read only when there is no PRETTY_NAME line.
  if (!read_field(os_release, "PRETTY_NAME", '=', &name) && !read_field(os_release, "NAME", '=', &name)) {
    name.clear();
  }
  utsname u{};
  if (uname(&u) != 0) return name.empty() ? "Unknown" : name;
  if (name.empty()) return std::string(u.sysname) + " " + u.release;
  return name + " (" + u.sysname + " " + u.release + ")";
}

namespace sys {

std::string processor_name(std::string* why) {
  const std::string cpu = cpu_model("/proc/cpuinfo");
  // "Unknown" doubles as the failure mark; *why is left alone on success.
  if (cpu == "Unknown") *why = "Processor name not found in /proc/cpuinfo";
  return cpu;
}

long long installed_mib(std::string* why) {
  long long mib = -1;
  // An unparsable MemTotal arrives here as an exception and ends as the same -1 as a missing one.
  try {
    mib = memory_mib("/proc/meminfo");
  } catch (...) {
    mib = -1;
  }
  if (mib < 0) *why = "Memory size not found in /proc/meminfo";
  return mib;
}

std::string os_version(std::string* why) {
  const std::string os = os_name("/etc/os-release");
  if (os == "Unknown") *why = "uname failed and /etc/os-release is missing";
  return os;
}

}  // namespace sys
}  // namespace system_info
}  // namespace doredo
