// What the player sees at each step of the small game's start, read from the frames the
// game draws: the card's question and its two rows, the title's logo and prompt, the top menu's new game row and the name entry's
// heading, each printed by its window in the disc's font at the place its item gives, and
// each only at its own step. The player's run is played twice under the replay clock, which
// draws the same frames every run: the first tells at which frames the steps' windows are
// up, the second dumps those; a step whose text is not on its frame fails with that frame
// and the log kept in a folder of their own.
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "doredo/png.hpp"
#include "small_game/harness/program_log.h"
#include "support/child_process.h"
#include "support/deadline.h"
#include "support/language_disc_writer.h"
#include "support/small_game.h"
#include "support/temp_folder.h"
#include "support/x11_screen.h"

namespace {
namespace screens {

using namespace smallgame;

// The frame at which the pad script saw a window ready, 0 when it never was.
uint32_t ready_frame(const std::string& log, uint32_t window) {
  char line[64];
  snprintf(line, sizeof line, "[pad_script] window 0x%X ready at frame ", window);
  const size_t at = log.find(line);
  return at == std::string::npos ? 0 : uint32_t(strtoul(log.c_str() + at + strlen(line), nullptr, 10));
}

// The frame at which the battle's message window measured a line, 0 when it never did.
uint32_t line_frame(const std::string& log, const std::string& text) {
  const std::string line = "[btext] " + text + "   (message 0x";
  const size_t at = log.find(line);
  if (at == std::string::npos) return 0;
  const size_t frame = log.find(", frame ", at);
  return frame == std::string::npos ? 0 : uint32_t(strtoul(log.c_str() + frame + 8, nullptr, 10));
}

struct Frame {
  std::vector<uint8_t> png;
  doredo::png::Image image;
  bool decoded = false;
};

Frame frame_of(const std::string& root, uint32_t number) {
  Frame f;
  char name[40];
  snprintf(name, sizeof name, "/frames/frame_%06u.png", number);
  f.png = vask_test::read_bytes(root + name);
  std::string error;
  f.decoded = !f.png.empty() && doredo::png::decode_rgba(f.png, f.image, error) == doredo::png::DecodeStatus::Ok;
  return f;
}

// The pixels of the box (in the game's 640 x 480, as the frames are) in the letters' white.
size_t letter_pixels(const Frame& f, const TextBox& box) {
  if (!f.decoded) return 0;
  size_t n = 0;
  for (int y = box.y; y < box.y + box.h && y < int(f.image.height); ++y)
    for (int x = box.x; x < box.x + box.w && x < int(f.image.width); ++x) {
      const uint8_t* p = &f.image.rgba[(size_t(y) * f.image.width + size_t(x)) * 4];
      n += (p[0] == 255 && p[1] == 255 && p[2] == 255) ? 1 : 0;
    }
  return n;
}

// The pixels the disc's font lights for a text: each letter's glyph pixels of intensity 8
// or more, read from the font file as the game reads it (big-endian records, the glyph
// table sorted by code); 0 for a code the font lacks.
size_t font_pixels(const std::vector<uint8_t>& font, const std::string& text) {
  auto be16 = [&](size_t at) { return at + 2 <= font.size() ? uint32_t(font[at] << 8 | font[at + 1]) : 0u; };
  auto be32 = [&](size_t at) { return be16(at) << 16 | be16(at + 2); };
  const size_t bank = 8;
  const uint32_t count = be16(bank), data = be32(bank + 4);
  size_t lit = 0;
  for (const char c : text)
    for (uint32_t i = 0; i < count; ++i) {
      const size_t g = bank + 16 + 8 * size_t(i);
      if (be16(g) != uint8_t(c) || g + 8 > font.size()) continue;
      const uint32_t w = font[g + 2], h = font[g + 3], row = (w + 1) / 2;
      const size_t pixels = bank + data + (be32(g + 4) & 0xFFFFFF);
      for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
          const size_t at = pixels + y * row + x / 2;
          if (at >= font.size()) continue;
          const uint32_t v = (x & 1) ? (font[at] & 0x0F) : (font[at] >> 4);
          lit += v >= 8 ? 1 : 0;
        }
      break;
    }
  return lit;
}

// The letters' white pixels of the whole frame: their count and the rows they span.
size_t frame_letter_pixels(const Frame& f, int* top, int* bottom) {
  *top = INT32_MAX, *bottom = -1;
  size_t n = 0;
  for (uint32_t y = 0; f.decoded && y < f.image.height; ++y)
    for (uint32_t x = 0; x < f.image.width; ++x) {
      const uint8_t* p = &f.image.rgba[(size_t(y) * f.image.width + x) * 4];
      if (p[0] != 255 || p[1] != 255 || p[2] != 255) continue;
      ++n;
      *top = std::min(*top, int(y));
      *bottom = std::max(*bottom, int(y));
    }
  return n;
}

// The pixels of a box in a colour, each channel within `near` of it; the box clipped to the frame.
size_t pixels_in(const Frame& f, const TextBox& box, const smallgame::Rgb& c, int near) {
  size_t n = 0;
  for (int y = std::max(0, int(box.y)); f.decoded && y < box.y + box.h && y < int(f.image.height); ++y)
    for (int x = std::max(0, int(box.x)); x < box.x + box.w && x < int(f.image.width); ++x) {
      const uint8_t* p = &f.image.rgba[(size_t(y) * f.image.width + size_t(x)) * 4];
      n += std::abs(p[0] - c.r) <= near && std::abs(p[1] - c.g) <= near && std::abs(p[2] - c.b) <= near ? 1 : 0;
    }
  return n;
}

// The pixels of the logo's box that show the logo's texel of their place (the game's own
// picture's, or another's).
size_t logo_pixels(const Frame& f, Rgb (*texel)(int, int) = title_logo_texel) {
  const TextBox& box = kTitleLogoPictureBox;
  size_t n = 0;
  for (int y = 0; y < box.h; ++y)
    for (int x = 0; x < box.w; ++x)
      n += pixels_in(f, TextBox{int16_t(box.x + x), int16_t(box.y + y), 1, 1}, texel(x, y), 8);
  return n;
}

// Where the cursor of a row whose item stands at (x, y) is drawn.
TextBox cursor_box(int x, int y) {
  return TextBox{int16_t(x + kCursorOffsetX), int16_t(y + kCursorOffsetY), int16_t(kCursorWidth), int16_t(kCursorHeight)};
}

// The first column and the first row of the frame holding a pixel in the letters' white
// (the first letter's glyph lights its cell from (1, 1)), -1 for none.
int letters_left(const Frame& f) {
  for (uint32_t x = 0; f.decoded && x < f.image.width; ++x)
    for (uint32_t y = 0; y < f.image.height; ++y) {
      const uint8_t* p = &f.image.rgba[(size_t(y) * f.image.width + x) * 4];
      if (p[0] == 255 && p[1] == 255 && p[2] == 255) return int(x);
    }
  return -1;
}
int letters_top(const Frame& f) {
  int top = 0, bottom = 0;
  frame_letter_pixels(f, &top, &bottom);
  return bottom < 0 ? -1 : top;
}

// A folder that outlives the test, for the frame of a step that failed and the run's log.
std::string keep_for_failure(const std::string& step, const Frame& f, const std::string& log) {
  std::string pattern = (std::filesystem::temp_directory_path() / "vask_small_game_screens_failed-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return "(no folder could be made)";
  std::ofstream(pattern + "/log.txt") << log;
  std::ofstream(pattern + "/" + step + ".png", std::ios::binary)
      .write(reinterpret_cast<const char*>(f.png.data()), std::streamsize(f.png.size()));
  return pattern;
}

// One run of the player's pad script (`pad`, the run to the card when empty) under the
// replay clock in `root`, its frames in `dumps` (none when empty) dumped into frames/
// there, ended once `done` answers true for the log so far.
vask_test::GameRun play_until(const std::string& root, const std::string& display, const std::string& dumps,
                              const std::function<bool(const std::string&)>& done, const std::string& pad = "",
                              const std::vector<std::pair<std::string, std::string>>& more = {},
                              const std::string& program = VASK_VASKBREK_SMALL_PATH,
                              const std::string& disc = VASK_SMALL_GAME_DISC, const std::string& settings = "") {
  const std::string script = root + "/play.pad";
  std::ofstream(script) << (pad.empty() ? smallgame::play_script() : pad);
  game_picture_window(root);
  if (!settings.empty()) std::ofstream(root + "/user/settings.ini", std::ios::app) << settings;
  std::vector<std::pair<std::string, std::string>> env = {
      {"VASK_PAD_SCRIPT", script}, {"VASK_NAME_KEYBOARD", "1"}, {"VASK_WINDOW", ""}, {"SDL_VIDEODRIVER", ""},
      {"VASK_HUB_AUTOPLAY", ""}, {"VASK_HANDOVER_READY", ""}, {"VASK_SKIP_HUB", "1"}, {"VASK_GPU", "software"},
      {"VASK_VIRTUAL_CLOCK", "1"}, {"VASK_REPLAY_SPEED", "max"}, {"VASK_DUMP_FRAMES", dumps},
      {"DISPLAY", display}};
  env.insert(env.end(), more.begin(), more.end());
  return vask_test::run_game(program, disc, root, env, done);
}

// The same run, ended once `last_line` is logged.
vask_test::GameRun play(const std::string& root, const std::string& display, const std::string& dumps,
                        const std::string& last_line, const std::string& pad = "",
                        const std::vector<std::pair<std::string, std::string>>& more = {},
                        const std::string& program = VASK_VASKBREK_SMALL_PATH,
                        const std::string& disc = VASK_SMALL_GAME_DISC, const std::string& settings = "") {
  return play_until(
      root, display, dumps, [&](const std::string& log) { return vask_test::has(log, last_line); }, pad, more,
      program, disc, settings);
}

// A step of the player's start: the window whose readiness tells it is up, the texts it
// shows in their boxes and those of other steps it must not show.
struct StartStep {
  const char* name;
  uint32_t window;
  std::vector<std::pair<const char*, TextBox>> shown, not_shown;
};
const std::vector<StartStep>& start_steps() {
  static const std::vector<StartStep> steps = {
      {"title", kDecideMenu, {{kTitleLogoText, kTitleLogoBox}, {kPressAText, kPressABox}},
       {{kNewGameText, kNewGameBox}, {kYourNameText, kYourNameBox}}},
      {"card_question", kYesNoMenu, {}, {{kTitleLogoText, kTitleLogoBox}, {kNewGameText, kNewGameBox}}},
      {"top_menu", 0xAA, {{kNewGameText, kNewGameBox}}, {{kPressAText, kPressABox}, {kYourNameText, kYourNameBox}}},
      {"name_entry", 0x6E, {{kYourNameText, kYourNameBox}}, {{kPressAText, kPressABox}, {kNewGameText, kNewGameBox}}},
  };
  return steps;
}

// What a start step's frame does not show of what it must, one line each, each beginning
// with what it is about ("text", "rows", "logo" or "cursor"); none when it shows it all.
std::vector<std::string> start_step_faults(const StartStep& s, const Frame& f, const std::vector<uint8_t>& font) {
  std::vector<std::string> faults;
  auto fault = [&](bool bad, const std::string& what) {
    if (bad) faults.push_back(what);
  };
  // A text's box lights the pixels its letters' glyphs light in the disc's font (a
  // missing font's blank cells or flat boxes light far more); another step's box holds
  // none of the letters' white.
  for (const auto& [text, box] : s.shown) {
    const size_t lit = letter_pixels(f, box), want = font_pixels(font, text);
    fault(want == 0 || lit * 10 < want * 9 || lit * 10 > want * 11,
          std::string("text ") + text + ": " + std::to_string(lit) + " pixels lit of " + std::to_string(want));
  }
  for (const auto& [text, box] : s.not_shown) {
    const size_t lit = letter_pixels(f, box);
    fault(lit != 0, std::string("text ") + text + " of another step: " + std::to_string(lit) + " pixels lit");
  }
  // The card's question shows its two rows wherever its caller put the window: every
  // white pixel of the frame is one of YES and NO, the second row under the first.
  if (s.window == kYesNoMenu) {
    int top = 0, bottom = 0;
    const size_t lit = frame_letter_pixels(f, &top, &bottom);
    const size_t want = font_pixels(font, "YES") + font_pixels(font, "NO");
    fault(lit * 10 < want * 9 || lit * 10 > want * 11 || bottom - top < kNoBox.y - kYesBox.y,
          "rows YES and NO: " + std::to_string(lit) + " pixels lit of " + std::to_string(want) + ", rows " +
              std::to_string(top) + " to " + std::to_string(bottom));
  }
  // The logo's picture shows texel for texel round its text on the title only.
  const size_t logo = logo_pixels(f);
  const size_t logo_area = size_t(kTitleLogoPictureBox.w) * size_t(kTitleLogoPictureBox.h);
  const size_t text_area = size_t(kTitleLogoBox.w) * size_t(kTitleLogoBox.h);
  if (s.window == kDecideMenu) {
    fault(logo < logo_area - text_area, "logo: " + std::to_string(logo) + " of its picture's texels");
  } else {
    fault(logo >= logo_area / 100, "logo off the title: " + std::to_string(logo) + " of its picture's texels");
  }
  // The menus' cursor stands on the chosen row, the first, and nowhere else: left of the
  // top menu's row, and left of the question's YES, whose place its first letter tells.
  const TextBox screen{0, 0, 640, 480};
  const size_t cyan = pixels_in(f, screen, kCursorColour, 24);
  TextBox cursor{0, 0, 0, 0};
  if (s.window == 0xAA) cursor = cursor_box(kNewGameBox.x, kNewGameBox.y);
  if (s.window == kYesNoMenu) {
    const int left = letters_left(f), top = letters_top(f);
    cursor = cursor_box(left - 1, top - 1);
  }
  const size_t on_row = cursor.w != 0 ? pixels_in(f, cursor, kCursorColour, 24) : 0;
  constexpr size_t kCursorPixels = size_t(kCursorWidth) * kCursorHeight / 2;
  if (cursor.w != 0) {
    fault(on_row * 10 < kCursorPixels * 7, "cursor at " + std::to_string(cursor.x) + "," + std::to_string(cursor.y) +
                                               ": " + std::to_string(on_row) + " of its pixels");
  }
  fault(cyan != on_row, "cursor's colour off its row: " + std::to_string(cyan - on_row) + " pixels");
  return faults;
}

std::string lines_of(const std::vector<std::string>& faults) {
  std::string s;
  for (const std::string& f : faults) s += f + "\n";
  return s;
}

// The frames of the start steps up to `last` (the steps' windows ready two frames before),
// learnt from a first run and dumped by a second one of the same program and disc.
struct StartFrames {
  std::vector<uint32_t> frames;
  vask_test::GameRun run;
  std::string folder;
};
StartFrames start_frames(const std::string& root, const std::string& display, size_t last,
                         const std::string& program, const std::string& disc) {
  StartFrames out;
  const std::string first = root + "/first", second = root + "/second";
  std::filesystem::create_directories(first);
  std::filesystem::create_directories(second);
  char ready_line[64];
  snprintf(ready_line, sizeof ready_line, "[pad_script] window 0x%X ready", start_steps()[last].window);
  const vask_test::GameRun learn = play(first, display, "", ready_line, "", {}, program, disc);
  std::string dumps;
  for (size_t i = 0; i <= last; ++i) {
    const uint32_t ready = ready_frame(learn.log, start_steps()[i].window);
    EXPECT_GT(ready, 0u) << start_steps()[i].name << "\n" << learn.log;
    if (ready == 0) return out;
    out.frames.push_back(ready + 2);
    dumps += (dumps.empty() ? "" : ",") + std::to_string(ready + 2);
  }
  char last_line[64];
  snprintf(last_line, sizeof last_line, "[frame_dump] -> frames/frame_%06u.png", out.frames.back());
  out.run = play(second, display, dumps, last_line, "", {}, program, disc);
  out.folder = second;
  EXPECT_NE(out.run.log.find(last_line), std::string::npos) << out.run.log;
  EXPECT_EQ(crash_lines(out.run.log), "") << out.run.log;
  for (size_t i = 0; i <= last; ++i)
    EXPECT_EQ(ready_frame(out.run.log, start_steps()[i].window) + 2, out.frames[i])
        << "the replay clock's frames differ between runs";
  return out;
}

TEST(SmallGameScreens, TheCardQuestionTitleTopMenuAndNameEntryEachPrintTheirTextAtTheirPlace) {
  const vask_test::Deadline deadline("SmallGameScreens.TheCardQuestionTitleTopMenuAndNameEntryEachPrintTheirTextAtTheirPlace");
  const vask_test::x11::OwnServer server;
  if (server.display().empty()) GTEST_SKIP() << server.why();
  const vask_test::TempFolder root("vask_small_game_screens");
  ASSERT_FALSE(root.path().empty());
  // Each step's frame: two frames after its window is ready, before the pad answers it.
  // The first run tells at which frames the steps' windows are up; the second, the same
  // under the replay clock, dumps those frames.
  const StartFrames got = start_frames(root.path(), server.display(), start_steps().size() - 1,
                                       VASK_VASKBREK_SMALL_PATH, VASK_SMALL_GAME_DISC);
  ASSERT_EQ(got.frames.size(), start_steps().size());
  const std::vector<uint8_t> font = smallgame::font();
  for (size_t i = 0; i < start_steps().size(); ++i) {
    const StartStep& s = start_steps()[i];
    SCOPED_TRACE(s.name);
    const Frame f = frame_of(got.folder, got.frames[i]);
    ASSERT_TRUE(f.decoded) << got.frames[i];
    const std::vector<std::string> faults = start_step_faults(s, f, font);
    EXPECT_TRUE(faults.empty()) << lines_of(faults);
    if (!faults.empty())
      ADD_FAILURE() << "frame " << got.frames[i] << " kept in " << keep_for_failure(s.name, f, got.run.log);
  }
}

// The same steps up to the top menu, played from the small disc with its fonts' letters
// taken out, and from one with its window sprites taken out: every step's checks fail,
// those of the letters without the letters, those of the logo and the cursor without the
// sprites. So the checks see nothing but what those draw.
TEST(SmallGameScreens, WithoutTheFontsLettersOrTheWindowSpritesEveryStartStepsChecksFail) {
  const vask_test::Deadline deadline("SmallGameScreens.WithoutTheFontsLettersOrTheWindowSpritesEveryStartStepsChecksFail");
  const vask_test::x11::OwnServer server;
  if (server.display().empty()) GTEST_SKIP() << server.why();
  const vask_test::TempFolder root("vask_small_game_taken_out");
  ASSERT_FALSE(root.path().empty());
  const size_t top_menu = 2;
  ASSERT_STREQ(start_steps()[top_menu].name, "top_menu");
  const struct {
    const char* part;
    const char* program;
    const char* disc;
    // What each step's faults must be about, by step.
    std::vector<std::vector<const char*>> about;
  } variants[] = {
      {"font", VASK_SMALL_WITHOUT_FONT_PATH, VASK_SMALL_WITHOUT_FONT_DISC, {{"text"}, {"rows"}, {"text"}}},
      {"window_sprites", VASK_SMALL_WITHOUT_WINDOW_SPRITES_PATH, VASK_SMALL_WITHOUT_WINDOW_SPRITES_DISC,
       {{"logo"}, {"cursor"}, {"cursor"}}},
  };
  const std::vector<uint8_t> font = smallgame::font();
  for (const auto& v : variants) {
    SCOPED_TRACE(v.part);
    const StartFrames got =
        start_frames(root.path() + "/" + v.part, server.display(), top_menu, v.program, v.disc);
    ASSERT_EQ(got.frames.size(), top_menu + 1);
    for (size_t i = 0; i <= top_menu; ++i) {
      const StartStep& s = start_steps()[i];
      SCOPED_TRACE(s.name);
      const Frame f = frame_of(got.folder, got.frames[i]);
      ASSERT_TRUE(f.decoded) << got.frames[i];
      const std::vector<std::string> faults = start_step_faults(s, f, font);
      for (const char* about : v.about[i]) {
        bool found = false;
        for (const std::string& line : faults) found = found || line.rfind(about, 0) == 0;
        EXPECT_TRUE(found) << "no fault about the " << about << " among:\n" << lines_of(faults);
        if (!found) ADD_FAILURE() << "frame " << got.frames[i] << " kept in " << keep_for_failure(s.name, f, got.run.log);
      }
    }
  }
}

// The frames at which the pad script saw a window ready, in the order of the log.
std::vector<uint32_t> ready_frames(const std::string& log, uint32_t window) {
  char line[64];
  snprintf(line, sizeof line, "[pad_script] window 0x%X ready at frame ", window);
  std::vector<uint32_t> frames;
  for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
    frames.push_back(uint32_t(strtoul(log.c_str() + at + strlen(line), nullptr, 10)));
  return frames;
}

// The battle's screens, each printed in the disc's font. Its lines in the battle's message
// window while it stands: the wild creature's appearance first, then its move's
// announcement with the names the battle hands the line; the frames of the first run tell
// when each line was measured, the second dumps the frames after it, and the one that
// shows the most of the line (it stands a few frames under the player's hammered A) lights
// the glyphs' pixels. The hero's command menu shows its four commands, each in its row, and
// the move menu each of the creature's moves (all TACKLE) in its row, two frames after
// each is up; the next turn's command menu shows the same four, BAG among them.
TEST(SmallGameScreens, TheBattlePrintsItsLinesCommandsAndMoves) {
  const vask_test::Deadline deadline("SmallGameScreens.TheBattlePrintsItsLinesCommandsAndMoves");
  const vask_test::x11::OwnServer server;
  if (server.display().empty()) GTEST_SKIP() << server.why();
  const vask_test::TempFolder root("vask_small_game_battle_screens");
  ASSERT_FALSE(root.path().empty());
  const std::string first = root.path() + "/first", second = root.path() + "/second";
  std::filesystem::create_directories(first);
  std::filesystem::create_directories(second);

  const char* lines[] = {kWildAppearedText, kWildTackleText};
  // The learn run ends with the next turn's command menu, the last frame this test dumps.
  char menu_up[64];
  snprintf(menu_up, sizeof menu_up, "(anchor 0x%X)", 0x20000u + kBattleTopMenu);
  const vask_test::GameRun learn = play_until(first, server.display(), "", [&](const std::string& log) {
    const size_t at = log.find(menu_up);
    return at != std::string::npos && log.find(menu_up, at + 1) != std::string::npos;
  });
  constexpr uint32_t kFramesALine = 12;
  std::set<uint32_t> dumped;
  std::vector<uint32_t> starts;
  for (const char* text : lines) {
    const uint32_t at = line_frame(learn.log, text);
    ASSERT_GT(at, 0u) << text << "\n" << learn.log;
    starts.push_back(at);
    for (uint32_t f = at; f < at + kFramesALine; ++f) dumped.insert(f);
  }
  const uint32_t top = ready_frame(learn.log, kBattleTopMenu), moves = ready_frame(learn.log, kBattleMoveMenu);
  ASSERT_GT(top, 0u) << learn.log;
  ASSERT_GT(moves, 0u) << learn.log;
  // The next turn's command menu, after both creatures were hit once.
  const std::vector<uint32_t> tops = ready_frames(learn.log, kBattleTopMenu);
  ASSERT_GE(tops.size(), 2u) << learn.log;
  const uint32_t next_top = tops[1];
  dumped.insert(top + 2);
  dumped.insert(moves + 2);
  dumped.insert(next_top + 2);
  std::string dumps;
  for (const uint32_t f : dumped) dumps += (dumps.empty() ? "" : ",") + std::to_string(f);
  char last_line[64];
  snprintf(last_line, sizeof last_line, "[frame_dump] -> frames/frame_%06u.png", *dumped.rbegin());
  const vask_test::GameRun run = play(second, server.display(), dumps, last_line);
  ASSERT_NE(run.log.find(last_line), std::string::npos) << run.log;
  EXPECT_EQ(crash_lines(run.log), "") << run.log;

  const std::vector<uint8_t> font = smallgame::font();
  auto near = [](size_t lit, size_t want) { return lit * 10 >= want * 9 && lit * 10 <= want * 11; };
  for (size_t i = 0; i < std::size(lines); ++i) {
    SCOPED_TRACE(lines[i]);
    EXPECT_EQ(line_frame(run.log, lines[i]), starts[i]) << "the replay clock's frames differ between runs";
    size_t most = 0;
    uint32_t shown = starts[i];
    for (uint32_t f = starts[i]; f < starts[i] + kFramesALine; ++f) {
      const size_t lit = letter_pixels(frame_of(second, f), kBattleMessageBox);
      if (lit > most) most = lit, shown = f;
    }
    const size_t want = font_pixels(font, lines[i]);
    ASSERT_GT(want, 0u);
    EXPECT_NEAR(double(most), double(want), double(want) * 0.1) << "frame " << shown;
    if (!near(most, want))
      ADD_FAILURE() << "frame " << shown << " kept in " << keep_for_failure("battle_line", frame_of(second, shown), run.log);
  }

  struct Menu {
    const char* name;
    uint32_t window, frame;
  };
  EXPECT_EQ(ready_frames(run.log, kBattleTopMenu).at(1), next_top) << "the replay clock's frames differ between runs";
  for (const Menu& m : {Menu{"command_menu", kBattleTopMenu, top}, Menu{"move_menu", kBattleMoveMenu, moves},
                        Menu{"next_command_menu", kBattleTopMenu, next_top}}) {
    SCOPED_TRACE(m.name);
    if (m.frame != next_top) EXPECT_EQ(ready_frame(run.log, m.window), m.frame) << "the replay clock's frames differ between runs";
    const Frame f = frame_of(second, m.frame + 2);
    ASSERT_TRUE(f.decoded) << m.frame + 2;
    bool failed = false;
    for (int row = 0; row < 4; ++row) {
      const char* text = m.window == kBattleTopMenu ? kTopMenuTexts[row] : "TACKLE";
      const size_t lit = letter_pixels(f, m.window == kBattleTopMenu ? top_menu_row(row) : move_row(row));
      const size_t want = font_pixels(font, text);
      EXPECT_NEAR(double(lit), double(want), double(want) * 0.1) << text << " in row " << row;
      failed = failed || !near(lit, want);
    }
    if (failed) ADD_FAILURE() << "frame " << m.frame + 2 << " kept in " << keep_for_failure(m.name, f, run.log);
  }
}

// The frame at which the pad script first pressed `buttons` (as it logs them) after `from`
// in the log, 0 when it never did.
uint32_t press_frame(const std::string& log, const char* buttons, size_t from) {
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
uint32_t faded_in_frame(const std::string& log, uint32_t room) {
  char line[64];
  snprintf(line, sizeof line, "[pad_script] fade-in finished in room 0x%X at frame ", room);
  const size_t at = log.find(line);
  return at == std::string::npos ? 0 : uint32_t(strtoul(log.c_str() + at + strlen(line), nullptr, 10));
}

// The name entry and the field, each read from its frame: the letter grid's keys in the
// disc's font with the grid's cursor box on the key the keyboard starts on, and no name
// yet; the typed name MOSS in the name field the frame before START ends it; and the field
// room faded in, its green floor and the hero's red, which no other step shows.
TEST(SmallGameScreens, TheNameEntryShowsItsGridCursorAndTypedNameAndTheFieldItsFloorAndHero) {
  const vask_test::Deadline deadline("SmallGameScreens.TheNameEntryShowsItsGridCursorAndTypedNameAndTheFieldItsFloorAndHero");
  const vask_test::x11::OwnServer server;
  if (server.display().empty()) GTEST_SKIP() << server.why();
  const vask_test::TempFolder root("vask_small_game_name_field_screens");
  ASSERT_FALSE(root.path().empty());
  const std::string first = root.path() + "/first", second = root.path() + "/second";
  std::filesystem::create_directories(first);
  std::filesystem::create_directories(second);

  char field_line[80];
  snprintf(field_line, sizeof field_line, "[pad_script] fade-in finished in room 0x%X", kFieldRoom);
  const vask_test::GameRun learn = play(first, server.display(), "", field_line);
  const uint32_t grid = ready_frame(learn.log, 0x6E);
  ASSERT_GT(grid, 0u) << learn.log;
  const uint32_t start = press_frame(learn.log, "0x1000", learn.log.find("[pad_script] window 0x6E ready"));
  ASSERT_GT(start, grid) << learn.log;
  const uint32_t field = faded_in_frame(learn.log, kFieldRoom);
  ASSERT_GT(field, start) << learn.log;
  struct Step {
    const char* name;
    uint32_t frame;
  };
  const Step steps[] = {{"name_entry", grid + 2}, {"typed_name", start - 1}, {"field", field + 2}};
  std::string dumps;
  for (const Step& s : steps) dumps += (dumps.empty() ? "" : ",") + std::to_string(s.frame);
  char last_line[64];
  snprintf(last_line, sizeof last_line, "[frame_dump] -> frames/frame_%06u.png", steps[2].frame);
  const vask_test::GameRun run = play(second, server.display(), dumps, last_line);
  ASSERT_NE(run.log.find(last_line), std::string::npos) << run.log;
  EXPECT_EQ(crash_lines(run.log), "") << run.log;
  EXPECT_EQ(ready_frame(run.log, 0x6E), grid) << "the replay clock's frames differ between runs";

  const std::vector<uint8_t> font = smallgame::font();
  const TextBox screen{0, 0, 640, 480};
  const TextBox name_line{kNameFieldBox.x, kNameFieldBox.y, kNameFieldBox.w, 16};
  // The grid's first key of its second line, where the keyboard starts: its cell (the box
  // grows by up to a quarter as it pulses) and the pixels of its fill.
  const TextBox start_key{int16_t(kNameGridCursorBox.x + 16), int16_t(kNameGridCursorBox.y + 35 - 4), 40, 26};
  constexpr size_t kKeyPixels = size_t(kNameGridCursorBox.w) * kNameGridCursorBox.h;
  // The hero's red top (no character's colour comes near it) and the field's floor.
  const Rgb hero{224, 48, 48}, floor{80, 160, 80};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    const Frame f = frame_of(second, s.frame);
    ASSERT_TRUE(f.decoded) << s.frame;
    bool failed = false;
    auto check = [&](bool ok) { failed = failed || !ok; return ok; };
    const size_t keys = letter_pixels(f, kNameGridBox), name = letter_pixels(f, name_line);
    const size_t cursor = pixels_in(f, start_key, kGridCursorColour, 24);
    const size_t cursor_anywhere = pixels_in(f, screen, kGridCursorColour, 24);
    const size_t red = pixels_in(f, screen, hero, 24), green = pixels_in(f, screen, floor, 16);
    if (s.frame == steps[0].frame) {
      // Each of the grid's 36 keys lights at least its glyph's frame (28 pixels).
      EXPECT_TRUE(check(keys >= 36 * 28)) << keys << " of the keys' pixels";
      EXPECT_TRUE(check(name == 0)) << name << " pixels in the name field before a letter is typed";
      EXPECT_TRUE(check(cursor * 10 >= kKeyPixels * 8)) << cursor << " of the cursor's pixels on its key";
      EXPECT_TRUE(check(cursor_anywhere == cursor)) << "the cursor's colour off its key";
    }
    if (s.frame == steps[1].frame) {
      const size_t want = font_pixels(font, "MOSS");
      EXPECT_TRUE(check(name * 10 >= want * 9 && name * 10 <= want * 11)) << name << " against " << want;
    }
    if (s.frame == steps[2].frame) {
      EXPECT_TRUE(check(red >= 40)) << red << " pixels of the hero's red";
      EXPECT_TRUE(check(green >= size_t(640 * 480 / 8))) << green << " pixels of the floor";
      EXPECT_TRUE(check(keys == 0 && cursor_anywhere == 0)) << "the name entry's grid on the field";
    } else {
      EXPECT_TRUE(check(red == 0)) << red << " pixels of the hero's red off the field";
    }
    if (failed) ADD_FAILURE() << "frame " << s.frame << " kept in " << keep_for_failure(s.name, f, run.log);
  }
}

// The Options screen from the top menu, with a European disc of the game kept for other
// regions: under the game's three rows the Language row shows its label and English;
// down past DONE and right, it shows German (marked), and leaving the screen saves the
// choice in the settings. Played twice under the replay clock as above: the first run
// tells when the screen is up, the second dumps the frames before and after the change.
TEST(SmallGameScreens, TheOptionsScreensLanguageRowShowsTheLanguageAndChangesIt) {
  const vask_test::Deadline deadline("SmallGameScreens.TheOptionsScreensLanguageRowShowsTheLanguageAndChangesIt");
  const vask_test::x11::OwnServer server;
  if (server.display().empty()) GTEST_SKIP() << server.why();
  const vask_test::TempFolder root("vask_small_game_options");
  ASSERT_FALSE(root.path().empty());
  langdisc::Disc europe;
  europe.id = "RQ4P01";
  const langdisc::Bytes image = europe.image();
  std::vector<std::string> roots;
  for (const char* run : {"/first", "/second"}) {
    roots.push_back(root.path() + run);
    const std::filesystem::path other = std::filesystem::path(roots.back()) / "Brekkaton" / "ROM Other Regions";
    std::filesystem::create_directories(other);
    std::ofstream(other / "europe.iso", std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
  }
  // The title, the card's question, then OPTIONS, the top menu's fifth row. On the Options
  // screen: down to VIBRATION, to DONE and past it to the Language row, then right; then B.
  std::string pad = "@0x20013+4:A\n+4:-\n@0x20011+4:A\n+4:-\n@0x200AA+4:-\n";
  for (const char* b : {"DOWN", "DOWN", "DOWN", "DOWN", "A"}) pad += std::string("+4:") + b + "\n+4:-\n";
  pad += "@0x2007B+10:-\n";
  for (const char* b : {"DOWN", "DOWN", "DOWN", "RIGHT"}) pad += std::string("+4:") + b + "\n+4:-\n";
  pad += "+40:-\n+4:B\n+4:-\n";
  const std::string saved = "[lang] options: the game's texts are now de";
  const vask_test::GameRun learn = play(roots[0], server.display(), "", saved, pad);
  const uint32_t ready = ready_frame(learn.log, kOptionsKeysMenu);
  ASSERT_GT(ready, 0u) << learn.log;
  const uint32_t before = ready + 6, after = ready + 60;
  const vask_test::GameRun run =
      play(roots[1], server.display(), std::to_string(before) + "," + std::to_string(after), saved, pad);
  expect_in_order(run.log, {"[lang] the game's texts: en (1 language disc kept)",
                            "[lang] options: the Language row shows en", "[lang] options: Language de", saved});
  EXPECT_EQ(ready_frame(run.log, kOptionsKeysMenu), ready) << "the replay clock's frames differ between runs";
  EXPECT_EQ(crash_lines(run.log), "") << run.log;

  const std::vector<uint8_t> font = smallgame::font();
  const struct {
    const char* name;
    uint32_t frame;
    std::vector<std::pair<std::string, TextBox>> shown;
  } steps[] = {
      {"options", before,
       {{kOptionRowTexts[0], kOptionRowBoxes[0]}, {kOptionRowTexts[2], kOptionRowBoxes[2]},
        {"Language", kLanguageLabelBox}, {"English", kLanguageValueBox}}},
      {"options_german", after, {{"Language", kLanguageLabelBox}, {"< Deutsch >", kLanguageValueBox}}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    const Frame f = frame_of(roots[1], s.frame);
    ASSERT_TRUE(f.decoded) << s.frame;
    bool failed = false;
    for (const auto& [text, box] : s.shown) {
      const size_t lit = letter_pixels(f, box), want = font_pixels(font, text);
      ASSERT_GT(want, 0u) << text;
      EXPECT_NEAR(double(lit), double(want), double(want) * 0.1) << text;
      failed = failed || lit * 10 < want * 9 || lit * 10 > want * 11;
    }
    if (failed) ADD_FAILURE() << "frame " << s.frame << " kept in " << keep_for_failure(s.name, f, run.log);
  }
  // The choice is in the run's settings: a small file, read whole once its size is known.
  const std::string settings = roots[1] + "/user/settings.ini";
  std::error_code size_error;
  const uintmax_t size = std::filesystem::file_size(settings, size_error);
  ASSERT_FALSE(size_error) << settings;
  ASSERT_LT(size, uintmax_t(1) << 20);
  const std::vector<uint8_t> ini = vask_test::read_bytes(settings);
  const std::string text(ini.begin(), ini.end());
  EXPECT_NE(text.find("game_language = de"), std::string::npos) << text;
}

// The word pictures: a European disc of the game kept for other regions carries its own
// picture of the title's logo (a texture of its German title archive under the logo's id).
// A player who chose Deutsch (the Options screen's Language row keeps the choice in the
// settings) sees that disc's picture, texel for texel, where English shows the game's own.
// Both runs to the title under the replay clock, the frame two after the prompt is up.
TEST(SmallGameScreens, WithGermanChosenTheTitleShowsTheGermanDiscsLogoWhereEnglishShowsTheGamesOwn) {
  const vask_test::Deadline deadline("SmallGameScreens.WithGermanChosenTheTitleShowsTheGermanDiscsLogoWhereEnglishShowsTheGamesOwn");
  const vask_test::x11::OwnServer server;
  if (server.display().empty()) GTEST_SKIP() << server.why();
  const vask_test::TempFolder root("vask_small_game_word_pictures");
  ASSERT_FALSE(root.path().empty());
  langdisc::Disc europe;
  europe.id = "RQ4P01";
  europe.archive("title_room_de.fsys",
                 {fsys_test::Entry{kTitleLogoRes, code_of(kTypeTexture), german_logo_texture(), true, "logo", ""}});
  const langdisc::Bytes image = europe.image();
  const char* runs[] = {"/learn", "/en", "/de"};
  for (const char* run : runs) {
    const std::filesystem::path other = std::filesystem::path(root.path() + run) / "Brekkaton" / "ROM Other Regions";
    std::filesystem::create_directories(other);
    std::ofstream(other / "europe.iso", std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
  }
  char ready_line[64];
  snprintf(ready_line, sizeof ready_line, "[pad_script] window 0x%X ready", kDecideMenu);
  const vask_test::GameRun learn = play(root.path() + runs[0], server.display(), "", ready_line);
  const uint32_t shown = ready_frame(learn.log, kDecideMenu) + 2;
  ASSERT_GT(shown, 2u) << learn.log;
  char last_line[64];
  snprintf(last_line, sizeof last_line, "[frame_dump] -> frames/frame_%06u.png", shown);
  const std::string dumps = std::to_string(shown);
  const vask_test::GameRun en = play(root.path() + runs[1], server.display(), dumps, last_line);
  const vask_test::GameRun de = play(root.path() + runs[2], server.display(), dumps, last_line, "", {},
                                     VASK_VASKBREK_SMALL_PATH, VASK_SMALL_GAME_DISC, "game_language = de\n");
  for (const vask_test::GameRun* r : {&en, &de}) {
    ASSERT_NE(r->log.find(last_line), std::string::npos) << r->log;
    EXPECT_EQ(crash_lines(r->log), "") << r->log;
    EXPECT_EQ(ready_frame(r->log, kDecideMenu) + 2, shown) << "the replay clock's frames differ between runs";
  }
  char swapped[80];
  snprintf(swapped, sizeof swapped, "[lang] word pictures: the texture 0x%08X from ", unsigned(kTitleLogoRes));
  expect_in_order(en.log, {"[lang] the game's texts: en (1 language disc kept)"});
  EXPECT_EQ(en.log.find("[lang] word pictures: the texture"), std::string::npos) << en.log;
  // The German disc is read before the title's window opens, and the logo's picture is
  // swapped as the window takes its sprites.
  expect_in_order(de.log, {"[lang] the game's texts: de (1 language disc kept)", "[lang] language disc ", swapped, ready_line});

  const size_t area = size_t(kTitleLogoPictureBox.w) * size_t(kTitleLogoPictureBox.h);
  const size_t text_area = size_t(kTitleLogoBox.w) * size_t(kTitleLogoBox.h);
  const struct {
    const char* name;
    const vask_test::GameRun* run;
    std::string folder;
    Rgb (*shows)(int, int);
    Rgb (*not_shown)(int, int);
  } steps[] = {{"title", &en, root.path() + runs[1], title_logo_texel, german_logo_texel},
               {"title_german", &de, root.path() + runs[2], german_logo_texel, title_logo_texel}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    const Frame f = frame_of(s.folder, shown);
    ASSERT_TRUE(f.decoded) << shown;
    const size_t own = logo_pixels(f, s.shows), other = logo_pixels(f, s.not_shown);
    EXPECT_GE(own, area - text_area) << "the picture's texels";
    EXPECT_LT(other, area / 100) << "the other picture's texels";
    // The logo's text stands over either picture.
    const size_t lit = letter_pixels(f, kTitleLogoBox), want = font_pixels(smallgame::font(), kTitleLogoText);
    EXPECT_NEAR(double(lit), double(want), double(want) * 0.1);
    if (own < area - text_area || other >= area / 100 || lit * 10 < want * 9 || lit * 10 > want * 11)
      ADD_FAILURE() << "frame " << shown << " kept in " << keep_for_failure(s.name, f, s.run->log);
  }
}

bool near_colour(const uint8_t* p, const Rgb& c) {
  auto close = [](int a, int b) { return a - b <= 8 && b - a <= 8; };
  return close(p[0], c.r) && close(p[1], c.g) && close(p[2], c.b);
}

// An HP bar's width: the pixels along the middle of its box in one of the bar's three
// colours, and which colour the most of them have (0 low, 1 half, 2 full; -1 none).
int bar_width(const Frame& f, const TextBox& bar, int* colour) {
  *colour = -1;
  if (!f.decoded) return 0;
  const int y = bar.y + bar.h / 2;
  int counts[3] = {};
  for (int x = bar.x; x < bar.x + bar.w && x < int(f.image.width) && y < int(f.image.height); ++x) {
    const uint8_t* p = &f.image.rgba[(size_t(y) * f.image.width + size_t(x)) * 4];
    for (int c = 0; c < 3; ++c) counts[c] += near_colour(p, (const Rgb[]){kBarLow, kBarHalf, kBarFull}[c]) ? 1 : 0;
  }
  const int most = int(std::max_element(counts, counts + 3) - counts);
  if (counts[most] > 0) *colour = most;
  return counts[0] + counts[1] + counts[2];
}

// The pixels of each creature's model above the message window and outside the panels, in
// the left and the right half of the screen: the leaf creature's greens and the fire
// creature's oranges, lit or in shade.
struct ModelPixels {
  size_t leaf[2] = {}, fire[2] = {};
};
ModelPixels model_pixels(const Frame& f) {
  ModelPixels m;
  auto inside = [](int x, int y, const TextBox& b) { return x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h; };
  for (int y = 0; f.decoded && y < kBattleMessageBox.y && y < int(f.image.height); ++y)
    for (int x = 0; x < int(f.image.width); ++x) {
      if (inside(x, y, kHeroBar) || inside(x, y, kWildBar)) continue;
      const uint8_t* p = &f.image.rgba[(size_t(y) * f.image.width + size_t(x)) * 4];
      const int r = p[0], g = p[1], b = p[2];
      const int half = x < int(f.image.width) / 2 ? 0 : 1;
      m.leaf[half] += g > r + 40 && g > b + 40 ? 1 : 0;
      m.fire[half] += r > g + 40 && g > b + 20 ? 1 : 0;
    }
  return m;
}

// The frame at which the pad script last saw a window ready before a line of the log, 0
// when it never was.
uint32_t last_ready_before(const std::string& log, uint32_t window, const std::string& line) {
  const size_t end = log.find(line);
  uint32_t frame = 0;
  for (const uint32_t f : ready_frames(log.substr(0, end), window)) frame = f;
  return frame;
}

// The battle's creatures and their panels, each shown as the battle's camera frames it: at
// the wild creature's appearance its fire model stands on the screen above the message
// window and its panel shows its name over a full HP bar; at the hero's first command menu
// the battle's own shot takes in both creatures, the wild one in the left half and the
// hero's leaf creature in the right, and both panels show their names over full bars.
// At the next turn's command menu both have been hit once, and each bar is shorter than it
// was, but not empty. At the battle's result (its last message window) the wild creature's
// bar is empty and the hero's still shows.
TEST(SmallGameScreens, TheBattleShowsBothCreaturesAndTheirPanelsAndAHitShortensTheBar) {
  const vask_test::Deadline deadline("SmallGameScreens.TheBattleShowsBothCreaturesAndTheirPanelsAndAHitShortensTheBar");
  const vask_test::x11::OwnServer server;
  if (server.display().empty()) GTEST_SKIP() << server.why();
  const vask_test::TempFolder root("vask_small_game_battle_panels");
  ASSERT_FALSE(root.path().empty());
  const std::string first = root.path() + "/first", second = root.path() + "/second";
  std::filesystem::create_directories(first);
  std::filesystem::create_directories(second);

  const std::string result = "[battle] result 2";
  const vask_test::GameRun learn = play(first, server.display(), "", result);
  const std::vector<uint32_t> menus = ready_frames(learn.log, kBattleTopMenu);
  ASSERT_GE(menus.size(), 2u) << learn.log;
  // The wild creature stands framed by the battle's camera while its line stands, until
  // the hero's creature is sent out with the next line.
  const uint32_t wild_line = line_frame(learn.log, kWildAppearedText), sent_out = line_frame(learn.log, "Go! LEAFLET!");
  const uint32_t appeared = sent_out - 2;
  const uint32_t before = menus[0] + 2, after = menus[1] + 2;
  const uint32_t end = last_ready_before(learn.log, kBattleMessageWindow, result) + 2;
  ASSERT_GT(wild_line, 0u) << learn.log;
  ASSERT_GT(appeared, wild_line) << learn.log;
  ASSERT_GT(end, after) << learn.log;
  char line[64];
  snprintf(line, sizeof line, "[frame_dump] -> frames/frame_%06u.png", end);
  const std::string dumps =
      std::to_string(appeared) + "," + std::to_string(before) + "," + std::to_string(after) + "," + std::to_string(end);
  const vask_test::GameRun run = play(second, server.display(), dumps, line);
  ASSERT_NE(run.log.find(line), std::string::npos) << run.log;
  EXPECT_EQ(crash_lines(run.log), "") << run.log;
  EXPECT_EQ(ready_frames(run.log, kBattleTopMenu).at(1) + 2, after) << "the replay clock's frames differ between runs";

  const std::vector<uint8_t> font = smallgame::font();
  auto near = [](size_t lit, size_t want) { return lit * 10 >= want * 9 && lit * 10 <= want * 11; };
  // A panel's name in its box and its bar, full or not.
  auto name_shown = [&](const Frame& f, const char* name, const TextBox& box) {
    const size_t lit = letter_pixels(f, box), want = font_pixels(font, name);
    EXPECT_NEAR(double(lit), double(want), double(want) * 0.1) << name;
    return near(lit, want);
  };
  auto bar_full = [](const Frame& f, const TextBox& bar) {
    int colour = 0;
    const int width = bar_width(f, bar, &colour);
    EXPECT_EQ(width, bar.w) << "a full bar at " << bar.x << ", " << bar.y;
    EXPECT_EQ(colour, 2);
    return width == bar.w && colour == 2;
  };
  auto bar_shorter = [](const Frame& f, const TextBox& bar) {
    int colour = 0;
    const int width = bar_width(f, bar, &colour);
    EXPECT_GT(width, 0) << bar.x << ", " << bar.y;
    EXPECT_LT(width, bar.w) << bar.x << ", " << bar.y;
    return width > 0 && width < bar.w;
  };
  const Frame wild = frame_of(second, appeared), shown = frame_of(second, before), hit = frame_of(second, after),
              ended = frame_of(second, end);
  ASSERT_TRUE(wild.decoded && shown.decoded && hit.decoded && ended.decoded);
  {
    SCOPED_TRACE("the wild creature");
    const ModelPixels m = model_pixels(wild);
    EXPECT_GT(m.fire[0] + m.fire[1], 500u);
    EXPECT_EQ(m.leaf[0] + m.leaf[1], 0u);
    bool ok = m.fire[0] + m.fire[1] > 500 && m.leaf[0] + m.leaf[1] == 0;
    ok = name_shown(wild, "SPARKIT", kWildPanelName) && ok;
    ok = bar_full(wild, kWildBar) && ok;
    if (!ok) ADD_FAILURE() << "frame " << appeared << " kept in " << keep_for_failure("wild_creature", wild, run.log);
  }
  {
    SCOPED_TRACE("both creatures and both panels");
    const ModelPixels m = model_pixels(shown);
    EXPECT_GT(m.leaf[1], 500u);
    EXPECT_EQ(m.leaf[0], 0u);
    EXPECT_GT(m.fire[0], 500u);
    EXPECT_EQ(m.fire[1], 0u);
    bool ok = m.leaf[1] > 500 && m.leaf[0] == 0 && m.fire[0] > 500 && m.fire[1] == 0;
    ok = name_shown(shown, "LEAFLET", kHeroPanelName) && ok;
    ok = name_shown(shown, "SPARKIT", kWildPanelName) && ok;
    ok = bar_full(shown, kHeroBar) && ok;
    ok = bar_full(shown, kWildBar) && ok;
    if (!ok) ADD_FAILURE() << "frame " << before << " kept in " << keep_for_failure("creatures_and_panels", shown, run.log);
  }
  {
    SCOPED_TRACE("a hit");
    bool ok = bar_shorter(hit, kHeroBar);
    ok = bar_shorter(hit, kWildBar) && ok;
    if (!ok) ADD_FAILURE() << "frame " << after << " kept in " << keep_for_failure("hit", hit, run.log);
  }
  {
    SCOPED_TRACE("the result");
    int colour = 0;
    const int wild_width = bar_width(ended, kWildBar, &colour);
    EXPECT_EQ(wild_width, 0) << "the fainted creature's bar";
    bool ok = wild_width == 0;
    ok = bar_shorter(ended, kHeroBar) && ok;
    if (!ok) ADD_FAILURE() << "frame " << end << " kept in " << keep_for_failure("result", ended, run.log);
  }
}

// The frame at which a window of the field or the menus measured a line, 0 when it never did.
uint32_t text_frame(const std::string& log, const std::string& text) {
  const std::string line = "[text] " + text + "   (message 0x";
  const size_t at = log.find(line);
  if (at == std::string::npos) return 0;
  const size_t frame = log.find(", frame ", at);
  return frame == std::string::npos ? 0 : uint32_t(strtoul(log.c_str() + frame + 8, nullptr, 10));
}

// The pixels of a box in a grey of at least `least` short of white, its channels within 3
// of each other: letters under a fade.
size_t dim_grey_pixels(const Frame& f, const TextBox& box, int least) {
  size_t n = 0;
  for (int y = std::max(0, int(box.y)); f.decoded && y < box.y + box.h && y < int(f.image.height); ++y)
    for (int x = std::max(0, int(box.x)); x < box.x + box.w && x < int(f.image.width); ++x) {
      const uint8_t* p = &f.image.rgba[(size_t(y) * f.image.width + size_t(x)) * 4];
      const int low = std::min({p[0], p[1], p[2]}), high = std::max({p[0], p[1], p[2]});
      n += low >= least && high < 255 && high - low <= 3 ? 1 : 0;
    }
  return n;
}

// The frame at which the card's task logged a state (under VASK_CARD_LOG), 0 when it never did.
uint32_t card_state_frame(const std::string& log, const std::string& state) {
  const std::string tail = ": " + state + " ";
  for (size_t at = log.find("[card] task frame "); at != std::string::npos; at = log.find("[card] task frame ", at + 1)) {
    const size_t end = log.find('\n', at);
    if (log.substr(at, end - at).find(tail) != std::string::npos)
      return uint32_t(strtoul(log.c_str() + at + strlen("[card] task frame "), nullptr, 10));
  }
  return 0;
}

// How strongly a window's frame shows in a box: its stripes, one row in four lit, against
// the rows between them (the mean of red, green and blue summed, over the box's columns).
// The frame drawn at full strength over the field gives some 130; the field alone none.
int frame_stripes(const Frame& f, const TextBox& box) {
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

// The save to the card, back in the field room after the battle, whose encounter fades the
// field in as the save starts. The question window opens under the fade (it has no parent
// and no priority of its own) and shows the card's notice that the save is being written
// before the task reads the card's slots; with the card written at once, the task then
// shows its line of the save written in the same window, which stands its own wait and is
// read through before the task ends and closes the window. So the line first shows in a dim
// grey under the fade, then, once the field has faded in, in the letters' white in the
// window's frame at full strength until its wait has run out; after that neither shows.
TEST(SmallGameScreens, TheSavesSecondLineStandsItsWaitInTheQuestionWindowOnceTheFieldHasFadedIn) {
  const vask_test::Deadline deadline("SmallGameScreens.TheSavesSecondLineStandsItsWaitInTheQuestionWindowOnceTheFieldHasFadedIn");
  const vask_test::x11::OwnServer server;
  if (server.display().empty()) GTEST_SKIP() << server.why();
  const vask_test::TempFolder root("vask_small_game_save_screens");
  ASSERT_FALSE(root.path().empty());
  const std::string first = root.path() + "/first", second = root.path() + "/second";
  std::filesystem::create_directories(first);
  std::filesystem::create_directories(second);
  const std::vector<std::pair<std::string, std::string>> card_log = {{"VASK_CARD_LOG", "1"}};
  const vask_test::GameRun learn = play(first, server.display(), "", std::string("[text] ") + kSavedText, "", card_log);
  const uint32_t saving_at = text_frame(learn.log, kSavingText), saved_at = text_frame(learn.log, kSavedText);
  ASSERT_GT(saving_at, 0u) << learn.log;
  ASSERT_GT(saved_at, saving_at) << learn.log;
  // The field's fade-in that the encounter starts as the save begins.
  char faded_line[64];
  snprintf(faded_line, sizeof faded_line, "[pad_script] fade-in finished in room 0x%X at frame ", kFieldRoom);
  uint32_t faded = 0;
  for (size_t at = learn.log.find(faded_line); at != std::string::npos && faded <= saving_at;
       at = learn.log.find(faded_line, at + 1))
    faded = uint32_t(strtoul(learn.log.c_str() + at + strlen(faded_line), nullptr, 10));
  ASSERT_GT(faded, saved_at) << learn.log;
  ASSERT_LT(faded + 2, saved_at + kSavedLineFrames - 4) << learn.log;
  const uint32_t dim = saved_at + 1, bright = faded + 2, last = saved_at + kSavedLineFrames - 4,
                 gone = saved_at + kSavedLineFrames + 12;
  char last_line[64];
  snprintf(last_line, sizeof last_line, "[frame_dump] -> frames/frame_%06u.png", gone);
  const std::string dumps =
      std::to_string(dim) + "," + std::to_string(bright) + "," + std::to_string(last) + "," + std::to_string(gone);
  const vask_test::GameRun run = play(second, server.display(), dumps, last_line, "", card_log);
  ASSERT_NE(run.log.find(last_line), std::string::npos) << run.log;
  EXPECT_EQ(crash_lines(run.log), "") << run.log;
  EXPECT_EQ(text_frame(run.log, kSavedText), saved_at) << "the replay clock's frames differ between runs";
  EXPECT_EQ(run.log.find("[msg] message 00003c0"), std::string::npos) << run.log;
  // The notice waits for its line before the slots are read (the task's state 29 after
  // it), the second line is the task's last message (state 45 after it), and the task
  // ends once that line has stood its wait.
  const uint32_t notice = card_state_frame(run.log, "kind 9 state 48 resume 29");
  const uint32_t written = card_state_frame(run.log, "kind 9 state 48 resume 45");
  const uint32_t done = card_state_frame(run.log, "kind 9 state 50");
  EXPECT_GT(notice, 0u) << run.log;
  EXPECT_LE(notice, saving_at);
  EXPECT_GT(written, saving_at) << "the notice read through before the slots";
  EXPECT_LE(written, saved_at);
  EXPECT_GE(done, saved_at + kSavedLineFrames) << "the task ends once the line has stood its wait";

  // The letters' grey under the fade is above the field's faded colours there; the
  // message window starts its text a little over its box's top.
  constexpr int kLetterGrey = 20, kFrameAtFullStrength = 100;
  const TextBox box{kQuestionMessageBox.x, int16_t(kQuestionMessageBox.y - 8), kQuestionMessageBox.w,
                    int16_t(kQuestionMessageBox.h + 8)};
  const TextBox frame_box{kQuestionMessageBox.x, int16_t(kQuestionMessageBox.y + 16), kQuestionMessageBox.w,
                          int16_t(kQuestionMessageBox.h - 24)};
  const std::vector<uint8_t> font = smallgame::font();
  const size_t want = font_pixels(font, kSavedText);
  ASSERT_GT(want, 0u);
  auto near = [&](size_t lit) { return lit * 10 >= want * 9 && lit * 10 <= want * 11; };
  const struct {
    const char* name;
    uint32_t frame;
  } shots[] = {{"save_under_the_fade", dim}, {"save", bright}, {"save_last", last}, {"save_closed", gone}};
  for (const auto& shot : shots) {
    SCOPED_TRACE(shot.name);
    const Frame f = frame_of(second, shot.frame);
    ASSERT_TRUE(f.decoded) << shot.frame;
    const size_t white = letter_pixels(f, box), grey = dim_grey_pixels(f, box, kLetterGrey);
    const int stripes = frame_stripes(f, frame_box);
    bool ok = true;
    auto check = [&](bool good, const std::string& what) {
      EXPECT_TRUE(good) << what << ", frame " << shot.frame;
      ok = ok && good;
    };
    if (shot.frame == dim) {
      check(white == 0, std::to_string(white) + " white pixels under the fade");
      check(near(grey), std::to_string(grey) + " grey pixels of the line's " + std::to_string(want));
      check(stripes < kFrameAtFullStrength, "the frame at " + std::to_string(stripes) + " under the fade");
    } else if (shot.frame == gone) {
      check(white == 0 && grey == 0, "the line after its wait");
      check(stripes < 10, "the frame at " + std::to_string(stripes) + " after the window closed");
    } else {
      check(near(white), std::to_string(white) + " white pixels of the line's " + std::to_string(want));
      check(white == letter_pixels(f, TextBox{0, 0, 640, 480}), "white off the message box");
      check(stripes >= kFrameAtFullStrength, "the frame at " + std::to_string(stripes));
    }
    if (!ok) ADD_FAILURE() << "frame " << shot.frame << " kept in " << keep_for_failure(shot.name, f, run.log);
  }
}

// With Fast loading off the card takes as long as the console's: the card's notice then
// stands in the question window for as long as the task reads and writes the card, at least
// the retraces the save's write takes, before the line of the save written replaces it.
TEST(SmallGameScreens, WithFastLoadingOffTheSavesNoticeStandsWhileTheCardIsWritten) {
  const vask_test::Deadline deadline("SmallGameScreens.WithFastLoadingOffTheSavesNoticeStandsWhileTheCardIsWritten");
  const vask_test::x11::OwnServer server;
  if (server.display().empty()) GTEST_SKIP() << server.why();
  const vask_test::TempFolder root("vask_small_game_save_timed");
  ASSERT_FALSE(root.path().empty());
  const vask_test::GameRun run = play(root.path(), server.display(), "", std::string("[text] ") + kSavedText, "",
                                      {{"VASK_CARD_LOG", "1"}, {"VASK_FAST_LOADING", "0"}});
  EXPECT_EQ(crash_lines(run.log), "") << run.log;
  const uint32_t saving_at = text_frame(run.log, kSavingText), saved_at = text_frame(run.log, kSavedText);
  const uint32_t notice = card_state_frame(run.log, "kind 9 state 48 resume 29");
  const uint32_t written = card_state_frame(run.log, "kind 9 state 48 resume 45");
  ASSERT_GT(saving_at, 0u) << run.log;
  ASSERT_GT(notice, 0u) << run.log;
  EXPECT_NE(run.log.find("[card] write on slot A (122880 bytes): busy until retrace "), std::string::npos) << run.log;
  // The slot's write alone takes its bytes / 1600 + 2 retraces.
  constexpr uint32_t kWriteRetraces = 122880 / 1600 + 2;
  EXPECT_LE(notice, saving_at);
  EXPECT_GE(written, saving_at + kWriteRetraces) << "the notice stands while the card is written";
  EXPECT_GE(saved_at, written);
}

// The box of a creature's pixels on a frame (the leaf creature's greens or the fire
// creature's oranges, above the message box, outside the bars); empty when none shows.
struct PixelBox {
  int left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
  size_t pixels = 0;
};
PixelBox creature_box(const Frame& f, bool leaf) {
  PixelBox box;
  auto inside = [](int x, int y, const TextBox& b) { return x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h; };
  for (int y = 0; f.decoded && y < kBattleMessageBox.y && y < int(f.image.height); ++y)
    for (int x = 0; x < int(f.image.width); ++x) {
      if (inside(x, y, kHeroBar) || inside(x, y, kWildBar)) continue;
      const uint8_t* p = &f.image.rgba[(size_t(y) * f.image.width + size_t(x)) * 4];
      const int r = p[0], g = p[1], b = p[2];
      if (leaf ? !(g > r + 40 && g > b + 40) : !(r > g + 40 && g > b + 20)) continue;
      ++box.pixels;
      box.left = std::min(box.left, x), box.right = std::max(box.right, x);
      box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
    }
  return box;
}

// The wild creature at the hero's command menu plays its idle loop while the battle's shot
// holds and the player has not picked a move yet: its box, one joint animation of the
// model's, lifts and sets it down over 30 frames at the battle's half rate. Frames ten apart
// under the replay clock: the box keeps its size and its sides (the camera holds still; the
// same model without animations stands at the lowest place on all of them; the shot looks
// down on the floor in perspective, so a model lifted at the picture's edge may draw a pixel
// further sideways and up to two rows shorter at its height), its top climbs
// and falls by some pixels, and a whole loop later it is back where it was. The player
// waits at the menu past the last of them, so the hero's lunge comes after.
TEST(SmallGameScreens, TheWildCreatureRisesAndSettlesThroughItsIdleLoop) {
  const vask_test::Deadline deadline("SmallGameScreens.TheWildCreatureRisesAndSettlesThroughItsIdleLoop");
  const vask_test::x11::OwnServer server;
  if (server.display().empty()) GTEST_SKIP() << server.why();
  const vask_test::TempFolder root("vask_small_game_battle_idle");
  ASSERT_FALSE(root.path().empty());
  const std::string first = root.path() + "/first", second = root.path() + "/second";
  std::filesystem::create_directories(first);
  std::filesystem::create_directories(second);

  // The player stops hammering A once the command menu is up and picks FIGHT only after
  // more than a loop, so no move's motion falls among the sampled frames.
  const uint32_t loop = 60;  // 30 frames at rate 0.5, one step a frame
  std::string pad = smallgame::play_script();
  const std::string mash = "+10:MASH\n";
  const size_t at = pad.find(mash);
  ASSERT_NE(at, std::string::npos) << pad;
  char wait[64];
  snprintf(wait, sizeof wait, "@0x%X+0:-\n+%u:MASH\n", 0x20000u + kBattleTopMenu, loop + 20);
  pad.insert(at + mash.size(), wait);
  // The end of the menu's ready line, so its frame number is whole when the run stops.
  char ready[64];
  snprintf(ready, sizeof ready, "(anchor 0x%X)", 0x20000u + kBattleTopMenu);
  const vask_test::GameRun learn = play(first, server.display(), "", ready, pad);
  const std::vector<uint32_t> menus = ready_frames(learn.log, kBattleTopMenu);
  ASSERT_GE(menus.size(), 1u) << learn.log;
  std::vector<uint32_t> frames;
  for (uint32_t k = 0; k <= loop; k += 10) frames.push_back(menus[0] + 2 + k);
  std::string dumps;
  for (const uint32_t f : frames) dumps += (dumps.empty() ? "" : ",") + std::to_string(f);
  char line[64];
  snprintf(line, sizeof line, "[frame_dump] -> frames/frame_%06u.png", frames.back());
  const std::string hero_tackle = "[btext] LEAFLET used TACKLE!";
  const vask_test::GameRun run = play(second, server.display(), dumps, hero_tackle, pad);
  ASSERT_NE(run.log.find(line), std::string::npos) << run.log;
  EXPECT_EQ(crash_lines(run.log), "") << run.log;
  EXPECT_EQ(ready_frames(run.log, kBattleTopMenu).at(0), menus[0]) << "the replay clock's frames differ between runs";
  ASSERT_GT(line_frame(run.log, "LEAFLET used TACKLE!"), frames.back()) << run.log;

  std::vector<Frame> shots;
  std::vector<PixelBox> boxes;
  for (const uint32_t f : frames) {
    shots.push_back(frame_of(second, f));
    ASSERT_TRUE(shots.back().decoded) << f;
    boxes.push_back(creature_box(shots.back(), false));
  }
  const PixelBox& start = boxes.front();
  int highest = start.top, lowest = start.top;
  bool ok = true;
  for (size_t i = 0; i < boxes.size(); ++i) {
    const PixelBox& b = boxes[i];
    SCOPED_TRACE("frame " + std::to_string(frames[i]));
    EXPECT_GT(b.pixels, 500u);
    EXPECT_NEAR(b.left, start.left, 1);
    EXPECT_NEAR(b.right, start.right, 1);
    EXPECT_NEAR(b.bottom - b.top, start.bottom - start.top, 2);
    ok = ok && b.pixels > 500 && std::abs(b.left - start.left) <= 1 && std::abs(b.right - start.right) <= 1 &&
         std::abs((b.bottom - b.top) - (start.bottom - start.top)) <= 2;
    highest = std::min(highest, b.top), lowest = std::max(lowest, b.top);
  }
  EXPECT_GE(lowest - highest, 3) << "the box's top stays between rows " << highest << " and " << lowest;
  EXPECT_NEAR(boxes.back().top, start.top, 1) << "a loop later";
  ok = ok && lowest - highest >= 3 && std::abs(boxes.back().top - start.top) <= 1;
  if (!ok) {
    size_t at = 0;
    for (size_t i = 0; i < boxes.size(); ++i)
      if (boxes[i].top == highest) at = i;
    ADD_FAILURE() << "frame " << frames[at] << " kept in " << keep_for_failure("idle_loop", shots[at], run.log);
  }
}

// A hit as the battle plays it under its own shot: after LEAFLET's announcement its model
// lunges at the wild creature (its box leaves the columns it idles in, towards the middle),
// then, once the lunge is over, the wild creature's model flinches back from the hit (its
// box leaves its own columns, away from the middle), before SPARKIT's own announcement.
// The frame after the announcement shows both at home; frames two apart up to the next
// announcement tell the rest. The idle loop only lifts a model, so a box that moves
// sideways is a move's motion.
TEST(SmallGameScreens, AHitPlaysTheAttackersLungeAndThenTheTargetsFlinch) {
  const vask_test::Deadline deadline("SmallGameScreens.AHitPlaysTheAttackersLungeAndThenTheTargetsFlinch");
  const vask_test::x11::OwnServer server;
  if (server.display().empty()) GTEST_SKIP() << server.why();
  const vask_test::TempFolder root("vask_small_game_battle_hit");
  ASSERT_FALSE(root.path().empty());
  const std::string first = root.path() + "/first", second = root.path() + "/second";
  std::filesystem::create_directories(first);
  std::filesystem::create_directories(second);

  const std::string hero_tackle = "LEAFLET used TACKLE!";
  const vask_test::GameRun learn = play(first, server.display(), "", std::string("[btext] ") + kWildTackleText);
  const uint32_t announced = line_frame(learn.log, hero_tackle), next = line_frame(learn.log, kWildTackleText);
  ASSERT_GT(announced, 0u) << learn.log;
  ASSERT_GT(next, announced + 4) << learn.log;
  std::vector<uint32_t> frames;
  for (uint32_t f = announced + 1; f < next; f += 2) frames.push_back(f);
  std::string dumps;
  for (const uint32_t f : frames) dumps += (dumps.empty() ? "" : ",") + std::to_string(f);
  char line[64];
  snprintf(line, sizeof line, "[frame_dump] -> frames/frame_%06u.png", frames.back());
  const vask_test::GameRun run = play(second, server.display(), dumps, line);
  ASSERT_NE(run.log.find(line), std::string::npos) << run.log;
  EXPECT_EQ(crash_lines(run.log), "") << run.log;
  EXPECT_EQ(line_frame(run.log, hero_tackle), announced) << "the replay clock's frames differ between runs";

  // How far a box's sides stand from where they were, towards the middle of the screen
  // (positive) or away from it; the hero's creature stands right of it, the wild one left.
  constexpr int kMoved = 6;
  const Frame home = frame_of(second, frames.front());
  ASSERT_TRUE(home.decoded);
  const PixelBox leaf_home = creature_box(home, true), fire_home = creature_box(home, false);
  EXPECT_GT(leaf_home.pixels, 500u);
  EXPECT_GT(fire_home.pixels, 500u);
  EXPECT_GT(leaf_home.left, int(home.image.width) / 2);
  EXPECT_LT(fire_home.right, int(home.image.width) / 2);
  size_t lunge = 0, flinch = 0;
  int lunge_by = 0, flinch_by = 0;
  for (size_t i = 1; i < frames.size(); ++i) {
    const Frame f = frame_of(second, frames[i]);
    ASSERT_TRUE(f.decoded) << frames[i];
    const PixelBox leaf = creature_box(f, true), fire = creature_box(f, false);
    const int leaf_in = leaf_home.left - leaf.left, fire_out = fire_home.left - fire.left;
    if (leaf.pixels > 0 && leaf_in > lunge_by) lunge_by = leaf_in, lunge = i;
    if (fire.pixels > 0 && fire_out > flinch_by) flinch_by = fire_out, flinch = i;
  }
  EXPECT_GE(lunge_by, kMoved) << "the attacker's lunge";
  EXPECT_GE(flinch_by, kMoved) << "the target's flinch";
  EXPECT_LT(lunge, flinch) << "the flinch follows the lunge";
  if (lunge_by < kMoved || flinch_by < kMoved || lunge >= flinch) {
    const size_t at = flinch != 0 ? flinch : frames.size() - 1;
    ADD_FAILURE() << "frame " << frames[at] << " kept in "
                  << keep_for_failure("hit_motion", frame_of(second, frames[at]), run.log);
    return;
  }
  // At the flinch's height the attacker's lunge is over.
  const PixelBox leaf_then = creature_box(frame_of(second, frames[flinch]), true);
  EXPECT_GT(leaf_then.left, leaf_home.left - kMoved) << "frame " << frames[flinch];
}

}  // namespace screens
}  // namespace
