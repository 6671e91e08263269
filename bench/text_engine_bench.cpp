// The text engine's paths: the right-to-left pass over a 12-letter Arabic name (joining
// forms, a lam-alef, digits) as the name keyboard calls it, and over its UTF-8; the letter
// tracer on a 16 × 16 letter at scale 3 and the kanji tracer on a 22 × 22 kanji at scale 3,
// as a tracing worker runs them (the kanji without a regional font to review it against);
// the grapheme walk over a mixed text; UI line shaping of a 40-letter Latin line and an
// Arabic one on the installed Noto files, as a face handle shapes a line it draws.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_run.h"
#include "pc_grapheme.h"
#include "pc_kanji_trace.h"
#include "pc_letter_trace.h"
#include "pc_rtl.h"
#include "ui_font_provider.h"
#include "ui_line_shape.h"

namespace {

// The goals are multiples of the calibration of the same run, on the processor clock: of
// its step (11.8 ns in the sitting the goals were set from) for the rows of nanoseconds and
// microseconds, of its walk (770 us there) for the longer ones. The right-to-left pass of a
// name within 2 us there (170 steps), the letter tracer within 10 ms (13 walks), the kanji
// tracer within 50 ms (65), the grapheme walk at 50 M code points a second (its 4,096
// within 0.106 walks), a Latin line shaped within 20 us (1,700 steps) and an Arabic one
// within 50 us (4,200).
[[maybe_unused]] const bool kCalibrated = vask_bench::calibration();
[[maybe_unused]] const bool kGoals = vask_bench::goals({
    vask_bench::at_most_steps("BM_RtlDisplayName", 170),
    vask_bench::at_most_walks("BM_TraceLetter16AtScale3", 13),
    vask_bench::at_most_walks("BM_TraceKanji22AtScale3", 65),
    vask_bench::at_most_walks("BM_GraphemeCount", 0.106),
    vask_bench::at_most_steps("BM_ShapeLineLatin40", 1700),
    vask_bench::at_most_steps("BM_ShapeLineArabic", 4200),
    // No goal was given for the rows below: each is held at half again what it measured
    // against the same run's reference when its goal was set, a guard against a slowdown.
    vask_bench::at_most_steps("BM_RtlDisplayNameUtf8", 200),
    vask_bench::at_most_steps("BM_GenerateStringKnownGlyphs", 180),
});

// "بلال محمد 12": beh lam alef lam, a blank, meem hah meem dal, a blank, two digits.
const uint32_t kName[] = {0x0628, 0x0644, 0x0627, 0x0644, 0x0020, 0x0645,
                          0x062D, 0x0645, 0x062F, 0x0020, 0x0031, 0x0032};

void BM_RtlDisplayName(benchmark::State& state) {
  uint32_t out[12];
  int32_t map[12];
  for (auto _ : state) {
    benchmark::DoNotOptimize(pc_rtl_display(kName, 12, out, map, 0));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RtlDisplayName);

void BM_RtlDisplayNameUtf8(benchmark::State& state) {
  const char* name = "\xD8\xA8\xD9\x84\xD8\xA7\xD9\x84 \xD9\x85\xD8\xAD\xD9\x85\xD8\xAF 12";
  char out[64];
  for (auto _ : state) {
    benchmark::DoNotOptimize(pc_rtl_display_utf8(name, out, sizeof out, 0));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RtlDisplayNameUtf8);

// A 16 × 16 letter: an "A" with soft edges (ink 15, rims 8).
std::vector<uint8_t> letter_a() {
  std::vector<uint8_t> px(16 * 8, 0);
  auto put = [&](int x, int y, int v) {
    uint8_t& b = px[static_cast<size_t>(y * 8 + x / 2)];
    b = static_cast<uint8_t>((x & 1) ? ((b & 0xF0) | v) : ((b & 0x0F) | (v << 4)));
  };
  for (int y = 1; y < 15; ++y) {
    const int half = y / 2;
    for (int d = -1; d <= 0; ++d) {
      put(7 - half + d, y, 15);
      put(8 + half - d, y, 15);
    }
    put(6 - half, y, 8);
    put(9 + half, y, 8);
  }
  for (int x = 5; x < 11; ++x) put(x, 10, 15);
  return px;
}

void BM_TraceLetter16AtScale3(benchmark::State& state) {
  const std::vector<uint8_t> px = letter_a();
  for (auto _ : state) benchmark::DoNotOptimize(pc_letters::trace(16, 16, px, 3));
}
BENCHMARK(BM_TraceLetter16AtScale3)->Unit(benchmark::kMillisecond);

// A 22 × 22 kanji: a box split by a cross (田) with grey rims and a light valley where
// two strokes run together, as the game's 22-pixel font draws them.
std::vector<uint8_t> kanji_ta() {
  std::vector<uint8_t> px(22 * 11, 0);
  auto put = [&](int x, int y, int v) {
    uint8_t& b = px[static_cast<size_t>(y * 11 + x / 2)];
    b = static_cast<uint8_t>((x & 1) ? ((b & 0xF0) | v) : ((b & 0x0F) | (v << 4)));
  };
  for (int i = 3; i < 19; ++i)
    for (int t : {3, 11, 18}) {
      put(i, t, 15);
      put(t, i, 15);
      put(i, t + 1, 6);
      put(t + 1, i, 6);
    }
  for (int y = 5; y < 10; ++y) put(12, y, 10);
  return px;
}

void BM_TraceKanji22AtScale3(benchmark::State& state) {
  const std::vector<uint8_t> px = kanji_ta();
  for (auto _ : state)
    benchmark::DoNotOptimize(pc_letters::cjk::reduce(pc_letters::cjk::trace16(22, 22, px), 22, 22, 3));
}
BENCHMARK(BM_TraceKanji22AtScale3)->Unit(benchmark::kMillisecond);

// Latin with marks, a flag, an emoji with a tone, Hangul, Devanagari: 4,096 code points.
void BM_GraphemeCount(benchmark::State& state) {
  const uint32_t piece[] = {'N',     'o',    'e',    0x0301, 'l',    ' ',    0x1F1EF, 0x1F1F5, 0x1F44D,
                            0x1F3FD, 0xD55C, 0x1100, 0x1161, 0x0915, 0x094D, 0x0937,  ' '};
  std::vector<uint32_t> text;
  while (text.size() < 4096) text.push_back(piece[text.size() % (sizeof piece / sizeof piece[0])]);
  for (auto _ : state) benchmark::DoNotOptimize(pc_grapheme_count(text.data(), int(text.size())));
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_GraphemeCount);

struct LineFaces {
  explicit LineFaces(const char* path, int size) {
    FT_Init_FreeType(&lib);
    if (std::filesystem::exists(path) && FT_New_Face(lib, path, 0, &face) == 0)
      FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
  }
  ~LineFaces() {
    caches.clear();
    if (face != nullptr) FT_Done_Face(face);
    FT_Done_FreeType(lib);
  }
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  vask::ui_text::ShapeCaches caches;
};

void shape_line_bench(benchmark::State& state, const char* font, const std::string& line) {
  LineFaces fonts(font, 16);
  if (fonts.face == nullptr) {
    state.SkipWithError("the font is not installed (tools/deps.sh installs it)");
    return;
  }
  vask::ui_text::Faces faces({fonts.face}, 0, nullptr);
  for (auto _ : state) benchmark::DoNotOptimize(vask::ui_text::shape_line(line, faces, 16, {}, fonts.caches));
}

void BM_ShapeLineLatin40(benchmark::State& state) {
  shape_line_bench(state, "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
                   "The quick brown fox jumps over a lazy dog");
}
BENCHMARK(BM_ShapeLineLatin40)->Unit(benchmark::kMicrosecond);

// "مرحبا بكم في عالم الألعاب الجميل": 32 letters in six words.
void BM_ShapeLineArabic(benchmark::State& state) {
  shape_line_bench(state, "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf",
                   "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xD8\xA8\xD9\x83\xD9\x85 \xD9\x81\xD9\x8A "
                   "\xD8\xB9\xD8\xA7\xD9\x84\xD9\x85 \xD8\xA7\xD9\x84\xD8\xA3\xD9\x84\xD8\xB9\xD8\xA7\xD8\xA8 "
                   "\xD8\xA7\xD9\x84\xD8\xAC\xD9\x85\xD9\x8A\xD9\x84");
}
BENCHMARK(BM_ShapeLineArabic)->Unit(benchmark::kMicrosecond);

// A drawn 40-letter line whose glyphs the handle knows already: two shapings (measure and
// draw) and the quads, no regeneration.
void BM_GenerateStringKnownGlyphs(benchmark::State& state) {
  vask::ui_text::FontProvider provider;
  if (!provider.load_font_face("/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", 0, false, 0)) {
    state.SkipWithError("NotoSans-Regular.ttf is not installed");
    return;
  }
  vask::ui_text::FaceHandle* h = provider.font_face_handle("noto sans", vask::ui_text::FontStyle::Normal, 400, 16);
  if (h == nullptr) {
    state.SkipWithError("no handle at 16 px");
    return;
  }
  const char* line = "The quick brown fox jumps over a lazy dog";
  std::vector<vask::ui_text::TextMesh> meshes;
  h->generate_string(meshes, line, {0, 16}, {}, {});
  for (auto _ : state) benchmark::DoNotOptimize(h->generate_string(meshes, line, {0, 16}, {}, {}));
}
BENCHMARK(BM_GenerateStringKnownGlyphs)->Unit(benchmark::kMicrosecond);

}  // namespace

VASK_BENCH_MAIN()
