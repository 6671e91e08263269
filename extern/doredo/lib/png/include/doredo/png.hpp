// The product's one PNG writer and reader. The writer (8-bit RGBA, compressed through
// libpng or stored without a compressor) makes the picture exports of the studio and the
// command-line tool, and any other picture the product saves; files go through the atomic
// writer, so a target is either its old self or the whole new file. The reader turns the
// pictures players and modders hand us (texture packs, the screens' pictures, disc labels)
// into 8-bit RGBA, within limits checked on the header before any pixel memory exists, so
// a damaged or hostile file costs nothing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace doredo::png {

// Encodes `height` rows of `width` RGBA pixels (rows from the top, no padding) into
// `out`. False, with `out` untouched, for a null picture, a size of 0, or a picture whose
// raw image data (a filter byte and 4 bytes a pixel per row, counted in 64 bits) would not
// fit in one image data chunk (2^31 - 1 bytes). `level` is zlib's compression level:
// -1 its default, others clamped to 9; 0 calls no compressor at all: unfiltered rows in
// stored blocks of at most 65,535 bytes under the stream header 78 01, in one image data
// chunk, the checksums computed here, so the file is the raw rows plus 5 bytes a block and
// 63 of framing. That is for pictures written every frame that must cost one pass over
// their bytes (frame dumps, screenshots) and for the studio's exports, which keep their
// bytes as they are.
bool encode_rgba(const uint8_t* rgba, uint32_t width, uint32_t height, std::vector<uint8_t>& out, int level = -1);

// Rows of 8-bit RGB (3 bytes a pixel, colour type 2) as level 0 above: unfiltered, in stored
// blocks under 78 01, so the file is the raw rows plus 5 bytes a block and 63 of framing; false
// as above.
bool encode_rgb(const uint8_t* rgb, uint32_t width, uint32_t height, std::vector<uint8_t>& out);

// Encodes as above and writes the file atomically; true when it is complete.
bool write_rgba(const std::filesystem::path& path, const uint8_t* rgba, uint32_t width, uint32_t height,
                int level = -1);

// The reader's limits: a side of at most 16,384 pixels, and at most 256 MiB of decoded
// RGBA. A file pays for its pixels besides: past 16 MiB of RGBA it needs a byte for every
// 4,096 of them (every kind can pack a plain picture into next to nothing, and a plain
// picture is what a hostile one is), so a file of a few kilobytes never costs more than a few
// dozen megabytes; a larger claim is Damaged, "the file is too short for WxH pixels".
inline constexpr uint32_t MaxDecodeSide = 16384;
inline constexpr uint64_t MaxDecodeBytes = uint64_t{256} << 20;

// A decoded picture: rows from the top, 4 bytes a pixel (R, G, B, A, straight alpha), no
// padding.
struct Image {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgba;
};

enum class DecodeStatus : uint8_t {
  Ok = 0,
  NotPng = 1,  // no PNG signature
  TooLarge = 2,  // the header's size is beyond the limits above; nothing was allocated
  Damaged = 3,  // the decoder refused the data (bad header, chunk, checksum or image data,
  // a chunk that runs past the file's end, a file too short for the size its
  // header claims, a file that ends early)
  Moving = 4,  // an animated WebP, which has no one picture
  NoFile = 5,  // the file cannot be opened or read
  FileTooLarge = 6,  // a WebP claims more than a picture's file takes; nothing more of it was read
  // libpng could not start on the picture: its read structure or its info structure was not
  // made (no memory), or its header could not be queried after it was read.
  NoReadStruct = 7,
  NoInfoStruct = 8,
  NoHeader = 9,
};

// Decodes a whole PNG file held in memory. 16-bit channels are cut to 8, palettes, grey
// and transparency chunks expand to RGBA, interlaced pictures are put together. On any
// failure `out` is left untouched and `error` says why in a few words. `maxSide` narrows
// the side limit for a caller that can use no more (a device's largest texture): a larger
// header is TooLarge before any pixel is decoded. A header claiming more pixels than the
// file's bytes can hold (deflate packs at most 1,032 bytes into one) or pay for is Damaged
// before any pixel memory exists, and so is a chunk whose length runs past the file's end
// or, outside the image data, past 16 MiB, before libpng has seen its header.
DecodeStatus decode_rgba(std::span<const uint8_t> bytes, Image& out, std::string& error,
                         uint32_t maxSide = MaxDecodeSide);

// Where a decode puts the pixels, for a caller that keeps them in memory of its own (a
// texture's buffer), so that they are written once and never copied: asked once, after the
// header passed the limits and the file's size, for width x height x 4 bytes; null refuses
// the picture (Damaged, "out of memory").
struct PixelSink {
  void* user = nullptr;
  uint8_t* (*reserve)(void* user, size_t bytes) = nullptr;
};
DecodeStatus decode_rgba(std::span<const uint8_t> bytes, const PixelSink& sink, uint32_t& width, uint32_t& height,
                         std::string& error, uint32_t maxSide = MaxDecodeSide);
// A PNG file read as the decoder asks for its bytes: what follows the picture's end is
// never read, and the file is never held whole.
DecodeStatus read_png(const std::filesystem::path& path, const PixelSink& sink, uint32_t& width, uint32_t& height,
                      std::string& error, uint32_t maxSide = MaxDecodeSide);

// The other pictures players hand us (disc labels): PNG, JPEG, WebP, BMP, GIF (its first
// frame), TGA and PSD (stb_image's readers), told apart by the bytes, never by the name
// (TGA, which has no signature, last, by its header's sense), each decoder held to the same
// limits on its header and to the file's size, a cut file refused whatever its coding (an
// arithmetic-coded JPEG with an end marker put after the cut among them).
enum class PictureKind : uint8_t { Unknown, Png, Jpeg, WebP, Bmp, Gif, Tga, Psd };
PictureKind picture_kind(std::span<const uint8_t> bytes);
// The size from a file's first bytes (64 are enough for PNG, WebP, BMP, GIF, TGA and PSD) for
// a caller that checks it before it reads the rest. NotPng: this kind keeps its size further in.
DecodeStatus picture_size(std::span<const uint8_t> head, uint32_t& width, uint32_t& height, std::string& error);
// Decodes any of the seven kinds; NotPng for an unknown kind ("unknown image type").
DecodeStatus decode_picture(std::span<const uint8_t> bytes, Image& out, std::string& error,
                            uint32_t maxSide = MaxDecodeSide);

// A picture file of any of the seven kinds, read as its kind needs it: a WebP (which libwebp
// takes whole) to the end of its RIFF chunk, unless that claims more than `maxFileBytes` (a
// picture's RGBA at the limit and its headers), which is FileTooLarge from the claim, before
// anything more is read, with a reason that names the file; every other kind as its decoder
// asks for its bytes. What follows a picture is never read. NoFile when the file cannot be
// opened or read.
inline constexpr uint64_t MaxPictureFileBytes = MaxDecodeBytes + (uint64_t{1} << 20);
DecodeStatus read_picture(const std::filesystem::path& path, Image& out, std::string& error,
                          uint32_t maxSide = MaxDecodeSide, uint64_t maxFileBytes = MaxPictureFileBytes);

// Reads and decodes a PNG file as read_png does; a file that cannot be opened is NoFile
// with the file layer's reason.
DecodeStatus read_rgba(const std::filesystem::path& path, Image& out, std::string& error,
                       uint32_t maxSide = MaxDecodeSide);

}  // namespace doredo::png
