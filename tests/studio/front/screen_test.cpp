// The studio as a person sees it: vaskstudio runs on an X display with its 3D view, the
// test presses and clicks through the X server (XTest) at the places the studio's own
// layout puts its elements, and reads back what the X server shows (XGetImage of the
// screen, never the studio's own composition). After each input the screen must show the
// new state: the page's tabs, the header's mug shot, the Looks tiles, the Moves preview's
// timeline and its playhead, a setting that changes the view's pixels. Each page's picture
// is saved under the test's output folder.

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "doredo/png.hpp"
#include "front_test_support.h"
#include "studio/hit.h"
#include "studio/lang.h"
#include "studio/disc_pick_panel.h"
#include "studio/layout.h"
#include "studio/linux/cairo_canvas.h"
#include "studio/linux/fonts.h"
#include "studio/page_texts.h"
#include "studio/paint.h"
#include "studio/preview.h"
#include "studio/search.h"
#include "studio/species_data.h"
#include "studio/start_options.h"
#include "studio/shell/quiet_view.h"
#include "studio_program_support.h"
#include "support/disc_image_fixture.h"
#include "support/game_disc_writer.h"
#include "support/temp_folder.h"
#include "support/x11_screen.h"

// Xlib last: its macros (None, Bool, Status) would rename the studio's own words.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

namespace fs = std::filesystem;
using namespace studio_program;
using studio::Rect;

constexpr int kW = 1240, kH = 960;
// A species whose writer-made model stands inside the stage (species 1's fills it), with
// forms for the form strip and a learnset.
constexpr int kSpecies = 201;
// The species whose learnset holds move 1, with its effect and animation.
constexpr int kMover = 1;

struct Shot {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4]; }
};

// The X server's picture of a rectangle of the screen.
Shot grab(Display* d, int x, int y, int w, int h) {
  Shot s;
  XImage* img = XGetImage(d, DefaultRootWindow(d), x, y, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
  if (!img) return s;
  s.w = w, s.h = h;
  s.rgba.resize(size_t(w) * size_t(h) * 4);
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      const unsigned long p = XGetPixel(img, i, j);
      uint8_t* o = &s.rgba[(size_t(j) * size_t(w) + size_t(i)) * 4];
      o[0] = uint8_t((p & img->red_mask) >> __builtin_ctzl(img->red_mask));
      o[1] = uint8_t((p & img->green_mask) >> __builtin_ctzl(img->green_mask));
      o[2] = uint8_t((p & img->blue_mask) >> __builtin_ctzl(img->blue_mask));
      o[3] = 255;
    }
  }
  XDestroyImage(img);
  return s;
}

// How many colours a rectangle of the shot holds, counted up to `enough`.
int colours_in(const Shot& s, Rect r, int enough = 64) {
  std::map<uint32_t, int> seen;
  for (int y = std::max(0, int(r.y)); y < std::min(s.h, int(r.y + r.h)); ++y) {
    for (int x = std::max(0, int(r.x)); x < std::min(s.w, int(r.x + r.w)); ++x) {
      const uint8_t* p = s.at(x, y);
      seen[uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]]++;
      if (int(seen.size()) >= enough) return enough;
    }
  }
  return int(seen.size());
}

// The share of a rectangle's pixels in strong colour (the pages themselves are greys and
// muted greens; the writer's pictures are red and green checks).
double vivid_in(const Shot& s, Rect r) {
  int n = 0, all = 0;
  for (int y = std::max(0, int(r.y)); y < std::min(s.h, int(r.y + r.h)); ++y) {
    for (int x = std::max(0, int(r.x)); x < std::min(s.w, int(r.x + r.w)); ++x, ++all) {
      const uint8_t* p = s.at(x, y);
      n += std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 150;
    }
  }
  return all ? double(n) / all : 0;
}

// The pixels of a rectangle that differ between two shots.
int changed_in(const Shot& a, const Shot& b, Rect r) {
  int n = 0;
  for (int y = std::max(0, int(r.y)); y < std::min(a.h, int(r.y + r.h)); ++y)
    for (int x = std::max(0, int(r.x)); x < std::min(a.w, int(r.x + r.w)); ++x)
      n += memcmp(a.at(x, y), b.at(x, y), 3) != 0;
  return n;
}

// The output folder the pictures are saved in: the test's own under the build.
fs::path output_dir() {
  const char* env = std::getenv("VASK_TEST_OUTPUT");
  fs::path dir = env && *env ? fs::path(env) : fs::path(VASK_TEST_OUTPUT_DIR);
  dir /= "studio_screens";
  std::error_code ec;
  fs::create_directories(dir, ec);
  return dir;
}

// Where the studio's own layout puts its elements for this window, in DIPs (scale 1): the
// same disc, fonts and species drawn in-process with the front's layout and pages.
class Places {
 public:
  bool make(const fs::path& app, const std::string& cache) {
    studio::win_state_reset();
    if (!disc_.open()) return false;
    // The texts and fonts the program found beside itself, so that every text measures as
    // it does there; the disc is the program's choice (no removed-disc bar).
    studio::StartFolders folders;
    folders.exe_dir = app;
    const studio::ProgramFiles files = studio::program_files(folders, {});
    studio::lang_load(files.lang_dir, "en");
    studio::lang_load_shared(files.shared_lang_dir, "en");
    const fs::path fonts_dir = files.fonts_dir;
    studio::g.disc_forced = true;
    fonts_ = &studio::Fonts::load(fonts_dir, cache);
    canvas_ = std::make_unique<studio::CairoCanvas>(*fonts_);
    studio::g.pal = studio::make_palette(1);
    studio::g.scale = 1;
    studio::g.window = 1;
    studio::set_measure_canvas(canvas_.get());
    studio::g.viewer = studio::ViewHandle(std::make_unique<studio_test::QuietView>());
    studio::filter(u"");
    return studio::g.by_index.count(kSpecies) && studio::g.by_index.count(kMover);
  }
  ~Places() {
    studio::set_measure_canvas(nullptr);
    studio::win_state_reset();
  }
  // The rectangles of every id on the page of the species numbered `species` at `tab`
  // (Settings with `settings`).
  std::map<int, Rect> on(int species, int tab, bool settings = false) {
    using studio::g;
    const int sel = g.by_index.at(species);
    studio_test::show_page(settings ? studio::kSettings : sel, tab);
    g.selected = sel;
    studio::load_forms(species);
    studio::ensure_learnset();
    return painted();
  }
  // The rectangles of every id on Home with the strip of tabs `pages`, the last one shown.
  std::map<int, Rect> strip(const std::vector<int>& pages) {
    using studio::g;
    studio_test::show_page(studio::kHome, 0);
    g.page_tabs = pages;
    g.tab_hist.clear();
    for (int p : pages) g.tab_hist.push_back({p});
    g.tab_pos.assign(pages.size(), 0);
    g.tab_sel.assign(pages.size(), 0);
    g.cur_tab = int(pages.size()) - 1;
    return painted();
  }
  const studio::Layout& layout() const { return layout_; }

 private:
  // The page as the window state now stands, painted: the rectangle of every id on it.
  std::map<int, Rect> painted() {
    const studio::Layout L = studio::layout_of(kW, kH);
    studio::g.hits.clear();
    studio::paint_base(*canvas_, L);
    std::map<int, Rect> out;
    for (const studio::HitArea& a : studio::g.hits) out.emplace(a.id, a.r);
    layout_ = L;
    return out;
  }
  studio_test::FrontDisc disc_;
  studio::Fonts* fonts_ = nullptr;
  std::unique_ptr<studio::CairoCanvas> canvas_;
  studio::Layout layout_;
};

class StudioScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    display_ = x_.display();
    if (display_.empty()) GTEST_SKIP() << x_.why();
    d_ = XOpenDisplay(display_.c_str());
    if (!d_) GTEST_SKIP() << "the X display " << display_ << " can't be opened";
    int ev = 0, err = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(d_, &ev, &err, &major, &minor)) GTEST_SKIP() << "the X server has no XTest extension";
  }
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (d_) XCloseDisplay(d_);
  }

  // Starts the studio on the disc at the species and waits for its window's place.
  void start(const std::vector<std::string>& more) {
    ASSERT_FALSE(tmp_.path().empty());
    static const nodtest::Image image = nodtest::build_image(gamedisc::game_disc().options);
    const std::string disc = tmp_.write("game.iso", gamedisc::container(image, "iso"));
    std::vector<std::string> args = {"--disc", disc, "--select", std::to_string(kSpecies)};
    args.insert(args.end(), more.begin(), more.end());
    launch(tmp_.path(), args, {});
  }
  // Starts the studio of the folder `root` with the arguments and the surroundings at the
  // test's size, and waits for its window's place.
  void launch(const fs::path& root, std::vector<std::string> args, std::vector<std::string> env) {
    root_ = root;
    exe_ = studio_in(root_);
    args.insert(args.end(), {"--size", std::to_string(kW) + "x" + std::to_string(kH)});
    env.push_back("DISPLAY=" + display_);
    pid_ = start_studio(exe_, args, "x11", env);
    ASSERT_GT(pid_, 0);
    ASSERT_EQ(wait_for(pid_, root_, "[window] place (opened): "), -1) << logs_of(root_);
    const std::string log = logs_of(root_);
    const std::smatch m = [&] {
      std::smatch out;
      std::regex_search(log, out, std::regex("place \\(opened\\): (\\d+) x (\\d+) at (-?\\d+),(-?\\d+)"));
      return out;
    }();
    ASSERT_EQ(m.size(), 5u) << log;
    wx_ = std::stoi(m[3]), wy_ = std::stoi(m[4]);
    ASSERT_EQ(std::stoi(m[1]), kW) << log;
    ASSERT_EQ(std::stoi(m[2]), kH) << log;
  }
  Shot screen() { return grab(d_, wx_, wy_, kW, kH); }
  // Waits until the screen shows what `ok` looks for; the bound only ends a studio that
  // never shows it. Fails with the log when it ends or never gets there.
  Shot until(const std::function<bool(const Shot&)>& ok, const std::string& what) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    Shot s;
    while (std::chrono::steady_clock::now() < limit) {
      s = screen();
      if (!s.rgba.empty() && ok(s)) return s;
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        ADD_FAILURE() << "the studio ended before the screen showed " << what << "\n" << logs_of(root_);
        return s;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    // The picture it showed instead, beside the others, for whoever reads the failure.
    if (!s.rgba.empty()) save(s, ("not-" + std::to_string(++misses_) + ".png").c_str());
    ADD_FAILURE() << "the screen never showed " << what << "\n" << logs_of(root_);
    return s;
  }
  void click(Rect r) {
    const int x = wx_ + int(r.x + r.w / 2), y = wy_ + int(r.y + r.h / 2);
    XTestFakeMotionEvent(d_, -1, x, y, 0);
    XTestFakeButtonEvent(d_, 1, True, 0);
    XTestFakeButtonEvent(d_, 1, False, 0);
    XFlush(d_);
  }
  // The pointer rests on a plain part of the window (the keyboard follows it), away from
  // every element, so that no hover changes the picture.
  void park_pointer() {
    XTestFakeMotionEvent(d_, -1, wx_ + kW - 4, wy_ + kH - 4, 0);
    XFlush(d_);
  }
  void key(KeySym sym) {
    const KeyCode code = XKeysymToKeycode(d_, sym);
    XTestFakeKeyEvent(d_, code, True, 0);
    XTestFakeKeyEvent(d_, code, False, 0);
    XFlush(d_);
  }
  void save(const Shot& s, const char* name) {
    const fs::path file = output_dir() / name;
    EXPECT_TRUE(doredo::png::write_rgba(file, s.rgba.data(), uint32_t(s.w), uint32_t(s.h))) << file;
  }

  // A server of the test's own, so that no other test's window lies over the studio's.
  vask_test::x11::OwnServer x_;
  std::string display_;
  Display* d_ = nullptr;
  vask_test::TempFolder tmp_{"studio_screen"};
  fs::path root_;
  std::string exe_;
  pid_t pid_ = -1;
  int wx_ = 0, wy_ = 0;
  int misses_ = 0;
};

TEST_F(StudioScreen, EachClickAndKeyShowsTheNewPageWithItsPicturesPreviewAndSettings) {
  // The held first frame keeps the stage still, so that only a setting changes it.
  start({"--hold-frame", "0"});
  if (HasFatalFailure()) return;
  Places places;
  ASSERT_TRUE(places.make(fs::path(exe_).parent_path(), (root_ / "fonts-cache").string()));
  const std::map<int, Rect> ov = places.on(kSpecies, 0);
  const studio::Layout L = places.layout();
  ASSERT_TRUE(ov.count(studio::HIT_TAB + 1) && ov.count(studio::HIT_TAB + 2) && ov.count(studio::HIT_LIGHTING) &&
              ov.count(studio::HIT_HOME));
  const auto shown_at = std::find(studio::g.shown.begin(), studio::g.shown.end(), studio::g.by_index.at(kMover));
  const int mover_row = studio::HIT_ROW + int(shown_at - studio::g.shown.begin());
  ASSERT_TRUE(ov.count(mover_row));
  park_pointer();

  // The Overview: the header's mug shot (76 DIPs, 28 in from the page's left) and the model
  // on the stage.
  const Rect mug{L.page.x + 28 + 10, L.hero_y + 10, 56, 56};
  const Rect stage = L.stage;
  const Shot overview = until([&](const Shot& s) { return vivid_in(s, mug) > 0.5 && colours_in(s, stage) >= 16; },
                              "the Overview with its mug shot and the model");
  save(overview, "overview.png");

  // The lighting setting reaches the view: the held frame's pixels change.
  click(ov.at(studio::HIT_LIGHTING));
  park_pointer();
  const Shot lit = until([&](const Shot& s) { return changed_in(overview, s, stage) > 200; },
                         "the model lit another way after the lighting switch");

  // Another species from the list: its page replaces this one.
  click(ov.at(mover_row));
  park_pointer();
  const Rect header{L.page.x, L.hero_y, L.page.w, 60};
  const Shot other =
      until([&](const Shot& s) { return changed_in(lit, s, header) > 300; }, "the other species' header");

  // Moves: the species' first move is previewed, with the timeline's ticks and numbers.
  click(ov.at(studio::HIT_TAB + 1));
  park_pointer();
  places.on(kMover, 1);
  const studio::MovesGeo m = places.layout().mv;
  const Rect tabs{L.page.x, L.tabs_y, L.page.w, 40};
  const Rect track{m.prev.x + 16, m.tl_y, m.prev.w - 32, 34};
  const Shot moves = until([&](const Shot& s) { return changed_in(other, s, tabs) > 20 && colours_in(s, track) >= 6; },
                           "the Moves tab with the timeline's ticks and numbers");
  // Space plays the move: the playhead runs along the track.
  key(XK_space);
  const Shot playing =
      until([&](const Shot& s) { return changed_in(moves, s, track) > 30; }, "the playhead on the timeline");
  save(playing, "moves.png");

  // Looks: the first tile holds the form's mug shot.
  click(ov.at(studio::HIT_TAB + 2));
  park_pointer();
  places.on(kMover, 2);
  const Rect content = places.layout().content;
  const Rect tile{content.x + 16 + 24, content.y + 284 + 14 + 40 + 24, 48, 48};
  const Shot looks =
      until([&](const Shot& s) { return vivid_in(s, tile) > 0.5; }, "the Looks tab's first tile with its picture");
  save(looks, "looks.png");

  // Home from the rail, then Settings with About by Ctrl+comma.
  click(ov.at(studio::HIT_HOME));
  park_pointer();
  const Shot home = until([&](const Shot& s) { return changed_in(looks, s, L.page) > 5000; }, "Home");
  save(home, "home.png");
  XTestFakeKeyEvent(d_, XKeysymToKeycode(d_, XK_Control_L), True, 0);
  key(XK_comma);
  XTestFakeKeyEvent(d_, XKeysymToKeycode(d_, XK_Control_L), False, 0);
  XFlush(d_);
  const Shot settings = until([&](const Shot& s) { return changed_in(home, s, L.page) > 5000; }, "Settings");
  const std::map<int, Rect> set = places.on(kMover, 0, true);
  ASSERT_TRUE(set.count(studio::HIT_SET_PANE + 3));
  click(set.at(studio::HIT_SET_PANE + 3));
  park_pointer();
  const Shot about = until([&](const Shot& s) { return changed_in(settings, s, L.page) > 2000; }, "the About pane");
  save(about, "about.png");

  kill(pid_, SIGTERM);
  EXPECT_EQ(wait_for(pid_, root_, ""), 0) << logs_of(root_);
  pid_ = -1;
}

}  // namespace

namespace {

// Without the 3D view the first window shows its page as it appears, never a black window
// waiting for the pointer, and the model card says why there is no model.
TEST_F(StudioScreen, WithoutTheViewTheWindowShowsItsPageAtOnceAndSaysWhy) {
  start({"--no-3d"});
  if (HasFatalFailure()) return;
  Places places;
  ASSERT_TRUE(places.make(fs::path(exe_).parent_path(), (root_ / "fonts-cache").string()));
  places.on(kSpecies, 0);
  const studio::Layout L = places.layout();
  const Rect mug{L.page.x + 28 + 10, L.hero_y + 10, 56, 56};
  const Shot page = until(
      [&](const Shot& s) {
        // Mostly the light page, with the header's picture.
        int dark = 0;
        for (int y = 0; y < s.h; y += 8)
          for (int x = 0; x < s.w; x += 8) dark += s.at(x, y)[0] < 40 && s.at(x, y)[1] < 40 && s.at(x, y)[2] < 40;
        return dark < (s.w / 8) * (s.h / 8) / 10 && vivid_in(s, mug) > 0.5;
      },
      "the first page, not a black window");
  // The stage shows the reason in words: more than its backdrop's few colours.
  EXPECT_GE(colours_in(page, L.stage), 8);
  EXPECT_NE(logs_of(root_).find("[viewer] 3D view unavailable: turned off (--no-3d)"), std::string::npos);
}

// Ctrl+Shift+D shows the developer view, the resource watch's box in the window's bottom
// right corner, and hides it again.
TEST_F(StudioScreen, CtrlShiftDShowsTheDeveloperViewInTheCorner) {
  start({"--no-3d"});
  if (HasFatalFailure()) return;
  Places places;
  ASSERT_TRUE(places.make(fs::path(exe_).parent_path(), (root_ / "fonts-cache").string()));
  places.on(kSpecies, 0);
  const studio::Layout L = places.layout();
  const Rect mug{L.page.x + 28 + 10, L.hero_y + 10, 56, 56};
  park_pointer();
  const Shot page = until([&](const Shot& s) { return vivid_in(s, mug) > 0.5; }, "the first page");
  // The box is 460 wide and stands 16 in from the corner; its lines start at its top.
  const Rect corner{L.w - 460 - 16 + 8, L.h - 16 - 60, 440, 50};
  const auto chord = [&](bool down) {
    for (KeySym k : {XK_Control_L, XK_Shift_L}) XTestFakeKeyEvent(d_, XKeysymToKeycode(d_, k), down, 0);
  };
  chord(true);
  key(XK_d);
  chord(false);
  XFlush(d_);
  const Shot shown =
      until([&](const Shot& s) { return changed_in(page, s, corner) > 2000; }, "the developer view's box");
  save(shown, "dev_view.png");
  chord(true);
  key(XK_d);
  chord(false);
  XFlush(d_);
  until([&](const Shot& s) { return changed_in(page, s, corner) < 50; }, "the page without the developer view");
}

// A desktop with no file dialog at all (no portal, no zenity; SDL's dialog driver named as
// one that does not exist, so that any machine is such a desktop): Home's "Add a disc"
// opens the studio's own dialog, where the person types the folder that holds the image,
// presses Enter, clicks the image's row, and the disc folders check it.
// A window of more than a hundred tabs: the tab past the hundredth that the strip shows is
// clicked where the studio drew it and its page comes up; its close button closes it.
TEST_F(StudioScreen, ATabPastTheHundredthTakesItsClickAndItsClose) {
  // Tab 0 is the start species; the scripted tabs follow it, the last of them shown.
  std::vector<int> scripted(150, studio::kHome);
  scripted[147] = studio::kSettings;  // tab 148
  std::string list;
  for (int p : scripted) list += (list.empty() ? "" : ",") + std::to_string(p == studio::kHome ? 0 : p);
  start({"--no-3d", "--tabs", list});
  if (HasFatalFailure()) return;
  Places places;
  ASSERT_TRUE(places.make(fs::path(exe_).parent_path(), (root_ / "fonts-cache").string()));
  std::vector<int> pages = {studio::g.by_index.at(kSpecies)};
  pages.insert(pages.end(), scripted.begin(), scripted.end());
  const std::map<int, Rect> bar = places.strip(pages);
  const studio::Layout L = places.layout();
  ASSERT_TRUE(bar.count(studio::tab_hit(148)) && bar.count(studio::tab_close_hit(148)));
  ASSERT_EQ(logs_of(root_).find("a window holds at most"), std::string::npos) << logs_of(root_);
  park_pointer();
  const Shot home = until([&](const Shot& s) { return colours_in(s, Rect{0, 0, L.w, 36}) >= 8; }, "the tab strip");
  click(bar.at(studio::tab_hit(148)));
  park_pointer();
  const Shot settings = until([&](const Shot& s) { return changed_in(home, s, L.page) > 5000; }, "tab 148's Settings");
  save(settings, "tab-148.png");
  click(bar.at(studio::tab_close_hit(148)));
  park_pointer();
  until([&](const Shot& s) { return changed_in(settings, s, L.page) > 5000; }, "Settings gone with its tab");
  kill(pid_, SIGTERM);
  EXPECT_EQ(wait_for(pid_, root_, ""), 0) << logs_of(root_);
  pid_ = -1;
  const std::string log = logs_of(root_);
  EXPECT_NE(log.find("[do] click   page tab 148"), std::string::npos) << log;
  EXPECT_NE(log.find("[do] click   close page tab 148"), std::string::npos) << log;
}

TEST_F(StudioScreen, WithoutAFileDialogTheStudiosOwnAddsADisc) {
  ASSERT_FALSE(tmp_.path().empty());
  root_ = tmp_.path();
  exe_ = studio_in(root_);
  static const nodtest::Image image = nodtest::build_image(gamedisc::game_disc().options);
  fs::create_directories(root_ / "mine");
  tmp_.write("mine/game.iso", gamedisc::container(image, "iso"));
  pid_ = start_studio(exe_, {"--size", std::to_string(kW) + "x" + std::to_string(kH)}, "x11",
                      {"DISPLAY=" + display_, "SDL_FILE_DIALOG_DRIVER=no-such-dialog"});
  ASSERT_GT(pid_, 0);
  ASSERT_EQ(wait_for(pid_, root_, "[window] place (opened): "), -1) << logs_of(root_);
  const std::string log = logs_of(root_);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(log, m, std::regex("place \\(opened\\): (\\d+) x (\\d+) at (-?\\d+),(-?\\d+)"))) << log;
  wx_ = std::stoi(m[3]), wy_ = std::stoi(m[4]);

  // Where Home puts its button without a disc, and where the dialog puts its field and rows,
  // from the studio's own layout with the texts and fonts the program found beside itself.
  studio::win_state_reset();
  studio::StartFolders folders;
  folders.exe_dir = fs::path(exe_).parent_path();
  const studio::ProgramFiles files = studio::program_files(folders, {});
  studio::lang_load(files.lang_dir, "en");
  studio::lang_load_shared(files.shared_lang_dir, "en");
  studio::CairoCanvas canvas(studio::Fonts::load(files.fonts_dir, (root_ / "fonts-cache").string()));
  studio::g.pal = studio::make_palette(1);
  studio::g.scale = 1;
  studio::g.window = 1;
  studio::set_measure_canvas(&canvas);
  studio_test::show_page(studio::kHome, 0);
  const studio::Layout L = studio::layout_of(kW, kH);
  studio::paint_base(canvas, L);
  Rect add{};
  for (const studio::HitArea& a : studio::g.hits)
    if (a.id == studio::HIT_HOME_ADD_DISC) add = a.r;
  studio::set_measure_canvas(nullptr);
  studio::win_state_reset();
  ASSERT_GT(add.w, 0) << "Home draws no Add a disc button";
  const Rect card = studio::pick_rect(kW, kH);
  const Rect first_row{card.x + 28, card.y + 150, card.w - 56, 30};

  park_pointer();
  const Shot home = until([&](const Shot& s) { return colours_in(s, add) >= 4; }, "Home with its Add a disc button");
  click(add);
  park_pointer();
  const Shot dialog = until([&](const Shot& s) { return changed_in(home, s, card) > int(card.w * card.h / 4); },
                            "the studio's own disc dialog");
  save(dialog, "own-disc-dialog.png");
  EXPECT_NE(logs_of(root_).find("[disc] the desktop shows no file dialog ("), std::string::npos);

  // The field has the keyboard: the folder's path over what it shows, then Enter.
  const auto press = [&](KeySym sym, bool shift) {
    const KeyCode shift_code = XKeysymToKeycode(d_, XK_Shift_L), code = XKeysymToKeycode(d_, sym);
    if (shift) XTestFakeKeyEvent(d_, shift_code, True, 0);
    XTestFakeKeyEvent(d_, code, True, 0);
    XTestFakeKeyEvent(d_, code, False, 0);
    if (shift) XTestFakeKeyEvent(d_, shift_code, False, 0);
    XFlush(d_);
  };
  {
    const KeyCode ctrl = XKeysymToKeycode(d_, XK_Control_L), a = XKeysymToKeycode(d_, XK_a);
    XTestFakeKeyEvent(d_, ctrl, True, 0);
    XTestFakeKeyEvent(d_, a, True, 0);
    XTestFakeKeyEvent(d_, a, False, 0);
    XTestFakeKeyEvent(d_, ctrl, False, 0);
    XFlush(d_);
  }
  for (const char ch : (root_ / "mine").string()) {
    KeySym sym = NoSymbol;
    bool shift = false;
    if (ch == '/') sym = XK_slash;
    else if (ch == '_') sym = XK_underscore, shift = true;
    else if (ch == '-') sym = XK_minus;
    else if (ch == '.') sym = XK_period;
    else if (std::isalnum(static_cast<unsigned char>(ch))) {
      const char lower[2] = {char(std::tolower(static_cast<unsigned char>(ch))), 0};
      sym = XStringToKeysym(lower);
      shift = std::isupper(static_cast<unsigned char>(ch)) != 0;
    }
    ASSERT_NE(sym, NoSymbol) << "no key for " << ch;
    press(sym, shift);
  }
  press(XK_Return, false);
  const Shot listed = until([&](const Shot& s) { return changed_in(dialog, s, first_row) > 40; },
                            "the typed folder's disc image in the first row");
  save(listed, "own-disc-dialog-listed.png");

  click(first_row);
  park_pointer();
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (logs_of(root_).find("[disc] Add (US row): game.iso is RQ4E01") == std::string::npos &&
         std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_NE(logs_of(root_).find("Studio's own disc dialog: game.iso chosen"), std::string::npos) << logs_of(root_);
  EXPECT_NE(logs_of(root_).find("[disc] Add (US row): game.iso is RQ4E01"), std::string::npos) << logs_of(root_);
  // The dialog has gone: the card's place shows the page again.
  until([&](const Shot& s) { return changed_in(listed, s, card) > int(card.w * card.h / 4); }, "the dialog closed");
}

// The pixels of a rectangle whose colour stands apart from `bg`, as one box around them
// (zero when there are none).
Rect ink_box(const Shot& s, Rect r, const uint8_t* bg) {
  int x0 = s.w, y0 = s.h, x1 = -1, y1 = -1;
  for (int y = std::max(0, int(r.y)); y < std::min(s.h, int(r.y + r.h)); ++y) {
    for (int x = std::max(0, int(r.x)); x < std::min(s.w, int(r.x + r.w)); ++x) {
      const uint8_t* p = s.at(x, y);
      if (std::abs(p[0] - bg[0]) + std::abs(p[1] - bg[1]) + std::abs(p[2] - bg[2]) < 60) continue;
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
  }
  if (x1 < 0) return Rect{};
  return Rect{float(x0), float(y0), float(x1 - x0 + 1), float(y1 - y0 + 1)};
}

// Without a disc there is no list beside Home and Settings: their pages stand right of the
// rail, where they stand with one.
TEST_F(StudioScreen, WithoutADiscHomeAndSettingsStandWhereTheyDoWithOne) {
  ASSERT_FALSE(tmp_.path().empty());
  const float page_x = 56, page_w = float(kW) - 56;
  // Home's title, centred in the page.
  launch(fs::path(tmp_.path()) / "home", {"--no-3d"}, {});
  park_pointer();
  const float cy = 36 + (float(kH) - 36) * 0.5f - 80;
  const Rect title{page_x + 1, cy, page_w - 1, 40};
  uint8_t bg[3] = {};
  const Shot home = until(
      [&](const Shot& s) {
        memcpy(bg, s.at(kW - 4, 100), 3);
        return ink_box(s, title, bg).w > 40;
      },
      "Home's title");
  save(home, "no-disc-home.png");
  const Rect t = ink_box(home, title, bg);
  EXPECT_NEAR(t.x + t.w * 0.5f, page_x + page_w * 0.5f, 4) << "the title spans " << t.x << " to " << t.x + t.w;

  // The Settings title, 40 in from the page's left edge: Ctrl+, opens it.
  {
    const KeyCode ctrl = XKeysymToKeycode(d_, XK_Control_L), comma = XKeysymToKeycode(d_, XK_comma);
    XTestFakeKeyEvent(d_, ctrl, True, 0);
    XTestFakeKeyEvent(d_, comma, True, 0);
    XTestFakeKeyEvent(d_, comma, False, 0);
    XTestFakeKeyEvent(d_, ctrl, False, 0);
    XFlush(d_);
  }
  const Rect band{page_x + 1, 36 + 28, 600, 40};
  const Shot settings = until(
      [&](const Shot& s) {
        memcpy(bg, s.at(kW - 4, 100), 3);
        return ink_box(s, band, bg).w > 40;
      },
      "the Settings title");
  save(settings, "no-disc-settings.png");
  const Rect st = ink_box(settings, band, bg);
  EXPECT_GE(st.x, page_x + 40 - 1);
  EXPECT_LE(st.x, page_x + 40 + 4);
}

// A folder the desktop can't show is told by its path; a path wider than the page wraps
// inside the toast, whose box keeps within the page's edges.
TEST_F(StudioScreen, ALongFoldersPathWrapsInsideTheToast) {
  ASSERT_FALSE(tmp_.path().empty());
  fs::path root = tmp_.path();
  for (int i = 0; i < 4; ++i) root /= "a-folder-with-a-rather-long-name-to-show-" + std::to_string(i);
  fs::create_directories(root / "empty-path");
  launch(root, {"--no-3d"}, {"PATH=" + (root / "empty-path").string()});
  // Where Settings puts its About pane and the logs folder's button, from the studio's own
  // layout with the texts and fonts the program found beside itself.
  std::map<int, Rect> at;
  {
    studio::win_state_reset();
    studio::StartFolders folders;
    folders.exe_dir = fs::path(exe_).parent_path();
    const studio::ProgramFiles files = studio::program_files(folders, {});
    studio::lang_load(files.lang_dir, "en");
    studio::lang_load_shared(files.shared_lang_dir, "en");
    studio::CairoCanvas canvas(studio::Fonts::load(files.fonts_dir, (root_ / "fonts-cache").string()));
    studio::g.pal = studio::make_palette(1);
    studio::g.scale = 1;
    studio::g.window = 1;
    studio::set_measure_canvas(&canvas);
    studio_test::show_page(studio::kSettings, 0);
    for (int pane : {0, 3}) {
      studio::g.settings_pane = pane;
      studio::g.hits.clear();
      studio::paint_base(canvas, studio::layout_of(kW, kH));
      for (const studio::HitArea& a : studio::g.hits) at.emplace(a.id, a.r);
    }
    studio::set_measure_canvas(nullptr);
    studio::win_state_reset();
  }
  ASSERT_TRUE(at.count(studio::HIT_SET_PANE + 3) && at.count(studio::HIT_SET_LOGS_DIR));
  park_pointer();
  const Rect title_band{57, 36 + 28, 600, 40};
  uint8_t paper[3] = {};
  until(
      [&](const Shot& s) {
        memcpy(paper, s.at(kW - 4, 100), 3);
        return colours_in(s, Rect{0, 0, 56, float(kH)}) > 4;
      },
      "the window");
  {
    const KeyCode ctrl = XKeysymToKeycode(d_, XK_Control_L), comma = XKeysymToKeycode(d_, XK_comma);
    XTestFakeKeyEvent(d_, ctrl, True, 0);
    XTestFakeKeyEvent(d_, comma, True, 0);
    XTestFakeKeyEvent(d_, comma, False, 0);
    XTestFakeKeyEvent(d_, ctrl, False, 0);
    XFlush(d_);
  }
  const Shot settings = until([&](const Shot& s) { return ink_box(s, title_band, paper).w > 40; }, "Settings");
  click(at[studio::HIT_SET_PANE + 3]);
  park_pointer();
  const Rect logs = at[studio::HIT_SET_LOGS_DIR];
  until([&](const Shot& s) { return changed_in(settings, s, logs) > 20; }, "the About pane's logs folder button");
  click(logs);
  park_pointer();
  ASSERT_EQ(wait_for(pid_, root_, "[folder] no file browser showed "), -1) << logs_of(root_);
  const float page_x = 56, page_w = float(kW) - 56;
  const Rect band{page_x + 1, float(kH) - 200, page_w - 1, 200};
  uint8_t bg[3] = {};
  const Shot shot = until(
      [&](const Shot& s) {
        memcpy(bg, s.at(kW - 4, 100), 3);
        return ink_box(s, band, bg).h > 20;
      },
      "the toast");
  save(shot, "long-path-toast.png");
  const Rect box = ink_box(shot, band, bg);
  EXPECT_GE(box.x, page_x + 20) << "the toast runs past the page's left edge";
  EXPECT_LE(box.x + box.w, page_x + page_w - 20) << "the toast runs past the page's right edge";
  EXPECT_GT(box.h, 34 + 10) << "the path is not wrapped onto a second line";
  EXPECT_NEAR(box.y + box.h, float(kH) - 20, 2);
}

}  // namespace

namespace {

// Tabs dragged by the pointer through the X server as a person drags them. The X server's
// own button state is read back, so a release is known to have happened before the test
// waits for what it does.
class StudioTabDrag : public StudioScreen {
 protected:
  // The pointer to the point and, with `left`, the button pressed or let go there; each
  // step reaches the server before the next.
  void pointer(int x, int y) {
    XTestFakeMotionEvent(d_, -1, x, y, 0);
    XSync(d_, False);
  }
  void button(bool down) {
    XTestFakeButtonEvent(d_, 1, down ? True : False, 0);
    XSync(d_, False);
  }
  // From where the pointer is to the point, in small steps as a hand moves.
  void glide(int x0, int y0, int x1, int y1) {
    for (int k = 1; k <= 24; ++k) pointer(x0 + (x1 - x0) * k / 24, y0 + (y1 - y0) * k / 24);
  }
  // The share of strong colour in the band where the chip shows when the pointer is at
  // (x, y): the chip holds the dragged tab's picture left of the pointer, at its height.
  double chip_at(int x, int y) {
    const Shot s = grab(d_, x - 90, y - 20, 140, 40);
    return s.rgba.empty() ? 0 : vivid_in(s, Rect{0, 0, 140, 40});
  }
  // Waits until `ok` holds, the studio ends or the bound passes (a fault: said so).
  bool until_true(const std::function<bool()>& ok, const std::string& what) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < limit) {
      if (ok()) return true;
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        ADD_FAILURE() << "the studio ended before " << what << "\n" << logs_of(root_);
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    const Shot s = grab(d_, 0, 0, 1280, 1024);
    if (!s.rgba.empty()) save(s, ("drag-not-" + std::to_string(++misses_) + ".png").c_str());
    ADD_FAILURE() << "never " << what << "\n" << logs_of(root_);
    return false;
  }
  bool log_has(const std::string& line) { return logs_of(root_).find(line) != std::string::npos; }
  // SIGTERM and the studio's clean end (its exit code 0 and its exit line); past the bound
  // it is killed, and the failure says so.
  void end_by_sigterm() {
    ASSERT_GT(pid_, 0);
    kill(pid_, SIGTERM);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) != pid_) {
      if (std::chrono::steady_clock::now() > limit) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        FAIL() << "the studio did not end within 60 s of SIGTERM and was killed\n" << logs_of(root_);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    pid_ = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << logs_of(root_);
  }
  // The second tab of the strip (two tabs of the widest step, 182 DIPs, from 292), 60 px in.
  int tab_x() const { return wx_ + 292 + 182 + 60; }
  int tab_y() const { return wy_ + 18; }
};

// The chip with the tab's picture follows the pointer out of the strip with fresh pixels at
// each place, the release opens the tab in a window of its own there, that window's tab
// dragged onto the first window's strip docks there, and SIGTERM then ends the studio.
TEST_F(StudioTabDrag, ATornOffTabOpensWhereItIsLetGoAndDocksOnTheStripItIsDroppedOn) {
  start({"--no-3d", "--tabs", std::to_string(kMover)});
  if (HasFatalFailure()) return;
  ASSERT_EQ(wait_for(pid_, root_, "[startup] ready "), -1) << logs_of(root_);
  const int x0 = tab_x(), y0 = tab_y();
  pointer(x0, y0);
  button(true);
  // Out of the strip's band, over the page's plain lower right.
  const int x1 = wx_ + kW - 200, y1 = wy_ + kH - 120;
  glide(x0, y0, x1, y1);
  ASSERT_TRUE(until_true([&] { return chip_at(x1, y1) > 0.02; }, "the chip showed the tab's picture at the pointer"));
  // Further on: the chip is there with its picture, and gone from the old place.
  const int x2 = x1 - 400, y2 = y1 - 300;
  glide(x1, y1, x2, y2);
  ASSERT_TRUE(until_true([&] { return chip_at(x2, y2) > 0.02 && chip_at(x1, y1) < 0.005; },
                         "the chip followed the pointer with the tab's picture"));
  button(false);
  ASSERT_TRUE(until_true([&] { return log_has("[window] new window (2 open), 1 tabs"); },
                         "the release opened the tab in a new window"));
  // The new window stands where its tab is under the point of the release, as far as the
  // screen lets it: one that would hang off the screen's bottom comes up to lie on it.
  int nx = 0, ny = 0, nw = 0, nh = 0;
  {
    const std::string log = logs_of(root_);
    const std::regex place("place \\(opened\\): (\\d+) x (\\d+) at (-?\\d+),(-?\\d+)");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), place); it != std::sregex_iterator(); ++it)
      nw = std::stoi((*it)[1]), nh = std::stoi((*it)[2]), nx = std::stoi((*it)[3]), ny = std::stoi((*it)[4]);
  }
  const int sw = DisplayWidth(d_, DefaultScreen(d_)), sh = DisplayHeight(d_, DefaultScreen(d_));
  EXPECT_EQ(nx, x2 - (tab_x() - wx_ - 182)) << logs_of(root_);
  EXPECT_EQ(ny, std::min(y2 - 18, sh - nh)) << logs_of(root_);
  EXPECT_LE(nx + nw, sw) << logs_of(root_);
  EXPECT_LE(ny + nh, sh) << logs_of(root_);
  // Once painted, its strip's left part (arrows and search box) is the first window's.
  ASSERT_TRUE(until_true(
      [&] {
        const Shot mine = grab(d_, nx, ny, 290, 40), first = grab(d_, wx_, wy_, 290, 40);
        return !mine.rgba.empty() && !first.rgba.empty() && changed_in(mine, first, Rect{0, 0, 290, 40}) < 20;
      },
      "the new window painted its strip"));
  // Its tab dragged from there onto the first window's strip, right of its one tab, docks.
  const int tx = nx + (tab_x() - wx_ - 182), ty = ny + 18;
  pointer(tx, ty);
  button(true);
  const int x3 = wx_ + 292 + 182 + 40, y3 = wy_ + 20;
  glide(tx, ty, x3, y3);
  button(false);
  ASSERT_TRUE(until_true([&] { return log_has("1 tab(s) moved to another window"); },
                         "the tab docked into the first window's strip"));
  end_by_sigterm();
  EXPECT_TRUE(log_has("[app] closed")) << logs_of(root_);
}

// SIGTERM while a tab is dragged (the chip shown, the button held) ends the studio cleanly.
TEST_F(StudioTabDrag, SigtermDuringADragEndsTheStudio) {
  start({"--no-3d", "--tabs", std::to_string(kMover)});
  if (HasFatalFailure()) return;
  ASSERT_EQ(wait_for(pid_, root_, "[startup] ready "), -1) << logs_of(root_);
  pointer(tab_x(), tab_y());
  button(true);
  const int x1 = wx_ + kW - 200, y1 = wy_ + kH - 120;
  glide(tab_x(), tab_y(), x1, y1);
  const bool shown = until_true([&] { return chip_at(x1, y1) > 0.02; }, "the chip showed at the pointer");
  end_by_sigterm();
  button(false);
  EXPECT_TRUE(shown);
}

}  // namespace

namespace {

// The studio as a player starts it on a 1280 x 1024 screen, without --size: its window at
// the default size, at a size kept from a larger screen, and a tab torn off into a window
// of its own each lie wholly on the screen, and the screen shows the window's edges drawn
// (the icon bar at the left, the page to the right) where the place line says they are.
class StudioOnTheScreen : public StudioScreen {
 protected:
  struct Place {
    int w = 0, h = 0, x = 0, y = 0;
  };
  // The n-th (from 1) "place (opened)" line of the log, waited for.
  Place opened(int n) {
    const std::regex line("place \\(opened\\): (\\d+) x (\\d+) at (-?\\d+),(-?\\d+)");
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (std::chrono::steady_clock::now() < limit) {
      const std::string log = logs_of(root_);
      int seen = 0;
      for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it) {
        if (++seen == n) return {std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[3]), std::stoi((*it)[4])};
      }
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ADD_FAILURE() << "no window opened\n" << logs_of(root_);
    return {};
  }
  // The place lies on the screen, and the screen shows the window drawn to both its edges
  // (`shown`: asserted; else only pictured, for a window whose life the program times).
  void on_screen(const Place& p, const char* picture, bool shown = true) {
    const int sw = DisplayWidth(d_, DefaultScreen(d_)), sh = DisplayHeight(d_, DefaultScreen(d_));
    EXPECT_GE(p.x, 0);
    EXPECT_GE(p.y, 0);
    EXPECT_LE(p.x + p.w, sw);
    EXPECT_LE(p.y + p.h, sh);
    EXPECT_GE(p.w, 640);
    EXPECT_GE(p.h, 480);
    const Rect left{float(p.x + 2), float(p.y + 60), 40, float(p.h - 120)};
    const Rect right{float(p.x + p.w - 60), float(p.y + 60), 56, float(p.h - 120)};
    const Shot s = [&] {
      const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      Shot shot;
      while (std::chrono::steady_clock::now() < limit) {
        shot = grab(d_, 0, 0, sw, sh);
        // The page is light: a window still black (or off the screen) has neither edge lit.
        if (!shot.rgba.empty() && lit(shot, left) && lit(shot, right) && colours_in(shot, left) >= 3) return shot;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
      }
      return shot;
    }();
    save(s, picture);
    if (!shown) return;
    EXPECT_TRUE(lit(s, left)) << "the window's left edge (the icon bar) is not drawn on the screen";
    EXPECT_TRUE(lit(s, right)) << "the window's right edge is not drawn on the screen";
    EXPECT_GE(colours_in(s, left), 3) << "the icon bar shows its symbols";
  }
  static bool lit(const Shot& s, Rect r) {
    int light = 0, all = 0;
    for (int y = int(r.y); y < int(r.y + r.h); y += 4)
      for (int x = int(r.x); x < int(r.x + r.w); x += 4, ++all) light += s.at(x, y)[0] > 160;
    return all > 0 && light * 2 > all;
  }
  void launch(const std::vector<std::string>& args) {
    pid_ = start_studio(exe_, args, "x11", {"DISPLAY=" + display_});
    ASSERT_GT(pid_, 0);
  }
  std::string disc() {
    static const nodtest::Image image = nodtest::build_image(gamedisc::game_disc().options);
    return tmp_.write("game.iso", gamedisc::container(image, "iso"));
  }
};

TEST_F(StudioOnTheScreen, TheDefaultWindowFitsTheScreen) {
  root_ = tmp_.path();
  exe_ = studio_in(root_);
  launch({});
  const Place p = opened(1);
  on_screen(p, "fit-default.png");
}

TEST_F(StudioOnTheScreen, AWindowKeptFromALargerScreenFitsThisOne) {
  root_ = tmp_.path();
  exe_ = studio_in(root_);
  const std::string image = disc();
  for (const char* kept : {"0,0,2560,1440", "0,0,60000,60000", "-3000,200,-1640,1040"}) {
    SCOPED_TRACE(kept);
    std::error_code ec;
    fs::remove_all(root_ / "data" / "system" / "logs", ec);
    std::ofstream(root_ / "data" / "settings" / "studio-session.ini") << "window = " << kept << "\ntab0 = 1\n";
    launch({"--no-3d", "--disc", image});
    const Place p = opened(1);
    on_screen(p, (std::string("fit-session-") + kept + ".png").c_str());
    kill(pid_, SIGTERM);
    EXPECT_EQ(wait_for(pid_, root_, ""), 0);
    pid_ = -1;
    // What is kept for the next start is the window as it was on this screen.
    std::ifstream in(root_ / "data" / "settings" / "studio-session.ini");
    const std::string session((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(session.find("60000"), std::string::npos) << session;
    EXPECT_EQ(session.find("2560"), std::string::npos) << session;
  }
}

TEST_F(StudioOnTheScreen, ATornOffTabsWindowFitsTheScreen) {
  root_ = tmp_.path();
  exe_ = studio_in(root_);
  launch({"--no-3d", "--disc", disc(), "--tabs", "0,25", "--drag-test", "1"});
  opened(1);
  const Place torn = opened(2);
  // The drop lies low on the screen, beside the first window: the new window comes up to
  // fit rather than hang off the screen's edge. The scripted drag docks it back 900 ms
  // later, so the screen is pictured, not judged.
  on_screen(torn, "fit-torn-off.png", false);
}

}  // namespace
