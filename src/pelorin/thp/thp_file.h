// The movie file's records and the checks that the player makes before it trusts them:
// the header, the component records, the frame offset table and each frame's sizes. A
// movie file comes from the disc, so every size and offset is checked against the file
// and the player's buffers; a failed check names what is wrong.
#pragma once

#include "thp/thp_player.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define THP_HEADER_SIZE 48
#define THP_MAX_COMPONENTS 16
#define THP_COMPONENT_VIDEO 0
#define THP_COMPONENT_AUDIO 1

typedef struct THPHeader {
  char magic[4];
  u32 version;
  u32 bufSize;
  u32 audioMaxSamples;
  f32 frameRate;
  u32 numFrames;
  u32 firstFrameSize;
  u32 movieDataSize;
  u32 compInfoDataOffsets;
  u32 offsetDataOffsets;
  u32 movieDataOffsets;
  u32 finalFrameDataOffsets;
} THPHeader;

typedef struct THPFrameCompInfo {
  u32 numComponents;
  u8 frameComp[THP_MAX_COMPONENTS];
} THPFrameCompInfo;

// What the checks take from the file.
typedef struct THPFileFacts {
  THPHeader header;
  THPFrameCompInfo compInfo;
  THPVideoInfo videoInfo;
  THPAudioInfo audioInfo;
  u8 audioExist;
  s32 videoComponent;  // index of the video component
  s32 audioComponent;  // index of the audio component, -1 without
} THPFileFacts;

// Each returns null when the data passes, else a short text of what is wrong.
// The header: 48 bytes read from the start of a file of `fileLength` bytes.
const char* thpCheckHeader(const u8* data, u32 fileLength, THPFileFacts* facts);
// The component info and records, `size` bytes read at compInfoDataOffsets.
const char* thpCheckComponents(const u8* data, u32 size, THPFileFacts* facts);
// `count` entries of the frame offset table from entry `first` on; *previousEnd carries
// the end of the entry before (0 before the first) from one piece to the next.
const char* thpCheckOffsetTable(const u8* table, u32 first, u32 count, u32* previousEnd, const THPFileFacts* facts);
// A frame of `readSize` bytes: its component sizes inside it, the next frame's size (its
// first word) within the read buffer, and the audio track inside its component.
const char* thpCheckFrame(const u8* frame, u32 readSize, const THPFileFacts* facts);
// The player's buffer for the movie, in 64 bits; 0 for a movie it refuses to size.
u64 thpNeedMemory(const THPFileFacts* facts, BOOL onMemory);

// The bytes of one tiled 8-bit plane of width x height texels, rounded up to 32: whole
// 8 x 4 tiles, so that a picture whose size is no multiple of 16 fits its planes.
u32 thpPlaneBytes(u32 width, u32 height);

// Readers of the big-endian fields.
u32 thpRead32(const u8* p);

#ifdef __cplusplus
}  // extern "C"
#endif
