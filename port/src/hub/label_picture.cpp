// Label pictures: which names count, reading a file within the reader's limits (the size
// checked on the header before the rest is read or any pixel exists), the alpha-weighted
// shrink, and a place's limits on the disc.
#include <SDL3/SDL_error.h>
#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_stdinc.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "disc_label.h"
#include "doredo/io.hpp"
#include "doredo/png.hpp"
#include "doredo/text.hpp"
#include "pc_text.h"

namespace disc_label {
namespace {

constexpr int kMinSide = 8;
constexpr int kMaxSide = 16384;
constexpr int kDecodedSide = 4096;
constexpr double kPi = 3.1415927;

bool size_within(int w, int h, int max_side, std::string& why) {
  if (w >= kMinSide && h >= kMinSide && w <= max_side && h <= max_side) return true;
  why = tx("label.error.size");
  return false;
}

// The shrink from any pixel buffer, so that a decoder's own buffer needs no copy first.
void shrink_px(const uint8_t* px, int w, int h, int max_side, Rgba& out) {
  const double f = double(max_side) / double(std::max(w, h));
  const int nw = std::max(1, int(std::round(w * f)));
  const int nh = std::max(1, int(std::round(h * f)));
  Rgba r;
  r.w = nw;
  r.h = nh;
  r.px.resize(size_t(nw) * size_t(nh) * 4);
  std::vector<int> xs0(static_cast<size_t>(nw)), xs1(static_cast<size_t>(nw));
  for (int ox = 0; ox < nw; ++ox) {
    int x0 = int(double(ox) * w / nw), x1 = int(double(ox + 1) * w / nw);
    if (x1 <= x0) x1 = x0 + 1;
    xs0[size_t(ox)] = x0;
    xs1[size_t(ox)] = x1;
  }
  for (int oy = 0; oy < nh; ++oy) {
    int y0 = int(double(oy) * h / nh), y1 = int(double(oy + 1) * h / nh);
    if (y1 <= y0) y1 = y0 + 1;
    const int yend = std::min(y1, h);
    for (int ox = 0; ox < nw; ++ox) {
      const int x0 = xs0[size_t(ox)], x1 = xs1[size_t(ox)];
      const int xend = std::min(x1, w);
      double sr = 0, sg = 0, sb = 0, sa = 0;
      for (int y = y0; y < yend; ++y) {
        const uint8_t* p = px + (size_t(y) * size_t(w) + size_t(x0)) * 4;
        for (int x = x0; x < xend; ++x, p += 4) {
          const double a = p[3];
          sr += p[0] * a;
          sg += p[1] * a;
          sb += p[2] * a;
          sa += a;
        }
      }
      uint8_t* o = &r.px[(size_t(oy) * size_t(nw) + size_t(ox)) * 4];
      if (sa > 0) {
        o[0] = uint8_t(std::round(sr / sa));
        o[1] = uint8_t(std::round(sg / sa));
        o[2] = uint8_t(std::round(sb / sa));
      }
      o[3] = uint8_t(std::round(sa / (double(x1 - x0) * double(y1 - y0))));
    }
  }
  out = std::move(r);
}

// What the reader's refusal means to the user.
std::string refusal(doredo::png::PictureKind kind, doredo::png::DecodeStatus status, const std::string& error) {
  using doredo::png::DecodeStatus;
  if (status == DecodeStatus::Moving) return tx("label.error.webp_moving");
  if (status == DecodeStatus::TooLarge) return tx("label.error.size");
  if (status == DecodeStatus::FileTooLarge) return tx("label.error.read_why", {{"error", error}});
  if (kind == doredo::png::PictureKind::WebP) return tx("label.error.webp");
  return tx("label.error.read_why", {{"error", error}});
}

// A decoded picture (or the decoder's refusal) as a label picture: within the side limits and
// cut down to the decoded side at once.
bool take_decoded(doredo::png::PictureKind kind, doredo::png::DecodeStatus status, const std::string& error,
                  doredo::png::Image img, int max_side, Rgba& out, std::string& why) {
  if (status != doredo::png::DecodeStatus::Ok) {
    why = refusal(kind, status, error);
    return false;
  }
  if (!size_within(int(img.width), int(img.height), max_side, why)) return false;
  if (int(std::max(img.width, img.height)) <= kDecodedSide) {
    out.w = int(img.width);
    out.h = int(img.height);
    out.px = std::move(img.rgba);
  } else {
    shrink_px(img.rgba.data(), int(img.width), int(img.height), kDecodedSide, out);
  }
  return true;
}

}  // namespace

bool is_picture_name(const std::string& name) {
  static constexpr const char* kExt[] = {".png", ".bmp", ".jpg", ".jpeg", ".gif", ".tga", ".psd", ".webp"};
  for (std::string_view ext : kExt) {
    if (name.size() > ext.size() && doredo::text::ends_with_nocase(name, ext)) return true;
  }
  return false;
}

std::vector<std::string> dialog_extensions() { return {"png", "bmp", "jpg", "jpeg", "gif", "tga", "psd", "webp"}; }

std::string formats_text() {
  return tx("label.formats.list", {{"list", "PNG, JPG, GIF, TGA, PSD, WebP"}, {"last", "BMP"}});
}

bool size_ok(int w, int h, std::string& why) { return size_within(w, h, kMaxSide, why); }

bool decode(const std::string& path, Rgba& out, std::string& why) {
  if (!is_picture_name(path)) {
    why = tx("label.error.format", {{"formats", formats_text()}});
    return false;
  }
  SDL_IOStream* file = SDL_IOFromFile(path.c_str(), "rb");
  if (file == nullptr) {
    why = tx("label.error.open", {{"error", SDL_GetError()}});
    return false;
  }
  uint8_t head[64];
  const size_t got = SDL_ReadIO(file, head, sizeof head);
  uint32_t w = 0, h = 0;
  std::string error;
  const std::span<const uint8_t> first(head, got);
  const auto status = doredo::png::picture_size(first, w, h, error);
  bool ok = true;
  if (status == doredo::png::DecodeStatus::Ok) {
    ok = size_ok(int(std::min<uint32_t>(w, 1u << 30)), int(std::min<uint32_t>(h, 1u << 30)), why);
  } else if (status != doredo::png::DecodeStatus::NotPng) {
    why = refusal(doredo::png::picture_kind(first), status, error);
    ok = false;
  }
  SDL_CloseIO(file);
  if (!ok) return false;
  // Read as the kind needs it, never past a picture file's budget: a PNG followed by a hole
  // (or any large file named like a picture) costs its picture, not its size.
  std::filesystem::path where;
  try {
    where = doredo::io::fs_path_from_string(path);
  } catch (const std::exception& e) {
    why = tx("label.error.open", {{"error", e.what()}});
    return false;
  }
  doredo::png::Image img;
  const auto read = doredo::png::read_picture(where, img, error, uint32_t(kMaxSide));
  if (read == doredo::png::DecodeStatus::NoFile) {
    why = tx("label.error.open", {{"error", error}});
    return false;
  }
  return take_decoded(doredo::png::picture_kind(first), read, error, std::move(img), kMaxSide, out, why);
}

void shrink(const Rgba& in, int max_side, Rgba& out) {
  if (std::max(in.w, in.h) <= max_side || in.px.size() < size_t(in.w) * size_t(in.h) * 4 || max_side < 1) {
    out = in;
    return;
  }
  shrink_px(in.px.data(), in.w, in.h, max_side, out);
}

float fill_scale(const Rgba& pic) { return 408.0f / float(std::max(1, std::min(pic.w, pic.h))); }

float scale(const Rgba& pic, const Place& place) { return std::pow(4.0f, place.zoom / 100.0f) * fill_scale(pic); }

void clamp(const Rgba& pic, Place& place) {
  // labels.txt is edited by hand and its reader takes "nan" and "inf" as numbers: what is
  // no number sits at zero, an endless offset or zoom at its limit, and an endless turn,
  // which no remainder brings into one turn, at no turn. A NaN left here would reach the
  // sampler as a pixel index.
  if (std::isnan(place.zoom)) place.zoom = 0;
  if (std::isnan(place.x)) place.x = 0;
  if (std::isnan(place.y)) place.y = 0;
  if (!std::isfinite(place.rot)) place.rot = 0;
  place.zoom = std::clamp(place.zoom, -100.0f, 100.0f);
  place.rot = std::fmod(540.0f + place.rot, 360.0f) - 180.0f;
  const double s = scale(pic, place);
  const double rad = place.rot * kPi / 180.0;
  const double c = std::fabs(std::cos(rad)), sn = std::fabs(std::sin(rad));
  const double hw = (pic.w * c + pic.h * sn) * s / 2 + 153;
  const double hh = (pic.w * sn + pic.h * c) * s / 2 + 153;
  place.x = float(std::clamp(double(place.x), -hw, hw));
  place.y = float(std::clamp(double(place.y), -hh, hh));
}

float fit_zoom(const Rgba& pic) {
  const double half_diag = std::sqrt(double(pic.w) * pic.w + double(pic.h) * pic.h) / 2;
  const double want = 204.0 / std::max(1.0, half_diag);
  const double zoom = 100.0 * std::log(want / fill_scale(pic)) / std::log(4.0);
  return float(std::clamp(zoom, -100.0, 100.0));
}

}  // namespace disc_label
