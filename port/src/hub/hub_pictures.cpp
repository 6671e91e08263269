// The hub's procedural pictures: rounded rings, fills and boxes drawn from the numbers of
// their URL and served to the page through texture providers. Each is drawn once per URL
// and kept only while some element's decorator names it: a URL an element stops using is
// released and dropped, so window sizes that come and go leave nothing behind.
#include <stdio.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "doredo/rmlui/render_interface.hpp"
#include "hub_internal.h"

namespace hub {
namespace {

// Draws rounded shapes in memory and hands them to the UI as textures. update_rings measures
// elements and writes size, radius, line and colours into a URL, and set_decorator puts that URL
// on the element. When the texture is asked for, ring_texture answers from s_rings or draws it on
// a miss. A new size, theme or pressed state therefore gives a new URL, not a changed picture
// under the old one. The data-ring attribute records what an element names, and the release of old
// URLs relies on it.
std::map<std::string, Picture, std::less<>> s_rings;
// Bounds each side before memory is taken: at four bytes a pixel, 8192 by 8192 already needs
// 268,435,456 bytes.
constexpr int kMaxSide = 8192;
// The id of an element that goes through set_decorator has to stand here. With one left out, a
// picture it shares with another element could be dropped while it still names it.
constexpr const char* kRingHolders[] = {"playring", "curring",    "play",        "cur",        "playa",
                                        "cury",     "curtag-gci", "curtag-vask", "curtag-acc", "curtag-auto"};

// The signed distance of the pixel's centre to the rounded rectangle, negative inside.
float distance(int x, int y, int w, int h, float r) {
  // Folding around the centre lets one corner stand for all four. In a 10 by 10 picture with r 2,
  // pixel (0, 0) gives qx = qy = 1.5 and a distance of about 0.12, just outside; pixel (0, 5)
  // gives -0.5, just inside.
  const float qx = std::fabs(float(x) + 0.5f - float(w) / 2) - float(w) / 2 + r;
  const float qy = std::fabs(float(y) + 0.5f - float(h) / 2) - float(h) / 2 + r;
  return std::min(std::max(qx, qy), 0.0f) + std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) - r;
}

// The URL inside a decorator text "image(URL) border-box"; "" for none.
std::string url_of(const std::string& decorator) {
  // The first closing bracket ends the URL, so a URL can't contain one itself; the 6 is the length
  // of "image(".
  const size_t open = decorator.find("image("), close = decorator.find(')');
  if (open == std::string::npos || close == std::string::npos || close < open + 6) return {};
  return decorator.substr(open + 6, close - open - 6);
}

bool named_by_an_element(const std::string& url) {
  // Reads the data-ring attribute rather than the decorator property, so the answer is right only
  // while set_decorator writes both together.
  for (const char* id : kRingHolders) {
    vask::ui::UiElement* e = s_doc != nullptr ? s_doc->element_by_id(id) : nullptr;
    if (e != nullptr && url_of(e->attribute("data-ring").value_or("")) == url) return true;
  }
  return false;
}

}  // namespace

// Parses the numbers after "://" and fills out with straight-alpha RGBA, four bytes a pixel. The
// scheme picks the shape: hubbox is a filled box with an outline, hubfill a solid, and other
// schemes a ring. A false return leaves out untouched.
bool draw_ring(std::string_view source, Picture& out) {
  const size_t at = source.find("://");
  if (at == std::string_view::npos) return false;
  const std::string numbers(source.substr(at + 3));
  int w = 0, h = 0, radius = 0, line = 0;
  unsigned colour = 0, outline = 0;
  const bool box = source.substr(0, 6) == "hubbox";
  if (box) {
    // Radius and line are hundredths of a pixel, colours are hex. The writers pad colours to six
    // digits, so a small fill can't run into the "x" separator and be read as a "0x" prefix.
    if (sscanf(numbers.c_str(), "%dx%dx%dx%dx%xx%x", &w, &h, &radius, &line, &colour, &outline) != 6) return false;
  } else if (sscanf(numbers.c_str(), "%dx%dx%dx%dx%x", &w, &h, &radius, &line, &colour) != 5) {
    return false;
  }
  if (w < 1 || w > kMaxSide || h < 1 || h > kMaxSide) return false;
  const float r = float(radius) / 100;
  // A fill gets a line so thick that the inner coverage is 0 at each pixel, so nothing is cut out
  // of the middle.
  const float s = source.substr(0, 7) == "hubfill" ? 1e9f : float(line) / 100;
  out.w = w, out.h = h;
  // Starts fully transparent, which is what the pixels skipped below keep.
  out.px.assign(size_t(w) * size_t(h) * 4, 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const float d = distance(x, y, w, h, r);
      // Turns distance into coverage over a one-pixel ramp: d of -0.5 or less is 1, d of 0 is a
      // half, d of 0.5 or more is 0. This smooths the edge.
      const float outer = std::clamp(0.5f - d, 0.0f, 1.0f);
      uint8_t* p = &out.px[(size_t(y) * size_t(w) + size_t(x)) * 4];
      if (box) {
        if (outer <= 0) continue;
        // The fill's share is the same shape moved inward by the line's width, and the outline
        // gets the rest. With no line the fill takes all the coverage and the outline colour has
        // no effect.
        const float inner = line > 0 ? std::clamp(0.5f - (d + float(line) / 100), 0.0f, 1.0f) : outer;
        const float edge = line > 0 ? outer - inner : 0.0f;
        for (int c = 0; c < 3; ++c) {
          const float k = float((outline >> (16 - 8 * c)) & 255), f = float((colour >> (16 - 8 * c)) & 255);
          // Dividing by outer keeps coverage out of the colour, since alpha carries it. With a 1
          // px line and d = -1, edge and inner are both 0.5, so outline 0xD5 over fill 0xFF gives
          // 234.
          p[c] = uint8_t(std::lround(std::clamp((k * edge + f * inner) / outer, 0.0f, 255.0f)));
        }
        p[3] = uint8_t(std::lround(255 * outer));
        continue;
      }
      // Coverage of the outer shape minus that of the hole. For a 2.5 px line, d = -1 gives 1, d =
      // -2.5 gives 0.5 and d = -4 gives 0.
      const float a = outer - std::clamp(0.5f - (d + s), 0.0f, 1.0f);
      if (a <= 0) continue;
      p[0] = uint8_t(colour >> 16), p[1] = uint8_t(colour >> 8), p[2] = uint8_t(colour);
      p[3] = uint8_t(std::lround(255 * a));
    }
  }
  return true;
}

std::optional<doredo::rmlui::RuntimeTexture> ring_texture(std::string_view source) {
  auto it = s_rings.find(source);
  if (it == s_rings.end()) {
    Picture p;
    // A URL that can't be drawn isn't kept, so it is parsed again whenever it is asked for.
    if (!draw_ring(source, p)) return std::nullopt;
    it = s_rings.emplace(std::string(source), std::move(p)).first;
  }
  doredo::rmlui::RuntimeTexture t;
  t.width = uint32_t(it->second.w), t.height = uint32_t(it->second.h);
  t.rgba8 = it->second.px;
  t.premultipliedAlpha = false;
  t.generateMipmaps = true;
  return t;
}

size_t rings_cached() { return s_rings.size(); }

void set_decorator(vask::ui::UiElement* e, const std::string& decorator) {
  if (e == nullptr) return;
  const std::string before = e->attribute("data-ring").value_or("");
  // An unchanged decorator ends here, so repeated calls from update_rings leave the element and
  // its texture alone.
  if (before == decorator) return;
  // The attribute has to change before named_by_an_element runs below; otherwise this element
  // would still count as a holder of the old URL and nothing would be released.
  e->set_attribute("data-ring", decorator);
  e->set_property("decorator", decorator);
  const std::string old = url_of(before);
  if (old.empty() || named_by_an_element(old)) return;
  if (s_ui != nullptr) s_ui->release_texture(old);
  s_rings.erase(old);
}

void smooth_box(vask::ui::UiElement* e, float dp, float radius, float line, uint32_t fill, uint32_t outline) {
  if (e == nullptr) return;
  const vask::ui::UiRect b = e->box(vask::ui::UiBox::Border);
  const int w = int(std::lround(b.width)), h = int(std::lround(b.height));
  // An element without a size yet keeps the decorator it has.
  if (w <= 0 || h <= 0) return;
  char text[160];
  // Radius and line come in dp and go out as hundredths of a pixel: radius 16.5 at a ratio of 1.5
  // is written as 2475, which is 24.75 px.
  snprintf(text, sizeof text, "image(hubbox://%dx%dx%dx%dx%06xx%06x) border-box", w, h,
           int(std::lround(radius * dp * 100)), int(std::lround(line * dp * 100)), fill, outline);
  set_decorator(e, text);
}

void update_rings() {
  if (s_doc == nullptr) return;
  const float dp = s_ui != nullptr ? s_ui->dp_ratio() : 1.0f;
  const bool light = s_doc->element_by_id("body") != nullptr && s_doc->element_by_id("body")->has_class("light");
  const uint32_t colour = light ? 0x7E9B78 : 0xBACFB5;
  // The ring is drawn whether on or not; only the "on" class tells the page which one is selected.
  const auto ring = [&](const char* id, float radius, bool on) {
    vask::ui::UiElement* e = s_doc->element_by_id(id);
    if (e == nullptr) return;
    e->set_class("on", on);
    const vask::ui::UiRect b = e->box(vask::ui::UiBox::Border);
    const int w = int(std::lround(b.width)), h = int(std::lround(b.height));
    if (w <= 0 || h <= 0) return;
    char text[160];
    snprintf(text, sizeof text, "image(hubring://%dx%dx%dx%dx%06x) border-box", w, h,
             int(std::lround(radius * dp * 100)), int(std::lround(2.5f * dp * 100)), colour);
    set_decorator(e, text);
  };
  ring("playring", 21.3f, s_nav == kNavPlay);
  ring("curring", 20.0f, s_nav == kNavCard);
  if (vask::ui::UiElement* cur = s_doc->element_by_id("cur")) cur->set_class("navon", s_nav == kNavCard);
  if (vask::ui::UiElement* play = s_doc->element_by_id("play")) {
    const vask::ui::UiRect b = play->box(vask::ui::UiBox::Padding);
    const int w = int(std::lround(b.width)), h = int(std::lround(b.height));
    if (w > 0 && h > 0) {
      // A held controller press, s_hitch, looks the same as a mouse press, and pressed wins over
      // hovered.
      const bool pressed = play->active() || s_hitch;
      char text[160];
      snprintf(text, sizeof text, "image(hubfill://%dx%dx%dx0x%06x) padding-box", w, h,
               int(std::lround(13.7f * dp * 100)),
               pressed           ? 0x9AB494u
               : play->hovered() ? 0xB7CFB1u
                                 : 0xA9C3A3u);
      set_decorator(play, text);
    }
  }
  if (vask::ui::UiElement* cur = s_doc->element_by_id("cur")) {
    const bool pressed = cur->active(), hovered = cur->hovered();
    const uint32_t fill = light ? (pressed   ? 0xEEF1ED
                                   : hovered ? 0xF6F8F5
                                             : 0xFFFFFF)
                                : (pressed   ? 0x141816
                                   : hovered ? 0x1B201D
                                             : 0x161A18);
    const bool lit = pressed || hovered;
    const uint32_t outline = light ? (lit ? 0xB8C2B6 : 0xD5DCD4) : (lit ? 0x3A433E : 0x262B28);
    smooth_box(cur, dp, 15, 1, fill, outline);
  }
  // With a line of 0 the second colour goes unused but must still be given, because the hubbox URL
  // has six numbers. smooth_box skips an element that isn't on the page.
  smooth_box(s_doc->element_by_id("playa"), dp, 16.5f, 0, 0x2E7D3A, 0x2E7D3A);
  smooth_box(s_doc->element_by_id("cury"), dp, 16.5f, 0, 0xB8912C, 0xB8912C);
  smooth_box(s_doc->element_by_id("curtag-gci"), dp, 5, 0, 0x6A5FCB, 0x6A5FCB);
  smooth_box(s_doc->element_by_id("curtag-vask"), dp, 5, 0, 0xC8452E, 0xC8452E);
  smooth_box(s_doc->element_by_id("curtag-acc"), dp, 5, 0, 0xAD8000, 0xAD8000);
  smooth_box(s_doc->element_by_id("curtag-auto"), dp, 5, 0, 0x23777A, 0x23777A);
}

void register_ring_providers() {
  // One function serves all three schemes, as draw_ring reads the shape from the URL itself.
  for (const char* scheme : {"hubring", "hubfill", "hubbox"}) {
    doredo::rmlui::register_texture_provider(scheme, [](std::string_view source) { return ring_texture(source); });
  }
}

// Clears only the drawn pixels; a URL asked for afterwards is drawn anew.
void pictures_reset() { s_rings.clear(); }

}  // namespace hub
