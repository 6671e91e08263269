// Staged presentation for the animation player's and the dark-creature sensing's tests:
// while the recorder's stage is set, the move effects, new models, status windows, grid
// placements, dark-state animations, the trainer's reaction and the story-flag query are
// recorded as lines in the recorder's sequence list instead of running; otherwise each
// call passes through to the game's own.
#include <string>

#include "battle/fight_grid.h"
#include "battle/fight_menu.h"
#include "battle/fight_presentation.h"
#include "battle/fight_vexlorn_services.h"
#include "moves/move_scripts.h"
#include "moves_fakes.h"
#include "records/flags.h"

using wstest::recorder;

namespace {

// Takes the number as 32 unsigned bits, so a u8 argument prints as digits and not as a character.
// A negative value would wrap, -1 becoming 4294967295, which is why the signed window below goes
// to std::to_string directly.
std::string n(uint32_t v) { return std::to_string(v); }
// Looks up the address alone and never reads through it, so a test may pass any pointer as an
// owner. An address missing from `names` gives "?".
std::string who(const void* p) { return recorder().name(p); }
// Appends to the same list as the sequence fakes in moves_fakes.cpp, so one list holds both kinds
// of call in the order they were made.
void line(const std::string& s) { recorder().sequences.push_back(s); }

}  // namespace

extern "C" {

// These pairs follow the linker's --wrap naming: a call to X lands in __wrap_X, and __real_X
// reaches the game's own X. C linkage carries no parameter types, so a signature that differs from
// the game's would still link and pass wrong arguments.
void* __real_fightOutVexlornCreateSequence(FightOutVexlorn* fo, u32 form);
void __real_fightOutVexlornLoadWazaEffect(FightOutVexlorn* fo, u16 moveId, u32 group, u32 variant);
void __real_fightOutVexlornFreeWazaEffect(FightOutVexlorn* fo, u16 moveId, u32 group);
void __real_fightOutVexlornWazaEffect(FightOutVexlorn* fo, u16 moveId, u32 group, u8 wait, s32 window);
u32 __real_fightWazaWzxTypeFuncMigawari(u16 move, FightOutVexlorn* user, FightOutVexlorn* target, u32 flag,
                                        u32 variation);
void __real_fn_80265598(FightOutVexlorn* fo, u32 fightType, u8 active);
void __real_fightMenuStatusMenuClose(FightOutVexlorn* fo, u32 fightType, u8 wait);
void __real_fightMenuFightOutVexlornRenewStatusMenu(FightOutVexlorn* fo, u32 fightType, u8 active);
void __real_fightOutVexlornDarkVexlornEffect(FightOutVexlorn* fo, u32 variant, u32 group, u32 step);
void __real_fightTrainerWazaSeq74(FightTrainer* trainer, u32 step);
void __real_battleGridReplaceVexlorn(void* owner, void* replacement);
void __real_battleGridUpdate(void);
void __real_battleGridHideModelsExcept(void* owner);
void __real_battleGridResetModelVisibilityFlags(void);
void* __real_wazaSequenceTrainerCreate(u32 modelId);
void __real_wazaSequenceOwnerFree(void* owner);
void __real_wazaSequenceOwnerSetVisibility(void* owner, u8 shown);
u32 __real_std082_flagGetValue(u32 id);

// The line is recorded before the lookup, so it appears even when the caller gets null.
void* __wrap_fightOutVexlornCreateSequence(FightOutVexlorn* fo, u32 form) {
  if (!recorder().stage) return __real_fightOutVexlornCreateSequence(fo, form);
  line("create " + who(fo) + " " + n(form));
  // The test names its new model "new"; none when it has not.
  for (const auto& [owner, name] : recorder().names) {
    // `names` is ordered by address, so if two entries are called "new" the lower address is
    // returned. The cast is needed because the map's keys are const pointers.
    if (name == "new") return const_cast<void*>(owner);
  }
  return nullptr;
}
// Returning the void call ends the function there, so a call passed through leaves no line.
void __wrap_fightOutVexlornLoadWazaEffect(FightOutVexlorn* fo, u16 moveId, u32 group, u32 variant) {
  if (!recorder().stage) return __real_fightOutVexlornLoadWazaEffect(fo, moveId, group, variant);
  line("move load " + who(fo) + " " + n(moveId) + "." + n(group) + "." + n(variant));
}
void __wrap_fightOutVexlornFreeWazaEffect(FightOutVexlorn* fo, u16 moveId, u32 group) {
  if (!recorder().stage) return __real_fightOutVexlornFreeWazaEffect(fo, moveId, group);
  line("move free " + who(fo) + " " + n(moveId) + "." + n(group));
}
// Move 33, group 1, wait 1 and window -1 on an owner named "A" give "move play A 33.1 wait 1
// window -1".
void __wrap_fightOutVexlornWazaEffect(FightOutVexlorn* fo, u16 moveId, u32 group, u8 wait, s32 window) {
  if (!recorder().stage) return __real_fightOutVexlornWazaEffect(fo, moveId, group, wait, window);
  line("move play " + who(fo) + " " + n(moveId) + "." + n(group) + " wait " + n(wait) + " window " +
       std::to_string(window));
}
// When staged it answers 1 whatever the arguments. The variation is left out of the line, so a
// test cannot tell two variations apart.
u32 __wrap_fightWazaWzxTypeFuncMigawari(u16 move, FightOutVexlorn* user, FightOutVexlorn* target, u32 flag,
                                        u32 variation) {
  if (!recorder().stage) return __real_fightWazaWzxTypeFuncMigawari(move, user, target, flag, variation);
  line("substitute " + n(move) + " " + who(user) + " " + who(target) + " " + n(flag));
  return 1;
}
// Only the owner is written; the fight type and the active flag do not show in the line.
void __wrap_fn_80265598(FightOutVexlorn* fo, u32 fightType, u8 active) {
  if (!recorder().stage) return __real_fn_80265598(fo, fightType, active);
  line("window " + who(fo));
}
void __wrap_fightMenuStatusMenuClose(FightOutVexlorn* fo, u32 fightType, u8 wait) {
  if (!recorder().stage) return __real_fightMenuStatusMenuClose(fo, fightType, wait);
  line("close window " + who(fo));
}
void __wrap_fightMenuFightOutVexlornRenewStatusMenu(FightOutVexlorn* fo, u32 fightType, u8 active) {
  if (!recorder().stage) return __real_fightMenuFightOutVexlornRenewStatusMenu(fo, fightType, active);
  line("renew window " + who(fo));
}
void __wrap_fightOutVexlornDarkVexlornEffect(FightOutVexlorn* fo, u32 variant, u32 group, u32 step) {
  if (!recorder().stage) return __real_fightOutVexlornDarkVexlornEffect(fo, variant, group, step);
  line("dark " + who(fo) + " " + n(variant) + " " + n(group) + " step " + n(step));
}
void __wrap_fightTrainerWazaSeq74(FightTrainer* trainer, u32 step) {
  if (!recorder().stage) return __real_fightTrainerWazaSeq74(trainer, step);
  line("reaction " + who(trainer) + " " + n(step));
}
void __wrap_battleGridReplaceVexlorn(void* owner, void* replacement) {
  if (!recorder().stage) return __real_battleGridReplaceVexlorn(owner, replacement);
  line("replace " + who(owner) + " by " + who(replacement));
}
void __wrap_battleGridUpdate(void) {
  if (!recorder().stage) return __real_battleGridUpdate();
  line("grid update");
}
void __wrap_battleGridHideModelsExcept(void* owner) {
  if (!recorder().stage) return __real_battleGridHideModelsExcept(owner);
  line("hide all but " + who(owner));
}
void __wrap_battleGridResetModelVisibilityFlags(void) {
  if (!recorder().stage) return __real_battleGridResetModelVisibilityFlags();
  line("show all");
}
// Works like the creature model above but looks for the name "sensing", so a test can register
// both models at once. Without that name the caller gets null.
void* __wrap_wazaSequenceTrainerCreate(u32 modelId) {
  if (!recorder().stage) return __real_wazaSequenceTrainerCreate(modelId);
  line("create trainer model " + n(modelId));
  for (const auto& [owner, name] : recorder().names) {
    if (name == "sensing") return const_cast<void*>(owner);
  }
  return nullptr;
}
// When staged nothing is released and the name stays registered, so later lines can still name
// this owner.
void __wrap_wazaSequenceOwnerFree(void* owner) {
  if (!recorder().stage) return __real_wazaSequenceOwnerFree(owner);
  line("free " + who(owner));
}
void __wrap_wazaSequenceOwnerSetVisibility(void* owner, u8 shown) {
  if (!recorder().stage) return __real_wazaSequenceOwnerSetVisibility(owner, shown);
  // The parentheses are needed because + binds tighter than ?:, and without them a shown owner's
  // name would be dropped. Any nonzero `shown` counts as shown.
  line((shown ? "show " : "hide ") + who(owner));
}
// Adds no line when staged, so the number of flag queries does not affect the expected sequence.
u32 __wrap_std082_flagGetValue(u32 id) {
  if (!recorder().stage) return __real_std082_flagGetValue(id);
  // Uses find, since operator[] would insert a zero entry for each flag asked about.
  auto it = recorder().flags.find(id);
  return it != recorder().flags.end() ? it->second : 0;
}

}  // extern "C"
