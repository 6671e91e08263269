// The source state: what events fold into it and what they leave alone.
#include "doredo/input/event.hpp"

#include <SDL3/SDL_video.h>
#include <gtest/gtest.h>

namespace {

using namespace doredo::input;

// Applies events and direct setters to a SourceState and reads back what is held, then checks how
// sensor readings are turned to match the screen. Each test starts from a fresh state, so what it
// reads comes only from its own calls. The first test sends a repeat whose down flag is false: the
// key stays held, which shows that repeats are dropped before that flag is used.
TEST(SourceState, RepeatsKeepAKeyHeldAndItsReleaseClearsIt) {
  SourceState s;
  const InputSource keys{1, InputSource::Kind::Keyboard};
  s.apply(InputEvent{keys, 1, KeyChanged{SDL_SCANCODE_Q, 0, 0, true, false}});
  s.apply(InputEvent{keys, 2, KeyChanged{SDL_SCANCODE_Q, 0, 0, false, true}});  // a repeat changes nothing
  EXPECT_TRUE(s.key(SDL_SCANCODE_Q));
  s.apply(InputEvent{keys, 3, KeyChanged{SDL_SCANCODE_Q, 0, 0, false, false}});
  EXPECT_FALSE(s.key(SDL_SCANCODE_Q));
}

TEST(SourceState, NumbersOutsideTheRangesAreCarriedButNeverSet) {
  SourceState s;
  // Key 0 is SDL's unknown scancode. 512, 26 and 6 are SDL's counts of scancodes, gamepad buttons
  // and gamepad axes, so each is one past the last valid index. Setting them must leave the state
  // untouched, and reading them must give false or 0.
  s.set_key(0, true);
  s.set_key(512, true);
  s.set_button(26, true);
  s.set_axis(6, 1.0f);
  s.set_mouse_button(33, true);
  EXPECT_FALSE(s.key(0));
  EXPECT_FALSE(s.key(512));
  EXPECT_FALSE(s.button(26));
  EXPECT_EQ(s.axis(6), 0.0f);
  EXPECT_EQ(s.m_mouseButtons, 0u);
  EXPECT_TRUE(s.m_keys.none());
}

TEST(SourceState, CancelledReleasesEverything) {
  SourceState s;
  s.set_key(SDL_SCANCODE_W, true);
  s.set_button(SDL_GAMEPAD_BUTTON_EAST, true);
  s.set_axis(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 0.7f);
  PointerChanged down;
  down.phase = PointerChanged::Phase::Down;
  down.button = 3;
  s.apply(InputEvent{InputSource{2, InputSource::Kind::Mouse}, 1, down});
  EXPECT_TRUE(s.mouse_button(3));
  // The event comes from a mouse, yet the keys, gamepad buttons and axes are cleared along with
  // the mouse buttons.
  s.apply(InputEvent{InputSource{2, InputSource::Kind::Mouse}, 1, Cancelled{}});
  EXPECT_FALSE(s.key(SDL_SCANCODE_W));
  EXPECT_FALSE(s.button(SDL_GAMEPAD_BUTTON_EAST));
  EXPECT_EQ(s.axis(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER), 0.0f);
  EXPECT_FALSE(s.mouse_button(3));
}

TEST(SourceState, TouchPointersPressNoMouseButton) {
  SourceState s;
  PointerChanged down;
  down.phase = PointerChanged::Phase::Down;
  down.button = 1;
  // The button number is valid and the phase is Down, so only the Touch kind keeps the bit from
  // being set.
  s.apply(InputEvent{InputSource{3, InputSource::Kind::Touch}, 1, down});
  EXPECT_EQ(s.m_mouseButtons, 0u);
}

}  // namespace

#include "doredo/input/device.hpp"

namespace {

TEST(DeviceSensors, ReadingsTurnWithTheScreen) {
  using doredo::device::detail::turn_to_screen;
  // Starting from (1, 2), a quarter turn gives (-2, 1) or, the other way, (2, -1), and a half turn
  // gives (-1, -2). The result depends on the step from the natural to the current orientation, so
  // the first two rows agree. With equal or unknown orientations the reading stays as it is.
  const struct {
    SDL_DisplayOrientation natural, current;
    float x, y;
  } cases[] = {{SDL_ORIENTATION_PORTRAIT, SDL_ORIENTATION_LANDSCAPE, -2, 1},
               {SDL_ORIENTATION_LANDSCAPE, SDL_ORIENTATION_PORTRAIT_FLIPPED, -2, 1},
               {SDL_ORIENTATION_PORTRAIT, SDL_ORIENTATION_PORTRAIT_FLIPPED, -1, -2},
               {SDL_ORIENTATION_PORTRAIT, SDL_ORIENTATION_LANDSCAPE_FLIPPED, 2, -1},
               {SDL_ORIENTATION_LANDSCAPE, SDL_ORIENTATION_LANDSCAPE, 1, 2},
               {SDL_ORIENTATION_UNKNOWN, SDL_ORIENTATION_LANDSCAPE, 1, 2}};
  for (const auto& c : cases) {
    float data[3] = {1, 2, 3};
    turn_to_screen(data, 3, c.natural, c.current);
    EXPECT_EQ(data[0], c.x) << int(c.natural) << "->" << int(c.current);
    EXPECT_EQ(data[1], c.y) << int(c.natural) << "->" << int(c.current);
    // The turn is about the axis pointing out of the screen, so the third value never changes.
    EXPECT_EQ(data[2], 3);
  }
}

}  // namespace
