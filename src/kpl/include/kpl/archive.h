/* Scene-graph archives and world objects. An archive (one file image per model, camera set
 * or scene) is checked and then parsed in place: its relocation table turns the data
 * block's pointer slots into console addresses, and its public symbols name the
 * descriptions inside. A world object is a position that cameras and lights use for their
 * eye, interest and light points, optionally driven by an animation and constraints. */
#ifndef KPL_ARCHIVE_H
#define KPL_ARCHIVE_H

#include "kpl/aobj.h"
#include "kpl/class.h"
#include "kpl/robj.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KPL_Archive {
  u8 header[32]; /* as in the file, big-endian */
  u8* data;
  u8* reloc_info;
  u8* public_info;
  u8* extern_info;
  u8* symbols;
  struct KPL_Archive* next;
  const char* name;
  u32 flags;
  u8* top_ptr;
} KPL_Archive;

/* 0 on success; -1 for a null record, a size that differs from the header's, or an
 * archive that fails the soundness check (one line names the field; the buffer is not
 * changed). */
s32 KPL_ArchiveParse(KPL_Archive* archive, u8* buffer, u32 size);
/* The named public symbol's data, or null (also when the archive has no names). */
void* KPL_ArchiveGetPublicAddress(const KPL_Archive* archive, const char* name);
/* Lets polygons read geometry that a program built for them outside any archive (a display
 * list, vertex descriptions): reads inside [data, data + size) are then in range. */
void KPL_ArchiveAddGeometryPC(const u8* data, u32 size);
/* Bytes from `p` to the end of the parsed archive's data block (or added geometry) that
 * holds it; 0 when none does. Readers outside the library check descriptions with it. */
u32 KPL_ArchiveExtentPC(const void* p);

/* ---- World objects ------------------------------------------------------------------- */

typedef struct KPL_WObjDesc KPL_WObjDesc; /* 20 bytes, big-endian */
typedef struct KPL_WObjAnim KPL_WObjAnim; /* 8 bytes, big-endian */

#define WOBJ_PATH_PENDING 0x1u
#define WOBJ_CHANGED 0x2u

typedef struct KPL_WObj {
  KPL_Obj parent;
  u32 flags;
  Vec pos;
  KPL_AObj* aobj;
  KPL_RObj* robj;
} KPL_WObj;

typedef struct KPL_WObjInfo {
  KPL_ClassInfo parent;
  s32 (*load)(KPL_WObj* wobj, const KPL_WObjDesc* desc);
  KPL_ObjUpdateFunc update;
} KPL_WObjInfo;

extern KPL_WObjInfo kplWObj;

KPL_WObj* KPL_WObjAlloc(void);
KPL_WObj* KPL_WObjLoadDesc(const KPL_WObjDesc* desc);
void KPL_WObjInit(KPL_WObj* wobj, const KPL_WObjDesc* desc);
void KPL_WObjGetPosition(KPL_WObj* wobj, Vec* pos);
void KPL_WObjSetPosition(KPL_WObj* wobj, const Vec* pos);
void KPL_WObjAddAnim(KPL_WObj* wobj, const KPL_WObjAnim* anim);
void KPL_WObjReqAnim(KPL_WObj* wobj, f32 frame);
void KPL_WObjInterpretAnim(KPL_WObj* wobj);
void KPL_WObjRemoveAnim(KPL_WObj* wobj);
void KPL_WObjUnref(KPL_WObj* wobj);

#ifdef __cplusplus
}
#endif

#endif /* KPL_ARCHIVE_H */
