// The console's GX texel formats turned into RGBA pictures: texel data, palettes and the
// game's texture files. Pure functions; every read is measured against the size given.
#include "internal.hpp"

namespace vask {

namespace {

// Pictures are stored as small tiles, left to right and then top to bottom, and are unpacked here
// into plain rows of RGBA bytes. decode_texture_file reads the header, maps its format code,
// decodes a palette if the format needs one and passes the texels to decode_gx. That function
// walks the tiles and writes pixels through Writer, which drops those beyond the picture's edge.
// No state is kept between calls.
struct Fmt {
  int bw, bh, bpp;
};

// Tiles come to 32 bytes in each format but 6, which takes 64. An unknown format gives false and
// leaves out alone.
bool fmt_info(int fmt, Fmt* out) {
  switch (fmt) {
    case 0:
    case 8:
    case 14: *out = {8, 8, 4}; return true;
    case 1:
    case 2:
    case 9: *out = {8, 4, 8}; return true;
    case 3:
    case 4:
    case 5:
    case 10: *out = {4, 4, 16}; return true;
    case 6: *out = {4, 4, 32}; return true;
    default: return false;
  }
}

// The expand functions repeat the high bits in the low ones, so 0 stays 0 and the largest value
// becomes 255. Here 5 (101 in binary) gives 160 + 20 + 2 = 182. The input must not exceed its bit
// width.
uint8_t expand3(uint32_t v) { return uint8_t((v << 5) | (v << 2) | (v >> 1)); }
uint8_t expand4(uint32_t v) { return uint8_t(v * 17); }
uint8_t expand5(uint32_t v) { return uint8_t((v << 3) | (v >> 2)); }
uint8_t expand6(uint32_t v) { return uint8_t((v << 2) | (v >> 4)); }

// Copied as bytes, so the order in memory is R, G, B, A whichever way the machine stores integers.
uint32_t pack(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  const uint8_t px[4] = {r, g, b, a};
  uint32_t v;
  memcpy(&v, px, 4);
  return v;
}

uint32_t rgb565(uint16_t v) { return pack(expand5(v >> 11), expand6((v >> 5) & 63), expand5(v & 31), 255); }
uint32_t rgb5a3(uint16_t v) {
  // The top bit chooses the layout: set, it means opaque with 5 bits a colour; clear, 3 bits of
  // alpha and 4 a colour. 0x3F00 is red 255 with alpha 109.
  if (v & 0x8000) return pack(expand5((v >> 10) & 31), expand5((v >> 5) & 31), expand5(v & 31), 255);
  return pack(expand4((v >> 8) & 15), expand4((v >> 4) & 15), expand4(v & 15), expand3((v >> 12) & 7));
}
uint32_t ia8(uint16_t v) {
  const uint8_t i = uint8_t(v);
  return pack(i, i, i, uint8_t(v >> 8));
}

struct Writer {
  uint8_t* out;
  int w, h;
  void put(int x, int y, uint32_t px) const {
    if (x < w && y < h) memcpy(out + (size_t(y) * size_t(w) + size_t(x)) * 4, &px, 4);
  }
};

// An index beyond the palette, or no palette at all, gives transparent black instead of an error.
uint32_t lookup(const std::vector<uint32_t>* tlut, uint32_t index) {
  return tlut != nullptr && index < tlut->size() ? (*tlut)[index] : 0;
}

// Eight bytes make 4 by 4 pixels: two RGB565 colours, then a byte per row with 2 bits a pixel,
// leftmost in the top bits. A row byte of 0x1B picks colours 0, 1, 2, 3.
void cmpr_subtile(const uint8_t* s, const Writer& wr, int x0, int y0) {
  const uint16_t c1 = doredo::load_be16(s), c2 = doredo::load_be16(s + 2);
  uint8_t c[4][4];
  const uint32_t p1 = rgb565(c1), p2 = rgb565(c2);
  memcpy(c[0], &p1, 4);
  memcpy(c[1], &p2, 4);
  for (int k = 0; k < 3; ++k) {
    // The order of the two colours is itself a flag. With the first larger, two blends are made,
    // so 255 and 0 give 159 and 95; otherwise there is one average and the fourth entry is
    // transparent.
    if (c1 > c2) {
      c[2][k] = uint8_t((5 * c[0][k] + 3 * c[1][k]) >> 3);
      c[3][k] = uint8_t((3 * c[0][k] + 5 * c[1][k]) >> 3);
    } else {
      c[2][k] = uint8_t((c[0][k] + c[1][k]) >> 1);
      c[3][k] = c[2][k];
    }
  }
  c[2][3] = 255;
  c[3][3] = c1 > c2 ? 255 : 0;
  for (int y = 0; y < 4; ++y) {
    const uint8_t row = s[4 + y];
    for (int x = 0; x < 4; ++x) {
      uint32_t px;
      memcpy(&px, c[(row >> (6 - 2 * x)) & 3], 4);
      wr.put(x0 + x, y0 + y, px);
    }
  }
}

}  // namespace

bool decode_gx(const uint8_t* src, size_t size, int fmt, int w, int h, const std::vector<uint32_t>* tlut, Bytes& rgba) {
  Fmt f;
  if (!fmt_info(fmt, &f) || w < 1 || h < 1 || (src == nullptr && size != 0)) return false;
  // Part tiles count as whole, as they are stored in full: a width of 10 needs 2 tiles of 8.
  const uint64_t across = (uint64_t(w) + f.bw - 1) / f.bw, down = (uint64_t(h) + f.bh - 1) / f.bh;
  const uint64_t tile_bytes = uint64_t(f.bw) * f.bh * f.bpp / 8;
  // The tile reads below carry no checks of their own and rely on this one. A 10 by 10 picture in
  // format 6 needs 3 * 3 * 64 = 576 bytes.
  if (uint64_t(size) < across * down * tile_bytes) return false;
  rgba.assign(size_t(w) * size_t(h) * 4, 0);
  const Writer wr{rgba.data(), w, h};
  const uint8_t* t = src;
  for (uint64_t ty = 0; ty < down; ++ty) {
    for (uint64_t tx = 0; tx < across; ++tx, t += tile_bytes) {
      const int x0 = int(tx) * f.bw, y0 = int(ty) * f.bh;
      if (fmt == 14) {
        // The four sub-tiles lie top left, top right, bottom left, bottom right.
        for (int s = 0; s < 4; ++s) cmpr_subtile(t + 8 * s, wr, x0 + (s & 1) * 4, y0 + (s >> 1) * 4);
        continue;
      }
      if (fmt == 6) {
        for (int i = 0; i < 16; ++i)
          wr.put(x0 + i % 4, y0 + i / 4, pack(t[2 * i + 1], t[32 + 2 * i], t[32 + 2 * i + 1], t[2 * i]));
        continue;
      }
      for (int i = 0; i < f.bw * f.bh; ++i) {
        const int x = x0 + i % f.bw, y = y0 + i / f.bw;
        uint32_t px = 0;
        switch (fmt) {
          case 0: {
            // Two pixels share a byte, the left one in the high half. The value also serves as
            // alpha.
            const uint8_t v = expand4((t[i / 2] >> (i % 2 ? 0 : 4)) & 15);
            px = pack(v, v, v, v);
            break;
          }
          case 1: px = pack(t[i], t[i], t[i], t[i]); break;
          case 2: {
            const uint8_t a = expand4(t[i] >> 4), l = expand4(t[i] & 15);
            px = pack(l, l, l, a);
            break;
          }
          case 3: px = ia8(doredo::load_be16(t + 2 * i)); break;
          case 4: px = rgb565(doredo::load_be16(t + 2 * i)); break;
          case 5: px = rgb5a3(doredo::load_be16(t + 2 * i)); break;
          case 8: px = lookup(tlut, (t[i / 2] >> (i % 2 ? 0 : 4)) & 15); break;
          case 9: px = lookup(tlut, t[i]); break;
          // The index has 14 bits, which matches the limit of 16384 palette entries in
          // decode_texture_file.
          case 10: px = lookup(tlut, doredo::load_be16(t + 2 * i) & 0x3FFF); break;
        }
        wr.put(x, y, px);
      }
    }
  }
  return true;
}

std::vector<uint32_t> decode_tlut(const uint8_t* src, size_t size, int fmt, int count) {
  std::vector<uint32_t> out;
  if (count <= 0 || src == nullptr) return out;
  // The shorter of what is asked for and what the bytes hold; an odd last byte is ignored.
  const size_t n = size / 2 < size_t(count) ? size / 2 : size_t(count);
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    const uint16_t v = doredo::load_be16(src + 2 * i);
    // Any format other than 0 and 1 is read as RGB5A3.
    out.push_back(fmt == 0 ? ia8(v) : fmt == 1 ? rgb565(v) : rgb5a3(v));
  }
  return out;
}

int kx_to_gx_format(uint32_t code) {
  switch (code) {
    case 0: return 8;
    case 1: return 9;
    case 48: return 10;
    case 64: return 0;
    case 65: return 2;
    case 66: return 1;
    case 67: return 3;
    case 68: return 4;
    case 69: return 6;
    case 144: return 5;
    case 160: return 1;
    case 176: return 14;
    default: return -1;
  }
}

bool decode_texture_file(const Bytes& file, int* w, int* h, Bytes& rgba) {
  if (file.size() < 128) return false;
  const int width = be16(file, 0), height = be16(file, 2);
  // Set before the format is checked, so the size can be filled in even when the result is false.
  if (w != nullptr) *w = width;
  if (h != nullptr) *h = height;
  const int fmt = kx_to_gx_format(be32(file, 8));
  if (fmt < 0 || width == 0 || height == 0) return false;
  uint32_t data = be32(file, 40);
  // An offset of 0 stands for texels right after the 128-byte header.
  if (data == 0) data = 128;
  if (data >= file.size()) return false;
  std::vector<uint32_t> tlut;
  const uint32_t pal = be32(file, 72);
  // A missing or out-of-range palette doesn't fail the picture; its pixels come out as transparent
  // black through lookup.
  if ((fmt == 8 || fmt == 9 || fmt == 10) && pal != 0 && pal < file.size()) {
    const size_t left = file.size() - pal;
    const size_t count = left / 2 < 16384 ? left / 2 : 16384;
    tlut = decode_tlut(file.data() + pal, left, int(be32(file, 12)), int(count));
  }
  return decode_gx(file.data() + data, file.size() - data, fmt, width, height, tlut.empty() ? nullptr : &tlut, rgba);
}

}  // namespace vask
