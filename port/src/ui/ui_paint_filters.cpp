// Decorator and filter texts of the documents' styles, read into what the painter draws.
#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "doredo/log.hpp"
#include "ui_paint.h"

namespace vask::ui {
namespace {

namespace rml = doredo::rmlui;

// A filter name the renderer can't compile is reported where the renderer reports its own
// refusals, so one search of the log finds every filter a style asked for in vain.
constexpr doredo::Module RenderLog("doredo::rmlui::RenderInterface");

constexpr size_t kMaxDecoratorPictures = 8;

// The painter reads a text again whenever its element's box changes, so a name is reported
// the first time only; a few dozen names are remembered, then the log is spared the rest.
void report_unsupported_filter(std::string_view name) {
  static std::mutex mutex;
  static std::vector<std::string> reported;
  constexpr size_t kMaxReported = 32;
  {
    const std::lock_guard<std::mutex> lock(mutex);
    if (reported.size() >= kMaxReported || std::find(reported.begin(), reported.end(), name) != reported.end()) return;
    reported.emplace_back(name);
  }
  RenderLog.warn("Unsupported RmlUi filter '{}'", name);
}

bool known_filter(std::string_view name) {
  constexpr std::string_view kNames[] = {"opacity", "blur",      "drop-shadow", "glass",    "brightness", "contrast",
                                         "invert",  "grayscale", "sepia",       "saturate", "hue-rotate"};
  return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

// A few pieces of a style text, held inline: the painter reads these texts every frame,
// and a list on the heap each time would be an allocation per element and frame. Pieces
// beyond the room are dropped.
template <class T, size_t N>
struct Pieces {
  std::array<T, N> items{};
  size_t count = 0;
  void push_back(const T& t) {
    if (count < N) items[count++] = t;
  }
  size_t size() const { return count; }
  bool empty() const { return count == 0; }
  const T& operator[](size_t i) const { return items[i]; }
  const T* begin() const { return items.data(); }
  const T* end() const { return items.data() + count; }
};

// "name(args) tail" pieces of a text, at most `max`; the tail holds the plain words after
// the parenthesis (a decorator's box).
struct Call {
  std::string_view name, args, tail;
};
using Calls = Pieces<Call, std::max<size_t>(kMaxDecoratorPictures, rml::MaxCommandFilters)>;

Calls calls(std::string_view text, size_t max) {
  Calls out;
  max = std::min(max, Calls{}.items.size());
  size_t i = 0;
  while (i < text.size() && out.size() < max) {
    while (i < text.size() && (is_space(text[i]) || text[i] == ',')) ++i;
    const size_t open = text.find('(', i);
    if (open == std::string_view::npos) break;
    // The parenthesis that closes this one: a colour inside may have its own.
    size_t close = open + 1;
    for (int depth = 1; close < text.size(); ++close) {
      if (text[close] == '(') ++depth;
      if (text[close] == ')' && --depth == 0) break;
    }
    if (close >= text.size()) break;
    Call c{trim(text.substr(i, open - i)), trim(text.substr(open + 1, close - open - 1)), {}};
    i = close + 1;
    const size_t tail_start = i;
    for (;;) {
      while (i < text.size() && is_space(text[i])) ++i;
      size_t end = i;
      while (end < text.size() && !is_space(text[end]) && text[end] != ',' && text[end] != '(') ++end;
      if (end == i || (end < text.size() && text[end] == '(')) break;
      i = end;
    }
    c.tail = trim(text.substr(tail_start, i - tail_start));
    out.push_back(c);
  }
  return out;
}

// Sixteen words of a text, and room for as many more appended.
using Words = Pieces<std::string_view, 32>;

Words words(std::string_view s) {
  Words out;
  for (size_t i = 0; i < s.size() && out.size() < 16;) {
    while (i < s.size() && (is_space(s[i]) || s[i] == ',')) ++i;
    size_t end = i;
    int depth = 0;
    while (end < s.size() && (depth > 0 || (!is_space(s[end]) && s[end] != ','))) {
      if (s[end] == '(') ++depth;
      if (s[end] == ')' && depth > 0) --depth;
      ++end;
    }
    if (end > i) out.push_back(s.substr(i, end - i));
    i = end;
  }
  return out;
}

bool length_px(std::string_view w, float dp, float& out, bool unit_needed) {
  Length l;
  if (!parse_length(w, l)) return false;
  if (l.unit == Unit::Px) out = l.value;
  else if (l.unit == Unit::Dp) out = l.value * dp;
  else if (l.unit == Unit::Number && !unit_needed) out = l.value;
  else if (l.unit == Unit::Number && l.value == 0) out = 0;
  else return false;
  return std::isfinite(out);
}

bool plain_number(std::string_view w, float& out) {
  Length l;
  if (!parse_length(w, l)) return false;
  if (l.unit == Unit::Percent) {
    out = l.value / 100;
    return true;
  }
  if (l.unit != Unit::Number) return false;
  out = l.value;
  return true;
}

rml::Colour colour_of(const StyleColour& c) { return rml::Colour{c.r, c.g, c.b, c.a}; }


// A length the glass takes: a number with a unit of length, or a bare 0; in pixels, dp
// kept as dp so that the record resolves it.
bool glass_length(std::string_view w, const FilterLengths& b, rml::Length& out) {
  static constexpr struct {
    const char* unit;
    int kind;  // 0 px, 1 dp, 2 em, 3 rem, 4 vw, 5 vh, 6 a share of an inch
    float per;
  } kUnits[] = {{"px", 0, 1}, {"dp", 1, 1},     {"em", 2, 1},     {"rem", 3, 1}, {"vw", 4, 1}, {"vh", 5, 1},
                {"in", 6, 1}, {"cm", 6, 2.54f}, {"mm", 6, 25.4f}, {"pt", 6, 72}, {"pc", 6, 6}};
  size_t n = 0;
  while (n < w.size() && (w[n] == '-' || w[n] == '+' || w[n] == '.' || (w[n] >= '0' && w[n] <= '9'))) ++n;
  Length number;
  if (n == 0 || !parse_length(w.substr(0, n), number) || number.unit != Unit::Number) return false;
  const std::string_view unit = w.substr(n);
  const float x = number.value;
  if (unit.empty()) {
    if (x != 0) return false;
    out = {0, false};
    return true;
  }
  for (const auto& u : kUnits) {
    if (unit != u.unit) continue;
    float px = 0;
    switch (u.kind) {
      case 0: px = x; break;
      case 1: out = {x, true}; return std::isfinite(x);
      case 2: px = x * b.em; break;
      case 3: px = x * b.rem; break;
      case 4: px = x * b.vw / 100; break;
      case 5: px = x * b.vh / 100; break;
      default: px = x * 96 * b.dp / u.per; break;
    }
    out = {px, false};
    return std::isfinite(px);
  }
  return false;
}

// A plain number, no unit and no percentage.
bool glass_number(std::string_view w, float& out) {
  Length l;
  if (!parse_length(w, l) || l.unit != Unit::Number) return false;
  out = l.value;
  return true;
}

// The glass's values, each given to the first property from the last one taken on that
// reads it; a value none reads, or a bezel or refraction without a unit of length, voids it.
bool read_glass(const Words& values, const FilterLengths& lengths, rml::GlassRecord& g) {
  enum { Bezel, Refraction, Specular, Tint, Saturation, Profile, Dome, Edges, Count };
  g = rml::GlassRecord{};
  int next = Bezel;
  for (const std::string_view word : values) {
    bool taken = false;
    for (; next < Count && !taken; ++next) {
      StyleColour colour;
      switch (next) {
        case Bezel: taken = glass_length(word, lengths, g.bezel); break;
        case Refraction: taken = glass_length(word, lengths, g.refraction); break;
        case Specular: taken = glass_number(word, g.specular); break;
        case Tint:
          taken = parse_colour(word, colour);
          if (taken) g.tint = colour_of(colour);
          break;
        case Saturation: taken = glass_number(word, g.saturation); break;
        case Profile:
          if (word == "convex" || word == "lip") g.profile = word == "lip" ? 1 : 0, taken = true;
          else taken = glass_number(word, g.profile);
          break;
        case Dome: taken = glass_number(word, g.dome); break;
        case Edges:
          if (word == "auto" || word == "all") g.edges = word == "all" ? 15 : -1, taken = true;
          else taken = glass_number(word, g.edges);
          break;
      }
    }
    if (!taken) return false;
  }
  return true;
}

// The arguments of a call split at its own commas (not those of a colour inside).
std::vector<std::string_view> comma_parts(std::string_view s, size_t max) {
  std::vector<std::string_view> out;
  size_t from = 0;
  int depth = 0;
  for (size_t i = 0; i <= s.size() && out.size() < max; ++i) {
    if (i < s.size() && s[i] == '(') ++depth;
    if (i < s.size() && s[i] == ')' && depth > 0) --depth;
    if (i == s.size() || (s[i] == ',' && depth == 0)) {
      out.push_back(trim(s.substr(from, i - from)));
      from = i + 1;
    }
  }
  return out;
}

constexpr float kPi = 3.14159265f;

// The gradients a decorator can name: 0 linear, 1 radial, 2 conic, each once or repeated.
struct GradientName {
  std::string_view name;
  uint32_t shape;
  bool repeating;
};

const GradientName* gradient_name(std::string_view name) {
  static constexpr GradientName kNames[] = {
      {"linear-gradient", 0, false}, {"repeating-linear-gradient", 0, true},
      {"radial-gradient", 1, false}, {"repeating-radial-gradient", 1, true},
      {"conic-gradient", 2, false},  {"repeating-conic-gradient", 2, true},
  };
  for (const GradientName& k : kNames) {
    if (k.name == name) return &k;
  }
  return nullptr;
}

// Stops a gradient may list; the renderer draws the first of them, but the places of
// those are shared out over all.
constexpr size_t kMaxGradientParts = 64;

// An angle in degrees or radians, in radians.
bool angle_radians(std::string_view w, float& out) {
  static constexpr struct {
    const char* unit;
    float per_radian;
  } kUnits[] = {{"deg", 180 / kPi}, {"rad", 1}};
  for (const auto& u : kUnits) {
    const std::string_view unit = u.unit;
    if (w.size() <= unit.size() || w.substr(w.size() - unit.size()) != unit) continue;
    Length l;
    if (!parse_length(w.substr(0, w.size() - unit.size()), l) || l.unit != Unit::Number) return false;
    out = l.value / u.per_radian;
    return std::isfinite(out);
  }
  return false;
}

// A linear gradient's direction in degrees (0 up, 90 to the right): an angle, "to" a side, or
// "to" a corner, whose line is square to the diagonal between the two other corners.
bool gradient_angle(std::string_view part, const UiRect& box, float& degrees) {
  const Words w = words(part);
  if (w.size() == 1) {
    float radians = 0;
    if (!angle_radians(w[0], radians)) return false;
    degrees = radians * 180 / kPi;
    return true;
  }
  if (w.size() < 2 || w.size() > 3 || w[0] != "to") return false;
  static constexpr std::string_view kSides[] = {"top", "right", "bottom", "left"};
  bool named[4] = {false, false, false, false};
  for (size_t i = 1; i < w.size(); ++i) {
    const auto side = std::find(std::begin(kSides), std::end(kSides), w[i]);
    if (side == std::end(kSides) || named[side - std::begin(kSides)]) return false;
    named[side - std::begin(kSides)] = true;
  }
  const bool top = named[0], right = named[1], bottom = named[2], left = named[3];
  if ((top && bottom) || (left && right)) return false;
  const bool vertical = top || bottom, horizontal = left || right;
  if (!vertical) {
    degrees = right ? 90 : 270;
  } else if (!horizontal) {
    degrees = top ? 0 : 180;
  } else {
    const float corner = std::atan2(box.height, box.width) * 180 / kPi;
    degrees = top ? (right ? corner : 360 - corner) : (right ? 180 - corner : 180 + corner);
  }
  return true;
}

// One coordinate of a place in the box: a keyword of that axis, a share of its side or a
// length from its near edge.
bool box_coordinate(std::string_view w, float from, float side, bool horizontal, float& out) {
  const std::string_view near = horizontal ? "left" : "top", far = horizontal ? "right" : "bottom";
  if (w == near) out = from;
  else if (w == far) out = from + side;
  else if (w == "center") out = from + side / 2;
  else {
    Length l;
    if (!parse_length(w, l)) return false;
    if (l.unit == Unit::Percent) out = from + side * l.value / 100;
    else if (l.unit == Unit::Px || (l.unit == Unit::Number && l.value == 0)) out = from + l.value;
    else return false;
  }
  return std::isfinite(out);
}

// The words after "at": one or two, the horizontal first unless a keyword says otherwise.
bool gradient_position(const Words& w, size_t first, const UiRect& box, float out[2]) {
  const size_t n = w.size() - first;
  if (n == 0 || n > 2) return false;
  std::string_view x = w[first], y = n == 2 ? w[first + 1] : std::string_view("center");
  if (n == 1 && (x == "top" || x == "bottom")) std::swap(x, y);
  if (n == 2 && (x == "top" || x == "bottom" || y == "left" || y == "right")) std::swap(x, y);
  return box_coordinate(x, box.left, box.width, true, out[0]) && box_coordinate(y, box.top, box.height, false, out[1]);
}

// A radial gradient's shape, size and centre ("circle 40px at 25% 50%", "ellipse
// closest-side"; by default an ellipse reaching the farthest corner, about the box's
// centre) into the command's centre and radii. False when the words are not such a text.
bool radial_shape(const Words& w, const UiRect& box, rml::UiCommand& g) {
  enum Size { ClosestSide, FarthestSide, ClosestCorner, FarthestCorner, Given };
  bool circle = false, ellipse = false;
  int size = -1;
  Length given[2];
  size_t count = 0, i = 0;
  for (; i < w.size() && w[i] != "at"; ++i) {
    const std::string_view word = w[i];
    Length l;
    if (word == "circle" && !circle && !ellipse) circle = true;
    else if (word == "ellipse" && !circle && !ellipse) ellipse = true;
    else if (size < 0 && word == "closest-side") size = ClosestSide;
    else if (size < 0 && word == "farthest-side") size = FarthestSide;
    else if (size < 0 && word == "closest-corner") size = ClosestCorner;
    else if (size < 0 && word == "farthest-corner") size = FarthestCorner;
    else if ((size < 0 || (size == Given && count < 2)) && parse_length(word, l) &&
             (l.unit == Unit::Px || l.unit == Unit::Percent || (l.unit == Unit::Number && l.value == 0)) &&
             l.value >= 0) {
      size = Given;
      given[count++] = l;
    } else {
      return false;
    }
  }
  float centre[2] = {box.left + box.width / 2, box.top + box.height / 2};
  if (i < w.size() && !gradient_position(w, i + 1, box, centre)) return false;
  if (!circle && !ellipse) circle = size == Given && count == 1;
  if (circle && size == Given && (count != 1 || given[0].unit == Unit::Percent)) return false;
  if (!circle && size == Given && count != 2) return false;
  const float dx[2] = {std::fabs(centre[0] - box.left), std::fabs(box.left + box.width - centre[0])};
  const float dy[2] = {std::fabs(centre[1] - box.top), std::fabs(box.top + box.height - centre[1])};
  const float near[2] = {std::min(dx[0], dx[1]), std::min(dy[0], dy[1])};
  const float far[2] = {std::max(dx[0], dx[1]), std::max(dy[0], dy[1])};
  float radius[2] = {0, 0};
  switch (size) {
    case ClosestSide:
      radius[0] = near[0], radius[1] = near[1];
      if (circle) radius[0] = radius[1] = std::min(near[0], near[1]);
      break;
    case FarthestSide:
      radius[0] = far[0], radius[1] = far[1];
      if (circle) radius[0] = radius[1] = std::max(far[0], far[1]);
      break;
    case ClosestCorner:
      // An ellipse keeps the sides' proportion and passes through the corner.
      radius[0] = near[0] * std::sqrt(2.0f), radius[1] = near[1] * std::sqrt(2.0f);
      if (circle) radius[0] = radius[1] = std::hypot(near[0], near[1]);
      break;
    case Given:
      for (size_t k = 0; k < 2; ++k) {
        const Length& l = given[circle ? 0 : k];
        radius[k] = l.unit == Unit::Percent ? l.value / 100 * (k == 0 ? box.width : box.height) : l.value;
      }
      break;
    default:
      radius[0] = far[0] * std::sqrt(2.0f), radius[1] = far[1] * std::sqrt(2.0f);
      if (circle) radius[0] = radius[1] = std::hypot(far[0], far[1]);
      break;
  }
  // The shader divides by the radii: one of no size is drawn as its last colour.
  constexpr float kLeast = 1.0f / 256;
  for (float& r : radius) r = std::isfinite(r) ? std::max(r, kLeast) : kLeast;
  g.a[0] = centre[0], g.a[1] = centre[1];
  g.b[0] = radius[0], g.b[1] = radius[1];
  return true;
}

// A conic gradient's start ("from 90deg at 25% 50%"; by default up, about the box's
// centre) into the command's centre and angle. False when the words are not such a text.
bool conic_start(const Words& w, const UiRect& box, rml::UiCommand& g) {
  float angle = 0;
  float centre[2] = {box.left + box.width / 2, box.top + box.height / 2};
  size_t i = 0;
  if (i < w.size() && w[i] == "from") {
    if (i + 1 >= w.size() || !angle_radians(w[i + 1], angle)) return false;
    i += 2;
  }
  if (i < w.size() && w[i] == "at") {
    if (!gradient_position(w, i + 1, box, centre)) return false;
    i = w.size();
  }
  if (i != w.size()) return false;
  g.a[0] = centre[0], g.a[1] = centre[1];
  g.angle = angle;
  return true;
}

// The colour stops: each a colour and perhaps its place, a share or a length of `span`
// (or, around a conic gradient, an angle). The colours premultiplied, faded with the
// element; the first the renderer takes are kept.
bool read_stops(const std::vector<std::string_view>& parts, float span, bool around, float alpha, rml::UiCommand& g) {
  std::vector<float> at(parts.size(), -1);
  const size_t kept = std::min<size_t>(parts.size(), rml::MaxCommandStops);
  for (size_t i = 0; i < parts.size(); ++i) {
    const Words w = words(parts[i]);
    StyleColour colour;
    if (w.empty() || w.size() > 2 || !parse_colour(w[0], colour)) return false;
    if (w.size() == 2) {
      Length l;
      float turn = 0;
      if (around && angle_radians(w[1], turn)) at[i] = turn / (2 * kPi);
      else if (!parse_length(w[1], l)) return false;
      else if (l.unit == Unit::Percent) at[i] = l.value / 100;
      else if (l.unit == Unit::Number && l.value == 0) at[i] = 0;
      else if (l.unit == Unit::Px && !around && span > 0) at[i] = l.value / span;
      else return false;
    }
    if (i >= kept) continue;
    const float o = std::clamp(alpha, 0.0f, 1.0f) * float(colour.a) / 255;
    g.stops[i].colour =
        rml::Colour{uint8_t(colour.r * o), uint8_t(colour.g * o), uint8_t(colour.b * o), uint8_t(std::lround(o * 255))};
  }
  // Stops without a place share the room between their neighbours; places never go back.
  if (at.front() < 0) at.front() = 0;
  if (at.back() < 0) at.back() = 1;
  for (size_t i = 1; i < at.size(); ++i) {
    if (at[i] < 0) {
      size_t j = i;
      while (at[j] < 0) ++j;
      for (size_t k = i; k < j; ++k) at[k] = at[i - 1] + (at[j] - at[i - 1]) * float(k - i + 1) / float(j - i + 1);
    }
    at[i] = std::max(at[i], at[i - 1]);
  }
  g.stopCount = uint32_t(kept);
  for (size_t i = 0; i < kept; ++i) g.stops[i].position = at[i];
  return true;
}
}  // namespace

ImU32 draw_colour(StyleColour c, float alpha) {
  return IM_COL32(c.r, c.g, c.b, int(std::lround(std::clamp(alpha, 0.0f, 1.0f) * c.a)));
}

ImU32 draw_colour(uint32_t rgb, float alpha) {
  return IM_COL32((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255,
                  int(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255)));
}

std::vector<DecoratorPicture> decorator_pictures(std::string_view decorator) {
  std::vector<DecoratorPicture> out;
  for (const Call& c : calls(decorator, kMaxDecoratorPictures)) {
    const bool effects = c.name == "image-effects";
    if (c.name != "image" && !effects) continue;
    // The source runs to the first space; a fit may follow it, the box after the call.
    Words w = words(c.args);
    for (const std::string_view t : words(c.tail)) w.push_back(t);
    if (w.empty()) continue;
    DecoratorPicture p;
    p.source = std::string(w[0]);
    p.effects = effects;
    for (size_t i = 1; i < w.size(); ++i) {
      const std::string_view v = w[i];
      if (v == "contain") p.fit = rml::ImageFit::Contain;
      else if (v == "cover") p.fit = rml::ImageFit::Cover;
      else if (v == "fill") p.fit = rml::ImageFit::Fill;
      else if (v == "padding-box" || v == "content-box") p.padding_box = true;
    }
    out.push_back(std::move(p));
  }
  return out;
}

std::vector<rml::UiCommand> decorator_gradients(std::string_view decorator, const UiRect& box, float alpha) {
  std::vector<rml::UiCommand> out;
  if (!(box.width > 0) || !(box.height > 0)) return out;
  for (const Call& c : calls(decorator, kMaxDecoratorPictures)) {
    const GradientName* kind = gradient_name(c.name);
    if (kind == nullptr) continue;
    std::vector<std::string_view> parts = comma_parts(c.args, kMaxGradientParts + 1);
    if (parts.size() > kMaxGradientParts) continue;
    rml::UiCommand g;
    g.kind = rml::UiCommandKind::Gradient;
    g.gradient = kind->shape;
    g.repeating = kind->repeating;
    g.rect[0] = box.left, g.rect[1] = box.top, g.rect[2] = box.left + box.width, g.rect[3] = box.top + box.height;
    // What a stop's length is a share of: the line, or the ray out to the ending shape.
    float span = 0;
    if (kind->shape == 0) {
      float degrees = 180;
      if (!parts.empty() && gradient_angle(parts.front(), box, degrees)) parts.erase(parts.begin());
      // The gradient line runs through the centre, long enough that the corners meet its ends.
      const float a = degrees * kPi / 180;
      const float dx = std::sin(a), dy = -std::cos(a);
      const float half = (std::fabs(box.width * dx) + std::fabs(box.height * dy)) / 2;
      if (!(half > 0)) continue;
      const float cx = box.left + box.width / 2, cy = box.top + box.height / 2;
      g.a[0] = cx - dx * half, g.a[1] = cy - dy * half;
      g.b[0] = cx + dx * half, g.b[1] = cy + dy * half;
      span = 2 * half;
    } else {
      const bool radial = kind->shape == 1;
      const Words first = parts.empty() ? Words{} : words(parts.front());
      const bool given = !first.empty() && (radial ? radial_shape(first, box, g) : conic_start(first, box, g));
      if (given) parts.erase(parts.begin());
      else if (radial) radial_shape(Words{}, box, g);
      else conic_start(Words{}, box, g);
      span = radial ? g.b[0] : 0;
    }
    if (parts.size() < 2 || !read_stops(parts, span, kind->shape == 2, alpha, g)) continue;
    out.push_back(g);
  }
  return out;
}

std::vector<rml::FilterDesc> parse_filters(std::string_view text, const FilterLengths& lengths, const UiRect& box,
                                           const float radii[4]) {
  std::vector<rml::FilterDesc> out;
  const float dp = lengths.dp;
  for (const Call& c : calls(text, rml::MaxCommandFilters)) {
    const std::string_view name = c.name;
    if (!known_filter(name)) {
      // The element is drawn without it, as with any filter that can't be read.
      report_unsupported_filter(name);
      continue;
    }
    const Words w = words(c.args);
    float v = 1;
    if (name == "glass") {
      rml::GlassRecord g;
      if (!read_glass(w, lengths, g)) return {};
      const float size[2] = {box.width, box.height};
      out.push_back(rml::resolve_glass(g, dp, size, radii));
    } else if (name == "blur") {
      float sigma = 0;
      if (w.size() == 1 && length_px(w[0], dp, sigma, true)) out.push_back(rml::BlurFilter{std::max(0.0f, sigma)});
    } else if (name == "drop-shadow") {
      rml::DropShadowFilter d;
      d.colour = {0, 0, 0, 255};
      float lengths[3] = {0, 0, 0};
      int n = 0;
      bool ok = true;
      for (const std::string_view word : w) {
        StyleColour c;
        float f = 0;
        if (parse_colour(word, c)) d.colour = colour_of(c);
        else if (n < 3 && length_px(word, dp, f, true)) lengths[n++] = f;
        else ok = false;
      }
      if (!ok || n < 2) continue;
      d.offset[0] = lengths[0], d.offset[1] = lengths[1], d.sigma = std::max(0.0f, lengths[2]);
      out.push_back(d);
    } else if (w.size() <= 1 && (w.empty() || plain_number(w[0], v) || name == "hue-rotate")) {
      if (name == "opacity") out.push_back(rml::OpacityFilter{std::clamp(v, 0.0f, 1.0f)});
      else if (name == "brightness") out.push_back(rml::ColorMatrixFilter{rml::ColorMatrixKind::Brightness, v});
      else if (name == "contrast") out.push_back(rml::ColorMatrixFilter{rml::ColorMatrixKind::Contrast, v});
      else if (name == "invert")
        out.push_back(rml::ColorMatrixFilter{rml::ColorMatrixKind::Invert, std::clamp(v, 0.0f, 1.0f)});
      else if (name == "grayscale") out.push_back(rml::ColorMatrixFilter{rml::ColorMatrixKind::Grayscale, v});
      else if (name == "sepia") out.push_back(rml::ColorMatrixFilter{rml::ColorMatrixKind::Sepia, v});
      else if (name == "saturate") out.push_back(rml::ColorMatrixFilter{rml::ColorMatrixKind::Saturate, v});
      else if (name == "hue-rotate" && w.size() == 1) {
        // Degrees, as the styles write them.
        std::string_view deg = w[0];
        if (deg.size() > 3 && deg.substr(deg.size() - 3) == "deg") deg.remove_suffix(3);
        float a = 0;
        if (plain_number(deg, a))
          out.push_back(rml::ColorMatrixFilter{rml::ColorMatrixKind::HueRotate, a * 3.14159265f / 180});
      }
    }
  }
  return out;
}

float filter_ink(const std::vector<rml::FilterDesc>& filters) {
  // Each filter draws further out from what the one before it drew: the reaches add up, as
  // the renderer counts them when it places a glass inside the area.
  float ink = 0;
  for (const rml::FilterDesc& f : filters) {
    if (const auto* g = std::get_if<rml::GlassFilterParams>(&f)) {
      // The record's rule, for a refraction already in pixels.
      rml::GlassRecord r;
      r.refraction = {g->refraction, false};
      ink += rml::glass_ink_extension(r, 1);
    }
    if (const auto* b = std::get_if<rml::BlurFilter>(&f)) ink += 3 * std::max(1.0f, b->sigma);
    if (const auto* d = std::get_if<rml::DropShadowFilter>(&f)) {
      ink += d->sigma * 3 + std::max(std::fabs(d->offset[0]), std::fabs(d->offset[1]));
    }
  }
  return ink;
}

}  // namespace vask::ui
