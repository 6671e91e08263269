// Fuzz target: a sound group as the disc holds it, through the decoder (each piece in a
// block of its exact size) into the engine; its effects are started and a quarter of a
// second is mixed. Input: see kaisynfuzz::group_input.
#include <algorithm>

#include "kaisyn/kaisyn.h"
#include "kaisyn/pc.h"
#include "kaisyn_fuzz_data.h"
#include "kaisyn_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kaisynfuzz;
  if (size < 12 || !start_engine()) return 0;
  const uint8_t* at = data + 12;
  size_t left = size - 12;
  void* piece[4];
  size_t bytes[4];
  for (int i = 0; i < 4; ++i) {
    bytes[i] = i < 3 ? std::min<size_t>(get16(data + 2 * i), left) : left;
    piece[i] = low_copy(at, bytes[i]);
    at += bytes[i];
    left -= bytes[i];
  }
  const SND_PC_GROUP_ASSETS assets{
      {piece[0], bytes[0]}, {piece[1], bytes[1]}, {piece[2], bytes[2]}, {piece[3], bytes[3]}};
  (void)sndPCValidateGroup(&assets, nullptr);
  const uint16_t gid = bytes[0] >= 6 ? get16(static_cast<const uint8_t*>(piece[0]) + 4) : 0;
  if (sndPushGroup(piece[0], gid, piece[3], piece[2], piece[1])) {
    for (int i = 0; i < 3; ++i) (void)sndFXStartEx(get16(data + 6 + 2 * i), 127, 64, 0);
    render(8000);
  }
  stop_engine();
  return 0;
}
