// Move-effect scripts: the reader on arbitrary bytes, then every accessor, the timing,
// its run of 240 ticks with its particles, and bolts and leaves made from what the
// script holds.
#include "vask_core.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  VaskWzx* w = vask_wzx_read(data, size);
  if (w == nullptr) return 0;
  VaskWzxHeader h{};
  vask_wzx_header(w, &h);
  // Static storage keeps these 32 KB off the stack; the second schedule call below, with no timing
  // table, overwrites what the first one wrote.
  static int32_t starts[4096], order[4096];
  const int32_t tp[16] = {0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75};
  vask_wzx_schedule(w, tp, starts, order);
  vask_wzx_schedule(w, nullptr, starts, order);
  vask_wzx_lead_in(w, tp);
  vask_wzx_run_ticks(w, tp, 240);
  // Runs one index past each end on purpose: a count of 3 asks for -1 to 3, and a count of 0 still
  // asks for -1 and 0.
  for (int i = -1; i <= h.count; ++i) {
    VaskWzxEntry e{};
    vask_wzx_entry(w, i, &e);
    VaskModel m{};
    if (i < 64) vask_wzx_model(w, i, &m);
    // Runs on every pass, so m must start zeroed: from index 64 on, nothing has filled it.
    vask_model_free(&m);
    VaskWzxFade f{};
    if (vask_wzx_fade(w, i, &f)) {
      uint8_t rgba[4];
      for (int t = 0; t < 64; t += 7) vask_wzx_fade_colour(&f, t, rgba);
    }
    VaskWzxEnvMap env{};
    if (vask_wzx_envmap(w, i, &env)) {
      float v;
      for (int t = 0; t < 64; t += 7) vask_wzx_envmap_value(&env, t, &v);
    }
    VaskWzxBlur blur{};
    vask_wzx_blur(w, i, &blur);
    VaskWzxBillboard bb{};
    vask_wzx_billboard(w, i, &bb);
    VaskWzxWarp warp{};
    if (vask_wzx_warp(w, i, &warp) && warp.tex_rgba != nullptr) {
      // The volatile read forces a real load of the last byte, index 127 for an 8 by 4 picture, so
      // a buffer shorter than its stated size shows up under a memory checker.
      volatile uint8_t last = warp.tex_rgba[size_t(warp.tex_width) * size_t(warp.tex_height) * 4 - 1];
      (void)last;
    }
    vask_wzx_bank(w, i);
    VaskWzxBolt bolt{};
    if (vask_wzx_bolt(w, i, &bolt)) {
      if (bolt.count > 64) bolt.count = 64;
      VaskBolt* b = vask_bolt_create(&bolt, uint32_t(i));
      const float camera[3] = {0, 10, 50}, owner[3] = {1, 0, 2};
      // Room for 256 quads of four corners; the 256 passed below must change with these sizes.
      static float xyz[12 * 256], uv[8 * 256];
      static uint8_t colours[16 * 256];
      for (int frame = 0; frame < 8 && vask_bolt_update(b, 1); ++frame)
        vask_bolt_quads(b, camera, owner, xyz, uv, colours, 256);
      vask_bolt_free(b);
    }
    VaskWzxLeaves leaves{};
    if (vask_wzx_leaves(w, i, &leaves)) {
      const float origin[3] = {0, 1, 0};
      VaskLeaves* l = vask_leaves_create(&leaves, origin, 1.0f, uint32_t(i));
      // The get call is given no capacity, so these 384 floats must hold all it writes.
      static float xf[12 * 32];
      float alpha;
      for (int frame = 0; frame < 8 && vask_leaves_update(l, 3); ++frame) vask_leaves_get(l, xf, &alpha);
      vask_leaves_free(l);
    }
  }
  vask_wzx_free(w);
  return 0;
}
