// The players' port choices: a particular gamepad (by SDL GUID and serial number) or an
// empty port, for each of the four ports, kept in controller_ports.dat with the device's
// own rumble strengths, and applied to the registered gamepads whenever one comes or goes.
#include <algorithm>
#include <array>
#include <string>

#include <SDL3/SDL.h>

#include "doredo/input/gamepad.hpp"
#include "doredo/io.hpp"
#include "doredo/log.hpp"
#include "input_files.hpp"
#include "input_log.hpp"

namespace doredo::gamepad {
namespace {

// The numeric values are written to the file as one byte, so renumbering them would change the
// meaning of saved choices. Unset leaves the port to whatever SDL assigned, while None actively
// keeps it empty.
enum class PortPreferenceState : uint8_t { Unset = 0, None = 1, Controller = 2 };

struct ControllerIdentity {
  std::string guid;  // SDL's GUID as 32 hexadecimal characters
  std::string serial;  // normalised; empty when SDL has none
};

struct PortPreference {
  PortPreferenceState state = PortPreferenceState::Unset;
  ControllerIdentity identity;
};

struct DevicePreference {
  uint16_t rumbleIntensityLow = 32768;
  uint16_t rumbleIntensityHigh = 32768;
};

enum class IdentityMatch : uint8_t { None = 0, Fallback = 1, Exact = 2 };

constexpr uint32_t kPortPreferencesMagic = 0x54525043;  // "CPRT"
// Files are written as version 3. Version 2, which lacks the two rumble values at the end, is
// still read.
constexpr uint32_t kPortPreferencesVersion = 3;
constexpr uint32_t kMaxPersistedStringLength = 256;

std::array<PortPreference, 4> g_portPreferences;
DevicePreference g_devicePreference;
bool g_portPreferencesLoaded = false;

std::filesystem::path port_preferences_path() { return input::files::user_file("controller_ports.dat"); }

// Drops colons and hyphens and lowers ASCII letters, so "AA:BB-0C" and "aabb0c" compare equal.
// Null gives an empty string.
std::string normalize_serial(const char* serial) {
  std::string out;
  if (serial == nullptr) return out;
  for (const char* p = serial; *p != '\0'; ++p) {
    if (*p == ':' || *p == '-') continue;
    out.push_back(*p >= 'A' && *p <= 'Z' ? char(*p - 'A' + 'a') : *p);
  }
  return out;
}

bool serial_matches(const std::string& saved, const std::string& current) {
  // Two missing serials must not count as a match, or unrelated gamepads without one would be
  // taken for the same device.
  if (saved.empty() || current.empty()) return false;
  return normalize_serial(saved.c_str()) == normalize_serial(current.c_str());
}

ControllerIdentity controller_identity(const GameController& c) {
  // 32 hexadecimal characters and the terminating zero.
  char guid[33] = {};
  SDL_GUIDToString(SDL_GetGamepadGUIDForID(SDL_JoystickID(c.m_index)), guid, sizeof guid);
  return ControllerIdentity{guid, normalize_serial(SDL_GetGamepadSerial(c.m_controller))};
}

void guid_ids(const std::string& text, uint16_t& vendor, uint16_t& product) {
  SDL_GetJoystickGUIDInfo(SDL_StringToGUID(text.c_str()), &vendor, &product, nullptr, nullptr);
}

// With equal GUIDs, a stored serial must match too, and without one the GUID alone is enough. With
// different GUIDs, an equal serial plus equal vendor and product ids gives Fallback, which covers
// one gamepad seen over USB and then Bluetooth, since SDL's GUID includes the bus.
IdentityMatch identity_match(const ControllerIdentity& stored, const ControllerIdentity& current) {
  if (stored.guid.empty()) return IdentityMatch::None;
  if (stored.guid == current.guid) {
    if (stored.serial.empty()) return IdentityMatch::Exact;
    return serial_matches(stored.serial, current.serial) ? IdentityMatch::Exact : IdentityMatch::None;
  }
  if (!serial_matches(stored.serial, current.serial)) return IdentityMatch::None;
  uint16_t storedVendor = 0, storedProduct = 0, vendor = 0, product = 0;
  guid_ids(stored.guid, storedVendor, storedProduct);
  guid_ids(current.guid, vendor, product);
  // Zero means the GUID carries no such id, so two zeros prove nothing.
  if (storedVendor != 0 && storedVendor == vendor && storedProduct != 0 && storedProduct == product) {
    return IdentityMatch::Fallback;
  }
  return IdentityMatch::None;
}

bool read_string(SDL_IOStream* stream, std::string& out) {
  uint32_t length = 0;
  // The limit is checked before the string is sized, so a damaged length cannot cause a huge
  // allocation.
  if (!input::files::read_u32(stream, length) || length > kMaxPersistedStringLength) return false;
  out.assign(length, '\0');
  return length == 0 || io::read_exact(stream, out.data(), length);
}

bool write_string(SDL_IOStream* stream, const std::string& text) {
  // Cut to the limit that read_string accepts, so a long string cannot make the whole file
  // unreadable. The minimum is taken before narrowing to 32 bits.
  const uint32_t length = uint32_t(std::min<size_t>(text.size(), kMaxPersistedStringLength));
  return input::files::write_u32(stream, length) && (length == 0 || io::write_exact(stream, text.data(), length));
}

void ensure_port_preferences_loaded() {
  if (g_portPreferencesLoaded) return;
  // Set before reading, so a missing or damaged file is tried once and warned about once, not on
  // every call.
  g_portPreferencesLoaded = true;
  std::array<PortPreference, 4> ports;
  // Starts from the current strengths, which therefore stay in force when a version 2 file
  // supplies none.
  DevicePreference device = g_devicePreference;
  const std::filesystem::path path = port_preferences_path();
  io::Stream stream = path.empty() ? io::Stream{} : io::open_file(path, "rb");
  // No file simply means no choices yet, so there is no warning.
  if (!stream) {
    g_portPreferences = ports;
    return;
  }
  SDL_IOStream* s = stream.get();
  uint32_t magic = 0, version = 0;
  bool ok = input::files::read_u32(s, magic) && input::files::read_u32(s, version) && magic == kPortPreferencesMagic &&
            (version == 2 || version == 3);
  for (PortPreference& port : ports) {
    if (!ok) break;
    uint8_t state = 0;
    // The range check comes before the cast below. After a failure the local array is dropped as a
    // whole, so a half-read port never reaches the globals.
    ok = input::files::read_u8(s, state) && state <= 2 && read_string(s, port.identity.guid) &&
         read_string(s, port.identity.serial);
    port.state = PortPreferenceState(state);
  }
  if (ok && version == 3) {
    ok = input::files::read_u16(s, device.rumbleIntensityLow) && input::files::read_u16(s, device.rumbleIntensityHigh);
  }
  if (!ok) {
    Log.warn("Ignoring invalid controller port preference file '{}'", io::fs_path_to_string(path));
    return;
  }
  g_portPreferences = ports;
  g_devicePreference = device;
}

void save_port_preferences() {
  const std::filesystem::path path = port_preferences_path();
  if (path.empty()) return;
  const std::string name = io::fs_path_to_string(path);
  io::AtomicFileWriter writer = io::open_atomic_file(path, io::AtomicFileMode::Truncate);
  if (!writer) {
    Log.warn("Failed to open controller port preference file '{}': {}", name, SDL_GetError());
    return;
  }
  SDL_IOStream* s = writer.get();
  bool ok = input::files::write_u32(s, kPortPreferencesMagic) && input::files::write_u32(s, kPortPreferencesVersion);
  for (const PortPreference& port : g_portPreferences) {
    // The first failed write turns off all later ones, and commit runs only if every field was
    // written.
    ok = ok && input::files::write_u8(s, uint8_t(port.state)) && write_string(s, port.identity.guid) &&
         write_string(s, port.identity.serial);
  }
  ok = ok && input::files::write_u16(s, g_devicePreference.rumbleIntensityLow) &&
       input::files::write_u16(s, g_devicePreference.rumbleIntensityHigh) && writer.commit();
  if (!ok) {
    Log.warn("Failed to write controller port preference file '{}': {}", name, SDL_GetError());
    writer.discard();
  }
}

}  // namespace

void persist_controller_for_player(uint32_t player, const GameController* controller) {
  if (player > 3) return;
  // Saving writes all four ports and the rumble strengths, so the stored ones must be loaded first
  // or this change would overwrite them with defaults.
  ensure_port_preferences_loaded();
  PortPreference& port = g_portPreferences[player];
  if (controller != nullptr) {
    port = PortPreference{PortPreferenceState::Controller, controller_identity(*controller)};
  } else {
    // Null stores a deliberately empty port, not Unset. No gamepad moves here;
    // apply_port_preferences does that.
    port = PortPreference{PortPreferenceState::None, {}};
  }
  save_port_preferences();
}

void get_device_rumble_intensity(uint16_t* low, uint16_t* high) {
  ensure_port_preferences_loaded();
  if (low != nullptr) *low = g_devicePreference.rumbleIntensityLow;
  if (high != nullptr) *high = g_devicePreference.rumbleIntensityHigh;
}

void set_device_rumble_intensity(uint16_t low, uint16_t high) {
  ensure_port_preferences_loaded();
  g_devicePreference = DevicePreference{low, high};
  save_port_preferences();
}

namespace detail {

void forget_port_preferences() {
  // The strengths are reset too, because loading a missing or version 2 file keeps whatever they
  // hold. The file itself is not touched.
  g_portPreferences = {};
  g_devicePreference = DevicePreference{};
  g_portPreferencesLoaded = false;
}

// Works in two passes: first every gamepad leaves the ports that have a choice, then each
// Controller port takes its best unclaimed match. Ports set to None are thus left empty, and
// gamepads on Unset ports stay unless another port claims them.
void apply_port_preferences() {
  ensure_port_preferences_loaded();
  bool any = false;
  for (const PortPreference& port : g_portPreferences) any = any || port.state != PortPreferenceState::Unset;
  if (!any) return;
  for (uint32_t i = 0; GameController* c = controller_at(i); ++i) {
    const int player = SDL_GetGamepadPlayerIndex(c->m_controller);
    // The range test guards the array index, as SDL reports -1 for a gamepad without a player
    // index.
    if (player >= 0 && player <= 3 && g_portPreferences[player].state != PortPreferenceState::Unset) {
      SDL_SetGamepadPlayerIndex(c->m_controller, -1);
    }
  }
  // Each port claims at most one gamepad, so four entries suffice. Only the first claimedCount
  // count, since an unused zero is not a claim.
  std::array<int32_t, 4> claimed{};
  size_t claimedCount = 0;
  const auto is_claimed = [&](int32_t index) {
    for (size_t i = 0; i < claimedCount; ++i) {
      if (claimed[i] == index) return true;
    }
    return false;
  };
  for (int port = 0; port < 4; ++port) {
    if (g_portPreferences[port].state != PortPreferenceState::Controller) continue;
    GameController* fallback = nullptr;
    GameController* chosen = nullptr;
    for (uint32_t i = 0; GameController* c = controller_at(i); ++i) {
      // Lets two ports store the same GUID without serials: with two such gamepads, port 0 gets
      // the first in registry order and port 1 the second.
      if (is_claimed(c->m_index)) continue;
      const IdentityMatch match = identity_match(g_portPreferences[port].identity, controller_identity(*c));
      if (match == IdentityMatch::Exact) {
        chosen = c;
        break;
      }
      // Only remembered, because a later gamepad may still match exactly.
      if (match == IdentityMatch::Fallback && fallback == nullptr) fallback = c;
    }
    if (chosen == nullptr) chosen = fallback;
    // The chosen gamepad is absent; the stored choice remains and is tried again on the next call.
    if (chosen == nullptr) continue;
    SDL_SetGamepadPlayerIndex(chosen->m_controller, port);
    claimed[claimedCount++] = chosen->m_index;
  }
}

}  // namespace detail

}  // namespace doredo::gamepad
