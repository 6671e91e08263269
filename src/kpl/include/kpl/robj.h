/* Reference objects: what ties a joint or a world object to other joints. Position, aim
 * and orientation constraints, rotation and translation limits, inverse-kinematics hints,
 * and expressions that compute one of the joint's tracks from other joints' attributes,
 * through a native function or the small stack-machine byte code. Applied in a fixed
 * order whenever the joint's matrix is set up. */
#ifndef KPL_ROBJ_H
#define KPL_ROBJ_H

#include "kpl/aobj.h"
#include "kpl/class.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Stored descriptions (big-endian, in an archive). */
typedef struct KPL_RObjDesc KPL_RObjDesc;
typedef struct KPL_RObjAnimJoint KPL_RObjAnimJoint;
typedef struct KPL_RvalueList KPL_RvalueList;

#define ROBJ_ACTIVE 0x80000000u
#define ROBJ_TYPE_MASK 0x70000000u
#define ROBJ_SUBTYPE_MASK 0x0FFFFFFFu
#define REFTYPE_EXP 0x00000000u
#define REFTYPE_JOBJ 0x10000000u
#define REFTYPE_LIMIT 0x20000000u
#define REFTYPE_BYTECODE 0x30000000u
#define REFTYPE_IKHINT 0x40000000u

/* Constraint subtypes. */
#define ROBJ_POSITION 1u
#define ROBJ_AIM 2u
#define ROBJ_UPVECTOR 3u
#define ROBJ_ORIENTATION 4u
/* Limit subtypes 1..12: rotation x, y, z, translation x, y, z; minimum then maximum. */
#define LIMIT_MIN_ROTZ 5u
#define LIMIT_MAX_ROTZ 6u

typedef f32 (*KPL_ExpFunc)(f32* args);

typedef struct KPL_Rvalue {
  struct KPL_Rvalue* next;
  u32 flags; /* attribute mask */
  KPL_JObj* jobj;
} KPL_Rvalue;

typedef struct KPL_Exp {
  union {
    KPL_ExpFunc func;
    const u8* bytecode;
  } expr;
  KPL_Rvalue* rvalue;
  u32 nb_args; /* 0xFFFFFFFF until first counted */
  u8 is_bytecode;
} KPL_Exp;

typedef struct KPL_IKHint {
  f32 bone_length;
  f32 rotate_x;
} KPL_IKHint;

struct KPL_RObj {
  KPL_RObj* next;
  u32 flags;
  union {
    KPL_JObj* jobj;
    KPL_Exp exp;
    f32 limit;
    KPL_IKHint ik_hint;
  } u;
  KPL_AObj* aobj;
};

void KPL_RObjInitAllocData(void);
KPL_ObjAllocData* KPL_RObjGetAllocData(void);
KPL_ObjAllocData* KPL_RvalueObjGetAllocData(void);
KPL_RObj* KPL_RObjAlloc(void);
void KPL_RObjFree(KPL_RObj* robj);
KPL_Rvalue* KPL_RvalueAlloc(void);
KPL_RObj* KPL_RObjLoadDesc(const KPL_RObjDesc* desc);
KPL_Rvalue* loadRvalue(const KPL_RvalueList* list);
void KPL_RObjResolveRefs(KPL_RObj* robj, const KPL_RObjDesc* desc);
void fn_801AEBE4(KPL_RObj* list, const KPL_RObjDesc* desc);
void KPL_RvalueResolveRefs(KPL_Rvalue* rvalue, const KPL_RvalueList* desc);
void KPL_RvalueResolveRefsAll(KPL_Rvalue* rvalue, const KPL_RvalueList* desc);
void KPL_RObjRemove(KPL_RObj* robj);
void fn_801AE50C(KPL_RObj* list);
void KPL_RvalueRemove(KPL_Rvalue* rvalue);
void KPL_RvalueRemoveAll(KPL_Rvalue* rvalue);
void KPL_RObjSetFlags(KPL_RObj* robj, u32 flags);
KPL_RObj* KPL_RObjGetByType(KPL_RObj* list, u32 kind, u32 subtype);
s32 KPL_RObjGetGlobalPosition(KPL_RObj* list, u32 subtype, Vec* out);
void KPL_RObjSetConstraintObj(KPL_RObj* robj, void* obj);
void KPL_RObjSetArgBuffer(f32* buffer, u32 n);
void _KPL_RObjForgetMemory(void);
void KPL_RObjAddAnim(KPL_RObj* robj, const KPL_RObjAnimJoint* anim);
void KPL_RObjAddAnimAll(KPL_RObj* list, const KPL_RObjAnimJoint* anim);
void KPL_RObjAnim(KPL_RObj* robj);
void fn_801B0040(KPL_RObj* list);
void KPL_RObjReqAnimByFlags(KPL_RObj* robj, f32 frame, u32 flags);
void KPL_RObjReqAnimAllByFlags(KPL_RObj* list, f32 frame, u32 flags);
void KPL_RObjReqAnimAll(KPL_RObj* list, f32 frame);
void KPL_RObjRemoveAnimByFlags(KPL_RObj* robj, u32 flags);
void KPL_RObjRemoveAnimAllByFlags(KPL_RObj* list, u32 flags);
void fn_801AFFE0(KPL_RObj* list);
void KPL_RObjUpdateAll(KPL_RObj* list, void* obj, KPL_ObjUpdateFunc func);
/* A native expression of no function: 0. */
f32 dummy_func(f32* args);

/* Evaluates byte code read in place from an archive; null gives 0. */
f32 KPL_ByteCodeEval(const u8* code, f32* args, s32 nb_args);

#ifdef __cplusplus
}
#endif

#endif /* KPL_ROBJ_H */
