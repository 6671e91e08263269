// Picture and cry dumps: mug shots and PC pictures as PNG files, cries as WAV files or
// as a list of every species' cry.
#include <stdio.h>

#include "cli.h"

namespace cli {

namespace {

// Both picture commands run through here. The words are species index, shiny word and path, with a
// facing number before the path for mug shots, so the path is word 3 or word 2.
int picture(Run& run, bool mug) {
  long long index, facing = 0;
  if (!number(run.words[0], &index)) return kUsage;
  if (mug && !number(run.words[2], &facing)) return kUsage;
  const std::string& path = run.words[mug ? 3 : 2];
  const int shiny = shiny_arg(run.words[1]) ? 1 : 0;
  VaskImage img{};
  const int made = mug ? vask_species_mug_shot(run.disc, int(index), shiny, facing != 0 ? 1 : 0, &img)
                       : vask_species_pc_picture(run.disc, int(index), shiny, &img);
  // The write is skipped when no picture was made. The image is freed right after, ahead of both
  // error returns, so neither of them has to clean up.
  const bool written = made && vask_png_write(path.c_str(), &img);
  vask_image_free(&img);
  if (!made) {
    fprintf(stderr, "vaskstudio-cli: no such picture\n");
    return kFailed;
  }
  if (!written) {
    fprintf(stderr, "vaskstudio-cli: can't write %s\n", path.c_str());
    return kFailed;
  }
  return kOk;
}

}  // namespace

int cmd_dump_mugshot(Run& run) { return picture(run, true); }
int cmd_dump_pc(Run& run) { return picture(run, false); }

// With "all" this lists index, cry number, rate and sample count per species; otherwise it builds
// a mono 16-bit WAV file in memory.
int cmd_dump_cry(Run& run) {
  if (run.words[0] == "all") {
    int decoded = 0;
    const int n = vask_species_count(run.disc);
    for (int i = 0; i < n; ++i) {
      VaskSpecies s{};
      VaskSound snd{};
      if (!vask_species_get(run.disc, i, &s)) continue;
      const bool ok = vask_species_cry(run.disc, i, &snd) != 0;
      decoded += ok ? 1 : 0;
      printf("%d %u %d %d%s\n", i, unsigned(s.cry), int(snd.rate), int(snd.count), ok ? "" : " (none)");
      vask_sound_free(&snd);
    }
    // Flushing puts the list ahead of the total when both streams share one terminal.
    fflush(stdout);
    fprintf(stderr, "%d cries read\n", decoded);
    return kOk;
  }
  long long index;
  if (!number(run.words[0], &index)) return kUsage;
  VaskSound snd{};
  if (!vask_species_cry(run.disc, int(index), &snd)) {
    fprintf(stderr, "vaskstudio-cli: no cry\n");
    vask_sound_free(&snd);
    return kFailed;
  }
  // Two bytes per sample: 1000 samples give 2000 data bytes, a RIFF size of 2036 (all but the
  // first 8 bytes) and a 2044-byte file.
  const uint32_t data = 2u * uint32_t(snd.count);
  std::vector<uint8_t> wav;
  wav.reserve(44 + data);
  for (char c : std::string("RIFF")) wav.push_back(uint8_t(c));
  put_le32(wav, 36 + data);
  for (char c : std::string("WAVEfmt ")) wav.push_back(uint8_t(c));
  // The format chunk holds 16 bytes: PCM, one channel, rate, bytes per second, bytes per sample
  // frame, bits per sample.
  put_le32(wav, 16);
  put_le16(wav, 1);
  put_le16(wav, 1);
  put_le32(wav, uint32_t(snd.rate));
  put_le32(wav, 2u * uint32_t(snd.rate));
  put_le16(wav, 2);
  put_le16(wav, 16);
  for (char c : std::string("data")) wav.push_back(uint8_t(c));
  put_le32(wav, data);
  for (int i = 0; i < snd.count; ++i) put_le16(wav, uint16_t(snd.pcm[i]));
  // A cry that can't be written ends the run as failed without a message of its own.
  const bool ok = write_out(run.words[1], wav, false);
  if (ok) printf("%d Hz, %d samples (%.2f s)\n", int(snd.rate), int(snd.count), double(snd.count) / double(snd.rate));
  vask_sound_free(&snd);
  return ok ? kOk : kFailed;
}

}  // namespace cli
