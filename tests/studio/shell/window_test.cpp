#include "studio/window.h"

#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <string>

#include <cmath>
#include <fstream>
#include <iterator>

#include "studio/diag.h"
#include "studio/log.h"
#include "studio/theme.h"
#include "support/temp_folder.h"

using namespace studio;

// A window's place on a 1280 x 1024 work area: moved and shrunk as little as it takes to
// lie wholly inside it; a dropped tab's window keeps its corner while it can, down to the
// smallest size, and is moved after that.
TEST(StudioWindowFit, AWindowLiesWhollyInsideItsWorkArea) {
  const SDL_Rect work{0, 0, 1280, 1024};
  struct Case {
    SDL_Rect want, fitted;
  } cases[] = {
      {{-40, 92, 1360, 840}, {0, 92, 1280, 840}},  // the default size centred on a smaller screen
      {{0, 0, 2560, 1440}, {0, 0, 1280, 1024}},  // kept from a larger screen
      {{0, 0, 60000, 60000}, {0, 0, 1280, 1024}},
      {{360, 594, 1360, 840}, {0, 184, 1280, 840}},
      {{-3000, -3000, 800, 600}, {0, 0, 800, 600}},  // off every edge
      {{2000000000, 2000000000, 800, 600}, {480, 424, 800, 600}},
      {{100, 100, 800, 600}, {100, 100, 800, 600}},  // already inside
  };
  for (const Case& c : cases) {
    const SDL_Rect got = studio::fit_into(c.want, work);
    EXPECT_TRUE(got.x == c.fitted.x && got.y == c.fitted.y && got.w == c.fitted.w && got.h == c.fitted.h)
        << c.want.x << "," << c.want.y << " " << c.want.w << "x" << c.want.h << " -> " << got.x << "," << got.y << " "
        << got.w << "x" << got.h;
  }
  const Case corner[] = {
      {{360, 594, 1360, 840}, {360, 424, 920, 600}},  // narrower at the drop; the height stops at 600
      {{100, 100, 800, 600}, {100, 100, 800, 600}},
      {{1200, 900, 1360, 840}, {380, 424, 900, 600}},  // no room at all: the smallest size, moved in
  };
  for (const Case& c : corner) {
    const SDL_Rect got = studio::fit_at_corner(c.want, work, 900, 600);
    EXPECT_TRUE(got.x == c.fitted.x && got.y == c.fitted.y && got.w == c.fitted.w && got.h == c.fitted.h)
        << c.want.x << "," << c.want.y << " -> " << got.x << "," << got.y << " " << got.w << "x" << got.h;
  }
  // Without a work area nothing is changed.
  const SDL_Rect none = studio::fit_into({5, 6, 70000, 80000}, SDL_Rect{0, 0, 0, 0});
  EXPECT_EQ(none.w, 70000);
}

TEST(StudioTimers, DueTimesAndTheWait) {
  TimerTable t;
  EXPECT_EQ(t.wait_ms(0), -1);
  t.set(1, 9, 33, 1000);  // playhead
  t.set(1, 3, 1800, 1000);  // toast
  t.set(2, 9, 33, 1010);
  EXPECT_EQ(t.wait_ms(1000), 33);
  EXPECT_TRUE(t.due(1032).empty());
  std::vector<TimerTable::Fired> fired = t.due(1033);
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_EQ(fired[0].window, 1u);
  EXPECT_EQ(fired[0].id, 9);
  EXPECT_EQ(t.wait_ms(1033), 10);
  // A window thread held for 500 ms gets one tick per timer, not fifteen.
  fired = t.due(1600);
  EXPECT_EQ(fired.size(), 2u);
  EXPECT_EQ(t.wait_ms(1600), 33);
  t.set(1, 9, 100, 1600);  // setting again moves it
  t.kill(2, 9);
  EXPECT_EQ(t.wait_ms(1600), 100);
  t.kill_all(1);
  EXPECT_EQ(t.size(), 0u);
}

namespace {

struct Flagged : AppRecord {
  explicit Flagged(bool& gone) : gone(gone) {}
  ~Flagged() override { gone = true; }
  bool& gone;
};

}  // namespace

TEST(StudioMessages, ARecordBelongsToWhoeverHoldsIt) {
  ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_EVENTS));
  bool gone = false;
  ASSERT_TRUE(post_app_message(7, 1, std::make_unique<Flagged>(gone)));
  EXPECT_FALSE(gone);
  SDL_Event e{};
  bool found = false;
  while (SDL_PollEvent(&e)) {
    if (e.type != app_event_type()) continue;
    EXPECT_EQ(e.user.code, 1);
    EXPECT_EQ(e.user.windowID, 7u);
    std::unique_ptr<AppRecord> record = take_app_record(e);
    ASSERT_NE(record, nullptr);
    found = true;
  }
  EXPECT_TRUE(found);
  EXPECT_TRUE(gone) << "the receiver let go of it";

  // A push that fails frees the record in the poster.
  SDL_SetEventFilter([](void*, SDL_Event*) { return false; }, nullptr);
  gone = false;
  EXPECT_FALSE(post_app_message(7, 2, std::make_unique<Flagged>(gone)));
  EXPECT_TRUE(gone);
  SDL_SetEventFilter(nullptr, nullptr);
  SDL_Event other{};
  other.type = SDL_EVENT_USER;
  EXPECT_EQ(take_app_record(other), nullptr);
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST(StudioDiagSources, DisplaysFromSdlAndTheAdapterFromTheDevice) {
  if (!SDL_InitSubSystem(SDL_INIT_VIDEO)) GTEST_SKIP() << "no display: " << SDL_GetError();
  register_diag_sources();
  char buf[1024];
  const std::string displays(buf, diag_displays(buf, sizeof buf));
  EXPECT_EQ(displays.rfind("display 1: ", 0), 0u) << displays;
  EXPECT_NE(displays.find(", scaling "), std::string::npos);
  EXPECT_NE(displays.find(", main\n"), std::string::npos) << displays;
  const std::string facts(buf, diag_sysinfo(buf, sizeof buf));
  EXPECT_EQ(facts.find("gpu 1:"), std::string::npos) << "no device, no adapter line";
  diag_set_sources(nullptr, nullptr);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The window's icons are drawn from the theme's SVG files at the display's scale; a missing
// file leaves the window's icon as it was, and either way one Detail line tells the sizes.
TEST(StudioWindowIcons, DrawnFromTheThemesFiles) {
  if (!SDL_InitSubSystem(SDL_INIT_VIDEO)) GTEST_SKIP() << "no display: " << SDL_GetError();
  vask_test::TempFolder dir("studio_icons");
  std::ofstream(dir.file(icon_file_big(true)))
      << "<svg width=\"512\" height=\"512\" viewBox=\"0 0 512 512\"><rect width=\"512\" height=\"512\" fill=\"#C8452E\"/></svg>";
  log_open(dir.path() + "/logs", true);
  SDL_Window* window = create_window("Velmaris Studio", 200, 100);
  ASSERT_NE(window, nullptr);
  apply_window_icons(window, dir.path(), true);
  apply_window_icons(window, dir.path(), false);
  SDL_DestroyWindow(window);
  std::ifstream in(log_file_path());
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("[theme] icons dark ("), std::string::npos) << log;
  EXPECT_NE(log.find("[theme] icons light ("), std::string::npos);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
