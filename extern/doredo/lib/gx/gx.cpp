#include "doredo/gx/gx.hpp"

namespace doredo::gx {

GXTexObj_ unloaded_tex_obj() {
  GXTexObj_ obj{};
  obj.image0 = 0xFFFFFFFF;
  obj.mFormat = 0xFFFFFFFF;
  return obj;
}

GXState::GXState() {
  for (GXTexObj_& obj : loadedTextures) {
    obj = unloaded_tex_obj();
  }
  for (TextureBind& bind : textures) {
    bind.texObj = unloaded_tex_obj();
  }
  // The write mask of the next BP load starts open.
  bpRegCache[0xFE] = 0xFFFFFF;
}

GXState g_gxState;

}  // namespace doredo::gx
