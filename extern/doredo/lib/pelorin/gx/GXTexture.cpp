// Texture and TLUT objects: filled in the caller's memory, bound to texture maps and TLUT
// slots through the command stream. Texels and palettes never pass through the stream;
// the texture cache reads them behind the pointer, keyed by the object's identity and
// checked against its data version.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "doredo/log.hpp"
#include "gx_write.hpp"
#include "pelorin/gx.h"

namespace {

using namespace doredo::gx::api;

// Identities are never reused, so a wrapped counter would alias live objects in the cache.
u32 sNextTexObjId = 1;
// Taken by GXInitTlutObj. Texture and TLUT objects count separately, so the same number can name
// one of each.
u32 sNextTlutObjId = 1;

// An image 0 equal to this holds no size: GXLoadTexObj then falls back to 0 for a missing width or
// height rather than decoding 1024 from the set bits.
constexpr u32 kUnsetImage0 = 0xFFFFFFFF;
constexpr u32 kUnsetFormat = 0xFFFFFFFF;
constexpr u32 kTlutLoad0 = 0x64000000;
constexpr u32 kTlutLoad1Register = 0x65;

// Hardware minification codes, by GXTexFilter.
constexpr u32 kMinFilterCode[] = {0, 4, 1, 5, 2, 6};

// Gives 0 for a filter outside the table, so a bad enum value never indexes past its end. Filter 1
// gives 4, filter 5 gives 6.
u32 min_filter_code(GXTexFilter filter) {
  const auto index = static_cast<u32>(filter);
  return index < std::size(kMinFilterCode) ? kMinFilterCode[index] : 0;
}

// The console converts in single precision and keeps the low 8 bits of the truncation.
u32 lod_field(f32 lod) { return static_cast<u32>(static_cast<s32>(std::clamp(lod, 0.0f, 10.0f) * 16.0f)) & 0xFF; }
// Signed steps of 1/32 in 8 bits: -1.0 becomes -32, stored as 0xE0. The upper clamp stays below
// 4.0 because 4.0 * 32 is 128, which would read back as -128; 3.99 truncates to 127.
u32 bias_field(f32 bias) { return static_cast<u32>(static_cast<s32>(std::clamp(bias, -4.0f, 3.99f) * 32.0f)) & 0xFF; }

// The register addresses of one texture map, in the order in which map_registers fills them by
// position.
struct MapRegisters {
  u8 mode0, mode1, image0, image1, image2, image3, tlut;
};

// Maps 0 to 3 sit in the bank at 0x80 and maps 4 to 7 in the one at 0xA0, with four neighbouring
// registers for each kind. Map 5 gives n = 1, so mode0 is 0xA1, image0 is 0xA9 and tlut is 0xB9.
MapRegisters map_registers(u32 id) {
  const u8 base = id < 4 ? 0x80 : 0xA0;
  const u8 n = static_cast<u8>(id & 3);
  return {static_cast<u8>(base + n),        static_cast<u8>(base + 0x04 + n), static_cast<u8>(base + 0x08 + n),
          static_cast<u8>(base + 0x0C + n), static_cast<u8>(base + 0x10 + n), static_cast<u8>(base + 0x14 + n),
          static_cast<u8>(base + 0x18 + n)};
}

// Replaces the top byte instead of or-ing into it, so an object loaded earlier to another map
// keeps nothing of that map's address.
u32 with_address(u32 word, u8 address) { return (word & 0x00FFFFFF) | (static_cast<u32>(address) << 24); }

// Sends both shadow words of a coordinate as they stand, so callers update suTs0 and suTs1 first.
void write_su_scale(u32 coord) {
  send_bp(sGXData.suTs0[coord]);
  send_bp(sGXData.suTs1[coord]);
}

struct Tile {
  u32 width, height, bytes;
};

// The smallest block a format is stored in: its size in texels and its bytes. GXGetTexBufferSize
// rounds each level up to whole blocks.
Tile tile_of(u32 format) {
  switch (format) {
    case GX_TF_I4:
    case GX_TF_C4:
    case GX_TF_CMPR:
    case GX_CTF_R4:
    case GX_CTF_Z4: return {8, 8, 32};
    case GX_TF_I8:
    case GX_TF_IA4:
    case GX_TF_C8:
    case GX_TF_Z8:
    case GX_CTF_RA4:
    case GX_CTF_A8:
    case GX_CTF_R8:
    case GX_CTF_G8:
    case GX_CTF_B8:
    case GX_CTF_Z8M:
    case GX_CTF_Z8L: return {8, 4, 32};
    case GX_TF_IA8:
    case GX_TF_RGB565:
    case GX_TF_RGB5A3:
    case GX_TF_C14X2:
    case GX_TF_Z16:
    case GX_CTF_RA8:
    case GX_CTF_RG8:
    case GX_CTF_GB8:
    case GX_CTF_Z16L: return {4, 4, 32};
    case GX_TF_RGBA8:
    case GX_TF_Z24X8: return {4, 4, 64};
    default:
      // Unknown and host-only formats are sized as the console does: 32 bytes a texel.
      return {1, 1, 32};
  }
}

}  // namespace

namespace doredo::gx::detail {
// Sets the ids that the next init calls hand out. A 0 counts as a wrapped counter, and the next
// init of that kind reports an overflow.
void set_next_object_ids(u32 texObjId, u32 tlutObjId) {
  sNextTexObjId = texObjId;
  sNextTlutObjId = tlutObjId;
}
}  // namespace doredo::gx::detail

extern "C" {

// Sets every field it relies on, so the caller's memory may hold anything beforehand. Calling it
// again on the same object gives it a new identity and restarts its data version at 1.
void GXInitTexObj(GXTexObj* obj, const void* data, u16 width, u16 height, GXTexFmt format, GXTexWrapMode wrapS,
                  GXTexWrapMode wrapT, GXBool mipmap) {
  GXTexObj_* t = view(obj);
  t->mode0 = 0;
  t->mode1 = 0;
  t->image0 = kUnsetImage0;
  t->image3 = 0;
  t->userData = nullptr;
  t->tlut = GX_TLUT0;
  t->flags = 0;
  t->mFormat = static_cast<u32>(format);
  t->mWidth = width;
  t->mHeight = height;
  t->data = data;
  // The counter reaches 0 only by wrapping past 0xFFFFFFFF or through set_next_object_ids.
  if (sNextTexObjId == 0) {
    Log.fatal("texObj ID overflow");
  }
  t->texObjId = sNextTexObjId++;
  t->texDataVersion = 1;

  // Both constants set bit 4, linear magnification. Bits 5 to 7 hold the minification code: 6 in
  // 0xD0 and 4 in 0x90, the last and second entries of kMinFilterCode.
  t->mode0 = (static_cast<u32>(wrapS) & 3) | ((static_cast<u32>(wrapT) & 3) << 2) | (mipmap ? 0xD0 : 0x90);
  t->flags = GX_TEXOBJ_FLAG_DIRECT | (mipmap ? GX_TEXOBJ_FLAG_MIPMAP : 0);
  if (mipmap) {
    const u32 largest = std::max<u32>(width, height);
    // For a size of 0, bit_width would be 0 and the subtraction below would go negative.
    if (largest != 0) {
      // The LOD of the 1x1 level, in sixteenths. For 256x64, bit_width(256) - 1 is 8, so the field
      // holds 128. The largest u16 size gives 15 * 16 = 240, which still fits 8 bits.
      const u32 maxLod = static_cast<u32>(std::bit_width(largest) - 1) * 16;
      t->mode1 = (maxLod & 0xFF) << 8;
    }
  }
  // Sizes are stored less one in 10 bits, so 1024 becomes 0x3FF and larger sizes lose their high
  // bits; the format keeps only its low 4. The full values stay in mWidth, mHeight and mFormat.
  // The top byte is a filler that GXLoadTexObj replaces.
  t->image0 =
      0xFF000000 | ((static_cast<u32>(format) & 0xF) << 20) | (((height - 1u) & 0x3FF) << 10) | ((width - 1u) & 0x3FF);
}

void GXInitTexObjCI(GXTexObj* obj, const void* data, u16 width, u16 height, GXCITexFmt format, GXTexWrapMode wrapS,
                    GXTexWrapMode wrapT, GXBool mipmap, u32 tlut) {
  GXInitTexObj(obj, data, width, height, format, wrapS, wrapT, mipmap);
  GXTexObj_* t = view(obj);
  // Must follow GXInitTexObj, which sets the direct flag and resets tlut to GX_TLUT0. With the
  // flag clear, GXLoadTexObj also writes the map's TLUT register.
  t->flags &= static_cast<u8>(~GX_TEXOBJ_FLAG_DIRECT);
  t->tlut = static_cast<GXTlut>(tlut);
}

void GXInitTexObjLOD(GXTexObj* obj, GXTexFilter minFilt, GXTexFilter magFilt, f32 minLod, f32 maxLod, f32 lodBias,
                     GXBool biasClamp, GXBool doEdgeLod, GXAnisotropy maxAniso) {
  GXTexObj_* t = view(obj);
  // Clears bits 4 to 21, the fields rebuilt below, and keeps the wrap modes in bits 0 to 3.
  u32 mode0 = t->mode0 & ~0x003FFFF0u;
  mode0 |= (magFilt == GX_LINEAR ? 1u : 0u) << 4;
  mode0 |= min_filter_code(minFilt) << 5;
  // The bit is inverted: it is set when edge LOD is off. GXInitTexObjEdgeLOD follows the same
  // rule.
  mode0 |= (doEdgeLod ? 0u : 1u) << 8;
  mode0 |= bias_field(lodBias) << 9;
  mode0 |= (static_cast<u32>(maxAniso) & 3) << 19;
  mode0 |= (biasClamp ? 1u : 0u) << 21;
  t->mode0 = mode0;
  // The maximum goes to bits 8 to 15 and the minimum to bits 0 to 7, in sixteenths: 2.5 is stored
  // as 40, and anything above 10.0 as 160.
  t->mode1 = (t->mode1 & 0xFFFF0000) | (lod_field(maxLod) << 8) | lod_field(minLod);
}

void GXInitTexObjData(GXTexObj* obj, const void* data) {
  GXTexObj_* t = view(obj);
  t->data = data;
  // Even the same pointer may now hold new texels.
  ++t->texDataVersion;
}

void GXInitTexObjWrapMode(GXTexObj* obj, GXTexWrapMode wrapS, GXTexWrapMode wrapT) {
  GXTexObj_* t = view(obj);
  t->mode0 = set_field(t->mode0, 0, 2, static_cast<u32>(wrapS));
  t->mode0 = set_field(t->mode0, 2, 2, static_cast<u32>(wrapT));
}

// Leaves the direct flag alone, so on an object from GXInitTexObj the new slot reaches the stream
// only in the load command, not in the TLUT register.
void GXInitTexObjTlut(GXTexObj* obj, u32 tlut) { view(obj)->tlut = static_cast<GXTlut>(tlut); }

void GXInitTexObjFilter(GXTexObj* obj, GXTexFilter minFilt, GXTexFilter magFilt) {
  GXTexObj_* t = view(obj);
  t->mode0 = set_field(t->mode0, 4, 1, magFilt == GX_LINEAR ? 1 : 0);
  t->mode0 = set_field(t->mode0, 5, 3, min_filter_code(minFilt));
}

void GXInitTexObjMaxLOD(GXTexObj* obj, f32 maxLod) {
  GXTexObj_* t = view(obj);
  t->mode1 = set_field(t->mode1, 8, 8, lod_field(maxLod));
}

void GXInitTexObjMinLOD(GXTexObj* obj, f32 minLod) {
  GXTexObj_* t = view(obj);
  t->mode1 = set_field(t->mode1, 0, 8, lod_field(minLod));
}

void GXInitTexObjLODBias(GXTexObj* obj, f32 lodBias) {
  GXTexObj_* t = view(obj);
  t->mode0 = set_field(t->mode0, 9, 8, bias_field(lodBias));
}

void GXInitTexObjBiasClamp(GXTexObj* obj, GXBool biasClamp) {
  GXTexObj_* t = view(obj);
  t->mode0 = set_field(t->mode0, 21, 1, biasClamp ? 1 : 0);
}

void GXInitTexObjEdgeLOD(GXTexObj* obj, GXBool doEdgeLod) {
  GXTexObj_* t = view(obj);
  t->mode0 = set_field(t->mode0, 8, 1, doEdgeLod ? 0 : 1);
}

void GXInitTexObjMaxAniso(GXTexObj* obj, GXAnisotropy maxAniso) {
  GXTexObj_* t = view(obj);
  t->mode0 = set_field(t->mode0, 19, 2, static_cast<u32>(maxAniso));
}

void GXInitTexObjUserData(GXTexObj* obj, void* userData) { view(obj)->userData = userData; }

void* GXGetTexObjUserData(const GXTexObj* obj) { return const_cast<void*>(view(obj)->userData); }

// Loads the object twice over: first as BP register words, then as a command carrying what those
// words cannot hold, such as the data pointer, the unmasked size, the identity and the version. It
// writes the register addresses into the object, so the object cannot be const.
void GXLoadTexObj(GXTexObj* obj, GXTexMapID id) {
  GXTexObj_* t = view(obj);
  const auto map = static_cast<u32>(id);
  const MapRegisters regs = map_registers(map);

  // An object built from register words alone describes itself through image 0, as it
  // stood before this load put the register address into it.
  const u32 image0 = t->image0;
  u32 width = t->mWidth;
  u32 height = t->mHeight;
  u32 format = t->mFormat;
  // The fields hold the size less one, so 0x3F means 64 texels.
  if (width == 0) width = image0 == kUnsetImage0 ? 0 : (image0 & 0x3FF) + 1;
  if (height == 0) height = image0 == kUnsetImage0 ? 0 : ((image0 >> 10) & 0x3FF) + 1;
  if (format == kUnsetFormat) format = (image0 >> 20) & 0xF;

  t->mode0 = with_address(t->mode0, regs.mode0);
  t->mode1 = with_address(t->mode1, regs.mode1);
  t->image0 = with_address(t->image0, regs.image0);
  t->image3 = with_address(t->image3, regs.image3);

  write_bp(t->mode0);
  write_bp(t->mode1);
  write_bp(t->image0);
  write_bp(static_cast<u32>(regs.image1) << 24);
  write_bp(static_cast<u32>(regs.image2) << 24);
  write_bp(t->image3);
  if ((t->flags & GX_TEXOBJ_FLAG_DIRECT) == 0) {
    write_bp((static_cast<u32>(regs.tlut) << 24) | (static_cast<u32>(t->tlut) & 0x3FF));
  }

  // The copies and the dirty bit serve __GXSetDirtyState, which the next draw begin calls while
  // dirtyState is nonzero. write_bp does not set bpSent, so it is set here once for the whole
  // group.
  sGXData.tImage0[map] = t->image0;
  sGXData.tMode0[map] = t->mode0;
  sGXData.dirtyState |= GX_DIRTY_SU_TEX;
  sGXData.bpSent = 1;

  write_sub(doredo::gx::GX_DOREDO_LOAD_TEXOBJ);
  fifo::write_u8(static_cast<u8>(map));
  // The operands carry no tags or lengths, so their order and widths are the format the reader
  // depends on. Only the address is sent; the texels must still be there when they are read.
  fifo::write_u64(reinterpret_cast<uintptr_t>(t->data));
  fifo::write_u32(width);
  fifo::write_u32(height);
  fifo::write_u32(format);
  fifo::write_u32(static_cast<u32>(t->tlut));
  fifo::write_u8(t->flags & GX_TEXOBJ_FLAG_MIPMAP);
  fifo::write_u32(t->texObjId);
  fifo::write_u32(t->texDataVersion);
}

// Without mipmaps maxLod is ignored; with them it is the number of levels to add up, so 0 gives 0.
// An 8x8 GX_TF_CMPR texture with maxLod 4 needs 4 * 32 = 128 bytes, since even the 1x1 level takes
// a whole tile.
u32 GXGetTexBufferSize(u16 width, u16 height, u32 format, GXBool mipmap, u8 maxLod) {
  const Tile tile = tile_of(format);
  const auto level_size = [&tile](u32 w, u32 h) {
    // Rounds up to whole tiles: 10x10 in GX_TF_I8 is 2 tiles across and 3 down, 192 bytes.
    return ((w + tile.width - 1) / tile.width) * ((h + tile.height - 1) / tile.height) * tile.bytes;
  };
  u32 w = width;
  u32 h = height;
  if (!mipmap) {
    return level_size(w, h);
  }
  u32 size = 0;
  for (u32 level = 0; level < maxLod; ++level) {
    size += level_size(w, h);
    if (w == 1 && h == 1) {
      break;
    }
    // A side that has reached 1 stays there while the other goes on halving: 8x2, 4x1, 2x1, 1x1.
    w = w > 1 ? w / 2 : 1;
    h = h > 1 ? h / 2 : 1;
  }
  return size;
}

void GXInvalidateTexAll(void) {}

void GXInitTlutObj(GXTlutObj* obj, const void* data, GXTlutFmt format, u16 entries) {
  std::memset(obj, 0, sizeof(GXTlutObj));
  GXTlutObj_* t = view(obj);
  t->data = data;
  t->format = format;
  t->numEntries = entries;
  if (sNextTlutObjId == 0) {
    Log.fatal("tlutObj ID overflow");
  }
  t->tlutObjId = sNextTlutObjId++;
  t->tlutDataVersion = 1;
  // The format sits in bits 10 and 11; format 2 gives 0x800.
  t->tlut = (static_cast<u32>(format) << 10) & 0xC00;
  t->loadTlut0 = kTlutLoad0;
}

void GXInitTlutObjData(GXTlutObj* obj, const void* data) {
  GXTlutObj_* t = view(obj);
  t->data = data;
  // The identity stays the same, so the raised version is what marks the data as changed, even
  // behind an unchanged pointer.
  ++t->tlutDataVersion;
}

void GXLoadTlut(const GXTlutObj* obj, u32 idx) {
  const GXTlutObj_* t = view(obj);
  // The register pair is bracketed by two flushes, each a resend of the BP mask that also sets
  // bpSent.
  __GXFlushTextureState();
  write_bp(t->loadTlut0);
  // The entry count is stored less one: 256 entries give 255 in bits 10 to 19, with the slot in
  // the low 10 bits.
  write_bp((kTlutLoad1Register << 24) | (((t->numEntries - 1u) & 0x3FF) << 10) | (idx & 0x3FF));
  __GXFlushTextureState();

  write_sub(doredo::gx::GX_DOREDO_LOAD_TLUT);
  fifo::write_u8(static_cast<u8>(idx));
  fifo::write_u64(reinterpret_cast<uintptr_t>(t->data));
  fifo::write_u32(static_cast<u32>(t->format));
  fifo::write_u16(t->numEntries);
  fifo::write_u32(t->tlutObjId);
  fifo::write_u32(t->tlutDataVersion);
}

void GXSetTexCoordScaleManually(GXTexCoordID coord, GXBool enable, u16 ss, u16 ts) {
  const auto c = static_cast<u32>(coord);
  if (!enable) {
    // Only the enable bit changes. The last manual scale stays in the shadow words and nothing is
    // sent.
    sGXData.tcsManEnab = static_cast<u8>(sGXData.tcsManEnab & ~(1u << c));
    return;
  }
  sGXData.tcsManEnab = static_cast<u8>(sGXData.tcsManEnab | (1u << c));
  // Sizes are stored less one in the low 16 bits, which leaves the bias and wrap bits at 16 and 17
  // intact.
  sGXData.suTs0[c] = set_field(sGXData.suTs0[c], 0, 16, ss - 1u);
  sGXData.suTs1[c] = set_field(sGXData.suTs1[c], 0, 16, ts - 1u);
  write_su_scale(c);
}

void GXSetTexCoordCylWrap(GXTexCoordID coord, GXBool sEnable, GXBool tEnable) {
  const auto c = static_cast<u32>(coord);
  sGXData.suTs0[c] = set_field(sGXData.suTs0[c], 17, 1, sEnable ? 1 : 0);
  sGXData.suTs1[c] = set_field(sGXData.suTs1[c], 17, 1, tEnable ? 1 : 0);
  // With manual scaling off, the change waits in the shadow words until something else sends them.
  if ((sGXData.tcsManEnab & (1u << c)) != 0) {
    write_su_scale(c);
  }
}

void GXSetTexCoordBias(GXTexCoordID coord, GXBool sEnable, GXBool tEnable) {
  const auto c = static_cast<u32>(coord);
  sGXData.suTs0[c] = set_field(sGXData.suTs0[c], 16, 1, sEnable ? 1 : 0);
  sGXData.suTs1[c] = set_field(sGXData.suTs1[c], 16, 1, tEnable ? 1 : 0);
  if ((sGXData.tcsManEnab & (1u << c)) != 0) {
    write_su_scale(c);
  }
}

void __GXFlushTextureState(void) { send_bp(sGXData.bpMask); }

}  // extern "C"
