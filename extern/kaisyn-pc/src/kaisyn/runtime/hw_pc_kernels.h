// The mixer's inner loops: the resampler's windowed-sinc filter, the voice-to-bus mixes,
// the pitch steps of a run of frames and the history's narrowing. Kept apart from the
// mixer's voice logic so that the vector forms sit beside the plain ones they must equal.
#ifndef KAISYN_HW_PC_KERNELS_H
#define KAISYN_HW_PC_KERNELS_H

#include "hw_pc_internal.h"

namespace kaisyn_pc {

// Builds the filter tables once and looks at the processor's vector support.
void build_polyphase_table();

// One filtered output from the 32 inputs at `window`, at `phase` (16-bit fraction) and
// filter band `band`.
s32 filter_sample(const s16* window, u32 band, u32 phase);

// One run of filtered outputs: output k reads the 32 inputs from input + at[k].
void filter_run(const s16* input, const u32* at, const u32* phase, u32 band, u32 n, s32* out);

// Several channels whose volume holds through a run of n frames, in one pass: each frame's
// signal is loaded once for all of them. With `env` (the envelope ramp) the gain is the
// envelope times vols[j], truncated; without, vols[j] are the gains already truncated.
// Every channel adds to a buffer of its own, so the sums are those of the channels one
// by one.
void mix_many(s32* const* outs, const s32* const* sigs, const s32* vols, u32 m, u32 n, const s32* env);

// Frame k's input position, k + 1 pitch steps on from the start phase: whole samples into
// `whole`, the fraction into `phase` (plain 32-bit sums, as the stepwise form).
void pitch_steps(u32 phase0, u32 pitch, u32 n, u32* whole, u32* phase);

// The low 16 bits of each value, as static_cast<s16> takes them.
void narrow16(s16* to, const s32* from, u32 n);

// to[k] += from[k] for n values, wrapping as the plain sums do.
void add_into(s32* to, const s32* from, u32 n);

}  // namespace kaisyn_pc

#endif  // KAISYN_HW_PC_KERNELS_H
