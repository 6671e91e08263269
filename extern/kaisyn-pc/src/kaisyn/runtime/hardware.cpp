// The hardware layer: the runtime's voice and studio calls become records and change bits
// that the mixer applies at its next cycle, and the engine tick that drives everything
// once per 5 ms cycle.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hw_pc_internal.h"
#include "kaisyn/synth.h"

extern "C" {
// Array of salNumVoices records, allocated in salInitDspCtrl and freed in salExitDspCtrl. It is
// null outside that span, so the hw calls that look a voice up through voice() do nothing or
// return a default then.
DSPvoice* dspVoice = nullptr;
DSPstudioinfo dspStudio[KAISYN_PC_MAX_STUDIOS];
u8 salNumVoices = 0;
u8 salMaxStudioNum = 0;
// Index of the main buffer being written this cycle. The other one keeps the previous cycle's mix,
// which studio inputs read as salFrame ^ 1.
u8 salFrame = 0;
u8 salAuxFrame = 0;
// The millisecond segment, 0 to 4, that the setters file timed changes under. The mixer applies
// changed[i] when it reaches segment i of its next cycle.
u8 salTimeOffset = 0;
u32 dspHRTFOn = 0;
}

namespace {
SND_MESSAGE_HANDLER salMessageCallback = nullptr;

// Pairs of ear delay and run length, expanded over the 128 pan positions. The run lengths must add
// up to exactly 128, because the constructor fills the table without a bounds check. Positions 63
// and 64 land on 16, the middle of the 0 to 32 range.
const u8 kItdRuns[][2] = {{0, 11}, {1, 7},  {2, 5},  {3, 5},  {4, 4},  {5, 3},  {6, 3},  {7, 3},  {8, 3},
                          {9, 3},  {10, 3}, {11, 2}, {12, 3}, {13, 3}, {14, 2}, {15, 3}, {16, 2}, {17, 3},
                          {18, 2}, {19, 3}, {20, 3}, {21, 2}, {22, 3}, {23, 3}, {24, 3}, {25, 3}, {26, 3},
                          {27, 3}, {28, 4}, {29, 5}, {30, 5}, {31, 7}, {32, 11}};

struct ItdTable {
  u16 value[128];
  ItdTable() {
    int at = 0;
    for (const auto& run : kItdRuns) {
      for (int i = 0; i < run[1]; ++i) value[at++] = run[0];
    }
  }
};
const ItdTable itdOffTab;

// The one bounds check for voice numbers. Callers holding an s32 cast it to u32 first, so -1
// becomes a huge index and yields null.
DSPvoice* voice(u32 v) { return dspVoice != nullptr && v < salNumVoices ? &dspVoice[v] : nullptr; }

// The order matters: the mix consumes the changes gathered since the last tick, then the buffers
// flip and the change bits are cleared, and only then do the sequencer and synth write changes for
// the next mix. Each step takes the critical section separately, so other threads can get in
// between steps.
void snd_handle_irq() {
  if (!sndActive) return;
  hwIRQEnterCritical();
  salCtrlDsp(static_cast<s16*>(salAiGetDest()));
  hwIRQLeaveCritical();
  hwIRQEnterCritical();
  salFrame ^= 1;
  salAuxFrame = static_cast<u8>((salAuxFrame + 1) % 3);
  // Must follow the mix and precede the loop below: earlier, the pending changes would be lost;
  // later, the new ones would be.
  for (u32 i = 0; i < salNumVoices; ++i) std::memset(dspVoice[i].changed, 0, sizeof(dspVoice[i].changed));
  hwIRQLeaveCritical();
  // Five 1 ms passes. A pitch set during pass 3 goes into changed[3] and is heard from the fourth
  // segment of the next cycle.
  for (u8 i = 0; i < 5; ++i) {
    hwIRQEnterCritical();
    salTimeOffset = i;
    seqHandle(256);
    synthHandle(256);
    hwIRQLeaveCritical();
  }
  // Work after the passes, and calls made between ticks, file their changes at the start of the
  // next cycle.
  salTimeOffset = 0;
  hwIRQEnterCritical();
  s3dHandle();
  hwIRQLeaveCritical();
  hwIRQEnterCritical();
  streamHandle();
  hwIRQLeaveCritical();
  hwIRQEnterCritical();
  vsSampleUpdates();
  hwIRQLeaveCritical();
}

bool sound_log_voice_lines() { return salPCSoundLog(); }

}  // namespace

extern "C" {

// The environment is read on the first call and the answer kept, so setting the variable later has
// no effect. A variable that is set but empty counts as off.
bool salPCSoundLog(void) {
  static const bool on = [] {
    const char* v = std::getenv("VASK_SOUND_LOG");
    return v != nullptr && v[0] != '\0';
  }();
  return on;
}

// The answer matters for message 2, which the mixer sends when a virtual sample starts: it becomes
// the voice's virtualSampleID.
u32 salSynthSendMessage(DSPvoice* v, u32 message) {
  if (salMessageCallback == nullptr) return 0;
  return salMessageCallback(message, v->mesgCallBackUserValue);
}

void hwSetMesgCallback(SND_MESSAGE_HANDLER callback) { salMessageCallback = callback; }

bool salInitDspCtrl(u8 numVoices, u8 numStudios, u32 dpl2) {
  salNumVoices = numVoices;
  salMaxStudioNum = numStudios > u8{KAISYN_PC_MAX_STUDIOS} ? u8{KAISYN_PC_MAX_STUDIOS} : numStudios;
  // Cleared before anything can fail, so that salExitDspCtrl finds null bus pointers for the
  // studios not yet reached.
  std::memset(dspStudio, 0, sizeof(dspStudio));
  // Room for at least one record, so a request for zero voices is not a zero-byte allocation whose
  // null result would look like failure.
  dspVoice = static_cast<DSPvoice*>(salPCHostMalloc(sizeof(DSPvoice) * (numVoices != 0 ? numVoices : 1)));
  if (dspVoice == nullptr) return false;
  std::memset(dspVoice, 0, sizeof(DSPvoice) * (numVoices != 0 ? numVoices : 1));
  for (u32 i = 0; i < numVoices; ++i) {
    // 0xFF marks pitch and volumes as not yet written, which makes the first hwSetPitch and
    // hwSetVolume store their values whatever they are.
    std::memset(&dspVoice[i].lastUpdate, 0xFF, sizeof(dspVoice[i].lastUpdate));
    dspVoice[i].virtualSampleID = 0xFFFFFFFFu;
  }
  for (u32 s = 0; s < salMaxStudioNum; ++s) {
    auto* bus = static_cast<s32*>(salPCHostMalloc(KAISYN_PC_BUS_BYTES));
    if (bus == nullptr) {
      salExitDspCtrl();
      return false;
    }
    std::memset(bus, 0, KAISYN_PC_BUS_BYTES);
    DSPstudioinfo& st = dspStudio[s];
    st.busMemory = bus;
    // One block is three channels of KAISYN_PC_MAX_FRAMES samples. The bus memory is eight blocks:
    // 0 and 1 for main, 2 to 4 for aux A, 5 to 7 for aux B, so KAISYN_PC_BUS_BYTES must cover all
    // eight.
    const u32 cycle = 3 * KAISYN_PC_MAX_FRAMES;
    st.main[0] = bus;
    st.main[1] = bus + cycle;
    for (int i = 0; i < 3; ++i) {
      st.auxA[i] = bus + (2 + i) * cycle;
      st.auxB[i] = bus + (5 + i) * cycle;
    }
  }
  salActivateStudio(0, 1, dpl2 ? SND_STUDIO_TYPE_DPL2 : SND_STUDIO_TYPE_STD);
  return true;
}

// Pointers are nulled after freeing because hwInit calls this again after salInitDspCtrl has
// already cleaned up its own failure.
void salExitDspCtrl(void) {
  for (DSPstudioinfo& st : dspStudio) salPCHostFree(st.busMemory);
  std::memset(dspStudio, 0, sizeof(dspStudio));
  salPCHostFree(dspVoice);
  dspVoice = nullptr;
  salNumVoices = 0;
}

bool salInitDsp(void) { return true; }
bool salExitDsp(void) { return true; }
void salStartDsp(void) {}
void salBuildCommandList(void) {}
void salInitHRTFBuffer(void) {}
void hwPrepareStreamBuffer(void) {}
void hwSyncSampleMem(void) {}
void hwFrameDone(void) {}
void aramSyncTransferQueue(void) {}

// Returns 0, or -1 after undoing the set-up; *frq is written on success alone. Bit 0 of flags
// makes studio 0 a DPL2 studio. The message callback is cleared here, so hwSetMesgCallback has to
// come afterwards.
s32 hwInit(u32* frq, u16 numVoices, u16 numStudios, u32 flags) {
  hwInitIrq();
  salFrame = 0;
  salAuxFrame = 0;
  salMessageCallback = nullptr;
  u32 rate = 0;
  if (salInitAi(snd_handle_irq, 0, &rate)) {
    // The voice count is kept in a u8, so a request for 300 gives 255.
    if (salInitDspCtrl(static_cast<u8>(numVoices > 255 ? 255 : numVoices), static_cast<u8>(numStudios), flags & 1)) {
      if (salInitDsp()) {
        if (frq != nullptr) *frq = rate;
        hwEnableIrq();
        salStartAi();
        return 0;
      }
    }
  }
  salExitDspCtrl();
  salExitAi();
  hwEnableIrq();
  hwExitIrq();
  return -1;
}

// Audio stops before the records are freed, since the tick walks dspVoice and the studio buses.
void hwExit(void) {
  sndPCStopAudio();
  hwDisableIrq();
  salExitDsp();
  salExitDspCtrl();
  salExitAi();
  hwEnableIrq();
  hwExitIrq();
}

// Puts the voice at the head of the studio's list in state 1 (starting); the mixer moves it to
// state 2 once its reader is set up. A voice still sounding is deactivated first, which unlinks it
// and fades out its last output.
void salActivateVoice(DSPvoice* v, u8 studio) {
  if (studio >= KAISYN_PC_MAX_STUDIOS) studio = 0;
  if (v->state != 0) {
    salDeactivateVoice(v);
    // With startupBreak at 0 the mixer just clears this bit on a starting voice, so the restart
    // does not end the new sound.
    v->changed[0] |= DSP_CHG_BREAK;
  }
  v->postBreak = 0;
  DSPstudioinfo& st = dspStudio[studio];
  v->prev = nullptr;
  v->next = st.voiceRoot;
  if (st.voiceRoot != nullptr) st.voiceRoot->prev = v;
  st.voiceRoot = v;
  v->startupBreak = 0;
  v->state = 1;
  v->studio = studio;
}

// Fills in the record for a new sound without starting it; hwStart does that.
void hwInitSamplePlayback(u32 v, u16 smpID, const SAMPLE_INFO* newsmp, u32 set_defadsr, u32 prio, u32 callbackUserValue,
                          u32 setSRC, u8 itdMode) {
  DSPvoice* dv = voice(v);
  if (dv == nullptr || newsmp == nullptr) return;
  const u32 keepBreak = dv->changed[0] & DSP_CHG_BREAK;
  // Drops changes meant for the previous sound up to the current segment: at offset 2, slots 0 to
  // 2 are cleared and 3 and 4 stay. A break in slot 0 survives.
  for (u32 i = 0; i <= salTimeOffset && i < 5; ++i) dv->changed[i] = 0;
  dv->changed[0] |= keepBreak;
  dv->flags = 0;
  // A copy, because the mixer rewrites address, loop and length in it when a virtual sample moves
  // into its loop buffer.
  dv->smp_info = *newsmp;
  dv->prio = prio;
  dv->mesgCallBackUserValue = callbackUserValue;
  dv->smp_id = smpID;
  // Default envelope: full sustain with no attack, decay or release time.
  if (set_defadsr) {
    std::memset(&dv->adsr, 0, sizeof(dv->adsr));
    dv->adsr.mode = ADSR_MODE_LINEAR;
    dv->adsr.data.linear.aTime = 0;
    dv->adsr.data.linear.dTime = 0;
    dv->adsr.data.linear.sLevel = 0x7FFF;
    dv->adsr.data.linear.rTime = 0;
  }
  // Forgets what was last sent, so the new sound's pitch and volumes are stored even when they
  // equal the old ones.
  std::memset(&dv->lastUpdate, 0xFF, sizeof(dv->lastUpdate));
  if (setSRC) {
    dv->srcTypeSelect = 0;
    dv->srcCoefSelect = 1;
    dv->changed[0] |= DSP_CHG_FILTER | DSP_CHG_SRC;
  }
  if (itdMode == 0) {
    dv->flags |= DSP_FLAG_ITD;
    // Equal delays for both ears, the centre position, until hwSetVolume derives them from the
    // pan.
    dv->itdShiftL = dv->itdShiftR = 16;
    dv->changed[0] |= DSP_CHG_ITD;
  }
}

void hwStart(u32 v, u8 studio) {
  DSPvoice* dv = voice(v);
  if (dv == nullptr) return;
  // The segment the mixer begins the voice at, so a start in pass 3 sounds 3 ms into the cycle.
  dv->singleOffset = salTimeOffset;
  salActivateVoice(dv, studio);
}

void hwBreak(s32 v) {
  DSPvoice* dv = voice(static_cast<u32>(v));
  if (dv == nullptr) return;
  // Tells a real break of a voice that has not begun from the break bit a restart leaves behind.
  // Breaks in later segments need no mark, as the mixer's segment loop handles them.
  if (dv->state == 1 && salTimeOffset == 0) dv->startupBreak = 1;
  dv->changed[salTimeOffset] |= DSP_CHG_BREAK;
}

void hwKeyOff(s32 v) {
  DSPvoice* dv = voice(static_cast<u32>(v));
  if (dv != nullptr) dv->changed[salTimeOffset] |= DSP_CHG_KEYOFF;
}

void hwSetPitch(u32 v, u16 speed) {
  DSPvoice* dv = voice(v);
  if (dv == nullptr) return;
  // Converts to 16.16 input samples per output frame: 4096 becomes 0x10000, one sample per frame.
  // The cap of 0x3FFF keeps the step just under four.
  const u32 value = u32{speed > 0x3FFF ? u16{0x3FFF} : speed} * 16;
  // Skips a repeat of the last value written. The 0xFF mark fails the range test and so forces a
  // write.
  if (dv->lastUpdate.pitch < 5 && dv->pitch[dv->lastUpdate.pitch] == value) return;
  dv->pitch[salTimeOffset] = value;
  dv->changed[salTimeOffset] |= DSP_CHG_PITCH;
  dv->lastUpdate.pitch = salTimeOffset;
}

// Stores target volumes for the main, aux A and aux B buses and the rear pair. The change bits go
// to segment 0 whatever the time offset, because the mixer ramps from the last volumes to these
// across the whole cycle.
void hwSetVolume(u32 v, u8 table, f32 vol, u32 pan, u32 span, f32 auxa, f32 auxb) {
  DSPvoice* dv = voice(v);
  if (dv == nullptr) return;
  if (vol > 1.0f) vol = 1.0f;
  if (auxa > 1.0f) auxa = 1.0f;
  if (auxb > 1.0f) auxb = 1.0f;
  SAL_VOLINFO vi{};
  const bool itd = (dv->flags & DSP_FLAG_ITD) != 0;
  const bool dpl2 = dspStudio[dv->studio < KAISYN_PC_MAX_STUDIOS ? dv->studio : 0].type == SND_STUDIO_TYPE_DPL2;
  salCalcVolume(table, &vi, vol, pan, span, auxa, auxb, itd ? 1 : 0, dpl2 ? 1 : 0);
  dv->pan = pan;
  dv->span = span;
  dv->volRear[0] = static_cast<u16>(vi.volRearL * 0x7FFF);
  dv->volRear[1] = static_cast<u16>(vi.volRearR * 0x7FFF);
  // The three buses get the same treatment, so each row gathers its new volumes, where they are
  // stored, its written mark and its change bit.
  struct Bus {
    f32 in[3];
    u16* out[3];
    u8* last;
    u32 bit;
  } buses[3] = {
      {{vi.volL, vi.volR, vi.volS}, {&dv->volL, &dv->volR, &dv->volS}, &dv->lastUpdate.vol, DSP_CHG_VOL},
      {{vi.volAuxAL, vi.volAuxAR, vi.volAuxAS},
       {&dv->volLa, &dv->volRa, &dv->volSa},
       &dv->lastUpdate.volA,
       DSP_CHG_VOLA},
      {{vi.volAuxBL, vi.volAuxBR, vi.volAuxBS},
       {&dv->volLb, &dv->volRb, &dv->volSb},
       &dv->lastUpdate.volB,
       DSP_CHG_VOLB},
  };
  bool mainOrA = false;
  for (int b = 0; b < 3; ++b) {
    u16 values[3];
    // A bus is updated if it was never written or a 16-bit value differs. Both 0.5 and 0.50001
    // scale to 16383, so going from one to the other changes nothing.
    bool differ = *buses[b].last == 0xFF;
    for (int c = 0; c < 3; ++c) {
      values[c] = static_cast<u16>(buses[b].in[c] * 0x7FFF);
      if (values[c] != *buses[b].out[c]) differ = true;
    }
    if (!differ) continue;
    for (int c = 0; c < 3; ++c) *buses[b].out[c] = values[c];
    dv->changed[0] |= buses[b].bit;
    *buses[b].last = 0;
    if (b < 2) mainOrA = true;
  }
  if (itd) {
    // The pan position is in bits 16 to 23, capped to stay inside the table. Position 64 gives 16
    // and 16; position 127 gives 32 left and 0 right. One unit is one sample at 32 kHz, so 32
    // delays an ear by 1 ms.
    u32 position = (pan >> 16) & 0xFF;
    if (position > 127) position = 127;
    dv->itdShiftL = itdOffTab.value[position];
    dv->itdShiftR = static_cast<u16>(32 - dv->itdShiftL);
    dv->changed[0] |= DSP_CHG_ITD;
  }
  if (mainOrA && dv->state == 2 && sound_log_voice_lines()) {
    std::fprintf(stderr, "[sndvoice] t=%.4f set voice=%u vol=%d/%d/%d auxA=%d/%d/%d\n", salPCCurrentSeconds(), v,
                 dv->volL, dv->volR, dv->volS, dv->volLa, dv->volRa, dv->volSa);
  }
}

// Mode 0 reads four u16 values: attack, decay, sustain, release. Modes 1 and 2 read an ADSR_INFO,
// with mode 1 converting its times and level and mode 2 taking them nearly as they are.
void hwSetADSR(u32 v, void* adsr, u8 mode) {
  DSPvoice* dv = voice(v);
  if (dv == nullptr || adsr == nullptr) return;
  dv->changed[0] |= DSP_CHG_ADSR;
  if (mode == 0) {
    const u16* p = static_cast<const u16*>(adsr);
    dv->adsr.mode = ADSR_MODE_LINEAR;
    dv->adsr.data.linear.aTime = p[0];
    dv->adsr.data.linear.dTime = p[1];
    // Scales a 12-bit level to 15 bits: 2048 becomes 16384, and 4096 or more becomes full level.
    dv->adsr.data.linear.sLevel = p[2] < 4096 ? static_cast<u16>(p[2] * 8) : 0x7FFF;
    dv->adsr.data.linear.rTime = p[3];
  } else if (mode == 1 || mode == 2) {
    const ADSR_INFO* info = static_cast<const ADSR_INFO*>(adsr);
    dv->adsr.mode = ADSR_MODE_DLS;
    if (mode == 1) {
      dv->adsr.data.dls.aTime = adsrConvertTimeCents(info->atime);
      dv->adsr.data.dls.dTime = adsrConvertTimeCents(info->dtime);
      // The cap keeps the table index at 1023 or below.
      const u32 level = info->slevel > 4095 ? 4095 : info->slevel;
      dv->adsr.data.dls.sLevel = static_cast<u16>(193 - dspScale2IndexTab[level / 4]);
    } else {
      dv->adsr.data.dls.aTime = static_cast<u32>(info->atime) & 0xFFFF;
      dv->adsr.data.dls.dTime = static_cast<u32>(info->dtime) & 0xFFFF;
      dv->adsr.data.dls.sLevel = info->slevel;
    }
    dv->adsr.data.dls.rTime = info->rtime;
    dv->adsr.data.dls.aMode = 0;
  }
}

// The mixer reads 0 as the 32-sample filter, 1 as linear interpolation and 2 as no resampling,
// where the pitch is ignored and one input sample is taken per frame.
void hwSetSRCType(u32 v, u8 type) {
  DSPvoice* dv = voice(v);
  if (dv == nullptr) return;
  dv->srcTypeSelect = type > 2 ? 2 : type;
  dv->changed[0] |= DSP_CHG_SRC;
}

// Selects the filter's base bandwidth, widening from 0 to 2; the mixer narrows it further for
// pitches above 0x10000.
void hwSetPolyPhaseFilter(u32 v, u8 sel) {
  DSPvoice* dv = voice(v);
  if (dv == nullptr) return;
  dv->srcCoefSelect = sel > 2 ? 2 : sel;
  dv->changed[0] |= DSP_CHG_FILTER;
}

// Mode 0 turns the ear delay on; any other value turns it off, and the mixer then glides both
// delays to zero over a cycle.
void hwSetITDMode(u32 v, u8 mode) {
  DSPvoice* dv = voice(v);
  if (dv == nullptr) return;
  if (mode != 0) {
    dv->flags &= ~DSP_FLAG_ITD;
  } else {
    dv->flags |= DSP_FLAG_ITD;
    dv->itdShiftL = dv->itdShiftR = 16;
  }
  dv->changed[0] |= DSP_CHG_ITD;
}

void hwSetPriority(u32 v, u32 prio) {
  if (DSPvoice* dv = voice(v)) dv->prio = prio;
}
void hwSetStreamLoopPS(u32 v, u8 ps) {
  if (DSPvoice* dv = voice(v)) dv->streamLoopPS = ps;
}
// Has to be called while the mixer's message 2 is being answered: process_voice clears vSampleInfo
// just before sending it and ends the voice if the address or length is still unset afterwards.
void hwSetVirtualSampleLoopBuffer(u32 v, void* addr, u32 len) {
  if (DSPvoice* dv = voice(v)) {
    dv->vSampleInfo.loopBufferAddr = addr;
    dv->vSampleInfo.loopBufferLength = len;
  }
}
// Takes effect at once, unlike hwBreak, which waits for the mixer.
void hwOff(s32 v) {
  if (DSPvoice* dv = voice(static_cast<u32>(v))) salDeactivateVoice(dv);
}
// A playing voice fades out of the old studio and ramps up from zero volume in the new one.
void hwChangeStudio(u32 v, u8 studio) {
  if (DSPvoice* dv = voice(v)) salReconnectVoice(dv, studio);
}
BOOL hwIsActive(u32 v) {
  DSPvoice* dv = voice(v);
  return dv != nullptr && dv->state != 0;
}
BOOL hwVoiceInStartup(u32 v) {
  DSPvoice* dv = voice(v);
  return dv != nullptr && dv->state == 1;
}
u32 hwGetPos(u32 v) {
  DSPvoice* dv = voice(v);
  // A voice that is still starting reports 0, since its position is set when the mixer first runs
  // it.
  return dv != nullptr && dv->state == 2 ? dv->playInfo.posHi : 0;
}
u8 hwGetSampleType(u32 v) {
  DSPvoice* dv = voice(v);
  return dv != nullptr ? dv->smp_info.compType : 0;
}
u16 hwGetSampleID(u32 v) {
  DSPvoice* dv = voice(v);
  return dv != nullptr ? dv->smp_id : 0xFFFF;
}
u32 hwGetVirtualSampleID(u32 v) {
  DSPvoice* dv = voice(v);
  return dv != nullptr ? dv->virtualSampleID : 0xFFFFFFFFu;
}
BOOL hwGetVirtualSampleState(u32 v) {
  DSPvoice* dv = voice(v);
  return dv != nullptr && dv->vSampleInfo.inLoopBuffer;
}
BOOL hwGlobalActivity(void) { return FALSE; }
void hwSetTimeOffset(u8 offset) { salTimeOffset = offset; }
u8 hwGetTimeOffset(void) { return salTimeOffset; }
// 4096 stands for the mixing rate, so 16000 Hz at a 32000 Hz mix gives 2048. The 64-bit product
// avoids overflow from 1048576 Hz up.
u32 hwFrq2Pitch(u32 frq) {
  const u32 rate = synthInfo.mixFrq != 0 ? synthInfo.mixFrq : salPCMixRate();
  return static_cast<u32>(u64{frq} * 4096 / rate);
}
void hwEnableHRTF(void) { dspHRTFOn = 1; }
void hwDisableHRTF(void) { dspHRTFOn = 0; }

// Activation empties the studio's voice list, inputs and aux handlers and zeroes its buses, so
// inputs and callbacks have to be set after it.
BOOL hwActivateStudio(u8 studio, BOOL isMaster, SND_STUDIO_TYPE type) {
  if (studio >= KAISYN_PC_MAX_STUDIOS) return FALSE;
  salActivateStudio(studio, isMaster ? 1 : 0, type);
  return TRUE;
}
void hwDeactivateStudio(u8 studio) {
  if (studio < KAISYN_PC_MAX_STUDIOS) dspStudio[studio].state = 0;
}
void hwChangeStudioMix(u8 studio, BOOL isMaster) {
  if (studio < KAISYN_PC_MAX_STUDIOS) dspStudio[studio].isMaster = isMaster ? 1 : 0;
}
BOOL hwIsStudioActive(u8 studio) { return studio < KAISYN_PC_MAX_STUDIOS && dspStudio[studio].state == 1; }
void hwSetAUXProcessingCallbacks(u8 studio, SND_AUX_CALLBACK auxA, void* userA, SND_AUX_CALLBACK auxB, void* userB) {
  if (studio >= KAISYN_PC_MAX_STUDIOS) return;
  DSPstudioinfo& st = dspStudio[studio];
  st.auxAHandler = auxA;
  st.auxAUser = userA;
  st.auxBHandler = auxB;
  st.auxBUser = userB;
}

BOOL salAddStudioInput(DSPstudioinfo* st, SND_STUDIO_INPUT* desc) {
  if (st->numInputs >= KAISYN_PC_MAX_INPUTS) return FALSE;
  DSPinput& in = st->in[st->numInputs++];
  in.studio = desc->srcStudio;
  // Scales by 258, so 127 becomes 32766, just under unity in the mixer's 15-bit arithmetic. Levels
  // are copied here, and later edits to the descriptor are not picked up.
  in.vol = static_cast<u16>(desc->vol * 256 + desc->vol * 2);
  in.volA = static_cast<u16>(desc->volA * 256 + desc->volA * 2);
  in.volB = static_cast<u16>(desc->volB * 256 + desc->volB * 2);
  in.desc = desc;
  return TRUE;
}

// Matches by descriptor address, so the pointer given to salAddStudioInput is needed. Later
// entries move down because the mixer reads the first numInputs slots without gaps.
BOOL salRemoveStudioInput(DSPstudioinfo* st, SND_STUDIO_INPUT* desc) {
  for (u32 i = 0; i < st->numInputs; ++i) {
    if (st->in[i].desc != desc) continue;
    for (u32 k = i + 1; k < st->numInputs; ++k) st->in[k - 1] = st->in[k];
    --st->numInputs;
    return TRUE;
  }
  return FALSE;
}

BOOL hwAddInput(u8 studio, SND_STUDIO_INPUT* in_desc) {
  if (studio >= KAISYN_PC_MAX_STUDIOS || in_desc == nullptr) return FALSE;
  return salAddStudioInput(&dspStudio[studio], in_desc);
}
BOOL hwRemoveInput(u8 studio, SND_STUDIO_INPUT* in_desc) {
  if (studio >= KAISYN_PC_MAX_STUDIOS) return FALSE;
  return salRemoveStudioInput(&dspStudio[studio], in_desc);
}

void salHandleAuxProcessing(void) {
  for (u32 s = 0; s < salMaxStudioNum; ++s) {
    DSPstudioinfo& st = dspStudio[s];
    if (st.state != 1) continue;
    SND_AUX_INFO info{};
    if (st.auxAHandler != nullptr) st.auxAHandler(SND_AUX_REASON_BUFFERUPDATE, &info, st.auxAUser);
    // In a DPL2 studio aux B carries no effect: the mixer skips its handler and, for a stereo
    // master, adds the bus to the output.
    if (st.type == SND_STUDIO_TYPE_STD && st.auxBHandler != nullptr) {
      st.auxBHandler(SND_AUX_REASON_BUFFERUPDATE, &info, st.auxBUser);
    }
  }
}

}  // extern "C"
