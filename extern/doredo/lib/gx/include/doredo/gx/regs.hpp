// The register handlers that decode BP, CP and XF loads of the command stream into the
// emulated GX state, and the writes into its transform memory.
#pragma once

#include <cstdint>
#include <span>

namespace doredo::gx {

enum class Endian : uint8_t { Big, Little };

// One BP load; the register is bits 24-31 of `value`.
void handle_bp(uint32_t value);
void handle_cp(uint8_t addr, uint32_t value);
// An XF load of big-endian words starting at XF address `addr`.
void handle_xf(uint16_t addr, std::span<const uint8_t> data);
// Stores `len` words into XF memory (matrices and lights), from big-endian stream data or
// from host-order game arrays (Endian::Little). True when the address lies in XF memory
// and the words were taken, or were the identity its fixed slots stand for.
bool copy_xf_data(uint16_t addr, const void* data, uint32_t len, Endian endian);

// The pixel format the PE control and colour mode 1 registers select together.
uint32_t decode_pixel_fmt(uint32_t peCtrl, uint32_t cmode1);

}  // namespace doredo::gx
