/* Joints: the nodes of a model's skeleton and scene tree. They load from an archive's joint
 * descriptions, carry display objects, a spline or particles, an animation and reference
 * objects, keep their world matrix lazily (recomputed only when read and out of date), and
 * solve two-bone inverse kinematics. The engine's models and the field hold the roots. */
#ifndef KPL_JOBJ_H
#define KPL_JOBJ_H

#include "kpl/aobj.h"
#include "kpl/class.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A joint description (64 bytes, big-endian, in an archive). */
typedef struct KPL_Joint KPL_Joint;
/* Animation trees of joints, materials and shapes (big-endian, in an archive). */
typedef struct KPL_AnimJoint KPL_AnimJoint;
typedef struct KPL_MatAnimJoint KPL_MatAnimJoint;
typedef struct KPL_ShapeAnimJoint KPL_ShapeAnimJoint;

typedef struct KPL_JObjInfo {
  KPL_ClassInfo parent;
  s32 (*load)(KPL_JObj* jobj, const KPL_Joint* desc, KPL_JObj* parent);
  void (*make_mtx)(KPL_JObj* jobj);
  void (*make_pmtx)(KPL_JObj* jobj, const Mtx vmtx, Mtx pmtx);
  void (*disp)(KPL_JObj* jobj, const Mtx vmtx, const Mtx pmtx, u32 trsp_mask, u32 rendermode);
  void (*release_child)(KPL_JObj* jobj);
  KPL_ObjUpdateFunc update;
} KPL_JObjInfo;

extern KPL_JObjInfo kplJObj;

/* Joint flags beyond those of kpl/types.h. */
#define JOBJ_SKELETON 0x1u
#define JOBJ_SKELETON_ROOT 0x2u
#define JOBJ_CLASSICAL_SCALE 0x8u
#define JOBJ_LIGHTING 0x80u
#define JOBJ_BILLBOARD_MASK 0xE00u
#define JOBJ_BILLBOARD_EYE 0x2000u
#define JOBJ_SPECULAR 0x10000u
#define JOBJ_OPA 0x40000u
#define JOBJ_XLU 0x80000u
#define JOBJ_TEXEDGE 0x100000u
#define JOBJ_EFFECTOR_MASK 0x600000u
#define JOBJ_JOINT1 0x200000u
#define JOBJ_JOINT2 0x400000u
#define JOBJ_EFFECTOR 0x600000u
#define JOBJ_ROOT_OPA 0x10000000u
#define JOBJ_ROOT_XLU 0x20000000u
#define JOBJ_ROOT_TEXEDGE 0x40000000u
#define JOBJ_ROOT_MASK 0x70000000u

/* Callbacks of the particle and sound tracks and of particle joints. */
typedef void (*KPL_JObjPtclCallback)(s32 a, s32 bank, s32 id, KPL_JObj* jobj);
typedef void (*KPL_JObjTargetCallback)(KPL_JObj* jobj, s32 value);
typedef void (*KPL_JObjSoundCallback)(s32 value);
typedef void (*KPL_JObjUserCallback)(KPL_JObj* jobj, u32 track, f32 value);

KPL_JObj* KPL_JObjAlloc(void);
void KPL_JObjSetDefaultClass(KPL_ClassInfo* info);
KPL_JObj* KPL_JObjLoadJoint(const KPL_Joint* desc);
void KPL_JObjResolveRefs(KPL_JObj* jobj, const KPL_Joint* desc);
void KPL_JObjResolveRefsAll(KPL_JObj* jobj, const KPL_Joint* desc);
void KPL_JObjResetRST(KPL_JObj* jobj, const KPL_Joint* desc);

void KPL_JObjAddChild(KPL_JObj* jobj, KPL_JObj* child);
void KPL_JObjAddNext(KPL_JObj* jobj, KPL_JObj* next);
KPL_JObj* KPL_JObjReparent(KPL_JObj* jobj, KPL_JObj* parent);
KPL_JObj* KPL_JObjGetPrev(KPL_JObj* jobj);
KPL_JObj* fn_801A02B0(KPL_JObj* jobj);
void KPL_JObjRemoveAll(KPL_JObj* jobj);
KPL_DObj* KPL_JObjGetDObjList(KPL_JObj* jobj);
void KPL_JObjAddDObj(KPL_JObj* jobj, KPL_DObj* dobj);
void KPL_JObjPrependRObj(KPL_JObj* jobj, KPL_RObj* robj);
void KPL_JObjDeleteRObj(KPL_JObj* jobj, KPL_RObj* robj);
void KPL_JObjWalkTree(KPL_JObj* jobj, void (*func)(KPL_JObj*, void*, u32), void* arg);
void fn_8019F1C4(KPL_JObj* jobj, u32* vertices, u32* triangles);

u32 KPL_JObjGetFlags(const KPL_JObj* jobj);
void KPL_JObjSetFlags(KPL_JObj* jobj, u32 flags);
void KPL_JObjClearFlags(KPL_JObj* jobj, u32 flags);
void KPL_JObjSetFlagsAll(KPL_JObj* jobj, u32 flags);
void KPL_JObjClearFlagsAll(KPL_JObj* jobj, u32 flags);
void KPL_JObjSetCurrent(KPL_JObj* jobj);
KPL_JObj* KPL_JObjGetCurrent(void);
void KPL_JObjRef(KPL_JObj* jobj);
void KPL_JObjUnref(KPL_JObj* jobj);
void KPL_JObjRefThis(KPL_JObj* jobj);
void KPL_JObjUnrefThis(KPL_JObj* jobj);

void KPL_JObjAddAnim(KPL_JObj* jobj, const KPL_AnimJoint* an, const KPL_MatAnimJoint* mn, const KPL_ShapeAnimJoint* sn);
void fn_801A2B5C(KPL_JObj* jobj, const KPL_AnimJoint* an, const KPL_MatAnimJoint* mn, const KPL_ShapeAnimJoint* sn);
void KPL_JObjReqAnimByFlags(KPL_JObj* jobj, u32 flags, f32 frame);
void KPL_JObjReqAnimAllByFlags(KPL_JObj* jobj, u32 flags, f32 frame);
void KPL_JObjReqAnim(KPL_JObj* jobj, f32 frame);
void KPL_JObjReqAnimAll(KPL_JObj* jobj, f32 frame);
void KPL_JObjAnim(KPL_JObj* jobj);
void KPL_JObjAnimAll(KPL_JObj* jobj);
void KPL_JObjAnimCallback(void* obj, u32 track, KPL_ObjData* value);
void KPL_JObjSetPtclCallback(KPL_JObjPtclCallback callback);
void KPL_JObjSetDPtclCallback(KPL_JObjTargetCallback callback);

void KPL_JObjMakeMatrix(KPL_JObj* jobj);
void KPL_JObjSetupMatrixSub(KPL_JObj* jobj);
/* Sets up the joint's matrix when it is out of date. */
void KPL_JObjSetupMatrix(KPL_JObj* jobj);
/* The subtree out of date (fn_8019D620). */
void fn_8019D620(KPL_JObj* jobj);

#ifdef __cplusplus
}
#endif

#endif /* KPL_JOBJ_H */
