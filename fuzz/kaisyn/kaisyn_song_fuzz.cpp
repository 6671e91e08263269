// Fuzz target: a song's arrangement as the disc holds it, in a block of its exact size,
// decoded and played by the sequencer over a fixed song group for half a second.
#include "kaisyn/kaisyn.h"
#include "kaisyn/pc.h"
#include "kaisyn/synth.h"
#include "kaisyn_fuzz_data.h"
#include "kaisyn_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kaisynfuzz;
  static const DiscGroup group = song_group();
  if (!start_engine()) return 0;
  void* project = low_copy(group.project.data(), group.project.size());
  void* pool = low_copy(group.pool.data(), group.pool.size());
  void* directory = low_copy(group.directory.data(), group.directory.size());
  void* samples = low_copy(group.samples.data(), group.samples.size());
  void* arrangement = low_copy(data, size);
  (void)sndPCValidateArrangement(SND_PC_SPAN{arrangement, size}, nullptr);
  if (sndPushGroup(project, kSongGroup, samples, directory, pool)) {
    const SND_SEQID seq = sndSeqPlayEx(kSongGroup, kSong, arrangement, nullptr, 0);
    if (seq != SND_ID_ERROR) {
      render(16000);
      // The interface's stop only pauses: the song is ended so that it gives its
      // arrangement back before the memory goes.
      seqStop(seq);
    }
  }
  stop_engine();
  return 0;
}
