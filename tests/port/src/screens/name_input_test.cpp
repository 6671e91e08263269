// The name keyboard's input layer over the real input router, with a test clock: keys and
// compositions queue as commands, Return waits out a composition, the layer lets go 250 ms
// after the last frame, and ending the typing reconciles the router without holding the
// queue's lock (a watchdog fails the test instead of hanging it).
#include <stdio.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "doredo/input/router.hpp"
#include "pc_name_input.h"

namespace name_input_test {
namespace {

using namespace pc_name_input;
namespace input = doredo::input;

std::atomic<uint64_t> g_now{1000};
uint64_t test_now() { return g_now.load(); }

input::InputEvent key(SDL_Keycode code, bool pressed = true, bool repeat = false, SDL_Keymod mods = 0) {
  input::KeyChanged k;
  k.scancode = code == SDLK_RETURN      ? SDL_SCANCODE_RETURN
               : code == SDLK_TAB       ? SDL_SCANCODE_TAB
               : code == SDLK_BACKSPACE ? SDL_SCANCODE_BACKSPACE
                                        : SDL_SCANCODE_A;
  k.keycode = code;
  k.modifiers = mods;
  k.pressed = pressed;
  k.repeat = repeat;
  return input::InputEvent{input::keyboard_source(), 0, k};
}

input::InputEvent editing(const char* text) {
  return input::InputEvent{input::keyboard_source(), 0, input::TextEditing{text, 0, 0}};
}

void send(const input::InputEvent& e) { input::detail::dispatch(e, nullptr); }

class NameInput : public ::testing::Test {
 protected:
  void SetUp() override {
    g_now = 1000;
    set_clock(test_now);
    start_typing();
    take();
  }
  void TearDown() override {
    stop_typing();
    set_clock(nullptr);
  }
};

TEST_F(NameInput, ReturnWaitsOutACompositionAndTheLayerLetsGoAfterTheLastFrame) {
  send(editing("ゆ"));
  send(editing("ゆう"));
  EXPECT_TRUE(composing());
  send(key(SDLK_RETURN));
  send(key(SDLK_RETURN, false));
  g_now = 1200;
  start_typing();  // a frame
  send(editing(""));
  EXPECT_FALSE(composing());
  g_now = 1349;
  start_typing();
  send(key(SDLK_RETURN));
  send(key(SDLK_RETURN, false));
  auto q = take();
  ASSERT_EQ(q.size(), 1u);  // the compositions replaced one another; both Returns ignored
  EXPECT_EQ(q[0].cmd, Cmd::Compose);
  EXPECT_EQ(q[0].text, "");

  g_now = 1350;
  send(key(SDLK_RETURN, true, true));  // a repeat never finishes
  send(key(SDLK_RETURN));
  send(key(SDLK_RETURN, false));
  send(key(SDLK_TAB, true, false, SDL_KMOD_LSHIFT));
  send(key(SDLK_TAB, false));
  send(key(SDLK_BACKSPACE));
  send(key(SDLK_BACKSPACE, true, true));  // Delete repeats
  send(key(SDLK_BACKSPACE, false));
  send(input::InputEvent{input::keyboard_source(), 0, input::TextInput{"é"}});
  q = take();
  ASSERT_EQ(q.size(), 5u);
  EXPECT_EQ(q[0].cmd, Cmd::Done);
  EXPECT_EQ(q[1].cmd, Cmd::PagePrev);
  EXPECT_EQ(q[2].cmd, Cmd::Delete);
  EXPECT_EQ(q[3].cmd, Cmd::Delete);
  EXPECT_EQ(q[4].cmd, Cmd::Text);
  EXPECT_EQ(q[4].text, "é");

  g_now = 1349 + kCaptureMs;  // no frame for 250 ms: everything passes
  send(key(SDLK_BACKSPACE));
  send(key(SDLK_BACKSPACE, false));
  EXPECT_TRUE(take().empty());
  start_typing();
  send(key(SDLK_BACKSPACE));
  send(key(SDLK_BACKSPACE, false));
  EXPECT_EQ(take().size(), 1u);
}

bool g_claim = false;
bool claims(const input::InputSource& s, void*) { return g_claim && s.kind == input::InputSource::Kind::Keyboard; }
input::EventResult passes(const input::InputEvent&, void*) { return input::EventResult::Pass; }

TEST_F(NameInput, EndingTheTypingDeliversPendingRouterEventsWithoutAHang) {
  input::LayerDescriptor above;
  above.label = "claims later";
  above.priority = 60;
  above.onEvent = passes;
  above.capturesSource = claims;
  const input::LayerId id = input::register_layer(above);
  send(key(SDLK_A));  // held by the name keyboard's layer
  g_claim = true;  // the change the router acts on at the next reconcile

  std::promise<void> done;
  std::future<void> ended = done.get_future();
  std::thread game([&done] {
    stop_typing();  // Return finished the name: the router hands the held key back
    done.set_value();
  });
  if (ended.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    ADD_FAILURE() << "stop_typing hung reconciling the router";
    fflush(stdout);
    _Exit(1);
  }
  game.join();
  EXPECT_FALSE(typing());
  EXPECT_TRUE(take().empty());
  g_claim = false;
  input::unregister_layer(id);
}

TEST(NameInputPoints, WindowPointsBecomeGameScreenPixels) {
  int32_t gx = 0, gy = 0;
  to_game(160.0f + 366.0f * 1.5f, 0.0f + 150.0f * 1.5f, 1280, 720, false, &gx, &gy);
  EXPECT_EQ(gx, 366);
  EXPECT_EQ(gy, 150);
  to_game(100.0f, 10.0f, 1280, 720, false, &gx, &gy);
  EXPECT_LT(gx, 0);  // in the bar beside the picture
  to_game(640.0f, 360.0f, 1280, 720, true, &gx, &gy);
  EXPECT_EQ(gx, 320);
  EXPECT_EQ(gy, 240);
  to_game(1.0f, 1.0f, 0, 0, false, &gx, &gy);
  EXPECT_EQ(gx, -1);
}

}  // namespace
}  // namespace name_input_test
