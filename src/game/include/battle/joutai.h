// The battle engine's condition slots: the condition table's fields by condition id, and
// the slot operations on an owner (a creature record, a battle creature, a side or the
// floor). The battle engine keeps them; the creature records use them for the conditions
// a dark creature keeps between battles.
#pragma once

#include "battle/fight_types.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { JOUTAI_CLASS_RECORD = 124, JOUTAI_CLASS_DARK = 200 };

// One slot's fields (0 from a null slot; a write to one does nothing): the condition id,
// its user's target id, the count limit, the current count, the stack count and the two
// buffers.
u16 joutaiBiosGetJoutaiDataId(const FieldStatusEntry* slot);
void fn_80119FF0(FieldStatusEntry* slot, u16 id);
u16 joutaiBiosGetUserFightTargetId(const FieldStatusEntry* slot);
void fn_80119FE0(FieldStatusEntry* slot, u16 targetId);
u8 joutaiBiosGetKaisuu(const FieldStatusEntry* slot);
void fn_80119FD0(FieldStatusEntry* slot, u8 count);
u8 joutaiBiosGetNowKaisuu(const FieldStatusEntry* slot);
void joutaiBiosSetNowKaisuu(FieldStatusEntry* slot, u8 count);
u8 joutaiBiosGetCount(const FieldStatusEntry* slot);
void fn_80119FB0(FieldStatusEntry* slot, u8 count);
u32 joutaiBiosGetBuff(const FieldStatusEntry* slot);
void joutaiBiosSetBuff(FieldStatusEntry* slot, u32 value);
u16 joutaiBiosGetIdBuff(const FieldStatusEntry* slot);
void joutaiBiosSetIdBuff(FieldStatusEntry* slot, u16 value);

// The condition table's fields by condition id (0 for an id not below its count).

u8 joutaiDataBiosGetObjectKind(u16 id);
u8 joutaiDataBiosGetUseBanme(u16 id);
u8 joutaiDataBiosGetWriteMode(u16 id);
u8 joutaiDataBiosGetMaxCount(u16 id);
u8 joutaiDataBiosGetKaisuuDataId(u16 id);
u16 joutaiDataBiosGetStatus(u16 id);
u16 joutaiDataBiosGetSameJoutai(u16 id);
u32 joutaiDataBiosGetName(u16 id);
void joutaiInitAry(FieldStatusEntry* base, u32 count);
u8 joutaiIsJoutaiDataId(void* owner, u16 id);
// Whether asking for condition id in owner is a plain read of its slot, with no refusal line
// and no router call: a caller may then ask where it did not before and leave the log alone.
u8 joutaiIsJoutaiDataIdQuiet(void* owner, u16 id);
void joutaiInitJoutaiDataId(void* owner, u16 id);
void joutaiWriteJoutaiDataId(void* owner, u16 id, u16 user);
u32 joutaiCheckWriteJoutaiDataId(void* owner, u16 id);
u32 joutaiGetBuff(void* owner, u16 id);
s32 joutaiGetKaisuuJoutaiDataId(void* owner, u16 id);
s32 joutaiGetNowKaisuuJoutaiDataId(void* owner, u16 id);
s32 joutaiGetCountAsJoutaiDataId(void* owner, u16 id);
void joutaiCopy(void* dst, void* src, u16 id);
void joutaiSetBuff(void* owner, u16 id, u32 value);
void joutaiSetIdBuff(void* owner, u16 id, u16 value);
u16 joutaiGetIdBuff(void* owner, u16 id);
u32 joutaiGetUserFightTargetId(void* owner, u16 id);
void joutaiSetKaisuuJoutaiDataId(void* owner, u16 id, s32 value);
void joutaiSetNowKaisuuJoutaiDataId(void* owner, u16 id, s32 value);
void joutaiSetCountAsJoutaiDataId(void* owner, u16 id, s32 value);

#ifdef __cplusplus
}  // extern "C"
#endif
