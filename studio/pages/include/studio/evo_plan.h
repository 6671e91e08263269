// The evolution card's diagram laid out before it is drawn: one node per stage of the
// family, arrows between them labelled with the evolution method, and for a family that
// splits either a second row reached by an elbow (two ways) or a spine with a row per
// branch (three ways or more). The way to the open species is marked. Pure layout over the
// loaded list: the page layout sizes the card with it and the card draws what it gives.
#pragma once

#include <string>
#include <vector>

#include "studio/canvas.h"
#include "studio/species_data.h"

namespace studio {

inline constexpr float kEvoNodeH = 58;
inline constexpr float kEvoArrW = 132;
inline constexpr float kEvoArrMin = 64;
inline constexpr float kEvoRowGap = 44;
inline constexpr float kSpineIn = 26;
inline constexpr float kSpineGap = 10;

struct EvoNode {
  int i = 0;  // family position
  Rect r;
  std::u16string sub;
};
// 0 an arrow within a row, 1 the elbow to the second row, 2 an arrow out of the spine.
struct EvoArrow {
  int i = 0;  // the stage it leads to
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int style = 0;
  bool lit = false;
  float label_w = 0;  // the room its label may take; 0 unlimited
};
struct EvoSeg {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool lit = false;
};
struct EvoPlan {
  std::vector<EvoNode> nodes;
  std::vector<EvoArrow> arrows;
  std::vector<EvoSeg> segs;
  float h = 0;
};

bool method_is_item(int kind);
bool method_is_friend(int kind);
// The method's text; on a chip the day and night friendship forms read as plain friendship.
std::u16string method_text(int kind, int param, bool chip);
// Its width at size 11.5, with room for the icon of an item or friendship method.
float method_text_w(Canvas& measure, int kind, int param, bool chip);
// The list entry of a family stage's species, or null when the list lacks it.
const Entry* evo_member(int index);
float evo_node_w(Canvas& measure, int index);
// The family laid out from (x0, y0) in a strip `width` wide, with the way to position `cur`
// marked (-1 none).
EvoPlan evo_plan(Canvas& measure, const std::vector<EvoStep>& family, int cur, float x0, float y0, float width);

}  // namespace studio
