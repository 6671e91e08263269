// The engine's sound layer over the Kaisyn engine: the game's sound table (each id an
// effect or a song), a pool of works holding the engine handle and volume of each
// playing sound, the current music and second sound in two fixed buffers, ducking,
// fanfares, 3D emitters and the listener, the sound groups and the output mode.
#pragma once

#include "kaisyn/kaisyn.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define KXSND_IS_SE 0x80u
#define KXSND_ACTIVE 0x20u
#define KXSND_PAUSED 0x10u

// One row of the sound table (big-endian as in the game data).
typedef struct KXsndEntry {
  u8 flags;
  u8 unk1;  // the song's group
  u8 reverb;  // preset applied when the song starts or resumes; 0 keeps the current one
  u8 waveIndex;  // row of the wave table with the song's data
  u16 waveId;
  u16 unk6;
  u32 work;  // KXsndWork*, 0 = none
} KXsndEntry;

typedef struct KXsndWaveSlot {
  u32 data;  // entry of sound archive 153; 0 = none
  u32 archive;  // console address of a file path; 0 = none
} KXsndWaveSlot;

// A sound group row (big-endian).
typedef struct KXsndArchive {
  u8 unk0;
  u8 open;
  u16 groupId;
  u32 resGroup;
  u32 idPool;
  u32 idProject;
  u32 idSampleDir;
  u32 path;
} KXsndArchive;

typedef struct KXsndWork {
  u8 flags;  // in use
  u8 priority;  // the sound's volume, 0-127
  u8 unk2;  // pan
  u8 unk3;
  u8 stackDepth;
  u8 volumeStack[3];
  s32 handle;  // the engine's voice or sequence, -1 none
  u32 unkC;  // owner: resource group
  u32 unk10;  // owner: resource id
} KXsndWork;

typedef struct KXsnd3dEmitter {
  u8 used;
  u8 maxVolume;
  u8 minVolume;
  u8 pad03;
  u32 soundId;
  f32 minDistance;
  f32 maxDistance;
  f32 position[3];
  f32 velocity[3];
  SND_EMITTER emitter;
} KXsnd3dEmitter;

typedef struct KXsndListener {
  u8 used;
  u8 volume;
  u8 pad02[2];
  f32 frontSurround, backSurround, soundSpeed;
  f32 position[3];
  f32 velocity[3];
  f32 heading[3];
  f32 up[3];
  SND_LISTENER listener;
} KXsndListener;

// The game data's tables (installed at start-up).
extern KXsndEntry* snd_data;
extern u32 snd_data_number;
extern KXsndWaveSlot* _sndWaveTable;
extern u32 _sndWaveCount;
extern KXsndArchive* _sndArchiveTable;
extern u32 _sndArchiveCount;
extern const f32 (*_sndReverbPresets)[6];

// Room for the disc's tables: sound ids, wave rows (a u8 indexes them) and sound groups.
#define KXSND_TABLE_ROOM 4096
#define KXSND_WAVE_ROOM 256
#define KXSND_ARCHIVE_ROOM 64
extern KXsndEntry kx_gamedata_snd_table[KXSND_TABLE_ROOM];
extern KXsndWaveSlot kx_gamedata_snd_waves[KXSND_WAVE_ROOM];
extern KXsndArchive kx_gamedata_snd_archives[KXSND_ARCHIVE_ROOM];

extern KXsndWork* _sndWork;
extern u32 _maxSndWork;
extern s32 _revH_now_parm_id;
// The current music id and the current second (sub) sound id; 0 is none.
extern u32 lbl_8047B0AC;
extern u32 lbl_8047B0A8;
// The buffer the archive loader reads the next music stream into, and its size.
extern void* _sndLoadTarget;
extern u32 _sndLoadTargetSize;

// Reads that the streamed upload retries before it gives up on the disc.
#define KXSND_UPLOAD_RETRIES 8

u32 soundInit(u32 a, u32 b, u32 c, u32 d, u32 e);
void fn_80165F84(void);
void fn_80165F40(void);
void soundShutdown(void);
void soundSetOutputMode(s32 mode);
u32 KXsndGetOutputMode(void);
void KXsndSetMasterVolume(u32 group, u32 volume, u32 left, u32 right);
void soundSetInitParams(u32 coverOpen, u32 noDisk, u32 wrongDisk, u32 retry, u32 fatal);

u32 soundPlay(u32 id, u32 start, u32 volume, s32 kind);
u32 std105_soundPlayEffect(u32 id, u32 start, u32 volume);
u32 std104_soundSetBackgroundMusic(u32 id, u32 start, u32 volume);
u32 soundOpenPlayEnvFadeOutIn(u32 id, u32 fade, u32 start, u32 volume);
u32 std138_soundPlayEffectEx(u32 id, u32 fade, u32 start, u32 volume);
u32 soundStart(u32 id, u32 start, u32 volume, u32 ignored);
u32 soundStartRaw(u32 id, u32 start, u32 volume);
u32 soundStartSE(u32 id);
u32 soundAttachWork(u32 id, u32 ownerGroup, u32 ownerId);

u32 soundStop(u32 id, u32 fade);
void scriptSoundStop(u32 fade);
void soundStopRaw(u32 id, u32 fade);
void soundStopSE(u32 id);
void soundKill(u32 id);
u32 KXsndGetStatus(u32 id);
u32 fn_80166084(u32 id);
u32 fn_801656D8(u32 id);
u32 fn_80166098(u32 id);
u32 soundFindOwner(u32 ownerGroup, u32 ownerId);
u32 fn_801662E8(u32 ownerGroup, u32 ownerId);

void soundSetVolume(u32 id, u32 time, u32 volume);
void std137_soundStopAll(u32 id, u32 time, u32 volume);
void soundMasterVolume(u32 volume, u32 time, u32 songs, u32 effects);
void std109_soundPlayEffectVariant(u32 volume, u32 time);
void soundDuck(u32 limit, u32 time, u32 songs, u32 effects);
void soundUnduck(u32 time, u32 songs, u32 effects);
void soundFadeSlot(u32 time, u32 music, s32 wait);

u32 soundPauseMusic(void);
void soundResumeMusic(u32 id);
u32 soundPauseSong(u32 id, u32 time);
u32 soundResumeSong(u32 id, u32 time);
u32 soundPlayFanfare(u32 id, u32 start, u32 volume);
u32 std130_soundUnk_801653cc(u32 id, u32 start, u32 volume);
void soundApplyReverb(s32 preset);

u32 soundEmitterCreate(u32 id, const f32* position, const f32* velocity, f32 minDistance, f32 maxDistance, u8 maxVolume,
                       u8 minVolume);
u32 fn_80166308(u32 id, const f32* position);
u32 fn_80165788(u32 id, f32 x, f32 y, f32 z);
KXsndListener* soundSetListener(const f32* position);
u32 soundUpdateListener(KXsndListener* listener, const f32* position);
void std108_soundIsAnyPlaying(void);

void soundOpenWaveArchive(u32 index);
u32 KXsndOpenWaveDVD(u32 slot, const char* path, u32 offset, u32 group, u32 idPool, u32 idProject, u32 idSampleDir);
u32 soundPushWave(u32 slot, u32 stream, const char* path, u32 offset, u32 group, u32 idPool, u32 idProject,
                  u32 idSampleDir);
u32 soundReadStreamFile(const char* path, void* buffer, u32 capacity);
u32 fn_80165EE0(u32 entry, void* buffer, u32 size);
u32 fn_801654E0(u32 id, void* buffer, u32 size);
void soundWaitMs(u32 ms);
void fn_80165FDC(s32 archive);

// The streamed upload's read callback (the engine calls it for each chunk).
void* soundUploadCallback(u32 offset, u32 length);

// The streamed upload's disc read (KXdvdRead; tests put a failing one here).
struct KXDVDWork;
extern s32 (*pc_kxsnd_read)(struct KXDVDWork* work, void* buffer, s32 length, s32 offset);
void pc_kxsnd_set_stream(struct KXDVDWork* file, u32 base, void* chunk);

// Forgets every pool and table (tests).
void pc_kxsnd_reset(void);

// The formats of the layer's log lines, as the disc holds them: null where the build finds
// none on the disc, and then each line logs the layer's own words for it.
typedef struct KXsndTexts {
  const char* noWaveData;  // %d the wave row
  const char* loadState;  // %d the archive, %d its negative load state
  const char* workCheckStart;  // the pool full: every sound is checked
  const char* workCheckDone;
  const char* finished;  // %d the sound id
  const char* waveOutOfRange;  // %d the wave index, %d the wave count
  const char* musicReplaced;  // %d the song stopped as music
  const char* fileMissing;  // %s the path
  const char* fileEmpty;  // %s the path
  const char* fileTooLong;  // %s the path, %d its length, %d the room
  const char* fileUnread;  // %s the path
  const char* archiveIndex;  // %d the index, %d the count
  const char* archiveOpen;  // %s the path
} KXsndTexts;
extern KXsndTexts kx_gamedata_sound_texts;

#ifdef __cplusplus
}  // extern "C"
#endif
