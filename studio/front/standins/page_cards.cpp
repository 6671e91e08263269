// Stand-ins of the species page's card figures until the pages are built: each card keeps
// its smallest size, so a page lays out as its empty cards.
#include "doredo/standin.h"
#include "studio/page_cards.h"

namespace studio {

VASK_STANDIN float match_height(const VaskSpecies&, float) { return 184; }

VASK_STANDIN EvoPlan evo_plan(const std::vector<EvoStep>& family, int, float, float, float) {
  int depth = 0;
  for (const EvoStep& s : family) depth = s.depth > depth ? s.depth : depth;
  return EvoPlan{float(depth + 1) * 96};
}

VASK_STANDIN ModelBands model_bands(Rect) { return ModelBands{}; }

VASK_STANDIN std::vector<UsedChip> used_chips(float, int* rows) {
  if (rows) *rows = 0;
  return {};
}

}  // namespace studio
