// Audio start-up, volumes, play speed and the replay clock's mix.
#include "pc_audio.h"

#include <stdio.h>

#include <algorithm>
#include <atomic>

#include "kaisyn/kaisyn.h"
#include "kaisyn/pc.h"
#include "pc_lowmem.h"
#include "pc_platform.h"
#include "pc_settings.h"
#include "pc_smooth.h"
#include "pc_sound_split.h"
#include "pc_vi.h"
#include "pelorin/os_interrupt.h"

namespace {

// Opens the mixer's output with the port's synchronization and allocator, then waits: the retrace
// hook starts it on the first retrace that finds the sound engine installed. Under the replay
// clock the same hook also renders the mix, by comparing the blocks due since a stored retrace
// with those already rendered. A speed change alters either that schedule's divisor or the
// playback speed, and the volumes go to the split as well when it is on. The flags s_open,
// s_started and s_split gate these steps, and pc_audio_stop clears them.
std::atomic<int> s_open{0};
std::atomic<int> s_started{0};
std::atomic<int> s_split{0};
SND_PC_CONFIG s_config{32000, 2};
bool s_have_config = false;
float s_music = 1.0f;
float s_effects = 1.0f;
std::atomic<uint32_t> s_block_div{100};
std::atomic<uint64_t> s_block_base{0};
std::atomic<uint32_t> s_manual_from{0};
std::atomic<uint64_t> s_manual_blocks{0};

int clamp_percent(int v) { return std::clamp(v, 0, 100); }

// Restarts the count from the blocks already rendered, so a new divisor covers only later
// retraces. Without it, going from 100 to 200 after 600 retraces would drop the due count from
// 2003 to 1001, and nothing would be rendered until it caught up.
void rebase(uint32_t divisor) {
  if (s_block_div.load() == divisor) return;
  s_block_base.store(s_manual_blocks.load());
  s_manual_from.store(pc_vi_retrace_count());
  s_block_div.store(divisor);
}

}  // namespace

extern "C" {

// The split's run_game reads this: sound calls made while the game instance renders are not
// mirrored.
int pc_audio_rendering = 0;

uint64_t pc_audio_due_blocks(uint64_t base, uint64_t retraces, uint32_t mix_rate, uint32_t divisor) {
  // The console's mix ran a little fast (32,028 Hz for 32,000) against 59.94 retraces.
  const uint64_t rate = mix_rate == 32000 ? 32028 : mix_rate;
  // Blocks are 1/200 s, rounded up to whole frames: 160 at 32000 Hz. After 60 retraces at divisor
  // 100 that gives 60 * 32028 * 100100 / (100 * 160 * 60000) = 200.375, so 200 blocks. Counting
  // from the base each time keeps the dropped fraction from adding up.
  const uint64_t frames = (static_cast<uint64_t>(mix_rate) + 199) / 200;
  if (divisor == 0 || frames == 0) return base;
  return base + retraces * rate * 100100 / (static_cast<uint64_t>(divisor) * frames * 60000);
}

float sound_volume_scale(int is_effect) { return is_effect ? s_effects : s_music; }

void pc_audio_set_volumes(int master, int music, int effects) {
  // settings.ini is hand-editable: a gain above 1 would clip, a negative one invert.
  master = clamp_percent(master);
  music = clamp_percent(music);
  effects = clamp_percent(effects);
  sndPCSetMasterGain(static_cast<float>(master) / 100.0f);
  s_music = static_cast<float>(music) / 100.0f;
  s_effects = static_cast<float>(effects) / 100.0f;
  // With both at 100 the hook is null, so no scaling function is installed at all.
  float (*scale)(int) = (music == 100 && effects == 100) ? nullptr : sound_volume_scale;
  VaskHook_SoundVolumeScale = scale;
  if (s_split.load()) pc_sound_split_set_volumes(master, scale);
}

void pc_audio_set_speed(uint32_t game_percent, int music_follows) {
  uint32_t divisor = 100;
  float speed = 1.0f;
  if (s_split.load()) {
    pc_sound_split_set_speed(game_percent, music_follows);
    if (game_percent >= 100) speed = static_cast<float>(game_percent) / 100.0f;
  } else {
    // At 150 without music_follows, 150 retraces yield the blocks that 100 did before, so the
    // tempo holds while the playback speed stays 1.
    if (!music_follows && game_percent > 100) divisor = game_percent;
    if (music_follows) speed = static_cast<float>(game_percent) / 100.0f;
  }
  sndPCSetPlaybackSpeed(speed);
  rebase(divisor);
}

void start_when_installed(void) {
  if (s_open.load() && !s_started.load() && sndIsInstalled()) {
    const bool manual = pc_vi_virtual_clock() != 0;
    sndPCSetManualRender(manual);
    if (!sndPCStartAudio()) {
      fprintf(stderr, "[pc_audio] cannot start the audio device\n");
      // Closing the flag keeps the next retraces from trying the failed start again.
      s_open.store(0);
    } else {
      s_started.store(1);
      if (manual) {
        // Counting starts here, so retraces that passed before the start do not cause a burst of
        // blocks.
        s_manual_from.store(pc_vi_retrace_count());
        s_block_base.store(0);
        s_manual_blocks.store(0);
        printf("[pc_audio] replay clock: the mix is rendered on the game thread, per retrace (from retrace %u)\n",
               s_manual_from.load());
      }
    }
  }
  const bool replay = pc_vi_virtual_clock() != 0;
  if (s_started.load() && replay) {
    const uint64_t due = pc_audio_due_blocks(s_block_base.load(), pc_vi_retrace_count() - s_manual_from.load(),
                                             s_config.mixRate, s_block_div.load());
    const uint64_t done = s_manual_blocks.load();
    if (due > done) {
      pc_audio_rendering = 1;
      (void)sndPCRenderManual(static_cast<uint32_t>(std::min<uint64_t>(due - done, UINT32_MAX)));
      pc_audio_rendering = 0;
      s_manual_blocks.store(due);
    }
  }
  // The audible copy has an output of its own: its work goes on whether or not the game
  // instance's output could start.
  if (s_split.load() && (replay || !s_started.load())) pc_sound_split_retrace();
}

int pc_audio_init(void) {
  pc_kaisyn_attach();
  const SND_PC_CONFIG wanted{32000, 2};
  (void)sndPCSetSynchronization(pc_os_audio_enter, pc_os_audio_leave);
  sndPCSetHostAllocator(pc_lowmem_alloc, pc_lowmem_free);
  SND_PC_CONFIG got{};
  if (!sndPCOpenAudio(&wanted, &got)) {
    fprintf(stderr, "[pc_audio] no audio device: the game runs silently\n");
    return 0;
  }
  s_config = got;
  s_have_config = true;
  s_open.store(1);
  pc_speed_set_sound_output(pc_audio_set_speed);
  printf("[pc_audio] audio device: %u Hz, %u channels\n", got.mixRate, got.channels);
  // The split opens before the volumes are set, because pc_audio_set_volumes passes them on only
  // when s_split is set.
  s_split.store(pc_sound_split_open() ? 1 : 0);
  if (!pc_platform_automated_run()) {
    const int master = clamp_percent(pc_settings_int("volume_master", 100));
    const int music = clamp_percent(pc_settings_int("volume_music", 100));
    const int effects = clamp_percent(pc_settings_int("volume_effects", 100));
    pc_audio_set_volumes(master, music, effects);
    printf("[pc_audio] volumes: master %d, music %d, sound effects %d (settings.ini)\n", master, music, effects);
  }
  pc_vi_set_retrace_hook(start_when_installed);
  return 1;
}

int pc_audio_started(void) { return s_started.load(); }

void pc_audio_stop(void) {
  if (s_split.load()) {
    pc_sound_split_stop();
    if (s_open.load()) sndPCStopAudio();
    s_split.store(0);
  } else if (s_open.load()) {
    sndPCStopAudio();
  }
  s_started.store(0);
  s_open.store(0);
}

}  // extern "C"
