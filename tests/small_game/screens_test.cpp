// The small game's screens beside the player's run: the Options screen and its Language row,
// the word pictures of a language disc on the title, the battle's creatures and panels, the
// save's lines in the question window, and the battle models' motions, each read from the
// frames the game draws. Each run is played twice under the replay clock, which draws the
// same frames every run: the first tells at which frames the steps are up, the second dumps
// those; a step whose frame shows the wrong thing fails with that frame and the log kept in
// a folder of their own.
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "small_game/screen_runs.h"
#include "small_game/screen_words.h"
#include "support/deadline.h"
#include "support/language_disc_writer.h"
#include "support/temp_folder.h"
#include "support/x11_screen.h"

namespace {
namespace screens {

// Whether a frame shows a text with its first letter's leftmost ink in an area, letter for letter.
bool shows(const Frame& f, const TextBox& area, const std::string& text, std::string* why = nullptr) {
  const screenwords::Found found = screenwords::find(f.image, area, text);
  if (!found.shown && why != nullptr) *why += screenwords::describe(found, text) + "\n";
  return found.shown;
}
// The area of a text an item prints at (x, y): its first letter's ink starts a little right of and below.
TextBox printed_at(const TextBox& item, int w = 24) {
  return TextBox{int16_t(item.x - 2), int16_t(item.y - 2), int16_t(w), 20};
}

// The pixels of the Options rows' plate colour (a dark blue, lit or scaled) in a box.
size_t plate_pixels(const Frame& f, const TextBox& box) {
  size_t n = 0;
  for (int y = std::max(0, int(box.y)); f.decoded && y < box.y + box.h && y < int(f.image.height); ++y)
    for (int x = std::max(0, int(box.x)); x < box.x + box.w && x < int(f.image.width); ++x) {
      const uint8_t* p = &f.image.rgba[(size_t(y) * f.image.width + size_t(x)) * 4];
      n += p[2] > p[0] + 40 && p[2] > p[1] + 20 && p[2] < 200 ? 1 : 0;
    }
  return n;
}

// The Options screen from the top menu, with a European disc of the game kept for other
// regions: its rows SOUND, VIBRATION and DONE, each on its plate, the sound's value STEREO
// beside its row and the vibration's icon beside its own; under them the Language row shows
// its label and English, and no window's frame stands unplaced in the corner. While SOUND
// is the chosen row its plate pulses past its box, once a second, and no other row's does;
// the vibration's icon wobbles (the vibration is on).
// Down past DONE and right, the Language row shows German (marked), and leaving the screen
// saves the choice in the settings. Played twice under the replay clock as above: the first
// run tells when the screen is up, the second dumps the frames while SOUND is chosen and
// after the change.
TEST(SmallGameScreens, TheOptionsScreenShowsItsRowsValuesAndChosenRowAndItsLanguageRowChangesTheLanguage) {
  const vask_test::Deadline deadline(
      "SmallGameScreens.TheOptionsScreenShowsItsRowsValuesAndChosenRowAndItsLanguageRowChangesTheLanguage");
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
  // screen: a while on SOUND, then down to VIBRATION, to DONE and past it to the Language
  // row, then right; then B.
  constexpr uint32_t kOnSound = 40;
  std::string pad = "@0x20013+4:A\n+4:-\n@0x20011+4:A\n+4:-\n@0x200AA+4:-\n";
  for (const char* b : {"DOWN", "DOWN", "DOWN", "DOWN", "A"}) pad += std::string("+4:") + b + "\n+4:-\n";
  pad += "@0x2007B+" + std::to_string(kOnSound) + ":-\n";
  for (const char* b : {"DOWN", "DOWN", "DOWN", "RIGHT"}) pad += std::string("+4:") + b + "\n+4:-\n";
  pad += "+40:-\n+4:B\n+4:-\n";
  const std::string saved = "[lang] options: the game's texts are now de";
  const vask_test::GameRun learn = screens::learn(roots[0], server.display(), saved, pad);
  const uint32_t ready = ready_frame(learn.log, kOptionsKeysMenu);
  ASSERT_GT(ready, 0u) << learn.log;
  std::vector<uint32_t> on_sound;
  for (uint32_t k = 2; k < kOnSound; k += 4) on_sound.push_back(ready + k);
  const uint32_t after = ready + kOnSound + 32 + 20;
  std::vector<uint32_t> frames = on_sound;
  frames.push_back(after);
  const vask_test::GameRun run = play(roots[1], server.display(), dumps_of(frames), saved, pad);
  expect_in_order(run.log, {"[lang] the game's texts: en (1 language disc kept)",
                            "[lang] options: the Language row shows en", "[lang] options: Language de", saved});
  EXPECT_EQ(ready_frame(run.log, kOptionsKeysMenu), ready) << "the replay clock's frames differ between runs";
  EXPECT_EQ(crash_lines(run.log), "") << run.log;

  // The rows, the values and the Language row, letter for letter.
  const Frame options = frame_of(roots[1], on_sound[1]);
  ASSERT_TRUE(options.decoded) << on_sound[1];
  std::string why;
  bool ok = true;
  for (int i = 0; i < 3; ++i) ok = shows(options, printed_at(kOptionRowBoxes[i]), kOptionRowTexts[i], &why) && ok;
  ok = shows(options, printed_at(kSoundValueBox), kStereoText, &why) && ok;
  ok = !shows(options, printed_at(kSoundValueBox), kMonoText) && ok;
  ok = shows(options, printed_at(kLanguageLabelBox), "Language", &why) && ok;
  ok = shows(options, printed_at(kLanguageValueBox), "English", &why) && ok;
  // The top menu's backdrop stays up under the screen, with nothing of its own to show.
  const int corner = frame_stripes(options, kCorner);
  if (corner >= 10) why += "a window's frame in the corner, at " + std::to_string(corner) + "\n";
  ok = corner < 10 && ok;
  EXPECT_TRUE(ok) << why;
  keep_picture("options", options);
  // The vibration's icon beside its row: its pad's grey over most of its box, turning a
  // little from frame to frame.
  const TextBox icon{int16_t(kVibrationIconBox.x - 4), int16_t(kVibrationIconBox.y - 4),
                     int16_t(kVibrationIconBox.w + 8), int16_t(kVibrationIconBox.h + 8)};
  const Rgb pad_grey = vibration_icon_texel(kVibrationIconBox.w / 2, 3);
  const size_t area = size_t(kVibrationIconBox.w) * kVibrationIconBox.h;
  std::vector<size_t> greys;
  // The plates past their boxes: each row's box widened by a tenth of its width either side.
  size_t sound_beyond = 0, others_beyond = 0;
  for (const uint32_t at : on_sound) {
    const Frame f = frame_of(roots[1], at);
    ASSERT_TRUE(f.decoded) << at;
    greys.push_back(pixels_in(f, icon, pad_grey, 8));
    for (int i = 0; i < 3; ++i) {
      const TextBox& b = kOptionRowBoxes[i];
      const TextBox left{int16_t(b.x - b.w / 10), b.y, int16_t(b.w / 10), b.h};
      const TextBox right{int16_t(b.x + b.w), b.y, int16_t(b.w / 10), b.h};
      const size_t beyond = plate_pixels(f, left) + plate_pixels(f, right);
      (i == 0 ? sound_beyond : others_beyond) += beyond;
    }
  }
  EXPECT_GT(sound_beyond, 0u) << "the chosen row's plate never pulsed past its box";
  EXPECT_EQ(others_beyond, 0u) << "another row's plate pulsed";
  EXPECT_GE(*std::max_element(greys.begin(), greys.end()) * 10, area * 3) << "the vibration's icon";
  EXPECT_NE(*std::max_element(greys.begin(), greys.end()), *std::min_element(greys.begin(), greys.end()))
      << "the vibration's icon stands still";
  if (!ok || sound_beyond == 0 || others_beyond != 0)
    ADD_FAILURE() << "frame " << on_sound[1] << " kept in " << keep_for_failure("options", options, run.log);

  const Frame german = frame_of(roots[1], after);
  ASSERT_TRUE(german.decoded) << after;
  why.clear();
  ok = shows(german, printed_at(kLanguageLabelBox), "Language", &why);
  ok = shows(german, printed_at(kLanguageValueBox), "< Deutsch >", &why) && ok;
  EXPECT_TRUE(ok) << why;
  if (!ok) ADD_FAILURE() << "frame " << after << " kept in " << keep_for_failure("options_german", german, run.log);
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
  const vask_test::Deadline deadline(
      "SmallGameScreens.WithGermanChosenTheTitleShowsTheGermanDiscsLogoWhereEnglishShowsTheGamesOwn");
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
  const vask_test::GameRun learn = screens::learn(root.path() + runs[0], server.display(), ready_line);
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
  expect_in_order(de.log,
                  {"[lang] the game's texts: de (1 language disc kept)", "[lang] language disc ", swapped, ready_line});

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
    std::string why;
    const bool text = shows(f, kTitleLogoPictureBox, kTitleLogoText, &why);
    EXPECT_TRUE(text) << why;
    if (own < area - text_area || other >= area / 100 || !text)
      ADD_FAILURE() << "frame " << shown << " kept in " << keep_for_failure(s.name, f, s.run->log);
    if (s.run == &de) keep_picture(s.name, f);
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
  for (int y = 0; f.decoded && y < kBattleMessageFrameBox.y && y < int(f.image.height); ++y)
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

// The battle's creatures and their panels, each shown as the battle's camera frames it: at
// the wild creature's appearance its fire model stands on the screen above the message
// window and its panel shows its name over a full HP bar; at the hero's first command menu
// the battle's own shot takes in both creatures, the wild one in the left half and the
// hero's leaf creature in the right, and both panels show their names over full bars.
// At the next turn's command menu both have been hit once, and each bar is shorter than it
// was, but not empty. At the battle's result (the experience line after the faint's) the
// wild creature is gone from the screen, its bar is empty, and the hero's, up for the
// experience, still shows.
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
  const vask_test::GameRun learn = screens::learn(first, server.display(), result);
  const std::vector<uint32_t> menus = ready_frames(learn.log, kBattleTopMenu);
  ASSERT_GE(menus.size(), 2u) << learn.log;
  // The wild creature stands framed by the battle's camera while its line stands, with its
  // panel once that is up, until the player reads the line through and the hero's creature
  // is sent out (the send-out's shot and the next line follow).
  const uint32_t wild_line = line_frame(learn.log, kWildAppearedText), sent_out = line_frame(learn.log, "Go! LEAFLET!");
  uint32_t panel_up = 0;
  for (const uint32_t f : ready_frames(learn.log, kWildPanel))
    if (panel_up == 0 && f > wild_line) panel_up = f;
  const uint32_t appeared = panel_up + 2;
  const uint32_t before = menus[0] + 2, after = menus[1] + 2;
  const uint32_t end = line_frame(learn.log, kGainedExpText) + 2;
  const uint32_t fainted = line_frame(learn.log, kFaintedText);
  ASSERT_GT(fainted, after) << learn.log;
  ASSERT_GT(end, fainted) << learn.log;
  ASSERT_GT(wild_line, 0u) << learn.log;
  ASSERT_GT(panel_up, wild_line) << learn.log;
  ASSERT_LT(appeared, sent_out) << learn.log;
  ASSERT_GT(end, after) << learn.log;
  char line[64];
  snprintf(line, sizeof line, "[frame_dump] -> frames/frame_%06u.png", end);
  // Every frame from the faint's line to the experience line, for the fall.
  const std::string dumps = std::to_string(appeared) + "," + std::to_string(before) + "," + std::to_string(after) +
                            "," + std::to_string(fainted) + "-" + std::to_string(end);
  const vask_test::GameRun run = play(second, server.display(), dumps, line);
  ASSERT_NE(run.log.find(line), std::string::npos) << run.log;
  EXPECT_EQ(crash_lines(run.log), "") << run.log;
  EXPECT_EQ(ready_frames(run.log, kBattleTopMenu).at(1) + 2, after) << "the replay clock's frames differ between runs";

  // A panel's name in its box, letter for letter, and its bar, full or not.
  auto name_shown = [&](const Frame& f, const char* name, const TextBox& box) {
    std::string why;
    const bool ok = shows(f, printed_at(box), name, &why);
    EXPECT_TRUE(ok) << why;
    return ok;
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
    keep_picture("wild_creature", wild);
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
    if (!ok)
      ADD_FAILURE() << "frame " << before << " kept in " << keep_for_failure("creatures_and_panels", shown, run.log);
    keep_picture("creatures_and_panels", shown);
  }
  {
    SCOPED_TRACE("a hit");
    bool ok = bar_shorter(hit, kHeroBar);
    ok = bar_shorter(hit, kWildBar) && ok;
    if (!ok) ADD_FAILURE() << "frame " << after << " kept in " << keep_for_failure("hit", hit, run.log);
    keep_picture("hit", hit);
  }
  {
    SCOPED_TRACE("the result");
    int colour = 0;
    const int wild_width = bar_width(ended, kWildBar, &colour);
    EXPECT_EQ(wild_width, 0) << "the fainted creature's bar";
    // The faint's announcement opens the fainted creature's panel, and the experience line
    // the panel of the creature that gains it. The fainted creature has fallen through the
    // floor and stays out of sight.
    const ModelPixels m = model_pixels(ended);
    EXPECT_EQ(m.fire[0] + m.fire[1], 0u) << "the fainted creature's model";
    bool ok = wild_width == 0 && m.fire[0] + m.fire[1] == 0;
    ok = bar_shorter(ended, kHeroBar) && ok;
    if (!ok) ADD_FAILURE() << "frame " << end << " kept in " << keep_for_failure("result", ended, run.log);
  }
  {
    // The fall: once its line is up, the fainted creature is framed standing and sinks
    // through the floor frame by frame, its top coming down while its foot stays on the
    // floor's line, until none of it shows, well before the experience line; no cut takes it
    // away at once.
    SCOPED_TRACE("the faint");
    struct Seen {
      uint32_t frame;
      size_t pixels;
      int top, bottom;
    };
    std::vector<Seen> seen;
    for (uint32_t f = fainted; f <= end; ++f) {
      const Frame frame = frame_of(second, f);
      ASSERT_TRUE(frame.decoded) << "frame " << f;
      Seen v{f, 0, -1, -1};
      for (int y = 0; y < kBattleMessageFrameBox.y && y < int(frame.image.height); ++y)
        for (int x = 0; x < int(frame.image.width); ++x) {
          const bool bar =
              (x >= kHeroBar.x && x < kHeroBar.x + kHeroBar.w && y >= kHeroBar.y && y < kHeroBar.y + kHeroBar.h) ||
              (x >= kWildBar.x && x < kWildBar.x + kWildBar.w && y >= kWildBar.y && y < kWildBar.y + kWildBar.h);
          const uint8_t* p = &frame.image.rgba[(size_t(y) * frame.image.width + size_t(x)) * 4];
          // The fire creature's oranges, as the model's pixels count them.
          if (bar || !(p[0] > p[1] + 40 && p[1] > p[2] + 20)) continue;
          ++v.pixels;
          v.top = v.top < 0 ? y : v.top;
          v.bottom = y;
        }
      seen.push_back(v);
    }
    std::string told;
    for (const Seen& v : seen)
      told += std::to_string(v.frame) + ":" + std::to_string(v.pixels) + "/" + std::to_string(v.top) + " ";
    const auto standing =
        std::max_element(seen.begin(), seen.end(), [](const Seen& a, const Seen& b) { return a.pixels < b.pixels; });
    ASSERT_GT(standing->pixels, 2000u) << told;
    const auto gone = std::find_if(standing, seen.end(), [](const Seen& v) { return v.pixels == 0; });
    ASSERT_NE(gone, seen.end()) << told;
    EXPECT_GE(gone - standing, 8) << "the creature went at once\n" << told;
    for (auto v = standing + 1; v != gone; ++v) {
      EXPECT_LE(v->pixels, (v - 1)->pixels) << v->frame << "\n" << told;
      EXPECT_GE(v->top, (v - 1)->top) << v->frame << "\n" << told;
      EXPECT_NEAR(v->bottom, standing->bottom, 2) << v->frame << "\n" << told;
    }
    EXPECT_GT(seen.back().frame - gone->frame, 10u) << told;
    for (auto v = gone; v != seen.end(); ++v) EXPECT_EQ(v->pixels, 0u) << v->frame << "\n" << told;
  }
}

// The pixels of the letters' white in a box.
size_t white_pixels(const Frame& f, const TextBox& box) { return pixels_in(f, box, Rgb{255, 255, 255}, 0); }

// The save to the card, back in the field room after the battle, once the field has faded
// in (the battle's end fades it in once, and the room's script starts the save after it).
// The question window shows the card's notice that the save is being written before the
// task reads the card's slots; with the card written at once, the task then shows its line
// of the save written in the same window, which stands its own wait and is read through
// before the task ends and closes the window. So each line shows in the letters' white in
// the window's frame at full strength, the notice first, the save's line until its wait has
// run out; after that neither shows.
TEST(SmallGameScreens, TheSavesLinesStandInTheQuestionWindowOnceTheFieldHasFadedIn) {
  const vask_test::Deadline deadline("SmallGameScreens.TheSavesLinesStandInTheQuestionWindowOnceTheFieldHasFadedIn");
  const vask_test::x11::OwnServer server;
  if (server.display().empty()) GTEST_SKIP() << server.why();
  const vask_test::TempFolder root("vask_small_game_save_screens");
  ASSERT_FALSE(root.path().empty());
  const std::string first = root.path() + "/first", second = root.path() + "/second";
  const std::vector<std::pair<std::string, std::string>> card_log = {{"VASK_CARD_LOG", "1"}};
  const vask_test::GameRun learn =
      screens::learn(first, server.display(), std::string("[text] ") + kSavedText, "", card_log);
  const uint32_t saving_at = text_frame(learn.log, kSavingText), saved_at = text_frame(learn.log, kSavedText);
  ASSERT_GT(saving_at, 0u) << learn.log;
  ASSERT_GT(saved_at, saving_at) << learn.log;
  // The field's fade-in as the battle ends, the last before the save.
  char faded_line[64];
  snprintf(faded_line, sizeof faded_line, "[pad_script] fade-in finished in room 0x%X at frame ", kFieldRoom);
  uint32_t faded = 0;
  for (size_t at = learn.log.find(faded_line); at != std::string::npos; at = learn.log.find(faded_line, at + 1)) {
    const uint32_t f = uint32_t(strtoul(learn.log.c_str() + at + strlen(faded_line), nullptr, 10));
    if (f <= saving_at) faded = f;
  }
  ASSERT_GT(faded, 0u) << learn.log;
  // The notice stands from its window's first frames to the save's line (with the card
  // written at once, a few frames): each of them is dumped, and one must show it.
  std::vector<uint32_t> notice_frames;
  for (uint32_t f = saving_at + 1; f < saved_at; ++f) notice_frames.push_back(f);
  ASSERT_FALSE(notice_frames.empty()) << learn.log;
  const uint32_t saved = saved_at + 2, last = saved_at + kSavedLineFrames - 4, gone = saved_at + kSavedLineFrames + 12;
  std::vector<uint32_t> dumped = notice_frames;
  for (const uint32_t f : {saved, last, gone}) dumped.push_back(f);
  const vask_test::GameRun run = play(second, server.display(), dumps_of(dumped), dumped_line(gone), "", card_log);
  ASSERT_TRUE(vask_test::has(run.log, dumped_line(gone))) << run.log;
  EXPECT_EQ(crash_lines(run.log), "") << run.log;
  EXPECT_EQ(text_frame(run.log, kSavedText), saved_at) << "the replay clock's frames differ between runs";
  EXPECT_EQ(run.log.find("[msg] message 00003c0"), std::string::npos) << run.log;
  // The notice waits for its line before the slots are read (the task's state 29 after
  // it), the second line is the task's last message (state 45 after it), and the task
  // ends once that line has stood its wait.
  const uint32_t notice = card_state_frame(run.log, "kind 9 state 48 resume 29");
  const uint32_t written = card_state_frame(run.log, "kind 9 state 48 resume 45");
  const uint32_t done = card_state_frame(run.log, "kind 9 state 50");
  EXPECT_GT(notice, faded) << "the save begins once the field has faded in";
  EXPECT_LE(notice, saving_at);
  EXPECT_GT(written, saving_at) << "the notice read through before the slots";
  EXPECT_LE(written, saved_at);
  EXPECT_GE(done, saved_at + kSavedLineFrames) << "the task ends once the line has stood its wait";

  constexpr int kFrameAtFullStrength = 100;
  const TextBox line = printed_at(kQuestionMessageBox, 40);
  const TextBox box{kQuestionMessageBox.x, int16_t(kQuestionMessageBox.y - 8), kQuestionMessageBox.w,
                    int16_t(kQuestionMessageBox.h + 8)};
  const TextBox frame_box{kQuestionMessageBox.x, int16_t(kQuestionMessageBox.y + 16), kQuestionMessageBox.w,
                          int16_t(kQuestionMessageBox.h - 24)};
  uint32_t notice_shown = notice_frames.back();
  for (const uint32_t f : notice_frames)
    if (shows(frame_of(second, f), line, kSavingText)) {
      notice_shown = f;
      break;
    }
  const struct {
    const char* name;
    uint32_t frame;
    const char* text;
  } shots[] = {{"save_notice", notice_shown, kSavingText},
               {"save", saved, kSavedText},
               {"save_last", last, kSavedText},
               {"save_closed", gone, nullptr}};
  for (const auto& shot : shots) {
    SCOPED_TRACE(shot.name);
    const Frame f = frame_of(second, shot.frame);
    ASSERT_TRUE(f.decoded) << shot.frame;
    const int stripes = frame_stripes(f, frame_box);
    bool ok = true;
    std::string why;
    auto check = [&](bool good, const std::string& what) {
      EXPECT_TRUE(good) << what << ", frame " << shot.frame;
      ok = ok && good;
    };
    if (shot.text == nullptr) {
      check(white_pixels(f, box) == 0, "the line after its wait");
      check(stripes < 10, "the frame at " + std::to_string(stripes) + " after the window closed");
    } else {
      check(shows(f, line, shot.text, &why), why);
      check(white_pixels(f, box) == white_pixels(f, TextBox{0, 0, 640, 480}), "white off the message box");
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
  // The checks read the card's and the texts' lines: the run draws nothing (the drawn play
  // to the save is the saves' lines test's).
  const vask_test::GameRun run = play(root.path(), server.display(), "", std::string("[text] ") + kSavedText, "",
                                      {{"VASK_CARD_LOG", "1"}, {"VASK_FAST_LOADING", "0"}}, VASK_VASKBREK_SMALL_PATH,
                                      VASK_SMALL_GAME_DISC, kDrawsNothing);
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
  for (int y = 0; f.decoded && y < kBattleMessageFrameBox.y && y < int(f.image.height); ++y)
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
  const vask_test::GameRun learn = screens::learn(first, server.display(), ready, pad);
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
  const vask_test::GameRun learn = screens::learn(first, server.display(), std::string("[btext] ") + kWildTackleText);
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
  keep_picture("lunge", frame_of(second, frames[lunge]));
  keep_picture("flinch", frame_of(second, frames[flinch]));
}

}  // namespace screens
}  // namespace