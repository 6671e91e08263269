// The SDL3 output: a render thread ("Kaisyn Audio") keeps a few 5 ms blocks queued on an
// audio device stream, or the game thread renders blocks itself when the replay clock
// drives the game. Also the emulated interrupts (the engine lock), the master gain, the
// playback speed, pausing, the WAV dump of the mix and the level meter.
#include <SDL3/SDL.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hw_pc_internal.h"
#include "kaisyn/synth.h"

namespace {

// Carries rendered blocks from sndPCRender to an SDL stream, either on audio_thread or, in manual
// mode, on the thread that calls sndPCRenderManual. sndPCOpenAudio comes before the engine is
// installed and sndPCStartAudio after; starting opens a stream itself if there is none. The engine
// lock, which is the mutex or the external functions, covers rendering, and the guard covers the
// stream pointer. Where both are held, the engine lock is taken first, and new code must keep that
// order.
SDL_AudioStream* stream = nullptr;
SDL_Thread* thread = nullptr;
SDL_AtomicInt running;
SDL_AtomicInt paused;
SDL_Mutex* mutex = nullptr;
// Guards `stream` against replacement while the game thread applies gain or speed.
SDL_Mutex* streamGuard = nullptr;
float masterGain = 1.0f;
float playbackSpeed = 1.0f;
bool manualRender = false;
// Kept so that restart_stream can reopen the device with the format last set.
SDL_AudioSpec streamSpec{};

enum class DumpState { Undecided, Off, On };
FILE* dumpFile = nullptr;
u32 dumpBytes = 0;
DumpState dumpState = DumpState::Undecided;
u32 dumpBlocks = 0;

// -1 until the environment has been read, then 0 for off or 1 for on.
int meterState = -1;
s16 peak = 0;
int steps = 0;

s16 block[KAISYN_PC_MAX_FRAMES * KAISYN_PC_MAX_CHANNELS];

SDL_Mutex* guard() {
  if (streamGuard == nullptr) streamGuard = SDL_CreateMutex();
  return streamGuard;
}

// The samples are not converted: a 32000 Hz mix is merely declared as 32028 Hz, to the device and
// in the dump's header, and so plays about 0.09% faster.
u32 device_rate(u32 mixRate) { return mixRate == 32000 ? 32028 : mixRate; }
// 5 ms of frames, rounded up: 44100 gives 221. The block may thus be longer than a mixer cycle,
// and sndPCRender carries the difference over.
u32 block_frames(u32 rate) { return (rate + 199) / 200; }

void put_le32(u8* p, u32 v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<u8>(v >> (8 * i));
}
void put_le16(u8* p, u16 v) {
  p[0] = static_cast<u8>(v);
  p[1] = static_cast<u8>(v >> 8);
}

void write_header(u32 rate, u32 channels) {
  u8 h[44];
  std::memcpy(h, "RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes, hence 44 - 8 = 36 on top of the data.
  put_le32(h + 4, dumpBytes + 36);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  put_le32(h + 16, 16);
  put_le16(h + 20, 1);
  put_le16(h + 22, static_cast<u16>(channels));
  put_le32(h + 24, rate);
  put_le32(h + 28, rate * channels * 2);
  put_le16(h + 32, static_cast<u16>(channels * 2));
  put_le16(h + 34, 16);
  std::memcpy(h + 36, "data", 4);
  put_le32(h + 40, dumpBytes);
  std::fseek(dumpFile, 0, SEEK_SET);
  std::fwrite(h, 1, sizeof(h), dumpFile);
  // Back to the end, so that the next block is appended and does not overwrite the start of the
  // data.
  std::fseek(dumpFile, 0, SEEK_END);
}

void close_dump() {
  // Both the render thread and sndPCStopAudio close the dump; the null pointer makes the second
  // call do nothing. dumpState stays On, so a later start writes no new dump.
  if (dumpFile == nullptr) return;
  const SND_PC_RENDER_INFO info = sndPCGetRenderInfo();
  write_header(device_rate(info.mixRate), info.channels);
  std::fclose(dumpFile);
  dumpFile = nullptr;
}

void dump_audio(const s16* data, u32 frames, u32 mixRate, u32 channels) {
  if (dumpState == DumpState::Undecided) {
    const char* path = std::getenv("VASK_DUMP_AUDIO");
    dumpState = DumpState::Off;
    if (path != nullptr && path[0] != '\0') {
      dumpFile = std::fopen(path, "wb");
      if (dumpFile != nullptr) {
        dumpState = DumpState::On;
        dumpBytes = 0;
        dumpBlocks = 0;
        write_header(device_rate(mixRate), channels);
        std::printf("[audio] dumping the mix to %s (%u Hz, %u channels, 16-bit)\n", path, device_rate(mixRate),
                    channels);
        std::printf("[audio] dump starts at mixer t=%.4f\n",
                    salPCCurrentSeconds() + 0.005 - static_cast<double>(frames) / mixRate);
        std::fflush(stdout);
      }
    }
  }
  if (dumpState != DumpState::On || dumpFile == nullptr) return;
  const u32 bytes = frames * channels * 2;
  std::fwrite(data, 1, bytes, dumpFile);
  dumpBytes += bytes;
  // Refreshing the sizes about once a second keeps the file readable up to that point even if the
  // run ends without close_dump.
  if (++dumpBlocks % 200 == 0) {
    write_header(device_rate(mixRate), channels);
    std::fflush(dumpFile);
  }
}

void meter(const s16* data, u32 samples) {
  if (meterState < 0) {
    const char* v = std::getenv("VASK_AUDIO_METER");
    meterState = v != nullptr && v[0] != '\0' ? 1 : 0;
  }
  if (meterState == 0) return;
  for (u32 i = 0; i < samples; ++i) {
    // Negated as an int, since 32768 does not fit s16; the next line caps it at 32767.
    const int a = data[i] < 0 ? -static_cast<int>(data[i]) : data[i];
    if (a > peak) peak = static_cast<s16>(a > 32767 ? 32767 : a);
  }
  if (++steps < 200) return;
  int active = 0;
  int loudest = 0;
  hwIRQEnterCritical();
  for (u32 i = 0; dspVoice != nullptr && i < salNumVoices; ++i) {
    if (dspVoice[i].state == 0) continue;
    ++active;
    if (dspVoice[i].volL > loudest) loudest = dspVoice[i].volL;
    if (dspVoice[i].volR > loudest) loudest = dspVoice[i].volR;
  }
  hwIRQLeaveCritical();
  SDL_LockMutex(guard());
  const int queued = stream != nullptr ? SDL_GetAudioStreamQueued(stream) : 0;
  SDL_UnlockMutex(guard());
  std::printf("[audio_meter] peak %d (of 32767), queued %d bytes, voices active %d, loudest voice volume %d\n", peak,
              queued, active, loudest);
  std::fflush(stdout);
  peak = 0;
  steps = 0;
}

bool open_stream(const SDL_AudioSpec* spec) {
  // SDL opens such a stream paused, so callers must resume the device before anything is heard. A
  // null spec leaves the format to SDL.
  SDL_AudioStream* s = SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, spec, nullptr, nullptr);
  if (s == nullptr) return false;
  SDL_LockMutex(guard());
  stream = s;
  SDL_UnlockMutex(guard());
  return true;
}

void destroy_stream() {
  SDL_LockMutex(guard());
  SDL_AudioStream* s = stream;
  // Cleared under the guard before the stream is destroyed, so that other threads holding the
  // guard find either a live stream or null.
  stream = nullptr;
  SDL_UnlockMutex(guard());
  if (s != nullptr) SDL_DestroyAudioStream(s);
}

// A render or queue that failed once must not leave the rest of the run silent: the
// device stream is reopened with the same format, and the thread keeps trying.
bool restart_stream() {
  destroy_stream();
  if (!open_stream(&streamSpec)) return false;
  SDL_LockMutex(guard());
  // A new stream starts with SDL's defaults, so gain and speed are applied again.
  SDL_SetAudioStreamGain(stream, masterGain);
  SDL_SetAudioStreamFrequencyRatio(stream, playbackSpeed);
  if (SDL_GetAtomicInt(&paused) == 0) SDL_ResumeAudioStreamDevice(stream);
  SDL_UnlockMutex(guard());
  return true;
}

int SDLCALL audio_thread(void*) {
  SDL_SetCurrentThreadPriority(SDL_THREAD_PRIORITY_HIGH);
  const SND_PC_RENDER_INFO info = sndPCGetRenderInfo();
  const u32 frames = block_frames(info.mixRate);
  const u32 bytes = frames * info.channels * 2;
  bool failing = false;
  while (SDL_GetAtomicInt(&running)) {
    SDL_LockMutex(guard());
    // A missing stream counts as -1, the same as SDL's own error result, so both lead to a
    // reopening.
    const int queued = stream != nullptr ? SDL_GetAudioStreamQueued(stream) : -1;
    SDL_UnlockMutex(guard());
    if (queued < 0 && !failing) {
      std::printf("[audio] the output stream failed: reopening it\n");
      std::fflush(stdout);
      failing = true;
      restart_stream();
      continue;
    }
    // Rendering waits while eight blocks are queued, about 40 ms. For 48000 Hz stereo a block is
    // 240 * 2 * 2 = 960 bytes and the limit 7680.
    if (SDL_GetAtomicInt(&paused) || queued < 0 || static_cast<u32>(queued) >= 8 * bytes) {
      SDL_Delay(failing ? 5 : 1);
      if (queued < 0) restart_stream();
      continue;
    }
    bool rendered = false;
    bool ok = true;
    // sndPCRender enters the critical section again inside this one. SDL mutexes may be locked
    // repeatedly by one thread; external lock functions must allow the same.
    if (!salPCExternalEnter()) SDL_LockMutex(mutex);
    // Tested again because a stop or pause may have come in while this thread waited for the lock.
    if (SDL_GetAtomicInt(&running) && !SDL_GetAtomicInt(&paused)) {
      ok = sndPCRender(block, frames);
      if (ok) {
        SDL_LockMutex(guard());
        ok = stream != nullptr && SDL_PutAudioStreamData(stream, block, static_cast<int>(bytes));
        SDL_UnlockMutex(guard());
      }
      rendered = ok;
    }
    if (!salPCExternalLeave()) SDL_UnlockMutex(mutex);
    if (!ok) {
      if (!failing) {
        std::printf("[audio] a block could not be rendered or queued: restarting the output stream\n");
        std::fflush(stdout);
        failing = true;
        restart_stream();
      }
      SDL_Delay(5);
      continue;
    }
    // Skipped because of a stop or pause: the block holds no new sound, so it must not reach the
    // dump or the meter.
    if (!rendered) continue;
    if (failing) {
      std::printf("[audio] the output plays again\n");
      std::fflush(stdout);
      failing = false;
    }
    // Done after the engine lock is released, so that file writes do not hold up threads waiting
    // for it.
    dump_audio(block, frames, info.mixRate, info.channels);
    meter(block, frames * info.channels);
  }
  std::printf("[audio] render thread stopped\n");
  std::fflush(stdout);
  close_dump();
  SDL_SetAtomicInt(&running, 0);
  return 0;
}

}  // namespace

extern "C" {

void hwInitIrq(void) {
  if (mutex == nullptr) mutex = SDL_CreateMutex();
  // Returns with the engine lock held; the caller has to release it through hwEnableIrq or
  // hwIRQLeaveCritical.
  hwIRQEnterCritical();
}

void hwExitIrq(void) {
  if (mutex != nullptr) SDL_DestroyMutex(mutex);
  mutex = nullptr;
}

void hwIRQEnterCritical(void) {
  // With neither external functions nor a mutex, as before hwInitIrq, this does nothing.
  if (!salPCExternalEnter() && mutex != nullptr) SDL_LockMutex(mutex);
}
void hwIRQLeaveCritical(void) {
  if (!salPCExternalLeave() && mutex != nullptr) SDL_UnlockMutex(mutex);
}
void hwDisableIrq(void) { hwIRQEnterCritical(); }
void hwEnableIrq(void) { hwIRQLeaveCritical(); }

bool sndPCOpenAudio(const SND_PC_CONFIG* preferred, SND_PC_CONFIG* obtained) {
  if (sndIsInstalled() || stream != nullptr || thread != nullptr) return false;
  SND_PC_CONFIG want = preferred != nullptr ? *preferred : SND_PC_CONFIG{0, 0};
  if (want.mixRate != 0 && (want.mixRate < 8000 || want.mixRate > 96000)) return false;
  if (want.channels != 0 && want.channels != 2 && want.channels != 4 && want.channels != 6 && want.channels != 8) {
    return false;
  }
  if (!SDL_InitSubSystem(SDL_INIT_AUDIO)) return false;
  // Opened without a format first, so that the device's own rate and channel count can fill in
  // whatever the caller left at 0.
  if (!open_stream(nullptr)) {
    // Undone here by hand, since sndPCStopAudio quits the subsystem only when a stream exists.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  SDL_AudioSpec device{};
  int deviceFrames = 0;
  if (!SDL_GetAudioDeviceFormat(SDL_GetAudioStreamDevice(stream), &device, &deviceFrames)) {
    sndPCStopAudio();
    return false;
  }
  SND_PC_CONFIG chosen = want;
  if (chosen.mixRate == 0) {
    chosen.mixRate = static_cast<u32>(device.freq < 8000 ? 8000 : device.freq > 96000 ? 96000 : device.freq);
  }
  if (chosen.channels == 0) {
    // Any other layout, such as mono, falls back to stereo, because sndPCConfigure accepts only 2,
    // 4, 6 or 8.
    chosen.channels = device.channels == 4 || device.channels == 6 || device.channels == 8 ? device.channels : 2;
  }
  streamSpec =
      SDL_AudioSpec{SDL_AUDIO_S16LE, static_cast<int>(chosen.channels), static_cast<int>(device_rate(chosen.mixRate))};
  if (!SDL_SetAudioStreamFormat(stream, &streamSpec, nullptr) || !sndPCConfigure(&chosen)) {
    sndPCStopAudio();
    return false;
  }
  if (obtained != nullptr) *obtained = chosen;
  return true;
}

bool sndPCStartAudio(void) {
  if (!sndIsInstalled() || thread != nullptr) return false;
  if (manualRender && SDL_GetAtomicInt(&running)) return false;
  const SND_PC_RENDER_INFO info = sndPCGetRenderInfo();
  streamSpec =
      SDL_AudioSpec{SDL_AUDIO_S16LE, static_cast<int>(info.channels), static_cast<int>(device_rate(info.mixRate))};
  if (stream == nullptr) {
    if (!SDL_InitSubSystem(SDL_INIT_AUDIO) || !open_stream(&streamSpec)) {
      sndPCStopAudio();
      return false;
    }
  } else if (!SDL_SetAudioStreamFormat(stream, &streamSpec, nullptr)) {
    sndPCStopAudio();
    return false;
  }
  SDL_SetAudioStreamGain(stream, masterGain);
  SDL_SetAudioStreamFrequencyRatio(stream, playbackSpeed);
  SDL_SetAtomicInt(&paused, 0);
  // Must be set before the thread is created, whose loop would otherwise end at once.
  SDL_SetAtomicInt(&running, 1);
  if (!manualRender) {
    thread = SDL_CreateThread(audio_thread, "Kaisyn Audio", nullptr);
    if (thread == nullptr) {
      sndPCStopAudio();
      return false;
    }
  }
  if (!SDL_ResumeAudioStreamDevice(stream)) {
    sndPCStopAudio();
    return false;
  }
  return true;
}

void sndPCStopAudio(void) {
  SDL_SetAtomicInt(&running, 0);
  if (thread != nullptr) {
    // The thread must be gone before the dump and stream are closed. Don't call this with the
    // engine lock held: the thread may be waiting for that lock and would never finish.
    SDL_WaitThread(thread, nullptr);
    thread = nullptr;
  }
  close_dump();
  if (stream != nullptr) {
    destroy_stream();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void sndPCPauseAudio(bool value) {
  SDL_SetAtomicInt(&paused, value ? 1 : 0);
  // Passing through the engine lock waits for a block in progress; the thread tests the flag again
  // under that lock, so it renders no further block once this returns.
  hwIRQEnterCritical();
  hwIRQLeaveCritical();
  SDL_LockMutex(guard());
  if (stream != nullptr) {
    if (value) {
      SDL_PauseAudioStreamDevice(stream);
    } else {
      SDL_ResumeAudioStreamDevice(stream);
    }
  }
  SDL_UnlockMutex(guard());
}

void sndPCSetMasterGain(float gain) {
  // Negative values and NaN both fail the comparison and become 0. The gain is remembered without
  // a stream and applied when one starts.
  masterGain = gain > 0.0f ? gain : 0.0f;
  SDL_LockMutex(guard());
  if (stream != nullptr) SDL_SetAudioStreamGain(stream, masterGain);
  SDL_UnlockMutex(guard());
}

void sndPCSetPlaybackSpeed(float speed) {
  playbackSpeed = speed < 0.25f ? 0.25f : speed > 5.0f ? 5.0f : speed;
  SDL_LockMutex(guard());
  if (stream != nullptr) SDL_SetAudioStreamFrequencyRatio(stream, playbackSpeed);
  SDL_UnlockMutex(guard());
}

void sndPCSetManualRender(bool manual) { manualRender = manual; }

bool sndPCRenderManual(uint32_t blocks) {
  if (!manualRender || !SDL_GetAtomicInt(&running)) return false;
  const SND_PC_RENDER_INFO info = sndPCGetRenderInfo();
  const u32 frames = block_frames(info.mixRate);
  const u32 bytes = frames * info.channels * 2;
  for (u32 b = 0; b < blocks; ++b) {
    hwIRQEnterCritical();
    const bool ok = sndPCRender(block, frames);
    hwIRQLeaveCritical();
    if (!ok) return false;
    dump_audio(block, frames, info.mixRate, info.channels);
    SDL_LockMutex(guard());
    // While paused, blocks are still rendered and dumped, but not queued.
    if (stream != nullptr && !SDL_GetAtomicInt(&paused)) {
      const int queued = SDL_GetAudioStreamQueued(stream);
      // Beyond 40 queued blocks, about 200 ms, the block is dropped from the output, so a game
      // running faster than real time does not build up delay; the dump still holds it.
      if (queued >= 0 && static_cast<u32>(queued) < 40 * bytes)
        SDL_PutAudioStreamData(stream, block, static_cast<int>(bytes));
    }
    SDL_UnlockMutex(guard());
    meter(block, frames * info.channels);
  }
  return true;
}

}  // extern "C"
