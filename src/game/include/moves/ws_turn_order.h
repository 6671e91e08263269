// The opcodes that decide things about the turn rather than one creature: repeated
// protection, whether a move may still act at this point of the turn, whether a creature
// took damage, the walk through the targets of a move that hits several, catching a
// creature on its way out, and swapping or re-pointing the floor's roles.
#pragma once

#include "battle/fight_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// The chance a protect-like move keeps working by its success count (0 to 3), against a
// 16-bit roll: the program's own constants.
extern const u16 lbl_8047E5F8[4];

enum {
  WS_ENDURE_MARK = 0x8038FFF3u,  // u8: 0xE6 sets bit 0x80 (the forecast rule's form byte)
  WS_SCRIPT_FLAG = 0x8047B626u,  // u8 a script flag that 0x8E clears
};

// Loop callback: marks a creature on the field as having acted (field 274).
u32 fn_8021DF3C(FightOutVexlorn* creature, u32 fightType, void* work);

void wsCmd77(void);
void WS_NEKODAMASHI(void);
void wsCmdCF(void);
void WS_KORAERU_CHECK(void);
void WS_SCA_END_SET(void);
void wsCmdC2(void);
void wsCmd7A(void);
void wsCmdBA(void);
void wsCmdE3(void);
void wsCmdE6(void);
void wsCmdED(void);
void WS_SWITCH_A_D(void);
void wsCmd8E(void);
void wsCmd98(void);

#ifdef __cplusplus
}  // extern "C"
#endif
