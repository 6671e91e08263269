// The hardware layer of the Kaisyn engine on the PC: what the runtime calls where the
// console had a sound chip and a separate sample memory. Voice and studio calls only
// record changes; the software mixer applies them at its next 5 ms cycle.
//
// The engine is linked twice (the second instance with every name prefixed "aud_", see
// the sound split); nothing here needs to know, the build renames the copy's symbols.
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
  void* addr;       // the copy in sample memory (16-bit PCM already in native order)
  void* extraData;  // DSPADPCMplusInfo of ADPCM samples, or null
  u32 offset;       // start sample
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

// Engine start and stop.
s32 hwInit(u32* frq, u16 numVoices, u16 numStudios, u32 flags);
void hwExit(void);
void hwSetMesgCallback(SND_MESSAGE_HANDLER callback);
void sndSetHooks(SND_HOOKS* hooks);
// The host allocation pair of the runtime's own allocations (salMalloc, salFree).
extern SND_HOOKS salHooks;

// The engine lock: the console's disabled interrupts.
void hwDisableIrq(void);
void hwEnableIrq(void);
void hwIRQEnterCritical(void);
void hwIRQLeaveCritical(void);

// Voices (v is the hardware voice index).
void hwInitSamplePlayback(u32 v, u16 smpID, const SAMPLE_INFO* newsmp, u32 set_defadsr, u32 prio,
                          u32 callbackUserValue, u32 setSRC, u8 itdMode);
void hwStart(u32 v, u8 studio);
void hwBreak(s32 v);
void hwKeyOff(s32 v);
void hwSetPitch(u32 v, u16 speed);
void hwSetVolume(u32 v, u8 table, f32 vol, u32 pan, u32 span, f32 auxa, f32 auxb);
void hwSetADSR(u32 v, void* adsr, u8 mode);
void hwSetSRCType(u32 v, u8 salSRCType);
void hwSetPolyPhaseFilter(u32 v, u8 salCoefSel);
void hwSetITDMode(u32 v, u8 mode);
void hwSetPriority(u32 v, u32 prio);
void hwSetStreamLoopPS(u32 v, u8 ps);
void hwSetVirtualSampleLoopBuffer(u32 v, void* addr, u32 len);
void hwOff(s32 v);
void hwChangeStudio(u32 v, u8 studio);
BOOL hwIsActive(u32 v);
BOOL hwVoiceInStartup(u32 v);
u32 hwGetPos(u32 v);
u8 hwGetSampleType(u32 v);
u16 hwGetSampleID(u32 v);
u32 hwGetVirtualSampleID(u32 v);
BOOL hwGetVirtualSampleState(u32 v);
BOOL hwGlobalActivity(void);
void hwSetTimeOffset(u8 offset);
u8 hwGetTimeOffset(void);
void hwFrameDone(void);
u32 hwFrq2Pitch(u32 frq);
void hwEnableHRTF(void);
void hwDisableHRTF(void);

// Studios.
BOOL hwActivateStudio(u8 studio, BOOL isMaster, SND_STUDIO_TYPE type);
void hwDeactivateStudio(u8 studio);
void hwChangeStudioMix(u8 studio, BOOL isMaster);
BOOL hwIsStudioActive(u8 studio);
void hwSetAUXProcessingCallbacks(u8 studio, SND_AUX_CALLBACK auxA, void* userA, SND_AUX_CALLBACK auxB,
                                 void* userB);
BOOL hwAddInput(u8 studio, SND_STUDIO_INPUT* in_desc);
BOOL hwRemoveInput(u8 studio, SND_STUDIO_INPUT* in_desc);

// Sample memory and stream buffers.
void hwInitSampleMem(u32 baseAddr, u32 length);
void hwExitSampleMem(void);
void hwSaveSample(void* header, void** data);
void hwRemoveSample(void* header, void* data);
u32 hwSetSaveSampleCallback(ARAMUploadCallback callback, u32 chunckSize);
void hwSyncSampleMem(void);
void* hwTransAddr(void* samples);
u32 aramGetZeroBuffer(void);
u8 hwInitStream(u32 len);
void hwExitStream(u8 id);
void* hwGetStreamPlayBuffer(u8 id);
void hwPrepareStreamBuffer(void);
void hwFlushStream(void* base, u32 offset, u32 bytes, u8 hwStreamHandle, void (*callback)(size_t),
                   size_t user);

// Sample registry and song cache.
BOOL dataInsertSDir(SDIR_DATA* sdir, void* smp_data);
BOOL dataRemoveSDir(SDIR_DATA* sdir);
BOOL dataAddSampleReference(u16 sid);
BOOL dataRemoveSampleReference(u16 sid);
s32 dataGetSample(u16 sid, SAMPLE_INFO* newsmp);
void salPCFinishSampleUpload(void);
// Songs are cached by the arrangement data the sequencer was given; every acquire is
// matched by one release when the song stops.
void* salPCAcquireSong(void* input);
void salPCReleaseSong(void* data);
void salPCCollectSongs(void);

// The port's side (the group decoder entry point and the engine notes).
int pc_kaisyn_decode_group(void** prj, void** pool, void** sdir, void* samples);
void pc_kaisyn_note_push(u16 gid, int ok, int stack, int fxGroups);
void pc_kaisyn_note_output_mode(u32 mode);
void pc_kaisyn_note_reverb(const char* what, f32 coloration, f32 time, f32 mix, f32 damping, f32 preDelay,
                           f32 crosstalk);
void pc_kaisyn_note_fx_start(u16 fid, u8 vol, u8 pan, u8 studio, u32 vid);
void pc_kaisyn_note_volume(const char* what, u8 volume, u16 time, u8 a, u8 b);
void pc_kaisyn_note_fx_fail(u16 fid, int known);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // KAISYN_HARDWARE_H
