/*
 * Unpacks the vertex descriptor and vertex format registers into per-attribute settings and works
 * out from them how many bytes one vertex takes. Register writes enter through
 * VertexLayout::load_cp, which picks a decoder by address and drops the remembered size. The next
 * vertex_size call then adds up the attributes again, as component size times component count for
 * direct data or as index width. Types and counts outside the tables end in Log.fatal.
 */
#include "doredo/gx/attr_fmt.hpp"

#include <iterator>
#include <string>

#include "doredo/log.hpp"
#include "gx_log.hpp"

namespace doredo::gx {
namespace {

constexpr const char* kAttrNames[kAttrCount] = {
    "GX_VA_PNMTXIDX",   "GX_VA_TEX0MTXIDX", "GX_VA_TEX1MTXIDX", "GX_VA_TEX2MTXIDX", "GX_VA_TEX3MTXIDX",
    "GX_VA_TEX4MTXIDX", "GX_VA_TEX5MTXIDX", "GX_VA_TEX6MTXIDX", "GX_VA_TEX7MTXIDX", "GX_VA_POS",
    "GX_VA_NRM",        "GX_VA_CLR0",       "GX_VA_CLR1",       "GX_VA_TEX0",       "GX_VA_TEX1",
    "GX_VA_TEX2",       "GX_VA_TEX3",       "GX_VA_TEX4",       "GX_VA_TEX5",       "GX_VA_TEX6",
    "GX_VA_TEX7",       "GX_POS_MTX_ARRAY", "GX_NRM_MTX_ARRAY", "GX_TEX_MTX_ARRAY", "GX_LIGHT_ARRAY",
    "GX_VA_NBT",
};

// One count value means something different for positions, normals, colours and texture
// coordinates, and the attribute is not passed in, so the text lists the readings side by side.
std::string comp_cnt_name(uint32_t cnt) {
  switch (cnt) {
    case 0: return "GX_POS_XY|GX_NRM_XYZ|GX_CLR_RGB|GX_TEX_S";
    case 1: return "GX_POS_XYZ|GX_NRM_NBT|GX_CLR_RGBA|GX_TEX_ST";
    case 2: return "GX_NRM_NBT3";
    default: return fmt::format("GXCompCnt({})", cnt);
  }
}

std::string channel_name(uint32_t id) {
  constexpr const char* kNames[] = {"GX_COLOR0",   "GX_COLOR1",     "GX_ALPHA0",     "GX_ALPHA1",     "GX_COLOR0A0",
                                    "GX_COLOR1A1", "GX_COLOR_ZERO", "GX_ALPHA_BUMP", "GX_ALPHA_BUMPN"};
  if (id < std::size(kNames)) {
    return kNames[id];
  }
  return id == 255 ? std::string("GX_COLOR_NULL") : fmt::format("GXChannelID({})", id);
}

// Takes one count bit and three type bits. The fraction bits sit elsewhere in the word and stay
// untouched, so callers set them.
void set_attr(VtxAttrFmt& a, uint32_t value, uint32_t cntBit, uint32_t typeBit) {
  a.cnt = (value >> cntBit) & 1;
  a.type = (value >> typeBit) & 7;
}

}  // namespace

std::string attr_name(uint32_t attr) {
  if (attr == 255) return "GX_VA_NULL";
  return attr < kAttrCount ? std::string(kAttrNames[attr]) : fmt::format("GXAttr({})", attr);
}

uint8_t comp_type_size(uint32_t attr, uint32_t type) {
  if (attr < kAttrPos) {
    return 1;
  }
  if (attr == kAttrClr0 || attr == kAttrClr1) {
    // These are bytes for a whole colour, not for one channel, which is why comp_cnt_count answers
    // 1 for colours.
    constexpr uint8_t kColourSizes[6] = {2, 3, 4, 2, 3, 4};  // RGB565 RGB8 RGBX8 RGBA4 RGBA6 RGBA8
    if (type < 6) {
      return kColourSizes[type];
    }
  } else {
    constexpr uint8_t kSizes[5] = {1, 1, 2, 2, 4};  // U8 S8 U16 S16 F32
    if (type < 5) {
      return kSizes[type];
    }
  }
  Log.fatal("comp_type_size: Unsupported component type {}", type);
}

uint8_t comp_cnt_count(uint32_t attr, uint32_t cnt) {
  if (attr == kAttrPos) {
    if (cnt <= 1) {
      return static_cast<uint8_t>(cnt + 2);
    }
  } else if (attr == kAttrNrm) {
    if (cnt == 0) {
      return 3;
    }
    // Both tangent-frame forms hold three vectors of three, so a direct S16 normal takes 2 * 9 =
    // 18 bytes.
    if (cnt <= kNrmNbt3) {
      return 9;
    }
  } else if (attr >= kAttrTex0 && attr <= kAttrTex7) {
    if (cnt <= 1) {
      return static_cast<uint8_t>(cnt + 1);
    }
  } else {
    return 1;
  }
  Log.fatal("comp_cnt_count: Unsupported attr/cnt {} {}", attr_name(attr), comp_cnt_name(cnt));
}

void decode_vcd_lo(VtxDesc& desc, uint32_t v) {
  for (uint32_t i = 0; i < kAttrPos; ++i) {
    desc[i] = (v >> i) & 1 ? kAttrDirect : kAttrNone;
  }
  // Two-bit fields start at bit 9, above the nine matrix index flags: v = 0x600 gives position the
  // value 3.
  desc[kAttrPos] = (v >> 9) & 3;
  desc[kAttrNrm] = (v >> 11) & 3;
  desc[kAttrClr0] = (v >> 13) & 3;
  desc[kAttrClr1] = (v >> 15) & 3;
}

void decode_vcd_hi(VtxDesc& desc, uint32_t v) {
  for (uint32_t i = 0; i < 8; ++i) {
    desc[kAttrTex0 + i] = (v >> (2 * i)) & 3;
  }
}

void decode_vat_a(VtxFmt& fmt, uint32_t v) {
  auto& a = fmt.attrs;
  set_attr(a[kAttrPos], v, 0, 1);
  a[kAttrPos].frac = (v >> 4) & 0x1F;
  set_attr(a[kAttrNrm], v, 9, 10);
  // The count field has one bit and cannot express this third form, so bit 31 overrides it after
  // set_attr.
  if (v >> 31) {
    a[kAttrNrm].cnt = kNrmNbt3;
  }
  // The register has no fraction field for normals, so it follows from the type just decoded: 6
  // bits for 8-bit types, where 64 means 1.0, and 14 for 16-bit types.
  a[kAttrNrm].frac = a[kAttrNrm].type <= 1 ? 6 : a[kAttrNrm].type <= 3 ? 14 : 0;
  set_attr(a[kAttrClr0], v, 13, 14);
  set_attr(a[kAttrClr1], v, 17, 18);
  set_attr(a[kAttrTex0], v, 21, 22);
  a[kAttrTex0].frac = (v >> 25) & 0x1F;
}

void decode_vat_b(VtxFmt& fmt, uint32_t v) {
  auto& a = fmt.attrs;
  for (uint32_t i = 0; i < 3; ++i) {
    set_attr(a[kAttrTex0 + 1 + i], v, 9 * i, 9 * i + 1);
    a[kAttrTex0 + 1 + i].frac = (v >> (9 * i + 4)) & 0x1F;
  }
  // Texture coordinate 4 straddles two registers: count and type come from here, its fraction bits
  // from the low end of the next one in decode_vat_c.
  set_attr(a[kAttrTex0 + 4], v, 27, 28);
}

void decode_vat_c(VtxFmt& fmt, uint32_t v) {
  auto& a = fmt.attrs;
  a[kAttrTex0 + 4].frac = v & 0x1F;
  for (uint32_t i = 0; i < 3; ++i) {
    set_attr(a[kAttrTex0 + 5 + i], v, 9 * i + 5, 9 * i + 6);
    a[kAttrTex0 + 5 + i].frac = (v >> (9 * i + 9)) & 0x1F;
  }
}

// A direct F32 XYZ position, a direct RGBA8 colour and an 8-bit texture coordinate index give 12 +
// 4 + 1 = 17.
uint32_t calc_vtx_size(const VtxDesc& desc, const VtxFmt& fmt) {
  const auto& attrs = fmt.attrs;
  uint32_t size = 0;
  for (uint32_t attr = 0; attr < kVertexAttrCount; ++attr) {
    // This form carries a separate index for each of its three vectors, so indexed normals take
    // three times the room.
    const bool nbt3 = attr == kAttrNrm && attrs[attr].cnt == kNrmNbt3;
    switch (desc[attr]) {
      case kAttrDirect: size += comp_type_size(attr, attrs[attr].type) * comp_cnt_count(attr, attrs[attr].cnt); break;
      case kAttrIndex8: size += nbt3 ? 3 : 1; break;
      case kAttrIndex16: size += nbt3 ? 6 : 2; break;
      default: break;
    }
  }
  return size;
}

uint32_t color_channel(uint32_t id) {
  switch (id) {
    case 0:
    case 2:
    case 4:  // GX_COLOR0, GX_ALPHA0, GX_COLOR0A0
      return 0;
    case 1:
    case 3:
    case 5:  // GX_COLOR1, GX_ALPHA1, GX_COLOR1A1
      return 1;
    default: Log.fatal("unimplemented color channel {}", channel_name(id));
  }
}

bool VertexLayout::load_cp(uint8_t address, uint32_t v) {
  if (address == 0x50) {
    decode_vcd_lo(vtxDesc, v);
  } else if (address == 0x60) {
    decode_vcd_hi(vtxDesc, v);
  } else if (address >= 0x70 && address <= 0x97 && (address & 0x0F) < 8) {
    VtxFmt& fmt = vtxFmts[address & 7];
    switch (address & 0xF0) {
      case 0x70: decode_vat_a(fmt, v); break;
      case 0x80: decode_vat_b(fmt, v); break;
      default: decode_vat_c(fmt, v); break;
    }
  } else {
    return false;
  }
  // An accepted write can change the vertex size, so the next vertex_size call must recompute it.
  mLastVtxFmt = kNoVtxFmt;
  return true;
}

uint32_t VertexLayout::vertex_size(uint8_t fmt) {
  if (fmt != mLastVtxFmt) {
    mLastVtxSize = static_cast<uint16_t>(calc_vtx_size(fmt));
    mLastVtxFmt = fmt;
  }
  return mLastVtxSize;
}

uint32_t VertexLayout::calc_vtx_size(uint8_t fmt) const { return gx::calc_vtx_size(vtxDesc, vtxFmts[fmt & 7]); }

}  // namespace doredo::gx
