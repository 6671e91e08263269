/*
 * Turns router events into commands for the name keyboard and queues them until the game's frame
 * takes them. start_typing is meant to be called on each frame: the first call registers the layer
 * and opens text input, and later ones just renew the time stamp that live() checks. While that
 * stamp is fresh the layer consumes keyboard, mouse and touch events, and layer_event makes
 * commands of them under the queue lock. stop_typing closes text input and empties the queue, but
 * the layer stays registered for the next start.
 */
#include "pc_name_input.h"

#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_timer.h>
#include <SDL3/SDL_video.h>

#include <atomic>
#include <mutex>

#include "doredo/input/router.hpp"
#include "pc_platform.h"
#include "pc_screens.h"

namespace pc_name_input {

namespace {

using doredo::input::EventResult;
using doredo::input::InputEvent;
using doredo::input::InputSource;
using doredo::input::PointerMode;

std::atomic<bool> s_typing{false};
std::atomic<uint64_t> s_typingTick{0};
std::atomic<bool> s_composing{false};
// When the last composition ended; key_down measures its quiet time from here.
std::atomic<uint64_t> s_composeEnd{0};
doredo::input::LayerId s_layer = 0;
// The window text input was started on, kept so that stop_typing ends it there even if the focus
// has moved.
SDL_Window* s_textWindow = nullptr;
std::mutex s_queueLock;
std::deque<KbCmd> s_queue;
std::atomic<uint64_t (*)()> s_clock{nullptr};

uint64_t now_ms() {
  uint64_t (*clock)() = s_clock.load();
  return clock != nullptr ? clock() : SDL_GetTicks();
}

bool live() { return s_typing.load() && now_ms() - s_typingTick.load() < kCaptureMs; }

bool pointer_source(const InputSource& s) {
  return s.kind == InputSource::Kind::Mouse || s.kind == InputSource::Kind::Touch;
}

bool layer_captures(const InputSource& source, void*) {
  const bool ours = source.kind == InputSource::Kind::Keyboard || pointer_source(source);
  return ours && live();
}

PointerMode layer_pointer(void*) { return live() ? PointerMode::Visible : PointerMode::None; }

// The last queued command of the kind is replaced rather than piled up (under the lock).
void push_replacing(KbCmd cmd) {
  // Just the end of the queue is looked at, so the order holds: Hover, Click, Hover stays three
  // commands, while two Hovers in a row become the later one.
  if (!s_queue.empty() && s_queue.back().cmd == cmd.cmd) {
    s_queue.back() = std::move(cmd);
  } else {
    s_queue.push_back(std::move(cmd));
  }
}

void key_down(const doredo::input::KeyChanged& k) {
  // The Enter or Backspace that ends a composition can arrive as a key press too. Without the
  // quiet time it would also finish the name or delete a letter.
  if (!k.pressed || s_composing.load() || now_ms() - s_composeEnd.load() < kComposeQuietMs) return;
  const bool shift = (k.modifiers & SDL_KMOD_SHIFT) != 0;
  KbCmd c;
  switch (k.keycode) {
    case SDLK_BACKSPACE:
    case SDLK_DELETE: c.cmd = Cmd::Delete; break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      // A held Enter or Tab acts once, while Backspace, the arrows and the page keys repeat.
      if (k.repeat) return;
      c.cmd = Cmd::Done;
      break;
    case SDLK_TAB:
      if (k.repeat) return;
      c.cmd = shift ? Cmd::PagePrev : Cmd::PageNext;
      break;
    case SDLK_PAGEDOWN: c.cmd = Cmd::PageNext; break;
    case SDLK_PAGEUP: c.cmd = Cmd::PagePrev; break;
    case SDLK_RIGHT: c.cmd = Cmd::Right; break;
    case SDLK_LEFT: c.cmd = Cmd::Left; break;
    case SDLK_UP: c.cmd = Cmd::Up; break;
    case SDLK_DOWN: c.cmd = Cmd::Down; break;
    default: return;
  }
  s_queue.push_back(std::move(c));
}

void keyboard_event(const InputEvent& e) {
  if (const auto* t = e.payload.get_if<doredo::input::TextInput>()) {
    if (t->text.empty()) return;
    KbCmd c;
    c.text = t->text;
    s_queue.push_back(std::move(c));
  } else if (const auto* ed = e.payload.get_if<doredo::input::TextEditing>()) {
    const bool on = !ed->text.empty();
    // exchange returns the earlier state, so the quiet time starts when a composition ends and not
    // at further empty texts.
    if (s_composing.exchange(on) && !on) s_composeEnd.store(now_ms());
    KbCmd c;
    c.cmd = Cmd::Compose;
    c.text = ed->text;
    c.x = ed->start;
    push_replacing(std::move(c));
  } else if (const auto* cand = e.payload.get_if<doredo::input::TextEditingCandidates>()) {
    KbCmd c;
    c.cmd = Cmd::Choices;
    c.list = cand->candidates;
    c.x = cand->selected;
    push_replacing(std::move(c));
  } else if (const auto* k = e.payload.get_if<doredo::input::KeyChanged>()) {
    key_down(*k);
  }
}

void pointer_event(const InputEvent& e) {
  const auto* p = e.payload.get_if<doredo::input::PointerChanged>();
  if (p == nullptr) return;
  using Phase = doredo::input::PointerChanged::Phase;
  const bool mouse = e.source.kind == InputSource::Kind::Mouse;
  // Presses count for mouse and touch, moves for the mouse alone; releases make no command.
  if (!(p->phase == Phase::Down || (mouse && p->phase == Phase::Move))) return;
  SDL_Window* window = mouse ? SDL_GetMouseFocus() : nullptr;
  // Touch has no mouse focus to ask for, so its points are measured against the window typing
  // began in.
  if (window == nullptr) window = s_textWindow;
  int ww = 0, wh = 0;
  if (window == nullptr || !SDL_GetWindowSize(window, &ww, &wh) || ww <= 0 || wh <= 0) return;
  KbCmd c;
  to_game(p->position.x, p->position.y, ww, wh, pc_platform_stretched() != 0, &c.x, &c.y);
  if (p->phase == Phase::Down) {
    c.cmd = Cmd::Click;
    c.button = mouse ? p->button : 1;
    s_queue.push_back(std::move(c));
  } else {
    c.cmd = Cmd::Hover;
    push_replacing(std::move(c));
  }
}

EventResult layer_event(const InputEvent& e, void*) {
  std::lock_guard<std::mutex> lock(s_queueLock);
  // Checked under the lock: stop_typing clears its flag before it empties the queue, so an event
  // that comes later can't leave a command behind.
  if (!live()) return EventResult::Pass;
  if (e.source.kind == InputSource::Kind::Keyboard) {
    keyboard_event(e);
  } else if (pointer_source(e.source)) {
    pointer_event(e);
  } else {
    return EventResult::Pass;
  }
  // Consumed even when no command came of it, as with a key release.
  return EventResult::Consume;
}

}  // namespace

void set_clock(uint64_t (*clock)()) { s_clock.store(clock); }
uint64_t now() { return now_ms(); }
void feed(const InputEvent& e) { layer_event(e, nullptr); }
void queue(KbCmd c) {
  std::lock_guard<std::mutex> lock(s_queueLock);
  if (c.cmd == Cmd::Hover) {
    push_replacing(std::move(c));
  } else {
    s_queue.push_back(std::move(c));
  }
}

bool typing() { return s_typing.load(); }
bool composing() { return s_composing.load(); }

// Floor, not truncation, keeps points just outside the picture negative. In a 1280x720 window the
// scale is 1.5 and each side bar 160 wide: x 640 gives 320, and x 100, in the bar, gives -40.
void to_game(float wx, float wy, int32_t ww, int32_t wh, bool stretched, int32_t* gx, int32_t* gy) {
  if (ww <= 0 || wh <= 0) {
    *gx = *gy = -1;
    return;
  }
  if (stretched) {
    *gx = int32_t(SDL_floorf(wx * 640.0f / float(ww)));
    *gy = int32_t(SDL_floorf(wy * 480.0f / float(wh)));
    return;
  }
  const float scale = SDL_min(float(wh) / 480.0f, float(ww) / 640.0f);
  *gx = int32_t(SDL_floorf((wx - (float(ww) - 640.0f * scale) / 2.0f) / scale));
  *gy = int32_t(SDL_floorf((wy - (float(wh) - 480.0f * scale) / 2.0f) / scale));
}

void start_typing() {
  // Stamped before the flag is set, so live() does not find typing on with an old time.
  s_typingTick.store(now_ms());
  if (s_typing.exchange(true)) return;
  pc_ime_win32_own_ui(true);
  if (s_layer == 0) {
    doredo::input::LayerDescriptor d;
    d.label = "Velmaris name keyboard";
    d.priority = 50;
    d.onEvent = layer_event;
    d.capturesSource = layer_captures;
    d.pointerMode = layer_pointer;
    s_layer = doredo::input::register_layer(d);
  }
  s_textWindow = SDL_GetKeyboardFocus();
  int ww = 0, wh = 0;
  if (s_textWindow != nullptr && SDL_GetWindowSize(s_textWindow, &ww, &wh) && ww > 0 && wh > 0) {
    const float scale = SDL_min(float(wh) / 480.0f, float(ww) / 640.0f);
    // This is the game rectangle at 366, 150, sized 190 by 44, in window units: at 1280x720 it
    // lands at 709, 225, sized 285 by 66.
    const SDL_Rect area{int((float(ww) - 640.0f * scale) / 2.0f + 366.0f * scale),
                        int((float(wh) - 480.0f * scale) / 2.0f + 150.0f * scale), int(190.0f * scale),
                        int(44.0f * scale)};
    SDL_SetTextInputArea(s_textWindow, &area, 0);
    SDL_StartTextInput(s_textWindow);
  }
  doredo::input::reconcile();
}

void stop_typing() {
  if (!s_typing.exchange(false)) return;
  if (s_textWindow != nullptr) SDL_StopTextInput(s_textWindow);
  s_textWindow = nullptr;
  // A composition left open would make key_down ignore keys the next time typing starts.
  s_composing.store(false);
  pc_ime_win32_own_ui(false);
  {
    std::lock_guard<std::mutex> lock(s_queueLock);
    s_queue.clear();
  }
  // Outside the lock: reconciling may hand queued router events to layer_event on this
  // thread, which takes the lock itself.
  doredo::input::reconcile();
}

std::deque<KbCmd> take() {
  std::deque<KbCmd> out;
  std::lock_guard<std::mutex> lock(s_queueLock);
  out.swap(s_queue);
  return out;
}

}  // namespace pc_name_input
