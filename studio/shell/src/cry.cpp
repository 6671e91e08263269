// The cry cache, the WAV image and the SDL stream that plays it.
#include "studio/cry.h"

#include <cmath>
#include <cstdio>

#include <SDL3/SDL_audio.h>
#include <SDL3/SDL_init.h>
#include <SDL3/SDL_iostream.h>

#include "studio/lang.h"
#include "studio/log.h"
#include "studio/place.h"
#include "studio/trail.h"
#include "studio/win_state.h"

namespace studio {

namespace {

// Holds the last cry asked for, including a failed decode: `ok` false with a matching key answers
// null without decoding again.
struct CryCache {
  uint64_t disc = 0;  // the disc's serial; 0 none
  int species = -1;
  VaskSound snd{};
  bool ok = false;
};

CryCache g_cry;
std::vector<uint8_t> g_cry_wav;
SDL_AudioStream* g_stream = nullptr;
int g_decodes = 0;

// Low byte first, as WAV wants: 0x1234 is written as 34 12.
void put16(std::vector<uint8_t>& b, uint16_t v) { b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8)); }
void put32(std::vector<uint8_t>& b, uint32_t v) {
  put16(b, uint16_t(v));
  put16(b, uint16_t(v >> 16));
}
void put_tag(std::vector<uint8_t>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

// Destroying a stream from SDL_OpenAudioDeviceStream also closes the device opened with it.
void stop_sound() {
  if (g_stream) SDL_DestroyAudioStream(g_stream);
  g_stream = nullptr;
}

// Plays the WAV image through the default output; false when the device refuses it.
bool play_wav(const std::vector<uint8_t>& wav) {
  if (!SDL_WasInit(SDL_INIT_AUDIO) && !SDL_InitSubSystem(SDL_INIT_AUDIO)) return false;
  SDL_AudioSpec spec{};
  Uint8* samples = nullptr;
  Uint32 bytes = 0;
  if (!SDL_LoadWAV_IO(SDL_IOFromConstMem(wav.data(), wav.size()), true, &spec, &samples, &bytes)) return false;
  // Overwrites the pointer, so the caller must have stopped the previous stream. The device starts
  // paused, hence the resume after the data is queued.
  g_stream = SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &spec, nullptr, nullptr);
  bool ok = g_stream != nullptr && SDL_PutAudioStreamData(g_stream, samples, int(bytes)) &&
            SDL_FlushAudioStream(g_stream) && SDL_ResumeAudioStreamDevice(g_stream);
  // The stream has its own copy by now, so the samples are freed whether or not playing worked.
  SDL_free(samples);
  if (!ok) stop_sound();
  return ok;
}

}  // namespace

// The returned sound belongs to the cache: it holds until a call for another species or disc, or
// cry_reset.
const VaskSound* cry_for(int species) {
  if (species < 0 || !g.disc) return nullptr;
  if (g_cry.disc == g.disc_serial && g_cry.species == species) return g_cry.ok ? &g_cry.snd : nullptr;
  vask_sound_free(&g_cry.snd);
  g_cry.snd = VaskSound{};
  g_cry.species = species;
  g_cry.disc = g.disc_serial;
  ++g_decodes;
  g_cry.ok = vask_species_cry(g.disc.get(), species, &g_cry.snd) != 0;
  return g_cry.ok ? &g_cry.snd : nullptr;
}

std::u16string cry_length(const VaskSound& sound, bool faint) {
  if (sound.rate < 1) return {};
  double seconds = double(sound.count) / double(sound.rate);
  // Played at 0.8 of the rate, the same samples last longer: 32000 samples at 16000 Hz take 2.0 s,
  // or 2.5 s when fainting.
  if (faint) seconds /= 0.8;
  char n[32];
  snprintf(n, sizeof n, "%.1f", seconds);
  return tx("studio.cries.seconds", {{"n", widen(n)}});
}

// The samples stay as they are and only the rate drops, which slows the cry and lowers its pitch:
// 22050 Hz becomes 17640.
uint32_t cry_rate(const VaskSound& sound, bool faint) {
  return uint32_t(faint ? std::lround(double(sound.rate) * 0.8) : sound.rate);
}

void cry_wav(const VaskSound& sound, bool faint, std::vector<uint8_t>& out) {
  const uint32_t rate = cry_rate(sound, faint);
  // Two bytes a sample, mono. 100 samples make 200 data bytes, a RIFF size of 236 (all after the
  // first 8 bytes) and 244 bytes in all.
  const uint32_t data = uint32_t(sound.count > 0 ? sound.count : 0) * 2;
  out.clear();
  out.reserve(44 + data);
  put_tag(out, "RIFF");
  put32(out, data + 36);
  put_tag(out, "WAVE");
  put_tag(out, "fmt ");
  put32(out, 16);
  put16(out, 1);
  put16(out, 1);
  put32(out, rate);
  put32(out, rate * 2);
  put16(out, 2);
  put16(out, 16);
  put_tag(out, "data");
  put32(out, data);
  for (int32_t i = 0; i < sound.count; ++i) put16(out, uint16_t(sound.pcm[i]));
}

void play_cry(bool faint) {
  if (g.selected < 0 || size_t(g.selected) >= g.all.size()) return;
  const int species = g.all[size_t(g.selected)].index;
  const VaskSound* snd = cry_for(species);
  if (snd == nullptr || snd->count == 0) return;
  stop_sound();  // the buffer is rewritten below
  cry_wav(*snd, faint, g_cry_wav);
  const bool ok = play_wav(g_cry_wav);
  const char* what = faint ? "fainting preview" : "cry";
  log_place();
  trail_note("cry", what);
  logf(ok ? Level::Info : Level::Warn, "cry", "%s: species %d, %u Hz, %d samples%s", what, species,
       cry_rate(*snd, faint), snd->count, ok ? "" : " (the sound device refused it)");
}

const std::vector<uint8_t>& cry_last_wav() { return g_cry_wav; }
int cry_decodes() { return g_decodes; }

void cry_reset() {
  stop_sound();
  // Freed before the cache is overwritten, which would lose the pointer to the samples.
  vask_sound_free(&g_cry.snd);
  g_cry = CryCache{};
  g_cry_wav.clear();
  g_decodes = 0;
}

}  // namespace studio
