// The hardware layer as the runtime sees it: what the runtime asks of whatever stands
// where the console had a sound chip and a separate sample memory. The runtime owns this
// interface and never includes a back end; a back end (the PC one is extern/kaisyn-pc)
// fills an SND_HARDWARE table and registers it with sndSetHardware before sndInit.
#ifndef KAISYN_HARDWARE_H
#define KAISYN_HARDWARE_H

#include <stddef.h>

#include "kaisyn/adsr.h"
#include "kaisyn/kaisyn.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Sample encodings (the top byte of a directory entry's length word).
#define KAISYN_SMP_ADPCM 0u
#define KAISYN_SMP_ADPCM_FRAMES 1u
#define KAISYN_SMP_PCM16 2u
#define KAISYN_SMP_PCM8 3u
#define KAISYN_SMP_ADPCM_STREAM 4u
#define KAISYN_SMP_ADPCM_STREAM2 5u

// A playable sample as the runtime hands it to the hardware layer.
typedef struct SAMPLE_INFO {
  u32 info;
  void* addr;  // the copy in sample memory (16-bit PCM already in native order)
  void* extraData;  // DSPADPCMplusInfo of ADPCM samples, or null
  u32 offset;  // start sample
  u32 length;
  u32 loop;
  u32 loopLength;  // 0: not looped
  u8 compType;
} SAMPLE_INFO;

typedef struct SAMPLE_HEADER {
  u32 info;
  u32 length;  // encoding << 24 | number of samples
  u32 loopOffset;
  u32 loopLength;
} SAMPLE_HEADER;

// One entry of a native sample directory; the directory ends with id 0xFFFF.
typedef struct SDIR_DATA {
  u16 id;
  u16 ref_cnt;
  u32 offset;  // of the payload in the group's samples piece
  void* addr;  // the copy in sample memory, null while not loaded
  SAMPLE_HEADER header;
  u32 extraData;  // byte offset of the ADPCM metadata from the directory's start; 0 none
} SDIR_DATA;

typedef struct DSPADPCMblock {
  s16 Y0;
  s16 Y1;
  u8 PS;
  u8 reserved;
} DSPADPCMblock;

typedef struct DSPADPCMplusInfo {
  u16 numCoef;
  u8 initialPS;
  u8 loopPS;
  s16 loopY0;
  s16 loopY1;
  s16 coefTab[8][2];
  DSPADPCMblock blk[];
} DSPADPCMplusInfo;

// Answer to a voice message (0 ended, 1 cut, 2 wants its loop buffer, 3 virtual sample
// released): message and the voice's user value in, the answer out.
typedef u32 (*SND_MESSAGE_HANDLER)(u32 message, u32 voiceID);

// The hardware layer. Voice calls take the hardware voice index v; every member is set.
typedef struct SND_HARDWARE {
  // Start and stop: init answers 0 and may lower *frq to the rate it runs at.
  s32 (*init)(u32* frq, u16 numVoices, u16 numStudios, u32 flags);
  void (*exit)(void);
  void (*setMesgCallback)(SND_MESSAGE_HANDLER callback);

  // The engine lock: the console's disabled interrupts.
  void (*disableIrq)(void);
  void (*enableIrq)(void);

  // Voices.
  void (*initSamplePlayback)(u32 v, u16 smpID, const SAMPLE_INFO* newsmp, u32 set_defadsr, u32 prio,
                             u32 callbackUserValue, u32 setSRC, u8 itdMode);
  void (*start)(u32 v, u8 studio);
  void (*breakVoice)(s32 v);
  void (*keyOff)(s32 v);
  void (*off)(s32 v);
  void (*setPitch)(u32 v, u16 speed);
  void (*setVolume)(u32 v, u8 table, f32 vol, u32 pan, u32 span, f32 auxa, f32 auxb);
  void (*setADSR)(u32 v, void* adsr, u8 mode);
  void (*setSRCType)(u32 v, u8 salSRCType);
  void (*setPolyPhaseFilter)(u32 v, u8 salCoefSel);
  void (*setPriority)(u32 v, u32 prio);
  void (*setStreamLoopPS)(u32 v, u8 ps);
  void (*setVirtualSampleLoopBuffer)(u32 v, void* addr, u32 len);
  BOOL (*isActive)(u32 v);
  u32 (*getPos)(u32 v);
  u32 (*getVirtualSampleID)(u32 v);
  u8 (*getTimeOffset)(void);
  void (*frameDone)(void);
  u32 (*frq2Pitch)(u32 frq);
  void (*disableHRTF)(void);

  // Studios.
  BOOL (*activateStudio)(u8 studio, BOOL isMaster, SND_STUDIO_TYPE type);
  void (*deactivateStudio)(u8 studio);
  void (*setAUXProcessingCallbacks)(u8 studio, SND_AUX_CALLBACK auxA, void* userA, SND_AUX_CALLBACK auxB, void* userB);
  BOOL (*addInput)(u8 studio, SND_STUDIO_INPUT* in_desc);
  BOOL (*removeInput)(u8 studio, SND_STUDIO_INPUT* in_desc);

  // Sample memory and stream buffers.
  void (*initSampleMem)(u32 baseAddr, u32 length);
  void (*exitSampleMem)(void);
  u32 (*setSaveSampleCallback)(ARAMUploadCallback callback, u32 chunckSize);
  void (*syncSampleMem)(void);
  void* (*transAddr)(void* samples);
  u8 (*initStream)(u32 len);
  void (*exitStream)(u8 id);
  void* (*getStreamPlayBuffer)(u8 id);
  void (*flushStream)(void* base, u32 offset, u32 bytes, u8 hwStreamHandle, void (*callback)(size_t), size_t user);

  // A pushed group's data as the disc holds it: on success (non-zero) the three pointers
  // are replaced with the copies the runtime reads, and *projectBytes is the size of the
  // project's copy. A refusal has been reported.
  int (*decodeGroup)(void** prj, void** pool, void** sdir, void* samples, u32* projectBytes);

  // Sample registry.
  BOOL (*insertSDir)(SDIR_DATA* sdir, void* smp_data);
  BOOL (*addSampleReference)(u16 sid);
  BOOL (*removeSampleReference)(u16 sid);
  s32 (*getSample)(u16 sid, SAMPLE_INFO* newsmp);

  // Songs: the arrangement the runtime reads for the disc's one (null: refused); every
  // acquire is matched by one release when the song stops.
  void* (*acquireSong)(void* input);
  void (*releaseSong)(void* data);
} SND_HARDWARE;

// Registers the hardware layer (null: none). Without one sndInit refuses to start and
// every other call reaches a layer that does nothing.
void sndSetHardware(const SND_HARDWARE* hardware);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // KAISYN_HARDWARE_H
