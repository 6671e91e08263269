// The router's records, shared by its three files: the registries and public operations
// (router.cpp), the routing of one event (router_route.cpp) and the drain that applies
// changes, reconciles claims and makes queued deliveries (router_drain.cpp). Nothing
// outside them includes it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "doredo/input/router.hpp"

namespace doredo::input::router_internal {

struct Layer {
  LayerId id = 0;
  std::string label;
  int32_t priority = 0;
  LayerCallback onEvent = nullptr;
  LayerCaptureQuery capturesSource = nullptr;
  LayerPointerQuery pointerMode = nullptr;
  void* userdata = nullptr;
  bool enabled = true;
  bool retired = false;

  [[nodiscard]] bool active() const { return enabled && !retired; }
  [[nodiscard]] bool captures(const InputSource& source) const {
    return capturesSource != nullptr && capturesSource(source, userdata);
  }
  [[nodiscard]] PointerMode pointer_preference() const {
    return pointerMode != nullptr ? pointerMode(userdata) : PointerMode::None;
  }
};

struct LayerState {
  bool blocked = false;  // a layer above claims the source, or the layer is disabled
  bool capturing = false;  // the layer claimed the source at the last reconciliation
};

struct Source {
  InputSource info;
  std::string name;
  SDL_JoystickID joystick = 0;
  bool live = true;
  SourceState raw;
  uint8_t engaged = 0;  // one bit per gamepad axis deflected beyond the engage threshold
  absl::flat_hash_map<LayerId, LayerState> layers;

  [[nodiscard]] bool blocked(LayerId layer) const {
    const auto it = layers.find(layer);
    return it != layers.end() && it->second.blocked;
  }
};

enum class RouteKind : uint8_t { Key = 0, Button = 1, Axis = 2, Pointer = 3 };

// One held input and the layers that received its beginning.
struct Route {
  SourceId source = 0;
  RouteKind kind = RouteKind::Key;
  uint64_t code = 0;
  std::vector<LayerId> layers;
  uint32_t mouseButtons = 0;
};

struct Delivery {
  LayerId layer = 0;
  InputEvent event;
  bool resample = false;  // re-check the layer and source when delivering
};

// An axis is engaged while its value lies strictly beyond this.
inline constexpr float kEngageThreshold = 0.25f;
inline constexpr int kDrainLimit = 32;

class Router {
 public:
  Router(LayerId firstLayer, SourceId firstSource);

  // ---- Registries (router.cpp)
  [[nodiscard]] bool deferring() const { return depth > 0 || draining; }
  Source* find_source(SourceId id);
  Source* find_gamepad(SDL_JoystickID joystick);
  Layer* find_layer(LayerId id);
  size_t layer_index(LayerId id) const;
  Route* find_route(SourceId source, RouteKind kind, uint64_t code);
  Source& add_source(InputSource::Kind kind, InputSource::Origin origin, std::string name);
  EventResult call(const Layer& layer, const InputEvent& event);
  void mutate(std::function<void()> change);

  // ---- Routing of one event (router_route.cpp)
  void dispatch(InputEvent event, const SDL_Event* raw, bool injected);
  std::vector<LayerId> visit(const Source& source, const InputEvent& event);
  void deliver(const std::vector<LayerId>& receivers, const InputEvent& event);
  void start_route(const Source& source, const InputEvent& event, RouteKind kind, uint64_t code, uint32_t mouseButtons);
  void finish_route(size_t routeIndex, const InputEvent& event);
  void route_event(Source& source, const InputEvent& event);
  void route_press(const Source& source, const InputEvent& event, RouteKind kind, uint64_t code, bool pressed,
                   bool repeat);
  void route_axis(Source& source, const InputEvent& event, const AxisChanged& axis);
  void route_pointer(const Source& source, const InputEvent& event, const PointerChanged& pointer);

  // ---- Changes, claims and deliveries (router_drain.cpp)
  void drain();
  void reconcile_source(Source& source);
  void block(Source& source, LayerId layer);
  void admit(Source& source, LayerId layer);
  void cancel(Source& source, LayerId layer);
  void cancel_source(Source& source);
  void strip_routes(SourceId source, LayerId layer);
  void forget(LayerId layer);
  bool holds_state(SourceId source, LayerId layer) const;
  void join_route(SourceId source, RouteKind kind, uint64_t code, LayerId layer);
  void broadcast(Source& source, SourceChanged::Change change);
  void connect(Source& source);
  void queue(LayerId layer, const Source& source, Payload payload, bool resample);
  void deliver_pending(const Delivery& delivery);
  void remove_source(SourceId id);
  void set_enabled(LayerId id, bool enabled);

  std::vector<Layer> layers;
  std::vector<std::unique_ptr<Source>> sources;
  std::vector<Route> routes;
  std::vector<Delivery> deliveries;
  std::vector<std::function<void()>> pending;
  LayerId nextLayer;
  SourceId nextSource;
  int32_t depth = 0;
  bool draining = false;
  const SDL_Event* currentRaw = nullptr;
  SourceId keyboard = 0;
  SourceId mouse = 0;
  SourceId touch = 0;
};

// The one router of the process.
Router& router();

}  // namespace doredo::input::router_internal
