// RenderDoc captures of listed game frames, so that a frame of a test run can be looked at on
// the GPU side. The frame list's reader and the capture steps are kept apart from the
// platform's lookup of RenderDoc, so that tests drive them with an interface of their own and
// the fuzz target reaches the reader alone. The game never loads RenderDoc: it only uses it
// when the program was started under it.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

namespace pc_renderdoc {

// More listed frames than this are ignored.
constexpr size_t kFramesMax = 16;

// The two calls of RenderDoc's in-application interface the captures make.
struct Api {
  void (*set_path_template)(const char* path_template) = nullptr;
  void (*trigger_capture)() = nullptr;
};

// The platform's half: finds RenderDoc among the modules already in the process and gets its
// interface; false when it is not there or gives none.
bool find_loaded_api(Api* out);

// VASK_RDOC_CAPTURE: decimal frame numbers separated by commas (blanks around each allowed).
// Reading stops at the first item that is no number (empty, other characters, past 32 bits)
// or after kFramesMax; returns how many were read into `out`.
size_t parse_frames(const char* text, uint32_t out[kFramesMax]);

class Captures {
 public:
  // `log` receives the lines (the error output in the game).
  explicit Captures(FILE* log) : log_(log) {}
  // Decides the run: `capture` is VASK_RDOC_CAPTURE (null or empty: off without a word),
  // `path` VASK_RDOC_PATH, `find` the lookup of RenderDoc.
  void start(const char* capture, const char* path, bool (*find)(Api*));
  // One game frame: at most one capture, when the next listed frame is reached.
  void frame(uint32_t game_frame);
  bool started() const { return state_ != State::kUnread; }
  bool attached() const { return state_ == State::kAttached; }
  size_t frames_left() const { return count_ - next_; }

 private:
  enum class State { kUnread, kOff, kAttached };
  FILE* log_;
  State state_ = State::kUnread;
  Api api_;
  uint32_t frames_[kFramesMax] = {};
  size_t count_ = 0;
  size_t next_ = 0;
};

}  // namespace pc_renderdoc
