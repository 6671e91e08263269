// The platform layer's plain records: the start settings, the back ends, log levels, window
// sizes and events that its flat interface (doredo/doredo.h, in the frame core) takes and
// gives. The platform layer keeps one process-wide copy of the start settings, g_config,
// which every module reads after start-up; the base library owns it.
#pragma once

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_video.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef enum DoredoBackend {
  BACKEND_AUTO = 0,
  BACKEND_D3D11 = 1,
  BACKEND_D3D12 = 2,
  BACKEND_METAL = 3,
  BACKEND_VULKAN = 4,
  BACKEND_OPENGL = 5,
  BACKEND_OPENGLES = 6,
  BACKEND_WEBGPU = 7,
  BACKEND_NULL = 8,
} DoredoBackend;

typedef enum DoredoLogLevel {
  LOG_DEBUG = 0,
  LOG_INFO = 1,
  LOG_WARNING = 2,
  LOG_ERROR = 3,
  LOG_FATAL = 4,
} DoredoLogLevel;

typedef enum DoredoSampler {
  SAMPLER_BILINEAR = 0,
  SAMPLER_AREA = 1,
} DoredoSampler;

typedef struct DoredoWindowPos {
  int32_t x;
  int32_t y;
} DoredoWindowPos;

typedef struct DoredoWindowSize {
  uint32_t width;
  uint32_t height;
  uint32_t fb_width;
  uint32_t fb_height;
  uint32_t native_fb_width;
  uint32_t native_fb_height;
  float scale;
} DoredoWindowSize;

typedef enum DoredoEventType {
  DOREDO_NONE = 0,
  DOREDO_EXIT = 1,
  DOREDO_SDL_EVENT = 2,
  DOREDO_WINDOW_MOVED = 3,
  DOREDO_WINDOW_RESIZED = 4,
  DOREDO_CONTROLLER_ADDED = 5,
  DOREDO_CONTROLLER_REMOVED = 6,
  DOREDO_PAUSED = 7,
  DOREDO_UNPAUSED = 8,
  DOREDO_DISPLAY_SCALE_CHANGED = 9,
} DoredoEventType;

typedef struct DoredoEvent {
  uint32_t type;
  union {
    SDL_Event sdl;
    DoredoWindowPos windowPos;
    DoredoWindowSize windowSize;
    int32_t controller;
    uint8_t raw[128];
  };
} DoredoEvent;

typedef void (*DoredoLogCallback)(DoredoLogLevel level, const char* module, const char* message, uint32_t length);
typedef void (*DoredoImGuiInitCallback)(const DoredoWindowSize* size);
typedef void (*DoredoWindowCreatedCallback)(SDL_Window* window);

typedef struct DoredoConfig {
  const char* appName;
  const char* userPath;
  const char* cachePath;
  const char* resourcesPath;
  DoredoBackend desiredBackend;
  uint32_t msaa;
  uint16_t maxTextureAnisotropy;
  bool vsync;
  bool startFullscreen;
  bool allowJoystickBackgroundEvents;
  bool pauseOnFocusLost;
  bool allowTextureDumps;
  bool allowCpuAdapter;
  int32_t windowPosX;
  int32_t windowPosY;
  uint32_t windowWidth;
  uint32_t windowHeight;
  const uint8_t* iconRGBA8;
  uint32_t iconWidth;
  uint32_t iconHeight;
  DoredoLogCallback logCallback;
  DoredoLogLevel logLevel;
  DoredoImGuiInitCallback imGuiInitCallback;
  uint32_t mem1Size;
  uint32_t mem2Size;
  void* mem1Base;
  uint32_t arenaLoOffset;
  uint32_t arenaHiOffset;
  const char* gpuPreference;
  DoredoWindowCreatedCallback windowCreatedCallback;
} DoredoConfig;

typedef struct DoredoInfo {
  DoredoBackend backend;
  const char* userPath;
  const char* cachePath;
  SDL_Window* window;
  DoredoWindowSize windowSize;
} DoredoInfo;

#ifdef __cplusplus
}  // extern "C"

namespace doredo {
// The start settings in force. Zero until doredo_initialize copies the caller's record
// in: log level debug and no log callback, so lines go to standard error.
extern DoredoConfig g_config;
// The open disc's four-character game code, without terminator; set when a disc is
// opened and kept when it is closed (memory-card file names are built with it).
extern char g_gameName[4];
}  // namespace doredo
#endif
