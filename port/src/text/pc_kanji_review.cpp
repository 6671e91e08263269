// The kanji tracer's review: a kanji that traced muddy takes the shape of the same letter
// in a larger regional font, and a rare one that scores badly is drawn from Noto Sans CJK
// Bold, whose one face and FreeType library serve all tracing threads under a lock.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <string>

#include "pc_kanji_trace.h"
#include "pc_lang.h"
#include "pc_noto.h"

namespace pc_letters {
namespace cjk {
namespace {

constexpr int KU = 16;
// These three are compared with scores from mush_points and disc_points, which run from 0 to 7.
constexpr int kMushPoints = 3;
constexpr int kNotoPointsUnused = 3;
constexpr int kNotoPointsAlways = 5;

// Guards the library, the face and the face's single glyph slot, which each FT_Load_Glyph
// overwrites.
std::mutex s_notoLock;
bool s_notoTried = false;
FT_Library s_notoLib = nullptr;
FT_Face s_notoFace = nullptr;
std::vector<uint8_t> s_notoFile;

// Call with s_notoLock held. The file is looked for once; a failure is remembered as a null face,
// so later letters don't try the disk again.
FT_Face noto_face_locked() {
  if (s_notoTried) return s_notoFace;
  s_notoTried = true;
  char dir[1024];
  const std::string path = std::string(pc_font_dir(dir, sizeof dir)) + "NotoSansCJK-Bold.ttc";
  FILE* f = std::fopen(path.c_str(), "rb");
  bool read = false;
  if (f != nullptr) {
    if (std::fseek(f, 0, SEEK_END) == 0) {
      const long n = std::ftell(f);
      if (n > 0 && std::fseek(f, 0, SEEK_SET) == 0) {
        s_notoFile.resize(static_cast<size_t>(n));
        read = std::fread(s_notoFile.data(), 1, s_notoFile.size(), f) == s_notoFile.size();
      }
    }
    std::fclose(f);
  }
  if (!read || FT_Init_FreeType(&s_notoLib) != 0) {
    std::printf("[kanji] Noto Sans CJK not found (%s): rare kanji keep the game's picture\n", path.c_str());
    s_notoFile.clear();
    return nullptr;
  }
  // FreeType reads a memory face from the caller's buffer without copying it, so s_notoFile must
  // stay unchanged as long as the face is in use.
  if (FT_New_Memory_Face(s_notoLib, s_notoFile.data(), static_cast<FT_Long>(s_notoFile.size()), PC_NOTO_CJK_JP,
                         &s_notoFace) != 0)
    s_notoFace = nullptr;
  return s_notoFace;
}

// The Noto outline emboldened by `bold` (1/64 pixel), stretched into the box, as bin;
// the count of ink pixels, -1 when it cannot be drawn.
long render_noto(FT_Outline* glyph, float bold, double x0, double x1, double y0, double y1, Shape16& out) {
  // Works on a copy, since emboldening and stretching change the points in place and noto_shape
  // renders the same glyph many times.
  FT_Outline o;
  if (FT_Outline_New(s_notoLib, static_cast<FT_UInt>(glyph->n_points), glyph->n_contours, &o) != 0) return -1;
  long result = -1;
  if (FT_Outline_Copy(glyph, &o) == 0) {
    // Emboldening comes before the stretch into the box: the outer size then stays the same
    // whatever the weight, and just the strokes grow or shrink.
    if (std::fabs(bold) > 0.01f) FT_Outline_Embolden(&o, static_cast<FT_Pos>(std::lround(bold)));
    FT_BBox box;
    FT_Outline_Get_CBox(&o, &box);
    if (box.xMax > box.xMin && box.yMax > box.yMin) {
      FT_Outline_Translate(&o, -box.xMin, -box.yMin);
      FT_Matrix m;
      // The box is in 1/64 pixel and the matrix in 1/65536: an outline 200 pixels wide (12800
      // units) stretched to 320 gives 1.6, stored as 104858.
      m.xx = static_cast<FT_Fixed>(std::lround((x1 - x0) * 64.0 / static_cast<double>(box.xMax - box.xMin) * 65536.0));
      m.yy = static_cast<FT_Fixed>(std::lround((y1 - y0) * 64.0 / static_cast<double>(box.yMax - box.yMin) * 65536.0));
      m.xy = m.yx = 0;
      FT_Outline_Transform(&o, &m);
      // FreeType's y axis points up and the shape's rows run down, so the bottom edge y1 becomes
      // mh - y1.
      FT_Outline_Translate(&o, static_cast<FT_Pos>(std::lround(x0 * 64.0)),
                           static_cast<FT_Pos>(std::lround((static_cast<double>(out.mh) - y1) * 64.0)));
      std::vector<uint8_t> grey(static_cast<size_t>(out.mw) * static_cast<size_t>(out.mh), 0);
      FT_Bitmap bm;
      FT_Bitmap_Init(&bm);
      bm.rows = static_cast<unsigned>(out.mh);
      bm.width = static_cast<unsigned>(out.mw);
      // The pitch equals the width, so grey and out.bin share one index; the caller must have
      // sized out.bin to mw * mh.
      bm.pitch = out.mw;
      bm.buffer = grey.data();
      bm.num_grays = 256;
      bm.pixel_mode = FT_PIXEL_MODE_GRAY;
      if (FT_Outline_Get_Bitmap(s_notoLib, &o, &bm) == 0) {
        result = 0;
        // The bitmap's first row is its top.
        for (size_t i = 0; i < grey.size(); ++i) {
          out.bin[i] = grey[i] >= 128 ? 1 : 0;
          result += out.bin[i];
        }
      }
    }
  }
  FT_Outline_Done(s_notoLib, &o);
  return result;
}

}  // namespace

// Draws the letter from Noto in the place and with the amount of ink that the game's picture has.
// `out` is written only on success, so on false the caller still has its own trace.
bool noto_shape(uint16_t code, const std::vector<uint8_t>& px4, int w, int h, Shape16& out) {
  float inkSum = 0.0f;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) inkSum += static_cast<float>(level4(px4, w, x, y)) / 15.0f;
  int minx, maxx, miny, maxy;
  if (!ink_box(px4, w, h, minx, maxx, miny, maxy)) return false;
  // The box of the ink in 1/16 pixel, past the 2-pixel margin and drawn in by a quarter pixel on
  // each side: columns 1 to 16 give 52 to 300.
  const double x0 = (minx + 2 + 0.25) * KU, x1 = (maxx + 3 - 0.25) * KU;
  const double y0 = (miny + 2 + 0.25) * KU, y1 = (maxy + 3 - 0.25) * KU;
  Shape16 s;
  s.mw = KU * (w + 4);
  s.mh = KU * (h + 4);
  s.bin.assign(static_cast<size_t>(s.mw) * static_cast<size_t>(s.mh), 0);
  // Held to the end, because `o` below points into the shared face's glyph slot.
  std::lock_guard<std::mutex> lock(s_notoLock);
  FT_Face face = noto_face_locked();
  if (face == nullptr) return false;
  const FT_UInt gi = FT_Get_Char_Index(face, code);
  if (gi == 0) return false;
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::lround(y1 - y0))) != 0) return false;
  if (FT_Load_Glyph(face, gi, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0) return false;
  if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return false;
  FT_Outline* o = &face->glyph->outline;
  const float targetArea = inkSum * 256.0f;
  if (render_noto(o, 0.0f, x0, x1, y0, y1, s) <= 0) return false;
  // The weight is sought between -7.2 and 9.6 pixels of the enlarged picture (-0.45 to 0.6 of a
  // letter pixel). Twelve halvings of the 1075.2 units leave about 0.26, less than FreeType's
  // 1/64-pixel unit.
  float lo = -460.8f, hi = 614.4f;
  for (int i = 0; i < 12; ++i) {
    const float mid = (lo + hi) / 2.0f;
    const long n = render_noto(o, mid, x0, x1, y0, y1, s);
    if (n < 0) return false;
    // Too little ink calls for a bolder outline. A count of 0 is a valid answer here, as a very
    // thin weight may vanish.
    if (targetArea > static_cast<float>(n)) lo = mid;
    else hi = mid;
  }
  // s holds the last weight tried, not the final middle, so it is rendered once more.
  if (render_noto(o, (lo + hi) / 2.0f, x0, x1, y0, y1, s) <= 0) return false;
  s.step = 0;
  s.kept = true;
  out = std::move(s);
  return true;
}

}  // namespace cjk

std::vector<uint8_t> trace_cjk(int w, int h, const std::vector<uint8_t>& px4, int S, uint16_t code, CjkReport& report) {
  cjk::Shape16 s = cjk::trace16(w, h, px4);
  // report.step stays that of the letter's own trace, even when another shape replaces it below.
  report = CjkReport{};
  report.step = s.step;
  report.kept = s.kept;
  if (g_kanjiReview && code >= 0x3400 && code <= 0x9FFF) {
    // Two pixels share a byte and each row starts on a new one: a row of 17 pixels takes 9 bytes.
    const size_t bytes = static_cast<size_t>(h) * static_cast<size_t>((w + 1) / 2);
    const uint8_t* largest = nullptr;
    int32_t largestCell = 0, lw = 0, lh = 0;
    // One pass does two things: it finds the cell size of the font this picture came from, by
    // comparing the bytes, and the largest picture of the same letter. If no picture matches,
    // report.cell is not set and neither replacement below is tried.
    for (uint16_t font = 0; font < 5; ++font) {
      int32_t cell = 0, pw = 0, ph = 0;
      const uint8_t* pic = pc_region_font_picture(font, code, &cell, &pw, &ph);
      if (pic == nullptr) continue;
      if (pw == w && ph == h && std::equal(px4.begin(), px4.begin() + static_cast<ptrdiff_t>(bytes), pic))
        report.cell = cell;
      if (cell > largestCell && pw > 0 && ph > 0 && pw <= 64 && ph <= 64) {
        largest = pic;
        largestCell = cell;
        lw = pw;
        lh = ph;
      }
    }
    bool borrowed = false;
    // The larger letter is traced only when this one scores as muddy, as a second trace is costly.
    if (report.cell > 0 && largestCell > report.cell && largest != nullptr) {
      report.mush = cjk::mush_points(px4, w, h, s);
      if (report.mush >= cjk::kMushPoints) {
        const std::vector<uint8_t> bigPx(largest,
                                         largest + static_cast<size_t>(lh) * static_cast<size_t>((lw + 1) / 2));
        const cjk::Shape16 big = cjk::trace16(lw, lh, bigPx);
        s = cjk::fit_larger(px4, w, h, big);
        report.borrowed = true;
        report.kept = s.kept;
        borrowed = true;
      }
    }
    if (!borrowed && g_notoRare && (report.cell == 22 || report.cell == 18)) {
      report.points = cjk::disc_points(px4, w, h, s, report.cell);
      if (report.points >= cjk::kNotoPointsUnused) {
        report.used = pc_region_text_uses(code);
        // 5 points or more are enough alone; 3 or 4 count only for a kanji with no uses in the
        // game's text.
        if ((report.points >= cjk::kNotoPointsAlways || report.used == 0) && cjk::noto_shape(code, px4, w, h, s)) {
          report.noto = true;
          report.kept = true;
        }
      }
    }
  }
  return cjk::reduce(s, w, h, S);
}

}  // namespace pc_letters
