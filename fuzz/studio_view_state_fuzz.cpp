// The 3D view's draw state, its pipeline key and the material block from a mesh record
// of arbitrary bytes, with arbitrary shiny settings and animation overrides, as the view
// builds them for every part (no device). Every value must stay within the block, the
// key within its fifteen bits, and every stage's picture within the picture list.
#include <stdint.h>
#include <string.h>

#include "viewer_impl.hpp"

namespace {

struct Input {
  VaskMesh mesh;
  uint8_t shiny[10];
  uint8_t which;
  uint8_t pictures;
  int32_t tex[8];
  float blend[8];
  float xf[32];
  float mat[104];
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in;
  memset(&in, 0, sizeof in);
  memcpy(&in, data, size < sizeof in ? size : sizeof in);
  in.mesh.vertices = nullptr;
  VaskModel model{};
  model.shiny_swap_on = in.shiny[0] & 1;
  model.shiny_mod_on = in.shiny[1] & 1;
  memcpy(model.shiny_swap, in.shiny + 2, 4);
  memcpy(model.shiny_mod, in.shiny + 6, 4);
  const studio::DrawStateW s = studio::draw_state(in.mesh);
  if (s.key() >> 15 != 0) __builtin_trap();
  if (s.blend_type < 0 || s.blend_type > 3 || s.cull < 0 || s.cull > 3) __builtin_trap();
  studio::MaterialBlock block;
  studio::StageBinding stages[8];
  const int pictures = in.pictures % 9;
  studio::fill_material(&in.mesh, (in.which & 1) ? in.tex : nullptr, (in.which & 2) ? in.blend : nullptr,
                        (in.which & 4) ? in.xf : nullptr, (in.which & 8) ? in.mat : nullptr,
                        (in.which & 16) ? &model : nullptr, pictures, block, stages);
  for (const studio::StageBinding& b : stages)
    if (b.picture < -1 || b.picture >= pictures) __builtin_trap();
  if (block.mode[3] < 0 || block.mode[3] > 8) __builtin_trap();
  for (int i = 0; i < 4; ++i)
    if (block.shsw[i] < 0 || block.shsw[i] > 3) __builtin_trap();
  for (int st = 0; st < 8; ++st)
    if (!(block.k[st][0] >= 0 && block.k[st][0] <= 1) || block.k[st][1] < 0 || block.k[st][1] > 4) __builtin_trap();
  return 0;
}
