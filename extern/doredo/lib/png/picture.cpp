// The reader's other formats: JPEG through libjpeg-turbo, WebP through libwebp, GIF through
// giflib (its first frame), BMP through SDL's own loader and TGA and PSD through stb_image,
// under the same header check and pixel budget as PNG, each chosen by the file's content. A
// header's size is judged against the file's before any pixel exists, and a file that ends
// before its pixels do is refused, never filled in. Each decoder reads its file as it needs
// it, through a stream over the file or over bytes in memory, so what follows a picture is
// never read.
#include <stdio.h>

#include <SDL3/SDL_error.h>
#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_surface.h>
#include <gif_lib.h>
#include <jerror.h>
#include <jpeglib.h>
#include <webp/decode.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "doredo/io.hpp"
#include "doredo/png.hpp"
#include "file_head.hpp"
#include "stb_picture.hpp"

namespace doredo::png {

namespace {

bool within(uint64_t w, uint64_t h, uint32_t maxSide) {
  return w > 0 && h > 0 && w <= maxSide && h <= maxSide && w * h * 4 <= MaxDecodeBytes;
}

// Plain data only: libjpeg's errors leave the decoding frame through longjmp.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void jpeg_fail(j_common_ptr info) {
  auto* err = reinterpret_cast<JpegError*>(info->err);
  (*info->err->format_message)(info, err->message);
  std::longjmp(err->jump, 1);
}

[[noreturn]] void jpeg_cut(j_common_ptr info) {
  auto* err = reinterpret_cast<JpegError*>(info->err);
  std::snprintf(err->message, sizeof err->message, "the file ends early");
  std::longjmp(err->jump, 1);
}

// libjpeg fills a picture cut short with grey and says so only in warnings: a Huffman scan
// that needed bits past the end refuses the picture. Running out alone does not: a Huffman
// decoder reads ahead, so a file that lacks only its end marker runs out too.
void jpeg_note(j_common_ptr info, int level) {
  if (level < 0 && info->err->msg_code == JWRN_HIT_MARKER) jpeg_cut(info);
}

// The file as libjpeg reads it, in blocks, each handed on only as far as the next marker that
// ends a scan's data. An arithmetic decoder that runs into such a marker (or the file's end)
// goes on as if zeros followed, and says nothing: the encoder leaves out the zero bytes a
// scan's data ends with, so a whole file reads a few of them too. Here the decoder gets those
// zeros from the source instead, one at a time, and they are counted: a plain stretch of a
// picture costs next to nothing in zeros once the coder has learnt it, while a scan cut short
// reads on with what it learnt of the picture before, at a cost of bits a block. A scan that
// reads more zeros than a whole file's plainest ending could need (64 bytes, and half a byte a
// block still to come) is a cut one.
constexpr size_t kJpegBlock = size_t(64) << 10;
constexpr uint64_t kJpegZerosAtEnd = 64;

struct JpegSource {
  jpeg_source_mgr pub;
  SDL_IOStream* stream;
  uint8_t* buf;  // kJpegBlock bytes
  size_t have;  // bytes in buf
  size_t next;  // the first of them not yet handed on
  bool ended;  // the stream has no more
  int scan;  // the scan the zeros are counted for
  uint64_t zeros;
  uint64_t zerosAllowed;
  uint8_t zero;
  uint8_t eoi[2];
};

void jpeg_refill(JpegSource* s) {
  if (s->ended) return;
  const size_t pending = s->have - s->next;
  if (pending != 0 && s->next != 0) std::memmove(s->buf, s->buf + s->next, pending);
  s->have = pending;
  s->next = 0;
  while (s->have < kJpegBlock) {
    const size_t got = SDL_ReadIO(s->stream, s->buf + s->have, kJpegBlock - s->have);
    if (got == 0) {
      // A read error ends the file where it stops, as a cut one does.
      s->ended = true;
      break;
    }
    s->have += got;
    if (SDL_GetIOStatus(s->stream) != SDL_IO_STATUS_READY) break;
  }
}

enum class MarkerAt { No, Yes, Unknown };

// Whether the bytes at `at` begin a marker that ends a scan's data: 0xFF bytes, then a code
// other than a stuffed zero or a restart. Unknown when the fill bytes run to the buffer's end.
MarkerAt jpeg_marker_at(const JpegSource* s, size_t at, size_t* code) {
  if (at >= s->have || s->buf[at] != 0xFF) return at >= s->have ? MarkerAt::Unknown : MarkerAt::No;
  size_t k = at + 1;
  while (k < s->have && s->buf[k] == 0xFF) ++k;
  if (k >= s->have) return MarkerAt::Unknown;
  *code = k;
  const uint8_t c = s->buf[k];
  return c != 0 && (c < 0xD0 || c > 0xD7) ? MarkerAt::Yes : MarkerAt::No;
}

// The first place at or after `from` where such a marker begins (or may: fill bytes at the
// buffer's end), else the end of what is held.
size_t jpeg_next_marker(const JpegSource* s, size_t from) {
  for (size_t i = from; i < s->have; ++i) {
    if (s->buf[i] != 0xFF) continue;
    size_t code = 0;
    const MarkerAt m = jpeg_marker_at(s, i, &code);
    if (m != MarkerAt::No) return i;
    i = code;
  }
  return s->have;
}

// Between the start of a scan's data and its last row of blocks.
bool jpeg_in_scan(j_decompress_ptr d) { return d->total_iMCU_rows > 0 && d->input_iMCU_row < d->total_iMCU_rows; }

// The blocks of the current scan from the row it is in to its end.
uint64_t jpeg_blocks_to_come(j_decompress_ptr d) {
  const uint64_t rows = d->total_iMCU_rows - d->input_iMCU_row;
  if (d->comps_in_scan == 1 && d->cur_comp_info[0] != nullptr) {
    return rows * d->cur_comp_info[0]->width_in_blocks * uint64_t(d->cur_comp_info[0]->v_samp_factor);
  }
  return rows * d->MCUs_per_row * uint64_t(d->blocks_in_MCU);
}

void jpeg_init_source(j_decompress_ptr) {}
void jpeg_term_source(j_decompress_ptr) {}

boolean jpeg_fill(j_decompress_ptr d) {
  auto* s = reinterpret_cast<JpegSource*>(d->src);
  size_t code = 0;
  if (s->have - s->next < 2 || jpeg_marker_at(s, s->next, &code) == MarkerAt::Unknown) jpeg_refill(s);
  const bool atMarker = s->next == s->have || jpeg_marker_at(s, s->next, &code) == MarkerAt::Yes;
  if (atMarker && d->arith_code && jpeg_in_scan(d)) {
    if (d->input_scan_number != s->scan) {
      s->scan = d->input_scan_number;
      s->zeros = 0;
      s->zerosAllowed = kJpegZerosAtEnd + jpeg_blocks_to_come(d) / 2;
    }
    if (++s->zeros > s->zerosAllowed) jpeg_cut(reinterpret_cast<j_common_ptr>(d));
    s->zero = 0;
    s->pub.next_input_byte = &s->zero;
    s->pub.bytes_in_buffer = 1;
    return TRUE;
  }
  if (s->next == s->have) {
    // As libjpeg's own sources do at the end: an end marker, and a warning.
    s->eoi[0] = 0xFF;
    s->eoi[1] = JPEG_EOI;
    s->pub.next_input_byte = s->eoi;
    s->pub.bytes_in_buffer = 2;
    WARNMS(d, JWRN_JPEG_EOF);
    return TRUE;
  }
  // A marker at the start is handed on with what follows it, up to the next one.
  const size_t end = jpeg_next_marker(s, atMarker ? code + 1 : s->next);
  const size_t upTo = end > s->next ? end : s->have;
  s->pub.next_input_byte = s->buf + s->next;
  s->pub.bytes_in_buffer = upTo - s->next;
  s->next = upTo;
  return TRUE;
}

void jpeg_skip(j_decompress_ptr d, long count) {
  if (count <= 0) return;
  size_t n = size_t(count);
  while (n > d->src->bytes_in_buffer) {
    n -= d->src->bytes_in_buffer;
    d->src->bytes_in_buffer = 0;
    (void)jpeg_fill(d);
  }
  d->src->next_input_byte += n;
  d->src->bytes_in_buffer -= n;
}

// A progressive picture whose file ran out between scans lacks the coefficients (or their
// last bits) of the scans that never came.
bool jpeg_scans_missing(const jpeg_decompress_struct& info) {
  if (!info.progressive_mode || info.coef_bits == nullptr) return false;
  for (int c = 0; c < info.num_components; ++c) {
    for (int k = 0; k < DCTSIZE2; ++k) {
      if (info.coef_bits[c][k] != 0) return true;
    }
  }
  return false;
}

// Every block of a Huffman-coded picture costs at least one bit in the scan that gives its
// first coefficient: fewer bytes than blocks / 8 cannot hold the picture the header claims.
bool jpeg_file_holds(const jpeg_decompress_struct& info, uint64_t size) {
  if (!detail::budget_holds(info.image_width, info.image_height, size)) return false;
  if (info.arith_code) return true;
  uint64_t blocks = 0;
  for (int c = 0; c < info.num_components; ++c) {
    blocks += uint64_t(info.comp_info[c].width_in_blocks) * info.comp_info[c].height_in_blocks;
  }
  return blocks / 8 <= size;
}

// Separate from the caller so that nothing with a destructor lives in the frame longjmp
// leaves; the pixels belong to the caller, so a jump out of the middle of the picture
// leaks nothing, and the source's block is the caller's too.
DecodeStatus jpeg_decode(SDL_IOStream* stream, uint64_t size, uint8_t* block, uint32_t maxSide, Image& out,
                         char* message, size_t messageSize) {
  jpeg_decompress_struct info;
  JpegError err;
  JpegSource src;
  std::memset(&src, 0, sizeof src);
  src.stream = stream;
  src.buf = block;
  src.scan = -1;
  src.pub.init_source = jpeg_init_source;
  src.pub.fill_input_buffer = jpeg_fill;
  src.pub.skip_input_data = jpeg_skip;
  src.pub.resync_to_restart = jpeg_resync_to_restart;
  src.pub.term_source = jpeg_term_source;
  info.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpeg_fail;
  err.mgr.emit_message = jpeg_note;
  err.message[0] = 0;
  if (setjmp(err.jump) != 0) {
    jpeg_destroy_decompress(&info);
    snprintf(message, messageSize, "%s", err.message);
    return DecodeStatus::Damaged;
  }
  jpeg_create_decompress(&info);
  // libjpeg's own work memory stays within what the file's size pays for as well.
  info.mem->max_memory_to_use = long(detail::rgba_budget(size));
  info.src = &src.pub;
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&info);
    snprintf(message, messageSize, "no picture in the file");
    return DecodeStatus::Damaged;
  }
  if (!within(info.image_width, info.image_height, maxSide)) {
    jpeg_destroy_decompress(&info);
    snprintf(message, messageSize, "the picture is too large");
    return DecodeStatus::TooLarge;
  }
  if (!jpeg_file_holds(info, size)) {
    snprintf(message, messageSize, "the file is too short for %ux%u pixels", unsigned(info.image_width),
             unsigned(info.image_height));
    jpeg_destroy_decompress(&info);
    return DecodeStatus::Damaged;
  }
  info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
  // A progressive file cut between two scans is a picture without its later scans, whether
  // an end marker was put after the cut or not.
  if (jpeg_scans_missing(info)) {
    jpeg_destroy_decompress(&info);
    snprintf(message, messageSize, "the file ends early");
    return DecodeStatus::Damaged;
  }
  const size_t w = info.output_width, h = info.output_height;
  if (!within(w, h, maxSide) || info.output_components != 4) {
    jpeg_destroy_decompress(&info);
    snprintf(message, messageSize, "the picture is too large");
    return DecodeStatus::TooLarge;
  }
  out.rgba.resize(w * h * 4);
  uint8_t* pixels = out.rgba.data();
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = pixels + size_t(info.output_scanline) * w * 4;
    if (jpeg_read_scanlines(&info, &row, 1) != 1) break;
  }
  if (info.output_scanline != info.output_height) {
    jpeg_destroy_decompress(&info);
    snprintf(message, messageSize, "the file ends early");
    return DecodeStatus::Damaged;
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  out.width = uint32_t(w);
  out.height = uint32_t(h);
  return DecodeStatus::Ok;
}

std::string too_short(uint64_t w, uint64_t h) {
  return "the file is too short for " + std::to_string(w) + "x" + std::to_string(h) + " pixels";
}

int32_t le32(const uint8_t* p) {
  return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// A BMP's size from its info header (the old 12-byte core header keeps 16-bit sides).
bool bmp_size(std::span<const uint8_t> head, uint64_t& w, uint64_t& h) {
  if (head.size() < 26) return false;
  if (le32(head.data() + 14) == 12) {
    w = uint64_t(head[18]) | uint64_t(head[19]) << 8;
    h = uint64_t(head[20]) | uint64_t(head[21]) << 8;
    return true;
  }
  const int64_t sw = le32(head.data() + 18), sh = le32(head.data() + 22);
  w = uint64_t(sw < 0 ? -sw : sw);
  h = uint64_t(sh < 0 ? -sh : sh);
  return true;
}

// The fewest bytes a BMP of this header takes up to the end of its pixels: its rows stored
// (padded to 4 bytes) after their offset, or for a run-length packed one (8 or 4 bits a pixel)
// a two-byte run for every 255 pixels of each row at the least. Real encoders end every row
// with a run or its end mark, so a header that claims rows its bytes cannot reach is a claim
// the file cannot hold, though the escapes that skip to the end could spell it. 0 for a
// compression SDL refuses of itself.
uint64_t bmp_least_end(std::span<const uint8_t> head, uint64_t w, uint64_t h) {
  const bool core = le32(head.data() + 14) == 12;
  if (head.size() < (core ? 26u : 34u)) return 0;
  const uint64_t bits =
      core ? uint64_t(head[24]) | uint64_t(head[25]) << 8 : uint64_t(head[28]) | uint64_t(head[29]) << 8;
  const uint32_t compression = core ? 0 : uint32_t(le32(head.data() + 30));
  const uint64_t offset = uint64_t(uint32_t(le32(head.data() + 10)));
  if (compression == 1 || compression == 2) return offset + (w + 254) / 255 * 2 * h;
  if (compression != 0 && compression != 3 && compression != 6) return 0;
  return offset + (w * bits + 31) / 32 * 4 * h;
}

// `head` is the file's first bytes (up to 64), `stream` the file from its start.
DecodeStatus bmp_decode(SDL_IOStream* stream, uint64_t size, std::span<const uint8_t> head, uint32_t maxSide,
                        Image& out, std::string& error) {
  uint64_t w = 0, h = 0;
  if (!bmp_size(head, w, h)) {
    error = "the BMP header is cut short";
    return DecodeStatus::Damaged;
  }
  if (!within(w, h, maxSide)) {
    error = "the picture is too large";
    return DecodeStatus::TooLarge;
  }
  const uint32_t compression = head.size() >= 34 && le32(head.data() + 14) != 12 ? uint32_t(le32(head.data() + 30)) : 0;
  const bool packed = compression == 1 || compression == 2;
  if (!detail::budget_holds(w, h, size)) {
    error = too_short(w, h);
    return DecodeStatus::Damaged;
  }
  if (bmp_least_end(head, w, h) > size) {
    // Stored rows show a cut file on the header; a packed picture's claim is judged there.
    error = packed ? too_short(w, h) : "the file ends early";
    return DecodeStatus::Damaged;
  }
  SDL_ClearError();
  SDL_Surface* loaded = SDL_SeekIO(stream, 0, SDL_IO_SEEK_SET) == 0 ? SDL_LoadBMP_IO(stream, false) : nullptr;
  if (loaded == nullptr) {
    // SDL leaves some refusals (a packed picture cut short among them) without a reason.
    error = *SDL_GetError() != 0 ? SDL_GetError() : "the BMP cannot be read";
    return DecodeStatus::Damaged;
  }
  SDL_Surface* rgba = SDL_ConvertSurface(loaded, SDL_PIXELFORMAT_RGBA32);
  SDL_DestroySurface(loaded);
  if (rgba == nullptr) {
    error = SDL_GetError();
    return DecodeStatus::Damaged;
  }
  // The loader's own size is the one that counts; it was within the limits above.
  if (!within(uint64_t(rgba->w), uint64_t(rgba->h), maxSide)) {
    SDL_DestroySurface(rgba);
    error = "the picture is too large";
    return DecodeStatus::TooLarge;
  }
  out.width = uint32_t(rgba->w);
  out.height = uint32_t(rgba->h);
  out.rgba.resize(size_t(out.width) * out.height * 4);
  for (uint32_t y = 0; y < out.height; ++y) {
    std::memcpy(&out.rgba[size_t(y) * out.width * 4],
                static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch), size_t(out.width) * 4);
  }
  SDL_DestroySurface(rgba);
  return DecodeStatus::Ok;
}

struct GifSource {
  SDL_IOStream* stream;
  uint64_t size;
  uint64_t at;
};

int gif_read(GifFileType* gif, GifByteType* out, int length) {
  auto* src = static_cast<GifSource*>(gif->UserData);
  const size_t want = size_t(std::min<uint64_t>(uint64_t(std::max(length, 0)), src->size - src->at));
  const size_t n = want == 0 ? 0 : SDL_ReadIO(src->stream, out, want);
  src->at += n;
  return int(n);
}

// The most pixels LZW codes in `bytes` bytes can spell: a code takes a bit at the least and
// spells at most one pixel more than the code before it, up to the longest string of the
// dictionary's 4,096 entries.
uint64_t gif_most_pixels(uint64_t bytes) {
  const uint64_t codes = bytes * 8, ramp = std::min<uint64_t>(codes, 4096);
  return ramp * (ramp + 1) / 2 + (codes - ramp) * 4096;
}

// The first frame over a clear canvas of the logical screen's size. The canvas is what the
// frames can paint: a screen (or a frame) larger than the file's codes can spell is refused
// before its memory exists.
DecodeStatus gif_decode(SDL_IOStream* stream, uint64_t size, uint32_t maxSide, Image& out, std::string& error) {
  if (SDL_SeekIO(stream, 0, SDL_IO_SEEK_SET) != 0) {
    error = SDL_GetError();
    return DecodeStatus::Damaged;
  }
  GifSource src{stream, size, 0};
  int code = 0;
  GifFileType* gif = DGifOpen(&src, gif_read, &code);
  if (gif == nullptr) {
    error = GifErrorString(code) ? GifErrorString(code) : "the GIF cannot be opened";
    return DecodeStatus::Damaged;
  }
  const uint64_t sw = uint64_t(std::max(gif->SWidth, 0)), sh = uint64_t(std::max(gif->SHeight, 0));
  if (!within(sw, sh, maxSide)) {
    DGifCloseFile(gif, &code);
    error = "the picture is too large";
    return DecodeStatus::TooLarge;
  }
  if (sw * sh > gif_most_pixels(size) || !detail::budget_holds(sw, sh, size)) {
    DGifCloseFile(gif, &code);
    error = too_short(sw, sh);
    return DecodeStatus::Damaged;
  }
  DecodeStatus status = DecodeStatus::Damaged;
  error = "the GIF holds no picture";
  int transparent = -1;
  Image img;
  // Each record takes bytes of the file, so the file bounds the loop.
  for (bool done = false; !done;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) break;
    if (type == EXTENSION_RECORD_TYPE) {
      int ext_code = 0;
      GifByteType* ext = nullptr;
      if (DGifGetExtension(gif, &ext_code, &ext) == GIF_ERROR) break;
      if (ext_code == GRAPHICS_EXT_FUNC_CODE && ext != nullptr && ext[0] >= 4 && (ext[1] & 1) != 0)
        transparent = ext[4];
      bool bad = false;
      while (ext != nullptr) {
        if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR) {
          bad = true;
          break;
        }
      }
      if (bad) break;
    } else if (type == IMAGE_DESC_RECORD_TYPE) {
      if (DGifGetImageDesc(gif) == GIF_ERROR) break;
      const GifImageDesc& d = gif->Image;
      if (!within(uint64_t(d.Width), uint64_t(d.Height), maxSide)) {
        error = "the picture is too large";
        status = DecodeStatus::TooLarge;
        break;
      }
      if (uint64_t(d.Width) * uint64_t(d.Height) > gif_most_pixels(src.size - src.at)) {
        error = too_short(uint64_t(d.Width), uint64_t(d.Height));
        break;
      }
      const ColorMapObject* map = d.ColorMap != nullptr ? d.ColorMap : gif->SColorMap;
      if (map == nullptr) {
        error = "the GIF has no colours";
        break;
      }
      img.width = uint32_t(sw);
      img.height = uint32_t(sh);
      img.rgba.assign(size_t(sw) * size_t(sh) * 4, 0);
      std::vector<GifPixelType> line(size_t(d.Width));
      static constexpr int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
      const int passes = d.Interlace ? 4 : 1;
      bool bad = false;
      for (int pass = 0; pass < passes && !bad; ++pass) {
        for (int y = d.Interlace ? kStart[pass] : 0; y < d.Height; y += d.Interlace ? kStep[pass] : 1) {
          if (DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR) {
            bad = true;
            break;
          }
          const int64_t cy = int64_t(d.Top) + y;
          if (cy < 0 || uint64_t(cy) >= sh) continue;
          for (int x = 0; x < d.Width; ++x) {
            const int64_t cx = int64_t(d.Left) + x;
            const int index = line[size_t(x)];
            if (cx < 0 || uint64_t(cx) >= sw || index == transparent || index >= map->ColorCount) continue;
            uint8_t* p = &img.rgba[(size_t(cy) * size_t(sw) + size_t(cx)) * 4];
            p[0] = map->Colors[index].Red, p[1] = map->Colors[index].Green, p[2] = map->Colors[index].Blue, p[3] = 255;
          }
        }
      }
      if (bad) break;
      status = DecodeStatus::Ok;
      done = true;
    } else if (type == TERMINATE_RECORD_TYPE) {
      break;
    }
  }
  if (status == DecodeStatus::Damaged && gif->Error != 0 && GifErrorString(gif->Error) != nullptr) {
    error = GifErrorString(gif->Error);
  }
  DGifCloseFile(gif, &code);
  if (status == DecodeStatus::Ok) {
    error.clear();
    out = std::move(img);
  }
  return status;
}

// libwebp decodes into memory of the whole picture, and neither kind's size can be judged
// against the file: a lossless stream spells a plain picture of any size in a few bytes, a
// lossy one codes a skipped block in less than a bit. The stream is first read through into
// its last row alone (both kinds decode every row before it to get there), so that one that
// breaks or ends early is refused before the picture's memory exists.
bool webp_reads_through(std::span<const uint8_t> bytes, int w, int h) {
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) return false;
  config.options.use_cropping = 1;
  config.options.crop_left = 0;
  config.options.crop_top = h - 1;
  config.options.crop_width = w;
  config.options.crop_height = 1;
  config.output.colorspace = MODE_RGBA;
  const VP8StatusCode status = WebPDecode(bytes.data(), bytes.size(), &config);
  WebPFreeDecBuffer(&config.output);
  return status == VP8_STATUS_OK;
}

// A WebP's size and kind from its first bytes: Damaged when they cannot be read, Moving for an
// animation, which has no one picture.
DecodeStatus webp_features(std::span<const uint8_t> bytes, WebPBitstreamFeatures& features, std::string& error) {
  if (WebPGetFeatures(bytes.data(), bytes.size(), &features) != VP8_STATUS_OK) {
    error = "the WebP features cannot be read";
    return DecodeStatus::Damaged;
  }
  if (features.has_animation) {
    error = "a moving WebP";
    return DecodeStatus::Moving;
  }
  return DecodeStatus::Ok;
}

}  // namespace

PictureKind picture_kind(std::span<const uint8_t> bytes) {
  static constexpr uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
      std::memcmp(bytes.data() + 8, "WEBP", 4) == 0) {
    return PictureKind::WebP;
  }
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPng, 8) == 0) return PictureKind::Png;
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return PictureKind::Jpeg;
  if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return PictureKind::Bmp;
  if (bytes.size() >= 6 &&
      (std::memcmp(bytes.data(), "GIF87a", 6) == 0 || std::memcmp(bytes.data(), "GIF89a", 6) == 0)) {
    return PictureKind::Gif;
  }
  return stb::kind(bytes);
}

DecodeStatus picture_size(std::span<const uint8_t> head, uint32_t& width, uint32_t& height, std::string& error) {
  switch (picture_kind(head)) {
    case PictureKind::Png:
      // The header chunk comes first, right after the signature.
      if (head.size() >= 24 && std::memcmp(head.data() + 12, "IHDR", 4) == 0) {
        const uint8_t* p = head.data() + 16;
        width = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
        height = uint32_t(p[4]) << 24 | uint32_t(p[5]) << 16 | uint32_t(p[6]) << 8 | p[7];
        return DecodeStatus::Ok;
      }
      error = "no header chunk";
      return DecodeStatus::Damaged;
    case PictureKind::WebP: {
      WebPBitstreamFeatures features;
      if (const DecodeStatus read = webp_features(head, features, error); read != DecodeStatus::Ok) return read;
      width = uint32_t(features.width);
      height = uint32_t(features.height);
      return DecodeStatus::Ok;
    }
    case PictureKind::Bmp: {
      uint64_t w = 0, h = 0;
      if (!bmp_size(head, w, h)) {
        error = "the BMP header is cut short";
        return DecodeStatus::Damaged;
      }
      width = uint32_t(std::min<uint64_t>(w, UINT32_MAX));
      height = uint32_t(std::min<uint64_t>(h, UINT32_MAX));
      return DecodeStatus::Ok;
    }
    case PictureKind::Gif:
      if (head.size() < 10) {
        error = "the GIF header is cut short";
        return DecodeStatus::Damaged;
      }
      width = uint32_t(head[6]) | uint32_t(head[7]) << 8;
      height = uint32_t(head[8]) | uint32_t(head[9]) << 8;
      return DecodeStatus::Ok;
    case PictureKind::Tga:
    case PictureKind::Psd:
      if (stb::size(head, picture_kind(head), width, height)) return DecodeStatus::Ok;
      error = "the header is cut short";
      return DecodeStatus::Damaged;
    case PictureKind::Jpeg:
    case PictureKind::Unknown: break;
  }
  error = "the size is not at the file's start";
  return DecodeStatus::NotPng;
}

namespace {

DecodeStatus webp_decode(std::span<const uint8_t> bytes, uint32_t maxSide, Image& out, std::string& error) {
  WebPBitstreamFeatures features;
  if (const DecodeStatus read = webp_features(bytes, features, error); read != DecodeStatus::Ok) return read;
  if (!within(uint64_t(features.width), uint64_t(features.height), maxSide)) {
    error = "the picture is too large";
    return DecodeStatus::TooLarge;
  }
  // A lossless stream decodes into memory of the whole picture even for its last row alone.
  if (!detail::budget_holds(uint64_t(features.width), uint64_t(features.height), bytes.size())) {
    error = too_short(uint64_t(features.width), uint64_t(features.height));
    return DecodeStatus::Damaged;
  }
  if (!webp_reads_through(bytes, features.width, features.height)) {
    error = "the WebP pixels cannot be read";
    return DecodeStatus::Damaged;
  }
  Image img;
  img.width = uint32_t(features.width);
  img.height = uint32_t(features.height);
  img.rgba.resize(size_t(img.width) * img.height * 4);
  if (WebPDecodeRGBAInto(bytes.data(), bytes.size(), img.rgba.data(), img.rgba.size(), int(img.width * 4)) == nullptr) {
    error = "the WebP pixels cannot be read";
    return DecodeStatus::Damaged;
  }
  out = std::move(img);
  return DecodeStatus::Ok;
}

// The kinds that keep no length of their own, decoded from `stream` (the file, or bytes in
// memory, from its start) as far as their decoder reads it; `head` is its first bytes (up to
// 64), `size` its whole length.
DecodeStatus decode_streamed(PictureKind kind, SDL_IOStream* stream, uint64_t size, std::span<const uint8_t> head,
                             uint32_t maxSide, Image& out, std::string& error) {
  Image img;
  DecodeStatus status = DecodeStatus::NotPng;
  switch (kind) {
    case PictureKind::Jpeg: {
      uint8_t* block = static_cast<uint8_t*>(std::malloc(kJpegBlock));
      if (block == nullptr) {
        error = "out of memory";
        return DecodeStatus::Damaged;
      }
      char message[JMSG_LENGTH_MAX + 8] = {};
      status = SDL_SeekIO(stream, 0, SDL_IO_SEEK_SET) == 0
                   ? jpeg_decode(stream, size, block, maxSide, img, message, sizeof message)
                   : DecodeStatus::Damaged;
      std::free(block);
      if (status != DecodeStatus::Ok) error = message[0] != 0 ? message : "the JPEG cannot be read";
      break;
    }
    case PictureKind::Bmp: status = bmp_decode(stream, size, head, maxSide, img, error); break;
    case PictureKind::Gif: status = gif_decode(stream, size, maxSide, img, error); break;
    case PictureKind::Tga:
    case PictureKind::Psd: status = stb::decode(stream, size, head, maxSide, img, error); break;
    default: error = "unknown image type"; return DecodeStatus::NotPng;
  }
  if (status == DecodeStatus::Ok) out = std::move(img);
  return status;
}

}  // namespace

DecodeStatus decode_picture(std::span<const uint8_t> bytes, Image& out, std::string& error, uint32_t maxSide) {
  if (maxSide > MaxDecodeSide) maxSide = MaxDecodeSide;
  const PictureKind kind = picture_kind(bytes);
  switch (kind) {
    case PictureKind::Png: return decode_rgba(bytes, out, error, maxSide);
    case PictureKind::WebP: return webp_decode(bytes, maxSide, out, error);
    case PictureKind::Unknown: error = "unknown image type"; return DecodeStatus::NotPng;
    default: break;
  }
  const io::Stream stream(SDL_IOFromConstMem(bytes.data(), bytes.size()));
  if (!stream) {
    error = SDL_GetError();
    return DecodeStatus::Damaged;
  }
  return decode_streamed(kind, stream.get(), bytes.size(), bytes.first(std::min<size_t>(bytes.size(), 64)), maxSide,
                         out, error);
}

DecodeStatus read_picture(const std::filesystem::path& path, Image& out, std::string& error, uint32_t maxSide,
                          uint64_t maxFileBytes) {
  if (maxSide > MaxDecodeSide) maxSide = MaxDecodeSide;
  uint8_t head[64];
  detail::FileHead file;
  if (const DecodeStatus opened = detail::open_with_head(path, head, sizeof head, file, error);
      opened != DecodeStatus::Ok)
    return opened;
  const std::span<const uint8_t> first(head, file.got);
  const PictureKind kind = picture_kind(first);
  if (kind == PictureKind::Png) {
    file.stream.reset();
    return read_rgba(path, out, error, maxSide);
  }
  if (kind != PictureKind::WebP) {
    const DecodeStatus status = decode_streamed(kind, file.stream.get(), file.size, first, maxSide, out, error);
    // A read that failed under the decoder is the file's failure, not the picture's.
    if (status == DecodeStatus::Damaged && SDL_GetIOStatus(file.stream.get()) == SDL_IO_STATUS_ERROR) {
      error = SDL_GetError();
      return DecodeStatus::NoFile;
    }
    return status;
  }
  // A RIFF chunk's length counts the bytes after its first eight; libwebp wants them all.
  const uint64_t riff =
      file.got >= 8
          ? 8 + (uint64_t(head[4]) | uint64_t(head[5]) << 8 | uint64_t(head[6]) << 16 | uint64_t(head[7]) << 24)
          : file.size;
  const uint64_t need = std::min<uint64_t>(file.size, riff);
  if (need > maxFileBytes) {
    error = path.filename().string() + " is " + std::to_string(need) +
            " bytes, more than a picture file takes (at most " + std::to_string(maxFileBytes) + ")";
    return DecodeStatus::FileTooLarge;
  }
  std::vector<uint8_t> bytes;
  try {
    bytes.resize(size_t(need));
  } catch (const std::bad_alloc&) {
    error = "out of memory";
    return DecodeStatus::Damaged;
  }
  const size_t firstBytes = std::min<size_t>(file.got, bytes.size());
  std::memcpy(bytes.data(), head, firstBytes);
  if (!io::read_exact(file.stream.get(), bytes.data() + firstBytes, bytes.size() - firstBytes)) {
    error = SDL_GetError();
    return DecodeStatus::NoFile;
  }
  file.stream.reset();
  return decode_picture(bytes, out, error, maxSide);
}

}  // namespace doredo::png
