// The Kaisyn sound engine: the interface the game calls (names beginning with snd) and
// the records the game owns and hands in.
#ifndef KAISYN_KAISYN_H
#define KAISYN_KAISYN_H

#include "pelorin/types.h"

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// Declares the C interface between the game and the sound engine, with the records that pass
// across it. A hardware layer has to be registered before sndInit, which refuses to start without
// one; sndPushGroup then supplies the data behind the effect and song ids. Starting a voice, song
// or stream gives a 32-bit handle, and the later control, stop and query calls take that handle.
// Emitters, listeners and reverbs work differently: the caller provides the record itself and
// passes its address each time.
typedef u32 SND_VOICEID;
typedef u32 SND_SEQID;
typedef u32 SND_STREAMID;
typedef u16 SND_FXID;
typedef u16 SND_GROUPID;
typedef u16 SND_SONGID;

// Fits the three u32 handle types, not the u16 ids: an SND_FXID of 0xFFFF widens to 0x0000FFFF and
// does not compare equal.
#define SND_ID_ERROR 0xFFFFFFFFu

#define SND_OUTPUTMODE_MONO 0
#define SND_OUTPUTMODE_STEREO 1
#define SND_OUTPUTMODE_SURROUND 2

// Host allocation pair through which the engine takes its own buffers.
typedef struct SND_HOOKS {
  void* (*malloc)(size_t len);
  void (*free)(void* addr);
} SND_HOOKS;

// Aux bus effect callbacks: reason 0 processes a 5 ms frame of the bus, reason 1 hands
// four controller-driven parameters.
#define SND_AUX_REASON_BUFFERUPDATE 0
#define SND_AUX_REASON_PARAMETERUPDATE 1

typedef struct SND_AUX_INFO {
  // The union has no tag of its own. The reason passed to the callback says which member is valid,
  // so test it before reading either.
  union {
    struct {
      // No length comes with the buffers, so a callback has to know the frame size: 5 ms are 160
      // samples at 32000 Hz.
      s32* left;
      s32* right;
      s32* surround;
    } bufferUpdate;
    struct {
      u16 para[4];
    } parameterUpdate;
  } data;
} SND_AUX_INFO;

// user is the userA or userB pointer given when the callback was set. sndAuxCallbackReverbHI has
// this signature and can be set directly.
typedef void (*SND_AUX_CALLBACK)(u8 reason, SND_AUX_INFO* info, void* user);

typedef enum SND_STUDIO_TYPE {
  SND_STUDIO_TYPE_STD = 0,
  SND_STUDIO_TYPE_DPL2 = 1,
  SND_STUDIO_TYPE_RESERVED1 = 2,
  SND_STUDIO_TYPE_RESERVED2 = 3,
} SND_STUDIO_TYPE;

// Names only the source studio; the receiving one is a separate argument of addInput in the
// hardware layer.
typedef struct SND_STUDIO_INPUT {
  u8 vol;
  u8 volA;
  u8 volB;
  u8 srcStudio;
} SND_STUDIO_INPUT;

// Sequencer play parameters, read once at the start of a song.
#define SND_PLAYPARA_TRACKMUTE 0x01u
#define SND_PLAYPARA_SPEED 0x02u
#define SND_PLAYPARA_VOLUME 0x04u
#define SND_PLAYPARA_SEQVOLDEF 0x08u
#define SND_PLAYPARA_PAUSE 0x10u

typedef struct SND_SEQVOLDEF {
  u8 track;
  u8 volGroup;
} SND_SEQVOLDEF;

// flags says which of the other fields count. SND_PLAYPARA_SPEED | SND_PLAYPARA_VOLUME, for
// example, is 0x06 and brings in speed and volume only; SND_PLAYPARA_PAUSE has no field.
typedef struct SND_PLAYPARA {
  u32 flags;
  // One bit per track, 64 in all: track 37 is bit 5 of trackMute[1].
  u32 trackMute[2];
  u16 speed;
  struct {
    u16 time;
    u8 target;
  } volume;
  u8 numSeqVolDef;
  // Points to numSeqVolDef entries, so pointer and count have to be set together; the same goes
  // for faded and numFaded.
  SND_SEQVOLDEF* seqVolDef;
  u8 numFaded;
  u8* faded;
} SND_PLAYPARA;

// Names ending in 1 belong to the song that is playing, names ending in 2 to the one that takes
// over. arr2, gid2, sid2 and studio2 match what sndSeqPlayEx takes to start a song.
typedef struct SND_CROSSFADE {
  SND_SEQID seqId1;
  u16 time1;
  SND_SEQID seqId2;
  u16 time2;
  void* arr2;
  SND_GROUPID gid2;
  SND_SONGID sid2;
  u8 vol2;
  u8 studio2;
  u32 trackMute2[2];
  u16 speed2;
  // The eight SND_CROSSFADE bits, 0x01 to 0x80, fill this byte; a ninth flag would need a wider
  // field.
  u8 flags;
} SND_CROSSFADE;

#define SND_CROSSFADE_PAUSE 0x01u
#define SND_CROSSFADE_CONTINUE 0x02u
#define SND_CROSSFADE_SYNC 0x04u
#define SND_CROSSFADE_START2PAUSED 0x08u
#define SND_CROSSFADE_TRACKMUTE 0x10u
#define SND_CROSSFADE_SPEED 0x20u
#define SND_CROSSFADE_MUTE 0x40u
#define SND_CROSSFADE_MUTENEW 0x80u

// ADPCM decoding parameters of a sample stream (the layout of the sample metadata).
typedef struct SNDADPCMinfo {
  // These fields match the start of DSPADPCMplusInfo in hardware.h one for one, 40 bytes without
  // padding, so a change to one layout has to be made in the other.
  u16 numCoef;
  u8 initialPS;
  u8 loopPS;
  s16 loopY0;
  s16 loopY1;
  s16 coefTab[8][2];
} SNDADPCMinfo;

#define SND_STREAM_ADPCM 0x1u
#define SND_STREAM_INACTIVE 0x10000u
#define SND_STREAM_MANUALARAMUPD 0x20000u

// Two pieces let one update cross the end of a ring buffer: in a buffer of 1000, 300 units from
// position 900 are 100 at the end and 200 at the start. user is the value given to
// sndStreamAllocEx.
typedef u32 (*SND_STREAM_UPDATE_CALLBACK)(void* buffer1, u32 len1, void* buffer2, u32 len2, u32 user);

// 3D sound.
typedef struct SND_FVECTOR {
  f32 x, y, z;
} SND_FVECTOR;

typedef struct SND_FMATRIX {
  f32 m[3][3];
  f32 t[3];
} SND_FMATRIX;

// Nothing but ctrl can tell a reader which union member was written. Seven bits hold 0 to 127,
// fourteen bits 0 to 16383.
typedef struct SND_PARAMETER {
  u8 ctrl;
  union {
    u8 value7;
    u16 value14;
  } paraData;
} SND_PARAMETER;

typedef struct SND_PARAMETER_INFO {
  u8 numPara;
  SND_PARAMETER* paraArray;
} SND_PARAMETER_INFO;

// next and prev link the caller's own record into a list, so it must stay at its address, neither
// moved nor freed, for as long as it is linked.
typedef struct SND_EMITTER {
  struct SND_EMITTER* next;
  struct SND_EMITTER* prev;
  void* room;
  SND_PARAMETER_INFO* paraInfo;
  u32 flags;
  SND_FVECTOR pos;
  SND_FVECTOR dir;
  f32 maxDis;
  f32 maxVol;
  f32 minVol;
  f32 volPush;
  SND_VOICEID vid;
  u32 group;
  SND_FXID fxid;
  u8 studio;
  u8 maxVoices;
  u16 VolLevelCnt;
  f32 fade;
} SND_EMITTER;

#define SND_EMITTER_CONTINUOUS 0x1u
#define SND_EMITTER_RESTARTABLE 0x2u
#define SND_EMITTER_PAUSABLE 0x4u
#define SND_EMITTER_DOPPLERFX 0x8u
#define SND_EMITTER_ITD 0x10u
#define SND_EMITTER_HARDSTART 0x20u
#define SND_EMITTER_NOSILENTSTART 0x40u

// Linked through its own next and prev like an emitter, with the same rule for its memory. right
// and mat are not among the parameters of the listener calls, so they have to be derived from the
// vectors that are. s3dUpdateListener takes no surround distances, sound speed or flags.
typedef struct SND_LISTENER {
  struct SND_LISTENER* next;
  struct SND_LISTENER* prev;
  void* room;
  u32 flags;
  SND_FVECTOR pos;
  f32 volPosOff;
  SND_FVECTOR dir;
  SND_FVECTOR heading;
  SND_FVECTOR right;
  SND_FVECTOR up;
  SND_FMATRIX mat;
  f32 surroundDisFront;
  f32 surroundDisBack;
  f32 soundSpeed;
  f32 vol;
} SND_LISTENER;

#define SND_LISTENER_DOPPLERFX 0x1u

// High-quality reverb (an aux bus effect).
typedef struct _SND_REVHI_DELAYLINE {
  // Both points are positions in a ring of length floats and wrap to 0 at its end; the gap between
  // them sets the delay.
  s32 inPoint;
  s32 outPoint;
  s32 length;
  f32* inputs;
  f32 lastOutput;
} _SND_REVHI_DELAYLINE;

typedef struct _SND_REVHI_WORK {
  // Nine lines are three for each of the three bus channels, the same three that lpLastout and
  // preDelayLine have one entry for.
  _SND_REVHI_DELAYLINE AP[9];
  _SND_REVHI_DELAYLINE C[9];
  f32 allPassCoeff;
  f32 combCoef[9];
  f32 lpLastout[3];
  f32 level;
  f32 damping;
  s32 preDelayTime;
  f32 crosstalk;
  // The start of each buffer is kept apart from the moving preDelayPtr, as wrapping and freeing
  // both need it.
  f32* preDelayLine[3];
  f32* preDelayPtr[3];
} _SND_REVHI_WORK;

// rv is the working state and the fields after it are the settings. Fill in the settings, then
// call sndAuxCallbackPrepareReverbHI before the callback runs; later changes go through
// sndAuxCallbackUpdateSettingsReverbHI.
typedef struct SND_AUX_REVERBHI {
  _SND_REVHI_WORK rv;
  u8 tempDisableFX;
  f32 coloration;
  f32 mix;
  f32 time;
  f32 damping;
  f32 preDelay;
  f32 crosstalk;
} SND_AUX_REVERBHI;

typedef void (*SND_MESSAGE_CALLBACK)(SND_VOICEID vid, s32 value);
typedef void* (*ARAMUploadCallback)(u32 offset, u32 length);

// Engine start and stop. The hooks are the allocator of the engine's own buffers; null
// members or no call leave the C library's.
void sndSetHooks(SND_HOOKS* hooks);
// Set the hooks before this call, so that the engine's buffers are taken and given back through
// the same allocator.
s32 sndInit(u8 voices, u8 music, u8 sfx, u8 studios, u32 flags, u32 aramSize);
void sndQuit(void);
BOOL sndIsInstalled(void);

// Sound groups.
BOOL sndPushGroup(void* prj_data, SND_GROUPID gid, void* samples, void* sdir, void* pool);
void sndSetSampleDataUploadCallback(ARAMUploadCallback callback, u32 chunckSize);

// Sound effects.
SND_VOICEID sndFXStartEx(SND_FXID fid, u8 vol, u8 pan, u8 studio);
BOOL sndFXCtrl(SND_VOICEID vid, u8 ctrl, u8 value);
BOOL sndFXKeyOff(SND_VOICEID vid);
// Returns an id, not a BOOL: compare it with SND_ID_ERROR, which is non-zero and would pass a
// plain truth test.
SND_VOICEID sndFXCheck(SND_VOICEID vid);
void sndSetReceiveMessageCallback(SND_MESSAGE_CALLBACK callback);

// Volumes and output.
void sndVolume(u8 volume, u16 time, u8 volgroup);
void sndMasterVolume(u8 volume, u16 time, u8 music, u8 fx);
void sndOutputMode(u32 output);
void sndSetAuxProcessingCallbacks(u8 studio, SND_AUX_CALLBACK auxA, void* userA, u8 midiA, SND_SEQID seqIDA,
                                  SND_AUX_CALLBACK auxB, void* userB, u8 midiB, SND_SEQID seqIDB);

// Songs.
SND_SEQID sndSeqPlayEx(SND_GROUPID sgid, SND_SONGID sid, void* arrfile, SND_PLAYPARA* para, u8 studio);
BOOL sndSeqGetValid(SND_SEQID seqId);
void sndSeqStop(SND_SEQID seqId);
void sndSeqSpeed(SND_SEQID seqId, u16 speed);
void sndSeqContinue(SND_SEQID seqId);
// The two masks split the tracks as trackMute does: track 40 is bit 8 of mask2.
void sndSeqMute(SND_SEQID seqId, u32 mask1, u32 mask2);
void sndSeqVolume(u8 volume, u16 time, SND_SEQID seqId, u8 mode);
u16 seqGetMIDIPriority(u8 set, u8 channel);

// Sample streams.
u32 sndStreamAllocLength(u32 num, u32 flags);
SND_STREAMID sndStreamAllocEx(u8 prio, void* buffer, u32 samples, u32 frq, u8 vol, u8 pan, u8 span, u8 auxa, u8 auxb,
                              u8 studio, u32 flags, SND_STREAM_UPDATE_CALLBACK updateFunction, u32 user,
                              SNDADPCMinfo* adpcmInfo);
BOOL sndStreamActivate(SND_STREAMID stid);
void sndStreamDeactivate(SND_STREAMID stid);
void sndStreamFree(SND_STREAMID stid);
BOOL sndStreamMixParameterEx(SND_STREAMID stid, u8 vol, u8 pan, u8 span, u8 auxa, u8 auxb);
void sndStreamARAMUpdate(SND_STREAMID stid, u32 off1, u32 len1, u32 off2, u32 len2);

// 3D sound.
SND_VOICEID sndAddEmitter(SND_EMITTER* em, SND_FVECTOR* pos, SND_FVECTOR* dir, f32 maxDis, f32 comp, u32 flags,
                          SND_FXID fxid, u8 maxVol, u8 minVol, void* room);
SND_VOICEID sndAddEmitterEx(SND_EMITTER* em, SND_FVECTOR* pos, SND_FVECTOR* dir, f32 maxDis, f32 comp, u32 flags,
                            SND_FXID fxid, u32 groupid, u8 maxVol, u8 minVol, void* room, SND_PARAMETER_INFO* para,
                            u8 studio);
BOOL sndCheckEmitter(SND_EMITTER* em);
BOOL s3dSetListener(SND_LISTENER* li, SND_FVECTOR* pos, SND_FVECTOR* dir, SND_FVECTOR* heading, SND_FVECTOR* up,
                    f32 front_sur, f32 back_sur, f32 soundSpeed, u32 flags, u8 vol, void* room);
BOOL sndAddListenerEx(SND_LISTENER* li, SND_FVECTOR* pos, SND_FVECTOR* dir, SND_FVECTOR* heading, SND_FVECTOR* up,
                      f32 front_sur, f32 back_sur, f32 soundSpeed, f32 volPosOffset, u32 flags, u8 vol, void* room);
BOOL s3dUpdateListener(SND_LISTENER* li, SND_FVECTOR* pos, SND_FVECTOR* dir, SND_FVECTOR* heading, SND_FVECTOR* up,
                       u8 vol, void* room);

// High-quality reverb.
BOOL sndAuxCallbackPrepareReverbHI(SND_AUX_REVERBHI* rev);
BOOL sndAuxCallbackUpdateSettingsReverbHI(SND_AUX_REVERBHI* rev);
void sndAuxCallbackReverbHI(u8 reason, SND_AUX_INFO* info, void* user);

// Services.
u16 sndRand(void);
s16 sndSin(u32 angle);
// A binary search, so the num entries of len bytes at base must already be sorted in the order cmp
// tests.
void* sndBSearch(void* key, void* base, s32 num, s32 len, s32 (*cmp)(void*, void*));
// Overwrites *time with the result, as sndConvertTicks does, so keep a copy if the old value is
// still needed; sndConvert2Ms returns its result instead.
void sndConvertMs(u32* time);
void sndConvertTicks(u32* time, struct SYNTH_VOICE* svoice);
u32 sndConvert2Ms(u32 time);

// Port additions.
s32 pc_kaisyn_live_vids(u32* out, s32 max);
s32 pc_kaisyn_fx_group_count(void);

// What the engine tells its host for the host's log: group pushes, output modes, reverb
// settings, effect starts and failures, volume calls. A null member is not told.
typedef struct SND_NOTES {
  void (*push)(u16 gid, int ok, int stack, int fxGroups);
  void (*outputMode)(u32 mode);
  void (*reverb)(const char* what, f32 coloration, f32 time, f32 mix, f32 damping, f32 preDelay, f32 crosstalk);
  void (*fxStart)(u16 fid, u8 vol, u8 pan, u8 studio, u32 vid);
  void (*volume)(const char* what, u8 volume, u16 time, u8 a, u8 b);
  void (*fxFail)(u16 fid, int known);
} SND_NOTES;
// Copies the host's notes (null: none).
void sndSetNotes(const SND_NOTES* notes);

// Set by the port: scales voice volumes (1 for a sound-effect voice, 0 for music); null is 1.0.
extern f32 (*VaskHook_SoundVolumeScale)(int is_effect);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // KAISYN_KAISYN_H
