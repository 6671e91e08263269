// The game data dumps: disc facts, species and moves as JSON lines, machines, texts,
// abilities, the type chart, learnsets, forms, evolutions and the Markdown move inventory.
#include <stdio.h>

#include <algorithm>
#include <map>
#include <string>

#include "cli.h"

namespace cli {

namespace cli_dumps_local {
namespace {

// Indexed by the type number, so the order is fixed. It has 18 entries, and a type read from the
// disc must be tested against that before it is used here.
const char* const kType[18] = {"Normal", "Fighting", "Flying",  "Poison", "Ground", "Rock",
                               "Bug",    "Ghost",    "Steel",   "???",    "Fire",   "Water",
                               "Grass",  "Electric", "Psychic", "Ice",    "Dragon", "Dark"};
// In the order of the three lists in cmd_inventory: 0 physical, 1 special, 2 status.
const char* const kHead[3] = {"Physical", "Special", "Status"};
// Indexed by the value of vask_evo_category; cmd_evolutions counts into an array of the same nine
// places.
const char* const kCat[9] = {"none", "level", "friendship", "trade", "item", "stats", "personality", "extra", "beauty"};
const char* const kTrig[4] = {"-", "level-up", "trade", "item use"};

template <typename T>
void array_into(std::string& out, const T* v, int n) {
  out += '[';
  for (int i = 0; i < n; ++i) {
    if (i != 0) out += ", ";
    put_unsigned(out, unsigned(v[i]));
  }
  out += ']';
}

// Appends `text` then the number: the line's fixed words and its fields in turn.
void field(std::string& out, const char* text, unsigned long long v) {
  out += text;
  put_unsigned(out, v);
}

// A row of `dump species`, built whole and written at once: a printf a number made the
// row cost more than reading the species.
void species_line(VaskDisc* disc, int index) {
  VaskSpecies s{};
  // An index without a species writes nothing, not even an empty row, so the rows must be matched
  // by their "index" and not by their position.
  if (!vask_species_get(disc, index, &s)) return;
  std::string line;
  // A starting size that saves regrowing the string. It is not a limit, and a longer row still
  // fits.
  line.reserve(1024);
  line += "{\"index\": ";
  line += std::to_string(index);
  line += ", \"name\": ";
  json_str_into(line, vask_text(disc, s.name_msg));
  field(line, ", \"nationalKiv\": ", s.national_kiv);
  field(line, ", \"lumeriaFirst\": ", s.lumeria_first);
  field(line, ", \"qmzDataId\": ", s.model_id);
  line += ", \"types\": ";
  array_into(line, s.types, 2);
  line += ", \"abilities\": ";
  array_into(line, s.abilities, 2);
  line += ", \"baseStats\": ";
  array_into(line, s.base_stats, 6);
  line += ", \"faces\": [";
  for (int f = 0; f < 2; ++f) {
    // Each face is a list of three numbers inside the outer list, so the second one opens with the
    // comma that separates it from the first.
    field(line, f == 0 ? "[" : ", [", s.faces[f].colour);
    field(line, ", ", s.faces[f].mug_shot_id);
    field(line, ", ", s.faces[f].pc_picture_id);
    line += ']';
  }
  line += "], \"category\": ";
  json_str_into(line, vask_text(disc, s.category_msg));
  field(line, ", \"growth\": ", s.growth_rate);
  field(line, ", \"catchRate\": ", s.catch_rate);
  field(line, ", \"genderRatio\": ", s.gender_ratio);
  field(line, ", \"expYield\": ", s.exp_yield);
  field(line, ", \"friendship\": ", s.base_friendship);
  field(line, ", \"height\": ", s.height);
  field(line, ", \"weight\": ", s.weight);
  field(line, ", \"cry\": ", s.cry);
  line += ", \"machines\": ";
  array_into(line, s.machines, 58);
  line += ", \"eggMoves\": ";
  array_into(line, s.egg_moves, 8);
  line += ", \"levelMoves\": [";
  // The comma cannot depend on the loop's position, because unused places are skipped. With places
  // 0 and 2 in use, the flag gives "[5, 33], [9, 45]" and no stray comma.
  bool first = true;
  for (const VaskLevelMove& m : s.level_moves) {
    if (m.move == 0) continue;
    field(line, first ? "[" : ", [", m.level);
    field(line, ", ", m.move);
    line += ']';
    first = false;
  }
  line += "]}\n";
  fwrite(line.data(), 1, line.size(), stdout);
}

// Capitalises the first letter of each word and lowers the rest: "DOUBLE-EDGE" becomes
// "Double-Edge". A word starts after a space or a hyphen; after another character, such as an
// apostrophe or a digit, the next letter is lowered.
std::string title_case(const std::string& name) {
  std::string out = name;
  bool start = true;
  for (char& c : out) {
    // Tests for ASCII letters alone. The bytes of other characters pass through unchanged, as
    // flipping a bit in them would damage the text.
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (letter) {
      // Upper and lower case ASCII letters differ in the bit 0x20: clearing it turns 'a' (0x61)
      // into 'A' (0x41), and setting it does the reverse.
      c = start ? char(c & ~0x20) : char(c | 0x20);
      start = false;
    } else {
      start = c == ' ' || c == '-';
    }
  }
  return out;
}

// Carries the move's number along, since sorting takes the rows out of disc order.
struct Row {
  int id;
  std::string name;
  VaskMove move;
};

void move_line(VaskDisc* disc, const char* label, unsigned move_id, uint32_t model_id, const VaskModel* model) {
  VaskMove m{};
  if (!vask_move_get(disc, int(move_id), &m)) return;
  VaskMoveEffect fx{};
  // The species' model id goes with the move because a species can have its own version of an
  // effect, which the line marks "(own)".
  const bool found = vask_move_effect(disc, int(move_id), model_id, &fx) != 0;
  const int category = vask_type_category(disc, m.type);
  const char* kind = m.power != 0 && category == 1 ? "physical" : category == 2 ? "special" : "status";
  // The effect names an attack slot, and the model turns the slot into an animation number.
  // Without a loaded model the column shows -1.
  const int anim = model != nullptr ? vask_model_slot_animation(model, fx.slot) : -1;
  printf("%-6s %3u %-14s type %2d %-8s power %3d acc %3d pp %2d prio %+d | %s%s slot %d anim %d\n", label, move_id,
         vask_text(disc, m.name_msg), int(m.type), kind, int(m.power), int(m.accuracy), int(m.pp), int(m.priority),
         found ? fx.archive : "-", fx.own_version ? " (own)" : "", int(fx.slot), anim);
}

}  // namespace
}  // namespace cli_dumps_local

int cmd_info(Run& run) {
  // Forty hexadecimal digits and the closing zero. The buffer starts empty, which is printed as
  // "none" if no digest is written.
  char sha[41] = {};
  vask_disc_main_dol_sha1(run.disc, sha);
  printf("game id: %s\nmain.dol sha1: %s\nspecies: %d\n", vask_disc_game_id(run.disc), sha[0] ? sha : "none",
         vask_species_count(run.disc));
  return kOk;
}

int cmd_dump_species(Run& run) {
  using namespace cli_dumps_local;
  if (run.words[0] == "all") {
    const int n = vask_species_count(run.disc);
    for (int i = 0; i < n; ++i) species_line(run.disc, i);
    return kOk;
  }
  long long index;
  // The word is either "all" or a number. A number without a species behind it prints nothing and
  // still succeeds.
  if (!number(run.words[0], &index)) return kUsage;
  species_line(run.disc, int(index));
  return kOk;
}

int cmd_dump_moves(Run& run) {
  const int n = vask_move_count(run.disc);
  for (int i = 0; i < n; ++i) {
    VaskMove m{};
    // Stops at the first move that cannot be read, so a later one is not listed.
    if (!vask_move_get(run.disc, i, &m)) break;
    printf("{\"index\": %d, \"name\": ", i);
    json_str(vask_text(run.disc, m.name_msg));
    printf(
        ", \"type\": %u, \"power\": %d, \"accuracy\": %u, \"pp\": %u, \"priority\": %d, \"effect\": %u, "
        "\"chance\": %u, \"target\": %u, \"contact\": %u, \"wzx\": %u, \"description\": ",
        unsigned(m.type), int(m.power), unsigned(m.accuracy), unsigned(m.pp), int(m.priority), unsigned(m.effect),
        unsigned(m.effect_chance), unsigned(m.target), unsigned(m.contact), unsigned(m.wzx_id));
    json_str(vask_text(run.disc, m.desc_msg));
    printf("}\n");
  }
  return kOk;
}

int cmd_dump_machines(Run& run) {
  // One number a line in machine order, so the line's position tells the machine: the first 50 are
  // TMs and the last 8 HMs, as cmd_learnset labels them.
  for (int i = 0; i < 58; ++i) printf("%d\n", int(vask_machine_move(run.disc, i)));
  return kOk;
}

int cmd_dump_text(Run& run) {
  long long id;
  if (!number(run.words[0], &id, true)) return kUsage;
  json_str(vask_text(run.disc, uint32_t(id)));
  putchar('\n');
  return kOk;
}

int cmd_dump_ability(Run& run) {
  long long ability;
  if (!number(run.words[0], &ability)) return kUsage;
  uint32_t name = 0, desc = 0;
  // An ability without messages is not treated as an error: the output stays empty and the command
  // succeeds.
  if (!vask_ability_messages(run.disc, int(ability), &name, &desc)) return kOk;
  json_str(vask_text(run.disc, name));
  putchar(' ');
  json_str(vask_text(run.disc, desc));
  putchar('\n');
  return kOk;
}

int cmd_dump_typechart(Run& run) {
  // Prints a grid of 18 by 18 without headings: the row is the first type passed to
  // vask_type_effect and the column the second, both counted from 0.
  for (int a = 0; a < 18; ++a) {
    for (int d = 0; d < 18; ++d) printf("%3d", vask_type_effect(run.disc, a, d));
    putchar('\n');
  }
  return kOk;
}

int cmd_learnset(Run& run) {
  using namespace cli_dumps_local;
  long long index;
  if (!number(run.words[0], &index)) return kUsage;
  VaskSpecies s{};
  if (!vask_species_get(run.disc, int(index), &s)) {
    fprintf(stderr, "vaskstudio-cli: no species %d\n", int(index));
    return kFailed;
  }
  VaskModel model{};
  // The model only adds the slot count and the animation numbers. If it does not load, the list is
  // still printed, with 0 slots and -1 for the animations.
  const bool loaded = vask_species_model(run.disc, int(index), 0, &model) != 0;
  printf("%s (model %u, %d slots)\n", vask_text(run.disc, s.name_msg), unsigned(s.model_id),
         loaded ? int(model.slot_count) : 0);
  const VaskModel* m = loaded ? &model : nullptr;
  char label[8];
  for (const VaskLevelMove& lm : s.level_moves) {
    if (lm.move == 0) continue;
    snprintf(label, sizeof label, "L%d", int(lm.level));
    move_line(run.disc, label, lm.move, s.model_id, m);
  }
  for (int k = 0; k < 58; ++k) {
    if (!s.machines[k]) continue;
    // The 58 places hold 50 TMs and then the HMs: k = 0 is TM01, k = 49 is TM50, k = 50 is HM01
    // and k = 57 is HM08.
    if (k < 50) snprintf(label, sizeof label, "TM%02d", k + 1);
    else snprintf(label, sizeof label, "HM%02d", k - 49);
    move_line(run.disc, label, vask_machine_move(run.disc, k), s.model_id, m);
  }
  for (uint16_t egg : s.egg_moves)
    if (egg != 0) move_line(run.disc, "egg", egg, s.model_id, m);
  // The lines above read the model through `m`, so it is freed after the last of them. A return
  // added in between would have to free it too.
  if (loaded) vask_model_free(&model);
  return kOk;
}

int cmd_forms(Run& run) {
  long long index;
  if (!number(run.words[0], &index)) return kUsage;
  const int n = vask_species_form_count(run.disc, int(index));
  for (int f = 0; f < n; ++f) {
    // Cleared for each form, so a form for which no name is written shows its number alone and not
    // the name before it.
    char name[64] = {};
    vask_species_form_archive(run.disc, int(index), f, name, sizeof name);
    printf("%d %s\n", f, name);
  }
  return kOk;
}

int cmd_evolutions(Run& run) {
  using namespace cli_dumps_local;
  int counts[9] = {};
  std::map<std::string, int> used, held;
  const int n = vask_species_count(run.disc);
  for (int i = 0; i < n; ++i) {
    VaskSpecies s{};
    if (!vask_species_get(run.disc, i, &s)) continue;
    for (const VaskEvolution& e : s.evolutions) {
      // Kind 0 marks an unused place in the species' list of evolutions.
      if (e.kind == 0) continue;
      VaskSpecies target{};
      vask_species_get(run.disc, e.target, &target);
      const VaskEvoCategory cat = vask_evo_category(e.kind);
      // Starts as the plain number, which is what remains for a kind of parameter the switch does
      // not name.
      std::string param = std::to_string(e.param);
      switch (vask_evo_param(e.kind)) {
        case VASK_EVO_PARAM_ITEM:
          param = vask_text(run.disc, vask_item_name_msg(run.disc, e.param));
          // Kind 7 is counted as a used item and other kinds with an item as held. The map creates
          // a missing name at 0, so the first sighting counts 1, and it lists the names in sorted
          // order.
          ++(e.kind == 7 ? used : held)[param];
          break;
        case VASK_EVO_PARAM_LEVEL: param = "Lv " + param; break;
        case VASK_EVO_PARAM_NONE: param = "-"; break;
        default: break;
      }
      ++counts[cat];
      printf("%-12s -> %-12s kind %2d  %-11s %-8s %s%s\n", vask_text(run.disc, s.name_msg),
             vask_text(run.disc, target.name_msg), int(e.kind), kCat[cat], kTrig[vask_evo_trigger(e.kind)],
             param.c_str(), vask_evo_works_in_brekkaton(e.kind) ? "" : "  (never in Brekkaton)");
    }
  }
  printf("\ncounts:");
  // Starts at 1, leaving out the "none" category, though the loop above would count evolutions in
  // it.
  for (int c = 1; c <= 8; ++c) printf(" %s %d", kCat[c], counts[c]);
  printf("\nitems used (kind 7):");
  for (const auto& [name, count] : used) printf(" %s x%d,", name.c_str(), count);
  printf("\nitems held in a trade (kind 6):");
  for (const auto& [name, count] : held) printf(" %s x%d,", name.c_str(), count);
  printf("\n");
  return kOk;
}

int cmd_inventory(Run& run) {
  using namespace cli_dumps_local;
  if (run.words[0] != "moves") {
    print_usage(stderr);
    return kUsage;
  }
  const std::string& path = run.words[1];
  std::vector<Row> kinds[3];
  const int n = vask_move_count(run.disc);
  // Move 0 is left out: the species lists use that number for an empty place.
  for (int id = 1; id < n; ++id) {
    VaskMove m{};
    if (!vask_move_get(run.disc, id, &m)) break;
    const std::string name = vask_text(run.disc, m.name_msg);
    if (name.empty() || name == "????") continue;
    // Power is tested first, so a move without power is status whatever its type. Of the rest,
    // type category 2 goes to the special list and other categories to the physical one.
    const int kind = m.power == 0 ? 2 : vask_type_category(run.disc, m.type) == 2 ? 1 : 0;
    kinds[kind].push_back({id, title_case(name), m});
  }
  std::string md;
  // Holds lines made of fixed words and numbers. The long opening text and the rows with names
  // from the disc are added to the string directly, so their length does not matter.
  char line[512];
  md +=
      "# Moves by kind: Classic rules / Brekkaton / YW\n\nGenerated from the player's own disc by `vaskstudio-cli "
      "inventory moves` (not part of the repo). Kind: the classic rule decides physical or special by the move's "
      "**type** (the type table below); a move with no power is **status**. Type names will link to the Type "
      "editor in Studio.\n\n";
  snprintf(line, sizeof line,
           "Totals: %zu physical, %zu special, %zu status.\n\n## Types and their kind\n\n| Type | Kind |\n|---|---|\n",
           kinds[0].size(), kinds[1].size(), kinds[2].size());
  md += line;
  for (int t = 0; t < 18; ++t) {
    const int c = vask_type_category(run.disc, t);
    snprintf(line, sizeof line, "| %s | %s |\n", kType[t], c == 1 ? "physical" : c == 2 ? "special" : "neither");
    md += line;
  }
  for (int k = 0; k < 3; ++k) {
    // Orders by type number and then by name. The stable sort leaves moves with the same type and
    // name in the order of their numbers.
    std::stable_sort(kinds[k].begin(), kinds[k].end(), [](const Row& a, const Row& b) {
      if (a.move.type != b.move.type) return a.move.type < b.move.type;
      return a.name < b.name;
    });
    snprintf(line, sizeof line,
             "\n## %s (%zu)\n\n| Type | Move | No. | Power | Acc. | PP |\n|---|---|---|---|---|---|\n", kHead[k],
             kinds[k].size());
    md += line;
    for (const Row& r : kinds[k]) {
      // Power 1 shows the same placeholder as 0, though the move stays in its physical or special
      // table, since that choice tests for 0 alone.
      const std::string power = r.move.power < 2 ? "\xE2\x80\x94" : std::to_string(r.move.power);
      const std::string acc = r.move.accuracy == 0 ? "\xE2\x80\x94" : std::to_string(r.move.accuracy);
      // The name is the disc's own text, of any length: the row is put together whole.
      md += std::string("| ") + (r.move.type < 18 ? kType[r.move.type] : "?") + " | " + r.name + " | " +
            std::to_string(r.id) + " | " + power + " | " + acc + " | " + std::to_string(int(r.move.pp)) + " |\n";
    }
  }
  // The summary comes after the write, so a file that could not be written does not get a line
  // claiming the totals were saved.
  if (!write_out(path, std::vector<uint8_t>(md.begin(), md.end()))) return kFailed;
  printf("%zu physical, %zu special, %zu status -> %s\n", kinds[0].size(), kinds[1].size(), kinds[2].size(),
         path.c_str());
  return kOk;
}

}  // namespace cli
