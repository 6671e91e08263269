// The small game's program played under the replay clock for its screens: a run of the pad
// script, what its log says about when each window, line and fade came, and the frames it
// dumps, read back as pictures. The replay clock draws the same frames every run, so a first
// run tells at which frames the steps are up and a second one dumps those.
#pragma once

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "doredo/png.hpp"
#include "small_game/harness/program_log.h"
#include "support/child_process.h"
#include "support/small_game.h"
#include "support/temp_folder.h"

namespace {
namespace screens {

using namespace smallgame;

// The frames at which the pad script saw a window ready, in the order of the log.
inline std::vector<uint32_t> ready_frames(const std::string& log, uint32_t window) {
  char line[64];
  snprintf(line, sizeof line, "[pad_script] window 0x%X ready at frame ", window);
  std::vector<uint32_t> frames;
  for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
    frames.push_back(uint32_t(strtoul(log.c_str() + at + strlen(line), nullptr, 10)));
  return frames;
}

// The frame at which the pad script first saw a window ready, 0 when it never was.
inline uint32_t ready_frame(const std::string& log, uint32_t window) {
  const std::vector<uint32_t> frames = ready_frames(log, window);
  return frames.empty() ? 0 : frames.front();
}

// The frame the log tells for a line of a text after its tag, 0 when it never does.
inline uint32_t tagged_line_frame(const std::string& log, const char* tag, const std::string& text) {
  const std::string line = tag + text + "   (message 0x";
  const size_t at = log.find(line);
  if (at == std::string::npos) return 0;
  const size_t frame = log.find(", frame ", at);
  return frame == std::string::npos ? 0 : uint32_t(strtoul(log.c_str() + frame + 8, nullptr, 10));
}
// The frame at which the battle's message window measured a line, 0 when it never did.
inline uint32_t line_frame(const std::string& log, const std::string& text) {
  return tagged_line_frame(log, "[btext] ", text);
}
// The frame at which a window of the field or the menus showed a line, 0 when it never did.
inline uint32_t text_frame(const std::string& log, const std::string& text) {
  return tagged_line_frame(log, "[text] ", text);
}

// The frames at which a message of the game's own bank was shown or measured, by its key, in
// the order of the log (the key tells it whatever its text, even when the bank lacks it).
inline std::vector<uint32_t> message_frames(const std::string& log, uint32_t message) {
  char key[32];
  snprintf(key, sizeof key, "(message 0x%X, ", unsigned(uint32_t(kBankId) << 20 | message));
  std::vector<uint32_t> frames;
  for (size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) {
    const size_t end = log.find('\n', at);
    const size_t frame = log.find("frame ", at);
    if (frame != std::string::npos && frame < end)
      frames.push_back(uint32_t(strtoul(log.c_str() + frame + 6, nullptr, 10)));
  }
  return frames;
}

// The frame at which the pad script first pressed `buttons` (as it logs them) after `from`
// in the log, 0 when it never did.
inline uint32_t press_frame(const std::string& log, const char* buttons, size_t from) {
  const std::string tail = std::string(" buttons ") + buttons + " stick";
  for (size_t at = log.find("[pad_script] frame ", from); at != std::string::npos;
       at = log.find("[pad_script] frame ", at + 1)) {
    const size_t end = log.find('\n', at);
    if (log.substr(at, end - at).find(tail) != std::string::npos)
      return uint32_t(strtoul(log.c_str() + at + strlen("[pad_script] frame "), nullptr, 10));
  }
  return 0;
}

// The frame at which the pad script saw the fade into a room finish, 0 when it never did.
inline uint32_t faded_in_frame(const std::string& log, uint32_t room) {
  char line[64];
  snprintf(line, sizeof line, "[pad_script] fade-in finished in room 0x%X at frame ", room);
  const size_t at = log.find(line);
  return at == std::string::npos ? 0 : uint32_t(strtoul(log.c_str() + at + strlen(line), nullptr, 10));
}

// The frame at which the pad script last saw a window ready before a line of the log, 0
// when it never was.
inline uint32_t last_ready_before(const std::string& log, uint32_t window, const std::string& line) {
  const size_t end = log.find(line);
  uint32_t frame = 0;
  for (const uint32_t f : ready_frames(log.substr(0, end), window)) frame = f;
  return frame;
}

// The frame at which the card's task logged a state (under VASK_CARD_LOG), 0 when it never did.
inline uint32_t card_state_frame(const std::string& log, const std::string& state) {
  const std::string tail = ": " + state + " ";
  for (size_t at = log.find("[card] task frame "); at != std::string::npos;
       at = log.find("[card] task frame ", at + 1)) {
    const size_t end = log.find('\n', at);
    if (log.substr(at, end - at).find(tail) != std::string::npos)
      return uint32_t(strtoul(log.c_str() + at + strlen("[card] task frame "), nullptr, 10));
  }
  return 0;
}

struct Frame {
  std::vector<uint8_t> png;
  doredo::png::Image image;
  bool decoded = false;
};

inline Frame frame_of(const std::string& root, uint32_t number) {
  Frame f;
  char name[40];
  snprintf(name, sizeof name, "/frames/frame_%06u.png", number);
  f.png = vask_test::read_bytes(root + name);
  std::string error;
  f.decoded = !f.png.empty() && doredo::png::decode_rgba(f.png, f.image, error) == doredo::png::DecodeStatus::Ok;
  return f;
}

// The pixels of a box in a colour, each channel within `near` of it; the box clipped to the frame.
inline size_t pixels_in(const Frame& f, const TextBox& box, const Rgb& c, int near) {
  size_t n = 0;
  for (int y = std::max(0, int(box.y)); f.decoded && y < box.y + box.h && y < int(f.image.height); ++y)
    for (int x = std::max(0, int(box.x)); x < box.x + box.w && x < int(f.image.width); ++x) {
      const uint8_t* p = &f.image.rgba[(size_t(y) * f.image.width + size_t(x)) * 4];
      n += std::abs(p[0] - c.r) <= near && std::abs(p[1] - c.g) <= near && std::abs(p[2] - c.b) <= near ? 1 : 0;
    }
  return n;
}

// The pixels of a picture's box that show the picture's texel of their place.
inline size_t picture_pixels(const Frame& f, const TextBox& box, Rgb (*texel)(int, int)) {
  size_t n = 0;
  for (int y = 0; y < box.h; ++y)
    for (int x = 0; x < box.w; ++x)
      n += pixels_in(f, TextBox{int16_t(box.x + x), int16_t(box.y + y), 1, 1}, texel(x, y), 8);
  return n;
}

// The pixels of the logo's box that show the logo's texel of their place (the game's own
// picture's, or another's).
inline size_t logo_pixels(const Frame& f, Rgb (*texel)(int, int) = title_logo_texel) {
  return picture_pixels(f, kTitleLogoPictureBox, texel);
}

// Where the cursor of a row whose item stands at (x, y) is drawn.
inline TextBox cursor_box(int x, int y) {
  return TextBox{int16_t(x + kCursorOffsetX), int16_t(y + kCursorOffsetY), int16_t(kCursorWidth),
                 int16_t(kCursorHeight)};
}

// How strongly a window's frame shows in a box: its stripes, one row in four lit, against
// the rows between them (the mean of red, green and blue summed, over the box's columns).
// The frame drawn at full strength over the field gives some 130; the field alone none.
inline int frame_stripes(const Frame& f, const TextBox& box) {
  if (!f.decoded) return 0;
  std::vector<double> rows;
  for (int y = std::max(0, int(box.y)); y < box.y + box.h && y < int(f.image.height); ++y) {
    double sum = 0;
    int n = 0;
    for (int x = std::max(0, int(box.x)); x < box.x + box.w && x < int(f.image.width); ++x, ++n) {
      const uint8_t* p = &f.image.rgba[(size_t(y) * f.image.width + size_t(x)) * 4];
      sum += p[0] + p[1] + p[2];
    }
    rows.push_back(n > 0 ? sum / n : 0);
  }
  double best = 0;
  for (size_t phase = 0; phase < 4; ++phase) {
    double lit = 0, dark = 0;
    int lit_n = 0, dark_n = 0;
    for (size_t i = 0; i < rows.size(); ++i) (i % 4 == phase ? (lit += rows[i], ++lit_n) : (dark += rows[i], ++dark_n));
    if (lit_n > 0 && dark_n > 0) best = std::max(best, lit / lit_n - dark / dark_n);
  }
  return int(best);
}

// The screen's corner, where a window stands that the disc gives no place.
inline constexpr TextBox kCorner{0, 0, 96, 40};

inline void write_png(const std::string& path, const Frame& f) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(f.png.data()), std::streamsize(f.png.size()));
}

// A folder that outlives the test, for the frame of a step that failed and the run's log.
inline std::string keep_for_failure(const std::string& step, const Frame& f, const std::string& log) {
  std::string pattern = (std::filesystem::temp_directory_path() / "vask_small_game_screens_failed-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return "(no folder could be made)";
  std::ofstream(pattern + "/log.txt") << log;
  write_png(pattern + "/" + step + ".png", f);
  return pattern;
}

// The pictures of the small game's steps (docs/small_game/ of the source tree) are the frames
// these tests read: with VASK_SMALL_GAME_PICTURES naming a folder, each test writes the frame
// of each of its steps there under the step's name.
// The pictures are packed again at zlib's best (the frame dumps are written fast, not small).
inline void keep_picture(const std::string& name, const Frame& f) {
  const char* folder = getenv("VASK_SMALL_GAME_PICTURES");
  if (folder == nullptr || *folder == '\0' || !f.decoded) return;
  std::filesystem::create_directories(folder);
  doredo::png::write_rgba(std::string(folder) + "/" + name + ".png", f.image.rgba.data(), f.image.width, f.image.height,
                          9);
}

// One run of the player's pad script (`pad`, the player's run when empty) under the replay
// clock in `root`, its frames in `dumps` (none when empty) dumped into frames/ there, ended
// once `done` answers true for the log so far.
inline vask_test::GameRun play_until(const std::string& root, const std::string& display, const std::string& dumps,
                                     const std::function<bool(const std::string&)>& done, const std::string& pad = "",
                                     const std::vector<std::pair<std::string, std::string>>& more = {},
                                     const std::string& program = VASK_VASKBREK_SMALL_PATH,
                                     const std::string& disc = VASK_SMALL_GAME_DISC, const std::string& settings = "") {
  const std::string script = root + "/play.pad";
  std::filesystem::create_directories(root);
  std::ofstream(script) << (pad.empty() ? play_script() : pad);
  game_picture_window(root);
  if (!settings.empty()) std::ofstream(root + "/user/settings.ini", std::ios::app) << settings;
  std::vector<std::pair<std::string, std::string>> env = {
      {"VASK_PAD_SCRIPT", script}, {"VASK_NAME_KEYBOARD", "1"},  {"VASK_WINDOW", ""},         {"SDL_VIDEODRIVER", ""},
      {"VASK_HUB_AUTOPLAY", ""},   {"VASK_HANDOVER_READY", ""},  {"VASK_SKIP_HUB", "1"},      {"VASK_GPU", "software"},
      {"VASK_VIRTUAL_CLOCK", "1"}, {"VASK_REPLAY_SPEED", "max"}, {"VASK_DUMP_FRAMES", dumps}, {"DISPLAY", display}};
  env.insert(env.end(), more.begin(), more.end());
  return vask_test::run_game(program, disc, root, env, done);
}

// The same run, ended once `last_line` is logged.
inline vask_test::GameRun play(const std::string& root, const std::string& display, const std::string& dumps,
                               const std::string& last_line, const std::string& pad = "",
                               const std::vector<std::pair<std::string, std::string>>& more = {},
                               const std::string& program = VASK_VASKBREK_SMALL_PATH,
                               const std::string& disc = VASK_SMALL_GAME_DISC, const std::string& settings = "") {
  return play_until(
      root, display, dumps, [&](const std::string& log) { return vask_test::has(log, last_line); }, pad, more, program,
      disc, settings);
}

// The settings of a run whose checks read its log alone: the null back end draws nothing,
// for a small part of what the processor renderer costs, and the replay clock follows the
// game's own progress, so the log's frames are the same whether the pictures are drawn or not.
inline constexpr const char* kDrawsNothing = "gpu_backend = null\n";

// A run that only learns at which frames a play's lines come, for a second run to dump those
// frames; it draws nothing (kDrawsNothing). The second run draws and checks its own frames
// against the learned ones.
inline vask_test::GameRun learn(const std::string& root, const std::string& display, const std::string& last_line,
                                const std::string& pad = "",
                                const std::vector<std::pair<std::string, std::string>>& more = {}) {
  return play(root, display, "", last_line, pad, more, VASK_VASKBREK_SMALL_PATH, VASK_SMALL_GAME_DISC, kDrawsNothing);
}

// The frames a run dumps, as VASK_DUMP_FRAMES takes them, and the line that tells the last
// of them is written.
inline std::string dumps_of(const std::vector<uint32_t>& frames) {
  std::vector<uint32_t> sorted = frames;
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  std::string s;
  for (const uint32_t f : sorted) s += (s.empty() ? "" : ",") + std::to_string(f);
  return s;
}
inline std::string dumped_line(uint32_t frame) {
  char line[64];
  snprintf(line, sizeof line, "[frame_dump] -> frames/frame_%06u.png", frame);
  return line;
}

}  // namespace screens
}  // namespace
