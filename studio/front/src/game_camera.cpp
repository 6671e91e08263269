/*
 * Reads a game's camera out of a text log: three view matrix rows, field of view, aspect, and the
 * model's position and rotation. load_game_camera checks the file's size, reads it and hands the
 * text to read_game_camera, which splits it into lines for read_line. Lines of other kinds are
 * ignored, and a later line overwrites an earlier one of its kind. A file whose camera isn't
 * whole() is refused.
 */
#include "studio/game_camera.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <system_error>

#include "studio/log.h"

namespace studio {

namespace {

// Reads `count` finite numbers separated by white space from the front of `text`; the rest
// of the text is left in it.
bool numbers(std::string_view& text, float* out, int count) {
  for (int k = 0; k < count; ++k) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    // from_chars accepts a minus sign but not a plus, so a plus is stepped over here.
    if (i < text.size() && text[i] == '+') ++i;
    float v = 0;
    auto [ptr, ec] = std::from_chars(text.data() + i, text.data() + text.size(), v);
    // On failure the numbers already read stay taken from `text` and stored in `out`, so callers
    // give up on the line.
    if (ec != std::errc() || !std::isfinite(v)) return false;
    out[k] = v;
    text.remove_prefix(size_t(ptr - text.data()));
  }
  return true;
}

// Takes `word` off the front only when it matches, so a failed test leaves the text ready for the
// next one.
bool starts(std::string_view& text, std::string_view word) {
  if (text.substr(0, word.size()) != word) return false;
  text.remove_prefix(word.size());
  return true;
}

void read_line(std::string_view line, GameCamera& cam) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
  if (starts(line, "camera view matrix row ")) {
    float row = 0;
    if (!numbers(line, &row, 1) || !starts(line, ":")) return;
    float v[4];
    // Everything is parsed and checked before `cam` is touched. The row must be 0, 1 or 2: "row
    // 3:" and "row 1.5:" are dropped.
    if (!numbers(line, v, 4) || row != std::floor(row) || row < 0 || row > 2) return;
    const int r = int(row);
    for (int k = 0; k < 4; ++k) cam.view[r][k] = v[k];
    cam.row_set[r] = true;
  } else if (starts(line, "camera fov ")) {
    float fov = 0;
    if (!numbers(line, &fov, 1)) return;
    cam.fov = fov;
    // The field of view is kept even when the aspect is absent or unreadable.
    const size_t at = line.find("aspect ");
    if (at == std::string_view::npos) return;
    std::string_view rest = line.substr(at + 7);
    float aspect = 0;
    if (numbers(rest, &aspect, 1)) cam.aspect = aspect;
  } else if (starts(line, "model position ")) {
    float p[3], r[3];
    if (!numbers(line, p, 3)) return;
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    if (!starts(line, "rotation ") || !numbers(line, r, 3)) return;
    // Position and rotation are stored together or not at all.
    for (int k = 0; k < 3; ++k) cam.pos[k] = p[k], cam.rot[k] = r[k];
  }
}

}  // namespace

GameCamera read_game_camera(std::string_view text) {
  GameCamera cam;
  size_t lines = 0;
  while (!text.empty() && lines++ < kGameCameraMaxLines) {
    const size_t nl = text.find('\n');
    // On a last line without a newline `nl` is npos, and substr takes all that is left.
    read_line(text.substr(0, nl), cam);
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return cam;
}

std::optional<GameCamera> load_game_camera(const std::filesystem::path& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  std::ifstream in(path, std::ios::binary);
  // The size is checked before the buffer is made, so an oversized file costs no memory.
  if (ec || !in || size > kGameCameraMaxBytes) {
    logf(Level::Error, "camera", "can't read %s", path.string().c_str());
    return std::nullopt;
  }
  std::string text(size_t(size), '\0');
  in.read(text.data(), std::streamsize(text.size()));
  // Cuts the buffer to what was really read, in case the file came out shorter than its size said.
  text.resize(size_t(in.gcount()));
  const GameCamera cam = read_game_camera(text);
  if (!cam.whole()) {
    logf(Level::Error, "camera", "%s has no view matrix", path.string().c_str());
    return std::nullopt;
  }
  logf(Level::Info, "camera", "game camera: fov %.1f aspect %.3f model at %.1f %.1f %.1f turned %.3f", double(cam.fov),
       double(cam.aspect), double(cam.pos[0]), double(cam.pos[1]), double(cam.pos[2]), double(cam.rot[1]));
  return cam;
}

}  // namespace studio
