// The hub's pictures made once per process at its set-up, at sizes that follow the UI's
// scale, and the texture providers that serve them to the page: the disc's three faces and
// its smear, the wordmarks, the icons, the disc's banner, and the label page's editor and
// shelf pictures. The seven drawing jobs run at once, each writing only its own pictures.
#include <math.h>
#include <stdio.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "doredo/rmlui/render_interface.hpp"
#include "hub_internal.h"
#include "pc_icon_draw.h"
#include "pc_log.h"

namespace hub {

// These are the sizes picture_sizes() gives at scale 1. picture_jobs() overwrites them before any
// job runs, because the jobs read them from here.
int s_disc_px = 1024, s_edit_px = 400, s_thumb_px = 96;
// The "_own" pictures are copies draw_pictures() takes of the drawn label, smear and blank face
// once the jobs are done.
Picture s_label, s_blank, s_empty, s_smear, s_frame_hub, s_label_own, s_smear_own, s_blank_own;
Picture s_edit;
// The page asks for a thumbnail by its id, not by this map's key, so picture_texture() walks the
// entries.
std::map<std::string, Thumb> s_thumbs;

namespace {

Picture s_wordmark, s_wordmark_light;
int s_wordmark_px = 512;

struct Icon {
  const char* word;  // the word a "hubicon" source holds; null for the save icon that takes the rest
  const char* file;
  int base;
  Picture pic;
};
// In the order the words are tested: "smallring" before "ring", which it contains.
Icon s_icons[] = {
    {"globe", "icons/globe.svg", 20, {}},
    {"langeu", "icons/lang-disc-eu.svg", 36, {}},
    {"langjp", "icons/lang-disc-jp.svg", 36, {}},
    {"langus", "icons/lang-disc-us.svg", 36, {}},
    {"vasksave", "icons/save-vasksave.svg", 38, {}},
    {"folder", "icons/folder.svg", 20, {}},
    {"smallring", "icons/shelf-ring.svg", 60, {}},
    {"ring", "icons/shelf-ring.svg", 88, {}},
    {"round", "icons/round-fill.svg", 60, {}},
    {nullptr, "icons/save-gci.svg", 38, {}},
};

// Integer division drops the remainder, so 540 in steps of 64 gives 603 / 64 = 9, then 576. Meant
// for v of zero or more.
int round_up(int v, int step) { return (v + step - 1) / step * step; }

// A picture that was never drawn, or whose drawing failed, gives no texture instead of an empty
// one. The pixels hold straight alpha, which the flag tells the renderer.
std::optional<doredo::rmlui::RuntimeTexture> serve(const Picture& p, bool mipmaps = true) {
  if (p.px.empty() || p.w <= 0 || p.h <= 0) return std::nullopt;
  doredo::rmlui::RuntimeTexture t;
  t.width = uint32_t(p.w), t.height = uint32_t(p.h);
  t.rgba8 = p.px;
  t.premultipliedAlpha = false;
  t.generateMipmaps = mipmaps;
  return t;
}

bool has(std::string_view source, std::string_view word) { return source.find(word) != std::string_view::npos; }

// A disc face: drawn, holed, then framed by a margin of a 32nd of its size.
void disc_face(Picture& p, bool drawn) {
  // A face that could not be loaded is left as it is. The hole must come before the margin:
  // tessaron_hole() takes the picture's full width as the disc's 420 units, so a margin already
  // added would shrink and shift the hole. A 1024 pixel face ends up 1088 wide.
  if (!drawn) return;
  tessaron_hole(p);
  if (s_disc_px >= 32) add_margin(p, s_disc_px / 32);
}

}  // namespace

PictureSizes picture_sizes(float dp_ratio) {
  PictureSizes z;
  // A ratio below 1, or one that is not a number, counts as 1, so the pictures never get smaller
  // than at the plain scale.
  z.scale = dp_ratio >= 1 ? dp_ratio : 1.0f;
  // At scale 2 the disc needs 1080 pixels and gets 1088; at scale 1 its 576 is raised to 1024, and
  // at scale 4 its 2176 is cut to 2048.
  z.disc = std::clamp(round_up(int(std::ceil(540 * z.scale)), 64), 1024, 2048);
  z.wordmark = std::clamp(round_up(int(std::ceil(278 * z.scale)), 64), 512, 1024);
  z.edit = std::clamp(round_up(int(std::ceil(400 * z.scale)), 4), 400, 1024);
  z.thumb = std::clamp(round_up(int(std::ceil(84 * z.scale)), 4), 96, 256);
  return z;
}

int icon_px(int base, float scale) { return std::max(base, int(std::ceil(float(base) * scale))); }

// The jobs keep references to label_ok and wordmark_ok, so both must outlive the last job. The
// sizes are stored in the statics first, since several jobs read them only when they run.
std::vector<std::function<void()>> picture_jobs(const PictureSizes& z, bool& label_ok, bool& wordmark_ok) {
  s_disc_px = z.disc, s_edit_px = z.edit, s_thumb_px = z.thumb, s_wordmark_px = z.wordmark;
  const char* art = "discs/brekkaton.svg";
  std::vector<std::function<void()>> jobs;
  // The load happens while the argument is worked out, so disc_face() already sees the drawn
  // picture.
  jobs.emplace_back([art, &label_ok] { disc_face(s_label, label_ok = load_svg(art, s_disc_px, s_label, {})); });
  jobs.emplace_back([art] { disc_face(s_blank, load_svg(art, s_disc_px, s_blank, blank_skips())); });
  jobs.emplace_back(
      [art] { disc_face(s_empty, load_svg_recoloured(art, "#3D4F8F", "#7D8481", s_disc_px, s_empty, blank_skips())); });
  // Only the first wordmark decides wordmark_ok; the light one's result is not reported.
  jobs.emplace_back([z, &wordmark_ok] {
    wordmark_ok = load_svg("icons/velmaris-wordmark-rust.svg", z.wordmark, s_wordmark, {});
    load_svg("icons/velmaris-wordmark-rust-light.svg", z.wordmark, s_wordmark_light, {});
  });
  // The smear is half the face's size and its margin half as wide: 512 pixels with 16 a side
  // against 1024 with 32. Both margins are a 32nd of their picture, so disc and smear line up when
  // drawn at one size.
  jobs.emplace_back([] {
    make_smear(s_disc_px / 2, s_smear);
    if (s_disc_px >= 64 && !s_smear.px.empty()) add_margin(s_smear, s_disc_px / 64);
  });
  // This one gets neither hole nor margin, unlike the three faces.
  jobs.emplace_back([art] { load_svg(art, s_disc_px, s_frame_hub, page_printing()); });
  jobs.emplace_back([z] {
    for (Icon& icon : s_icons) load_svg(icon.file, icon_px(icon.base, z.scale), icon.pic, {});
  });
  return jobs;
}

void draw_pictures(float dp_ratio) {
  const uint64_t began = now_ms();
  const PictureSizes z = picture_sizes(dp_ratio);
  bool label_ok = false, wordmark_ok = false;
  // The copies below, and the flags in the log line, need every job to have ended by the time this
  // returns.
  pc_run_together(picture_jobs(z, label_ok, wordmark_ok));
  s_label_own = s_label;
  s_smear_own = s_smear;
  s_blank_own = s_blank;
  printf("[hub] pictures at %.2fx: disc label %s and blank disc (%d px), wordmark %s (%d px), all pictures (%u ms)\n",
         double(z.scale), label_ok ? "ok" : "missing", s_disc_px, wordmark_ok ? "ok" : "missing", s_wordmark_px,
         unsigned(now_ms() - began));
}

std::optional<doredo::rmlui::RuntimeTexture> picture_texture(std::string_view source) {
  const std::string_view scheme = doredo::rmlui::source_scheme(source);
  if (scheme == "disc") {
    // The words are looked for anywhere in the source, in this order; a disc source with none of
    // them means the banner.
    if (has(source, "empty")) return serve(s_empty);
    if (has(source, "label")) return serve(s_label);
    if (has(source, "blank")) return serve(s_blank);
    if (has(source, "smear")) return serve(s_smear);
    // Only a banner of exactly the expected byte count is served, since width and height are fixed
    // below.
    if (s_banner.size() != size_t(kBannerW) * kBannerH * 4) return std::nullopt;
    doredo::rmlui::RuntimeTexture t;
    t.width = kBannerW, t.height = kBannerH;
    t.rgba8 = s_banner;
    t.premultipliedAlpha = false;
    t.generateMipmaps = false;
    return t;
  }
  if (scheme == "label") {
    if (has(source, "://e/")) return serve(s_edit);
    const size_t at = source.find("://t/");
    if (at == std::string_view::npos) return std::nullopt;
    // The tile's number: the digits right after "t/", no more than an int holds.
    long long id = 0;
    size_t i = at + 5, digits = 0;
    for (; i < source.size() && source[i] >= '0' && source[i] <= '9' && digits < 9; ++i, ++digits) {
      id = id * 10 + (source[i] - '0');
    }
    if (digits == 0) return std::nullopt;
    for (const auto& [key, thumb] : s_thumbs) {
      if (thumb.id == id && thumb.ready) return serve(thumb.pic);
    }
    return std::nullopt;
  }
  if (scheme == "brand") return serve(has(source, "light") ? s_wordmark_light : s_wordmark);
  if (scheme == "hubicon") {
    for (const Icon& icon : s_icons) {
      // The entry without a word matches everything, so it must stay last in the table.
      if (icon.word == nullptr || has(source, icon.word)) return serve(icon.pic);
    }
  }
  return std::nullopt;
}

void register_picture_providers() {
  for (const char* scheme : {"disc", "label", "brand", "hubicon"}) {
    doredo::rmlui::register_texture_provider(scheme, [](std::string_view source) { return picture_texture(source); });
  }
  register_ring_providers();
}

// Empties the pictures and puts the sizes back to their starting values, so that the next
// draw_pictures() starts as in a fresh process.
void art_reset() {
  for (Picture* p : {&s_label, &s_blank, &s_empty, &s_smear, &s_frame_hub, &s_label_own, &s_smear_own, &s_blank_own,
                     &s_edit, &s_wordmark, &s_wordmark_light}) {
    *p = Picture{};
  }
  for (Icon& icon : s_icons) icon.pic = Picture{};
  s_thumbs.clear();
  s_disc_px = 1024, s_edit_px = 400, s_thumb_px = 96, s_wordmark_px = 512;
}

}  // namespace hub
