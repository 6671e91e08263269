// The mapping files: "<name>_<VID>_<PID>.controller" in the user folder, magic "CTRL".
// One gamepad block (dead zones, buttons, axes, rumble strengths and the force flag), or
// for the console's controllers on the USB adapter one block per port.
#include <fmt/format.h>
#include <SDL3/SDL.h>

#include "doredo/input/pad_keyboard.hpp"
#include "doredo/input/pad_mapping.hpp"
#include "doredo/io.hpp"
#include "doredo/log.hpp"
#include "input_files.hpp"
#include "input_log.hpp"

namespace doredo::pad::detail {
namespace {

// Saves and loads a gamepad's dead zones, button and axis mappings and rumble settings, in a file
// found by its cleaned-up name and USB ids. On the first load, load_mapping gives the controller
// the defaults and then lets read_mapping_file lay the stored values over them, so a missing or
// rejected file leaves the defaults standing. serialize_mappings goes the other way and also saves
// the keyboard bindings. The m_mappingLoaded flag ties both directions together, since a
// controller that is not yet loaded is loaded before it is written.
constexpr uint32_t kMappingsMagic = 0x4C525443;  // "CTRL"
constexpr uint32_t k_minMappingsFileVersion = 3;
constexpr uint32_t k_mappingsFileVersion = 4;
// The block of port p starts at 32 + 266 * p, so port 2 starts at byte 564. If the fields that
// write_block stores for the adapter change in size, this has to change with them, or neighbouring
// blocks overlap.
constexpr int64_t kPortBlockBytes = 266;
constexpr int64_t kDataOffset = 32;
constexpr size_t kMaxNameBytes = 200;

// The unsigned parameter matters: where char is signed, UTF-8 bytes from 0x80 up would be
// negative, fall below 0x20 and be refused.
bool is_refused(unsigned char c) {
  switch (c) {
    case '/':
    case '\\':
    case ':':
    case '*':
    case '?':
    case '"':
    case '<':
    case '>':
    case '|': return true;
    default: return c < 0x20 || c == 0x7F;
  }
}

std::string safe_name(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (is_refused(static_cast<unsigned char>(c))) c = '_';
  }
  if (out.size() > kMaxNameBytes) {
    // out[cut] is the first byte to be dropped. If a three-byte character covers bytes 199 to 201,
    // byte 200 is a continuation byte, so cut moves to 199, the lead byte, and the whole character
    // goes.
    size_t cut = kMaxNameBytes;
    // Back off the continuation bytes of a sequence that the cut would split.
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out.resize(cut);
  }
  if (out.empty() || out == "." || out == "..") out = "controller";
  return out;
}

std::filesystem::path mapping_path(const gamepad::GameController& c) {
  return input::files::user_file(mapping_file_name(gamepad::controller_name(uint32_t(c.m_index)), c.m_vid, c.m_pid));
}

// The field order has to match read_mapping_file. Adapter blocks end after the axes, without the
// rumble fields.
bool write_block(SDL_IOStream* s, const gamepad::GameController& c) {
  namespace f = input::files;
  bool ok = f::write_dead_zones(s, c.m_deadZones) && f::write_buttons(s, c.m_buttonMapping) &&
            f::write_axes(s, c.m_axisMapping);
  if (!c.m_isTessaron) {
    ok = ok && f::write_u16(s, c.m_rumbleIntensityLow) && f::write_u16(s, c.m_rumbleIntensityHigh) &&
         f::write_u8(s, c.m_forceDeviceRumble ? 1 : 0);
  }
  return ok;
}

void write_mapping(gamepad::GameController& c) {
  // For a controller with a player index this brings in the stored mapping first, so that saving
  // does not replace it with values that were never loaded.
  if (!c.m_mappingLoaded) load_mapping(&c);
  const std::filesystem::path path = mapping_path(c);
  const std::string name = io::fs_path_to_string(path);
  // The adapter's file has a block per port and one call writes a single block, hence Preserve
  // here where the keyboard file uses Truncate.
  io::AtomicFileWriter writer = io::open_atomic_file(path, io::AtomicFileMode::Preserve);
  if (!writer) {
    Log.warn("Unable to open controller bindings! Path: \"{}\": {}", name, SDL_GetError());
    return;
  }
  SDL_IOStream* s = writer.get();
  namespace f = input::files;
  bool ok = SDL_SeekIO(s, 0, SDL_IO_SEEK_SET) == 0 && f::write_u32(s, kMappingsMagic) &&
            f::write_u32(s, k_mappingsFileVersion) && f::write_u8(s, c.m_isTessaron ? 1 : 0) && f::seek_to_32(s);
  if (ok && c.m_isTessaron) {
    // The player index selects the block, so an adapter pad without a port from 0 to 3 has no
    // place in the file and the write is dropped.
    const int32_t port = gamepad::player_index(uint32_t(c.m_index));
    if (port < 0 || port > 3) {
      Log.warn("Unable to write controller bindings for invalid port {}! Path: \"{}\"", port, name);
      writer.discard();
      return;
    }
    ok = SDL_SeekIO(s, kDataOffset + kPortBlockBytes * port, SDL_IO_SEEK_SET) == kDataOffset + kPortBlockBytes * port;
  }
  ok = ok && write_block(s, c) && writer.commit();
  if (!ok) {
    Log.warn("Unable to write controller bindings! Path: \"{}\": {}", name, SDL_GetError());
    writer.discard();
  }
}

}  // namespace

// The ids are padded to four upper-case hex digits: an empty name with ids 0x12AB and 0x3 gives
// "controller_12AB_0003.controller".
std::string mapping_file_name(std::string_view name, uint16_t vid, uint16_t pid) {
  return fmt::format("{}_{:04X}_{:04X}.controller", safe_name(name), vid, pid);
}

void read_mapping_file(const std::filesystem::path& path, uint32_t port, gamepad::GameController& c) {
  io::Stream stream = io::open_file(path, "rb");
  if (!stream) return;
  SDL_IOStream* s = stream.get();
  namespace f = input::files;
  const std::string name = io::fs_path_to_string(path);
  uint32_t magic = 0, version = 0;
  if (!f::read_u32(s, magic) || magic != kMappingsMagic) {
    Log.warn("Invalid controller mapping magic!");
    return;
  }
  if (!f::read_u32(s, version) || version < k_minMappingsFileVersion || version > k_mappingsFileVersion) {
    Log.warn("Invalid controller mapping version! (Expected {0}..{1}, found {2})", k_minMappingsFileVersion,
             k_mappingsFileVersion, version);
    return;
  }
  uint8_t adapter = 0;
  if (!f::read_u8(s, adapter) || !f::seek_to_32(s)) {
    Log.warn("Unable to read controller bindings header! Path: \"{}\"", name);
    return;
  }
  // The layout follows the flag stored in the file, not the controller's own m_isTessaron.
  if (adapter != 0) {
    if (port > 3) return;
    const int64_t at = kDataOffset + kPortBlockBytes * port;
    if (SDL_SeekIO(s, at, SDL_IO_SEEK_SET) != at) {
      Log.warn("Unable to seek in controller bindings! Path: \"{}\"", name);
      return;
    }
  }
  // Everything is read into locals first, so a short file leaves the controller as it was.
  PADDeadZones deadZones{};
  PADButtonMapping buttons[12]{};
  PADAxisMapping axes[10]{};
  uint16_t low = c.m_rumbleIntensityLow, high = c.m_rumbleIntensityHigh;
  uint8_t force = c.m_forceDeviceRumble ? 1 : 0;
  bool ok = f::read_dead_zones(s, deadZones) && f::read_buttons(s, buttons) && f::read_axes(s, axes);
  if (ok && adapter == 0) {
    // Version 3 files have no force flag. For them, force keeps the controller's present value,
    // set above.
    ok = f::read_u16(s, low) && f::read_u16(s, high) && (version < 4 || f::read_u8(s, force));
  }
  if (!ok) {
    Log.warn("Unable to read controller bindings! Path: \"{}\"", name);
    return;
  }
  c.m_deadZones = deadZones;
  for (int i = 0; i < 12; ++i) c.m_buttonMapping[i] = buttons[i];
  for (int i = 0; i < 10; ++i) c.m_axisMapping[i] = axes[i];
  if (adapter == 0) {
    c.m_rumbleIntensityLow = low;
    c.m_rumbleIntensityHigh = high;
    c.m_forceDeviceRumble = force != 0;
  }
  for (int i = 0; i < 10; ++i) {
    // One misplaced axis identifier resets all ten axes, while the dead zones and buttons from the
    // file stay.
    if (c.m_axisMapping[i].padAxis != i) {
      Log.warn("__PADLoadMapping port={}: corrupt axis data in file, resetting axes to defaults", port);
      for (int j = 0; j < 10; ++j) c.m_axisMapping[j] = default_axes()[j];
      break;
    }
  }
  for (int i = 0; i < 12; ++i) {
    // Unlike the keyboard loader, this tests for zero rather than for a fixed order, because the
    // default tables themselves differ in order: some list X second, others B.
    if (c.m_buttonMapping[i].padButton == 0) {
      Log.warn("__PADLoadMapping port={}: corrupt button data in file, resetting buttons to defaults", port);
      apply_default_buttons(c);
      break;
    }
  }
}

void load_mapping(gamepad::GameController* c) {
  if (c == nullptr) return;
  const int port = SDL_GetGamepadPlayerIndex(c->m_controller);
  // Returns with m_mappingLoaded still false, so ensure_mapping_loaded tries again on a later
  // call, for instance once the gamepad has a player index.
  if (port < 0 || g_config.userPath == nullptr) return;
  // The defaults go in once. A later direct call reads the file again over the current mapping
  // without resetting it first.
  if (!c->m_mappingLoaded) {
    apply_default_buttons(*c);
    for (int i = 0; i < 10; ++i) c->m_axisMapping[i] = default_axes()[i];
    c->m_mappingLoaded = true;
  }
  // The name of the gamepad on that port, which is this one unless two share the port.
  const gamepad::GameController* onPort = gamepad::get_controller_for_player(uint32_t(port));
  const char* name = onPort != nullptr ? SDL_GetGamepadName(onPort->m_controller) : nullptr;
  read_mapping_file(input::files::user_file(mapping_file_name(name != nullptr ? name : "", c->m_vid, c->m_pid)),
                    uint32_t(port), *c);
}

void ensure_mapping_loaded(gamepad::GameController* c) {
  if (c != nullptr && !c->m_mappingLoaded) load_mapping(c);
}

void serialize_mappings() {
  if (g_config.userPath == nullptr) return;
  // Stops at the first index for which controller_at returns null.
  for (uint32_t i = 0; gamepad::GameController* c = gamepad::controller_at(i); ++i) write_mapping(*c);
  save_keyboard_bindings();
}

}  // namespace doredo::pad::detail
