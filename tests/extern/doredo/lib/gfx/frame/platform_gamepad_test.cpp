// The flat interface starts gamepad support with its first update and stops it at shutdown.
// The platform starts and ends whole, so the check runs in a child process of its own.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include "doredo/doredo.h"
#include "doredo/input/gamepad.hpp"
#include "support/temp_folder.h"

namespace {

int g_stops = 0;

int start_update_stop() {
  SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
  vask_test::TempFolder folder("vask_platform_pads");
  DoredoConfig config{};
  config.desiredBackend = BACKEND_NULL;
  config.logLevel = LOG_WARNING;
  config.userPath = folder.path().c_str();
  config.cachePath = folder.path().c_str();
  config.resourcesPath = folder.path().c_str();
  doredo_initialize(0, nullptr, &config);
  if (SDL_WasInit(SDL_INIT_GAMEPAD) != 0) return 2;  // not before the first update
  doredo_update();
  if (SDL_WasInit(SDL_INIT_GAMEPAD | SDL_INIT_SENSOR) != (SDL_INIT_GAMEPAD | SDL_INIT_SENSOR)) return 3;
  SDL_VirtualJoystickDesc desc;
  SDL_INIT_INTERFACE(&desc);
  desc.type = SDL_JOYSTICK_TYPE_GAMEPAD;
  desc.nbuttons = 4;
  desc.naxes = 2;
  desc.name = "Rumbling pad";
  desc.Rumble = [](void*, Uint16, Uint16) { return true; };
  if (SDL_AttachVirtualJoystick(&desc) == 0) return 6;
  doredo_update();
  if (doredo::gamepad::controller_count() != 1) return 4;
  doredo::gamepad::detail::set_rumble_observer([](uint32_t, uint16_t low, uint16_t high, uint16_t ms) {
    g_stops += low == 0 && high == 0 && ms == 0 ? 1 : 100;
  });
  doredo_shutdown();
  return g_stops == 1 ? 0 : 5;
}

TEST(PlatformGamepads, StartWithTheFirstUpdateAndStopAtShutdown) {
  EXPECT_EXIT(std::exit(start_update_stop()), testing::ExitedWithCode(0), "");
}

}  // namespace
