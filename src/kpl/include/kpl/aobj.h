/* Animation objects and key-frame curves: every animated property of the scene graph is a
 * curve whose packed key stream is decoded in place, one interval at a time, and handed to
 * its owner's update function; the animation object advances the frame, loops and stops.
 * Also the walk that applies one operation to every animation of a tree, the end-of-
 * animation callbacks and the port's curve watch. */
#ifndef KPL_AOBJ_H
#define KPL_AOBJ_H

#include "kpl/class.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef union KPL_ObjData {
  f32 fv;
  s32 iv;
  Vec p;
} KPL_ObjData;

/* The owner's update function: (object, track, value). */
typedef void (*KPL_ObjUpdateFunc)(void* obj, u32 track, KPL_ObjData* value);

/* Stored descriptions (big-endian, in an archive). */
typedef struct KPL_AObjDesc KPL_AObjDesc;
typedef struct KPL_FObjDesc KPL_FObjDesc;

#define AOBJ_STOPPED 0x40000000u
#define AOBJ_LOOP 0x20000000u
#define AOBJ_NO_UPDATE 0x10000000u
#define AOBJ_FIRST_PLAY 0x08000000u
#define AOBJ_REWINDED 0x04000000u

/* Curve states and marks. */
#define FOBJ_STATE_MASK 0x0Fu
#define FOBJ_LOAD_DATA0 1u
#define FOBJ_LOAD_DATA 2u
#define FOBJ_LOAD_WAIT 3u
#define FOBJ_INTERPOLATE 4u
#define FOBJ_NEXT_CALL 5u
#define FOBJ_SLOPE_PENDING 0x20u
#define FOBJ_STEP_READ 0x40u
#define FOBJ_STEP_OUTPUT 0x80u

typedef struct KPL_FObj {
  struct KPL_FObj* next;
  const u8* ad;
  const u8* ad_head;
  u32 length;
  u8 flags;
  u8 op;
  u8 op_intrp;
  u8 obj_type;
  u8 frac_value;
  u8 frac_slope;
  u16 nb_pack;
  s16 startframe;
  u16 fterm;
  f32 time;
  f32 p0;
  f32 p1;
  f32 d0;
  f32 d1;
} KPL_FObj;

struct KPL_AObj {
  u32 flags;
  f32 curr_frame;
  f32 rewind_frame;
  f32 end_frame;
  f32 framerate;
  KPL_FObj* fobj;
  KPL_Obj* kpl_obj;
};

/* The curve list the engine's map-object diagnostics chose to watch ("[fobjwatch]"). */
extern KPL_FObj* pc_watch_fobj;

void KPL_AObjInitAllocData(void);
KPL_ObjAllocData* KPL_AObjGetAllocData(void);
KPL_AObj* KPL_AObjAlloc(void);
KPL_AObj* KPL_AObjLoadDesc(const KPL_AObjDesc* desc);
void KPL_AObjSetFObj(KPL_AObj* aobj, KPL_FObj* fobj);
void KPL_AObjRemove(KPL_AObj* aobj);
void KPL_AObjFree(KPL_AObj* aobj);
u32 KPL_AObjGetFlags(const KPL_AObj* aobj);
void KPL_AObjSetFlags(KPL_AObj* aobj, u32 flags);
void KPL_AObjClearFlags(KPL_AObj* aobj, u32 flags);
void KPL_AObjSetRate(KPL_AObj* aobj, f32 rate);
void KPL_AObjSetRewindFrame(KPL_AObj* aobj, f32 frame);
void KPL_AObjSetEndFrame(KPL_AObj* aobj, f32 frame);
void KPL_AObjReqAnim(KPL_AObj* aobj, f32 frame);
void KPL_AObjSetCurrentFrame(KPL_AObj* aobj, f32 frame);
void KPL_AObjStopAnim(KPL_AObj* aobj, void* obj, KPL_ObjUpdateFunc func);
void KPL_AObjInterpretAnim(KPL_AObj* aobj, void* obj, KPL_ObjUpdateFunc func);
void KPL_AObjInitEndCallBack(void);
void KPL_AObjInvokeCallBacks(void);
/* Adds a function to the end-of-animation list (called in list order, newest first). */
void KPL_AObjAddEndCallBack(void (*callback)(void));
void _KPL_AObjForgetMemory(void);

void KPL_FObjInitAllocData(void);
KPL_ObjAllocData* KPL_FObjGetAllocData(void);
KPL_FObj* KPL_FObjAlloc(void);
KPL_FObj* KPL_FObjLoadDesc(const KPL_FObjDesc* desc);
void KPL_FObjReqAnimAll(KPL_FObj* fobj, f32 frame);
void KPL_FObjInterpretAnim(KPL_FObj* fobj, void* obj, KPL_ObjUpdateFunc func, f32 rate);
void KPL_FObjInterpretAnimAll(KPL_FObj* fobj, void* obj, KPL_ObjUpdateFunc func, f32 rate);
void KPL_FObjStopAnimAll(KPL_FObj* fobj, void* obj, KPL_ObjUpdateFunc func, f32 rate);
void KPL_FObjRemoveAll(KPL_FObj* fobj);
void KPL_FObjRemove(KPL_FObj* fobj);
void KPL_FObjFree(KPL_FObj* fobj);
void fn_80199A84(KPL_ObjAllocData* pool, const char* message);

/* ---- The walk over a tree's animations ---------------------------------------------- */

typedef enum KPL_TypeMask {
  AOBJ_MASK = 1,
  COBJ_MASK = 2,
  DOBJ_MASK = 4,
  FOBJ_MASK = 8,
  FOG_MASK = 16,
  JOBJ_MASK = 32,
  LOBJ_MASK = 64,
  MOBJ_MASK = 128,
  POBJ_MASK = 256,
  ROBJ_MASK = 512,
  TOBJ_MASK = 1024,
  WOBJ_MASK = 2048,
  ALL_TYPE_MASK = 65535
} KPL_TypeMask;

typedef enum KPL_Type {
  COBJ_TYPE = 2,
  DOBJ_TYPE = 3,
  FOG_TYPE = 5,
  JOBJ_TYPE = 6,
  LOBJ_TYPE = 7,
  MOBJ_TYPE = 8,
  POBJ_TYPE = 9,
  ROBJ_TYPE = 10,
  TOBJ_TYPE = 11,
  WOBJ_TYPE = 12
} KPL_Type;

typedef enum AObj_Arg_Type {
  AOBJ_ARG_A = 0,
  AOBJ_ARG_AF = 1,
  AOBJ_ARG_AV = 2,
  AOBJ_ARG_AU = 3,
  AOBJ_ARG_AO = 4,
  AOBJ_ARG_AOF = 5,
  AOBJ_ARG_AOV = 6,
  AOBJ_ARG_AOU = 7,
  AOBJ_ARG_AOT = 8,
  AOBJ_ARG_AOTF = 9,
  AOBJ_ARG_AOTV = 10,
  AOBJ_ARG_AOTU = 11
} AObj_Arg_Type;

/* Applies func to every animation object under obj of the kinds the mask selects; the
 * one extra argument (a float, a pointer or a u32 by arg_type) follows. */
void KPL_ForeachAnim(void* obj, KPL_Type type, u32 mask, void* func, s32 arg_type, ...);

#ifdef __cplusplus
}
#endif

#endif /* KPL_AOBJ_H */
