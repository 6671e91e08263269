// The disc under the mouse turns like a real one: dragged by the pointer's angle around its
// centre, flicked on, slowed, and settled on a whole turn by a damped spring. Pressing PLAY
// holds the style sheet's sway in the pose it had at the press.
#include <stdio.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "hub_internal.h"

namespace hub {

// Mouse events and frame updates share one angle and one speed, in degrees and degrees a second.
// on_turn changes them while the button is down, and turn_update carries them on by elapsed time,
// first coasting, then on a spring, and writes the result to the "discdrag" element. The sway is
// held apart from this: hitch pins the current transform of two elements, sway_frame writes it
// again for a few calls, and unhitch takes it off.
float s_turn_angle = 0;
float s_turn_speed = 0;

namespace {

bool s_turn_drag = false;
float s_turn_grab = 0;
uint64_t s_turn_last_move = 0;
// The angle last written to the element; turn_update leaves the element alone until the angle
// differs by more than 0.01.
float s_turn_shown = 0;
bool s_turn_settling = false;
float s_turn_target = 0;
// False until the first turn_update, which then takes a step of zero time instead of the whole
// clock value.
bool s_turn_timed = false;
uint64_t s_turn_prev = 0;
std::string s_frozen[2];
int s_freeze_frames = 0;
constexpr const char* kSway[2] = {"discfloat", "disc"};

// Takes the short way round: a pointer going from 179 to -179 gives -358, which becomes 2. The
// loops are counted so that an infinite value cannot hold them.
float wrap180(float d) {
  for (int i = 0; i < 64 && d > 180; ++i) d -= 360;
  for (int i = 0; i < 64 && d < -180; ++i) d += 360;
  return d;
}

// The speed is changed first and the angle moves by the new speed, which keeps the spring steady
// at these step sizes. A damping of 9 against a stiffness of 40 is under the critical 12.6, so the
// disc swings slightly past its target.
void spring_step(float dt) {
  s_turn_speed += ((s_turn_angle - s_turn_target) * -40.0f - 9.0f * s_turn_speed) * dt;
  s_turn_angle += s_turn_speed * dt;
  if (std::fabs(s_turn_angle - s_turn_target) < 0.02f && std::fabs(s_turn_speed) < 0.5f) {
    s_turn_speed = 0;
    // The target is a multiple of 360, so zero is the same pose, and the next turn starts from a
    // small number.
    s_turn_angle = 0;
    s_turn_settling = false;
  }
}

}  // namespace

void turn_drag_end() { s_turn_drag = false; }

bool disc_centre(float& x, float& y, float& radius) {
  vask::ui::UiElement* disc = s_doc != nullptr ? s_doc->element_by_id("disc") : nullptr;
  if (disc == nullptr) return false;
  const vask::ui::UiRect box = disc->box(vask::ui::UiBox::Border);
  x = box.left + box.width / 2;
  y = box.top + box.height / 2;
  radius = box.width / 2;
  return true;
}

void on_turn(const vask::ui::UiEvent& event) {
  if (s_labels) return;
  float cx = 0, cy = 0, r = 0;
  if (!disc_centre(cx, cy, r)) return;
  const float dx = event.mouse_x - cx, dy = event.mouse_y - cy;
  const float angle = std::atan2(dy, dx) * 57.29578f;
  const uint64_t now = now_ms();
  if (event.type == "mousedown") {
    // Only the press has to lie inside the circle; a drag once begun goes on outside it.
    if (s_play || s_report || s_no_disc || dx * dx + dy * dy > r * r) return;
    s_turn_drag = true;
    s_turn_settling = false;
    s_turn_speed = 0;
    s_turn_last_move = now;
    s_turn_grab = angle;
  } else if (event.type == "mousemove" && s_turn_drag) {
    const float d = wrap180(angle - s_turn_grab);
    // Two events within one millisecond would otherwise divide by zero.
    const float dt = std::max(0.004f, float(now - s_turn_last_move) / 1000.0f);
    s_turn_last_move = now;
    s_turn_grab = angle;
    s_turn_angle += d;
    // Averaged with the previous speed to even out jitter: 6 degrees in 10 ms from rest gives 300.
    s_turn_speed = 0.5f * d / dt + 0.5f * s_turn_speed;
  } else if (event.type == "mouseup" && s_turn_drag) {
    s_turn_drag = false;
    s_turn_speed = now - s_turn_last_move <= 80 ? std::clamp(s_turn_speed, -2400.0f, 2400.0f) : 0.0f;
  }
}

void turn_update() {
  const uint64_t now = now_ms();
  const uint64_t dt_ms = s_turn_timed ? now - s_turn_prev : 0;
  s_turn_timed = true;
  s_turn_prev = now;
  if (s_play) s_turn_drag = false;
  bool moving = true;
  if (s_turn_drag && now - s_turn_last_move > 60) {
    s_turn_speed *= 0.8f;
    moving = false;
  } else if (s_turn_drag) {
    moving = false;
  }
  if (moving) {
    // After a stall the step is cut to 50 ms, so the disc does not leap and the spring does not
    // overshoot wildly.
    const float dt = std::min(0.05f, float(dt_ms) / 1000.0f);
    if (s_turn_settling) {
      if (s_turn_angle != 0 || s_turn_speed != 0) spring_step(dt);
    } else if (std::fabs(s_turn_speed) > 120) {
      s_turn_speed *= std::exp(-0.9f * dt);
      s_turn_angle += s_turn_speed * dt;
    } else if (s_turn_angle != 0 || s_turn_speed != 0) {
      s_turn_settling = true;
      const float f = s_turn_angle / 360.0f;
      // Settles onward in the direction of travel: at 400 degrees a speed of 50 aims for 720, and
      // a speed of -50 or 0 for 360.
      s_turn_target = 360.0f * (s_turn_speed > 30 ? std::ceil(f) : s_turn_speed < -30 ? std::floor(f) : std::round(f));
      spring_step(dt);
    }
  }
  vask::ui::UiElement* drag = s_doc != nullptr ? s_doc->element_by_id("discdrag") : nullptr;
  if (std::fabs(s_turn_angle - s_turn_shown) > 0.01f && drag != nullptr) {
    char t[64];
    snprintf(t, sizeof t, "rotate(%.3fdeg)", s_turn_angle);
    drag->set_property("transform", t);
    s_turn_shown = s_turn_angle;
  }
}

void freeze_sway(bool on) {
  if (s_doc == nullptr) return;
  for (int i = 0; i < 2; ++i) {
    vask::ui::UiElement* e = s_doc->element_by_id(kSway[i]);
    if (e == nullptr) continue;
    if (on) {
      const std::optional<std::string> t = e->property("transform");
      s_frozen[i] = t && !t->empty() ? *t : "none";
      e->set_property("animation", "none");
      e->set_property("transform", s_frozen[i]);
      printf("[hub] the sway held at the press: #%s %s\n", kSway[i], s_frozen[i].c_str());
    } else {
      e->remove_property("animation");
      e->remove_property("transform");
    }
  }
  // Releasing sets this to zero, or sway_frame would put back the transform just removed.
  s_freeze_frames = on ? 3 : 0;
}

void sway_frame() {
  if (s_freeze_frames <= 0 || s_doc == nullptr) return;
  --s_freeze_frames;
  for (int i = 0; i < 2; ++i) {
    if (vask::ui::UiElement* e = s_doc->element_by_id(kSway[i])) e->set_property("transform", s_frozen[i]);
  }
}

void hitch(bool mouse) {
  if (s_play || s_no_disc || offer_pending() || s_hitch) return;
  s_hitch_mouse = mouse;
  s_hitch = true;
  freeze_sway(true);
  set_body_class("hitched", true);
}

void unhitch() {
  s_hitch = s_hitch_mouse = false;
  freeze_sway(false);
  set_body_class("hitched", false);
}

void turn_reset() {
  s_turn_drag = s_turn_settling = s_turn_timed = false;
  s_turn_angle = s_turn_speed = s_turn_grab = s_turn_shown = s_turn_target = 0;
  s_turn_last_move = s_turn_prev = 0;
  s_frozen[0].clear(), s_frozen[1].clear();
  s_freeze_frames = 0;
}

}  // namespace hub
