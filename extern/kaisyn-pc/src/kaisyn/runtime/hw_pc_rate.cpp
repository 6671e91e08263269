// Cycle rate converters for the aux effects (which run at the console's 32 kHz) and the
// studio inputs. Positions are kept in 1/(outputRate*1000) input samples from the first
// input frame, so that cycles of different lengths join without drift.
#include "hw_pc_internal.h"

namespace {
// Thousandths of a sample between the exact millisecond and the cycle's first frame.
s64 phase_of(u32 rate, u64 tick) {
  // Whole seconds hold whole numbers of frames, so the tick within the second suffices. At 44100
  // Hz and tick 5, the exact place is 220500 thousandths and the first frame is 221, which gives
  // 500.
  const u64 m = tick % 1000;
  return static_cast<s64>(((u64{rate} * m + 999) / 1000) * 1000 - u64{rate} * m);
}

s64 floor_div(s64 a, s64 b) {
  // C++ division truncates toward zero; stepping down for negative positions keeps the remainder,
  // and so the fraction, from going below zero.
  s64 q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}
}  // namespace

extern "C" {

void salPCConvertCycle(s32* output, u32 outputFrames, u32 outputRate, u64 outputTick, const s32* input, u32 inputFrames,
                       u32 inputRate, u64 inputTick, s32* history) {
  const s64 unit = s64{outputRate} * 1000;
  s64 position = phase_of(outputRate, outputTick) * inputRate - phase_of(inputRate, inputTick) * outputRate;
  auto value = [&](s64 j) -> s32 {
    // Negative indices reach into earlier cycles: -1 is history[31], the newest, and -32 is
    // history[0].
    if (j < 0) return j >= -32 ? history[j + 32] : 0;
    if (inputFrames == 0) return history[31];
    return input[j < inputFrames ? j : inputFrames - 1];
  };
  for (u32 f = 0; f < outputFrames; ++f) {
    const s64 index = floor_div(position, unit);
    const u32 fraction = static_cast<u32>((position - index * unit) * 65536 / unit);
    const s32* taps = salPCRateCoefficients(inputRate, outputRate, fraction);
    s64 sum = 0;
    // The window ends at index, so no later input is needed; at fraction 0 the filter's centre,
    // tap 15, falls on index - 16, a delay of 16 input samples.
    for (int k = 0; k < 32; ++k) sum += s64{taps[k]} * value(index - 31 + k);
    s64 out = sum >> 23;
    output[f] = static_cast<s32>(out > INT32_MAX ? INT32_MAX : out < INT32_MIN ? INT32_MIN : out);
    position += s64{inputRate} * 1000;
  }
  if (inputFrames >= 32) {
    for (int k = 0; k < 32; ++k) history[k] = input[inputFrames - 32 + k];
  } else {
    // Short cycle: with 10 input frames, history[10..31] moves down to 0..21 and the input fills
    // 22..31. Copying upward reads each value before it is overwritten.
    for (u32 k = 0; k + inputFrames < 32; ++k) history[k] = history[k + inputFrames];
    for (u32 k = 0; k < inputFrames; ++k) history[32 - inputFrames + k] = input[k];
  }
}

void salPCConvertStudioCycle(s32* output, u32 outputFrames, u32 outputRate, u64 outputTick, const s32* input,
                             u32 inputFrames, u32 inputRate, u64 inputTick, s32* history) {
  const s64 unit = s64{outputRate} * 1000;
  s64 position = phase_of(outputRate, outputTick) * inputRate - phase_of(inputRate, inputTick) * outputRate;
  // This converter interpolates linearly between two neighbours, one input sample late, so its
  // history needs just two values.
  auto at = [&](s64 j) -> s32 {
    if (inputFrames == 0) return history[1];
    return input[j < inputFrames ? j : inputFrames - 1];
  };
  for (u32 f = 0; f < outputFrames; ++f) {
    const s64 index = floor_div(position, unit);
    const s64 remainder = position - index * unit;
    s32 a;
    s32 b;
    if (index < 0) {
      a = history[0];
      b = history[1];
    } else if (index == 0) {
      a = history[1];
      b = at(0);
    } else {
      a = at(index - 1);
      b = at(index);
    }
    // The remainder lies in [0, unit), so the result stays between a and b: 100 and 200 at half a
    // unit give 150.
    output[f] = a + static_cast<s32>(remainder * (s64{b} - a) / unit);
    position += s64{inputRate} * 1000;
  }
  if (inputFrames >= 2) {
    history[0] = input[inputFrames - 2];
    history[1] = input[inputFrames - 1];
  } else if (inputFrames == 1) {
    history[0] = history[1];
    history[1] = input[0];
  }
}

}  // extern "C"
