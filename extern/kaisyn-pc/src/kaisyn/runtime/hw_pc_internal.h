// Records and calls shared by the hardware layer, the mixer, the budget pass and the output
// of the PC back end. Not for the runtime: it reaches the back end only through the table
// of kaisyn/hardware.h that sndPCRegisterHardware registers.
#ifndef KAISYN_HW_PC_INTERNAL_H
#define KAISYN_HW_PC_INTERNAL_H

#include "kaisyn/pc.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
  KAISYN_PC_MAX_VOICES = 64,
  KAISYN_PC_MAX_STUDIOS = 8,
  KAISYN_PC_MAX_INPUTS = 7,
  KAISYN_PC_MAX_FRAMES = 480,  // one 5 ms cycle at 96,000 Hz
  KAISYN_PC_MAX_CHANNELS = 8,
  KAISYN_PC_BUS_BYTES = 8 * 3 * KAISYN_PC_MAX_FRAMES * 4,
};

// Change bits of DSPvoice.changed.
enum {
  DSP_CHG_VOL = 0x01,
  DSP_CHG_VOLA = 0x02,
  DSP_CHG_VOLB = 0x04,
  DSP_CHG_PITCH = 0x08,
  DSP_CHG_ADSR = 0x10,
  DSP_CHG_BREAK = 0x20,
  DSP_CHG_KEYOFF = 0x40,
  DSP_CHG_FILTER = 0x80,
  DSP_CHG_SRC = 0x100,
  DSP_CHG_ITD = 0x200,
};

#define DSP_FLAG_ITD 0x80000000u

typedef struct VSampleInfo {
  void* loopBufferAddr;
  u32 loopBufferLength;
  u8 inLoopBuffer;
} VSampleInfo;

typedef struct DSPvoice {
  struct DSPvoice* next;
  struct DSPvoice* prev;
  u32 mesgCallBackUserValue;
  u32 prio;
  u32 currentAddr;
  u32 changed[5];
  u32 pitch[5];
  u16 volL, volR, volS, volLa, volRa, volSa, volLb, volRb, volSb;
  u16 lastVolL, lastVolR, lastVolS, lastVolLa, lastVolRa, lastVolSa, lastVolLb, lastVolRb, lastVolSb;
  u16 smp_id;
  SAMPLE_INFO smp_info;
  VSampleInfo vSampleInfo;
  u8 streamLoopPS;
  ADSR_VARS adsr;
  u16 srcTypeSelect;
  u16 srcCoefSelect;
  u16 itdShiftL;
  u16 itdShiftR;
  u8 singleOffset;
  struct {
    u32 posHi;
    u32 posLo;
    u32 pitch;
  } playInfo;
  struct {
    u8 pitch;
    u8 vol;
    u8 volA;
    u8 volB;
  } lastUpdate;
  u32 virtualSampleID;
  u8 state;  // 0 off, 1 started, 2 playing
  u8 postBreak;
  u8 startupBreak;
  u8 studio;
  u32 flags;
  u32 pan;
  u32 span;
  u16 volRear[2];
  u16 lastVolRear[2];
} DSPvoice;

typedef struct DSPinput {
  u8 studio;
  u16 vol;
  u16 volA;
  u16 volB;
  SND_STUDIO_INPUT* desc;
} DSPinput;

typedef struct DSPstudioinfo {
  s32* busMemory;  // KAISYN_PC_BUS_BYTES: main 0-1, aux A 0-2, aux B 0-2
  s32* main[2];
  s32* auxA[3];
  s32* auxB[3];
  DSPvoice* voiceRoot;
  u8 state;
  u8 isMaster;
  u8 numInputs;
  SND_STUDIO_TYPE type;
  DSPinput in[KAISYN_PC_MAX_INPUTS];
  SND_AUX_CALLBACK auxAHandler;
  SND_AUX_CALLBACK auxBHandler;
  void* auxAUser;
  void* auxBUser;
} DSPstudioinfo;

// The hardware layer: the members of the runtime's SND_HARDWARE table and the rest of the
// console's hardware calls. Voice and studio calls only record changes; the mixer applies
// them at its next 5 ms cycle.
s32 hwInit(u32* frq, u16 numVoices, u16 numStudios, u32 flags);
void hwExit(void);
void hwSetMesgCallback(SND_MESSAGE_HANDLER callback);
void hwDisableIrq(void);
void hwEnableIrq(void);
void hwIRQEnterCritical(void);
void hwIRQLeaveCritical(void);
void hwInitIrq(void);
void hwExitIrq(void);
void hwInitSamplePlayback(u32 v, u16 smpID, const SAMPLE_INFO* newsmp, u32 set_defadsr, u32 prio, u32 callbackUserValue,
                          u32 setSRC, u8 itdMode);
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
BOOL hwActivateStudio(u8 studio, BOOL isMaster, SND_STUDIO_TYPE type);
void hwDeactivateStudio(u8 studio);
void hwChangeStudioMix(u8 studio, BOOL isMaster);
BOOL hwIsStudioActive(u8 studio);
void hwSetAUXProcessingCallbacks(u8 studio, SND_AUX_CALLBACK auxA, void* userA, SND_AUX_CALLBACK auxB, void* userB);
BOOL hwAddInput(u8 studio, SND_STUDIO_INPUT* in_desc);
BOOL hwRemoveInput(u8 studio, SND_STUDIO_INPUT* in_desc);

// Sample memory and stream buffers.
void hwInitSampleMem(u32 baseAddr, u32 length);
void hwExitSampleMem(void);
void hwSaveSample(void* header, void** data);
void hwRemoveSample(void* header, void* data);
u32 hwSetSaveSampleCallback(ARAMUploadCallback callback, u32 chunckSize);
// Whether samples come through the upload callback (a group pushed to stream its samples).
BOOL hwSampleUploadStreams(void);
void hwSyncSampleMem(void);
void* hwTransAddr(void* samples);
u32 aramGetZeroBuffer(void);
void aramSyncTransferQueue(void);
void aramUploadData(const void* source, void* destination, u32 length, u32 highPriority, void (*callback)(size_t),
                    size_t user);
u8 hwInitStream(u32 len);
void hwExitStream(u8 id);
void* hwGetStreamPlayBuffer(u8 id);
void hwPrepareStreamBuffer(void);
void hwFlushStream(void* base, u32 offset, u32 bytes, u8 hwStreamHandle, void (*callback)(size_t), size_t user);

// The console's DSP steps that have nothing to do on the PC.
bool salInitDsp(void);
bool salExitDsp(void);
void salStartDsp(void);
void salBuildCommandList(void);
void salInitHRTFBuffer(void);

// Studio inputs and the aux buses' effect calls.
BOOL salAddStudioInput(DSPstudioinfo* st, SND_STUDIO_INPUT* desc);
BOOL salRemoveStudioInput(DSPstudioinfo* st, SND_STUDIO_INPUT* desc);
void salHandleAuxProcessing(void);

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

// A pushed group: the decode of its disc data with the sizes the block lookups know
// (the table's decodeGroup).
int salPCDecodePushedGroup(void** prj, void** pool, void** sdir, void* samples, u32* projectBytes);

// Hardware layer state.
extern DSPvoice* dspVoice;
extern DSPstudioinfo dspStudio[KAISYN_PC_MAX_STUDIOS];
extern u8 salNumVoices;
extern u8 salMaxStudioNum;
extern u8 salFrame;
extern u8 salAuxFrame;
extern u8 salTimeOffset;
extern u32 dspHRTFOn;

u32 salSynthSendMessage(DSPvoice* voice, u32 message);
bool salInitDspCtrl(u8 numVoices, u8 numStudios, u32 dpl2);
void salExitDspCtrl(void);
void salActivateVoice(DSPvoice* voice, u8 studio);

// Mixer.
typedef void (*SND_PC_CONTROL_CALLBACK)(void);
bool salInitAi(SND_PC_CONTROL_CALLBACK callback, u32 flags, u32* outFreq);
bool salStartAi(void);
void salExitAi(void);
void* salAiGetDest(void);
void salCtrlDsp(s16* dest);
void salActivateStudio(u8 studio, u32 isMaster, SND_STUDIO_TYPE type);
void salDeactivateVoice(DSPvoice* voice);
void salReconnectVoice(DSPvoice* voice, u8 studio);
void salPCBeginCycle(u64 tick);
extern u32 salPCCycleFrames;
const s32* salPCRateCoefficients(u32 inputRate, u32 outputRate, u32 fraction);
// The reason text of the voice being stopped ("budget", "break", "sample", "adsr").
extern const char* voiceEndWhy;

// Whether a voice whose pitch holds through a cycle is read and resampled for the whole
// cycle at once (the default) or segment by segment, as the rest are; both give the same
// output.
void salPCSetWholeCycleReads(bool on);

// Budget pass, run at the start of every cycle.
void salPCBudgetPass(void);

// Output cycle.
void salPCResetOutput(SND_PC_CONTROL_CALLBACK callback);
bool salPCExternalEnter(void);
bool salPCExternalLeave(void);

// Rate conversion of one cycle (histories: 32 values, or 2 for the studio converter).
void salPCConvertCycle(s32* output, u32 outputFrames, u32 outputRate, u64 outputTick, const s32* input, u32 inputFrames,
                       u32 inputRate, u64 inputTick, s32* history);
void salPCConvertStudioCycle(s32* output, u32 outputFrames, u32 outputRate, u64 outputTick, const s32* input,
                             u32 inputFrames, u32 inputRate, u64 inputTick, s32* history);

// Sample registry.
void salPCResetSampleData(void);

// Sample reader: reads `count` samples as that many single reads would; answers how many came from the
// sample before it ended (the rest are zeros).
u32 salPCReadSamples(KaisynPCMReader* reader, const SAMPLE_INFO* sample, uint8_t streamLoopPS, s16* out, u32 count);
// Several independent readers' runs at once, each as salPCReadSamples (*live its answer);
// the ADPCM decodes interleave so that one reader's recursion does not wait for another's.
typedef struct KaisynPCReadRun {
  KaisynPCMReader* reader;
  const SAMPLE_INFO* sample;
  uint8_t streamLoopPS;
  s16* out;
  u32 count;
  u32* live;
} KaisynPCReadRun;
void salPCReadSampleRuns(u32 n, const KaisynPCReadRun* runs);

// Sample memory.
void* aramStoreData(const void* source, u32 length);
void aramRemoveData(void* data, u32 length);
void aramInit(void);
void aramExit(void);

// Environment switches read once.
bool salPCSoundLog(void);

#ifdef __cplusplus
}  // extern "C"

// Compression types 0, 1, 4 and 5 hold ADPCM frames.
static inline bool is_adpcm(u8 comp) { return comp == 0 || comp == 1 || comp == 4 || comp == 5; }
#endif

#endif  // KAISYN_HW_PC_INTERNAL_H
