#include "support/picture_writer.h"

#include <stdio.h>
#include <stdlib.h>

#include <jpeglib.h>
#include <webp/encode.h>
#include <webp/mux.h>

namespace vask_test {

std::vector<uint8_t> jpeg_from_rgba(int w, int h, const std::vector<uint8_t>& rgba, int quality) {
  jpeg_compress_struct info{};
  jpeg_error_mgr err{};
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &mem, &size);
  info.image_width = JDIMENSION(w);
  info.image_height = JDIMENSION(h);
  info.input_components = 4;
  info.in_color_space = JCS_EXT_RGBA;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(rgba.data()) + size_t(info.next_scanline) * size_t(w) * 4;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::vector<uint8_t> out(mem, mem + size);
  free(mem);
  return out;
}

std::vector<uint8_t> webp_from_rgba(int w, int h, const std::vector<uint8_t>& rgba, int frames) {
  std::vector<uint8_t> out;
  if (frames <= 1) {
    uint8_t* data = nullptr;
    const size_t size = WebPEncodeLosslessRGBA(rgba.data(), w, h, w * 4, &data);
    out.assign(data, data + size);
    WebPFree(data);
    return out;
  }
  WebPAnimEncoderOptions options;
  WebPAnimEncoderOptionsInit(&options);
  options.allow_mixed = 1;
  WebPAnimEncoder* enc = WebPAnimEncoderNew(w, h, &options);
  WebPConfig config;
  WebPConfigInit(&config);
  config.lossless = 1;
  for (int i = 0; i < frames; ++i) {
    WebPPicture pic;
    WebPPictureInit(&pic);
    pic.use_argb = 1;
    pic.width = w;
    pic.height = h;
    WebPPictureImportRGBA(&pic, rgba.data(), w * 4);
    // Each frame of its own colour, so the encoder keeps them all.
    for (int p = 0; p < w * h; ++p) pic.argb[p] ^= uint32_t(i * 0x402010);
    WebPAnimEncoderAdd(enc, &pic, i * 100, &config);
    WebPPictureFree(&pic);
  }
  WebPAnimEncoderAdd(enc, nullptr, frames * 100, nullptr);
  WebPData data;
  WebPDataInit(&data);
  WebPAnimEncoderAssemble(enc, &data);
  out.assign(data.bytes, data.bytes + data.size);
  WebPDataClear(&data);
  WebPAnimEncoderDelete(enc);
  return out;
}

}  // namespace vask_test
