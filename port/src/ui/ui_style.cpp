// The computed styles: the cascade over a document's tree and the properties' values.
#include "ui_style.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "doredo/log.hpp"
#include "doredo/text.hpp"
#include "rml_tree.h"

namespace vask::ui {
namespace {

// Turns a document's style blocks and inline styles into computed styles, stored in one list and
// reached through a slot number kept in the element. Building a DocumentStyle gathers the style
// text into a sheet; compute then walks the tree from the root, and cascade gives an element its
// inherited values, the matching rules and last its inline properties. Declarations pass through
// apply_declaration, which relies on small parsers for lengths, colours, numbers and keywords. A
// parent has to be computed before its children, since they inherit from its finished style.
// Families, decorators and filters are interned in a table, and the style holds only their index.
constexpr doredo::Module Log("vask::ui");

// Far beyond any screen; a value past them is a mistake that must not reach the layout.
constexpr float kLargestLength = 100000;
// Upper bound in pixels for a computed font size; the lower bound is 1, so lengths in em are never
// multiplied by zero.
constexpr float kLargestFont = 512;
// Small enough to be exact as a float, so clamping a z-index before the cast to int cannot
// overflow.
constexpr int kLargestZ = 100000;
// Bounds the recursion of compute_one, and with it the call stack, however deeply a document nests
// its elements.
constexpr int kMaxStyleDepth = 256;
// Must stay below 65536, because intern hands out indexes as uint16_t and a larger one would wrap
// onto another text.
constexpr size_t kMaxTexts = 60000;

// clang-format off
enum Property : uint16_t {
  // Zero stands for "no such property": style_property returns it for an unknown name and cascade
  // skips it. The order below matters in two ways: it has to match kNames, and the four sides of
  // margin, padding and border width have to stay together as top, right, bottom, left, because
  // apply_declaration subtracts the first to get an array index (P_MARGIN_LEFT - P_MARGIN_TOP is
  // 3).
  P_NONE,
  P_DISPLAY, P_POSITION, P_BOX_SIZING,
  P_WIDTH, P_HEIGHT, P_MIN_WIDTH, P_MIN_HEIGHT, P_MAX_WIDTH, P_MAX_HEIGHT,
  P_LEFT, P_TOP, P_RIGHT, P_BOTTOM,
  P_MARGIN, P_MARGIN_TOP, P_MARGIN_RIGHT, P_MARGIN_BOTTOM, P_MARGIN_LEFT,
  P_PADDING, P_PADDING_TOP, P_PADDING_RIGHT, P_PADDING_BOTTOM, P_PADDING_LEFT,
  P_BORDER, P_BORDER_WIDTH, P_BORDER_TOP_WIDTH, P_BORDER_RIGHT_WIDTH, P_BORDER_BOTTOM_WIDTH, P_BORDER_LEFT_WIDTH,
  P_BORDER_COLOR, P_BORDER_RADIUS, P_BORDER_TOP, P_BORDER_BOTTOM, P_BORDER_LEFT, P_BORDER_RIGHT,
  P_BACKGROUND_COLOR, P_COLOR, P_OPACITY, P_VISIBILITY,
  P_OVERFLOW, P_OVERFLOW_X, P_OVERFLOW_Y, P_Z_INDEX,
  P_FLEX, P_FLEX_DIRECTION, P_FLEX_WRAP, P_FLEX_GROW, P_FLEX_SHRINK, P_FLEX_BASIS,
  P_JUSTIFY_CONTENT, P_ALIGN_ITEMS, P_ALIGN_SELF, P_GAP, P_ROW_GAP, P_COLUMN_GAP,
  P_FONT_FAMILY, P_FONT_SIZE, P_FONT_WEIGHT, P_FONT_STYLE, P_LINE_HEIGHT, P_TEXT_ALIGN, P_WHITE_SPACE,
  P_TEXT_OVERFLOW, P_TEXT_TRANSFORM, P_VERTICAL_ALIGN, P_CURSOR, P_POINTER_EVENTS,
  P_DECORATOR, P_FILTER, P_BACKDROP_FILTER,
  P_IMAGE_COLOR, P_IMAGE_DESATURATION, P_IMAGE_FADE_START, P_IMAGE_FADE_END,
  P_TRANSFORM, P_FOCUS, P_TAB_INDEX, P_FONT_EFFECT,
  P_COUNT
};

// Indexed by Property, entry for entry. A name left out still compiles: the names after it shift
// by one place and the last entry becomes a null pointer, so a new property goes into both lists
// at the same position.
constexpr const char* kNames[P_COUNT] = {
    "",
    "display", "position", "box-sizing",
    "width", "height", "min-width", "min-height", "max-width", "max-height",
    "left", "top", "right", "bottom",
    "margin", "margin-top", "margin-right", "margin-bottom", "margin-left",
    "padding", "padding-top", "padding-right", "padding-bottom", "padding-left",
    "border", "border-width", "border-top-width", "border-right-width", "border-bottom-width", "border-left-width",
    "border-color", "border-radius", "border-top", "border-bottom", "border-left", "border-right",
    "background-color", "color", "opacity", "visibility",
    "overflow", "overflow-x", "overflow-y", "z-index",
    "flex", "flex-direction", "flex-wrap", "flex-grow", "flex-shrink", "flex-basis",
    "justify-content", "align-items", "align-self", "gap", "row-gap", "column-gap",
    "font-family", "font-size", "font-weight", "font-style", "line-height", "text-align", "white-space",
    "text-overflow", "text-transform", "vertical-align", "cursor", "pointer-events",
    "decorator", "filter", "backdrop-filter",
    "image-color", "image-desaturation", "image-fade-start", "image-fade-end",
    "transform", "focus", "tab-index", "font-effect",
};
// clang-format on

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Returns a view into the caller's text, without a copy, so the result lives only as long as that
// text. Text made only of spaces comes back empty.
std::string_view trim(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

// Compares without regard to ASCII case, but folds only the first argument: the second has to be
// given in lower case already, or it can never match.
bool same(std::string_view a, std::string_view lower) {
  if (a.size() != lower.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const char c = (a[i] >= 'A' && a[i] <= 'Z') ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    if (c != lower[i]) return false;
  }
  return true;
}

// The value split at spaces outside parentheses, at most `max` parts.
size_t split(std::string_view v, std::string_view* parts, size_t max) {
  size_t n = 0;
  for (size_t i = 0; i < v.size() && n < max;) {
    while (i < v.size() && is_space(v[i])) ++i;
    // Trailing spaces end here, so they do not produce an empty last part.
    if (i >= v.size()) break;
    size_t end = i;
    int depth = 0;
    // Spaces inside parentheses do not end a part, so "1px rgb(1, 2, 3) solid" gives three parts
    // and the colour stays whole. An unclosed parenthesis takes in the rest of the value.
    while (end < v.size() && (depth > 0 || !is_space(v[end]))) {
      if (v[end] == '(') ++depth;
      if (v[end] == ')' && depth > 0) --depth;
      ++end;
    }
    parts[n++] = v.substr(i, end - i);
    i = end;
  }
  // Parts beyond the maximum are dropped without a sign; a caller that must notice them asks for
  // one more than it accepts, as edges does.
  return n;
}

// A number at the start of `s`; false for none or one that is not finite.
bool leading_number(std::string_view s, float& value, size_t& used) {
  char buf[48];
  // strtof needs a terminated string, which a view does not promise, so at most 47 characters are
  // copied. The tail of a longer number is not counted in `used`, and callers then meet it as an
  // unknown unit or as leftover text.
  const size_t n = std::min(s.size(), sizeof buf - 1);
  std::memcpy(buf, s.data(), n);
  buf[n] = '\0';
  // Only plain decimals: no hexadecimal floats, infinities or exponents past the bounds.
  size_t i = 0;
  if (i < n && (buf[i] == '-' || buf[i] == '+')) ++i;
  const size_t digits = i;
  while (i < n && ((buf[i] >= '0' && buf[i] <= '9') || buf[i] == '.')) ++i;
  if (i == digits) return false;
  // Ends the string after the digits and points, so strtof never sees what follows: "1e5" reads as
  // 1 with "e5" left over, and "0x10" as 0 with "x10" left over.
  buf[i] = '\0';
  char* end = nullptr;
  const float f = std::strtof(buf, &end);
  // A lone "." passes the scan above but gives strtof nothing to read. Digits with a second point,
  // as in "1.2.3", stop after "1.2", and the rest is left to the caller to refuse.
  if (end == buf || !std::isfinite(f)) return false;
  value = f;
  used = size_t(end - buf);
  return true;
}

float clamp_length(float v) { return std::clamp(v, -kLargestLength, kLargestLength); }

// A length in pixels now: dp at the ratio, em at the font size; false for percentages and
// other units.
bool pixels(std::string_view text, float dp_ratio, float font_size, float& out) {
  // Used where a plain number of pixels is needed at once, such as borders and radii. Percentages,
  // auto and none have no pixel value here and are refused.
  Length l;
  if (!parse_length(text, l)) return false;
  switch (l.unit) {
    case Unit::Px: out = l.value; return true;
    case Unit::Dp: out = l.value * dp_ratio; return true;
    case Unit::Em: out = l.value * font_size; return true;
    // A number without a unit counts as a length only when it is zero: "0" is accepted, "5" is
    // not.
    case Unit::Number: out = l.value; return l.value == 0;
    default: return false;
  }
}

// A length as the layout keeps it: dp and em become pixels, percentages stay.
bool layout_length(std::string_view text, float dp_ratio, float font_size, Length& out, bool allow_auto,
                   bool allow_none) {
  Length l;
  if (!parse_length(text, l)) return false;
  // Whether auto and none make sense depends on the property, so the caller decides: widths allow
  // auto, maximum sizes allow none, paddings and gaps allow neither.
  if (l.is_auto() && !allow_auto) return false;
  if (l.is_none() && !allow_none) return false;
  // The result is clamped again because the multiplication can pass the bound that parse_length
  // already applied: 90000dp at a ratio of 2 would be 180000 and becomes 100000.
  if (l.unit == Unit::Dp) l = {clamp_length(l.value * dp_ratio), Unit::Px};
  if (l.unit == Unit::Em) l = {clamp_length(l.value * font_size), Unit::Px};
  if (l.unit == Unit::Number) {
    if (l.value != 0) return false;
    l.unit = Unit::Px;
  }
  // Written only on success, so a refused value leaves the caller's field as it was.
  out = l;
  return true;
}

bool number(std::string_view text, float& out) {
  size_t used = 0;
  text = trim(text);
  // The whole text has to be the number: "12" passes, while "12px" is refused because two
  // characters are left over.
  if (!leading_number(text, out, used) || used != text.size()) return false;
  return true;
}

// One row of a keyword table. Names are written in lower case, since keyword compares them through
// same.
template <typename E>
struct Keyword {
  const char* name;
  E value;
};

// The table's size is deduced from the array, so adding a row is enough to accept a new word. The
// target is written only on a match; a word not in the table leaves the earlier value standing.
template <typename E, size_t N>
bool keyword(std::string_view text, const Keyword<E> (&table)[N], E& out) {
  text = trim(text);
  for (const Keyword<E>& k : table) {
    if (same(text, k.name)) {
      out = k.value;
      return true;
    }
  }
  return false;
}

constexpr Keyword<Display> kDisplay[] = {{"inline", Display::Inline},
                                         {"block", Display::Block},
                                         {"inline-block", Display::InlineBlock},
                                         {"flex", Display::Flex},
                                         {"none", Display::None}};
constexpr Keyword<Position> kPosition[] = {{"static", Position::Static},
                                           {"relative", Position::Relative},
                                           {"absolute", Position::Absolute},
                                           {"fixed", Position::Fixed}};
constexpr Keyword<BoxSizing> kBoxSizing[] = {{"content-box", BoxSizing::ContentBox},
                                             {"border-box", BoxSizing::BorderBox}};
// Only these two directions are known; any other word is refused and the direction set before it
// stays.
constexpr Keyword<FlexDirection> kDirection[] = {{"row", FlexDirection::Row}, {"column", FlexDirection::Column}};
constexpr Keyword<FlexWrap> kWrap[] = {{"nowrap", FlexWrap::NoWrap}, {"wrap", FlexWrap::Wrap}};
constexpr Keyword<Justify> kJustify[] = {{"flex-start", Justify::Start},
                                         {"start", Justify::Start},
                                         {"flex-end", Justify::End},
                                         {"end", Justify::End},
                                         {"center", Justify::Center},
                                         {"space-between", Justify::SpaceBetween},
                                         {"space-around", Justify::SpaceAround},
                                         {"space-evenly", Justify::SpaceEvenly}};
constexpr Keyword<Align> kAlign[] = {
    {"auto", Align::Auto}, {"flex-start", Align::Start}, {"start", Align::Start},     {"flex-end", Align::End},
    {"end", Align::End},   {"center", Align::Center},    {"stretch", Align::Stretch}, {"baseline", Align::Baseline}};
constexpr Keyword<Overflow> kOverflow[] = {{"visible", Overflow::Visible},
                                           {"hidden", Overflow::Hidden},
                                           {"auto", Overflow::Auto},
                                           {"scroll", Overflow::Scroll}};
// "start" and "end" are fixed to left and right here, whatever the direction of the text.
constexpr Keyword<TextAlign> kTextAlign[] = {{"left", TextAlign::Left},
                                             {"center", TextAlign::Center},
                                             {"right", TextAlign::Right},
                                             {"start", TextAlign::Left},
                                             {"end", TextAlign::Right}};
constexpr Keyword<WhiteSpace> kWhiteSpace[] = {
    {"normal", WhiteSpace::Normal}, {"nowrap", WhiteSpace::NoWrap}, {"pre-line", WhiteSpace::PreLine}};
constexpr Keyword<TextOverflow> kTextOverflow[] = {{"clip", TextOverflow::Clip}, {"ellipsis", TextOverflow::Ellipsis}};
constexpr Keyword<TextTransform> kTextTransform[] = {{"none", TextTransform::None},
                                                     {"uppercase", TextTransform::Uppercase}};
constexpr Keyword<VerticalAlign> kVerticalAlign[] = {{"baseline", VerticalAlign::Baseline},
                                                     {"middle", VerticalAlign::Middle},
                                                     {"top", VerticalAlign::Top},
                                                     {"bottom", VerticalAlign::Bottom}};

// One to four edge values in the CSS order (top, right, bottom, left).
template <typename F>
bool edges(std::string_view value, F&& one, int count_out[1]) {
  // Room for a fifth part, so that a value of five or more is seen and refused.
  std::string_view parts[5];
  const size_t n = split(value, parts, 5);
  if (n == 0 || n > 4) return false;
  // Row n - 1 says which part each edge takes. With two parts, "4px 8px", the row is 0, 1, 0, 1:
  // top and bottom get 4px, right and left 8px. With three, the left edge repeats the right one.
  const int map[4][4] = {{0, 0, 0, 0}, {0, 1, 0, 1}, {0, 1, 2, 1}, {0, 1, 2, 3}};
  for (int edge = 0; edge < 4; ++edge) {
    // Stops at the first refused part, when earlier edges may already have been written. Callers
    // therefore read into a local array and copy it to the style only after success.
    if (!one(edge, parts[map[n - 1][edge]])) return false;
  }
  count_out[0] = int(n);
  return true;
}

// Reads width, colour and line style in any order, and writes to the style only after every part
// has been understood: "1px solid red" changes nothing, because parse_colour does not know "red".
// `which` lists the edges that get the width, while the colour is a single one shared by all four
// sides, so border-top with a colour recolours the others too.
bool border_shorthand(ComputedStyle& s, std::string_view value, float dp, float font, const int* which, int count) {
  std::string_view parts[3];
  const size_t n = split(value, parts, 3);
  if (n == 0) return false;
  // A negative width means none was given, and "border: solid" then leaves the present widths
  // alone.
  float width = -1;
  StyleColour colour = s.border_colour;
  bool has_colour = false;
  for (size_t i = 0; i < n; ++i) {
    float w = 0;
    // Lengths are tried before colours; the two forms do not overlap, so a part can only be taken
    // as one of them.
    if (pixels(parts[i], dp, font, w)) {
      width = std::clamp(w, 0.0f, 1000.0f);
    } else if (parse_colour(parts[i], colour)) {
      has_colour = true;
    } else if (same(parts[i], "none")) {
      // "none" removes the border by setting its width to zero, since the style keeps no separate
      // line style.
      width = 0;
    } else if (!same(parts[i], "solid")) {
      return false;
    }
  }
  for (int k = 0; k < count; ++k) {
    if (width >= 0) s.border[which[k]] = width;
  }
  if (has_colour) s.border_colour = colour;
  return true;
}

}  // namespace

// Goes through the names one by one and needs an exact match, case included. Starting at 1 skips
// the empty entry, so an empty name gives 0 like any unknown one.
uint16_t style_property(std::string_view name) {
  for (uint16_t i = 1; i < P_COUNT; ++i) {
    if (name == kNames[i]) return i;
  }
  return 0;
}

// Keeps the unit as written and resolves nothing, so callers choose what dp, em and percentages
// are measured against. Spaces between number and unit are refused: "10 px" leaves " px", which is
// no known unit.
bool parse_length(std::string_view text, Length& out) {
  text = trim(text);
  if (same(text, "auto")) {
    out = Length::automatic();
    return true;
  }
  if (same(text, "none")) {
    out = Length::none();
    return true;
  }
  float v = 0;
  size_t used = 0;
  if (!leading_number(text, v, used)) return false;
  const std::string_view unit = text.substr(used);
  Unit u;
  if (unit.empty()) u = Unit::Number;
  else if (same(unit, "px")) u = Unit::Px;
  else if (same(unit, "dp")) u = Unit::Dp;
  else if (same(unit, "%")) u = Unit::Percent;
  else if (same(unit, "em")) u = Unit::Em;
  else return false;
  // Clamping here means no parsed length goes beyond the bound, whichever caller asked for it.
  out = {clamp_length(v), u};
  return true;
}

// Takes three names, hexadecimal forms with or without alpha, and rgb() or rgba(). The target is
// written only when the whole colour was read, which lets callers pass a style's field directly.
bool parse_colour(std::string_view text, StyleColour& out) {
  text = trim(text);
  if (same(text, "transparent")) {
    out = {0, 0, 0, 0};
    return true;
  }
  if (same(text, "white")) {
    out = {255, 255, 255, 255};
    return true;
  }
  if (same(text, "black")) {
    out = {0, 0, 0, 255};
    return true;
  }
  const auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  if (!text.empty() && text[0] == '#') {
    const std::string_view h = text.substr(1);
    int v[8];
    // Reads eight digits at most, to stay inside the array. Longer text is refused further down,
    // as its length fits none of the accepted ones.
    for (size_t i = 0; i < h.size() && i < 8; ++i) {
      v[i] = hex(h[i]);
      if (v[i] < 0) return false;
    }
    if (h.size() == 3 || h.size() == 4) {
      // A single digit stands for itself doubled, and 17 does that: "f" is 15 and gives 255, "a"
      // is 10 and gives 170, the same as "aa".
      out = {uint8_t(v[0] * 17), uint8_t(v[1] * 17), uint8_t(v[2] * 17), uint8_t(h.size() == 4 ? v[3] * 17 : 255)};
      return true;
    }
    if (h.size() == 6 || h.size() == 8) {
      out = {uint8_t(v[0] * 16 + v[1]), uint8_t(v[2] * 16 + v[3]), uint8_t(v[4] * 16 + v[5]),
             uint8_t(h.size() == 8 ? v[6] * 16 + v[7] : 255)};
      return true;
    }
    return false;
  }
  const bool rgba = text.substr(0, 5) == "rgba(";
  if (!rgba && text.substr(0, 4) != "rgb(") return false;
  if (text.back() != ')') return false;
  // Cuts off the opening name and the closing parenthesis: five characters and one for rgba, four
  // and one for rgb.
  std::string_view inside = text.substr(rgba ? 5 : 4, text.size() - (rgba ? 6 : 5));
  // The fourth value starts at 255, so a colour written as rgb() is opaque.
  float c[4] = {0, 0, 0, 255};
  int n = 0;
  while (n < 4) {
    const size_t comma = inside.find(',');
    const std::string_view part = trim(inside.substr(0, comma));
    if (!number(part, c[n])) return false;
    // An alpha written as a fraction (0.5) is a share; a whole one (199) is out of 255.
    if (n == 3 && part.find('.') != std::string_view::npos && c[n] <= 1) c[n] *= 255;
    ++n;
    if (comma == std::string_view::npos) break;
    inside = inside.substr(comma + 1);
  }
  // The count has to fit the name used: rgb() with an alpha and rgba() without one are both
  // refused.
  if (n != (rgba ? 4 : 3)) return false;
  // Clamps before the cast, so rgb(300, -5, 0) becomes 255, 0, 0 instead of wrapping. Rounding
  // turns an alpha of 0.5, which is 127.5 by now, into 128.
  const auto byte = [](float f) { return uint8_t(std::lround(std::clamp(f, 0.0f, 255.0f))); };
  out = {byte(c[0]), byte(c[1]), byte(c[2]), byte(c[3])};
  return true;
}

// Parses one value and stores it in the style. Cascade ignores the result, so for keywords,
// colours and single lengths a value that cannot be read leaves the one from an earlier rule in
// force. `texts` is the document whose table takes in the strings a style refers to by index.
bool apply_declaration(ComputedStyle& s, const ComputedStyle* parent, uint16_t property, std::string_view raw, float dp,
                       DocumentStyle& texts) {
  const std::string_view value = trim(raw);
  if (value.empty()) return false;
  // Taken from the style as it is now, so the element's own font-size has to be applied before any
  // length in em; cascade makes a separate pass for that.
  const float font = s.font_size;
  // Font sizes are relative to the parent's. The root has no parent and measures against 16
  // pixels.
  const float parent_font = parent != nullptr ? parent->font_size : 16.0f;
  int count[1] = {0};
  switch (property) {
    case P_DISPLAY: return keyword(value, kDisplay, s.display);
    case P_POSITION: return keyword(value, kPosition, s.position);
    case P_BOX_SIZING: return keyword(value, kBoxSizing, s.box_sizing);
    case P_WIDTH: return layout_length(value, dp, font, s.width, true, false);
    case P_HEIGHT: return layout_length(value, dp, font, s.height, true, false);
    case P_MIN_WIDTH: return layout_length(value, dp, font, s.min_width, true, false);
    case P_MIN_HEIGHT: return layout_length(value, dp, font, s.min_height, true, false);
    // For a maximum, none is the word for "no limit" and auto has no meaning; for the sizes above
    // it is the other way round.
    case P_MAX_WIDTH: return layout_length(value, dp, font, s.max_width, false, true);
    case P_MAX_HEIGHT: return layout_length(value, dp, font, s.max_height, false, true);
    case P_LEFT: return layout_length(value, dp, font, s.left, true, false);
    case P_TOP: return layout_length(value, dp, font, s.top, true, false);
    case P_RIGHT: return layout_length(value, dp, font, s.right, true, false);
    case P_BOTTOM: return layout_length(value, dp, font, s.bottom, true, false);
    case P_MARGIN:
    case P_PADDING: {
      Length* target = property == P_MARGIN ? s.margin : s.padding;
      // Read aside first, so that "4px 8px wrong" changes no side at all rather than the first
      // two.
      Length read[4];
      if (!edges(
              value,
              [&](int edge, std::string_view v) {
                // Margins may be auto, paddings may not.
                return layout_length(v, dp, font, read[edge], property == P_MARGIN, false);
              },
              count)) {
        return false;
      }
      std::copy(read, read + 4, target);
      return true;
    }
    case P_MARGIN_TOP:
    case P_MARGIN_RIGHT:
    case P_MARGIN_BOTTOM:
    case P_MARGIN_LEFT: return layout_length(value, dp, font, s.margin[property - P_MARGIN_TOP], true, false);
    case P_PADDING_TOP:
    case P_PADDING_RIGHT:
    case P_PADDING_BOTTOM:
    case P_PADDING_LEFT: return layout_length(value, dp, font, s.padding[property - P_PADDING_TOP], false, false);
    case P_BORDER: {
      const int all[4] = {0, 1, 2, 3};
      return border_shorthand(s, value, dp, font, all, 4);
    }
    case P_BORDER_TOP:
    case P_BORDER_BOTTOM:
    case P_BORDER_LEFT:
    case P_BORDER_RIGHT: {
      // The border sides are not listed in edge order in the enum, so the index is chosen by hand
      // instead of by subtraction.
      const int edge[1] = {property == P_BORDER_TOP      ? 0
                           : property == P_BORDER_RIGHT  ? 1
                           : property == P_BORDER_BOTTOM ? 2
                                                         : 3};
      return border_shorthand(s, value, dp, font, edge, 1);
    }
    case P_BORDER_WIDTH: {
      float read[4];
      if (!edges(
              value, [&](int edge, std::string_view v) { return pixels(v, dp, font, read[edge]); }, count))
        return false;
      for (int i = 0; i < 4; ++i) s.border[i] = std::clamp(read[i], 0.0f, 1000.0f);
      return true;
    }
    case P_BORDER_TOP_WIDTH:
    case P_BORDER_RIGHT_WIDTH:
    case P_BORDER_BOTTOM_WIDTH:
    case P_BORDER_LEFT_WIDTH: {
      float w = 0;
      if (!pixels(value, dp, font, w)) return false;
      s.border[property - P_BORDER_TOP_WIDTH] = std::clamp(w, 0.0f, 1000.0f);
      return true;
    }
    case P_BORDER_COLOR: return parse_colour(value, s.border_colour);
    case P_BORDER_RADIUS: {
      float read[4];
      if (!edges(
              value, [&](int edge, std::string_view v) { return pixels(v, dp, font, read[edge]); }, count))
        return false;
      for (int i = 0; i < 4; ++i) s.radius[i] = std::clamp(read[i], 0.0f, kLargestLength);
      return true;
    }
    case P_BACKGROUND_COLOR: return parse_colour(value, s.background);
    case P_COLOR: return parse_colour(value, s.colour);
    case P_OPACITY: {
      float v = 1;
      if (!number(value, v)) return false;
      s.opacity = std::clamp(v, 0.0f, 1.0f);
      return true;
    }
    case P_VISIBILITY:
      if (same(value, "visible")) return s.visible = true, true;
      if (same(value, "hidden")) return s.visible = false, true;
      return false;
    case P_OVERFLOW: {
      std::string_view parts[2];
      const size_t n = split(value, parts, 2);
      if (n == 0 || !keyword(parts[0], kOverflow, s.overflow_x)) return false;
      // With a single word, n - 1 is 0 and the same word serves both axes.
      return keyword(parts[n - 1], kOverflow, s.overflow_y);
    }
    case P_OVERFLOW_X: return keyword(value, kOverflow, s.overflow_x);
    case P_OVERFLOW_Y: return keyword(value, kOverflow, s.overflow_y);
    case P_Z_INDEX: {
      // Keeps auto apart from a written 0: both have the index 0, and only z_auto tells them
      // apart.
      if (same(value, "auto")) return s.z_auto = true, s.z_index = 0, true;
      float v = 0;
      if (!number(value, v)) return false;
      // The cast drops the fraction, so "2.7" becomes 2.
      s.z_index = int(std::clamp(v, float(-kLargestZ), float(kLargestZ)));
      s.z_auto = false;
      return true;
    }
    case P_FLEX: {
      std::string_view parts[3];
      const size_t n = split(value, parts, 3);
      if (n == 1 && same(parts[0], "none"))
        return s.flex_grow = 0, s.flex_shrink = 0, s.flex_basis = Length::automatic(), true;
      if (n == 1 && same(parts[0], "auto"))
        return s.flex_grow = 1, s.flex_shrink = 1, s.flex_basis = Length::automatic(), true;
      // The values for parts left out: "flex: 1" means grow 1, shrink 1 and a basis of 0 pixels,
      // not auto.
      float grow = 0, shrink = 1;
      Length basis{0, Unit::Px};
      if (n == 0 || !number(parts[0], grow)) return false;
      if (n >= 2 && !number(parts[1], shrink)) {
        if (n != 2 || !layout_length(parts[1], dp, font, basis, true, false)) return false;
      } else if (n == 3 && !layout_length(parts[2], dp, font, basis, true, false)) {
        return false;
      }
      s.flex_grow = std::clamp(grow, 0.0f, 10000.0f);
      s.flex_shrink = std::clamp(shrink, 0.0f, 10000.0f);
      s.flex_basis = basis;
      return true;
    }
    case P_FLEX_DIRECTION: return keyword(value, kDirection, s.flex_direction);
    case P_FLEX_WRAP: return keyword(value, kWrap, s.flex_wrap);
    case P_FLEX_GROW:
    case P_FLEX_SHRINK: {
      float v = 0;
      if (!number(value, v)) return false;
      (property == P_FLEX_GROW ? s.flex_grow : s.flex_shrink) = std::clamp(v, 0.0f, 10000.0f);
      return true;
    }
    case P_FLEX_BASIS: return layout_length(value, dp, font, s.flex_basis, true, false);
    case P_JUSTIFY_CONTENT: return keyword(value, kJustify, s.justify);
    case P_ALIGN_ITEMS: return keyword(value, kAlign, s.align_items);
    case P_ALIGN_SELF: return keyword(value, kAlign, s.align_self);
    case P_GAP: {
      std::string_view parts[2];
      const size_t n = split(value, parts, 2);
      Length row, column;
      if (n == 0 || !layout_length(parts[0], dp, font, row, false, false)) return false;
      // The first part is the gap between rows, the second between columns; a single part is used
      // for both. Both are parsed before either is stored.
      if (!layout_length(parts[n - 1], dp, font, column, false, false)) return false;
      s.row_gap = row, s.column_gap = column;
      return true;
    }
    case P_ROW_GAP: return layout_length(value, dp, font, s.row_gap, false, false);
    case P_COLUMN_GAP: return layout_length(value, dp, font, s.column_gap, false, false);
    case P_FONT_FAMILY: {
      // The first family named; quotes and case do not matter.
      std::string_view first = trim(value.substr(0, value.find(',')));
      if (first.size() >= 2 && (first.front() == '"' || first.front() == '\'') && first.back() == first.front()) {
        first = first.substr(1, first.size() - 2);
      }
      if (first.empty() || first.size() > 64) return false;
      // Lower case makes different spellings of one family share a single index.
      s.family = texts.intern(doredo::text::lower(first));
      return true;
    }
    case P_FONT_SIZE: {
      Length l;
      if (!parse_length(value, l)) return false;
      float px = 0;
      switch (l.unit) {
        case Unit::Px: px = l.value; break;
        case Unit::Dp: px = l.value * dp; break;
        // Relative to the parent's size, not to the element's own: with a parent at 20 pixels,
        // both "1.5em" and "150%" give 30, and applying the rule twice does not compound it.
        case Unit::Em: px = l.value * parent_font; break;
        case Unit::Percent: px = l.value / 100 * parent_font; break;
        // A bare number is refused here, even 0, along with auto and none.
        default: return false;
      }
      s.font_size = std::clamp(px, 1.0f, kLargestFont);
      return true;
    }
    case P_FONT_WEIGHT: {
      if (same(value, "normal")) return s.font_weight = 400, true;
      if (same(value, "bold")) return s.font_weight = 700, true;
      float v = 0;
      if (!number(value, v)) return false;
      s.font_weight = uint16_t(std::clamp(v, 1.0f, 1000.0f));
      return true;
    }
    case P_FONT_STYLE:
      if (same(value, "normal")) return s.italic = false, true;
      if (same(value, "italic") || same(value, "oblique")) return s.italic = true, true;
      return false;
    case P_LINE_HEIGHT: {
      // -1 in both fields stands for the normal line height, so neither may be used as a size
      // without a check for a negative value.
      if (same(value, "normal")) return s.line_height = -1, s.line_factor = -1, true;
      Length l;
      if (!parse_length(value, l)) return false;
      float px = 0;
      s.line_factor = -1;
      switch (l.unit) {
        case Unit::Number:
          px = l.value * font;
          // The factor is kept beside the pixels because children inherit it and work out their
          // own height. A height given in em or percent is inherited as pixels instead.
          s.line_factor = std::clamp(l.value, 0.0f, 100.0f);
          break;
        case Unit::Px: px = l.value; break;
        case Unit::Dp: px = l.value * dp; break;
        case Unit::Em: px = l.value * font; break;
        case Unit::Percent: px = l.value / 100 * font; break;
        default: return false;
      }
      s.line_height = std::clamp(px, 0.0f, kLargestLength);
      return true;
    }
    case P_TEXT_ALIGN: return keyword(value, kTextAlign, s.text_align);
    case P_WHITE_SPACE: return keyword(value, kWhiteSpace, s.white_space);
    case P_TEXT_OVERFLOW: return keyword(value, kTextOverflow, s.text_overflow);
    case P_TEXT_TRANSFORM: return keyword(value, kTextTransform, s.text_transform);
    case P_VERTICAL_ALIGN: return keyword(value, kVerticalAlign, s.vertical_align);
    // Any cursor other than pointer is accepted and counts as the ordinary one, so it also
    // switches off an inherited pointer.
    case P_CURSOR: s.pointer_cursor = same(value, "pointer"); return true;
    case P_POINTER_EVENTS:
      if (same(value, "none")) return s.pointer_events = false, true;
      if (same(value, "auto")) return s.pointer_events = true, true;
      return false;
    // Kept as text and not parsed here. Index 0 means there is none.
    case P_DECORATOR: s.decorator = same(value, "none") ? 0 : texts.intern(value); return true;
    case P_FILTER: s.filter = same(value, "none") ? 0 : texts.intern(value); return true;
    case P_BACKDROP_FILTER: s.backdrop_filter = same(value, "none") ? 0 : texts.intern(value); return true;
    case P_FONT_EFFECT: s.font_effect = same(value, "none") ? 0 : texts.intern(value); return true;
    case P_IMAGE_COLOR: return parse_colour(value, s.image_colour);
    case P_IMAGE_DESATURATION:
    case P_IMAGE_FADE_START:
    case P_IMAGE_FADE_END: {
      float v = 0;
      if (!number(value, v)) return false;
      v = std::clamp(v, 0.0f, 1.0f);
      (property == P_IMAGE_DESATURATION ? s.image_desaturation
       : property == P_IMAGE_FADE_START ? s.image_fade_start
                                        : s.image_fade_end) = v;
      return true;
    }
    case P_TRANSFORM:
      // Clears both offsets first, so a later "none" cancels an earlier rule's shift, and a value
      // that names only one axis clears the other.
      s.translate_x = s.translate_y = Length::none();
      for (const auto& [name, out] : {std::pair{std::string_view("translateX("), &s.translate_x},
                                      std::pair{std::string_view("translateY("), &s.translate_y}}) {
        const size_t at = value.find(name);
        if (at == std::string_view::npos) continue;
        const size_t open = at + name.size(), close = value.find(')', open);
        Length l;
        // Stored in its own unit, without turning dp or em into pixels as layout_length does.
        // Other functions in the value are passed over.
        if (close != std::string_view::npos && parse_length(value.substr(open, close - open), l)) *out = l;
      }
      return true;
    case P_FOCUS:
    case P_TAB_INDEX:
      // Read by the screens from the element itself.
      return true;
    default: return false;
  }
}

// ---- The cascade ----

DocumentStyle::DocumentStyle(const RmlDocument& document) {
  // Shared by all documents and atomic, so styles built on different threads still get different
  // serials. The first one is 1.
  static std::atomic<uint64_t> made{0};
  m_serial = ++made;
  // Every <style> block of the document, in order.
  std::vector<const RmlElement*> work{document.root()};
  // The list grows while it is walked, so it is read by index; iterators would not survive
  // push_back. The tree is taken level by level, and the search ends after 100000 elements.
  for (size_t i = 0; i < work.size() && i < 100000; ++i) {
    for (const auto& node : work[i]->nodes()) {
      if (node->is_text()) continue;
      if (node->tag() == "style") {
        for (const auto& text : node->nodes()) {
          if (text->is_text()) m_sheet.add(text->text(), m_report);
        }
        // A style block's children are its text, so they are not searched further.
        continue;
      }
      work.push_back(node.get());
    }
  }
  if (m_report.problems > 0) {
    Log.warn("The style of {} holds {} thing(s) it could not read; the first, {} at byte {}, is left out",
             document.name(), m_report.problems, m_report.first, m_report.first_offset);
  }
}

// An index outside the table falls back to entry 0, so the table must never be empty.
const std::string& DocumentStyle::text(uint16_t index) const {
  return index < m_texts.size() ? m_texts[index] : m_texts[0];
}

uint16_t DocumentStyle::intern(std::string_view text) {
  // Found by the view: a text met again (each restyle meets them all) makes no key.
  if (const auto it = m_textIndex.find(text); it != m_textIndex.end()) return it->second;
  // Inline styles that change every frame would otherwise grow the table without end.
  if (m_texts.size() >= kMaxTexts) return 0;
  // The table and the index grow together: the new entry's position is what the map gives back for
  // the same text from now on.
  m_texts.emplace_back(text);
  const uint16_t index = uint16_t(m_texts.size() - 1);
  m_textIndex.emplace(std::string(text), index);
  return index;
}

// Gives null for an element without a style, whose slot is 0 or beyond the list. The pointer goes
// into m_styles and must not be kept across a full compute, which empties that list.
const ComputedStyle* DocumentStyle::of(const RmlElement& e) const {
  const uint32_t slot = e.look_slot();
  return slot >= 1 && slot <= m_styles.size() ? &m_styles[slot - 1] : nullptr;
}

namespace {

// The styles an element starts from: its tag's own look, what it inherits from its parent.
void start_style(ComputedStyle& s, const RmlElement& e, const ComputedStyle* parent) {
  // Only these fields are inherited; the others keep the defaults of a new ComputedStyle, so a
  // property that should pass to children has to be added here.
  if (parent != nullptr) {
    s.visible = parent->visible;
    s.pointer_events = parent->pointer_events;
    s.pointer_cursor = parent->pointer_cursor;
    s.family = parent->family;
    s.font_size = parent->font_size;
    s.font_weight = parent->font_weight;
    s.italic = parent->italic;
    s.colour = parent->colour;
    s.text_align = parent->text_align;
    s.line_height = parent->line_height;
    s.line_factor = parent->line_factor;
    s.white_space = parent->white_space;
    s.text_transform = parent->text_transform;
    s.image_desaturation = parent->image_desaturation;
    s.font_effect = parent->font_effect;
  }
  const std::string& tag = e.tag();
  if (tag == "div" || tag == "body" || tag == "rml" || tag == "p" || tag == "#root") {
    s.display = Display::Block;
  } else if (tag == "head" || tag == "style" || tag == "title" || tag == "link") {
    s.display = Display::None;
  } else if (tag == "img" || tag == "input") {
    s.display = Display::InlineBlock;
  } else {
    // Tags not listed, such as span or custom ones, start out inline.
    s.display = Display::Inline;
  }
  // Set after inheriting, so a rule or inline style can still change it.
  if (tag == "b") s.font_weight = 700;
  // The page fills the window unless its style says otherwise.
  if (tag == "body" || tag == "rml") s.height = {100, Unit::Percent};
}

}  // namespace

// The parent's style has to be finished, because its display and font size are read here.
// m_scratch is shared between calls, which works because compute_one goes down to the children
// only after this has returned.
ComputedStyle DocumentStyle::cascade(const RmlElement& e, const ComputedStyle* parent, float dp) {
  ComputedStyle s;
  start_style(s, e, parent);
  m_sheet.candidates(e, m_scratch);
  // Font sizes first: the lengths in em of the same element read the new size.
  for (int pass = 0; pass < 2; ++pass) {
    for (const StyleRule* rule : m_scratch) {
      // A candidate is only a possible match, so its selector is still tested in full.
      // Declarations are applied in list order, and a later one overwrites an earlier one.
      if (!selector_matches(rule->selector, e)) continue;
      for (const Declaration& d : *rule->declarations) {
        // True for font-size in the first pass and for everything else in the second. With a
        // parent at 20 pixels, "width: 2em; font-size: 1.5em" sets the font to 30 first and then
        // the width to 60, whatever order they are written in.
        if ((d.property == P_FONT_SIZE) == (pass == 0)) apply_declaration(s, parent, d.property, d.value, dp, *this);
      }
    }
    // The element's own inline style comes last and wins.
    for (const auto& [name, value] : e.properties()) {
      const uint16_t id = style_property(name);
      if (id != 0 && (id == P_FONT_SIZE) == (pass == 0)) apply_declaration(s, parent, id, value, dp, *this);
    }
  }
  // A unitless line height follows the element's own font size, also when inherited.
  if (s.line_factor >= 0) s.line_height = s.line_factor * s.font_size;
  // Flex items and absolutely placed boxes are blocks, whatever they were written as.
  const bool placed = s.position == Position::Absolute || s.position == Position::Fixed;
  if ((placed || (parent != nullptr && parent->display == Display::Flex)) &&
      (s.display == Display::Inline || s.display == Display::InlineBlock)) {
    s.display = Display::Block;
  }
  // The display change above comes last, after all rules, as it depends on the final position and
  // display.
  return s;
}

void DocumentStyle::compute_one(RmlElement& e, const ComputedStyle* parent, float dp, int depth) {
  m_styles.push_back(cascade(e, parent, dp));
  // Slots count from 1, so that 0 can mean "no style"; the list position is the slot less one.
  const uint32_t slot = uint32_t(m_styles.size());
  e.set_look_slot(slot);
  for (const auto& node : e.nodes()) {
    if (node->is_text()) continue;
    // Deeper than the bound: left unstyled, so the layout leaves it out.
    if (depth >= kMaxStyleDepth) {
      // Clears old slots in the whole subtree, or they would point at other elements' new styles.
      // A list of its own is used instead of recursion, since the depth here has no bound.
      std::vector<RmlElement*> below{node.get()};
      while (!below.empty()) {
        RmlElement* at = below.back();
        below.pop_back();
        at->set_look_slot(0);
        for (const auto& inner : at->nodes()) {
          if (!inner->is_text()) below.push_back(inner.get());
        }
      }
      continue;
    }
    // The parent's address is taken afresh from its slot for each child.
    compute_one(*node, &m_styles[slot - 1], dp, depth + 1);
  }
}

void DocumentStyle::compute(RmlDocument& d, float dp, RmlElement* only) {
  // Renews one element in place, keeping its slot. Its descendants are not recomputed, so a change
  // to something they inherit needs a full run. An element with no valid slot falls through to the
  // full run.
  if (only != nullptr && only->look_slot() >= 1 && only->look_slot() <= m_styles.size()) {
    const RmlElement* parent = only->parent_element();
    const ComputedStyle* ps = parent != nullptr ? of(*parent) : nullptr;
    m_styles[only->look_slot() - 1] = cascade(*only, ps, dp);
    return;
  }
  m_styles.clear();
  // Room for every element at once: a parent's style stays where it is while its
  // children read it.
  size_t count = 0;
  std::vector<const RmlElement*> work{d.root()};
  for (size_t i = 0; i < work.size(); ++i) {
    ++count;
    for (const auto& node : work[i]->nodes()) {
      if (!node->is_text()) work.push_back(node.get());
    }
  }
  // Counts elements beyond the depth bound too, so the room is at least what compute_one fills.
  m_styles.reserve(count);
  if (RmlElement* root = d.root()) compute_one(*root, nullptr, dp, 0);
}

}  // namespace vask::ui
