// Frame smoothing's game side, inside the port's smoothing service: the choice of the mode
// and the picture rate, the step handed to the planner, the per-frame follow-up of the game
// speed and the screen, the holds and resets, the log and its summaries, and the tags of
// the game's draws. The C entry points of pc_smooth.h call these; they are apart from them
// so that a test fake of the entry points and the tests of this code can share one program.
// Everything runs on the game thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "doredo/smooth.hpp"

namespace pc_smooth {

// The planner's flat interface as this code calls it; the tests record the calls instead.
struct Planner {
  void (*configure)(int mode, uint32_t pictureHz, uint32_t inBetweens);
  void (*field_ns)(uint64_t fieldNs, uint64_t nextStepDueNs);
  void (*step)(uint32_t retrace, uint32_t flags, uint64_t anchorNs);
  void (*hold)(bool held);
  void (*set_outpaced)(bool outpaced);
  void (*request_dump)(const char* prefix);
  void (*wait)();
  void (*get_stats)(DoredoSmoothStats* out);
  void (*last_cut)(DoredoSmoothCut* out);
  const char* (*present_mode)();
  void (*test_wipe)(int mode);
  bool (*in_between_now)();
};
// What it reads of the host: the time, the screen's rate, the retrace clock and the game frame.
struct Host {
  uint64_t (*now_ns)();
  double (*screen_hz)();  // 0 when the display reports none
  double (*fields_per_second)();
  uint64_t (*retrace_due_ns)();
  double (*retrace_clock)();
  uint32_t (*game_frame)();
  void (*make_dump_folder)();
  void (*stop_program)();  // the tripwire's end in test runs
  void (*print_stack)(const char* title);  // the tripwire's report in play (null: none)
};
// The GX tags the game's draws get.
struct Tags {
  void (*camera)(uint64_t id, int32_t renderPass, const float* view, const float* interest);
  void (*model)(uint64_t jobj, uint64_t pobj, uint64_t root, uint32_t slots);
  void (*particle)(uint64_t particle, uint32_t guard, uint32_t life);
  void (*piece_2d)(uint32_t kind, uint32_t variant, uint32_t id, uint32_t valueBits);
};
const Planner& planner();
const Host& host();
const Tags& tags();
// Null: the real ones.
void set_planner(const Planner* p);
void set_host(const Host* h);
void set_tags(const Tags* t);

// The C entry points' work.
void step(unsigned kind, unsigned retrace);
void after_end_frame();
void frame();
void hold(bool on, const char* reason);
void room_entered(uint32_t room);
void setting_changed();
bool running();
void check_rng_draw();

// The live choice of a text ("off", "match", a cap): mode 0 or 1, match, cap.
struct LiveChoice {
  int mode = 0;
  bool match = false;
  unsigned cap = 0;
};
LiveChoice parse_live(const char* text);
// The pictures a second of a live choice on a screen of `screenHz` (0: unknown).
unsigned live_target(const LiveChoice& choice, double screenHz, bool fromSetting, const char* presentMode);

// The hooks the game calls while smoothing runs.
int camera_set(const void* camera, int renderPass, const float (*view)[4], const float* interest);
void model_draw(const void* joint, const void* polygon);
void particle_draw(void* particle, uint32_t guard, uint32_t life);
void piece_2d(uint32_t kind, uint32_t variant, uint32_t id, uint32_t valueBits);
void install_hooks(bool withPieces);
void clear_hooks();
// The 2D piece stack: emptied at each step; the game's 2D calls so far.
void reset_2d();
uint64_t calls_2d();
// The hooks cleared, the 2D count and the tag switches back to the start (for reset).
void reset_tags();

// The log: event lines (at most 500 a run) and the other lines.
void event(const char* format, ...) __attribute__((format(printf, 1, 2)));
void line(const std::string& text);
// The ten-second summary over the counters since `prev`.
void summary(double seconds, uint32_t gameFrame, const DoredoSmoothStats& now, const DoredoSmoothStats& prev,
             uint64_t rngDraws, bool outpaced);
const char* cut_name(int reason);
// VASK_SMOOTH_DUMP's frames, sorted, at most 32768.
void parse_dump_list(const char* text, std::vector<uint32_t>& out);
// VASK_SMOOTH_THUMBS: false when it names no frame.
bool parse_thumbs(const char* text, uint32_t& first, uint32_t& last);

// For tests: back to the state at process start (switches read again), the lines written
// through `sink` instead of standard error.
void reset();
void set_log_sink(void (*sink)(const char* line));

}  // namespace pc_smooth
