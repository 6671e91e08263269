// Fuzz target: the three input files of the user folder. The first byte chooses the file
// (0 a controller mapping file, 1 keyboard_bindings.dat, 2 controller_ports.dat), the
// second the port and kind of gamepad a mapping file is read for; the rest is the file.
// Each is read as the program reads it; the key and port files are written back and read
// again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "doredo/config.h"
#include "doredo/input/gamepad.hpp"
#include "doredo/input/pad_keyboard.hpp"
#include "doredo/input/pad_mapping.hpp"
#include "fuzz_scratch.h"

namespace {

void quiet(DoredoLogLevel, const char*, const char*, uint32_t) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static const std::string folder = vaskfuzz::scratch().string();
  doredo::g_config.userPath = folder.c_str();
  doredo::g_config.logCallback = &quiet;
  doredo::g_config.logLevel = LOG_DEBUG;  // warnings are formatted, as in the program
  const uint8_t which = data[0] % 3;
  const uint8_t how = data[1];
  data += 2;
  size -= 2;
  switch (which) {
    case 0: {
      const std::string path = folder + "/pad.controller";
      vaskfuzz::write_file(path, data, size);
      doredo::gamepad::GameController pad;
      pad.m_isTessaron = (how & 0x80) != 0;
      pad.m_forceDeviceRumble = (how & 0x40) != 0;
      doredo::pad::detail::read_mapping_file(path, how % 5, pad);
      break;
    }
    case 1:
      vaskfuzz::write_file(folder + "/keyboard_bindings.dat", data, size);
      doredo::pad::detail::reset_keyboard_bindings();
      doredo::pad::detail::load_keyboard_bindings();
      doredo::pad::detail::save_keyboard_bindings();
      doredo::pad::detail::load_keyboard_bindings();
      break;
    default: {
      vaskfuzz::write_file(folder + "/controller_ports.dat", data, size);
      doredo::gamepad::detail::forget_port_preferences();
      uint16_t low = 0, high = 0;
      doredo::gamepad::get_device_rumble_intensity(&low, &high);
      doredo::gamepad::detail::apply_port_preferences();
      doredo::gamepad::set_device_rumble_intensity(uint16_t(low + how), high);
      doredo::gamepad::detail::forget_port_preferences();
      doredo::gamepad::get_device_rumble_intensity(&low, &high);
      break;
    }
  }
  return 0;
}
