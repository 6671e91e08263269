// Clickable areas of the painted page.
#include "studio/hit.h"

#include <algorithm>

namespace studio {

Rect& hit_clip() {
  static Rect clip;
  return clip;
}

// Only the horizontal extent is trimmed; a clip of width 0 means no clipping. Clip 10 to 50 turns
// an area from 40 to 70 into 40 to 50, and one fully outside is dropped.
void hit(HitList& hits, Rect r, int id) {
  const Rect& clip = hit_clip();
  if (clip.w > 0) {
    const float x0 = std::max(clip.x, r.x), x1 = std::min(clip.x + clip.w, r.x + r.w);
    if (x0 >= x1) return;
    hits.push_back(HitArea{Rect{x0, r.y, x1 - x0, r.h}, id});
    return;
  }
  hits.push_back(HitArea{r, id});
}

// Tabs from 100 on use a second id block: tab 105 is HIT_PTAB_MORE + 5, and hit_tab turns it back
// into 105.
int tab_hit(int t) {
  if (t >= 0 && t < 100) return HIT_PTAB + t;
  if (t >= 100 && t < kTabIds) return HIT_PTAB_MORE + t - 100;
  return HIT_NONE;
}

int tab_close_hit(int t) {
  if (t >= 0 && t < 100) return HIT_PTAB_CLOSE + t;
  if (t >= 100 && t < kTabIds) return HIT_PTAB_MORE_CLOSE + t - 100;
  return HIT_NONE;
}

int hit_tab(int id) {
  if (id >= HIT_PTAB && id < HIT_PTAB + 100) return id - HIT_PTAB;
  if (id >= HIT_PTAB_MORE && id < HIT_PTAB_MORE + 100) return id - HIT_PTAB_MORE + 100;
  return -1;
}

int hit_tab_close(int id) {
  if (id >= HIT_PTAB_CLOSE && id < HIT_PTAB_CLOSE + 100) return id - HIT_PTAB_CLOSE;
  if (id >= HIT_PTAB_MORE_CLOSE && id < HIT_PTAB_MORE_CLOSE + 100) return id - HIT_PTAB_MORE_CLOSE + 100;
  return -1;
}

// Searched from the back, so the area added last wins an overlap. Right and bottom edges are
// excluded, so touching areas never share a point.
int hit_at(const HitList& hits, float x, float y) {
  for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
    const Rect& r = it->r;
    if (x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h) return it->id;
  }
  return HIT_NONE;
}

}  // namespace studio
