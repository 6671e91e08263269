// Stand-in of the battle grid's normalised floor scale (battle/fight_grid.h): every floor
// counts as of normal size.
#include "battle/fight_grid.h"
#include "doredo/standin.h"

extern "C" {

VASK_STANDIN void battleGridGetNormalisedScale(KXvec* out) {
  if (out != nullptr) *out = KXvec{1.0f, 1.0f, 1.0f};
}

}  // extern "C"
