/*
 * Runs the sound engine without a device: the engine calls the hw functions through a table, and
 * they write what they were told into one shared State that tests read back. Time passes only in
 * tick(), which drives the engine's handlers itself and counts the milliseconds stamped on events.
 * reset() belongs before the engine's start, since it clears the State, sets the memory hooks and
 * installs the tables. No voice finishes by itself; a test ends one with end_sample(), which
 * reports through the callback the engine registered.
 */
#include "fake_backend.h"

#include <sys/mman.h>

#include <cstring>

namespace fake {

static State g_state;

State& state() { return g_state; }

// The 16 bytes in front of the block keep the mapping's size for low_free and leave the returned
// pointer aligned to 16.
static void* raw_low_alloc(size_t len) {
  // Below 4 GB, as the engine stores 32-bit addresses.
  void* p = mmap(nullptr, len + 16, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  *static_cast<size_t*>(p) = len + 16;
  return static_cast<u8*>(p) + 16;
}

// Takes only pointers from raw_low_alloc: it reads the size from the header in front of the block.
// A guarded_alloc block has no such header and needs guarded_free.
void low_free(void* p) {
  if (p == nullptr) return;
  u8* base = static_cast<u8*>(p) - 16;
  munmap(base, *reinterpret_cast<size_t*>(base));
}

void* low_alloc(size_t len) { return raw_low_alloc(len); }

namespace {
constexpr size_t kPage = 4096;
constexpr size_t kGuardBytes = size_t{1} << 20;
size_t pages_for(size_t len) { return (len + kPage - 1) / kPage * kPage; }
}  // namespace

// Puts the end of the block right against pages without access, so the first byte read past it
// faults. For 100 bytes one page is opened and the pointer is base + 3996. The start is therefore
// only as aligned as len allows, and reads just before the block can go unnoticed.
void* guarded_alloc(size_t len) {
  const size_t open = pages_for(len);
  void* p = mmap(nullptr, open + kGuardBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  if (open != 0 && mprotect(p, open, PROT_READ | PROT_WRITE) != 0) {
    munmap(p, open + kGuardBytes);
    return nullptr;
  }
  return static_cast<u8*>(p) + open - len;
}

// len must be the one given to guarded_alloc, as the mapping's base is worked out from it.
void guarded_free(void* p, size_t len) {
  if (p == nullptr) return;
  const size_t open = pages_for(len);
  munmap(static_cast<u8*>(p) + len - open, open + kGuardBytes);
}

// failAllocations reaches only the engine's own requests; low_alloc and guarded_alloc still serve
// the test.
static void* engine_alloc(size_t len) {
  if (g_state.failAllocations) return nullptr;
  return raw_low_alloc(len);
}

// Clears failAllocations and failDecode too, so a test sets them after this call.
void reset() {
  g_state = State();
  SND_HOOKS hooks{engine_alloc, low_free};
  sndSetHooks(&hooks);
  install();
}

// The samples share one silent buffer, so tell them apart by id or info, not by address. Key 60 at
// 32000 Hz packs to 0x3C007D00. If an id is added twice, dataGetSample finds the first.
void add_sample(u16 id, u8 baseKey, u32 rate, u32 length) {
  SAMPLE_INFO s{};
  s.info = (u32)baseKey << 24 | rate;
  static s16 data[4096];
  s.addr = data;
  s.length = length;
  s.compType = 2;
  g_state.samples.emplace_back(id, s);
}

// One 5 ms frame in five steps of 1 ms. hwGetTimeOffset answers 0 to 4 during the steps, and it is
// back at 0 before the once-per-frame handlers run.
void tick() {
  for (u8 i = 0; i < 5; ++i) {
    g_state.timeOffset = i;
    seqHandle(256);
    synthHandle(256);
    ++g_state.ms;
  }
  g_state.timeOffset = 0;
  s3dHandle();
  streamHandle();
  vsSampleUpdates();
}

// Rounds up to whole frames: 12 ms runs three ticks, 15 ms.
void run_ms(long ms) {
  // Whole frames only: the scheduler's volume slots follow the 5 ms frame.
  for (long i = 0; i < ms; i += 5) tick();
}

// The voice is marked inactive first, so a handler that asks hwIsActive sees it ended. The value
// passed is the one from hwInitSamplePlayback.
void end_sample(u32 voice) {
  g_state.voices[voice].active = false;
  if (g_state.mesg != nullptr) g_state.mesg(0, g_state.voices[voice].userValue);
}

int count(const std::string& what, u32 voice) {
  int n = 0;
  for (const Event& e : g_state.events) n += (e.what == what && e.voice == voice) ? 1 : 0;
  return n;
}

static void note(const char* what, u32 v) { g_state.events.push_back({g_state.ms, what, v}); }

}  // namespace fake

using fake::g_state;

namespace {

s32 hwInit(u32* frq, u16, u16, u32) {
  if (frq != nullptr) *frq = 32000;
  return 0;
}
void hwExit(void) {}
void hwSetMesgCallback(SND_MESSAGE_HANDLER callback) { g_state.mesg = callback; }
void hwDisableIrq(void) {}
void hwEnableIrq(void) {}

// Only prepares the voice; it becomes active in hwStart. Counters such as starts and keyOffs carry
// on when a voice is reused.
void hwInitSamplePlayback(u32 v, u16 smpID, const SAMPLE_INFO* newsmp, u32, u32 prio, u32 callbackUserValue, u32, u8) {
  fake::Voice& fv = g_state.voices[v];
  fv.sample = *newsmp;
  fv.smpId = smpID;
  fv.prio = prio;
  fv.userValue = callbackUserValue;
  fake::note("init", v);
}
void hwStart(u32 v, u8) {
  fake::Voice& fv = g_state.voices[v];
  fv.active = true;
  ++fv.starts;
  fv.startMs = g_state.ms;
  fake::note("start", v);
}
void hwBreak(s32 v) {
  ++g_state.voices[v].breaks;
  g_state.voices[v].active = false;
  fake::note("break", (u32)v);
}
// The voice stays active after key-off, as with a sample that is still sounding out.
void hwKeyOff(s32 v) {
  ++g_state.voices[v].keyOffs;
  g_state.voices[v].keyOffMs = g_state.ms;
  fake::note("keyoff", (u32)v);
}
void hwSetPitch(u32 v, u16 speed) { g_state.voices[v].pitch = speed; }
void hwSetVolume(u32 v, u8, f32 vol, u32 pan, u32 span, f32 auxa, f32 auxb) {
  fake::Voice& fv = g_state.voices[v];
  fv.vol = vol;
  fv.pan = pan;
  fv.span = span;
  fv.auxa = auxa;
  fv.auxb = auxb;
  ++fv.volumeCalls;
}
void hwSetADSR(u32 v, void*, u8 mode) { g_state.voices[v].adsrMode = mode; }
void hwSetSRCType(u32, u8) {}
void hwSetPolyPhaseFilter(u32, u8) {}
void hwSetPriority(u32 v, u32 prio) { g_state.voices[v].prio = prio; }
void hwSetStreamLoopPS(u32, u8) {}
void hwSetVirtualSampleLoopBuffer(u32, void*, u32) {}
// Unlike hwBreak, this leaves no event and no count.
void hwOff(s32 v) { g_state.voices[v].active = false; }
BOOL hwIsActive(u32 v) { return g_state.voices[v].active; }
u32 hwGetPos(u32) { return 0; }
u32 hwGetVirtualSampleID(u32) { return 0xFFFFFFFFu; }
u8 hwGetTimeOffset(void) { return g_state.timeOffset; }
void hwFrameDone(void) {}
// Matches the 32000 Hz that hwInit reports: 32000 gives 4096 and 22050 gives 2822, rounded down.
// The product fits 32 bits up to 1048575 Hz.
u32 hwFrq2Pitch(u32 frq) { return frq * 4096u / 32000u; }
void hwDisableHRTF(void) {}
BOOL hwActivateStudio(u8, BOOL, SND_STUDIO_TYPE) { return 1; }
void hwDeactivateStudio(u8) {}
void hwSetAUXProcessingCallbacks(u8, SND_AUX_CALLBACK, void*, SND_AUX_CALLBACK, void*) {}
BOOL hwAddInput(u8, SND_STUDIO_INPUT*) { return 1; }
BOOL hwRemoveInput(u8, SND_STUDIO_INPUT*) { return 1; }
void hwInitSampleMem(u32, u32) {}
void hwExitSampleMem(void) {}
u32 hwSetSaveSampleCallback(ARAMUploadCallback, u32) { return 4096; }
void hwSyncSampleMem(void) {}
void* hwTransAddr(void* samples) { return samples; }
// The handle is the buffer's index. hwExitStream removes nothing, so the handles of other streams
// stay valid.
u8 hwInitStream(u32 len) {
  g_state.streams.emplace_back(len);
  return (u8)(g_state.streams.size() - 1);
}
void hwExitStream(u8) {}
void* hwGetStreamPlayBuffer(u8 id) { return id < g_state.streams.size() ? g_state.streams[id].data() : nullptr; }
// Copies to the same offset in the play buffer and calls back before returning. A bad handle, null
// base or range past the buffer is dropped without the callback.
void hwFlushStream(void* base, u32 offset, u32 bytes, u8 handle, void (*callback)(size_t), size_t user) {
  if (handle < g_state.streams.size() && base != nullptr && offset + bytes <= g_state.streams[handle].size()) {
    std::memcpy(g_state.streams[handle].data() + offset, static_cast<u8*>(base) + offset, bytes);
    if (callback != nullptr) callback(user);
  }
}

BOOL dataInsertSDir(SDIR_DATA*, void*) { return 1; }
BOOL dataAddSampleReference(u16) { return 1; }
BOOL dataRemoveSampleReference(u16) { return 1; }
s32 dataGetSample(u16 sid, SAMPLE_INFO* newsmp) {
  for (auto& s : g_state.samples) {
    if (s.first == sid) {
      *newsmp = s.second;
      return 0;
    }
  }
  return -1;
}
void* salPCAcquireSong(void* input) { return input; }
void salPCReleaseSong(void*) { ++g_state.songReleases; }

// Leaves the group's pointers as they are, so tests must pass data already in native layout. The
// project size is written even when the decode is set to fail.
int decodeGroup(void**, void**, void**, void*, u32* projectBytes) {
  *projectBytes = g_state.projectBytes;
  return g_state.failDecode ? 0 : 1;
}

void note_push(u16 gid, int ok, int, int) {
  ++g_state.pushes;
  g_state.lastPushGid = gid;
  g_state.lastPushOk = ok;
}
void note_fx_fail(u16, int known) {
  ++g_state.fxFail;
  g_state.fxFailKnown = known;
}

const SND_HARDWARE kFakeHardware = {
    .init = hwInit,
    .exit = hwExit,
    .setMesgCallback = hwSetMesgCallback,
    .disableIrq = hwDisableIrq,
    .enableIrq = hwEnableIrq,
    .initSamplePlayback = hwInitSamplePlayback,
    .start = hwStart,
    .breakVoice = hwBreak,
    .keyOff = hwKeyOff,
    .off = hwOff,
    .setPitch = hwSetPitch,
    .setVolume = hwSetVolume,
    .setADSR = hwSetADSR,
    .setSRCType = hwSetSRCType,
    .setPolyPhaseFilter = hwSetPolyPhaseFilter,
    .setPriority = hwSetPriority,
    .setStreamLoopPS = hwSetStreamLoopPS,
    .setVirtualSampleLoopBuffer = hwSetVirtualSampleLoopBuffer,
    .isActive = hwIsActive,
    .getPos = hwGetPos,
    .getVirtualSampleID = hwGetVirtualSampleID,
    .getTimeOffset = hwGetTimeOffset,
    .frameDone = hwFrameDone,
    .frq2Pitch = hwFrq2Pitch,
    .disableHRTF = hwDisableHRTF,
    .activateStudio = hwActivateStudio,
    .deactivateStudio = hwDeactivateStudio,
    .setAUXProcessingCallbacks = hwSetAUXProcessingCallbacks,
    .addInput = hwAddInput,
    .removeInput = hwRemoveInput,
    .initSampleMem = hwInitSampleMem,
    .exitSampleMem = hwExitSampleMem,
    .setSaveSampleCallback = hwSetSaveSampleCallback,
    .syncSampleMem = hwSyncSampleMem,
    .transAddr = hwTransAddr,
    .initStream = hwInitStream,
    .exitStream = hwExitStream,
    .getStreamPlayBuffer = hwGetStreamPlayBuffer,
    .flushStream = hwFlushStream,
    .decodeGroup = decodeGroup,
    .insertSDir = dataInsertSDir,
    .addSampleReference = dataAddSampleReference,
    .removeSampleReference = dataRemoveSampleReference,
    .getSample = dataGetSample,
    .acquireSong = salPCAcquireSong,
    .releaseSong = salPCReleaseSong,
};

const SND_NOTES kFakeNotes = {
    .push = note_push,
    .outputMode = nullptr,
    .reverb = nullptr,
    .fxStart = nullptr,
    .volume = nullptr,
    .fxFail = note_fx_fail,
};

}  // namespace

void fake::install() {
  sndSetHardware(&kFakeHardware);
  sndSetNotes(&kFakeNotes);
}
