// What a player reads at each step of a whole play of the small disc, from its frames: the
// boot's window, the title's logo and prompt, the card's question over the empty card and its line of the file
// made, the top menu, the new game's question, the name entry with its keyboard, the typed
// name and the question about it, the field, the battle's lines, its command and move menus
// and its line of the experience gained, and the save's line. Each step's words are read off
// its frame letter for letter in the disc's font (a wrong, a missing or a cut word fails),
// each menu shows the menus' cursor on its chosen row and nowhere else, each window its
// frame and no frame stands where no window is placed, and the battle's message box stands
// behind its text. The checks see nothing but
// what those draw: each fails on its step's frame with the letters' white or the cursors'
// colour taken out, and on the title of the discs without the fonts' letters, without the
// window sprites and without the steps' own lines.
#include <stdio.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "small_game/screen_runs.h"
#include "small_game/screen_words.h"
#include "support/deadline.h"
#include "support/temp_folder.h"
#include "support/x11_screen.h"

namespace {
namespace screens {

// A text and where its first letter's leftmost ink may lie.
struct Word {
  std::string text;
  TextBox area;
};

// A step of the player's run and what its frame must show.
struct Step {
  const char* name;  // also its picture's name among the small game's pictures
  // The frames the step may be read on, from a first run's log; the step is read on the one
  // that shows it best. Empty when the step never came.
  std::function<std::vector<uint32_t>(const std::string& log)> frames;
  std::vector<Word> words;
  // Single letters found left to right, each after the one before, in one area.
  std::vector<Word> letters;
  std::vector<TextBox> blank;  // areas with none of the letters' white
  std::vector<TextBox> cursors;  // where the menus' cursor stands, on each menu's chosen row
  TextBox grid_cursor{};  // the area the name grid's cursor box lies whole in (w 0: none)
  bool grid_shown = true;  // it shows whole there (else its pulse may have faded it)
  bool logo = false;  // the title's logo picture, texel for texel
  TextBox window_frame{};  // where a window's frame shows its stripes (w 0: none)
  std::vector<TextBox> frameless;  // areas no window's frame shows in
  // The battle's rounded message box shares the rows of its line and stays inside its frame.
  bool box_behind_text = false;
  // Colours the frame shows in a number of pixels between two counts (each channel within
  // `near`).
  struct Colour {
    const char* what;
    Rgb c;
    int near;
    size_t least, most;
  };
  std::vector<Colour> colours;
};

// The hero's red top (no character's colour comes near it) and the field's floor.
constexpr Rgb kHeroRed{224, 48, 48}, kFloor{80, 160, 80};

// The first letter of a text printed by an item at (x, y) has its leftmost ink a few pixels
// right of and below the item's corner.
TextBox at(int x, int y, int w = 24) { return TextBox{int16_t(x - 2), int16_t(y - 2), int16_t(w), 20}; }

// The question window's line (its box grows up from the bottom of the item: the full box,
// so the text starts at its top) and the battle window's (the box as high as the line).
constexpr int kQuestionTextY = kQuestionMessageBox.y + kQuestionMessageBox.h - 4 - kQuestionMessageBox.h;
constexpr int kBattleTextY = kBattleMessageBox.y + kBattleMessageBox.h - 4 - (kCellHeight + 1);
const TextBox kQuestionLine = at(kQuestionMessageBox.x, kQuestionTextY, 40);
const TextBox kBattleLine = at(kBattleMessageBox.x, kBattleTextY, 40);
// The frames' stripes: the question window's below its line, the battle window's above the
// rounded box and right of it.
constexpr TextBox kQuestionFrameStripes{kQuestionMessageBox.x, int16_t(kQuestionMessageBox.y + 16),
                                        kQuestionMessageBox.w, int16_t(kQuestionMessageBox.h - 24)};
constexpr TextBox kBattleFrameStripes{360, int16_t(kBattleMessageFrameBox.y + 4), 240, 40};

// The yes/no window's rows where a caller put the window, and its cursor on a row.
std::vector<Word> yes_no(int x, int y) {
  return {{"YES", at(x + kYesBox.x, y + kYesBox.y)}, {"NO", at(x + kNoBox.x, y + kNoBox.y)}};
}
TextBox yes_no_cursor(int x, int y, int row) {
  const TextBox& b = row == 0 ? kYesBox : kNoBox;
  return cursor_box(x + b.x, y + b.y);
}
// Where the card's and the new game's questions put it.
constexpr int kCardAskX = 60, kCardAskY = 170, kNewGameAskX = 60, kNewGameAskY = 166;

// The run dumps every third frame (a dump list holds at most 4096 frames, a play some 6000,
// and each dump costs the run time): a step wanted on one frame is read on it or on the
// dumped frame beside it.
constexpr uint32_t kDumpEvery = 3, kDumpedFrames = 4096;
bool dumped(uint32_t frame) { return frame != 0 && frame % kDumpEvery == 0 && frame <= kDumpEvery * kDumpedFrames; }
std::vector<uint32_t> one(uint32_t frame) {
  if (frame == 0) return {};
  for (const uint32_t f : {frame, frame - 1, frame + 1})
    if (dumped(f)) return {f};
  return {};
}
std::vector<uint32_t> from(uint32_t frame, uint32_t count) {
  std::vector<uint32_t> out;
  for (uint32_t i = 0; frame != 0 && i < count; ++i)
    if (dumped(frame + i)) out.push_back(frame + i);
  return out;
}
uint32_t nth(const std::vector<uint32_t>& frames, size_t n) { return n < frames.size() ? frames[n] : 0; }
uint32_t plus(uint32_t frame, uint32_t more) { return frame == 0 ? 0 : frame + more; }

// The keyboard's keys (the name keyboard's letter grid, in capitals until the first letter
// is typed), each found in the grid.
std::vector<Word> keys() {
  std::vector<Word> out;
  for (const char c : std::string("1234567890QWERTYUIOPASDFGHJKLZXCVBNM"))
    out.push_back({std::string(1, c), kNameGridBox});
  out.push_back({"Space", kNameGridBox});
  return out;
}

// The grid's first key of its second line, where the keyboard starts: its cell (the box
// grows by up to a quarter as it pulses).
constexpr TextBox kStartKey{int16_t(kNameGridCursorBox.x + 16), int16_t(kNameGridCursorBox.y + 35 - 4), 40, 26};
constexpr TextBox kNameLine{kNameFieldBox.x, kNameFieldBox.y, kNameFieldBox.w, 16};

const std::vector<Step>& steps() {
  static const std::vector<Step> all = [] {
    std::vector<Step> s;
    auto top_rows = [] {
      std::vector<Word> w = {{kNewGameText, at(kNewGameBox.x, kNewGameBox.y)}};
      for (int i = 0; i < 4; ++i) w.push_back({kTopRowTexts[i], at(kNewGameBox.x, kNewGameBox.y + 24 * (i + 1))});
      return w;
    };
    auto commands = [] {
      std::vector<Word> w;
      for (int i = 0; i < 4; ++i) w.push_back({kTopMenuTexts[i], at(top_menu_row(i).x, top_menu_row(i).y)});
      return w;
    };
    {
      // The boot's window, once the screen has faded in (half a second) while the game
      // starts: its plate over its whole box and nowhere else.
      Step b{"boot", [](const std::string& log) { return one(plus(ready_frame(log, kBootMenu), 60)); }};
      const size_t plate = size_t(kBootBox.w) * size_t(kBootBox.h);
      b.colours = {{"the boot's plate", kBootPlateColour, 8, plate, plate}};
      b.frameless = {kCorner};
      s.push_back(b);
    }
    {
      Step t{"title", [](const std::string& log) { return one(plus(ready_frame(log, kDecideMenu), 2)); }};
      t.words = {{kTitleLogoText, kTitleLogoPictureBox}, {kPressAText, at(kPressABox.x, kPressABox.y)}};
      t.blank = {TextBox{kNewGameBox.x, kNewGameBox.y, kNewGameBox.w, 24 * 5}};
      t.logo = true;
      t.frameless = {kCorner};
      s.push_back(t);
    }
    {
      Step q{"card_question",
             [](const std::string& log) { return one(plus(nth(ready_frames(log, kYesNoMenu), 0), 2)); }};
      q.words = {{kNoSaveFileText, kQuestionLine}};
      for (const Word& w : yes_no(kCardAskX, kCardAskY)) q.words.push_back(w);
      q.cursors = {yes_no_cursor(kCardAskX, kCardAskY, 0)};
      q.window_frame = kQuestionFrameStripes;
      s.push_back(q);
    }
    {
      Step c{"card_created",
             [](const std::string& log) { return one(plus(nth(message_frames(log, kMsgCreated), 0), 10)); }};
      c.words = {{kCreatedText, kQuestionLine}};
      c.window_frame = kQuestionFrameStripes;
      s.push_back(c);
    }
    {
      Step m{"top_menu", [](const std::string& log) { return one(plus(ready_frame(log, kTopMenu), 2)); }};
      m.words = top_rows();
      m.cursors = {cursor_box(kNewGameBox.x, kNewGameBox.y)};
      m.frameless = {kCorner};
      s.push_back(m);
    }
    {
      // The question comes up on its second row; its line is revealed letter by letter.
      Step n{"new_game_question",
             [](const std::string& log) { return one(plus(nth(ready_frames(log, kYesNoMenu), 1), 22)); }};
      n.words = {{kNewGameQuestionText, kQuestionLine}};
      for (const Word& w : yes_no(kNewGameAskX, kNewGameAskY)) n.words.push_back(w);
      // The top menu stays up under it, its cursor on NEW GAME.
      n.cursors = {yes_no_cursor(kNewGameAskX, kNewGameAskY, 1), cursor_box(kNewGameBox.x, kNewGameBox.y)};
      n.window_frame = kQuestionFrameStripes;
      s.push_back(n);
    }
    {
      Step e{"name_entry", [](const std::string& log) { return one(plus(ready_frame(log, kNameGridMenu), 2)); }};
      e.words = {{kYourNameText, at(kYourNameBox.x, kYourNameBox.y)}};
      for (const Word& w : keys()) e.words.push_back(w);
      e.blank = {kNameLine};
      e.grid_cursor = kStartKey;
      e.colours = {{"the hero's red", kHeroRed, 24, 0, 0}};
      s.push_back(e);
    }
    {
      // The frame before START ends the name.
      Step t{"name_typed", [](const std::string& log) {
               const size_t grid = log.find("[pad_script] window 0x6E ready");
               const uint32_t start = grid == std::string::npos ? 0 : press_frame(log, "0x1000", grid);
               return one(start == 0 ? 0 : start - 1);
             }};
      t.letters = {{"M", kNameLine}, {"O", kNameLine}, {"S", kNameLine}, {"S", kNameLine}};
      t.grid_cursor = kNameGridBox;
      t.grid_shown = false;
      t.colours = {{"the hero's red", kHeroRed, 24, 0, 0}};
      s.push_back(t);
    }
    {
      Step n{"name_question",
             [](const std::string& log) { return one(plus(nth(ready_frames(log, kYesNoMenu), 2), 26)); }};
      n.words = {{kNameQuestionText, kQuestionLine}};
      for (const Word& w : yes_no(kYesNoPlace.x, kYesNoPlace.y)) n.words.push_back(w);
      n.cursors = {yes_no_cursor(kYesNoPlace.x, kYesNoPlace.y, 0)};
      n.grid_cursor = kNameGridBox;  // the keyboard stays up under the question
      n.grid_shown = false;
      n.window_frame = kQuestionFrameStripes;
      s.push_back(n);
    }
    {
      // The field has no words: its green floor and its hero, no window.
      Step f{"field", [](const std::string& log) { return one(plus(faded_in_frame(log, kFieldRoom), 2)); }};
      f.blank = {TextBox{0, 340, 640, 140}};
      f.colours = {{"the hero's red", kHeroRed, 24, 40, SIZE_MAX}, {"the floor", kFloor, 16, 640 * 480 / 8, SIZE_MAX}};
      s.push_back(f);
    }
    // A line of the battle's message window over its rounded box; each stands a few frames
    // under the player's hammered A.
    auto battle_line = [](const char* name, std::function<std::vector<uint32_t>(const std::string&)> frames,
                          const char* text) {
      Step b{name, std::move(frames)};
      b.words = {{text, kBattleLine}};
      b.window_frame = kBattleFrameStripes;
      b.box_behind_text = true;
      return b;
    };
    s.push_back(battle_line(
        "battle_line", [](const std::string& log) { return from(nth(ready_frames(log, kBattleMessageWindow), 0), 12); },
        kWildAppearedText));
    {
      Step c{"command_menu",
             [](const std::string& log) { return one(plus(nth(ready_frames(log, kBattleTopMenu), 0), 2)); }};
      c.words = commands();
      c.cursors = {cursor_box(top_menu_row(0).x, top_menu_row(0).y)};
      s.push_back(c);
    }
    {
      // The command menu stays up under the move menu, its cursor on FIGHT.
      Step m{"move_menu",
             [](const std::string& log) { return one(plus(nth(ready_frames(log, kBattleMoveMenu), 0), 2)); }};
      for (int i = 0; i < 4; ++i) m.words.push_back({"TACKLE", at(move_row(i).x, move_row(i).y)});
      m.cursors = {cursor_box(move_row(0).x, move_row(0).y), cursor_box(top_menu_row(0).x, top_menu_row(0).y)};
      s.push_back(m);
    }
    // The wild creature's move, after the hero's: the battle window's fourth line.
    s.push_back(battle_line(
        "battle", [](const std::string& log) { return from(nth(ready_frames(log, kBattleMessageWindow), 3), 12); },
        kWildTackleText));
    {
      // The next turn's command menu, BAG among its commands again.
      Step c{"next_command_menu",
             [](const std::string& log) { return one(plus(nth(ready_frames(log, kBattleTopMenu), 1), 2)); }};
      c.words = commands();
      c.cursors = {cursor_box(top_menu_row(0).x, top_menu_row(0).y)};
      s.push_back(c);
    }
    // The wild creature's faint, announced in the battle window as it falls.
    s.push_back(battle_line(
        "faint", [](const std::string& log) { return from(line_frame(log, kFaintedText), 12); }, kFaintedText));
    // The battle's last line, before its result.
    s.push_back(battle_line(
        "result",
        [](const std::string& log) {
          // The line follows the faint's in the same window, which does not open again for it.
          return from(line_frame(log, kGainedExpText), 12);
        },
        kGainedExpText));
    {
      Step v{"save", [](const std::string& log) { return one(plus(nth(message_frames(log, kMsgSaved), 0), 10)); }};
      v.words = {{kSavedText, kQuestionLine}};
      v.window_frame = kQuestionFrameStripes;
      s.push_back(v);
    }
    return s;
  }();
  return all;
}

bool inside(int x, int y, const TextBox& b) { return x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h; }

// The rows of a column that the battle's rounded box darkens: darker than the same row in a
// column of the window outside the box.
std::vector<int> darkened_rows(const Frame& f, int column, int outside) {
  std::vector<int> rows;
  auto sum = [&](int x, int y) {
    const uint8_t* p = &f.image.rgba[(size_t(y) * f.image.width + size_t(x)) * 4];
    return int(p[0]) + p[1] + p[2];
  };
  for (int y = kBattleMessageBox.y - 80; f.decoded && y < int(f.image.height); ++y)
    if (column >= 0 && sum(column, y) + 60 < sum(outside, y)) rows.push_back(y);
  return rows;
}

// The columns of a row that the battle's rounded box darkens, against the same row's column
// of the window outside the box.
std::vector<int> darkened_columns(const Frame& f, int row, int outside) {
  std::vector<int> columns;
  auto sum = [&](int x) {
    const uint8_t* p = &f.image.rgba[(size_t(row) * f.image.width + size_t(x)) * 4];
    return int(p[0]) + p[1] + p[2];
  };
  for (int x = 0; f.decoded && row >= 0 && row < int(f.image.height) && x < int(f.image.width); ++x)
    if (sum(x) + 60 < sum(outside)) columns.push_back(x);
  return columns;
}

// What a step's frame does not show of what it must, one line each, each beginning with
// what it is about ("words", "blank", "cursor", "grid", "logo", "frame" or "box"); none when
// it shows it all.
std::vector<std::string> step_faults(const Step& s, const Frame& f) {
  std::vector<std::string> faults;
  auto fault = [&](bool bad, const std::string& what) {
    if (bad) faults.push_back(what);
  };
  if (!f.decoded) return {"frame: not dumped"};
  int line_x = -1, line_top = -1, line_w = 0;
  for (const Word& w : s.words) {
    const screenwords::Found found = screenwords::find(f.image, w.area, w.text);
    fault(!found.shown, "words " + screenwords::describe(found, w.text));
    if (line_x < 0 && found.shown) line_x = found.x, line_top = found.y, line_w = screenwords::picture_of(w.text).w;
  }
  TextBox area = s.letters.empty() ? TextBox{} : s.letters.front().area;
  for (const Word& w : s.letters) {
    const screenwords::Found found = screenwords::find(f.image, area, w.text, {}, 0, screenwords::kLetterMargins);
    fault(!found.shown, "words letter " + screenwords::describe(found, w.text));
    if (found.shown) area = TextBox{int16_t(found.x + 1), area.y, int16_t(area.x + area.w - found.x - 1), area.h};
  }
  for (const TextBox& b : s.blank) {
    const size_t white = pixels_in(f, b, Rgb{255, 255, 255}, 0);
    fault(white != 0, "blank " + std::to_string(white) + " pixels of letters at " + std::to_string(b.x) + "," +
                          std::to_string(b.y));
  }
  // The menus' cursor on each chosen row, and its colour nowhere else.
  const TextBox screen{0, 0, 640, 480};
  // Near enough for the cursor's flat colour, not for the HP bar's blue.
  const size_t cyan = pixels_in(f, screen, kCursorColour, 12);
  size_t on_rows = 0;
  constexpr size_t kCursorPixels = size_t(kCursorWidth) * kCursorHeight / 2;
  for (const TextBox& c : s.cursors) {
    const size_t n = pixels_in(f, c, kCursorColour, 12);
    on_rows += n;
    fault(n * 10 < kCursorPixels * 7,
          "cursor at " + std::to_string(c.x) + "," + std::to_string(c.y) + ": " + std::to_string(n) + " of its pixels");
  }
  fault(cyan != on_rows, "cursor's colour off its rows: " + std::to_string(cyan - on_rows) + " pixels");
  const size_t grid = pixels_in(f, screen, kGridCursorColour, 24);
  if (s.grid_cursor.w != 0) {
    constexpr size_t kKeyPixels = size_t(kNameGridCursorBox.w) * kNameGridCursorBox.h;
    const size_t in = pixels_in(f, s.grid_cursor, kGridCursorColour, 24);
    fault(s.grid_shown && in * 10 < kKeyPixels * 8, "grid cursor: " + std::to_string(in) + " of its pixels");
    fault(in != grid, "grid cursor's colour off its key: " + std::to_string(grid - in) + " pixels");
  } else {
    fault(grid != 0, "grid cursor off the name entry: " + std::to_string(grid) + " pixels");
  }
  const size_t logo = logo_pixels(f);
  const size_t logo_area = size_t(kTitleLogoPictureBox.w) * size_t(kTitleLogoPictureBox.h);
  if (s.logo) {
    // The logo's text covers some of its texels.
    fault(logo < logo_area * 3 / 4, "logo: " + std::to_string(logo) + " of its picture's texels");
  } else {
    fault(logo >= logo_area / 100, "logo off the title: " + std::to_string(logo) + " of its picture's texels");
  }
  for (const Step::Colour& c : s.colours) {
    const size_t n = pixels_in(f, screen, c.c, c.near);
    fault(n < c.least || n > c.most, std::string("colour ") + c.what + ": " + std::to_string(n) + " pixels");
  }
  if (s.window_frame.w != 0) {
    const int stripes = frame_stripes(f, s.window_frame);
    fault(stripes < 100, "frame of the window at " + std::to_string(stripes));
  }
  for (const TextBox& b : s.frameless) {
    const int stripes = frame_stripes(f, b);
    fault(stripes >= 10, "frame of a window at " + std::to_string(b.x) + "," + std::to_string(b.y) + ", at " +
                             std::to_string(stripes));
  }
  if (s.box_behind_text && line_x >= 0) {
    // The box's whole extent against the line's, each side darker than the window is right
    // of the box: along the line's middle row, and down the columns just inside either end
    // of the line, the box reaches past the line by its rim of full strength and some of its
    // fading (15 pixels each), not by much less or much more.
    const int outside = kBattleMessageBox.x + kBattleMessageBox.w - 4;
    const int line_right = line_x + line_w, line_bottom = line_top + kCellHeight;
    const std::vector<int> middle = darkened_columns(f, line_top + kCellHeight / 2, outside);
    const int left = middle.empty() ? INT_MAX : middle.front(), right = middle.empty() ? -1 : middle.back();
    int top = INT_MAX, bottom = -1;
    for (const int column : {line_x + 2, line_right - 2}) {
      const std::vector<int> rows = darkened_rows(f, column, outside);
      top = std::min(top, rows.empty() ? INT_MAX : rows.front());
      bottom = std::max(bottom, rows.empty() ? -1 : rows.back());
    }
    auto rim = [](int past) { return past >= 8 && past <= 36; };
    const bool covers =
        rim(line_x - left) && rim(right - line_right) && rim(line_top - top) && rim(bottom - line_bottom);
    fault(!covers, "box from " + std::to_string(left) + "," + std::to_string(top) + " to " + std::to_string(right) +
                       "," + std::to_string(bottom) + ", the line's from " + std::to_string(line_x) + "," +
                       std::to_string(line_top) + " to " + std::to_string(line_right) + "," +
                       std::to_string(line_bottom));
  }
  if (s.box_behind_text) {
    // The box and its fading rim stay inside the window's frame: left of the frame the
    // floor is as it is right of it, and below the frame as far right as the line goes.
    const int left = kBattleMessageFrameBox.x - 11, right = kBattleMessageFrameBox.x + kBattleMessageFrameBox.w + 11;
    const std::vector<int> beside = darkened_rows(f, left, right);
    fault(!beside.empty(), "box darkens " + std::to_string(beside.size()) + " rows left of its frame");
    const int below = kBattleMessageFrameBox.y + kBattleMessageFrameBox.h + 10;
    size_t under = 0;
    for (int x = 0; line_x >= 0 && x < kBattleMessageFrameBox.x + kBattleMessageFrameBox.w / 2; ++x)
      for (const int y : darkened_rows(f, x, right)) under += y >= below ? 1 : 0;
    fault(under != 0, "box darkens " + std::to_string(under) + " pixels below its frame");
  }
  return faults;
}

std::string lines_of(const std::vector<std::string>& faults) {
  std::string s;
  for (const std::string& f : faults) s += f + "\n";
  return s;
}

// The dump list of a run.
std::string dump_list() {
  std::string s;
  for (uint32_t i = 1; i <= kDumpedFrames; ++i) s += (i == 1 ? "" : ",") + std::to_string(i * kDumpEvery);
  return s;
}

// The frames a run has dumped so far, read off its log as it grows, and those no step wants
// taken away again once the log has gone well past them (all of them would fill gigabytes):
// by then the log tells every step that comes before them, and a battle line is kept for
// each of the battle window's lines (its last one before the result is told later).
class Dumps {
 public:
  explicit Dumps(std::string root) : root_(std::move(root)) {}
  void read(const std::string& log) {
    static const std::string kLine = "[frame_dump] -> frames/frame_";
    for (size_t at = log.find(kLine, read_); at != std::string::npos; at = log.find(kLine, at + 1)) {
      if (log.find('\n', at) == std::string::npos) break;
      const uint32_t f = uint32_t(strtoul(log.c_str() + at + kLine.size(), nullptr, 10));
      written_.push_back(f);
      last_ = std::max(last_, f);
      read_ = at + 1;
    }
    if (pending() < kBatch) return;
    std::vector<uint32_t> wanted;
    for (const Step& s : steps()) {
      const std::vector<uint32_t> f = s.frames(log);
      wanted.insert(wanted.end(), f.begin(), f.end());
    }
    for (const uint32_t r : ready_frames(log, kBattleMessageWindow)) {
      const std::vector<uint32_t> f = from(r, 12);
      wanted.insert(wanted.end(), f.begin(), f.end());
    }
    // The frames from the start to the title's prompt stay, for the dark stretches of the
    // boot and the logos; until the prompt has come all of them do.
    const uint32_t title = ready_frame(log, kDecideMenu);
    while (kept_ < written_.size() && written_[kept_] + kLag < last_) {
      if (title == 0) break;
      const uint32_t f = written_[kept_++];
      if (f <= title + kDumpEvery || std::find(wanted.begin(), wanted.end(), f) != wanted.end()) continue;
      char name[40];
      snprintf(name, sizeof name, "/frames/frame_%06u.png", f);
      std::error_code ec;
      std::filesystem::remove(root_ + name, ec);
    }
  }
  // Whether every frame of a list has been dumped.
  bool has(const std::vector<uint32_t>& frames) const {
    return !frames.empty() && std::all_of(frames.begin(), frames.end(), [&](uint32_t f) { return f <= last_; });
  }

 private:
  static constexpr uint32_t kLag = 120;
  static constexpr size_t kBatch = 100;
  size_t pending() const {
    size_t n = 0;
    for (size_t i = kept_; i < written_.size() && written_[i] + kLag < last_; ++i) ++n;
    return n;
  }
  std::string root_;
  size_t read_ = 0, kept_ = 0;
  uint32_t last_ = 0;
  std::vector<uint32_t> written_;
};

// The faults of the frame that shows a step best among its frames (the later one of two
// alike: a line is revealed letter by letter); a step read on several frames tells the
// faults of each. `best` is 0 when the step never came.
std::vector<std::string> read_step(const Step& s, const std::vector<uint32_t>& frames, const std::string& folder,
                                   uint32_t* best) {
  *best = 0;
  std::vector<std::string> fewest = {"came never"};
  std::string each;
  bool best_dumped = false;
  for (const uint32_t f : frames) {
    const Frame frame = frame_of(folder, f);
    std::vector<std::string> faults = step_faults(s, frame);
    if (frames.size() > 1) each += "frame " + std::to_string(f) + ":\n" + lines_of(faults);
    // A frame the run ended before dumping tells nothing of the step: its one fault must not
    // make it the best over a frame that was drawn.
    if (best_dumped && !frame.decoded) continue;
    if (*best == 0 || (frame.decoded && !best_dumped) || faults.size() <= fewest.size()) {
      *best = f, fewest = std::move(faults);
      best_dumped = frame.decoded;
    }
  }
  if (!fewest.empty() && !each.empty()) fewest.push_back("(each frame: " + each + ")");
  return fewest;
}

// One play of a program and disc with every third frame dumped, ended once `enough`
// answers true for the log so far (the frames it names dumped by then), and each step's
// frames and faults on the frame that shows it best. The steps `enough` leaves out of the
// play are told as never come.
struct Read {
  std::vector<std::vector<uint32_t>> frames;  // by step
  std::vector<uint32_t> best;  // the frame each step was read on, 0 when it never came
  std::vector<std::vector<std::string>> faults;
  std::string folder;
  vask_test::GameRun run;
};

Read read_steps(const std::string& root, const std::string& display, const std::string& program,
                const std::string& disc,
                const std::function<bool(const std::string& log, const Dumps& dumps)>& enough) {
  Read r;
  r.folder = root + "/play";
  Dumps dumps(r.folder);
  r.run = play_until(
      r.folder, display, dump_list(),
      [&](const std::string& log) {
        dumps.read(log);
        return enough(log, dumps);
      },
      "", {}, program, disc);
  EXPECT_EQ(crash_lines(r.run.log), "") << r.run.log;
  for (const Step& s : steps()) {
    r.frames.push_back(s.frames(r.run.log));
    uint32_t best = 0;
    r.faults.push_back(read_step(s, r.frames.back(), r.folder, &best));
    r.best.push_back(best);
  }
  return r;
}

// A copy of a frame with every pixel of a colour (each channel within `near`) made black:
// the frame as it would be drawn without what draws that colour.
Frame without_colour(const Frame& f, const Rgb& c, int near) {
  Frame out = f;
  for (size_t i = 0; out.decoded && i + 3 < out.image.rgba.size(); i += 4) {
    uint8_t* p = &out.image.rgba[i];
    if (std::abs(p[0] - c.r) <= near && std::abs(p[1] - c.g) <= near && std::abs(p[2] - c.b) <= near)
      p[0] = p[1] = p[2] = 0;
  }
  return out;
}

// Texts a frame must not pass for `text`: a digit changed (or, without one, its last
// letter), its closing mark dropped or changed (or, without one, its last letter cut off),
// and a word added after it.
std::vector<std::string> mutated(const std::string& text) {
  std::vector<std::string> out;
  std::string changed = text;
  const size_t digit = changed.find_first_of("0123456789");
  const size_t letter = changed.find_last_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  if (digit != std::string::npos) {
    changed[digit] = char('0' + (changed[digit] - '0' + 1) % 10);
  } else if (letter != std::string::npos) {
    changed[letter] = changed[letter] == 'O'          ? 'D'
                      : changed[letter] == 'o'        ? 'e'
                      : std::isupper(changed[letter]) ? 'O'
                                                      : 'o';
  }
  out.push_back(changed);
  const char last = text.empty() ? 0 : text.back();
  out.push_back(text.substr(0, text.size() - 1));
  if (last == '!' || last == '?' || last == '.')
    out.push_back(text.substr(0, text.size() - 1) + (last == '.' ? '!' : '.'));
  out.push_back(text + " NOW");
  return out;
}

// Lines a reader that looked at too few pixels took for the lines drawn: the experience
// line with another number or its mark changed or dropped, the save's with a letter closed
// up, the card's question with a vowel changed.
const std::vector<std::pair<const char*, std::vector<std::string>>> kLooseReadings = {
    {"result",
     {"LEAFLET gained 46 EXP. Points!", "LEAFLET gained 48 EXP. Points!", "LEAFLET gained 43 EXP. Points!",
      "LEAFLET gained 40 EXP. Points!", "LEAFLET gained 35 EXP. Points!", "LEAFLET gained 45 EXP. Point!",
      "LEAFLET gained 45 EXP. Points."}},
    {"save", {"THE GAME WAS SAVEO."}},
    {"card_question", {"There is no save file on this memory card. Make ane?"}},
};

// A copy of a frame with the battle's message window, all but its letters' white, moved by
// (dx, dy): its box stands elsewhere behind the line, which stays where it was. (Letters the
// move brings in from elsewhere take the colour left of them.)
Frame box_moved(const Frame& f, int dx, int dy) {
  Frame out = f;
  const TextBox w{int16_t(kBattleMessageFrameBox.x - 10), int16_t(kBattleMessageFrameBox.y - 10),
                  int16_t(kBattleMessageFrameBox.w + 20), int16_t(kBattleMessageFrameBox.h + 20)};
  auto at = [](Frame& g, int x, int y) { return &g.image.rgba[(size_t(y) * g.image.width + size_t(x)) * 4]; };
  auto white = [](const uint8_t* p) { return p[0] == 255 && p[1] == 255 && p[2] == 255; };
  Frame source = f;
  for (int y = std::max(0, int(w.y)); f.decoded && y < w.y + w.h && y < int(f.image.height); ++y)
    for (int x = std::max(0, int(w.x)); x < w.x + w.w && x < int(f.image.width); ++x) {
      if (white(at(source, x, y))) continue;
      int sx = x - dx;
      const int sy = y - dy;
      if (sx < w.x || sy < w.y || sx >= std::min<int>(w.x + w.w, f.image.width) ||
          sy >= std::min<int>(w.y + w.h, f.image.height))
        continue;
      for (int k = 0; k < 64 && sx > w.x && white(at(source, sx, sy)); ++k) --sx;
      std::copy(at(source, sx, sy), at(source, sx, sy) + 4, at(out, x, y));
    }
  return out;
}

// Whether a frame shows anything: a pixel past the dimmest greys (a fade's last steps still
// count as black).
bool lit(const Frame& f) {
  for (size_t i = 0; f.decoded && i + 3 < f.image.rgba.size(); i += 4)
    if (std::max({f.image.rgba[i], f.image.rgba[i + 1], f.image.rgba[i + 2]}) > 16) return true;
  return false;
}

// The most frames in a row, from the first up to `last`, that may all be black: those
// between two lit dumped frames (the first frame counts as lit), each frame wanted dumped.
uint32_t longest_black(const std::string& folder, uint32_t last, std::string* undumped) {
  uint32_t longest = 0, lit_before = 0;
  for (uint32_t f = kDumpEvery; f <= last; f += kDumpEvery) {
    const Frame frame = frame_of(folder, f);
    if (!frame.decoded) *undumped += " " + std::to_string(f);
    if (!lit(frame)) continue;
    longest = std::max(longest, f - lit_before - 1);
    lit_before = f;
  }
  return std::max(longest, last - lit_before);
}

bool any_about(const std::vector<std::string>& faults, const char* about) {
  for (const std::string& line : faults)
    if (line.rfind(about, 0) == 0) return true;
  return false;
}

// A whole play of the small disc: every step shows its words, its cursor, its pictures and
// its window, and its check fails on its frame without its letters' white, the menus'
// cursor or the grid's cursor box; and nothing in the play's log says that a message, a
// model or a card's file was wanting.
TEST(SmallGamePlayScreens, EveryStepOfAPlayShowsItsWordsItsCursorAndItsWindow) {
  const vask_test::Deadline deadline("SmallGamePlayScreens.EveryStepOfAPlayShowsItsWordsItsCursorAndItsWindow");
  const vask_test::x11::OwnServer server;
  if (server.display().empty()) GTEST_SKIP() << server.why();
  const vask_test::TempFolder root("vask_small_game_play_screens");
  ASSERT_FALSE(root.path().empty());
  // The play ends once the save's line has been dumped (the log is looked through for the
  // line once, as it grows).
  size_t looked = 0;
  bool saved = false;
  const Read r = read_steps(root.path(), server.display(), VASK_VASKBREK_SMALL_PATH, VASK_SMALL_GAME_DISC,
                            [&](const std::string& log, const Dumps& dumps) {
                              const size_t end = log.rfind('\n');
                              if (!saved && end != std::string::npos && end + 1 > looked) {
                                saved = !message_frames(log.substr(looked, end + 1 - looked), kMsgSaved).empty();
                                looked = end + 1;
                              }
                              if (!saved) return false;
                              // A save's frame past the dump list ends the play too: the step never came.
                              const std::vector<uint32_t> frames = steps().back().frames(log);
                              return frames.empty() || dumps.has(frames);
                            });
  ASSERT_EQ(r.faults.size(), steps().size());
  for (size_t i = 0; i < steps().size(); ++i) {
    const Step& s = steps()[i];
    SCOPED_TRACE(s.name);
    ASSERT_NE(r.best[i], 0u) << "the step never came\n" << r.run.log;
    const Frame f = frame_of(r.folder, r.best[i]);
    EXPECT_TRUE(r.faults[i].empty()) << "frame " << r.best[i] << ":\n" << lines_of(r.faults[i]);
    if (!r.faults[i].empty())
      ADD_FAILURE() << "frame " << r.best[i] << " kept in " << keep_for_failure(s.name, f, r.run.log);
    keep_picture(s.name, f);
    // The check sees what the step draws: the same frame without it fails.
    if (!s.words.empty() || !s.letters.empty())
      EXPECT_TRUE(any_about(step_faults(s, without_colour(f, Rgb{255, 255, 255}, 0)), "words"))
          << "without its letters";
    if (!s.cursors.empty())
      EXPECT_TRUE(any_about(step_faults(s, without_colour(f, kCursorColour, 12)), "cursor")) << "without its cursor";
    if (s.grid_cursor.w != 0 && s.grid_shown)
      EXPECT_TRUE(any_about(step_faults(s, without_colour(f, kGridCursorColour, 24)), "grid"))
          << "without its grid cursor";
    // Its words are read letter for letter: a changed digit or letter, a dropped or changed
    // mark and an added word each fail on the step's own frame.
    if (!s.words.empty() && r.faults[i].empty())
      for (const std::string& other : mutated(s.words.front().text))
        EXPECT_FALSE(screenwords::find(f.image, s.words.front().area, other).shown)
            << "\"" << other << "\" passes for \"" << s.words.front().text << "\"";
    // And so do the words a looser reading once let pass for these lines.
    for (const auto& [step, others] : kLooseReadings)
      for (const std::string& other : others)
        if (s.name == std::string(step) && !s.words.empty() && r.faults[i].empty())
          EXPECT_FALSE(screenwords::find(f.image, s.words.front().area, other).shown)
              << "\"" << other << "\" passes for \"" << s.words.front().text << "\"";
    // The box behind a line covers it: moved 20 pixels either way it does not.
    if (s.box_behind_text && r.faults[i].empty())
      for (const auto& [dx, dy] : {std::pair{-20, 0}, std::pair{20, 0}, std::pair{0, -20}, std::pair{0, 20}})
        EXPECT_TRUE(any_about(step_faults(s, box_moved(f, dx, dy)), "box")) << "the box moved by " << dx << "," << dy;
  }
  // From the start to the title's prompt the screen is never black for more than a second
  // (the replay clock's 60 frames): the boot's plate, the logos' rooms and the title follow
  // each other without a long wait in the dark.
  const uint32_t title = ready_frame(r.run.log, kDecideMenu);
  ASSERT_NE(title, 0u) << r.run.log;
  std::string undumped;
  EXPECT_LE(longest_black(r.folder, title, &undumped), 60u) << "frames 1-" << title;
  EXPECT_EQ(undumped, "");
  // What a player's disc brings, this one does: no message, model or file a step wants
  // is missing, and an empty card is told once, not as an error.
  for (const char* never : {"[msg] message", "does not open", "couldn't load model", "[ERROR: doredo::card",
                            "no resource for id", "-> FAILED", "[font] no glyph", "capture slots busy"})
    EXPECT_FALSE(vask_test::has(r.run.log, never)) << never << "\n" << r.run.log;
  // The title's load of the empty card ends with the file made (result 2), as often as a
  // line the program writes once (a run's output holds the program's own lines as its
  // terminal got them and as its log file has them).
  auto count = [&](const std::string& line) {
    size_t n = 0;
    for (size_t at = r.run.log.find(line); at != std::string::npos; at = r.run.log.find(line, at + 1)) ++n;
    return n;
  };
  EXPECT_GT(count("[names] card task 1 ended: 2\n"), 0u) << r.run.log;
  EXPECT_EQ(count("[names] card task 1 ended: 2\n"), count("[topmenu] setup: restored=0\n")) << r.run.log;
  // The field fades in once as the battle ends, and the save starts after it.
  const size_t battle_end = r.run.log.find("[battle] result 2");
  const size_t back = r.run.log.find("[pad_script] player appeared in room 0x1 at", battle_end);
  const size_t save = r.run.log.find("[card] mount on slot A", back);
  ASSERT_NE(save, std::string::npos) << r.run.log;
  const std::string between = r.run.log.substr(back, save - back);
  size_t fades = 0;
  for (size_t at = between.find("[fade] set type 0x2 "); at != std::string::npos;
       at = between.find("[fade] set type 0x2 ", at + 1))
    ++fades;
  EXPECT_EQ(fades, 1u) << between;
}

// The discs with a part taken out, each played up to the title, its first step: the
// title's check fails there, and about what that part draws (the letters without the
// fonts' letters or without the steps' lines, PRESS A among them; the logo without the
// window sprites). The steps after it are shown failing without their letters and cursors
// on the whole play's own frames.
TEST(SmallGamePlayScreens, WithoutTheFontsLettersTheWindowSpritesOrTheStepsLinesTheTitlesCheckFails) {
  const vask_test::Deadline deadline(
      "SmallGamePlayScreens.WithoutTheFontsLettersTheWindowSpritesOrTheStepsLinesTheTitlesCheckFails");
  const vask_test::x11::OwnServer server;
  if (server.display().empty()) GTEST_SKIP() << server.why();
  struct Mutant {
    const char* part;
    const char* program;
    const char* disc;
    std::vector<const char*> about;  // a fault beginning with one of these
  };
  const Mutant mutants[] = {
      {"font", VASK_SMALL_WITHOUT_FONT_PATH, VASK_SMALL_WITHOUT_FONT_DISC, {"words"}},
      {"window_sprites", VASK_SMALL_WITHOUT_WINDOW_SPRITES_PATH, VASK_SMALL_WITHOUT_WINDOW_SPRITES_DISC, {"logo"}},
      {"lines", VASK_SMALL_WITHOUT_LINES_PATH, VASK_SMALL_WITHOUT_LINES_DISC, {"words"}},
  };
  size_t at = 0;
  while (at < steps().size() && std::string(steps()[at].name) != "title") ++at;
  ASSERT_LT(at, steps().size());
  const Step& title = steps()[at];
  for (const Mutant& m : mutants) {
    SCOPED_TRACE(m.part);
    const vask_test::TempFolder root(std::string("vask_small_game_without_") + m.part);
    ASSERT_FALSE(root.path().empty());
    const Read r = read_steps(root.path(), server.display(), m.program, m.disc,
                              [&](const std::string& log, const Dumps& dumps) { return dumps.has(title.frames(log)); });
    ASSERT_NE(r.best[at], 0u) << "the title never came\n" << r.run.log;
    bool found = false;
    for (const char* about : m.about) found = found || any_about(r.faults[at], about);
    EXPECT_TRUE(found) << "no fault about the " << m.part << " among:\n" << lines_of(r.faults[at]);
    if (!found)
      ADD_FAILURE() << "frame " << r.best[at] << " kept in "
                    << keep_for_failure(title.name, frame_of(r.folder, r.best[at]), r.run.log);
  }
}

}  // namespace screens
}  // namespace
