// The movie player: a reader thread fills a ring of frame buffers, an audio and a video
// decoder thread decode them, the post-retrace callback shows decoded frames in step with
// the display, and two sample streams play the sound, their markers counting the audio
// frames heard. The threads are console threads (fibres on the game thread), so decoding
// takes its time out of the game's frame. The stream callback runs on the sound engine's
// thread under the engine lock, which is the console interrupt lock: everything it shares
// with the decoders is touched only with interrupts disabled.
#include "thp/thp_player.h"

#include <cstring>

#include "pelorin/dvd.h"
#include "pelorin/os_interrupt.h"
#include "pelorin/os_message.h"
#include "pelorin/os_stubs.h"
#include "pelorin/os_thread.h"
#include "pelorin/thp.h"
#include "pelorin/vi.h"
#include "thp_file.h"
#include "vask/bridge/video.h"

namespace {

// The first three counts must equal those in thp_file.cpp, from which the caller's buffer is
// sized. They also set the queue lengths, so a queue has a slot for each buffer that can be in it.
constexpr s32 kReadBuffers = 10;
constexpr s32 kTextureSets = 3;
constexpr s32 kAudioBuffers = 3;
constexpr s32 kMarkers = 5;
constexpr SND_STREAMID kNoStream = 0xFFFFFFFFu;
// On the console a lower number is the higher priority, so reading goes before audio decoding, and
// audio before video.
constexpr OSPriority kReaderPriority = 8;
constexpr OSPriority kAudioPriority = 12;
constexpr OSPriority kVideoPriority = 20;
constexpr u32 kStackSize = 4096;

// THPPlayerGetState returns these values as they are, so callers depend on the numbers. Prepare
// leads from idle to prepared, Play to playing, the retrace callback to finished or error, and
// Stop back to idle.
enum State : u8 { kIdle = 0, kPrepared = 1, kPlaying = 2, kFinished = 3, kError = 5 };

// One compressed frame. With the movie on disc, ptr is a fixed piece of the caller's buffer; on
// memory it is moved to each frame inside movieData. frameNumber counts from the frame where
// playback began, not from the movie's start.
struct ReadBuffer {
  u8* ptr;
  s32 frameNumber;
  s32 size;  // bytes read
};

struct TextureSet {
  u8* y;
  u8* u;
  u8* v;
  s32 frameNumber;
};

// Decoded sound as pairs of samples. curPtr and validSample move as fill_streams consumes it,
// since one buffer can be spread over several stream updates.
struct AudioBuffer {
  s16* buffer;
  s16* curPtr;
  u32 validSample;
};

struct Player {
  DVDFileInfo fileInfo;
  THPFileFacts facts;
  BOOL open;
  u8 initialised;
  u8 state;
  u8 internalState;
  // Bit 0 makes the movie loop; THPPlayerPrepare drops the other bits.
  u8 playFlag;
  u8 onMemory;
  u8 videoAnswered;  // the decoders' prepare results, each sent once
  u8 audioAnswered;
  // Set by the reader and the video decoder, which then stop. PlayControl turns either one into
  // the error state at the next retrace while playing.
  s32 dvdError;
  s32 videoError;
  u8* movieData;
  s32 initOffset;
  s32 initReadSize;
  s32 initReadFrame;
  // Retraces since the start, with -1 before the first. PlayControl puts it back to -1 while it
  // waits for the right field.
  s64 retraceCount;
  s32 prevCount;
  s32 curCount;
  // Pictures decoded less pictures due on screen. With audio it falls below zero when a picture
  // was due but not ready, and video_main then skips that many frames.
  s32 videoDecodeCount;
  s32 curAudioTrack;
  // Pictures due so far, from -1, against audio frames heard, from 0. PlayControl compares the two
  // to keep picture and sound together.
  s32 curVideoNumber;
  s32 curAudioNumber;
  // The set on screen belongs to no queue until a newer picture replaces it.
  TextureSet* dispTextureSet;
  AudioBuffer* playAudioBuffer;
  ReadBuffer readBuffer[kReadBuffers];
  TextureSet textureSet[kTextureSets];
  AudioBuffer audioBuffer[kAudioBuffers];
  u8* work;
  VIRetraceCallback previousCallback;
  u8 streamsStarted;
  s32 audioFramesDecoded;
};

Player s_player;

// A read buffer goes from free to ready, then through the audio decoder's done queue if the movie
// has sound, and back to free after the video decoder. The queues carry pointers, so whoever
// received a buffer last owns it.
OSMessageQueue s_freeReadQueue, s_readyReadQueue, s_audioDoneReadQueue;
// A texture set goes from free to decoded, is shown, and then waits in the used queue until
// THPPlayerDrawDone frees it.
OSMessageQueue s_freeTextureQueue, s_decodedTextureQueue, s_usedTextureQueue;
OSMessageQueue s_freeAudioQueue, s_decodedAudioQueue;
OSMessageQueue s_prepareQueue;

OSThread s_readerThread, s_videoThread, s_audioThread;
u8 s_readerCreated, s_videoCreated, s_audioCreated;
alignas(32) u8 s_readerStack[kStackSize];
alignas(32) u8 s_videoStack[kStackSize];
alignas(32) u8 s_audioStack[kStackSize];

// The audio streams.
SND_STREAMID s_leftStream = kNoStream;
SND_STREAMID s_rightStream = kNoStream;
s16* s_leftBuffer;
s16* s_rightBuffer;
// A ring of stream positions, in samples, at which decoded audio frames end. Equal read and write
// indices mean that it is empty.
u64 s_markers[kMarkers];
s32 s_readMarker, s_writeMarker;
u64 s_dmaPosition, s_requestedPosition, s_decodedPosition;

const THPHeader& header() { return s_player.facts.header; }
u32 num_components() { return s_player.facts.compInfo.numComponents; }
// Both halves of a stream buffer together hold 40 ms: 1280 samples at 32000 Hz.
u32 stream_samples() { return s_player.facts.audioInfo.sndFrequency * 40 / 1000; }

u32 round32(u32 v) { return (v + 31) & ~31u; }

// The flag limits a decoder to one answer per prepare, so the two-slot queue cannot overflow.
// FALSE travels as a null message, which is what THPPlayerPrepare tests for.
void send_prepare(u8* answered, BOOL result) {
  if (*answered) return;
  *answered = 1;
  OSSendMessage(&s_prepareQueue, reinterpret_cast<OSMessage>(static_cast<intptr_t>(result)), OS_MESSAGE_NOBLOCK);
}

// A frame that cannot be read or whose sizes do not hold: the read error of playback.
[[noreturn]] void reader_fails(s32 framesRead, const char* why) {
  // A short disc read passes no text and is not logged.
  if (why != nullptr) OSReport("THPPlayer: bad frame %d: %s\n", framesRead + s_player.initReadFrame, why);
  s_player.dvdError = -1;
  // If the very first frame fails, no decoder will ever answer, so the reader answers in the video
  // decoder's place and THPPlayerPrepare does not wait forever.
  if (framesRead == 0) send_prepare(&s_player.videoAnswered, FALSE);
  // The thread must not return to its loop, so it suspends itself again after any resume, until it
  // is cancelled.
  for (;;) OSSuspendThread(&s_readerThread);
}

// framesRead counts from the start frame and keeps rising through loops. With 100 frames and a
// start at 90, count 9 gives 99 + 1 = 100, the last frame, and so does count 109.
bool is_last_frame(s32 framesRead) {
  return s32(header().numFrames) == (framesRead + s_player.initReadFrame) % s32(header().numFrames) + 1;
}

// Reads frames into the free buffers; on memory, points them at the frames in memory.
void* reader_main(void*) {
  s32 offset = s_player.initOffset;
  s32 size = s_player.initReadSize;
  for (s32 count = 0;; ++count) {
    OSMessage msg;
    OSReceiveMessage(&s_freeReadQueue, &msg, OS_MESSAGE_BLOCK);
    ReadBuffer* rb = static_cast<ReadBuffer*>(msg);
    // Guards the read buffer, which has room for bufSize bytes. The size came from the frame
    // before, or from THPPlayerPrepare for the first one.
    if (size <= 0 || u32(size) > header().bufSize) reader_fails(count, "frame size out of range");
    if (s_player.onMemory) {
      // On memory the file offset becomes an offset into the movie data, and the whole frame must
      // lie inside it before its first word is read.
      const u32 at = u32(offset) - header().movieDataOffsets;
      if (u64{at} + u32(size) > header().movieDataSize) reader_fails(count, "frame outside the movie data");
      rb->ptr = s_player.movieData + at;
    } else {
      const s32 got = DVDReadPrio(&s_player.fileInfo, rb->ptr, size, offset, 2);
      if (got != size) reader_fails(count, nullptr);
    }
    if (const char* why = thpCheckFrame(rb->ptr, u32(size), &s_player.facts)) reader_fails(count, why);
    rb->frameNumber = count;
    rb->size = size;
    const bool last = is_last_frame(count);
    offset += size;
    // The next frame's size stands in this frame, so it must be fetched before the buffer is sent
    // on; afterwards the buffer belongs to the decoders and may be refilled.
    size = s32(thpRead32(rb->ptr));
    OSSendMessage(&s_readyReadQueue, rb, OS_MESSAGE_BLOCK);
    // Without looping the reader parks here for good, and the decoders simply run out of frames.
    if (last) {
      if ((s_player.playFlag & 1) == 0) {
        for (;;) OSSuspendThread(&s_readerThread);
      }
      // Only the offset starts over. The size for the first frame of the next round is the one
      // already taken from the last frame's first word.
      offset = s32(header().movieDataOffsets);
    }
  }
}

// The component data of a frame: its index-th component.
const u8* component(const ReadBuffer* rb, s32 index, u32* size) {
  // Component data follows the two leading words and the size table. With sizes 5000 and 1200,
  // component 1 begins at 16 + 5000 = 5016. thpCheckFrame has already shown that the sizes fit.
  const u8* p = rb->ptr + 8 + 4 * num_components();
  for (s32 i = 0; i < index; ++i) p += thpRead32(rb->ptr + 8 + 4 * i);
  *size = thpRead32(rb->ptr + 8 + 4 * index);
  return p;
}

// Decodes the chosen track of each frame, then passes the same read buffer on to the video
// decoder. It blocks while the three audio buffers are full, so the sound streams set its pace.
void* audio_main(void*) {
  for (;;) {
    OSMessage msg;
    OSReceiveMessage(&s_readyReadQueue, &msg, OS_MESSAGE_BLOCK);
    ReadBuffer* rb = static_cast<ReadBuffer*>(msg);
    OSReceiveMessage(&s_freeAudioQueue, &msg, OS_MESSAGE_BLOCK);
    AudioBuffer* ab = static_cast<AudioBuffer*>(msg);
    u32 size = 0;
    const u8* data = component(rb, s_player.facts.audioComponent, &size);
    const u32 trackSize = size / s_player.facts.audioInfo.sndNumTracks;
    // Tracks lie one after another at equal size, so track 1 of two in 3000 bytes starts at byte
    // 1500.
    const u32 samples = THPAudioDecode(ab->buffer, data + trackSize * u32(s_player.curAudioTrack), trackSize,
                                       header().audioMaxSamples, 0);
    {
      PcInterruptLock lock;
      // Set before the buffer is queued, because the sound engine's thread may take it as soon as
      // it is there.
      ab->validSample = samples;
      ab->curPtr = ab->buffer;
    }
    OSSendMessage(&s_decodedAudioQueue, ab, OS_MESSAGE_BLOCK);
    OSSendMessage(&s_audioDoneReadQueue, rb, OS_MESSAGE_BLOCK);
    ++s_player.audioFramesDecoded;
    // Three frames fill the audio buffers, and a fourth would block until the streams play, so the
    // answer must come by then. A movie that ends sooner answers at its last frame.
    const bool ends = (s_player.playFlag & 1) == 0 && is_last_frame(rb->frameNumber);
    if (s_player.audioFramesDecoded == 3 || ends) send_prepare(&s_player.audioAnswered, TRUE);
  }
}

// Waits for a free texture set, so decoding stalls if the game never calls THPPlayerDrawDone. On a
// decoding error the set goes back to the free queue and the error is kept for PlayControl.
bool decode_video(ReadBuffer* rb) {
  OSMessage msg;
  OSReceiveMessage(&s_freeTextureQueue, &msg, OS_MESSAGE_BLOCK);
  TextureSet* set = static_cast<TextureSet*>(msg);
  u32 size = 0;
  const u8* data = component(rb, s_player.facts.videoComponent, &size);
  const s32 result = THPVideoDecode(data, size, set->y, set->u, set->v, s_player.facts.videoInfo.xSize,
                                    s_player.facts.videoInfo.ySize);
  if (result != THP_OK) {
    s_player.videoError = result;
    OSSendMessage(&s_freeTextureQueue, set, OS_MESSAGE_NOBLOCK);
    return false;
  }
  set->frameNumber = rb->frameNumber;
  OSSendMessage(&s_decodedTextureQueue, set, OS_MESSAGE_BLOCK);
  {
    PcInterruptLock lock;
    ++s_player.videoDecodeCount;
  }
  return true;
}

void* video_main(void*) {
  // With sound, frames arrive only after the audio decoder is done with them; without it there is
  // no audio thread, and they come straight from the reader.
  OSMessageQueue* source = s_player.facts.audioExist ? &s_audioDoneReadQueue : &s_readyReadQueue;
  bool first = true;
  for (;;) {
    OSMessage msg;
    OSReceiveMessage(source, &msg, OS_MESSAGE_BLOCK);
    ReadBuffer* rb = static_cast<ReadBuffer*>(msg);
    if (s_player.facts.audioExist) {
      // The display ran ahead: drop frames undecoded, but never a non-looping movie's last.
      bool skip;
      {
        PcInterruptLock lock;
        // Each skipped frame pays back one picture that was due but missing, until the count is
        // zero again.
        skip = s_player.videoDecodeCount < 0 && !((s_player.playFlag & 1) == 0 && is_last_frame(rb->frameNumber));
        if (skip) ++s_player.videoDecodeCount;
      }
      if (skip) {
        OSSendMessage(&s_freeReadQueue, rb, OS_MESSAGE_BLOCK);
        continue;
      }
    }
    if (!decode_video(rb)) {
      // Matters only before the first picture, while THPPlayerPrepare waits. Later the answer has
      // been sent already, and playback stops through videoError.
      send_prepare(&s_player.videoAnswered, FALSE);
      for (;;) OSSuspendThread(&s_videoThread);
    }
    if (first) {
      first = false;
      send_prepare(&s_player.videoAnswered, TRUE);
    }
    OSSendMessage(&s_freeReadQueue, rb, OS_MESSAGE_BLOCK);
  }
}

// The flags tell which threads exist, so this also serves a prepare that failed halfway and a
// movie without an audio thread.
void cancel_threads() {
  if (s_readerCreated) OSCancelThread(&s_readerThread);
  if (s_videoCreated) OSCancelThread(&s_videoThread);
  if (s_audioCreated) OSCancelThread(&s_audioThread);
  s_readerCreated = s_videoCreated = s_audioCreated = 0;
}

// ---- Sound ------------------------------------------------------------------------------

// Copies decoded audio into the stream buffers (silence where none is decoded yet), and
// marks where each decoded frame ends. Runs under the engine lock.
void fill_streams(s16* left, s16* right, u32 count) {
  u32 done = 0;
  while (done < count) {
    AudioBuffer* ab = s_player.playAudioBuffer;
    if (ab == nullptr) {
      OSMessage msg;
      // Must not block: this can run on the sound engine's thread with the lock held, and the
      // decoder could then never deliver.
      if (!OSReceiveMessage(&s_decodedAudioQueue, &msg, OS_MESSAGE_NOBLOCK)) break;
      ab = static_cast<AudioBuffer*>(msg);
      s_player.playAudioBuffer = ab;
    }
    u32 take = count - done;
    if (take > ab->validSample) take = ab->validSample;
    for (u32 i = 0; i < take; ++i) {
      // Samples are interleaved with the right channel first. A mono movie uses the second sample
      // of each pair.
      left[done + i] = ab->curPtr[i * 2 + 1];
      if (right != nullptr) right[done + i] = ab->curPtr[i * 2];
    }
    ab->curPtr += take * 2;
    ab->validSample -= take;
    done += take;
    if (ab->validSample == 0) {
      s_player.playAudioBuffer = nullptr;
      OSSendMessage(&s_freeAudioQueue, ab, OS_MESSAGE_NOBLOCK);
      // The marker is where this frame ends in the whole stream, s_decodedPosition being the start
      // of the block now filled. If 216 samples finish a frame in a block that starts at 1920, the
      // marker is 2136.
      s_markers[s_writeMarker] = s_decodedPosition + done;
      s_writeMarker = (s_writeMarker + 1) % kMarkers;
    }
  }
  for (u32 i = done; i < count; ++i) {
    left[i] = 0;
    if (right != nullptr) right[i] = 0;
  }
}

// Called for both streams, but only the left one, made with user 1, does the work. It fills both
// sides at once, so the channels cannot drift apart.
u32 stream_callback(void* buffer1, u32 len1, void*, u32 len2, u32 user) {
  if (user != 1) return 0;
  s_requestedPosition = s_dmaPosition + len1 + len2;
  // Passing a marker counts one audio frame as heard. With 1068 samples per frame, the first
  // marker is passed once the requested position reaches 1280 in steps of 640.
  while (s_readMarker != s_writeMarker && s_markers[s_readMarker] <= s_requestedPosition) {
    s_readMarker = (s_readMarker + 1) % kMarkers;
    ++s_player.curAudioNumber;
  }
  const u32 half = s_player.facts.audioInfo.sndFrequency * 40 / 2000;
  // The buffers are refilled by halves. With less than a half asked for, nothing is consumed and
  // the engine's next call tries again.
  if (len1 + len2 < half) return 0;
  // A request that starts at the buffer's beginning is for the first half, any other for the
  // second.
  const u32 offset = buffer1 == s_leftBuffer ? 0 : half;
  fill_streams(s_leftBuffer + offset, s_rightBuffer != nullptr ? s_rightBuffer + offset : nullptr, half);
  s_decodedPosition += half;
  sndStreamARAMUpdate(s_leftStream, offset, half, 0, 0);
  if (s_rightStream != kNoStream) sndStreamARAMUpdate(s_rightStream, offset, half, 0, 0);
  s_dmaPosition += half;
  return half;
}

// Makes the streams and fills them completely, but does not start them. It needs audio already
// decoded and playAudioBuffer cleared, so THPPlayerPrepare calls it after the decoders' answers.
// If the right stream cannot be had, the left is given back and both ids stay at none.
BOOL movieStreamCreate() {
  const THPAudioInfo& a = s_player.facts.audioInfo;
  const u32 n = stream_samples();
  const bool stereo = a.sndChannels == 2;
  // A mono movie has its one stream in the middle at 64; in stereo the left stream is at 0 and the
  // right at 127.
  s_leftStream = sndStreamAllocEx(255, s_leftBuffer, n, a.sndFrequency, 127, stereo ? 0 : 64, 0, 0, 0, 0, 0x30000,
                                  stream_callback, 1, nullptr);
  if (s_leftStream == kNoStream) return FALSE;
  if (stereo) {
    s_rightStream = sndStreamAllocEx(255, s_rightBuffer, n, a.sndFrequency, 127, 127, 0, 0, 0, 0, 0x30000,
                                     stream_callback, 0, nullptr);
    if (s_rightStream == kNoStream) {
      sndStreamFree(s_leftStream);
      s_leftStream = kNoStream;
      return FALSE;
    }
  }
  PcInterruptLock lock;
  std::memset(s_markers, 0, sizeof s_markers);
  s_readMarker = s_writeMarker = 0;
  s_dmaPosition = s_requestedPosition = s_decodedPosition = 0;
  fill_streams(s_leftBuffer, stereo ? s_rightBuffer : nullptr, n);
  // Both halves are filled, so the next block continues after n samples, while s_dmaPosition stays
  // at 0 because nothing has been played.
  s_decodedPosition = n;
  sndStreamARAMUpdate(s_leftStream, 0, n, 0, 0);
  if (s_rightStream != kNoStream) sndStreamARAMUpdate(s_rightStream, 0, n, 0, 0);
  return TRUE;
}

void free_streams() {
  if (s_leftStream != kNoStream) sndStreamFree(s_leftStream);
  if (s_rightStream != kNoStream) sndStreamFree(s_rightStream);
  s_leftStream = s_rightStream = kNoStream;
}

// Fails when THPPlayerPrepare got no streams. If the right one does not start, the left is stopped
// again rather than left playing alone.
bool start_streams() {
  if (s_leftStream == kNoStream || !sndStreamActivate(s_leftStream)) return false;
  if (s_rightStream != kNoStream && !sndStreamActivate(s_rightStream)) {
    sndStreamDeactivate(s_leftStream);
    return false;
  }
  s_player.streamsStarted = 1;
  s_player.internalState = kPlaying;
  return true;
}

// ---- Playback ---------------------------------------------------------------------------

bool proper_timing_for_start() {
  const u32 type = s_player.facts.videoInfo.videoType;
  if (type & 1) return VIGetNextField() == 0;
  if (type & 2) return VIGetNextField() == 1;
  return true;
}

bool proper_timing_for_next_frame() {
  const u32 type = s_player.facts.videoInfo.videoType;
  // Such movies change pictures on each retrace of their own field, whatever the header's frame
  // rate says.
  if (type & 3) return proper_timing_for_start();
  const s64 rate = s64(header().frameRate * 100.0f);
  // Counts the movie frames due by now, in hundredths of a hertz: 50.00 for TV format 1, else
  // 59.94. At 30 frames per second on 59.94, retraces 1 to 4 give 0, 1, 1 and 2, so a picture is
  // due on every second retrace.
  s_player.curCount = s32(rate * s_player.retraceCount / (VIGetTvFormat() == 1 ? 5000 : 5994));
  if (s_player.curCount == s_player.prevCount) return false;
  s_player.prevCount = s_player.curCount;
  return true;
}

// With sound the picture is counted as due even if none was ready. The counts then stay in step
// with the sound, and the video decoder drops a frame to catch up.
TextureSet* take_decoded(bool counted) {
  OSMessage msg = nullptr;
  const BOOL got = OSReceiveMessage(&s_decodedTextureQueue, &msg, OS_MESSAGE_NOBLOCK);
  if (counted) {
    PcInterruptLock lock;
    --s_player.videoDecodeCount;
    ++s_player.curVideoNumber;
  }
  return got ? static_cast<TextureSet*>(msg) : nullptr;
}

void error_state() { s_player.state = s_player.internalState = kError; }

// Runs after each retrace and chains to the callback that was there before, whatever the player's
// state. While playing it handles errors first, then picks a new picture or holds the present one,
// and finally tests for the end.
void PlayControl(u32 retraceCount) {
  if (s_player.previousCallback != nullptr) s_player.previousCallback(retraceCount);
  if (!s_player.open || s_player.state != kPlaying) return;
  if (s_player.dvdError != 0 || s_player.videoError != 0) {
    error_state();
    return;
  }
  ++s_player.retraceCount;
  const bool audio = s_player.facts.audioExist != 0;
  TextureSet* taken = nullptr;
  bool tookOne = false;
  s32 lead;
  {
    PcInterruptLock lock;
    // Read under the lock because the stream callback raises the audio number on another thread. A
    // lead above 1 means that the pictures are ahead of the sound, and the present one is held.
    lead = s_player.curVideoNumber - s_player.curAudioNumber;
  }
  if (s_player.retraceCount == 0) {
    if (!proper_timing_for_start()) {
      // The wrong field: the next retrace counts as number 0 again.
      s_player.retraceCount = -1;
    } else if (audio && lead > 1) {
      if (!start_streams()) {
        error_state();
        return;
      }
    } else {
      taken = take_decoded(audio);
      tookOne = audio || taken != nullptr;
    }
  } else {
    // The sound starts one retrace after the first picture was due.
    if (audio && s_player.retraceCount == 1 && !s_player.streamsStarted && !start_streams()) {
      error_state();
      return;
    }
    // The timing test comes first because it records the frame count. A picture held back for the
    // sound uses up its turn and is not made good on the next retrace.
    if (proper_timing_for_next_frame() && !(audio && lead > 1)) {
      taken = take_decoded(audio);
      tookOne = audio || taken != nullptr;
    }
  }
  (void)tookOne;
  if (taken != nullptr) {
    // The old set is only marked as used here, since the game may still be drawing from it.
    // THPPlayerDrawDone frees it.
    if (s_player.dispTextureSet != nullptr)
      OSSendMessage(&s_usedTextureQueue, s_player.dispTextureSet, OS_MESSAGE_NOBLOCK);
    s_player.dispTextureSet = taken;
  }
  if ((s_player.playFlag & 1) == 0) {
    if (audio) {
      PcInterruptLock lock;
      // With sound, the end is when the audio frames heard reach the movie's end and no buffer is
      // partly played. From frame 90 of 100 that takes 10 frames.
      if (s_player.initReadFrame + s_player.curAudioNumber >= s32(header().numFrames) &&
          s_player.playAudioBuffer == nullptr)
        s_player.state = s_player.internalState = kFinished;
    } else {
      const s32 shown = s_player.dispTextureSet != nullptr
                            ? s_player.initReadFrame + s_player.dispTextureSet->frameNumber
                            : s_player.initReadFrame - 1;
      // Without sound, the last picture must be on screen and not have been taken at this same
      // retrace, so it is shown for at least one full retrace.
      if (shown == s32(header().numFrames) - 1 && taken == nullptr) s_player.state = s_player.internalState = kFinished;
    }
  }
}

// Reads `size` bytes at `offset`; false when the read comes back short.
bool read_exact(void* into, s32 size, s32 offset) { return DVDRead(&s_player.fileInfo, into, size, offset) == size; }

// A file the player cannot take is closed. A file that is no movie of this kind (its magic,
// its version, a component of no known type, a header or records that cannot be read) is
// refused without a word; the further checks of its sizes say why they refuse it.
void refuse(const char* fileName, const char* why) {
  if (why != nullptr) OSReport("THPPlayer: %s refused: %s\n", fileName, why);
  DVDClose(&s_player.fileInfo);
}

// The reason to give for a refusal, or none for a file that is no movie of this kind.
const char* said(const char* why) {
  // Matched by wording against the texts of thp_file.cpp. Rewording one there without changing it
  // here makes that refusal appear in the log.
  static const char* const kQuiet[] = {"not a movie file", "unknown version", "unknown component type"};
  for (const char* q : kQuiet) {
    if (std::strcmp(why, q) == 0) return nullptr;
  }
  return why;
}

}  // namespace

extern "C" {

// Call before THPPlayerOpen. The used queue is set up here and not in THPPlayerPrepare, so
// THPPlayerDrawDone and THPPlayerStop have a valid queue to empty.
BOOL THPPlayerInit(void) {
  std::memset(&s_player, 0, sizeof s_player);
  OSInitMessageQueue(&s_usedTextureQueue, nullptr, kTextureSets);
  s_leftStream = s_rightStream = kNoStream;
  s_player.initialised = 1;
  return TRUE;
}

// Reads and checks the header, the component records and the offset table if there is one. A
// refused file is closed again, and open is set only at the end, so a failure leaves the player
// ready for another file.
BOOL THPPlayerOpen(const char* fileName, BOOL onMemory) {
  if (!THPInit() || !s_player.initialised || s_player.open) return FALSE;
  std::memset(&s_player.facts, 0, sizeof s_player.facts);
  if (!DVDOpen(fileName, &s_player.fileInfo)) return FALSE;
  alignas(32) u8 head[64];
  const u32 length = s_player.fileInfo.length;
  if (length < THP_HEADER_SIZE || !read_exact(head, 64 <= length ? 64 : THP_HEADER_SIZE, 0)) {
    refuse(fileName, nullptr);
    return FALSE;
  }
  if (const char* why = thpCheckHeader(head, length, &s_player.facts)) {
    refuse(fileName, said(why));
    return FALSE;
  }
  alignas(32) u8 info[4 + THP_MAX_COMPONENTS + THP_MAX_COMPONENTS * 16];
  const u32 infoAt = header().compInfoDataOffsets;
  // Sixteen records of at most 16 bytes behind the 20 fixed ones make 276 bytes. A file that ends
  // sooner gives less, but at least 20, as the header check made sure.
  u32 infoSize = length - infoAt < sizeof info ? length - infoAt : u32(sizeof info);
  if (!read_exact(info, s32(infoSize), s32(infoAt))) {
    refuse(fileName, nullptr);
    return FALSE;
  }
  if (const char* why = thpCheckComponents(info, infoSize, &s_player.facts)) {
    refuse(fileName, said(why));
    return FALSE;
  }
  if (header().offsetDataOffsets != 0) {
    // In pieces, through a small buffer.
    alignas(32) u8 table[1024];
    u32 previous = 0;
    // A piece holds 256 entries, so 1000 frames are read as 256, 256, 256 and 232. The end of the
    // last frame is carried over in previous.
    for (u32 first = 0; first < header().numFrames; first += sizeof table / 4) {
      u32 count = header().numFrames - first;
      if (count > sizeof table / 4) count = sizeof table / 4;
      if (!read_exact(table, s32(count * 4), s32(header().offsetDataOffsets + first * 4))) {
        refuse(fileName, "frame offset table cannot be read");
        return FALSE;
      }
      if (const char* why = thpCheckOffsetTable(table, first, count, &previous, &s_player.facts)) {
        refuse(fileName, why);
        return FALSE;
      }
    }
  }
  s_player.state = s_player.internalState = kIdle;
  s_player.playFlag = 0;
  s_player.onMemory = onMemory ? 1 : 0;
  s_player.open = TRUE;
  return TRUE;
}

BOOL THPPlayerClose(void) {
  // Only an idle movie can be closed, so THPPlayerStop has to come first once it was prepared.
  if (!s_player.open || s_player.state != kIdle) return FALSE;
  s_player.open = FALSE;
  DVDClose(&s_player.fileInfo);
  return TRUE;
}

u32 THPPlayerCalcNeedMemory(void) {
  if (!s_player.open) return 0;
  // The cast loses nothing, as the sum is limited to 64 MiB.
  return u32(thpNeedMemory(&s_player.facts, s_player.onMemory));
}

// Cuts the caller's buffer into pieces. It must have the size THPPlayerCalcNeedMemory gives and
// stay allocated until playback is stopped. The pieces are multiples of 32 bytes, so they are
// aligned to 32 if the buffer is. Their order and sizes must follow thpNeedMemory.
BOOL THPPlayerSetBuffer(u8* buffer) {
  if (!s_player.open || s_player.state != kIdle || buffer == nullptr) return FALSE;
  u8* p = buffer;
  if (s_player.onMemory) {
    s_player.movieData = p;
    p += round32(header().movieDataSize);
  } else {
    for (ReadBuffer& rb : s_player.readBuffer) {
      rb.ptr = p;
      p += round32(header().bufSize);
    }
  }
  const u32 w = s_player.facts.videoInfo.xSize;
  const u32 h = s_player.facts.videoInfo.ySize;
  for (TextureSet& set : s_player.textureSet) {
    set.y = p;
    p += thpPlaneBytes(w, h);
    set.u = p;
    // The colour planes have half the picture's sides, rounded up: 101 texels need 51.
    p += thpPlaneBytes((w + 1) / 2, (h + 1) / 2);
    set.v = p;
    p += thpPlaneBytes((w + 1) / 2, (h + 1) / 2);
  }
  if (s_player.facts.audioExist) {
    for (AudioBuffer& ab : s_player.audioBuffer) {
      ab.buffer = reinterpret_cast<s16*>(p);
      ab.curPtr = ab.buffer;
      ab.validSample = 0;
      p += round32(header().audioMaxSamples * 4);
    }
    // 40 ms in bytes, two per sample: 2560 at 32000 Hz, twice the count from stream_samples.
    const u32 streamBytes = round32(s_player.facts.audioInfo.sndFrequency * 40 / 500);
    s_leftBuffer = reinterpret_cast<s16*>(p);
    p += streamBytes;
    s_rightBuffer = nullptr;
    if (s_player.facts.audioInfo.sndChannels == 2) {
      s_rightBuffer = reinterpret_cast<s16*>(p);
      p += streamBytes;
    }
  }
  s_player.work = p;
  return TRUE;
}

// Starts the threads and waits until pictures and sound are ready. It needs the buffer from
// THPPlayerSetBuffer. On failure the state stays idle and the retrace callback is not installed,
// so another attempt or a close is possible.
BOOL THPPlayerPrepare(s32 frame, u8 flag, s32 audioTrack) {
  if (!s_player.open || s_player.state != kIdle) return FALSE;
  if (frame <= 0) {
    s_player.initOffset = s32(header().movieDataOffsets);
    s_player.initReadSize = s32(header().firstFrameSize);
    s_player.initReadFrame = frame < 0 ? 0 : frame;
  } else {
    if (header().offsetDataOffsets == 0 || u32(frame) >= header().numFrames) return FALSE;
    alignas(32) u8 entries[8];
    // Entry frame - 1 is where the wanted frame starts and the next entry is where it ends. With
    // ends 1000, 1800 and 2500, frame 2 starts at 1800 and has 700 bytes.
    if (!read_exact(entries, 8, s32(header().offsetDataOffsets + u32(frame - 1) * 4))) return FALSE;
    s_player.initOffset = s32(header().movieDataOffsets + thpRead32(entries));
    s_player.initReadSize = s32(thpRead32(entries + 4) - thpRead32(entries));
    s_player.initReadFrame = frame;
  }
  if (s_player.facts.audioExist) {
    if (audioTrack < 0 || u32(audioTrack) >= s_player.facts.audioInfo.sndNumTracks) return FALSE;
    s_player.curAudioTrack = audioTrack;
  }
  s_player.playFlag = flag & 1;
  s_player.videoDecodeCount = 0;
  s_player.videoAnswered = s_player.audioAnswered = 0;
  s_player.audioFramesDecoded = 0;
  s_player.dvdError = s_player.videoError = 0;

  if (s_player.onMemory &&
      !read_exact(s_player.movieData, s32(header().movieDataSize), s32(header().movieDataOffsets))) {
    return FALSE;
  }
  // The queues are made anew for each prepare, which drops what an earlier playback left in them.
  // This must happen before a thread can run, since the threads wait on them first.
  OSInitMessageQueue(&s_freeReadQueue, nullptr, kReadBuffers);
  OSInitMessageQueue(&s_readyReadQueue, nullptr, kReadBuffers);
  OSInitMessageQueue(&s_audioDoneReadQueue, nullptr, kReadBuffers);
  OSInitMessageQueue(&s_freeTextureQueue, nullptr, kTextureSets);
  OSInitMessageQueue(&s_decodedTextureQueue, nullptr, kTextureSets);
  OSInitMessageQueue(&s_freeAudioQueue, nullptr, kAudioBuffers);
  OSInitMessageQueue(&s_decodedAudioQueue, nullptr, kAudioBuffers);
  OSInitMessageQueue(&s_prepareQueue, nullptr, 2);
  // Threads are created suspended, and the stack is passed by its upper end because it grows
  // downwards.
  s_videoCreated = OSCreateThread(&s_videoThread, video_main, nullptr, s_videoStack + kStackSize, kStackSize,
                                  kVideoPriority, 1) != 0;
  if (s_player.facts.audioExist)
    s_audioCreated = OSCreateThread(&s_audioThread, audio_main, nullptr, s_audioStack + kStackSize, kStackSize,
                                    kAudioPriority, 1) != 0;
  s_readerCreated = OSCreateThread(&s_readerThread, reader_main, nullptr, s_readerStack + kStackSize, kStackSize,
                                   kReaderPriority, 1) != 0;
  if (!s_videoCreated || !s_readerCreated || (s_player.facts.audioExist && !s_audioCreated)) {
    cancel_threads();
    return FALSE;
  }
  // Every buffer starts in its free queue before the threads are resumed.
  for (ReadBuffer& rb : s_player.readBuffer) OSSendMessage(&s_freeReadQueue, &rb, OS_MESSAGE_NOBLOCK);
  for (TextureSet& set : s_player.textureSet) OSSendMessage(&s_freeTextureQueue, &set, OS_MESSAGE_NOBLOCK);
  if (s_player.facts.audioExist) {
    for (AudioBuffer& ab : s_player.audioBuffer) OSSendMessage(&s_freeAudioQueue, &ab, OS_MESSAGE_NOBLOCK);
  }
  OSResumeThread(&s_videoThread);
  if (s_audioCreated) OSResumeThread(&s_audioThread);
  OSResumeThread(&s_readerThread);

  // The video decoder answers after its first picture; with audio, the audio decoder too.
  const int answers = s_player.facts.audioExist ? 2 : 1;
  for (int i = 0; i < answers; ++i) {
    OSMessage result = nullptr;
    OSReceiveMessage(&s_prepareQueue, &result, OS_MESSAGE_BLOCK);
    // One refusal is enough; the other decoder's answer is not awaited, and the threads are
    // dropped.
    if (result == nullptr) {
      cancel_threads();
      return FALSE;
    }
  }
  s_player.state = kPrepared;
  s_player.internalState = kIdle;
  s_player.dispTextureSet = nullptr;
  s_player.playAudioBuffer = nullptr;
  // Starts at -1 so that the first picture taken has number 0. These fields are set before the
  // streams are made, because filling them already uses playAudioBuffer.
  s_player.curVideoNumber = -1;
  s_player.curAudioNumber = 0;
  s_player.streamsStarted = 0;
  // Streams that could not be made leave the left id at none: playback then stops at the
  // retrace that would start them.
  if (s_player.facts.audioExist) (void)movieStreamCreate();
  // Installed last, when everything the callback looks at has been set.
  s_player.previousCallback = VISetPostRetraceCallback(PlayControl);
  return TRUE;
}

BOOL THPPlayerPlay(void) {
  if (!s_player.open || s_player.state != kPrepared) return FALSE;
  s_player.state = kPlaying;
  s_player.prevCount = s_player.curCount = 0;
  // The callback increments first, so the first retrace becomes number 0.
  s_player.retraceCount = -1;
  return TRUE;
}

// Ends playback from any state but idle, leaving the file open for another prepare or a close. The
// state goes to idle first, so a retrace during the teardown finds nothing to do.
void THPPlayerStop(void) {
  if (!s_player.open || s_player.state == kIdle) return;
  s_player.state = s_player.internalState = kIdle;
  VISetPostRetraceCallback(s_player.previousCallback);
  s_player.previousCallback = nullptr;
  // A read still under way is cancelled before its thread. On memory the reader thread makes no
  // disc reads.
  if (!s_player.onMemory) DVDCancel(&s_player.fileInfo.cb);
  cancel_threads();
  if (s_player.facts.audioExist) free_streams();
  OSMessage msg;
  // The next prepare puts all the texture sets into the free queue. One left here would be freed a
  // second time by THPPlayerDrawDone, and two pictures could then share it.
  while (OSReceiveMessage(&s_usedTextureQueue, &msg, OS_MESSAGE_NOBLOCK)) {
  }
  s_player.dvdError = s_player.videoError = 0;
}

// Draws the present picture without moving on, so it may be called again for the same one. Returns
// its number within the movie, or -1 when there is none yet: a start at 90 of 100 with 15 frames
// passed gives 5.
s32 THPPlayerDrawCurrentFrame(const GXRenderModeObj* rmode, u32 x, u32 y, u32 polygonW, u32 polygonH) {
  if (!s_player.open || s_player.state == kIdle || s_player.dispTextureSet == nullptr) return -1;
  TextureSet* set = s_player.dispTextureSet;
  THPGXYuv2RgbSetup(rmode);
  THPGXYuv2RgbDraw(set->y, set->u, set->v, s16(x), s16(y), s16(s_player.facts.videoInfo.xSize),
                   s16(s_player.facts.videoInfo.ySize), s16(polygonW), s16(polygonH));
  THPGXRestore();
  return (s_player.initReadFrame + set->frameNumber) % s32(header().numFrames);
}

// Returns replaced texture sets to the video decoder, which may overwrite them at once. Call it
// regularly during playback, once the drawing that used them is finished.
void THPPlayerDrawDone(void) {
  OSMessage msg;
  while (OSReceiveMessage(&s_usedTextureQueue, &msg, OS_MESSAGE_NOBLOCK)) {
    OSSendMessage(&s_freeTextureQueue, msg, OS_MESSAGE_NOBLOCK);
  }
}

// Unlike the number returned by the draw call, this one is not wrapped, so it keeps rising while a
// movie loops.
s32 THPPlayerGetFrame(void) {
  if (!s_player.open || s_player.state == kIdle || s_player.dispTextureSet == nullptr) return -1;
  return s_player.initReadFrame + s_player.dispTextureSet->frameNumber;
}

s32 THPPlayerGetState(void) { return s_player.state; }

BOOL THPPlayerGetVideoInfo(THPVideoInfo* info) {
  if (!s_player.open || info == nullptr) return FALSE;
  *info = s_player.facts.videoInfo;
  return TRUE;
}

// Also FALSE for a movie without sound, in which case info is left untouched.
BOOL THPPlayerGetAudioInfo(THPAudioInfo* info) {
  if (!s_player.open || info == nullptr || !s_player.facts.audioExist) return FALSE;
  *info = s_player.facts.audioInfo;
  return TRUE;
}

void movieGetStreamIds(SND_STREAMID* left, SND_STREAMID* right) {
  *left = s_leftStream;
  *right = s_rightStream;
}

}  // extern "C"
