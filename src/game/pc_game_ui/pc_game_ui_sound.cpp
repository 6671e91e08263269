// The table's two sound diagnostics, chosen by the environment before main: the per-frame
// music-duck log line and muted music with the sound effects kept. Both only read the sound
// table and the synthesizer's faders; nothing here changes a sound.
#include <stdio.h>
#include <stdlib.h>

#include "doredo/byte_order.hpp"
#include "field/floor.h"
#include "kaisyn/pc.h"
#include "kaisyn/synth.h"
#include "kx/kx_sound.h"
#include "kx/kx_uses.h"
#include "pc_game_ui/pc_game_ui.h"
#include "records/game_tables.h"
#include "vask/bridge/hooks.h"
#include "vask/bridge/video.h"

namespace {

void (*g_duck_previous)(unsigned) = nullptr;

// Music silent, sound effects as they are: the sound engine asks for each voice.
f32 duck_mute_music(int is_effect) { return is_effect != 0 ? 1.0f : 0.0f; }

void duck_log_frame(unsigned frame) {
  if (g_duck_previous != nullptr) g_duck_previous(frame);
  if (lbl_8047ACC8 == nullptr) return;
  char line[512];
  int n = snprintf(line, sizeof line, "[duck_log] f=%u room=0x%X t=%.3f bgm=%u |", frame, std092_getCurrentRoomID(),
                   salPCCurrentSeconds(), std228_soundGetCurrentBackgroundMusic());
  auto room = [&n]() { return n < 0 ? size_t(0) : sizeof line - size_t(n); };
  auto add = [&n](int wrote) {
    if (wrote > 0) n += wrote;
    if (n > int(sizeof line) - 1) n = int(sizeof line) - 1;
  };
  for (u32 i = 0; snd_data != nullptr && i < snd_data_number && n <= 299; ++i) {
    const KXsndEntry& e = snd_data[i];
    const u32 work = doredo::load_be32(&e.work);
    if ((e.flags & KXSND_ACTIVE) == 0 || work == 0) continue;
    const u8* w = kx_ptr<const u8>(work);
    if ((e.flags & KXSND_IS_SE) == 0) {
      add(snprintf(line + n, room(), " %u:v%u d%u [%u %u %u]", i, w[1], w[4], w[5], w[6], w[7]));
    } else if (reinterpret_cast<const KXsndWork*>(w)->handle != -1) {
      add(snprintf(line + n, room(), " se%u:v%u d%u", i, w[1], w[4]));
    }
  }
  add(snprintf(line + n, room(), " | m21=%.3f", double(synthMasterFader[21].volume)));
  for (int g = 23; g <= 30 && n <= 495; ++g) {
    add(snprintf(line + n, room(), " %.3f", double(synthMasterFader[g].volume * synthMasterFader[g].pauseVol)));
  }
  fprintf(stdout, "%s\n", line);
}

}  // namespace

extern "C" void pc_game_ui_sound_diagnostics(void) {
  const char* log = getenv("VASK_DUCK_LOG");
  // Asked twice, the log would keep itself as the previous hook and call itself forever.
  if (log != nullptr && log[0] == '1' && pc_vi_frame_hook != duck_log_frame) {
    g_duck_previous = pc_vi_frame_hook;
    pc_vi_frame_hook = duck_log_frame;
  }
  const char* mute = getenv("VASK_DUCK_MUTE_MUSIC");
  if (mute != nullptr && mute[0] == '1') VaskHook_SoundVolumeScale = duck_mute_music;
}
