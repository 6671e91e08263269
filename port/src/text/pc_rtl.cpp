// The right-to-left pass over short texts (pc_rtl.h): joining, ligatures and precomposed
// Hebrew letters from tables of its own, then a small bidirectional resolution and
// reordering. Nothing survives a call and nothing is locked.
#include "pc_rtl.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "doredo/text.hpp"

namespace {

// Turns text from reading order into the order in which its glyphs are drawn from left to right.
// pc_rtl_display first looks for right-to-left code points and copies the text unchanged if there
// are none. Otherwise shape picks joined forms and ligatures while neighbours still stand in
// reading order, and resolve then assigns levels, reverses runs and mirrors brackets. Items carry
// their input index through both steps. The base direction is read from the raw input, because
// shape drops the direction marks. The UTF-8 entry points decode, use the same path and encode
// again.
enum Join { JU = 0, JR = 1, JD = 2, JC = 3, JT = 4 };
// Bidirectional classes as in Unicode Annex 9, cut down to those resolve works with. Tab, line
// feed, the paragraph separator and the embedding controls have no class of their own and are
// listed as ON.
enum Cls { L = 0, R = 1, AL = 2, EN = 3, AN = 4, ES = 5, ET = 6, CS = 7, NSM = 8, WS = 9, ON = 10 };

// A zero means that the letter has no such form. join_type reads the joining behaviour from which
// fields are zero, so filling or clearing one changes how neighbouring letters are shaped too.
struct Forms {
  uint16_t base, iso, fin, ini, med;
};
// Alef never joins to the letter after it, so the ligature has only an isolated and a final form.
struct LamAlef {
  uint16_t alef, iso, fin;
};
// A zero med makes shape fall back to iso.
struct Haraka {
  uint16_t mark, iso, med;
};
// m2 is zero when the composed letter has a single mark. Where there are two, shape accepts them
// in either order.
struct HebComp {
  uint16_t base, m1, m2, out;
};
// Both ends belong to the range, here and in ClassRange.
struct Range {
  uint32_t a, b;
};
struct ClassRange {
  uint32_t a, b;
  Cls cls;
};
// log is the index in the input and travels with the item through every reversal. orig keeps the
// class from before the rules rewrite cls, since trailing spaces and marks must still be
// recognised at the end of resolve.
struct Item {
  uint32_t c;
  int32_t log;
  Cls orig;
  Cls cls;
  int32_t level;
};

// Sorted by base; forms whose compatibility decompositions are that letter isolated, final,
// initial and medial.
// clang-format off
constexpr Forms kForms[] = {
    {0x0621, 0xFE80, 0x0000, 0x0000, 0x0000},
    {0x0622, 0xFE81, 0xFE82, 0x0000, 0x0000},
    {0x0623, 0xFE83, 0xFE84, 0x0000, 0x0000},
    {0x0624, 0xFE85, 0xFE86, 0x0000, 0x0000},
    {0x0625, 0xFE87, 0xFE88, 0x0000, 0x0000},
    {0x0626, 0xFE89, 0xFE8A, 0xFE8B, 0xFE8C},
    {0x0627, 0xFE8D, 0xFE8E, 0x0000, 0x0000},
    {0x0628, 0xFE8F, 0xFE90, 0xFE91, 0xFE92},
    {0x0629, 0xFE93, 0xFE94, 0x0000, 0x0000},
    {0x062A, 0xFE95, 0xFE96, 0xFE97, 0xFE98},
    {0x062B, 0xFE99, 0xFE9A, 0xFE9B, 0xFE9C},
    {0x062C, 0xFE9D, 0xFE9E, 0xFE9F, 0xFEA0},
    {0x062D, 0xFEA1, 0xFEA2, 0xFEA3, 0xFEA4},
    {0x062E, 0xFEA5, 0xFEA6, 0xFEA7, 0xFEA8},
    {0x062F, 0xFEA9, 0xFEAA, 0x0000, 0x0000},
    {0x0630, 0xFEAB, 0xFEAC, 0x0000, 0x0000},
    {0x0631, 0xFEAD, 0xFEAE, 0x0000, 0x0000},
    {0x0632, 0xFEAF, 0xFEB0, 0x0000, 0x0000},
    {0x0633, 0xFEB1, 0xFEB2, 0xFEB3, 0xFEB4},
    {0x0634, 0xFEB5, 0xFEB6, 0xFEB7, 0xFEB8},
    {0x0635, 0xFEB9, 0xFEBA, 0xFEBB, 0xFEBC},
    {0x0636, 0xFEBD, 0xFEBE, 0xFEBF, 0xFEC0},
    {0x0637, 0xFEC1, 0xFEC2, 0xFEC3, 0xFEC4},
    {0x0638, 0xFEC5, 0xFEC6, 0xFEC7, 0xFEC8},
    {0x0639, 0xFEC9, 0xFECA, 0xFECB, 0xFECC},
    {0x063A, 0xFECD, 0xFECE, 0xFECF, 0xFED0},
    {0x0641, 0xFED1, 0xFED2, 0xFED3, 0xFED4},
    {0x0642, 0xFED5, 0xFED6, 0xFED7, 0xFED8},
    {0x0643, 0xFED9, 0xFEDA, 0xFEDB, 0xFEDC},
    {0x0644, 0xFEDD, 0xFEDE, 0xFEDF, 0xFEE0},
    {0x0645, 0xFEE1, 0xFEE2, 0xFEE3, 0xFEE4},
    {0x0646, 0xFEE5, 0xFEE6, 0xFEE7, 0xFEE8},
    {0x0647, 0xFEE9, 0xFEEA, 0xFEEB, 0xFEEC},
    {0x0648, 0xFEED, 0xFEEE, 0x0000, 0x0000},
    {0x0649, 0xFEEF, 0xFEF0, 0xFBE8, 0xFBE9},
    {0x064A, 0xFEF1, 0xFEF2, 0xFEF3, 0xFEF4},
    {0x0671, 0xFB50, 0xFB51, 0x0000, 0x0000},
    {0x0677, 0xFBDD, 0x0000, 0x0000, 0x0000},
    {0x0679, 0xFB66, 0xFB67, 0xFB68, 0xFB69},
    {0x067A, 0xFB5E, 0xFB5F, 0xFB60, 0xFB61},
    {0x067B, 0xFB52, 0xFB53, 0xFB54, 0xFB55},
    {0x067E, 0xFB56, 0xFB57, 0xFB58, 0xFB59},
    {0x067F, 0xFB62, 0xFB63, 0xFB64, 0xFB65},
    {0x0680, 0xFB5A, 0xFB5B, 0xFB5C, 0xFB5D},
    {0x0683, 0xFB76, 0xFB77, 0xFB78, 0xFB79},
    {0x0684, 0xFB72, 0xFB73, 0xFB74, 0xFB75},
    {0x0686, 0xFB7A, 0xFB7B, 0xFB7C, 0xFB7D},
    {0x0687, 0xFB7E, 0xFB7F, 0xFB80, 0xFB81},
    {0x0688, 0xFB88, 0xFB89, 0x0000, 0x0000},
    {0x068C, 0xFB84, 0xFB85, 0x0000, 0x0000},
    {0x068D, 0xFB82, 0xFB83, 0x0000, 0x0000},
    {0x068E, 0xFB86, 0xFB87, 0x0000, 0x0000},
    {0x0691, 0xFB8C, 0xFB8D, 0x0000, 0x0000},
    {0x0698, 0xFB8A, 0xFB8B, 0x0000, 0x0000},
    {0x06A4, 0xFB6A, 0xFB6B, 0xFB6C, 0xFB6D},
    {0x06A6, 0xFB6E, 0xFB6F, 0xFB70, 0xFB71},
    {0x06A9, 0xFB8E, 0xFB8F, 0xFB90, 0xFB91},
    {0x06AD, 0xFBD3, 0xFBD4, 0xFBD5, 0xFBD6},
    {0x06AF, 0xFB92, 0xFB93, 0xFB94, 0xFB95},
    {0x06B1, 0xFB9A, 0xFB9B, 0xFB9C, 0xFB9D},
    {0x06B3, 0xFB96, 0xFB97, 0xFB98, 0xFB99},
    {0x06BA, 0xFB9E, 0xFB9F, 0x0000, 0x0000},
    {0x06BB, 0xFBA0, 0xFBA1, 0xFBA2, 0xFBA3},
    {0x06BE, 0xFBAA, 0xFBAB, 0xFBAC, 0xFBAD},
    {0x06C0, 0xFBA4, 0xFBA5, 0x0000, 0x0000},
    {0x06C1, 0xFBA6, 0xFBA7, 0xFBA8, 0xFBA9},
    {0x06C5, 0xFBE0, 0xFBE1, 0x0000, 0x0000},
    {0x06C6, 0xFBD9, 0xFBDA, 0x0000, 0x0000},
    {0x06C7, 0xFBD7, 0xFBD8, 0x0000, 0x0000},
    {0x06C8, 0xFBDB, 0xFBDC, 0x0000, 0x0000},
    {0x06C9, 0xFBE2, 0xFBE3, 0x0000, 0x0000},
    {0x06CB, 0xFBDE, 0xFBDF, 0x0000, 0x0000},
    {0x06CC, 0xFBFC, 0xFBFD, 0xFBFE, 0xFBFF},
    {0x06D0, 0xFBE4, 0xFBE5, 0xFBE6, 0xFBE7},
    {0x06D2, 0xFBAE, 0xFBAF, 0x0000, 0x0000},
    {0x06D3, 0xFBB0, 0xFBB1, 0x0000, 0x0000},
};
// Catches a lost or doubled row, but not a row out of order, which would make the binary search in
// forms_of miss letters.
static_assert(sizeof(kForms) / sizeof(kForms[0]) == 76);

// Lam followed by one of these alefs is written as a single glyph.
constexpr LamAlef kLamAlef[] = {
    {0x0622, 0xFEF5, 0xFEF6}, {0x0623, 0xFEF7, 0xFEF8}, {0x0625, 0xFEF9, 0xFEFA}, {0x0627, 0xFEFB, 0xFEFC}};

// iso is the spacing form, med the form on a tatweel.
constexpr Haraka kHarakat[] = {{0x064B, 0xFE70, 0xFE71}, {0x064C, 0xFE72, 0}, {0x064D, 0xFE74, 0},
                               {0x064E, 0xFE76, 0xFE77}, {0x064F, 0xFE78, 0xFE79}, {0x0650, 0xFE7A, 0xFE7B},
                               {0x0651, 0xFE7C, 0xFE7D}, {0x0652, 0xFE7E, 0xFE7F}};

// The Hebrew presentation forms with a canonical decomposition, in the order of out.
constexpr HebComp kHebrew[] = {
    {0x05D9, 0x05B4, 0x0000, 0xFB1D},
    {0x05F2, 0x05B7, 0x0000, 0xFB1F},
    {0x05E9, 0x05C1, 0x0000, 0xFB2A},
    {0x05E9, 0x05C2, 0x0000, 0xFB2B},
    {0x05E9, 0x05BC, 0x05C1, 0xFB2C},
    {0x05E9, 0x05BC, 0x05C2, 0xFB2D},
    {0x05D0, 0x05B7, 0x0000, 0xFB2E},
    {0x05D0, 0x05B8, 0x0000, 0xFB2F},
    {0x05D0, 0x05BC, 0x0000, 0xFB30},
    {0x05D1, 0x05BC, 0x0000, 0xFB31},
    {0x05D2, 0x05BC, 0x0000, 0xFB32},
    {0x05D3, 0x05BC, 0x0000, 0xFB33},
    {0x05D4, 0x05BC, 0x0000, 0xFB34},
    {0x05D5, 0x05BC, 0x0000, 0xFB35},
    {0x05D6, 0x05BC, 0x0000, 0xFB36},
    {0x05D8, 0x05BC, 0x0000, 0xFB38},
    {0x05D9, 0x05BC, 0x0000, 0xFB39},
    {0x05DA, 0x05BC, 0x0000, 0xFB3A},
    {0x05DB, 0x05BC, 0x0000, 0xFB3B},
    {0x05DC, 0x05BC, 0x0000, 0xFB3C},
    {0x05DE, 0x05BC, 0x0000, 0xFB3E},
    {0x05E0, 0x05BC, 0x0000, 0xFB40},
    {0x05E1, 0x05BC, 0x0000, 0xFB41},
    {0x05E3, 0x05BC, 0x0000, 0xFB43},
    {0x05E4, 0x05BC, 0x0000, 0xFB44},
    {0x05E6, 0x05BC, 0x0000, 0xFB46},
    {0x05E7, 0x05BC, 0x0000, 0xFB47},
    {0x05E8, 0x05BC, 0x0000, 0xFB48},
    {0x05E9, 0x05BC, 0x0000, 0xFB49},
    {0x05EA, 0x05BC, 0x0000, 0xFB4A},
    {0x05D5, 0x05B9, 0x0000, 0xFB4B},
    {0x05D1, 0x05BF, 0x0000, 0xFB4C},
    {0x05DB, 0x05BF, 0x0000, 0xFB4D},
    {0x05E4, 0x05BF, 0x0000, 0xFB4E},
};
static_assert(sizeof(kHebrew) / sizeof(kHebrew[0]) == 34);

// Used twice: these code points are transparent to joining and get class NSM. Punctuation between
// the Hebrew points, such as U+05BE, is left out so that it stays a right-to-left character of its
// own.
constexpr Range kMarks[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x05BF, 0x05BF}, {0x05C1, 0x05C2}, {0x05C4, 0x05C5},
    {0x05C7, 0x05C7}, {0x0610, 0x061A}, {0x064B, 0x065F}, {0x0670, 0x0670}, {0x06D6, 0x06DC}, {0x06DF, 0x06E4},
    {0x06E7, 0x06E8}, {0x06EA, 0x06ED}, {0x0711, 0x0711}, {0x0730, 0x074A}, {0x07A6, 0x07B0}, {0x07EB, 0x07F3},
    {0x07FD, 0x07FD}, {0x0816, 0x0819}, {0x081B, 0x0823}, {0x0825, 0x0827}, {0x0829, 0x082D}, {0x0859, 0x085B},
    {0x0898, 0x089F}, {0x08CA, 0x08E1}, {0x08E3, 0x08FF}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x20D0, 0x20F0},
    {0xFB1E, 0xFB1E}, {0xFE20, 0xFE2F}, {0x10D24, 0x10D27}, {0x1E944, 0x1E94A}};
static_assert(sizeof(kMarks) / sizeof(kMarks[0]) == 34);

// Either member is replaced by the other when it lands on a right-to-left level, so each pair is
// listed once.
constexpr uint32_t kPairs[][2] = {
    {0x0028, 0x0029}, {0x003C, 0x003E}, {0x005B, 0x005D}, {0x007B, 0x007D}, {0x00AB, 0x00BB},
    {0x2039, 0x203A}, {0x2045, 0x2046}, {0x207D, 0x207E}, {0x208D, 0x208E}, {0x2264, 0x2265},
    {0x3008, 0x3009}, {0x300A, 0x300B}, {0x300C, 0x300D}, {0x300E, 0x300F}, {0x3010, 0x3011},
    {0x3014, 0x3015}, {0xFF08, 0xFF09}, {0xFF1C, 0xFF1E}, {0xFF3B, 0xFF3D}, {0xFF5B, 0xFF5D}};

// Looked up after the marks, first match; everything not listed is L.
constexpr ClassRange kClasses[] = {
    {0x0590, 0x05FF, R}, {0x07C0, 0x085F, R}, {0xFB1D, 0xFB28, R}, {0xFB2A, 0xFB4F, R}, {0x10800, 0x10CFF, R},
    {0x10D40, 0x10E5F, R}, {0x10E7F, 0x10EBF, R}, {0x10F00, 0x10F2F, R}, {0x10F70, 0x10FFF, R},
    {0x1E800, 0x1EC6F, R}, {0x1ECC0, 0x1ECFF, R}, {0x1ED50, 0x1EDFF, R}, {0x1EF00, 0x1EFFF, R},
    {0x0606, 0x0608, AL}, {0x060B, 0x060B, AL}, {0x060D, 0x065F, AL}, {0x066D, 0x06DC, AL}, {0x06DE, 0x06EF, AL},
    {0x06FA, 0x07BF, AL}, {0x0860, 0x088F, AL}, {0x0892, 0x08E1, AL}, {0x08E3, 0x08FF, AL}, {0xFB50, 0xFD3D, AL},
    {0xFD40, 0xFDFF, AL}, {0xFE70, 0xFEFE, AL}, {0x10D00, 0x10D2F, AL}, {0x10D3A, 0x10D3F, AL},
    {0x10EC0, 0x10EFF, AL}, {0x10F30, 0x10F6F, AL}, {0x1EC70, 0x1ECBF, AL}, {0x1ED00, 0x1ED4F, AL},
    {0x1EE00, 0x1EEFF, AL},
    {0x0030, 0x0039, EN}, {0x00B2, 0x00B3, EN}, {0x00B9, 0x00B9, EN}, {0x06F0, 0x06F9, EN}, {0x2070, 0x2070, EN},
    {0x2074, 0x2079, EN}, {0x2080, 0x2089, EN}, {0xFF10, 0xFF19, EN}, {0x1D7CE, 0x1D7FF, EN},
    {0x1F100, 0x1F10A, EN},
    {0x0600, 0x0605, AN}, {0x0660, 0x0669, AN}, {0x066B, 0x066C, AN}, {0x06DD, 0x06DD, AN}, {0x0890, 0x0891, AN},
    {0x08E2, 0x08E2, AN}, {0x10D30, 0x10D39, AN}, {0x10E60, 0x10E7E, AN},
    {0x002B, 0x002B, ES}, {0x002D, 0x002D, ES}, {0x207A, 0x207B, ES}, {0x208A, 0x208B, ES}, {0x2212, 0x2212, ES},
    {0xFB29, 0xFB29, ES}, {0xFE62, 0xFE63, ES}, {0xFF0B, 0xFF0B, ES}, {0xFF0D, 0xFF0D, ES},
    {0x0023, 0x0025, ET}, {0x00A2, 0x00A5, ET}, {0x00B0, 0x00B1, ET}, {0x0609, 0x060A, ET}, {0x066A, 0x066A, ET},
    {0x2030, 0x2034, ET}, {0x20A0, 0x20CF, ET}, {0x212E, 0x212E, ET}, {0x2213, 0x2213, ET}, {0xFE5F, 0xFE5F, ET},
    {0xFE69, 0xFE6A, ET}, {0xFF03, 0xFF05, ET}, {0xFFE0, 0xFFE1, ET}, {0xFFE5, 0xFFE6, ET},
    {0x002C, 0x002C, CS}, {0x002E, 0x002F, CS}, {0x003A, 0x003A, CS}, {0x00A0, 0x00A0, CS}, {0x060C, 0x060C, CS},
    {0x202F, 0x202F, CS}, {0x2044, 0x2044, CS}, {0xFE50, 0xFE50, CS}, {0xFE52, 0xFE52, CS}, {0xFE55, 0xFE55, CS},
    {0xFF0C, 0xFF0C, CS}, {0xFF0E, 0xFF0F, CS}, {0xFF1A, 0xFF1A, CS},
    {0x000C, 0x000C, WS}, {0x0020, 0x0020, WS}, {0x2000, 0x200A, WS}, {0x2028, 0x2028, WS}, {0x205F, 0x205F, WS},
    {0x3000, 0x3000, WS},
    {0x0000, 0x000B, ON}, {0x000D, 0x001F, ON}, {0x0021, 0x0022, ON}, {0x0026, 0x002A, ON}, {0x003B, 0x0040, ON},
    {0x005B, 0x0060, ON}, {0x007B, 0x007F, ON}, {0x00A1, 0x00A1, ON}, {0x00A6, 0x00A9, ON}, {0x00AB, 0x00AF, ON},
    {0x00B4, 0x00B4, ON}, {0x00B6, 0x00B8, ON}, {0x00BB, 0x00BF, ON}, {0x00D7, 0x00D7, ON}, {0x00F7, 0x00F7, ON},
    {0x2010, 0x2027, ON}, {0x2029, 0x202E, ON}, {0x2035, 0x2043, ON}, {0x2045, 0x205E, ON}, {0x2060, 0x206F, ON},
    {0x2072, 0x2073, ON}, {0x207C, 0x207E, ON}, {0x208C, 0x208F, ON}, {0x209D, 0x209F, ON}, {0x20D0, 0x20FF, ON},
    {0x2150, 0x2211, ON}, {0x2214, 0x2BFF, ON}, {0x2E00, 0x2E7F, ON}, {0x3001, 0x3004, ON}, {0x3008, 0x3020, ON},
    {0x3030, 0x3030, ON}, {0x303D, 0x303F, ON}, {0xFD3E, 0xFD3F, ON}, {0xFE10, 0xFE19, ON}, {0xFE30, 0xFE4F, ON},
    {0xFE51, 0xFE51, ON}, {0xFE53, 0xFE54, ON}, {0xFE56, 0xFE5E, ON}, {0xFE60, 0xFE61, ON}, {0xFE64, 0xFE68, ON},
    {0xFE6B, 0xFE6B, ON}, {0xFF01, 0xFF02, ON}, {0xFF06, 0xFF0A, ON}, {0xFF1B, 0xFF20, ON}, {0xFF3B, 0xFF40, ON},
    {0xFF5B, 0xFF65, ON}, {0xFFE2, 0xFFE4, ON}, {0xFFE8, 0xFFEE, ON}, {0x1F000, 0x1F0FF, ON},
    {0x1F10B, 0x1FAFF, ON}};
// clang-format on

// The listed ranges do not overlap, so the first match is the only one and a sorted copy
// can be searched.
constexpr size_t kClassCount = sizeof(kClasses) / sizeof(kClasses[0]);
// The source table is grouped by class for reading; this copy, sorted by first code point during
// compilation, is the one class_of searches.
constexpr std::array<ClassRange, kClassCount> kClassesSorted = [] {
  std::array<ClassRange, kClassCount> a{};
  for (size_t i = 0; i < kClassCount; ++i) a[i] = kClasses[i];
  std::sort(a.begin(), a.end(), [](const ClassRange& x, const ClassRange& y) { return x.a < y.a; });
  return a;
}();
// Requires each range to be in order and to start after the one before it ends. class_of looks at
// a single candidate range, so an overlap could hide the right one; the assertion below makes that
// a build error.
constexpr bool classes_disjoint() {
  for (size_t i = 0; i < kClassCount; ++i)
    if (kClassesSorted[i].a > kClassesSorted[i].b || (i > 0 && kClassesSorted[i - 1].b >= kClassesSorted[i].a))
      return false;
  return true;
}
static_assert(classes_disjoint());

bool is_mark(uint32_t c) {
  for (const Range& r : kMarks)
    if (c >= r.a && c <= r.b) return true;
  return false;
}

// Direction controls and zero-width characters. They can affect joining and the base direction,
// but shape writes none of them to its result.
bool is_invisible(uint32_t c) {
  return c == 0x061C || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
         c == 0xFEFF;
}

// Null means the letter has no row; the tatweel U+0640 is such a case, so shape passes it through
// as it is.
const Forms* forms_of(uint32_t c) {
  const Forms* end = kForms + sizeof(kForms) / sizeof(kForms[0]);
  const Forms* it = std::lower_bound(kForms, end, c, [](const Forms& f, uint32_t v) { return f.base < v; });
  return it != end && it->base == c ? it : nullptr;
}

const LamAlef* lam_alef_of(uint32_t c) {
  for (const LamAlef& la : kLamAlef)
    if (la.alef == c) return &la;
  return nullptr;
}

const Haraka* haraka_of(uint32_t c) {
  for (const Haraka& h : kHarakat)
    if (h.mark == c) return &h;
  return nullptr;
}

// Derives joining from the forms table: U+0628 has initial and medial forms and is JD, U+0627 has
// only a final one beside the isolated and is JR, U+0621 has neither and is JU. The joiner and
// non-joiner must be tested before is_invisible, which would make them transparent and take away
// their effect.
Join join_type(uint32_t c) {
  if (c == 0x0640 || c == 0x200D) return JC;
  if (c == 0x200C) return JU;
  if (is_mark(c) || is_invisible(c)) return JT;
  if (const Forms* f = forms_of(c)) {
    if (f->ini && f->med) return JD;
    return f->fin ? JR : JU;
  }
  return JU;
}

Cls class_of(uint32_t c) {
  if (c == 0x200E) return L;
  if (c == 0x200F) return R;
  if (c == 0x061C) return AL;
  if (is_mark(c)) return NSM;
  // Finds the first range that starts after c, so the one before it is the only candidate. U+0035
  // lands in 0030 to 0039 and is EN; U+0041 gets the candidate 003B to 0040, lies past its end and
  // is L.
  const auto* it = std::upper_bound(kClassesSorted.begin(), kClassesSorted.end(), c,
                                    [](uint32_t v, const ClassRange& r) { return v < r.a; });
  if (it == kClassesSorted.begin()) return L;
  --it;
  return c <= it->b ? it->cls : L;
}

// The first strong character decides. Digits, spaces and punctuation are passed over, so "12"
// followed by Hebrew is right-to-left, and a text with no strong character is left-to-right.
bool base_of(const uint32_t* cps, int n) {
  for (int i = 0; i < n; ++i) {
    const uint32_t c = cps[i];
    if (c == 0x061C || c == 0x200F) return true;
    if (c == 0x200E) return false;
    if (is_mark(c)) continue;
    const Cls k = class_of(c);
    if (k == L) return false;
    if (k == R || k == AL) return true;
  }
  return false;
}

// True if a letter of this type reaches out to the one after it. JR letters such as alef do not,
// so the letter after them starts a new shape.
bool joins_before(Join j) { return j == JD || j == JC; }

uint32_t first_nonzero(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { return a ? a : b ? b : c ? c : d; }

// Appends at most one item for each input code point, so the result is never longer than the
// input; pc_rtl_display relies on this for its output buffers. Ligatures and dropped controls make
// it shorter.
void shape(const uint32_t* in, int n, std::vector<Item>& items) {
  // Each code point's join type, and the nearest letter before and after it that is not
  // transparent (-1: none), found once for the whole text.
  std::vector<Join> jt(static_cast<size_t>(n));
  std::vector<int> prev(static_cast<size_t>(n)), next(static_cast<size_t>(n));
  for (int i = 0, last = -1; i < n; ++i) {
    jt[static_cast<size_t>(i)] = join_type(in[i]);
    prev[static_cast<size_t>(i)] = last;
    if (jt[static_cast<size_t>(i)] != JT) last = i;
  }
  for (int i = n - 1, last = -1; i >= 0; --i) {
    next[static_cast<size_t>(i)] = last;
    if (jt[static_cast<size_t>(i)] != JT) last = i;
  }
  // Whether the last letter written is joined to the next one, which decides if a vowel mark sits
  // on a connecting stroke.
  bool fwd = false;
  // Class and level are placeholders until resolve fills them.
  auto emit = [&](uint32_t c, int log) { items.push_back(Item{c, log, L, L, 0}); };
  for (int i = 0; i < n; ++i) {
    const uint32_t c = in[i];
    const int before = prev[static_cast<size_t>(i)];
    const bool joined_before = before >= 0 && joins_before(jt[static_cast<size_t>(before)]);
    // The search for an alef looks past marks, but a non-joiner in between is not transparent and
    // so prevents the ligature. Lam and U+0627 alone give U+FEFB; after a joining letter such as
    // U+0628 they give U+FEFC.
    if (c == 0x0644) {
      const int after = next[static_cast<size_t>(i)];
      const LamAlef* la = after >= 0 ? lam_alef_of(in[after]) : nullptr;
      if (la) {
        emit(joined_before ? la->fin : la->iso, i);
        // Marks between lam and alef would be lost when i jumps to the alef, so they are written
        // after the ligature, each with its own index.
        for (int k = i + 1; k < after; ++k) {
          if (const Haraka* h = haraka_of(in[k])) emit(h->iso, k);
          else if (!is_invisible(in[k])) emit(in[k], k);
        }
        // The alef is used up and gets no item, so its index does not appear in the visual map.
        i = after;
        fwd = false;
        continue;
      }
    }
    if (const Forms* f = forms_of(c)) {
      const int after = next[static_cast<size_t>(i)];
      const Join ja = after >= 0 ? jt[static_cast<size_t>(after)] : JU;
      // Both sides must agree: this letter has to reach forward and the next one has to accept a
      // join from before. Beh followed by hamza U+0621 therefore stays unjoined.
      const bool joined_after = jt[static_cast<size_t>(i)] == JD && after >= 0 && (ja == JR || ja == JD || ja == JC);
      if (joined_before && joined_after) {
        emit(first_nonzero(f->med, f->fin, f->iso, c), i);
        fwd = true;
      } else if (joined_before) {
        // A letter without a final form, such as U+0621 after beh, falls back to its isolated
        // form.
        emit(first_nonzero(f->fin, f->iso, c, c), i);
        fwd = false;
      } else if (joined_after) {
        emit(first_nonzero(f->ini, f->iso, c, c), i);
        fwd = true;
      } else {
        emit(first_nonzero(f->iso, c, c, c), i);
        fwd = false;
      }
      continue;
    }
    if (const Haraka* h = haraka_of(c)) {
      // In beh, fatha, beh the first letter joins onward, so the fatha becomes U+FE77; after the
      // last beh it would be U+FE76. fwd is left alone, so a second mark on the same letter gets
      // the same treatment.
      emit(fwd && h->med ? h->med : h->iso, i);
      continue;
    }
    if (c >= 0x05D0 && c <= 0x05F2 && i + 1 < n && is_mark(in[i + 1])) {
      const HebComp* found = nullptr;
      int used = 0;
      // Pairs of marks are tried before single ones. For U+05E9 U+05BC U+05C1 this gives U+FB2C;
      // the single match would take U+FB49 and leave the second mark over.
      if (i + 2 < n) {
        for (const HebComp& h : kHebrew) {
          if (h.base == c && h.m2 &&
              ((h.m1 == in[i + 1] && h.m2 == in[i + 2]) || (h.m2 == in[i + 1] && h.m1 == in[i + 2]))) {
            found = &h;
            used = 3;
            break;
          }
        }
      }
      if (!found) {
        for (const HebComp& h : kHebrew) {
          if (h.base == c && !h.m2 && h.m1 == in[i + 1]) {
            found = &h;
            used = 2;
            break;
          }
        }
      }
      if (found) {
        emit(found->out, i);
        // The loop's own step passes the last code point used, hence one less. The composed letter
        // keeps the index of its base.
        i += used - 1;
        fwd = false;
        continue;
      }
    }
    if (!is_invisible(c)) emit(c, i);
    // Marks leave the state as it was; of the characters that get here, only the tatweel carries
    // the connecting stroke on.
    if (jt[static_cast<size_t>(i)] != JT) fwd = c == 0x0640;
  }
}

// Numbers count as right-to-left when a neutral run looks at its neighbours, as the Unicode rules
// ask.
bool rtl_side(Cls k) { return k == R || k == EN || k == AN; }

// Reorders the items in place. The passes follow the Unicode algorithm without explicit
// embeddings, and each depends on the classes the earlier ones left, so their order must not
// change.
void resolve(std::vector<Item>& it, bool rtl, int flags) {
  const int n = static_cast<int>(it.size());
  const Cls base_cls = rtl ? R : L;
  const int base_level = rtl ? 1 : 0;
  for (Item& x : it) x.orig = x.cls = class_of(x.c);
  // A mark takes the class of the item before it, already settled, so a chain of marks follows its
  // base; one at the start takes the base direction.
  for (int i = 0; i < n; ++i)
    if (it[i].cls == NSM) it[i].cls = i == 0 ? base_cls : it[i - 1].cls;
  // European digits after an Arabic letter behave as Arabic numbers, but after a Hebrew letter
  // they do not. This must run while AL and R are still distinct, before the next loop merges
  // them.
  Cls strong = base_cls;
  for (Item& x : it) {
    if (x.cls == L || x.cls == R || x.cls == AL) strong = x.cls;
    else if (x.cls == EN && strong == AL) x.cls = AN;
  }
  for (Item& x : it)
    if (x.cls == AL) x.cls = R;
  if (n >= 3) {
    // A single separator between two numbers of the same kind joins them, so "1,5" stays one
    // number. In "1,,5" neither comma has digits on both sides and both become neutral below.
    for (int i = 1; i + 1 < n; ++i) {
      const Cls a = it[i - 1].cls, b = it[i + 1].cls;
      if (it[i].cls == ES && a == EN && b == EN) it[i].cls = EN;
      else if (it[i].cls == CS && a == EN && b == EN) it[i].cls = EN;
      else if (it[i].cls == CS && a == AN && b == AN) it[i].cls = AN;
    }
  }
  for (int i = 0; i < n;) {
    if (it[i].cls != ET) {
      ++i;
      continue;
    }
    int j = i;
    while (j < n && it[j].cls == ET) ++j;
    // The whole run of signs joins a European number touching either end, as in "$5" or "50%".
    if ((i > 0 && it[i - 1].cls == EN) || (j < n && it[j].cls == EN))
      for (int k = i; k < j; ++k) it[k].cls = EN;
    i = j;
  }
  for (Item& x : it)
    if (x.cls == ES || x.cls == ET || x.cls == CS) x.cls = ON;
  // Digits following left-to-right text become part of it, so they do not form a separate run; the
  // search for the strong class starts again from the base direction.
  strong = base_cls;
  for (Item& x : it) {
    if (x.cls == L || x.cls == R) strong = x.cls;
    else if (x.cls == EN && strong == L) x.cls = L;
  }
  for (int i = 0; i < n;) {
    if (it[i].cls != WS && it[i].cls != ON) {
      ++i;
      continue;
    }
    int j = i;
    while (j < n && (it[j].cls == WS || it[j].cls == ON)) ++j;
    // Text ends count as the base direction. A neutral run between two sides that agree takes
    // their direction, otherwise the base one: a space between two Hebrew words is R, one between
    // Hebrew and Latin follows the base.
    const bool before = i > 0 ? rtl_side(it[i - 1].cls) : rtl;
    const bool after = j < n ? rtl_side(it[j].cls) : rtl;
    const Cls k = before == after ? (before ? R : L) : base_cls;
    for (int m = i; m < j; ++m) it[m].cls = k;
    i = j;
  }
  // Only L, R, EN and AN are left by now. Odd levels read right to left; in a right-to-left text,
  // Latin and numbers share level 2.
  for (Item& x : it) {
    if (!rtl) x.level = x.cls == R ? 1 : (x.cls == EN || x.cls == AN) ? 2 : 0;
    else x.level = x.cls == R ? 1 : 2;
  }
  // Trailing spaces return to the base level so that they end up at the far end of the line and
  // not inside it. orig is needed because cls no longer says WS.
  for (int i = n - 1; i >= 0 && it[i].orig == WS; --i) it[i].level = base_level;
  int top = 0, low_odd = -1;
  for (const Item& x : it) {
    top = std::max(top, x.level);
    if ((x.level & 1) && (low_odd < 0 || x.level < low_odd)) low_odd = x.level;
  }
  // With no odd level nothing needs turning. Otherwise runs are reversed from the highest level
  // down: two Hebrew letters, a space and "12" have levels 1 1 1 2 2, the digits are turned first,
  // then the whole, so "12" comes out first and still reads 12.
  if (low_odd >= 0) {
    for (int lv = top; lv >= low_odd; --lv) {
      for (int i = 0; i < n;) {
        if (it[i].level < lv) {
          ++i;
          continue;
        }
        int j = i;
        while (j < n && it[j].level >= lv) ++j;
        std::reverse(it.begin() + i, it.begin() + j);
        i = j;
      }
    }
  }
  for (Item& x : it) {
    if (!(x.level & 1)) continue;
    // Without leaving the loop after a swap, the second test would turn the character straight
    // back.
    for (const auto& p : kPairs) {
      if (x.c == p[0]) {
        x.c = p[1];
        break;
      }
      if (x.c == p[1]) {
        x.c = p[0];
        break;
      }
    }
  }
  // Reversal leaves marks in front of their base. With this flag the base goes first and its marks
  // follow in input order: indices 2, 1, 0 become 0, 1, 2. Arabic vowel marks that shape turned
  // into presentation forms are no longer NSM and stay where they are.
  if (flags & PC_RTL_MARKS_AFTER_BASE) {
    for (int i = 0; i < n;) {
      if (it[i].orig != NSM || !(it[i].level & 1)) {
        ++i;
        continue;
      }
      const int lv = it[i].level;
      int j = i;
      while (j < n && it[j].orig == NSM && it[j].level == lv) ++j;
      // Marks with no base on the same level after them are left in place.
      if (j < n && it[j].level == lv) {
        const Item base = it[j];
        std::vector<Item> marks(it.begin() + i, it.begin() + j);
        std::stable_sort(marks.begin(), marks.end(), [](const Item& a, const Item& b) { return a.log < b.log; });
        it[i] = base;
        std::copy(marks.begin(), marks.end(), it.begin() + i + 1);
        i = j + 1;
      } else {
        i = j;
      }
    }
  }
}

// A stray continuation byte, a sequence cut short, a byte that starts no UTF-8 sequence
// (0xF8 and above), a surrogate and a value past U+10FFFF give U+FFFD, so that what is
// written back is always UTF-8; a zero byte always ends the text.
std::vector<uint32_t> decode(const char* in) {
  std::vector<uint32_t> cps;
  const auto* p = reinterpret_cast<const unsigned char*>(in);
  while (*p) {
    const unsigned char b = *p++;
    if (b < 0x80) {
      cps.push_back(b);
      continue;
    }
    if (b < 0xC0 || b >= 0xF8) {
      cps.push_back(0xFFFD);
      continue;
    }
    int more = b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
    // The lead byte's length bits are masked off: D7 90 gives 0x17, then 0x17 shifted by six plus
    // 0x10, which is U+05D0.
    uint32_t v = b & (b < 0xE0 ? 0x1F : b < 0xF0 ? 0x0F : 0x07);
    // A byte that does not continue the sequence is not consumed, so the letter after a broken
    // sequence is still read, and the closing zero stops the loop as well.
    while (more > 0 && *p >= 0x80 && *p < 0xC0) {
      v = (v << 6) | (*p++ & 0x3F);
      --more;
    }
    // A sequence cut short, or one that spells U+0000, would end the name where it stands.
    const bool no_letter = (v >= 0xD800 && v <= 0xDFFF) || v > 0x10FFFF;
    cps.push_back(more > 0 || v == 0 || no_letter ? 0xFFFD : v);
  }
  return cps;
}

}  // namespace

extern "C" {

// A coarse test by block that lets ordinary text skip the whole pass. The last range of the Arabic
// forms stops at U+FEFE, so a byte order mark alone does not count.
int pc_rtl_needed(const uint32_t* cps, int n) {
  if (!cps) return 0;
  for (int i = 0; i < n; ++i) {
    const uint32_t c = cps[i];
    if ((c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFE) ||
        (c >= 0x10800 && c <= 0x10FFF) || (c >= 0x1E800 && c <= 0x1EFFF) || c == 0x200F)
      return 1;
  }
  return 0;
}

int pc_rtl_base_rtl(const uint32_t* cps, int n) {
  if (!cps || n <= 0) return 0;
  return base_of(cps, n) ? 1 : 0;
}

// Returns the number of code points written, at most n, so out and vis_to_log need room for n.
// vis_to_log gives the input index for each visual position. in and out must not overlap, since
// the short path uses memcpy.
int pc_rtl_display(const uint32_t* in, int n, uint32_t* out, int32_t* vis_to_log, int flags) {
  if (!in || !out || n < 1) return 0;
  if (!pc_rtl_needed(in, n)) {
    std::memcpy(out, in, sizeof(uint32_t) * static_cast<size_t>(n));
    if (vis_to_log)
      for (int i = 0; i < n; ++i) vis_to_log[i] = i;
    return n;
  }
  std::vector<Item> items;
  items.reserve(static_cast<size_t>(n));
  shape(in, n, items);
  // A text made only of invisible controls, such as a lone U+200F, has nothing to draw.
  if (items.empty()) return 0;
  resolve(items, base_of(in, n), flags);
  for (size_t i = 0; i < items.size(); ++i) {
    out[i] = items[i].c;
    if (vis_to_log) vis_to_log[i] = items[i].log;
  }
  return static_cast<int>(items.size());
}

// Returns the length in bytes without the closing zero. out is emptied before in is read, so the
// two must be separate buffers.
int pc_rtl_display_utf8(const char* in, char* out, size_t out_size, int flags) {
  if (!out || out_size == 0) return 0;
  out[0] = 0;
  if (!in) return 0;
  const std::vector<uint32_t> cps = decode(in);
  if (cps.empty()) return 0;
  std::vector<uint32_t> vis(cps.size());
  const int count = pc_rtl_display(cps.data(), static_cast<int>(cps.size()), vis.data(), nullptr, flags);
  std::string text;
  text.reserve(static_cast<size_t>(count) * 4);
  for (int i = 0; i < count; ++i) doredo::text::append_utf8(text, vis[static_cast<size_t>(i)]);
  // One byte is kept for the closing zero. Two letters of two bytes each with out_size 4 give a
  // cut at 3, inside the second letter, and the step back leaves 2.
  size_t len = std::min(text.size(), out_size - 1);
  // Back off a cut that falls inside a letter: the byte after the cut must start one.
  while (len > 0 && len < text.size() && (static_cast<unsigned char>(text[len]) & 0xC0) == 0x80) --len;
  std::memcpy(out, text.data(), len);
  out[len] = 0;
  return static_cast<int>(len);
}

int pc_rtl_base_rtl_utf8(const char* in) {
  if (!in) return 0;
  const std::vector<uint32_t> cps = decode(in);
  // An empty text gives a count of 0, which pc_rtl_base_rtl answers with 0 before it looks at the
  // pointer's contents.
  return pc_rtl_base_rtl(cps.data(), static_cast<int>(cps.size()));
}

}  // extern "C"
