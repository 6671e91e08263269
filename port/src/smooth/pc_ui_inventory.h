// The inventory of 2D pieces: an observation-only log of every 2D draw the game makes, one
// "new" line when a piece is first drawn in a place (a room, or a battle within it) and one
// "end" line per piece with its classification when the place ends, the groundwork for
// smoothing 2D. Kept apart from the C entry points so that tests feed it draws and frames.
#pragma once

#include <stdint.h>

#include <vector>

#include "vask/bridge/hooks.h"

namespace pc_ui_inventory {

constexpr int kMaxPieces = 8192;
// Past this many pieces a place's new pieces are only counted, so that probes stay short.
constexpr int kFullPieces = kMaxPieces / 4 * 3;

struct Piece {
  uint32_t source = 0, window = 0, texture = 0, primitive = 0, flags = 0;
  int32_t item = 0;
  int16_t cropX = 0, cropY = 0, keyX = 0, keyY = 0, keyW = 0, keyH = 0;
  uint64_t caller = 0;
  int seq = 0;
  uint32_t firstFrame = 0, lastFrame = 0, frames = 0, activeFrames = 0, idleFrames = 0;
  int16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool used = false;
};

// The classification of a piece over a place of `place_frames` frames.
const char* kind_of(const Piece& p, uint32_t place_frames);

class Inventory {
 public:
  // False (with its line) when the table cannot be had.
  bool start();
  // One draw in game frame `frame`; `battle` is asked only at a frame's first draw.
  void observe(const VaskUi2DPiece& piece, uint32_t frame, uint32_t (*battle)());
  void room_entered(uint32_t room);
  void close_place(uint32_t frame);
  void exit_report(uint32_t frame);
  int pieces() const { return count_; }

 private:
  std::vector<Piece> table_;
  int count_ = 0;
  int not_listed_ = 0;
  int seq_ = 0;
  uint32_t room_ = 0xFFFFFFFFu;
  uint32_t battle_ = 0;
  uint32_t first_ = 0;
  uint32_t last_seen_ = 0xFFFFFFFFu;
  bool open_ = false;
};

}  // namespace pc_ui_inventory
