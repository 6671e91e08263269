// The request buffer: drawing calls made while the layer records are appended as commands
// of host-order words and replayed, in order, inside each pass of the frame that replays.
// The buffer is one block of the engine heap; a command that does not fit is refused rather
// than written past its end, and a primitive whose vertices stop fitting is cut back to
// before its gfxBegin so that no replay ever sees half a primitive.
#include <stdarg.h>
#include <string.h>

#include "kx/kx_gfx.h"
#include "kx/kx_log.h"
#include "kx/kx_mem.h"
#include "pelorin/os.h"
#include "pelorin/os_interrupt.h"
#include "pelorin/os_stubs.h"
#include "pelorin/os_interrupt.h"
#include "vask/bridge/hooks.h"

namespace {

// gfxPlayCommands tests a code against this before it indexes kFormat, so adding a higher code
// means raising this and extending the table.
constexpr u32 kLastCode = 126;

// The format of each command code (-1: no command).
constexpr s8 kFormat[kLastCode + 1] = {
    -1, 1,  1,  0,  0,  13, 3,  3,  3,  3,  12, 2,  2,  2,  2,  1,  1,  13, 3,  3,  1,  1,  5,  4,  2,  2,
    2,  2,  15, 3,  3,  3,  3,  2,  2,  1,  11, 11, 2,  19, 1,  1,  1,  3,  1,  2,  3,  3,  6,  1,  1,  1,
    1,  1,  1,  4,  4,  14, 14, 0,  13, 13, 13, 16, 16, 16, 0,  17, 2,  0,  1,  2,  5,  1,  6,  5,  6,  5,
    2,  2,  20, 1,  10, 5,  10, 3,  3,  1,  1,  3,  3,  18, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 4};

// Gives the number of argument words after the code word. 1 to 10 are that many integers, 11 to 14
// are one to four floats, and the rest are fixed mixes: 19 is three integers and a 12-float
// matrix, 15 words. Recorder and replay both size commands with this, so it must agree with what
// gfxRecordCommand writes, or the replay loses its place.
u32 format_words(u32 format) {
  if (format >= 1 && format <= 10) return format;
  if (format >= 11 && format <= 14) return format - 10;
  switch (format) {
    case 15: return 3;
    case 16: return 12;
    case 17: return 13;
    case 18: return 26;
    case 19: return 15;
    case 20: return 2;
    default: return 0;
  }
}

// The position of the open primitive's gfxBegin, and whether the rest of a primitive that
// stopped fitting is being dropped.
u32* s_openBegin = nullptr;
bool s_dropping = false;
// Stays set until the next reset, so that it can be asked for after recording; s_overflowLogged
// limits the message to one per reset.
bool s_overflowed = false;
bool s_overflowLogged = false;

u32 word_of(f32 v) {
  u32 w;
  memcpy(&w, &v, 4);
  return w;
}
f32 float_of(u32 w) {
  f32 v;
  memcpy(&v, &w, 4);
  return v;
}

// A command argument is one 32-bit word, so a recorded address has to lie below 4 GB. A higher one
// is reported to pc_ptr32_fail.
u32 pointer_word(const void* p) {
  const uintptr_t v = reinterpret_cast<uintptr_t>(p);
  if (v > 0xFFFFFFFFu) pc_ptr32_fail(v, "src/game/kx_gfx_record", __LINE__);
  return u32(v);
}
template <typename T>
T* pointer_of(u32 w) {
  return reinterpret_cast<T*>(uintptr_t(w));
}

// A null matrix is recorded as zeros, so the command keeps the length its format promises.
void copy_matrix(u32* dst, const void* m, u32 floats) {
  if (m != nullptr) memcpy(dst, m, floats * 4);
  else memset(dst, 0, floats * 4);
}

void refuse(u32 code) {
  KXgfxState* st = kxgfxState;
  s_overflowed = true;
  if (!s_overflowLogged) {
    s_overflowLogged = true;
    OSReport("[gfx] request buffer full (%u bytes): drawing refused from command %u on, this frame\n",
             st->requestBufferSize, code);
  }
  // Going back to the gfxBegin also discards any state commands recorded since then. s_dropping
  // then swallows what follows, up to the gfxEnd. Outside a primitive just the one command is
  // lost.
  if (s_openBegin != nullptr && code != 3) {
    st->requestBufferPos = s_openBegin;
    s_openBegin = nullptr;
    s_dropping = true;
  }
}

}  // namespace

extern "C" {

void gfxAllocRequestBuffer(u32 size) {
  KXgfxState* st = kxgfxState;
  if (st->requestBuffer != nullptr) {
    KXlogWrite("KXgfx: request buffer already alloced\n");
    return;
  }
  const u16 handle = KXmemAlloc(size, 32);
  void* block = handle != 0 ? KXmemLock(handle) : nullptr;
  if (block == nullptr) {
    // Allocation and lock can fail separately, and a handle whose lock failed is given back. The
    // state is filled in after both have succeeded, so on failure requestBuffer stays null and
    // gfxRecordCommand refuses every command.
    if (handle != 0) KXmemFree(handle);
    KXlogWrite("KXgfx: can't alloc request buffer\n");
    return;
  }
  st->requestBufferHandle = handle;
  st->requestBuffer = static_cast<u32*>(block);
  st->requestBufferPos = st->requestBuffer;
  st->requestBufferSize = size;
  s_openBegin = nullptr;
  s_dropping = s_overflowed = s_overflowLogged = false;
  KXlogWrite("KXgfx: alloced request buffer of %d bytes at %08X\n", int(size), pointer_word(block));
}

void gfxResetRequests(void) {
  KXgfxState* st = kxgfxState;
  // Old words are left in place, since replay stops at requestBufferPos. Playing doesn't empty the
  // buffer, so without this call new commands would be added behind the old ones.
  st->requestBufferPos = st->requestBuffer;
  s_openBegin = nullptr;
  s_dropping = false;
  s_overflowed = false;
  s_overflowLogged = false;
}

u8 gfxRequestsOverflowed(void) { return s_overflowed ? 1 : 0; }

// Returns 1 if the command was appended and 0 if it was refused. The arguments must match the
// format in number and type: integers as u32, floats as double, matrices as pointers. The compiler
// can't check this, hence the explicit casts at the calls.
s32 gfxRecordCommand(u32 code, u32 format, ...) {
  KXgfxState* st = kxgfxState;
  if (st->requestBuffer == nullptr) return 0;
  // The gfxEnd that stops the dropping isn't recorded either, because its gfxBegin was taken back.
  if (s_dropping) {
    if (code == 3) s_dropping = false;
    return 0;
  }
  const u32 words = 1 + format_words(format);
  // Room is counted in whole words: a 1024-byte buffer holds 256, so with 250 used there are 6
  // left.
  const u32 room = st->requestBufferSize / 4 - u32(st->requestBufferPos - st->requestBuffer);
  // A gfxEnd always keeps the room it needs, so a primitive that fits can be closed.
  const u32 reserve = (s_openBegin != nullptr && code != 3) ? 1 : 0;
  // While a primitive is open, gfxVtxPos needs its 4 words and 1 to spare, so it is refused with 4
  // left and accepted with 5.
  if (words + reserve > room) {
    refuse(code);
    return 0;
  }
  u32* p = st->requestBufferPos;
  // This is the address of the code word itself, so going back to it removes the gfxBegin too.
  if (code == 2) s_openBegin = p;
  if (code == 3) s_openBegin = nullptr;
  *p++ = code;
  va_list args;
  va_start(args, format);
  if (format >= 1 && format <= 10) {
    for (u32 i = 0; i < format; ++i) *p++ = va_arg(args, u32);
  } else if (format >= 11 && format <= 14) {
    for (u32 i = 0; i < format - 10; ++i) *p++ = word_of(f32(va_arg(args, double)));
  } else if (format == 15) {
    *p++ = va_arg(args, u32);
    *p++ = word_of(f32(va_arg(args, double)));
    *p++ = word_of(f32(va_arg(args, double)));
  } else if (format == 16) {
    copy_matrix(p, va_arg(args, const void*), 12);
    p += 12;
  } else if (format == 17) {
    *p++ = va_arg(args, u32);
    copy_matrix(p, va_arg(args, const void*), 12);
    p += 12;
  } else if (format == 18) {
    *p++ = va_arg(args, u32);
    copy_matrix(p, va_arg(args, const void*), 6);
    // Six floats are supplied but the command sets aside 24 words for them. The padding puts the
    // last integer at a[25], where the replay of code 91 reads it.
    memset(p + 6, 0, 18 * 4);
    p += 24;
    *p++ = va_arg(args, u32);
  } else if (format == 19) {
    for (u32 i = 0; i < 3; ++i) *p++ = va_arg(args, u32);
    copy_matrix(p, va_arg(args, const void*), 12);
    p += 12;
  } else if (format == 20) {
    *p++ = va_arg(args, u32);
    *p++ = va_arg(args, u32);
  }
  va_end(args);
  st->requestBufferPos = p;
  return 1;
}

// Runs one command and returns the address of the next. It goes through the same public calls that
// record, so recordMode must not be 1 here, or the command would be appended again instead of
// carried out.
const u32* gfxPlayCommands(const u32* command) {
  const u32 code = command[0];
  // An unknown code has no known length, so just its own word is stepped over.
  if (code > kLastCode || kFormat[code] < 0) return command + 1;
  const u32* a = command + 1;
  // The length comes from the table and not from the case, so a command is stepped over whole even
  // when its case does nothing, as code 126 does without a hook.
  const u32* next = a + format_words(u32(kFormat[code]));
  auto f = [a](u32 i) { return float_of(a[i]); };
  auto m = [](const u32* w) { return reinterpret_cast<const f32(*)[4]>(w); };
  switch (code) {
    case 1: gfxSetPrimitive(u8(a[0])); break;
    case 2: gfxBegin(u16(a[0])); break;
    case 3: gfxEnd(); break;
    case 4: fn_800D30AC(); break;
    case 5: gfxVtxPos(f(0), f(1), f(2)); break;
    case 6: gfxVtxPos3u16(u16(a[0]), u16(a[1]), u16(a[2])); break;
    case 7: gfxVtxPos3s16(s16(a[0]), s16(a[1]), s16(a[2])); break;
    case 8: gfxVtxPos3u8(u8(a[0]), u8(a[1]), u8(a[2])); break;
    case 9: gfxVtxPos3s8(s8(a[0]), s8(a[1]), s8(a[2])); break;
    case 10: gfxVtxPos2f32(f(0), f(1)); break;
    case 11: gfxVtxPos2u16(u16(a[0]), u16(a[1])); break;
    case 12: gfxVtxPos2s16(s16(a[0]), s16(a[1])); break;
    case 13: gfxVtxPos2u8(u8(a[0]), u8(a[1])); break;
    case 14: gfxVtxPos2s8(s8(a[0]), s8(a[1])); break;
    case 15: gfxVtxPos1x16(u16(a[0])); break;
    case 16: gfxVtxPos1x8(u8(a[0])); break;
    case 17: gfxVtxNormal3f32(f(0), f(1), f(2)); break;
    case 18: gfxVtxNormal3s16(s16(a[0]), s16(a[1]), s16(a[2])); break;
    case 19: gfxVtxNormal3s8(s8(a[0]), s8(a[1]), s8(a[2])); break;
    case 20: gfxVtxNormal1x16(u16(a[0])); break;
    case 21: gfxVtxNormal1x8(u8(a[0])); break;
    case 22: gfxVtxColor4u8(u8(a[0]), u8(a[1]), u8(a[2]), u8(a[3]), u8(a[4])); break;
    case 23: gfxVtxColor(u8(a[0]), u8(a[1]), u8(a[2]), u8(a[3])); break;
    case 24: gfxVtxColor1u32(u8(a[0]), a[1]); break;
    case 25: gfxVtxColor1u16(u8(a[0]), u16(a[1])); break;
    case 26: gfxVtxColor1x16(u8(a[0]), u16(a[1])); break;
    case 27: gfxVtxColor1x8(u8(a[0]), u8(a[1])); break;
    case 28: gfxVtxTexCoord(u8(a[0]), f(1), f(2)); break;
    case 29: gfxVtxTexCoord2u16(u8(a[0]), u16(a[1]), u16(a[2])); break;
    case 30: gfxVtxTexCoord2s16(u8(a[0]), s16(a[1]), s16(a[2])); break;
    case 31: gfxVtxTexCoord2u8(u8(a[0]), u8(a[1]), u8(a[2])); break;
    // Both values are cut to s8 and widened again, so 0xFB becomes -5 before the s16 call gets it.
    case 32: gfxVtxTexCoord2s16(u8(a[0]), s16(s8(a[1])), s16(s8(a[2]))); break;
    case 33: gfxVtxTexCoord1x16(u8(a[0]), u16(a[1])); break;
    case 34: gfxVtxTexCoord1x8(u8(a[0]), u8(a[1])); break;
    case 35: gfxVtxMtxIdx(u8(a[0])); break;
    case 36: gfxSetLineWidth(f(0)); break;
    case 37: gfxSetPointSize(f(0)); break;
    // This command, like those for display lists and descriptors, holds an address and not a copy,
    // so the object must still exist each time the buffer is played. Matrices are stored by value.
    case 38: gfxLoadTexture(a[0], pointer_of<void>(a[1])); break;
    case 39: gfxLoadTexMatrix(u8(a[0]), u8(a[1]), u8(a[2]), m(a + 3)); break;
    case 40: gfxSetFlags(a[0]); break;
    case 41: gfxClearFlags(a[0]); break;
    case 42: KXgfxDLDraw(pointer_of<KXgfxDLCapture>(a[0])); break;
    case 43: gfxSetBlendMode(u8(a[0]), u8(a[1]), u8(a[2])); break;
    case 44: gfxSetBlendModeRaw(u8(a[0])); break;
    case 45: gfxSetDstAlpha(u8(a[0]), u8(a[1])); break;
    case 46: gfxSetUpdates(u8(a[0]), u8(a[1]), u8(a[2])); break;
    case 47: gfxSetZMode(u8(a[0]), u8(a[1]), u8(a[2])); break;
    case 48: gfxSetAlphaCompare(u8(a[0]), u8(a[1]), u8(a[2]), u8(a[3]), u8(a[4]), u8(a[5])); break;
    case 49: gfxSetDither(u8(a[0])); break;
    case 50: gfxSetCullMode(u8(a[0])); break;
    case 51: gfxSetClipMode(u8(a[0])); break;
    case 52: gfxSetCoPlanar(u8(a[0])); break;
    case 53: fn_800D9ED8(u8(a[0])); break;
    case 54: fn_800D9E4C(u8(a[0])); break;
    case 55: gfxSetScissor(u16(a[0]), u16(a[1]), u16(a[2]), u16(a[3])); break;
    case 56: gfxSetViewport(u16(a[0]), u16(a[1]), u16(a[2]), u16(a[3])); break;
    case 57: gfxSetPerspective(f(0), f(1), f(2), f(3)); break;
    case 58: gfxSetOrtho(f(0), f(1), f(2), f(3)); break;
    case 59: gfxLoadIdentity(); break;
    case 60: gfxRotateXYZ(f(0), f(1), f(2)); break;
    case 61: gfxTranslateMatrix(f(0), f(1), f(2)); break;
    case 62: gfxScaleMatrix(f(0), f(1), f(2)); break;
    case 63: gfxPushLoadMatrix(m(a)); break;
    case 64: gfxMultMatrix(m(a)); break;
    case 65: gfxPushMultMatrix(m(a)); break;
    case 66: gfxPopMatrix(); break;
    case 67: gfxSetMatrix(a[0], m(a + 1)); break;
    // The result is written through the recorded address at replay, so the target must still be
    // there then.
    case 68: gfxGetMatrix(a[0], pointer_of<f32[4]>(a[1])); break;
    case 69: gfxFlushMatrix(); break;
    case 70: gfxSetVtxDesc(pointer_of<KXVtxDesc>(a[0])); break;
    case 71: gfxSetVtxDescRaw(pointer_of<KXVtxDesc>(a[0]), a[1]); break;
    case 72: gfxSetTevStage(u8(a[0]), u8(a[1]), u8(a[2]), u8(a[3]), u8(a[4])); break;
    case 73: fn_800DC1D4(u8(a[0])); break;
    case 74: fn_800DC14C(u8(a[0]), u8(a[1]), u8(a[2]), u8(a[3]), u8(a[4]), u8(a[5])); break;
    case 75: fn_800DC0D4(u8(a[0]), u8(a[1]), u8(a[2]), u8(a[3]), u8(a[4])); break;
    case 76: fn_800DC04C(u8(a[0]), u8(a[1]), u8(a[2]), u8(a[3]), u8(a[4]), u8(a[5])); break;
    case 77: fn_800DBFD4(u8(a[0]), u8(a[1]), u8(a[2]), u8(a[3]), u8(a[4])); break;
    case 78: fn_800DBF78(u8(a[0]), a[1]); break;
    case 79: fn_800DBF1C(u8(a[0]), a[1]); break;
    // The colour travels as one word with red in the top byte: 0x11223344 gives 0x11, 0x22, 0x33
    // and 0x44.
    case 80: {
      const GXColor c = {u8(a[1] >> 24), u8(a[1] >> 16), u8(a[1] >> 8), u8(a[1])};
      fn_800DBEB4(u8(a[0]), c);
      break;
    }
    case 81: fn_800DBE5C(u8(a[0])); break;
    case 82:
      fn_800DBD70(u8(a[0]), u8(a[1]), u8(a[2]), u8(a[3]), u8(a[4]), u8(a[5]), u8(a[6]), u8(a[7]), u8(a[8]), u8(a[9]));
      break;
    case 83: fn_800DBCE4(u8(a[0]), u8(a[1]), u8(a[2]), u8(a[3]), u8(a[4])); break;
    case 84:
      fn_800DBBFC(u8(a[0]), u8(a[1]), u16(a[2]), u16(a[3]), u16(a[4]), u16(a[5]), u8(a[6]), u8(a[7]), u8(a[8]),
                  u8(a[9]));
      break;
    case 85: fn_800DBB84(u8(a[0]), u8(a[1]), u8(a[2])); break;
    case 86: fn_800DBB0C(u8(a[0]), u8(a[1]), u8(a[2])); break;
    case 87: fn_800DBAA4(u8(a[0])); break;
    case 88: fn_800DBA54(u8(a[0])); break;
    case 89: fn_800DB9F0(u8(a[0]), u8(a[1]), u8(a[2])); break;
    case 90: fn_800DB988(u8(a[0]), u8(a[1]), u8(a[2])); break;
    case 91: fn_800DB900(u8(a[0]), reinterpret_cast<const f32(*)[3]>(a + 1), s8(a[25])); break;
    case 126:
      if (VaskHook_2DPiece != nullptr) VaskHook_2DPiece(a[0], a[1], a[2], a[3]);
      break;
    default: break;
  }
  return next;
}

// Leaves requestBufferPos where it is, so the same commands can be played again in the next pass.
void gfxPlayAll(void) {
  const u32* p = kxgfxState->requestBuffer;
  if (p == nullptr) return;
  while (p < kxgfxState->requestBufferPos) p = gfxPlayCommands(p);
}

}  // extern "C"
