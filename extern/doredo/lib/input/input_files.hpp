// What the three input files (the controller mapping files, keyboard_bindings.dat and
// controller_ports.dat) share: their place in the user folder, little-endian integers over
// SDL streams, the 32-byte alignment of their data, and the byte form of the mapping and
// key records. Read records are decoded field by field, so that a damaged file can hold
// any byte and still give well-formed values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include <SDL3/SDL_iostream.h>

#include "doredo/input/pad_records.h"

namespace doredo::input::files {

// The file of that name directly in the user folder; empty when there is no user folder.
std::filesystem::path user_file(std::string_view name);

bool read_u8(SDL_IOStream* stream, uint8_t& value);
bool read_u16(SDL_IOStream* stream, uint16_t& value);
bool read_u32(SDL_IOStream* stream, uint32_t& value);
bool write_u8(SDL_IOStream* stream, uint8_t value);
bool write_u16(SDL_IOStream* stream, uint16_t value);
bool write_u32(SDL_IOStream* stream, uint32_t value);
// Seeks to the current position rounded up to a multiple of 32.
bool seek_to_32(SDL_IOStream* stream);

inline constexpr size_t kDeadZonesBytes = 10;
inline constexpr size_t kButtonsBytes = 12 * 8;
inline constexpr size_t kAxesBytes = 10 * 16;
inline constexpr size_t kKeyButtonsBytes = 12 * 8;
inline constexpr size_t kKeyAxesBytes = 10 * 8;

bool read_dead_zones(SDL_IOStream* stream, PADDeadZones& out);
bool read_buttons(SDL_IOStream* stream, PADButtonMapping (&out)[12]);
bool read_axes(SDL_IOStream* stream, PADAxisMapping (&out)[10]);
bool read_key_buttons(SDL_IOStream* stream, PADKeyButtonBinding (&out)[12]);
bool read_key_axes(SDL_IOStream* stream, PADKeyAxisBinding (&out)[10]);
bool write_dead_zones(SDL_IOStream* stream, const PADDeadZones& in);
bool write_buttons(SDL_IOStream* stream, const PADButtonMapping (&in)[12]);
bool write_axes(SDL_IOStream* stream, const PADAxisMapping (&in)[10]);
bool write_key_buttons(SDL_IOStream* stream, const PADKeyButtonBinding (&in)[12]);
bool write_key_axes(SDL_IOStream* stream, const PADKeyAxisBinding (&in)[10]);

}  // namespace doredo::input::files
