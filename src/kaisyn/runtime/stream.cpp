// Sample streams: a continuously refilled ring buffer of samples played on one reserved
// voice without a macro.
#include "kaisyn/hardware.h"
#include "kaisyn/synth.h"

#include <string.h>

extern "C" {

// Plays ring buffers of samples, each on a voice reserved for it. sndStreamAllocEx claims an entry
// and a hardware buffer, and activation reserves the voice. streamHandle then starts the stream,
// and on later passes asks the owner's callback for new samples and copies them into sound memory.
// The public snd calls that touch stream entries take the hardware lock, while streamHandle,
// streamKill and streamOutputModeChanged take none themselves.
typedef struct STREAM_INFO {
  // Public id of a linked stream that is activated, mixed and freed along with this one;
  // 0xFFFFFFFF ends the chain.
  u32 nextStreamHandle;
  u32 stid;
  u32 flags;
  u8 state;
  u8 type;
  u8 hwStreamHandle;
  // First byte of the ring buffer, given to the hardware for the jump back to the start of an
  // ADPCM stream.
  u8 lastPSFromBuffer;
  SND_STREAM_UPDATE_CALLBACK updateFunction;
  s16* buffer;
  // Ring length in samples, whereas bytes is the rounded size of the buffer.
  u32 size;
  u32 bytes;
  // Ring position in samples where the owner's next write begins.
  u32 last;
  SNDADPCMinfo adpcmInfo;
  u32 voice;
  u32 user;
  u32 frq;
  u8 prio;
  u8 vol;
  u8 pan;
  u8 span;
  u8 auxa;
  u8 auxb;
  // The panning as requested; pan and span are derived from it by output_pan, so a change of
  // output mode loses nothing.
  u8 orgPan;
  u8 orgSPan;
  u8 studio;
} STREAM_INFO;

// ST_ALLOCATED holds an entry and a hardware buffer but no voice, and ST_START has its voice and
// waits for streamHandle.
enum { ST_FREE = 0, ST_START = 1, ST_PLAYING = 2, ST_ALLOCATED = 3 };

static STREAM_INFO streamInfo[64];
static u32 nextPublicID;
static u8 streamCallCnt;
static u8 streamCallDelay;

void streamInit(void) {
  streamCallCnt = 0;
  // With a delay of 3, streamHandle does its work on every fourth call.
  streamCallDelay = 3;
  for (u32 i = 0; i < synthInfo.voiceNum && i < 64; ++i) streamInfo[i].state = ST_FREE;
  nextPublicID = 0;
}

static u32 stream_count(void) { return synthInfo.voiceNum < 64 ? synthInfo.voiceNum : 64; }

static u32 GetPrivateIndex(u32 publicID) {
  for (u32 i = 0; i < stream_count(); ++i) {
    // A freed entry keeps its old id, so the state has to be checked as well.
    if (streamInfo[i].state != ST_FREE && streamInfo[i].stid == publicID) return i;
  }
  return 0xFFFFFFFFu;
}

u32 sndStreamAllocLength(u32 num, u32 flags) {
  // ADPCM packs 14 samples into 8 bytes, and sizes are rounded up to 32 bytes. 100 samples take 8
  // frames or 64 bytes; as 16-bit samples they take 200, rounded to 224.
  if (flags & SND_STREAM_ADPCM) return (((num + 13) / 14) * 8 + 31) & ~31u;
  return (num * 2 + 31) & ~31u;
}

static void output_pan(STREAM_INFO* si) {
  // Flag bit 0 forces the centre position, bit 1 allows surround panning, and with neither only
  // left and right remain.
  if (synthFlags & 1) {
    si->pan = 64;
    si->span = 0;
  } else if (synthFlags & 2) {
    si->pan = si->orgPan;
    si->span = si->orgSPan;
  } else {
    si->pan = si->orgPan;
    si->span = 0;
  }
}

static void SetHWMix(STREAM_INFO* si) {
  // The host's scale applies to the main volume and both aux levels alike, so their balance is
  // kept.
  const f32 k = VaskHook_SoundVolumeScale != nullptr ? VaskHook_SoundVolumeScale(0) : 1.0f;
  salHw->setVolume(si->voice, 0, (f32)si->vol / 127.0f * k, (u32)si->pan << 16, (u32)si->span << 16,
                   (f32)si->auxa / 127.0f * k, (f32)si->auxb / 127.0f * k);
}

static BOOL activate(u32 stid) {
  const u32 i = GetPrivateIndex(stid);
  if (i == 0xFFFFFFFFu) return 0;
  STREAM_INFO* si = &streamInfo[i];
  // A stream that already has a voice counts as success, and its chain is not followed again.
  if (si->state != ST_ALLOCATED) return 1;
  const u32 v = voiceBlock(si->prio);
  if (v == 0xFFFFFFFFu) return 0;
  si->voice = v;
  si->last = 0;
  si->state = ST_START;
  if (si->nextStreamHandle != 0xFFFFFFFFu) return activate(si->nextStreamHandle);
  return 1;
}

SND_STREAMID sndStreamAllocEx(u8 prio, void* buffer, u32 samples, u32 frq, u8 vol, u8 pan, u8 span, u8 auxa, u8 auxb,
                              u8 studio, u32 flags, SND_STREAM_UPDATE_CALLBACK updateFunction, u32 user,
                              SNDADPCMinfo* adpcmInfo) {
  salHw->disableIrq();
  u32 i = 0;
  for (; i < stream_count(); ++i) {
    if (streamInfo[i].state == ST_FREE) break;
  }
  if (i >= stream_count()) {
    salHw->enableIrq();
    return SND_ID_ERROR;
  }
  // 0xFFFFFFFF is never given out because it marks the end of a chain.
  u32 id = nextPublicID == 0xFFFFFFFFu ? 0 : nextPublicID;
  // A changed id may collide with an entry already passed, so the search repeats until a whole
  // pass finds no clash. If 5 is taken, 6 is tried against all entries again.
  for (bool moved = true; moved;) {
    moved = false;
    for (u32 j = 0; j < stream_count(); ++j) {
      if (streamInfo[j].state != ST_FREE && streamInfo[j].stid == id) {
        id = id + 1 == 0xFFFFFFFFu ? 0 : id + 1;
        moved = true;
      }
    }
  }
  nextPublicID = id + 1;
  STREAM_INFO* si = &streamInfo[i];
  memset(si, 0, sizeof(*si));
  si->flags = flags;
  si->stid = id;
  si->size = samples;
  si->voice = 0xFFFFFFFFu;
  si->buffer = (s16*)buffer;
  si->bytes = sndStreamAllocLength(samples, flags);
  si->updateFunction = updateFunction;
  if (flags & SND_STREAM_ADPCM) {
    si->type = 1;
    if (adpcmInfo != nullptr) {
      memcpy(si->adpcmInfo.coefTab, adpcmInfo->coefTab, sizeof(si->adpcmInfo.coefTab));
      si->adpcmInfo.numCoef = 8;
    }
  } else {
    si->type = 0;
  }
  si->frq = frq;
  si->studio = studio;
  si->prio = prio;
  si->orgPan = pan;
  si->orgSPan = span;
  si->auxb = auxb;
  si->user = user;
  si->vol = vol;
  si->auxa = auxa;
  output_pan(si);
  si->nextStreamHandle = 0xFFFFFFFFu;
  // Must be set before activate runs: free entries cannot be found by id, and only an allocated
  // one is given a voice.
  si->state = ST_ALLOCATED;
  si->hwStreamHandle = salHw->initStream(si->bytes);
  if (si->hwStreamHandle == 0xFF) {
    si->state = ST_FREE;
    salHw->enableIrq();
    return SND_ID_ERROR;
  }
  if (!(flags & SND_STREAM_INACTIVE) && !activate(id)) {
    // Without a voice the hardware buffer is given back too, so a failed call leaves nothing
    // reserved.
    salHw->exitStream(si->hwStreamHandle);
    si->state = ST_FREE;
    salHw->enableIrq();
    return SND_ID_ERROR;
  }
  salHw->enableIrq();
  return id;
}

BOOL sndStreamActivate(SND_STREAMID stid) {
  salHw->disableIrq();
  const BOOL r = activate(stid);
  salHw->enableIrq();
  return r;
}

static void deactivate(u32 stid) {
  const u32 i = GetPrivateIndex(stid);
  if (i == 0xFFFFFFFFu) return;
  STREAM_INFO* si = &streamInfo[i];
  if (si->state == ST_START || si->state == ST_PLAYING) {
    voiceUnblock(si->voice);
    si->voice = 0xFFFFFFFFu;
    si->state = ST_ALLOCATED;
  }
  if (si->nextStreamHandle != 0xFFFFFFFFu) deactivate(si->nextStreamHandle);
}

void sndStreamDeactivate(SND_STREAMID stid) {
  salHw->disableIrq();
  deactivate(stid);
  salHw->enableIrq();
}

static void free_stream(u32 stid, u32 depth) {
  const u32 i = GetPrivateIndex(stid);
  // The depth limit ends the recursion on an overlong chain.
  if (i == 0xFFFFFFFFu || depth > 64) return;
  STREAM_INFO* si = &streamInfo[i];
  // Has to come before the entry is marked free, since deactivate finds the stream by its id.
  deactivate(stid);
  salHw->exitStream(si->hwStreamHandle);
  const u32 linked = si->nextStreamHandle;
  si->state = ST_FREE;
  if (linked != 0xFFFFFFFFu) free_stream(linked, depth + 1);
}

void sndStreamFree(SND_STREAMID stid) {
  salHw->disableIrq();
  free_stream(stid, 0);
  salHw->enableIrq();
}

BOOL sndStreamMixParameterEx(SND_STREAMID stid, u8 vol, u8 pan, u8 span, u8 auxa, u8 auxb) {
  salHw->disableIrq();
  u32 id = stid;
  BOOL any = 0;
  // The guard ends the walk after 64 streams even if the links form a circle.
  for (u32 guard = 0; id != 0xFFFFFFFFu && guard < 64; ++guard) {
    const u32 i = GetPrivateIndex(id);
    if (i == 0xFFFFFFFFu) break;
    STREAM_INFO* si = &streamInfo[i];
    si->orgPan = pan;
    si->orgSPan = span;
    si->vol = vol;
    si->auxa = auxa;
    si->auxb = auxb;
    output_pan(si);
    // A stream still waiting to start needs no call here, because start_stream applies the stored
    // values.
    if (si->state == ST_PLAYING) SetHWMix(si);
    any = 1;
    id = si->nextStreamHandle;
  }
  salHw->enableIrq();
  return any;
}

// Offsets round down to the start of an ADPCM frame and lengths round up to cover the last one: 20
// samples give an offset of 8 bytes but a length of 16.
static u32 byte_offset(const STREAM_INFO* si, u32 samples) { return si->type == 1 ? (samples / 14) * 8 : samples * 2; }

static u32 byte_length(const STREAM_INFO* si, u32 samples) {
  return si->type == 1 ? ((samples + 13) / 14) * 8 : samples * 2;
}

// For owners that copy samples themselves. Two ranges allow one update to cover the end and the
// start of the ring.
void sndStreamARAMUpdate(SND_STREAMID stid, u32 off1, u32 len1, u32 off2, u32 len2) {
  salHw->disableIrq();
  const u32 i = GetPrivateIndex(stid);
  if (i != 0xFFFFFFFFu) {
    STREAM_INFO* si = &streamInfo[i];
    if (len1 != 0) {
      salHw->flushStream(si->buffer, byte_offset(si, off1), byte_length(si, len1), si->hwStreamHandle, nullptr, 0);
    }
    if (len2 != 0) {
      salHw->flushStream(si->buffer, byte_offset(si, off2), byte_length(si, len2), si->hwStreamHandle, nullptr, 0);
    }
    if (si->type == 1 && si->buffer != nullptr) {
      // The update may have replaced the first frame, so the byte used at the loop is read again.
      si->lastPSFromBuffer = *(const u8*)si->buffer;
      if (si->voice != 0xFFFFFFFFu) salHw->setStreamLoopPS(si->voice, si->lastPSFromBuffer);
    }
  }
  salHw->enableIrq();
}

void streamOutputModeChanged(void) {
  for (u32 i = 0; i < stream_count(); ++i) {
    STREAM_INFO* si = &streamInfo[i];
    if (si->state == ST_FREE) continue;
    output_pan(si);
    if (si->state != ST_ALLOCATED && si->voice != 0xFFFFFFFFu) SetHWMix(si);
  }
}

void streamKill(u32 voice) {
  for (u32 i = 0; i < stream_count(); ++i) {
    STREAM_INFO* si = &streamInfo[i];
    if (si->voice != voice || (si->state != ST_START && si->state != ST_PLAYING)) continue;
    if (si->state == ST_PLAYING) voiceUnblock(si->voice);
    si->voice = 0xFFFFFFFFu;
    si->state = ST_ALLOCATED;
    // Null pointers and zero lengths tell the owner that the stream has lost its voice; it stays
    // allocated and can be activated again.
    if (si->updateFunction != nullptr) si->updateFunction(nullptr, 0, nullptr, 0, si->user);
  }
}

// Copies the samples the owner wrote between two ring positions into sound memory. A
// new position of 0 stands for the ring's end.
static void flush_range(STREAM_INFO* si, u32 from, u32 to) {
  const u32 end = to == 0 ? si->size : to;
  if (end > from) {
    salHw->flushStream(si->buffer, byte_offset(si, from), byte_length(si, end - from), si->hwStreamHandle, nullptr, 0);
  } else if (end < from) {
    // The range wraps: with a size of 1000, going from 900 to 100 copies samples 900 to 999 and
    // then 0 to 99.
    salHw->flushStream(si->buffer, byte_offset(si, from), byte_length(si, si->size - from), si->hwStreamHandle, nullptr,
                       0);
    if (end != 0) salHw->flushStream(si->buffer, 0, byte_length(si, end), si->hwStreamHandle, nullptr, 0);
  }
}

static void start_stream(STREAM_INFO* si) {
  SAMPLE_INFO smp;
  memset(&smp, 0, sizeof(smp));
  smp.info = si->frq | 0x40000000u;
  smp.addr = salHw->getStreamPlayBuffer(si->hwStreamHandle);
  smp.offset = 0;
  smp.length = si->size;
  smp.loop = 0;
  // The loop spans the whole buffer, so playback runs round the ring until the voice is stopped.
  smp.loopLength = si->size;
  if (si->type == 1) {
    smp.compType = 4;
    smp.extraData = &si->adpcmInfo;
    salHw->setStreamLoopPS(si->voice, si->lastPSFromBuffer);
    si->adpcmInfo.initialPS = si->adpcmInfo.loopPS = si->lastPSFromBuffer;
  } else {
    smp.compType = 2;
  }
  salHw->initSamplePlayback(si->voice, 0xFFFF, &smp, 1, 0xFFFFFFFFu, synthVoice[si->voice].id, 1, 1);
  const u32 mix = synthInfo.mixFrq != 0 ? synthInfo.mixFrq : 32000;
  // 4096 stands for the mix rate itself, so a 16000 Hz stream in a 32000 Hz mix gets 2048.
  salHw->setPitch(si->voice, (u16)(u32)((f32)si->frq / (f32)mix * 4096.0f));
  SetHWMix(si);
  salHw->start(si->voice, si->studio);
  si->state = ST_PLAYING;
  // Copies the whole ring once at the start; with the manual flag the owner does this through
  // sndStreamARAMUpdate.
  if (!(si->flags & SND_STREAM_MANUALARAMUPD)) {
    salHw->flushStream(si->buffer, 0, si->bytes, si->hwStreamHandle, nullptr, 0);
  }
}

static void refill(STREAM_INFO* si) {
  u32 p = salHw->getPos(si->voice);
  // Only whole ADPCM frames can be rewritten, so position 100 counts as 98.
  if (si->type == 1) p = (p / 14) * 14;
  if (p == si->last || si->updateFunction == nullptr) return;
  const u32 last = si->last;
  void* first = si->type == 1 ? (void*)((u8*)si->buffer + (last / 14) * 8) : (void*)(si->buffer + last);
  u32 n;
  if (last < p) {
    n = si->updateFunction(first, p - last, nullptr, 0, si->user);
  } else if (p > 0) {
    // The played part wraps, so the owner gets two pieces: with size 1000, last 900 and p 100,
    // these are 100 samples at the end and 100 at the start.
    n = si->updateFunction(first, si->size - last, si->buffer, p, si->user);
  } else {
    n = si->updateFunction(first, si->size - last, nullptr, 0, si->user);
  }
  // The callback may have stopped or freed the stream, so its state is checked again. A return of
  // 0 leaves last unchanged, and the same space is offered on a later pass.
  if (n == 0 || si->state != ST_PLAYING || si->size == 0) return;
  // n counts samples over both pieces and may be less than offered: 900 + 150 in a ring of 1000
  // continues at 50.
  const u32 now = (last + n) % si->size;
  if (!(si->flags & SND_STREAM_MANUALARAMUPD)) {
    flush_range(si, last, now);
    if (si->type == 1 && si->buffer != nullptr) {
      si->lastPSFromBuffer = *(const u8*)si->buffer;
      salHw->setStreamLoopPS(si->voice, si->lastPSFromBuffer);
    }
  }
  si->last = now;
}

void streamHandle(void) {
  if (streamCallCnt != 0) {
    --streamCallCnt;
    return;
  }
  streamCallCnt = streamCallDelay;
  for (u32 i = 0; i < stream_count(); ++i) {
    STREAM_INFO* si = &streamInfo[i];
    // A stream started on this pass is first refilled on a later one, once the voice has had time
    // to play.
    if (si->state == ST_START) {
      start_stream(si);
    } else if (si->state == ST_PLAYING) {
      refill(si);
    }
  }
}

}  // extern "C"
