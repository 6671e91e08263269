// Recording fakes of the texture loading and creation (none is made unless a test asks)
// and of the screen calls of a room's rendering: they keep kx_texture.cpp, with the
// graphics layer it needs, out of the link as the other engine fakes do. What they record
// goes into the room fakes' call list (floor_read_fakes.h).
#include <string>

#include "floor_read_fakes.h"
#include "kx/kx_gfx.h"
#include "kx/kx_texture.h"

extern "C" {

KXtextureHandle* KXtextureLoad(KXtextureHandle* header) {
  g_fake_room.calls.push_back("texture load");
  return header->width != 0 ? header : nullptr;
}
void KXtextureFree(KXtextureHandle* t) {
  g_fake_room.calls.push_back("texture free");
  if (t != nullptr && t->inUse == 0xEE) delete t;
}
KXtextureHandle* KXtextureCreate(s32 width, s32 height, s32 format, s32 tlutFormat, u8 mipLevels) {
  g_fake_room.calls.push_back("texture create " + std::to_string(width) + "x" + std::to_string(height) + " " +
                              std::to_string(format) + " " + std::to_string(tlutFormat) + " " +
                              std::to_string(mipLevels));
  if (!g_fake_room.makeTextures || g_fake_room.textureFails) return nullptr;
  auto* t = new KXtextureHandle{};
  t->width = u16(width);
  t->height = u16(height);
  t->inUse = 0xEE;  // made here
  return t;
}

// The graphics calls of the screen's rendering (kx_gfx.cpp, kx_gfx_state.cpp): the scissor
// and viewport read back are (1, 2, 3, 4) and (5, 6, 7, 8).
void fn_800D4604(s32 mode) { g_fake_room.calls.push_back("record " + std::to_string(mode)); }
void fn_800D377C(s32 format) { g_fake_room.calls.push_back("format " + std::to_string(format)); }
void fn_800D9B24(u16* l, u16* t, u16* r, u16* b) { *l = 1, *t = 2, *r = 3, *b = 4; }
void fn_800D9AF0(u16* l, u16* t, u16* r, u16* b) { *l = 5, *t = 6, *r = 7, *b = 8; }
void gfxSetScissor(u16 l, u16 t, u16 r, u16 b) {
  g_fake_room.calls.push_back("scissor " + std::to_string(l) + " " + std::to_string(t) + " " + std::to_string(r) + " " +
                              std::to_string(b));
}
void gfxSetViewport(u16 l, u16 t, u16 r, u16 b) {
  g_fake_room.calls.push_back("viewport " + std::to_string(l) + " " + std::to_string(t) + " " + std::to_string(r) +
                              " " + std::to_string(b));
}

}  // extern "C"
