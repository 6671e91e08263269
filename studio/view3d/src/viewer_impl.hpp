// The record behind studio::Viewer and the pure pieces of its drawing that need no device
// (matrices, the draw state and its key, the camera and material blocks), which the fuzz
// target and the tests reach without a GPU. Members are declared in the order the record
// is torn down in reverse: the GPU objects that everything else was made from go last.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "doredo/webgpu/wgpu.hpp"
#include "studio/viewer.h"
#include "view_battle_camera.hpp"
#include "view_fx_models.hpp"
#include "view_layers.hpp"
#include "view_move_particles.hpp"
#include "view_moves.hpp"
#include "vask_core.h"

namespace studio {

// Column-major 4 x 4 (row r, column c at 4c + r); points are columns.
using Mat4 = std::array<float, 16>;
Mat4 mat_identity();
Mat4 mul(const Mat4& a, const Mat4& b);
Mat4 mat_translate(float x, float y, float z);
Mat4 mat_rot_x(float a);
Mat4 mat_rot_y(float a);
Mat4 mat_rot_z(float a);
// Right-handed, depth 0..1.
Mat4 mat_perspective(float fov, float aspect, float znear, float zfar);
Mat4 mat_look_at(const float eye[3], const float at[3]);

// The pixel-engine state that picks a model pipeline; GX codes as the scene files store them.
struct DrawStateW {
  int blend_type = 0, src = 1, dst = 0;
  bool z_test = true, z_write = true;
  int z_comp = 3;
  int a_comp0 = 7, a_ref0 = 0, a_op = 0, a_comp1 = 7, a_ref1 = 0;
  int cull = 0;
  // The alpha test is left out: the program does it from the material block.
  uint32_t key() const;
};
DrawStateW draw_state(const VaskMesh& mesh);

// The camera block shared by the programs.
struct CameraBlock {
  float mvp[16];
  float model[16];
  float hi[4], lo[4], size[4];
  float arena[16];
  float eye[4], amb[4];
  float lpos[8][4], lcol[8][4], lk[8][4];
  float hl[4], tint[4], ghost[4];
};
constexpr size_t kCameraBytes = 704;
static_assert(sizeof(CameraBlock) == kCameraBytes);
static_assert(offsetof(CameraBlock, mvp) == 0);
static_assert(offsetof(CameraBlock, model) == 64);
static_assert(offsetof(CameraBlock, hi) == 128);
static_assert(offsetof(CameraBlock, lo) == 144);
static_assert(offsetof(CameraBlock, size) == 160);
static_assert(offsetof(CameraBlock, arena) == 176);
static_assert(offsetof(CameraBlock, eye) == 240);
static_assert(offsetof(CameraBlock, amb) == 256);
static_assert(offsetof(CameraBlock, lpos) == 272);
static_assert(offsetof(CameraBlock, lcol) == 400);
static_assert(offsetof(CameraBlock, lk) == 528);
static_assert(offsetof(CameraBlock, hl) == 656);
static_assert(offsetof(CameraBlock, tint) == 672);
static_assert(offsetof(CameraBlock, ghost) == 688);

// One mesh's material block.
struct MaterialBlock {
  float diffuse[4], ambient[4], mode[4], at[4], at2[4], spec[4];
  float xf[8][4], op[8][4], k[8][4], tc[8][4], ta[8][4], tp[8][4], tq[8][4], kc[8][4], r0[8][4], r1[8][4];
  float shsw[4], shmod[4], shon[4];
};
constexpr size_t kMaterialBytes = 1424;
static_assert(sizeof(MaterialBlock) == kMaterialBytes);
static_assert(offsetof(MaterialBlock, diffuse) == 0);
static_assert(offsetof(MaterialBlock, ambient) == 16);
static_assert(offsetof(MaterialBlock, mode) == 32);
static_assert(offsetof(MaterialBlock, at) == 48);
static_assert(offsetof(MaterialBlock, at2) == 64);
static_assert(offsetof(MaterialBlock, spec) == 80);
static_assert(offsetof(MaterialBlock, xf) == 96);
static_assert(offsetof(MaterialBlock, op) == 224);
static_assert(offsetof(MaterialBlock, k) == 352);
static_assert(offsetof(MaterialBlock, tc) == 480);
static_assert(offsetof(MaterialBlock, ta) == 608);
static_assert(offsetof(MaterialBlock, tp) == 736);
static_assert(offsetof(MaterialBlock, tq) == 864);
static_assert(offsetof(MaterialBlock, kc) == 992);
static_assert(offsetof(MaterialBlock, r0) == 1120);
static_assert(offsetof(MaterialBlock, r1) == 1248);
static_assert(offsetof(MaterialBlock, shsw) == 1376);
static_assert(offsetof(MaterialBlock, shmod) == 1392);
static_assert(offsetof(MaterialBlock, shon) == 1408);

// What a stage binds: a picture of the list (-1: white) and its wrap codes.
struct StageBinding {
  int picture = -1;
  int wrap_s = 0, wrap_t = 0;
};
// Fills a mesh's block (null mesh: the default block) and its eight stage bindings. The
// overrides may each be null; `pictures` is the length of the picture list.
void fill_material(const VaskMesh* mesh, const int32_t* tex, const float* blend, const float* xf, const float* mat,
                   const VaskModel* model, int pictures, MaterialBlock& out, StageBinding (&stages)[8]);

// The studio's frame rate limit between a timer and the pacer, and the pacer's period.
constexpr int kTimerMaxRate = 64;
// The pacer's period in units of 100 ns for a rate (at least 1 per second).
int64_t pacer_period_100ns(int hz);
// The timer's period for a rate: 16 ms for 0.
uint32_t timer_period_ms(int rate);
// The blink chance after n frames without one, and the canonical double from two words.
double blink_chance(int n);
double canonical_from(uint32_t first, uint32_t second);
// One drawn frame's time, from its start on the view's clock, into the statistics.
void note_frame_time(uint64_t t0);

struct Viewer::Impl {
  struct Part {
    wgpu::Buffer vbuf, mbuf;
    wgpu::BindGroup group;
    wgpu::RenderPipeline pipeline, ghost_pipe;
    uint32_t count = 0;
    bool blended = false;
    int mesh = 0;
    int32_t tex[8] = {-2, -2, -2, -2, 0, 0, 0, 0};
    float blend[8] = {-1, -1, -1, -1, 0, 0, 0, 0};
    float xf[32] = {-1};
    float mat[104] = {-1};
  };
  struct Inst {
    VaskModel model{};
    std::vector<wgpu::Texture> textures;
    std::vector<Part> parts;
    std::vector<std::vector<VaskVertex>> posed;
    std::vector<uint8_t> shown;
    bool visible = false;
    float alpha_set = -1;
    Inst() = default;
    Inst(const Inst&) = delete;
    Inst& operator=(const Inst&) = delete;
    ~Inst() { vask_model_free(&model); }
  };

  explicit Impl(Viewer* owner);
  ~Impl();
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  // Device and base objects.
  Viewer* owner = nullptr;
  wgpu::Instance instance;
  wgpu::Adapter adapter;
  wgpu::Device device;
  wgpu::Queue queue;
  WGPUTextureFormat format = WGPUTextureFormat_BGRA8Unorm;
  wgpu::Texture depth;
  wgpu::ShaderModule shader;
  wgpu::PipelineLayout playout;
  wgpu::RenderPipeline background;
  std::map<uint32_t, wgpu::RenderPipeline> pipelines;
  wgpu::Buffer uniforms;
  wgpu::BindGroupLayout layout0, layout1;
  wgpu::BindGroup camera_group, default_group;
  wgpu::Buffer default_buf;
  std::map<int, wgpu::Sampler> samplers;
  wgpu::Texture white;
  int w = 0, h = 0;  // what the targets were set up for
  int client_w = 16, client_h = 16;  // the view's size in the page
  std::vector<int32_t> ftex;
  std::vector<float> fblend, fxf, fmat;
  // The animation clock.
  uint64_t anim_start = 0, freq = 0;
  int anim_frame = -1;
  double anim_t = -1, anim_tl = -1;
  bool blinking = false;
  int blink_timer = 0;
  int64_t blink_start = 0, blink_last = -1;
  float blink_shown = -1;
  std::mt19937 blink_rng;
  bool paused = false;
  uint64_t paused_at = 0;
  bool cut = false, framed = false;
  bool game_cam = false, shot_cam = false;
  float shot_eye[3] = {}, shot_at[3] = {};
  float shot_fov = 45;
  bool game_light = false;
  // Pacing.
  int rate = 0;
  std::thread pacer;
  std::atomic<bool> pacer_run{false}, pacer_pending{false};
  std::atomic<SDL_WindowID> pacer_window{0};
  std::atomic<int> pacer_hz{0};
  Mat4 game_view = mat_identity(), game_model = mat_identity();
  float game_fov = 1, game_aspect = 1;
  int once = -1, once_at = 0, frame_anim = -1, anim_last = -2;
  bool held = false;
  bool plain = false;
  float plain_yaw = 0, plain_pitch = 0;
  bool studio_cam = false;
  float user_hi[4] = {0.15f, 0.17f, 0.19f, 1}, user_lo[4] = {0.09f, 0.10f, 0.11f, 1};
  // The user model's pose and parts.
  std::vector<std::vector<VaskVertex>> posed;
  bool has_billboards = false;
  float view[12] = {};
  std::vector<uint8_t> shown;
  std::vector<Part> parts;
  std::vector<wgpu::Texture> textures;
  float centre[3] = {};
  float radius = 1;
  bool has_model = false;
  std::unique_ptr<Inst> target, arena;
  bool arena_on = false;
  float arena_placed = 0;
  wgpu::Buffer uniforms_stage;
  wgpu::BindGroup stage_group;
  wgpu::Buffer uniforms_target;
  wgpu::BindGroup target_group;
  float last_view[12] = {};
  bool have_view = false;
  // The user camera.
  float yaw = 0.6f, pitch = 0.15f, dist = 1;
  float hi[4] = {0.15f, 0.17f, 0.19f, 1}, lo[4] = {0.09f, 0.10f, 0.11f, 1};
  bool dragging = false;
  int last_x = 0, last_y = 0;
  VaskModel model{};
  bool particles_on = true;
  int warm = 0;
  wgpu::ShaderModule pshader;
  wgpu::BindGroupLayout player1;
  wgpu::PipelineLayout pplayout;
  std::map<uint32_t, wgpu::RenderPipeline> ppipes;
  std::map<uint32_t, wgpu::BindGroup> ptex;
  int kUserDelay = 1;
  // The move's three scripts and their timing.
  MoveSet moves;
  double tgt_phase = 0;
  int cam_frame = -1;
  uint32_t cam_seed = 1;
  VaskBattleCamera* bcam = nullptr;
  int plays = 0;
  bool cam_live = false, cam_on = true;
  int box_frame = -1, tail_anim = -1, tail = 0;
  float kUserX = -40, kTargetX = 40;
  wgpu::Texture prev;
  int prev_frame = -1;
  bool can_copy = false;
  int watch_frames = 0, watch_seq = 0;
  double watch_prev = -1;
  // Page sharing: on Linux every frame goes to the page.
  std::atomic<bool> page{true};
  wgpu::Texture offscreen;
  std::atomic<bool> frame_posted{false};
  wgpu::Texture share_tex;
  int share_w = 0, share_h = 0, share_fw = 0, share_fh = 0;
  bool share_init = false;
  int share_frames = 0;
  float user_alpha = 1;
  std::vector<wgpu::Texture> ptextures;
  wgpu::Sampler psampler;
  wgpu::BindGroup pwhite;
  // The move's effect models in order of making: their set-up and clock, their instances,
  // and the models the carry queries read (one of each per model).
  std::vector<FxModel> fx_models;
  std::vector<std::unique_ptr<Inst>> fx_insts;
  std::vector<const VaskModel*> fx_sources;
  JointScratch fx_js;
  // The particle system of the user's model and its move, and its clock.
  struct LiveGen {
    int handle = 0, joint = -1;
  };
  VaskParticleSystem* ps = nullptr;
  std::vector<LiveGen> live;
  std::map<int, std::vector<VaskParticleKey>> keys;
  int sim_anim = -1, sim_frame = -1;
  bool first_keys = true;
  std::vector<float> jw, js;
  // The move's particle nodes that follow joints, in order of start.
  std::vector<MoveNode> move_nodes;
  // The frame's particle quads, their vertices and runs, and the buffer they go to.
  std::vector<VaskParticleQuad> quads;
  std::vector<ParticleVertex> pverts;
  std::vector<PRun> pruns;
  wgpu::Buffer pvbuf;
  uint64_t pvcap = 0;
  // The frame's fades, and the screen blur's picture of the frame before.
  FadesNow fades_now;
  Overlays overlays_now;
  // The user's after-images of the frame, and their buffers (one record per image drawn,
  // grown on demand and reused): a vertex buffer per mesh and a camera block.
  struct Ghost {
    std::vector<wgpu::Buffer> vb;
    wgpu::Buffer ub;
    wgpu::BindGroup cg;
  };
  std::vector<GhostAt> ghost_now;
  std::vector<Ghost> ghosts;
  std::vector<std::vector<VaskVertex>> ghost_posed;
  // Poses the frame's after-images into their buffers, each with the frame's block `u` at
  // its own alpha.
  void ghosts_at(const CameraBlock& u);
  // Each billboard entry's instance, made on first use until the move's scripts change,
  // and the billboards of the frame.
  std::map<std::pair<const VaskWzx*, int>, std::unique_ptr<Inst>> billboard_inst;
  std::vector<Inst*> billboard_now;
  // Poses the frame's billboards over the view of the camera with these rows.
  void billboards_at(const float mv_rows[12], float cam_near, float fov, float aspect);
  // Each leaves entry's instances (one per leaf), made on first use until the move's
  // scripts change, and the leaves of the frame.
  std::map<std::pair<const VaskWzx*, int>, std::vector<std::unique_ptr<Inst>>> leaf_inst;
  std::vector<Inst*> leaves_now;
  // Makes the frame's leaves again from their seeds and poses them.
  void leaves_at();
  // The warps of the frame with their pictures (each entry's made on first use until the
  // move's scripts change), the frame's copy they shift, and their program and geometry.
  struct WarpNow {
    WarpAt at;
    wgpu::Texture pic;
  };
  std::map<std::pair<const VaskWzx*, int>, wgpu::Texture> warp_pics;
  std::vector<WarpNow> warps_now;
  wgpu::Texture warp_scene;
  int warp_w = 0, warp_h = 0;
  wgpu::ShaderModule wshader;
  wgpu::BindGroupLayout wlayout1;
  wgpu::RenderPipeline wpipe;
  wgpu::Buffer wvbuf;
  uint64_t wvcap = 0;
  std::vector<wgpu::BindGroup> warp_groups;
  void warps_at();
  void warp_pipeline();
  // The environment map of the frame: the scene around the user drawn into a picture of
  // its own, and the user's parts' groups with one more stage sampling it.
  EnvNow env;
  wgpu::Texture env_tex, env_depth;
  int env_w = 0, env_h = 0;
  std::vector<wgpu::BindGroup> env_groups;
  std::vector<wgpu::Buffer> env_bufs;
  void env_build();
  // The camera block the user's model is drawn with while it fades out.
  wgpu::Buffer fade_ub;
  wgpu::BindGroup fade_cg;
  // Each bolt entry's picture group, made on first use until the move's scripts change.
  std::map<std::pair<const VaskWzx*, int>, wgpu::BindGroup> bolt_tex;
  wgpu::BindGroup prev_group;
  bool blur_now = false;

  // Objects of the device.
  void make_base_objects();
  wgpu::RenderPipeline pipeline(const DrawStateW& s);
  wgpu::RenderPipeline particle_pipe(uint32_t blend_mode, bool noz, bool solid);
  wgpu::BindGroup material_group(const VaskMesh* mesh, wgpu::Buffer& buf, const int32_t* tex = nullptr,
                                 const float* blend = nullptr, const float* xf = nullptr, const float* mat = nullptr,
                                 const VaskModel* m = nullptr, const std::vector<wgpu::Texture>* pictures = nullptr);
  void apply_textures(int anim, float frame);
  wgpu::Sampler sampler(int wrap_s, int wrap_t);
  wgpu::Texture make_texture(int width, int height, const uint8_t* rgba);
  void bank_textures(const VaskParticleBank* bank, int slot);
  wgpu::BindGroup particle_group(const wgpu::Texture& texture);
  wgpu::Buffer make_buffer(uint64_t size, WGPUBufferUsage usage);
  void write_buffer(const wgpu::Buffer& b, const void* data, size_t size);
  void configure(int nw, int nh);

  // Models.
  bool make_part(const VaskMesh& mesh, int index, const VaskModel* m, const std::vector<wgpu::Texture>* pictures,
                 bool upload, Part& out);
  void inst_build(Inst& in);
  void inst_pose(Inst& in, int anim, float frame, const float* placement, bool face_camera, int tex_anim,
                 float tex_frame);
  bool has_target() const;
  // The target model with meshes, or null for the box.
  const VaskModel* target_side() const;
  const VaskModel* user_side() const { return has_model ? &model : nullptr; }
  void set_grid(int size_class);
  // The target's idle frame at timeline frame tl of the play (the clock's when nothing
  // plays once); 0 without a target model that idles.
  double target_phase_at(int tl) const;
  void user_anim(int anim, int f, int& out_anim, int& out_frame) const;
  void upload_posed();

  // A move's effect models.
  void fx_clear();
  void seq_model(MoveSeq& s, int i, int f);
  void move_entries(int anim, int f);
  void fx_place(FxModel& fm, int f, float pos[3], float rot[3], float scl[3]);
  void fx_models_at(int f);
  FxList fx_list() const;
  bool carry_offset(bool box, int f, float d[3]) const;
  bool carry_user_xf(int f, float M[12]) const;
  // The two sides at f for the joint queries; d and M hold the carry moves it points at.
  Sides sides_at(int f, float d[3], float M[12]) const;

  // Particles.
  void particles_model();
  // Resets the system for a new run of the move (its banks kept), so a replay is exact.
  void particles_restart();
  // Puts the move's banks into their slots.
  void particles_move_banks();
  void particles_frame(int anim, int f, bool both);
  // Starts particle entry i of s at timeline frame `frame` of anim, hung on its joint or
  // effect model; a user's joint gives its scale at that frame of anim itself.
  void seq_particle(MoveSeq& s, int i, int anim, float frame);
  // Moves the due nodes onto their joints for frame f (user pose anim, pf); have_world:
  // this frame's user joint matrices are known.
  void seq_follow(int anim, int pf, int f, bool have_world);
  // The frame's effect geometry as particle vertices and runs, uploaded into pvbuf: the
  // target's box, the particle quads (battle space seen through the camera's rows), the
  // screen blur (when `blur_ok`, at amount sb) and the screen fade.
  void particle_layers(const float mv_rows[12], float fov, float aspect, bool blur_ok, float sb);
  // Steps the move's battle camera to timeline frame f; cam_live tells it stands there.
  void cam_to(int f);
  // Brings the particles and the move's entries to the shown frame of anim.
  void particle_clock(int anim, double tl_t, int frame, bool held_now);

  // Pacing.
  void start_pacer();
  void stop_pacer();
  void pacer_loop();
  void post(int32_t code);
  void post_self(int32_t code);
  void request_frame();
};

}  // namespace studio
