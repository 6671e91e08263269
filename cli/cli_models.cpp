// Model dumps and checks: a species' model as a text file of vertices, the bind-pose
// check, and the statistics, normals, boxes, framing, joint matrices and values, texture
// stages and texture animations of models as the data core reads and poses them.
#include <math.h>
#include <stdio.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "cli.h"

namespace cli {

namespace cli_models_local {
namespace {

// The animation word "idle", until the model says which animation that is.
constexpr long long kIdle = -(1ll << 62);

// A model that frees itself.
struct Model {
  // Starts zeroed, so the destructor has a defined value to free even when loading fails and the
  // command returns early. Hand it on through get() or by reference: a copy would free the same
  // model a second time.
  VaskModel m{};
  ~Model() { vask_model_free(&m); }
  VaskModel* operator->() { return &m; }
  VaskModel* get() { return &m; }
};

// One vertex buffer per mesh, zero-filled, for posing.
struct Buffers {
  // The inner vectors own the vertices and ptrs holds their addresses in mesh order, the form
  // vask_model_pose takes. Resizing an inner vector after construction would leave its entry in
  // ptrs stale.
  std::vector<std::vector<VaskVertex>> v;
  std::vector<VaskVertex*> ptrs;
  explicit Buffers(const VaskModel& m) : v(size_t(m.mesh_count)), ptrs(size_t(m.mesh_count)) {
    for (int32_t i = 0; i < m.mesh_count; ++i) {
      v[size_t(i)].resize(size_t(m.meshes[i].vertex_count));
      ptrs[size_t(i)] = v[size_t(i)].data();
    }
  }
};

// Gives the extent of n vertices on each axis. The limits start inverted so that the first vertex
// replaces them; with n at 0 the text shows the start values, 1000000000.00..-1000000000.00.
std::string box_text(const VaskVertex* v, int n) {
  float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
  for (int i = 0; i < n; ++i)
    for (int c = 0; c < 3; ++c) {
      if (v[i].pos[c] < lo[c]) lo[c] = v[i].pos[c];
      if (v[i].pos[c] > hi[c]) hi[c] = v[i].pos[c];
    }
  // Room for six of the widest floats (over 40 digits each), so a box is never cut.
  char buf[400];
  snprintf(buf, sizeof buf, "x %6.2f..%6.2f y %6.2f..%6.2f z %6.2f..%6.2f", double(lo[0]), double(hi[0]), double(lo[1]),
           double(hi[1]), double(lo[2]), double(hi[2]));
  return buf;
}

// The animation word: "idle" (the model's idle animation) or a number.
bool animation_word(const std::string& word, long long* out) {
  // The idle animation's number is known only once the model is loaded, so a sentinel is handed
  // back here. Callers must swap it for m.idle_animation before they pass it to the library.
  if (word == "idle") {
    *out = kIdle;
    return true;
  }
  return number(word, out);
}

// 32-bit FNV-1a over the texture's RGBA bytes. A texture number out of range or an image without
// pixels gives the untouched start value, 811C9DC5, so a stage with no picture shows up in the log
// as that constant.
uint32_t fnv1a(const VaskModel& m, int texture) {
  uint32_t h = 0x811C9DC5u;
  if (texture < 0 || texture >= m.texture_count) return h;
  const VaskImage& img = m.textures[texture];
  if (img.rgba == nullptr || img.width <= 0 || img.height <= 0) return h;
  // Widened before multiplying, so the byte count isn't computed in 32-bit int. A 2x2 image hashes
  // 16 bytes.
  const size_t n = size_t(img.width) * size_t(img.height) * 4;
  for (size_t i = 0; i < n; ++i) {
    h ^= img.rgba[i];
    h *= 0x01000193u;
  }
  return h;
}

}  // namespace
}  // namespace cli_models_local

// ---- Dumps of one species' model ----

int cmd_dump_model(Run& run) {
  using namespace cli_models_local;
  long long index;
  if (!number(run.words[0], &index)) return kUsage;
  const int shiny = shiny_arg(run.words[1]) ? 1 : 0;
  Model model;
  if (!vask_species_model(run.disc, int(index), shiny, model.get())) {
    fprintf(stderr, "vaskstudio-cli: no model\n");
    return kFailed;
  }
  const VaskModel& m = *model.get();
  std::string text;
  // Large enough for the longest vertex line: five floats of up to 45 characters each, four spaces
  // and a newline make 230.
  char buf[256];
  snprintf(buf, sizeof buf, "joints %d meshes %d textures %d\n", int(m.joint_count), int(m.mesh_count),
           int(m.texture_count));
  text += buf;
  for (int32_t i = 0; i < m.mesh_count; ++i) {
    const VaskMesh& me = m.meshes[i];
    // The "tex" column is a yes or no (1 or 0), not the texture's number.
    snprintf(buf, sizeof buf, "mesh %d tex %d hidden %d verts %d\n", int(i), me.texture >= 0 ? 1 : 0, int(me.hidden),
             int(me.vertex_count));
    text += buf;
    for (int32_t v = 0; v < me.vertex_count; ++v) {
      const VaskVertex& vx = me.vertices[v];
      float u = vx.uv[0], w = vx.uv[1];
      // The text file gets the coordinates as the first stage maps them, translation before scale:
      // u 0.25 with tu 0.5 and su 2 becomes 1.5. Swapping the two steps would give 1.0. Meshes
      // without stages keep their stored coordinates.
      if (me.stage_count > 0) {
        u = (u + me.stages[0].tu) * me.stages[0].su;
        w = (w + me.stages[0].tv) * me.stages[0].sv;
      }
      snprintf(buf, sizeof buf, "%.4f %.4f %.4f %.4f %.4f\n", double(vx.pos[0]), double(vx.pos[1]), double(vx.pos[2]),
               double(u), double(w));
      text += buf;
    }
  }
  // The file goes out first; the summary below is printed only once that has worked.
  if (!write_out(run.words[2], std::vector<uint8_t>(text.begin(), text.end()))) return kFailed;
  for (int32_t i = 0; i < m.mesh_count; ++i) {
    const VaskMesh& me = m.meshes[i];
    printf("mesh %2d: render %08X pe %d", int(i), unsigned(me.render_mode), int(me.has_pe));
    // The pe bytes are picked out of order to group blending, alpha test and depth; pe[3] and
    // pe[7] aren't shown. cmd_meshes prints all twelve in stored order.
    if (me.has_pe)
      printf(" [blend type %u src %u dst %u, alpha test %u/%u op %u %u/%u, z %u flags %02X]", me.pe[4], me.pe[5],
             me.pe[6], me.pe[9], me.pe[1], me.pe[10], me.pe[11], me.pe[2], me.pe[8], me.pe[0]);
    printf(" cull %d colours %d hidden %d", int(me.cull), int(me.has_colours), int(me.hidden));
    for (int s = 0; s < me.stage_count && s < 8; ++s) {
      const VaskTexStage& st = me.stages[s];
      // The flags word is split into fields: bits 0-3 coord, 4-8 light, 16-19 colour, 20-23 alpha.
      // For example 0x00340010 prints coord 0, light 01, colour 4, alpha 3.
      printf(" | stage %d tex %d set %d coord %u light %02X colour %u alpha %u blend %.2f wrap %u/%u%s%s", s,
             int(st.texture), int(st.uv_set), unsigned(st.flags & 0xF), unsigned((st.flags >> 4) & 0x1F),
             unsigned((st.flags >> 16) & 0xF), unsigned((st.flags >> 20) & 0xF), double(st.blending),
             unsigned(st.wrap_s), unsigned(st.wrap_t), st.rotated ? " rotated" : "", st.has_tev ? " TEV" : "");
    }
    printf("\n");
  }
  printf("joints %d, meshes %d, textures %d\n", int(m.joint_count), int(m.mesh_count), int(m.texture_count));
  return kOk;
}

// Poses the model with animation -1 and compares the result with the stored vertices; a mesh is
// reported when the two disagree by more than 0.001.
int cmd_bindcheck(Run& run) {
  using namespace cli_models_local;
  long long index;
  if (!number(run.words[0], &index)) return kUsage;
  Model model;
  // A species without a model prints nothing and still counts as success, whereas cmd_dump_model
  // fails on it.
  if (!vask_species_model(run.disc, int(index), 0, model.get())) return kOk;
  const VaskModel& m = *model.get();
  Buffers posed(m);
  vask_model_pose(&m, -1, 0.0f, posed.ptrs.data());
  for (int32_t i = 0; i < m.mesh_count; ++i) {
    const VaskMesh& me = m.meshes[i];
    if (me.vertex_count <= 0) continue;
    // Holds the largest difference on any one axis, not a distance: an offset of (0.03, 0.04, 0)
    // counts as 0.04, not 0.05.
    float off = 0;
    for (int32_t v = 0; v < me.vertex_count; ++v)
      for (int c = 0; c < 3; ++c) off = fmaxf(off, fabsf(posed.v[size_t(i)][size_t(v)].pos[c] - me.vertices[v].pos[c]));
    if (off > 0.001f) printf("mesh %d off by %.4f (hidden %d)\n", int(i), double(off), int(me.hidden));
  }
  printf("checked %d meshes\n", int(m.mesh_count));
  return kOk;
}

// ---- Checks over every species ----

int cmd_survey(Run& run) {
  using namespace cli_models_local;
  // The 27 column names must stay in step with the row printed at the end of the loop, in both
  // number and order, since nothing else ties a value to its heading.
  printf(
      "species\tform\tname\tmeshes\txlu\tpe\tadd\tcoord1\tcoord2\tcoord3\tcoord4\tcoord5\tcoord6\tspec\tamb\tshad\t"
      "tev\tbillboard\tptcl_joints\tcolour_anim\trender_anim\thidden\tgpt1\tdropped\tmaxset\tbump\tbumpmesh\n");
  const int count = vask_species_count(run.disc);
  // Starts at 1, as do the other checks over all species here, so entry 0 is left out.
  for (int sp = 1; sp < count; ++sp) {
    VaskSpecies s{};
    if (!vask_species_get(run.disc, sp, &s)) continue;
    const int forms = vask_species_form_count(run.disc, sp);
    for (int form = 0; form < forms; ++form) {
      Model model;
      // A form that can't be loaded is passed over and the species' remaining forms still get
      // their rows.
      if (!vask_species_form_model(run.disc, sp, form, 0, model.get())) continue;
      const VaskModel& m = *model.get();
      int xlu = 0, pe = 0, add = 0, coord[8] = {}, spec = 0, amb = 0, shad = 0, hidden = 0, bump = 0, bumpmesh = 0;
      for (int32_t i = 0; i < m.mesh_count; ++i) {
        const VaskMesh& me = m.meshes[i];
        xlu += (me.render_mode >> 30) & 1;
        hidden += me.hidden;
        // Two counts come from the same flag bit: bump counts stages and bumpmesh counts meshes. A
        // mesh with two such stages adds 2 to the first and 1 to the second.
        bool bumped = false;
        for (int st = 0; st < me.stage_count && st < 8; ++st)
          if (me.stages[st].flags & 0x1000000) {
            ++bump;
            bumped = true;
          }
        bumpmesh += bumped ? 1 : 0;
        if (me.has_pe) {
          ++pe;
          // Counted as additive when the blend type is 1 and either blend factor is 1.
          if (me.pe[4] == 1 && (me.pe[5] == 1 || me.pe[6] == 1)) ++add;
        }
        for (int st = 0; st < me.stage_count && st < 8; ++st) {
          const uint32_t f = me.stages[st].flags;
          // The mask keeps the index within the eight counters. Flags of 0x61 add one each to
          // coord[1], spec and amb. Values 0 and 7 are tallied too but have no column.
          ++coord[f & 7];
          spec += (f >> 5) & 1;
          amb += (f >> 6) & 1;
          shad += (f >> 8) & 1;
        }
      }
      // These totals come from the library's own pass over the model; the ones above are counted
      // from the meshes and stages.
      VaskModelSurvey sv{};
      vask_model_survey(&m, &sv);
      printf(
          "%d\t%d\t%s\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\n",
          sp, form, vask_text(run.disc, s.name_msg), int(m.mesh_count), xlu, pe, add, coord[1], coord[2], coord[3],
          coord[4], coord[5], coord[6], spec, amb, shad, int(sv.tev_stages), int(sv.billboard_joints),
          int(sv.particle_joints), int(sv.colour_anims), int(sv.render_anims), hidden, int(m.particle_bank_size),
          int(sv.dropped_stages), int(sv.max_uv_set), bump, bumpmesh);
    }
  }
  return kOk;
}

// Prints the average, shortest and longest normal for each species whose model has any to measure,
// so that normals which aren't of unit length stand out.
int cmd_normallen(Run& run) {
  using namespace cli_models_local;
  const int count = vask_species_count(run.disc);
  for (int sp = 1; sp < count; ++sp) {
    Model model;
    if (!vask_species_model(run.disc, sp, 0, model.get())) continue;
    const VaskModel& m = *model.get();
    double sum = 0, lo = 1e9, hi = 0;
    long n = 0;
    for (int32_t i = 0; i < m.mesh_count; ++i) {
      const VaskMesh& me = m.meshes[i];
      // Restricted to meshes with render mode bit 0x4, the ones cmd_normalcheck reports as lit.
      if (!(me.render_mode & 0x4)) continue;
      for (int32_t v = 0; v < me.vertex_count; ++v) {
        const float* nr = me.vertices[v].nrm;
        const double len = sqrt(double(nr[0]) * nr[0] + double(nr[1]) * nr[1] + double(nr[2]) * nr[2]);
        // Vertices with practically no normal would pull the average and the minimum towards zero,
        // so they are left out here; cmd_normalcheck is the command that counts them.
        if (len < 1e-6) continue;
        sum += len;
        lo = fmin(lo, len);
        hi = fmax(hi, len);
        ++n;
      }
    }
    // The test also keeps the average from dividing by zero when no normal was counted.
    if (n > 0) printf("%d\t%.3f\t%.3f\t%.3f\n", sp, sum / double(n), lo, hi);
  }
  return kOk;
}

// Looks for lit meshes with vertices that have no usable normal, over every form in both
// colourings. The final total counts meshes per loaded model, so a mesh at fault in both the
// normal and the shiny model adds two.
int cmd_normalcheck(Run& run) {
  using namespace cli_models_local;
  const int count = vask_species_count(run.disc);
  int models = 0, parts = 0;
  for (int sp = 1; sp < count; ++sp) {
    const int forms = vask_species_form_count(run.disc, sp);
    for (int form = 0; form < forms; ++form)
      for (int shiny = 0; shiny < 2; ++shiny) {
        Model model;
        if (!vask_species_form_model(run.disc, sp, form, shiny, model.get())) continue;
        ++models;
        const VaskModel& m = *model.get();
        for (int32_t i = 0; i < m.mesh_count; ++i) {
          const VaskMesh& me = m.meshes[i];
          if (!(me.render_mode & 0x4) || me.vertex_count <= 0) continue;
          int missing = 0;
          for (int32_t v = 0; v < me.vertex_count; ++v) {
            const float* nr = me.vertices[v].nrm;
            // Compares the squared length and so needs no root: below 1e-8 means a normal shorter
            // than 0.0001.
            if (nr[0] * nr[0] + nr[1] * nr[1] + nr[2] * nr[2] < 1e-8f) ++missing;
          }
          if (missing == 0) continue;
          printf("species %d form %d %s mesh %d: %d of %d vertices without a normal\n", sp, form,
                 shiny ? "shiny" : "normal", int(i), missing, int(me.vertex_count));
          ++parts;
        }
      }
  }
  printf("%d models checked, %d lit parts with missing normals\n", models, parts);
  return kOk;
}

// Prints the middle height and a radius for each species, measured on the visible meshes at frame
// 0 of the idle animation.
int cmd_framing(Run& run) {
  using namespace cli_models_local;
  const int count = vask_species_count(run.disc);
  for (int sp = 1; sp < count; ++sp) {
    Model model;
    if (!vask_species_model(run.disc, sp, 0, model.get())) continue;
    const VaskModel& m = *model.get();
    // Stays empty when the model has no idle animation; the vertex lookup below then falls back to
    // the stored vertices.
    std::unique_ptr<Buffers> posed;
    if (m.idle_animation >= 0) {
      posed = std::make_unique<Buffers>(m);
      vask_model_pose(&m, m.idle_animation, 0.0f, posed->ptrs.data());
    }
    // The reference return type matters: with a plain deduced type the lambda would return a copy,
    // and the position pointer taken in the second pass would dangle.
    auto vertex = [&](int32_t i, int32_t v) -> const VaskVertex& {
      return posed ? posed->v[size_t(i)][size_t(v)] : m.meshes[i].vertices[v];
    };
    float lo = 1e9f, hi = -1e9f;
    for (int32_t i = 0; i < m.mesh_count; ++i) {
      if (m.meshes[i].hidden) continue;
      for (int32_t v = 0; v < m.meshes[i].vertex_count; ++v) {
        lo = fminf(lo, vertex(i, v).pos[1]);
        hi = fmaxf(hi, vertex(i, v).pos[1]);
      }
    }
    // The radius is measured from this height, so the whole height range must be known first; that
    // is why the vertices are walked twice.
    const float centre = 0.5f * (lo + hi);
    float r2 = 0;
    for (int32_t i = 0; i < m.mesh_count; ++i) {
      if (m.meshes[i].hidden) continue;
      for (int32_t v = 0; v < m.meshes[i].vertex_count; ++v) {
        const float* p = vertex(i, v).pos;
        // Farthest squared distance from the point (0, centre, 0), with one root taken at the end.
        // For heights 0..10 the centre is 5, and a vertex at (3, 9, 0) gives 9 + 16 = 25, a radius
        // of 5.
        r2 = fmaxf(r2, p[0] * p[0] + (p[1] - centre) * (p[1] - centre) + p[2] * p[2]);
      }
    }
    // With no visible vertex the limits are still inverted, and the species gets no line.
    if (!(hi < lo)) printf("%d\t%.3f\t%.3f\n", sp, double(centre), double(sqrtf(r2)));
  }
  return kOk;
}

// ---- One species' plain model ----

int cmd_meshes(Run& run) {
  using namespace cli_models_local;
  long long index;
  if (!number(run.words[0], &index)) return kUsage;
  Model model;
  // As in cmd_bindcheck, a missing model is silent success.
  if (!vask_species_model(run.disc, int(index), 0, model.get())) return kOk;
  const VaskModel& m = *model.get();
  for (int32_t i = 0; i < m.mesh_count; ++i) {
    const VaskMesh& me = m.meshes[i];
    printf("mesh %2d: %4d vertices, render 0x%08X, alpha %.2f, cull %d, pe %d", int(i), int(me.vertex_count),
           unsigned(me.render_mode), double(me.alpha), int(me.cull), int(me.has_pe));
    if (me.has_pe)
      for (int k = 0; k < 12; ++k) printf(" %02X", me.pe[k]);
    printf("%s%s\n", me.glow ? " glow" : "", me.hidden ? " hidden" : "");
  }
  return kOk;
}

// Shows each mesh's box twice, from the stored vertices and from the idle animation at the given
// frame, so a mesh that the pose throws far off is easy to spot.
int cmd_posebox(Run& run) {
  using namespace cli_models_local;
  long long index;
  double frame;
  if (!number(run.words[0], &index) || !fraction(run.words[1], &frame)) return kUsage;
  Model model;
  if (!vask_species_model(run.disc, int(index), 0, model.get())) return kOk;
  const VaskModel& m = *model.get();
  Buffers posed(m);
  vask_model_pose(&m, m.idle_animation, float(frame), posed.ptrs.data());
  for (int32_t i = 0; i < m.mesh_count; ++i) {
    const VaskMesh& me = m.meshes[i];
    // The strings from box_text are temporaries that live until the printf call ends, so their
    // c_str() pointers are good for this call but mustn't be kept.
    printf("mesh %2d bind  %s\n        posed %s\n", int(i), box_text(me.vertices, me.vertex_count).c_str(),
           box_text(posed.ptrs[size_t(i)], me.vertex_count).c_str());
  }
  return kOk;
}

// Prints each joint's world matrix and scale at one frame. A fourth word, if given, limits the
// output to the listed joints.
int cmd_jointworld(Run& run) {
  using namespace cli_models_local;
  long long index, anim;
  double frame;
  const bool filtered = run.words.size() >= 4;
  std::vector<long long> joints;
  // The checks run left to right and the joint list is read only when its word is there, so a run
  // with three words never touches word 3.
  if (!number(run.words[0], &index) || !animation_word(run.words[1], &anim) || !fraction(run.words[2], &frame) ||
      (filtered && !number_list(run.words[3], &joints)))
    return kUsage;
  Model model;
  if (!vask_species_model(run.disc, int(index), 0, model.get())) return kOk;
  const VaskModel& m = *model.get();
  if (anim == kIdle) anim = m.idle_animation;
  // Twelve floats per joint for a matrix of three rows by four, and three for the scale. The extra
  // entry keeps both buffers non-empty for a model without joints.
  std::vector<float> world(12 * size_t(m.joint_count) + 12), scl(3 * size_t(m.joint_count) + 3);
  if (!vask_model_joint_world(&m, int(anim), float(frame), world.data(), scl.data())) return kOk;
  printf("animation %d frame %s\n", int(anim), run.words[2].c_str());
  for (int32_t j = 0; j < m.joint_count; ++j) {
    // Joints come out in model order whatever the order of the list; a repeated number prints
    // once, and one the model doesn't have matches nothing.
    if (filtered && std::find(joints.begin(), joints.end(), j) == joints.end()) continue;
    const float* s = scl.data() + 3 * size_t(j);
    printf("joint %d scl %.6f %.6f %.6f\n", int(j), double(s[0]), double(s[1]), double(s[2]));
    for (int r = 0; r < 3; ++r) {
      // Joint 2, row 1 starts at 12 * 2 + 4 * 1 = 28.
      const float* w = world.data() + 12 * size_t(j) + 4 * size_t(r);
      printf("  row %d: %.6f %.6f %.6f %.6f\n", r, double(w[0]), double(w[1]), double(w[2]), double(w[3]));
    }
  }
  return kOk;
}

// Prints one joint's world position. The animation goes through number() rather than
// animation_word(), so no idle sentinel has to be resolved here.
int cmd_jointpos(Run& run) {
  using namespace cli_models_local;
  long long index, anim, joint;
  double frame;
  if (!number(run.words[0], &index) || !number(run.words[1], &anim) || !fraction(run.words[2], &frame) ||
      !number(run.words[3], &joint))
    return kUsage;
  Model model;
  if (!vask_species_model(run.disc, int(index), 0, model.get())) return kOk;
  const VaskModel& m = *model.get();
  // Must come before the matrix is indexed below. It also ensures that the model has at least one
  // joint, so the buffer isn't empty.
  if (joint < 0 || joint >= m.joint_count) return kOk;
  std::vector<float> world(12 * size_t(m.joint_count));
  if (!vask_model_joint_world(&m, int(anim), float(frame), world.data(), nullptr)) return kOk;
  const float* w = world.data() + 12 * size_t(joint);
  // The position is the last column of the three rows, hence entries 3, 7 and 11.
  printf("joint %d: %.4f %.4f %.4f (of %d joints)\n", int(joint), double(w[3]), double(w[7]), double(w[11]),
         int(m.joint_count));
  return kOk;
}

// Logs the materials, texture stages and decoded pixels of a species' first form in a fixed text
// layout, so that two runs can be compared line by line.
int cmd_texlog(Run& run) {
  using namespace cli_models_local;
  long long index;
  if (!number(run.words[0], &index)) return kUsage;
  const int shiny = run.words.size() >= 2 && shiny_arg(run.words[1]) ? 1 : 0;
  // Optional second disc to load the model's files from. If it can't be opened, the error is
  // printed and the command goes on with the main disc alone.
  VaskDisc* files = nullptr;
  if (run.files != nullptr) {
    char err[512] = {};
    files = vask_disc_open(run.files, err, sizeof err);
    if (files == nullptr) fprintf(stderr, "vaskstudio-cli: --files: %s\n", err);
  }
  Model model;
  const bool loaded = vask_species_form_model_from(run.disc, files != nullptr ? files : run.disc, int(index), 0, shiny,
                                                   model.get()) != 0;
  // Closed as soon as the load is over, before its result is looked at, so the early return
  // doesn't leak it. The rest of the command works from the model.
  vask_disc_close(files);
  if (!loaded) return kOk;
  const VaskModel& m = *model.get();
  printf("shiny swap %s %d %d %d %d modulation %s %02X%02X%02X%02X\n", m.shiny_swap_on ? "on" : "off", m.shiny_swap[0],
         m.shiny_swap[1], m.shiny_swap[2], m.shiny_swap[3], m.shiny_mod_on ? "on" : "off", m.shiny_mod[0],
         m.shiny_mod[1], m.shiny_mod[2], m.shiny_mod[3]);
  int32_t prev_joint = -1, prev_dobj = -1, pobj = 0;
  for (int32_t i = 0; i < m.mesh_count; ++i) {
    const VaskMesh& me = m.meshes[i];
    int32_t joint = -1, dobj = -1;
    // On failure both numbers go back to -1, whatever the call may have left in them.
    if (!vask_model_mesh_owner(&m, int(i), &joint, &dobj)) joint = dobj = -1;
    // Numbers the meshes that share an owner, which works because it compares neighbours only:
    // owners (2,0), (2,0), (2,1) following some other owner give 0, 1, 0.
    pobj = joint == prev_joint && dobj == prev_dobj ? pobj + 1 : 0;
    prev_joint = joint;
    prev_dobj = dobj;
    printf(
        "part %d dobj %d pobj %d: render 0x%08X diffuse %02X%02X%02X%02X ambient %02X%02X%02X%02X specular "
        "%02X%02X%02X%02X alpha %.4f shininess %.4f cull %d",
        int(joint), int(dobj), int(pobj), unsigned(me.render_mode), me.diffuse[0], me.diffuse[1], me.diffuse[2],
        me.diffuse[3], me.ambient[0], me.ambient[1], me.ambient[2], me.ambient[3], me.specular[0], me.specular[1],
        me.specular[2], me.specular[3], double(me.alpha), double(me.shininess), int(me.cull));
    printf("%s%s", me.glow ? " glow" : "", me.hidden ? " hidden" : "");
    if (me.has_pe) {
      printf(" pe");
      for (int k = 0; k < 12; ++k) printf(" %d", me.pe[k]);
    } else {
      printf(" pe none");
    }
    printf(" stages %d\n", int(me.stage_count));
    for (int s = 0; s < me.stage_count && s < 8; ++s) {
      const VaskTexStage& st = me.stages[s];
      VaskTextureSource src{};
      // A stage without a known source prints zeros in the image columns instead of half-filled
      // values.
      if (!vask_model_texture_source(&m, st.texture, &src)) src = VaskTextureSource{};
      printf(
          "  stage %d: image 0x%X format %u %dx%d tlut 0x%X format %u wrap %d %d flags 0x%08X blend %.4f map %u uv "
          "%d scale %.4f %.4f translate %.4f %.4f repeat %d %d tev",
          s, unsigned(src.data_offset), unsigned(src.format), int(src.width), int(src.height),
          unsigned(src.tlut_offset), unsigned(src.tlut_format), int(st.wrap_s), int(st.wrap_t), unsigned(st.flags),
          double(st.blending), unsigned(st.map_id), int(st.uv_set), double(st.scale[0]), double(st.scale[1]),
          double(st.translate[0]), double(st.translate[1]), int(st.repeat[0]), int(st.repeat[1]));
      if (st.has_tev) {
        for (int k = 0; k < 32; ++k) printf(" %02X", st.tev[k]);
      } else {
        printf(" none");
      }
      // The hash stands in for the decoded pixels, so a change in decoding shows in the log
      // without storing any images.
      printf(" pixels %08X\n", unsigned(fnv1a(m, st.texture)));
    }
  }
  return kOk;
}

// Loads a model by archive name and entry number instead of by species, and prints its totals and
// bounds.
int cmd_fsysmodel(Run& run) {
  using namespace cli_models_local;
  long long entry;
  if (!number(run.words[1], &entry)) return kUsage;
  Model model;
  if (!vask_fsys_model(run.disc, run.words[0].c_str(), int(entry), model.get())) {
    // An unreadable entry is reported on standard output and still ends as success.
    printf("not read\n");
    return kOk;
  }
  const VaskModel& m = *model.get();
  long vertices = 0;
  for (int32_t i = 0; i < m.mesh_count; ++i) vertices += m.meshes[i].vertex_count;
  printf("%d meshes, %ld vertices, %d textures, %d joints, %d animations; bounds %.1f %.1f %.1f .. %.1f %.1f %.1f\n",
         int(m.mesh_count), vertices, int(m.texture_count), int(m.joint_count), int(m.animation_count),
         double(m.bounds_min[0]), double(m.bounds_min[1]), double(m.bounds_min[2]), double(m.bounds_max[0]),
         double(m.bounds_max[1]), double(m.bounds_max[2]));
  // The presence of a third word is what turns on the lines per mesh; its text isn't looked at.
  if (run.words.size() < 3) return kOk;
  for (int32_t i = 0; i < m.mesh_count; ++i) {
    const VaskMesh& me = m.meshes[i];
    float lo = 1e30f, hi = -1e30f;
    for (int32_t v = 0; v < me.vertex_count; ++v) {
      lo = fminf(lo, me.vertices[v].pos[1]);
      hi = fmaxf(hi, me.vertices[v].pos[1]);
    }
    printf("  mesh %d: %d vertices, y %.2f..%.2f, render 0x%X, pe %d, alpha %.2f%s%s\n", int(i), int(me.vertex_count),
           double(lo), double(hi), unsigned(me.render_mode), int(me.has_pe), double(me.alpha), me.glow ? " glow" : "",
           me.hidden ? " hidden" : "");
  }
  return kOk;
}

// Prints nine animated values per joint for each frame in the list, after a line with the
// animation's number and length.
int cmd_dump_joints(Run& run) {
  using namespace cli_models_local;
  long long index, anim;
  std::vector<double> frames;
  if (!number(run.words[0], &index) || !animation_word(run.words[1], &anim) || !fraction_list(run.words[2], &frames))
    return kUsage;
  Model model;
  if (!vask_species_model(run.disc, int(index), 0, model.get())) {
    fprintf(stderr, "vaskstudio-cli: no model\n");
    return kFailed;
  }
  const VaskModel& m = *model.get();
  // Has to happen before the length is asked for, because the sentinel isn't a real animation
  // number.
  if (anim == kIdle) anim = m.idle_animation;
  printf("animations %d idle %d animation %d length %g\n", int(m.animation_count), int(m.idle_animation), int(anim),
         double(vask_model_animation_length(&m, int(anim))));
  // One buffer serves all the frames; joint j has its nine values from 9 * j on.
  std::vector<float> values(9 * size_t(m.joint_count) + 9);
  for (double f : frames) {
    vask_model_joint_values(&m, int(anim), float(f), values.data());
    printf("frame %g\n", double(float(f)));
    for (int32_t j = 0; j < m.joint_count; ++j) {
      printf("%d", int(j));
      for (int k = 0; k < 9; ++k) printf(" %.6f", double(values[9 * size_t(j) + size_t(k)]));
      printf("\n");
    }
  }
  return kOk;
}

// Writes the textures as tex0.png, tex1.png and so on into the folder given as the second word. It
// stops at the first one that can't be written, and those already written stay.
int cmd_dump_textures(Run& run) {
  using namespace cli_models_local;
  long long index;
  if (!number(run.words[0], &index)) return kUsage;
  Model model;
  if (!vask_species_model(run.disc, int(index), 0, model.get())) {
    fprintf(stderr, "vaskstudio-cli: no model\n");
    return kFailed;
  }
  const VaskModel& m = *model.get();
  for (int32_t t = 0; t < m.texture_count; ++t) {
    const std::string path = run.words[1] + "/tex" + std::to_string(t) + ".png";
    if (!vask_png_write(path.c_str(), &m.textures[t])) {
      // Brings out the lines for the finished files before the error message.
      fflush(stdout);
      fprintf(stderr, "vaskstudio-cli: can't write %s\n", path.c_str());
      return kFailed;
    }
    printf("tex%d %dx%d\n", int(t), int(m.textures[t].width), int(m.textures[t].height));
  }
  return kOk;
}

// Prints, for each listed frame of the idle animation, which meshes are shown and what texture,
// blend and transform each stage has.
int cmd_dump_texanim(Run& run) {
  using namespace cli_models_local;
  long long index;
  std::vector<double> frames;
  if (!number(run.words[0], &index) || !fraction_list(run.words[1], &frames)) return kUsage;
  Model model;
  if (!vask_species_model(run.disc, int(index), 0, model.get())) {
    fprintf(stderr, "vaskstudio-cli: no model\n");
    return kFailed;
  }
  const VaskModel& m = *model.get();
  const size_t n = size_t(m.mesh_count);
  // Every mesh has eight stage slots whether it uses them or not, and a slot has four transform
  // floats, hence 32 per mesh. The extra entries keep the buffers non-empty for a model without
  // meshes.
  std::vector<int32_t> texture(8 * n + 8);
  std::vector<float> blend(8 * n + 8), xform(32 * n + 32);
  std::vector<uint8_t> shown(n + 1);
  for (double fd : frames) {
    const float f = float(fd);
    vask_model_texture_frame2(&m, m.idle_animation, f, texture.data(), blend.data(), xform.data());
    // The buffer is reused between frames, so it is cleared first; a mesh the next call didn't set
    // would otherwise show the previous frame's state.
    std::fill(shown.begin(), shown.end(), 0);
    vask_model_visibility(&m, m.idle_animation, f, shown.data());
    printf("frame %g\n", double(f));
    for (size_t i = 0; i < n; ++i) {
      const VaskMesh& me = m.meshes[i];
      printf("  mesh %d shown %d hidden %d:", int(i), int(shown[i]), int(me.hidden));
      for (int s = 0; s < me.stage_count && s < 8; ++s) {
        // Mesh 2, stage 3 is slot 8 * 2 + 3 = 19, and its transform starts at float 76.
        const size_t at = 8 * i + size_t(s);
        const float* x = xform.data() + 4 * at;
        printf(" [map %u tex %d blend %.2f flags 0x%X%s xf %.3f %.3f %.3f %.3f]", unsigned(me.stages[s].map_id),
               int(texture[at]), double(blend[at]), unsigned(me.stages[s].flags), me.stages[s].has_tev ? " tev" : "",
               double(x[0]), double(x[1]), double(x[2]), double(x[3]));
      }
      printf("\n");
    }
  }
  return kOk;
}

}  // namespace cli
