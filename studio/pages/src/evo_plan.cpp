// The evolution diagram's layout.
#include "studio/evo_plan.h"

#include <math.h>

#include <algorithm>

#include "studio/lang.h"
#include "studio/species_data.h"
#include "studio/win_state.h"

namespace studio {
namespace {

// The positions whose parent is `p`, in family order; a stage is never its own child.
std::vector<int> kids_of(const std::vector<EvoStep>& family, int p) {
  std::vector<int> out;
  for (size_t k = 0; k < family.size(); ++k) {
    if (family[k].parent == p && int(k) != p) out.push_back(int(k));
  }
  return out;
}

// Holds references to the caller's measuring canvas, family, lit flags and plan, so it must not
// outlive the `evo_plan` call that makes it.
struct Planner {
  Canvas& c;
  const std::vector<EvoStep>& family;
  const std::vector<bool>& lit;
  float x0, width;
  EvoPlan& plan;

  // Places the members from left to right, with an arrow before each one but the first. An arrow
  // leading to the first member is the caller's to add.
  void row(const std::vector<int>& members, float x, float y, int style) {
    if (members.empty()) return;
    std::vector<float> w, tw;
    float nodes_w = 0, natural = 0;
    for (size_t k = 0; k < members.size(); ++k) {
      const EvoStep& s = family[size_t(members[k])];
      w.push_back(evo_node_w(c, s.index));
      nodes_w += w.back();
      tw.push_back(k ? method_text_w(c, s.kind, s.param, style == 2) + 24 : 0);
      if (k) natural += std::max(kEvoArrW, tw.back());
    }
    // A row fits when all nodes and full-length arrows end within the width. A single node counts
    // as fitting, since there is no arrow to shorten.
    const bool fits = members.size() == 1 || x0 + width >= x + nodes_w + natural;
    const float n_arr = float(members.size() > 1 ? members.size() - 1 : 1);
    // When the row is too long, the space left by the nodes is split evenly: three nodes of 140 in
    // 600 leave 180, so 90 for each of two arrows. The lower bound wins in a very narrow space,
    // and the row then runs past the edge.
    const float shared = std::max(kEvoArrMin, (x0 + width - x - nodes_w) / n_arr);
    float px = x;
    for (size_t k = 0; k < members.size(); ++k) {
      const int m = members[k];
      if (k) {
        const float natural_w = std::max(kEvoArrW, tw[k]);
        const float aw = fits ? natural_w : std::min(natural_w, shared);
        // The last value is 0 for an arrow at full length; in a squeezed row it is the width left
        // for the text.
        plan.arrows.push_back(
            EvoArrow{m, px + 2, y + 29, px + aw - 4, y + 29, style, lit[size_t(m)], fits ? 0 : aw - 8});
        px += aw;
      }
      plan.nodes.push_back(EvoNode{m, Rect{px, y, w[k], kEvoNodeH}, sub_of(family[size_t(m)].index)});
      px += w[k];
    }
  }

  static std::u16string sub_of(int index) {
    const Entry* e = evo_member(index);
    return e ? tx("studio.list.number", {{"number", number3(e->s.national_kiv)}}) : std::u16string();
  }

  // The pointer leads into `plan.nodes`, so it is good only until another node is added.
  const Rect* node_rect(int i) const {
    for (const EvoNode& n : plan.nodes) {
      if (n.i == i) return &n.r;
    }
    return nullptr;
  }
};

}  // namespace

bool method_is_item(int kind) { return kind == 6 || kind == 7; }
bool method_is_friend(int kind) { return kind >= 1 && kind <= 3; }

std::u16string method_text(int kind, int param, bool chip) {
  // A chip shows kinds 2 and 3 with the text of kind 1. Measuring goes through here too, so width
  // and wording match.
  return evo_method(chip && (kind == 2 || kind == 3) ? 1 : kind, param);
}

float method_text_w(Canvas& measure, int kind, int param, bool chip) {
  const bool link = method_is_item(kind) || method_is_friend(kind);
  return measure.text_width(method_text(kind, param, chip), 11.5f, Weight::Normal) + (link ? 17 : 0);
}

const Entry* evo_member(int index) {
  const auto it = g.by_index.find(index);
  // The index may be missing, negative or past the end of the list; each gives null, and callers
  // handle that.
  if (it == g.by_index.end() || it->second < 0 || size_t(it->second) >= g.all.size()) return nullptr;
  return &g.all[size_t(it->second)];
}

float evo_node_w(Canvas& measure, int index) {
  const Entry* e = evo_member(index);
  if (!e) return kEvoArrW;
  const float nw = measure.text_width(e->name, 13.5f, Weight::SemiBold);
  const std::u16string sub = tx("studio.list.number", {{"number", number3(e->s.national_kiv)}});
  const float sw = measure.text_width(sub, 11.5f, Weight::Normal);
  // 78 is added to the wider of the two texts, with 132 as the least. A text of 70.4 gives 149
  // after rounding up.
  return std::max(132.0f, ceilf(std::max(nw, sw) + 62 + 16));
}

// Picks one of three shapes by the number of children at the end of the first chain: a single row,
// two rows, or a spine with one row per child.
EvoPlan evo_plan(Canvas& measure, const std::vector<EvoStep>& family, int cur, float x0, float y0, float width) {
  EvoPlan plan;
  // Must come first, as the chain's last element is read below.
  if (family.empty()) return plan;
  const std::vector<int> line = evo_chain(family, 0);
  const int b = line.back();
  const std::vector<int> kids = kids_of(family, b);
  std::vector<bool> lit(family.size(), false);
  if (kids.size() >= 2 && cur >= 0 && size_t(cur) < family.size() && cur != b) {
    // The way from the branching stage (or, before it, from the first stage) to `cur`.
    int p = cur;
    // Climbs from `cur` by parent. The visited flag and the counter both end the climb if the
    // parents form a loop. With 2 and 3 as children of 1, a `cur` of 3 lights only 3.
    for (size_t guard = 0; guard <= family.size() && p >= 0 && size_t(p) < family.size() && p != b && !lit[size_t(p)];
         ++guard) {
      lit[size_t(p)] = true;
      p = family[size_t(p)].parent;
    }
  }
  Planner pl{measure, family, lit, x0, width, plan};
  if (kids.empty() || (kids.size() == 1)) {
    pl.row(line, x0, y0, 0);
    plan.h = kEvoNodeH;
  } else if (kids.size() == 2) {
    std::vector<int> top = line;
    const std::vector<int> first = evo_chain(family, kids[0]);
    top.insert(top.end(), first.begin(), first.end());
    pl.row(top, x0, y0, 0);
    // Copied, not kept as a pointer, because the second `row` call adds nodes and may move the
    // list.
    const Rect bn = *pl.node_rect(b);
    const Rect kn = *pl.node_rect(kids[0]);
    const float y2 = y0 + kEvoNodeH + kEvoRowGap;
    // `row` gives its first member no arrow, so the one from under the branching node to the
    // second child is added by hand.
    plan.arrows.push_back(
        EvoArrow{kids[1], bn.x + bn.w / 2, bn.y + bn.h + 2, kn.x - 4, y2 + 29, 1, lit[size_t(kids[1])], 0});
    pl.row(evo_chain(family, kids[1]), kn.x, y2, 0);
    plan.h = 2 * kEvoNodeH + kEvoRowGap;
  } else {
    pl.row(line, x0, y0, 0);
    const float lx = plan.nodes.back().r.x + plan.nodes.back().r.w;
    const float sx = lx + kSpineIn;
    float widest = 0;
    for (int k : kids)
      widest = std::max(widest, method_text_w(measure, family[size_t(k)].kind, family[size_t(k)].param, true) + 22);
    // One width for all the chips lines up the children in a column. A widest text of 80 gives 40
    // + 80 + 22 = 142, and 110 is the least.
    const float chip_w = std::max(110.0f, 40 + widest);
    const float step = kEvoNodeH + kSpineGap;
    bool any_lit = false;
    float lit_y = y0, ylast = y0;
    for (size_t r = 0; r < kids.size(); ++r) {
      const int kid = kids[r];
      const float y = y0 + step * float(r);
      plan.arrows.push_back(EvoArrow{kid, sx, y + 29, sx + chip_w - 4, y + 29, 2, lit[size_t(kid)], 0});
      if (lit[size_t(kid)]) any_lit = true, lit_y = y;
      pl.row(evo_chain(family, kid), sx + chip_w, y, 2);
      ylast = y;
    }
    plan.segs.push_back(EvoSeg{lx + 2, y0 + 29, sx, y0 + 29, any_lit});
    plan.segs.push_back(EvoSeg{sx, y0 + 29, sx, ylast + 29, false});
    // Drawn over the plain spine, from the top to the lit child only. For a child in the first row
    // it would have no length, so it is left out.
    if (any_lit && lit_y > y0) plan.segs.push_back(EvoSeg{sx, y0 + 29, sx, lit_y + 29, true});
    // The last row has no gap below it, so one is taken off: three children make three nodes and
    // two gaps.
    plan.h = std::max(kEvoNodeH, step * float(kids.size()) - kSpineGap);
  }
  return plan;
}

}  // namespace studio
