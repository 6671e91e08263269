// Vertex sizes from the vertex descriptor and the vertex attribute formats that the CP
// register loads of the stream set.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace doredo::gx {

// Attribute numbers in the console's order (GX_VA_PNMTXIDX .. GX_VA_TEX7).
inline constexpr uint32_t kAttrPnMtxIdx = 0;
inline constexpr uint32_t kAttrPos = 9;
inline constexpr uint32_t kAttrNrm = 10;
inline constexpr uint32_t kAttrClr0 = 11;
inline constexpr uint32_t kAttrClr1 = 12;
inline constexpr uint32_t kAttrTex0 = 13;
inline constexpr uint32_t kAttrTex7 = 20;
inline constexpr uint32_t kVertexAttrCount = 21;
inline constexpr uint32_t kAttrCount = 26;
inline constexpr uint8_t kNoVtxFmt = 8;

// Descriptor values.
inline constexpr uint8_t kAttrNone = 0;
inline constexpr uint8_t kAttrDirect = 1;
inline constexpr uint8_t kAttrIndex8 = 2;
inline constexpr uint8_t kAttrIndex16 = 3;

// The normal count with one index per normal, binormal and tangent.
inline constexpr uint8_t kNrmNbt3 = 2;

struct VtxAttrFmt {
  uint8_t cnt = 0;
  uint8_t type = 0;
  uint8_t frac = 0;
};

struct VtxFmt {
  std::array<VtxAttrFmt, kAttrCount> attrs{};
};

// Bytes of one component of `attr` (a whole colour counts as one component).
uint8_t comp_type_size(uint32_t attr, uint32_t type);
// Components of `attr` for the count `cnt`.
uint8_t comp_cnt_count(uint32_t attr, uint32_t cnt);

// The console's name of an attribute number ("GX_VA_TEX1"), for messages.
std::string attr_name(uint32_t attr);

// Colour channel index (0 or 1) of a GXChannelID.
uint32_t color_channel(uint32_t id);

using VtxDesc = std::array<uint8_t, kAttrCount>;

// The vertex descriptor and attribute format registers (CP 0x50, 0x60, 0x70-0x97).
void decode_vcd_lo(VtxDesc& desc, uint32_t value);
void decode_vcd_hi(VtxDesc& desc, uint32_t value);
void decode_vat_a(VtxFmt& fmt, uint32_t value);
void decode_vat_b(VtxFmt& fmt, uint32_t value);
void decode_vat_c(VtxFmt& fmt, uint32_t value);

// Bytes of one vertex under `desc` in format `fmt`.
uint32_t calc_vtx_size(const VtxDesc& desc, const VtxFmt& fmt);

class VertexLayout {
 public:
  // Takes the vertex descriptor and attribute format loads (CP 0x50, 0x60, 0x70-0x97);
  // false for every other register.
  bool load_cp(uint8_t address, uint32_t value);
  // Bytes of one vertex of `fmt`, cached until the descriptor or a format changes.
  uint32_t vertex_size(uint8_t fmt);
  uint32_t calc_vtx_size(uint8_t fmt) const;

  VtxDesc vtxDesc{};
  std::array<VtxFmt, 8> vtxFmts{};

 private:
  uint16_t mLastVtxSize = 0;
  uint8_t mLastVtxFmt = kNoVtxFmt;
};

}  // namespace doredo::gx
