// The kanji tracer's entry point: the sharp atlas's workers send every Japanese letter
// through it instead of the general letter tracer, since those small cells run strokes
// together that the general tracer would fill in. Safe on any number of tracing threads.
#pragma once

#include <cstdint>
#include <vector>

namespace pc_letters {

// What became of one kanji, for the atlas's kanji dump line.
struct CjkReport {
  int32_t step = 0;
  bool kept = false;
  bool borrowed = false;  // the larger font's shape was used
  int32_t mush = -1;      // -1: not measured
  int32_t cell = 0;       // cell of the regional font whose picture equals this one; 0: unknown
  int32_t points = -1;    // -1: not measured
  int32_t used = -1;      // whether the game's texts use the letter; -1: not asked
  bool noto = false;      // drawn from Noto Sans CJK
};

// The tracer's switches, set once by the sharp atlas's start before any trace: its review
// steps (the larger font's shape), and rare kanji drawn from Noto Sans CJK.
extern bool g_kanjiReview;
extern bool g_notoRare;

// The (w·S) × (h·S) sharp picture of a Japanese letter (same picture layout and limits as
// trace in pc_letter_trace.h); fills report.
std::vector<uint8_t> trace_cjk(int w, int h, const std::vector<uint8_t>& px4, int S, uint16_t code,
                               CjkReport& report);

}  // namespace pc_letters
