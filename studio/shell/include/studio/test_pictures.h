// The pictures of the studio's self-tests: the screen-flash test, which judges every frame
// the window composed (white share, brightness, one-frame brightenings), and the drag and
// menu tests' picture of several windows laid out where they stand on the screen. Both work
// from the windows' own composed frames, so nothing depends on reading the screen back.
#pragma once

#include <SDL3/SDL_rect.h>

#include <cstdint>
#include <string>
#include <vector>

namespace studio {

// One window's picture (RGBA, rows from the top) at its place on the screen; `at.w` and
// `at.h` are the picture's size in pixels.
struct ShotPart {
  SDL_Rect at{};
  std::vector<uint8_t> rgba;
};

// Lays `parts` (later ones over earlier ones) on a black ground that covers their union
// grown by `grow` pixels on each side and cut to `screen`. False, with nothing made, when
// that area is empty or a part's pixels are short of its size.
bool compose_shot(const std::vector<ShotPart>& parts, const SDL_Rect& screen, int grow, std::vector<uint8_t>& rgba,
                  SDL_Rect& area);
// The union of every display's bounds; empty when no display answers.
SDL_Rect virtual_screen();
// The drag and menu tests' picture: `parts` composed with 40 pixels around them and cut to
// the displays, written as the PNG `name` in the logs folder, with its "test" line.
bool drag_test_shot_of(const char* name, const std::vector<ShotPart>& parts);

// One judged frame of the flash test.
struct FlashSample {
  double ms = 0;  // since the test started
  double white = 0;  // share of near-white pixels, 0 to 1
  int tab = 0;  // the species-page tab shown when the frame was made
  double mean = 0;  // mean brightness, 0 to 255
};

// The flash test's record: every sample, the whitest frame and the frame of the biggest
// one-frame brightening (RGBA pixels with their size).
struct FlashRecord {
  std::vector<FlashSample> samples;
  std::vector<uint8_t> worst;
  int worst_w = 0, worst_h = 0;
  double worst_share = -1, worst_ms = 0;
  std::vector<uint8_t> spike;
  int spike_w = 0, spike_h = 0;
  double spike_jump = 0, spike_ms = 0;
  // The previous frame's pixels and the two remembered means (valid counts in `means`).
  std::vector<uint8_t> prev;
  int prev_w = 0, prev_h = 0;
  double m1 = 0, m2 = 0;
  int means = 0;
};

// Judges one frame (RGBA, `w` x `h`) and adds its sample; frames of no pixels are skipped.
void flash_judge(FlashRecord& r, const uint8_t* rgba, int w, int h, int tab, double ms);
// The result lines the test ends with, in their order, without the picture lines.
std::vector<std::string> flash_result_lines(const FlashRecord& r);

// The process's one flash test. `start` takes the read area's size and place; an empty
// area writes nothing and starts no test. `frame` judges a composed frame of a running
// test (its time from the steady clock); `finish` writes the result lines and the two
// pictures into the logs folder. The test runs at most once a run.
bool flash_test_start(int flips, const SDL_Rect& area);
bool flash_test_running();
void flash_test_frame(const uint8_t* rgba, int w, int h, int tab);
void flash_test_finish();
// The running test's record (read by the tests once it has finished).
const FlashRecord& flash_record();

// What the test's ticks click: the Overview/Moves flip, a mix of flips and list jumps, the
// next species down the list, or list jumps alone.
enum class FlashKind { Tabs, Mix, Species, Jump };
// The kind a "VASK_FLASH_KIND" value names; none or an empty one is the flip, any other word
// logs its line and keeps the flip.
FlashKind flash_kind_of(const char* value);
// The command the `tick`th tick (from 1) clicks with the page on `tab`, the selected species
// at `pos` of the `rows` rows shown (0 when it is not among them). Without rows the list
// kinds flip the tabs, since there is no row to go to.
int flash_command(FlashKind kind, int tab, int pos, int rows, int tick);

// The menu self-test's look at an open menu: the next popup menu shown
// (the Linux half: studio/linux/shell/popup_menu_linux.cpp) hands its own first
// composed picture, at its place on the screen, to `look`, and then closes as dismissed.
// `menu_was_looked_at` tells (once) whether that happened.
using MenuLook = void (*)(const ShotPart& menu);
void look_at_next_menu(MenuLook look);
bool menu_was_looked_at();

}  // namespace studio
