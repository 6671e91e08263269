// The collision's debug view, shown while the game data's debug switch is on: walk
// triangles tinted by layer, surface and attribute, walls as white edges, pass, check and
// sun triangles in flat colours. The fixed objects never move, so they are drawn once into
// a display list kept until the collision file goes; moving objects are drawn every frame.
#include "field/colsys.h"
#include "kx/data_decl.h"
#include "kx/kx_gfx.h"
#include "kx/kx_log.h"
#include "pelorin/os_stubs.h"

namespace {

constexpr u32 kDisplayListBytes = 0x80000;

struct Rgba {
  u8 r, g, b, a;
};

// A model's triangles; grid and list headers both start with them.
template <typename T>
const T* triangles(u32 model, u32* count) {
  if (model == 0) return nullptr;
  const auto* head = reinterpret_cast<const ColList*>(uintptr_t(model));
  *count = head->triCount;
  return head->tris != 0 ? reinterpret_cast<const T*>(uintptr_t(head->tris)) : nullptr;
}

void vertex(const Mtx m, const Vec& v, Rgba c) {
  Vec p;
  C_MTXMultVec(m, &v, &p);
  gfxVtxPos(p.x, p.y, p.z);
  gfxVtxColor4u8(0, c.r, c.g, c.b, c.a);
}

template <typename T>
void filled(const Mtx m, u32 model, Rgba colour) {
  u32 count = 0;
  const T* t = triangles<T>(model, &count);
  if (t == nullptr || count == 0) return;
  gfxSetPrimitive(3);
  gfxBegin(u16(count * 3));
  for (u32 i = 0; i < count; ++i) {
    for (const Vec& v : t[i].verts) vertex(m, v, colour);
  }
  gfxEnd();
}

void edges(const Mtx m, u32 model) {
  u32 count = 0;
  const ColTri* t = triangles<ColTri>(model, &count);
  if (t == nullptr || count == 0) return;
  const Rgba white{255, 255, 255, 255};
  gfxSetPrimitive(1);
  gfxBegin(u16(count * 6));
  for (u32 i = 0; i < count; ++i) {
    for (int e = 0; e < 3; ++e) {
      vertex(m, t[i].verts[e], white);
      vertex(m, t[i].verts[(e + 1) % 3], white);
    }
  }
  gfxEnd();
}

void object(s32 index, const CcdOffsetRecord& r) {
  Mtx m;
  colsysMakeSRTMatrix(m, index);
  colsysDrawWalkMdl(r.models[COL_WALK], m);
  edges(m, r.models[COL_HIT]);
  filled<ColTri>(m, r.models[COL_THRU], Rgba{255, 0, 255, 192});
  filled<ColTri>(m, r.models[COL_CHECK], Rgba{255, 255, 0, 192});
  edges(m, r.models[COL_HIT_NPC]);
  filled<ColSunTri>(m, r.models[COL_SUN], Rgba{0, 255, 255, 192});
}

void set_state() {
  gfxSetCullMode(1);
  gfxSetVtxDesc(reinterpret_cast<KXVtxDesc*>(uintptr_t(KXcolsys2.gfxRenderHandle)));
  gfxSetFlags(1);
  gfxClearFlags(6);
  gfxSetBlendMode(1, 6, 7);
  gfxSetZMode(1, 2, 1);
  fn_800D9ED8(0);
}

const CcdOffsetRecord* records(const CCD_FILEHEAD* head) {
  return reinterpret_cast<const CcdOffsetRecord*>(uintptr_t(head->records));
}

}  // namespace

extern "C" {

ColsysDrawTexts colsysDrawTexts;

void colsysDrawWalkMdl(u32 model, const Mtx placement) {
  u32 count = 0;
  const ColTri* t = triangles<ColTri>(model, &count);
  if (t == nullptr || count == 0) return;
  gfxSetPrimitive(3);
  gfxBegin(u16(count * 3));
  for (u32 i = 0; i < count; ++i) {
    const u32 layer = t[i].edges >> 4;
    const u32 surface = t[i].attr >> 4;
    const u32 attr = t[i].attr & 15u;
    const u8 red = layer == 0 ? 0 : u8((layer * 4 - 64) & 0xFF);
    const u8 green = u8(s32(f32(surface) / 15.0f * 127.0f + 128.0f));
    const u8 blue = attr == 15 ? 0 : u8(s32(f32(attr + 1) / 15.0f * 255.0f));
    for (const Vec& v : t[i].verts) vertex(placement, v, Rgba{red, green, blue, 192});
  }
  gfxEnd();
}

u32 KXcolsys2Draw(void) {
  const CCD_FILEHEAD* head = KXcolsys2GetCCDFileHead();
  if (head == nullptr) return 0;
  set_state();
  if (KXgfxDLBegin(reinterpret_cast<KXVtxDesc*>(uintptr_t(KXcolsys2.gfxRenderHandle)), kDisplayListBytes) == 0) {
    OSReport(KXlogGameText(colsysDrawTexts.noDisplayList, "KXcolsys2Draw: no display list for the collision view\n"));
    return 0;
  }
  const CcdOffsetRecord* r = records(head);
  for (u32 i = 0; i < head->count; ++i) {
    if ((r[i].flags & 1) == 0) object(s32(i), r[i]);
  }
  return u32(uintptr_t(KXgfxDLEnd()));
}

void fn_8010D8D4(void) {
  const CCD_FILEHEAD* head = KXcolsys2GetCCDFileHead();
  const KXColFloor* floor = KXcolsys2GetCurFloor();
  if (head == nullptr) return;
  set_state();
  const CcdOffsetRecord* r = records(head);
  for (u32 i = 0; i < head->count; ++i) {
    const bool live = floor == nullptr || i >= 64 || (floor->objs[i].flags & 1) == 0;
    if ((r[i].flags & 1) != 0 && live) object(s32(i), r[i]);
  }
  if (KXcolsys2.displayList == 0) {
    KXcolsys2.displayList = KXcolsys2Draw();
    if (KXcolsys2.displayList == 0) return;
  }
  KXgfxDLDraw(reinterpret_cast<KXgfxDLCapture*>(uintptr_t(KXcolsys2.displayList)));
  fn_800D30AC();
}

}  // extern "C"

// The debug view builds the fixed objects' list just before it draws the list and flushes
// the commands, the last of its calls; the builder sets the view's state as the view does
// (the scene layer among it), and the one text it forms is its message for a list that
// cannot be opened.
VASK_DATA_CALLED_BEFORE(KXcolsys2Draw, fn_8010D8D4, fn_800D30AC, 2);
VASK_DATA_SHAPE(KXcolsys2Draw, "frame calls:fn_800D9ED8");
VASK_DATA_TEXTS(colsysDrawTexts);
VASK_DATA_TEXT(colsysDrawTexts, 0, noDisplayList, KXcolsys2Draw, 0);
VASK_DATA_OPTIONAL(colsysDrawTexts, "a debug view whose list cannot be opened prints its own message");
