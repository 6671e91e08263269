// The controller scripts' reader and engine, kept apart from the C entry points so that the
// tests drive a script frame by frame against a recording host and the fuzz target reaches
// the reader without the controller interface behind it.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "doredo/input/pad_records.h"

namespace pc_pad_script {

enum When : uint8_t { kWhenFrame = 0, kWhenAfterPrev = 1, kWhenAfterRoom = 2 };

struct Step {
  When when = kWhenFrame;
  uint32_t frames = 0;
  uint32_t room = 0;
  uint32_t fallback = 0;
  PADStatus pad = {};
  std::string command;  // empty: no command
  bool has_command = false;
  bool mash = false;
};

struct Checkpoint {
  uint32_t room = 0;
  uint32_t deadline = 0;
  bool met = false;
};

// A script far longer than any run is refused past this many steps, as if memory ran out.
constexpr size_t kStepMax = 1u << 20;
constexpr size_t kTokenMax = 255;
constexpr int kCheckpointMax = 16;
constexpr int kAnchorRing = 64;
constexpr uint32_t kHandoverFrames = 10;

// Reads script text into steps; unreadable steps, names and values are logged and skipped.
std::vector<Step> parse_script(const char* text, size_t size);
// Reads "ROOM@FRAME,..." checkpoints, at most 16; reading stops at the first bad item.
std::vector<Checkpoint> parse_route(const char* text);

// Ends an automated run at once with `code`, after the clean-exit line.
[[noreturn]] void stop_run(int code);

// What the engine asks of the world around it.
struct Host {
  void (*set_port1)(const PADStatus* status) = nullptr;  // exclusive virtual status
  void (*hand_back)() = nullptr;  // exclusivity off, port 1 cleared, real pace
  void (*read_back)(uint32_t frame) = nullptr;  // the PADRead log line
  void (*queue_command)(const char* line) = nullptr;
  void (*room_trace)(uint32_t room) = nullptr;
  void (*stop)(int code) = nullptr;  // never returns in the product
};

class Engine {
 public:
  explicit Engine(const Host& host) : host_(host) {}
  // Loads the script and the route checks from these texts (null: not set); what the first
  // frame does with the environment.
  void start(const char* script_env, const char* route_env, const char* handover_env, const char* window_env);
  void frame(uint32_t game_frame);
  void room_entered(uint32_t room);
  void hero_appeared(uint32_t room, uint32_t frame);
  void fadein_done(uint32_t room, uint32_t frame);
  void window_ready(uint32_t window_id);
  bool started() const { return started_; }
  bool finished() const { return finished_; }
  bool handed_back() const { return handed_back_; }
  size_t step_count() const { return steps_.size(); }

 private:
  struct Anchor {
    uint32_t value = 0;
    uint32_t frame = 0;
    bool used = false;
  };
  void record_anchor(uint32_t value, uint32_t frame);
  const Anchor* anchor_at(int64_t number) const;
  int64_t find_anchor(uint32_t value) const;
  void fire(size_t index, int64_t matched);

  Host host_;
  bool started_ = false;
  std::vector<Step> steps_;
  std::vector<Checkpoint> route_;
  Anchor ring_[kAnchorRing];
  int64_t anchor_count_ = 0;
  int64_t last_consumed_ = -1;
  size_t next_ = 0;
  uint32_t prev_frame_ = 0;
  uint32_t last_room_ = 0xFFFFFFFFu;
  uint32_t now_ = 0;
  bool mashing_ = false;
  uint32_t mash_start_ = 0;
  bool read_back_pending_ = false;
  uint32_t read_back_frame_ = 0;
  bool finished_ = false;
  bool handed_back_ = false;
  bool keep_input_off_ = false;
};

}  // namespace pc_pad_script
