// The hub page's paint. Every box comes from the page's style through the one layout; what
// is the hub's own is drawn here: the disc turned by its "transform", swaying, lifted and
// smeared while it spins fast, the focus rings only on the element that holds the focus,
// and the gear.
#include "paint_hub.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "doredo/rmlui/ui_target.hpp"
#include "doredo/time.hpp"
#include "rml_tree.h"
#include "ui_paint.h"

namespace vask::ui {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kHitchLiftDp = 10, kPlayLiftDp = 46;
constexpr uint64_t kLiftMs = 700;
// Past about one and a half turns a second the eye no longer follows the label's printing:
// the spinning smear fades in over it, and covers it from three turns a second.
constexpr float kSmearFromDps = 540, kSmearFullDps = 1080;
// The spin is read from the turns the disc was drawn at, smoothed over about this long.
constexpr float kSpinSmoothMs = 50;

ImU32 colour(uint32_t rgb, float alpha = 1) { return draw_colour(rgb, alpha); }

RmlElement* el(RmlDocument& d, std::string_view id) { return static_cast<RmlElement*>(d.element_by_id(id)); }

// The number after `name(` in a transform, or `fallback` when there is none.
float transform_value(std::string_view transform, std::string_view name, float fallback) {
  const size_t at = transform.find(name);
  if (at == std::string_view::npos || at + name.size() >= transform.size() || transform[at + name.size()] != '(') {
    return fallback;
  }
  const std::string_view rest = transform.substr(at + name.size() + 1, 32);
  char text[33];
  rest.copy(text, rest.size());
  text[rest.size()] = 0;
  float v = 0;
  return std::sscanf(text, "%f", &v) == 1 && std::isfinite(v) ? v : fallback;
}

// An inline property of an element as it stands, "" for none.
std::string_view property_of(const RmlElement& e, std::string_view name) {
  const std::string* value = e.find_property(name);
  return value != nullptr ? std::string_view(*value) : std::string_view();
}

// "name(VALUEunit)" in `out`, the value with `digits` decimals as printf's "%.*f" writes
// it (to_chars promises its digits): the sway writes two of them at every frame, where
// printf's float formatting would be most of the disc's paint.
std::string_view transform_text(char (&out)[64], std::string_view name, float value, int digits,
                                std::string_view unit) {
  char* at = std::copy(name.begin(), name.end(), out);
  *at++ = '(';
  // 40 places hold any value the sway writes; a value past them is left out.
  const std::to_chars_result written = std::to_chars(at, at + 40, value, std::chars_format::fixed, digits);
  if (written.ec == std::errc{}) at = written.ptr;
  at = std::copy(unit.begin(), unit.end(), at);
  *at++ = ')';
  return std::string_view(out, size_t(at - out));
}

uint64_t clock_ms() {
  const auto since = doredo::time::native_clock::now().time_since_epoch();
  return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

// What the painter remembers between frames.
struct HubLook {
  UiPresenter& presenter;
  UiCanvas& canvas;
  float k = 1;  // pixels per dp
  bool was_playing = false;
  uint64_t playing_since = 0;
  bool prelifted = false;
  bool turn_seen = false;
  float last_turn = 0;  // degrees, as last drawn
  uint64_t last_turn_ms = 0;
  float spin_dps = 0;  // the disc's spin as drawn, degrees per second

  HubLook(UiPresenter& p, UiCanvas& c) : presenter(p), canvas(c) {}

  void paint(RmlDocument& d);
  void paint_disc(RmlDocument& d, ImDrawList& list);
  void paint_gear(const RmlElement& gear, ImDrawList& list, const ComputedStyle& s, float alpha);
  float spin(float turn, uint64_t now);
};

// The disc's spin from the turn it is drawn at now and the one before. No frame turns the
// disc half a turn, so a larger step is the hub putting a disc at rest back to 0 (a whole
// number of turns), not a spin.
float HubLook::spin(float turn, uint64_t now) {
  if (!turn_seen) {
    turn_seen = true, last_turn = turn, last_turn_ms = now;
    return 0;
  }
  if (now <= last_turn_ms) return spin_dps;
  float step = turn - last_turn;
  if (std::fabs(step) > 180) step -= 360 * std::round(step / 360);
  const float dt = float(now - last_turn_ms);
  spin_dps += (step * 1000 / dt - spin_dps) * std::min(1.0f, dt / kSpinSmoothMs);
  last_turn = turn, last_turn_ms = now;
  return spin_dps;
}

void HubLook::paint_disc(RmlDocument& d, ImDrawList& list) {
  RmlElement* body = d.body_element();
  RmlElement* floating = el(d, "discfloat");
  RmlElement* disc = el(d, "disc");
  if (floating == nullptr || disc == nullptr || !disc->visible()) return;
  const uint64_t now = clock_ms();
  const bool still = body->has_class("noanim");
  // The sway: drawn from the clock unless the hub holds a pose ("animation: none"), and
  // written back so that holding it reads the pose that was on screen.
  float bob = 0, tilt = 0;
  const bool held = property_of(*floating, "animation") == "none";
  if (held) {
    bob = transform_value(property_of(*floating, "transform"), "translateY", 0);
    tilt = transform_value(property_of(*disc, "transform"), "rotate", 0);
  } else {
    if (!still) hub_sway(now, bob, tilt);
    char t[64];
    const std::string_view bob_text = transform_text(t, "translateY", bob, 2, "dp");
    if (property_of(*floating, "transform") != bob_text) floating->set_property("transform", bob_text);
    const std::string_view tilt_text = transform_text(t, "rotate", tilt, 3, "deg");
    if (property_of(*disc, "transform") != tilt_text) disc->set_property("transform", tilt_text);
  }
  // The lift: a held PLAY raises the disc a little, an accepted one all the way.
  const bool playing = body->has_class("playing");
  if (playing && !was_playing) playing_since = now, prelifted = body->has_class("prelifted");
  was_playing = playing;
  float lift = body->has_class("hitched") ? kHitchLiftDp : 0;
  float grow = 0;
  if (playing) {
    const float from = prelifted ? kHitchLiftDp : 0;
    const float p = still ? 1.0f : std::min(1.0f, float(now - playing_since) / float(kLiftMs));
    const float eased = 1 - (1 - p) * (1 - p) * (1 - p);
    lift = from + (kPlayLiftDp - from) * eased;
    grow = 0.04f * eased;
  }
  RmlElement* drag = el(d, "discdrag");
  const float turn = drag != nullptr ? transform_value(property_of(*drag, "transform"), "rotate", 0) : 0;
  const UiRect box = disc->box(UiBox::Border);
  const bool nodisc = body->has_class("nodisc");
  const doredo::rmlui::TextureHandle texture = canvas.texture(nodisc ? "disc://blank" : "disc://label");
  const float fast =
      std::clamp((std::fabs(spin(turn, now)) - kSmearFromDps) / (kSmearFullDps - kSmearFromDps), 0.0f, 1.0f);
  const doredo::rmlui::TextureHandle smear = !nodisc && fast > 0 ? canvas.texture("disc://smear") : 0;
  if (texture == 0 && smear == 0) return;
  const float cx = box.left + box.width / 2, cy = box.top + box.height / 2 + (bob - lift) * k;
  const float r = box.width / 2 * (1 + grow);
  const float angle = (turn + tilt) * kPi / 180;
  const float cs = std::cos(angle) * r, sn = std::sin(angle) * r;
  // Corners of the square turned clockwise on screen (y grows downwards).
  const auto corner = [&](float ux, float uy) { return ImVec2(cx + ux * cs - uy * sn, cy + ux * sn + uy * cs); };
  // The smear has the label's proportions (its margin is the same share of its side), so
  // both fill the same square; between the two speeds one fades into the other.
  const auto quad = [&](doredo::rmlui::TextureHandle t, float alpha) {
    if (t == 0 || alpha <= 0) return;
    list.AddImageQuad(ImTextureRef(static_cast<ImTextureID>(t)), corner(-1, -1), corner(1, -1), corner(1, 1),
                      corner(-1, 1), ImVec2(0, 0), ImVec2(1, 0), ImVec2(1, 1), ImVec2(0, 1), colour(0xFFFFFF, alpha));
  };
  quad(texture, smear != 0 ? 1 - fast : 1);
  quad(smear, fast);
}

// The gear's teeth and ring in its text colour.
void HubLook::paint_gear(const RmlElement& gear, ImDrawList& list, const ComputedStyle& s, float alpha) {
  const UiRect b = gear.box(UiBox::Content);
  const ImVec2 c(b.left + b.width / 2, b.top + b.height / 2);
  const float r = std::min(b.width, b.height) / 2;
  if (r <= 1) return;
  const ImU32 ink = draw_colour(s.colour, alpha);
  for (int i = 0; i < 8; ++i) {
    const float a = float(i) * kPi / 4;
    const float cs = std::cos(a), sn = std::sin(a), w = r * 0.2f;
    const auto at = [&](float u, float v) { return ImVec2(c.x + u * cs - v * sn, c.y + u * sn + v * cs); };
    list.AddQuadFilled(at(r * 0.55f, -w), at(r, -w * 0.8f), at(r, w * 0.8f), at(r * 0.55f, w), ink);
  }
  list.AddCircle(c, r * 0.6f, ink, 0, r * 0.3f);
}

void HubLook::paint(RmlDocument& d) {
  const DocumentLayout* layout = presenter.layout_of(d);
  if (layout == nullptr || canvas.draw_list() == nullptr) return;
  k = presenter.dp_ratio() > 0 ? presenter.dp_ratio() : 1.0f;
  PaintHooks hooks;
  hooks.before = [&](RmlElement& e, const ComputedStyle&, float) -> unsigned {
    const std::string& id = e.id();
    // The disc's elements are drawn as its picture.
    if (id == "disc") {
      paint_disc(d, *canvas.draw_list());
      return kPaintBox | kPaintDecorator | kPaintText;
    }
    // A ring shows only on the element that holds the focus.
    if ((id == "playring" || id == "curring") && !e.has_class("on")) return kPaintDecorator;
    return 0;
  };
  hooks.after = [&](RmlElement& e, const ComputedStyle& s, float alpha) {
    if (e.id() == "gear") paint_gear(e, *canvas.draw_list(), s, alpha);
  };
  paint_document(d, *layout, canvas, hooks);
}

}  // namespace

void hub_sway(uint64_t ms, float& bob_dp, float& tilt_deg) {
  const float t = float(ms % 36000) / 1000.0f;
  bob_dp = 6.0f * std::sin(2 * kPi * t / 6.0f);
  tilt_deg = 1.2f * std::sin(2 * kPi * t / 9.0f);
}

UiPainter hub_painter(UiPresenter& presenter, UiCanvas& canvas) {
  auto look = std::make_shared<HubLook>(presenter, canvas);
  UiPainter painter;
  painter.paint = [look](RmlDocument& d) { look->paint(d); };
  return painter;
}

}  // namespace vask::ui
