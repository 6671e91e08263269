// The Kaisyn runtime's internal records and calls: synth voices, macro interpreter,
// voice allocation, controllers, sequencer, data registry, streams and 3D. The PC back
// end reads `synthVoice` and `synthInfo` and calls the per-millisecond handlers.
#ifndef KAISYN_SYNTH_H
#define KAISYN_SYNTH_H

#include "kaisyn/adsr.h"
#include "kaisyn/kaisyn.h"

#ifdef __cplusplus
extern "C" {
#endif

// One macro step: two words, see the macro interpreter for the fields.
typedef struct MSTEP {
  u32 para[2];
} MSTEP;

// The same three pointers SYNTH_VOICE keeps for its current macro, so one entry can hold a
// complete macro position. A voice has room for four entries.
typedef struct CALL_STACK_ENTRY {
  MSTEP* addr;
  MSTEP* curAddr;
  MSTEP* endAddr;
} CALL_STACK_ENTRY;

// An intrusive list node: SYNTH_VOICE embeds three of them, so queueing a voice needs no
// allocation and one voice can wait in three lists at the same time. The voice number is a u8,
// which bounds usable voice indices at 255.
typedef struct SYNTH_QUEUE {
  struct SYNTH_QUEUE* next;
  struct SYNTH_QUEUE* prev;
  u8 voice;
  u8 jobTabIndex;
} SYNTH_QUEUE;

// Three list heads, one for each of the three nodes a voice embeds. A node belongs to one list at
// a time, since it has a single next and prev pair.
typedef struct SYNTH_JOBTAB {
  SYNTH_QUEUE* lowPrecision;
  SYNTH_QUEUE* event;
  SYNTH_QUEUE* zeroOffset;
} SYNTH_JOBTAB;

typedef struct SYNTH_LFO {
  u32 time;
  u32 period;
  s16 value;
  s16 lastValue;
} SYNTH_LFO;

// The explicit pad puts scale at offset 4 and makes the record 8 bytes, so the four sources in a
// CTRL_DEST take 32 bytes.
typedef struct CTRL_SOURCE {
  u8 midiCtrl;
  u8 combine;
  u16 pad;
  s32 scale;
} CTRL_SOURCE;

// A voice input fed by up to four controllers. numSource tells how many entries of source are in
// use and must stay within 0 to 4, as nothing follows the array but the record's own small fields.
typedef struct CTRL_DEST {
  CTRL_SOURCE source[4];
  u16 oldValue;
  u8 numSource;
  u8 pad;
} CTRL_DEST;

typedef struct CHANNEL_DEFAULTS {
  u8 pbRange;
} CHANNEL_DEFAULTS;

typedef struct VID_LIST {
  struct VID_LIST* next;
  struct VID_LIST* prev;
  u32 vid;
  u32 root;
} VID_LIST;

// The whole state of one synth voice. Other records and voices point into it through the embedded
// queue nodes and the list links below, so a voice that is linked anywhere must not be moved or
// overwritten as a block; unlink it first.
typedef struct SYNTH_VOICE {
  SYNTH_QUEUE lowPrecisionJob;
  SYNTH_QUEUE zeroOffsetJob;
  SYNTH_QUEUE eventJob;
  u64 lastLowCallTime;
  u64 lastZeroCallTime;
  MSTEP* addr;
  MSTEP* curAddr;
  MSTEP* endAddr;  // one past the macro's last step
  // Two separate pairs of links, so a voice can be on the active list and on the time queue at
  // once. Taking it off one list leaves the other pair valid.
  struct SYNTH_VOICE* nextMacActive;
  struct SYNTH_VOICE* prevMacActive;
  struct SYNTH_VOICE* nextTimeQueueMacro;
  struct SYNTH_VOICE* prevTimeQueueMacro;
  s32 macState;
  // Three parallel arrays: the same index in each describes one trap as start, current step and
  // end, so the three entries have to be written together.
  MSTEP* trapEventAddr[3];
  MSTEP* trapEventCurAddr[3];
  MSTEP* trapEventEndAddr[3];
  u8 trapEventAny;
  // Fixed depth of four. There is no spill storage, so callStackIndex has to stay within 0 to 3
  // whenever it is used to index the array.
  CALL_STACK_ENTRY callStack[4];
  u8 callStackEntryNum;
  u8 callStackIndex;
  u64 macStartTime;
  u64 wait;
  u64 waitTime;
  u8 timeUsedByInput;
  u16 loop;
  s32 local_vars[16];
  u32 child;
  u32 parent;
  u32 id;
  VID_LIST* vidList;
  VID_LIST* vidMasterList;
  u16 allocId;
  u16 macroId;
  u8 keyGroup;
  u32 lastVID;
  u8 prio;
  u16 ageSpeed;
  u32 age;
  // Must stay 64 bits wide: the SYNTH_FLAG bits reach bit 45, and a copy in a u32 would drop
  // everything from SYNTH_FLAG_AUXASET_BASE upwards.
  u64 cFlags;
  u8 block;
  u8 fxFlag;
  u8 vGroup;
  u8 studio;
  u8 track;
  u8 midi;
  u8 midiSet;
  u8 section;
  u32 sInfo;
  u32 playFrq;
  u16 curNote;
  s8 curDetune;
  u8 orgNote;
  u8 lastNote;
  u8 portType;
  u16 portLastCtrlState;
  u32 portDuration;
  u32 portCurPitch;
  u32 portTime;
  u8 vibKeyRange;
  u8 vibCentRange;
  u32 vibPeriod;
  u32 vibCurTime;
  s32 vibCurOffset;
  s16 vibModAddScale;
  u32 volume;
  u32 orgVolume;
  f32 lastVolFaderScale;
  u32 lastPan;
  u32 lastSPan;
  f32 treCurScale;
  u16 treScale;
  u16 treModAddScale;
  // Two independent ramps. The current value, step, target and time of one ramp share an index
  // across these four arrays.
  u32 panning[2];
  s32 panDelta[2];
  u32 panTarget[2];
  u32 panTime[2];
  u8 revVolScale;
  u8 revVolOffset;
  u8 volTable;
  u8 itdMode;
  s32 envDelta;
  u32 envTarget;
  u32 envCurrent;
  // Two sweeps, again as parallel arrays: offset, step, count and number at one index belong
  // together.
  u32 sweepOff[2];
  s32 sweepAdd[2];
  s32 sweepCnt[2];
  u8 sweepNum[2];
  SYNTH_LFO lfo[2];
  u8 lfoUsedByInput[2];
  u8 pbLowerKeyRange;
  u8 pbUpperKeyRange;
  u16 pbLast;
  ADSR_VARS pitchADSR;
  s16 pitchADSRRange;
  u16 curPitch;
  // Setup values held apart from the live fields of the same names above (midi, midiSet, section,
  // track, vGroup, studio, itdMode), so changing one set does not by itself change the other.
  u8 setup_vol;
  u8 setup_pan;
  u8 setup_midi;
  u8 setup_midiSet;
  u8 setup_section;
  u8 setup_track;
  u8 setup_vGroup;
  u8 setup_studio;
  u8 setup_itdMode;
  // One SYNTH_DIRTY bit for each of the thirteen CTRL_DEST inputs that follow, in the same order:
  // bit 0 for inpVolume up to bit 12 for inpTremolo. A new input needs a new bit and a wider
  // SYNTH_DIRTY_ALL.
  u32 midiDirtyFlags;
  CTRL_DEST inpVolume;
  CTRL_DEST inpPanning;
  CTRL_DEST inpSurroundPanning;
  CTRL_DEST inpPitchBend;
  CTRL_DEST inpDoppler;
  CTRL_DEST inpModulation;
  CTRL_DEST inpPedal;
  CTRL_DEST inpPortamento;
  CTRL_DEST inpPreAuxA;
  CTRL_DEST inpReverb;
  CTRL_DEST inpPreAuxB;
  CTRL_DEST inpPostAuxB;
  CTRL_DEST inpTremolo;
  // State of the four-entry mesgQueue. With read and write positions alone an empty and a full
  // ring look the same, as both positions are equal; the separate count tells them apart.
  u8 mesgNum;
  u8 mesgRead;
  u8 mesgWrite;
  s32 mesgQueue[4];
  u16 curOutputVolume;
} SYNTH_VOICE;

// cFlags bits.
#define SYNTH_FLAG_HWBUSY (1ull << 0)
// The ull suffix matters in these masks: shifting a plain int by 32 or more is undefined, and
// inverting a 32-bit unsigned mask to clear a flag would also clear the upper half of cFlags.
#define SYNTH_FLAG_FIRSTRUN (1ull << 1)
#define SYNTH_FLAG_WAITKEYOFF (1ull << 2)
#define SYNTH_FLAG_KEYRELEASED (1ull << 3)
#define SYNTH_FLAG_PLAYING (1ull << 4)
#define SYNTH_FLAG_STARTREQ (1ull << 5)
#define SYNTH_FLAG_KEYOFFREQ (1ull << 7)
#define SYNTH_FLAG_ENVSET (1ull << 8)
#define SYNTH_FLAG_PORTAMENTO (1ull << 10)
#define SYNTH_FLAG_PORTPRIMED (1ull << 12)
#define SYNTH_FLAG_VIBRATO (1ull << 13)
#define SYNTH_FLAG_VIBMODWHEEL (1ull << 14)
#define SYNTH_FLAG_ENVELOPE (1ull << 15)
#define SYNTH_FLAG_PBEVERY (1ull << 16)
#define SYNTH_FLAG_LEGATO (1ull << 17)
#define SYNTH_FLAG_WAITSAMPLEEND (1ull << 18)
// This and the next two are bit numbers, not masks; shift 1ull by the base plus an index. From 19
// up to the next base at 32 there are thirteen bits, as many as SYNTH_DIRTY_ALL has, so the last
// one is 19 + 12 = 31.
#define SYNTH_FLAG_CTRLSET_BASE 19
// Four bits for each aux bus: 32 to 35 here and 36 to 39 for the other. An index of 4 on this bus
// would already land on the first bit of the next, and on that one it would land on
// SYNTH_FLAG_PEDAL.
#define SYNTH_FLAG_AUXASET_BASE 32
#define SYNTH_FLAG_AUXBSET_BASE 36
#define SYNTH_FLAG_PEDAL (1ull << 40)
#define SYNTH_FLAG_PITCHENV (1ull << 41)
#define SYNTH_FLAG_KEYOFFHELD (1ull << 42)
#define SYNTH_FLAG_SRCSET (1ull << 43)
#define SYNTH_FLAG_VOLCHANGED (1ull << 44)
#define SYNTH_FLAG_PANCHANGED (1ull << 45)

// midiDirtyFlags bits.
#define SYNTH_DIRTY_VOLUME 0x1u
#define SYNTH_DIRTY_PANNING 0x2u
#define SYNTH_DIRTY_SPANNING 0x4u
#define SYNTH_DIRTY_PITCHBEND 0x8u
#define SYNTH_DIRTY_DOPPLER 0x10u
#define SYNTH_DIRTY_MODULATION 0x20u
#define SYNTH_DIRTY_PEDAL 0x40u
#define SYNTH_DIRTY_PORTAMENTO 0x80u
#define SYNTH_DIRTY_PREAUXA 0x100u
#define SYNTH_DIRTY_REVERB 0x200u
#define SYNTH_DIRTY_PREAUXB 0x400u
#define SYNTH_DIRTY_POSTAUXB 0x800u
#define SYNTH_DIRTY_TREMOLO 0x1000u
// All thirteen bits above: 0x1000 * 2 - 1 = 0x1FFF.
#define SYNTH_DIRTY_ALL 0x1FFFu

// voiceNum is a u8 although synthInit takes its voice count as a u32, so a count above 255 does
// not fit here.
typedef struct SynthInfo {
  u32 mixFrq;
  u32 numSamples;
  void* pbInfo;
  u8 voiceNum;
  u8 maxMusic;
  u8 maxSFX;
  u8 studioNum;
} SynthInfo;

// Two ramps side by side, one for the volume and one for pausing, each with its own current value,
// target, start and times. Keeping them apart lets a pause fade run without losing the state of a
// volume fade.
typedef struct SYNTHMasterFader {
  f32 volume;
  f32 target;
  f32 start;
  f32 time;
  f32 deltaTime;
  f32 pauseVol;
  f32 pauseTarget;
  f32 pauseStart;
  f32 pauseTime;
  f32 pauseDeltaTime;
  u32 seqId;
  u8 seqMode;
  u8 type;
} SYNTHMasterFader;

typedef struct synthITDInfo {
  u8 music;
  u8 sfx;
} synthITDInfo;

// Data registry records.
typedef struct KEYMAP {
  // The fields add up to 8 bytes without hidden padding, the reserved bytes included. Changing a
  // type here changes the stride at which a table of these is read.
  u16 id;
  s8 transpose;
  u8 panning;
  s16 prioOffset;
  u8 reserved[2];
} KEYMAP;

typedef struct LAYER {
  // 12 bytes with the reserved ones, again without hidden padding. Unlike dataGetKeymap,
  // dataGetLayer has an extra output parameter n beside the table pointer.
  u16 id;
  u8 keyLow;
  u8 keyHigh;
  s8 transpose;
  u8 volume;
  s16 prioOffset;
  u8 panning;
  u8 reserved[3];
} LAYER;

typedef struct FX_TAB {
  // Two u16 ids and six bytes, so 10 bytes each; an array of them has no gaps.
  u16 id;
  u16 macro;
  u8 maxVoices;
  u8 priority;
  u8 volume;
  u8 panning;
  u8 key;
  u8 vGroup;
} FX_TAB;

typedef struct PAGE {
  u16 macro;
  u8 prio;
  u8 maxVoices;
  u8 index;
  u8 reserved;
} PAGE;

typedef struct MIDI_CHANNEL_SETUP {
  // Only bytes, so entries are 5 bytes apart and a MIDISETUP is 4 + 16 * 5 = 84 bytes.
  u8 program;
  u8 volume;
  u8 panning;
  u8 reverb;
  u8 chorus;
} MIDI_CHANNEL_SETUP;

typedef struct MIDISETUP {
  u16 songId;
  u16 reserved;
  MIDI_CHANNEL_SETUP channel[16];
} MIDISETUP;

// Globals of the synth.
extern SYNTH_VOICE* synthVoice;
extern SynthInfo synthInfo;
extern u64 synthRealTime;
extern u8 sndActive;
extern u32 synthFlags;
// 32 entries, while vGroup is a u8 throughout these calls: a group number must be known to be
// below 32 before it serves as an index.
extern SYNTHMasterFader synthMasterFader[32];
// 64 entries against a u8 track number, so an index needs the same care.
extern u8 synthTrackVolume[64];
extern u32 synthTicksPerSecond[9][16];
extern synthITDInfo synthITDDefault[8];
extern SND_MESSAGE_CALLBACK synthMessageCallback;
extern s32 synthGlobalVariable[16];
extern u8 voiceAllocationRefused;
// The random generator state (1 at program start; the back end resets it per output start).
extern u32 last_rnd;
// The registered hardware layer (kaisyn/hardware.h); never null: until a back end registers,
// a layer that does nothing.
extern const struct SND_HARDWARE* salHw;
// The host's notes (sndSetNotes) and the allocator hooks (sndSetHooks).
extern SND_NOTES salNotes;
extern SND_HOOKS salHooks;

// Synth core.
BOOL synthInit(u32 mixFrq, u32 numVoices);
void synthExit(void);
u32 synthStartSound(u16 id, u8 prio, u8 max, u8 key, u8 vol, u8 panning, u8 midi, u8 midiSet, u8 section, u16 step,
                    u16 trackid, u8 vGroup, s16 prioOffset, u8 studio, u32 itd);
u32 synthFXStart(u16 fid, u8 vol, u8 pan, u8 studio, u32 itd);
u8 synthFXGetMaxVoices(u16 fid);
BOOL synthFXSetCtrl(u32 vid, u8 ctrl, u8 value);
// A 14-bit MIDI value is two 7-bit halves and runs from 0 to 16383, which is why this variant
// takes a u16 where the plain one takes a u8.
BOOL synthFXSetCtrl14(u32 vid, u8 ctrl, u16 value);
void synthFXCloneMidiSetup(SYNTH_VOICE* dest, SYNTH_VOICE* src);
BOOL synthSendKeyOff(u32 vid);
u16 synthGetVolume(u32 vid);
void synthSetBpm(u32 bpm, u8 set, u8 section);
u32 synthGetTicksPerSecond(SYNTH_VOICE* svoice);
void synthInitPortamento(SYNTH_VOICE* svoice);
void synthStartSynthJobHandling(SYNTH_VOICE* svoice);
void synthForceLowPrecisionUpdate(SYNTH_VOICE* svoice);
void synthKeyStateUpdate(SYNTH_VOICE* svoice);
void synthHandle(u32 deltaTime);
u32 synthHWMessageHandler(u32 mesg, u32 voiceID);

// Master faders and studios.
void synthInitFaders(void);
void synthVolume(u8 volume, u16 time, u8 vGroup, u8 seqMode, u32 seqId);
void synthPauseVolume(u8 volume, u16 time, u8 vGroup);
BOOL synthIsFadeOutActive(u8 vGroup);
void synthSetMusicVolumeType(u8 vGroup, u8 type);
void synthHandleFaders(void);
void synthHandleAuxFeed(void);
// The user pointer comes back as the callback's last argument. With sndAuxCallbackReverbHI it has
// to be the SND_AUX_REVERBHI that was prepared, and it must outlive the registration.
void synthSetAuxCallback(u8 studio, u8 bus, SND_AUX_CALLBACK cb, void* user, u8 midi, u8 set);
BOOL synthActivateStudio(u8 studio, u32 isMaster, SND_STUDIO_TYPE type);
void synthDeactivateStudio(u8 studio);
BOOL synthAddStudioInput(u8 studio, SND_STUDIO_INPUT* in_desc);
BOOL synthRemoveStudioInput(u8 studio, SND_STUDIO_INPUT* in_desc);

// Macro interpreter.
void macInit(void);
u32 macStart(u16 macid, u8 priority, u8 maxVoices, u16 allocId, u8 key, u8 vol, u8 panning, u8 midi, u8 midiSet,
             u8 section, u16 step, u16 trackid, u8 new_vid, u8 vGroup, u8 studio, u32 itd);
void macHandle(u32 deltaTime);
void macMakeActive(SYNTH_VOICE* svoice);
void macMakeInactive(SYNTH_VOICE* svoice, s32 newState);
void macSetExternalKeyoff(SYNTH_VOICE* svoice);
void macSetPedalState(SYNTH_VOICE* svoice, u32 state);
void macSampleEndNotify(SYNTH_VOICE* svoice);
s16 varGet(SYNTH_VOICE* svoice, u32 ctrl, u8 index);
u32 macTranslateVolume(u32 volume, u16 curve);

// Voice allocation and ids.
void synthInitAllocationAids(void);
u32 voiceAllocate(u8 priority, u8 maxVoices, u16 allocId, u8 fxFlag);
void voiceSetPriority(SYNTH_VOICE* svoice, u8 prio);
void voiceRemovePriority(SYNTH_VOICE* svoice);
void voiceFree(SYNTH_VOICE* svoice);
void vidInit(void);
u32 vidMakeNew(SYNTH_VOICE* svoice, u32 isMaster);
u32 vidMakeRoot(SYNTH_VOICE* svoice);
u32 vidGetInternalId(u32 vid);
void vidRemoveVoiceReferences(SYNTH_VOICE* svoice);
void voiceSetLastStarted(SYNTH_VOICE* svoice);
BOOL voiceIsLastStarted(SYNTH_VOICE* svoice);
void voiceResetLastStarted(SYNTH_VOICE* svoice);
void voiceInitLastStarted(void);
u32 voiceBlock(u8 prio);
void voiceUnblock(u32 voice);
void voiceKill(u32 vi);
s32 voiceKillSound(u32 voiceid);

// Envelopes, pitch, virtual samples.
u32 sndGetPitch(u8 key, u32 sInfo);
u32 sndPitchUpOne(u32 note);
void DoSetPitch(SYNTH_VOICE* svoice);
void vsInit(void);
u32 vsSampleStartNotify(u8 voice);
void vsSampleEndNotify(u32 pubID);
void vsSampleUpdates(void);
// 129 entries rather than 128, because salCalcVolume interpolates between entry i and i + 1 with i
// up to 127.
extern const f32 kaisynVolCurve[129];
extern const s32 midi2TimeTab[129];

// Controllers.
void inpSetMidiCtrl(u8 ctrl, u8 channel, u8 set, u8 value);
void inpSetMidiCtrl14(u8 ctrl, u8 channel, u8 set, u16 value);
u16 inpGetMidiCtrl(u8 ctrl, u8 channel, u8 set);
void inpResetMidiCtrl(u8 ch, u8 set, u32 coldReset);
CHANNEL_DEFAULTS* inpGetChannelDefaults(u8 midi, u8 midiSet);
void inpResetChannelDefaults(u8 midi, u8 midiSet);
void inpAddCtrl(CTRL_DEST* dest, u8 ctrl, s32 scale, u8 comb, u32 isVar);
void inpInit(SYNTH_VOICE* svoice);
u16 inpGetVolume(SYNTH_VOICE* svoice);
u16 inpGetPanning(SYNTH_VOICE* svoice);
u16 inpGetSurroundPanning(SYNTH_VOICE* svoice);
u16 inpGetPitchBend(SYNTH_VOICE* svoice);
u16 inpGetDoppler(SYNTH_VOICE* svoice);
u16 inpGetModulation(SYNTH_VOICE* svoice);
u16 inpGetPedal(SYNTH_VOICE* svoice);
u16 inpGetPreAuxA(SYNTH_VOICE* svoice);
u16 inpGetReverb(SYNTH_VOICE* svoice);
u16 inpGetPreAuxB(SYNTH_VOICE* svoice);
u16 inpGetPostAuxB(SYNTH_VOICE* svoice);
u16 inpGetTremolo(SYNTH_VOICE* svoice);
u16 inpGetAuxA(u8 studio, u8 index, u8 midi, u8 midiSet);
u16 inpGetAuxB(u8 studio, u8 index, u8 midi, u8 midiSet);
CTRL_DEST* inpGetAuxDest(u8 studio, u8 bus, u8 index);
// Takes SYNTH_DIRTY bits, which are the bits of midiDirtyFlags and not those of cFlags.
void inpSetGlobalMIDIDirtyFlag(u8 chan, u8 midiSet, u32 flag);
u16 inpGetExCtrl(SYNTH_VOICE* svoice, u8 ctrl);
void inpSetExCtrl(SYNTH_VOICE* svoice, u8 ctrl, s16 v);
void inpFXCopyCtrl(u8 ctrl, SYNTH_VOICE* dvoice, SYNTH_VOICE* svoice);
void inpSetMidiLastNote(u8 midi, u8 midiSet, u8 key);
u8 inpGetMidiLastNote(u8 midi, u8 midiSet);
u8 inpTranslateExCtrl(u8 ctrl);

// Sequencer.
void seqInit(void);
u32 seqStartPlay(PAGE* norm, PAGE* drum, MIDISETUP* midiSetup, void* song, SND_PLAYPARA* para, u8 studio, u16 sgid);
u32 seqPlaySong(u16 sgid, u16 sid, void* arrfile, SND_PLAYPARA* para, u8 irq_call, u8 studio);
void seqPause(u32 seqId);
void seqStop(u32 seqId);
void seqContinue(u32 seqId);
void seqSpeed(u32 seqId, u16 speed);
void seqMute(u32 seqId, u32 mask1, u32 mask2);
void seqVolume(u8 volume, u16 time, u32 seqId, u8 mode);
void seqCrossFade(SND_CROSSFADE* ci, u32* new_seqId, u8 irq_call);
u32 seqGetPrivateId(u32 seqId);
void seqHandle(u32 deltaTime);

// Data registry.
void dataInit(u32 smpBase, u32 smpLength);
void dataExit(void);
void dataInitStack(void);
u32 dataInsertKeymap(u16 cid, void* keymapdata);
u32 dataInsertLayer(u16 cid, void* layerdata, u16 size);
u32 dataInsertCurve(u16 cid, void* curvedata, u32 bytes);
u32 dataInsertMacro(u16 mid, void* macroaddr, u32 steps);
u32 dataRemoveKeymap(u16 sid);
u32 dataRemoveLayer(u16 sid);
u32 dataRemoveCurve(u16 sid);
u32 dataRemoveMacro(u16 mid);
u32 dataInsertFX(u16 gid, FX_TAB* fx, u16 fxNum);
// A macro and, when steps is not null, its number of steps.
MSTEP* dataGetMacro(u16 mid, u32* steps);
// A table holding at least `bytes` bytes (what the caller reads of it), else null.
void* dataGetCurve(u16 cid, u32 bytes);
KEYMAP* dataGetKeymap(u16 cid);
LAYER* dataGetLayer(u16 cid, u16* n);
FX_TAB* dataGetFX(u16 fid);
u16 dataGetKeymapRefCount(u16 cid);
void dataResetRegistries(void);

// Streams.
void streamInit(void);
void streamHandle(void);
void streamOutputModeChanged(void);
void streamKill(u32 voice);

// 3D.
void s3dInit(u32 flags);
void s3dExit(void);
void s3dHandle(void);
void salApplyMatrix(SND_FMATRIX* mat, SND_FVECTOR* in, SND_FVECTOR* out);
void salCrossProduct(SND_FVECTOR* out, SND_FVECTOR* a, SND_FVECTOR* b);
f32 salNormalizeVector(SND_FVECTOR* vec);
void salInvertMatrix(SND_FMATRIX* out, SND_FMATRIX* in);

// Reverb.
BOOL ReverbHICreate(_SND_REVHI_WORK* rev, f32 coloration, f32 time, f32 mix, f32 damping, f32 preDelay, f32 crosstalk);
// Settings out of range return 0 and leave the running reverb as it was. Otherwise the lines are
// freed and made anew, so the tail is lost. The work record must have been created or zeroed
// before, since its pointers are freed.
BOOL ReverbHIModify(_SND_REVHI_WORK* rv, f32 coloration, f32 time, f32 mix, f32 damping, f32 preDelay, f32 crosstalk);
// Resets each pointer after freeing it, so a second call finds only nulls. ReverbHICreate clears
// the record without freeing, so a live reverb has to pass through here first.
void ReverbHIFree(_SND_REVHI_WORK* rv);
// Works in place on 160 samples per channel and does nothing when the first comb line is missing.
// The wet share is mix * 0.6 and the dry share the rest of 0.6: a mix of 0.5 gives 0.3 each.
void ReverbHICallback(s32* left, s32* right, s32* surround, _SND_REVHI_WORK* rv);

// Memory.
void* salMalloc(u32 len);
// The reverb also calls this with null pointers, for example for the pre-delay lines when preDelay
// is 0, so null has to be accepted.
void salFree(void* addr);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // KAISYN_SYNTH_H
