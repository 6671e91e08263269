// The SDL translation: what each routed SDL event becomes, touch and its synthesised mouse
// events, new gamepads' sources, and the cursor rule under a stepped clock.
#include "doredo/input/sdl_bridge.hpp"

#include <SDL3/SDL.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "doredo/input/clock.hpp"
#include "doredo/input/router.hpp"
#include "extern/doredo/lib/input/recording_layer.hpp"

namespace sdl_bridge_test {
namespace {

using namespace doredo::input;
using testing::ElementsAre;

// Passes handmade SDL events to the bridge and checks the router events a recording layer
// receives, and what becomes of the cursor. The clock reads g_now, so a test steps through time by
// assigning to it, and each call of the cursor hook is noted in g_managed. Tests that need a
// window size or a cursor call open_window() first, which installs both the window access and the
// hook. TearDown takes them out before the window goes.
uint64_t g_now = 0;
std::vector<bool> g_managed;

class SdlBridge : public testing::Test {
 protected:
  void SetUp() override {
    detail::reset();
    set_clock([] { return g_now; });
    g_now = 0;
    g_managed.clear();
    // Registered after the reset, so the layer starts with no events and sees only what the test
    // causes.
    layer.add(1);
  }
  // Window access and hook are cleared first, so the bridge holds no way to reach the window once
  // it is destroyed.
  void TearDown() override {
    sdl::set_window_access({});
    sdl::set_cursor_managed_hook(nullptr);
    set_clock(nullptr);
    if (window != nullptr) SDL_DestroyWindow(window);
    if (window != nullptr) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // An offscreen window of 1280 x 960 points for touch scaling and the cursor.
  bool open_window() {
    // Must come before the video subsystem starts, because SDL picks its driver then. It lets the
    // tests run without a display.
    SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
    if (!SDL_InitSubSystem(SDL_INIT_VIDEO)) return false;
    window = SDL_CreateWindow("input", 1280, 960, 0);
    if (window == nullptr) return false;
    // Static so that the lambda below can read it without a capture. It is assigned separately
    // because an initialiser would run only for the first window.
    static SDL_Window* current;
    current = window;
    sdl::set_window_access({[] { return current; },
                            [] {
                              DoredoWindowSize s{};
                              s.width = 1280;
                              s.height = 960;
                              return s;
                            }});
    sdl::set_cursor_managed_hook([](bool managed) { g_managed.push_back(managed); });
    return true;
  }

  // Needs a recorded event whose payload is a PointerChanged. The reference holds only until the
  // next event is recorded, since the vector may move.
  const PointerChanged& last_pointer() { return *layer.events.back().payload.get_if<PointerChanged>(); }

  vask_test::RecordingLayer layer{"Layer"};
  SDL_Window* window = nullptr;
};

// Everything but type and time is zero. The default stamp is not 0, so the router keeps it and
// does not ask the clock.
SDL_Event event(SDL_EventType type, uint64_t stamp = 5) {
  SDL_Event e{};
  e.type = type;
  e.common.timestamp = stamp;
  return e;
}

TEST_F(SdlBridge, KeysAndTextComeFromTheKeyboard) {
  SDL_Event down = event(SDL_EVENT_KEY_DOWN);
  down.key.scancode = SDL_SCANCODE_Z;
  down.key.down = true;
  down.key.repeat = true;
  // The text pointer stays null from the zeroed event and is expected to arrive as an empty
  // string.
  SDL_Event text = event(SDL_EVENT_TEXT_INPUT);
  SDL_Event candidates = event(SDL_EVENT_TEXT_EDITING_CANDIDATES);
  // The null entry checks that a missing candidate keeps its place in the list as an empty string.
  const char* const list[] = {"a", nullptr};
  candidates.edit_candidates.candidates = list;
  candidates.edit_candidates.num_candidates = 2;
  for (const SDL_Event& e : {down, text, candidates}) {
    ASSERT_TRUE(sdl::is_routed_event(e));
    sdl::dispatch(e);
  }
  ASSERT_EQ(layer.events.size(), 2u);  // a repeat of a key whose press nobody saw is dropped
  EXPECT_EQ(layer.events[0].source, keyboard_source());
  EXPECT_EQ(layer.events[0].timestampNs, 5u);
  EXPECT_EQ(layer.events[0].payload.get_if<TextInput>()->text, "");
  EXPECT_THAT(layer.events[1].payload.get_if<TextEditingCandidates>()->candidates, ElementsAre("a", ""));
  EXPECT_FALSE(sdl::is_routed_event(event(SDL_EVENT_WINDOW_MOVED)));
}

TEST_F(SdlBridge, GamepadAxesAreScaledAndClamped) {
  const SourceId pad = detail::add_gamepad(40, "Pad", {}).id;
  // Drops the announcement of the pad.
  layer.events.clear();
  // The raw range is lopsided, with 32768 steps below zero and 32767 above, yet both ends must
  // give exactly -1 and 1. A trigger has no negative side, so -100 becomes 0.
  const struct {
    SDL_GamepadAxis axis;
    int16_t raw;
    float value;
  } cases[] = {{SDL_GAMEPAD_AXIS_LEFT_TRIGGER, -100, 0.0f},
               {SDL_GAMEPAD_AXIS_LEFTX, -32768, -1.0f},
               {SDL_GAMEPAD_AXIS_RIGHTY, 32767, 1.0f}};
  for (const auto& c : cases) {
    SDL_Event e = event(SDL_EVENT_GAMEPAD_AXIS_MOTION);
    e.gaxis.which = 40;
    e.gaxis.axis = Uint8(c.axis);
    e.gaxis.value = c.raw;
    sdl::dispatch(e);
    // Reads the router's record and not the layer's events, so the result does not depend on any
    // route.
    EXPECT_EQ(raw_axis(pad, c.axis), c.value) << int(c.axis);
  }
  SDL_Event b = event(SDL_EVENT_GAMEPAD_BUTTON_DOWN);
  b.gbutton.which = 40;
  b.gbutton.button = SDL_GAMEPAD_BUTTON_START;
  b.gbutton.down = true;
  sdl::dispatch(b);
  EXPECT_TRUE(raw_button_pressed(pad, SDL_GAMEPAD_BUTTON_START));
  EXPECT_EQ(layer.events.back().source.kind, InputSource::Kind::Controller);
}

TEST_F(SdlBridge, TheWheelFollowsSdlsDirectionAndTouchMiceAreDropped) {
  SDL_Event wheel = event(SDL_EVENT_MOUSE_WHEEL);
  wheel.wheel.y = 1.0f;
  // The same y of 1 gives 1 when flipped and -1 when normal, so the direction field alone decides
  // the sign.
  wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  sdl::dispatch(wheel);
  EXPECT_EQ(layer.events.back().payload.get_if<Scroll>()->delta.y, 1.0f);
  wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  sdl::dispatch(wheel);
  EXPECT_EQ(layer.events.back().payload.get_if<Scroll>()->delta.y, -1.0f);
  const size_t before = layer.events.size();
  SDL_Event touchMouse = event(SDL_EVENT_MOUSE_MOTION);
  // SDL marks the mouse events it makes up from touches with this id. The fingers arrive as events
  // of their own, and passing both would report one touch twice.
  touchMouse.motion.which = SDL_TOUCH_MOUSEID;
  sdl::dispatch(touchMouse);
  EXPECT_EQ(layer.events.size(), before);
}

TEST_F(SdlBridge, FingersAreScaledToTheWindowsPoints) {
  ASSERT_TRUE(open_window()) << SDL_GetError();
  SDL_Event down = event(SDL_EVENT_FINGER_DOWN);
  down.tfinger.fingerID = 9;
  // SDL gives finger positions as fractions of the window: 0.5 of 1280 is 640 and 0.25 of 960 is
  // 240.
  down.tfinger.x = 0.5f;
  down.tfinger.y = 0.25f;
  down.tfinger.pressure = 0.7f;
  sdl::dispatch(down);
  EXPECT_EQ(layer.events.back().source, touch_source());
  EXPECT_EQ(last_pointer().pointer, 9u);
  EXPECT_EQ(last_pointer().position.x, 640.0f);
  EXPECT_EQ(last_pointer().position.y, 240.0f);
  EXPECT_EQ(last_pointer().pressure, 0.7f);
}

TEST_F(SdlBridge, AnAutoHidingCursorHidesAfterTwoQuietSecondsAndReturnsWithTheMouse) {
  ASSERT_TRUE(open_window()) << SDL_GetError();
  layer.pointer = PointerMode::AutoHide;
  constexpr uint64_t kStart = 1000;
  g_now = kStart;
  // The quiet time is counted from this mouse event, at 1000 ns.
  sdl::dispatch(event(SDL_EVENT_MOUSE_MOTION, kStart));
  sdl::update_cursor();
  EXPECT_TRUE(SDL_CursorVisible());
  // Forgets what the first update reported, so the checks below see only the changes.
  g_managed.clear();
  // One nanosecond short of two seconds: the cursor stays and the hook is not called.
  g_now = kStart + 1'999'999'999;
  sdl::update_cursor();
  EXPECT_TRUE(g_managed.empty());
  // Exactly two seconds is enough to hide it.
  g_now = kStart + 2'000'000'000;
  sdl::update_cursor();
  EXPECT_THAT(g_managed, ElementsAre(true));
  EXPECT_FALSE(SDL_CursorVisible());
  // The next mouse event shows it before the event reaches the router.
  sdl::dispatch(event(SDL_EVENT_MOUSE_MOTION, kStart + 2'500'000'000));
  // No update_cursor() ran in between, so dispatch itself brought the cursor back. The hook hears
  // true when the cursor is hidden and false when it is shown again.
  EXPECT_THAT(g_managed, ElementsAre(true, false));
  EXPECT_TRUE(SDL_CursorVisible());
}

TEST_F(SdlBridge, GoingFromRelativeToVisibleShowsTheCursorInOneUpdate) {
  ASSERT_TRUE(open_window()) << SDL_GetError();
  layer.pointer = PointerMode::Visible;
  // Settles the cursor in the visible state first, so the calls noted afterwards belong to the two
  // changes of mode.
  sdl::update_cursor();
  g_managed.clear();
  layer.pointer = PointerMode::Relative;
  sdl::update_cursor();
  EXPECT_THAT(g_managed, ElementsAre(true));
  layer.pointer = PointerMode::Visible;
  sdl::update_cursor();
  // A single update has to leave relative mode and show the cursor; the two checks below confirm
  // both against SDL itself.
  EXPECT_THAT(g_managed, ElementsAre(true, false));
  EXPECT_TRUE(SDL_CursorVisible());
  EXPECT_FALSE(SDL_GetWindowRelativeMouseMode(window));
}

}  // namespace
}  // namespace sdl_bridge_test
