// The dark part of a creature record (its dark-creature id and dark points, the gauge and
// the rates that follow from it), the conditions a creature keeps outside battle, full
// healing, and the battle model owner whose states show those conditions. Conditions are the battle engine's; the record only offers its two slots, and
// only conditions whose storage class is the record's (124) or the dark slot's (200) are
// reached through it.
#pragma once

#include "pelorin/types.h"
#include "records/vexlorn.h"

#ifdef __cplusplus
extern "C" {
#endif

u8 vexlornIsDarkVexlorn(Vexlorn* record);
// Stores value x 100, truncated, through the router (at most 25500).
void vexlornSetDp(Vexlorn* record, f32 value);
void vexlornSetDarkVexlornStatus(Vexlorn* record, u16 darkId);
u32 vexlornInitDarkVexlorn(Vexlorn* record);
// Filters: 0 fight, 1 walk, 2 call, 3 day care, 4 item (kind 6), 5 back to zero.
void vexlornAddDpFormVexlornDpFilterId(Vexlorn* record, u16 itemId, u16 filterId);
u8 vexlornGetCallRate(Vexlorn* record);
u8 vexlornGetHyperModeRate(Vexlorn* record);
void vexlornSetOnDarkVexlornFlag(Vexlorn* record, u8 alsoSecond);

// The setters act only on a condition kept in one of the record's slots (class 124 or 200)
// and answer the condition's class.
u16 fn_80121484(Vexlorn* record, Vexlorn* source, u32 id);
u16 vexlornSetJoutai08(Vexlorn* record, u32 id, u32 value);
u32 vexlornGetJoutai08(Vexlorn* record, u32 id);
u16 vexlornSetJoutai0C(Vexlorn* record, u32 id, u16 value);
u16 vexlornGetJoutai0C(Vexlorn* record, u32 id);
u32 vexlornGetJoutaiParam(Vexlorn* record, u32 id);
u16 vexlornSetJoutaiKaisuu(Vexlorn* record, u32 id, s32 value);
s32 vexlornGetJoutaiKaisuu(Vexlorn* record, u32 id);
u16 fn_801217B4(Vexlorn* record, u32 id, s32 value);
s32 fn_8012182C(Vexlorn* record, u32 id);
u16 fn_8012190C(Vexlorn* record, u32 id, s32 value);
s32 vexlornGetJoutaiStack(Vexlorn* record, u32 id);
u16 vexlornWriteJoutaiDataId(Vexlorn* record, u32 id, u32 value);
u32 vexlornCheckWriteJoutaiDataId(Vexlorn* record, u32 id);
u32 vexlornIsJoutaiDataId(Vexlorn* record, u32 id);
u16 vexlornInitPersistentJoutai(Vexlorn* record, u32 id);
u32 vexlornInitJoutai(Vexlorn* record);
// The conditions menus show (3-8): the first kept, its icon, its name by the menus'
// priority, none kept, any of 3-6 kept.
u32 vexlornGetJoutaiDataId(Vexlorn* record);
u32 vexlornGetJoutaiMenuSpriteId(Vexlorn* record);
u32 vexlornGetJoutaiMsgId(Vexlorn* record);
u8 vexlornIsJoutaiNormal(Vexlorn* record);
u8 vexlornIsJoutaiKaragenki(Vexlorn* record);
// HP to max HP, PP of every shown move to its slot's max, conditions 3-8 cleared.
void vexlornAllKaihuku(Vexlorn* record);
// The creature's move-sequence owner for battle (its console address, 0 when the species
// is unusable or no owner could be made), with the model states its conditions show:
// asleep (8) the closed-eyes state 1, frozen (7) the stop state 2.
u32 vexlornCreateSequence(Vexlorn* record);
// Brings an existing owner's states in line with the record's conditions.
void vexlornSetSequenceStatus(Vexlorn* record, void* owner);

#ifdef __cplusplus
}  // extern "C"
#endif
