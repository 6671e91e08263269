// The USB device list on Linux: libusb lists the devices, and each adapter's node under
// /dev/bus/usb is tried with the process's effective ids (which the adapter setup switches
// to the invoking user's), ACLs included.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include <libusb.h>

#include "pc_adapter_probe.h"

namespace {

bool node_usable(uint8_t bus, uint8_t address) {
  char node[64];
  snprintf(node, sizeof node, "/dev/bus/usb/%03d/%03d", bus, address);
  // AT_EACCESS: the effective ids decide, as they would for the open itself.
  return faccessat(AT_FDCWD, node, R_OK | W_OK, AT_EACCESS) == 0;
}

bool list_libusb(void*, std::vector<PcUsbDevice>* out, std::string* error) {
  out->clear();
  libusb_context* context = nullptr;
  const int started = libusb_init(&context);
  if (started != 0) {
    *error = libusb_strerror(started);
    return false;
  }
  libusb_device** devices = nullptr;
  const ssize_t count = libusb_get_device_list(context, &devices);
  if (count < 0) {
    *error = libusb_strerror(static_cast<int>(count));
    libusb_exit(context);
    return false;
  }
  for (ssize_t i = 0; i < count; ++i) {
    libusb_device_descriptor descriptor{};
    if (libusb_get_device_descriptor(devices[i], &descriptor) != 0) continue;
    PcUsbDevice d;
    d.vendor = descriptor.idVendor;
    d.product = descriptor.idProduct;
    d.bus = libusb_get_bus_number(devices[i]);
    d.address = libusb_get_device_address(devices[i]);
    // Only the adapter's node is tried: nothing else is asked about.
    d.usable = d.vendor == kPcAdapterVendor && d.product == kPcAdapterProduct && node_usable(d.bus, d.address);
    out->push_back(d);
  }
  libusb_free_device_list(devices, 1);
  libusb_exit(context);
  return true;
}

std::string libusb_name(void*) {
  const libusb_version* v = libusb_get_version();
  char text[48];
  snprintf(text, sizeof text, "libusb %u.%u.%u", v->major, v->minor, v->micro);
  return text;
}

const PcUsbDeviceList kSystem = {list_libusb, nullptr, libusb_name};

}  // namespace

const PcUsbDeviceList& pc_usb_system_devices() { return kSystem; }
