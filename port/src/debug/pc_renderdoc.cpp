// The RenderDoc captures: the frame list, the attach and the capture of each listed frame;
// pc_renderdoc_frame runs them from the environment on the game's own RenderDoc lookup.
#include "pc_renderdoc.h"

#include <stdlib.h>

#include "pc_debug.h"

namespace pc_renderdoc {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

size_t parse_frames(const char* text, uint32_t out[kFramesMax]) {
  if (text == nullptr) return 0;
  size_t count = 0;
  const char* at = text;
  while (count < kFramesMax) {
    while (is_blank(*at)) ++at;
    if (*at < '0' || *at > '9') break;
    uint64_t value = 0;
    bool fits = true;
    // Each digit is checked against 32 bits as it comes, so a long run of digits stops early.
    while (*at >= '0' && *at <= '9') {
      value = value * 10 + static_cast<uint64_t>(*at - '0');
      ++at;
      if (value > UINT32_MAX) {
        fits = false;
        break;
      }
    }
    if (!fits) break;
    while (is_blank(*at)) ++at;
    if (*at != ',' && *at != '\0') break;
    out[count++] = static_cast<uint32_t>(value);
    if (*at == '\0') break;
    ++at;
  }
  return count;
}

void Captures::start(const char* capture, const char* path, bool (*find)(Api*)) {
  if (state_ != State::kUnread) return;
  state_ = State::kOff;
  if (capture == nullptr || capture[0] == '\0') return;
  count_ = parse_frames(capture, frames_);
  next_ = 0;
  Api api;
  if (find == nullptr || !find(&api) || api.trigger_capture == nullptr) {
    fprintf(log_, "[renderdoc] VASK_RDOC_CAPTURE set, but the game is not running under RenderDoc\n");
    return;
  }
  api_ = api;
  state_ = State::kAttached;
  if (path != nullptr && path[0] != '\0' && api_.set_path_template != nullptr) api_.set_path_template(path);
  fprintf(log_, "[renderdoc] attached; %d capture frame(s) requested\n", static_cast<int>(count_));
}

void Captures::frame(uint32_t game_frame) {
  if (state_ != State::kAttached || next_ >= count_ || game_frame < frames_[next_]) return;
  fprintf(log_, "[renderdoc] capture requested at game frame %u\n", game_frame);
  api_.trigger_capture();
  ++next_;
}

}  // namespace pc_renderdoc

extern "C" void pc_renderdoc_frame(uint32_t game_frame) {
  static pc_renderdoc::Captures captures(stderr);
  if (!captures.started())
    captures.start(getenv("VASK_RDOC_CAPTURE"), getenv("VASK_RDOC_PATH"), pc_renderdoc::find_loaded_api);
  captures.frame(game_frame);
}
