// Controls, bindings and the binding state: how inputs and producers become control
// values, and which changes are reported.
#include "doredo/input/binding.hpp"

#include <cmath>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace doredo::binding;
using doredo::input::InputEvent;
using doredo::input::InputSource;

// Feeds hand-made input events and producer values into a binding State and checks the control
// values and the change lists that come back. The helpers below build each part: controls are
// registered by name, bindings tie a physical input to a control id, and set_of wraps them in the
// shared set a State is built from. Each test then calls process, set_value or set_bindings in a
// chosen order, because a result depends on what was held before. Registered names stay known
// across tests, so each test uses names of its own.
ControlId button(const char* name) { return register_control({name, ControlKind::Button}); }
ControlId axis(const char* name) { return register_control({name, ControlKind::Axis}); }

PhysicalInput key_of(doredo::input::SourceId source, SDL_Scancode sc) { return {source, PhysicalInput::Key{sc}}; }
PhysicalInput stick_of(doredo::input::SourceId source, SDL_GamepadAxis a, Direction d) {
  return {source, PhysicalInput::GamepadAxis{a, d}};
}
// The default threshold of 0.5 matters for button targets, and the default dead zone of 0 lets
// every stick movement through. Tests pass only what they are about.
Binding bind(PhysicalInput input, ControlId target, float scale = 1.0f, float deadZone = 0.0f, float threshold = 0.5f) {
  Binding b;
  b.input = input;
  b.target = target;
  b.scale = scale;
  b.deadZone = deadZone;
  b.threshold = threshold;
  return b;
}
// Returns shared ownership, so a test can keep the set and hand the same one to a State twice.
SharedBindingSet set_of(std::vector<Binding> bindings) {
  auto set = std::make_shared<BindingSet>();
  set->bindings = std::move(bindings);
  return set;
}

// Keyboard and gamepad need different ids, because a binding names the source it listens to and a
// disconnect is reported per source.
constexpr doredo::input::SourceId kKeys = 1;
constexpr doredo::input::SourceId kPad = 4;

InputEvent key(SDL_Scancode sc, bool down, bool repeat = false) {
  return InputEvent{InputSource{kKeys, InputSource::Kind::Keyboard}, 1,
                    doredo::input::KeyChanged{sc, 0, 0, down, repeat}};
}
InputEvent stick(SDL_GamepadAxis a, float v) {
  return InputEvent{InputSource{kPad, InputSource::Kind::Controller}, 1, doredo::input::AxisChanged{a, v}};
}

TEST(Controls, NamesKeepTheirIdAndKind) {
  const ControlId a = button("test.binding.a");
  // Id 0 means no control: it is what a failed lookup or a refused registration returns, so a real
  // control must never get it.
  EXPECT_NE(a, 0u);
  EXPECT_EQ(button("test.binding.a"), a);
  // The name already belongs to a button. Asking for it as an axis is refused instead of changing
  // the kind under those who hold the id.
  EXPECT_EQ(axis("test.binding.a"), 0u);
  EXPECT_EQ(find_control("test.binding.a"), a);
  EXPECT_EQ(find_control("test.binding.never"), 0u);
  EXPECT_EQ(register_control({"", ControlKind::Axis}), 0u);
  ASSERT_NE(describe_control(a), nullptr);
  EXPECT_EQ(describe_control(a)->name, "test.binding.a");
  EXPECT_EQ(describe_control(0), nullptr);
  EXPECT_EQ(describe_control(100000), nullptr);
}

TEST(BindingState, OpposingKeysCancelAndAStickAddsUpToTheClamp) {
  const ControlId x = axis("test.binding.x");
  State state(set_of({bind(key_of(kKeys, SDL_SCANCODE_D), x, 1.0f), bind(key_of(kKeys, SDL_SCANCODE_A), x, -1.0f),
                      bind(stick_of(kPad, SDL_GAMEPAD_AXIS_LEFTX, Direction::Full), x)}));
  // D gives +1 and A gives -1, so both held sum to 0. With A released, D's 1 and the stick's 0.6
  // make 1.6, which is limited to 1.
  state.process(key(SDL_SCANCODE_D, true));
  EXPECT_EQ(state.value(x), 1.0f);
  state.process(key(SDL_SCANCODE_A, true));
  EXPECT_EQ(state.value(x), 0.0f);
  state.process(key(SDL_SCANCODE_A, false));
  state.process(stick(SDL_GAMEPAD_AXIS_LEFTX, 0.6f));
  EXPECT_EQ(state.value(x), 1.0f);  // 1 + 0.6 clamped
}

TEST(BindingState, AHeldModifierGatesItsBinding) {
  const ControlId b = button("test.binding.mod");
  Binding withShift = bind(key_of(kKeys, SDL_SCANCODE_S), b);
  withShift.held.push_back(HeldInput{key_of(kKeys, SDL_SCANCODE_LSHIFT), 0.5f});
  State state(set_of({withShift}));
  // The main key goes down before the modifier. The binding must start when Shift arrives, without
  // a second press of S, so held inputs are evaluated again on their own events.
  state.process(key(SDL_SCANCODE_S, true));
  EXPECT_EQ(state.value(b), 0.0f);
  state.process(key(SDL_SCANCODE_LSHIFT, true));
  EXPECT_EQ(state.value(b), 1.0f);
  // S is still down. Letting go of the modifier alone releases the control, and it counts as
  // ordinary input, not as a cancellation.
  const MappingResult released = state.process(key(SDL_SCANCODE_LSHIFT, false));
  ASSERT_EQ(released.changes.size(), 1u);
  EXPECT_EQ(released.changes[0].value, 0.0f);
  EXPECT_EQ(released.changes[0].reason, ControlChange::Reason::Input);
}

TEST(BindingState, AStickDrivesAButtonPastDeadZoneAndThreshold) {
  const ControlId pos = button("test.binding.pos");
  const ControlId neg = button("test.binding.neg");
  State state(set_of({bind(stick_of(kPad, SDL_GAMEPAD_AXIS_LEFTY, Direction::Positive), pos, 1, 0.2f),
                      bind(stick_of(kPad, SDL_GAMEPAD_AXIS_LEFTY, Direction::Negative), neg, 1, 0.2f)}));
  // With a dead zone of 0.2 and a threshold of 0.5, 0.4 leaves the dead zone but does not press,
  // while exactly 0.5 does. The value is therefore compared as it stands: rescaled to (0.5 - 0.2)
  // / 0.8 = 0.375 it would stay below the threshold. At -0.7 only the negative half responds.
  const struct {
    float value;
    float pos, neg;
  } cases[] = {{0.1f, 0, 0}, {0.4f, 0, 0}, {0.5f, 1, 0}, {-0.7f, 0, 1}};
  // The cases run on one State, so the last one also shows the positive button being released when
  // the stick swings to the other side.
  for (const auto& c : cases) {
    state.process(stick(SDL_GAMEPAD_AXIS_LEFTY, c.value));
    EXPECT_EQ(state.value(pos), c.pos) << c.value;
    EXPECT_EQ(state.value(neg), c.neg) << c.value;
  }
}

TEST(BindingState, ProducersAddToAxesAndPressButtonsFromAHalf) {
  const ControlId b = button("test.binding.pb");
  const ControlId a = axis("test.binding.pa");
  State state;
  const ProducerId p = state.add_producer();
  // 0.4 is stored for the button but is below one half, so the control stays at 0 and no change is
  // reported.
  EXPECT_TRUE(state.set_value(p, b, 0.4f).empty());
  EXPECT_EQ(state.value(b), 0.0f);
  state.set_value(p, a, 0.4f);
  EXPECT_FLOAT_EQ(state.value(a), 0.4f);
  EXPECT_EQ(state.set_value(p, b, 0.0f).size(), 0u);  // removing an entry that changes nothing
  // Only the axis still differs from 0, so clearing reports one change. The producer stays
  // registered and can set values again, unlike after remove_producer, whose changes carry the
  // reason Cancelled.
  const auto cleared = state.clear_producer(p);
  ASSERT_EQ(cleared.size(), 1u);
  EXPECT_EQ(cleared[0].reason, ControlChange::Reason::Input);
  state.set_value(p, a, 0.5f);
  const auto removed = state.remove_producer(p);
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_EQ(removed[0].reason, ControlChange::Reason::Cancelled);
  EXPECT_TRUE(state.set_value(p, a, 1.0f).empty());  // the producer is gone
  // A valid producer cannot set control 0 either, since that id names no control.
  EXPECT_TRUE(state.set_value(state.add_producer(), 0, 1.0f).empty());
}

TEST(BindingState, NewBindingsCancelEveryControlAndHeldKeysWaitForTheirNextPress) {
  const ControlId b = button("test.binding.c");
  auto set = set_of({bind(key_of(kKeys, SDL_SCANCODE_C), b)});
  State state(set);
  state.process(key(SDL_SCANCODE_C, true));
  // Passing the very same set still cancels what is held. Replacing bindings is not skipped when
  // nothing differs.
  const auto changes = state.set_bindings(set);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].previousValue, 1.0f);
  EXPECT_EQ(changes[0].reason, ControlChange::Reason::Cancelled);
  state.process(key(SDL_SCANCODE_C, true, true));  // a repeat lists its target, changes nothing
  EXPECT_EQ(state.value(b), 0.0f);
  const MappingResult repeat = state.process(key(SDL_SCANCODE_C, true, true));
  // The repeat still names the control its key is bound to, even though the value stays 0 and the
  // change list is empty.
  EXPECT_THAT(repeat.targets, testing::ElementsAre(b));
  EXPECT_TRUE(repeat.changes.empty());
}

TEST(BindingState, ADisconnectDropsWhatTheSourceFedAndAConnectChangesNothing) {
  const ControlId x = axis("test.binding.dx");
  State state(set_of({bind(stick_of(kPad, SDL_GAMEPAD_AXIS_RIGHTX, Direction::Full), x)}));
  // The stick has to be off centre first, or the disconnect would have nothing to take away and
  // report no change.
  state.process(stick(SDL_GAMEPAD_AXIS_RIGHTX, -0.5f));
  using doredo::input::SourceChanged;
  const InputSource pad{kPad, InputSource::Kind::Controller};
  EXPECT_TRUE(state.process(InputEvent{pad, 1, SourceChanged{SourceChanged::Change::Connected}}).changes.empty());
  const auto gone = state.process(InputEvent{pad, 1, SourceChanged{SourceChanged::Change::Disconnected}}).changes;
  ASSERT_EQ(gone.size(), 1u);
  // The axis falls to 0 because its source went away, so the reason is Cancelled, where a stick
  // moved back to the centre would be input.
  EXPECT_EQ(gone[0].reason, ControlChange::Reason::Cancelled);
  EXPECT_EQ(state.value(x), 0.0f);
}

TEST(BindingState, AMouseButtonOfATouchSourceMatchesNoBinding) {
  const ControlId b = button("test.binding.mouse");
  // Both events below carry the same source id and button number. Only the source kind differs, so
  // the kind alone decides whether the binding matches.
  State state(set_of({bind({kKeys, PhysicalInput::MouseButton{1}}, b)}));
  doredo::input::PointerChanged down;
  down.phase = doredo::input::PointerChanged::Phase::Down;
  down.button = 1;
  EXPECT_TRUE(state.process(InputEvent{InputSource{kKeys, InputSource::Kind::Touch}, 1, down}).targets.empty());
  EXPECT_EQ(state.value(b), 0.0f);
  state.process(InputEvent{InputSource{kKeys, InputSource::Kind::Mouse}, 1, down});
  EXPECT_EQ(state.value(b), 1.0f);
}

TEST(BindingSet, ReferencesItsMainAndHeldSources) {
  Binding b = bind(key_of(kKeys, SDL_SCANCODE_A), 1);
  // The gamepad appears only as a held input, so references must look through the held list as
  // well as the main input.
  b.held.push_back(HeldInput{stick_of(kPad, SDL_GAMEPAD_AXIS_LEFTX, Direction::Full), 0.5f});
  const auto set = set_of({b});
  EXPECT_TRUE(set->references(kKeys));
  EXPECT_TRUE(set->references(kPad));
  EXPECT_FALSE(set->references(99));
}

}  // namespace
