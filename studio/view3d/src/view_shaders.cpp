// The view's programs on the device: the model program (the console's fixed-function
// shading, its stages and alpha test, and the background gradient) and the particle
// program, their layouts and the pipelines made from a mesh's draw state.
#include <string.h>

#include "doredo/webgpu/api.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "viewer_impl.hpp"

namespace studio {
namespace {

using doredo::webgpu::api;
using doredo::webgpu::string_view;

// Turns WGSL text and draw state into GPU objects: shader modules, bind group layouts and render
// pipelines. make_base_objects has to run first, because pipeline, particle_pipe and warp_pipeline
// build on the layouts and modules it stores. Model and particle pipelines are then made on demand
// and kept in maps under a small key, while the warp pipeline is made once. Each program repeats
// the same U block at group 0, so one camera layout serves them all, and a change to U has to be
// made in every copy and in the code that fills the buffer.
const char* const kModelProgram = R"(
struct U {
  mvp: mat4x4f, model: mat4x4f, hi: vec4f, lo: vec4f, size: vec4f, arena: mat4x4f,
  eye: vec4f, amb: vec4f, lpos: array<vec4f, 8>, lcol: array<vec4f, 8>, lk: array<vec4f, 8>,
  hl: vec4f, tint: vec4f, ghost: vec4f,
};
struct M {
  diffuse: vec4f, ambient: vec4f, mode: vec4f, at: vec4f, at2: vec4f, spec: vec4f,
  xf: array<vec4f, 8>, op: array<vec4f, 8>, k: array<vec4f, 8>, tc: array<vec4f, 8>, ta: array<vec4f, 8>,
  tp: array<vec4f, 8>, tq: array<vec4f, 8>, kc: array<vec4f, 8>, r0: array<vec4f, 8>, r1: array<vec4f, 8>,
  shsw: vec4f, shmod: vec4f, shon: vec4f,
};
@group(0) @binding(0) var<uniform> u: U;
@group(1) @binding(0) var<uniform> m: M;
@group(1) @binding(1) var s0: sampler;
@group(1) @binding(2) var s1: sampler;
@group(1) @binding(3) var s2: sampler;
@group(1) @binding(4) var s3: sampler;
@group(1) @binding(5) var s4: sampler;
@group(1) @binding(6) var s5: sampler;
@group(1) @binding(7) var s6: sampler;
@group(1) @binding(8) var s7: sampler;
@group(1) @binding(9) var t0: texture_2d<f32>;
@group(1) @binding(10) var t1: texture_2d<f32>;
@group(1) @binding(11) var t2: texture_2d<f32>;
@group(1) @binding(12) var t3: texture_2d<f32>;
@group(1) @binding(13) var t4: texture_2d<f32>;
@group(1) @binding(14) var t5: texture_2d<f32>;
@group(1) @binding(15) var t6: texture_2d<f32>;
@group(1) @binding(16) var t7: texture_2d<f32>;

struct VIn {
  @location(0) p: vec3f, @location(1) n: vec3f, @location(2) uv: vec2f, @location(3) c: vec4f,
  @location(4) uv1: vec2f, @location(5) uv2: vec2f, @location(6) uv3: vec2f, @location(7) uv4: vec2f,
};
struct VOut {
  @builtin(position) pos: vec4f,
  @location(0) uv: vec2f, @location(1) uv1: vec2f, @location(2) uv2: vec2f, @location(3) uv3: vec2f,
  @location(4) uv4: vec2f, @location(5) n: vec3f, @location(6) c: vec4f, @location(7) c0: vec4f,
  @location(8) c1: vec4f,
};
struct Lit { c0: vec4f, c1: vec4f };

fn swz(c: vec4f) -> vec4f {
  if (m.shon.x < 0.5) { return c; }
  var src = c;
  var o = c;
  for (var j = 0; j < 4; j++) { o[j] = src[clamp(i32(m.shsw[j]), 0, 3)]; }
  return o;
}

fn gx_light(P: vec3f, N: vec3f, vc: vec4f) -> Lit {
  var lacc = m.ambient.rgb * u.amb.rgb;
  var sacc = vec3f(0.0);
  let s = m.spec.w;
  let E = normalize(u.eye.xyz - P);
  for (var i = 0; i < 8; i++) {
    let kind = i32(u.lpos[i].w);
    if (kind == 0) { continue; }
    let flags = i32(u.lcol[i].a);
    var L = normalize(u.lpos[i].xyz);
    var att = 1.0;
    if (kind == 2) {
      let v = u.lpos[i].xyz - P;
      let d = length(v);
      L = v / max(d, 0.0001);
      let k = u.lk[i].xyz;
      att = 1.0 / max(k.x + k.y * d + k.z * d * d, 0.0001);
    }
    let nl = dot(N, L);
    if ((flags & 1) != 0) { lacc += u.lcol[i].rgb * att * max(nl, 0.0); }
    if ((flags & 2) != 0 && s > 0.0 && nl >= 0.0) {
      let H = normalize(L + E);
      let x = max(dot(N, H), 0.0);
      sacc += u.lcol[i].rgb * x * x / max(s / 2.0 + (1.0 - s / 2.0) * x * x, 0.0001);
    }
  }
  var mc = vec3f(1.0);
  if (m.mode.x >= 2.0) { mc = vc.rgb; }
  return Lit(vec4f(clamp(lacc, vec3f(0.0), vec3f(1.0)) * mc, 1.0), vec4f(clamp(sacc, vec3f(0.0), vec3f(1.0)), 1.0));
}

@vertex fn vs(v: VIn) -> VOut {
  var o: VOut;
  o.pos = u.mvp * vec4f(v.p, 1.0);
  o.uv = v.uv; o.uv1 = v.uv1; o.uv2 = v.uv2; o.uv3 = v.uv3; o.uv4 = v.uv4;
  o.n = (u.model * vec4f(v.n, 0.0)).xyz;
  o.c = v.c;
  o.c0 = vec4f(1.0);
  o.c1 = vec4f(0.0, 0.0, 0.0, 1.0);
  if (u.eye.w > 0.5) {
    let P = (u.arena * vec4f(v.p, 1.0)).xyz;
    var N = (u.arena * vec4f(v.n, 0.0)).xyz;
    let l = length(N);
    if (l > 0.0001) { N = N / l; }
    let lit = gx_light(P, N, swz(v.c));
    o.c0 = lit.c0;
    o.c1 = lit.c1;
  }
  return o;
}

fn stage_uv(i: i32, f: VOut, n: vec3f) -> vec2f {
  let uvset = i32(m.k[i].y);
  var c = f.uv;
  if (uvset == 1) { c = f.uv1; } else if (uvset == 2) { c = f.uv2; } else if (uvset == 3) { c = f.uv3; } else if (uvset == 4) { c = f.uv4; }
  let src = i32(m.op[i].x);
  let x = m.xf[i];
  if (src == 0) { return (c + x.zw) * x.xy; }
  if (src == 2 && u.hl.w > 0.5) {
    let t = 0.5 + 0.5 * dot(n, u.hl.xyz);
    return (vec2f(t) + x.zw) * x.xy;
  }
  if (src == 1 || src == 2) { return vec2f(n.x * 0.5 + 0.5, -n.y * 0.5 + 0.5); }
  return c;
}

fn stage_used(i: i32) -> bool { return i < i32(m.mode.w) && i32(m.op[i].x) <= 2; }

fn tev_c(code: i32, t: vec4f, i: i32) -> vec3f {
  switch code {
    case 8: { return t.rgb; }
    case 9: { return vec3f(t.a); }
    case 12: { return vec3f(1.0); }
    case 13: { return vec3f(0.5); }
    case 128: { return m.kc[i].rgb; }
    case 129: { return vec3f(m.kc[i].r); }
    case 130: { return vec3f(m.kc[i].g); }
    case 131: { return vec3f(m.kc[i].b); }
    case 132: { return vec3f(m.kc[i].a); }
    case 133: { return m.r0[i].rgb; }
    case 134: { return vec3f(m.r0[i].a); }
    case 135: { return m.r1[i].rgb; }
    case 136: { return vec3f(m.r1[i].a); }
    default: { return vec3f(0.0); }
  }
}

fn tev_a(code: i32, t: vec4f, i: i32) -> f32 {
  switch code {
    case 4: { return t.a; }
    case 64: { return m.kc[i].r; }
    case 65: { return m.kc[i].g; }
    case 66: { return m.kc[i].b; }
    case 67: { return m.kc[i].a; }
    case 68: { return m.r0[i].a; }
    case 69: { return m.r1[i].a; }
    default: { return 0.0; }
  }
}

fn tev_bias(c: i32) -> f32 {
  if (c == 1) { return 0.5; }
  if (c == 2) { return -0.5; }
  return 0.0;
}

fn tev_scale(c: i32) -> f32 {
  if (c == 1) { return 2.0; }
  if (c == 2) { return 4.0; }
  if (c == 3) { return 0.5; }
  return 1.0;
}

fn tev_apply(i: i32, t: vec4f) -> vec4f {
  var o = t;
  let f = i32(m.tp[i].w);
  // The four inputs of each combiner come through one call of each input function in a
  // loop the driver does not unroll (its length is read from the material: always 4 where
  // a stage is combined), so that the program holds one copy of those switches, not eight.
  let inputs = 4 + min(i32(m.mode.w), 0);
  var ci: array<vec3f, 4>;
  var ai: array<f32, 4>;
  for (var k = 0; k < inputs; k++) {
    ci[k] = tev_c(i32(m.tc[i][k]), t, i);
    ai[k] = tev_a(i32(m.ta[i][k]), t, i);
  }
  if ((f & 1) != 0) {
    var v = ci[0] + (ci[1] - ci[0]) * ci[2];
    if (i32(m.tp[i].x) == 1) { v = ci[3] - v; } else { v = ci[3] + v; }
    v = (v + vec3f(tev_bias(i32(m.tp[i].y)))) * tev_scale(i32(m.tp[i].z));
    if ((f & 4) != 0) { v = clamp(v, vec3f(0.0), vec3f(1.0)); }
    o = vec4f(v, o.a);
  }
  if ((f & 2) != 0) {
    var v = ai[0] + (ai[1] - ai[0]) * ai[2];
    if (i32(m.tq[i].x) == 1) { v = ai[3] - v; } else { v = ai[3] + v; }
    v = (v + tev_bias(i32(m.tq[i].y))) * tev_scale(i32(m.tq[i].z));
    if ((f & 8) != 0) { v = clamp(v, 0.0, 1.0); }
    o.a = v;
  }
  return o;
}

fn colour_op(prev: vec3f, t: vec4f, i: i32) -> vec3f {
  let k = m.k[i].x;
  switch i32(m.op[i].z) {
    case 1: { return prev * (1.0 - t.a) + t.rgb * t.a; }
    case 2: { return prev * (vec3f(1.0) - t.rgb) + t.rgb * t.rgb; }
    case 3: { return prev * (1.0 - k) + t.rgb * k; }
    case 4: { return prev * t.rgb; }
    case 5: { return t.rgb; }
    case 7: { return clamp(prev + t.rgb, vec3f(0.0), vec3f(1.0)); }
    case 8: { return clamp(prev - t.rgb, vec3f(0.0), vec3f(1.0)); }
    default: { return prev; }
  }
}

fn alpha_op(prev: f32, t: vec4f, i: i32) -> f32 {
  let k = m.k[i].x;
  switch i32(m.op[i].w) {
    case 1: { return prev * (1.0 - t.a) + t.a * t.a; }
    case 2: { return prev * (1.0 - k) + t.a * k; }
    case 3: { return prev * t.a; }
    case 4: { return t.a; }
    case 6: { return clamp(prev + t.a, 0.0, 1.0); }
    case 7: { return clamp(prev - t.a, 0.0, 1.0); }
    default: { return prev; }
  }
}

fn compare(a: f32, comp: i32, r: f32) -> bool {
  let x = round(a * 255.0);
  let y = round(r * 255.0);
  switch comp {
    case 0: { return false; }
    case 1: { return x < y; }
    case 2: { return x == y; }
    case 3: { return x <= y; }
    case 4: { return x > y; }
    case 5: { return x != y; }
    case 6: { return x >= y; }
    default: { return true; }
  }
}

fn shiny_mod(c: vec3f) -> vec3f {
  var rgb = c;
  if (m.shon.y >= 0.5) { rgb = clamp(rgb * 2.0 * m.shmod.rgb, vec3f(0.0), vec3f(1.0)); }
  return clamp(rgb * 2.0 * u.tint.rgb, vec3f(0.0), vec3f(1.0));
}

fn base_alpha(vc: vec4f) -> f32 {
  let src = i32(m.mode.y);
  if (src == 2) { return vc.a; }
  if (src == 3) { return m.diffuse.a * vc.a; }
  return m.diffuse.a;
}

@fragment fn fs(f: VOut) -> @location(0) vec4f {
  let nl = length(f.n);
  let has_n = nl > 0.0001;
  var n = vec3f(0.0, 0.0, 1.0);
  if (has_n) { n = f.n / nl; }
  var tv: array<vec4f, 8>;
  tv[0] = textureSample(t0, s0, stage_uv(0, f, n));
  tv[1] = textureSample(t1, s1, stage_uv(1, f, n));
  tv[2] = textureSample(t2, s2, stage_uv(2, f, n));
  tv[3] = textureSample(t3, s3, stage_uv(3, f, n));
  tv[4] = textureSample(t4, s4, stage_uv(4, f, n));
  tv[5] = textureSample(t5, s5, stage_uv(5, f, n));
  tv[6] = textureSample(t6, s6, stage_uv(6, f, n));
  tv[7] = textureSample(t7, s7, stage_uv(7, f, n));
  // The stage loops run to the mesh's count rather than to 8: stages past it are never
  // combined, and a software driver would unroll a loop of constant length into eight
  // copies of its body, which takes it most of a second to compile at the first draw.
  let ns = clamp(i32(m.mode.w), 0, 8);
  for (var i = 0; i < ns; i++) { tv[i] = tev_apply(i, swz(tv[i])); }
  let vc = swz(f.c);
  let dsrc = i32(m.mode.x);
  var col: vec3f;
  var alpha = base_alpha(vc);
  if (u.eye.w > 0.5 && m.mode.z > 0.5) {
    col = m.diffuse.rgb;
    if (dsrc == 2) { col = vec3f(1.0); }
    for (var i = 0; i < ns; i++) {
      if (stage_used(i) && (i32(m.op[i].y) & 5) != 0) { col = colour_op(col, tv[i], i); alpha = alpha_op(alpha, tv[i], i); }
    }
    col = col * f.c0.rgb;
    if (m.spec.w > 0.0) {
      var sc = m.spec.rgb;
      for (var i = 0; i < ns; i++) {
        if (stage_used(i) && (i32(m.op[i].y) & 2) != 0) { sc = colour_op(sc, tv[i], i); }
      }
      col = clamp(col + sc * f.c1.rgb, vec3f(0.0), vec3f(1.0));
    }
    for (var i = 0; i < ns; i++) {
      let ch = i32(m.op[i].y);
      if (stage_used(i) && ((ch & 8) != 0 || ch == 0)) { col = colour_op(col, tv[i], i); alpha = alpha_op(alpha, tv[i], i); }
    }
  } else {
    col = m.diffuse.rgb;
    if (dsrc == 2) { col = vc.rgb; } else if (dsrc == 3) { col = m.diffuse.rgb * vc.rgb; }
    for (var i = 0; i < ns; i++) {
      if (stage_used(i) && (i32(m.op[i].y) & 1) != 0) { col = colour_op(col, tv[i], i); alpha = alpha_op(alpha, tv[i], i); }
    }
    if (m.mode.z > 0.5) {
      let L = normalize(vec3f(0.4, 0.8, 0.6));
      var d = 0.6;
      if (has_n) { d = max(dot(n, L), 0.0); }
      col = col * (0.45 + 0.65 * d);
      if (m.spec.w > 0.0 && has_n) {
        let H = normalize(L + vec3f(0.0, 0.0, 1.0));
        col = col + m.spec.rgb * pow(max(dot(n, H), 0.0), m.spec.w);
      }
    }
    for (var i = 0; i < ns; i++) {
      let ch = i32(m.op[i].y);
      if (stage_used(i) && ((ch & 8) != 0 || ch == 0)) { col = colour_op(col, tv[i], i); alpha = alpha_op(alpha, tv[i], i); }
    }
  }
  let a0 = compare(alpha, i32(m.at.x), m.at.y);
  let a1 = compare(alpha, i32(m.at.w), m.at2.x);
  var passed = a0 && a1;
  let op = i32(m.at.z);
  if (op == 1) { passed = a0 || a1; } else if (op == 2) { passed = a0 != a1; } else if (op == 3) { passed = a0 == a1; }
  if (!passed) { discard; }
  return vec4f(shiny_mod(col), clamp(alpha, 0.0, 1.0) * u.ghost.x);
}

@vertex fn bvs(@builtin(vertex_index) i: u32) -> @builtin(position) vec4f {
  var p = array<vec2f, 3>(vec2f(-1.0, -1.0), vec2f(3.0, -1.0), vec2f(-1.0, 3.0));
  return vec4f(p[i], 0.0, 1.0);
}

@fragment fn bfs(@builtin(position) fp: vec4f) -> @location(0) vec4f {
  let q = fp.xy / u.size.xy - vec2f(0.5, 0.7);
  let d = clamp(length(vec2f(q.x, q.y * u.size.y / u.size.x * 1.4)) / 0.7, 0.0, 1.0);
  return u.hi + (u.lo - u.hi) * d;
}
)";

// flags.x selects how texture, vertex and constant colours combine; flags.y packs the alpha test
// as second compare in bits 0-2, first compare in 3-5, joining operator in 6-7, then two 8-bit
// references. For example 0x8027 gives compare 4 against 128, compare 7 against 0, joined by
// "and", so a fragment survives when its alpha byte is above 128. The fold mirrors a coordinate by
// arithmetic: 1.25 becomes 0.75, which stays within the picture under a clamping sampler.
const char* const kParticleProgram = R"(
struct U {
  mvp: mat4x4f, model: mat4x4f, hi: vec4f, lo: vec4f, size: vec4f, arena: mat4x4f,
  eye: vec4f, amb: vec4f, lpos: array<vec4f, 8>, lcol: array<vec4f, 8>, lk: array<vec4f, 8>,
  hl: vec4f, tint: vec4f, ghost: vec4f,
};
@group(0) @binding(0) var<uniform> u: U;
@group(1) @binding(0) var ps: sampler;
@group(1) @binding(1) var pt: texture_2d<f32>;
struct PIn {
  @location(0) p: vec3f, @location(1) uv: vec2f, @location(2) ras: vec4f, @location(3) prim: vec4f,
  @location(4) env: vec4f, @location(5) mat: vec4f, @location(6) flags: vec2u,
};
// A particle's primary, environment and material colours are the same at its four corners:
// they are taken flat, not interpolated per fragment.
struct POut {
  @builtin(position) pos: vec4f, @location(0) uv: vec2f, @location(1) ras: vec4f,
  @location(2) @interpolate(flat) prim: vec4f, @location(3) @interpolate(flat) env: vec4f,
  @location(4) @interpolate(flat) mat: vec4f, @location(5) @interpolate(flat) flags: vec2u,
};
@vertex fn pvs(v: PIn) -> POut {
  var o: POut;
  o.pos = u.mvp * vec4f(v.p, 1.0);
  o.uv = v.uv; o.ras = v.ras; o.prim = v.prim; o.env = v.env; o.mat = v.mat; o.flags = v.flags;
  return o;
}
fn pcompare(a: f32, comp: u32, r: u32) -> bool {
  let x = u32(round(clamp(a, 0.0, 1.0) * 255.0));
  switch comp {
    case 0u: { return false; }
    case 1u: { return x < r; }
    case 2u: { return x == r; }
    case 3u: { return x <= r; }
    case 4u: { return x > r; }
    case 5u: { return x != r; }
    case 6u: { return x >= r; }
    default: { return true; }
  }
}
@fragment fn pfs(f: POut) -> @location(0) vec4f {
  let kind = f.flags.x;
  let textured = (kind & 0x400u) != 0u;
  let primenv = (kind & 0x80u) != 0u;
  let trail = (kind & 0x100000u) != 0u;
  let lit = (kind & 0x80000000u) != 0u;
  let fold = vec2f(1.0) - abs(fract(f.uv * 0.5) * 2.0 - vec2f(1.0));
  let uv = vec2f(select(f.uv.x, fold.x, (kind & 0x20u) != 0u), select(f.uv.y, fold.y, (kind & 0x40u) != 0u));
  // Only a textured particle reads its picture: the fetch is most of a fragment's cost on a
  // software rasteriser. Particle pictures have one level, so level 0 is what an implicit
  // level would pick, and an explicit level may be read in this branch.
  var t = vec4f(1.0);
  if (textured) { t = textureSampleLevel(pt, ps, uv, 0.0); }
  var c = f.prim;
  if (!lit && !trail) {
    if (textured) { c = f.env + (f.prim - f.env) * t; }
  } else if (!lit) {
    if (!textured) { c = f.ras; }
    else if (!primenv) { c = t * f.ras; }
    else { c = vec4f(f.env.rgb + (f.prim.rgb - f.env.rgb) * t.rgb, (f.env.a + (f.prim.a - f.env.a) * t.a) * f.ras.a); }
  } else {
    var b = f.prim;
    if (textured) { if (primenv) { b = f.env + (f.prim - f.env) * t; } else { b = t; } }
    c = vec4f(f.mat.rgb * f.ras.rgb * b.rgb, f.mat.a * b.a);
    if (trail) { c.a = c.a * f.ras.a; }
  }
  c = clamp(c, vec4f(0.0), vec4f(1.0));
  let mode = f.flags.y & 0xFFu;
  let r0 = (f.flags.y >> 8u) & 0xFFu;
  let r1 = (f.flags.y >> 16u) & 0xFFu;
  let a0 = pcompare(c.a, (mode >> 3u) & 7u, r0);
  let a1 = pcompare(c.a, mode & 7u, r1);
  let op = (mode >> 6u) & 3u;
  var passed = a0 && a1;
  if (op == 1u) { passed = a0 || a1; } else if (op == 2u) { passed = a0 != a1; } else if (op == 3u) { passed = a0 == a1; }
  if (!passed) { discard; }
  return c;
}
)";

// Redraws the scene behind a shape with each pixel taken from a shifted place. Dividing the pixel
// position by k.zw gives the scene coordinate, and the picture's red times k.x and k.y gives the
// shift in 640 x 480 units: a product of 8 moves the read by 8/640 = 0.0125 across and 8/480 =
// 0.0167 down. WebGPU does not let a pass sample its own colour target, so wscene has to be
// another texture than the one drawn to.
const char* const kWarpProgram = R"(
struct U {
  mvp: mat4x4f, model: mat4x4f, hi: vec4f, lo: vec4f, size: vec4f, arena: mat4x4f,
  eye: vec4f, amb: vec4f, lpos: array<vec4f, 8>, lcol: array<vec4f, 8>, lk: array<vec4f, 8>,
  hl: vec4f, tint: vec4f, ghost: vec4f,
};
@group(0) @binding(0) var<uniform> u: U;
struct W { k: vec4f };
@group(1) @binding(0) var<uniform> wk: W;
@group(1) @binding(1) var ws: sampler;
@group(1) @binding(2) var wscene: texture_2d<f32>;
@group(1) @binding(3) var wpic: texture_2d<f32>;
struct WIn { @location(0) p: vec3f, @location(1) uv: vec2f };
struct WOut { @builtin(position) pos: vec4f, @location(0) uv: vec2f };
@vertex fn wvs(v: WIn) -> WOut {
  var o: WOut;
  o.pos = u.mvp * vec4f(v.p, 1.0);
  o.uv = v.uv;
  return o;
}
@fragment fn wfs(f: WOut) -> @location(0) vec4f {
  let d = textureSample(wpic, ws, f.uv);
  let at = f.pos.xy / vec2f(wk.k.z, wk.k.w);
  // The same shift both ways, measured against the console's 640 x 480 screen.
  let off = vec2f(wk.k.x * d.r * wk.k.y) / vec2f(640.0, 480.0);
  return vec4f(textureSample(wscene, ws, at + off).rgb, 1.0);
}
)";

// Uses the same code order as compare in the model program and pcompare in the particle program,
// so depth and alpha tests read their codes alike. Reordering one table means reordering the
// others.
WGPUCompareFunction gx_compare(int code) {
  static const WGPUCompareFunction k[8] = {WGPUCompareFunction_Never,        WGPUCompareFunction_Less,
                                           WGPUCompareFunction_Equal,        WGPUCompareFunction_LessEqual,
                                           WGPUCompareFunction_Greater,      WGPUCompareFunction_NotEqual,
                                           WGPUCompareFunction_GreaterEqual, WGPUCompareFunction_Always};
  // The mask keeps the index inside the table for any int: 8 wraps to 0 (Never) and -1 to 7
  // (Always).
  return k[code & 7];
}

// Codes 2 and 3 name the colour of the opposite side, so their meaning depends on which factor is
// asked for. Used as a source factor, 2 reads the target; used as a destination factor, it reads
// the fragment. The remaining codes mean the same on both sides.
WGPUBlendFactor gx_factor(int code, bool source) {
  switch (code) {
    case 0: return WGPUBlendFactor_Zero;
    case 1: return WGPUBlendFactor_One;
    // With source code 2 and destination code 0 the result is fragment times target: 0.5 drawn
    // over 0.8 leaves 0.4.
    case 2: return source ? WGPUBlendFactor_Dst : WGPUBlendFactor_Src;
    case 3: return source ? WGPUBlendFactor_OneMinusDst : WGPUBlendFactor_OneMinusSrc;
    case 4: return WGPUBlendFactor_SrcAlpha;
    case 5: return WGPUBlendFactor_OneMinusSrcAlpha;
    case 6: return WGPUBlendFactor_DstAlpha;
    // Takes code 7 and also any value outside 0 to 7, so an unexpected code still yields a valid
    // factor.
    default: return WGPUBlendFactor_OneMinusDstAlpha;
  }
}

// Builds the depth part shared by the background, model, warp and particle pipelines. The format
// has to equal that of the depth attachment in the pass, or WebGPU rejects the pipeline there.
WGPUDepthStencilState depth_state(bool write, WGPUCompareFunction compare) {
  WGPUDepthStencilState d{};
  d.format = WGPUTextureFormat_Depth24Plus;
  // The field has three states, and WebGPU wants an explicit true or false for a format with
  // depth, so it is set in both cases.
  d.depthWriteEnabled = write ? WGPUOptionalBool_True : WGPUOptionalBool_False;
  d.depthCompare = compare;
  // Depth24Plus has no stencil part, and WebGPU then accepts just the default face state: compare
  // Always and keep on every outcome.
  const WGPUStencilFaceState face{WGPUCompareFunction_Always, WGPUStencilOperation_Keep, WGPUStencilOperation_Keep,
                                  WGPUStencilOperation_Keep};
  d.stencilFront = face;
  d.stencilBack = face;
  d.stencilReadMask = 0xFFFFFFFF;
  d.stencilWriteMask = 0xFFFFFFFF;
  return d;
}

// Visible to both stages because the vertex programs read the camera matrix and the model's vertex
// lighting reads the material, while the fragment programs read these blocks too. The minimum
// binding size stays zero, so WebGPU checks the buffer against the WGSL struct at draw time rather
// than when the bind group is made.
WGPUBindGroupLayoutEntry uniform_entry(uint32_t binding) {
  WGPUBindGroupLayoutEntry e{};
  e.binding = binding;
  e.visibility = WGPUShaderStage_Vertex | WGPUShaderStage_Fragment;
  e.buffer.type = WGPUBufferBindingType_Uniform;
  return e;
}

// The binding is a parameter because samplers start at 1 for models and warps but sit at 0 for
// particles. The Filtering type is what permits linear samplers such as psampler.
WGPUBindGroupLayoutEntry sampler_entry(uint32_t binding) {
  WGPUBindGroupLayoutEntry e{};
  e.binding = binding;
  e.visibility = WGPUShaderStage_Fragment;
  e.sampler.type = WGPUSamplerBindingType_Filtering;
  return e;
}

// Float means a filterable format, which a Filtering sampler requires. Only single-sampled 2D
// views fit this entry, since multisampled is left at zero.
WGPUBindGroupLayoutEntry texture_entry(uint32_t binding) {
  WGPUBindGroupLayoutEntry e{};
  e.binding = binding;
  e.visibility = WGPUShaderStage_Fragment;
  e.texture.sampleType = WGPUTextureSampleType_Float;
  e.texture.viewDimension = WGPUTextureViewDimension_2D;
  return e;
}

// Acquire takes over the reference that the C call returns without adding another, so the
// wrapper's release is the matching one. The entry array is read during the call, and callers can
// keep it on the stack.
wgpu::BindGroupLayout make_layout(WGPUDevice device, const char* label, const WGPUBindGroupLayoutEntry* e, size_t n) {
  WGPUBindGroupLayoutDescriptor d{};
  d.label = string_view(label);
  d.entryCount = n;
  d.entries = e;
  return wgpu::BindGroupLayout::Acquire(api().wgpuDeviceCreateBindGroupLayout(device, &d));
}

// The position in the list is the group number in WGSL: a becomes @group(0), the camera, and b
// becomes @group(1), the program's own resources. Because group 0 uses the same layout in every
// pipeline here, a bound camera group remains compatible when the pipeline changes.
wgpu::PipelineLayout make_playout(WGPUDevice device, const char* label, WGPUBindGroupLayout a, WGPUBindGroupLayout b) {
  const WGPUBindGroupLayout list[2] = {a, b};
  WGPUPipelineLayoutDescriptor d{};
  d.label = string_view(label);
  d.bindGroupLayoutCount = 2;
  d.bindGroupLayouts = list;
  return wgpu::PipelineLayout::Acquire(api().wgpuDeviceCreatePipelineLayout(device, &d));
}

}  // namespace

wgpu::Buffer Viewer::Impl::make_buffer(uint64_t size, WGPUBufferUsage usage) {
  WGPUBufferDescriptor d{};
  d.label = string_view("3D view buffer");
  d.usage = usage;
  // Rounds up to a multiple of four, as 5 to 8, while 8 stays 8 and 0 stays 0. write_buffer pads
  // its data by the same rule, so a buffer made for an odd size also has room for the padding.
  d.size = (size + 3) & ~uint64_t(3);
  return wgpu::Buffer::Acquire(api().wgpuDeviceCreateBuffer(device.Get(), &d));
}

// Writes from the start of the buffer, so size, rounded up to four, must not exceed what
// make_buffer allocated. A null buffer or an empty write does nothing.
void Viewer::Impl::write_buffer(const wgpu::Buffer& b, const void* data, size_t size) {
  if (!b || size == 0) return;
  // WebGPU accepts queue writes in multiples of four bytes, so data that already fits goes
  // straight through without a copy here.
  if (size % 4 == 0) {
    api().wgpuQueueWriteBuffer(queue.Get(), b.Get(), 0, data, size);
    return;
  }
  // Reading the rounded size from the caller's memory would run past its end, so the bytes are
  // copied into a zero-filled vector first: 6 bytes are sent as 8, the last two zero. The queue
  // takes its own copy during the call, so the vector may die on return.
  std::vector<uint8_t> padded((size + 3) & ~size_t(3));
  memcpy(padded.data(), data, size);
  api().wgpuQueueWriteBuffer(queue.Get(), b.Get(), 0, padded.data(), padded.size());
}

// Creates what the draws share, in dependency order: each module and layout comes before the
// pipeline or group that uses it. layout0 in particular has to exist before the particle pipeline
// layout and the three camera groups.
void Viewer::Impl::make_base_objects() {
  const WGPUDevice dev = device.Get();
  // In this module fs samples all eight textures before any branch, because WGSL requires uniform
  // control flow for textureSample, so all eight must be bound even for a mesh without stages.
  // Combiners then rewrite the samples, and stages apply in channel order. On the lit path,
  // channel bits 1 and 4 act before lighting, 2 on the specular colour, and 8 or no channel after
  // it. The alpha test comes last and rounds to bytes, so alpha 0.5 compares as 128.
  shader = wgpu::ShaderModule::Acquire(doredo::webgpu::create_wgsl_module(dev, kModelProgram, "3D view models"));
  const WGPUBindGroupLayoutEntry e0 = uniform_entry(0);
  layout0 = make_layout(dev, "3D view camera", &e0, 1);
  WGPUBindGroupLayoutEntry e1[17];
  // Holds M, whose arrays run parallel by stage. Its combiner computes d plus or minus (a + (b -
  // a) * c), then bias, then scale, then an optional clamp. With a 0.2, b 0.8, c 0.5 and d 0.1 the
  // sum is 0.6; bias code 1 makes it 1.1 and scale code 3 halves it to 0.55. Since bias comes
  // before scale, swapping them would give 0.8 instead.
  e1[0] = uniform_entry(0);
  // Samplers take bindings 1 to 8 and textures 9 to 16, so stage 7 uses 8 and 16. These numbers
  // have to match the @binding values of s0 to s7 and t0 to t7 in the model program.
  for (uint32_t s = 0; s < 8; ++s) e1[1 + s] = sampler_entry(1 + s), e1[9 + s] = texture_entry(9 + s);
  layout1 = make_layout(dev, "3D view material", e1, 17);
  playout = make_playout(dev, "3D view models", layout0.Get(), layout1.Get());
  {
    // The background triangle lies at depth 0, the near end of the range. Writing that depth would
    // make later models fail their test, so depth is left untouched. As it also passes everywhere,
    // it has to be drawn before the models or it covers them.
    const WGPUDepthStencilState ds = depth_state(false, WGPUCompareFunction_Always);
    const doredo::webgpu::PipelineParts parts{.label = "3D view background",
                                              .layout = playout.Get(),
                                              .vertexModule = shader.Get(),
                                              .vertexEntry = "bvs",
                                              .fragmentEntry = "bfs",
                                              .format = format,
                                              .depthStencil = &ds};
    // No vertex buffer is given: bvs picks corners by vertex index, so a draw uses three vertices.
    // The corners (-1,-1), (3,-1) and (-1,3) make one triangle that covers the whole clip square,
    // its long edge passing through (1,1). The layout is the models' own, so WebGPU wants a group
    // 1 bound here too, although bfs reads just the camera block.
    background = wgpu::RenderPipeline::Acquire(doredo::webgpu::create_render_pipeline(dev, parts));
  }
  pshader = wgpu::ShaderModule::Acquire(doredo::webgpu::create_wgsl_module(dev, kParticleProgram, "3D view particles"));
  // There is no uniform block in this group: colours and flags travel in the particle's vertices,
  // so a change of picture is the one reason to switch group 1.
  const WGPUBindGroupLayoutEntry pe[2] = {sampler_entry(0), texture_entry(1)};
  player1 = make_layout(dev, "3D view particle picture", pe, 2);
  pplayout = make_playout(dev, "3D view particles", layout0.Get(), player1.Get());
  WGPUSamplerDescriptor sd{};
  sd.label = string_view("3D view particles");
  // Clamping suits the particle program, which folds mirrored coordinates into 0 to 1 itself
  // before it samples.
  sd.addressModeU = sd.addressModeV = sd.addressModeW = WGPUAddressMode_ClampToEdge;
  sd.magFilter = sd.minFilter = WGPUFilterMode_Linear;
  sd.mipmapFilter = WGPUMipmapFilterMode_Nearest;
  sd.lodMinClamp = 0;
  sd.lodMaxClamp = 32;
  // WebGPU requires at least 1 here, so the zero left by the empty initialiser would be refused.
  sd.maxAnisotropy = 1;
  psampler = wgpu::Sampler::Acquire(api().wgpuDeviceCreateSampler(dev, &sd));
  // Makes a uniform buffer and the group that binds it as a pair. The group refers to that
  // particular buffer, so replacing the buffer later means making the group again.
  const auto camera = [&](wgpu::Buffer& buf, wgpu::BindGroup& group) {
    buf = make_buffer(kCameraBytes, WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst);
    WGPUBindGroupEntry e{};
    e.binding = 0;
    e.buffer = buf.Get();
    // Has to cover the whole U block: three matrices take 192 bytes, eight single vectors 128 and
    // three arrays of eight vectors 384, 704 in all. A smaller binding fails validation at the
    // draw.
    e.size = kCameraBytes;
    WGPUBindGroupDescriptor d{};
    d.label = string_view("3D view camera");
    d.layout = layout0.Get();
    d.entryCount = 1;
    d.entries = &e;
    group = wgpu::BindGroup::Acquire(api().wgpuDeviceCreateBindGroup(dev, &d));
  };
  // Each camera has its own buffer because queue writes take effect before the commands submitted
  // after them. One buffer rewritten between two passes of a single submission would show both
  // passes the last values.
  camera(uniforms, camera_group);
  camera(uniforms_stage, stage_group);
  camera(uniforms_target, target_group);
  // Opaque white reads as 1.0 in every channel, so multiplying by a sample of it changes nothing.
  const uint8_t one[4] = {255, 255, 255, 255};
  white = make_texture(1, 1, one);
  default_group = material_group(nullptr, default_buf);
  // The particle layout demands a picture group at every draw, even when pfs does not sample it.
  // This group binds the white pixel, so it has to come after white is made.
  pwhite = particle_group(white);
}

// Returns the pipeline for a draw state, creating it the first time its key is seen. The key has
// to differ whenever a field read below differs (blending, depth or culling); two states that
// shared a key would both draw with whichever came first.
wgpu::RenderPipeline Viewer::Impl::pipeline(const DrawStateW& s) {
  const uint32_t key = s.key();
  const auto found = pipelines.find(key);
  if (found != pipelines.end()) return found->second;
  // Offsets are in bytes and the last number is the @location in VIn: position, normal, first
  // coordinates, colour, then four more coordinate sets. That is 20 floats, the final pair ending
  // at 72 + 8 = 80.
  static const WGPUVertexAttribute attrs[8] = {
      {nullptr, WGPUVertexFormat_Float32x3, 0, 0},  {nullptr, WGPUVertexFormat_Float32x3, 12, 1},
      {nullptr, WGPUVertexFormat_Float32x2, 24, 2}, {nullptr, WGPUVertexFormat_Float32x4, 32, 3},
      {nullptr, WGPUVertexFormat_Float32x2, 48, 4}, {nullptr, WGPUVertexFormat_Float32x2, 56, 5},
      {nullptr, WGPUVertexFormat_Float32x2, 64, 6}, {nullptr, WGPUVertexFormat_Float32x2, 72, 7}};
  // Stops the build if the vertex grows or shrinks without this table. It checks size alone, so
  // swapping two fields of equal size would pass and still has to be mirrored in the offsets.
  static_assert(sizeof(VaskVertex) == 80);
  WGPUVertexBufferLayout vb{};
  vb.stepMode = WGPUVertexStepMode_Vertex;
  vb.arrayStride = sizeof(VaskVertex);
  vb.attributeCount = 8;
  vb.attributes = attrs;
  WGPUBlendState blend{};
  // Stays null for every blend type other than 1 and 3, and the fragment then replaces the target
  // whatever its alpha.
  const WGPUBlendState* blending = nullptr;
  if (s.blend_type == 1) {
    // Source code 4 with destination code 5 gives ordinary transparency: at alpha 0.25 the target
    // keeps three quarters of its colour.
    blend.color = {WGPUBlendOperation_Add, gx_factor(s.src, true), gx_factor(s.dst, false)};
    blend.alpha = blend.color;
    blending = &blend;
  } else if (s.blend_type == 3) {
    // Reverse subtract computes target minus fragment, so 0.25 drawn over 0.75 leaves 0.5. The
    // state's src and dst codes play no part in this type.
    blend.color = {WGPUBlendOperation_ReverseSubtract, WGPUBlendFactor_One, WGPUBlendFactor_One};
    blend.alpha = blend.color;
    blending = &blend;
  }
  // Turning the test off changes the comparison to Always but leaves z_write as it is, so such a
  // mesh can still write depth.
  const WGPUDepthStencilState ds = depth_state(s.z_write, s.z_test ? gx_compare(s.z_comp) : WGPUCompareFunction_Always);
  // The scene files wind their fronts clockwise.
  const doredo::webgpu::PipelineParts parts{
      .label = "3D view model",
      .layout = playout.Get(),
      .vertexModule = shader.Get(),
      .vertexEntry = "vs",
      .fragmentEntry = "fs",
      .bufferCount = 1,
      .buffers = &vb,
      .format = format,
      .blend = blending,
      .frontFace = WGPUFrontFace_CW,
      .cullMode = s.cull == 1 ? WGPUCullMode_Front : (s.cull == 2 ? WGPUCullMode_Back : WGPUCullMode_None),
      .depthStencil = &ds};
  // The parts hold plain pointers to vb, blend and ds, so those locals must live until this call
  // is done. Cull code 1 drops front faces, 2 drops back faces, and any other value draws both
  // sides.
  wgpu::RenderPipeline p = wgpu::RenderPipeline::Acquire(doredo::webgpu::create_render_pipeline(device.Get(), parts));
  // The map and the caller each hold a counted reference, so the returned pipeline outlives a
  // later clearing of the map.
  pipelines[key] = p;
  return p;
}

// Runs its work on the first call and returns at once afterwards, so the warp shader is compiled
// when warps are first asked for. It reads layout0 and therefore depends on make_base_objects.
void Viewer::Impl::warp_pipeline() {
  if (wpipe) return;
  WGPUDevice dev = device.Get();
  wshader = wgpu::ShaderModule::Acquire(doredo::webgpu::create_wgsl_module(dev, kWarpProgram, "3D view warps"));
  // Order follows the warp program: the W block, one sampler shared by both textures, the scene,
  // then the picture whose red channel sets the shift.
  const WGPUBindGroupLayoutEntry we[4] = {uniform_entry(0), sampler_entry(1), texture_entry(2), texture_entry(3)};
  wlayout1 = make_layout(dev, "3D view warp", we, 4);
  // A local handle is enough, since the pipeline keeps its own reference to the layout. wlayout1
  // is stored in the object instead, as bind groups have to be made against it.
  const wgpu::PipelineLayout layout = make_playout(dev, "3D view warps", layout0.Get(), wlayout1.Get());
  static const WGPUVertexAttribute attrs[2] = {{nullptr, WGPUVertexFormat_Float32x3, 0, 0},
                                               {nullptr, WGPUVertexFormat_Float32x2, 12, 1}};
  WGPUVertexBufferLayout vb{};
  vb.stepMode = WGPUVertexStepMode_Vertex;
  // Three position floats and two coordinate floats make 20 bytes, and the vertices supplied for
  // warps have to be packed to match.
  vb.arrayStride = 20;
  vb.attributeCount = 2;
  vb.attributes = attrs;
  // Warps neither test nor write depth, and the pipeline has no blending, so each covered pixel is
  // replaced by the shifted scene, even where nearer geometry was drawn.
  const WGPUDepthStencilState ds = depth_state(false, WGPUCompareFunction_Always);
  const doredo::webgpu::PipelineParts parts{.label = "3D view warps",
                                            .layout = layout.Get(),
                                            .vertexModule = wshader.Get(),
                                            .vertexEntry = "wvs",
                                            .fragmentEntry = "wfs",
                                            .bufferCount = 1,
                                            .buffers = &vb,
                                            .format = format,
                                            .depthStencil = &ds};
  wpipe = wgpu::RenderPipeline::Acquire(doredo::webgpu::create_render_pipeline(dev, parts));
}

wgpu::RenderPipeline Viewer::Impl::particle_pipe(uint32_t blend_mode, bool noz, bool solid) {
  // Blend mode fills bits 0 and 1, noz bit 2 and solid bit 3: mode 2 with noz and without solid is
  // 6. Four bits bound the map to 16 pipelines. The mask also folds larger modes, so 4 behaves as
  // 0, the same as in the switch below.
  const uint32_t key = (blend_mode & 3) | uint32_t(noz) << 2 | uint32_t(solid) << 3;
  const auto found = ppipes.find(key);
  if (found != ppipes.end()) return found->second;
  // Position takes 12 bytes, coordinates 8, four byte colours 16 and two flag words 8, which adds
  // up to the stride of 44. Unorm turns byte 255 into 1.0 for the colours, while the flags stay
  // integers because pfs tests their bits.
  static const WGPUVertexAttribute attrs[7] = {
      {nullptr, WGPUVertexFormat_Float32x3, 0, 0}, {nullptr, WGPUVertexFormat_Float32x2, 12, 1},
      {nullptr, WGPUVertexFormat_Unorm8x4, 20, 2}, {nullptr, WGPUVertexFormat_Unorm8x4, 24, 3},
      {nullptr, WGPUVertexFormat_Unorm8x4, 28, 4}, {nullptr, WGPUVertexFormat_Unorm8x4, 32, 5},
      {nullptr, WGPUVertexFormat_Uint32x2, 36, 6}};
  WGPUVertexBufferLayout vb{};
  vb.stepMode = WGPUVertexStepMode_Vertex;
  vb.arrayStride = 44;
  vb.attributeCount = 7;
  vb.attributes = attrs;
  WGPUBlendState blend{};
  switch (blend_mode & 3) {
    // Mode 0 mixes by alpha. At alpha 0.25, a 0.8 fragment over 0.4 gives 0.2 + 0.3 = 0.5.
    case 0: blend.color = {WGPUBlendOperation_Add, WGPUBlendFactor_SrcAlpha, WGPUBlendFactor_OneMinusSrcAlpha}; break;
    // Adds the alpha-weighted fragment and keeps the whole target, so the picture can only
    // brighten: the same values give 0.2 + 0.4 = 0.6.
    case 1: blend.color = {WGPUBlendOperation_Add, WGPUBlendFactor_SrcAlpha, WGPUBlendFactor_One}; break;
    // Subtracts the fragment from the target at full strength. Alpha is not a factor here, so
    // lowering it does not weaken the effect, though it can still fail the alpha test.
    case 2: blend.color = {WGPUBlendOperation_ReverseSubtract, WGPUBlendFactor_One, WGPUBlendFactor_One}; break;
    // Multiplies the target by the fragment: white leaves it as it was and black turns it black.
    default: blend.color = {WGPUBlendOperation_Add, WGPUBlendFactor_Dst, WGPUBlendFactor_Zero}; break;
  }
  blend.alpha = blend.color;
  // Particles do not write depth, so one quad cannot cut a hole in those drawn later. Without noz
  // they are still hidden by nearer models that wrote theirs.
  const WGPUDepthStencilState ds = depth_state(false, noz ? WGPUCompareFunction_Always : WGPUCompareFunction_LessEqual);
  // Solid particles overwrite the target and skip back faces; the others blend and show both
  // sides. Since solid ones leave depth alone as well, what overlaps among them is settled by draw
  // order.
  const doredo::webgpu::PipelineParts parts{.label = "3D view particles",
                                            .layout = pplayout.Get(),
                                            .vertexModule = pshader.Get(),
                                            .vertexEntry = "pvs",
                                            .fragmentEntry = "pfs",
                                            .bufferCount = 1,
                                            .buffers = &vb,
                                            .format = format,
                                            .blend = solid ? nullptr : &blend,
                                            .cullMode = solid ? WGPUCullMode_Back : WGPUCullMode_None,
                                            .depthStencil = &ds};
  wgpu::RenderPipeline p = wgpu::RenderPipeline::Acquire(doredo::webgpu::create_render_pipeline(device.Get(), parts));
  // Stored under the masked key, so later calls with the same three choices skip pipeline
  // creation.
  ppipes[key] = p;
  return p;
}

}  // namespace studio
