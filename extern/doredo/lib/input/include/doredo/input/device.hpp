// The computer itself as an input device: its motion sensors, which can stand in for a
// gamepad's on port 0, and its rumble motor, which this platform does not have. Sensors
// open on first use and stay open until shutdown. Main thread only.
#pragma once

#include <cstdint>

namespace doredo::device {

// Always false here: a desktop computer has no rumble motor.
bool rumble_available();
void rumble(uint16_t low, uint16_t high, uint16_t durationMs);
// The first SDL sensor of the kind, opened now if it is not open yet.
bool gyro_available();
bool accel_available();
// Reads `count` values; x and y are turned to the screen's orientation.
bool gyro(float* data, int count);
bool accel(float* data, int count);
// Closes and forgets both sensors.
void shutdown();

namespace detail {

void shutdown_rumble();
// Turns (x, y) by the quarter turns between the display's natural and current
// orientations (SDL_DisplayOrientation values); other orientations leave them as they are.
void turn_to_screen(float* data, int count, int naturalOrientation, int currentOrientation);

}  // namespace detail

}  // namespace doredo::device
