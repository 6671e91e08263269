// Private helpers of the trainer AI's sources: console addresses, the AI data flags, the
// battle log switch and the step that adds an add/sub record with its debug text.
#pragma once

#include <initializer_list>

#include "ai/trainer_ai.h"
#include "ai/trainer_ai_handlers.h"
#include "ai/trainer_ai_queries.h"
#include "battle/fight_records.h"
#include "battle/fight_trainer_data.h"
#include "battle/fight_types.h"
#include "kx/kx_uses.h"
#include "pelorin/os_stubs.h"

namespace trainer_ai {

inline u32 a32(const void* p) { return p != nullptr ? kx_addr32(p, __FILE__, __LINE__) : 0; }
template <typename T>
inline T* at(u32 address) {
  return kx_ptr<T>(address);
}

// The trainer's AI data record (the trainer data's AI data id), null for none.
inline const void* ai_data(FightTrainer* t) {
  if (t == nullptr) return nullptr;
  const u16 dataId = u16(fightTrainerGetStatus(t, 0, 67, 0));
  return fightTrainerAiDataBiosGetPtr(u16(fightTrainerGetStatus(nullptr, dataId, 2, 0)));
}

// An AI data flag counts only at 1.
inline bool flag(FightTrainer* t, u16 selector) { return fightTrainerAiGetAiData(t, selector, 0) == 1; }

// AI data selectors.
enum : u16 {
  kRandomSendIn = 31,
  kWeakPointSendIn = 32,
  kDataOrderSendIn = 33,
  kKeyPlayer = 35,
  kSeeConditions = 36,
  kCombo = 37,
  kSwitch = 38,
  kItem = 39,
  kSeeTypes = 42,
  kSeeAbilities = 43,
  kHpThreshold = 44,
  kDamage = 45,
  kStagesHigh = 46,
  kStagesLow = 47,
  kRandomTarget = 48,
  kRandomMove = 49,
  kValueHandlers = 50,
  kPartData = 51,
  kHit = 52,
  kAccuracyThreshold = 53,
  kRisk = 54,
  kPpThreshold = 55,
  kSpread = 56,
};

// Asked before each battle log line: whether it may be written (the event log's cap).
bool log_line();

// The creature record behind a creature on the field, for debug texts.
Vexlorn* record_of(FightOutVexlorn* fo);

// Adds add/sub record `id` to `value` with the scoring step's debug text (message 60516).
s32 add_record(s32 value, FightTrainer* t, FightOutVexlorn* attacker, u16 move, u16 id, u32 msg = 60516);

// The opponents (ally 0) or own side (ally 1) of the trainer on the field, still fighting.
u16 side_list(FightTrainer* t, FightOutVexlorn** out, u8 ally);

// One value drawn for a choice among n (the 16-bit draw modulo n).
u32 draw(u32 n);

// While one creature's move is chosen the AI only reads the battle (its simulations put
// back what they change), so a move's hit against a target and a simulated damage, asked
// again, are what they were: for the life of a Weighing they are kept and given again,
// but for an answer that drew a random number or wrote a line (it is asked again, and
// draws or writes again).
// A trainer's whole turn is one weighing, told by the steps that change the battle: a
// queued action or the enemy marks forget what was kept, and a step that changes the
// battle for a while (the send-in choice tries each creature in its place) is Unweighed.
bool weighing_begin();
void weighing_end(bool kept);
void weighing_forget();
// After a creature's queued move: forgets the choice's hits and simulations but keeps the
// plain simulations held for the turn's choices (a queued move changes none of them).
void weighing_forget_choice();
// The creatures out (8 entries, empty ones null) in speed order without priorities, as the
// hit rules compare who acts first. A queued move changes no speed, so through the turn's
// choices the order is held with the plain simulated damages, and dropped with them; an
// order whose sorting drew a random number (a tie) or wrote a line is sorted anew.
void speed_order(FightOutVexlorn** order);
// Told by a hit rule whose answer hangs on the speed order (who acts first): that hit is
// asked anew each time, its sorts' draws deciding it.
void speed_order_mattered();
struct Weighing {
  Weighing() : kept(weighing_begin()) {}
  ~Weighing() { weighing_end(kept); }
  const bool kept;
  Weighing(const Weighing&) = delete;
  Weighing& operator=(const Weighing&) = delete;
};
struct WeighingDepth {
  u32 hits, damages;
};
WeighingDepth weighing_suspend();
void weighing_resume(WeighingDepth depth);
struct Unweighed {
  Unweighed() : depth(weighing_suspend()) {}
  ~Unweighed() { weighing_resume(depth); }
  const WeighingDepth depth;
  Unweighed(const Unweighed&) = delete;
  Unweighed& operator=(const Unweighed&) = delete;
};

}  // namespace trainer_ai
