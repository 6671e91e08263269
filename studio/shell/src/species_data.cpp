// Forms, learnsets, families, matchups and the page's small texts.
#include "studio/species_data.h"

#include <cstdio>
#include <cstring>

#include "studio/disc_load.h"
#include "studio/lang.h"
#include "studio/text_util.h"

namespace studio {

namespace {

// Turns the disc's species records into what the pages show: form cards, evolution families,
// learnset rows, type matchups and short labels. The data comes from the open disc and from g.all,
// while load_forms and ensure_learnset leave their results in g.forms and g.learn for the other
// code to read. Species are named by their index, which g.by_index maps to a position in g.all;
// the family functions use positions in their own list as well, and the two must not be mixed.
// Without a disc the lookups give empty or neutral results. ensure_learnset has to run after a
// change of selection, form or learn group, because it also repairs the chosen move.
constexpr int kQuellox = 410, kVaricell = 385;
// A family walk's bounds: up at most 8 steps, and no expansion once 15 steps are listed.
constexpr int kUpSteps = 8;
constexpr size_t kFamilyExpand = 15;

VaskDisc* disc() { return g.disc.get(); }

// A message the disc can't give becomes an empty string, so callers need no null test.
std::u16string core_text(uint32_t id) {
  const char* t = disc() ? vask_text(disc(), id) : nullptr;
  return title_case(widen(t ? t : ""));
}

// The pixels are copied, four bytes each, because the image is freed before returning. If there is
// no picture, the card's mug keeps its former state.
void form_mug(FormCard& card, int species, int form) {
  VaskImage img{};
  if (disc() && vask_species_form_mug_shot(disc(), species, form, 0, 0, &img) && img.rgba && img.width > 0 &&
      img.height > 0) {
    card.mug.assign(img.rgba, img.rgba + size_t(img.width) * size_t(img.height) * 4);
    card.mug_w = img.width, card.mug_h = img.height;
  }
  // This runs after a failed or skipped lookup too, which is why img starts zeroed.
  vask_image_free(&img);
}

std::u16string num(const char* format, int n) {
  char buf[32];
  snprintf(buf, sizeof buf, format, n);
  return widen(buf);
}

// The pointer leads into g.all and holds only until that list changes; an unknown species or a
// stale position gives null.
const VaskSpecies* record_of(int species) {
  const auto it = g.by_index.find(species);
  if (it == g.by_index.end() || it->second < 0 || size_t(it->second) >= g.all.size()) return nullptr;
  return &g.all[size_t(it->second)].s;
}

// What how means depends on the group: the level in group 0, the machine's number from 0 in group
// 1, and an unused 0 in group 2. A move the disc doesn't know adds no row. The disc must be open,
// which ensure_learnset checks first.
void add_row(int group, int move, int how, uint32_t model) {
  if (move <= 0) return;
  LearnRow r;
  if (!vask_move_get(disc(), move, &r.mv)) return;
  r.group = group;
  r.move = move;
  r.how = how;
  r.name = core_text(r.mv.name_msg);
  VaskMoveEffect fx{};
  r.has_effect = vask_move_effect(disc(), move, model, &fx) != 0;
  r.own = r.has_effect && fx.own_version != 0;
  r.slot = r.has_effect ? fx.slot : -1;
  r.anim = -1;
  g.learn.push_back(std::move(r));
}

}  // namespace

// The serial goes up on each call, even when the list ends up empty, so a change can be noticed
// without comparing cards.
void load_forms(int species) {
  g.forms.clear();
  ++g.forms_serial;
  const int count = disc() ? vask_species_form_count(disc(), species) : 0;
  if (species == kQuellox) {
    for (const char* key : {"studio.form.quellox.normal", "studio.form.quellox.attack", "studio.form.quellox.defense",
                            "studio.form.quellox.speed"}) {
      FormCard card;
      card.label = tx(key);
      // The list is still empty on the first pass only, so just the normal form is available. The
      // four cards share form 0's picture.
      card.available = g.forms.empty();
      form_mug(card, species, 0);
      g.forms.push_back(std::move(card));
    }
    return;
  }
  // A species with one form gets no cards, so an empty list means there is nothing to choose.
  if (count <= 1) return;
  for (int f = 0; f < count; ++f) {
    char name[64] = {};
    vask_species_form_archive(disc(), species, f, name, sizeof name);
    FormCard card;
    card.available = true;
    card.label = form_label(species, std::string(name, strnlen(name, sizeof name)));
    form_mug(card, species, f);
    g.forms.push_back(std::move(card));
  }
}

// The label comes from what follows the archive name's last underscore: a name ending in "_b"
// gives "B", one ending in "_qu" gives "?". A name without an underscore gives an empty label, or
// the normal form's text for kVaricell.
std::u16string form_label(int species, const std::string& archive) {
  const size_t cut = archive.rfind('_');
  const std::string suffix = cut == std::string::npos ? "" : archive.substr(cut + 1);
  if (species == kVaricell) {
    return tx(suffix == "f"   ? "studio.form.varicell.sunny"
              : suffix == "w" ? "studio.form.varicell.rainy"
              : suffix == "i" ? "studio.form.varicell.snowy"
                              : "studio.form.normal");
  }
  std::u16string label = suffix == "ex" ? u"!" : suffix == "qu" ? u"?" : widen(suffix);
  for (char16_t& c : label) c = char16_t(upper_char(c));
  return label;
}

// First climbs to the earliest ancestor, then lists its descendants breadth first. For A to B to
// C, asking for any of them gives A with parent -1, B with parent 0 and C with parent 1; a parent
// is a position in the result, not a species.
std::vector<EvoStep> evolution_family(int species) {
  int first = species;
  // The bound ends the climb when records evolve in a circle.
  for (int step = 0; step < kUpSteps; ++step) {
    int parent = -1;
    for (const Entry& e : g.all) {
      for (const VaskEvolution& ev : e.s.evolutions) {
        if (ev.kind != 0 && ev.target == first) parent = e.index;
      }
    }
    if (parent < 0) break;
    first = parent;
  }
  std::vector<EvoStep> family{{first, 0, 0, -1, 0}};
  // The list grows while it is walked. Its size is tested once per stage, so the targets of one
  // stage are added together even if they pass the bound.
  for (size_t i = 0; i < family.size() && family.size() <= kFamilyExpand; ++i) {
    const VaskSpecies* s = record_of(family[i].index);
    if (s == nullptr) continue;
    for (const VaskEvolution& ev : s->evolutions) {
      if (ev.kind == 0 || ev.target == 0 || !g.by_index.count(ev.target)) continue;
      // A target reached twice keeps its first place, which also stops a circle from being listed
      // again.
      bool listed = false;
      for (const EvoStep& f : family) listed |= f.index == ev.target;
      if (listed) continue;
      family.push_back({ev.target, ev.kind, ev.param, int(i), family[i].depth + 1});
    }
  }
  return family;
}

// A stage is never its own child, and a family whose parents loop back stops where a
// stage comes round again.
std::vector<int> evo_chain(const std::vector<EvoStep>& family, int start) {
  // Starting from a position in the family, the chain goes on while a stage has exactly one child.
  // A to B to C gives 0, 1, 2; if B had two children, the chain would end at B.
  std::vector<int> out{start};
  std::vector<bool> seen(family.size(), false);
  if (start >= 0 && size_t(start) < family.size()) seen[size_t(start)] = true;
  while (out.size() <= family.size()) {
    int child = -1, children = 0;
    for (size_t k = 0; k < family.size(); ++k) {
      if (family[k].parent == out.back() && int(k) != out.back()) child = int(k), ++children;
    }
    // The count is tested first, since child is still -1 when there are no children and must not
    // be used as an index.
    if (children != 1 || seen[size_t(child)]) break;
    seen[size_t(child)] = true;
    out.push_back(child);
  }
  return out;
}

// The text is chosen by kind, and param fills it as a level. For kinds 6 and 7 param is also an
// item's number, so its name is looked up.
std::u16string evo_method(int kind, int param) {
  char key[40];
  snprintf(key, sizeof key, "studio.evo.kind.%d", kind);
  const std::u16string item = (kind == 6 || kind == 7) && disc() ? core_text(vask_item_name_msg(disc(), param)) : u"";
  return tx(key, {{"level", num("%d", param)}, {"item", item}});
}

// Rows are rebuilt when the selection or the form differs from the one they were made for. The
// check of the chosen move below runs on each call, since the group can change without a rebuild.
void ensure_learnset() {
  if (g.selected < 0 || size_t(g.selected) >= g.all.size() || !disc()) {
    g.learn.clear();
    // No valid selection equals -1, so the next one rebuilds the rows.
    g.learn_for = -1;
    return;
  }
  if (g.selected != g.learn_for || g.form != g.learn_form) {
    g.learn_for = g.selected;
    g.learn_form = g.form;
    g.learn.clear();
    const VaskSpecies& s = g.all[size_t(g.selected)].s;
    uint32_t model = vask_species_form_model_id(disc(), s.index, g.form);
    // A form without a model number of its own uses the species' model to look up move effects.
    if (model == 0) model = s.model_id;
    for (const VaskLevelMove& m : s.level_moves) {
      if (m.move != 0) add_row(0, m.move, m.level, model);
    }
    for (int k = 0; k < 58; ++k) {
      if (s.machines[k] != 0) add_row(1, int(vask_machine_move(disc(), k)), k, model);
    }
    for (uint16_t m : s.egg_moves) {
      if (m != 0) add_row(2, m, 0, model);
    }
    // The move in g.any_move gets a group 0 row with level 0, unless the species already learns it
    // by level.
    bool levelled = false;
    for (const LearnRow& r : g.learn) levelled |= r.group == 0 && r.move == g.any_move;
    if (g.any_move > 0 && !levelled) add_row(0, g.any_move, 0, model);
  }
  for (const LearnRow& r : g.learn) {
    if (r.group == g.learn_group && r.move == g.learn_move) return;
  }
  // The chosen move isn't in the shown group, so the group's first row takes over; 0 remains if
  // the group is empty.
  g.learn_move = 0;
  for (const LearnRow& r : g.learn) {
    if (r.group == g.learn_group) {
      g.learn_move = r.move;
      break;
    }
  }
}

// Machine numbers count from 0: 0 to 49 are TM 01 to 50, and 50 to 57 are HM 01 to 08.
std::u16string learn_how(const LearnRow& row) {
  if (row.group == 0) return num("%d", row.how);
  if (row.group == 1) {
    return row.how < 50 ? tx("studio.moves.tm", {{"n", num("%02d", row.how + 1)}})
                        : tx("studio.moves.hm", {{"n", num("%02d", row.how - 49)}});
  }
  return u"\u2014";
}

std::u16string chip_how(const LearnRow& row) {
  if (row.group == 0) return tx("studio.anim.chip_level", {{"n", num("%d", row.how)}});
  if (row.group == 1) return learn_how(row);
  return tx("studio.anim.chip_egg");
}

// A move without power is a status move whatever its type; otherwise the type's category decides.
std::u16string move_kind(const VaskMove& move) {
  if (move.power == 0) return tx("studio.moves.kind_status");
  const int category = disc() ? vask_type_category(disc(), move.type) : 0;
  return tx(category == 1   ? "studio.moves.kind_physical"
            : category == 2 ? "studio.moves.kind_special"
                            : "studio.moves.kind_status");
}

std::u16string type_name(int type) {
  char key[32];
  snprintf(key, sizeof key, "studio.type.%d", type);
  return tx(key);
}

std::u16string ability_name(int ability) {
  uint32_t name = 0, desc = 0;
  if (ability == 0 || !disc() || !vask_ability_messages(disc(), ability, &name, &desc) || name == 0) return {};
  return core_text(name);
}

std::u16string item_name(int item) {
  if (item == 0 || !disc()) return {};
  return core_text(vask_item_name_msg(disc(), item));
}

std::u16string number3(int n) { return num("%03d", n); }

std::u16string rate_label(int rate) { return tx("studio.rate.hz", {{"n", num("%d", rate > 0 ? rate : 30)}}); }

// Effects are in tenths, so want must be too: 20 against both types gives 20 * 20 / 10 = 40, and 5
// against both gives 2 after the division drops the half.
std::vector<int> matchups(const VaskSpecies& species, int want) {
  std::vector<int> out;
  if (!disc()) return out;
  for (int t = 0; t <= 17; ++t) {
    if (t == 9) continue;
    int m = vask_type_effect(disc(), t, species.types[0]);
    // A single-typed species holds the same type twice; multiplying would count it double.
    if (species.types[1] != species.types[0]) {
      // A type the chart can't answer for (−1) makes no product: a not-very-effective
      // attacker times −1 would otherwise truncate to 0 and list as no effect.
      const int second = vask_type_effect(disc(), t, species.types[1]);
      m = m < 0 || second < 0 ? -1 : m * second / 10;
    }
    if (m >= 0 && m == want) out.push_back(t);
  }
  return out;
}

std::string mon_name() {
  if (g.selected < 0 || size_t(g.selected) >= g.all.size()) return "no Vexlorn";
  std::string name = narrow(g.all[size_t(g.selected)].name);
  if (g.forms.size() > 1 && g.form >= 0 && size_t(g.form) < g.forms.size() && !g.forms[size_t(g.form)].label.empty()) {
    name += " (" + narrow(g.forms[size_t(g.form)].label) + ")";
  }
  return name;
}

std::u16string target_name(int species) {
  if (species >= 0) {
    for (const Entry& e : g.all) {
      if (e.index == species) return e.name;
    }
  }
  return tx("studio.moves.target_box");
}

// A stored style that isn't offered now reads as 0 but stays in g.style_of, so it applies again
// once the second style is on offer.
int style_now(int species) {
  // The Japanese release's look of species 124 is its second style.
  const int offered = species == 124 && japanese_disc() != nullptr ? 2 : 1;
  const auto it = g.style_of.find(species);
  return it != g.style_of.end() && it->second >= 0 && it->second < offered ? it->second : 0;
}

}  // namespace studio
