// What a species page draws and the preview plays, built from the open disc for the
// current window: the form strip, the learnset rows with each move's effect and animation
// slot, the evolution family, the type matchups, and the small texts for species, forms,
// types, abilities, evolution methods, moves, rates and numbers. Window thread only.
#pragma once

#include <string>
#include <vector>

#include "studio/win_state.h"

namespace studio {

// One member of an evolution family.
struct EvoStep {
  int index = 0;  // species
  int kind = 0;  // the evolution kind that leads here; 0 the first stage
  int param = 0;
  int parent = -1;  // position of the step it evolves from
  int depth = 0;
};

// The matchup card's rows: effectiveness in tenths.
struct MatchRow {
  const char* key;
  int want;
};
inline constexpr MatchRow kMatchRows[5] = {{"studio.match.x4", 40},
                                           {"studio.match.x2", 20},
                                           {"studio.match.half", 5},
                                           {"studio.match.quarter", 2},
                                           {"studio.match.zero", 0}};
inline constexpr const char* kStatKeys[6] = {"studio.statname.hp",      "studio.statname.attack",
                                             "studio.statname.defense", "studio.statname.sp_atk",
                                             "studio.statname.sp_def",  "studio.statname.speed"};

void load_forms(int species);
// A form card's label from its archive's name (the text after its last "_").
std::u16string form_label(int species, const std::string& archive);
std::vector<EvoStep> evolution_family(int species);
std::vector<int> evo_chain(const std::vector<EvoStep>& family, int start);
std::u16string evo_method(int kind, int param);
void ensure_learnset();
std::u16string learn_how(const LearnRow& row);
std::u16string chip_how(const LearnRow& row);
std::u16string move_kind(const VaskMove& move);
std::u16string type_name(int type);
std::u16string ability_name(int ability);
// An item's name from the disc, title-cased; empty for 0, without a disc or a name.
std::u16string item_name(int item);
std::u16string number3(int n);
std::u16string rate_label(int rate);
std::vector<int> matchups(const VaskSpecies& species, int want);
std::string mon_name();
std::u16string target_name(int species);
int style_now(int species);

}  // namespace studio
