// Added effects and stat stages: applying the pending added effect of a move, an ability or
// an item with every immunity, clause and message it involves; the one stat-stage change
// that it and the stat-change opcode share; and the opcodes that roll for, apply, undo and
// announce added effects. Move scripts, held items and the turn end ask it.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Game data filled from the disc: the condition each added-effect kind 0-61 inflicts (0 for
// none), the script that announces kinds 0-38, the move ids that choose the trap message
// (the first five count).
extern u16 lbl_80279EF4[62];
extern u32 lbl_80399F58[39];
extern u16 lbl_80279F6C[5];

// Console addresses of the work bytes the stat messages and the stat animation read.
enum {
  WS_STAT_CODE = 0x8038FF76u,  // u8 change code: 0x10/0x20 rise, 0x90/0xA0 fall, | stat index
  WS_STAT_KIND = 0x8038FFFCu,  // u8 the added-effect kind the stat message words
  WS_STAT_KIND_SECOND = 0x8038FFFDu,  // u8 cleared with it
  WS_STAT_ANIM_PLAYED = 0x8047B64Au,  // u8 1 once a several-stats animation played
  WS_REFLECT_MARK = 0x80478D7Eu,  // u8 1 when a stat drop was reflected back
};

// Applies the pending added effect; `direct` 1 when it is the move's main purpose,
// `certain` 0x80 when it cannot miss by chance (both make refusals announced). Moves the
// script position on by one, or sets it to a fixed script, or (kind 53) leaves it.
void fightSeqSetTsuikaKouka(u8 direct, u8 certain);

// Changes one stat stage of the attacking (flags 0x40) or defending creature by `code`
// (0x10 +1, 0x20 +2, 0x90 -1, 0xA0 -2) with the side, reflect and ability protections
// (flags 0x80 ignores them, 0x20 skips the reflect check; flags & 0x1F == 1 announces a
// protection and goes on at `continuation`). 0: changed, or told that it could not move
// (flags bit 0); 1: nothing further to show.
u8 wsStatBuffChange(u8 code, u8 statIndex, u8 flags, u32 continuation);

// Opcodes: 0x15 the chance roll and application, 0x16 and 0x17 direct and indirect
// application, 0x18 undoing the pending effect's condition, 0x47 the stat message kind of
// the change code, 0x48 the stat-change animation.
void wsCmd15(void);
void WS_TSUIKA_DIRECT_ACT(void);
void WS_TSUIKA_INDIRECT_ACT(void);
void wsCmd18(void);
void wsCmd47(void);
void wsCmd48(void);

#ifdef __cplusplus
}  // extern "C"
#endif
