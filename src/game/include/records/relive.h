// The restoring ceremony at the shrine: the script natives that choose a creature, run the
// ceremony in its room, show the shrine's particle and play a free-standing effect. Scripts
// reach them through the standard-native table.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct Vexlorn Vexlorn;

// One sequence of a ceremony list: its id and variant (host order; the data fill writes them).
typedef struct ReliveSequence {
  u16 id;
  u16 variant;
} ReliveSequence;

extern ReliveSequence reliveSequencesChosen[2];  // a creature the player chose
extern ReliveSequence reliveSequencesGiven[4];  // a creature the script named
extern ReliveSequence reliveSequenceBetween[1];  // played again between the ceremony's steps
extern ReliveSequence reliveSequenceEffect[1];  // the free-standing effect
extern f32 reliveShrinePosition[3];

void preReliveInit(void);
void preReliveSetParameter(s32 mode, u32 index);
void preReliveMain(void);
void reliveMain(void);
void reliveCeremonyAll(u32 slot);
// 1 when the payout gained at least one level.
u32 _expRecover(Vexlorn* creature, u32 exp);
void preReliveDisplayHokoraParticle(void);
void std244_spawnEffectAtPosition(f32 x, f32 y, f32 z, f32 rotX, f32 rotY, f32 rotZ);
void waitTime(f32 seconds);

#ifdef __cplusplus
}
#endif
