// The router through recording layers: stacking, routes of held inputs, capture and
// readmission, sources that come and go, and the limits of the drain.
#include "doredo/input/router.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "doredo/input/clock.hpp"
#include "extern/doredo/lib/input/recording_layer.hpp"

namespace router_test {
namespace {

using namespace doredo::input;
using testing::ElementsAre;
using testing::IsEmpty;
using vask_test::RecordingLayer;

// Sends handmade events through the router and checks which layers receive them and in which
// order. The fixture resets the router around each test, installs a clock that reads g_now and
// lets three named layers write to one log. A typical test adds layers, sends a press, changes an
// answer or a claim, and compares the lines that follow. Claims take effect on held inputs through
// reconcile(). The later tests register handlers that call back into the router while it is
// delivering, to check its queue.
uint64_t g_now = 1000;
uint64_t stub_clock() { return g_now; }

// The timestamp is left at 0 for the router to fill in. Scancodes print as SDL's numbers, which
// follow the USB keyboard table: A is 4, B is 5, C is 6, G is 10.
InputEvent key(SDL_Scancode sc, bool down, bool repeat = false) {
  return InputEvent{keyboard_source(), 0, KeyChanged{sc, 0, 0, down, repeat}};
}
// Only the id is given here; the router completes kind and origin from its own record of the
// source.
InputEvent axis(SourceId source, SDL_GamepadAxis a, float v) {
  return InputEvent{InputSource{source}, 0, AxisChanged{a, v}};
}
InputEvent pointer(const InputSource& source, PointerChanged::Phase phase, uint8_t button, PointerId id = 0) {
  PointerChanged p;
  p.pointer = id;
  p.phase = phase;
  p.button = button;
  return InputEvent{source, 0, p};
}
// The null pointer says that no SDL event stands behind this one.
void send(InputEvent e) { detail::dispatch(std::move(e), nullptr); }
std::string kb() { return std::to_string(keyboard_source().id); }

class Router : public testing::Test {
 protected:
  void SetUp() override {
    // A reset replaces the built-in sources, so tests must ask for the keyboard, mouse and touch
    // ids after this point and not keep them across tests.
    detail::reset();
    set_clock(&stub_clock);
    for (RecordingLayer* l : {&top, &middle, &bottom}) l->shared = &log;
    top.name = "Top";
    middle.name = "Middle";
    bottom.name = "Bottom";
  }
  // gtest calls this before it destroys the fixture, so the layers' destructors run after the
  // reset.
  void TearDown() override {
    detail::reset();
    set_clock(nullptr);
  }
  void stack() {
    top.add(200);
    middle.add(100);
    bottom.add(0);
  }
  // Adding a pad announces it to the layers registered so far. Tests that compare whole logs
  // either call this before they add layers or clear the log afterwards.
  SourceId pad(SDL_JoystickID joystick = 7, const SourceState& initial = {}) {
    return detail::add_gamepad(joystick, "Pad", initial).id;
  }

  // Declared before the layers so that it is destroyed after them: their shared pointers lead
  // here.
  std::vector<std::string> log;
  RecordingLayer top, middle, bottom;
};

TEST_F(Router, LayersStackByPriorityEqualPrioritiesInTheirOrder) {
  RecordingLayer first{"First"}, second{"Second"}, third{"Third"};
  // Local layers are not covered by SetUp and need the log set by hand.
  for (RecordingLayer* l : {&first, &second, &third}) l->shared = &log;
  first.add(100);
  second.add(200);
  third.add(100);
  send(key(SDL_SCANCODE_A, true));
  EXPECT_THAT(log, ElementsAre("Second key 4 down", "First key 4 down", "Third key 4 down"));
}

TEST_F(Router, ALayerWithoutHandlerIsRefusedAndTakesNoId) {
  LayerDescriptor none;
  // 0 is the refusal value, the same one that RecordingLayer takes to mean "not registered".
  EXPECT_EQ(register_layer(none), 0u);
  const LayerId a = top.add(1);
  const LayerId b = middle.add(1);
  EXPECT_EQ(b, a + 1);
}

TEST_F(Router, AKeyRouteStaysWithTheLayersThatSawThePress) {
  stack();
  // Middle stops the press before Bottom, so the route holds Top and Middle only.
  middle.consume = true;
  send(key(SDL_SCANCODE_A, true));
  middle.consume = false;  // the route, not the answers, decides from now on
  send(key(SDL_SCANCODE_A, true, true));
  send(key(SDL_SCANCODE_A, false));
  EXPECT_THAT(log, ElementsAre("Top key 4 down", "Middle key 4 down", "Top key 4 down repeat",
                               "Middle key 4 down repeat", "Top key 4 up", "Middle key 4 up"));
  // Bottom stays out even though Middle passes the repeat and the release: a route does not grow
  // after the press.
  EXPECT_THAT(bottom.lines, IsEmpty());
}

TEST_F(Router, ReleasesAndRepeatsWithoutARouteReachNobody) {
  stack();
  send(key(SDL_SCANCODE_B, false));
  // A repeat does not count as a press, so it opens no route either.
  send(key(SDL_SCANCODE_B, true, true));
  EXPECT_THAT(log, IsEmpty());
}

TEST_F(Router, DisablingAReceiverCancelsAndItsReleaseReachesNobody) {
  stack();
  // Consuming makes Top the only receiver, so the log below shows what happens to a route whose
  // last layer goes away.
  top.consume = true;
  send(key(SDL_SCANCODE_C, true));
  set_layer_enabled(top.id, false);
  // The release does not fall through to Middle and Bottom, which never saw the press and would
  // get an up without a down.
  send(key(SDL_SCANCODE_C, false));
  // One Cancelled per source: the keyboard, the mouse and touch.
  EXPECT_THAT(
      log, ElementsAre("Top key 6 down", "Top cancelled " + kb(), "Top cancelled " + std::to_string(mouse_source().id),
                       "Top cancelled " + std::to_string(touch_source().id)));
  // Disabling again, or to the state it has, queues nothing.
  set_layer_enabled(top.id, false);
  EXPECT_EQ(log.size(), 4u);
}

TEST_F(Router, AnAxisOpensItsRouteBeyondAQuarterAndClosesItAtRest) {
  top.add(200);
  bottom.add(0);
  const SourceId p = pad();
  // Drops the lines that announced the pad.
  log.clear();
  send(axis(p, SDL_GAMEPAD_AXIS_LEFTX, 0.2f));  // visited
  top.consume = true;
  send(axis(p, SDL_GAMEPAD_AXIS_LEFTX, 0.3f));  // opens the route with Top alone
  top.consume = false;
  send(axis(p, SDL_GAMEPAD_AXIS_LEFTX, 0.5f));  // along the route
  // Delivery comes before closing: Top still gets 0.1 alone. Were the route left open, the 0.05
  // after it would miss Bottom.
  send(axis(p, SDL_GAMEPAD_AXIS_LEFTX, 0.1f));  // along the route, which it closes
  send(axis(p, SDL_GAMEPAD_AXIS_LEFTX, 0.05f));  // visited again
  EXPECT_THAT(log, ElementsAre("Top axis 0 0.2", "Bottom axis 0 0.2", "Top axis 0 0.3", "Top axis 0 0.5",
                               "Top axis 0 0.1", "Top axis 0 0.05", "Bottom axis 0 0.05"));
}

TEST_F(Router, AQuarterExactlyOpensNoRouteButMinusPointThreeDoes) {
  // The pad is added before the layers, so no connected line turns up in Bottom's list.
  const SourceId p = pad();
  top.add(200);
  bottom.add(0);
  top.consume = true;
  // Top consumes this one, but consuming alone makes no route; the value has to lie beyond the
  // threshold.
  send(axis(p, SDL_GAMEPAD_AXIS_LEFTY, 0.25f));
  top.consume = false;
  send(axis(p, SDL_GAMEPAD_AXIS_LEFTY, 0.25f));  // visited: no route was opened
  top.consume = true;
  // The size counts and not the sign: -0.3 opens a route with Top alone, and -0.6 then stays on it
  // although Top passes.
  send(axis(p, SDL_GAMEPAD_AXIS_LEFTY, -0.3f));
  top.consume = false;
  send(axis(p, SDL_GAMEPAD_AXIS_LEFTY, -0.6f));
  // Of the four values Bottom gets just the second 0.25, the only one sent with Top passing and no
  // route open.
  EXPECT_THAT(bottom.lines, ElementsAre("Bottom axis 1 0.25"));
}

TEST_F(Router, OneMouseRouteSpansFromTheFirstPressToTheLastRelease) {
  top.add(200);
  bottom.add(0);
  const InputSource m = mouse_source();
  log.clear();
  top.consume = true;
  send(pointer(m, PointerChanged::Phase::Down, 1));  // opens the route
  top.consume = false;
  send(pointer(m, PointerChanged::Phase::Down, 3));  // joins it
  // Button 3 is still down, so lifting the button that opened the route does not end it. Bottom
  // would otherwise see the move that follows.
  send(pointer(m, PointerChanged::Phase::Up, 1));  // delivered, the route stays
  send(pointer(m, PointerChanged::Phase::Move, 0));  // along the route
  send(pointer(m, PointerChanged::Phase::Up, 3));  // closes it
  send(pointer(m, PointerChanged::Phase::Move, 0));  // hovering is visited
  EXPECT_THAT(log,
              ElementsAre("Top pointer 0 down 1", "Top pointer 0 down 3", "Top pointer 0 up 1", "Top pointer 0 move 0",
                          "Top pointer 0 up 3", "Top pointer 0 move 0", "Bottom pointer 0 move 0"));
}

// Each finger is followed by its pointer id: lifting 5 leaves the route of 6 in place. A cancel
// ends a route as a lift does, so the last move has nowhere to go.
TEST_F(Router, TouchFingersHaveRoutesOfTheirOwnAndDoNotHover) {
  top.add(200);
  const InputSource t = touch_source();
  // Unlike a mouse, a finger has no position to report before it touches, so this move is dropped
  // and not offered to the layers.
  send(pointer(t, PointerChanged::Phase::Move, 0, 5));  // moves without a touch-down
  send(pointer(t, PointerChanged::Phase::Down, 0, 5));
  send(pointer(t, PointerChanged::Phase::Down, 0, 6));
  send(pointer(t, PointerChanged::Phase::Up, 0, 5));
  send(pointer(t, PointerChanged::Phase::Move, 0, 6));
  send(pointer(t, PointerChanged::Phase::Cancel, 0, 6));
  send(pointer(t, PointerChanged::Phase::Move, 0, 6));
  EXPECT_THAT(top.lines, ElementsAre("Top pointer 5 down 0", "Top pointer 6 down 0", "Top pointer 5 up 0",
                                     "Top pointer 6 move 0", "Top pointer 6 cancel 0"));
}

TEST_F(Router, EventsAreStampedAndCompletedFromTheSourceRecord) {
  top.add(200);
  const SourceId p = pad();
  // Set after the pad was added, so only the axis event can carry 5555.
  g_now = 5555;
  send(axis(p, SDL_GAMEPAD_AXIS_RIGHTX, 0.1f));
  InputEvent stamped = key(SDL_SCANCODE_D, true);
  // A timestamp other than 0 is kept; the clock fills in only missing ones.
  stamped.timestampNs = 42;
  send(stamped);
  ASSERT_EQ(top.events.size(), 3u);  // Connected, the axis, the key
  EXPECT_EQ(top.events[1].timestampNs, 5555u);
  // axis() passed nothing but the id, so kind and origin here must come from the source record.
  EXPECT_EQ(top.events[1].source, (InputSource{p, InputSource::Kind::Controller, InputSource::Origin::Physical}));
  EXPECT_EQ(top.events[2].timestampNs, 42u);
}

// remember_raw is registered without userdata, so it leaves what it saw in this global.
const SDL_Event* g_seen = nullptr;
EventResult remember_raw(const InputEvent&, void*) {
  g_seen = detail::current_sdl_event();
  return EventResult::Pass;
}

TEST_F(Router, TheSdlEventIsKnownWhileItIsRoutedAndOnlyThen) {
  LayerDescriptor d;
  d.onEvent = &remember_raw;
  register_layer(d);
  SDL_Event raw{};
  detail::dispatch(key(SDL_SCANCODE_E, true), &raw);
  EXPECT_EQ(g_seen, &raw);
  // The pointer is cleared once dispatch returns, since the SDL event belongs to the caller and
  // may be gone afterwards.
  EXPECT_EQ(detail::current_sdl_event(), nullptr);
  const InputSource synthetic = create_source(InputSource::Kind::Keyboard, "Script");
  // Set to a value other than null, and only after create_source(), whose announcement also runs
  // the handler. The null checked below then proves that the injected event itself arrived.
  g_seen = &raw;
  inject(InputEvent{synthetic, 0, KeyChanged{SDL_SCANCODE_E, 0, 0, true, false}});
  EXPECT_EQ(g_seen, nullptr);
  // A physical source cannot be injected into.
  g_seen = &raw;
  inject(key(SDL_SCANCODE_F, true));
  // Still the old pointer: had the handler run, it would have stored null, as for the synthetic
  // source above.
  EXPECT_EQ(g_seen, &raw);
}

TEST_F(Router, ACaptureCancelsTheHeldInputsOfTheLayersBelow) {
  RecordingLayer overlay{"Overlay"}, game{"Game"};
  overlay.shared = game.shared = &log;
  top.add(200);
  overlay.add(100);
  game.add(0);
  send(key(SDL_SCANCODE_A, true));
  overlay.claims.insert(keyboard_source().id);
  // Acts on the new claim at once. Overlay held the key too, so it is cancelled along with Game;
  // Top lies above the claim and keeps its route.
  reconcile();
  send(key(SDL_SCANCODE_A, false));  // only Top is still a receiver
  send(key(SDL_SCANCODE_B, true));  // stops at the overlay although it passes
  EXPECT_THAT(log, ElementsAre("Top key 4 down", "Overlay key 4 down", "Game key 4 down", "Overlay cancelled " + kb(),
                               "Game cancelled " + kb(), "Top key 4 up", "Top key 5 down", "Overlay key 5 down"));
}

TEST_F(Router, ClaimingASourceWhileHoldingItsInputCancelsOnlyWhenSomethingIsHeld) {
  top.add(100);
  bottom.add(0);
  top.claims.insert(keyboard_source().id);
  reconcile();  // claims with nothing held: nothing to cancel
  EXPECT_THAT(top.lines, IsEmpty());
  top.claims.clear();
  // Lifts the claim again, so that the next press starts with nobody blocked.
  reconcile();
  // Top alone holds the key, so the Cancelled below goes to the claiming layer itself.
  top.consume = true;
  send(key(SDL_SCANCODE_G, true));
  top.claims.insert(keyboard_source().id);
  reconcile();
  EXPECT_THAT(top.lines, ElementsAre("Top key 10 down", "Top cancelled " + kb()));
  // A layer registered under the claim starts blocked, without a Cancelled event.
  RecordingLayer late{"Late"};
  late.add(-5);
  // With Top passing, only the claim can keep the key from Late.
  top.consume = false;
  send(key(SDL_SCANCODE_H, true));
  EXPECT_THAT(late.lines, IsEmpty());
}

TEST_F(Router, AReadmittedLayerLearnsTheSticksAndJoinsTheirRoutes) {
  RecordingLayer overlay{"Overlay"}, game{"Game"};
  overlay.add(100);
  game.add(0);
  const SourceId p = pad();
  overlay.claims.insert(p);
  reconcile();
  // Overlay passes these, but its claim stops them before Game. The router records the values all
  // the same, which is what it hands to Game later.
  send(axis(p, SDL_GAMEPAD_AXIS_LEFTX, 0.8f));
  send(axis(p, SDL_GAMEPAD_AXIS_LEFTY, 0.2f));
  send(axis(p, SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 0.9f));
  overlay.claims.clear();
  game.lines.clear();
  reconcile();
  // The replay includes 0.2, which is too small to open a route. Only the 0.8 on the X axis has a
  // route to join.
  EXPECT_THAT(game.lines, ElementsAre("Game axis 0 0.8", "Game axis 1 0.2"));  // no trigger
  game.lines.clear();
  send(axis(p, SDL_GAMEPAD_AXIS_LEFTX, 0.0f));  // the return to rest goes along the joined route
  EXPECT_THAT(game.lines, ElementsAre("Game axis 0 0"));
}

TEST_F(Router, LosingFocusReleasesWhatTheKeyboardHeld) {
  stack();
  send(key(SDL_SCANCODE_A, true));
  log.clear();
  detail::focus_lost();
  // Adds no line, because the cancel has already ended the route; the count below covers it.
  send(key(SDL_SCANCODE_A, false));
  ASSERT_EQ(log.size(), 9u);  // the keyboard, the mouse and touch, for each layer
  EXPECT_THAT(std::vector<std::string>(log.begin(), log.begin() + 3),
              ElementsAre("Top cancelled " + kb(), "Middle cancelled " + kb(), "Bottom cancelled " + kb()));
  send(key(SDL_SCANCODE_A, true));  // a new press starts afresh
  // Nine lines from the lost focus plus one press for each of the three layers.
  EXPECT_EQ(log.size(), 12u);
}

TEST_F(Router, AnUnpluggedControllerCancelsThenDisconnectsAndKeepsItsName) {
  top.add(100);
  bottom.add(0);
  const SourceId p = pad(9);
  top.claims.insert(p);
  reconcile();
  log.clear();
  detail::remove_gamepad(9);
  // Bottom is blocked by Top's claim and gets no Cancelled, but a disconnect reaches blocked
  // layers as well.
  EXPECT_THAT(log, ElementsAre("Top cancelled " + std::to_string(p), "Top disconnected " + std::to_string(p),
                               "Bottom disconnected " + std::to_string(p)));
  EXPECT_FALSE(find_source(p).has_value());
  // The name outlives the record, so a source that is gone can still be shown to the user.
  EXPECT_EQ(source_name(p), "Pad");
  EXPECT_EQ(gamepad_for_source(p), 0u);
  for (const InputSource& s : sources()) EXPECT_NE(s.id, p);
  // Plugged in again it is a new source.
  EXPECT_GT(pad(9), p);
}

TEST_F(Router, AGamepadAddedTwiceIsOneSourceAnnouncedOnce) {
  top.add(1);
  SourceState held;
  held.set_button(SDL_GAMEPAD_BUTTON_SOUTH, true);
  const SourceId a = pad(3, held);
  // The second call brings an empty state. It returns the known source and leaves the held button
  // alone, as the check further down shows.
  EXPECT_EQ(pad(3), a);
  EXPECT_THAT(top.lines, ElementsAre("Top connected " + std::to_string(a)));
  EXPECT_TRUE(raw_button_pressed(a, SDL_GAMEPAD_BUTTON_SOUTH));
  EXPECT_EQ(source_for_gamepad(3), a);
  EXPECT_EQ(gamepad_for_source(a), 3u);
  // SDL numbers its buttons 0 to 25 and its axes 0 to 5, so 26 and 6 are the first values past the
  // end. They read as released and at rest.
  EXPECT_FALSE(raw_button_pressed(a, SDL_GamepadButton(26)));
  EXPECT_EQ(raw_axis(a, SDL_GamepadAxis(6)), 0.0f);
}

TEST_F(Router, AResetGivesNewBuiltInSourcesAndForgetsTheOldIds) {
  const SourceId p = pad();
  const SourceId before = keyboard_source().id;
  detail::reset();
  // Ids keep rising across a reset, so an id kept from before cannot come to mean a new source.
  EXPECT_GT(keyboard_source().id, p);
  EXPECT_FALSE(find_source(before).has_value());
}

TEST_F(Router, CaptureAboveAndPointerModeLookAtTheStack) {
  top.add(100);
  bottom.add(0);
  // Layers that answer None express no wish, and the cursor is then visible.
  EXPECT_EQ(pointer_mode(), PointerMode::Visible);
  bottom.pointer = PointerMode::Relative;
  // Top lies above but answers None, so the search goes on down to Bottom.
  EXPECT_EQ(pointer_mode(), PointerMode::Relative);
  top.claims.insert(mouse_source().id);
  // Asks the layers directly and sees the claim before any reconcile().
  EXPECT_TRUE(captured_above(mouse_source().id, 0));
  EXPECT_FALSE(captured_above(mouse_source().id, 100));  // equal priority is not above
  reconcile();
  EXPECT_EQ(pointer_mode(), PointerMode::Visible);  // the blocked layer's wish is hidden
}

TEST_F(Router, AUnregisteredLayerGetsNoQueuedDelivery) {
  RecordingLayer quiet{"Quiet"};
  quiet.add(0);
  struct Ctx {
    LayerId victim;
  } ctx{quiet.id};
  LayerDescriptor d;
  d.priority = 10;
  d.userdata = &ctx;
  d.onEvent = [](const InputEvent& e, void* self) {
    if (e.payload.is<KeyChanged>()) {
      // Quiet is still registered here, so the announcement is queued with Quiet among its
      // possible receivers.
      create_source(InputSource::Kind::Keyboard, "Later");  // queues Connected for everyone
      unregister_layer(static_cast<Ctx*>(self)->victim);
    }
    // Consuming keeps the key itself from Quiet, so the queued announcement is the only thing that
    // could still give it a line.
    return EventResult::Consume;
  };
  register_layer(d);
  send(key(SDL_SCANCODE_A, true));
  EXPECT_THAT(quiet.lines, IsEmpty());
}

TEST_F(Router, ALayerRegisteredInACallbackJoinsAfterTheDispatch) {
  RecordingLayer inner{"Inner"};
  LayerDescriptor d;
  d.priority = 10;
  d.userdata = &inner;
  d.onEvent = [](const InputEvent& e, void* self) {
    auto* layer = static_cast<RecordingLayer*>(self);
    // The guard on id registers Inner once; the second key would otherwise add it again.
    if (layer->id == 0 && e.payload.is<KeyChanged>()) {
      EXPECT_NE(layer->add(20), 0u);
    }
    return EventResult::Pass;
  };
  register_layer(d);
  send(key(SDL_SCANCODE_A, true));
  // Inner's priority of 20 puts it above the running handler, yet the event under way keeps the
  // layers it started with.
  EXPECT_THAT(inner.lines, IsEmpty());
  send(key(SDL_SCANCODE_B, true));
  EXPECT_THAT(inner.lines, ElementsAre("Inner key 5 down"));
}

int g_rounds = 0;
// Each announcement creates a further source, whose announcement runs this again: a queue that
// never empties by itself.
EventResult spawn(const InputEvent& e, void*) {
  if (e.payload.is<SourceChanged>()) {
    ++g_rounds;
    create_source(InputSource::Kind::Keyboard, "Spawned");
  }
  return EventResult::Pass;
}

TEST_F(Router, ADrainStopsAfterThirtyTwoRoundsAndTheNextOneGoesOn) {
  LayerDescriptor d;
  d.onEvent = &spawn;
  register_layer(d);
  g_rounds = 0;
  create_source(InputSource::Kind::Keyboard, "First");
  EXPECT_EQ(g_rounds, 32);
  // No new event is needed: the announcement left in the queue starts the next 32 rounds, which
  // makes 64.
  reconcile();
  EXPECT_EQ(g_rounds, 64);
}

// A removal still waiting when a drain stopped runs at the start of the next dispatch: an
// event of the removed source then reaches nobody and leaves no state behind.
SourceId g_victim = 0;
// Round 32 is the last of the first drain, so the removal it asks for has to wait. The limit of 40
// lets the next drain run dry after eight more rounds. Events of the victim itself are not
// counted, or its disconnect would shift the numbers.
EventResult spawn_then_remove(const InputEvent& e, void*) {
  if (e.payload.is<SourceChanged>() && e.source.id != g_victim) {
    if (++g_rounds == 32) destroy_source(g_victim);
    if (g_rounds < 40) create_source(InputSource::Kind::Keyboard, "Spawned");
  }
  return EventResult::Pass;
}

TEST_F(Router, AnEventOfASourceRemovedByTheDrainBeforeItReachesNobody) {
  top.add(100);
  // Created before the spawning layer is registered, so its own announcement does not start the
  // chain.
  g_victim = create_source(InputSource::Kind::Controller, "Victim").id;
  LayerDescriptor d;
  d.priority = 50;
  d.onEvent = &spawn_then_remove;
  register_layer(d);
  g_rounds = 0;
  create_source(InputSource::Kind::Keyboard, "First");
  ASSERT_EQ(g_rounds, 32) << "the drain stopped with the removal waiting";
  ASSERT_TRUE(find_source(g_victim).has_value());
  top.lines.clear();
  // The waiting removal runs first, and the axis event then finds no source. Top's list may hold
  // lines about other sources, so only axis lines are looked for.
  inject(axis(g_victim, SDL_GAMEPAD_AXIS_LEFTX, 0.5f));
  EXPECT_FALSE(find_source(g_victim).has_value());
  for (const std::string& line : top.lines) EXPECT_EQ(line.find("axis"), std::string::npos) << line;
  // The 0.5 was not recorded either: a source that is gone reads as at rest.
  EXPECT_EQ(raw_axis(g_victim, SDL_GAMEPAD_AXIS_LEFTX), 0.0f);
}

}  // namespace
}  // namespace router_test
