// The sound split. The link wraps the game's calls of the sound interface (--wrap): each
// __wrap_ function runs the game instance's function (__real_) and mirrors the call into
// the audible copy (aud_) with the copy's own ids.
#include "pc_sound_split.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "kaisyn/aud.h"
#include "kaisyn/kaisyn.h"
#include "kaisyn/pc.h"
#include "kaisyn/split.h"
#include "pc_audio.h"
#include "pc_lowmem.h"
#include "pc_platform.h"
#include "pc_vi.h"
#include "pelorin/os_interrupt.h"

namespace {

// Apart from the init, hook and upload-callback calls, the wrapped calls go through run_game,
// which runs the game instance first and then tells whether to repeat the call on the audible
// copy. Ids, reverbs, emitters and listeners are translated to the copy's own on the way. Opening
// prepares the copy's output, the game's sndInit makes the copy active, and a later retrace starts
// its mixer, renders the blocks due and retires finished id pairs. While the copy is heard, a
// voice gain silences the game instance's mirrored voices; that gain is lifted when the music
// follows the speed or the copy fails.
constexpr u32 kNone = 0xFFFFFFFFu;
// Indexed by s_fx, which says what becomes of effects. 0 lets the copy's effect play out after the
// game's has ended, 1 ends it then, and 2 starts none in the copy and leaves the game instance's
// effects audible.
const char* const kFxNames[] = {"ring", "cut", "fast"};

// Pairs the id the game holds with the copy's id for the same sound. aud is kNone when the copy
// could not start it, so it is checked before use.
struct IdPair {
  u32 game;
  u32 aud;
  int used;
};
struct Copy {
  void* game;
  void* copy;
};
struct ReverbCopy {
  SND_AUX_REVERBHI* game;
  SND_AUX_REVERBHI* copy;
};
// One piece of sample data read during the game instance's group push and kept for the copy's
// push. The list owns data until free_chunks.
struct Chunk {
  u32 offset;
  u32 length;
  void* data;
};
struct SplitPcConfig {
  u32 mixRate;
  u32 channels;
};

// s_wanted means the copy's output is open, s_active that calls are mirrored, and s_started that
// its mixer runs. s_failed keeps the voice gain off after a failure, s_muted means the game
// instance is heard instead, and s_depth counts nested engine calls.
int s_wanted = 0, s_active = 0, s_started = 0, s_failed = 0, s_muted = 0, s_fx = 0, s_depth = 0;
int s_music_follows = 0;
SplitPcConfig s_cfg{32000, 2};
int s_master = 100;
// Same scheme as the block count in pc_audio.cpp: blocks due are s_base plus those for the
// retraces since s_from at divisor s_div, and s_blocks is how many have been rendered.
u32 s_div = 100, s_from = 0;
u64 s_base = 0, s_blocks = 0;
IdPair s_fx_map[256];
IdPair s_seq_map[64];
Copy s_emitters[64];
Copy s_listeners[16];
ReverbCopy s_reverbs[4];
ARAMUploadCallback s_game_upload = nullptr;
Chunk* s_chunks = nullptr;
u32 s_nchunks = 0, s_capchunks = 0;
bool s_map_full_said = false, s_unrecorded_said = false;
// -1 until split_log has read the environment once.
int s_log = -1;

void* aud_alloc(size_t n) { return pc_lowmem_alloc(n); }
void aud_free(void* p) { pc_lowmem_free(p); }
SND_HOOKS s_aud_hooks{aud_alloc, aud_free};

// The copy's notes: only a push that fails is worth a line.
void aud_note_push(u16 gid, int ok, int, int) {
  if (!ok) fprintf(stderr, "[sound_split] the audible copy could not push group %u\n", gid);
}
const SND_NOTES kAudNotes = {
    .push = aud_note_push,
    .outputMode = nullptr,
    .reverb = nullptr,
    .fxStart = nullptr,
    .volume = nullptr,
    .fxFail = nullptr,
};

bool split_log() {
  if (s_log < 0) {
    const char* v = getenv("VASK_SOUND_SPLIT_LOG");
    s_log = v != nullptr && *v != '\0';
  }
  return s_log != 0;
}
void log_prefix() { printf("[sound_split] r%u ", pc_vi_retrace_count()); }

template <size_t N>
void map_store(IdPair (&map)[N], u32 game, u32 aud) {
  // An id already in the map is looked for first, so a game id that comes back replaces its old
  // partner and never has two entries.
  for (IdPair& p : map) {
    if (p.used && p.game == game) {
      p.aud = aud;
      return;
    }
  }
  for (IdPair& p : map) {
    if (!p.used) {
      p = IdPair{game, aud, 1};
      return;
    }
  }
  if (!s_map_full_said) {
    s_map_full_said = true;
    printf("[sound_split] id map full (%d): the oldest pairing is dropped\n", static_cast<int>(N));
  }
  // With no free slot, the entry at game % N gives way: in the 256-entry map, game id 300
  // overwrites slot 44.
  map[game % N] = IdPair{game, aud, 1};
}
template <size_t N>
IdPair* map_find(IdPair (&map)[N], u32 game) {
  for (IdPair& p : map) {
    if (p.used && p.game == game) return &p;
  }
  return nullptr;
}
void clear_maps() {
  memset(s_fx_map, 0, sizeof s_fx_map);
  memset(s_seq_map, 0, sizeof s_seq_map);
}

// Frees the sample data but keeps the array and its capacity for the next push.
void free_chunks() {
  for (u32 i = 0; i < s_nchunks; ++i) pc_lowmem_free(s_chunks[i].data);
  s_nchunks = 0;
}

// Passes the game's read through unchanged and keeps a copy of the bytes. If memory runs out the
// game still gets its data; the chunk is just not recorded, and replaying_upload then falls back
// to reading it again.
void* recording_upload(u32 offset, u32 length) {
  void* data = s_game_upload != nullptr ? s_game_upload(offset, length) : nullptr;
  if (data == nullptr || length == 0) return data;
  if (s_nchunks == s_capchunks) {
    // Capacity goes 64, 128, 256 and so on. The entries move with their data pointers, so only the
    // old array is freed.
    const u32 cap = s_capchunks == 0 ? 64 : s_capchunks * 2;
    auto* grown = static_cast<Chunk*>(pc_lowmem_alloc(sizeof(Chunk) * cap));
    if (grown == nullptr) return data;
    if (s_chunks != nullptr) {
      memcpy(grown, s_chunks, sizeof(Chunk) * s_nchunks);
      pc_lowmem_free(s_chunks);
    }
    s_chunks = grown;
    s_capchunks = cap;
  }
  void* copy = pc_lowmem_alloc(length);
  if (copy == nullptr) return data;
  // Copied at once, so the recording does not depend on how long the callback's buffer keeps its
  // contents.
  memcpy(copy, data, length);
  s_chunks[s_nchunks++] = Chunk{offset, length, copy};
  return data;
}

// Serves the copy's read from the recording, so the disc is not read a second time. Offset and
// length must both match; a request that splits the data differently goes to the game's callback.
void* replaying_upload(u32 offset, u32 length) {
  for (u32 i = 0; i < s_nchunks; ++i) {
    if (s_chunks[i].offset == offset && s_chunks[i].length == length) return s_chunks[i].data;
  }
  if (!s_unrecorded_said) {
    s_unrecorded_said = true;
    printf(
        "[sound_split] the audible copy asked for a sample chunk the game instance did not read (offset 0x%X, "
        "%u bytes): read from the disc\n",
        offset, length);
  }
  return s_game_upload != nullptr ? s_game_upload(offset, length) : nullptr;
}

void remove_voice_gain() { sndPCSetVoiceGain(nullptr); }
// A null gain makes the game instance fully audible again, which is needed when the copy is muted
// or has failed, as otherwise neither would be heard.
void apply_voice_gain() { sndPCSetVoiceGain((s_muted || s_failed) ? nullptr : game_voice_gain); }

// Whether a call that just ran in the game instance goes on to the copy.
template <typename F>
bool run_game(F&& game) {
  // A wrapped call made from inside another one only runs. The outer call is the one mirrored, and
  // repeating the inner one too would act on the copy twice.
  if (!s_active || s_depth > 0) {
    ++s_depth;
    game();
    --s_depth;
    return false;
  }
  s_depth = 1;
  game();
  s_depth = 0;
  // Calls that arise while the game thread renders the game instance's mix are left out as well.
  return pc_audio_rendering == 0;
}

// Copies the settings field by field, so anything else the copy's engine keeps in its own record
// is left alone.
void copy_reverb_settings(SND_AUX_REVERBHI* to, const SND_AUX_REVERBHI* from) {
  to->tempDisableFX = from->tempDisableFX;
  to->coloration = from->coloration;
  to->mix = from->mix;
  to->time = from->time;
  to->damping = from->damping;
  to->preDelay = from->preDelay;
  to->crosstalk = from->crosstalk;
}
SND_AUX_REVERBHI* reverb_copy(const void* game) {
  for (ReverbCopy& r : s_reverbs) {
    if (r.game == game && r.copy != nullptr) return r.copy;
  }
  return nullptr;
}

// Returns kNone both for kNone itself and for an id with no partner. Callers that must tell these
// apart also look at the game's id.
u32 map_seq(u32 game) {
  if (game == kNone) return kNone;
  const IdPair* p = map_find(s_seq_map, game);
  return p != nullptr ? p->aud : kNone;
}

}  // namespace

extern "C" {

// Silences what the copy plays in the game instance's place. Stream voices keep full gain, and so
// do effects in mode 2, which the copy does not start; music, and effects in modes 0 and 1, get 0.
float game_voice_gain(uint32_t voice) {
  const int c = pc_kaisyn_voice_class(voice);
  if (c == 2) return 1.0f;
  if (c == 1 && s_fx == 2) return 1.0f;
  return 0.0f;
}

int pc_sound_split_active(void) { return s_active; }

void pc_sound_split_reset(void) {
  free_chunks();
  s_wanted = s_active = s_started = s_failed = s_muted = s_fx = s_depth = s_music_follows = 0;
  s_master = 100;
  s_div = 100;
  s_from = 0;
  s_base = s_blocks = 0;
  clear_maps();
  s_game_upload = nullptr;
  remove_voice_gain();
}

int pc_sound_split_open(void) {
  const char* reason = nullptr;
  bool on = false;
  const char* forced = getenv("VASK_SOUND_SPLIT");
  // The override wins over the kind of run: "0" turns the split off, any other non-empty text
  // turns it on, and an empty value counts as unset.
  if (forced != nullptr && *forced != '\0') {
    reason = "VASK_SOUND_SPLIT (a test override)";
    on = strcmp(forced, "0") != 0;
  } else if (pc_platform_automated_run()) {
    reason = "an automated run: only with VASK_TEST_SPEED above 100 or VASK_TEST_FF";
    const char* speed = getenv("VASK_TEST_SPEED");
    const char* ff = getenv("VASK_TEST_FF");
    // VASK_TEST_SPEED of 150 turns it on and 100 does not. VASK_TEST_FF counts as soon as it
    // exists, whatever its value.
    on = (speed != nullptr && strtol(speed, nullptr, 10) > 100) || ff != nullptr;
  } else {
    reason = "live play: the normal path (Settings \xE2\x80\xBA Enhancements \xE2\x80\xBA Speed)";
    on = true;
  }
  if (!on) {
    printf("[sound_split] off (%s)\n", reason);
    return 0;
  }
  const char* fx = getenv("VASK_SOUND_SPLIT_FX");
  // Unset or unknown text falls back to 0, "ring".
  s_fx = fx == nullptr ? 0 : strcmp(fx, "cut") == 0 ? 1 : strcmp(fx, "fast") == 0 ? 2 : 0;
  if (!pc_vi_virtual_clock()) {
    fprintf(stderr,
            "[sound_split] needs the replay clock (the portable layout or a replay): off; \"Music when faster: "
            "Normal tempo\" then lets the game's waits on sounds linger at speed\n");
    return 0;
  }
  // The copy decodes the game's own buffers: it knows their sizes as the game instance does.
  aud_sndPCRegisterHardware();
  (void)aud_sndPCAddBlockSizeLookup(salPCBlockSize);
  aud_sndSetNotes(&kAudNotes);
  (void)aud_sndPCSetSynchronization(pc_os_audio_enter, pc_os_audio_leave);
  aud_sndPCSetHostAllocator(pc_lowmem_alloc, pc_lowmem_free);
  const SND_PC_CONFIG wanted{32000, 2};
  SND_PC_CONFIG got{};
  if (!aud_sndPCOpenAudio(&wanted, &got)) {
    fprintf(stderr, "[sound_split] the audible copy cannot open an output: off\n");
    return 0;
  }
  // Keeps the rate the output was granted, since the count of blocks due depends on it.
  s_cfg = SplitPcConfig{got.mixRate, got.channels};
  sndPCSetVoiceGain(game_voice_gain);
  s_wanted = 1;
  printf(
      "[sound_split] on (%s): the game instance keeps the 1x schedule, the audible copy plays the music at normal "
      "tempo; sound effects: %s\n",
      reason, kFxNames[s_fx]);
  return 1;
}

void pc_sound_split_set_speed(uint32_t game_percent, int music_follows) {
  aud_sndPCSetPlaybackSpeed(music_follows ? static_cast<float>(game_percent) / 100.0f : 1.0f);
  // At 200 with the music at normal tempo, each retrace yields half as many blocks, so faster
  // retraces do not speed the copy up.
  const u32 div = (!music_follows && game_percent > 100) ? game_percent : 100;
  if (div != s_div) {
    if (s_started) {
      // The blocks rendered so far become the new base before the divisor changes, so past
      // retraces are not counted again at the new rate. Before the mixer starts there is nothing
      // to carry over, as the start sets these values itself.
      s_base = s_blocks;
      s_from = pc_vi_retrace_count();
    }
    s_div = div;
  }
  if ((music_follows != 0) != (s_music_follows != 0)) {
    s_music_follows = music_follows != 0;
    // Swaps which instance is heard. The muted copy still gets its blocks and mirrored calls, so
    // it is in step when it becomes audible again.
    s_muted = s_music_follows;
    aud_sndPCSetMasterGain(s_muted ? 0.0f : static_cast<float>(s_master) / 100.0f);
    apply_voice_gain();
    printf("[sound_split] heard now: %s\n", s_muted ? "the game instance, at the game's speed (Faster too)"
                                                    : "the audible copy at normal tempo (Normal tempo)");
  }
}

void pc_sound_split_set_volumes(int master, float (*scale)(int is_effect)) {
  if (!s_wanted) return;
  // Remembered even while the copy is muted, so that unmuting restores the latest volume.
  s_master = master;
  aud_sndPCSetMasterGain(s_muted ? 0.0f : static_cast<float>(master) / 100.0f);
  aud_VaskHook_SoundVolumeScale = scale;
}

void pc_sound_split_retrace(void) {
  if (!s_wanted) return;
  if (!s_started) {
    // The output waits for the game's sndInit to have set up the copy. Until then each retrace
    // returns here, and it also does so after a failed start, which clears s_active.
    if (!s_active || !aud_sndIsInstalled()) return;
    aud_sndPCSetManualRender(true);
    s_blocks = s_base = 0;
    s_from = pc_vi_retrace_count();
    if (!aud_sndPCStartAudio()) {
      fprintf(stderr, "[sound_split] the audible copy cannot start its output: off\n");
      s_active = 0;
      // Keeps a later speed change from putting the voice gain back, which would silence the game
      // instance with no copy to replace it.
      s_failed = 1;
      remove_voice_gain();
      return;
    }
    s_started = 1;
    printf("[sound_split] the audible copy's mixer started at retrace %u\n", s_from);
  }
  const u64 due = pc_audio_due_blocks(s_base, pc_vi_retrace_count() - s_from, s_cfg.mixRate, s_div);
  if (due > s_blocks) {
    (void)aud_sndPCRenderManual(static_cast<u32>(due - s_blocks));
    s_blocks = due;
  }
  for (IdPair& p : s_fx_map) {
    // The game's voice has ended. In mode 1 the copy's effect is ended too; in mode 0 only the
    // pair is forgotten and the copy plays on.
    if (!p.used || sndFXCheck(p.game) != kNone) continue;
    if (s_fx == 1 && p.aud != kNone) {
      (void)aud_sndFXCtrl(p.aud, 7, 0);
      (void)aud_sndFXKeyOff(p.aud);
    }
    p.used = 0;
  }
  for (IdPair& p : s_seq_map) {
    // A song's pair stays until both instances have finished. The game's song can end first at
    // higher speed, and the game's id must still reach the copy's song for a stop or a volume
    // change.
    if (!p.used || sndSeqGetValid(p.game) || aud_sndSeqGetValid(p.aud)) continue;
    if (split_log()) {
      log_prefix();
      printf("song 0x%X ended in both (copy 0x%X)\n", p.game, p.aud);
    }
    p.used = 0;
  }
}

void pc_sound_split_stop(void) {
  if (s_wanted) aud_sndPCStopAudio();
  s_started = s_active = s_wanted = 0;
}

// ---- The wrapped calls ------------------------------------------------------------------

s32 __wrap_sndInit(u8 voices, u8 music, u8 sfx, u8 studios, u32 flags, u32 aramSize) {
  const bool nested = s_depth > 0;
  ++s_depth;
  const s32 r = __real_sndInit(voices, music, sfx, studios, flags, aramSize);
  --s_depth;
  // The copy is set up only for an outer call that succeeded in the game instance, where 0 means
  // success.
  if (!s_wanted || nested || r != 0) return r;
  if (aud_sndInit(voices, music, sfx, studios, flags, aramSize) != 0) {
    printf("[sound_split] the audible copy's sndInit failed: off\n");
    s_failed = 1;
    s_active = 0;
    remove_voice_gain();
  } else {
    s_active = 1;
    printf("[sound_split] the audible copy is set up (%u voices)\n", voices);
  }
  return r;
}

void __wrap_sndQuit(void) {
  if (run_game([] { __real_sndQuit(); })) {
    aud_sndQuit();
    // s_wanted stays set, so a later sndInit can set the copy up again.
    s_active = 0;
    s_started = 0;
    clear_maps();
  }
}

void __wrap_sndSetHooks(SND_HOOKS* hooks) {
  ++s_depth;
  __real_sndSetHooks(hooks);
  --s_depth;
  // The copy gets the port's allocator hooks here, not the ones the game passed.
  if (s_wanted) aud_sndSetHooks(&s_aud_hooks);
}

void __wrap_sndSetSampleDataUploadCallback(ARAMUploadCallback callback, u32 chunkSize) {
  if (!s_wanted) {
    __real_sndSetSampleDataUploadCallback(callback, chunkSize);
    return;
  }
  // Set before the registration, because recording_upload calls the game's callback through it.
  s_game_upload = callback;
  ++s_depth;
  __real_sndSetSampleDataUploadCallback(callback != nullptr ? recording_upload : nullptr, chunkSize);
  --s_depth;
  if (s_active) aud_sndSetSampleDataUploadCallback(callback != nullptr ? replaying_upload : nullptr, chunkSize);
}

BOOL __wrap_sndPushGroup(void* project, SND_GROUPID gid, void* samples, void* sdir, void* pool) {
  BOOL ok = 0;
  // The order matters: the game's push fills the chunk list through recording_upload, and the
  // copy's push reads from it. ok is tested after run_game, so it holds the real result.
  if (run_game([&] { ok = __real_sndPushGroup(project, gid, samples, sdir, pool); }) && ok) {
    // The copy's own decode note reports a failure.
    (void)aud_sndPushGroup(project, gid, samples, sdir, pool);
  }
  // Runs on success and failure alike, so recorded samples do not outlive the push that read them.
  free_chunks();
  return ok;
}

void __wrap_sndSetAuxProcessingCallbacks(u8 studio, SND_AUX_CALLBACK auxA, void* userA, u8 midiA, SND_SEQID seqA,
                                         SND_AUX_CALLBACK auxB, void* userB, u8 midiB, SND_SEQID seqB) {
  if (!run_game(
          [&] { __real_sndSetAuxProcessingCallbacks(studio, auxA, userA, midiA, seqA, auxB, userB, midiB, seqB); }))
    return;
  SND_AUX_CALLBACK cbA = nullptr, cbB = nullptr;
  void* uA = nullptr;
  void* uB = nullptr;
  // A reverb is known only if its prepare call was mirrored first. Any other callback becomes null
  // in the copy, because it would be working on the game's own data.
  SND_AUX_REVERBHI* rA = auxA == sndAuxCallbackReverbHI ? reverb_copy(userA) : nullptr;
  SND_AUX_REVERBHI* rB = auxB == sndAuxCallbackReverbHI ? reverb_copy(userB) : nullptr;
  if (rA != nullptr) {
    cbA = aud_sndAuxCallbackReverbHI;
    uA = rA;
  } else if (auxA != nullptr) {
    printf("[sound_split] aux A callback %p not known: off in the audible copy\n", reinterpret_cast<void*>(auxA));
  }
  if (rB != nullptr) {
    cbB = aud_sndAuxCallbackReverbHI;
    uB = rB;
  } else if (auxB != nullptr) {
    printf("[sound_split] aux B callback %p not known: off in the audible copy\n", reinterpret_cast<void*>(auxB));
  }
  aud_sndSetAuxProcessingCallbacks(studio, cbA, uA, midiA, map_seq(seqA), cbB, uB, midiB, map_seq(seqB));
}

BOOL __wrap_sndAuxCallbackPrepareReverbHI(SND_AUX_REVERBHI* rev) {
  BOOL r = 0;
  if (!run_game([&] { r = __real_sndAuxCallbackPrepareReverbHI(rev); })) return r;
  SND_AUX_REVERBHI* copy = reverb_copy(rev);
  if (copy == nullptr) {
    // Takes a free one of the four slots. A reverb prepared again at the same address was already
    // found by reverb_copy and keeps its slot.
    for (ReverbCopy& slot : s_reverbs) {
      if (slot.copy != nullptr) continue;
      slot.copy = static_cast<SND_AUX_REVERBHI*>(pc_lowmem_alloc(sizeof(SND_AUX_REVERBHI)));
      if (slot.copy == nullptr) break;
      slot.game = rev;
      copy = slot.copy;
      break;
    }
  }
  // Without a slot or memory the game still gets its own result, and the copy goes without this
  // reverb.
  if (copy == nullptr) return r;
  copy_reverb_settings(copy, rev);
  (void)aud_sndAuxCallbackPrepareReverbHI(copy);
  return r;
}

BOOL __wrap_sndAuxCallbackUpdateSettingsReverbHI(SND_AUX_REVERBHI* rev) {
  BOOL r = 0;
  if (!run_game([&] { r = __real_sndAuxCallbackUpdateSettingsReverbHI(rev); })) return r;
  if (SND_AUX_REVERBHI* copy = reverb_copy(rev)) {
    copy_reverb_settings(copy, rev);
    (void)aud_sndAuxCallbackUpdateSettingsReverbHI(copy);
  }
  return r;
}

void __wrap_sndOutputMode(u32 mode) {
  if (run_game([&] { __real_sndOutputMode(mode); })) aud_sndOutputMode(mode);
}

void __wrap_sndMasterVolume(u8 volume, u16 time, u8 music, u8 fx) {
  const bool mirror = run_game([&] { __real_sndMasterVolume(volume, time, music, fx); });
  if (mirror) aud_sndMasterVolume(volume, time, music, fx);
  if (split_log()) {
    log_prefix();
    printf("master volume %u time %u music %u fx %u%s\n", volume, time, music, fx, mirror ? "" : " (game only)");
  }
}

void __wrap_sndVolume(u8 volume, u16 time, u8 group) {
  const bool mirror = run_game([&] { __real_sndVolume(volume, time, group); });
  if (mirror) aud_sndVolume(volume, time, group);
  if (split_log()) {
    log_prefix();
    printf("group volume %u time %u group %u%s\n", volume, time, group, mirror ? "" : " (game only)");
  }
}

SND_VOICEID __wrap_sndFXStartEx(SND_FXID fid, u8 vol, u8 pan, u8 studio) {
  SND_VOICEID vid = kNone;
  // The right-hand tests run after the game's call, so vid is already set. A start the game
  // instance refused is not tried in the copy.
  if (run_game([&] { vid = __real_sndFXStartEx(fid, vol, pan, studio); }) && s_fx != 2 && vid != kNone) {
    map_store(s_fx_map, vid, aud_sndFXStartEx(fid, vol, pan, studio));
  }
  return vid;
}

BOOL __wrap_sndFXCtrl(SND_VOICEID vid, u8 ctrl, u8 value) {
  BOOL r = 0;
  if (run_game([&] { r = __real_sndFXCtrl(vid, ctrl, value); })) {
    const IdPair* p = map_find(s_fx_map, vid);
    // The game is given its own instance's result; the copy's is dropped.
    if (p != nullptr && p->aud != kNone) (void)aud_sndFXCtrl(p->aud, ctrl, value);
  }
  return r;
}

BOOL __wrap_sndFXKeyOff(SND_VOICEID vid) {
  BOOL r = 0;
  if (run_game([&] { r = __real_sndFXKeyOff(vid); })) {
    const IdPair* p = map_find(s_fx_map, vid);
    if (p != nullptr && p->aud != kNone) (void)aud_sndFXKeyOff(p->aud);
  }
  return r;
}

SND_SEQID __wrap_sndSeqPlayEx(SND_GROUPID group, SND_SONGID song, void* arr, SND_PLAYPARA* para, u8 studio) {
  SND_SEQID id = kNone;
  if (run_game([&] { id = __real_sndSeqPlayEx(group, song, arr, para, studio); }) && id != kNone) {
    const SND_SEQID copy = aud_sndSeqPlayEx(group, song, arr, para, studio);
    map_store(s_seq_map, id, copy);
    if (split_log()) {
      log_prefix();
      printf("song play group %u song %u -> game 0x%X, copy 0x%X\n", group, song, id, copy);
    }
  }
  return id;
}

void __wrap_sndSeqStop(SND_SEQID seq) {
  if (!run_game([&] { __real_sndSeqStop(seq); })) return;
  const u32 copy = map_seq(seq);
  if (split_log()) {
    log_prefix();
    printf("song stop game 0x%X -> copy %s0x%X\n", seq, copy == kNone && seq != kNone ? "NONE " : "", copy);
  }
  // An id with no partner must not reach the copy as kNone, so kNone is passed on only when the
  // game itself gave it.
  if (copy != kNone || seq == kNone) aud_sndSeqStop(copy);
}

void __wrap_sndSeqContinue(SND_SEQID seq) {
  if (!run_game([&] { __real_sndSeqContinue(seq); })) return;
  const u32 copy = map_seq(seq);
  if (split_log()) {
    log_prefix();
    printf("song continue game 0x%X -> copy %s0x%X\n", seq, copy == kNone && seq != kNone ? "NONE " : "", copy);
  }
  if (copy != kNone || seq == kNone) aud_sndSeqContinue(copy);
}

void __wrap_sndSeqVolume(u8 volume, u16 time, SND_SEQID seq, u8 mode) {
  if (!run_game([&] { __real_sndSeqVolume(volume, time, seq, mode); })) return;
  const u32 copy = map_seq(seq);
  if (split_log()) {
    log_prefix();
    printf("song volume %u time %u mode %u game 0x%X -> copy %s0x%X\n", volume, time, mode, seq,
           copy == kNone && seq != kNone ? "NONE " : "", copy);
  }
  if (copy != kNone || seq == kNone) aud_sndSeqVolume(volume, time, copy, mode);
}

SND_VOICEID __wrap_sndAddEmitter(SND_EMITTER* em, SND_FVECTOR* pos, SND_FVECTOR* dir, f32 maxDis, f32 comp, u32 flags,
                                 SND_FXID fxid, u8 maxVol, u8 minVol, void* room) {
  SND_VOICEID r = kNone;
  if (!run_game([&] { r = __real_sndAddEmitter(em, pos, dir, maxDis, comp, flags, fxid, maxVol, minVol, room); }))
    return r;
  // An emitter tied to a room is not mirrored, since the room belongs to the game instance.
  if (s_fx == 2 || em == nullptr || room != nullptr) return r;
  for (Copy& c : s_emitters) {
    // Skips slots whose copy is still active, and reuses a finished one without allocating again.
    // If all 64 are active, the new emitter is not mirrored.
    if (c.copy != nullptr && aud_sndCheckEmitter(static_cast<SND_EMITTER*>(c.copy))) continue;
    if (c.copy == nullptr) c.copy = pc_lowmem_alloc(sizeof(SND_EMITTER));
    if (c.copy == nullptr) return r;
    memset(c.copy, 0, sizeof(SND_EMITTER));
    c.game = em;
    (void)aud_sndAddEmitter(static_cast<SND_EMITTER*>(c.copy), pos, dir, maxDis, comp, flags, fxid, maxVol, minVol,
                            nullptr);
    break;
  }
  return r;
}

BOOL __wrap_s3dSetListener(SND_LISTENER* li, SND_FVECTOR* pos, SND_FVECTOR* dir, SND_FVECTOR* heading, SND_FVECTOR* up,
                           f32 frontSur, f32 backSur, f32 soundSpeed, u32 flags, u8 vol, void* room) {
  BOOL r = 0;
  if (!run_game([&] {
        r = __real_s3dSetListener(li, pos, dir, heading, up, frontSur, backSur, soundSpeed, flags, vol, room);
      }))
    return r;
  if (room != nullptr || li == nullptr) return r;
  Copy* slot = nullptr;
  // A listener set again must find its old slot before a free one is taken, or the copy would hold
  // two listeners for one of the game's.
  for (Copy& c : s_listeners) {
    if (c.game == li && c.copy != nullptr) slot = &c;
  }
  for (Copy& c : s_listeners) {
    if (slot == nullptr && c.copy == nullptr) {
      c.copy = pc_lowmem_alloc(sizeof(SND_LISTENER));
      if (c.copy == nullptr) return r;
      c.game = li;
      slot = &c;
    }
  }
  if (slot != nullptr)
    (void)aud_s3dSetListener(static_cast<SND_LISTENER*>(slot->copy), pos, dir, heading, up, frontSur, backSur,
                             soundSpeed, flags, vol, nullptr);
  return r;
}

BOOL __wrap_s3dUpdateListener(SND_LISTENER* li, SND_FVECTOR* pos, SND_FVECTOR* dir, SND_FVECTOR* heading,
                              SND_FVECTOR* up, u8 vol, void* room) {
  BOOL r = 0;
  if (!run_game([&] { r = __real_s3dUpdateListener(li, pos, dir, heading, up, vol, room); })) return r;
  if (room != nullptr) return r;
  for (Copy& c : s_listeners) {
    // Only a listener already mirrored by s3dSetListener is updated; an unknown one is skipped.
    if (c.game == li && c.copy != nullptr) {
      (void)aud_s3dUpdateListener(static_cast<SND_LISTENER*>(c.copy), pos, dir, heading, up, vol, nullptr);
      break;
    }
  }
  return r;
}

}  // extern "C"
