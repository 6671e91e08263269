// Engine textures. The handle keeps console-sized GX object areas; the host's GX objects
// are larger and live in a side table keyed by the handle, so two live handles never share
// objects and a handle's objects are always built from its own fields.
#include <stdio.h>
#include "kx/data_decl.h"
#include <stdlib.h>
#include <string.h>

#include <unordered_map>

#include "kx/kx_gfx.h"
#include "kx/kx_gfx_tables.h"
#include "kx/kx_log.h"
#include "kx/kx_mem.h"
#include "kx/kx_texture.h"
#include "kx_gfx_internal.h"
#include "kx_texture_formats.h"
#include "pelorin/gx.h"
#include "pelorin/os.h"
#include "pelorin/os_interrupt.h"
#include "pelorin/os_stubs.h"
#include "pelorin/os_interrupt.h"
#include "vask/bridge/video.h"

// KXtextureLoad swaps and relocates headers of this layout in place, so field sizes and order must
// not move.
static_assert(sizeof(KXtextureHandle) == 128, "texture handle");

extern "C" {
// The handle pool: its base, its slot count and the memory handle behind it, set together by
// KXtextureInit.
KXtextureHandle* lbl_8047ABF4 = nullptr;
u32 lbl_8047ABF8 = 0;
u16 lbl_8047ABF0 = 0;
}

namespace {

// Pointers to entries survive later insertions, as unordered_map keeps its elements in place, but
// end when the entry is erased by a create, load or free of the same handle.
std::unordered_map<const KXtextureHandle*, PcKxTextureObjs>& side_table() {
  static std::unordered_map<const KXtextureHandle*, PcKxTextureObjs> table;
  return table;
}

// Handles store addresses in 32 bits, so a host pointer above 4 GB is reported with its line
// before the narrowing.
u32 address_word(const void* p, int line) {
  const uintptr_t v = reinterpret_cast<uintptr_t>(p);
  if (v > 0xFFFFFFFFu) pc_ptr32_fail(v, "src/game/kx_texture", line);
  return u32(v);
}

void* at(u32 word) { return reinterpret_cast<void*>(uintptr_t(word)); }

using kxtexture::Format;
using kxtexture::format_of;
using kxtexture::kTag;
using kxtexture::swap16;
using kxtexture::swap32;

GXTlutFmt tlut_format(u32 code) {
  switch (code) {
    case 1: return GX_TL_IA8;
    case 3: return GX_TL_RGB5A3;
    default: return GX_TL_RGB565;
  }
}

// Rebuilds the GX objects from the handle's fields, as a colour-index texture with its palette
// when the format has palette entries and as a direct one otherwise. The handle's own GX area
// receives just the tag, which tells KXtextureLoad that the fields are already swapped and
// relocated.
void build_objects(KXtextureHandle* h) {
  PcKxTextureObjs& o = side_table()[h];
  memset(&o, 0, sizeof o);
  const Format* f = format_of(h->format);
  const s32 gx = f != nullptr ? f->gx : -1;
  const GXBool mip = h->mipLevels > 1 ? GX_TRUE : GX_FALSE;
  if (f != nullptr && f->entries != 0) {
    GXInitTexObjCI(&o.texObj, at(h->mipData[0]), h->width, h->height, GXCITexFmt(gx), GX_CLAMP, GX_CLAMP, mip, 0);
    GXInitTlutObj(&o.tlutObj, at(h->tlutData), tlut_format(h->tlutFormat), f->entries);
  } else {
    GXInitTexObj(&o.texObj, at(h->mipData[0]), h->width, h->height, GXTexFmt(gx), GX_CLAMP, GX_CLAMP, mip);
  }
  u32 tag[2] = {kTag, 0};
  memcpy(h->gxTexObj, tag, sizeof tag);
  h->dirty = 1;
}

// Copies level 0 between the 4 x 4 tile layout and plain rows of a 16-bit texture.
void convert_tiles(KXtextureHandle* h, bool toRows) {
  if (h == nullptr || h->format != 68 || h->mipData[0] == 0) return;
  const u32 w = h->width, ht = h->height;
  // The pixel count must stay below 65536, so 256 x 256 is refused and 256 x 252 passes. Both
  // sides must hold whole tiles, or the index arithmetic below would run outside the image.
  if (w * ht >= 65536 || w % 4 != 0 || ht % 4 != 0) return;
  const u32 bytes = w * ht * 2;
  const u16 temp = KXmemAlloc(bytes, 32);
  u8* tmp = temp != 0 ? static_cast<u8*>(KXmemLock(temp)) : nullptr;
  if (tmp == nullptr) {
    if (temp != 0) KXmemFree(temp);
    return;
  }
  h->refCount += 1;
  u8* pixels = static_cast<u8*>(at(h->mipData[0]));
  const u32 tilesPerRow = w / 4;
  for (u32 i = 0; i < w * ht; ++i) {
    // i counts pixels in tile order, 16 to a tile. With w = 8, i = 21 is tile 1, row 1, column 1
    // of that tile, so row 1 and column 5 of the image, and linear is 13.
    const u32 t = i / 16, r = (i / 4) % 4, c = i % 4;
    const u32 row = 4 * (t / tilesPerRow) + r, col = 4 * (t % tilesPerRow) + c;
    const u32 linear = row * w + col;
    if (toRows) memcpy(tmp + linear * 2, pixels + i * 2, 2);
    else memcpy(tmp + i * 2, pixels + linear * 2, 2);
  }
  // The reordering goes through the temporary block because writing in place would overwrite
  // pixels not yet read.
  memcpy(pixels, tmp, bytes);
  DCFlushRange(pixels, bytes);
  GXInvalidateTexAll();
  fn_800E24B0(temp);
  KXmemFree(temp);
  h->refCount -= 1;
}

}  // namespace

extern "C" {

void KXtextureInit(u32 count) {
  lbl_8047ABF0 = _toolentryAlloc(count * sizeof(KXtextureHandle));
  lbl_8047ABF4 = lbl_8047ABF0 != 0 ? static_cast<KXtextureHandle*>(KXmemLock(lbl_8047ABF0)) : nullptr;
  // A failed allocation or lock leaves the count at 0, so KXtextureCreate finds no slot and
  // returns null.
  lbl_8047ABF8 = lbl_8047ABF4 != nullptr ? count : 0;
  for (u32 i = 0; i < lbl_8047ABF8; ++i) lbl_8047ABF4[i].inUse = 0;
}

u8 KXtextureHasPalette(const KXtextureHandle* handle) {
  const Format* f = handle != nullptr ? format_of(handle->format) : nullptr;
  return f != nullptr && f->entries != 0 ? 1 : 0;
}

// Builds the objects on first request for a handle that has no entry yet, so a non-null handle
// gets a result even if it came from neither create nor load.
PcKxTextureObjs* pc_kx_texture_objs(KXtextureHandle* handle) {
  if (handle == nullptr) return nullptr;
  auto& table = side_table();
  auto it = table.find(handle);
  if (it == table.end()) {
    build_objects(handle);
    it = table.find(handle);
  }
  return &it->second;
}

KXtextureHandle* KXtextureCreate(s32 width, s32 height, s32 format, s32 tlutFormat, u8 mipLevels) {
  if (width == 0) {
    // Zero for both sizes asks for a texture the size of the current frame buffer; the range check
    // below still applies to it.
    if (height != 0) return nullptr;
    width = kxgfx::current_mode().fbWidth;
    height = kxgfx::current_mode().efbHeight;
  }
  if (width < 4 || width > 1024 || height < 4 || height > 1024) return nullptr;
  const Format* f = format_of(format);
  if (f == nullptr) {
    KXlogWrite(KXlogGameText(kx_gamedata_gfx_texts.textureBadFormat, "KXtexture: format %d unknown (%d x %d)\n"),
               int(format), int(width), int(height));
    return nullptr;
  }
  // Rounds up to the format's alignment: with an align of 8, a width of 100 becomes 104.
  const s32 w = (width + f->align - 1) / f->align * f->align;
  const s32 h = (height + f->align - 1) / f->align * f->align;
  if (w != width || h != height)
    KXlogWrite(KXlogGameText(kx_gamedata_gfx_texts.textureResized, "KXtexture: %d x %d aligned to %d x %d\n"),
               int(width), int(height), int(w), int(h));
  // Counts the levels that can follow the base. For 64 x 64 the loop passes 64, 32, 16 and 8 and
  // stops at 4. The limit of 7 plus the base fills the 8 entries of mipData.
  u32 possible = 0;
  if (w >= 5 && h >= 5) {
    s32 cw = w, ch = h;
    while (possible < 7) {
      possible += 1;
      if (cw < 10 || ch < 10) break;
      cw /= 2;
      ch /= 2;
    }
  }
  KXtextureHandle* t = nullptr;
  for (u32 i = 0; i < lbl_8047ABF8; ++i)
    if (lbl_8047ABF4[i].inUse == 0) {
      t = &lbl_8047ABF4[i];
      break;
    }
  // The slot is not marked in use until the memory is allocated and locked, so the failure returns
  // in between leave it free.
  if (t == nullptr) return nullptr;
  if (f->entries != 0 && (tlutFormat < 1 || tlutFormat > 3)) return nullptr;
  const u32 used = mipLevels < possible ? mipLevels : possible;
  u32 level[8] = {};
  level[0] = u32(w) * u32(h) * f->bits / 8;
  u32 total = (level[0] + 31) & ~31u;
  for (u32 l = 1; l <= used; ++l) {
    level[l] = level[l - 1] / 2;
    total += (level[l] + 31) & ~31u;
  }
  const u32 pixelBytes = total;
  // A palette entry takes two bytes, and the palette shares the block with the pixels, so one free
  // releases both.
  total += f->entries * 2;
  const u16 mem = KXmemAlloc(total, 32);
  if (mem == 0) return nullptr;
  u8* block = static_cast<u8*>(KXmemLock(mem));
  if (block == nullptr) {
    KXmemFree(mem);
    return nullptr;
  }
  memset(t, 0, sizeof *t);
  t->inUse = 1;
  t->width = u16(w);
  t->height = u16(h);
  t->bitsPerPixel = f->bits;
  // The argument counts levels after the base, while the field includes the base: asking for 2 on
  // a 64 x 64 texture stores 3, and KXtextureGetMiplevels gives back 2.
  t->mipLevels = u8(used + 1);
  t->format = format;
  t->tlutFormat = u32(tlutFormat);
  t->minFilter = 2;
  t->magFilter = 2;
  t->mipFilter = used > 0 ? 2 : 0;
  t->memHandle = mem;
  t->totalSize = total;
  t->mipData[0] = address_word(block, __LINE__);
  for (u32 l = 1; l <= used; ++l) t->mipData[l] = t->mipData[l - 1] + level[l - 1];
  (void)pixelBytes;
  u32 end = t->mipData[used] + level[used];
  t->tlutData = f->entries != 0 ? end : 0;
  // A pool slot has the same address for each texture it holds, so what the table kept under that
  // key is dropped first.
  side_table().erase(t);
  build_objects(t);
  return t;
}

// Turns a texture header in loaded data into a usable handle in place: swaps its byte order,
// changes offsets from the header into addresses and builds the GX objects. The pixels stay where
// they are, so the loaded block must outlive the handle.
KXtextureHandle* KXtextureLoad(KXtextureHandle* header) {
  if (header == nullptr) return nullptr;
  u32 tag;
  memcpy(&tag, header->gxTexObj, 4);
  // The tag marks a header that has been through here before. Swapping it again would scramble the
  // fields, and adding the base again would move the addresses.
  if (tag != kTag) {
    KXtextureHandle& h = *header;
    h.width = swap16(h.width);
    h.height = swap16(h.height);
    // Walks seven consecutive 32-bit fields starting at format, so it depends on their order in
    // the struct.
    u32* words = reinterpret_cast<u32*>(&h.format);
    for (u32 i = 0; i < 7; ++i) words[i] = swap32(words[i]);
    h.memHandle = swap16(h.memHandle);
    for (u32& m : h.mipData) m = swap32(m);
    h.tlutData = swap32(h.tlutData);
    h.totalSize = swap32(h.totalSize);
    h.refCount = swap16(h.refCount);
    h.unk52 = swap16(h.unk52);
    memset(h.gxTexObj, 0, 4);
    const u32 base = address_word(header, __LINE__);
    const u32 levels = h.mipLevels < 8 ? h.mipLevels : 8;
    for (u32 l = 0; l < 8; ++l) {
      if (l < levels) {
        // Added in 64 bits so that a sum past 4 GB shows up instead of wrapping to a low address.
        const u64 a = u64(base) + h.mipData[l];
        if (a > 0xFFFFFFFFu) pc_ptr32_fail(uintptr_t(a), "src/game/kx_texture", __LINE__);
        h.mipData[l] = u32(a);
      } else {
        h.mipData[l] = 0;
      }
    }
    // Zero means no palette and must stay zero; adding the base would make it point at the header.
    if (h.tlutData != 0) {
      const u64 a = u64(base) + h.tlutData;
      if (a > 0xFFFFFFFFu) pc_ptr32_fail(uintptr_t(a), "src/game/kx_texture", __LINE__);
      h.tlutData = u32(a);
    }
    const Format* f = format_of(h.format);
    h.bitsPerPixel = f != nullptr ? f->bits : h.bitsPerPixel;
  }
  side_table().erase(header);
  build_objects(header);
  // The memory belongs to whoever loaded it. With a zero memory handle KXtextureFree returns
  // early, until fn_800EFD14 attaches one.
  header->memHandle = 0;
  return header;
}

// Hands a memory block over to a texture, typically a loaded one, so that KXtextureFree will
// release it. A handle already in use keeps the block it has.
void fn_800EFD14(KXtextureHandle* handle, u16 memHandle) {
  if (handle == nullptr || handle->inUse != 0) return;
  handle->inUse = 1;
  handle->memHandle = memHandle;
}

void KXtextureFree(KXtextureHandle* handle) {
  if (handle == nullptr || handle->inUse == 0 || handle->memHandle == 0) return;
  handle->inUse = 0;
  // Needs the image address, so it comes before the block behind it is released.
  GXDestroyCopyTex(at(handle->mipData[0]));
  fn_800E24B0(handle->memHandle);
  KXmemFree(handle->memHandle);
  handle->memHandle = 0;
  side_table().erase(handle);
}

// Pair with KXtextureUnlockImage. A level the texture does not have gives null, since its address
// is 0, but the count still goes up.
void* KXtextureLockImage(KXtextureHandle* handle, u8 level) {
  if (handle == nullptr || level > 7) return nullptr;
  handle->refCount += 1;
  return at(handle->mipData[level]);
}

// Makes pixels written by the CPU visible to GX: the flush comes first, so that textures fetched
// after the invalidation see the new data. It covers totalSize from level 0, whichever level was
// locked. An unlock without a lock leaves the count at 0.
void KXtextureUnlockImage(KXtextureHandle* handle) {
  if (handle == nullptr) return;
  DCFlushRange(at(handle->mipData[0]), handle->totalSize);
  GXInvalidateTexAll();
  GXInitTexObjData(&pc_kx_texture_objs(handle)->texObj, at(handle->mipData[0]));
  if (handle->refCount != 0) handle->refCount -= 1;
}

// Like KXtextureSetWrap, records the setting and raises dirty without touching the GX object. The
// handle must not be null.
void KXtextureSetFilter(KXtextureHandle* handle, u32 minFilter, u32 magFilter, u32 mipFilter) {
  handle->minFilter = minFilter;
  handle->magFilter = magFilter;
  handle->mipFilter = mipFilter;
  handle->dirty = 1;
}

void KXtextureSetWrap(KXtextureHandle* handle, u32 wrapS, u32 wrapT) {
  handle->wrapS = wrapS;
  handle->wrapT = wrapT;
  handle->dirty = 1;
}

u16 KXtextureGetXsize(const KXtextureHandle* handle) { return handle->width; }
u16 KXtextureGetYsize(const KXtextureHandle* handle) { return handle->height; }
s32 KXtextureGetFormat(const KXtextureHandle* handle) { return handle->format; }
u32 KXtextureGetTlutFormat(const KXtextureHandle* handle) { return handle->tlutFormat; }
u32 KXtextureGetMiplevels(const KXtextureHandle* handle) { return u32(handle->mipLevels) - 1; }

s32 KXtextureGetGXformat(const KXtextureHandle* handle, u8 forDrawing) {
  // Format 160 has two GX formats: I8 when the texture is drawn and A8 when KXtextureConvertFromHW
  // copies into it.
  if (handle->format == 160) return forDrawing != 0 ? GX_TF_I8 : GX_TF_A8;
  const Format* f = format_of(handle->format);
  return f != nullptr ? f->gx : -1;
}

// Copies the top left of the frame buffer into the texture, optionally clearing the source, and
// returns 0 for a null handle or a format outside the list.
u8 KXtextureConvertFromHW(KXtextureHandle* handle, u8 clear) {
  if (handle == nullptr) return 0;
  const s32 fmt = handle->format;
  if (!((fmt >= 64 && fmt <= 69) || fmt == 144 || fmt == 160)) return 0;
  const GXTexFmt gx = GXTexFmt(KXtextureGetGXformat(handle, 0));
  const GXRenderModeObj& vm = kxgfx::current_mode();
  // A texture larger than the current mode is filled just as far as the frame buffer reaches; a
  // mode size of 0 sets no limit.
  const u16 w = vm.fbWidth != 0 && handle->width > vm.fbWidth ? vm.fbWidth : handle->width;
  const u16 h = vm.efbHeight != 0 && handle->height > vm.efbHeight ? vm.efbHeight : handle->height;
  // -2 means the environment has not been read yet and -1 that logging is off.
  // VASK_COPY_LOG=100-200 logs copies in frames 100 to 200 inclusive; the variable is read once.
  static int s_first = -2, s_last = -2;
  if (s_first == -2) {
    unsigned a = 0, b = 0;
    const char* range = getenv("VASK_COPY_LOG");
    if (range != nullptr && sscanf(range, "%u-%u", &a, &b) == 2) {
      s_first = int(a);
      s_last = int(b);
    } else {
      s_first = s_last = -1;
    }
  }
  if (s_first >= 0 && pc_vi_heartbeat >= u32(s_first) && pc_vi_heartbeat <= u32(s_last))
    OSReport("[kxcopy] frame %u tex %p image %p fmt 0x%X %dx%d clear %d caller %p\n", unsigned(pc_vi_heartbeat),
             static_cast<void*>(handle), at(handle->mipData[0]), unsigned(gx), int(w), int(h), int(clear),
             __builtin_return_address(0));
  handle->refCount += 1;
  GXSetTexCopySrc(0, 0, w, h);
  GXSetTexCopyDst(w, h, gx, handle->mipLevels > 1 ? GX_TRUE : GX_FALSE);
  // Set before the copy because a clearing copy resets depth only while depth writes are on. The
  // mode is not restored, so later drawing must set its own.
  GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
  GXCopyTex(at(handle->mipData[0]), clear != 0 ? GX_TRUE : GX_FALSE);
  GXPixModeSync();
  GXInvalidateTexAll();
  DCFlushRange(at(handle->mipData[0]), handle->totalSize);
  GXInvalidateTexAll();
  handle->refCount -= 1;
  return 1;
}

void fn_800EF098(KXtextureHandle* handle) { convert_tiles(handle, true); }
void KXtextureConvertToHW(KXtextureHandle* handle) { convert_tiles(handle, false); }

}  // extern "C"

// Zero-initialised on the console: room modules may import these.
VASK_DATA_ZERO(lbl_8047ABF0, 0x8047ABF0);
VASK_DATA_ZERO(lbl_8047ABF8, 0x8047ABF8);
