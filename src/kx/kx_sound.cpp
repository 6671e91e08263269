// The engine's sound layer. The sound table is game data and stays big-endian; the
// layer's own pools are native records in locked blocks of the engine heap.
#include "kx/kx_sound.h"

#include <string.h>

#include "kx/data_decl.h"
#include "kx/kx_dvd.h"
#include "kx/kx_game.h"
#include "kx/kx_log.h"
#include "kx/kx_uses.h"
#include "kaisyn/kaisyn.h"
#include "kaisyn/pc.h"
#include "pelorin/os.h"
#include "pelorin/os_interrupt.h"
#include "pelorin/os_stubs.h"

#define KXSND_SOURCE "src/game/kx_sound"

KXsndEntry* snd_data;
u32 snd_data_number;
KXsndWaveSlot* _sndWaveTable;
u32 _sndWaveCount;
KXsndArchive* _sndArchiveTable;
u32 _sndArchiveCount;

// The sound table, the wave table and the sound groups are the disc's, kept big-endian as
// the layer reads them; each is found where a function of the layer loads the word that
// points to it and its count (the wave table's loader and the group opener are the
// layer's only readers of theirs; the group opener is reached from the boot sequence,
// through the thread that opens the groups, see game/movie).
KXsndEntry kx_gamedata_snd_table[KXSND_TABLE_ROOM];
KXsndWaveSlot kx_gamedata_snd_waves[KXSND_WAVE_ROOM];
KXsndArchive kx_gamedata_snd_archives[KXSND_ARCHIVE_ROOM];
VASK_DATA_PLAIN_COUNTED(kx_gamedata_snd_table, 0, 12, 0, 4096);
VASK_DATA_AT_CODE_COUNTED(kx_gamedata_snd_table, fn_80166084, "pointer", 0, 1);
VASK_DATA_HOLDER(snd_data, kx_gamedata_snd_table);
VASK_DATA_COUNT(snd_data_number, kx_gamedata_snd_table);
VASK_DATA_PLAIN_COUNTED(kx_gamedata_snd_waves, 0, 8, 0, 256);
VASK_DATA_SLOTS(kx_gamedata_snd_waves, 8, 8, "4:text");
VASK_DATA_AT_CODE_COUNTED(kx_gamedata_snd_waves, fn_801654E0, "pointer", 0, 1);
VASK_DATA_HOLDER(_sndWaveTable, kx_gamedata_snd_waves);
VASK_DATA_COUNT(_sndWaveCount, kx_gamedata_snd_waves);
VASK_DATA_PLAIN_COUNTED(kx_gamedata_snd_archives, 0, 24, 0, 64);
VASK_DATA_SLOTS(kx_gamedata_snd_archives, 24, 24, "20:text");
VASK_DATA_AT_CODE_COUNTED(kx_gamedata_snd_archives, soundOpenWaveArchive, "pointer", 0, 1);
VASK_DATA_HOLDER(_sndArchiveTable, kx_gamedata_snd_archives);
VASK_DATA_COUNT(_sndArchiveCount, kx_gamedata_snd_archives);
const f32 (*_sndReverbPresets)[6];

KXsndTexts kx_gamedata_sound_texts;
VASK_DATA_TEXTS(kx_gamedata_sound_texts);
// The archive wait logs one line; the group opener an index past the table, then a group
// that does not open.
VASK_DATA_TEXT(kx_gamedata_sound_texts, 8, loadState, fn_80165FDC, 0);
VASK_DATA_TEXT(kx_gamedata_sound_texts, 88, archiveIndex, soundOpenWaveArchive, 1);
VASK_DATA_TEXT(kx_gamedata_sound_texts, 96, archiveOpen, soundOpenWaveArchive, 2);

KXsndWork* _sndWork;
u32 _maxSndWork;
// The preset last applied, or -1 for none; soundApplyReverb skips a repeat of it.
s32 _revH_now_parm_id = -1;
// The ids last started through soundPlay: lbl_8047B0AC for kind 1, the music, and lbl_8047B0A8 for
// the second buffer's songs and for effects of kind 0. 0 means none.
u32 lbl_8047B0AC;
u32 lbl_8047B0A8;

// Streamed uploads read through this pointer, so the reader can be replaced. soundReadStreamFile
// calls KXdvdRead directly.
s32 (*pc_kxsnd_read)(KXDVDWork* work, void* buffer, s32 length, s32 offset) = KXdvdRead;

// Where the archive loader puts the next entry it loads for the sound layer.
void* _sndLoadTarget;
// Belongs to the target pointer above: the two are set together, before the archive load that uses
// them.
u32 _sndLoadTargetSize;

namespace {

const KXsndTexts& T = kx_gamedata_sound_texts;
// The disc's format when it takes the line's arguments, else the layer's own.
const char* text(const char* disc, const char* own) { return KXlogGameText(disc, own); }

// Resource ids in group 0. The first two buffers are allocated in fn_80165F84 and hold one song
// each; the fanfare buffer exists only while soundPlayFanfare runs.
constexpr u32 kMusicBuffer = 1030;
constexpr u32 kSecondBuffer = 1031;
constexpr u32 kFanfareBuffer = 1032;
constexpr u32 kMusicBytes = 65536;
constexpr u32 kSecondBytes = 8192;
constexpr u32 kSoundArchive = 153;
// Written over a whole buffer before each load, so nothing of the previous song remains behind a
// shorter one.
constexpr u8 kFillByte = 0xE0;

u8* s_stack;
u32 s_maxStack;
KXsndListener* s_listeners;
u32 s_maxListeners;
KXsnd3dEmitter* s_emitters;
u32 s_maxEmitters;
SND_AUX_REVERBHI* s_revH;

// What soundUploadCallback needs while a group is being pushed. soundPushWave fills it before the
// push and clears it afterwards.
struct Stream {
  KXDVDWork* file = nullptr;
  u32 base = 0;
  u8* chunk = nullptr;
  u16 chunkHandle = 0;
};
Stream s_stream;

// Id 0 stands for no sound, so valid ids run from 1 to snd_data_number - 1. Any other id gives
// null, which the callers test for.
KXsndEntry* entry_of(u32 id) {
  return id != 0 && id < snd_data_number && snd_data != nullptr ? &snd_data[id] : nullptr;
}
bool is_effect(const KXsndEntry* e) { return (e->flags & KXSND_IS_SE) != 0; }
// The table row stores the work's address as a big-endian 32-bit word, with 0 for none. Going
// round this helper and kx_put_be32 would read or write it in the wrong byte order.
KXsndWork* work_of(const KXsndEntry* e) { return kx_ptr<KXsndWork>(kx_be32(&e->work)); }
u16 wave_id(const KXsndEntry* e) { return kx_be16(&e->waveId); }

void* heap_block(u32 size) {
  const u16 handle = KXmemAlloc(size, 32);
  return handle != 0 ? KXmemLock(handle) : nullptr;
}

// Callers keep only the pointer, so the handle is looked up from it. A null or unknown pointer is
// ignored.
void heap_free(void* block) {
  if (block == nullptr) return;
  const u16 handle = KXmemGetHandleByPtr(block);
  if (handle == 0) return;
  fn_800E24B0(handle);
  KXmemFree(handle);
}

void* engine_alloc(size_t size) { return heap_block(u32(size)); }

// Returns a sound's work to the pool. The stop comes first because it needs the handle that the
// memset wipes. Zeroed flags mark the work free, and the row's word is cleared under the same
// lock, so the two change together.
void release(u32 id, bool stop) {
  KXsndEntry* e = entry_of(id);
  if (e == nullptr) return;
  KXsndWork* w = work_of(e);
  if (w == nullptr) return;
  if (stop) soundStopRaw(id, 0);
  PcInterruptLock lock;
  memset(w, 0, sizeof *w);
  kx_put_be32(&e->work, 0);
  e->flags &= u8(~(KXSND_ACTIVE | KXSND_PAUSED));
}

// The sound library's message callback: finds the sound by its voice handle and frees its work,
// without sending the library another stop.
void engine_message(SND_VOICEID vid, s32) {
  for (u32 id = 1; id < snd_data_number; ++id) {
    KXsndWork* w = work_of(&snd_data[id]);
    if (w != nullptr && w->handle == s32(vid)) {
      release(id, false);
      return;
    }
  }
}

// Searching and claiming happen under one lock, so two callers cannot get the same work. Nonzero
// flags mean taken.
KXsndWork* take_work() {
  PcInterruptLock lock;
  for (u32 i = 0; _sndWork != nullptr && i < _maxSndWork; ++i) {
    if (_sndWork[i].flags == 0) {
      _sndWork[i].flags = 1;
      return &_sndWork[i];
    }
  }
  return nullptr;
}

// The id whose work owns the resource (group, id), or 0xFFFFFFFF.
u32 owner_of(u32 group, u32 resource) {
  // The owner is kept in unkC and unk10, which soundAttachWork fills. The lowest matching id wins.
  for (u32 id = 1; id < snd_data_number; ++id) {
    const KXsndWork* w = work_of(&snd_data[id]);
    if (w != nullptr && w->unkC == group && w->unk10 == resource) return id;
  }
  return 0xFFFFFFFFu;
}

// Asking is not neutral: KXsndGetStatus frees the work of a sound that has finished, so after a
// false answer the id may no longer own its buffer.
bool playing_or_paused(u32 id) {
  const u32 status = KXsndGetStatus(id);
  return status == 2 || status == 3;
}

// Blocks for 50 ms so that a song can fade before it is cut.
void fade_and_kill(u32 id) {
  soundSetVolume(id, 50, 0);
  soundWaitMs(50);
  soundKill(id);
}

// Fades the owner of a fixed buffer to silence, waiting for the fade when asked.
void fade_owner(u32 buffer, u32 time, bool wait) {
  const u32 id = owner_of(0, buffer);
  if (id == 0xFFFFFFFFu || !playing_or_paused(id)) return;
  // This only turns the owner down. It keeps its work and its buffer until something kills it.
  soundSetVolume(id, time, 0);
  if (wait) soundWaitMs(time);
}

// The caller has checked waveIndex. A nonzero `data` names an entry of the sound archive and wins
// over a path; with no `data`, the path is read as a file of its own.
bool load_song(const KXsndEntry* e, void* buffer, u32 size) {
  const KXsndWaveSlot& slot = _sndWaveTable[e->waveIndex];
  const u32 data = kx_be32(&slot.data);
  const u32 path = kx_be32(&slot.archive);
  if (data != 0) return fn_80165EE0(data, buffer, size) != 0;
  if (path != 0) return soundReadStreamFile(kx_ptr<const char>(path), buffer, size) != 0;
  KXlogWrite(text(T.noWaveData, "sound: wave %d has no data\n"), s32(e->waveIndex));
  return false;
}

// Calls `fn` for each sound that has a work and whose kind was asked for. The functions passed in
// capture nothing, so their values travel through `arg`.
void each_attached(u32 songs, u32 effects, void (*fn)(u32 id, KXsndWork* w, const void* arg), const void* arg) {
  for (u32 id = 1; id < snd_data_number; ++id) {
    KXsndEntry* e = &snd_data[id];
    KXsndWork* w = work_of(e);
    if (w == nullptr) continue;
    if (is_effect(e) ? effects == 0 : songs == 0) continue;
    fn(id, w, arg);
  }
}

}  // namespace

extern "C" {

// Allocates a + c works, b stack bytes, d listeners and e emitters, then starts the sound library.
// Returns 0 if a block is missing or the library refuses.
u32 soundInit(u32 a, u32 b, u32 c, u32 d, u32 e) {
  _revH_now_parm_id = -1;
  // A row's work word and its active and paused bits are this run's state: whatever the
  // disc's table holds there is no work of ours, and the volume calls below would write
  // through it.
  for (u32 id = 0; snd_data != nullptr && id < snd_data_number; ++id) {
    kx_put_be32(&snd_data[id].work, 0);
    snd_data[id].flags &= u8(~(KXSND_ACTIVE | KXSND_PAUSED));
  }
  _maxSndWork = a + c;
  _sndWork = static_cast<KXsndWork*>(heap_block(_maxSndWork * sizeof(KXsndWork)));
  s_maxStack = b;
  s_stack = static_cast<u8*>(heap_block(b));
  s_maxListeners = d;
  s_listeners = static_cast<KXsndListener*>(heap_block(d * sizeof(KXsndListener)));
  s_maxEmitters = e;
  s_emitters = static_cast<KXsnd3dEmitter*>(heap_block(e * sizeof(KXsnd3dEmitter)));
  s_revH = static_cast<SND_AUX_REVERBHI*>(heap_block(sizeof(SND_AUX_REVERBHI)));
  if (_sndWork == nullptr || s_stack == nullptr || s_listeners == nullptr || s_emitters == nullptr ||
      s_revH == nullptr) {
    return 0;
  }
  memset(_sndWork, 0, _maxSndWork * sizeof(KXsndWork));
  memset(s_stack, 0, b);
  for (u32 i = 0; i < d; ++i) s_listeners[i].used = 0;
  for (u32 i = 0; i < e; ++i) s_emitters[i].used = 0;
  // The hooks go in before sndInit, so that the library's own memory comes from the engine heap
  // from the start.
  SND_HOOKS hooks{engine_alloc, heap_free};
  sndSetHooks(&hooks);
  // The sound groups and songs lie in this heap: their blocks bound what the decoder reads.
  (void)sndPCAddBlockSizeLookup(KXmemPcBlockExtent);
  if (sndInit(64, 48, 16, 1, 0, 0x9FC000) != 0) return 0;
  soundApplyReverb(0);
  sndAuxCallbackPrepareReverbHI(s_revH);
  // The library keeps using this reverb record for its processing, so the block has to stay locked
  // for as long as the library runs.
  sndSetAuxProcessingCallbacks(0, sndAuxCallbackReverbHI, s_revH, 255, 0, nullptr, nullptr, 0, 0);
  // Starting levels: songs at 127, effects at 100.
  soundMasterVolume(127, 0, 1, 0);
  soundMasterVolume(100, 0, 0, 1);
  soundSetOutputMode(s32(KXsndGetOutputMode()));
  sndSetReceiveMessageCallback(engine_message);
  return 1;
}

// Allocates the two song buffers. If the ids are already in use, the calls return null and the
// existing buffers stay.
void fn_80165F84(void) {
  KXresAllocResourceAlign(kMusicBytes, 32, 0, kMusicBuffer, nullptr);
  KXresAllocResourceAlign(kSecondBytes, 32, 0, kSecondBuffer, nullptr);
  lbl_8047B0AC = 0;
  lbl_8047B0A8 = 0;
}

// The target is set before the request, since the archive loader writes where it points. The call
// then blocks until the archive reports state 0.
void fn_80165F40(void) {
  _sndLoadTarget = KXresGetResource(0, kMusicBuffer);
  _sndLoadTargetSize = kMusicBytes;
  KXgameArchiveRequest(kSoundArchive);
  fn_80165FDC(s32(kSoundArchive));
}

void fn_80165FDC(s32 archive) {
  for (;;) {
    const s32 state = KXgameArchiveState(u32(archive));
    if (state == 0) return;
    if (state < 0) KXlogWrite(text(T.loadState, "sound: archive %d load state %d\n"), archive, state);
    // Yields between polls, so the rest of the game runs on while this thread waits.
    _threadSwitch();
  }
}

void soundShutdown(void) {
  if (!sndIsInstalled()) return;
  // Silences songs and effects before the library goes away.
  sndMasterVolume(0, 0, 1, 1);
  sndQuit();
}

void soundSetOutputMode(s32 mode) {
  sndOutputMode(u32(mode));
  OSSetSoundMode(mode == 0 ? 0 : 1);
}

u32 KXsndGetOutputMode(void) { return OSGetSoundMode() == 1 ? 1 : 0; }

void KXsndSetMasterVolume(u32 group, u32 volume, u32, u32) { sndVolume(u8(volume), 0, u8(group)); }

void soundSetInitParams(u32 coverOpen, u32 noDisk, u32 wrongDisk, u32 retry, u32 fatal) {
  lbl_80478C10 = coverOpen;
  lbl_80478C14 = noDisk;
  lbl_80478C18 = wrongDisk;
  lbl_80478C1C = retry;
  lbl_80478C20 = fatal;
}

// ---- Works -----------------------------------------------------------------------------

u32 soundAttachWork(u32 id, u32 ownerGroup, u32 ownerId) {
  KXsndEntry* e = entry_of(id);
  if (e == nullptr) return 0;
  // An attached sound keeps the owner and level it has; the new owner arguments are ignored.
  if (work_of(e) != nullptr) return 1;
  KXsndWork* w = take_work();
  if (w == nullptr) {
    KXlogWrite(text(T.workCheckStart, "sound: no free work; checking every sound\n"));
    // The status query frees the work of each finished sound, so this sweep can turn up a free
    // one. It also frees works that were attached but never started.
    for (u32 other = 1; other < snd_data_number; ++other) KXsndGetStatus(other);
    KXlogWrite(text(T.workCheckDone, "sound: check done\n"));
    w = take_work();
  }
  if (w == nullptr) return 0;
  PcInterruptLock lock;
  w->flags = 1;
  // Despite its name, `priority` holds the sound's volume, 0 to 127: the start and volume calls
  // pass it on as the level.
  w->priority = 127;
  w->unk2 = 64;
  w->unk3 = 64;
  w->stackDepth = 0;
  memset(w->volumeStack, 0, sizeof w->volumeStack);
  // A handle of -1 means that nothing has been started or that it has been stopped.
  w->handle = -1;
  w->unkC = ownerGroup;
  w->unk10 = ownerId;
  e->flags = u8((e->flags | KXSND_ACTIVE) & ~KXSND_PAUSED);
  // The address goes into the row last, when the record is complete, because other functions find
  // the work through it.
  kx_put_be32(&e->work, kx_addr32(w, KXSND_SOURCE, __LINE__));
  return 1;
}

void soundKill(u32 id) { release(id, true); }

// Answers 2 for playing, 3 for a paused song and 0 for anything else, and frees the work in that
// last case if there is one. A sound attached but not yet started counts as finished, so asking
// between soundAttachWork and soundStart loses the work.
u32 KXsndGetStatus(u32 id) {
  KXsndEntry* e = entry_of(id);
  if (e == nullptr) return 0;
  KXsndWork* w = work_of(e);
  if (w == nullptr) return 0;
  if (is_effect(e)) {
    if (w->handle != -1 && sndFXCheck(u32(w->handle)) != SND_ID_ERROR) return 2;
  } else {
    // Tested before the library is asked, so a paused song keeps its work whatever the library
    // reports about it.
    if (e->flags & KXSND_PAUSED) return 3;
    if (w->handle != -1 && sndSeqGetValid(u32(w->handle))) return 2;
  }
  KXlogWrite(text(T.finished, "sound: %d finished\n"), s32(id));
  release(id, false);
  return 0;
}

u32 fn_80166084(u32 id) {
  const KXsndEntry* e = entry_of(id);
  return e != nullptr && is_effect(e) ? 1 : 0;
}

u32 fn_801656D8(u32 id) {
  const KXsndEntry* e = entry_of(id);
  const KXsndWork* w = e != nullptr ? work_of(e) : nullptr;
  return w != nullptr ? w->priority : 0;
}

u32 fn_80166098(u32 id) { return fn_801656D8(id); }
u32 soundFindOwner(u32 ownerGroup, u32 ownerId) { return owner_of(ownerGroup, ownerId); }
u32 fn_801662E8(u32 ownerGroup, u32 ownerId) { return owner_of(ownerGroup, ownerId); }

// ---- Starting --------------------------------------------------------------------------

u32 soundStart(u32 id, u32 start, u32 volume, u32) {
  KXsndEntry* e = entry_of(id);
  if (e == nullptr) return 0;
  if (work_of(e) == nullptr) {
    // An effect can take a work on the spot, but a song has to be attached first: the work's owner
    // is the resource that holds its sequence data.
    if (!is_effect(e)) return 0;
    if (!soundAttachWork(id, 0, 0)) return 0;
  }
  KXsndWork* w = work_of(e);
  // Only seven bits are kept: 255 becomes 127, and 128 becomes 0.
  w->priority = u8(volume & 0x7F);
  if (is_effect(e)) {
    w->handle = s32(sndFXStartEx(wave_id(e), w->priority, w->unk2, 0));
    // Controller 7 is the MIDI channel volume.
    sndFXCtrl(u32(w->handle), 7, w->priority);
    return 1;
  }
  // A song that is still running is not restarted; only its stored level has changed.
  if (w->handle != -1 && sndSeqGetValid(u32(w->handle))) return 1;
  void* data = KXresGetResource(w->unkC, w->unk10);
  if (data == nullptr) return 0;
  // Preset 0 leaves the current reverb in place.
  if (e->reverb != 0) soundApplyReverb(e->reverb);
  SND_PLAYPARA para{};
  para.flags = SND_PLAYPARA_VOLUME;
  para.speed = 256;
  // The song rises to its level over `start` milliseconds.
  para.volume.time = u16(start);
  para.volume.target = w->priority;
  w->handle = s32(sndSeqPlayEx(e->unk1, wave_id(e), data, &para, 0));
  return 1;
}

u32 soundStartRaw(u32 id, u32 start, u32 volume) { return soundStart(id, start, volume, 0); }
u32 soundStartSE(u32 id) { return soundStart(id, 0, 127, 0); }

// Starts a sound by id. A song is first loaded into the music buffer for kind 1, or into the
// second buffer for any other kind. Effects need no buffer and go straight to soundStart, after
// ending an earlier run when the kind is 0.
u32 soundPlay(u32 id, u32 start, u32 volume, s32 kind) {
  if (kind == 1) {
    OSReport("[sound] bgm request %u (table size %u)\n", id, snd_data_number);
    if (KXsndEntry* e = entry_of(id)) {
      OSReport("[sound] bgm %u: flags 0x%02X wave %u of %u\n", id, e->flags, unsigned(e->waveIndex), _sndWaveCount);
    }
  }
  KXsndEntry* e = entry_of(id);
  if (e == nullptr) return 0;
  if (!is_effect(e)) {
    // load_song indexes the wave table with this value unchecked, so the range is tested here.
    if (e->waveIndex >= _sndWaveCount) {
      KXlogWrite(text(T.waveOutOfRange, "sound: wave index %d of %d out of range\n"), s32(e->waveIndex),
                 s32(_sndWaveCount));
      return 0;
    }
    const u32 buffer = kind == 1 ? kMusicBuffer : kSecondBuffer;
    const u32 bytes = kind == 1 ? kMusicBytes : kSecondBytes;
    const u32 owner = owner_of(0, buffer);
    // A running sequence reads from the buffer, so its owner is faded out and killed before the
    // load overwrites it.
    if (owner != 0xFFFFFFFFu && owner != id && playing_or_paused(owner)) fade_and_kill(owner);
    // A song that already owns the buffer is not loaded again.
    if (owner_of(0, buffer) != id) {
      void* data = KXresGetResource(0, buffer);
      if (data == nullptr || !load_song(e, data, bytes)) return 0;
      // The owner is looked up afresh, since the status check or the fade above may already have
      // freed it.
      if (owner_of(0, buffer) != 0xFFFFFFFFu) soundKill(owner_of(0, buffer));
      soundAttachWork(id, 0, buffer);
    }
    if (kind == 1) {
      lbl_8047B0AC = id;
    } else {
      lbl_8047B0A8 = id;
    }
  } else if (kind == 0) {
    // soundStart replaces the stored handle, so a run still playing is ended while its handle is
    // known.
    if (KXsndGetStatus(id) == 2) fade_and_kill(id);
    lbl_8047B0A8 = id;
  }
  return soundStart(id, start, volume, 0);
}

u32 std105_soundPlayEffect(u32 id, u32 start, u32 volume) { return soundPlay(id, start, volume, 0); }
u32 std104_soundSetBackgroundMusic(u32 id, u32 start, u32 volume) { return soundPlay(id, start, volume, 1); }

// Waits for the second buffer's song to fade out before starting the new sound.
// std138_soundPlayEffectEx does the same for the music buffer.
u32 soundOpenPlayEnvFadeOutIn(u32 id, u32 fade, u32 start, u32 volume) {
  fade_owner(kSecondBuffer, fade, true);
  return soundPlay(id, start, volume, 0);
}

u32 std138_soundPlayEffectEx(u32 id, u32 fade, u32 start, u32 volume) {
  fade_owner(kMusicBuffer, fade, true);
  return soundPlay(id, start, volume, 1);
}

// ---- Stopping --------------------------------------------------------------------------

void soundStopRaw(u32 id, u32 fade) {
  KXsndEntry* e = entry_of(id);
  KXsndWork* w = e != nullptr ? work_of(e) : nullptr;
  if (w == nullptr || w->handle == -1) return;
  if (is_effect(e)) {
    // An effect is released only if its voice still exists, and `fade` has no effect on it.
    if (sndFXCheck(u32(w->handle)) != SND_ID_ERROR) sndFXKeyOff(u32(w->handle));
  } else {
    // The last argument of 1 ends the song when the fade is over; soundSetVolume passes 0 to keep
    // it playing.
    sndSeqVolume(0, u16(fade), u32(w->handle), 1);
  }
  // The work stays attached, but without a handle the next KXsndGetStatus counts the sound as
  // finished and frees it.
  w->handle = -1;
}

void soundStopSE(u32 id) { soundStopRaw(id, 0); }

void soundFadeSlot(u32 time, u32 music, s32 wait) { fade_owner(music ? kMusicBuffer : kSecondBuffer, time, wait != 0); }

// Stops a sound according to how it was started. The current music is cut without a fade, and a
// song in the second buffer is faded first. A song that owns the music buffer without being
// recorded as current gives way to song 1.
u32 soundStop(u32 id, u32 fade) {
  KXsndEntry* e = entry_of(id);
  if (e == nullptr) return 0;
  if (id == lbl_8047B0AC) {
    lbl_8047B0AC = 0;
  } else if (id == lbl_8047B0A8) {
    lbl_8047B0A8 = 0;
    if (is_effect(e)) {
      soundStopRaw(id, fade);
    } else {
      fade_owner(kSecondBuffer, fade, true);
    }
  } else if (is_effect(e)) {
    soundStopRaw(id, 0);
  } else {
    // Decided before the fade, because the status check in it can free the work that names the
    // owner.
    const bool music = owner_of(0, kMusicBuffer) == id;
    fade_owner(music ? kMusicBuffer : kSecondBuffer, fade, true);
    if (music) {
      KXlogWrite(text(T.musicReplaced, "sound: music %d stopped; song 1 takes its place\n"), s32(id));
      // soundPlay kills the old owner itself. The volume of 255 is cut to 127 in soundStart.
      return soundPlay(1, 0, 255, 1);
    }
  }
  soundKill(id);
  return 1;
}

void scriptSoundStop(u32 fade) {
  if (lbl_8047B0A8 != 0) soundStop(lbl_8047B0A8, fade);
}

// ---- Volumes ---------------------------------------------------------------------------

void soundSetVolume(u32 id, u32 time, u32 volume) {
  KXsndEntry* e = entry_of(id);
  KXsndWork* w = e != nullptr ? work_of(e) : nullptr;
  if (w == nullptr) return;
  // The target level is stored at once, however long the fade takes, so ducking and resuming work
  // from the target and not from a level halfway.
  w->priority = u8(volume & 0x7F);
  if (is_effect(e)) {
    // Effects jump to the new level; `time` applies to songs only.
    sndFXCtrl(u32(w->handle), 7, w->priority);
  } else {
    sndSeqVolume(w->priority, u16(time), u32(w->handle), 0);
  }
}

void std137_soundStopAll(u32 id, u32 time, u32 volume) { soundSetVolume(id, time, volume); }

// Sets a library volume group and brings the stored levels of attached sounds into line. With
// neither songs nor effects asked for, it does nothing.
void soundMasterVolume(u32 volume, u32 time, u32 songs, u32 effects) {
  u8 group;
  if (songs && effects) {
    group = 255;
  } else if (songs) {
    group = 253;
  } else if (effects) {
    group = 254;
  } else {
    return;
  }
  each_attached(
      songs, effects, [](u32, KXsndWork* w, const void* v) { w->priority = u8(*static_cast<const u32*>(v)); }, &volume);
  sndVolume(u8(volume), u16(time), group);
}

void std109_soundPlayEffectVariant(u32 volume, u32 time) { soundMasterVolume(volume, time, 1, 0); }

struct DuckArgs {
  u32 limit;
  u32 time;
};

// Lowers each attached sound to at most `limit` and remembers its level for soundUnduck. From 100,
// a duck to 60 stores 100 and sets 60; a second duck to 80 stores 60 and keeps 60. Two unducks
// then give 60 and 100.
void soundDuck(u32 limit, u32 time, u32 songs, u32 effects) {
  const DuckArgs args{limit, time};
  each_attached(
      songs, effects,
      [](u32 id, KXsndWork* w, const void* p) {
        const DuckArgs& a = *static_cast<const DuckArgs*>(p);
        if (w->stackDepth > 2) return;
        w->volumeStack[w->stackDepth] = w->priority;
        // The depth stops at 2.
        if (w->stackDepth < 2) ++w->stackDepth;
        const u32 current = w->priority;
        soundSetVolume(id, a.time, current < a.limit ? current : a.limit);
      },
      &args);
}

void soundUnduck(u32 time, u32 songs, u32 effects) {
  each_attached(
      songs, effects,
      [](u32 id, KXsndWork* w, const void* p) {
        // A sound that was not ducked, such as one started since, keeps its level.
        if (w->stackDepth == 0) return;
        --w->stackDepth;
        soundSetVolume(id, *static_cast<const u32*>(p), w->volumeStack[w->stackDepth]);
      },
      &time);
}

// ---- Music around events ---------------------------------------------------------------

u32 soundPauseSong(u32 id, u32 time) {
  KXsndEntry* e = entry_of(id);
  KXsndWork* w = e != nullptr ? work_of(e) : nullptr;
  if (w == nullptr || is_effect(e) || w->handle == -1 || (e->flags & KXSND_PAUSED)) return 0;
  // Song 1 is never paused: the call reports success and lets it play on.
  if (id == 1) return 1;
  // Goes to the library directly instead of through soundSetVolume, so `priority` keeps the level
  // that soundResumeSong fades back to.
  sndSeqVolume(0, u16(time), u32(w->handle), 0);
  sndSeqStop(u32(w->handle));
  // The handle is kept as well, since the song continues from it later.
  e->flags |= KXSND_PAUSED;
  return 1;
}

u32 soundResumeSong(u32 id, u32 time) {
  KXsndEntry* e = entry_of(id);
  KXsndWork* w = e != nullptr ? work_of(e) : nullptr;
  if (w == nullptr || w->handle == -1 || !(e->flags & KXSND_PAUSED)) return 0;
  // Another song may have changed the reverb during the pause.
  if (e->reverb != 0) soundApplyReverb(e->reverb);
  if (id == 1) return 1;
  sndSeqContinue(u32(w->handle));
  sndSeqVolume(w->priority, u16(time), u32(w->handle), 0);
  e->flags &= u8(~KXSND_PAUSED);
  return 1;
}

// Returns the id to give to soundResumeMusic, or 0xFFFFFFFF when no song owns the music buffer. It
// waits out the 50 ms even if the song was already paused.
u32 soundPauseMusic(void) {
  const u32 id = owner_of(0, kMusicBuffer);
  if (id == 0xFFFFFFFFu) return id;
  soundPauseSong(id, 50);
  soundWaitMs(50);
  return id;
}

void soundResumeMusic(u32 id) { soundResumeSong(id, 1000); }

// Plays a sound to its end before returning. It uses a buffer of its own, so the paused music's
// data stays intact. The result is 0 only for an unknown id; 1 does not prove that anything was
// heard.
u32 soundPlayFanfare(u32 id, u32 start, u32 volume) {
  KXsndEntry* e = entry_of(id);
  if (e == nullptr) return 0;
  if (e->waveIndex >= _sndWaveCount) return 1;
  void* buffer = KXresAllocResourceAlign(kMusicBytes, 32, 0, kFanfareBuffer, nullptr);
  // Null also when the fanfare buffer already exists, as during another fanfare.
  if (buffer == nullptr) return 1;
  fn_80165EE0(kx_be32(&_sndWaveTable[e->waveIndex].data), buffer, kMusicBytes);
  soundAttachWork(id, 0, kFanfareBuffer);
  soundStart(id, start, volume, 0);
  while (KXsndGetStatus(id) == 2) _threadSwitch();
  // The work goes before the buffer, so that no sound still names the memory being freed.
  soundKill(id);
  fn_800F9210(0, kFanfareBuffer);
  return 1;
}

u32 std130_soundUnk_801653cc(u32 id, u32 start, u32 volume) {
  const u32 music = soundPauseMusic();
  soundPlayFanfare(id, start, volume);
  if (music != 0xFFFFFFFFu) soundResumeMusic(music);
  return 1;
}

// Counts game frames, not clock time. At 60 frames a second with a step of 1, 40 ms takes three
// yields, since two make only 33 ms. A wait of 0 returns without yielding.
void soundWaitMs(u32 ms) {
  const f32 until = f32(ms) / 1000.0f;
  f32 waited = 0.0f;
  while (waited < until) {
    _threadSwitch();
    const u32 rate = fn_800D37CC();
    waited += f32(KXgetFrameStep()) / f32(rate != 0 ? rate : 60);
  }
}

void soundApplyReverb(s32 preset) {
  // Preset 0 means no change, and a preset already in force is not applied twice.
  if (preset == 0 || preset == _revH_now_parm_id || _sndReverbPresets == nullptr || s_revH == nullptr) return;
  const f32* p = _sndReverbPresets[preset];
  s_revH->coloration = p[0];
  s_revH->mix = p[1];
  s_revH->time = p[2];
  s_revH->damping = p[3];
  s_revH->preDelay = p[4];
  s_revH->crosstalk = p[5];
  _revH_now_parm_id = preset;
  sndAuxCallbackUpdateSettingsReverbHI(s_revH);
}

// ---- 3D --------------------------------------------------------------------------------

u32 soundEmitterCreate(u32 id, const f32* position, const f32* velocity, f32 minDistance, f32 maxDistance, u8 maxVolume,
                       u8 minVolume) {
  // Claims a free emitter record, fills it and hands it to the library. The result is the record's
  // 32-bit address, or 0 if the id is unknown, the pool is full or the library turns it down.
  KXsndEntry* e = entry_of(id);
  if (e == nullptr) return 0;
  KXsnd3dEmitter* em = nullptr;
  {
    // The lock covers only the claim. Once `used` is set the record belongs to this call and can
    // be filled without it.
    PcInterruptLock lock;
    for (u32 i = 0; s_emitters != nullptr && i < s_maxEmitters; ++i) {
      if (!s_emitters[i].used) {
        em = &s_emitters[i];
        em->used = 1;
        break;
      }
    }
  }
  if (em == nullptr) return 0;
  memcpy(em->position, position, sizeof em->position);
  memcpy(em->velocity, velocity, sizeof em->velocity);
  em->soundId = id;
  em->minDistance = minDistance;
  em->maxDistance = maxDistance;
  em->maxVolume = maxVolume;
  em->minVolume = minVolume;
  // The library's own emitter record lies inside ours, so the slot must not be reused while the
  // library still has it.
  SND_EMITTER* engine = &em->emitter;
  SND_FVECTOR pos{position[0], position[1], position[2]};
  SND_FVECTOR dir{velocity[0], velocity[1], velocity[2]};
  // The library takes the far distance before the near one, the reverse of this function's
  // parameters.
  sndAddEmitter(engine, &pos, &dir, maxDistance, minDistance, 0x1F, wave_id(e), maxVolume, minVolume, nullptr);
  if (sndCheckEmitter(engine) != 1) {
    em->used = 0;
    return 0;
  }
  return kx_addr32(em, KXSND_SOURCE, __LINE__);
}

// A still emitter at full volume that fades to 0 at a distance of 10000.
u32 fn_80166308(u32 id, const f32* position) {
  static const f32 kStill[3] = {0, 0, 0};
  return soundEmitterCreate(id, position, kStill, 10000.0f, 0.0f, 127, 0);
}

u32 fn_80165788(u32 id, f32 x, f32 y, f32 z) {
  const f32 position[3] = {x, y, z};
  return fn_80166308(id, position);
}

// Claims a listener that looks along -Z with +Y up. Heading and up are kept in the record because
// soundUpdateListener passes them on again with each move.
KXsndListener* soundSetListener(const f32* position) {
  KXsndListener* li = nullptr;
  {
    PcInterruptLock lock;
    for (u32 i = 0; s_listeners != nullptr && i < s_maxListeners; ++i) {
      if (!s_listeners[i].used) {
        li = &s_listeners[i];
        li->used = 1;
        break;
      }
    }
  }
  if (li == nullptr) return nullptr;
  const f32 zero[3] = {0, 0, 0};
  const f32 heading[3] = {0, 0, -1};
  const f32 up[3] = {0, 1, 0};
  memcpy(li->position, position, sizeof li->position);
  memcpy(li->velocity, zero, sizeof zero);
  memcpy(li->heading, heading, sizeof heading);
  memcpy(li->up, up, sizeof up);
  li->frontSurround = 250.0f;
  li->backSurround = 250.0f;
  li->soundSpeed = 1000.0f;
  li->volume = 127;
  SND_FVECTOR pos{position[0], position[1], position[2]};
  SND_FVECTOR dir{0, 0, 0};
  SND_FVECTOR head{0, 0, -1};
  SND_FVECTOR upv{0, 1, 0};
  if (!s3dSetListener(&li->listener, &pos, &dir, &head, &upv, 250.0f, 250.0f, 1000.0f, 0, 127, nullptr)) {
    li->used = 0;
    return nullptr;
  }
  return li;
}

u32 soundUpdateListener(KXsndListener* li, const f32* position) {
  if (li == nullptr) return 0;
  SND_FVECTOR pos{position[0], position[1], position[2]};
  // The velocity is the distance moved since the last accepted update, not a speed per second:
  // going from x = 2 to x = 5 gives 3.
  SND_FVECTOR dir{position[0] - li->position[0], position[1] - li->position[1], position[2] - li->position[2]};
  SND_FVECTOR head{li->heading[0], li->heading[1], li->heading[2]};
  SND_FVECTOR up{li->up[0], li->up[1], li->up[2]};
  // A refused update leaves the stored position alone, so the next velocity is still measured from
  // the last accepted place.
  if (!s3dUpdateListener(&li->listener, &pos, &dir, &head, &up, li->volume, nullptr)) {
    return 0;
  }
  memcpy(li->position, position, sizeof li->position);
  li->velocity[0] = dir.x;
  li->velocity[1] = dir.y;
  li->velocity[2] = dir.z;
  return 1;
}

// Goes against its name: it claims a listener at the origin and reports nothing. Each call takes
// another one from the pool.
void std108_soundIsAnyPlaying(void) {
  static const f32 kOrigin[3] = {0, 0, 0};
  soundSetListener(kOrigin);
}

// ---- Data ------------------------------------------------------------------------------

u32 fn_80165EE0(u32 entry, void* buffer, u32 size) {
  // Clears and announces the target, then loads, because the archive loader writes to wherever
  // _sndLoadTarget points at that moment.
  memset(buffer, kFillByte, size);
  _sndLoadTarget = buffer;
  _sndLoadTargetSize = size;
  return KXgameArchiveLoadEntry(kSoundArchive, entry) ? 1 : 0;
}

u32 fn_801654E0(u32 id, void* buffer, u32 size) {
  const KXsndEntry* e = entry_of(id);
  if (e == nullptr || e->waveIndex >= _sndWaveCount) return 0;
  return fn_80165EE0(kx_be32(&_sndWaveTable[e->waveIndex].data), buffer, size);
}

// Loads a whole file into `buffer` and returns 1, or logs the reason and returns 0. Once opened,
// the file is closed on each path.
u32 soundReadStreamFile(const char* path, void* buffer, u32 capacity) {
  KXDVDWork* file = KXdvdOpen(path);
  if (file == nullptr) {
    KXlogWrite(text(T.fileMissing, "sound: cannot open %s\n"), path);
    return 0;
  }
  // Disc reads work in units of 32 bytes, so 100 bytes become 128, and it is this rounded length
  // that has to fit the buffer.
  const u32 length = (KXdvdGetLength(file) + 31) & ~31u;
  u32 ok = 0;
  if (length == 0) {
    KXlogWrite(text(T.fileEmpty, "sound: %s is empty\n"), path);
  } else if (length > capacity) {
    KXlogWrite(text(T.fileTooLong, "sound: %s (%d bytes) does not fit %d\n"), path, s32(length), s32(capacity));
  } else {
    memset(buffer, kFillByte, capacity);
    if (KXdvdRead(file, buffer, s32(length), 0) < 0) {
      KXlogWrite(text(T.fileUnread, "sound: cannot read %s\n"), path);
    } else {
      ok = 1;
    }
  }
  KXdvdClose(file);
  return ok;
}

// Called by the sound library for the next piece of sample data. It returns the one shared chunk,
// so each call overwrites the piece before it.
void* soundUploadCallback(u32 offset, u32 length) {
  // A transfer still running may be reading the chunk, so the new read waits for it.
  while (ARGetDMAStatus() != 0) {
  }
  // A drive that keeps failing would hold the game here for ever: after a few tries the
  // read counts as lost and the disc error takes over.
  for (u32 attempt = 0; attempt < KXSND_UPLOAD_RETRIES; ++attempt) {
    const s32 got = pc_kxsnd_read(s_stream.file, s_stream.chunk, s32(length), s32(s_stream.base + offset));
    // Only -1 and -3 count as worth another try; any other result hands the chunk over.
    if (got != -1 && got != -3) return s_stream.chunk;
  }
  OSReport("[sound] streamed upload at 0x%X (%u bytes) failed %u times; disc error\n", s_stream.base + offset, length,
           unsigned(KXSND_UPLOAD_RETRIES));
  pc_kxdvd_read_failed("sound group upload");
  // A lost piece becomes zeros, so the samples of the previous piece are not uploaded a second
  // time.
  memset(s_stream.chunk, 0, length);
  return s_stream.chunk;
}

// Opens one sound group. With `stream` set, `path` is a file whose samples are read from `offset`
// on; otherwise it is the address of samples already in memory. An already open slot gives 0.
u32 soundPushWave(u32 slot, u32 stream, const char* path, u32 offset, u32 group, u32 idPool, u32 idProject,
                  u32 idSampleDir) {
  if (slot >= _sndArchiveCount || _sndArchiveTable == nullptr) return 0;
  KXsndArchive& row = _sndArchiveTable[slot];
  if (row.open) return 0;
  void* pool = KXresGetResource(group, idPool);
  void* project = KXresGetResource(group, idProject);
  void* sdir = KXresGetResource(group, idSampleDir);
  // The group's tables have to be loaded as resources beforehand; only the samples can be
  // streamed.
  if (pool == nullptr || project == nullptr || sdir == nullptr) return 0;
  const u16 gid = kx_be16(&row.groupId);
  BOOL ok;
  if (!stream) {
    // The samples are in memory: an upload callback left by a streamed group would read
    // them from that group's file instead.
    sndSetSampleDataUploadCallback(nullptr, 0);
    ok = sndPushGroup(project, gid, const_cast<char*>(path), sdir, pool);
  } else {
    // A file the disc lacks would stop the program in the open; the group is left out.
    if (path == nullptr || !fn_80167EF8(path)) {
      KXlogWrite(text(T.fileMissing, "sound: cannot open %s\n"), path != nullptr ? path : "");
      return 0;
    }
    const u32 chunk = ARQGetChunkSize();
    sndSetSampleDataUploadCallback(soundUploadCallback, chunk);
    s_stream.file = KXdvdOpen(path);
    if (s_stream.file == nullptr) {
      KXlogWrite(text(T.fileMissing, "sound: cannot open %s\n"), path);
      return 0;
    }
    s_stream.base = offset;
    s_stream.chunkHandle = KXmemAlloc(chunk, 32);
    s_stream.chunk = s_stream.chunkHandle != 0 ? static_cast<u8*>(KXmemLock(s_stream.chunkHandle)) : nullptr;
    // The push drives soundUploadCallback, so the file, base and chunk are all set by now. They
    // are released right after it, which relies on the uploads being done when sndPushGroup
    // returns.
    ok = s_stream.chunk != nullptr ? sndPushGroup(project, gid, nullptr, sdir, pool) : FALSE;
    if (s_stream.chunkHandle != 0) {
      fn_800E24B0(s_stream.chunkHandle);
      KXmemFree(s_stream.chunkHandle);
    }
    // Saved first, because clearing the state drops the pointer that still has to be closed.
    KXDVDWork* file = s_stream.file;
    s_stream = Stream{};
    KXdvdClose(file);
  }
  if (!ok) return 0;
  // Set on success only, so a failed group can be tried again.
  row.open = 1;
  return 1;
}

// A sound group whose samples stay in their file on the disc: they are read as the engine
// takes them, from `offset` on.
u32 KXsndOpenWaveDVD(u32 slot, const char* path, u32 offset, u32 group, u32 idPool, u32 idProject, u32 idSampleDir) {
  return soundPushWave(slot, 1, path, offset, group, idPool, idProject, idSampleDir);
}

void soundOpenWaveArchive(u32 index) {
  if (index >= _sndArchiveCount || _sndArchiveTable == nullptr) {
    KXlogWrite(text(T.archiveIndex, "sound: wave archive %d of %d\n"), s32(index), s32(_sndArchiveCount));
    return;
  }
  // The row stays in disc order, so each word goes through kx_be32 on its way out.
  const KXsndArchive& row = _sndArchiveTable[index];
  const char* path = kx_ptr<const char>(kx_be32(&row.path));
  if (!KXsndOpenWaveDVD(index, path, 0, kx_be32(&row.resGroup), kx_be32(&row.idPool), kx_be32(&row.idProject),
                        kx_be32(&row.idSampleDir))) {
    KXlogWrite(text(T.archiveOpen, "sound: cannot open wave archive %s\n"), path != nullptr ? path : "");
  }
}

// Forgets the pools and the stream without freeing anything or stopping the library. soundInit has
// to run again before sounds can be attached.
void pc_kxsnd_reset(void) {
  _sndWork = nullptr;
  _maxSndWork = 0;
  s_stack = nullptr;
  s_listeners = nullptr;
  s_emitters = nullptr;
  s_revH = nullptr;
  s_maxStack = s_maxListeners = s_maxEmitters = 0;
  _revH_now_parm_id = -1;
  lbl_8047B0AC = 0;
  lbl_8047B0A8 = 0;
  s_stream = Stream{};
}

// Tests: installs the streamed-upload state directly.
void pc_kxsnd_set_stream(KXDVDWork* file, u32 base, void* chunk) {
  s_stream.file = file;
  s_stream.base = base;
  s_stream.chunk = static_cast<u8*>(chunk);
}

}  // extern "C"

// Read by the code, placed by no declaration: it stays zero, and the build's report names it.
VASK_DATA_NOT_PLACED(
    _sndReverbPresets,
    "rows of six floats indexed by a song's one-byte preset: step 2 failed: the preset step that reads them has no console address; step 3 failed: a song's start and resume reach it from the bound fanfare native and the playing natives through steps whose calls come in no order what is known of the console's game gives and a compiler may fold the step into either; step 4 failed: their count is not given");
