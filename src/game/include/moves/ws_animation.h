// Move animation playback as the move scripts ask for it: the animation codes of the
// non-damaging parts of a battle (stat changes, statuses, weather, form changes), each a
// move-effect sequence on a creature's model or a move's own animation, and the switch
// that turns move effect animations off. Scripts reach it through opcodes 0x45 and 0x46,
// the stat-change opcode calls it directly; the fixed scenes that the battle engine's move
// animations play (`fn_802221EC`) are declared with the other battle-engine entries in
// moves/move_scripts.h.
#pragma once

#include "battle/fight_types.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Plays animation code `code` for the creature that target id `target` names.
void wsPlayAnimation(u8 target, u8 code);
// Plays the stat-change sequence of `code` (15 to 58) for the creature named by byte 1 of
// the current opcode; nothing for a code outside the table or a creature without a model.
void wsPlayStatChangeAnimation(u8 code);
// The sequence of a stat change from its message base (15, 22, 39, 46) and stat kind.
u32 _wsPlayAnimationSelectId(u8 base, u8 statKind);
// 1 while move effect animations are on (bit 0x80 of the battle flag word clear); setting
// 1 turns them on, anything else off.
u8 fightSeqGetEffectAminFlag(void);
void fightSeqSetEffectAminFlag(u8 on);

// Opcodes 0x45 (target, code) and 0x46 (target, address of the code byte).
void wsCmd45(void);
void wsCmd46(void);

#ifdef __cplusplus
}  // extern "C"
#endif
