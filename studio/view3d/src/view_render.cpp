// One frame of the view: the clock, the camera, the camera block and its lights, the main
// and overlay passes, the copy into the page's texture, and the brightness watch after a
// model change.
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>

#include "doredo/webgpu/api.hpp"
#include "studio/log.h"
#include "studio/watch.h"
#include "viewer_impl.hpp"

namespace studio {
namespace {

using doredo::webgpu::api;

// One light of the arena's fixed set. The colour is on a 0 to 255 scale and is divided by 255 when
// render() copies it into the camera block. There kind and flags travel as floats in the fourth
// component of the position and of the colour, and k fills its own vector.
struct ArenaLight {
  int kind;
  float pos[3];
  float rgb[3];
  int flags;
  float k[3];
};

// Same 0 to 255 scale as the light colours: 76 becomes about 0.298 in the block.
constexpr float kArenaAmbient[3] = {76, 76, 76};
// The positions are in the stage's space, not the model's, so render() brings the eye into that
// space too. The count of 6 is repeated in the loop there that fills the block.
constexpr ArenaLight kArenaLights[6] = {
    {1, {68.5440979f, 171.236099f, -91.5253983f}, {128, 128, 128}, 3, {1, 0, 0}},
    {1, {-88.5074005f, 171.236099f, 98.6520004f}, {128, 128, 128}, 3, {1, 0, 0}},
    {1, {266.653412f, 171.236099f, 302.953094f}, {51, 51, 51}, 1, {1, 0, 0}},
    {1, {-268.928802f, 171.236099f, -315.428894f}, {51, 51, 51}, 1, {1, 0, 0}},
    {2, {-15.1619997f, 291.708588f, 13.6457996f}, {0, 0, 0}, 1, {1, 0, 1.02020198e-10f}},
    {2, {2.82640004f, -62.5904999f, -3.08739996f}, {87, 92, 92}, 1, {1, 0, 2.83389431e-06f}},
};

// The view's first frame of the process asks for one memory and disc check.
bool g_first_frame = true;

// The plain stage's placement: (x, y, z) -> (z - 40, y, -x).
Mat4 plain_placement() {
  // The matrix is stored by columns: index 4 * column + row. So m[8] is column 2, row 0, and m[12]
  // is the x translation. The point (1, 2, 3) lands on (-37, 2, -1).
  Mat4 m{};
  m[8] = 1;  // x' = z
  m[5] = 1;  // y' = y
  m[2] = -1;  // z' = -x
  m[12] = -40;
  m[15] = 1;
  return m;
}

// Treats the point as having w = 1 and ignores the bottom row, which suits placements but not
// projections. in and out must be different arrays, because out[r] is written while in is still
// being read.
void transform_point(const Mat4& m, const float in[3], float out[3]) {
  for (int r = 0; r < 3; ++r)
    out[r] = m[size_t(r)] * in[0] + m[size_t(4 + r)] * in[1] + m[size_t(8 + r)] * in[2] + m[size_t(12 + r)];
}

// Parts to draw of the user's model under VASK_DEBUG_ONLY_MESHES (read at each part).
bool mesh_filter_passes(int mesh) {
  // Commas are put around both the list and the number so that whole entries match: with "12,3"
  // mesh 3 is found but mesh 1 is not. Spaces are not skipped, so "12, 3" does not match mesh 3. A
  // variable that is set but empty matches no mesh.
  const char* v = getenv("VASK_DEBUG_ONLY_MESHES");
  if (!v) return true;
  const std::string list = "," + std::string(v) + ",";
  return list.find("," + std::to_string(mesh) + ",") != std::string::npos;
}

// A mesh beyond the end of the list counts as shown, so an empty list shows every part.
bool part_visible(const Viewer::Impl::Part& p, const std::vector<uint8_t>& shown) {
  return size_t(p.mesh) >= shown.size() || shown[size_t(p.mesh)] != 0;
}

// Sets group 1 but not group 0: the caller must have bound the right camera block first, and
// whatever it bound stays in force for the parts that follow.
void draw_part(WGPURenderPassEncoder pass, const Viewer::Impl::Part& p, WGPURenderPipeline pipeline,
               WGPUBindGroup group) {
  const auto& a = api();
  a.wgpuRenderPassEncoderSetPipeline(pass, pipeline);
  a.wgpuRenderPassEncoderSetBindGroup(pass, 1, group, 0, nullptr);
  a.wgpuRenderPassEncoderSetVertexBuffer(pass, 0, p.vbuf.Get(), 0, WGPU_WHOLE_SIZE);
  a.wgpuRenderPassEncoderDraw(pass, p.count, 1, 0, 0);
}

}  // namespace

// Draws one frame in a fixed order. The clock and camera come first, because the camera block,
// billboards, leaves, warps and particles are all built from the final view. Then one encoder
// records the environment picture, the main pass, the warps' copy of the scene, the overlay pass
// and the copies out, and a single submit runs them. Nothing is drawn when the view is not ready
// or its client area is empty, as when either side is 0.
void Viewer::render() {
  Impl* mp = impl_;
  if (!ok_ || !mp) return;
  Impl& m = *mp;
  const auto& a = api();
  const int cw = m.client_w, ch = m.client_h;
  if (cw <= 0 || ch <= 0) return;
  const uint64_t t0 = view_counter();
  // The size must be settled before the camera, which takes its aspect from m.w and m.h.
  if (cw != m.w || ch != m.h) {
    logf(Level::Info, "surface", "set up at %dx%d (was %dx%d)", cw, ch, m.w, m.h);
    m.configure(cw, ch);
  }
  advance_idle();

  // The camera.
  const float r = m.radius;
  const float aspect = float(m.w) / float(m.h);
  const float amin = std::min(aspect, 1.0f);
  const bool arena_shown = m.arena_on && m.arena;
  // 0.3650285 is the tangent of half the 0.7 radian field of view, so this is the distance at
  // which the radius fills the half height, brought 8% closer. A radius of 100 in a wide window
  // gives about 252. In a window narrower than tall, amin is below 1 and the camera moves back so
  // that the width fits as well.
  const float fit = r / (0.3650285f * amin) * 0.92f;
  Mat4 mv = mul(mul(mul(mat_translate(0, 0, -fit * m.dist), mat_rot_x(m.pitch)), mat_rot_y(m.yaw)),
                mat_translate(-m.centre[0], -m.centre[1], -m.centre[2]));
  // The depth range follows the model's radius, from 0.05 to 20 times it. With the arena shown the
  // far plane is at least 32768, so that the stage around a small model is not cut off.
  Mat4 proj = mat_perspective(0.7f, aspect, 0.05f * r, std::max(arena_shown ? 32768.0f : 0.0f, 20 * r));
  // These three follow whichever camera is chosen below. Billboards and particles are built from
  // them, so a branch that changes proj has to change them as well.
  float cam_fov = 0.7f, cam_aspect = aspect, cam_near = 0.05f * r;
  if (m.game_cam) {
    mv = mul(m.game_view, m.game_model);
    proj = mat_perspective(m.game_fov, m.game_aspect, 1, 32768);
    cam_fov = m.game_fov, cam_aspect = m.game_aspect, cam_near = 1;
  } else if (m.once >= 0 && (m.shot_cam || (m.cam_on && m.cam_live && m.bcam != nullptr &&
                                            vask_bcam_get(m.bcam, nullptr, nullptr, nullptr) != 0))) {
    float eye_b[3] = {m.shot_eye[0], m.shot_eye[1], m.shot_eye[2]};
    float at_b[3] = {m.shot_at[0], m.shot_at[1], m.shot_at[2]};
    float fov_deg = m.shot_fov;
    if (!m.shot_cam) vask_bcam_get(m.bcam, eye_b, at_b, &fov_deg);
    cam_fov = 0.7f;
    // Turns battle space back into the user's model space: (x, y, z) becomes (-z, y, x - kUserX).
    // It undoes the mapping that particles_frame applies to joint positions, so camera and
    // particles agree.
    const float eye[3] = {-eye_b[2], eye_b[1], eye_b[0] - m.kUserX};
    const float at[3] = {-at_b[2], at_b[1], at_b[0] - m.kUserX};
    const float dx = at[0] - eye[0], dy = at[1] - eye[1], dz = at[2] - eye[2];
    // With the eye on the target there is no direction to look in, so the orbit view and
    // projection set above stay in use.
    if (sqrtf(dx * dx + dy * dy + dz * dz) > 0.0001f) {
      mv = mat_look_at(eye, at);
      proj = mat_perspective(fov_deg * float(M_PI) / 180.0f, aspect, 0.1f, arena_shown ? 32768.0f : 4000.0f);
      cam_fov = fov_deg * float(M_PI) / 180.0f;
      cam_near = 0.1f;
    }
  } else if (m.plain && !m.studio_cam) {
    const Mat4 place = plain_placement();
    // The limits keep the camera short of straight up or down (about 1.57), where the view
    // direction would line up with the vertical.
    const float e = std::clamp(0.4048918f + m.plain_pitch, -1.2f, 1.45f);
    const float az = float(M_PI) + m.plain_yaw;
    // 0.57735026 is the tangent of half the 1.0471976 radian (60 degree) field of view used below;
    // the fit works as for the orbit camera.
    const float back = r / (amin * 0.57735026f) * 0.92f * m.dist;
    // The model's centre moved through plain_placement(), since this camera is set up in stage
    // space. The view is then multiplied by the same placement, so that model vertices can be fed
    // in unchanged.
    const float at[3] = {m.centre[2] - 40, m.centre[1], -m.centre[0]};
    const float dir[3] = {cosf(e) * sinf(az), -sinf(e), cosf(e) * cosf(az)};
    const float eye[3] = {at[0] - back * dir[0], at[1] - back * dir[1], at[2] - back * dir[2]};
    mv = mul(mat_look_at(eye, at), place);
    // back is added to the far plane because the eye may stand far off when zoomed out, and the
    // range has to reach beyond the model from there.
    proj = mat_perspective(1.0471976f, aspect, 0.05f * r, arena_shown ? 32768.0f : 20 * r + back);
    cam_fov = 1.0471976f;
  }
  float was[12];
  memcpy(was, m.last_view, sizeof was);
  const bool had_view = m.have_view;
  // last_view holds the top three rows of the view, row by row, while Mat4 goes by columns, hence
  // the swapped indices. The old copy is kept in was so that a camera move can be told by
  // comparing bytes.
  for (int row = 0; row < 3; ++row)
    for (int c = 0; c < 4; ++c) m.last_view[4 * row + c] = mv[size_t(4 * c + row)];
  m.have_view = true;
  const bool moved = !had_view || memcmp(was, m.last_view, sizeof was) != 0;
  if (m.has_billboards && memcmp(m.last_view, m.view, sizeof m.view) != 0) {
    memcpy(m.view, m.last_view, sizeof m.view);
    // Billboard meshes are posed against the view, so a changed view makes the current pose stale,
    // and -1 marks it so. When neither an idle animation nor a move is running, no clock would
    // pose the model again, so it is done here.
    m.anim_frame = -1;
    if ((!idle_ || !has_idle()) && m.once < 0) {
      std::vector<VaskVertex*> out(m.posed.size());
      for (size_t i = 0; i < out.size(); ++i) out[i] = m.posed[i].data();
      if (vask_model_pose_view(&m.model, -1, 0, m.view, out.data())) m.upload_posed();
    }
  }
  // The clock posed the models with the view of the frame before; when the camera has moved
  // since (the battle camera follows the move), they are posed again with this one, so that
  // a frame looks the same however it was reached.
  if (m.once >= 0 && moved) {
    // A model with billboards had anim_frame set to -1 above, so the clock is run again for it.
    // Otherwise only the effect models need the new view.
    if (m.anim_frame == -1) advance_idle();
    else if (m.box_frame >= 0 && !m.fx_models.empty()) m.fx_models_at(m.box_frame);
  }
  // Without an offscreen target there is nothing to make the pass views from below, so it is set
  // up here even when the size has not changed.
  if (!m.offscreen) m.configure(cw, ch);

  // The camera block.
  CameraBlock u;
  // Fields that are not filled later stay zero. With game_light off that covers the eye, the
  // lights and the highlight vector, including their fourth components.
  memset(&u, 0, sizeof u);
  const Mat4 mvp = mul(proj, mv);
  memcpy(u.mvp, mvp.data(), sizeof u.mvp);
  Mat4 rot = mv;
  rot[12] = rot[13] = rot[14] = 0;
  memcpy(u.model, rot.data(), sizeof u.model);
  for (int i = 0; i < 4; ++i) u.hi[i] = m.hi[i], u.lo[i] = m.lo[i], u.tint[i] = 0.5f, u.ghost[i] = 1;
  // The move's fades of this frame: the background's doubles into the gradient, the user's
  // model's is its tint, the screen's is drawn over everything in the overlay pass.
  fades_at(m.moves, m.box_frame, m.once, m.fades_now);
  m.overlays_now = overlays_at(m.moves, m.box_frame, m.once);
  const FadesNow& fades = m.fades_now;
  if (fades.fade_on[1])
    for (int i = 0; i < 3; ++i) {
      // A fade value near 128 leaves the gradient as it is (2 * 128 / 255 is about 1.004), 0 turns
      // it black and 255 doubles it, capped at 1.
      u.hi[i] = std::min(1.0f, 2 * m.hi[i] * float(fades.fade[1][i]) / 255);
      u.lo[i] = std::min(1.0f, 2 * m.lo[i] * float(fades.fade[1][i]) / 255);
    }
  if (fades.fade_on[2])
    for (int i = 0; i < 4; ++i) u.tint[i] = float(fades.fade[2][i]) / 255;
  u.size[0] = float(m.w);
  u.size[1] = float(m.h);
  if (m.game_light) {
    const Mat4 arena = m.game_cam ? m.game_model : plain_placement();
    memcpy(u.arena, arena.data(), sizeof u.arena);
    // The camera's place in model space: -R^T t of the view.
    float eye_m[3];
    // The rotation's transpose serves as its inverse, which holds only while the view has no scale
    // in it.
    for (int k = 0; k < 3; ++k)
      eye_m[k] = -(mv[size_t(4 * k)] * mv[12] + mv[size_t(4 * k + 1)] * mv[13] + mv[size_t(4 * k + 2)] * mv[14]);
    float eye_w[3];
    transform_point(arena, eye_m, eye_w);
    u.eye[0] = eye_w[0], u.eye[1] = eye_w[1], u.eye[2] = eye_w[2], u.eye[3] = 1;
    for (int k = 0; k < 3; ++k) u.amb[k] = kArenaAmbient[k] / 255.0f;
    for (int i = 0; i < 6; ++i) {
      const ArenaLight& l = kArenaLights[i];
      for (int k = 0; k < 3; ++k) u.lpos[i][k] = l.pos[k], u.lcol[i][k] = l.rgb[k] / 255.0f, u.lk[i][k] = l.k[k];
      u.lpos[i][3] = float(l.kind);
      u.lcol[i][3] = float(l.flags);
    }
    // The direction is of unit length and given in stage space. It is taken to model space by the
    // placement's transpose, then to camera space by the view's rotation.
    const float L[3] = {0.33289137f, 0.83162546f, -0.44450238f};
    float lm[3], lc[3];
    for (int k = 0; k < 3; ++k)
      lm[k] = arena[size_t(4 * k)] * L[0] + arena[size_t(4 * k + 1)] * L[1] + arena[size_t(4 * k + 2)] * L[2];
    for (int k = 0; k < 3; ++k) lc[k] = mv[size_t(k)] * lm[0] + mv[size_t(4 + k)] * lm[1] + mv[size_t(8 + k)] * lm[2];
    // The sum of the light direction and the +z axis, towards the viewer, is the half vector of a
    // highlight. If the light points straight away from the viewer the sum is nearly zero and
    // cannot be normalised; u.hl then stays all zero.
    const float hv[3] = {lc[0], lc[1], lc[2] + 1};
    const float hl = sqrtf(hv[0] * hv[0] + hv[1] * hv[1] + hv[2] * hv[2]);
    if (hl > 1e-6f) u.hl[0] = hv[0] / hl, u.hl[1] = hv[1] / hl, u.hl[2] = hv[2] / hl, u.hl[3] = 1;
  }
  m.write_buffer(m.uniforms, &u, sizeof u);
  m.ghosts_at(u);
  m.billboards_at(m.last_view, cam_near, cam_fov, cam_aspect);
  m.leaves_at();
  env_at(m.moves, m.box_frame, m.once, m.has_model, m.env);
  m.warps_at();
  // The user's model fading out is drawn blended, with its own copy of the block.
  m.user_alpha = fades.fade_on[2] ? float(fades.fade[2][3]) / 255 : 1.0f;
  // A fade alpha of 255 gives exactly 1 and draws normally, while 254 gives 0.996 and already
  // takes the blended path. The buffer and its group are made on first use and kept.
  if (m.user_alpha < 0.999f) {
    if (!m.fade_cg) {
      m.fade_ub = m.make_buffer(kCameraBytes, WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst);
      WGPUBindGroupEntry e{};
      e.binding = 0;
      e.buffer = m.fade_ub.Get();
      e.size = kCameraBytes;
      WGPUBindGroupDescriptor d{};
      d.layout = m.layout0.Get();
      d.entryCount = 1;
      d.entries = &e;
      m.fade_cg = wgpu::BindGroup::Acquire(a.wgpuDeviceCreateBindGroup(m.device.Get(), &d));
    }
    // The faded block needs a buffer of its own, because other draws of the same submit still read
    // the unfaded one.
    CameraBlock uf = u;
    uf.ghost[0] = m.user_alpha;
    m.write_buffer(m.fade_ub, &uf, sizeof uf);
  }
  if (arena_shown) {
    CameraBlock us = u;
    // The stage takes the background's fade as its tint, with 0.5 as the value for no fade. 128 /
    // 255 is about 0.502, so a fade of 128 looks almost the same as none.
    for (int i = 0; i < 4; ++i) us.tint[i] = fades.fade_on[1] ? float(fades.fade[1][i]) / 255 : 0.5f;
    m.write_buffer(m.uniforms_stage, &us, sizeof us);
    // The stage is posed again only when its offset differs from the last one used. The 3 by 4
    // rows map (x, y, z) to (-z, y, x - kUserX), the same step from battle space to model space as
    // the camera's.
    if (m.arena_placed != -m.kUserX) {
      const float place[12] = {0, 0, -1, 0, 1, 0, 1, 0, 0, 0, 0, -m.kUserX};
      m.inst_pose(*m.arena, -1, 0, place, true, -2, 0);
      m.arena_placed = -m.kUserX;
    }
  }
  if (m.has_target()) {
    CameraBlock ut = u;
    for (int i = 0; i < 4; ++i) ut.tint[i] = fades.box_fade_on ? float(fades.box_fade[i]) / 255 : 0.5f;
    m.write_buffer(m.uniforms_target, &ut, sizeof ut);
  }
  // The frame's effect geometry, made only while something can show it.
  m.pruns.clear();
  m.blur_now = false;
  if ((m.ps != nullptr && vask_particles_count(m.ps) > 0) || m.moves.box_on || fades.fade_on[0] || m.once >= 0) {
    // The blur mixes in the picture of an earlier frame, so it is allowed only while a move really
    // plays; on a held frame the result would depend on how that frame was reached.
    const bool blur_ok = m.can_copy && m.once >= 0 && !m.held && (hold_ < 0 || hold_walk_ >= 0);
    m.particle_layers(m.last_view, cam_fov, cam_aspect, blur_ok,
                      blur_ok ? screen_blur(m.moves, m.box_frame, m.once) : 0.0f);
  }

  const wgpu::TextureView colour = wgpu::TextureView::Acquire(a.wgpuTextureCreateView(m.offscreen.Get(), nullptr));
  const wgpu::TextureView depth = wgpu::TextureView::Acquire(a.wgpuTextureCreateView(m.depth.Get(), nullptr));
  const wgpu::CommandEncoder encoder =
      wgpu::CommandEncoder::Acquire(a.wgpuDeviceCreateCommandEncoder(m.device.Get(), nullptr));
  // Both passes draw to the same offscreen picture and both clear the depth, so overlay models and
  // particles are not hidden by what the main pass drew. Only the first pass clears the colour;
  // the second keeps it.
  const auto begin = [&](bool clear_colour) {
    WGPURenderPassColorAttachment ca{};
    ca.view = colour.Get();
    ca.depthSlice = WGPU_DEPTH_SLICE_UNDEFINED;
    ca.loadOp = clear_colour ? WGPULoadOp_Clear : WGPULoadOp_Load;
    ca.storeOp = WGPUStoreOp_Store;
    ca.clearValue = {m.lo[0], m.lo[1], m.lo[2], 1};
    WGPURenderPassDepthStencilAttachment da{};
    da.view = depth.Get();
    da.depthLoadOp = WGPULoadOp_Clear;
    da.depthStoreOp = WGPUStoreOp_Store;
    da.depthClearValue = 1.0f;
    WGPURenderPassDescriptor d{};
    d.colorAttachmentCount = 1;
    d.colorAttachments = &ca;
    d.depthStencilAttachment = &da;
    return wgpu::RenderPassEncoder::Acquire(a.wgpuCommandEncoderBeginRenderPass(encoder.Get(), &d));
  };
  // which is 0 for the main pass and 1 for the overlay pass, and is compared with the pass that
  // each model or run is assigned to. The camera group must be bound on entry; branches that bind
  // another one put it back, since later draws rely on it.
  const auto draw_models = [&](WGPURenderPassEncoder pass, int which) {
    if (m.has_model && !(m.once >= 0 && m.moves.user_hidden) && int(m.overlays_now.user) == which) {
      const bool faded = m.user_alpha < 0.999f && m.fade_cg;
      if (faded) a.wgpuRenderPassEncoderSetBindGroup(pass, 0, m.fade_cg.Get(), 0, nullptr);
      // The groups are indexed like the parts, so a list of another length is left unused. A part
      // with no group of its own falls back to its normal one.
      const bool env = m.env.on && m.env_groups.size() == m.parts.size();
      for (size_t pi = 0; pi < m.parts.size(); ++pi) {
        Impl::Part& p = m.parts[pi];
        // Made once per part and shared with the after-images below. Depth writes are off, so that
        // a see-through part does not hide what is drawn behind it later.
        if (faded && !p.ghost_pipe) {
          DrawStateW st = draw_state(m.model.meshes[p.mesh]);
          st.blend_type = 1, st.src = 4, st.dst = 5, st.z_write = false;
          p.ghost_pipe = m.pipeline(st);
        }
        if (!part_visible(p, m.shown)) continue;
        if (!m.particles_on && m.model.meshes[p.mesh].glow) continue;
        if (!mesh_filter_passes(p.mesh)) continue;
        const WGPUBindGroup group = env && m.env_groups[pi] ? m.env_groups[pi].Get() : p.group.Get();
        draw_part(pass, p, faded ? p.ghost_pipe.Get() : p.pipeline.Get(), group);
      }
      if (faded) a.wgpuRenderPassEncoderSetBindGroup(pass, 0, m.camera_group.Get(), 0, nullptr);
    }
    if (m.has_target() && m.moves.box_on && !(m.once >= 0 && m.moves.box_hidden) &&
        int(m.overlays_now.target) == which) {
      a.wgpuRenderPassEncoderSetBindGroup(pass, 0, m.target_group.Get(), 0, nullptr);
      for (const Impl::Part& p : m.target->parts)
        if (part_visible(p, m.target->shown)) draw_part(pass, p, p.pipeline.Get(), p.group.Get());
      a.wgpuRenderPassEncoderSetBindGroup(pass, 0, m.camera_group.Get(), 0, nullptr);
    }
    // Effect models show only while the move plays; each joins the pass its entry names.
    if (m.once >= 0) {
      // fx_insts runs parallel to fx_models: the same index gives an entry and the instance that
      // draws it.
      for (size_t i = 0; i < m.fx_models.size(); ++i) {
        const FxModel& fm = m.fx_models[i];
        if (fm.done || int(fm.overlay) != which) continue;
        const Impl::Inst& in = *m.fx_insts[i];
        for (const Impl::Part& p : in.parts)
          if (part_visible(p, in.shown)) draw_part(pass, p, p.pipeline.Get(), p.group.Get());
      }
    }
    // Leaves fall in the main pass only.
    if (which == 0 && m.once >= 0)
      for (const Impl::Inst* in : m.leaves_now)
        for (const Impl::Part& p : in->parts)
          if (part_visible(p, in->shown)) draw_part(pass, p, p.pipeline.Get(), p.group.Get());
    // Billboards cover the view in the overlay pass only.
    if (which == 1 && m.once >= 0)
      for (const Impl::Inst* in : m.billboard_now)
        for (const Impl::Part& p : in->parts)
          if (part_visible(p, in->shown)) draw_part(pass, p, p.pipeline.Get(), p.group.Get());
    // Particles come after the pass's models, so that they blend over them and are tested against
    // their depth. All runs share one vertex buffer and differ in their first vertex, and run.tex
    // carries the bind group as an untyped pointer.
    for (const PRun& run : m.pruns) {
      if (run.pass != which || run.count == 0 || !m.pvbuf) continue;
      a.wgpuRenderPassEncoderSetPipeline(pass, m.particle_pipe(run.blend, run.noz, run.solid).Get());
      a.wgpuRenderPassEncoderSetBindGroup(pass, 0, m.camera_group.Get(), 0, nullptr);
      a.wgpuRenderPassEncoderSetBindGroup(pass, 1, static_cast<WGPUBindGroup>(const_cast<void*>(run.tex)), 0, nullptr);
      a.wgpuRenderPassEncoderSetVertexBuffer(pass, 0, m.pvbuf.Get(), 0, WGPU_WHOLE_SIZE);
      a.wgpuRenderPassEncoderDraw(pass, run.count, 1, run.first, 0);
    }
  };
  // The environment map's picture: the scene around the user, without the user.
  if (m.env.on) {
    // Colour and depth are made together and must match in size, so both are renewed when the
    // view's size changes. The descriptor is reused for the depth with its usage and format
    // replaced.
    if (!m.env_tex || m.env_w != m.w || m.env_h != m.h) {
      WGPUTextureDescriptor td{};
      td.usage = WGPUTextureUsage_TextureBinding | WGPUTextureUsage_RenderAttachment;
      td.dimension = WGPUTextureDimension_2D;
      td.size = {uint32_t(m.w), uint32_t(m.h), 1};
      td.format = m.format;
      td.mipLevelCount = 1;
      td.sampleCount = 1;
      m.env_tex = wgpu::Texture::Acquire(a.wgpuDeviceCreateTexture(m.device.Get(), &td));
      td.usage = WGPUTextureUsage_RenderAttachment;
      td.format = WGPUTextureFormat_Depth24Plus;
      m.env_depth = wgpu::Texture::Acquire(a.wgpuDeviceCreateTexture(m.device.Get(), &td));
      m.env_w = m.w, m.env_h = m.h;
    }
    const wgpu::TextureView ec = wgpu::TextureView::Acquire(a.wgpuTextureCreateView(m.env_tex.Get(), nullptr));
    const wgpu::TextureView ed = wgpu::TextureView::Acquire(a.wgpuTextureCreateView(m.env_depth.Get(), nullptr));
    WGPURenderPassColorAttachment ca{};
    ca.view = ec.Get();
    ca.depthSlice = WGPU_DEPTH_SLICE_UNDEFINED;
    ca.loadOp = WGPULoadOp_Clear;
    ca.storeOp = WGPUStoreOp_Store;
    ca.clearValue = {0, 0, 0, 1};
    WGPURenderPassDepthStencilAttachment da{};
    da.view = ed.Get();
    da.depthLoadOp = WGPULoadOp_Clear;
    // The depth serves only this pass, so it need not be stored.
    da.depthStoreOp = WGPUStoreOp_Discard;
    da.depthClearValue = 1.0f;
    WGPURenderPassDescriptor d{};
    d.colorAttachmentCount = 1;
    d.colorAttachments = &ca;
    d.depthStencilAttachment = &da;
    const wgpu::RenderPassEncoder pass =
        wgpu::RenderPassEncoder::Acquire(a.wgpuCommandEncoderBeginRenderPass(encoder.Get(), &d));
    const auto draw_inst = [&](const Impl::Inst& in) {
      for (const Impl::Part& p : in.parts)
        if (part_visible(p, in.shown)) draw_part(pass.Get(), p, p.pipeline.Get(), p.group.Get());
    };
    if (arena_shown) {
      a.wgpuRenderPassEncoderSetBindGroup(pass.Get(), 0, m.stage_group.Get(), 0, nullptr);
      draw_inst(*m.arena);
    }
    a.wgpuRenderPassEncoderSetBindGroup(pass.Get(), 0, m.camera_group.Get(), 0, nullptr);
    if (m.has_target() && m.moves.box_on && !m.moves.box_hidden) draw_inst(*m.target);
    for (size_t i = 0; i < m.fx_models.size(); ++i)
      if (!m.fx_models[i].done) draw_inst(*m.fx_insts[i]);
    for (const Impl::Inst* in : m.leaves_now) draw_inst(*in);
    a.wgpuRenderPassEncoderEnd(pass.Get());
    // Runs after the pass has ended and before the main pass, where draw_models picks up the
    // env_groups.
    m.env_build();
  }
  {
    const wgpu::RenderPassEncoder pass = begin(true);
    // Three vertices with no vertex buffer bound: the shader makes their positions itself.
    a.wgpuRenderPassEncoderSetPipeline(pass.Get(), m.background.Get());
    a.wgpuRenderPassEncoderSetBindGroup(pass.Get(), 0, m.camera_group.Get(), 0, nullptr);
    a.wgpuRenderPassEncoderSetBindGroup(pass.Get(), 1, m.default_group.Get(), 0, nullptr);
    a.wgpuRenderPassEncoderDraw(pass.Get(), 3, 1, 0, 0);
    if (arena_shown) {
      a.wgpuRenderPassEncoderSetBindGroup(pass.Get(), 0, m.stage_group.Get(), 0, nullptr);
      for (const Impl::Part& p : m.arena->parts)
        if (part_visible(p, m.arena->shown)) draw_part(pass.Get(), p, p.pipeline.Get(), p.group.Get());
      a.wgpuRenderPassEncoderSetBindGroup(pass.Get(), 0, m.camera_group.Get(), 0, nullptr);
    }
    // The after-images, behind the model they trail.
    for (size_t k = 0; k < m.ghost_now.size() && k < m.ghosts.size(); ++k) {
      const Impl::Ghost& g = m.ghosts[k];
      // An after-image whose buffers do not match the model's mesh count cannot be indexed by mesh
      // below, so it is passed over.
      if (g.vb.size() != size_t(std::max(m.model.mesh_count, 0))) continue;
      a.wgpuRenderPassEncoderSetBindGroup(pass.Get(), 0, g.cg.Get(), 0, nullptr);
      for (Impl::Part& p : m.parts) {
        if (!part_visible(p, m.shown) || size_t(p.mesh) >= g.vb.size()) continue;
        if (!p.ghost_pipe) {
          DrawStateW st = draw_state(m.model.meshes[p.mesh]);
          st.blend_type = 1, st.src = 4, st.dst = 5, st.z_write = false;
          p.ghost_pipe = m.pipeline(st);
        }
        a.wgpuRenderPassEncoderSetPipeline(pass.Get(), p.ghost_pipe.Get());
        a.wgpuRenderPassEncoderSetBindGroup(pass.Get(), 1, p.group.Get(), 0, nullptr);
        // The part's pipeline state and texture group are used with the after-image's own
        // vertices, which keep the earlier pose.
        a.wgpuRenderPassEncoderSetVertexBuffer(pass.Get(), 0, g.vb[size_t(p.mesh)].Get(), 0, WGPU_WHOLE_SIZE);
        a.wgpuRenderPassEncoderDraw(pass.Get(), p.count, 1, 0, 0);
      }
    }
    if (!m.ghost_now.empty()) a.wgpuRenderPassEncoderSetBindGroup(pass.Get(), 0, m.camera_group.Get(), 0, nullptr);
    draw_models(pass.Get(), 0);
    a.wgpuRenderPassEncoderEnd(pass.Get());
  }
  // The warps shift the frame drawn so far: it is copied for them to sample.
  if (!m.warps_now.empty()) {
    // A texture cannot be sampled while the same pass draws into it, so the warps read a copy,
    // taken between the two passes when the main picture is complete.
    m.warp_pipeline();
    if (!m.warp_scene || m.warp_w != m.w || m.warp_h != m.h) {
      WGPUTextureDescriptor td{};
      td.usage = WGPUTextureUsage_CopyDst | WGPUTextureUsage_TextureBinding;
      td.dimension = WGPUTextureDimension_2D;
      td.size = {uint32_t(m.w), uint32_t(m.h), 1};
      td.format = m.format;
      td.mipLevelCount = 1;
      td.sampleCount = 1;
      m.warp_scene = wgpu::Texture::Acquire(a.wgpuDeviceCreateTexture(m.device.Get(), &td));
      m.warp_w = m.w, m.warp_h = m.h;
    }
    WGPUTexelCopyTextureInfo from{};
    from.texture = m.offscreen.Get();
    from.aspect = WGPUTextureAspect_All;
    WGPUTexelCopyTextureInfo to{};
    to.texture = m.warp_scene.Get();
    to.aspect = WGPUTextureAspect_All;
    const WGPUExtent3D size{uint32_t(m.w), uint32_t(m.h), 1};
    a.wgpuCommandEncoderCopyTextureToTexture(encoder.Get(), &from, &to, &size);
    const char* kv = getenv("VASK_DEBUG_WARP_K");
    const float ky = kv != nullptr ? float(atof(kv)) : 255.0f;
    const CameraAxes cam = camera_axes(m.last_view);
    std::vector<float> wv;
    // 30 floats a warp: six corners with three for the position and two for the texture
    // coordinate.
    wv.reserve(m.warps_now.size() * 30);
    static const float kc[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    m.warp_groups.clear();
    const wgpu::TextureView scene = wgpu::TextureView::Acquire(a.wgpuTextureCreateView(m.warp_scene.Get(), nullptr));
    for (const Impl::WarpNow& wn : m.warps_now) {
      for (const auto& c : kc) {
        // The corners are spread along the camera's right and up axes, so the square always faces
        // the viewer. The corner signs -1 and 1 become the texture coordinates 0 and 1.
        for (int k = 0; k < 3; ++k) wv.push_back(wn.at.c[k] + wn.at.half * (cam.right[k] * c[0] + cam.up[k] * c[1]));
        wv.push_back(c[0] / 2 + 0.5f);
        wv.push_back(c[1] / 2 + 0.5f);
      }
      const float k4[4] = {wn.at.strength, ky, float(m.w), float(m.h)};
      // Each warp has its own 16 byte buffer, as the strengths differ within one submit. The bind
      // group keeps the buffer and the views alive after these locals go.
      const wgpu::Buffer ub = m.make_buffer(16, WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst);
      m.write_buffer(ub, k4, sizeof k4);
      const wgpu::TextureView pic = wgpu::TextureView::Acquire(a.wgpuTextureCreateView(wn.pic.Get(), nullptr));
      WGPUBindGroupEntry e[4]{};
      e[0].binding = 0, e[0].buffer = ub.Get(), e[0].size = 16;
      e[1].binding = 1, e[1].sampler = m.psampler.Get();
      e[2].binding = 2, e[2].textureView = scene.Get();
      e[3].binding = 3, e[3].textureView = pic.Get();
      WGPUBindGroupDescriptor d{};
      d.layout = m.wlayout1.Get();
      d.entryCount = 4;
      d.entries = e;
      m.warp_groups.push_back(wgpu::BindGroup::Acquire(a.wgpuDeviceCreateBindGroup(m.device.Get(), &d)));
    }
    const uint64_t bytes = uint64_t(wv.size()) * sizeof(float);
    if (!m.wvbuf || m.wvcap < bytes) {
      // The buffer grows but does not shrink. At 120 bytes a warp, the smallest size of 4096 holds
      // 34 of them.
      m.wvcap = std::max<uint64_t>(bytes, 4096);
      m.wvbuf = m.make_buffer(m.wvcap, WGPUBufferUsage_Vertex | WGPUBufferUsage_CopyDst);
    }
    m.write_buffer(m.wvbuf, wv.data(), size_t(bytes));
  }
  {
    const wgpu::RenderPassEncoder pass = begin(false);
    a.wgpuRenderPassEncoderSetBindGroup(pass.Get(), 0, m.camera_group.Get(), 0, nullptr);
    // Warps go before the overlay models, so those are not shifted. Warp i starts at vertex 6 * i:
    // the third one uses 12 to 17.
    for (size_t i = 0; i < m.warps_now.size() && i < m.warp_groups.size(); ++i) {
      a.wgpuRenderPassEncoderSetPipeline(pass.Get(), m.wpipe.Get());
      a.wgpuRenderPassEncoderSetBindGroup(pass.Get(), 1, m.warp_groups[i].Get(), 0, nullptr);
      a.wgpuRenderPassEncoderSetVertexBuffer(pass.Get(), 0, m.wvbuf.Get(), 0, WGPU_WHOLE_SIZE);
      a.wgpuRenderPassEncoderDraw(pass.Get(), 6, 1, uint32_t(6 * i), 0);
    }
    draw_models(pass.Get(), 1);
    a.wgpuRenderPassEncoderEnd(pass.Get());
  }
  // A frame with a screen blur becomes the next frame's picture of the one before.
  if (m.blur_now && m.prev) {
    WGPUTexelCopyTextureInfo from{};
    from.texture = m.offscreen.Get();
    from.aspect = WGPUTextureAspect_All;
    WGPUTexelCopyTextureInfo to{};
    to.texture = m.prev.Get();
    to.aspect = WGPUTextureAspect_All;
    const WGPUExtent3D size{uint32_t(m.w), uint32_t(m.h), 1};
    a.wgpuCommandEncoderCopyTextureToTexture(encoder.Get(), &from, &to, &size);
    // Records which move frame the kept picture shows; -1 says there is none to blend with.
    m.prev_frame = m.box_frame;
  } else {
    m.prev_frame = -1;
  }
  wgpu::Buffer readback;
  // WebGPU wants the rows of a texture-to-buffer copy aligned to 256 bytes. A width of 1000 needs
  // 4000 bytes and is rounded up to 4096.
  const uint32_t row = (uint32_t(m.w) * 4 + 255) & ~255u;
  if (m.watch_frames > 0 && m.can_copy) {
    readback = m.make_buffer(uint64_t(row) * uint64_t(m.h), WGPUBufferUsage_MapRead | WGPUBufferUsage_CopyDst);
    WGPUTexelCopyTextureInfo from{};
    from.texture = m.offscreen.Get();
    from.aspect = WGPUTextureAspect_All;
    WGPUTexelCopyBufferInfo to{};
    to.buffer = readback.Get();
    to.layout.bytesPerRow = row;
    to.layout.rowsPerImage = uint32_t(m.h);
    const WGPUExtent3D size{uint32_t(m.w), uint32_t(m.h), 1};
    a.wgpuCommandEncoderCopyTextureToBuffer(encoder.Get(), &from, &to, &size);
  }
  bool shared = false;
  if (m.share_tex && m.can_copy) {
    // The shared texture may differ in size from the view, and a copy must fit inside both, so the
    // smaller side is taken. share_fw and share_fh record how much of it holds the picture.
    const int fw = std::min(m.w, m.share_w), fh = std::min(m.h, m.share_h);
    WGPUTexelCopyTextureInfo from{};
    from.texture = m.offscreen.Get();
    from.aspect = WGPUTextureAspect_All;
    WGPUTexelCopyTextureInfo to{};
    to.texture = m.share_tex.Get();
    to.aspect = WGPUTextureAspect_All;
    const WGPUExtent3D size{uint32_t(fw), uint32_t(fh), 1};
    a.wgpuCommandEncoderCopyTextureToTexture(encoder.Get(), &from, &to, &size);
    m.share_fw = fw;
    m.share_fh = fh;
    shared = true;
  }
  const wgpu::CommandBuffer commands = wgpu::CommandBuffer::Acquire(a.wgpuCommandEncoderFinish(encoder.Get(), nullptr));
  const WGPUCommandBuffer list[1] = {commands.Get()};
  a.wgpuQueueSubmit(m.queue.Get(), 1, list);
  // The page is told only after the submit; before it, the copy would not yet be queued.
  if (shared) {
    m.share_init = true;
    if (m.share_frames++ == 0)
      logf(Level::Info, "viewer", "first frame shared with the page (%dx%d)", m.share_w, m.share_h);
    m.post(kViewFrameShared);
  }
  if (readback) {
    bool mapped = false;
    WGPUBufferMapCallbackInfo info{};
    // In this mode the callback runs inside the wait below, which is why it can report through a
    // local variable.
    info.mode = WGPUCallbackMode_WaitAnyOnly;
    info.callback = [](WGPUMapAsyncStatus status, WGPUStringView, void* done, void*) {
      *static_cast<bool*>(done) = status == WGPUMapAsyncStatus_Success;
    };
    info.userdata1 = &mapped;
    const size_t bytes = size_t(row) * size_t(m.h);
    WGPUFutureWaitInfo wait{a.wgpuBufferMapAsync(readback.Get(), WGPUMapMode_Read, 0, bytes, info), 0};
    // Waits up to one second (the time is in nanoseconds), holding up the frame. On a timeout or a
    // failed map the measurement is skipped, but the frame still counts as watched, so the watch
    // comes to an end.
    const WGPUWaitStatus status = a.wgpuInstanceWaitAny(m.instance.Get(), 1, &wait, 1'000'000'000ull);
    if (status == WGPUWaitStatus_Success && mapped) {
      const auto* px = static_cast<const uint8_t*>(a.wgpuBufferGetConstMappedRange(readback.Get(), 0, bytes));
      if (px) {
        double sum = 0;
        size_t white = 0;
        for (int y = 0; y < m.h; ++y) {
          // Each line starts at a multiple of the padded row, not of the width, to step over the
          // alignment bytes.
          const uint8_t* p = px + size_t(y) * row;
          for (int x = 0; x < m.w; ++x, p += 4) {
            // The weights are those of Rec. 709 luma, with the blue weight on the first byte and
            // the red on the third.
            sum += p[0] * 0.0722 + p[1] * 0.7152 + p[2] * 0.2126;
            if (p[0] > 225 && p[1] > 225 && p[2] > 225) ++white;
          }
        }
        const double n = double(m.w) * double(m.h);
        const double brightness = sum / n, share = double(white) / n;
        // A frame is bright when it rises more than 15 above the frame before, or when over 30% of
        // its pixels are near white. A negative watch_prev means there is no earlier frame, so the
        // first one is judged by its white share alone: 40 followed by 56 is reported, 40 followed
        // by 55 is not.
        const bool bright = (m.watch_prev >= 0 && brightness > m.watch_prev + 15) || share > 0.3;
        logf(bright ? Level::Warn : Level::Info, "frames",
             "after the model change, frame %d: brightness %.0f, near-white %.3f%s", m.watch_seq, brightness, share,
             bright ? " (a bright frame)" : "");
        m.watch_prev = brightness;
      }
      a.wgpuBufferUnmap(readback.Get());
    }
    --m.watch_frames;
    ++m.watch_seq;
  }
  if (g_first_frame) {
    g_first_frame = false;
    watch_check("first 3D frame");
  }
  // Posted once, at the first frame drawn with a model that has meshes; an empty view does not
  // count.
  if (!m.framed && m.model.mesh_count > 0) {
    m.framed = true;
    m.post(kViewFramed);
  }
  note_frame_time(t0);
}

}  // namespace studio
