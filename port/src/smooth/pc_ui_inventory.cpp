/*
 * Logs the distinct 2D pieces drawn while VASK_UI_INVENTORY is 1, and classifies them when their
 * place ends. The draw hook hands its draws to one Inventory, which finds the piece's row in an
 * open-addressed hash table or adds one, then widens its box and counts its frames. A place opens
 * with its first draw and closes when a room is entered, the battle number changes or the program
 * exits; closing prints a line per row and empties the table. The pieces' numbers run on across
 * places.
 */
#include "pc_ui_inventory.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <new>

#include "pc_debug.h"
#include "pc_smooth.h"
#include "vask/bridge/video.h"

namespace pc_ui_inventory {
namespace {

uint64_t mix(uint64_t h, uint64_t value) { return h ^ (value + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2)); }

// Goes through uint16_t so that a negative value keeps to its own 16 bits: -1 becomes 0xFFFF and
// does not spill over the fields packed above it.
uint64_t bits16(int16_t v) { return static_cast<uint16_t>(v); }

const char* source_name(uint32_t source) {
  switch (source) {
    case VASK_UI2D_SPRITE: return "sprite";
    case VASK_UI2D_ORTHO: return "ortho";
    case VASK_UI2D_ENV: return "env";
    case VASK_UI2D_WINDOW: return "window";
    default: return "?";
  }
}

// Ortho draws also differ by their rectangle; for the other sources a moved piece keeps its row
// and its box grows. What is compared here must match what observe() hashes, or equal pieces would
// start at different slots.
bool same_key(const Piece& p, const VaskUi2DPiece& d, uint64_t caller) {
  if (p.source != d.source || p.window != d.window || p.texture != d.texture || p.flags != d.flags ||
      p.primitive != d.primitive || p.item != d.item || p.cropX != d.cropX || p.cropY != d.cropY || p.caller != caller)
    return false;
  if (d.source != VASK_UI2D_ORTHO) return true;
  return p.keyX == d.x && p.keyY == d.y && p.keyW == d.w && p.keyH == d.h;
}

int16_t clamp16(int32_t v) { return static_cast<int16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

}  // namespace

// The shares are tested by doubling, in 64 bits so that it cannot overflow. An ortho piece seen in
// 400 of a place's 600 frames, 250 of them with no active window, is "hud", since 800 >= 600 and
// 500 >= 400; in a place under 60 frames nothing is.
const char* kind_of(const Piece& p, uint32_t place_frames) {
  const uint64_t F = p.frames, A = p.activeFrames, I = p.idleFrames, P = place_frames;
  const bool is_long = P >= 60;
  const bool has_window = p.window != 0;
  if (p.source == VASK_UI2D_SPRITE && p.x0 <= 0 && p.y0 <= 0 && p.x1 >= 640 && p.y1 >= 480) return "full-screen";
  if (p.source != VASK_UI2D_SPRITE && p.source != VASK_UI2D_WINDOW) {
    if (is_long && 2 * F >= P && 2 * I >= F) return "hud";
    if (p.source == VASK_UI2D_ORTHO || p.source == VASK_UI2D_ENV) return "code-drawn";
    return has_window ? "window" : "code-drawn";
  }
  // "menu" takes more than half of the piece's frames with its own window active, and it wins over
  // "hud" below.
  const char* kind = has_window ? (F < 2 * A ? "menu" : "window") : "code-drawn";
  if (strcmp(kind, "menu") != 0 && is_long && 2 * F >= P) {
    if (2 * I >= F) return "hud";
    return has_window ? "window" : "code-drawn";
  }
  return kind;
}

bool Inventory::start() {
  try {
    table_.assign(kMaxPieces, Piece());
  } catch (const std::bad_alloc&) {
    fprintf(stderr, "[ui2d] VASK_UI_INVENTORY=1: no memory for the table; off\n");
    return false;
  }
  return true;
}

void Inventory::observe(const VaskUi2DPiece& d, uint32_t frame, uint32_t (*battle)()) {
  if (table_.empty()) return;
  const uint64_t caller = reinterpret_cast<uintptr_t>(d.caller);
  uint64_t h = d.source;
  h = mix(h, d.window);
  h = mix(h, d.texture);
  h = mix(h, d.primitive);
  h = mix(h, d.flags);
  h = mix(h, static_cast<uint64_t>(int64_t{d.item}));  // a negative item as its 64 bits
  h = mix(h, (bits16(d.cropX) << 16) | bits16(d.cropY));
  h = mix(h, caller);
  if (d.source == VASK_UI2D_ORTHO)
    h = mix(h, (bits16(d.x) << 48) | (bits16(d.y) << 32) | (bits16(d.w) << 16) | bits16(d.h));
  // The mask works as a remainder only because kMaxPieces is a power of two; the high half is
  // folded in so that it counts as well.
  const uint32_t slot0 = static_cast<uint32_t>((h ^ (h >> 32)) & (kMaxPieces - 1));
  const bool active =
      (d.source == VASK_UI2D_SPRITE || d.source == VASK_UI2D_WINDOW) && d.window != 0 && d.window == d.activeWindow;

  if (frame != last_seen_) {
    last_seen_ = frame;
    const uint32_t number = battle != nullptr ? battle() : 0;
    if (number != battle_) {
      // The old place closes before battle_ changes, so that its closing line still carries the
      // old number.
      if (open_) close_place(frame);
      battle_ = number;
    }
  }
  if (!open_) {
    fprintf(stderr, "[ui2d] place room=0x%X battle=%u f=%u\n", room_, battle_, frame);
    open_ = true;
    first_ = frame;
  }

  Piece* row = nullptr;
  // Rows are freed only all together, so a piece cannot lie beyond an unused slot and the search
  // may end there.
  for (int probe = 0; probe < kMaxPieces && row == nullptr; ++probe) {
    Piece& p = table_[(slot0 + static_cast<uint32_t>(probe)) & (kMaxPieces - 1)];
    if (!p.used) {
      if (count_ >= kFullPieces) break;
      p = Piece();
      p.source = d.source;
      p.window = d.window;
      p.texture = d.texture;
      p.primitive = d.primitive;
      p.flags = d.flags;
      p.item = d.item;
      p.cropX = d.cropX;
      p.cropY = d.cropY;
      p.keyX = d.x;
      p.keyY = d.y;
      p.keyW = d.w;
      p.keyH = d.h;
      p.caller = caller;
      p.seq = ++seq_;
      p.firstFrame = frame;
      // One frame back, so that the counting below takes this first draw as a new frame; at frame
      // 0 it wraps and still differs.
      p.lastFrame = frame - 1;
      p.x0 = d.x;
      p.y0 = d.y;
      p.x1 = clamp16(int32_t{d.x} + d.w);
      p.y1 = clamp16(int32_t{d.y} + d.h);
      p.used = true;
      ++count_;
      fprintf(stderr,
              "[ui2d] new n=%d f=%u room=0x%X battle=%u src=%s win=0x%X active=%d item=%d tex=0x%08X prim=0x%X "
              "crop=%d,%d rect=%d,%d,%d,%d rec=%d flags=%u caller=0x%llX\n",
              p.seq, frame, room_, battle_, source_name(d.source), d.window, active ? 1 : 0, d.item, d.texture,
              d.primitive, d.cropX, d.cropY, d.x, d.y, d.w, d.h, d.recordMode, d.flags,
              static_cast<unsigned long long>(caller));
      row = &p;
    } else if (same_key(p, d, caller)) {
      row = &p;
    }
  }
  if (row == nullptr) {
    ++not_listed_;
    return;
  }
  if (d.x < row->x0) row->x0 = d.x;
  if (d.y < row->y0) row->y0 = d.y;
  const int16_t x1 = clamp16(int32_t{d.x} + d.w), y1 = clamp16(int32_t{d.y} + d.h);
  if (x1 > row->x1) row->x1 = x1;
  if (y1 > row->y1) row->y1 = y1;
  // Several draws in one frame count once, and the first of them decides whether the frame was
  // active or idle.
  if (row->lastFrame != frame) {
    row->lastFrame = frame;
    ++row->frames;
    if (active) ++row->activeFrames;
    if (d.activeWindow == 0) ++row->idleFrames;
  }
}

void Inventory::close_place(uint32_t frame) {
  if (!open_) return;
  // Both ends count: frames 100 to 159 make 60.
  const uint32_t place_frames = frame - first_ + 1;
  for (const Piece& p : table_) {
    if (!p.used) continue;
    fprintf(stderr,
            "[ui2d] end n=%d frames=%u active_frames=%u idle_frames=%u place_frames=%u bbox=%d,%d,%d,%d last=%u "
            "kind=%s\n",
            p.seq, p.frames, p.activeFrames, p.idleFrames, place_frames, p.x0, p.y0, p.x1, p.y1, p.lastFrame,
            kind_of(p, place_frames));
  }
  fprintf(stderr, "[ui2d] place_end room=0x%X battle=%u frames=%u pieces=%d not_listed=%d\n", room_, battle_,
          place_frames, count_, not_listed_);
  for (Piece& p : table_) p = Piece();
  count_ = 0;
  not_listed_ = 0;
  open_ = false;
}

void Inventory::room_entered(uint32_t room) {
  // Closed under the old room number; the next draw opens the new place.
  close_place(pc_vi_heartbeat);
  room_ = room;
}

void Inventory::exit_report(uint32_t frame) {
  close_place(frame);
  fprintf(stderr, "[ui2d] off at exit, frame %u, %d pieces listed in all\n", frame, seq_);
}

}  // namespace pc_ui_inventory

namespace {

pc_ui_inventory::Inventory* s_inventory = nullptr;

uint32_t battle_number() {
  const PcDebugApi* api = pc_debug_api();
  return api != nullptr && api->battle_number != nullptr ? api->battle_number() : 0;
}

void observe(const VaskUi2DPiece* piece) {
  if (s_inventory != nullptr && piece != nullptr) s_inventory->observe(*piece, pc_vi_heartbeat, battle_number);
}

void exit_report() {
  if (s_inventory != nullptr) s_inventory->exit_report(pc_vi_heartbeat);
}

}  // namespace

extern "C" {

void pc_ui_inventory_init(void) {
  const char* on = getenv("VASK_UI_INVENTORY");
  if (s_inventory != nullptr || on == nullptr || strcmp(on, "1") != 0) return;
  auto* inventory = new (std::nothrow) pc_ui_inventory::Inventory();
  if (inventory == nullptr || !inventory->start()) {
    // start() prints its own line when it fails, so only a failed new is reported here; deleting
    // null does nothing.
    if (inventory == nullptr) fprintf(stderr, "[ui2d] VASK_UI_INVENTORY=1: no memory for the table; off\n");
    delete inventory;
    return;
  }
  s_inventory = inventory;
  VaskHook_Ui2DDraw = observe;
  atexit(exit_report);
  fprintf(stderr,
          "[ui2d] on (VASK_UI_INVENTORY=1): format 1. One \"new\" line per 2D piece per room or battle, one \"end\" "
          "line per piece when it ends (docs/port/setup.md, \"The 2D inventory\"); observation only\n");
}

void pc_ui_inventory_room_entered(uint32_t room) {
  if (s_inventory != nullptr) s_inventory->room_entered(room);
}

}  // extern "C"
