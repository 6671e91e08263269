// The adapter probe's rules over any device list.
#include "pc_adapter_probe.h"

#include <cstdio>

namespace {

// USB allows 127 devices on each of at most 255 buses; a list longer than any machine
// has is read no further.
constexpr size_t kMostDevices = 4096;

std::string describe(const PcUsbDevice& d) {
  char text[40];
  snprintf(text, sizeof text, "bus %03d device %03d", d.bus, d.address);
  return text;
}

}  // namespace

PcAdapterProbe pc_adapter_probe(const PcUsbDeviceList& list) {
  PcAdapterProbe probe;
  std::vector<PcUsbDevice> devices;
  std::string error;
  if (!list.list(list.user, &devices, &error)) {
    probe.state = PcAdapterState::ListFailed;
    probe.error = error.empty() ? "no list" : error;
    return probe;
  }
  const PcUsbDevice* first = nullptr;
  const PcUsbDevice* closed = nullptr;
  const size_t n = devices.size() < kMostDevices ? devices.size() : kMostDevices;
  for (size_t i = 0; i < n; ++i) {
    const PcUsbDevice& d = devices[i];
    if (d.vendor != kPcAdapterVendor || d.product != kPcAdapterProduct) continue;
    ++probe.adapters;
    if (first == nullptr) first = &d;
    if (d.usable) {
      ++probe.usable;
    } else if (closed == nullptr) {
      closed = &d;
    }
  }
  if (first == nullptr) return probe;
  probe.state = closed != nullptr ? PcAdapterState::NeedsSetup : PcAdapterState::Usable;
  probe.description = describe(closed != nullptr ? *closed : *first);
  return probe;
}
