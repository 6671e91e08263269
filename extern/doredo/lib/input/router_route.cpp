// The routing of one event: admission, the source's state, and the way to the layers.
// Held inputs (keys, gamepad buttons, deflected axes, mouse buttons, touches) keep a route
// of the layers that received their beginning; everything they do until they end goes to
// exactly those layers.
#include <cmath>
#include <utility>

#include "doredo/input/clock.hpp"
#include "router_state.hpp"

namespace doredo::input::router_internal {
namespace {

// Takes one event from admission to the layers. dispatch settles deferred work, records the event
// in the source's raw state and passes it to route_event, which picks a path by payload. The
// press, axis and pointer paths first look for a route: if there is one, the event goes to its
// layers through deliver or finish_route. Without one, a beginning goes through visit, and the
// layers it reached become the new route.
uint32_t mouse_button_mask(uint8_t button) { return button >= 1 && button <= 32 ? 1u << (button - 1) : 0u; }

}  // namespace

// An event that arrives while a callback or a drain is running is dropped, not kept for later.
void Router::dispatch(InputEvent event, const SDL_Event* raw, bool injected) {
  Source* source = find_source(event.source.id);
  if (source == nullptr || deferring() || !source->live) return;
  // These two payloads are the router's own; they reach layers through queue, not from a caller.
  if (event.payload.is<Cancelled>() || event.payload.is<SourceChanged>()) return;
  event.source = source->info;
  if (event.timestampNs == 0) event.timestampNs = now_ns();
  drain();
  // The drain may have run the source's removal; a removed source routes nothing.
  if (!source->live) return;
  // Raw state is updated even if no layer receives the event, because admit reads the stick
  // positions from it later.
  source->raw.apply(event);
  // Set just for the span of route_event; deliveries made by either drain see null here.
  currentRaw = injected ? nullptr : raw;
  route_event(*source, event);
  currentRaw = nullptr;
  // Runs what the callbacks deferred during routing, so claims and routes are settled before the
  // next event.
  drain();
}

// Returns the layers reached, including the one that consumed the event. With A passing, B
// consuming and C below, the result is A and B. A blocked layer ends the walk because the claim
// above it covers everything below as well.
std::vector<LayerId> Router::visit(const Source& source, const InputEvent& event) {
  std::vector<LayerId> receivers;
  // No change to the stack can happen inside a callback (the gate defers it), so the
  // index walk stays valid.
  for (size_t i = 0; i < layers.size(); ++i) {
    const Layer& layer = layers[i];
    if (!layer.active()) continue;
    if (source.blocked(layer.id)) break;
    receivers.push_back(layer.id);
    if (call(layer, event) == EventResult::Consume) break;
  }
  return receivers;
}

// The result of call is ignored: a holder that consumes doesn't keep the event from the other
// holders. Blocking needs no check here, since block has already stripped the layer from its
// routes.
void Router::deliver(const std::vector<LayerId>& receivers, const InputEvent& event) {
  for (const LayerId id : receivers) {
    const Layer* layer = find_layer(id);
    if (layer != nullptr && layer->active()) call(*layer, event);
  }
}

void Router::start_route(const Source& source, const InputEvent& event, RouteKind kind, uint64_t code,
                         uint32_t mouseButtons) {
  std::vector<LayerId> receivers = visit(source, event);
  // Without a receiver there is no route, so the matching release will reach nobody.
  if (receivers.empty()) return;
  routes.push_back(Route{source.info.id, kind, code, std::move(receivers), mouseButtons});
}

// Removes the route before delivering its end. Emptying the layer list marks it for erasure, as
// stored routes otherwise have at least one layer. The erasure moves elements, so a caller's Route
// pointer is invalid afterwards.
void Router::finish_route(size_t routeIndex, const InputEvent& event) {
  const std::vector<LayerId> receivers = std::move(routes[routeIndex].layers);
  routes[routeIndex].layers.clear();
  std::erase_if(routes, [](const Route& route) { return route.layers.empty(); });
  deliver(receivers, event);
}

void Router::route_event(Source& source, const InputEvent& event) {
  if (const auto* key = event.payload.get_if<KeyChanged>()) {
    if (key->scancode < 1 || key->scancode >= 512) return;
    route_press(source, event, RouteKind::Key, uint64_t(key->scancode), key->pressed, key->repeat);
  } else if (const auto* button = event.payload.get_if<ButtonChanged>()) {
    if (button->button < 0 || button->button >= 26) return;
    route_press(source, event, RouteKind::Button, uint64_t(button->button), button->pressed, false);
  } else if (const auto* axis = event.payload.get_if<AxisChanged>()) {
    route_axis(source, event, *axis);
  } else if (const auto* pointer = event.payload.get_if<PointerChanged>()) {
    route_pointer(source, event, *pointer);
  } else if (event.payload.is<Scroll>() || event.payload.is<TextInput>() || event.payload.is<TextEditing>() ||
             event.payload.is<TextEditingCandidates>()) {
    visit(source, event);
  }
}

void Router::route_press(const Source& source, const InputEvent& event, RouteKind kind, uint64_t code, bool pressed,
                         bool repeat) {
  if (Route* route = find_route(source.info.id, kind, code)) {
    if (pressed) {
      const std::vector<LayerId> receivers = route->layers;
      deliver(receivers, event);
    } else {
      finish_route(size_t(route - routes.data()), event);
    }
    return;
  }
  // A release without a route, or a repeat of a key whose route was cut, reaches nobody.
  if (!pressed || repeat) return;
  start_route(source, event, kind, code, 0);
}

void Router::route_axis(Source& source, const InputEvent& event, const AxisChanged& axis) {
  if (axis.axis < 0 || axis.axis >= 6) return;
  const uint8_t bit = uint8_t(1u << axis.axis);
  const bool engaged = std::fabs(axis.value) > kEngageThreshold;
  const bool wasEngaged = (source.engaged & bit) != 0;
  // The bit follows the value whether or not a layer holds the axis; admit uses it to rejoin a
  // readmitted layer.
  source.engaged = engaged ? uint8_t(source.engaged | bit) : uint8_t(source.engaged & ~bit);
  if (Route* route = find_route(source.info.id, RouteKind::Axis, uint64_t(axis.axis))) {
    if (engaged) {
      const std::vector<LayerId> receivers = route->layers;
      deliver(receivers, event);
    } else {
      finish_route(size_t(route - routes.data()), event);
    }
    return;
  }
  // The comparison is strict: 0.3 starts a route and 0.25 ends it.
  if (engaged) {
    // Still deflected after its route was cut: silent until it comes back to rest.
    if (wasEngaged) return;
    start_route(source, event, RouteKind::Axis, uint64_t(axis.axis), 0);
    return;
  }
  visit(source, event);
}

void Router::route_pointer(const Source& source, const InputEvent& event, const PointerChanged& pointer) {
  const bool mouse = source.info.kind == InputSource::Kind::Mouse;
  // All mouse buttons share one route under code 0; each touch has its own.
  const uint64_t code = mouse ? 0 : pointer.pointer;
  const uint32_t button = mouse ? mouse_button_mask(pointer.button) : 0u;
  Route* route = find_route(source.info.id, RouteKind::Pointer, code);
  switch (pointer.phase) {
    case PointerChanged::Phase::Down:
      if (route != nullptr) {
        route->mouseButtons |= button;
        const std::vector<LayerId> receivers = route->layers;
        deliver(receivers, event);
      } else {
        start_route(source, event, RouteKind::Pointer, code, button);
      }
      break;
    case PointerChanged::Phase::Move:
      if (route != nullptr) {
        const std::vector<LayerId> receivers = route->layers;
        deliver(receivers, event);
      } else if (mouse) {
        visit(source, event);
      }
      break;
    case PointerChanged::Phase::Up:
      if (route == nullptr) break;
      // Left then right down gives 1 | 4 = 5. Releasing left leaves 4, so the route stays;
      // releasing right leaves 0 and ends it. A touch has no button bits, so its first Up ends it.
      route->mouseButtons &= ~button;
      if (route->mouseButtons == 0) {
        finish_route(size_t(route - routes.data()), event);
      } else {
        const std::vector<LayerId> receivers = route->layers;
        deliver(receivers, event);
      }
      break;
    case PointerChanged::Phase::Cancel:
      if (route != nullptr) finish_route(size_t(route - routes.data()), event);
      break;
    default: break;
  }
}

}  // namespace doredo::input::router_internal
