/*
 * Turns an SDL window's native handles into the chained record a WebGPU surface is created from,
 * picking the record type by the running video driver.
 */
#include "doredo/dawn/BackendBinding.hpp"

#include <cstring>

#include <SDL3/SDL_properties.h>

namespace doredo::webgpu::utils {

std::shared_ptr<const WGPUChainedStruct> SetupWindowAndGetSurfaceDescriptor(SDL_Window* window) {
  if (window == nullptr) {
    return nullptr;
  }
  const SDL_PropertiesID props = SDL_GetWindowProperties(window);
  const char* driver = SDL_GetCurrentVideoDriver();
  if (props == 0 || driver == nullptr) {
    return nullptr;
  }
  // The driver decides which properties are asked for. A missing display or a window number of 0
  // gives null, so a returned record has both handles set.
  if (std::strcmp(driver, "x11") == 0) {
    void* display = SDL_GetPointerProperty(props, SDL_PROP_WINDOW_X11_DISPLAY_POINTER, nullptr);
    const Sint64 xwindow = SDL_GetNumberProperty(props, SDL_PROP_WINDOW_X11_WINDOW_NUMBER, 0);
    if (display == nullptr || xwindow == 0) {
      return nullptr;
    }
    auto source = std::make_shared<WGPUSurfaceSourceXlibWindow>();
    source->chain = WGPUChainedStruct{nullptr, WGPUSType_SurfaceSourceXlibWindow};
    source->display = display;
    source->window = static_cast<uint64_t>(xwindow);
    // The aliasing constructor shares ownership of the whole record while pointing at its chain
    // member, so display and window live as long as the returned pointer.
    return std::shared_ptr<const WGPUChainedStruct>(source, &source->chain);
  }
  // Wayland identifies its window by a surface pointer, not a number.
  if (std::strcmp(driver, "wayland") == 0) {
    void* display = SDL_GetPointerProperty(props, SDL_PROP_WINDOW_WAYLAND_DISPLAY_POINTER, nullptr);
    void* surface = SDL_GetPointerProperty(props, SDL_PROP_WINDOW_WAYLAND_SURFACE_POINTER, nullptr);
    if (display == nullptr || surface == nullptr) {
      return nullptr;
    }
    auto source = std::make_shared<WGPUSurfaceSourceWaylandSurface>();
    source->chain = WGPUChainedStruct{nullptr, WGPUSType_SurfaceSourceWaylandSurface};
    source->display = display;
    source->surface = surface;
    return std::shared_ptr<const WGPUChainedStruct>(source, &source->chain);
  }
  return nullptr;
}

}  // namespace doredo::webgpu::utils
