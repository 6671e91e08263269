// Whether the console controller USB adapter (vendor 0x057E, product 0x0337) is plugged in
// and usable by this user. On Linux the adapter needs no driver of its own: SDL reads it
// over libusb and detaches the kernel's HID driver itself, so "usable" means the user may
// open its USB device node. The game program asks so before it offers the adapter setup,
// and the setup asks so before and after it grants the access: one probe, over a list of
// the USB devices that tests replace with lists of their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr uint16_t kPcAdapterVendor = 0x057E;
inline constexpr uint16_t kPcAdapterProduct = 0x0337;

// One USB device as a list states it.
struct PcUsbDevice {
  uint16_t vendor = 0;
  uint16_t product = 0;
  uint8_t bus = 0;
  uint8_t address = 0;
  // The effective user of this process may open the device's node for reading and writing.
  bool usable = false;
};

// A way to list the USB devices that are plugged in now.
struct PcUsbDeviceList {
  // Fills *out; false with a text for the log in *error when no list could be made.
  bool (*list)(void* user, std::vector<PcUsbDevice>* out, std::string* error);
  void* user;
  // The library behind the list, as the logs name it ("libusb 1.0.26").
  std::string (*library)(void* user);
};

// The system's list: libusb's, with each node tried as the process's effective user.
const PcUsbDeviceList& pc_usb_system_devices();

enum class PcAdapterState {
  ListFailed,  // no list could be made
  None,  // no adapter is plugged in
  Usable,  // every adapter plugged in is usable
  NeedsSetup,  // at least one adapter is not usable
};

struct PcAdapterProbe {
  PcAdapterState state = PcAdapterState::None;
  int adapters = 0;  // adapters seen
  int usable = 0;  // of those, the usable ones
  // The adapter the answer is about: the first one that is not usable, else the first
  // one; "bus %03d device %03d", empty without an adapter.
  std::string description;
  std::string error;  // the list's own text when it failed
};

PcAdapterProbe pc_adapter_probe(const PcUsbDeviceList& list);
