// Models into the view: the user's model, the target and the arena become pictures and
// draw records; instances are posed and placed; the user's model is framed over its idle;
// and the animation queries the pages ask.
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "doredo/webgpu/api.hpp"
#include "studio/log.h"
#include "viewer_impl.hpp"
#include "view_targets.hpp"

namespace studio {
namespace {

// Pictures for a model's images, one per image so that indices stay aligned; an image
// without pixels gets the white picture.
void make_pictures(Viewer::Impl& m, const VaskModel& model, std::vector<wgpu::Texture>& out) {
  for (int i = 0; i < model.texture_count; ++i) {
    const VaskImage& image = model.textures[i];
    if (!image.rgba || image.width < 1 || image.height < 1) out.push_back(m.white);
    else out.push_back(m.make_texture(image.width, image.height, image.rgba));
  }
}

// Opaque parts before blended ones, each group in mesh order.
void order_parts(std::vector<Viewer::Impl::Part>& parts) {
  // Blended parts mix with what is already drawn, so they come last. A part's place no longer
  // matches its mesh afterwards; Part::mesh keeps the link.
  std::stable_partition(parts.begin(), parts.end(), [](const Viewer::Impl::Part& p) { return !p.blended; });
}

// Every mesh gets a list, even one that has no part, because the pose calls take one output
// pointer per mesh. Negative counts become empty lists.
void size_posed(const VaskModel& model, std::vector<std::vector<VaskVertex>>& posed) {
  posed.assign(size_t(std::max(model.mesh_count, 0)), {});
  for (int i = 0; i < model.mesh_count; ++i) posed[size_t(i)].resize(size_t(std::max(model.meshes[i].vertex_count, 0)));
}

// Rounds down to whole frames: a length of 59.9 gives 59.
int floor_len(const VaskModel& model, int anim) { return int(floorf(vask_model_animation_length(&model, anim))); }

}  // namespace

// Returns false for a mesh that has nothing to draw, and the caller then drops p. With upload
// false the vertex buffer is made but not filled; inst_pose writes it later.
bool Viewer::Impl::make_part(const VaskMesh& mesh, int index, const VaskModel* m,
                             const std::vector<wgpu::Texture>* pictures, bool upload, Part& p) {
  if (mesh.vertex_count <= 0 || mesh.cull == 3 || !mesh.vertices) return false;
  const size_t bytes = size_t(mesh.vertex_count) * sizeof(VaskVertex);
  p.vbuf = make_buffer(bytes, WGPUBufferUsage_Vertex | WGPUBufferUsage_CopyDst);
  if (upload) write_buffer(p.vbuf, mesh.vertices, bytes);
  // The four nulls give the mesh's unanimated material; a later texture or material frame replaces
  // the group when its values differ.
  p.group = material_group(&mesh, p.mbuf, nullptr, nullptr, nullptr, nullptr, m, pictures);
  const DrawStateW s = draw_state(mesh);
  p.pipeline = pipeline(s);
  p.blended = s.blend_type != 0;
  p.count = uint32_t(mesh.vertex_count);
  p.mesh = index;
  return true;
}

// Takes over the model that in points to; null just empties the view. What was built from the old
// model is dropped before it is freed, and the playback state, moves and effects are reset before
// the new model is framed.
void Viewer::set_model(VaskModel* in) {
  // A view whose creation failed draws nothing: the model goes at once.
  Impl* m = ok_ ? impl_ : nullptr;
  if (!m) {
    if (in) vask_model_free(in);
    return;
  }
  m->parts.clear();
  m->textures.clear();
  // The system must not name the old model's bank once that is freed.
  if (m->ps) vask_particles_set_bank(m->ps, 0, nullptr);
  vask_model_free(&m->model);
  m->has_model = false;
  m->posed.clear();
  m->shown.clear();
  int blended = 0;
  if (in) {
    m->model = *in;
    // The struct was copied shallowly, so the source is zeroed to leave a single owner of its
    // arrays; otherwise both copies would point at the same memory.
    memset(in, 0, sizeof *in);
    VaskModel& model = m->model;
    make_pictures(*m, model, m->textures);
    for (int i = 0; i < model.mesh_count; ++i) {
      Impl::Part p;
      if (!m->make_part(model.meshes[i], i, nullptr, nullptr, true, p)) continue;
      blended += p.blended ? 1 : 0;
      m->parts.push_back(std::move(p));
    }
    order_parts(m->parts);
    // A model whose meshes are all undrawable counts as no model, though it is still held here
    // until the next call frees it.
    m->has_model = !m->parts.empty();
    size_posed(model, m->posed);
    VaskModelSurvey survey{};
    m->has_billboards = vask_model_survey(&model, &survey) && survey.billboard_joints > 0;
    memset(m->view, 0, sizeof m->view);
    m->shown.assign(size_t(std::max(model.mesh_count, 0)), 1);
    vask_model_visibility(&model, -1, 0, m->shown.data());
    // Runs after the parts exist, since it writes into them and rebuilds only the groups that the
    // idle's first frame changes.
    m->apply_textures(model.idle_animation, 0);
    logf(Level::Detail, "viewer", "%zu parts (%d blended), %zu pipelines, %d animations (idle %d, %.0f frames)",
         m->parts.size(), blended, m->pipelines.size(), model.animation_count, model.idle_animation,
         model.idle_animation >= 0 ? double(vask_model_animation_length(&model, model.idle_animation)) : 0.0);
  }
  m->anim_frame = -1;
  m->anim_last = -2;
  m->blinking = false;
  m->blink_last = -1;
  m->once = -1;
  m->held = false;
  m->frame_anim = -1;
  m->moves.clear();
  m->fx_clear();
  m->particles_model();
  // The environment is read once per process; changing the variable later has no effect.
  static const bool watch = getenv("VASK_FRAME_WATCH") != nullptr;
  if (watch) {
    m->watch_frames = 15;
    m->watch_seq = 0;
  }
  m->set_grid(m->model.size_class);
  m->freq = view_frequency();
  m->anim_start = view_counter();
  // In a paused view the pause moment is moved to the new start, so no time lies between the two
  // and the model begins at its first frame.
  if (m->paused) m->paused_at = m->anim_start;
  frame_model();
  update_timer();
  m->request_frame();
}

// in.model must already be set. The vertex buffers stay unfilled, so inst_pose has to succeed once
// before the instance can be drawn properly.
void Viewer::Impl::inst_build(Inst& in) {
  make_pictures(*this, in.model, in.textures);
  for (int i = 0; i < in.model.mesh_count; ++i) {
    Part p;
    if (make_part(in.model.meshes[i], i, &in.model, &in.textures, false, p)) in.parts.push_back(std::move(p));
  }
  order_parts(in.parts);
  size_posed(in.model, in.posed);
  in.shown.assign(size_t(std::max(in.model.mesh_count, 0)), 1);
}

// M holds a 3x3 matrix by rows, then the translation in elements 9 to 11. A tex_anim of -2 makes
// textures follow anim and frame; any other negative value leaves the materials as they are.
void Viewer::Impl::inst_pose(Inst& in, int anim, float frame, const float* M, bool face_camera, int tex_anim,
                             float tex_frame) {
  std::vector<VaskVertex*> out(in.posed.size());
  for (size_t i = 0; i < out.size(); ++i) out[i] = in.posed[i].data();
  float V[12];
  const float* view_arg = nullptr;
  // Billboards are turned while the mesh is still in model space, so the pose needs the camera as
  // seen through the placement: V is last_view times M, as three rows of four with the translation
  // last.
  if (have_view && face_camera) {
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) {
        float s = 0;
        for (int k = 0; k < 3; ++k) s += last_view[4 * r + k] * M[3 * k + c];
        V[4 * r + c] = s;
      }
      float t = last_view[4 * r + 3];
      for (int k = 0; k < 3; ++k) t += last_view[4 * r + k] * M[9 + k];
      V[4 * r + 3] = t;
    }
    view_arg = V;
  }
  // On failure nothing is uploaded, and the buffers keep the previous pose.
  if (!vask_model_pose_view(&in.model, anim, frame, view_arg, out.data())) return;
  // The pose takes the fractional frame, but visibility is asked for whole frames: at 12.7 it is
  // that of frame 12.
  vask_model_visibility(&in.model, anim, floorf(frame), in.shown.data());
  for (Part& p : in.parts) {
    std::vector<VaskVertex>& list = in.posed[size_t(p.mesh)];
    for (VaskVertex& v : list) {
      // Copied first, because each output component needs all three inputs and the vertex is
      // overwritten in place.
      const float P[3] = {v.pos[0], v.pos[1], v.pos[2]}, N[3] = {v.nrm[0], v.nrm[1], v.nrm[2]};
      for (int r = 0; r < 3; ++r) {
        v.pos[r] = M[3 * r] * P[0] + M[3 * r + 1] * P[1] + M[3 * r + 2] * P[2] + M[9 + r];
        // Normals take no translation and aren't rescaled, so any scale in M also changes their
        // length.
        v.nrm[r] = M[3 * r] * N[0] + M[3 * r + 1] * N[1] + M[3 * r + 2] * N[2];
      }
    }
    write_buffer(p.vbuf, list.data(), size_t(p.count) * sizeof(VaskVertex));
  }
  // For example, tex_anim 5 with tex_frame 3.7 uses frame 3 of animation 5, whatever the pose is
  // playing.
  const int ta = tex_anim == -2 ? anim : tex_anim;
  const float tf = tex_anim == -2 ? floorf(frame) : floorf(tex_frame);
  if (ta < 0) return;
  const size_t n = size_t(std::max(in.model.mesh_count, 0));
  std::vector<int32_t> t(n * 8, -1);
  std::vector<float> b(n * 8, 0.0f), x(n * 32, 0.0f), mt(n * 104, 0.0f);
  if (!vask_model_texture_frame2(&in.model, ta, tf, t.data(), b.data(), x.data())) return;
  if (!vask_model_material_frame(&in.model, ta, tf, mt.data())) return;
  for (Part& p : in.parts) {
    const size_t i = size_t(p.mesh);
    // Unchanged values skip the rebuild, which would make a new buffer and bind group for each
    // part on each frame.
    if (memcmp(&t[i * 8], p.tex, sizeof p.tex) == 0 && std::equal(p.blend, p.blend + 8, &b[i * 8]) &&
        std::equal(p.xf, p.xf + 32, &x[i * 32]) && std::equal(p.mat, p.mat + 104, &mt[i * 104]))
      continue;
    memcpy(p.tex, &t[i * 8], sizeof p.tex);
    memcpy(p.blend, &b[i * 8], sizeof p.blend);
    memcpy(p.xf, &x[i * 32], sizeof p.xf);
    memcpy(p.mat, &mt[i * 104], sizeof p.mat);
    // The instance's own model and pictures must be passed: left null, material_group would use
    // the user's.
    p.group = material_group(&in.model.meshes[i], p.mbuf, p.tex, p.blend, p.xf, p.mat, &in.model, &in.textures);
  }
}

// A target without meshes counts as missing, both here and in target_side.
bool Viewer::Impl::has_target() const { return target && target->model.mesh_count > 0; }
const VaskModel* Viewer::Impl::target_side() const { return has_target() ? &target->model : nullptr; }

// The larger of the two size classes sets the spacing. User class 3 against target class 1 gives a
// factor of 2.75, so the sides stand at -110 and 110. Class 0 and classes above 3 keep -40 and 40.
void Viewer::Impl::set_grid(int size_class) {
  const int t = has_target() ? target->model.size_class : 0;
  const int k = std::max(t, std::max(size_class, 0));
  float f = 1.0f;
  if (k == 1) f = 1.4f;
  if (k == 2) f = 1.8f;
  if (k == 3) f = 2.75f;
  kUserX = -40.0f * f;
  kTargetX = 40.0f * f;
}

// Takes over the model in the same way as set_model; null removes the target.
void Viewer::set_target_model(VaskModel* in) {
  // A view whose creation failed draws nothing: the model goes at once.
  Impl* m = ok_ ? impl_ : nullptr;
  if (!m) {
    if (in) vask_model_free(in);
    return;
  }
  m->target.reset();
  if (in) {
    m->target = std::make_unique<Impl::Inst>();
    m->target->model = *in;
    memset(in, 0, sizeof *in);
    m->inst_build(*m->target);
  }
  // Must follow the change of target, because set_grid reads the target's size class.
  m->set_grid(m->model.size_class);
  m->request_frame();
}

void Viewer::set_arena_model(VaskModel* in) {
  // A view whose creation failed draws nothing: the model goes at once.
  Impl* m = ok_ ? impl_ : nullptr;
  if (!m) {
    if (in) vask_model_free(in);
    return;
  }
  m->arena.reset();
  if (in) {
    m->arena = std::make_unique<Impl::Inst>();
    m->arena->model = *in;
    memset(in, 0, sizeof *in);
    m->inst_build(*m->arena);
    // The new arena's vertex buffers hold nothing yet, so an earlier placement no longer counts.
    m->arena_placed = 0;
  }
  m->request_frame();
}

// Finds the centre and radius to frame from a box around the visible vertices of sampled poses. It
// poses into scratch lists, so the pose on screen is left alone.
void Viewer::frame_model() {
  Impl* m = impl_;
  if (!m || !m->has_model) return;
  const VaskModel& model = m->model;
  int anim = -1;
  float len = 0;
  // Without a running idle of positive length, anim stays -1 and the rest pose is the one sample.
  if (idle_ && model.idle_animation >= 0) {
    len = vask_model_animation_length(&model, model.idle_animation);
    if (len > 0) anim = model.idle_animation;
  }
  std::vector<std::vector<VaskVertex>> scratch;
  size_posed(model, scratch);
  std::vector<VaskVertex*> out(scratch.size());
  for (size_t i = 0; i < out.size(); ++i) out[i] = scratch[i].data();
  std::vector<uint8_t> shown(scratch.size(), 1);
  // The box starts inside out, so any vertex widens it; if none does, lo stays above hi and the
  // model's stored bounds are used below.
  float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
  const auto widen = [&] {
    for (size_t i = 0; i < scratch.size(); ++i) {
      if (!shown[i]) continue;
      for (const VaskVertex& v : scratch[i])
        for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], v.pos[k]), hi[k] = std::max(hi[k], v.pos[k]);
    }
  };
  const int samples = anim >= 0 ? 8 : 1;
  for (int s = 0; s < samples; ++s) {
    // Eight samples spread over the idle: 60 frames give 0, 7, 15, 22, 30, 37, 45 and 52.
    const float frame = anim >= 0 ? floorf(float(s) * len * 0.125f) : 0.0f;
    // A failed idle pose gives up and keeps the previous centre and radius, while a failed sample
    // of the move below is only skipped.
    if (!vask_model_pose(&model, anim, frame, out.data())) return;
    vask_model_visibility(&model, anim, frame, shown.data());
    widen();
  }
  if (m->frame_anim >= 0) {
    const float ml = vask_model_animation_length(&model, m->frame_anim);
    if (ml > 0)
      for (int s = 0; s < 12; ++s) {
        const float frame = floorf(float(s) * ml / 12.0f);
        if (!vask_model_pose(&model, m->frame_anim, frame, out.data())) continue;
        vask_model_visibility(&model, m->frame_anim, frame, shown.data());
        widen();
      }
  }
  if (lo[0] > hi[0])
    for (int k = 0; k < 3; ++k) lo[k] = model.bounds_min[k], hi[k] = model.bounds_max[k];
  // Makes room for the box that stands in for the target, d ahead along z: at the smallest spacing
  // d is 80, so the view reaches z = 91.
  if (m->moves.box_on && m->frame_anim >= 0) {
    const float d = m->kTargetX - m->kUserX;
    lo[0] = std::min(lo[0], -11.0f), hi[0] = std::max(hi[0], 11.0f);
    lo[1] = std::min(lo[1], 0.0f), hi[1] = std::max(hi[1], 14.0f);
    lo[2] = std::min(lo[2], d - 11), hi[2] = std::max(hi[2], d + 11);
  }
  float l2 = 0;
  for (int k = 0; k < 3; ++k) {
    m->centre[k] = (lo[k] + hi[k]) / 2;
    l2 += (hi[k] - lo[k]) * (hi[k] - lo[k]);
  }
  // The radius is half the box's diagonal, so a 6 by 8 by 0 box gives 5. The minimum keeps it
  // above zero for a model that is a single point.
  m->radius = std::max(sqrtf(l2) / 2, 0.001f);
}

void Viewer::Impl::user_anim(int anim, int f, int& out_anim, int& out_frame) const {
  user_anim_at(moves, user_side(), anim, f, out_anim, out_frame);
}

void Viewer::Impl::upload_posed() {
  // The lists go by mesh, hence p.mesh. They were sized from the same vertex counts as the
  // buffers, so p.count fits both.
  for (Part& p : parts) write_buffer(p.vbuf, posed[size_t(p.mesh)].data(), size_t(p.count) * sizeof(VaskVertex));
}

// ---- Animation queries ----

int Viewer::animation_frames(int a) const {
  const Impl* m = impl_;
  if (!m || !m->has_model || a < 0 || a >= m->model.animation_count) return 0;
  return floor_len(m->model, a);
}

int Viewer::timeline_frames(int a) const {
  const Impl* m = impl_;
  if (!m || !m->has_model || a < 0 || a >= m->model.animation_count) return 0;
  const int n = floor_len(m->model, a);
  if (n <= 0) return n;
  // The tail counts only for the animation it was set for, and the move's extra only for the
  // move's own animation. The longer one is used, not their sum.
  int extra = a == m->tail_anim ? m->tail : 0;
  if (m->moves.seq.wzx != nullptr && a == m->moves.seq.anim)
    extra = std::max(extra, m->moves.timeline_extra(a, m->user_side(), m->target_side()));
  // With 60 frames, a tail of 20 and a move extra of 35, the timeline is 60 + 35 + 45 = 140
  // frames.
  return n + extra + 45;
}

int Viewer::slot_animation(int slot) const {
  const Impl* m = impl_;
  if (!m || !m->has_model || slot < 0) return -1;
  return vask_model_slot_animation(&m->model, slot);
}

int Viewer::slot_own(int slot) const {
  const Impl* m = impl_;
  // Gives the slot's stored entry as it is, where slot_animation asks the library to choose. -2
  // means there is no such slot or no model.
  if (!m || !m->has_model || slot < 0 || slot > 16 || slot >= m->model.slot_count) return -2;
  return m->model.slot_animation[slot];
}

int Viewer::animation_count() const { return impl_ && impl_->has_model ? impl_->model.animation_count : 0; }

bool Viewer::eye_animation(int a) const {
  const Impl* m = impl_;
  // Negative numbers are refused first, so a negative entry in eye_texanim never matches.
  if (!m || !m->has_model || a < 0) return false;
  for (int e : m->model.eye_texanim)
    if (e == a) return true;
  return false;
}

}  // namespace studio
