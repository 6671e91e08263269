// Species cries: the cry table's sound effect followed through a sound bank's project,
// macro pool and sample directory to its DSP-ADPCM sample, decoded to 16-bit PCM.
#include <math.h>
#include <stdlib.h>

#include "internal.hpp"
#include "tables.hpp"

namespace vask {

namespace {

// Finds the recording behind a species' cry and hands it out as PCM with its playback rate.
// vask_species_cry takes the effect id from the sound table and tries two banks in turn;
// bank_search gathers a bank's four parts, and decode_cry follows the id through them. The sample
// buffer comes from malloc and belongs to the caller, who returns it through vask_sound_free. The
// two limits here bound the walks over groups and macros, so links that form a loop still come to
// an end.
constexpr int kMaxGroups = 64;
constexpr int kMaxMacros = 4096;

// Each 8-byte frame is a header byte and 14 four-bit samples, high half first. The two previous
// outputs carry over from frame to frame, so decoding has to start at the first one. The caller
// makes sure that src holds every frame count needs.
bool decode_adpcm(const uint8_t* src, uint32_t count, const int16_t coef[16], int16_t* out) {
  int32_t h1 = 0, h2 = 0;
  uint32_t done = 0;
  for (const uint8_t* frame = src; done < count; frame += 8) {
    // The mask keeps the predictor within the 8 coefficient pairs.
    const int p = (frame[0] >> 4) & 7, scale = frame[0] & 15;
    const int32_t c1 = coef[2 * p], c2 = coef[2 * p + 1];
    for (int k = 0; k < 14 && done < count; ++k) {
      int32_t n = (frame[1 + k / 2] >> (k % 2 ? 0 : 4)) & 15;
      // The four bits are signed: 15 stands for -1 and 8 for -8.
      if (n > 7) n -= 16;
      // The console computes in 32 bits and wraps; only then is the result clamped.
      const uint32_t sum = (uint32_t(n) << scale << 11) + uint32_t(c1 * h1) + uint32_t(c2 * h2) + 1024u;
      // With no history, a nibble of 3 at scale 4 gives 48 * 2048 + 1024 = 99328, which shifts
      // down to 48.
      int32_t s = int32_t(sum) >> 11;
      if (s > 32767) s = 32767;
      if (s < -32768) s = -32768;
      out[done++] = int16_t(s);
      h2 = h1;
      h1 = s;
    }
  }
  return true;
}

}  // namespace

bool decode_cry(const CryBank& bank, uint16_t fx, VaskSound* out) {
  const Bytes& proj = *bank.proj;
  const Bytes& pool = *bank.pool;
  const Bytes& sdir = *bank.sdir;
  const Bytes& samp = *bank.samp;
  if (proj.empty() || pool.empty() || sdir.empty() || proj.size() < 40) return false;

  // Project: sound-effect groups name the macro that plays the effect, and its key.
  uint32_t macro = 0xFFFFFFFF;
  uint8_t key = 0;
  uint64_t group = 0;
  for (int g = 0; g < kMaxGroups && macro == 0xFFFFFFFF; ++g) {
    if (be16(proj, group + 6) == 1) {
      const uint32_t table = be32(proj, group + 28);
      const uint16_t count = be16(proj, table);
      for (uint32_t i = 0; i < count; ++i) {
        // Entries are 10 bytes long after a 4-byte head: entry 2 of a table at 256 lies at 280.
        const uint64_t e = uint64_t(table) + 4 + 10ull * i;
        if (be16(proj, e) != fx) continue;
        const uint16_t id = be16(proj, e + 2);
        // An entry without a macro doesn't end the search; the next group is tried.
        if (id != 0xFFFF) {
          macro = id;
          key = u8(proj, e + 8) & 0x7F;
        }
        break;
      }
      if (macro != 0xFFFFFFFF) break;
    }
    const uint32_t next = be32(proj, group);
    // The next group must have its 40 bytes within the file, as the size test at the top ensures
    // for the first one.
    if (next == 0xFFFFFFFF || uint64_t(next) + 40 > proj.size()) return false;
    group = next;
  }
  if (macro == 0xFFFFFFFF || macro >= 0x4000) return false;

  // Macro pool: the macro's first start-sample command names the sample.
  if (pool.size() < 4) return false;
  uint64_t at = be32(pool, 0);
  if (at == 0) return false;
  int32_t sample = -1;
  for (int m = 0; m < kMaxMacros && sample < 0; ++m) {
    if (!inside(at, 8, pool.size())) return false;
    const uint32_t size = be32(pool, at);
    // A size under 8 couldn't cover the macro's own header, and 0 would leave the walk standing
    // still.
    if (size < 8 || size == 0xFFFFFFFF) return false;
    if (be16(pool, at + 4) == macro) {
      const uint64_t end = at + size < pool.size() ? at + size : pool.size();
      // Commands are 8 bytes each and follow the 8-byte header: a macro of 24 bytes at 100 has
      // them at 108 and 116.
      for (uint64_t c = at + 8; c + 8 <= end; c += 8) {
        const uint8_t op = pool[c + 3] & 0x7F;
        if (op == 0x00 || op == 0x01) return false;
        if (op == 0x10) {
          sample = be16(pool, c + 1);
          break;
        }
      }
      if (sample < 0) return false;
      break;
    }
    at += size;
  }
  if (sample < 0) return false;

  // Sample directory.
  if (sdir.size() < 32) return false;
  uint64_t entry = 0;
  for (;; entry += 32) {
    const uint16_t id = be16(sdir, entry);
    if (id == 0xFFFF) return false;
    if (id == uint16_t(sample)) break;
    // The next entry has to fit whole before the loop steps onto it.
    if (entry + 64 > sdir.size()) return false;
  }
  const uint32_t offset = be32(sdir, entry + 4);
  const uint8_t root = u8(sdir, entry + 12);
  const uint16_t rate = be16(sdir, entry + 14);
  const uint8_t format = u8(sdir, entry + 16);
  // The format is the top byte of this word and the sample count the lower 24 bits.
  const uint32_t count = be32(sdir, entry + 16) & 0xFFFFFF;
  const uint32_t info = be32(sdir, entry + 28);
  // The 40 bytes are 8 that are skipped and the 16 two-byte coefficients.
  if (format != 0 || rate == 0 || count == 0 || !inside(info, 40, sdir.size())) return false;
  int16_t coef[16];
  for (int i = 0; i < 16; ++i) coef[i] = int16_t(be16(sdir, uint64_t(info) + 8 + 2 * i));

  // Sample data.
  const uint64_t need = (uint64_t(count) + 13) / 14 * 8;
  if (!inside(offset, need, samp.size())) return false;
  int16_t* pcm = static_cast<int16_t*>(malloc(size_t(count) * sizeof(int16_t)));
  if (pcm == nullptr) return false;
  decode_adpcm(samp.data() + offset, count, coef, pcm);
  // Key and root are in semitones, so a key 12 above the root doubles the rate: 16000 becomes
  // 32000.
  out->rate = int32_t(lround(rate * pow(2.0, (int(key) - int(root)) / 12.0)));
  out->count = int32_t(count);
  out->pcm = pcm;
  return true;
}

}  // namespace vask

namespace {

// Three parts come from the archive "common"; the samples are a file of their own, matched by the
// end of its path in whatever folder it lies.
bool bank_search(vask::Disc& d, const std::string& bank, uint16_t fx, VaskSound* out) {
  using namespace vask;
  const Bytes* common = d.archive("common");
  if (common == nullptr) return false;
  Bytes proj, pool, sdir, samp;
  const std::string prefix = "snd_" + bank;
  for (const FsysEntry& e : fsys_entries(*common)) {
    if (e.name == prefix + "_proj") proj = fsys_load(*common, e);
    if (e.name == prefix + "_pool") pool = fsys_load(*common, e);
    if (e.name == prefix + "_sdir") sdir = fsys_load(*common, e);
  }
  if (proj.empty() || pool.empty() || sdir.empty() || proj.size() < 40) return false;
  const std::string file = prefix + ".samp";
  bool found = false;
  for (const auto& [path, index] : d.files) {
    if (!path.ends_with(file)) continue;
    if (!d.read_file(path, samp)) return false;
    found = true;
    break;
  }
  if (!found) return false;
  return decode_cry({&proj, &pool, &sdir, &samp}, fx, out);
}

}  // namespace

extern "C" int vask_species_cry(VaskDisc* od, int species, VaskSound* out) {
  if (od == nullptr || out == nullptr) return 0;
  *out = VaskSound{};
  return vask::guarded(0, [&] {
    VaskSpecies s;
    if (!vask_species_get(od, species, &s)) return 0;
    vask::Disc& d = od->d;
    // Held for the whole search, since the row pointers and cached archives belong to the disc.
    // The calls below lock it again, which a recursive mutex allows.
    std::lock_guard<std::recursive_mutex> hold(d.lock);
    const std::vector<const uint8_t*> rows =
        vask::table_rows(d.rel(), vask::kSoundOff, vask::kSoundCount, vask::kSoundSize);
    if (s.cry >= rows.size() || (rows[s.cry][0] & 0x80) == 0) return 0;
    const uint16_t fx = doredo::load_be16(rows[s.cry] + 4);
    for (const char* bank : {"se_nakigoe", "se_nakigoe2"})
      if (bank_search(d, bank, fx, out)) return 1;
    return 0;
  });
}

extern "C" void vask_sound_free(VaskSound* s) {
  if (s == nullptr) return;
  free(s->pcm);
  *s = VaskSound{};
}
