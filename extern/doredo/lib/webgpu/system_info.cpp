// The description of the computer at the top of every run's log.
#include "doredo/system_info.hpp"

#include <sys/utsname.h>

#include <fstream>
#include <string>

#include "doredo/log.hpp"
#include "gpu_internal.hpp"

namespace doredo {
namespace {

const Module Log("doredo::system_info");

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
    if (sep == std::string::npos || trim(line.substr(0, sep)) != key) continue;
    *value = trim(line.substr(sep + 1));
    return true;
  }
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
  return std::stoll(total) >> 10;  // the file counts kB
}

std::string os_name(const char* os_release) {
  std::string name;
  if (!read_field(os_release, "PRETTY_NAME", '=', &name) && !read_field(os_release, "NAME", '=', &name)) {
    name.clear();
  }
  utsname u{};
  if (uname(&u) != 0) return name.empty() ? "Unknown" : name;
  if (name.empty()) return std::string(u.sysname) + " " + u.release;
  return name + " (" + u.sysname + " " + u.release + ")";
}

}  // namespace system_info

void log_system_information() {
  const std::string cpu = system_info::cpu_model("/proc/cpuinfo");
  if (cpu == "Unknown") Log.error("Processor name not found in /proc/cpuinfo");
  Log.info("CPU model: {}", cpu);
  long long mib = -1;
  try {
    mib = system_info::memory_mib("/proc/meminfo");
  } catch (...) {
    mib = -1;
  }
  if (mib < 0) {
    Log.error("Memory size not found in /proc/meminfo");
    Log.info("Memory: {} MiB", "Unknown");
  } else {
    Log.info("Memory: {} MiB", mib);
  }
  Log.info("Architecture: x86_64");
  const std::string os = system_info::os_name("/etc/os-release");
  if (os == "Unknown") Log.error("uname failed and /etc/os-release is missing");
  Log.info("OS: {}", os);
}

void log_graphics_adapter() {
  // The adapter comes from WebGPU: it is known once the device is up.
  if (!webgpu::g_adapter) {
    Log.error("Unable to list graphics adapters: no WebGPU adapter");
    return;
  }
  const webgpu::AdapterInfo& a = webgpu::g_adapterInfo;
  Log.info("Detected GPU: {}", a.description.empty() ? a.device : a.device + " (" + a.description + ")");
}

}  // namespace doredo
