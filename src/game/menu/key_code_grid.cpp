// The key-code grid's input loop on pad port 1.
#include "menu/key_code_grid.h"
#include "kx/data_decl.h"

#include "battle_mode/key_code.h"
#include "kx/kx_model.h"
#include "kx/kx_res.h"
#include "kx/kx_sound.h"
#include "kx/kx_thread.h"
#include "menu/menu.h"
#include "menu/window.h"

extern "C" {

KeyCodeCell keyCodeGridCells[9];

}  // extern "C"

namespace {

constexpr u16 kUp = 1 << 0, kDown = 1 << 1, kLeft = 1 << 2, kRight = 1 << 3, kConfirm = 1 << 4, kCancel = 1 << 5;
constexpr u32 kSoundPress = 966, kSoundTakeBack = 967, kSoundRight = 1185, kSoundWrong = 38;
// An animation or a sound from the disc that never ends must not hold the grid: 10 s.
constexpr u32 kMaxWaitFrames = 600;

// Cells are numbered row * 3 + column, so the cursor starts on the centre cell, 4. Only the first
// count entries of chosen are valid, and those cells are the marked ones.
struct Grid {
  bool marked[9] = {};
  s32 chosen[3] = {};
  s32 count = 0;
  s32 row = 1, column = 1;
};

void play(u32 resource, s32 index, f32 rate, bool wait) {
  void* model = resource != 0 ? KXresFindById(resource) : nullptr;
  // A missing model, a negative index or a model that cannot animate is passed over silently, so
  // the grid still works without its pictures.
  if (model == nullptr || index < 0 || !KXmodelCanAnimate(model)) return;
  KXmodelSetAnimIndex(model, index);
  KXmodelSetAnimFrame(model, 0.0f);
  KXmodelSetAnimRate(model, rate);
  KXmodelSetAnimType(model, 0);
  KXmodelStartAnimation(model);
  for (u32 n = 0; wait && n < kMaxWaitFrames && KXmodelIsAnimating(model); ++n) _threadSwitch();
}

void sound_and_wait(u32 id) {
  const u32 sound = soundStartSE(id);
  // Status 1 to 3 counts as still sounding. An id of 0 from soundStartSE skips the wait
  // altogether.
  for (u32 n = 0; sound != 0 && n < kMaxWaitFrames && KXsndGetStatus(sound) >= 1 && KXsndGetStatus(sound) <= 3; ++n) {
    _threadSwitch();
  }
}

void release(Grid& g, s32 cell) {
  g.marked[cell] = false;
  play(keyCodeGridCells[cell].model, keyCodeGridCells[cell].released, 1.0f, false);
}

// The three chosen panels are the expected three, in any order.
bool matches(const Grid& g, const u16* expected) {
  // Each expected id can be used up once, which matters with repeats: panels 5, 7, 7 against 5, 5,
  // 7 fail, because the second 7 finds its only partner taken.
  bool used[3] = {};
  for (s32 i = 0; i < 3; ++i) {
    const u16 id = tbxKeyCodeGrid.ids[g.chosen[i]];
    bool found = false;
    for (s32 k = 0; k < 3 && !found; ++k) {
      if (!used[k] && expected[k] == id) used[k] = found = true;
    }
    if (!found) return false;
  }
  return true;
}

void move(Grid& g, u16 pressed, u16 held) {
  s32 row = g.row, column = g.column;
  const bool up = (pressed & kUp) != 0, down = (pressed & kDown) != 0;
  const bool both_vertical = (held & (kUp | kDown)) == (kUp | kDown);
  // With up and down held together vertical movement stops, except that a fresh press in the top
  // row goes to the middle one. Left and right held together cancel out. The axes are independent:
  // up and right from the centre reach cell 2.
  if (both_vertical) {
    if (g.row == 0 && (up || down)) row = 1;
  } else if (up && row > 0) {
    --row;
  } else if (down && row < 2) {
    ++row;
  }
  if ((held & (kLeft | kRight)) != (kLeft | kRight)) {
    if ((pressed & kLeft) != 0 && column > 0) --column;
    if ((pressed & kRight) != 0 && column < 2) ++column;
  }
  if (row == g.row && column == g.column) return;
  g.row = row;
  g.column = column;
  play(KEY_CODE_CURSOR_MODEL, row * 3 + column, 1.0f, true);
}

}  // namespace

extern "C" {

// Answers 0 for the right three panels and 1 when cancel is pressed with nothing chosen. A wrong
// third press releases all three panels and the loop goes on.
s32 keyCodeGridInput(const u16* expected) {
  Grid g;
  for (;;) {
    const MenuKeyInfo* k = windowGetPortKeyInfo(0x01);
    const u16 pressed = k != nullptr ? k->pressedKeys : 0;
    const u16 held = k != nullptr ? k->keys : 0;
    if ((pressed & kCancel) != 0) {
      if (g.count == 0) return 1;
      soundStartSE(kSoundTakeBack);
      // The count is lowered first, so it indexes the panel taken last and is then also the number
      // the counter has to show.
      release(g, g.chosen[--g.count]);
      // Confirm on a marked cell does not enter this branch, so no panel can be chosen twice and
      // chosen cannot grow past three.
      play(KEY_CODE_COUNTER_MODEL, g.count, 1.0f, false);
    } else if ((pressed & kConfirm) != 0 && !g.marked[g.row * 3 + g.column]) {
      const s32 cell = g.row * 3 + g.column;
      g.marked[cell] = true;
      play(keyCodeGridCells[cell].model, keyCodeGridCells[cell].pressed, 0.5f, false);
      g.chosen[g.count++] = cell;
      play(KEY_CODE_COUNTER_MODEL, g.count, 1.0f, false);
      if (g.count < 3) {
        soundStartSE(kSoundPress);
      } else if (expected != nullptr && matches(g, expected)) {
        sound_and_wait(kSoundRight);
        return 0;
      } else {
        sound_and_wait(kSoundWrong);
        for (s32 i = 0; i < 3; ++i) release(g, g.chosen[i]);
        g.count = 0;
        play(KEY_CODE_COUNTER_MODEL, 0, 1.0f, false);
      }
    } else if ((pressed & (kUp | kDown | kLeft | kRight)) != 0) {
      move(g, pressed, held);
    }
    _threadSwitch();
  }
}

// A null record gives a null expectation, which no panels can match; the grid then ends only by
// cancel.
s32 fn_80087C64(TbxConvChannelState* record) { return keyCodeGridInput(record != nullptr ? record->ids : nullptr); }

}  // extern "C"

// The key-code screen runs the grid, its one call; the grid's nine cells (model, pressed
// and released animation) lie at the first data address the grid forms, before the shared
// record whose panel ids the third press compares.
VASK_DATA_CALLED(keyCodeGridInput, fn_80087C64, 1);
VASK_DATA_RECORDS(keyCodeGridCells, 0, 8, 8, 9, "0:4 4:2 6:2");
VASK_DATA_AT_CODE(keyCodeGridCells, keyCodeGridInput, "address", 1);
