// The PC back end of the Kaisyn engine as the port and the tools use it: the runtime's
// hardware layer, the sound-data decoder and the sizes it is given, the host allocator,
// the output configuration, the pull renderer and the SDL3 output.
#ifndef KAISYN_PC_H
#define KAISYN_PC_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#include "kaisyn/hardware.h"

#ifdef __cplusplus
extern "C" {
#endif

// Registers this back end as the runtime's hardware layer (sndSetHardware); before sndInit.
void sndPCRegisterHardware(void);

// ---- Sound data decoder ----------------------------------------------------------------

// A piece of input; a size of SND_PC_SIZE_UNKNOWN tests reads only against the 32-bit
// offset limit.
#define SND_PC_SIZE_UNKNOWN UINT64_MAX
typedef struct SND_PC_SPAN {
  const void* data;
  uint64_t size;
} SND_PC_SPAN;

typedef struct SND_PC_GROUP_ASSETS {
  SND_PC_SPAN project;
  SND_PC_SPAN pool;
  SND_PC_SPAN directory;
  SND_PC_SPAN samples;
} SND_PC_GROUP_ASSETS;

// The first problem a decode met.
typedef struct SND_PC_ASSET_ERROR {
  const char* section;
  uint64_t offset;
  const char* reason;
} SND_PC_ASSET_ERROR;

typedef struct KaisynPCGroupData {
  void* project;
  void* pool;
  SDIR_DATA* directory;
  uint64_t projectBytes;
  uint64_t poolBytes;
  uint64_t directoryBytes;
  uint32_t sampleCount;
} KaisynPCGroupData;

bool salPCDecodeGroup(const SND_PC_GROUP_ASSETS* assets, KaisynPCGroupData* result, SND_PC_ASSET_ERROR* error);
void salPCFreeGroupData(KaisynPCGroupData* data);
bool sndPCValidateGroup(const SND_PC_GROUP_ASSETS* assets, SND_PC_ASSET_ERROR* error);
bool salPCDecodeArrangement(SND_PC_SPAN input, void** result, uint64_t* size, SND_PC_ASSET_ERROR* error);
bool sndPCValidateArrangement(SND_PC_SPAN input, SND_PC_ASSET_ERROR* error);

// The size of loaded data. A lookup answers the bytes from p to the end of the memory block
// holding it: 0 when p lies in memory the lookup keeps but in no live block,
// SND_PC_SIZE_UNKNOWN when the lookup does not keep p. The pieces of a pushed group and a
// song's arrangement are bounded by the first lookup that knows them, so a damaged offset
// is refused instead of read past its block. Lookups are added at start-up, at most four; adding one twice
// keeps one.
typedef uint64_t (*SND_PC_BLOCK_SIZE)(const void* p);
bool sndPCAddBlockSizeLookup(SND_PC_BLOCK_SIZE lookup);
void sndPCRemoveBlockSizeLookup(SND_PC_BLOCK_SIZE lookup);
// What the lookups know of p (SND_PC_SIZE_UNKNOWN when none does; 0 for null).
uint64_t salPCBlockSize(const void* p);

// Every buffer of the back end comes from this pair; a null member restores the C library's.
typedef void* (*SND_PC_ALLOC)(size_t size);
typedef void (*SND_PC_FREE)(void* pointer);
void sndPCSetHostAllocator(SND_PC_ALLOC alloc, SND_PC_FREE release);
void* salPCHostMalloc(size_t size);
void salPCHostFree(void* pointer);

// ---- Sample reader -----------------------------------------------------------------------

typedef struct KaisynPCMReader {
  uint32_t position;
  int16_t yn1;
  int16_t yn2;
  uint8_t predictorScale;
  bool useInitialPS;
  bool ended;
} KaisynPCMReader;

int16_t salPCDecodeNibble(uint8_t nibble, uint8_t ps, const int16_t (*coefficients)[2], int16_t* yn1, int16_t* yn2);
bool salPCInitReader(KaisynPCMReader* reader, const SAMPLE_INFO* sample);
int16_t salPCReadSample(KaisynPCMReader* reader, const SAMPLE_INFO* sample, uint8_t streamLoopPS);

// ---- Output configuration and the pull renderer ------------------------------------------

typedef struct SND_PC_CONFIG {
  uint32_t mixRate;
  uint32_t channels;
} SND_PC_CONFIG;

typedef struct SND_PC_RENDER_INFO {
  uint64_t outputFrames;
  uint64_t renderedFrames;
  uint64_t controlTicks;
  uint32_t mixRate;
  uint32_t channels;
} SND_PC_RENDER_INFO;

typedef void (*SND_PC_OUTPUT_CALLBACK)(const int16_t* frames, uint32_t frameCount, uint32_t rate, uint32_t channels);
typedef void (*SND_PC_SYNC_FUNC)(void);

bool sndPCConfigure(const SND_PC_CONFIG* requested);
uint32_t salPCMixRate(void);
uint32_t salPCChannels(void);
bool sndPCSetSynchronization(SND_PC_SYNC_FUNC enter, SND_PC_SYNC_FUNC leave);
void sndPCSetOutputCallback(SND_PC_OUTPUT_CALLBACK callback);
bool sndPCRender(int16_t* output, uint64_t frames);
SND_PC_RENDER_INFO sndPCGetRenderInfo(void);
// The mixer time of the current cycle's start, in seconds.
double salPCCurrentSeconds(void);

// A per-voice gain (voice index in, factor out), called inside the engine lock.
typedef float (*SND_PC_VOICE_GAIN)(uint32_t voice);
void sndPCSetVoiceGain(SND_PC_VOICE_GAIN gain);

// ---- SDL3 output --------------------------------------------------------------------------

bool sndPCOpenAudio(const SND_PC_CONFIG* preferred, SND_PC_CONFIG* obtained);
bool sndPCStartAudio(void);
void sndPCStopAudio(void);
void sndPCPauseAudio(bool paused);
void sndPCSetMasterGain(float gain);
void sndPCSetPlaybackSpeed(float speed);
void sndPCSetManualRender(bool manual);
bool sndPCRenderManual(uint32_t blocks);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // KAISYN_PC_H
