// The movie frame decoders: a frame's video component (a baseline 4:2:0 JPEG picture) into
// the three 8-bit planes the movie is drawn from, and its ADPCM audio into 16-bit samples.
// The movie player calls them once per frame on data read from the disc, so both take the
// component's length and never read or write outside what they are given.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Result codes of THPVideoDecode.
enum {
  THP_OK = 0,
  THP_ERR_MALFORMED = 3,  // bad segment, bad table, Huffman code not found, data ends early
  THP_ERR_PRECISION = 10,  // sample precision other than 8
  THP_ERR_MARKER = 11,  // a marker this decoder does not handle
  THP_ERR_COMPONENTS = 12,  // not exactly three components
  THP_ERR_HUFFMAN = 15,  // the scan names an undefined or invalid Huffman table
  THP_ERR_SAMPLING = 19,  // sampling other than 2x2, 1x1, 1x1
  THP_ERR_NO_FILE = 25,
  THP_ERR_NO_PLANE = 27,
};

BOOL THPInit(void);

// Decodes `size` bytes of picture into the Y plane (planeWidth x planeHeight texels) and the
// U and V planes ((planeWidth + 1) / 2 x (planeHeight + 1) / 2), each in the tiled layout of
// an 8-bit intensity texture (8 x 4 texel tiles, rows of (width + 7) / 8 tiles). Texels
// outside the picture stay as they were. A picture larger than the planes is malformed.
s32 THPVideoDecode(const void* file, u32 size, void* tileY, void* tileU, void* tileV, u32 planeWidth, u32 planeHeight);

// Decodes one audio track of `size` bytes into at most `maxSamples` samples per channel.
// flag 0: interleaved pairs (second channel first); flag 1: the second channel's samples,
// then the first's. A mono track fills both. Returns the samples per channel.
u32 THPAudioDecode(s16* output, const u8* data, u32 size, u32 maxSamples, s32 flag);

// The byte offset of texel (x, y) in a tiled 8-bit plane of the given width.
static inline u32 THPPlaneOffset(u32 planeWidth, u32 x, u32 y) {
  const u32 tilesPerRow = (planeWidth + 7) / 8;
  return (((tilesPerRow * (y / 4)) + x / 8) * 4 + (y % 4)) * 8 + (x % 8);
}

#ifdef __cplusplus
}  // extern "C"
#endif
