// The kanji tracer (pc_kanji_trace.cpp) and its review (pc_kanji_review.cpp): the sharp
// atlas's workers send every Japanese letter through it instead of the general letter
// tracer, since those small cells run strokes together that the general tracer would fill
// in. Safe on any number of tracing threads.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "pc_letter_trace.h"

namespace pc_letters {

// What became of one kanji, for the atlas's kanji dump line.
struct CjkReport {
  int32_t step = 0;
  bool kept = false;
  bool borrowed = false;  // the larger font's shape was used
  int32_t mush = -1;  // -1: not measured
  int32_t cell = 0;  // cell of the regional font whose picture equals this one; 0: unknown
  int32_t points = -1;  // -1: not measured
  int32_t used = -1;  // whether the game's texts use the letter; -1: not asked
  bool noto = false;  // drawn from Noto Sans CJK
};

// The tracer's switches, set once by the sharp atlas's start before any trace: its review
// steps (the larger font's shape), and rare kanji drawn from Noto Sans CJK.
extern bool g_kanjiReview;
extern bool g_notoRare;

// The pieces of the kanji tracer, for its tests and its benchmark.
namespace cjk {

// A letter under analysis on its grid: the letter with a 2-pixel margin.
struct Glyph {
  int W = 0;
  int H = 0;
  std::vector<int32_t> lvl;  // 0..15
  std::vector<uint8_t> B;  // 1: ink
  std::vector<uint64_t> cut;  // unconnected diagonal pairs, sorted
  std::vector<int32_t> region;  // after intended; -1 before
  std::vector<uint8_t> outsideRegion;  // per region: touches the border
  std::vector<float> gapR;  // gap disc radius of a valley pixel, 1/16 pixel; may be empty
  std::vector<float> offX;
  std::vector<float> offY;
};

// A letter traced at 16 sub-pixels a pixel, margin included.
struct Shape16 {
  std::vector<uint8_t> bin;
  int mw = 0;
  int mh = 0;
  int step = 4;
  bool kept = false;
};

// A level (0..15) of a letter picture, and the box of its levels above 3 (false: none).
int level4(const std::vector<uint8_t>& px4, int w, int x, int y);
bool ink_box(const std::vector<uint8_t>& px4, int w, int h, int& minx, int& maxx, int& miny, int& maxy);

Glyph grid(int w, int h, const std::vector<uint8_t>& px4);
uint64_t pair(int a, int b);
bool is_cut(const Glyph& g, int a, int b);
void valley_gaps(Glyph& g);
void decide(Glyph& g);
std::pair<int, int> intended(Glyph& g);
Img pil_blur(const Img& s, float sigma);
Shape16 trace16(int w, int h, const std::vector<uint8_t>& px4);
std::vector<uint8_t> reduce(const Shape16& s, int w, int h, int S);
int mush_points(const std::vector<uint8_t>& px4, int w, int h, const Shape16& s);
int disc_points(const std::vector<uint8_t>& px4, int w, int h, const Shape16& s, int cell);
Shape16 fit_larger(const std::vector<uint8_t>& px4, int w, int h, const Shape16& big);
bool noto_shape(uint16_t code, const std::vector<uint8_t>& px4, int w, int h, Shape16& out);

}  // namespace cjk

// The (w·S) × (h·S) sharp picture of a Japanese letter (same picture layout and limits as
// trace in pc_letter_trace.h); fills report.
std::vector<uint8_t> trace_cjk(int w, int h, const std::vector<uint8_t>& px4, int S, uint16_t code, CjkReport& report);

}  // namespace pc_letters
