// Projection matrices in the console's clip space: depth is -1 at the near plane and 0
// at the far plane, and w = -z. The Light variants build 3x4 texture projections that
// map into texture coordinates with the given scale and offset.
#include "pelorin/mtx.h"

#include <cmath>

namespace {

void set_row44(Mtx44 m, int i, f32 a, f32 b, f32 c, f32 d) {
  m[i][0] = a;
  m[i][1] = b;
  m[i][2] = c;
  m[i][3] = d;
}

void set_row34(Mtx m, int i, f32 a, f32 b, f32 c, f32 d) {
  m[i][0] = a;
  m[i][1] = b;
  m[i][2] = c;
  m[i][3] = d;
}

// Cotangent of half the vertical field of view, given in degrees.
f32 half_fov_cot(f32 fovY) { return 1.0f / std::tan(fovY * 0.5f * 0.017453292f); }

}  // namespace

extern "C" {

void C_MTXFrustum(Mtx44 m, f32 t, f32 b, f32 l, f32 r, f32 n, f32 f) {
  set_row44(m, 0, 2.0f * n / (r - l), 0.0f, (r + l) / (r - l), 0.0f);
  set_row44(m, 1, 0.0f, 2.0f * n / (t - b), (t + b) / (t - b), 0.0f);
  set_row44(m, 2, 0.0f, 0.0f, -n / (f - n), -(f * n) / (f - n));
  set_row44(m, 3, 0.0f, 0.0f, -1.0f, 0.0f);
}

void C_MTXPerspective(Mtx44 m, f32 fovY, f32 aspect, f32 n, f32 f) {
  const f32 c = half_fov_cot(fovY);
  set_row44(m, 0, c / aspect, 0.0f, 0.0f, 0.0f);
  set_row44(m, 1, 0.0f, c, 0.0f, 0.0f);
  set_row44(m, 2, 0.0f, 0.0f, -n / (f - n), -(f * n) / (f - n));
  set_row44(m, 3, 0.0f, 0.0f, -1.0f, 0.0f);
}

void C_MTXOrtho(Mtx44 m, f32 t, f32 b, f32 l, f32 r, f32 n, f32 f) {
  set_row44(m, 0, 2.0f / (r - l), 0.0f, 0.0f, -(r + l) / (r - l));
  set_row44(m, 1, 0.0f, 2.0f / (t - b), 0.0f, -(t + b) / (t - b));
  set_row44(m, 2, 0.0f, 0.0f, -1.0f / (f - n), -f / (f - n));
  set_row44(m, 3, 0.0f, 0.0f, 0.0f, 1.0f);
}

void C_MTXLightFrustum(Mtx m, f32 t, f32 b, f32 l, f32 r, f32 n, f32 scaleS, f32 scaleT, f32 transS, f32 transT) {
  set_row34(m, 0, 2.0f * n / (r - l) * scaleS, 0.0f, (r + l) / (r - l) * scaleS - transS, 0.0f);
  set_row34(m, 1, 0.0f, 2.0f * n / (t - b) * scaleT, (t + b) / (t - b) * scaleT - transT, 0.0f);
  set_row34(m, 2, 0.0f, 0.0f, -1.0f, 0.0f);
}

void C_MTXLightPerspective(Mtx m, f32 fovY, f32 aspect, f32 scaleS, f32 scaleT, f32 transS, f32 transT) {
  const f32 c = half_fov_cot(fovY);
  set_row34(m, 0, c / aspect * scaleS, 0.0f, -transS, 0.0f);
  set_row34(m, 1, 0.0f, c * scaleT, -transT, 0.0f);
  set_row34(m, 2, 0.0f, 0.0f, -1.0f, 0.0f);
}

void C_MTXLightOrtho(Mtx m, f32 t, f32 b, f32 l, f32 r, f32 scaleS, f32 scaleT, f32 transS, f32 transT) {
  set_row34(m, 0, 2.0f / (r - l) * scaleS, 0.0f, 0.0f, -(r + l) / (r - l) * scaleS + transS);
  set_row34(m, 1, 0.0f, 2.0f / (t - b) * scaleT, 0.0f, -(t + b) / (t - b) * scaleT + transT);
  set_row34(m, 2, 0.0f, 0.0f, 0.0f, 1.0f);
}

}  // extern "C"
