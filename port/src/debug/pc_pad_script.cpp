// The controller scripts of automated runs: timed steps on port 1, anchors on room entries,
// windows and fades, the A hammer, the hand-over to real input, and the route checks that
// end a drifted run with a code a test harness reads.
#include "pc_pad_script.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <fstream>
#include <iterator>
#include <string>

#include "pc_debug.h"
#include "pc_disc_timing.h"
#include "pc_log.h"
#include "pc_vi.h"
#include "pelorin/pad.h"

namespace pc_pad_script {
namespace {

// Larger script files are refused whole: no run needs more.
constexpr std::streamoff kFileMax = 64ll << 20;

bool ends_with_pad(const char* s) {
  const size_t n = strlen(s);
  // A bare ".pad" is too short to count as a path, and mixed case such as ".Pad" is not matched.
  return n > 4 && (strcmp(s + n - 4, ".pad") == 0 || strcmp(s + n - 4, ".PAD") == 0);
}

bool read_file(const char* path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  // tellg gives -1 on failure, and the limit is tested before any memory is taken for the
  // contents.
  if (size < 0 || size > kFileMax) return false;
  in.seekg(0);
  out->resize(static_cast<size_t>(size));
  in.read(out->data(), size);
  return static_cast<std::streamoff>(in.gcount()) == size;
}

}  // namespace

// Runs once, from the first pc_pad_script_frame. The route is parsed before the script is looked
// at, so route checks also work in a run without a script.
void Engine::start(const char* script_env, const char* route_env, const char* handover_env, const char* window_env) {
  started_ = true;
  route_ = parse_route(route_env);
  // The handover variable outranks the window mode: "1" returns input even in a minimized run,
  // while "0", or text that atoi cannot read, keeps it off.
  if (handover_env != nullptr) keep_input_off_ = atoi(handover_env) == 0;
  else keep_input_off_ = window_env != nullptr && strcmp(window_env, "minimized") == 0;
  if (script_env == nullptr || *script_env == '\0') return;
  std::string text;
  const char* path = nullptr;
  if (strncmp(script_env, "@file:", 6) == 0) path = script_env + 6;
  else if (ends_with_pad(script_env) || strchr(script_env, '/') != nullptr || strchr(script_env, '\\') != nullptr)
    path = script_env;
  if (path != nullptr) {
    if (!read_file(path, &text)) fprintf(stderr, "[pad_script] cannot open '%s'\n", path);
  } else {
    text = script_env;
  }
  steps_ = parse_script(text.data(), text.size());
  fprintf(stderr, "[pad_script] %d steps%s%s\n", static_cast<int>(steps_.size()), path != nullptr ? " from " : "",
          path != nullptr ? path : "");
  if (steps_.empty()) {
    fprintf(stderr,
            "[pad_script] ERROR: VASK_PAD_SCRIPT is set but gave no steps: stopping the run (exit 3) instead of "
            "running unscripted\n");
    // Reached only when a script was asked for; an unset or empty variable returned earlier and
    // leaves the controllers alone.
    host_.stop(3);
  }
}

// Anchors are numbered by arrival and the number never wraps to the ring's size; only the slot
// does. Once the ring is full, each new anchor overwrites the oldest.
void Engine::record_anchor(uint32_t value, uint32_t frame) {
  ring_[anchor_count_ % kAnchorRing] = Anchor{value, frame, false};
  ++anchor_count_;
}

const Engine::Anchor* Engine::anchor_at(int64_t number) const {
  // Only the newest kAnchorRing numbers still have their own entry; an older number's slot now
  // holds a later anchor.
  if (number < 0 || number >= anchor_count_ || number < anchor_count_ - kAnchorRing) return nullptr;
  return &ring_[number % kAnchorRing];
}

// Returns the number of the earliest anchor a step may still take, or -1. The search normally
// starts after the last one consumed, so a repeated value, such as the same room again, needs a
// new arrival.
int64_t Engine::find_anchor(uint32_t value) const {
  const int64_t oldest = anchor_count_ > kAnchorRing ? anchor_count_ - kAnchorRing : 0;
  const Anchor* consumed = anchor_at(last_consumed_);
  // Windows that open in one frame arrive together, in any order.
  if (consumed != nullptr && (consumed->value >> 16) == 2 && (value >> 16) == 2) {
    // If windows 7 and 8 became ready in one frame and a step took anchor 8 first, a following
    // step can still go back for 7. The walk ends at the first anchor from another frame, and
    // `used` stops one from serving twice.
    for (int64_t i = last_consumed_ - 1; i >= oldest; --i) {
      const Anchor* a = anchor_at(i);
      if (a->frame != consumed->frame) break;
      if (!a->used && a->value == value) return i;
    }
  }
  for (int64_t i = last_consumed_ + 1 > oldest ? last_consumed_ + 1 : oldest; i < anchor_count_; ++i) {
    if (ring_[i % kAnchorRing].value == value) return i;
  }
  return -1;
}

void Engine::fire(size_t index, int64_t matched) {
  Step& s = steps_[index];
  if (matched >= 0) {
    ring_[matched % kAnchorRing].used = true;
    // Moves forward only: a window matched by going back must not make later anchors, already
    // passed, available again.
    if (matched > last_consumed_) last_consumed_ = matched;
  }
  const int number = static_cast<int>(index) + 1;
  // A command leaves the pad and a running A hammer as they are; a pad step ends the hammer.
  if (s.has_command) {
    fprintf(stderr, "[pad_script] frame %u: step %d debug command '%s'\n", now_, number, s.command.c_str());
    host_.queue_command(s.command.c_str());
  } else if (s.mash) {
    fprintf(stderr, "[pad_script] frame %u: step %d mash A until the next step\n", now_, number);
    mashing_ = true;
    mash_start_ = now_;
  } else {
    mashing_ = false;
    host_.set_port1(&s.pad);
    fprintf(stderr, "[pad_script] frame %u: step %d buttons 0x%04x stick %d,%d c %d,%d triggers %u,%u\n", now_, number,
            s.pad.button, s.pad.stickX, s.pad.stickY, s.pad.substickX, s.pad.substickY, s.pad.triggerLeft,
            s.pad.triggerRight);
    read_back_pending_ = true;
    // A further pad step within the two frames moves the read-back on, so only the latest state is
    // checked.
    read_back_frame_ = now_ + 2;
  }
  // Later delays count from the frame in which the step really fired, not from the one it was due
  // in.
  prev_frame_ = now_;
}

void Engine::frame(uint32_t game_frame) {
  now_ = game_frame;
  for (Checkpoint& c : route_) {
    // Entering on the deadline frame itself still counts: a deadline of 600 fails at frame 601.
    if (!c.met && c.deadline < now_) {
      fprintf(stderr,
              "[route_check] ERROR: room 0x%X not entered by frame %u (now %u, last room 0x%X): the route drifted; "
              "stopping the run (exit 4)\n",
              c.room, c.deadline, now_, last_room_);
      host_.stop(4);
      // Needed for a host whose stop returns; the real one ends the process.
      return;
    }
  }
  if (steps_.empty()) return;
  if (read_back_pending_ && now_ == read_back_frame_) {
    read_back_pending_ = false;
    host_.read_back(now_);
  }
  // Each pass fires one step, so the steps bound the loop.
  while (next_ < steps_.size()) {
    const Step& s = steps_[next_];
    int64_t matched = -1;
    bool due = false;
    if (s.when == kWhenFrame) {
      due = now_ >= s.frames;
    } else if (s.when == kWhenAfterPrev) {
      // Added in 64 bits so that a large delay cannot wrap past zero and fire the step at once.
      due = static_cast<uint64_t>(now_) >= static_cast<uint64_t>(prev_frame_) + s.frames;
    } else {
      matched = find_anchor(s.room);
      if (matched >= 0) {
        // The delay runs from the anchor's own frame: an anchor at 500 with 30 frames is due at
        // 530, even if the previous step fired at 510. Until then the anchor is found again on
        // each frame and stays unconsumed.
        due = static_cast<uint64_t>(now_) >= static_cast<uint64_t>(ring_[matched % kAnchorRing].frame) + s.frames;
      } else if (s.fallback != 0 && static_cast<uint64_t>(now_) >= static_cast<uint64_t>(prev_frame_) + s.fallback) {
        fprintf(stderr,
                "[pad_script] frame %u: anchor 0x%X did not come within %u frames of the previous step; the step fires "
                "without it\n",
                now_, s.room, s.fallback);
        due = true;
      }
    }
    if (!due) break;
    fire(next_, matched);
    ++next_;
  }
  if (mashing_) {
    PADStatus pad = {};
    // Four frames pressed, four released: A is down for frames 0 to 3 after the start, up for 4 to
    // 7 and down again at 8. Running after the step loop, the first press goes out in the frame
    // the step fires.
    if (((now_ - mash_start_) & 4u) == 0) pad.button = PAD_BUTTON_A;
    host_.set_port1(&pad);
  }
  if (next_ >= steps_.size() && !finished_ && now_ - prev_frame_ >= kHandoverFrames) {
    finished_ = true;
    if (keep_input_off_) {
      fprintf(stderr,
              "[pad_script] frame %u: the script is finished; real input stays off (an unattended run: "
              "VASK_WINDOW=minimized, or VASK_PAD_HANDOVER=0)\n",
              now_);
    } else {
      handed_back_ = true;
      // A hammer still running would call set_port1 on the next frame and take the controllers
      // away again.
      mashing_ = false;
      host_.hand_back();
      fprintf(stderr, "[pad_script] frame %u: the script is finished: real controllers and the keyboard work again\n",
              now_);
    }
  }
}

void Engine::room_entered(uint32_t room) {
  last_room_ = room;
  for (Checkpoint& c : route_) {
    // Checkpoints may be met in any order, and one entry satisfies every checkpoint for that room.
    if (!c.met && c.room == room) {
      c.met = true;
      fprintf(stderr, "[route_check] room 0x%X entered at frame %u (deadline %u): ok\n", room, now_, c.deadline);
    }
  }
  // Called before the script test, so it also works without a script; it is the one host call that
  // may be null.
  if (host_.room_trace != nullptr) host_.room_trace(room);
  if (steps_.empty()) return;
  record_anchor(room, now_);
  fprintf(stderr, "[pad_script] room 0x%X entered at frame %u\n", room, now_);
}

void Engine::hero_appeared(uint32_t room, uint32_t frame) {
  if (steps_.empty()) return;
  // The upper half marks the kind of anchor, so one room can be awaited in different ways: room
  // 0x12 is 0x12 on entry, 0x10012 here and 0x30012 after its fade-in.
  const uint32_t value = room | 0x10000u;
  record_anchor(value, frame);
  fprintf(stderr, "[pad_script] player appeared in room 0x%X at frame %u (anchor 0x%X)\n", room, frame, value);
}

void Engine::fadein_done(uint32_t room, uint32_t frame) {
  if (steps_.empty()) return;
  const uint32_t value = 0x30000u + (room & 0xFFFFu);
  record_anchor(value, frame);
  fprintf(stderr, "[pad_script] fade-in finished in room 0x%X at frame %u (anchor 0x%X)\n", room, frame, value);
}

void Engine::window_ready(uint32_t window_id) {
  if (steps_.empty()) return;
  // find_anchor recognises windows by this 2 in the upper half; the mask keeps a larger id from
  // changing it.
  const uint32_t value = 0x20000u + (window_id & 0xFFFFu);
  record_anchor(value, now_);
  fprintf(stderr, "[pad_script] window 0x%X ready at frame %u (anchor 0x%X)\n", window_id, now_, value);
}

// _Exit runs no atexit handlers or static destructors and need not flush streams, so whatever must
// reach the log or the disk has to be done before it.
[[noreturn]] void stop_run(int code) {
  fflush(stderr);
  char reason[48];
  snprintf(reason, sizeof reason, "test run stopped (code %d)", code);
  pc_log_exit_clean(reason);
  fflush(stdout);
  fflush(stderr);
  _Exit(code);
}

namespace {

void real_set_port1(const PADStatus* status) {
  // Exclusive mode is set again with each status, so a pad step or hammer frame needs no setup
  // call before it.
  PADSetVirtualExclusive(TRUE);
  PADSetVirtualStatus(0, status);
}

void real_hand_back() {
  PADSetVirtualExclusive(FALSE);
  PADClearVirtualStatus(0);
  pc_vi_pace_real_time();
}

void real_read_back(uint32_t frame) {
  PADStatus pads[4] = {};
  PADRead(pads);
  fprintf(stderr, "[pad_script] frame %u: PADRead port 1 buttons 0x%04x stick %d,%d err %d\n", frame, pads[0].button,
          pads[0].stickX, pads[0].stickY, pads[0].err);
}

Host real_host() {
  Host h;
  h.set_port1 = real_set_port1;
  h.hand_back = real_hand_back;
  h.read_back = real_read_back;
  h.queue_command = pc_debug_queue;
  h.room_trace = pc_dvd_trace_room_entered;
  h.stop = stop_run;
  return h;
}

Engine& engine() {
  static Engine e(real_host());
  return e;
}

}  // namespace
}  // namespace pc_pad_script

extern "C" {

// The script starts lazily on the first frame. Room, window and fade events that come earlier find
// no steps and leave no anchor.
int pc_pad_script_frame(uint32_t game_frame) {
  pc_pad_script::Engine& e = pc_pad_script::engine();
  if (!e.started()) {
    e.start(getenv("VASK_PAD_SCRIPT"), getenv("VASK_ROUTE_CHECK"), getenv("VASK_PAD_HANDOVER"), getenv("VASK_WINDOW"));
  }
  e.frame(game_frame);
  return 0;
}

void pc_pad_script_room_entered(uint32_t room) { pc_pad_script::engine().room_entered(room); }
void pc_pad_script_hero_appeared(uint32_t room, uint32_t frame) { pc_pad_script::engine().hero_appeared(room, frame); }
void pc_pad_script_fadein_done(uint32_t room, uint32_t frame) { pc_pad_script::engine().fadein_done(room, frame); }
void pc_pad_script_window_ready(uint32_t window_id) { pc_pad_script::engine().window_ready(window_id); }

}  // extern "C"
