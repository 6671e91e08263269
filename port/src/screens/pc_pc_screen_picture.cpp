// The wheel piece of an added PC screen row, from its icon and traced label.
#include "pc_pc_screen_picture.h"

#include <algorithm>
#include <string>

#include "doredo/png.hpp"

namespace pc_pc_screen {

bool wheel_source(std::span<const uint8_t> bytes, std::vector<uint8_t>* rgba) {
  // Cleared first, so each failed return leaves the caller an empty picture instead of an old one.
  rgba->clear();
  doredo::png::Image img;
  std::string error;
  // A larger side can't be the source's: refused before any pixel is decoded.
  if (doredo::png::decode_rgba(bytes, img, error, uint32_t(kSourceH)) != doredo::png::DecodeStatus::Ok) return false;
  if (img.width != uint32_t(kSourceW) || img.height != uint32_t(kSourceH)) return false;
  if (img.rgba.size() != size_t(kSourceW) * kSourceH * 4) return false;
  *rgba = std::move(img.rgba);
  return true;
}

// An icon of the wrong size gives an empty result, while a label of the wrong size counts as
// absent and the icon is drawn alone.
std::vector<uint8_t> wheel_piece(const std::vector<uint8_t>& icon, const std::vector<uint8_t>& label) {
  const size_t need = size_t(kSourceW) * kSourceH * 4;
  if (icon.size() != need) return {};
  const bool hasLabel = label.size() == need;
  // Source pixels per piece pixel on each side. The alpha step below divides by 16, that is 4 by
  // 4, so the two must change together.
  constexpr int kUp = kSourceW / kPieceW;
  std::vector<uint8_t> out(size_t(kPieceTexW) * kPieceTexH * 4, 0);
  for (int y = 0; y < kPieceH; ++y) {
    for (int x = 0; x < kPieceW; ++x) {
      float sum[3] = {}, weight = 0.0f;
      for (int dy = 0; dy < kUp; ++dy) {
        for (int dx = 0; dx < kUp; ++dx) {
          const size_t i = (size_t(y * kUp + dy) * size_t(kSourceW) + size_t(x * kUp + dx)) * 4;
          const float la = hasLabel ? float(label[i + 3]) / 255.0f : 0.0f;
          const float ia = float(icon[i + 3]) / 255.0f;
          for (int c = 0; c < 3; ++c) {
            // The label is laid over the icon, with each colour weighted by its alpha so that
            // transparent pixels add no colour.
            sum[c] += float(icon[i + c]) * ia * (1.0f - la) + (hasLabel ? float(label[i + c]) * la : 0.0f);
          }
          weight += ia * (1.0f - la) + la;
        }
      }
      uint8_t* o = &out[(size_t(y) * kPieceTexW + size_t(x)) * 4];
      // Dividing by the weight undoes that: one opaque pixel of red 200 among 16 clear ones'
      // places keeps red 200, with alpha 16.
      for (int c = 0; c < 3; ++c) o[c] = weight > 0.0f ? uint8_t(std::min(255.0f, sum[c] / weight + 0.5f)) : 0;
      o[3] = uint8_t(std::min(255, int(weight / 16.0f * 255.0f + 0.5f)));
    }
  }
  return out;
}

}  // namespace pc_pc_screen
