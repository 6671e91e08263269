// Recording fakes of the services the video interface calls each frame (the stand-ins of
// port/src/standins/, one fake per stand-in file, and the card task log's own file, so
// that each replaces a whole archive member in the test program). While not recording
// they behave as the stand-ins do.
#pragma once

#include <string>
#include <vector>

namespace frame_steps_fake {

// Starts recording with an empty list; stop() ends it and clears the steering below.
void start();
void stop();
// The calls made while recording, "name" or "name argument...", in order.
const std::vector<std::string>& calls();

// How many more times the settings overlay answers that it holds the game.
extern int overlay_holds;
// Whether the window was opened over the hub since the hub's last frame.
extern bool overlay_open_in_hub;
// How many pictures the debug pause point shows (one event poll and one present each).
extern int pause_pictures;

}  // namespace frame_steps_fake
