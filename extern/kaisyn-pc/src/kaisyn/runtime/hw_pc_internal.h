// Records shared by the hardware layer, the mixer, the budget pass and the output of the
// PC back end. Not for the runtime: it goes through kaisyn/hardware.h.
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

// Budget pass, run at the start of every cycle.
void salPCBudgetPass(void);

// Output cycle.
void salPCResetOutput(SND_PC_CONTROL_CALLBACK callback);
bool salPCExternalEnter(void);
bool salPCExternalLeave(void);

// Rate conversion of one cycle (histories: 32 values, or 2 for the studio converter).
void salPCConvertCycle(s32* output, u32 outputFrames, u32 outputRate, u64 outputTick, const s32* input,
                       u32 inputFrames, u32 inputRate, u64 inputTick, s32* history);
void salPCConvertStudioCycle(s32* output, u32 outputFrames, u32 outputRate, u64 outputTick, const s32* input,
                             u32 inputFrames, u32 inputRate, u64 inputTick, s32* history);

// Sample registry.
void salPCResetSampleData(void);

// Sample reader: reads `count` samples as that many single reads would; answers how many came from the
// sample before it ended (the rest are zeros).
u32 salPCReadSamples(KaisynPCMReader* reader, const SAMPLE_INFO* sample, uint8_t streamLoopPS, s16* out, u32 count);

// Sample memory.
void* aramStoreData(const void* source, u32 length);
void aramRemoveData(void* data, u32 length);
void aramInit(void);
void aramExit(void);

// Environment switches read once.
bool salPCSoundLog(void);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // KAISYN_HW_PC_INTERNAL_H
