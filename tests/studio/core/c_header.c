/* The core's public header as a C file sees it: it must compile as C and its records
 * must be usable from C. */
#include "vask_core.h"

int vask_c_header_probe(void);

int vask_c_header_probe(void) {
  VaskImage img = {0, 0, 0};
  VaskSound snd = {0, 0, 0};
  VaskSpecies s;
  s.index = 7;
  vask_image_free(&img);
  vask_sound_free(&snd);
  return s.index + (vask_evo_category(7) == VASK_EVO_ITEM ? 1 : 0) + (vask_disc_game_id(0)[0] == 0 ? 1 : 0);
}
