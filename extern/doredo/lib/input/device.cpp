// The device's sensors through SDL's sensor subsystem, and its absent rumble motor.
#include "doredo/input/device.hpp"

#include <initializer_list>

#include <SDL3/SDL.h>

namespace doredo::device {
namespace {

SDL_Sensor* g_gyro = nullptr;
SDL_Sensor* g_accel = nullptr;

// Returns the sensor already open in the slot, else opens the first one of the type. A failure is
// not remembered, so each later call searches again and can find a sensor that has appeared since.
SDL_Sensor* open_sensor(SDL_Sensor*& slot, SDL_SensorType type) {
  if (slot != nullptr) return slot;
  int count = 0;
  SDL_SensorID* ids = SDL_GetSensors(&count);
  if (ids == nullptr) return nullptr;
  SDL_SensorID found = 0;
  for (int i = 0; i < count; ++i) {
    if (SDL_GetSensorTypeForID(ids[i]) == type) {
      found = ids[i];
      break;
    }
  }
  // The list belongs to the caller, so it is freed before opening; only the id is needed from here
  // on.
  SDL_free(ids);
  if (found != 0) slot = SDL_OpenSensor(found);
  return slot;
}

// Quarter turns of an orientation; -1 for one outside the four.
int quarter_turns(int orientation) {
  switch (orientation) {
    case SDL_ORIENTATION_LANDSCAPE: return 1;
    case SDL_ORIENTATION_LANDSCAPE_FLIPPED: return 3;
    case SDL_ORIENTATION_PORTRAIT: return 0;
    case SDL_ORIENTATION_PORTRAIT_FLIPPED: return 2;
    default: return -1;
  }
}

bool read(SDL_Sensor*& slot, SDL_SensorType type, float* data, int count) {
  if (data == nullptr || count <= 0) return false;
  SDL_Sensor* sensor = open_sensor(slot, type);
  if (sensor == nullptr) return false;
  // SDL hands out the last values it gathered, so they are brought up to date first.
  SDL_UpdateSensors();
  if (!SDL_GetSensorData(sensor, data, count)) return false;
  // Turning needs both x and y, so a single value is returned as the sensor gave it.
  if (count == 1) return true;
  const SDL_DisplayID display = SDL_GetPrimaryDisplay();
  // With no known display the data still counts as read, only not turned.
  if (display == 0) return true;
  detail::turn_to_screen(data, count, SDL_GetNaturalDisplayOrientation(display),
                         SDL_GetCurrentDisplayOrientation(display));
  return true;
}

}  // namespace

bool rumble_available() { return false; }

void rumble(uint16_t, uint16_t, uint16_t) {}

bool gyro_available() { return open_sensor(g_gyro, SDL_SENSOR_GYRO) != nullptr; }

bool accel_available() { return open_sensor(g_accel, SDL_SENSOR_ACCEL) != nullptr; }

bool gyro(float* data, int count) { return read(g_gyro, SDL_SENSOR_GYRO, data, count); }

bool accel(float* data, int count) { return read(g_accel, SDL_SENSOR_ACCEL, data, count); }

void shutdown() {
  for (SDL_Sensor** slot : {&g_gyro, &g_accel}) {
    if (*slot != nullptr) SDL_CloseSensor(*slot);
    *slot = nullptr;
  }
}

namespace detail {

void shutdown_rumble() {}

// Turns x and y by the quarter turns between the natural and the current orientation; further
// values such as z stay as they are. From portrait to landscape is one turn, so (3, 5) becomes
// (-5, 3).
void turn_to_screen(float* data, int count, int naturalOrientation, int currentOrientation) {
  if (data == nullptr || count < 2) return;
  const int natural = quarter_turns(naturalOrientation);
  const int current = quarter_turns(currentOrientation);
  if (natural < 0 || current < 0) return;
  const float x = data[0], y = data[1];
  // The remainder of a negative number is negative in C++, hence the added 4: from landscape to
  // portrait, -1 becomes 3.
  switch (((current - natural) % 4 + 4) % 4) {
    case 1:
      data[0] = -y;
      data[1] = x;
      break;
    case 2:
      data[0] = -x;
      data[1] = -y;
      break;
    case 3:
      data[0] = y;
      data[1] = -x;
      break;
    default: break;
  }
}

}  // namespace detail

}  // namespace doredo::device
