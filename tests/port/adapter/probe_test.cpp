// The controller adapter's probe: over lists of the test's own, and over the system's.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pc_adapter_probe.h"

namespace {

struct Listed {
  std::vector<PcUsbDevice> devices;
  const char* error = nullptr;  // set: the list fails with it
};

PcUsbDevice usb(uint16_t vendor, uint16_t product, uint8_t bus, uint8_t address, bool usable) {
  PcUsbDevice d;
  d.vendor = vendor;
  d.product = product;
  d.bus = bus;
  d.address = address;
  d.usable = usable;
  return d;
}

PcAdapterProbe probe(const Listed& listed) {
  const PcUsbDeviceList list{[](void* user, std::vector<PcUsbDevice>* out, std::string* error) {
                               const Listed* l = static_cast<const Listed*>(user);
                               if (l->error != nullptr) {
                                 *error = l->error;
                                 return false;
                               }
                               *out = l->devices;
                               return true;
                             },
                             const_cast<Listed*>(&listed), [](void*) { return std::string("fake"); }};
  return pc_adapter_probe(list);
}

TEST(AdapterProbe, AnswersByTheAdaptersOnTheList) {
  const struct {
    const char* what;
    Listed listed;
    PcAdapterState state;
    int adapters, usable;
    const char* description;
  } cases[] = {
      {"an empty list", {}, PcAdapterState::None, 0, 0, ""},
      {"other devices only",
       {{usb(0x057e, 0x0306, 1, 4, false), usb(0x1234, 0x0337, 1, 5, false), usb(0x046d, 0xc52b, 2, 1, true)}},
       PcAdapterState::None,
       0,
       0,
       ""},
      {"one usable adapter",
       {{usb(0x046d, 0xc52b, 1, 2, false), usb(0x057e, 0x0337, 3, 9, true)}},
       PcAdapterState::Usable,
       1,
       1,
       "bus 003 device 009"},
      {"one closed adapter",
       {{usb(0x057e, 0x0337, 1, 17, false)}},
       PcAdapterState::NeedsSetup,
       1,
       0,
       "bus 001 device 017"},
      // Any adapter the user cannot open needs the setup, and the answer names that one.
      {"two adapters, one usable",
       {{usb(0x057e, 0x0337, 1, 2, true), usb(0x057e, 0x0337, 2, 120, false)}},
       PcAdapterState::NeedsSetup,
       2,
       1,
       "bus 002 device 120"},
      {"a failing list", {{}, "no bus"}, PcAdapterState::ListFailed, 0, 0, ""},
  };
  for (const auto& c : cases) {
    const PcAdapterProbe p = probe(c.listed);
    EXPECT_EQ(p.state, c.state) << c.what;
    EXPECT_EQ(p.adapters, c.adapters) << c.what;
    EXPECT_EQ(p.usable, c.usable) << c.what;
    EXPECT_EQ(p.description, c.description) << c.what;
    EXPECT_EQ(p.error, c.listed.error != nullptr ? c.listed.error : "") << c.what;
  }
}

// The machines that run the tests have no adapter, often no USB at all: the list is made
// all the same, and an adapter is reported only when one is there.
TEST(AdapterProbe, TheSystemsListIsMadeWithoutError) {
  const PcUsbDeviceList& system = pc_usb_system_devices();
  std::vector<PcUsbDevice> devices;
  std::string error;
  EXPECT_TRUE(system.list(system.user, &devices, &error)) << error;
  EXPECT_EQ(error, "");
  EXPECT_EQ(system.library(system.user).rfind("libusb 1.", 0), 0u) << system.library(system.user);
  const PcAdapterProbe p = pc_adapter_probe(system);
  EXPECT_NE(p.state, PcAdapterState::ListFailed) << p.error;
  for (const PcUsbDevice& d : devices) {
    // Only an adapter's node is tried.
    if (d.vendor != kPcAdapterVendor || d.product != kPcAdapterProduct) {
      EXPECT_FALSE(d.usable);
    }
  }
}

}  // namespace
