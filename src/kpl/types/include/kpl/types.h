/* The scene graph's base records and the records of a joint tree (joints, display
 * objects, polygons, shape sets, envelopes), apart from the library's functions: the
 * port's vertex-array scan walks freshly loaded trees and must read these records, while
 * the port lies below the library and may not include its headers. Only layouts live here;
 * every operation is declared in the library's own headers (kpl/...). */
#ifndef KPL_TYPES_H
#define KPL_TYPES_H

#include "pelorin/mtx.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KPL_ClassInfo KPL_ClassInfo;

/* Every scene-graph object begins with its class record. */
typedef struct KPL_Class {
  KPL_ClassInfo* class_info;
} KPL_Class;

typedef struct KPL_ClassInfoHead {
  void (*info_init)(void);
  u32 flags; /* bit 0: initialised */
  const char* library_name;
  const char* class_name;
  s16 obj_size;
  s16 info_size;
  KPL_ClassInfo* parent;
  KPL_ClassInfo* next;
  KPL_ClassInfo* child;
  u32 nb_exist;
  u32 nb_peak;
} KPL_ClassInfoHead;

/* The head and the five slots every class has; derived records append their own. */
struct KPL_ClassInfo {
  KPL_ClassInfoHead head;
  KPL_Class* (*alloc)(KPL_ClassInfo* info);
  s32 (*init)(KPL_Class* obj);
  void (*release)(KPL_Class* obj);
  void (*destroy)(KPL_Class* obj);
  void (*amnesia)(KPL_ClassInfo* info);
};

#define KPL_OBJ_NOREF 0xFFFF

/* The reference-counted base: ref_count counts the holders beyond the first. */
typedef struct KPL_Obj {
  KPL_Class parent;
  u16 ref_count;
  u16 ref_count_individual;
} KPL_Obj;

typedef struct KPL_SList {
  struct KPL_SList* next;
  void* data;
} KPL_SList;

typedef struct KPL_DObj KPL_DObj;
typedef struct KPL_PObj KPL_PObj;
typedef struct KPL_MObj KPL_MObj;
typedef struct KPL_AObj KPL_AObj;
typedef struct KPL_RObj KPL_RObj;

/* Joint flag bits the tree walks test. */
#define JOBJ_HIDDEN 0x10u
#define JOBJ_PTCL 0x20u
#define JOBJ_MTX_DIRTY 0x40u
#define JOBJ_INSTANCE 0x1000u
#define JOBJ_SPLINE 0x4000u
#define JOBJ_USE_QUATERNION 0x20000u
#define JOBJ_USER_DEF_MTX 0x800000u
#define JOBJ_MTX_INDEP_PARENT 0x1000000u
#define JOBJ_MTX_INDEP_SRT 0x2000000u

typedef struct KPL_JObj {
  KPL_Obj object;
  struct KPL_JObj* next;
  struct KPL_JObj* parent;
  struct KPL_JObj* child;
  u32 flags;
  union {
    KPL_DObj* dobj;
    const u8* spline; /* a big-endian spline record in the archive (flag 0x4000) */
    u8* ptcl; /* a big-endian particle list in the archive (flag 0x20) */
  } u;
  Quaternion rotate; /* Euler x, y, z in radians, or a quaternion (flag 0x20000) */
  Vec scale;
  Vec translate;
  Mtx mtx;
  Vec* scl;
  MtxPtr envelopemtx;
  KPL_AObj* aobj;
  KPL_RObj* robj;
  u32 id; /* console address of the description */
} KPL_JObj;

struct KPL_DObj {
  KPL_Class parent;
  KPL_DObj* next;
  KPL_MObj* mobj;
  KPL_PObj* pobj;
  KPL_AObj* aobj;
  u32 flags; /* bit 0 hidden; bits 1, 2, 3 opaque, translucent, texture-edge */
};

/* Polygon flag bits. */
#define POBJ_HIDDEN 0x800u
#define POBJ_TYPE_MASK 0x3000u
#define POBJ_SKIN 0x0000u
#define POBJ_SHAPEANIM 0x1000u
#define POBJ_ENVELOPE 0x2000u
#define POBJ_CULL_MASK 0xC000u

typedef struct KPL_ShapeSet {
  u16 flags; /* bit 0 interpolate neighbours, bit 9 per-shape weights */
  u16 nb_shape;
  u32 nb_vertex_index;
  const u8* vertex_desc; /* one big-endian vertex description */
  const u8* vertex_idx_list; /* big-endian addresses of each shape's index array */
  u32 nb_normal_index;
  const u8* normal_desc;
  const u8* normal_idx_list;
  union {
    f32 bl;
    f32* bp;
  } blend;
} KPL_ShapeSet;

typedef struct KPL_Envelope {
  struct KPL_Envelope* next;
  struct KPL_JObj* jobj; /* holds one individual reference */
  f32 weight;
} KPL_Envelope;

struct KPL_PObj {
  KPL_Class parent;
  KPL_PObj* next;
  const u8* verts; /* big-endian vertex descriptions, 24 bytes each, ended by attribute 255 */
  u16 flags;
  u16 n_display; /* display list length in 32-byte blocks */
  const u8* display;
  union {
    KPL_JObj* jobj;
    KPL_ShapeSet* shape_set;
    KPL_SList* envelope_list; /* one node per matrix index; data: its KPL_Envelope chain */
  } u;
  KPL_AObj* aobj;
};

#ifdef __cplusplus
}
#endif

#endif /* KPL_TYPES_H */
