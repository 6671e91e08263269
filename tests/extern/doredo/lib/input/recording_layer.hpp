// A router layer for tests: it writes down every event it receives as a short line
// ("Top key 4 down", "Bottom axis 0 0.5", "Top cancelled 2"), answers Pass or Consume as
// told, and claims the sources it is told to claim.
#pragma once

#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "doredo/input/router.hpp"

namespace vask_test {

// Turns router callbacks into text lines and event copies that a test can compare. add() registers
// the object with its own address as userdata, and the static callbacks cast that pointer back to
// reach the fields. Tests change consume, claims and pointer between events, and the next callback
// reads the new values. The object must stay at one address while it is registered, so copying is
// deleted and the destructor unregisters it.
struct RecordingLayer {
  explicit RecordingLayer(std::string layerName = "") : name(std::move(layerName)) {}
  // A layer's callbacks point at it: it leaves the router with it.
  ~RecordingLayer() {
    // id stays 0 until add() has succeeded, so a layer that was never added has nothing to take
    // out.
    if (id != 0) doredo::input::unregister_layer(id);
  }
  RecordingLayer(const RecordingLayer&) = delete;
  RecordingLayer& operator=(const RecordingLayer&) = delete;

  std::string name;
  bool consume = false;
  std::set<doredo::input::SourceId> claims;
  doredo::input::PointerMode pointer = doredo::input::PointerMode::None;
  std::vector<std::string> lines;
  // Not owned: the vector must outlive the layer's registration. Null keeps the lines in this
  // layer alone.
  std::vector<std::string>* shared = nullptr;  // lines of several layers in calling order
  std::vector<doredo::input::InputEvent> events;
  doredo::input::LayerId id = 0;

  static std::string describe(const doredo::input::InputEvent& e) {
    using namespace doredo::input;
    // snprintf cuts longer lines at 95 characters, which matters only for long text input.
    char text[96];
    if (const auto* k = e.payload.get_if<KeyChanged>()) {
      std::snprintf(text, sizeof text, "key %d %s%s", int(k->scancode), k->pressed ? "down" : "up",
                    k->repeat ? " repeat" : "");
    } else if (const auto* b = e.payload.get_if<ButtonChanged>()) {
      std::snprintf(text, sizeof text, "button %d %s", int(b->button), b->pressed ? "down" : "up");
    } else if (const auto* a = e.payload.get_if<AxisChanged>()) {
      // %g prints six significant digits without trailing zeros, so 0.3f reads "0.3" and 0.0f
      // reads "0".
      std::snprintf(text, sizeof text, "axis %d %g", int(a->axis), double(a->value));
    } else if (const auto* p = e.payload.get_if<PointerChanged>()) {
      // Indexed by the enumerator's value, so the words must stay in the order of
      // PointerChanged::Phase.
      static const char* phases[] = {"move", "down", "up", "cancel"};
      std::snprintf(text, sizeof text, "pointer %llu %s %d", static_cast<unsigned long long>(p->pointer),
                    phases[int(p->phase)], int(p->button));
    } else if (e.payload.is<Scroll>()) {
      std::snprintf(text, sizeof text, "scroll");
    } else if (const auto* t = e.payload.get_if<TextInput>()) {
      std::snprintf(text, sizeof text, "text %s", t->text.c_str());
    } else if (e.payload.is<Cancelled>()) {
      std::snprintf(text, sizeof text, "cancelled %llu", static_cast<unsigned long long>(e.source.id));
    } else if (const auto* c = e.payload.get_if<SourceChanged>()) {
      // Same rule as for the pointer phases: the order follows the values of the change
      // enumeration.
      static const char* changes[] = {"connected", "disconnected", "remapped"};
      std::snprintf(text, sizeof text, "%s %llu", changes[int(c->change)],
                    static_cast<unsigned long long>(e.source.id));
    } else {
      std::snprintf(text, sizeof text, "other");
    }
    return text;
  }

  static doredo::input::EventResult on_event(const doredo::input::InputEvent& e, void* self) {
    auto* layer = static_cast<RecordingLayer*>(self);
    layer->lines.push_back(layer->name + " " + describe(e));
    // Copies the line just pushed, so the layer's own list and the common one agree word for word.
    if (layer->shared != nullptr) layer->shared->push_back(layer->lines.back());
    layer->events.push_back(e);
    return layer->consume ? doredo::input::EventResult::Consume : doredo::input::EventResult::Pass;
  }
  // Reads claims afresh at each question, so a test edits the set and then calls reconcile() to
  // make the router act on it.
  static bool captures(const doredo::input::InputSource& s, void* self) {
    return static_cast<RecordingLayer*>(self)->claims.count(s.id) != 0;
  }
  static doredo::input::PointerMode pointer_mode(void* self) { return static_cast<RecordingLayer*>(self)->pointer; }

  // Meant for one call per object: a second one overwrites id, and the destructor then takes out
  // only the later registration.
  doredo::input::LayerId add(int32_t priority, bool enabled = true) {
    doredo::input::LayerDescriptor d;
    d.label = name.c_str();
    d.priority = priority;
    d.onEvent = &on_event;
    d.capturesSource = &captures;
    d.pointerMode = &pointer_mode;
    d.userdata = this;
    d.enabled = enabled;
    id = doredo::input::register_layer(d);
    return id;
  }
};

}  // namespace vask_test
