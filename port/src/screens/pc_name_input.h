// The name keyboard's input layer: while a name is typed, keys, text, input-method
// compositions, mouse and touch reach it through the input router and wait in one queue
// until the game's next frame takes them. The layer lets everything pass again 250 ms after
// the game's last frame, so a screen that stops asking never keeps the keyboard. The layer
// runs on the thread that pumps window events, the frame on the game thread; they share
// only the queue (under one lock) and a few atomics.
#pragma once

#include <stdint.h>

#include <deque>
#include <string>
#include <vector>

#include "doredo/input/event.hpp"

namespace pc_name_input {

enum class Cmd : int32_t {
  Text = 0,
  Delete = 1,
  Done = 2,
  PageNext = 3,
  PagePrev = 4,
  Left = 5,
  Right = 6,
  Up = 7,
  Down = 8,
  Hover = 9,
  Click = 10,
  Compose = 11,
  Choices = 12,
};

struct KbCmd {
  Cmd cmd = Cmd::Text;
  std::string text;
  int32_t x = 0, y = 0;  // game-screen pixels for Hover and Click; the caret or the selected index
  int32_t button = 0;  // 1 left, 3 right
  std::vector<std::string> list;
};

constexpr uint64_t kCaptureMs = 250;  // the layer lets go this long after the last frame
constexpr uint64_t kComposeQuietMs = 150;  // keys stay the input method's this long after a composition

// Text input on for the name keyboard (every frame): registers the layer on first use.
void start_typing();
// Text input off: the queue emptied, the lock released, then the router reconciled.
void stop_typing();
bool typing();
bool composing();

// The whole queue, taken in one swap (game thread).
std::deque<KbCmd> take();

// A window point in game-screen pixels: stretched, or letter-boxed at the largest 4:3 scale.
void to_game(float wx, float wy, int32_t ww, int32_t wh, bool stretched, int32_t* gx, int32_t* gy);

// Milliseconds for the layer's windows of time; SDL's clock unless a test sets its own (null
// puts SDL's back).
void set_clock(uint64_t (*now_ms)());
uint64_t now();

// An event handed to the layer as if the router delivered it (the scripted input-method test).
void feed(const doredo::input::InputEvent& e);
// A command queued as the layer queues it, the mouse's and touch's already in game pixels.
void queue(KbCmd c);

}  // namespace pc_name_input
