// The description of the computer at the top of every run's log.
#include "doredo/system_info.hpp"

#include <string>

#include "doredo/log.hpp"
#include "gpu_internal.hpp"
#include "system_info_sys.h"

namespace doredo {
namespace {

const Module Log("doredo::system_info");

}  // namespace

void log_system_information() {
  std::string why;
  const std::string cpu = system_info::sys::processor_name(&why);
  if (!why.empty()) Log.error("{}", why);
  Log.info("CPU model: {}", cpu);
  why.clear();
  const long long mib = system_info::sys::installed_mib(&why);
  if (mib < 0) {
    Log.error("{}", why);
    Log.info("Memory: {} MiB", "Unknown");
  } else {
    Log.info("Memory: {} MiB", mib);
  }
  Log.info("Architecture: x86_64");
  why.clear();
  const std::string os = system_info::sys::os_version(&why);
  if (!why.empty()) Log.error("{}", why);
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
