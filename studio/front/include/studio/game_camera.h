// The game's camera as a text file (--game-camera): the view matrix rows, field of view,
// aspect and the model's place that the game program logs for a shot, so that the studio
// can film a model as the game does and the two pictures can be compared. The file comes
// from outside: its size and line count are bounded and every number must be finite.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace studio {

// The largest camera file read, and the most lines looked at.
inline constexpr size_t kGameCameraMaxBytes = 64 * 1024;
inline constexpr size_t kGameCameraMaxLines = 4096;

struct GameCamera {
  float view[3][4] = {};
  bool row_set[3] = {false, false, false};
  float fov = 60;
  float aspect = 1.333f;
  float pos[3] = {0, 0, 0};
  float rot[3] = {0, 0, 0};
  // All three matrix rows were given.
  bool whole() const { return row_set[0] && row_set[1] && row_set[2]; }
};

// Reads the lines: "camera view matrix row N: a b c d" (rows 0 to 2; others ignored),
// "camera fov F" with an optional "aspect A" later on the line, "model position x y z
// rotation a b c". A line with a missing or non-finite number changes nothing.
GameCamera read_game_camera(std::string_view text);
// Reads the file; none (Error "camera": "can't read %s", or "%s has no view matrix") when
// it cannot be read, is larger than the limit or lacks a row; else logs the camera (Info).
std::optional<GameCamera> load_game_camera(const std::filesystem::path& path);

}  // namespace studio
