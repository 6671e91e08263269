// The drain keeps the router consistent while its layers change their minds: it runs the
// changes deferred through the gate, asks every layer again whether it claims each source,
// blocks the layers below a claim and readmits them when it ends, takes held inputs away
// from layers that lose them, and delivers the router's own events (Cancelled,
// SourceChanged and re-sent stick positions).
#include <algorithm>
#include <utility>

#include "doredo/input/clock.hpp"
#include "router_state.hpp"

namespace doredo::input::router_internal {
namespace {

// The stick axes re-sent to a readmitted layer; triggers are not.
constexpr SDL_GamepadAxis kStickAxes[] = {SDL_GAMEPAD_AXIS_LEFTX, SDL_GAMEPAD_AXIS_LEFTY, SDL_GAMEPAD_AXIS_RIGHTX,
                                          SDL_GAMEPAD_AXIS_RIGHTY};

}  // namespace

void Router::drain() {
  if (deferring()) return;
  draining = true;
  for (int round = 0; round < kDrainLimit; ++round) {
    std::vector<std::function<void()>> changes = std::move(pending);
    pending.clear();
    for (auto& change : changes) change();
    // Index walk: a capture query may create a source.
    for (size_t i = 0; i < sources.size(); ++i) reconcile_source(*sources[i]);
    if (deliveries.empty() && pending.empty()) break;
    std::vector<Delivery> batch = std::move(deliveries);
    deliveries.clear();
    for (const Delivery& delivery : batch) deliver_pending(delivery);
  }
  draining = false;
}

void Router::reconcile_source(Source& source) {
  if (!source.live) return;
  bool barrier = false;
  for (size_t i = 0; i < layers.size(); ++i) {
    const Layer& layer = layers[i];
    if (!layer.active()) continue;
    const LayerId id = layer.id;
    const bool blocked = barrier;
    const bool captures = layer.captures(source.info);
    barrier = barrier || captures;
    auto it = source.layers.find(id);
    if (it == source.layers.end()) {
      source.layers.emplace(id, LayerState{blocked, captures});
      continue;
    }
    const LayerState before = it->second;
    if (blocked && !before.blocked) {
      block(source, id);
    } else if (!blocked && before.blocked) {
      admit(source, id);
    } else if (!blocked && captures && !before.capturing && holds_state(source.info.id, id)) {
      // A layer that starts claiming a source loses the inputs it already held.
      cancel(source, id);
    }
    source.layers[id].capturing = captures;
  }
}

void Router::block(Source& source, LayerId layer) {
  cancel(source, layer);
  source.layers[layer] = LayerState{true, false};
}

void Router::admit(Source& source, LayerId layer) {
  source.layers[layer] = LayerState{false, false};
  for (const SDL_GamepadAxis axis : kStickAxes) {
    const float value = source.raw.axis(axis);
    if (value == 0.0f) continue;  // a value that is not a number counts as deflected
    if ((source.engaged & (1u << axis)) != 0) join_route(source.info.id, RouteKind::Axis, uint64_t(axis), layer);
    queue(layer, source, AxisChanged{axis, value}, true);
  }
}

void Router::join_route(SourceId source, RouteKind kind, uint64_t code, LayerId layer) {
  Route* route = find_route(source, kind, code);
  if (route == nullptr) {
    routes.push_back(Route{source, kind, code, {layer}, 0});
    return;
  }
  if (std::find(route->layers.begin(), route->layers.end(), layer) != route->layers.end()) return;
  route->layers.push_back(layer);
  std::stable_sort(route->layers.begin(), route->layers.end(),
                   [this](LayerId a, LayerId b) { return layer_index(a) < layer_index(b); });
}

void Router::cancel(Source& source, LayerId layer) {
  queue(layer, source, Cancelled{}, false);
  strip_routes(source.info.id, layer);
}

void Router::strip_routes(SourceId source, LayerId layer) {
  for (Route& route : routes) {
    if (route.source == source) std::erase(route.layers, layer);
  }
  std::erase_if(routes, [](const Route& route) { return route.layers.empty(); });
}

bool Router::holds_state(SourceId source, LayerId layer) const {
  for (const Route& route : routes) {
    if (route.source == source && std::find(route.layers.begin(), route.layers.end(), layer) != route.layers.end()) {
      return true;
    }
  }
  return false;
}

void Router::forget(LayerId layer) {
  for (const auto& source : sources) {
    strip_routes(source->info.id, layer);
    source->layers.erase(layer);
  }
  std::erase_if(layers, [layer](const Layer& l) { return l.id == layer; });
}

void Router::cancel_source(Source& source) {
  for (const Layer& layer : layers) {
    if (layer.active() && !source.blocked(layer.id)) queue(layer.id, source, Cancelled{}, false);
  }
  std::erase_if(routes, [&](const Route& route) { return route.source == source.info.id; });
  source.raw.clear();
  source.engaged = 0;
}

void Router::broadcast(Source& source, SourceChanged::Change change) {
  for (const Layer& layer : layers) {
    if (layer.active()) queue(layer.id, source, SourceChanged{change}, false);
  }
}

void Router::connect(Source& source) {
  broadcast(source, SourceChanged::Change::Connected);
  drain();
}

void Router::queue(LayerId layer, const Source& source, Payload payload, bool resample) {
  deliveries.push_back(Delivery{layer, InputEvent{source.info, now_ns(), std::move(payload)}, resample});
}

void Router::deliver_pending(const Delivery& delivery) {
  const Layer* layer = find_layer(delivery.layer);
  Source* source = find_source(delivery.event.source.id);
  if (layer == nullptr || layer->retired || source == nullptr) return;
  if (delivery.resample && (!layer->enabled || !source->live || source->blocked(layer->id))) return;
  call(*layer, delivery.event);
}

void Router::remove_source(SourceId id) {
  Source* source = find_source(id);
  if (source == nullptr || !source->live) return;
  cancel_source(*source);
  broadcast(*source, SourceChanged::Change::Disconnected);
  source->live = false;
  source->layers.clear();
}

void Router::set_enabled(LayerId id, bool enabled) {
  Layer* layer = find_layer(id);
  if (layer == nullptr || layer->retired || layer->enabled == enabled) return;
  if (!enabled) {
    for (size_t i = 0; i < sources.size(); ++i) {
      Source& source = *sources[i];
      if (source.live && !source.blocked(id)) block(source, id);
    }
  }
  // Looked up again: blocking queues events but never touches the stack.
  find_layer(id)->enabled = enabled;
}

}  // namespace doredo::input::router_internal
