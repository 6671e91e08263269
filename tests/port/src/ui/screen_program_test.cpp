// The program's screens as a player sees them: the game program on a synthetic disc image in
// the tests' display, driven by the real pointer and keys, each page and state read back
// from the X server's picture of the window and checked against what the program says it
// drew: no two texts on screen overlap, none runs past its box or the window, every
// picture a page names is drawn, and every element that takes a click gets it at its
// centre. The pictures of the states are kept with the tests' output (Testing/screens in
// the build folder), or where VASK_SCREEN_SHOTS says.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "support/language_disc_writer.h"
#include "support/png_test_writer.h"
#include "support/product_install.h"
#include "support/screen_program.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;
using vask_test::ReportBox;
using vask_test::ScreenProgram;
using vask_test::UiReport;
using vask_test::WindowPicture;

namespace {

constexpr const char* kHub = "hub.rml";
constexpr const char* kSettings = "settings.rml";
constexpr const char* kControls = "controls.rml";

// The box of what is drawn inside `box`: the pixels whose colour differs from the one most
// common along the box's edge (the ground the element stands on). Empty when none does.
ReportBox ink_in(const WindowPicture& picture, const ReportBox& box, int tolerance = 40) {
  const int x0 = std::max(0, int(box.x)), y0 = std::max(0, int(box.y));
  const int x1 = std::min(picture.width, int(box.x + box.w)) - 1, y1 = std::min(picture.height, int(box.y + box.h)) - 1;
  if (x1 < x0 || y1 < y0) return {};
  std::map<uint32_t, int> edge;
  const auto colour = [&](int x, int y) {
    const uint8_t* p = picture.at(x, y);
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
  };
  for (int x = x0; x <= x1; ++x) ++edge[colour(x, y0)], ++edge[colour(x, y1)];
  for (int y = y0; y <= y1; ++y) ++edge[colour(x0, y)], ++edge[colour(x1, y)];
  uint32_t ground = 0;
  int most = -1;
  for (const auto& [c, n] : edge) {
    if (n > most) most = n, ground = c;
  }
  int ix0 = x1 + 1, iy0 = y1 + 1, ix1 = -1, iy1 = -1;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const uint32_t c = colour(x, y);
      const int d = std::max({std::abs(int(c >> 16) - int(ground >> 16)),
                              std::abs(int((c >> 8) & 255) - int((ground >> 8) & 255)),
                              std::abs(int(c & 255) - int(ground & 255))});
      if (d <= tolerance) continue;
      ix0 = std::min(ix0, x), iy0 = std::min(iy0, y), ix1 = std::max(ix1, x), iy1 = std::max(iy1, y);
    }
  }
  if (ix1 < 0) return {};
  return {float(ix0), float(iy0), float(ix1 - ix0 + 1), float(iy1 - iy0 + 1)};
}


struct Screens : ::testing::Test {
  fs::path root;
  vask_test::XServer server;
  std::unique_ptr<vask_test::XScreen> screen;
  std::unique_ptr<ScreenProgram> program;
  vask_test::XWindow window = 0;

  void SetUp() override {
    if (!server.start(1280, 1024)) GTEST_SKIP() << "no X server to start here (Xvfb)";
    screen = std::make_unique<vask_test::XScreen>(server.name());
    if (!screen->ok()) GTEST_SKIP() << "the X server has no XTest";
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root = fs::temp_directory_path() / ("vask_screens_" + std::string(info->name()) + "_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override {
    if (program) {
      program->stop();
      if (HasFailure()) std::fprintf(stderr, "%s\n", program->log().c_str());
    }
    std::error_code ec;
    if (!root.empty()) fs::remove_all(root, ec);
  }

  fs::path shots() const {
    const char* dir = getenv("VASK_SCREEN_SHOTS");
    fs::path out = dir != nullptr && dir[0] != '\0' ? fs::path(dir) : fs::path(VASK_SCREEN_SHOTS_DIR);
    fs::create_directories(out);
    return out;
  }
  void settings(const std::string& lines) {
    fs::create_directories(root / "user");
    std::ofstream(root / "user" / "settings.ini") << lines;
  }
  // Starts the program and waits for its first report with the window on screen.
  UiReport start(std::vector<std::string> args, std::vector<std::pair<std::string, std::string>> env = {}) {
    args.insert(args.begin(), VASK_VASKBREK_FIXTURE_PATH);
    env.emplace_back("DISPLAY", server.name());
    program = std::make_unique<ScreenProgram>(args, root, env);
    EXPECT_TRUE(program->start());
    const std::optional<UiReport> r = program->wait([&](const UiReport& rep) {
      window = screen->find("Velmaris");
      return window != 0 && !rep.bodies.empty();
    });
    // A program that ended before its window (a sanitizer's abort, say) says why in its
    // output, which the next program of the test would write over.
    EXPECT_TRUE(r.has_value()) << "the window never showed a document"
                               << (program->running() ? std::string() : "; the program ended:\n" + program->log());
    return r ? *r : UiReport{};
  }
  UiReport wait(const std::function<bool(const UiReport&)>& want, const char* what) {
    const std::optional<UiReport> r = program->wait(want);
    EXPECT_TRUE(r.has_value()) << "never reached: " << what;
    return r ? *r : UiReport{};
  }
  // The real pointer on the element's centre until the program sees it there, then a click.
  UiReport click(const UiReport& state, const std::string& doc, const std::string& id) {
    // The boxes as they are a few frames on, when the page has taken its place.
    const std::optional<UiReport> settled = program->settle(state, 4);
    const UiReport& now = settled ? *settled : state;
    const vask_test::ReportClick* c = nullptr;
    for (const vask_test::ReportClick& k : now.clicks) {
      if (k.doc == doc && k.id == "#" + id) c = &k;
    }
    EXPECT_NE(c, nullptr) << id << " takes no click in " << doc;
    if (c == nullptr) return now;
    screen->move(window, c->box.cx(), c->box.cy());
    const UiReport over = wait([&](const UiReport& r) { return hovers(r, id); }, ("the pointer over " + id).c_str());
    if (over.frame == 0) {
      const std::optional<UiReport> last = program->report();
      ADD_FAILURE() << "at " << c->box.cx() << "," << c->box.cy() << " the pointer is over"
                    << (last ? last->hover : "?");
    }
    screen->button(true);
    screen->button(false);
    return over;
  }
  static bool hovers(const UiReport& r, const std::string& id) {
    return (" " + r.hover + " ").find(" #" + id + " ") != std::string::npos;
  }
  void key(vask_test::XKey sym) {
    screen->key(sym, true);
    screen->key(sym, false);
  }
  // Settings' Controls tab, then its row that opens the controls screen, by the row's name.
  UiReport open_controls(UiReport r) {
    r = click(r, kSettings, "tab-4");
    std::string row;
    r = wait(
        [&](const UiReport& now) {
          for (const vask_test::ReportText& t : now.texts) {
            if (t.shown && t.text == "Controls" && t.owner.rfind("#item-", 0) == 0)
              row = t.owner.substr(1, t.owner.find('>') - 1);
          }
          return !row.empty() && now.click(row) != nullptr;
        },
        "the Controls tab's rows");
    r = click(r, kSettings, row);
    return wait(
        [](const UiReport& now) {
          return now.shows(kControls) && now.click("lab-A") != nullptr && now.click("prof") != nullptr;
        },
        "the controls screen");
  }
  // The program with the small disc, without animations, from the hub's gear to the
  // controls screen.
  UiReport start_in_controls() {
    settings("ui_animations = 0\n");
    UiReport r = start({"--disc", VASK_FIXTURE_DISC});
    r = wait([](const UiReport& now) { return now.click("gear") != nullptr; }, "the full hub");
    r = click(r, kHub, "gear");
    r = wait([](const UiReport& now) { return now.shows(kSettings) && now.click("tab-4") != nullptr; }, "Settings");
    return open_controls(r);
  }
  // Lower-case letters and spaces, each pressed and let go, as fast as the server takes them.
  void type(const std::string& text) {
    for (const char c : text) key(vask_test::XKey(static_cast<unsigned char>(c)));
  }
  // Where the real pointer at (x, y) of the window lands: the report's hovered ids then.
  std::string hover_at(float x, float y) {
    screen->move(window, x, y);
    std::string seen;
    program->wait(
        [&](const UiReport& now) {
          seen = now.hover;
          return true;
        },
        5);
    // The report of a frame after the move: the one it waited for may have come before it.
    const std::optional<UiReport> now = program->report();
    const std::optional<UiReport> later = now ? program->settle(*now, 3) : std::nullopt;
    return later ? later->hover : seen;
  }

  // What a player sees of the state `now`: its picture is kept as `name`, and the page is
  // checked in it.
  struct Seen {
    UiReport report;
    WindowPicture picture;
  };
  Seen check(const UiReport& state, const std::string& name, bool sweep = false) {
    SCOPED_TRACE(name);
    Seen seen;
    const std::optional<UiReport> settled = program->settle(state);
    EXPECT_TRUE(settled.has_value()) << "the program stopped drawing";
    if (!settled) return seen;
    seen.report = *settled;
    const UiReport& r = seen.report;
    seen.picture = screen->grab(window);
    const WindowPicture& picture = seen.picture;
    EXPECT_GT(picture.width, 0) << "the window's picture could not be read";
    if (picture.width == 0) return seen;
    EXPECT_TRUE(picture.save(shots() / (name + ".png")));
    std::ofstream(shots() / (name + ".txt"), std::ios::binary) << r.text;
    int sx = 0, sy = 0, sw = 0, sh = 0;
    screen->place(window, sx, sy, sw, sh);
    int screen_w = 0, screen_h = 0;
    screen->screen_size(screen_w, screen_h);
    const float win_w = float(std::min(picture.width, screen_w - sx)),
                win_h = float(std::min(picture.height, screen_h - sy));
    std::vector<const vask_test::ReportText*> shown;
    for (const vask_test::ReportText& t : r.texts) {
      if (!t.shown) continue;
      shown.push_back(&t);
      // Inside its box and the window (a pixel of rounding aside).
      EXPECT_GE(t.box.x, t.room.x - 1) << t.owner << " \"" << t.text << "\" starts before its box";
      EXPECT_LE(t.box.x + t.box.w, t.room.x + t.room.w + 1) << t.owner << " \"" << t.text << "\" runs past its box";
      EXPECT_GE(t.box.y, t.room.y - 2) << t.owner << " \"" << t.text << "\" rises above its box";
      EXPECT_LE(t.box.y + t.box.h, t.room.y + t.room.h + 2) << t.owner << " \"" << t.text << "\" hangs below its box";
      EXPECT_TRUE(t.box.x >= -0.5f && t.box.y >= -0.5f && t.box.x + t.box.w <= win_w + 0.5f &&
                  t.box.y + t.box.h <= win_h + 0.5f)
          << t.owner << " \"" << t.text << "\" leaves the window";
    }
    for (size_t i = 0; i < shown.size(); ++i) {
      for (size_t j = i + 1; j < shown.size(); ++j) {
        EXPECT_FALSE(shown[i]->box.meets(shown[j]->box, 0.5f))
            << shown[i]->owner << " \"" << shown[i]->text << "\" lies over " << shown[j]->owner << " \""
            << shown[j]->text << "\"";
      }
    }
    for (const vask_test::ReportIcon& icon : r.icons) {
      EXPECT_TRUE(icon.made) << icon.source << " of " << icon.owner << " was not made";
      ReportBox inner = icon.box;
      if (icon.made && icon.shown && inner.w >= 4 && inner.h >= 4) {
        EXPECT_TRUE(picture.varies(inner, 24)) << icon.source << " of " << icon.owner << " is not on screen";
      }
    }
    for (const vask_test::ReportClick& c : r.clicks) {
      EXPECT_EQ(c.hit, "self") << c.id << " takes no click at its centre: " << c.hit << " does";
    }
    if (!sweep) return seen;
    // The real pointer on every element that takes a click reaches it.
    for (const vask_test::ReportClick& c : r.clicks) {
      if (c.doc != r.docs.back()) continue;  // the page on top takes the pointer
      screen->move(window, c.box.cx(), c.box.cy());
      const std::string id = c.id.substr(1);
      const bool reached = program->wait([&](const UiReport& now) { return hovers(now, id); }, 20).has_value();
      const std::optional<UiReport> last = program->report();
      EXPECT_TRUE(reached) << "the pointer at the centre of " << c.id << " (" << c.box.cx() << ", " << c.box.cy()
                           << ") does not reach it: it is over" << (last ? last->hover : "?");
    }
    return seen;
  }

  // Each Settings tab opened by a click on it, in the column's order, and checked; the
  // first is swept with the pointer too.
  std::map<int, Seen> every_tab(UiReport& r, const std::string& prefix) {
    std::map<int, Seen> seen;
    for (int tab : {0, 1, 2, 5, 3, 4, 6}) {
      const std::string id = "tab-" + std::to_string(tab);
      // The tab's name, which the heading shows once it is open.
      std::string name;
      for (const vask_test::ReportText& t : r.texts) {
        if (t.owner == "#" + id + ">span") name = t.text;
      }
      r = click(r, kSettings, id);
      r = wait(
          [&](const UiReport& now) {
            for (const vask_test::ReportText& t : now.texts) {
              if (t.owner == "#mh" && t.text == name && now.click("item-0") != nullptr) return true;
            }
            return false;
          },
          id.c_str());
      seen[tab] = check(r, prefix + "-" + id, tab == 0);
      r = seen[tab].report;
    }
    return seen;
  }
};

// The ink of the shown text that holds `part`, read from the picture over its box: empty when
// no such text is shown or nothing of it is on the screen.
ReportBox shown_ink(const UiReport& r, const WindowPicture& picture, const std::string& part) {
  for (const vask_test::ReportText& t : r.texts) {
    if (t.shown && t.text.find(part) != std::string::npos) return ink_in(picture, t.box);
  }
  return {};
}

// The game's save file (its entry claims 48 blocks) cut after half of its data.
std::vector<char> cut_save() {
  std::vector<char> gci(64 + 24 * 8192, 0);
  std::memcpy(gci.data(), "RQ4E01", 6);
  gci[7] = 2;
  std::memcpy(gci.data() + 8, "vexlorn_brekkaton", 17);
  gci[57] = 48;
  return gci;
}

// Slot 2 holds a save cut short: no empty slot, the Saves page names its file, says what is
// wrong with it and that it is kept, whole and on the screen.
TEST_F(Screens, TheHubItsPagesAndTheReportWindow) {
  const fs::path slot = root / "Brekkaton" / "Saves" / "Slot 2";
  fs::create_directories(slot);
  const std::vector<char> gci = cut_save();
  std::ofstream(slot / "01-RQ4E-vexlorn_brekkaton.gci", std::ios::binary)
      .write(gci.data(), std::streamsize(gci.size()));
  const std::string file = "01-RQ4E-vexlorn_brekkaton.gci can't be loaded";
  UiReport r = start({"--disc", VASK_FIXTURE_DISC});
  r = wait([](const UiReport& now) { return now.has_text("Ready") && now.click("play") != nullptr; }, "the full hub");
  check(r, "hub", true);
  // PLAY's slot name fits inside PLAY.
  EXPECT_TRUE(r.has_text("Slot 1"));
  r = click(r, kHub, "cur");
  r = wait([&](const UiReport& now) { return now.body_has(kHub, "saves") && now.has_text(file); }, "the Saves page");
  const Seen page = check(r, "hub-saves", true);
  EXPECT_TRUE(page.report.has_text("it holds 196672 bytes where its save takes 393280")) << page.report.text;
  EXPECT_TRUE(page.report.has_text("It is kept as it is.")) << page.report.text;
  EXPECT_GT(shown_ink(page.report, page.picture, file).w, 0) << "the row's line is not on the screen";
  EXPECT_EQ(fs::file_size(slot / "01-RQ4E-vexlorn_brekkaton.gci"), gci.size()) << "left as it is";
  r = page.report;
  r = click(r, kHub, "sclose");
  r = wait([](const UiReport& now) { return !now.body_has(kHub, "saves"); }, "the hub again");
  r = click(r, kHub, "b-lang");
  r = wait([](const UiReport& now) { return now.body_has(kHub, "langs"); }, "the language-discs page");
  check(r, "hub-langs", true);
  r = click(r, kHub, "lang-close");
  r = wait([](const UiReport& now) { return !now.body_has(kHub, "langs"); }, "the hub again");
  r = click(r, kHub, "b-report");
  r = wait([](const UiReport& now) { return now.body_has(kHub, "reporting"); }, "the report window");
  check(r, "hub-report", true);
  r = click(r, kHub, "rcancel");
  r = wait([](const UiReport& now) { return !now.body_has(kHub, "reporting"); }, "the hub again");
  r = click(r, kHub, "b-label");
  r = wait([](const UiReport& now) { return now.body_has(kHub, "labels"); }, "the disc-label page");
  check(r, "hub-labels", true);
}

TEST_F(Screens, TheSettingsTabsAndTheControlsScreen) {
  UiReport r = start({"--disc", VASK_FIXTURE_DISC});
  r = wait([](const UiReport& now) { return now.click("gear") != nullptr; }, "the full hub");
  r = click(r, kHub, "gear");
  r = wait([](const UiReport& now) { return now.shows(kSettings) && now.click("tab-0") != nullptr; }, "Settings");
  std::map<int, Seen> tabs = every_tab(r, "settings");
  // A key's chip is a box of its own, apart from what the key does.
  const vask_test::ReportText* chip = tabs[0].report.find("Backspace");
  ASSERT_NE(chip, nullptr);
  const vask_test::ReportText* what = nullptr;
  for (const vask_test::ReportText& t : tabs[0].report.texts) {
    if (t.shown && t.text == "Back" && std::abs(t.box.y - chip->box.y) < 3 && t.box.x > chip->box.x) what = &t;
  }
  ASSERT_NE(what, nullptr) << "what Backspace does";
  EXPECT_GE(what->box.x, chip->box.x + chip->box.w + 4) << "\"BackspaceBack\"";
  const WindowPicture& general = tabs[0].picture;
  const uint8_t* in = general.at(int(chip->box.x) - 2, int(chip->box.cy()));
  const uint8_t* out = general.at(int(chip->box.x) - 14, int(chip->box.cy()));
  EXPECT_TRUE(in[0] != out[0] || in[1] != out[1] || in[2] != out[2]) << "the chip has no box";
  // About: the version line and the update line are two lines.
  const vask_test::ReportText* version = tabs[6].report.find("share one version");
  const vask_test::ReportText* update = tabs[6].report.find("No update information yet");
  ASSERT_TRUE(version != nullptr && update != nullptr);
  EXPECT_GE(update->box.y, version->box.y + version->box.h - 1) << "\"one versionNo update information yet\"";
}

// The light theme, each tab of it, where a switch that is off shows no tick; the dialog of
// what the accurate mode changes; the controls screen it opens, idle, listening for a key and
// with its profile list open over the side panel.
TEST_F(Screens, TheLightThemeAndTheControlsScreenIdleAndListening) {
  settings("ui_appearance = 1\n");
  UiReport r = start({"--disc", VASK_FIXTURE_DISC});
  r = wait([](const UiReport& now) { return now.click("gear") != nullptr; }, "the full hub");
  r = click(r, kHub, "gear");
  r = wait([](const UiReport& now) { return now.body_has(kSettings, "light") && now.click("tab-0") != nullptr; },
           "Settings in the light theme");
  std::map<int, Seen> tabs = every_tab(r, "settings-light");
  // A switch is on where the screen shows its track in the accent colour beside the knob;
  // exactly those show the tick.
  const Seen& light = tabs[0];
  size_t on = 0, off = 0;
  for (const vask_test::ReportIcon& track : light.report.icons) {
    if (track.owner.size() < 7 || track.owner.compare(track.owner.size() - 7, 7, ">img.tf") != 0) continue;
    const std::string row = track.owner.substr(0, track.owner.find('>'));
    const uint8_t* p = light.picture.at(int(track.box.x + 5), int(track.box.cy()));
    const bool lit = std::abs(p[0] - 0xC8) < 40 && std::abs(p[1] - 0x66) < 40 && std::abs(p[2] - 0x2A) < 40;
    bool ticked = false;
    for (const vask_test::ReportText& t : light.report.texts) {
      ticked |= t.shown && t.owner == row + ">span.ck" && t.text == "\xE2\x9C\x93";
    }
    EXPECT_EQ(ticked, lit) << row << (lit ? " is on and shows no tick" : " is off and shows a tick");
    (lit ? on : off) += 1;
  }
  EXPECT_GT(on, 0u);
  EXPECT_GT(off, 0u);
  // The link under the accurate-mode switch opens its dialog over the list.
  r = click(r, kSettings, "tab-0");
  r = wait([](const UiReport& now) { return now.find("What Tessaron-accurate mode changes") != nullptr; }, "General");
  const std::string link = r.find("What Tessaron-accurate mode changes")->owner.substr(1);
  r = click(r, kSettings, link.substr(0, link.find('>')));
  r = wait([](const UiReport& now) { return now.body_has(kSettings, "whatoff"); }, "the accurate mode's dialog");
  check(r, "settings-light-what", true);
  key(0xff08);  // Backspace (Back) closes it; Escape would close the whole window
  r = wait([](const UiReport& now) { return !now.body_has(kSettings, "whatoff"); }, "the dialog closed");

  r = open_controls(r);
  check(r, "controls", true);
  r = click(r, kControls, "lab-A");
  r = wait([](const UiReport& now) { return now.has_text("Press\xE2\x80\xA6"); }, "the controls screen listening");
  check(r, "controls-listening");
  // Escape ends the listening, the binding kept. Listening also ends by itself after five
  // seconds, and an Escape after that closes the whole screen: on a machine slow enough
  // that less than two seconds are left, the test lets it run out instead.
  int left = 0;
  if (const std::optional<UiReport> now = program->report()) {
    for (const vask_test::ReportText& t : now->texts) {
      const size_t at = t.text.find("Press\xE2\x80\xA6 ");
      if (t.shown && at != std::string::npos) left = atoi(t.text.c_str() + at + strlen("Press\xE2\x80\xA6 "));
    }
  }
  if (left >= 3) key(0xff1b);
  r = wait([](const UiReport& now) { return !now.has_text("Press\xE2\x80\xA6"); }, "listening over");
  EXPECT_TRUE(r.shows(kControls)) << "the controls screen closed with its listening";
  // The profile list opens over the side panel: each of its rows takes the pointer.
  r = click(r, kControls, "prof");
  r = wait([](const UiReport& now) { return now.body_has(kControls, "plisting"); }, "the profile list");
  check(r, "controls-profiles", true);
}

// The hub while no disc is there: the keys already work (Player 1's keyboard is set before it
// waits), the language-discs page tells what a drop does then; and the box of a build without
// game data fits the screen.
TEST_F(Screens, TheWaitingHubAndTheBoxOfABuildWithoutGameData) {
  fs::create_directories(root / "roms");
  // A disc image in the ROM folder that cannot be read (a copy cut short) is named on the
  // waiting hub's note with the disc layer's reason.
  const fs::path rom = root / "Brekkaton" / "ROM";
  fs::create_directories(rom);
  {
    std::ifstream in(VASK_FIXTURE_DISC, std::ios::binary);
    const std::vector<char> disc((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(rom / "cut.iso", std::ios::binary).write(disc.data(), std::streamsize(disc.size() / 2));
  }
  UiReport r = start({});
  r = wait(
      [](const UiReport& now) {
        return now.body_has(kHub, "nodisc") && now.click("b-lang") != nullptr &&
               now.has_text("cut.iso in the ROM folder could not be read as a disc image");
      },
      "the waiting hub naming the damaged disc");
  const Seen seen = check(r, "hub-waiting", true);
  EXPECT_TRUE(seen.report.has_text("lies past the end of the disc")) << seen.report.text;
  EXPECT_GT(shown_ink(seen.report, seen.picture, "cut.iso in the ROM folder").w, 0) << "the note is not on the screen";
  r = seen.report;
  const std::string log = program->log();
  EXPECT_NE(log.find("[hub] the ROM folder's cut.iso could not be read: "), std::string::npos);
  const size_t keys = log.find("[controls] keyboard for Player 1"), waits = log.find("[hub] no disc yet");
  EXPECT_NE(keys, std::string::npos) << "no keyboard for Player 1 while waiting";
  EXPECT_LT(keys, waits);
  r = click(r, kHub, "b-lang");
  r = wait([](const UiReport& now) { return now.body_has(kHub, "langs"); }, "the language-discs page");
  EXPECT_TRUE(r.has_text("Once Velmaris has your USA disc")) << "a drop while waiting is taken for the USA disc";
  check(r, "hub-waiting-langs");
  // The second program's output takes this one's place: what the hub said is shown now.
  if (HasFailure()) std::fprintf(stderr, "%s\n", program->log().c_str());
  program->stop();

  // The program of this build has no game data: its box says so, whole, on the screen.
  program =
      std::make_unique<ScreenProgram>(std::vector<std::string>{VASK_VASKBREK_PATH, "--disc", VASK_FIXTURE_DISC}, root,
                                      std::vector<std::pair<std::string, std::string>>{{"DISPLAY", server.name()}});
  ASSERT_TRUE(program->start());
  // The box comes after the program's graphics start, which a loaded machine makes slow:
  // it is given its time while the program goes on writing its output.
  vask_test::XWindow box = 0;
  program->wait_until([&] { return (box = screen->find("This build has no game data")) != 0; });
  ASSERT_NE(box, 0u) << "no box";
  int bx = 0, by = 0, bw = 0, bh = 0, sw = 0, sh = 0;
  // The box draws itself once mapped: its size is final when its picture is there.
  vask_test::WindowPicture picture;
  const bool drawn = program->wait_until([&] {
    screen->place(box, bx, by, bw, bh);
    picture = screen->grab(box);
    return picture.varies({0, 0, float(bw), float(bh)}, 24);
  });
  EXPECT_TRUE(drawn) << "the box never drew itself";
  screen->screen_size(sw, sh);
  EXPECT_TRUE(picture.save(shots() / "box-no-game-data.png"));
  EXPECT_LE(bw, sw * 3 / 4) << "the box is " << bw << " wide on a screen of " << sw;
  EXPECT_GE(bx, 0);
  EXPECT_LE(bx + bw, sw);
  // Its one button, in the middle of its foot, answers it.
  screen->move(box, float(bw) / 2, float(bh) - 26);
  screen->button(true);
  screen->button(false);
  program->wait_until([&] { return screen->find("This build has no game data") == 0; });
  EXPECT_EQ(screen->find("This build has no game data"), 0u) << "OK closes the box";
}

// The disc-label page's tiles take the pointer where they are drawn, and nowhere below
// them: a click on the empty shelf under a tile changes nothing.
TEST_F(Screens, TheLabelTilesTakeClicksOnlyWhereTheyAreDrawn) {
  UiReport r = start({"--disc", VASK_FIXTURE_DISC});
  r = wait([](const UiReport& now) { return now.click("b-label") != nullptr; }, "the full hub");
  r = click(r, kHub, "b-label");
  r = wait([](const UiReport& now) { return now.body_has(kHub, "labels") && now.click("l-add") != nullptr; },
           "the disc-label page");
  const Seen seen = check(r, "hub-labels-tiles");
  int tiles = 0;
  for (const vask_test::ReportClick& c : seen.report.clicks) {
    if (c.id != "#l-add" && c.id.rfind("#lk-", 0) != 0) continue;
    ++tiles;
    // The tiles' circles lie only a shade off the panel: a small difference is ink here.
    const ReportBox ink = ink_in(seen.picture, c.box, 5);
    ASSERT_GT(ink.w, 0) << c.id << " draws nothing";
    EXPECT_LE(c.box.h, ink.h + 12) << c.id << " takes clicks " << c.box.h << " high where it draws " << ink.h;
    EXPECT_LE(c.box.w, ink.w + 24) << c.id << " takes clicks " << c.box.w << " wide where it draws " << ink.w;
    // Below the ink, inside the shelf, the pointer is over no tile.
    const std::string id = c.id.substr(1);
    const float below = ink.y + ink.h + 20;
    if (below < seen.picture.height - 100) {
      const std::string over = hover_at(ink.x + ink.w / 2, below);
      EXPECT_EQ((" " + over + " ").find(" " + c.id + " "), std::string::npos)
          << "the pointer 20 px under " << c.id << "'s ink is over it";
    }
  }
  EXPECT_GT(tiles, 0) << "no tile on the shelf";
}

// PLAY shows as much of a long save name as its room holds: the name ends near the
// button's right end, not at its middle. The slot's save is cut short: the hub's current save
// names its file, what is wrong with it and that it is kept, on the screen.
TEST_F(Screens, PlaysSaveNameUsesTheButtonsRoom) {
  const fs::path slot = root / "Brekkaton" / "Saves" / "Slot 1";
  fs::create_directories(slot);
  std::ofstream(slot / "slot.ini") << "name = A very long name for the save slot that holds the whole journey so far\n"
                                   << "tessaron_accurate = 0\n";
  const std::vector<char> gci = cut_save();
  std::ofstream(slot / "01-RQ4E-vexlorn_brekkaton.gci", std::ios::binary)
      .write(gci.data(), std::streamsize(gci.size()));
  const std::string file = "01-RQ4E-vexlorn_brekkaton.gci can't be loaded";
  UiReport r = start({"--disc", VASK_FIXTURE_DISC});
  r = wait(
      [&](const UiReport& now) {
        return now.click("play") != nullptr && now.has_text("A very long") && now.has_text(file);
      },
      "the hub with the long name on PLAY");
  const Seen seen = check(r, "hub-play-long-name");
  EXPECT_TRUE(seen.report.has_text("It is kept as it is.")) << seen.report.text;
  EXPECT_GT(shown_ink(seen.report, seen.picture, file).w, 0) << "the current save's line is not on the screen";
  const vask_test::ReportClick* play = seen.report.click("play");
  ASSERT_NE(play, nullptr);
  const vask_test::ReportText* name = nullptr;
  for (const vask_test::ReportText& t : seen.report.texts) {
    if (t.shown && t.owner.find("#playslot") != std::string::npos) name = &t;
  }
  ASSERT_NE(name, nullptr) << "no name on PLAY";
  EXPECT_NE(name->text.find("\xE2\x80\xA6"), std::string::npos) << "the name is cut with an ellipsis: " << name->text;
  // The name's ink, read from the picture over its line in the button.
  const ReportBox line{name->box.x, name->box.y, play->box.x + play->box.w - name->box.x, name->box.h};
  const ReportBox ink = ink_in(seen.picture, line);
  ASSERT_GT(ink.w, 0);
  const float free_right = play->box.x + play->box.w - (ink.x + ink.w);
  EXPECT_LT(free_right, 64) << "\"" << name->text << "\" ends " << free_right << " px before PLAY's right end";
}

// Letters typed faster than the frames come, and a click on Save right after the last: the
// report holds every letter.
TEST_F(Screens, TextTypedJustBeforeAClickIsAllKept) {
  UiReport r = start({"--disc", VASK_FIXTURE_DISC});
  r = wait([](const UiReport& now) { return now.click("b-report") != nullptr; }, "the full hub");
  r = click(r, kHub, "b-report");
  r = wait([](const UiReport& now) { return now.body_has(kHub, "reporting") && now.click("rsave") != nullptr; },
           "the report window");
  // The note field has the focus two frames after the window opened.
  r = *program->settle(r, 6);
  const vask_test::ReportClick* save = r.click("rsave");
  ASSERT_NE(save, nullptr);
  screen->move(window, save->box.cx(), save->box.cy());
  const std::string sentence = "the quick brown fox jumps over the lazy dog";
  type(sentence);
  screen->button(true);
  screen->button(false);
  ASSERT_TRUE(program->wait([](const UiReport& now) { return now.body_has(kHub, "reportsaved"); }).has_value())
      << "the report was not saved";
  std::string zip;
  for (int i = 0; i < 500 && zip.empty(); ++i) {
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(root, ec)) {
      if (e.path().extension() == ".zip") zip = e.path().string();
    }
  }
  ASSERT_FALSE(zip.empty()) << "no report file under " << root;
  std::ifstream in(zip, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(bytes.find("(the tester's note):\n" + sentence + "\n"), std::string::npos)
      << "the note as saved: "
      << bytes.substr(bytes.find("(the tester's note):") == std::string::npos ? 0 : bytes.find("(the tester's note):"),
                      90);
}

// A new profile's name typed faster than the frames come and Enter right after the last
// letter: the profile takes the whole name.
TEST_F(Screens, ANameTypedJustBeforeEnterIsAllKept) {
  UiReport r = start_in_controls();
  r = click(r, kControls, "prof");
  std::string fresh;
  r = wait(
      [&](const UiReport& now) {
        for (const vask_test::ReportText& t : now.texts) {
          if (t.shown && t.text.find("New profile") != std::string::npos && t.owner.rfind("#popt-", 0) == 0) {
            fresh = t.owner.substr(1, t.owner.find('>') - 1);
          }
        }
        return !fresh.empty() && now.click(fresh) != nullptr;
      },
      "the profile list's New profile");
  r = click(r, kControls, fresh);
  r = wait([](const UiReport& now) { return now.body_has(kControls, "asking") && now.click("ask-1") != nullptr; },
           "the name box");
  // The box has the focus, its proposed name all selected, a few frames after it opened.
  r = *program->settle(r, 6);
  type("mine");
  key(0xff0d);  // Return
  r = wait([](const UiReport& now) { return !now.body_has(kControls, "asking"); }, "the name box closed");
  EXPECT_NE(program->log().find("[controls_ui] profile \"mine\" written"), std::string::npos) << program->log();
}

// The controls screen names its rows whole ("Dead zone", not "Dead z..."), and its device
// and profile lists open right under the choosers they come from.
TEST_F(Screens, TheControlsRowsShowWholeNamesAndTheListsHangUnderTheirChoosers) {
  UiReport r = start_in_controls();
  const Seen idle = check(r, "controls-rows");
  int dead = 0;
  for (const vask_test::ReportText& t : idle.report.texts) {
    if (!t.shown || t.doc != kControls) continue;
    EXPECT_EQ(t.text.find("Dead z\xE2\x80\xA6"), std::string::npos) << t.owner << " is cut: " << t.text;
    // Nothing of the idle screen is cut short (a key's name as little as any).
    EXPECT_NE(t.text, "\xE2\x80\xA6") << t.owner << " is cut short";
    if (t.text == "Dead zone") {
      ++dead;
      // Its ink, read from the picture, ends inside its own box: nothing of it is cut away.
      const ReportBox ink = ink_in(idle.picture, t.room);
      EXPECT_GT(ink.w, 0);
      EXPECT_LE(ink.x + ink.w, t.room.x + t.room.w + 1);
    }
  }
  EXPECT_EQ(dead, 2) << "both sticks' dead-zone rows show their name whole";
  for (const auto& [chooser, list, cls] :
       {std::tuple{"dev", "list", "listing"}, std::tuple{"prof", "plist", "plisting"}}) {
    r = click(r, kControls, chooser);
    const std::string want = cls;
    r = wait([&](const UiReport& now) { return now.body_has(kControls, want); }, cls);
    const Seen open = check(r, std::string("controls-") + list);
    const vask_test::ReportClick* button = open.report.click(chooser);
    ASSERT_NE(button, nullptr);
    // The list's first entry lies right under the chooser, starting where it starts.
    const vask_test::ReportClick* first = nullptr;
    for (const vask_test::ReportClick& c : open.report.clicks) {
      if (first == nullptr && c.doc == kControls && (c.id.rfind("#opt-", 0) == 0 || c.id.rfind("#popt-", 0) == 0))
        first = &c;
    }
    ASSERT_NE(first, nullptr) << list << " has no entry";
    EXPECT_GE(first->box.y, button->box.y + button->box.h) << list << " opens over its chooser";
    EXPECT_LT(first->box.y, button->box.y + button->box.h + 40) << list << " opens far below its chooser";
    EXPECT_LT(std::abs(first->box.x - button->box.x), 24)
        << list << " opens at " << first->box.x << ", its chooser at " << button->box.x;
    key(0xff1b);  // Escape closes the list
    r = wait([&](const UiReport& now) { return !now.body_has(kControls, want); }, "the list closed");
  }
}

// A saved place on a monitor that is gone and a size no screen has: the window opens on
// the screen, whole, and draws.
TEST_F(Screens, AWindowSavedOffEveryScreenOrTooLargeOpensOnTheScreen) {
  for (const char* ini : {"window_x = 2560\nwindow_y = 0\nwindow_w = 2560\nwindow_h = 1440\n",
                          "window_w = 99999999999\nwindow_h = 99999999999\n"}) {
    SCOPED_TRACE(ini);
    settings(ini);
    UiReport r = start({"--disc", VASK_FIXTURE_DISC});
    r = wait([](const UiReport& now) { return now.click("play") != nullptr; }, "the full hub");
    const Seen seen = check(r, ini[7] == 'x' ? "window-off-screen" : "window-too-large");
    int x = 0, y = 0, w = 0, h = 0, sw = 0, sh = 0;
    ASSERT_TRUE(screen->place(window, x, y, w, h));
    screen->screen_size(sw, sh);
    EXPECT_GE(x, 0);
    EXPECT_GE(y, 0);
    EXPECT_LE(x + w, sw) << "the window is " << w << " wide at " << x;
    EXPECT_LE(y + h, sh) << "the window is " << h << " high at " << y;
    const vask_test::ReportClick* play = seen.report.click("play");
    ASSERT_NE(play, nullptr);
    EXPECT_TRUE(seen.picture.varies(play->box, 24)) << "PLAY is not drawn";
    const std::string log = program->log();
    EXPECT_EQ(log.find("exceeded"), std::string::npos) << log;
    EXPECT_EQ(log.find("Failed to load font face"), std::string::npos) << "a font the machine lacks is tried loudly";
    program->stop();
    program.reset();
  }
}

// A computer with neither a desktop portal nor zenity: "Browse..." and "Add a picture"
// open the hub's own chooser, a path field over the folder's listing; a folder that
// cannot be opened says why, and a disc and a picture chosen there are taken.
// The texts of `owner` (its own and its inline children's) joined, without the spaces that
// the lines broke at, and whether they lie on more than one line.
std::string joined_text(const UiReport& r, const std::string& owner, int* lines = nullptr) {
  std::string all;
  std::vector<float> tops;
  for (const vask_test::ReportText& t : r.texts) {
    if (!t.shown || (t.owner != owner && t.owner.rfind(owner + ">", 0) != 0)) continue;
    for (const char c : t.text) {
      if (c != ' ') all += c;
    }
    if (std::none_of(tops.begin(), tops.end(), [&](float y) { return std::abs(y - t.box.y) < 2; }))
      tops.push_back(t.box.y);
  }
  if (lines != nullptr) *lines = int(tops.size());
  return all;
}

std::string without_spaces(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  return text;
}

// A data folder deeper than the hub's column is wide, on a computer with no file browser:
// "Open the ROM folder" names the folder on the note, broken over lines inside the column
// (the drop box's width), whole and on the screen.
TEST_F(Screens, TheRomFolderThatCannotBeOpenedIsNamedInsideTheColumn) {
  const fs::path deep = root / ("a_folder_whose_name_runs_on_and_on_" + std::string(40, 'a')) /
                        ("and_another_below_it_" + std::string(40, 'b'));
  fs::create_directories(deep);
  fs::create_directories(root / "nobin");
  UiReport r = start({}, {{"VASK_ROOT", deep.string()}, {"PATH", (root / "nobin").string()}});
  r = wait([](const UiReport& now) { return now.body_has(kHub, "nodisc") && now.click("b-folder") != nullptr; },
           "the waiting hub");
  r = click(r, kHub, "b-folder");
  r = wait([](const UiReport& now) { return now.has_text("The folder could not be opened"); }, "the note");
  const Seen seen = check(r, "hub-rom-folder-long");
  int lines = 0;
  const std::string note = joined_text(seen.report, "#note", &lines);
  EXPECT_NE(note.find(without_spaces((deep / "Brekkaton" / "ROM").string())), std::string::npos) << note;
  EXPECT_GE(lines, 2) << "the path is broken over lines";
  // The column's edges: the drop box's title stands inside it with the same room on either side.
  const vask_test::ReportText* title = seen.report.find("Drop your disc image here");
  ASSERT_NE(title, nullptr);
  float left = 1e9f, right = 0;
  for (const vask_test::ReportText& t : seen.report.texts) {
    if (!t.shown || t.owner.rfind("#note", 0) != 0) continue;
    left = std::min(left, t.room.x);
    right = std::max(right, t.box.x + t.box.w);
  }
  const float column_right = title->room.x + title->room.w + (title->room.x - left);
  EXPECT_LE(right, column_right + 1) << "the note runs " << right - column_right << " px past the column";
  EXPECT_GT(shown_ink(seen.report, seen.picture, "The folder could not be opened").w, 0);
}

// The report window asks its question over its empty text box and says, before and after the
// report is saved, the folder its file goes into.
TEST_F(Screens, TheReportWindowAsksItsQuestionAndTellsWhereItsFileGoes) {
  UiReport r = start({"--disc", VASK_FIXTURE_DISC});
  r = wait([](const UiReport& now) { return now.click("b-report") != nullptr; }, "the full hub");
  r = click(r, kHub, "b-report");
  r = wait([](const UiReport& now) { return now.body_has(kHub, "reporting") && now.click("rsave") != nullptr; },
           "the report window");
  const Seen open = check(r, "hub-report-told", true);
  const vask_test::ReportText* ask = open.report.find("What went wrong?");
  ASSERT_NE(ask, nullptr) << "the empty box has no question";
  EXPECT_GT(shown_ink(open.report, open.picture, "What went wrong?").w, 0);
  const std::string before = joined_text(open.report, "#rwhere");
  EXPECT_NE(before.find("Thereportgoesinto"), std::string::npos) << before;
  r = click(open.report, kHub, "rsave");
  r = wait([](const UiReport& now) { return now.body_has(kHub, "reportsaved"); }, "the report saved");
  const Seen saved = check(r, "hub-report-saved-told");
  std::string zip;
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(root, ec)) {
    if (e.path().extension() == ".zip") zip = e.path().string();
  }
  ASSERT_FALSE(zip.empty()) << "no report file under " << root;
  const std::string folder = without_spaces(fs::path(zip).parent_path().string());
  EXPECT_NE(before.find(folder), std::string::npos) << before << " does not name " << folder;
  EXPECT_NE(joined_text(saved.report, "#rwhere").find(folder), std::string::npos) << "the saved window names it too";
}

// With the disc, the language-discs page names the folder its discs are kept in and has a
// Browse...: on a computer with no file dialog it opens the hub's own chooser, and another
// region's disc chosen there is copied in and listed.
TEST_F(Screens, TheLanguageDiscsPageNamesItsFolderAndBrowsesForASecondDisc) {
  const fs::path home = root / "home", nobin = root / "nobin";
  fs::create_directories(home / "discs");
  fs::create_directories(nobin);
  langdisc::Disc europe;
  europe.archive("common_de.fsys", {{langdisc::entry_id(langdisc::kBank, 1), 0,
                                     langdisc::bank(6, {{25, u"Voltikus"}, {26, u"Moosling"}}), true}});
  const langdisc::Bytes image = europe.image();
  std::ofstream(home / "discs" / "europe.iso", std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
  const auto row = [](const UiReport& now, const std::string& name) -> std::string {
    for (const vask_test::ReportText& t : now.texts) {
      if (t.shown && t.text == name && t.owner.rfind("#pk-", 0) == 0) return t.owner.substr(1, t.owner.find('>') - 1);
    }
    return {};
  };
  UiReport r =
      start({"--disc", VASK_FIXTURE_DISC}, {{"HOME", home.string()},
                                            {"PATH", nobin.string()},
                                            {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (root / "nobus").string()}});
  r = wait([](const UiReport& now) { return now.click("b-lang") != nullptr; }, "the full hub");
  r = click(r, kHub, "b-lang");
  r = wait([](const UiReport& now) { return now.body_has(kHub, "langs") && now.click("lang-browse") != nullptr; },
           "the language-discs page with its Browse...");
  const Seen page = check(r, "hub-langs-browse", true);
  const fs::path kept = root / "Brekkaton" / "ROM Other Regions";
  EXPECT_NE(joined_text(page.report, "#langs>div.lfolder").find(without_spaces(kept.string())), std::string::npos)
      << page.report.text;
  r = click(page.report, kHub, "lang-browse");
  r = wait([&](const UiReport& now) { return now.body_has(kHub, "picking") && !row(now, "discs").empty(); },
           "the hub's own chooser");
  EXPECT_TRUE(r.has_text("Choose a disc of another region"));
  r = click(r, kHub, row(r, "discs"));
  r = wait([&](const UiReport& now) { return !row(now, "europe.iso").empty(); }, "the discs folder listed");
  r = click(r, kHub, row(r, "europe.iso"));
  // The page stays open over the hub and lists the disc once it is copied in.
  r = wait([](const UiReport& now) { return !now.body_has(kHub, "picking") && now.click("lrow-0") != nullptr; },
           "the disc listed on the page");
  check(r, "hub-langs-browsed");
  EXPECT_NE(program->log().find("[hub] language disc europe.iso copied in as "), std::string::npos);
  EXPECT_TRUE(fs::exists(kept / "europe.iso"));
  EXPECT_TRUE(fs::exists(home / "discs" / "europe.iso")) << "the chosen disc stays where it was";
}

// Esc with a list open in Settings closes the list and leaves the window open; the next Esc
// closes the window.
TEST_F(Screens, EscClosesTheOpenListBeforeTheSettingsWindow) {
  settings("ui_animations = 0\n");
  UiReport r = start({"--disc", VASK_FIXTURE_DISC});
  r = wait([](const UiReport& now) { return now.click("gear") != nullptr; }, "the full hub");
  r = click(r, kHub, "gear");
  r = wait([](const UiReport& now) { return now.shows(kSettings) && now.click("tab-2") != nullptr; }, "Settings");
  r = click(r, kSettings, "tab-2");
  std::string renderer;
  r = wait(
      [&](const UiReport& now) {
        for (const vask_test::ReportText& t : now.texts) {
          if (t.shown && t.text == "Renderer" && t.owner.rfind("#item-", 0) == 0)
            renderer = t.owner.substr(1, t.owner.find('>') - 1);
        }
        return !renderer.empty() && now.click(renderer) != nullptr;
      },
      "the Renderer row");
  r = click(r, kSettings, renderer);
  r = wait([](const UiReport& now) { return now.click("opt-0") != nullptr; }, "the Renderer list open");
  check(r, "settings-renderer-list");
  key(0xff1b);  // Escape
  r = wait([](const UiReport& now) { return now.click("opt-0") == nullptr; }, "the list closed");
  ASSERT_TRUE(program->wait_until(
      [&] { return program->log().find("[settings_overlay] the open list closed") != std::string::npos; }));
  r = *program->settle(r, 4);
  EXPECT_TRUE(r.shows(kSettings) && r.click("tab-2") != nullptr) << "Esc closed the window with its list";
  key(0xff1b);
  r = wait([](const UiReport& now) { return now.click("tab-2") == nullptr; }, "Settings closed");
}

// The hub says which keys of the keyboard are the game's A, B and START, as the controls
// screen has them bound.
TEST_F(Screens, TheHubNamesTheKeyboardsKeysForTheGamesButtons) {
  settings("ui_animations = 0\n");
  UiReport r = start({"--disc", VASK_FIXTURE_DISC});
  const auto keys = [](const UiReport& now) {
    std::vector<std::string> names;
    for (const vask_test::ReportText& t : now.texts) {
      if (t.shown && t.owner == "#keys>span.key") names.push_back(t.text);
    }
    return names;
  };
  r = wait([&](const UiReport& now) { return now.click("gear") != nullptr && keys(now).size() == 3; },
           "the full hub with its keys line");
  const Seen hub = check(r, "hub-keys");
  const std::vector<std::string> told = keys(hub.report);
  EXPECT_GT(shown_ink(hub.report, hub.picture, "On the keyboard").w, 0) << "the keys line is not on the screen";
  r = click(hub.report, kHub, "gear");
  r = wait([](const UiReport& now) { return now.shows(kSettings) && now.click("tab-4") != nullptr; }, "Settings");
  r = open_controls(r);
  const auto bound = [&](const std::string& button) {
    for (const vask_test::ReportText& t : r.texts) {
      if (t.shown && t.owner == "#lab-" + button + ">span.on") return t.text;
    }
    return std::string("(no key shown for " + button + ")");
  };
  ASSERT_EQ(told.size(), 3u);
  EXPECT_EQ(told[0], bound("A"));
  EXPECT_EQ(told[1], bound("B"));
  EXPECT_EQ(told[2], bound("START"));
}

TEST_F(Screens, WithoutASystemFileDialogTheHubsOwnChooserAddsADiscAndAPicture) {
  const fs::path home = root / "home", nobin = root / "nobin";
  fs::create_directories(home / "discs");
  fs::create_directories(nobin);
  fs::create_directories(root / "roms");
  fs::copy_file(VASK_FIXTURE_DISC, home / "discs" / "game.iso");
  const std::vector<uint8_t> png = vask_test::write_rgba_png(512, 512, std::vector<uint8_t>(512 * 512 * 4, 200));
  std::ofstream(home / "discs" / "sunset.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  // A folder listed and then taken away (a drive unplugged meanwhile) cannot be opened.
  fs::create_directories(home / "unplugged");
  const std::vector<std::pair<std::string, std::string>> no_dialog = {
      {"HOME", home.string()},
      {"PATH", nobin.string()},
      {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (root / "nobus").string()}};
  // The row of the chooser whose name is `name`.
  const auto row = [](const UiReport& now, const std::string& name) -> std::string {
    for (const vask_test::ReportText& t : now.texts) {
      if (t.shown && t.text == name && t.owner.rfind("#pk-", 0) == 0) return t.owner.substr(1, t.owner.find('>') - 1);
    }
    return {};
  };

  UiReport r = start({}, no_dialog);
  r = wait([](const UiReport& now) { return now.body_has(kHub, "nodisc") && now.click("b-browse") != nullptr; },
           "the waiting hub");
  r = click(r, kHub, "b-browse");
  r = wait([&](const UiReport& now) { return now.body_has(kHub, "picking") && !row(now, "discs").empty(); },
           "the hub's own chooser at home");
  check(r, "hub-chooser-home", true);
  EXPECT_TRUE(r.has_text("No file dialog opens on this computer"));
  ASSERT_FALSE(row(r, "unplugged").empty());
  fs::remove(home / "unplugged");
  r = click(r, kHub, row(r, "unplugged"));
  r = wait([](const UiReport& now) { return now.body_has(kHub, "pickwhy") && now.has_text("cannot be opened"); },
           "the line saying why the folder does not open");
  check(r, "hub-chooser-gone");
  // The keys walk the listing too: Down to its first row, the folder, and Enter opens it.
  key(0xff54);
  key(0xff0d);
  r = wait([&](const UiReport& now) { return !row(now, "game.iso").empty(); }, "the discs folder listed");
  EXPECT_TRUE(row(r, "sunset.png").empty()) << "a picture is no disc image";
  check(r, "hub-chooser-discs", true);
  r = click(r, kHub, row(r, "game.iso"));
  // The chosen file is looked at as a dropped one is: this synthetic image is another game.
  r = wait(
      [](const UiReport& now) {
        return !now.body_has(kHub, "picking") && (now.body_has(kHub, "offer") || now.has_text("TSTEZZ"));
      },
      "the chosen disc looked at");
  check(r, "hub-chooser-offer");
  EXPECT_NE(program->log().find("[hub] chooser: " + (home / "discs" / "game.iso").string() + " chosen"),
            std::string::npos);
  program->stop();

  // With the disc: the label page's "Add a picture" opens the chooser too.
  r = start({"--disc", VASK_FIXTURE_DISC}, no_dialog);
  r = wait([](const UiReport& now) { return now.click("b-label") != nullptr; }, "the full hub");
  // The first start, stopped once its hub was up, left Dawn's cache whole and in use.
  EXPECT_EQ(program->log().find("the cache starts empty"), std::string::npos) << program->log();
  EXPECT_EQ(program->log().find("it starts empty"), std::string::npos);
  EXPECT_EQ(program->log().find("Dropped a damaged Dawn cache entry"), std::string::npos);
  r = click(r, kHub, "b-label");
  r = wait([](const UiReport& now) { return now.body_has(kHub, "labels") && now.click("l-add") != nullptr; },
           "the disc-label page");
  // No file browser either: the folder's buttons say where the folder and the template are.
  r = click(r, kHub, "l-folder");
  r = wait([](const UiReport& now) { return now.has_text("No file browser could show the folder"); },
           "the line naming the labels folder");
  r = click(r, kHub, "l-template");
  r = wait([](const UiReport& now) { return now.has_text("The template is saved as"); },
           "the line naming the template");
  check(r, "hub-labels-no-browser");
  r = click(r, kHub, "l-add");
  r = wait([&](const UiReport& now) { return now.body_has(kHub, "picking") && !row(now, "discs").empty(); },
           "the chooser for a picture");
  r = click(r, kHub, row(r, "discs"));
  r = wait([&](const UiReport& now) { return !row(now, "sunset.png").empty(); }, "the pictures listed");
  EXPECT_TRUE(row(r, "game.iso").empty()) << "a disc image is no picture";
  r = click(r, kHub, row(r, "sunset.png"));
  r = wait([](const UiReport& now) { return !now.body_has(kHub, "picking") && now.body_has(kHub, "lpic"); },
           "the picture on the label page");
  check(r, "hub-chooser-picture");
  EXPECT_NE(program->log().find("[hub] disc art draft: " + (home / "discs" / "sunset.png").string()), std::string::npos)
      << program->log();
}

// The product as the install step lays it out, started through its launcher without
// arguments on a computer with no portal, no zenity and no xdg-open: Browse... opens the
// hub's own chooser, and the disc chosen there is looked at.
TEST_F(Screens, TheInstalledGameStartedBareAddsADiscThroughTheHubsOwnChooser) {
  vask_test::TempFolder product("vask_installed_screens");
  std::string log;
  ASSERT_TRUE(vask_test::install_product(product.path(), nullptr, &log)) << log;
  const fs::path home = root / "home", nobin = root / "nobin";
  fs::create_directories(home / "discs");
  fs::create_directories(nobin);
  fs::copy_file(VASK_FIXTURE_DISC, home / "discs" / "game.iso");
  const auto row = [](const UiReport& now, const std::string& name) -> std::string {
    for (const vask_test::ReportText& t : now.texts) {
      if (t.shown && t.text == name && t.owner.rfind("#pk-", 0) == 0) return t.owner.substr(1, t.owner.find('>') - 1);
    }
    return {};
  };
  program =
      std::make_unique<ScreenProgram>(std::vector<std::string>{(fs::path(product.path()) / "Velmaris").string()}, root,
                                      std::vector<std::pair<std::string, std::string>>{
                                          {"DISPLAY", server.name()},
                                          {"HOME", home.string()},
                                          {"PATH", nobin.string()},
                                          {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (root / "nobus").string()}});
  ASSERT_TRUE(program->start());
  UiReport r = wait(
      [&](const UiReport& now) {
        window = screen->find("Velmaris");
        return window != 0 && now.body_has(kHub, "nodisc") && now.click("b-browse") != nullptr;
      },
      "the installed program's waiting hub");
  ASSERT_NE(window, 0u);
  r = click(r, kHub, "b-browse");
  r = wait([&](const UiReport& now) { return now.body_has(kHub, "picking") && !row(now, "discs").empty(); },
           "the hub's own chooser");
  check(r, "installed-chooser", true);
  r = click(r, kHub, row(r, "discs"));
  r = wait([&](const UiReport& now) { return !row(now, "game.iso").empty(); }, "the discs folder listed");
  r = click(r, kHub, row(r, "game.iso"));
  r = wait(
      [](const UiReport& now) {
        return !now.body_has(kHub, "picking") && (now.body_has(kHub, "offer") || now.has_text("TSTEZZ"));
      },
      "the chosen disc looked at");
  check(r, "installed-chooser-chosen");
}

}  // namespace

namespace {

int luma(const uint8_t* p) { return (p[0] * 3 + p[1] * 6 + p[2]) / 10; }
int distance(const uint8_t* a, const uint8_t* b) {
  return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

// The largest and the steepest change of brightness along the rows of a box.
struct Spread {
  int range = 0;
  int step = 0;
};
Spread spread(const WindowPicture& p, int x0, int y0, int x1, int y1) {
  int lo = 255, hi = 0, step = 0;
  for (int y = std::max(0, y0); y < std::min(p.height, y1); ++y) {
    for (int x = std::max(0, x0); x < std::min(p.width, x1); ++x) {
      const int l = luma(p.at(x, y));
      lo = std::min(lo, l), hi = std::max(hi, l);
      if (x > x0) step = std::max(step, std::abs(l - luma(p.at(x - 1, y))));
    }
  }
  return {hi - lo, step};
}

}  // namespace

// What only the renderer's layers, filters, masks and shaders and the glyphs' effect layers
// draw, read back from the X server: the Saves page's heading casts a shadow; the hub's
// report window is glass over the hub blurred behind it; the Settings
// column runs from a lighter top to a darker foot, its rounded corner cut by the clip mask;
// the label shelf fades the pictures not worn towards their foot. The program's counts of
// those calls are above 0.
TEST_F(Screens, TheGlassBlurredBackdropGradientMaskedCornerFadedPictureAndHeadingShadow) {
  UiReport r = start({"--disc", VASK_FIXTURE_DISC});
  r = wait([](const UiReport& now) { return now.has_text("Ready") && now.click("b-report") != nullptr; },
           "the full hub");
  const Seen hub = check(r, "effects-hub");
  // The Saves page's heading casts its shadow: under the letters' lowest bright pixels the
  // page is darker than around them.
  r = click(hub.report, kHub, "cur");
  r = wait([](const UiReport& now) { return now.body_has(kHub, "saves") && now.click("sclose") != nullptr; },
           "the Saves page");
  const Seen saves = check(r, "effects-saves");
  {
    const vask_test::ReportText* heading = saves.report.find("Saves");
    ASSERT_NE(heading, nullptr);
    const WindowPicture& p = saves.picture;
    const uint8_t* ground = p.at(int(heading->box.x) - 8, int(heading->box.cy()));
    int shaded = 0;
    for (int x = int(heading->box.x); x < int(heading->box.x + heading->box.w); ++x) {
      int lowest = -1;
      for (int y = int(heading->box.y); y < int(heading->box.y + heading->box.h); ++y) {
        if (luma(p.at(x, y)) > luma(ground) + 100) lowest = y;
      }
      if (lowest < 0 || lowest + 2 >= p.height) continue;
      if (luma(p.at(x, lowest + 2)) + 6 < luma(ground)) ++shaded;
    }
    EXPECT_GE(shaded, 8) << "the heading has no shadow under its letters";
  }
  r = click(saves.report, kHub, "sclose");
  r = wait([](const UiReport& now) { return !now.body_has(kHub, "saves") && now.click("b-report") != nullptr; },
           "the hub again");
  r = click(r, kHub, "b-report");
  r = wait([](const UiReport& now) { return now.body_has(kHub, "reporting") && now.click("rsave") != nullptr; },
           "the report window");
  const Seen report = check(r, "effects-report");
  {
    // The strip of the panel between the note and its buttons, where the disc lies behind.
    const vask_test::ReportClick* save = report.report.click("rsave");
    const vask_test::ReportClick* cancel = report.report.click("rcancel");
    ASSERT_TRUE(save != nullptr && cancel != nullptr);
    const int x0 = int(save->box.x) + 4, x1 = int(cancel->box.x + cancel->box.w) - 4;
    const int y0 = int(save->box.y) - 40, y1 = int(save->box.y) - 20;
    const Spread before = spread(hub.picture, x0, y0, x1, y1), after = spread(report.picture, x0, y0, x1, y1);
    // The hub has sharp edges there; through the glass they show, softened.
    ASSERT_GT(before.range, 40) << "nothing lies behind the strip to see through the glass";
    EXPECT_GE(after.range, 6) << "the panel hides what lies behind it: no backdrop";
    EXPECT_LT(after.step * 4, before.step) << "what shows through the panel is not blurred";
  }
  r = click(report.report, kHub, "rcancel");
  r = wait([](const UiReport& now) { return !now.body_has(kHub, "reporting"); }, "the hub again");

  r = click(r, kHub, "b-label");
  r = wait([](const UiReport& now) { return now.body_has(kHub, "labels") && now.click("lk-1") != nullptr; },
           "the disc-label page");
  // The pointer away from the shelf, where a tile under it would show in colour.
  screen->move(window, 20, 20);
  const Seen labels = check(r, "effects-labels");
  {
    const vask_test::ReportIcon* tile = nullptr;
    for (const vask_test::ReportIcon& i : labels.report.icons) {
      if (i.owner == "#lk-1>img") tile = &i;
    }
    ASSERT_NE(tile, nullptr) << "the shelf's second picture";
    const int cx = int(tile->box.cx());
    const ReportBox box = tile->box;
    // Under the pointer the same picture shows whole and in colour.
    screen->move(window, cx, int(box.cy()));
    const UiReport over = wait([](const UiReport& now) { return hovers(now, "lk-1"); }, "the pointer over the tile");
    const std::optional<UiReport> settled = program->settle(over);
    ASSERT_TRUE(settled.has_value());
    const WindowPicture whole = screen->grab(window);
    ASSERT_GT(whole.width, 0);
    EXPECT_TRUE(whole.save(shots() / "effects-labels-hover.png"));
    const uint8_t* ground = labels.picture.at(cx, int(box.y + box.h + 24));
    // How far the picture's foot stands out from the page around it.
    const auto foot = [&](const WindowPicture& p) {
      int most = 0;
      for (int y = int(box.y + box.h * 0.8f); y < int(box.y + box.h * 0.9f); ++y) {
        for (int dx = -6; dx <= 6; ++dx) most = std::max(most, distance(p.at(cx + dx, y), ground));
      }
      return most;
    };
    EXPECT_GT(foot(whole), 20) << "the picture's foot is not drawn";
    EXPECT_LT(foot(labels.picture) * 2, foot(whole)) << "the picture not worn does not fade towards its foot";
    r = *settled;
  }

  r = click(r, kHub, "ldone");
  r = wait([](const UiReport& now) { return now.click("gear") != nullptr && !now.body_has(kHub, "labels"); },
           "the hub again");
  r = click(r, kHub, "gear");
  r = wait([](const UiReport& now) { return now.shows(kSettings) && now.click("tab-6") != nullptr; }, "Settings");
  screen->move(window, 20, 20);
  const Seen settings = check(r, "effects-settings");
  {
    const vask_test::ReportClick* first = settings.report.click("tab-0");
    const vask_test::ReportClick* last = settings.report.click("tab-6");
    ASSERT_TRUE(first != nullptr && last != nullptr);
    const WindowPicture& p = settings.picture;
    // Left of the tabs, inside the column's padding.
    const int x = int(first->box.x) - 4;
    const uint8_t* column = p.at(x, int(first->box.cy()));
    // The column's edges: where its colour ends, going up and going left.
    int top = int(first->box.cy()), left = x;
    while (top > 0 && distance(p.at(x, top - 1), p.at(x, top)) < 6) --top;
    while (left > 0 && distance(p.at(left - 1, int(first->box.cy())), column) < 6) --left;
    ASSERT_GT(top, 0);
    ASSERT_GT(left, 0);
    const uint8_t* high = p.at(x, top + 2);
    const uint8_t* low = p.at(x, int(last->box.y + last->box.h) + 80);
    EXPECT_GT(luma(high), luma(low) + 4) << "the column has no gradient from its top to its foot";
    // Its top-left corner is cut round: the pixel in the corner is not the column's.
    const uint8_t* corner = p.at(left + 1, top + 1);
    const uint8_t* edge = p.at(left + 40, top + 1);
    EXPECT_GT(distance(corner, edge), 6) << "the column's corner is not masked";
  }
  const std::map<std::string, uint64_t>& calls = settings.report.calls;
  for (const char* name : {"PushLayer", "CompileFilter", "CompositeLayers", "CompileShader", "RenderShader",
                           "EnableClipMask", "RenderToClipMask"}) {
    const auto it = calls.find(name);
    EXPECT_TRUE(it != calls.end() && it->second > 0) << name << " never ran";
  }
  std::printf("renderer calls:");
  for (const auto& [name, n] : calls) std::printf(" %s %llu", name.c_str(), static_cast<unsigned long long>(n));
  std::printf("\n");
}
