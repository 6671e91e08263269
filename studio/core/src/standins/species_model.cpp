// Stand-ins for the model reader: no species model loads yet, so callers see a species
// without a model (0 slots, every slot animation -1).
#include <string.h>

#include "doredo/standin.h"
#include "vask_core.h"

VASK_STANDIN extern "C" int vask_species_model(VaskDisc*, int, int, VaskModel*) { return 0; }

VASK_STANDIN extern "C" void vask_model_free(VaskModel* m) {
  if (m == nullptr) return;
  vask_particle_bank_free(m->particles);
  memset(m, 0, sizeof *m);
}
