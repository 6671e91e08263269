// The host allocator of the PC back end and the sample reader that turns stored samples
// (ADPCM, 8-bit and 16-bit PCM) into 16-bit values for the mixer.
#include <cstdlib>
#include <cstring>

#include "hw_pc_internal.h"

namespace {
SND_PC_ALLOC g_alloc = nullptr;
SND_PC_FREE g_free = nullptr;

constexpr u32 kSamplesPerFrame = 14;

bool is_adpcm(u8 comp) { return comp == 0 || comp == 1 || comp == 4 || comp == 5; }

const DSPADPCMplusInfo* metadata(const SAMPLE_INFO* sample) {
  return static_cast<const DSPADPCMplusInfo*>(sample->extraData);
}
}  // namespace

extern "C" {

void sndPCSetHostAllocator(SND_PC_ALLOC alloc, SND_PC_FREE release) {
  g_alloc = alloc;
  g_free = release;
}

void* salPCHostMalloc(size_t size) { return g_alloc != nullptr ? g_alloc(size) : std::malloc(size); }

void salPCHostFree(void* pointer) {
  if (pointer == nullptr) return;
  if (g_free != nullptr) {
    g_free(pointer);
  } else {
    std::free(pointer);
  }
}

int16_t salPCDecodeNibble(uint8_t nibble, uint8_t ps, const int16_t (*coefficients)[2], int16_t* yn1,
                          int16_t* yn2) {
  int32_t value = nibble & 0xF;
  if (value >= 8) value -= 16;
  int64_t sum = static_cast<int64_t>(value) * (int64_t{1} << (ps & 15)) * 2048 + 1024;
  if (coefficients != nullptr) {
    const int16_t* pair = coefficients[(ps >> 4) & 7];
    sum += static_cast<int64_t>(pair[0]) * *yn1 + static_cast<int64_t>(pair[1]) * *yn2;
  }
  // Arithmetic shift: rounds towards minus infinity as the console's decoder does.
  int64_t result = sum >> 11;
  if (result > 32767) result = 32767;
  if (result < -32768) result = -32768;
  *yn2 = *yn1;
  *yn1 = static_cast<int16_t>(result);
  return static_cast<int16_t>(result);
}

bool salPCInitReader(KaisynPCMReader* reader, const SAMPLE_INFO* sample) {
  std::memset(reader, 0, sizeof(*reader));
  reader->ended = true;
  if (sample == nullptr || sample->addr == nullptr || sample->length == 0 || sample->compType > 5) return false;
  if (sample->loopLength != 0 &&
      (sample->loop > sample->length || sample->length - sample->loop < sample->loopLength)) {
    return false;
  }
  const auto* bytes = static_cast<const u8*>(sample->addr);
  const DSPADPCMplusInfo* meta = metadata(sample);
  switch (sample->compType) {
    case 1: {
      u32 frame = (sample->offset + kSamplesPerFrame - 1) / kSamplesPerFrame;
      if (meta == nullptr || static_cast<u64>(frame) * kSamplesPerFrame >= sample->length) return false;
      reader->position = frame * kSamplesPerFrame;
      reader->yn1 = meta->blk[frame].Y1;
      reader->yn2 = meta->blk[frame].Y0;
      reader->predictorScale = meta->blk[frame].PS;
      reader->useInitialPS = true;
      break;
    }
    case 2:
    case 3:
      if (sample->offset >= sample->length) return false;
      reader->position = sample->offset;
      break;
    default:
      reader->position = 0;
      reader->predictorScale = meta != nullptr ? meta->initialPS : bytes[0];
      reader->useInitialPS = true;
      break;
  }
  reader->ended = false;
  return true;
}

int16_t salPCReadSample(KaisynPCMReader* reader, const SAMPLE_INFO* sample, uint8_t streamLoopPS) {
  if (reader->ended) return 0;
  const bool looped = sample->loopLength != 0;
  const u32 end = looped ? sample->loop + sample->loopLength : sample->length;
  const DSPADPCMplusInfo* meta = metadata(sample);
  const u8 comp = sample->compType;
  if (reader->position >= end) {
    if (!looped) {
      reader->ended = true;
      return 0;
    }
    if (comp == 4 || comp == 5) {
      reader->predictorScale = streamLoopPS;
      reader->useInitialPS = true;
    } else if (is_adpcm(comp) && meta != nullptr) {
      reader->yn1 = meta->loopY1;
      reader->yn2 = meta->loopY0;
      reader->predictorScale = meta->loopPS;
      reader->useInitialPS = true;
    }
    reader->position = sample->loop;
  }
  const u32 pos = reader->position++;
  const auto* bytes = static_cast<const u8*>(sample->addr);
  switch (comp) {
    case 3:
      return static_cast<int16_t>(static_cast<int8_t>(bytes[pos]) * 256);
    case 2: {
      int16_t value;
      std::memcpy(&value, bytes + static_cast<size_t>(pos) * 2, 2);
      return value;
    }
    default: {
      const u8* frame = bytes + static_cast<size_t>(pos / kSamplesPerFrame) * 8;
      const u32 within = pos % kSamplesPerFrame;
      if (within == 0 || reader->useInitialPS) {
        if (!reader->useInitialPS) reader->predictorScale = frame[0];
        reader->useInitialPS = false;
      }
      const u8 byte = frame[1 + within / 2];
      const u8 nibble = (within & 1) == 0 ? byte >> 4 : byte & 0xF;
      return salPCDecodeNibble(nibble, reader->predictorScale, meta != nullptr ? meta->coefTab : nullptr,
                               &reader->yn1, &reader->yn2);
    }
  }
}

u32 salPCReadSamples(KaisynPCMReader* reader, const SAMPLE_INFO* sample, uint8_t streamLoopPS, s16* out,
                      u32 count) {
  const u8 comp = sample->compType;
  if (comp != 2 && comp != 3) {
    u32 live = 0;
    for (u32 i = 0; i < count; ++i) {
      out[i] = salPCReadSample(reader, sample, streamLoopPS);
      if (!reader->ended) live = i + 1;
    }
    return live;
  }
  // Plain PCM has no decoder state, so each run up to the loop end (or the sample end) is
  // a straight copy.
  const bool looped = sample->loopLength != 0;
  const u32 end = looped ? sample->loop + sample->loopLength : sample->length;
  const auto* bytes = static_cast<const u8*>(sample->addr);
  u32 done = 0;
  while (done < count && !reader->ended) {
    if (reader->position >= end) {
      if (!looped) {
        reader->ended = true;
        break;
      }
      reader->position = sample->loop;
    }
    const u32 pos = reader->position;
    const u32 run = end - pos < count - done ? end - pos : count - done;
    if (comp == 2) {
      std::memcpy(out + done, bytes + static_cast<size_t>(pos) * 2, static_cast<size_t>(run) * 2);
    } else {
      for (u32 i = 0; i < run; ++i) out[done + i] = static_cast<s16>(static_cast<s8>(bytes[pos + i]) * 256);
    }
    reader->position = pos + run;
    done += run;
  }
  const u32 live = done;
  for (; done < count; ++done) out[done] = 0;
  return live;
}

}  // extern "C"
