/*
 * Encodes pixels into complete picture files held in byte vectors, without touching the disk.
 * JPEG, WebP, GIF and BMP go through a library, whose own buffers are copied or trimmed into the
 * result and then released; TGA and PSD are put together byte by byte with the small helpers in
 * the middle. Pixel input is tightly packed RGBA, top row first, and must hold w * h * 4 bytes, as
 * no function checks its size. The functions share no state, so they can be called in any order.
 */
#include "support/picture_writer.h"

#include <stdio.h>
#include <stdlib.h>

#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_surface.h>
#include <gif_lib.h>
#include <jpeglib.h>
#include <webp/encode.h>
#include <webp/mux.h>

namespace vask_test {

std::vector<uint8_t> jpeg_from_rgba(int w, int h, const std::vector<uint8_t>& rgba, int quality, bool progressive,
                                    bool arithmetic) {
  jpeg_compress_struct info{};
  jpeg_error_mgr err{};
  // The standard error handler ends the process on a fatal error, so there is no failure result to
  // check below.
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &mem, &size);
  info.image_width = JDIMENSION(w);
  info.image_height = JDIMENSION(h);
  info.input_components = 4;
  info.in_color_space = JCS_EXT_RGBA;
  // The defaults depend on the input colour space, so that is set before this call. Quality,
  // progression and arithmetic coding come after it, or the defaults would replace them.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  if (progressive) jpeg_simple_progression(&info);
  info.arith_code = arithmetic ? TRUE : FALSE;
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(rgba.data()) + size_t(info.next_scanline) * size_t(w) * 4;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // The pointer and size are final only once compression has finished. The library leaves the
  // buffer to the caller, hence the free() after the copy.
  std::vector<uint8_t> out(mem, mem + size);
  free(mem);
  return out;
}

std::vector<uint8_t> webp_from_rgba(int w, int h, const std::vector<uint8_t>& rgba, int frames) {
  std::vector<uint8_t> out;
  if (frames <= 1) {
    uint8_t* data = nullptr;
    const size_t size = WebPEncodeLosslessRGBA(rgba.data(), w, h, w * 4, &data);
    // A failed encode reports size 0, which gives an empty vector.
    out.assign(data, data + size);
    WebPFree(data);
    return out;
  }
  WebPAnimEncoderOptions options;
  WebPAnimEncoderOptionsInit(&options);
  // Lets the encoder choose lossy or lossless compression for each frame.
  options.allow_mixed = 1;
  WebPAnimEncoder* enc = WebPAnimEncoderNew(w, h, &options);
  WebPConfig config;
  WebPConfigInit(&config);
  config.lossless = 1;
  for (int i = 0; i < frames; ++i) {
    WebPPicture pic;
    WebPPictureInit(&pic);
    // Must be set before the import, so that the pixels land in pic.argb, where the loop below
    // changes them.
    pic.use_argb = 1;
    pic.width = w;
    pic.height = h;
    WebPPictureImportRGBA(&pic, rgba.data(), w * 4);
    // Each frame of its own colour, so the encoder keeps them all.
    for (int p = 0; p < w * h; ++p) pic.argb[p] ^= uint32_t(i * 0x402010);
    WebPAnimEncoderAdd(enc, &pic, i * 100, &config);
    WebPPictureFree(&pic);
  }
  // The null frame marks where the last frame ends. With 3 frames the starts are 0, 100 and 200 ms
  // and this gives 300, so the last one also lasts 100 ms.
  WebPAnimEncoderAdd(enc, nullptr, frames * 100, nullptr);
  WebPData data;
  WebPDataInit(&data);
  WebPAnimEncoderAssemble(enc, &data);
  out.assign(data.bytes, data.bytes + data.size);
  WebPDataClear(&data);
  WebPAnimEncoderDelete(enc);
  return out;
}

std::vector<uint8_t> webp_lossy_from_rgba(int w, int h, const std::vector<uint8_t>& rgba, int quality) {
  // Alpha is removed before encoding so that the encoder has none to store.
  std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3);
  for (size_t i = 0, o = 0; o < rgb.size(); i += 4, o += 3)
    rgb[o] = rgba[i], rgb[o + 1] = rgba[i + 1], rgb[o + 2] = rgba[i + 2];
  uint8_t* data = nullptr;
  const size_t size = WebPEncodeRGB(rgb.data(), w, h, w * 3, float(quality), &data);
  std::vector<uint8_t> out(data, data + size);
  WebPFree(data);
  return out;
}

namespace {
// giflib calls this for each piece of output. Returning the full length reports success; a smaller
// number would count as a write error.
int gif_write(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}
}  // namespace

std::vector<uint8_t> gif_frames(int w, int h, const std::vector<uint32_t>& colours) {
  std::vector<uint8_t> out;
  int err = 0;
  GifFileType* gif = EGifOpen(&out, gif_write, &err);
  GifColorType table[4] = {};
  // Entry 0 is kept for the clear pixel, which leaves three of the four entries for colours. A
  // fourth colour and its frame are ignored.
  for (size_t i = 0; i < colours.size() && i < 3; ++i) {
    table[i + 1] = {GifByteType(colours[i] >> 16), GifByteType(colours[i] >> 8), GifByteType(colours[i])};
  }
  ColorMapObject* map = GifMakeMapObject(4, table);
  // Chooses GIF89a, which the graphics control extensions need; it has to come before the screen
  // descriptor, which writes the header.
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, w, h, 2, 0, map);
  for (size_t f = 0; f < colours.size() && f < 3; ++f) {
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
    // In hundredths of a second, so each frame shows for 100 ms.
    gcb.DelayTime = 10;
    gcb.TransparentColor = 0;
    GifByteType ext[4];
    const size_t n = EGifGCBToExtension(&gcb, ext);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(n), ext);
    EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr);
    std::vector<GifPixelType> line(size_t(w), GifPixelType(f + 1));
    for (int y = 0; y < h; ++y) {
      // Index 0 is the transparent entry. The same line buffer serves every row, so the frame's
      // own index must be put back after the first row.
      line[0] = (y == 0 && f == 0) ? 0 : GifPixelType(f + 1);
      EGifPutLine(gif, line.data(), w);
    }
  }
  // Closing writes the trailer through gif_write, so out must still be alive here and is complete
  // only afterwards.
  EGifCloseFile(gif, &err);
  GifFreeMapObject(map);
  return out;
}

namespace {

void put_le16(std::vector<uint8_t>& out, uint32_t v) { out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8)}); }
void put_be16(std::vector<uint8_t>& out, uint32_t v) { out.insert(out.end(), {uint8_t(v >> 8), uint8_t(v)}); }
void put_be32(std::vector<uint8_t>& out, uint32_t v) {
  put_be16(out, v >> 16);
  put_be16(out, v);
}

// PackBits: runs of 3 or more as repeat packets, the rest as literal packets, 128 at most.
std::vector<uint8_t> pack_bits(const std::vector<uint8_t>& in) {
  std::vector<uint8_t> out;
  size_t i = 0;
  while (i < in.size()) {
    size_t run = 1;
    while (i + run < in.size() && run < 128 && in[i + run] == in[i]) ++run;
    if (run >= 3) {
      // The count byte is 1 - run as a signed byte: a run of 5 gives 252, read as -4. The limit of
      // 128 gives 129, so the no-op value 128 never appears.
      out.push_back(uint8_t(257 - run));
      out.push_back(in[i]);
      i += run;
      continue;
    }
    // Literals stop where three equal bytes begin. For 7 7 9 9 9 the output is 1 7 7, then 254 9.
    // At least one byte is always taken, because a run of three at i was handled above, so lit - 1
    // cannot wrap.
    size_t lit = 0;
    while (i + lit < in.size() && lit < 128 &&
           !(i + lit + 2 < in.size() && in[i + lit] == in[i + lit + 1] && in[i + lit] == in[i + lit + 2])) {
      ++lit;
    }
    out.push_back(uint8_t(lit - 1));
    out.insert(out.end(), in.begin() + long(i), in.begin() + long(i + lit));
    i += lit;
  }
  return out;
}

}  // namespace

std::vector<uint8_t> bmp_solid(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  SDL_Surface* surface = SDL_CreateSurface(w, h, SDL_PIXELFORMAT_RGB24);
  SDL_FillSurfaceRect(surface, nullptr, SDL_MapSurfaceRGB(surface, r, g, b));
  // The memory stream cannot grow, so this is an upper bound: the pixels, up to 4 padding bytes a
  // row and 1,024 for headers. It is cut to the bytes written once saving succeeds, or to nothing
  // if it fails.
  std::vector<uint8_t> out(size_t(w) * size_t(h) * 3 + size_t(h) * 4 + 1024);
  SDL_IOStream* io = SDL_IOFromMem(out.data(), out.size());
  const bool saved = SDL_SaveBMP_IO(surface, io, false);
  out.resize(saved ? size_t(SDL_TellIO(io)) : 0);
  SDL_CloseIO(io);
  SDL_DestroySurface(surface);
  return out;
}

std::vector<uint8_t> tga_from_rgba(int w, int h, const std::vector<uint8_t>& rgba, const TgaSpec& spec) {
  const int bytes = spec.alpha ? 4 : 3;
  std::vector<uint8_t> out = {0, 0, uint8_t(spec.packed ? 10 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0};
  put_le16(out, uint32_t(w));
  put_le16(out, uint32_t(h));
  out.push_back(uint8_t(bytes * 8));
  // Bit 0x20 says that rows start at the top; the low bits give the number of alpha bits.
  out.push_back(uint8_t((spec.topFirst ? 0x20 : 0) | (spec.alpha ? 8 : 0)));
  // TGA stores blue first. Without alpha the fourth byte is left out of the comparison too, so
  // pixels that differ only in alpha join one run.
  auto pixel = [&](int x, int y) {
    const uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
    std::vector<uint8_t> bgr = {p[2], p[1], p[0]};
    if (spec.alpha) bgr.push_back(p[3]);
    return bgr;
  };
  for (int row = 0; row < h; ++row) {
    const int y = spec.topFirst ? row : h - 1 - row;
    for (int x = 0; x < w;) {
      if (!spec.packed) {
        const auto px = pixel(x++, y);
        out.insert(out.end(), px.begin(), px.end());
        continue;
      }
      // Runs stop at the row's end and at 128 pixels. Five equal pixels give 0x84 and one pixel
      // value; a lone pixel becomes a raw packet of one, with header 0.
      int run = 1;
      while (x + run < w && run < 128 && pixel(x + run, y) == pixel(x, y)) ++run;
      const auto px = pixel(x, y);
      if (run > 1) {
        out.push_back(uint8_t(0x80 | (run - 1)));
        out.insert(out.end(), px.begin(), px.end());
      } else {
        out.push_back(0);
        out.insert(out.end(), px.begin(), px.end());
      }
      x += run;
    }
  }
  return out;
}

std::vector<uint8_t> psd_from_rgba(int w, int h, const std::vector<uint8_t>& rgba, const PsdSpec& spec) {
  const int channels = spec.alpha ? 4 : 3;
  std::vector<uint8_t> out = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0};
  put_be16(out, uint32_t(channels));
  // PSD puts height before width, both big-endian.
  put_be32(out, uint32_t(h));
  put_be32(out, uint32_t(w));
  put_be16(out, uint32_t(spec.depth));
  put_be16(out, 3);  // RGB
  // Three zero lengths leave the colour mode, resource and layer sections empty, so the merged
  // image follows at once.
  for (int section = 0; section < 3; ++section) put_be32(out, 0);
  put_be16(out, spec.packed ? 1 : 0);
  // Each channel's rows in turn; 16-bit samples repeat their byte (v * 257).
  std::vector<std::vector<uint8_t>> rows;
  for (int c = 0; c < channels; ++c) {
    for (int y = 0; y < h; ++y) {
      std::vector<uint8_t> row;
      for (int x = 0; x < w; ++x) {
        const uint8_t v = rgba[(size_t(y) * size_t(w) + size_t(x)) * 4 + size_t(c)];
        row.push_back(v);
        if (spec.depth == 16) row.push_back(v);
      }
      // Each row is packed on its own, so no packet crosses into the next row.
      rows.push_back(spec.packed ? pack_bits(row) : row);
    }
  }
  // The byte counts of all rows in all channels come before any row data, which is why the rows
  // are collected first. Two rows with four channels give eight counts.
  if (spec.packed) {
    for (const auto& row : rows) put_be16(out, uint32_t(row.size()));
  }
  for (const auto& row : rows) out.insert(out.end(), row.begin(), row.end());
  return out;
}

}  // namespace vask_test
