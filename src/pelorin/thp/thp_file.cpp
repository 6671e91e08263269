/*
 * Decodes the big-endian records of a movie file into a THPFileFacts and tests them, each check
 * returning null or a text of what is wrong. The checks build on one another: thpCheckHeader fills
 * the header that thpCheckComponents needs, and the offset table and frame checks need both.
 * thpCheckComponents also runs thpNeedMemory, so a movie that passes has a known, bounded buffer
 * size. Facts are written while they are tested, so after a failed check they are partly filled
 * and must not be used.
 */
#include "thp_file.h"

#include <cmath>
#include <cstring>

#include "doredo/byte_order.hpp"

namespace {

constexpr u32 kVersion = 0x11000;
// Bounds of what a movie of this console can be; anything beyond is a damaged file.
constexpr u32 kMaxFrameBytes = 16u << 20;
constexpr u32 kMaxPictureSide = 1024;
constexpr u32 kMinFrequency = 4000;
constexpr u32 kMaxFrequency = 48000;
constexpr u32 kMaxTracks = 16;
constexpr f32 kMaxFrameRate = 120.0f;
constexpr u64 kMaxNeedMemory = 64ull << 20;
constexpr u32 kAudioHeaderBytes = 80;
// These three counts are repeated in thp_player.cpp, where THPPlayerSetBuffer lays out the buffer.
// Both sets must change together, or the layout no longer fits the size given by thpNeedMemory.
constexpr u32 kReadBuffers = 10;
constexpr u32 kTextureSets = 3;
constexpr u32 kAudioBuffers = 3;
constexpr u32 kWorkBytes = 4096;

u64 round32(u64 v) { return (v + 31) & ~u64{31}; }

// A frame starts with the next frame's size, a second word that is not read here, and one size per
// component. Video with audio makes 8 + 4 * 2 = 16 bytes.
u32 frame_head_bytes(const THPFileFacts* f) { return 8 + 4 * f->compInfo.numComponents; }

}  // namespace

extern "C" {

// A 100 x 50 plane counts as 104 x 52 and takes 5408 bytes. The product is formed in 64 bits; with
// sides of at most 1024 it fits the returned 32.
u32 thpPlaneBytes(u32 width, u32 height) { return u32(round32(u64{(width + 7) / 8 * 8} * ((height + 3) / 4 * 4))); }

u32 thpRead32(const u8* p) { return doredo::load_be32(p); }

const char* thpCheckHeader(const u8* data, u32 fileLength, THPFileFacts* facts) {
  if (fileLength < THP_HEADER_SIZE) return "file shorter than its header";
  THPHeader& h = facts->header;
  std::memcpy(h.magic, data, 4);
  h.version = thpRead32(data + 4);
  h.bufSize = thpRead32(data + 8);
  h.audioMaxSamples = thpRead32(data + 12);
  // The rate is stored as the bits of a big-endian float, so the word is byte-swapped as an
  // integer first and its bits are then copied.
  const u32 rateBits = thpRead32(data + 16);
  std::memcpy(&h.frameRate, &rateBits, 4);
  h.numFrames = thpRead32(data + 20);
  h.firstFrameSize = thpRead32(data + 24);
  h.movieDataSize = thpRead32(data + 28);
  h.compInfoDataOffsets = thpRead32(data + 32);
  h.offsetDataOffsets = thpRead32(data + 36);
  h.movieDataOffsets = thpRead32(data + 40);
  h.finalFrameDataOffsets = thpRead32(data + 44);
  // Comparing four bytes includes the terminating zero, so "THP" followed by another character is
  // refused.
  if (std::memcmp(h.magic, "THP", 4) != 0) return "not a movie file";
  if (h.version != kVersion) return "unknown version";
  if (h.numFrames == 0) return "no frames";
  // The finite test is needed because a NaN compares false with both limits and would pass them.
  if (!std::isfinite(h.frameRate) || h.frameRate < 1.0f || h.frameRate > kMaxFrameRate)
    return "frame rate out of range";
  if (h.bufSize == 0 || h.bufSize > kMaxFrameBytes || h.bufSize > fileLength) return "frame buffer size out of range";
  if (h.firstFrameSize == 0 || h.firstFrameSize > h.bufSize) return "first frame larger than the frame buffer";
  // The sum is taken in 64 bits, since a large offset plus a large size could wrap in 32 and look
  // as if it lay inside the file.
  if (h.movieDataOffsets < THP_HEADER_SIZE || u64{h.movieDataOffsets} + h.movieDataSize > fileLength)
    return "movie data outside the file";
  if (h.firstFrameSize > h.movieDataSize) return "first frame outside the movie data";
  if (h.compInfoDataOffsets < THP_HEADER_SIZE || u64{h.compInfoDataOffsets} + 4 + THP_MAX_COMPONENTS > fileLength)
    return "component info outside the file";
  // An offset of 0 means that the movie has no offset table. It still plays from its first frame,
  // but THPPlayerPrepare cannot start it at a later one.
  if (h.offsetDataOffsets != 0 &&
      (h.offsetDataOffsets < THP_HEADER_SIZE || u64{h.offsetDataOffsets} + u64{h.numFrames} * 4 > fileLength))
    return "frame offset table outside the file";
  return nullptr;
}

const char* thpCheckComponents(const u8* data, u32 size, THPFileFacts* facts) {
  if (size < 4 + THP_MAX_COMPONENTS) return "component info cut short";
  THPFrameCompInfo& c = facts->compInfo;
  c.numComponents = thpRead32(data);
  std::memcpy(c.frameComp, data + 4, THP_MAX_COMPONENTS);
  if (c.numComponents == 0 || c.numComponents > THP_MAX_COMPONENTS) return "component count out of range";
  facts->audioExist = 0;
  facts->videoComponent = -1;
  facts->audioComponent = -1;
  // The records are packed behind the 20 fixed bytes in component order, 12 bytes for video and 16
  // for audio. With video first, its record is at 20, the audio record at 32, and the end at 48.
  u32 at = 4 + THP_MAX_COMPONENTS;
  for (u32 i = 0; i < c.numComponents; ++i) {
    const u8 type = c.frameComp[i];
    if (type == THP_COMPONENT_VIDEO) {
      // The index doubles as the "already seen" mark, so a second component of the same kind is
      // refused.
      if (facts->videoComponent >= 0) return "two video components";
      if (at + 12 > size) return "component records cut short";
      THPVideoInfo& v = facts->videoInfo;
      v.xSize = thpRead32(data + at);
      v.ySize = thpRead32(data + at + 4);
      v.videoType = thpRead32(data + at + 8);
      if (v.xSize == 0 || v.ySize == 0 || v.xSize > kMaxPictureSide || v.ySize > kMaxPictureSide)
        return "picture size out of range";
      facts->videoComponent = s32(i);
      at += 12;
    } else if (type == THP_COMPONENT_AUDIO) {
      if (facts->audioComponent >= 0) return "two audio components";
      if (at + 16 > size) return "component records cut short";
      THPAudioInfo& a = facts->audioInfo;
      a.sndChannels = thpRead32(data + at);
      a.sndFrequency = thpRead32(data + at + 4);
      a.sndNumSamples = thpRead32(data + at + 8);
      a.sndNumTracks = thpRead32(data + at + 12);
      if (a.sndChannels != 1 && a.sndChannels != 2) return "audio channel count out of range";
      if (a.sndFrequency < kMinFrequency || a.sndFrequency > kMaxFrequency) return "audio frequency out of range";
      if (a.sndNumTracks == 0 || a.sndNumTracks > kMaxTracks) return "audio track count out of range";
      // The per-frame sample count comes from the header and is limited to one second of sound. It
      // sizes the decoded audio buffers, so it must not be 0.
      const u32 maxSamples = facts->header.audioMaxSamples;
      if (maxSamples == 0 || maxSamples > a.sndFrequency) return "audio samples per frame out of range";
      facts->audioComponent = s32(i);
      facts->audioExist = 1;
      at += 16;
    } else {
      return "unknown component type";
    }
  }
  if (facts->videoComponent < 0) return "no video component";
  if (facts->header.firstFrameSize < frame_head_bytes(facts)) return "first frame shorter than its sizes";
  // Comes last because the sizing reads the picture size, the audio record and audioExist, which
  // the loop above has just settled.
  if (thpNeedMemory(facts, FALSE) == 0 || thpNeedMemory(facts, TRUE) == 0) return "movie needs too much memory";
  return nullptr;
}

// An entry is the end of its frame, counted from the start of the movie data. Entries 1000, 1800
// and 2500 describe frames of 1000, 800 and 700 bytes. *previousEnd moves on only when the whole
// piece passes.
const char* thpCheckOffsetTable(const u8* table, u32 first, u32 count, u32* previousEnd, const THPFileFacts* facts) {
  const THPHeader& h = facts->header;
  u32 previous = *previousEnd;
  if (first == 0 && count > 0 && thpRead32(table) != h.firstFrameSize)
    return "first frame size disagrees with the offset table";
  for (u32 i = 0; i < count; ++i) {
    const u32 end = thpRead32(table + i * 4);
    // Tested before the subtractions below, which would wrap if an end lay before the previous
    // one.
    if (end <= previous) return "frame offsets out of order";
    if (end - previous > h.bufSize) return "frame larger than the frame buffer";
    if (end - previous < frame_head_bytes(facts)) return "frame shorter than its sizes";
    if (end > h.movieDataSize) return "frame outside the movie data";
    previous = end;
  }
  *previousEnd = previous;
  return nullptr;
}

// Passing this check is what lets the decoders follow the component sizes without tests of their
// own. The next frame's size is checked even on the last frame, since a looping movie uses it.
const char* thpCheckFrame(const u8* frame, u32 readSize, const THPFileFacts* facts) {
  const u32 head = frame_head_bytes(facts);
  if (readSize < head) return "frame shorter than its sizes";
  const u32 next = thpRead32(frame);
  if (next < head || next > facts->header.bufSize) return "next frame size out of range";
  // The sum has 64 bits so that several huge component sizes cannot wrap to a small total.
  u64 total = head;
  for (u32 i = 0; i < facts->compInfo.numComponents; ++i) {
    const u32 size = thpRead32(frame + 8 + i * 4);
    total += size;
    if (s32(i) == facts->videoComponent && size == 0) return "empty picture";
    // The tracks share the component equally: 3000 bytes with two tracks give 1500 each. The
    // division relies on the track count having been checked as nonzero.
    if (s32(i) == facts->audioComponent && size / facts->audioInfo.sndNumTracks < kAudioHeaderBytes)
      return "audio track shorter than its header";
  }
  if (total > readSize) return "components larger than the frame";
  return nullptr;
}

// Adds up the same pieces that THPPlayerSetBuffer hands out. A 640 x 480 picture takes 307200 + 2
// * 76800 = 460800 bytes per texture set, and stereo sound at 32000 Hz takes 2560 bytes per stream
// buffer. Zero stands for a total above the limit.
u64 thpNeedMemory(const THPFileFacts* facts, BOOL onMemory) {
  const THPHeader& h = facts->header;
  u64 size = onMemory ? round32(h.movieDataSize) : round32(h.bufSize) * kReadBuffers;
  const u32 w = facts->videoInfo.xSize;
  const u32 hgt = facts->videoInfo.ySize;
  size += (u64{thpPlaneBytes(w, hgt)} + 2 * u64{thpPlaneBytes((w + 1) / 2, (hgt + 1) / 2)}) * kTextureSets;
  if (facts->audioExist) {
    size += round32(u64{facts->audioInfo.sndFrequency} * 40 / 500) * facts->audioInfo.sndChannels;
    size += round32(u64{h.audioMaxSamples} * 4) * kAudioBuffers;
  }
  size += kWorkBytes;
  return size > kMaxNeedMemory ? 0 : size;
}

}  // extern "C"
