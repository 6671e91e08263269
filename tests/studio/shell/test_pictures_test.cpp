// The flash test's judging of composed frames and the drag tests' picture of several windows.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "studio/hit.h"
#include "studio/log.h"
#include "studio/services/services_test_support.h"
#include "studio/test_pictures.h"
#include "support/temp_folder.h"

namespace {

using namespace studio;

// A grey RGBA frame with every colour byte at v. Alpha is set to 255 afterwards, so a dark frame
// is still opaque.
std::vector<uint8_t> plain(int w, int h, uint8_t v) {
  std::vector<uint8_t> px(size_t(w) * size_t(h) * 4, v);
  for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  return px;
}

// Width and height from a PNG's header, or -1 when the bytes are no PNG.
std::pair<int, int> png_size(const std::string& bytes) {
  // The size ends at byte 24: 8 bytes of signature, 4 of chunk length, 4 of chunk name, then 4
  // each for width and height.
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {-1, -1};
  // PNG numbers are big-endian. Each char goes through uint8_t first, since a signed one of 128 or
  // more would spread its sign over the higher bytes.
  auto be = [&](size_t at) {
    return int(uint8_t(bytes[at])) << 24 | int(uint8_t(bytes[at + 1])) << 16 | int(uint8_t(bytes[at + 2])) << 8 |
           int(uint8_t(bytes[at + 3]));
  };
  return {be(16), be(20)};
}

TEST(StudioTestPictures, AShotLaysTheWindowsWhereTheyStandWithAMargin) {
  // The two windows together cover x 100 to 105 and y 50 to 54, which is 5x4. A margin of 10 on
  // each side makes 25x24 at 90,40. A screen that begins at 95,45 takes 5 off the left and the
  // top, leaving 20x19.
  ShotPart main{{100, 50, 4, 3}, plain(4, 3, 200)};
  ShotPart torn{{103, 52, 2, 2}, plain(2, 2, 30)};  // over the main window's corner
  struct Case {
    const char* what;
    std::vector<ShotPart> parts;
    SDL_Rect screen;
    bool made;
    SDL_Rect area;
  } cases[] = {
      {"both with the margin", {main, torn}, {0, 0, 1000, 1000}, true, {90, 40, 25, 24}},
      {"cut to the screen", {main, torn}, {95, 45, 1000, 1000}, true, {95, 45, 20, 19}},
      {"nothing visible", {}, {0, 0, 1000, 1000}, false, {}},
      {"off the screen", {main}, {0, 0, 50, 20}, false, {}},
      {"short pixels", {ShotPart{{0, 0, 4, 4}, plain(4, 3, 9)}}, {0, 0, 100, 100}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> rgba;
    SDL_Rect area{};
    ASSERT_EQ(compose_shot(c.parts, c.screen, 10, rgba, area), c.made);
    // A refused shot has no area or pixels to look at; the short one is refused because 4x4 needs
    // 64 bytes and gets 48.
    if (!c.made) continue;
    EXPECT_EQ(area.x, c.area.x);
    EXPECT_EQ(area.y, c.area.y);
    EXPECT_EQ(area.w, c.area.w);
    EXPECT_EQ(area.h, c.area.h);
    // Takes desktop coordinates, as the parts do, and gives the red byte there. The area's corner
    // is subtracted first, so the same points serve the full and the cut picture.
    auto at = [&](int x, int y) { return rgba[(size_t(y - area.y) * size_t(area.w) + size_t(x - area.x)) * 4]; };
    EXPECT_EQ(at(100, 50), 200);  // the main window
    EXPECT_EQ(at(103, 52), 30);  // the torn-off window lies over it
    // This point is outside the main window, which ends before x 104 and y 53, so only the
    // torn-off one can have painted it.
    EXPECT_EQ(at(104, 53), 30);
    EXPECT_EQ(at(99, 50), 0);  // the margin is black
    EXPECT_EQ(rgba[3], 255);
  }
}

TEST(StudioTestPictures, TheDragShotIsWrittenIntoTheLogsFolder) {
  vask_test::TempFolder dir("studio_drag_shot");
  log_open(dir.path() + "/logs", false);
  // The margin here is 40 on each side, so 6x5 becomes 86x85.
  ASSERT_TRUE(drag_test_shot_of("drag_1_torn.png", {ShotPart{{0, 0, 6, 5}, plain(6, 5, 120)}}));
  // Without windows there is no picture, and the log doesn't name the file either.
  EXPECT_FALSE(drag_test_shot_of("drag_3_dock.png", {}));
  const auto size = png_size(studio_test::read_all(dir.path() + "/logs/drag_1_torn.png"));
  EXPECT_EQ(size.first, 86);
  EXPECT_EQ(size.second, 85);
  log_flush();
  const std::string text = studio_test::read_all(log_file_path().string());
  EXPECT_NE(text.find("drag test: drag_1_torn.png (86x85) written"), std::string::npos) << text;
  EXPECT_EQ(text.find("drag_3_dock.png"), std::string::npos);
}

TEST(StudioFlash, FramesGiveTheirWhiteShareBrightnessAndBrightenings) {
  FlashRecord r;
  // Overview dark, a white frame between two dark ones on Moves, then half white.
  std::vector<uint8_t> half = plain(2, 2, 0);
  // Eight bytes are two of the four pixels. At 240 they count as near white, giving a share of 0.5
  // and a mean of (240 + 240 + 0 + 0) / 4 = 120; alpha takes no part in the mean.
  for (int i = 0; i < 8; ++i) half[size_t(i)] = i % 4 == 3 ? 255 : 240;
  const struct {
    std::vector<uint8_t> px;
    int tab;
    double ms;
  } frames[] = {{plain(2, 2, 20), 0, 0},
                {plain(2, 2, 20), 1, 200},
                {plain(2, 2, 250), 1, 400},
                {plain(2, 2, 20), 0, 600},
                {half, 1, 800}};
  for (const auto& f : frames) flash_judge(r, f.px.data(), 2, 2, f.tab, f.ms);
  flash_judge(r, nullptr, 0, 0, 0, 900);  // an empty frame is no sample
  ASSERT_EQ(r.samples.size(), 5u);
  EXPECT_DOUBLE_EQ(r.samples[2].white, 1.0);
  EXPECT_DOUBLE_EQ(r.samples[4].white, 0.5);
  EXPECT_NEAR(r.samples[2].mean, 250, 1e-9);
  EXPECT_DOUBLE_EQ(r.worst_share, 1.0);
  EXPECT_EQ(r.worst_ms, 400);
  // A brightening is a read brighter than both its neighbours: 250 between 20 and 20 gives 230.
  // The last read, 120 after 20, has no read after it and isn't counted.
  EXPECT_NEAR(r.spike_jump, 230, 1e-9);
  EXPECT_EQ(r.spike_ms, 400);
  // The brightest middle frame is kept whole, 2x2 pixels of 4 bytes, so that it can be written as
  // a picture.
  ASSERT_EQ(r.spike.size(), 16u);
  EXPECT_EQ(r.spike[0], 250);
  // A share of exactly 0.5 is not over half white, so the read at 800 ms is missing from that
  // count but still has its whitish line.
  const std::vector<std::string> want = {
      "result: 5 screen reads, near-white share lowest 0.000, highest 1.000; reads over half white: 1",
      "  white read at 400 ms (1.00, page tab 1)",
      "brightness per read (o Overview, m Moves): 20o 20m 250m 20o 120m ",
      "  whitish read at 400 ms after the start: 1.000 of the area",
      "  whitish read at 800 ms after the start: 0.500 of the area",
      "  brightening at 400 ms after the start: +230 (20 -> 250 -> 20), page tab 1",
      "one-read brightenings of 10 or more: 1",
  };
  EXPECT_EQ(flash_result_lines(r), want);
}

TEST(StudioFlash, FewerThanThreeFramesGiveNoBrightening) {
  FlashRecord r;
  const std::vector<uint8_t> dark = plain(3, 1, 10), bright = plain(3, 1, 200);
  // The step from 10 to 200 is large, but without a third read nothing shows that the brightness
  // fell again.
  flash_judge(r, dark.data(), 3, 1, 1, 0);
  flash_judge(r, bright.data(), 3, 1, 1, 200);
  EXPECT_TRUE(r.spike.empty());
  const std::vector<std::string> lines = flash_result_lines(r);
  EXPECT_EQ(lines.front(),
            "result: 2 screen reads, near-white share lowest 1.000, highest 0.000; reads over half white: 0");
  EXPECT_EQ(lines.back(), "one-read brightenings of 10 or more: 0");
  EXPECT_EQ(lines.size(), 3u);
}

// The flash test's state belongs to the whole process and allows one run, so another test in the
// same program that starts a run would make this one fail.
TEST(StudioFlash, ARunJudgesTheWindowsFramesOnceAndWritesItsPictures) {
  vask_test::TempFolder dir("studio_flash");
  log_open(dir.path() + "/logs", false);
  // A refused start doesn't use up the one run: the start with a real area further down still
  // succeeds.
  EXPECT_FALSE(flash_test_start(4, SDL_Rect{10, 20, 0, 300}));  // an empty area: no test, no line
  EXPECT_FALSE(flash_test_running());
  const std::vector<uint8_t> dark = plain(4, 2, 15), white = plain(4, 2, 255);
  flash_test_frame(white.data(), 4, 2, 0);  // no test yet: not judged
  ASSERT_TRUE(flash_test_start(4, SDL_Rect{10, 20, 4, 2}));
  // White between two dark frames gives the single brightening of 255 - 15 = 240 that the log is
  // searched for.
  for (const auto* f : {&dark, &white, &dark}) flash_test_frame(f->data(), 4, 2, 0);
  flash_test_finish();
  EXPECT_FALSE(flash_test_running());
  // The record can still be read after the finish. Three samples show that the white frame handed
  // over before the start was left out.
  EXPECT_EQ(flash_record().samples.size(), 3u);
  EXPECT_FALSE(flash_test_start(4, SDL_Rect{10, 20, 4, 2}));  // once a run
  log_flush();
  const std::string text = studio_test::read_all(log_file_path().string());
  EXPECT_EQ(text.find("reading 4x300"), std::string::npos);
  EXPECT_NE(text.find("test: 4 flips, reading 4x2 screen pixels at 10,20"), std::string::npos) << text;
  EXPECT_NE(text.find("result: 3 screen reads"), std::string::npos);
  EXPECT_NE(text.find("one-read brightenings of 10 or more: 1"), std::string::npos);
  // The time comes from the run itself, so the search stops just before it.
  EXPECT_NE(text.find("the biggest brightening (+240 at "), std::string::npos);
  EXPECT_NE(text.find("the whitest read (1.000, at "), std::string::npos);
  for (const char* name : {"flash_spike.png", "flash_whitest.png"}) {
    const auto size = png_size(studio_test::read_all(dir.path() + "/logs/" + name));
    // Both pictures have the size of the frame, with no margin as the drag shots have.
    EXPECT_EQ(size.first, 4) << name;
    EXPECT_EQ(size.second, 2) << name;
  }
}

// Each kind of tick's click: the flip, the next row (stopping at the last), the wide jumps
// and the mix's fixed flips on ticks 1 and 4 of every six; without rows the list kinds flip.
TEST(StudioFlash, EachKindOfTickClicksItsRowOrTab) {
  struct Case {
    FlashKind kind;
    int tab, pos, rows, tick, want;
  };
  // From any tab but 0 the flip goes back to 0, as from 3. A jump's row follows the tick: position
  // 5 of 20 gives row 5 at tick 1 and row 18 at tick 2. The mix repeats after six ticks, so tick 7
  // acts as tick 1, and its flips ignore the tab shown: tick 1 asks for tab 1 even when on it.
  const Case cases[] = {
      {FlashKind::Tabs, 0, 5, 20, 1, HIT_TAB + 1},      {FlashKind::Tabs, 1, 5, 20, 2, HIT_TAB},
      {FlashKind::Tabs, 3, 5, 20, 2, HIT_TAB},          {FlashKind::Species, 0, 5, 20, 1, HIT_ROW + 6},
      {FlashKind::Species, 0, 19, 20, 1, HIT_ROW + 19}, {FlashKind::Species, 0, 0, 1, 1, HIT_ROW},
      {FlashKind::Jump, 0, 5, 20, 1, HIT_ROW + 5},      {FlashKind::Jump, 0, 5, 20, 2, HIT_ROW + 18},
      {FlashKind::Jump, 0, 0, 1, 9, HIT_ROW},           {FlashKind::Mix, 1, 5, 20, 1, HIT_TAB + 1},
      {FlashKind::Mix, 0, 5, 20, 4, HIT_TAB},           {FlashKind::Mix, 0, 5, 20, 7, HIT_TAB + 1},
      {FlashKind::Mix, 0, 5, 20, 2, HIT_ROW + 18},      {FlashKind::Mix, 0, 5, 20, 6, HIT_ROW + 10},
      {FlashKind::Species, 1, 0, 0, 1, HIT_TAB},        {FlashKind::Jump, 0, 0, 0, 2, HIT_TAB + 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(flash_command(c.kind, c.tab, c.pos, c.rows, c.tick), c.want)
        << int(c.kind) << " tab " << c.tab << " pos " << c.pos << " rows " << c.rows << " tick " << c.tick;
}

TEST(StudioFlash, TheKindIsReadFromItsWordAndABadOneKeepsTheFlip) {
  vask_test::TempFolder dir("studio_flash_kind");
  log_open(dir.path() + "/logs", false);
  // A null pointer is a valid input and means no word was given. The match is exact to the letter
  // case, so Jump gives the flip and not the jump.
  const std::pair<const char*, FlashKind> cases[] = {
      {nullptr, FlashKind::Tabs},      {"", FlashKind::Tabs},     {"mix", FlashKind::Mix},
      {"species", FlashKind::Species}, {"jump", FlashKind::Jump}, {"Jump", FlashKind::Tabs},
      {"sideways", FlashKind::Tabs},
  };
  for (const auto& [value, want] : cases) EXPECT_EQ(flash_kind_of(value), want) << (value ? value : "(none)");
  // Any other word means the flip, as no word does: the log says nothing of it.
  log_flush();
  const std::string text = studio_test::read_all(log_file_path().string());
  EXPECT_EQ(text.find("VASK_FLASH_KIND"), std::string::npos) << text;
}

}  // namespace
