/*
 * Builds scene-graph models in memory as archive bytes, for tests and benchmarks. Builder writes
 * each record into its archive as it is asked for and hands back the record's offset, while its
 * joint list remembers parents and display objects until link turns them into pointers. The
 * animation trees are laid out from that same joint list, so joints must all be added before a
 * tree is made, and trees stored in the builder's lists before finish. The model functions below
 * drive Builder, apart from box, which writes straight into the caller's archive. species_file
 * then wraps finished model bytes in a header, slot records and an optional last block.
 */
#include "support/studio_model_writer.h"

#include <math.h>
#include <string.h>

#include <algorithm>

namespace modeltest {

using kpltest::Archive;
using kpltest::put32;

// ---- Builder ----

int Builder::joint(int parent, const kpltest::Joint& j) {
  // Works on a copy, with the links cleared because link writes them once the whole tree is known.
  // The returned index, not an offset, is what the other methods take; creation order also becomes
  // sibling order.
  kpltest::Joint d = j;
  d.child = d.next = 0;
  // Flags 0x20 and 0x4000 mark the joints whose u is their own data; for others u is cleared and
  // link may later store the first display object there.
  if (!(d.flags & (0x20 | 0x4000))) d.u = 0;
  joints_.push_back({kpltest::joint(a, d), parent, {}});
  return int(joints_.size()) - 1;
}

// Chains the polygons through the word at +4 of each, so a polygon can belong to one display
// object only. The display object itself is only noted in the joint's list here; link chains
// those, so a call after link leaves the object unreachable.
uint32_t Builder::dobj(int joint, uint32_t mobj, const std::vector<uint32_t>& pobjs) {
  for (size_t i = 0; i + 1 < pobjs.size(); ++i) a.ptr(pobjs[i] + 4, pobjs[i + 1]);
  const uint32_t d = kpltest::dobj(a, 0, mobj, pobjs.empty() ? 0 : pobjs[0]);
  joints_[size_t(joint)].dobjs.push_back(d);
  return d;
}

// The order of attrs must match the order in which the display list writes each vertex, since the
// list holds bare bytes with no field marks.
uint32_t Builder::pobj(const std::vector<VtxAttr>& attrs, const DisplayList& dl, uint16_t flags, uint32_t u) {
  kpltest::PObj p;
  p.verts = kpltest::vtx_descs(a, attrs);
  const auto list = kpltest::display_list(a, dl);
  p.display = list.first;
  p.n_display = list.second;
  p.flags = flags;
  p.u = u;
  return kpltest::pobj(a, p);
}

// Links the texture descriptions through +4 in the order given, so one description cannot be
// shared by two materials with different lists. An empty list leaves the texture pointer 0.
uint32_t Builder::material(const std::vector<uint32_t>& tobjs, uint32_t render_mode, uint32_t pe) {
  for (size_t i = 0; i + 1 < tobjs.size(); ++i) a.ptr(tobjs[i] + 4, tobjs[i + 1]);
  kpltest::MObj m;
  m.render_mode = render_mode;
  m.tobj = tobjs.empty() ? 0 : tobjs[0];
  m.mat = kpltest::material(a, {40, 50, 60, 255}, {200, 180, 160, 255}, {10, 20, 30, 255}, 0.75f, 12.5f);
  m.pe = pe;
  return kpltest::mobj(a, m);
}

// Takes the lowest index with this parent, which is the child added first, or -1 for a leaf.
int Builder::first_child(int j) const {
  for (size_t c = 0; c < joints_.size(); ++c)
    if (joints_[c].parent == j) return int(c);
  return -1;
}

// Searches only after j, so a sibling chain runs forward and ends. Roots all have parent -1 and so
// count as siblings of each other.
int Builder::next_sibling(int j) const {
  for (size_t c = size_t(j) + 1; c < joints_.size(); ++c)
    if (joints_[c].parent == joints_[size_t(j)].parent) return int(c);
  return -1;
}

void Builder::link() {
  // finish calls link too, so a test that has already linked by hand does not write the pointers
  // twice.
  if (linked_) return;
  linked_ = true;
  for (size_t j = 0; j < joints_.size(); ++j) {
    const int c = first_child(int(j)), n = next_sibling(int(j));
    if (c >= 0) a.ptr(joints_[j].at + 8, joints_[size_t(c)].at);
    if (n >= 0) a.ptr(joints_[j].at + 12, joints_[size_t(n)].at);
    const std::vector<uint32_t>& d = joints_[j].dobjs;
    // Written only when there are display objects, so a u kept by joint stays in place on a joint
    // that has none.
    if (!d.empty()) a.ptr(joints_[j].at + 16, d[0]);
    for (size_t i = 0; i + 1 < d.size(); ++i) a.ptr(d[i] + 4, d[i + 1]);
  }
}

// Lays out one record per joint with child at +0, next at +4 and payload at +8; size is 20 for
// joint animations and 12 for the other two kinds. payload needs an entry for each joint, 0
// meaning nothing to animate.
uint32_t Builder::mirror(size_t size, const std::vector<uint32_t>& payload) {
  std::vector<uint32_t> rec(joints_.size());
  // All records are reserved before any is filled, because a child or sibling pointer leads to a
  // record with a higher index.
  for (size_t j = 0; j < joints_.size(); ++j) rec[j] = a.reserve(size);
  for (size_t j = 0; j < joints_.size(); ++j) {
    const int c = first_child(int(j)), n = next_sibling(int(j));
    if (c >= 0) a.ptr(rec[j], rec[size_t(c)]);
    if (n >= 0) a.ptr(rec[j] + 4, rec[size_t(n)]);
    a.ptr_or_null(rec[j] + 8, payload[j]);
  }
  // The first root's record is enough: further roots hang on its next pointer. With no joints the
  // result is 0.
  for (size_t j = 0; j < joints_.size(); ++j)
    if (joints_[j].parent < 0) return rec[j];
  return 0;
}

uint32_t Builder::joint_anim(float end_frame, const std::map<int, std::vector<Curve>>& curves,
                             const std::map<int, int>& path_joint) {
  std::vector<uint32_t> payload(joints_.size(), 0);
  for (const auto& [j, c] : curves) {
    // path_joint names, for an animated joint, a second joint whose record the animation refers
    // to. An entry for a joint without curves has no effect.
    const auto pj = path_joint.find(j);
    payload[size_t(j)] = kpltest::aobj(a, 0, end_frame, kpltest::curves(a, c),
                                       pj != path_joint.end() ? joints_[size_t(pj->second)].at : 0);
  }
  return mirror(20, payload);
}

// Builds one list of records per joint, matched by position to the joint's display objects. To
// leave an early object unanimated, give it a spec with has_aobj false rather than dropping it, or
// later specs move up by one.
uint32_t Builder::mat_anim(float end_frame, const std::map<int, std::vector<MatAnimSpec>>& per_joint) {
  std::vector<uint32_t> payload(joints_.size(), 0);
  for (const auto& [j, specs] : per_joint) {
    uint32_t next = 0;
    // Runs from last to first, since each record is written with the offset of the one after it.
    // The inner texture loop does the same.
    for (size_t i = specs.size(); i-- > 0;) {
      const MatAnimSpec& s = specs[i];
      uint32_t tex = 0;
      for (size_t t = s.tex.size(); t-- > 0;) {
        const TexAnimSpec& ts = s.tex[t];
        kpltest::TexAnim ta;
        ta.next = tex;
        ta.id = ts.id;
        // Absent curves, images or palettes become null pointers here, whereas a material spec
        // with has_aobj set gets an animation object even when its curve list is empty.
        ta.aobj = ts.curves.empty() ? 0 : kpltest::aobj(a, 0, end_frame, kpltest::curves(a, ts.curves));
        ta.image_table = ts.images.empty() ? 0 : kpltest::ptr_list(a, ts.images);
        ta.tlut_table = ts.tluts.empty() ? 0 : kpltest::ptr_list(a, ts.tluts);
        ta.n_images = uint16_t(ts.images.size());
        ta.n_tluts = uint16_t(ts.tluts.size());
        tex = kpltest::tex_anim(a, ta);
      }
      const uint32_t ao = s.has_aobj ? kpltest::aobj(a, 0, end_frame, kpltest::curves(a, s.curves)) : 0;
      const uint32_t render = s.render_anim ? a.reserve(8) : 0;
      next = kpltest::mat_anim(a, next, ao, tex, render);
    }
    payload[size_t(j)] = next;
  }
  return mirror(12, payload);
}

// Nests two lists, display objects and then polygons, both built back to front. A polygon with no
// curves still gets a record, with a null animation, so that the following polygons keep their
// place.
uint32_t Builder::shape_anim(float end_frame,
                             const std::map<int, std::vector<std::vector<std::vector<Curve>>>>& per_joint) {
  std::vector<uint32_t> payload(joints_.size(), 0);
  for (const auto& [j, dobjs] : per_joint) {
    uint32_t next_d = 0;
    for (size_t d = dobjs.size(); d-- > 0;) {
      uint32_t next_p = 0;
      for (size_t p = dobjs[d].size(); p-- > 0;) {
        const uint32_t ao = dobjs[d][p].empty() ? 0 : kpltest::aobj(a, 0, end_frame, kpltest::curves(a, dobjs[d][p]));
        next_p = kpltest::shape_anim(a, next_p, ao);
      }
      next_d = kpltest::shape_anim_dobj(a, next_d, next_p);
    }
    payload[size_t(j)] = next_d;
  }
  return mirror(12, payload);
}

// Only the first root goes into the model set, as link has chained the others after it. The three
// animation lists are copied now, so entries added later are not written.
Bytes Builder::finish() {
  link();
  kpltest::ModelSet set;
  for (size_t j = 0; j < joints_.size(); ++j)
    if (joints_[j].parent < 0) {
      set.joint = joints_[j].at;
      break;
    }
  set.anims = anims;
  set.mat_anims = mat_anims;
  set.shape_anims = shape_anims;
  kpltest::scene(a, {kpltest::model_set(a, set)});
  return a.finish();
}

// ---- Shorthands ----

VtxAttr pos_index16(uint32_t array) { return {kPos, kIndex16, 1, kF32, 0, 12, array}; }
VtxAttr nrm_index16(uint32_t array) { return {kNrm, kIndex16, 0, kF32, 0, 12, array}; }
// A stride of 8 bytes covers two floats; positions and normals step by 12 for three.
VtxAttr uv_index16(uint32_t array) { return {kTex0, kIndex16, 1, kF32, 0, 8, array}; }
// Direct data sits in the display list itself, so there is no stride and no array.
VtxAttr clr_direct(uint32_t format) { return {kClr0, kDirect, 1, format, 0, 0, 0}; }
VtxAttr pnmtx() { return {kPnmtx, kDirect, 0, 0, 0, 0, 0}; }

Bytes rgb5a3(int w, int h, uint16_t (*f)(int x, int y)) {
  Bytes b;
  // Partial tiles are rounded up: a width of 5 gives two tiles across, and f is then called for x
  // up to 7, beyond the picture.
  for (int ty = 0; ty < (h + 3) / 4; ++ty)
    for (int tx = 0; tx < (w + 3) / 4; ++tx)
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
          // Texels go out row by row within a tile, high byte first.
          const uint16_t v = f(tx * 4 + x, ty * 4 + y);
          b.push_back(uint8_t(v >> 8));
          b.push_back(uint8_t(v));
        }
  return b;
}

// ---- Species model files ----

namespace {

// Rounds up to a multiple of 32: 33 becomes 64, and 64 stays 64.
size_t align32(size_t v) { return (v + 31) & ~size_t(31); }

}  // namespace

// Lays the parts end to end after a 64-byte header: model, particles, slots, last block. The
// header holds sizes and counts but no offsets, so a reader has to find each part by adding the
// padded sizes.
Bytes species_file(const SpeciesFile& f) {
  Bytes b(64, 0);
  put32(b, 0, uint32_t(f.model.size()));
  put32(b, 4, uint32_t(f.particles.size()));
  put32(b, 8, uint32_t(f.slots.size()));
  put32(b, 12, uint32_t(f.size_class));
  put32(b, 20, f.shiny_block ? 0x80000000u : 0);
  // An eye of -1 is stored as 0xFFFFFFFF.
  for (int i = 0; i < 3; ++i) put32(b, 24 + 4 * size_t(i), uint32_t(f.eyes[i]));
  b.insert(b.end(), f.model.begin(), f.model.end());
  // The header keeps the unpadded size while the data is padded, so the next part starts on a
  // 32-byte boundary.
  b.resize(align32(b.size()), 0);
  if (!f.particles.empty()) {
    b.insert(b.end(), f.particles.begin(), f.particles.end());
    b.resize(align32(b.size()), 0);
  }
  const size_t slots = b.size();
  for (const Slot& s : f.slots) {
    const size_t at = b.size();
    b.resize(at + 208, 0);
    put32(b, at, s.times);
    put32(b, at + 4, uint32_t(s.pairs.size()));
    for (int i = 0; i < 16; ++i) {
      put32(b, at + 12 + 4 * size_t(i), uint32_t(s.time[i]));
      put32(b, at + 76 + 4 * size_t(i), uint32_t(s.point[i]));
    }
    // Eight pairs fill bytes 140 to 203 of the 208-byte record; a ninth would run into the next
    // slot.
    for (size_t p = 0; p < s.pairs.size() && p < 8; ++p) {
      put32(b, at + 140 + 8 * p, s.pairs[p].first);
      put32(b, at + 144 + 8 * p, uint32_t(s.pairs[p].second));
    }
  }
  // Slot records are packed without gaps and padded once as a group: one slot takes 208 bytes and
  // is padded to 224, four take 832 and need no padding.
  b.resize(slots + align32(208 * f.slots.size()), 0);
  if (f.shiny_block) {
    const size_t at = b.size();
    b.resize(at + 20, 0);
    for (int i = 0; i < 4; ++i) put32(b, at + 4 * size_t(i), f.channels[i]);
    for (int i = 0; i < 4; ++i) b[at + 16 + size_t(i)] = f.colour[i];
  }
  return b;
}

// ---- The creature model ----

namespace {

// The top three rows of an affine matrix, with translation in column 3 and an implied last row of
// 0, 0, 0, 1. Doubles keep rounding small until matrix narrows the values to floats.
struct Mat {
  double m[3][4];
};

// Scales first, then turns about x, y and z in that order, then translates. Angles are in radians.
Mat srt(const float s[3], const float r[3], const float t[3]) {
  const double cx = cos(double(r[0])), sx = sin(double(r[0])), cy = cos(double(r[1])), sy = sin(double(r[1])),
               cz = cos(double(r[2])), sz = sin(double(r[2]));
  const double R[3][3] = {{cy * cz, sx * sy * cz - cx * sz, cx * sy * cz + sx * sz},
                          {cy * sz, sx * sy * sz + cx * cz, cx * sy * sz - sx * cz},
                          {-sy, sx * cy, cx * cy}};
  Mat M;
  for (int i = 0; i < 3; ++i) {
    // Multiplying column j by s[j] puts the scale before the rotation.
    for (int j = 0; j < 3; ++j) M.m[i][j] = R[i][j] * double(s[j]);
    M.m[i][3] = double(t[i]);
  }
  return M;
}

// The product applies b first and a second, so a parent's matrix goes on the left.
Mat mul(const Mat& a, const Mat& b) {
  Mat r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) {
      // Column 3 starts from a's translation, which stands in for the product with b's implied
      // last row.
      double v = j == 3 ? a.m[i][3] : 0;
      for (int k = 0; k < 3; ++k) v += a.m[i][k] * b.m[k][j];
      r.m[i][j] = v;
    }
  return r;
}

// The inverse of a rotation and uniform-scale matrix.
Mat inverse(const Mat& a) {
  // The squared length of the first column is the squared scale. Dividing the transpose by it
  // undoes rotation and scale together: at scale 1.25 it is 1.5625, and 1.25 / 1.5625 = 0.8 = 1 /
  // 1.25. Unequal scales on the axes would give a wrong result.
  double s2 = 0;
  for (int i = 0; i < 3; ++i) s2 += a.m[i][0] * a.m[i][0];
  Mat r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.m[i][j] = a.m[j][i] / s2;
  for (int i = 0; i < 3; ++i) r.m[i][3] = -(r.m[i][0] * a.m[0][3] + r.m[i][1] * a.m[1][3] + r.m[i][2] * a.m[2][3]);
  return r;
}

uint32_t matrix(Archive& a, const Mat& m) {
  float f[12];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) f[4 * i + j] = float(m.m[i][j]);
  return kpltest::matrix34(a, f);
}

// Squares of 2 x 2 texels. In RGB5A3 a set top bit means opaque with five bits per channel, so the
// two values are pure red and pure green.
uint16_t checker(int x, int y) { return ((x / 2 + y / 2) % 2) ? 0xFC00 : 0x83E0; }
uint16_t blue(int x, int y) { return uint16_t(0x801F | ((x & 3) << 10) | ((y & 3) << 5)); }
// The top bit is clear, so bits 12 to 14 are a three-bit alpha that rises along the diagonal from
// 0 to 7, over a fixed 4-bit-per-channel colour.
uint16_t glass(int x, int y) { return uint16_t(((x + y) & 7) << 12 | 0x0ABC); }

// Keys are spaced wait frames apart, so {0, 0.5} with a wait of 20 climbs over 20 frames.
Curve linear(uint8_t type, const std::vector<float>& values, uint32_t wait, uint8_t frac = 0) {
  Curve c;
  c.type = type;
  c.frac_value = frac;
  c.keys = kpltest::encode_keys(frac, 0, kpltest::keys_of(kpltest::kOpLinear, values, wait));
  return c;
}

// Each value is held for wait frames and then jumps: {1, 0} with a wait of 10 is 1 until frame 10
// and 0 from there.
Curve constant(uint8_t type, const std::vector<float>& values, uint32_t wait) {
  Curve c;
  c.type = type;
  c.keys = kpltest::encode_keys(0, 0, kpltest::keys_of(kpltest::kOpConstant, values, wait));
  return c;
}

// Copies the bit pattern instead of converting the number, since the key encoder takes floats but
// a key track carries an integer. A plain conversion of 0x85 would give 133.0, whose bits are
// different.
float bits_float(uint32_t bits) {
  float f;
  memcpy(&f, &bits, 4);
  return f;
}

}  // namespace

Bytes creature_model(int variant) {
  Builder B;
  Archive& a = B.a;
  // Variants 0, 1 and 2 give factors of 1, 1.25 and 1.5.
  const float k = 1.0f + 0.25f * float(variant);
  kpltest::Joint jd;
  jd.scale[0] = jd.scale[1] = jd.scale[2] = k;
  const int root = B.joint(-1, jd);
  kpltest::Joint body;
  body.position[1] = 1;
  body.rotation[1] = 0.3f;
  const int j1 = B.joint(root, body);
  // Head and tail carry inverse bind matrices: the envelope meshes rest in model space.
  const float one[3] = {1, 1, 1};
  // w0 and w1 are the rest matrices of root and body in model space. The root's scale is the same
  // on all axes, which inverse depends on.
  const Mat w0 = srt(jd.scale, jd.rotation, jd.position);
  const Mat w1 = mul(w0, srt(one, body.rotation, body.position));
  kpltest::Joint head;
  head.position[1] = 1.5f;
  head.position[2] = 0.2f;
  head.rotation[0] = 0.1f;
  // The matrix has to be in the archive before the joint is added, because the joint record stores
  // its offset.
  head.mtx = matrix(a, inverse(mul(w1, srt(one, head.rotation, head.position))));
  const int j2 = B.joint(j1, head);
  kpltest::Joint tail;
  tail.position[1] = 0.2f;
  tail.position[2] = -1;
  tail.mtx = matrix(a, inverse(mul(w1, srt(one, tail.rotation, tail.position))));
  const int j3 = B.joint(j1, tail);
  kpltest::Joint hidden;
  hidden.flags = 0x10;
  hidden.position[0] = 1;
  const int j4 = B.joint(root, hidden);
  kpltest::Joint bb;
  bb.flags = 0x200;
  bb.position[1] = 0.5f;
  const int j5 = B.joint(j2, bb);
  kpltest::Joint ptcl;
  ptcl.flags = 0x20;
  const int j6 = B.joint(j2, ptcl);

  // Textures: an RGB5A3 checker with a TEV description, a C8 image with its palette, and
  // the two pictures of the texture animation.
  const uint32_t img0 = kpltest::image(a, 8, 8, 5, rgb5a3(8, 8, checker));
  // A C8 tile is 8 x 4 texels of one byte, so this picture is exactly one tile and needs no
  // reordering. The indices cycle through 0 to 3, the four palette entries.
  Bytes c8(8 * 4);
  for (size_t i = 0; i < c8.size(); ++i) c8[i] = uint8_t(i % 4);
  const uint32_t img1 = kpltest::image(a, 8, 4, 9, c8);
  const uint32_t pal = a.bytes({0xFC, 0x00, 0x83, 0xE0, 0x80, 0x1F, 0x7F, 0xFF}, 32);
  const uint32_t tlut = kpltest::tlut_desc(a, pal, 2, 0, 4);
  const uint32_t anim0 = kpltest::image(a, 4, 4, 5, rgb5a3(4, 4, blue));
  const uint32_t anim1 = kpltest::image(a, 4, 4, 5, rgb5a3(4, 4, glass));
  uint8_t tev[32] = {};
  // Bytes 0 to 15 hold their own index and bytes 16 to 27 run from 0x10 to 0xC0, so a value read
  // from a wrong offset among them differs.
  for (int i = 0; i < 16; ++i) tev[i] = uint8_t(i);
  for (int i = 16; i < 28; ++i) tev[i] = uint8_t(0x10 * (i - 15));
  tev[28] = 0xC0;
  kpltest::TObj t0;
  t0.image = img0;
  t0.tev = kpltest::tev_desc(a, tev);
  t0.flags = 0x00010011;
  t0.blending = 0.5f;
  t0.scale[0] = 2;
  t0.repeat_s = 2;
  kpltest::TObj t1;
  t1.image = img1;
  t1.tlut = tlut;
  t1.id = 1;
  t1.src = 5;
  t1.wrap_t = 2;
  t1.repeat_t = 0;
  t1.scale[1] = 0.5f;
  t1.translate[1] = 0.25f;
  t1.flags = 0x01000022;
  const uint8_t pe[12] = {0x30, 10, 20, 0, 1, 4, 5, 0, 3, 6, 1, 7};
  const uint32_t mat0 = B.material({kpltest::tobj(a, t0)}, 0x4, kpltest::pe_desc(a, pe));
  const uint32_t mat1 = B.material({kpltest::tobj(a, t1)}, 0x40000004);
  const uint32_t glow = B.material({}, 0x60000000);

  // The rigid meshes are also scaled by the root, so k counts twice for them: variant 1 has h =
  // 0.625, drawn as 0.78125.
  const float h = 0.5f * k;
  const uint32_t pos = a.floats({-h, 0, 0, h, 0, 0, -h, h, 0, h, h, 0, 0, 2 * h, 0, 0, h, h});
  // There are six positions, three normals and five texture coordinates, which is why the loops
  // below take indices modulo 3 and 5.
  const uint32_t nrm = a.floats({0, 0, 1, 0, 1, 0, 1, 0, 0});
  const uint32_t uv = a.floats({0, 0, 1, 0, 0, 1, 1, 1, 0.5f, 0.5f});

  // Body: a lit, textured, coloured strip and a quad with a fan.
  kpltest::DisplayList strip;
  strip.prim(kStrip, 4);
  const uint8_t colours[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 128}, {255, 255, 255, 255}};
  for (uint16_t i = 0; i < 4; ++i) {
    strip.u16(i).u16(uint16_t(i % 3)).u16(i);
    for (int c = 0; c < 4; ++c) strip.u8(colours[i][c]);
  }
  const uint32_t p_strip =
      B.pobj({pos_index16(pos), nrm_index16(nrm), uv_index16(uv), clr_direct(kRGBA8)}, strip, 0x8000);
  kpltest::DisplayList quads;
  quads.prim(kQuads, 4);
  // The points are numbered in strip order, zigzag; a quad goes round its edge, so 3 comes before
  // 2.
  for (uint16_t i : {0, 1, 3, 2}) quads.u16(i).u16(i);
  quads.prim(kFan, 4);
  for (uint16_t i : {4, 0, 1, 5}) quads.u16(i).u16(uint16_t(i % 5));
  const uint32_t p_quads = B.pobj({pos_index16(pos), uv_index16(uv)}, quads);
  B.dobj(j1, mat0, {p_strip});
  B.dobj(j1, mat1, {p_quads});

  // Root: an envelope polygon over head, tail and body.
  const uint32_t envs = kpltest::envelopes(a, {{{B.joint_at(j2), 0.5f}, {B.joint_at(j3), 0.5f}},
                                               {{B.joint_at(j2), 1.0f}},
                                               {{B.joint_at(j3), 0.25f}, {B.joint_at(j1), 0.75f}}});
  kpltest::DisplayList tri;
  tri.prim(kTriangles, 6);
  // The matrix byte is three times the envelope's number, because a position matrix takes three
  // rows: 0, 3 and 6 select the first, second and third envelope above.
  const uint8_t slots[6] = {0, 3, 6, 0, 6, 3};
  for (uint16_t i = 0; i < 6; ++i) tri.u8(slots[i]).u16(i).u16(uint16_t(i % 3));
  B.dobj(root, 0, {B.pobj({pnmtx(), pos_index16(pos), nrm_index16(nrm)}, tri, 0x2000, envs)});

  // The hidden joint's part and the billboard's glow.
  kpltest::DisplayList small;
  small.prim(kTriangles, 3);
  for (uint16_t i : {0, 1, 2}) small.u16(i);
  B.dobj(j4, 0, {B.pobj({pos_index16(pos)}, small)});
  kpltest::DisplayList card;
  card.prim(kQuads, 4);
  for (uint16_t i : {0, 1, 3, 2}) card.u16(i);
  B.dobj(j5, glow, {B.pobj({pos_index16(pos)}, card, 0x4000)});
  (void)j6;

  // Animation 0 (idle): the head turns, the tail hides at frame 10, the particle joint
  // fires bank 2 emitter 5 at frames 0 and 10. Animation 1: the body rises.
  Curve key;
  key.type = 40;
  // The waits of 10 and 5 put the second key at frame 10 and end the track at 15, inside the
  // animation's 20 frames.
  key.keys = kpltest::encode_keys(
      0, 0, {{kpltest::kOpKey, bits_float(0x85), 0, 10}, {kpltest::kOpKey, bits_float(0x85), 0, 5}});
  B.anims.push_back(
      B.joint_anim(20, {{j2, {linear(2, {0, 0.5f}, 20)}}, {j3, {constant(11, {1, 0}, 10)}}, {j6, {key}}}));
  B.anims.push_back(B.joint_anim(10, {{j1, {linear(6, {1, 2}, 10, 0x28)}}}));

  // Colours and texture of the body's first display object in animation 0.
  Builder::MatAnimSpec spec;
  spec.curves = {linear(4, {0, 1}, 20), constant(10, {0.25f}, 20)};
  Builder::TexAnimSpec tex;
  tex.id = 0;
  tex.curves = {constant(1, {0, 1}, 10), constant(12, {0.5f}, 20)};
  tex.images = {anim0, anim1};
  spec.tex = {tex};
  spec.render_anim = true;
  // One spec for the body means only the first of its two display objects is animated.
  B.mat_anims.push_back(B.mat_anim(20, {{j1, {spec}}}));
  return B.finish();
}

// Uses the record writers directly, since the model set goes into an archive that may hold other
// things and that the caller finishes.
uint32_t box(kpltest::Archive& a, const Box& b) {
  // Width and depth are halved to centre the box on the joint, while the height is kept whole so
  // that its base lies at y = 0.
  const float x = b.size[0] * 0.5f, y = b.size[1], z = b.size[2] * 0.5f;
  const uint32_t pos = a.floats({-x, 0, -z, x, 0, -z, x, y, -z, -x, y, -z, -x, 0, z, x, 0, z, x, y, z, -x, y, z});
  // Corners of each face, wound to face outwards: +x, -x, +y, -y, +z, -z.
  static const uint16_t kFaces[6][4] = {{1, 2, 6, 5}, {0, 4, 7, 3}, {3, 7, 6, 2},
                                        {0, 1, 5, 4}, {4, 5, 6, 7}, {0, 3, 2, 1}};
  kpltest::DisplayList dl;
  dl.prim(kQuads, 24);
  for (int f = 0; f < 6; ++f)
    for (uint16_t corner : kFaces[f]) {
      dl.u16(corner);
      // The colour is split from the top byte down: 0xC04040FF becomes C0, 40, 40, FF, in the
      // order red, green, blue, alpha.
      for (int c = 0; c < 4; ++c) dl.u8(uint8_t(b.colours[f] >> (24 - 8 * c)));
    }
  const uint32_t verts = kpltest::vtx_descs(a, {pos_index16(pos), clr_direct(kRGBA8)});
  const auto [display, n32] = kpltest::display_list(a, dl);
  kpltest::PObj po;
  po.verts = verts;
  po.display = display;
  po.n_display = n32;
  kpltest::MObj mo;
  mo.render_mode = 0x2;  // the vertex colour, no lighting
  mo.mat = kpltest::material(a, {255, 255, 255, 255}, {255, 255, 255, 255}, {0, 0, 0, 255}, 1.0f, 50.0f);
  kpltest::Joint j;
  j.flags = 0x40000;  // opaque polygons: the walk that draws a tree draws this joint's
  // The display object goes straight into u, as there is no link step here to attach it.
  j.u = kpltest::dobj(a, 0, kpltest::mobj(a, mo), kpltest::pobj(a, po));
  kpltest::ModelSet set;
  set.joint = kpltest::joint(a, j);
  // The animations built below must follow this choice: with the extra root, the box's track sits
  // one level down.
  if (b.under_root) {
    kpltest::Joint root;
    root.child = set.joint;
    set.joint = kpltest::joint(a, root);
  }
  // An animation tree shaped like the joints: the box's track, under an unanimated root.
  auto anim = [&](float frames, uint32_t curve) {
    const uint32_t box_anim = kpltest::anim_joint(a, 0, 0, kpltest::aobj(a, 0, frames, curve));
    return b.under_root ? kpltest::anim_joint(a, box_anim, 0, 0) : box_anim;
  };
  for (int m = 0; m < b.motions; ++m) {
    // Each motion rises higher than the one before, and the last reaches the full lift: with three
    // motions and a lift of 0.6 the peaks are 0.2, 0.4 and 0.6.
    const float up = b.lift * float(m + 1) / float(b.motions);
    set.anims.push_back(anim(b.frames, kpltest::curves(a, {linear(6, {0, up, 0}, uint32_t(b.frames / 2))})));
  }
  // Sways come after the lifts, so sway i is animation motions + i.
  for (const Sway& s : b.sways) {
    // Back at 0 a third before the end, so that the last frames sampled leave it there.
    set.anims.push_back(
        anim(s.frames, kpltest::curves(a, {linear(s.track, {0, s.amount, 0, 0}, uint32_t(s.frames / 3))})));
  }
  return kpltest::model_set(a, set);
}

Bytes creature_file(int variant, bool shiny_block, const Bytes& particles) {
  SpeciesFile f;
  f.model = creature_model(variant);
  f.particles = particles;
  f.size_class = 2 + variant;
  f.eyes[0] = 1;
  f.eyes[2] = 7;
  f.slots.resize(4);
  // Slot 2 keeps its defaults and has no pairs, which gives a reader an empty slot between filled
  // ones.
  f.slots[0].times = 2;
  f.slots[0].time[0] = 3;
  f.slots[0].time[1] = 9;
  f.slots[0].point[0] = 2;
  f.slots[0].point[1] = 5;
  f.slots[0].pairs = {{0, 0}};
  f.slots[1].pairs = {{5, 0}, {0, 1}};
  f.slots[3].pairs = {{0, 1}};
  f.shiny_block = shiny_block;
  if (shiny_block) {
    // Compared with the default order 0, 1, 2, 3, the first and third channels are exchanged.
    const uint32_t ch[4] = {2, 1, 0, 3};
    const uint8_t colour[4] = {0x00, 0x40, 0x80, 0xC0};
    memcpy(f.channels, ch, sizeof ch);
    memcpy(f.colour, colour, sizeof colour);
  }
  return species_file(f);
}

// ---- Benchmark models ----

Bytes bench_model(int corners, bool envelope) {
  Builder B;
  Archive& a = B.a;
  kpltest::Joint rootd;
  const int root = B.joint(-1, rootd);
  std::vector<int> bones;
  if (envelope) {
    // The bones are all direct children of an untransformed root, so each one's local matrix is
    // already its model-space matrix and can be inverted as it is.
    for (int i = 0; i < 4; ++i) {
      kpltest::Joint jd;
      jd.position[1] = float(i);
      jd.rotation[2] = 0.1f * float(i);
      const float one[3] = {1, 1, 1};
      jd.mtx = matrix(a, inverse(srt(one, jd.rotation, jd.position)));
      bones.push_back(B.joint(root, jd));
    }
  }
  // A grid of points with normals; strips of 3 corners per vertex after the first two.
  const int verts = 1024;
  std::vector<float> p, n;
  for (int i = 0; i < verts; ++i) {
    p.insert(p.end(), {float(i % 32), float(i / 32), float((i * 7) % 5)});
    const float l = sqrtf(1 + 0.04f * float(i % 3));
    n.insert(n.end(), {0.2f * float(i % 3) / l, 0, 1 / l});
  }
  const uint32_t pos = a.floats(p), nrm = a.floats(n);
  uint32_t envs = 0;
  if (envelope) {
    std::vector<std::vector<std::pair<uint32_t, float>>> e;
    // Ten envelopes use matrix bytes 0 to 27 in steps of 3. The weights of each sum to 1, and the
    // four bones rotate through the four weights.
    for (int i = 0; i < 10; ++i)
      e.push_back({{B.joint_at(bones[size_t(i % 4)]), 0.4f},
                   {B.joint_at(bones[size_t((i + 1) % 4)]), 0.3f},
                   {B.joint_at(bones[size_t((i + 2) % 4)]), 0.2f},
                   {B.joint_at(bones[size_t((i + 3) % 4)]), 0.1f}});
    envs = kpltest::envelopes(a, e);
  }
  // Each polygon: one strip of up to 2,000 vertices.
  int left = corners;
  std::vector<uint32_t> polys;
  while (left > 0) {
    // At least one triangle is made, so the loop always ends, and the total may exceed the request
    // by up to two corners. For 10,000 corners the strips have 1998, 1335 and 1 triangles, or
    // 10,002 corners.
    const int tris = std::min(left / 3 > 0 ? left / 3 : 1, 1998);
    kpltest::DisplayList dl;
    dl.prim(kStrip, uint16_t(tris + 2));
    for (int v = 0; v < tris + 2; ++v) {
      if (envelope) dl.u8(uint8_t(3 * (v % 10)));
      dl.u16(uint16_t(v % verts)).u16(uint16_t(v % verts));
    }
    std::vector<VtxAttr> attrs;
    // The matrix byte comes first here because the loop above writes it before the two indices.
    if (envelope) attrs.push_back(pnmtx());
    attrs.push_back(pos_index16(pos));
    attrs.push_back(nrm_index16(nrm));
    polys.push_back(B.pobj(attrs, dl, envelope ? 0x2000 : 0, envs));
    left -= 3 * tris;
  }
  B.dobj(root, 0, polys);
  return B.finish();
}

Bytes view_bench_model(int corners, int parts) {
  Builder B;
  Archive& a = B.a;
  kpltest::Joint rootd;
  const int root = B.joint(-1, rootd);
  kpltest::Joint bodyd;
  bodyd.position[1] = 1;
  const int body = B.joint(root, bodyd);
  const int verts = 1024;
  std::vector<float> p, n;
  for (int i = 0; i < verts; ++i) {
    p.insert(p.end(), {float(i % 32) * 0.1f, float(i / 32) * 0.1f, float((i * 7) % 5) * 0.1f});
    n.insert(n.end(), {0, 0, 1});
  }
  const uint32_t pos = a.floats(p), nrm = a.floats(n);
  // Guards the division only; with no parts the loop below adds no mesh, and the model is just
  // joints and an animation.
  const int per_part = corners / (parts > 0 ? parts : 1);
  // Rounds down, but never below one triangle: 1,000 corners in 3 parts give 111 triangles each. A
  // part is one strip, so the triangles plus two must fit the 16-bit vertex count.
  const int tris = std::max(per_part / 3, 1);
  for (int k = 0; k < parts; ++k) {
    kpltest::DisplayList dl;
    dl.prim(kStrip, uint16_t(tris + 2));
    for (int v = 0; v < tris + 2; ++v) {
      // Starts each part 17 points further on, so parts draw different stretches of the shared
      // arrays: part 2 begins at point 34.
      const uint16_t i = uint16_t((v + 17 * k) % verts);
      dl.u16(i).u16(i);
    }
    B.dobj(body, 0, {B.pobj({pos_index16(pos), nrm_index16(nrm)}, dl)});
  }
  B.anims.push_back(B.joint_anim(30, {{body, {linear(2, {0, 0.5f}, 30)}}}));
  return B.finish();
}

Bytes chain_model(int joints) {
  Builder B;
  Archive& a = B.a;
  kpltest::Joint rootd;
  const int root = B.joint(-1, rootd);
  std::map<int, std::vector<Curve>> curves;
  // The root counts as the first joint. A request for 25 gives the root, two chains of ten and one
  // of four; a request for 1 or less gives the root alone.
  int made = 1;
  for (int chain = 0; made < joints; ++chain) {
    int parent = root;
    for (int i = 0; i < 10 && made < joints; ++i, ++made) {
      kpltest::Joint jd;
      jd.position[0] = 1;
      jd.rotation[2] = 0.05f * float(i);
      // Every third chain, starting with the second, opens with these three joints; its remaining
      // joints are ordinary ones. The joint limit may cut the group short.
      if (chain % 3 == 1 && i < 3) {
        // An inverse-kinematics chain: first bone, second bone, effector aiming at the root.
        static const uint32_t kinds[3] = {0x200000, 0x400000, 0x600000};
        jd.flags = kinds[i];
        const uint32_t hint = kpltest::ik_hint(a, 1.0f, 0.0f);
        if (i < 2) jd.robj = kpltest::robj_hint(a, 0, 0xC0000000, hint);
        else jd.robj = kpltest::robj_joint(a, 0, 0x90000001, B.joint_at(root));
      }
      parent = B.joint(parent, jd);
      // parent already holds the new joint's index here. Joints with inverse-kinematics flags get
      // no rotation track of their own.
      if (jd.flags == 0) curves[parent] = {linear(3, {0, 0.5f, 0.25f}, 10)};
    }
  }
  B.anims.push_back(B.joint_anim(30, curves));
  return B.finish();
}

}  // namespace modeltest
