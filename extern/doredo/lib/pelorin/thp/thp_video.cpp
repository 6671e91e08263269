// Baseline JPEG pictures of movie frames into tiled 8-bit planes. The movie files carry
// their entropy-coded data without stuffed zero bytes and without restart markers (a
// restart only realigns to the next byte), so the scan is read as raw bits.
#include "pelorin/thp.h"

#include "thp_idct.hpp"

#include <cmath>
#include <cstring>

namespace {

// Position in the coded order to position in the block, row * 8 + column: the third coded value,
// index 2, belongs at 8, the start of the second row.
constexpr u8 kZigZag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
                            41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
                            30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// Codes up to this length take one look-up; longer ones are searched length by length.
constexpr int kLookBits = 9;

// One canonical code table, built by read_huffman. Codes of a length are consecutive, so
// valOffset[length] + code is the index of a symbol in values.
struct Huffman {
  bool defined;
  s32 maxCode[18];  // largest code of each length, -1 when none; [17] ends the search
  s32 valOffset[17];
  u8 values[256];
  // Codes of up to kLookBits bits, by their bits padded: length << 8 | symbol, 0 when longer.
  u16 look[1 << kLookBits];
  // AC tables: a code and its value bits that fit kLookBits together, by those bits padded:
  // the bits both take (0 when they do not fit), the zeros run before it and the value.
  u8 fastLength[1 << kLookBits];
  u8 fastRun[1 << kLookBits];
  s16 fastValue[1 << kLookBits];
};

// Table choices of one plane, set by the frame and scan headers, and the running DC value its
// blocks add to.
struct Component {
  u8 quant;
  u8 dc;
  u8 ac;
  s32 predictor;
};

// State gathered from the segments before the scan. It starts uninitialised, so tables and sizes
// may be read only after their defined or haveFrame flag is set.
struct Decoder {
  const u8* data;
  u32 size;
  float quant[3][64];
  bool quantDefined[3];
  Huffman huff[2][2];  // [class][id]
  Component comp[3];
  u16 width;
  u16 height;
  bool haveFrame;
  u16 restart;
  u8* planes[3];
  u32 planeWidth[3];
  u32 pictureWidth[3];
  u32 pictureHeight[3];
  u32 planeHeight;
};

struct Bits {
  const u8* p;
  const u8* end;
  u64 buf;  // next bits at the top
  int count;  // valid bits in buf
  int padding;  // zero bits added past the end of the data
};

// Leaves 57 to 64 bits in buf, enough for a 16-bit code and a 16-bit value. Past the end it
// supplies zeros and counts them, so decoding needs no end check for each bit.
inline void refill(Bits& b) {
  while (b.count <= 56) {
    u64 byte = 0;
    if (b.p < b.end) {
      byte = *b.p++;
    } else {
      b.padding += 8;
    }
    b.buf |= byte << (56 - b.count);
    b.count += 8;
  }
}

// n must be at least 1, since a shift by 64 is undefined; receive_extend returns early for an
// empty value for this reason.
inline u32 peek(const Bits& b, int n) { return static_cast<u32>(b.buf >> (64 - n)); }
inline void skip(Bits& b, int n) {
  b.buf <<= n;
  b.count -= n;
}
// Padding sits below the real bits, so fewer bits left than were padded means that some padding
// was consumed.
inline bool overran(const Bits& b) { return b.count < b.padding; }

// Decodes one symbol; -1 when no code matches.
inline int decode_symbol(Bits& b, const Huffman& h) {
  refill(b);
  const u16 entry = h.look[peek(b, kLookBits)];
  // A length is at least 1, so even symbol 0 has a nonzero entry; 0 means a longer code or none.
  if (entry != 0) {
    skip(b, entry >> 8);
    return entry & 0xFF;
  }
  for (int len = kLookBits + 1; len <= 16; ++len) {
    const s32 code = static_cast<s32>(peek(b, len));
    // Lengths without codes hold -1, which no code can match.
    if (code <= h.maxCode[len]) {
      skip(b, len);
      return h.values[(h.valOffset[len] + code) & 0xFF];
    }
  }
  return -1;
}

// A value's bits as receive_extend reads them.
inline s32 extend(s32 value, int bitsCount) {
  // The lower half of the range stands for negative values. With 3 bits, 5 stays 5, while 2
  // becomes 2 - 8 + 1 = -5.
  return value < (1 << (bitsCount - 1)) ? value - (1 << bitsCount) + 1 : value;
}

inline s32 receive_extend(Bits& b, int bitsCount) {
  if (bitsCount == 0) return 0;
  refill(b);
  const s32 value = static_cast<s32>(peek(b, bitsCount));
  skip(b, bitsCount);
  return extend(value, bitsCount);
}

// Scale of one row or column that the fast inverse transform leaves out; read_quant multiplies it
// into the table so that it costs nothing per block.
float aan_scale(int k) { return k == 0 ? 1.0f : static_cast<float>(std::cos(k * M_PI / 16.0) * std::sqrt(2.0)); }

u32 be16(const u8* p) { return (u32(p[0]) << 8) | p[1]; }

// Each kLookBits-bit pattern whose AC code and value bits both fit in it: decoding it is
// one look-up that takes the same bits the code and then its value would.
void fill_fast_ac(Huffman& h) {
  for (u32 bits = 0; bits < (1u << kLookBits); ++bits) {
    h.fastLength[bits] = 0;
    const u16 entry = h.look[bits];
    if (entry == 0) continue;
    const int length = entry >> 8;
    const int symbol = entry & 0xFF;
    const int sizeBits = symbol & 15;
    // Symbols without value bits, end of block and the run of 16 zeros, stay on the slow path
    // because decode_block treats them specially.
    if (sizeBits == 0 || length + sizeBits > kLookBits) continue;
    // A 4-bit code with 3 value bits uses the top 7 of the 9 bits: shift right by 2, then keep 3.
    const s32 raw = static_cast<s32>((bits >> (kLookBits - length - sizeBits)) & ((1u << sizeBits) - 1));
    h.fastLength[bits] = static_cast<u8>(length + sizeBits);
    h.fastRun[bits] = static_cast<u8>(symbol >> 4);
    h.fastValue[bits] = static_cast<s16>(extend(raw, sizeBits));
  }
}

// Quantisation tables: values in zig-zag order, stored in natural order with the scaling
// of the inverse transform folded in.
s32 read_quant(Decoder& d, const u8* p, u32 len) {
  // One segment may hold several tables of 65 bytes each, an id byte and 64 values. A later table
  // with the same id replaces the earlier one.
  while (len > 0) {
    if (len < 65) return THP_ERR_MALFORMED;
    const u8 pq = p[0] >> 4;
    const u8 id = p[0] & 15;
    // Only 8-bit entries are accepted, and ids up to 2, the size of the table array.
    if (pq != 0 || id > 2) return THP_ERR_MALFORMED;
    for (int i = 0; i < 64; ++i) {
      const int natural = kZigZag[i];
      d.quant[id][natural] = static_cast<float>(p[1 + i]) * aan_scale(natural / 8) * aan_scale(natural % 8);
    }
    d.quantDefined[id] = true;
    p += 65;
    len -= 65;
  }
  return THP_OK;
}

s32 read_huffman(Decoder& d, const u8* p, u32 len) {
  while (len > 0) {
    if (len < 17) return THP_ERR_MALFORMED;
    const u8 cls = p[0] >> 4;
    const u8 id = p[0] & 15;
    if (cls > 1 || id > 1) return THP_ERR_MALFORMED;
    u32 total = 0;
    for (int i = 0; i < 16; ++i) total += p[1 + i];
    // Bounds the copy into values and keeps it inside the segment.
    if (total > 256 || len < 17 + total) return THP_ERR_MALFORMED;
    Huffman& h = d.huff[cls][id];
    // Also clears defined, so a table that fails the check below cannot be used.
    std::memset(&h, 0, sizeof h);
    std::memcpy(h.values, p + 17, total);
    s32 code = 0;
    u32 index = 0;
    for (int length = 1; length <= 16; ++length) {
      const u32 n = p[length];
      // The counts may not claim more codes than the length has.
      if (static_cast<u32>(code) + n > (1u << length)) return THP_ERR_MALFORMED;
      // With two codes of length 2 and one of length 3, the codes are 00, 01 and 100. For length 3
      // the offset is 2 - 4 = -2, so code 4 finds symbol 2.
      h.valOffset[length] = static_cast<s32>(index) - code;
      for (u32 i = 0; i < n; ++i) {
        if (length <= kLookBits) {
          const int shift = kLookBits - length;
          // Every pattern that starts with this code gets the entry: a 2-bit code fills 128 of the
          // 512.
          for (int fill = 0; fill < (1 << shift); ++fill) {
            h.look[(code << shift) | fill] = static_cast<u16>((length << 8) | h.values[index]);
          }
        }
        ++code;
        ++index;
      }
      h.maxCode[length] = n != 0 ? code - 1 : -1;
      code <<= 1;
    }
    h.maxCode[17] = 0x7FFFFFFF;
    // Must follow the loop, since it reads the finished look table.
    if (cls == 1) fill_fast_ac(h);
    h.defined = true;
    p += 17 + total;
    len -= 17 + total;
  }
  return THP_OK;
}

s32 read_frame(Decoder& d, const u8* p, u32 len) {
  if (len < 6) return THP_ERR_MALFORMED;
  if (p[0] != 8) return THP_ERR_PRECISION;
  d.height = static_cast<u16>(be16(p + 1));
  d.width = static_cast<u16>(be16(p + 3));
  if (d.width == 0 || d.height == 0) return THP_ERR_MALFORMED;
  if (p[5] != 3) return THP_ERR_COMPONENTS;
  // Six fixed bytes and three per component. Components are taken by position as Y, U and V; their
  // id bytes are not read.
  if (len != 6 + 3 * 3) return THP_ERR_MALFORMED;
  for (int c = 0; c < 3; ++c) {
    const u8 sampling = p[6 + c * 3 + 1];
    const u8 quant = p[6 + c * 3 + 2];
    if (sampling != (c == 0 ? 0x22 : 0x11)) return THP_ERR_SAMPLING;
    if (quant > 2) return THP_ERR_MALFORMED;
    d.comp[c].quant = quant;
  }
  d.haveFrame = true;
  return THP_OK;
}

// The inverse transform of one block, written as texels; texels past the picture's edge
// are left alone.
void idct_block(const float* in, u8* plane, u32 planeWidth, u32 x0, u32 y0, u32 pictureWidth, u32 pictureHeight) {
  u8 texels[64];
  doredo::thp::idct_texels(in, texels, false);
  // Lets full blocks skip the test for each texel. In a picture 20 texels wide, the block at x0 =
  // 16 is partial and writes only its first 4 columns.
  const bool whole = x0 + 8 <= pictureWidth && y0 + 8 <= pictureHeight;
  for (int row = 0; row < 8; ++row) {
    const u8* out = texels + row * 8;
    const u32 y = y0 + row;
    if (whole) {
      // x0 is a multiple of 8, so the eight texels lie in one row of one tile and are contiguous.
      std::memcpy(plane + THPPlaneOffset(planeWidth, x0, y), out, 8);
    } else if (y < pictureHeight) {
      for (u32 i = 0; i < 8 && x0 + i < pictureWidth; ++i) plane[THPPlaneOffset(planeWidth, x0 + i, y)] = out[i];
    }
  }
}

// Reads one block and writes its texels. Blocks must be decoded in stream order, because the bit
// position and the component's predictor carry over from one to the next.
s32 decode_block(Decoder& d, Bits& b, int c, u32 x0, u32 y0) {
  Component& comp = d.comp[c];
  if (!d.quantDefined[comp.quant]) return THP_ERR_MALFORMED;
  const float* q = d.quant[comp.quant];
  float coef[64] = {};
  const int dcSymbol = decode_symbol(b, d.huff[0][comp.dc]);
  if (dcSymbol < 0 || dcSymbol > 16) return THP_ERR_MALFORMED;
  // DC is coded as the difference from the previous block of the same component.
  comp.predictor += receive_extend(b, dcSymbol);
  coef[0] = static_cast<float>(comp.predictor) * q[0];
  const Huffman& ac = d.huff[1][comp.ac];
  for (int k = 1; k < 64;) {
    // The fast path peeks and skips without refilling, so the bits must be present here.
    refill(b);
    const u32 bits = peek(b, kLookBits);
    if (const int taken = ac.fastLength[bits]; taken != 0) {
      skip(b, taken);
      k += ac.fastRun[bits];
      // A run can carry k past the block, so this must come before kZigZag is indexed.
      if (k > 63) return THP_ERR_MALFORMED;
      const int natural = kZigZag[k];
      coef[natural] = static_cast<float>(ac.fastValue[bits]) * q[natural];
      ++k;
      continue;
    }
    const int symbol = decode_symbol(b, ac);
    if (symbol < 0) return THP_ERR_MALFORMED;
    const int run = symbol >> 4;
    const int sizeBits = symbol & 15;
    if (sizeBits == 0) {
      // Run 15 without a value is sixteen zeros and the block goes on; any other run ends it, and
      // the remaining coefficients stay zero.
      if (run != 15) break;
      k += 16;
      continue;
    }
    k += run;
    if (k > 63) return THP_ERR_MALFORMED;
    const int natural = kZigZag[k];
    coef[natural] = static_cast<float>(receive_extend(b, sizeBits)) * q[natural];
    ++k;
  }
  // Checked once per block and before the transform, so a block built from padding is never drawn.
  if (overran(b)) return THP_ERR_MALFORMED;
  idct_block(coef, d.planes[c], d.planeWidth[c], x0, y0, d.pictureWidth[c], d.pictureHeight[c]);
  return THP_OK;
}

s32 read_scan(Decoder& d, const u8* p, u32 len, const u8* scanEnd) {
  if (!d.haveFrame) return THP_ERR_MALFORMED;
  if (len < 1) return THP_ERR_MALFORMED;
  if (p[0] != 3) return THP_ERR_COMPONENTS;
  // The count, two bytes for each component and three bytes of scan parameters checked below.
  if (len != 1 + 3 * 2 + 3) return THP_ERR_MALFORMED;
  for (int c = 0; c < 3; ++c) {
    const u8 tables = p[1 + c * 2 + 1];
    const u8 dc = tables >> 4;
    const u8 ac = tables & 15;
    if (dc > 1 || ac > 1 || !d.huff[0][dc].defined || !d.huff[1][ac].defined) return THP_ERR_HUFFMAN;
    d.comp[c].dc = dc;
    d.comp[c].ac = ac;
    d.comp[c].predictor = 0;
  }
  // Accepts only a scan with all 64 coefficients at full precision, so progressive scans are
  // refused.
  if (p[7] != 0 || p[8] != 63 || p[9] != 0) return THP_ERR_MALFORMED;

  const u32 chromaWidth = (d.planeWidth[0] + 1) / 2;
  // idct_block clips to the picture, not to the plane, so this check is what keeps its writes
  // inside the planes.
  if (d.width > d.planeWidth[0] || d.height > d.planeHeight) return THP_ERR_MALFORMED;
  d.planeWidth[1] = d.planeWidth[2] = chromaWidth;
  d.pictureWidth[0] = d.width;
  d.pictureHeight[0] = d.height;
  // Odd sizes round up: a picture 21 texels wide has 11 chroma columns.
  d.pictureWidth[1] = d.pictureWidth[2] = (d.width + 1u) / 2;
  d.pictureHeight[1] = d.pictureHeight[2] = (d.height + 1u) / 2;

  Bits b{p + len, scanEnd, 0, 0, 0};
  // Rounded up to whole 16 x 16 units: 20 texels need 2 columns, and idct_block drops what lies
  // outside.
  const u32 mcuColumns = (d.width + 15u) / 16;
  const u32 mcuRows = (d.height + 15u) / 16;
  u32 untilRestart = d.restart;
  for (u32 my = 0; my < mcuRows; ++my) {
    for (u32 mx = 0; mx < mcuColumns; ++mx) {
      if (d.restart != 0) {
        if (untilRestart == 0) {
          for (Component& comp : d.comp) comp.predictor = 0;
          // Bits are loaded in whole bytes, so count % 8 is the unread rest of the current byte:
          // with 51 left, 3 are dropped and 48 remain.
          skip(b, b.count % 8);
          untilRestart = d.restart;
        }
        --untilRestart;
      }
      const u32 x = mx * 16;
      const u32 y = my * 16;
      // Each unit holds four luma blocks, then one U and one V block at half the position. The
      // order is that of the stream. The first failure ends the scan, with earlier blocks already
      // in the planes.
      s32 r = decode_block(d, b, 0, x, y);
      if (r == THP_OK) r = decode_block(d, b, 0, x + 8, y);
      if (r == THP_OK) r = decode_block(d, b, 0, x, y + 8);
      if (r == THP_OK) r = decode_block(d, b, 0, x + 8, y + 8);
      if (r == THP_OK) r = decode_block(d, b, 1, x / 2, y / 2);
      if (r == THP_OK) r = decode_block(d, b, 2, x / 2, y / 2);
      if (r != THP_OK) return r;
    }
  }
  return THP_OK;
}

}  // namespace

extern "C" {

BOOL THPInit(void) { return TRUE; }

s32 THPVideoDecode(const void* file, u32 size, void* tileY, void* tileU, void* tileV, u32 planeWidth, u32 planeHeight) {
  if (file == nullptr) return THP_ERR_NO_FILE;
  if (tileY == nullptr || tileU == nullptr || tileV == nullptr) return THP_ERR_NO_PLANE;
  Decoder d;
  d.data = static_cast<const u8*>(file);
  d.size = size;
  // Only the flags are cleared; they guard the table contents, which stay uninitialised until a
  // segment fills them.
  d.quantDefined[0] = d.quantDefined[1] = d.quantDefined[2] = false;
  for (auto& cls : d.huff) {
    for (Huffman& h : cls) h.defined = false;
  }
  d.haveFrame = false;
  d.restart = 0;
  d.planes[0] = static_cast<u8*>(tileY);
  d.planes[1] = static_cast<u8*>(tileU);
  d.planes[2] = static_cast<u8*>(tileV);
  d.planeWidth[0] = planeWidth;
  d.planeHeight = planeHeight;

  const u8* p = d.data;
  const u8* end = d.data + size;
  // Walks the marker segments until the scan, which ends the decode: whatever follows it is never
  // parsed as segments. Running out of data first is malformed.
  while (true) {
    if (p >= end) return THP_ERR_MALFORMED;
    if (*p != 0xFF) return THP_ERR_MALFORMED;
    while (p < end && *p == 0xFF) ++p;
    if (p >= end) return THP_ERR_MALFORMED;
    const u8 marker = *p++;
    // The start marker has no length field, so it must be passed before one is read.
    if (marker == 0xD8) continue;
    if (end - p < 2) return THP_ERR_MALFORMED;
    const u32 length = be16(p);
    // The length counts its own two bytes. This check keeps p and the body within the file for the
    // segment readers, which see only the body.
    if (length < 2 || length > static_cast<u32>(end - p)) return THP_ERR_MALFORMED;
    const u8* body = p + 2;
    const u32 bodyLength = length - 2;
    p += length;
    s32 r = THP_OK;
    if ((marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE) {
      continue;
    } else if (marker == 0xDB) {
      r = read_quant(d, body, bodyLength);
    } else if (marker == 0xC4) {
      r = read_huffman(d, body, bodyLength);
    } else if (marker == 0xC0) {
      r = read_frame(d, body, bodyLength);
    } else if (marker == 0xDD) {
      if (bodyLength != 2) return THP_ERR_MALFORMED;
      d.restart = static_cast<u16>(be16(body));
    } else if (marker == 0xDA) {
      // The scan gets the end of the file as its limit, because its coded data has no length of
      // its own.
      return read_scan(d, body, bodyLength, end);
    } else {
      return THP_ERR_MARKER;
    }
    if (r != THP_OK) return r;
  }
}

}  // extern "C"
