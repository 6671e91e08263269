// Shift-JIS to game characters. A lead byte takes the next byte with it; a lead byte just
// before the terminator or a trail byte the tables do not cover gives the "no mapping"
// character, and the terminator is never stepped over.
#include "link/sjis.h"

namespace {

constexpr u16 kNoMapping = 0x30FB;

bool is_lead(u8 b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

u16 pair(u8 lead, u8 trail) {
  if (trail < 0x40 || trail > 0xF7) return kNoMapping;
  return lead <= 0x9F ? sMirtoSjisToKx81[lead - 0x81][trail - 0x40] : sMirtoSjisToKxE0[lead - 0xE0][trail - 0x40];
}

}  // namespace

extern "C" s32 SJIStoKXchar(void* destination, const char* source) {
  if (source == nullptr) return 0;
  const u8* in = reinterpret_cast<const u8*>(source);
  u8* out = static_cast<u8*>(destination);
  s32 used = 0;
  for (;;) {
    const u8 b = in[used];
    u16 unit;
    if (b == 0) {
      break;
    } else if (is_lead(b)) {
      const u8 trail = in[used + 1];
      if (trail == 0) {
        unit = kNoMapping;
        used += 1;
      } else {
        unit = pair(b, trail);
        used += 2;
      }
    } else if (b >= 0xA1 && b <= 0xDF) {
      unit = u16(b + 0xFEC0);  // U+FF61-U+FF9F
      used += 1;
    } else {
      unit = b;
      used += 1;
    }
    if (out != nullptr) {
      out[0] = u8(unit >> 8);
      out[1] = u8(unit);
      out += 2;
    }
  }
  if (out != nullptr) out[0] = out[1] = 0;
  return used;
}
