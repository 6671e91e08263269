/* The studio's data core: the flat C interface through which the studio and the
 * command-line tool read a game disc image. C callers and other languages see only plain
 * records and functions; every record a function fills belongs to the caller and is
 * released by its own free function, and no C++ exception ever leaves a function here
 * (a failed allocation gives the function's failure value).
 *
 * A VaskDisc may be used from several threads at once: each reader holds the handle's
 * one recursive lock while it reads, and its caches only grow, so texts handed out by
 * pointer stay valid until vask_disc_close. Closing is not synchronised with readers.
 */
#ifndef VASK_CORE_H
#define VASK_CORE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Disc handle and identity ---------------------------------------------------- */

typedef struct VaskDisc VaskDisc;

/* Opens an image through the disc-image library; null with the reason in err
 * ("%s%s%s": the reason, ": " and the library's own message when it has one). */
VaskDisc* vask_disc_open(const char* path, char* err, int err_len);
void vask_disc_close(VaskDisc* od);
/* The six-character game id, owned by the handle; "" for null or a short header. */
const char* vask_disc_game_id(VaskDisc* od);
/* 40 lower-case hexadecimal digits of the main executable's SHA-1 into out (41 bytes). */
int vask_disc_main_dol_sha1(VaskDisc* od, char* out);
/* 1 the release's own executable, 0 another one, -1 null handle or an unlisted game id. */
int vask_disc_is_original(VaskDisc* od);
/* Looks through one folder for images of game_id: the number accepted, the newest
 * accepted image's path in out and the newest refused one's in refused. */
int vask_disc_find_checked(const char* folder, const char* game_id, char* out, int out_len, char* refused,
                           int refused_len);
int vask_disc_find(const char* folder, const char* game_id, char* out, int out_len);

/* ---- Archives -------------------------------------------------------------------- */

/* Entry `entry` (its position in the entry table) of an archive, unpacked, in a block
 * the caller releases with vask_free; its length goes to *size. */
void* vask_fsys_entry(VaskDisc* od, const char* archive, int entry, size_t* size);
void vask_free(void* p);

/* ---- Texts ----------------------------------------------------------------------- */

const char* vask_text(VaskDisc* od, uint32_t id);
const char* vask_text_raw(VaskDisc* od, uint32_t id);
int32_t vask_text_count(VaskDisc* od);

/* ---- Game tables ----------------------------------------------------------------- */

typedef struct VaskEvolution {
  uint8_t kind;
  uint16_t param;
  uint16_t target;
} VaskEvolution;

typedef struct VaskLevelMove {
  uint8_t level;
  uint16_t move;
} VaskLevelMove;

typedef struct VaskFace {
  uint8_t colour;
  uint16_t mug_shot_id;
  uint32_t pc_picture_id;
} VaskFace;

typedef struct VaskSpecies {
  int32_t index;
  uint16_t national_kiv;
  uint16_t lumeria_first;
  uint8_t growth_rate;
  uint8_t catch_rate;
  uint8_t gender_ratio;
  uint16_t exp_yield;
  uint16_t base_friendship;
  uint16_t height;
  uint16_t weight;
  uint16_t cry;
  uint32_t name_msg;
  uint32_t category_msg;
  uint32_t kiv_text_msg;
  uint32_t model_id;
  uint8_t types[2];
  uint8_t abilities[2];
  uint16_t held_items[2];
  uint16_t base_stats[6]; /* max HP, attack, defence, special attack, special defence, speed */
  uint16_t effort[6];
  VaskEvolution evolutions[5];
  VaskLevelMove level_moves[20];
  VaskFace faces[2]; /* normal, shiny */
  uint8_t machines[58];
  uint16_t egg_moves[8];
} VaskSpecies;

typedef struct VaskMove {
  int32_t index;
  int8_t priority;
  uint8_t pp;
  uint8_t type;
  uint8_t target;
  uint8_t accuracy;
  uint8_t effect_chance;
  uint8_t contact;
  int16_t power;
  uint16_t effect;
  uint32_t name_msg;
  uint32_t desc_msg;
  uint32_t wzx_id;
} VaskMove;

typedef struct VaskMoveEffect {
  int32_t own_version;
  char archive[48];
  uint32_t entry_id;
  int32_t slot;
} VaskMoveEffect;

typedef enum VaskEvoCategory {
  VASK_EVO_NONE = 0,
  VASK_EVO_LEVEL = 1,
  VASK_EVO_FRIENDSHIP = 2,
  VASK_EVO_TRADE = 3,
  VASK_EVO_ITEM = 4,
  VASK_EVO_STATS = 5,
  VASK_EVO_PERSONALITY = 6,
  VASK_EVO_EXTRA = 7,
  VASK_EVO_BEAUTY = 8
} VaskEvoCategory;

typedef enum VaskEvoTrigger {
  VASK_EVO_ON_NONE = 0,
  VASK_EVO_ON_LEVEL_UP = 1,
  VASK_EVO_ON_TRADE = 2,
  VASK_EVO_ON_ITEM = 3
} VaskEvoTrigger;

typedef enum VaskEvoParam {
  VASK_EVO_PARAM_NONE = 0,
  VASK_EVO_PARAM_LEVEL = 1,
  VASK_EVO_PARAM_ITEM = 2,
  VASK_EVO_PARAM_VALUE = 3
} VaskEvoParam;

int vask_species_count(VaskDisc* od);
int vask_species_get(VaskDisc* od, int index, VaskSpecies* out);
/* The 284-byte row as stored (big-endian); 0 also for a null buffer. */
int vask_species_raw(VaskDisc* od, int index, uint8_t* out284);
int vask_species_form_count(VaskDisc* od, int species);
uint32_t vask_species_form_model_id(VaskDisc* od, int species, int form);
int vask_move_count(VaskDisc* od);
int vask_move_get(VaskDisc* od, int move, VaskMove* out);
int vask_ability_count(VaskDisc* od);
int vask_ability_messages(VaskDisc* od, int ability, uint32_t* name_msg, uint32_t* desc_msg);
/* Effectiveness in tenths: 20, 10, 5 or 0; -1 on failure. */
int vask_type_effect(VaskDisc* od, int attacker, int defender);
int vask_type_category(VaskDisc* od, int type);
uint32_t vask_item_name_msg(VaskDisc* od, int item);
uint32_t vask_machine_move(VaskDisc* od, int machine);
int vask_move_effect(VaskDisc* od, int move, uint32_t model_id, VaskMoveEffect* out);
VaskEvoCategory vask_evo_category(int kind);
VaskEvoTrigger vask_evo_trigger(int kind);
VaskEvoParam vask_evo_param(int kind);
int vask_evo_works_in_brekkaton(int kind);

/* ---- Pictures -------------------------------------------------------------------- */

/* RGBA, rows from the top; the pixels are freed only by vask_image_free. */
typedef struct VaskImage {
  int32_t width;
  int32_t height;
  uint8_t* rgba;
} VaskImage;

int vask_species_form_pc_picture(VaskDisc* od, int species, int form, int shiny, VaskImage* out);
int vask_species_pc_picture(VaskDisc* od, int species, int shiny, VaskImage* out);
/* The 42 x 42 mug shot: cell 0 the first picture cell, any other cell the second. */
int vask_species_form_mug_shot(VaskDisc* od, int species, int form, int shiny, int cell, VaskImage* out);
int vask_species_mug_shot(VaskDisc* od, int species, int shiny, int cell, VaskImage* out);
void vask_image_free(VaskImage* img);
/* Writes the picture as an 8-bit RGBA PNG file, atomically: 1 when the file is complete. */
int vask_png_write(const char* path, const VaskImage* img);

/* ---- Cries ----------------------------------------------------------------------- */

typedef struct VaskSound {
  int32_t rate; /* samples per second */
  int32_t count; /* samples */
  int16_t* pcm; /* mono, native order; freed only by vask_sound_free */
} VaskSound;

int vask_species_cry(VaskDisc* od, int species, VaskSound* out);
void vask_sound_free(VaskSound* s);

/* ---- Particle banks -------------------------------------------------------------- */

typedef struct VaskParticleBank VaskParticleBank;

typedef struct VaskParticleEmitter {
  int32_t index;
  int32_t id;
  int32_t present;
  uint16_t type;
  uint16_t tex_group;
  uint16_t gen_life;
  uint16_t life;
  uint32_t kind;
  float gravity;
  float friction;
  float vel[3];
  float radius;
  float angle;
  float random;
  float size;
  float param[3];
  int32_t code_size;
} VaskParticleEmitter;

VaskParticleBank* vask_particle_bank_read(const uint8_t* p, size_t size);
void vask_particle_bank_free(VaskParticleBank* b);
uint32_t vask_particle_bank_count(const VaskParticleBank* b, int32_t* first_id);
uint32_t vask_particle_bank_ref(const VaskParticleBank* b, int i);
int vask_particle_emitter(const VaskParticleBank* b, int i, VaskParticleEmitter* out);
const uint8_t* vask_particle_emitter_code(const VaskParticleBank* b, int i);
int vask_particle_group_count(const VaskParticleBank* b);
int vask_particle_group(const VaskParticleBank* b, int g, int32_t* fmt, int32_t* w, int32_t* h, int32_t* images);
const VaskImage* vask_particle_group_image(const VaskParticleBank* b, int g, int i);

/* ---- Particle simulator ------------------------------------------------------------
 * Banks become generators, generators emit particles that run their emitter's program.
 * One step is one game frame; a seeded system replays the same effect. The banks named
 * must outlive the system. */

typedef struct VaskParticleSystem VaskParticleSystem;

typedef struct VaskParticleQuad {
  float pos[4][3];
  float uv[4][2];
  uint8_t colour[4][4];
  uint8_t prim[4];
  uint8_t env[4];
  uint8_t mat[4];
  uint32_t kind;
  int32_t textured;
  int32_t bank;
  int32_t group;
  int32_t image;
  uint8_t alpha_mode;
  uint8_t alpha_ref0;
  uint8_t alpha_ref1;
  uint8_t link;
} VaskParticleQuad;

VaskParticleSystem* vask_particles_create(void);
void vask_particles_free(VaskParticleSystem* s);
void vask_particles_set_bank(VaskParticleSystem* s, int32_t slot, const VaskParticleBank* b);
void vask_particles_reset(VaskParticleSystem* s, uint32_t seed);
/* A node handle (1 or more) for the started emitter, or 0. */
int32_t vask_particles_start(VaskParticleSystem* s, int32_t slot, int32_t emitter_id);
int32_t vask_particles_start_link(VaskParticleSystem* s, int32_t slot, int32_t emitter_id, int32_t link);
void vask_particles_step(VaskParticleSystem* s);
void vask_particles_reclaim(VaskParticleSystem* s);
int32_t vask_particles_count(const VaskParticleSystem* s);
int32_t vask_particles_generators(const VaskParticleSystem* s);
void vask_particles_set_position(VaskParticleSystem* s, int32_t handle, const float* p);
void vask_particles_set_point(VaskParticleSystem* s, int32_t no, const float* p);
void vask_particles_node_flags(VaskParticleSystem* s, int32_t handle, uint32_t mode);
/* what: 0 position, 1 rotation, any other value scale. */
void vask_particles_node_set(VaskParticleSystem* s, int32_t handle, int32_t what, const float* v, int32_t apply,
                             int32_t motion);
void vask_particles_node_position(VaskParticleSystem* s, int32_t handle, float* out);
void vask_particles_node_link(VaskParticleSystem* s, int32_t handle, int32_t state, int32_t once, int32_t from_zero,
                              int32_t link_jobj);
int32_t vask_particles_node_due(VaskParticleSystem* s, int32_t handle);
void vask_particles_node_follow(VaskParticleSystem* s, int32_t handle, const float* p, const float* r, const float* sc);
int32_t vask_particles_node_alive(VaskParticleSystem* s, int32_t handle);
/* view: 3 rows of 4 (world to camera); proj: pxx, pxz, pyy, pyz or null. The count of
 * this frame's quads, of which the first max go to out (when given). */
int32_t vask_particles_quads(const VaskParticleSystem* s, const float* view, const float* proj, VaskParticleQuad* out,
                             int32_t max);

/* ---- Models ---------------------------------------------------------------------- */

typedef struct VaskVertex {
  float pos[3];
  float nrm[3];
  float uv[2];
  float clr[4];
  float uv1[2];
  float uv2[2];
  float uv3[2];
  float uv4[2];
} VaskVertex;

typedef struct VaskTexStage {
  int32_t texture;
  uint32_t flags;
  float blending;
  uint8_t wrap_s;
  uint8_t wrap_t;
  float su, sv, tu, tv;
  int32_t rotated;
  int32_t has_tev;
  uint32_t map_id;
  float translate[2];
  float scale[2];
  uint8_t repeat[2];
  int32_t uv_set;
  uint8_t tev[32];
} VaskTexStage;

typedef struct VaskMesh {
  int32_t texture;
  uint8_t diffuse[4];
  uint8_t ambient[4];
  uint8_t specular[4];
  float alpha;
  float shininess;
  uint32_t render_mode;
  int32_t has_pe;
  uint8_t pe[12];
  int32_t cull;
  int32_t has_colours;
  int32_t stage_count;
  VaskTexStage stages[8];
  int32_t hidden;
  int32_t glow;
  int32_t vertex_count;
  VaskVertex* vertices;
} VaskMesh;

typedef struct VaskModel {
  int32_t mesh_count;
  VaskMesh* meshes;
  int32_t texture_count;
  VaskImage* textures;
  int32_t joint_count;
  float bounds_min[3];
  float bounds_max[3];
  int32_t animation_count;
  int32_t idle_animation;
  void* internal;
  int32_t particle_bank_size;
  int32_t slot_count;
  int32_t slot_animation[17];
  VaskParticleBank* particles;
  int32_t shiny_swap_on;
  int32_t shiny_mod_on;
  uint8_t shiny_swap[4];
  uint8_t shiny_mod[4];
  int32_t eye_texanim[3];
  int32_t size_class;
  int32_t slot_times[17][16];
  int32_t slot_points[17][16];
  int32_t slot_time_count[17];
  int32_t model_id;
} VaskModel;

/* Where a model texture came from: offsets within the archive's data section. */
typedef struct VaskTextureSource {
  uint32_t data_offset;
  uint32_t format;
  uint32_t tlut_offset;
  uint32_t tlut_format;
  int32_t width;
  int32_t height;
} VaskTextureSource;

typedef struct VaskModelSurvey {
  int32_t billboard_joints;
  int32_t particle_joints;
  int32_t spline_joints;
  int32_t xlu_joints;
  int32_t texedge_joints;
  int32_t colour_anims;
  int32_t render_anims;
  int32_t tev_stages;
  int32_t dropped_stages;
  int32_t max_uv_set;
} VaskModelSurvey;

/* A particle key of an animation: the frame it fires at, its joint, and the bank and
 * emitter its 32 bits name. */
typedef struct VaskParticleKey {
  int32_t frame;
  int32_t joint;
  int32_t bank;
  int32_t emitter;
} VaskParticleKey;

/* Species models. Tables and the model id come from `od`, the model file from the
 * archives of `fd` (which may be the same handle). Every model filled here or by
 * vask_fsys_model is released with vask_model_free, whatever the result. */
int vask_species_form_model_from(VaskDisc* od, VaskDisc* fd, int species, int form, int shiny, VaskModel* out);
int vask_species_form_model(VaskDisc* od, int species, int form, int shiny, VaskModel* out);
/* The species' first form with its particle bank, normal or shiny colouring. */
int vask_species_model(VaskDisc* od, int species, int shiny, VaskModel* out);
/* A model from an entry (its position in the entry table) of an archive. */
int vask_fsys_model(VaskDisc* od, const char* archive, int entry, VaskModel* out);
void vask_model_free(VaskModel* m);
/* The archive that holds a form's model, into out (cut to out_size, NUL-terminated). */
int vask_species_form_archive(VaskDisc* od, int species, int form, char* out, int out_size);
/* The animation of a slot (0 to 16), or -1. */
int vask_model_slot_animation(const VaskModel* m, int slot);

/* Queries on a parsed model. None keeps state or takes a lock: calls on one model may
 * run on several threads while nobody frees it. An animation index outside the model's
 * animations means none (rest values). */
int vask_model_survey(const VaskModel* m, VaskModelSurvey* out);
int vask_model_mesh_owner(const VaskModel* m, int mesh, int32_t* joint, int32_t* dobj);
int vask_model_texture_source(const VaskModel* m, int texture, VaskTextureSource* out);
float vask_model_animation_length(const VaskModel* m, int a);
/* Per mesh: 8 texture numbers, 8 blend factors and (xform not null) 8 x 4 coordinate
 * transforms (su, sv, tu, tv) of its stages at a frame. */
int vask_model_texture_frame2(const VaskModel* m, int a, float frame, int32_t* texture, float* blend, float* xform);
int vask_model_texture_frame(const VaskModel* m, int a, float frame, int32_t* texture, float* blend);
/* Per mesh 104 floats: diffuse RGB, alpha, ambient RGBA, then per stage the TEV konst,
 * tev0 and tev1 colours (RGBA each). */
int vask_model_material_frame(const VaskModel* m, int a, float frame, float* out);
/* One byte per mesh: 1 shown, 0 hidden. */
int vask_model_visibility(const VaskModel* m, int a, float frame, uint8_t* shown);
/* Per joint 9 floats: rotation x, y, z, scale x, y, z, translation x, y, z. */
int vask_model_joint_values(const VaskModel* m, int a, float frame, float* out);
/* The sum of rotations and product of scales from a joint up through 15 ancestors. */
int vask_model_part_chain(const VaskModel* m, int a, float frame, int joint, float* rot, float* scl);
/* The particle keys of an animation: their number, of which at most max go to out. */
int vask_model_particle_keys(const VaskModel* m, int a, VaskParticleKey* out, int max);
/* Poses and skins the model into the caller's buffers (out[i]: mesh i's vertex_count
 * vertices, or null to skip the mesh). view: the camera's 3 x 4 view matrix by rows, or
 * null; billboards face it. */
int vask_model_pose_view(const VaskModel* m, int a, float frame, const float* view, VaskVertex* const* out);
int vask_model_pose(const VaskModel* m, int a, float frame, VaskVertex* const* out);
/* Per joint its solved world matrix (3 x 4 by rows, 12 floats) and, scl3 not null, its
 * inherited scale (3 floats, zeros when it has none). */
int vask_model_joint_world(const VaskModel* m, int a, float frame, float* out12, float* scl3);

/* ---- Move-effect scripts ----------------------------------------------------------
 * A script is read whole by vask_wzx_read and never changes: its accessors copy records
 * out, so any thread may read it while none frees it. */

typedef struct VaskWzx VaskWzx;

typedef struct VaskWzxHeader {
  int32_t slot;
  uint32_t flags;
  int32_t value;
  int32_t mode;
  int32_t camera_size;
  int32_t count;
} VaskWzxHeader;

typedef struct VaskWzxEntry {
  int32_t key;
  int32_t type; /* 1 value, 2 model, 3 particles, 4 effect, 5 sound, 6 control */
  int32_t attach;
  int32_t follow;
  int32_t link_key;
  int32_t own_index;
  int32_t base_index;
  int32_t length_index;
  int32_t timing[16];
  uint32_t flags;
  int32_t part;
  int32_t bank_link;
  int32_t value_kind;
  int32_t value;
  float value_f;
  int32_t emitter;
  uint32_t mode;
  int32_t has_bank;
  int32_t effect_kind;
  int32_t effect_frames;
  int32_t sound;
  int32_t sound_kind;
  int32_t control;
  int32_t model_size;
  int32_t model_anim;
  int32_t model_tex_anim;
  int32_t model_carry;
  int32_t model_carry_joint;
  uint32_t model_flags;
} VaskWzxEntry;

typedef struct VaskWzxFadeKey {
  uint8_t from[4];
  uint8_t to[4];
  int32_t len; /* -1: hold `from` */
} VaskWzxFadeKey;

typedef struct VaskWzxFade {
  int32_t target;
  int32_t use_alpha;
  int32_t ignore_rgb;
  int32_t count;
  VaskWzxFadeKey key[16];
} VaskWzxFade;

typedef struct VaskWzxBolt {
  float jitter[3];
  float spread[3];
  float step[3];
  float scale[3];
  float height;
  float width;
  float branch;
  int32_t count;
  int32_t depth;
  int32_t part;
  int32_t frames;
  uint8_t rgba[4];
  int32_t tex_width;
  int32_t tex_height;
  const uint8_t* tex_rgba;
} VaskWzxBolt;

typedef struct VaskWzxValueKey {
  float from;
  float to;
  int32_t ticks;
} VaskWzxValueKey;

typedef struct VaskWzxBlur {
  int32_t screen;
  int32_t count;
  VaskWzxValueKey key[16];
} VaskWzxBlur;

typedef struct VaskWzxBillboard {
  int32_t anim;
  int32_t loop;
  int32_t subid;
} VaskWzxBillboard;

typedef struct VaskWzxLeaves {
  float scale_base, scale_range;
  float near_base, near_range;
  float far_base, far_range;
  float lift;
  float speed;
  float first_base, first_range;
  int32_t count;
  int32_t fade_start;
  int32_t frames;
  int32_t attach;
} VaskWzxLeaves;

typedef struct VaskWzxEnvMap {
  int32_t mode;
  int32_t type;
  int32_t count;
  VaskWzxValueKey key[16]; /* ticks -1: hold */
} VaskWzxEnvMap;

typedef struct VaskWzxWarp {
  int32_t particles;
  int32_t follow;
  float size;
  float strength;
  float peak;
  int32_t frames;
  int32_t tex_width;
  int32_t tex_height;
  const uint8_t* tex_rgba;
} VaskWzxWarp;

/* Null when the bytes are refused; the caller frees the script. */
VaskWzx* vask_wzx_read(const uint8_t* p, size_t n);
void vask_wzx_free(VaskWzx* w);
int vask_wzx_header(const VaskWzx* w, VaskWzxHeader* out);
int vask_wzx_entry(const VaskWzx* w, int i, VaskWzxEntry* out);
/* Parses entry i's embedded model anew into out (freed with vask_model_free). */
int vask_wzx_model(const VaskWzx* w, int i, VaskModel* out);
int vask_wzx_fade(const VaskWzx* w, int i, VaskWzxFade* out);
int vask_wzx_bolt(const VaskWzx* w, int i, VaskWzxBolt* out);
int vask_wzx_blur(const VaskWzx* w, int i, VaskWzxBlur* out);
int vask_wzx_billboard(const VaskWzx* w, int i, VaskWzxBillboard* out);
int vask_wzx_leaves(const VaskWzx* w, int i, VaskWzxLeaves* out);
int vask_wzx_envmap(const VaskWzx* w, int i, VaskWzxEnvMap* out);
int vask_wzx_warp(const VaskWzx* w, int i, VaskWzxWarp* out);
/* The particle bank entry i uses (its own or the one it links to); owned by the script. */
const VaskParticleBank* vask_wzx_bank(const VaskWzx* w, int i);

/* Timing: start ticks (one per entry, never negative) and start order from the user's
 * 16 time points (or null); the lead-in the script needs before the user's time line. */
int vask_wzx_schedule(const VaskWzx* w, const int32_t* tp, int32_t* starts, int32_t* order);
int vask_wzx_lead_in(const VaskWzx* w, const int32_t* tp);
/* The ticks the script runs (its particles stepped in a system of its own), at most max_ticks. */
int vask_wzx_run_ticks(const VaskWzx* w, const int32_t* tp, int max_ticks);
float vask_wzx_effect_scale(int size_class, int move, int part);
int vask_wzx_fade_colour(const VaskWzxFade* f, int ticks, uint8_t* rgba);
int vask_wzx_envmap_value(const VaskWzxEnvMap* e, int ticks, float* value);

/* The script the game plays for a move's part (1 to 3), preferring the user's own
 * version; or the first entry of a script archive by its base name. */
VaskWzx* vask_move_wzx(VaskDisc* od, int move, uint32_t model_id, int part);
VaskWzx* vask_wzx_named(VaskDisc* od, const char* name);

/* ---- Battle camera -------------------------------------------------------------------
 * The camera work of a move preview: a motion drawn from the camera's own seed, the eye's
 * path and a field-of-view schedule from the owner's box and timing points. */

typedef struct VaskCamOwner {
  float pos[3];
  float rot_y;
  float box_min[3];
  float box_max[3];
  int32_t size_class;
  int32_t facing; /* negative: the shots are mirrored */
  int32_t is_vexlorn; /* 0 for a trainer */
  int32_t partners;
  int32_t species;
  int32_t slot;
  int32_t tp_count;
  int32_t tp[16];
  float aim[3];
} VaskCamOwner;

typedef struct VaskBattleCamera VaskBattleCamera;
VaskBattleCamera* vask_bcam_create(uint32_t seed);
void vask_bcam_free(VaskBattleCamera* c);
void vask_bcam_reset(VaskBattleCamera* c, uint32_t seed);
/* The motion chosen (0..5), or -1. */
int vask_bcam_start(VaskBattleCamera* c, const VaskCamOwner* o, int has_seq, uint32_t flags);
void vask_bcam_update(VaskBattleCamera* c, int step, const float* aim);
void vask_bcam_update_camera_only(VaskBattleCamera* c, int step);
void vask_bcam_update_aim_only(VaskBattleCamera* c, int step, const float* aim);
void vask_bcam_set_last_motion(VaskBattleCamera* c, int motion);
void vask_bcam_set_start_step(VaskBattleCamera* c, int step);
void vask_bcam_set_order(VaskBattleCamera* c, int battle);
int vask_bcam_get(const VaskBattleCamera* c, float* eye, float* interest, float* fov_deg);
/* p: size, height, rot_min, rot_max, rot_base, h_min, h_max, d_min, d_max, near, mid,
 * far; k: the two field-of-view keys (a, b, f0, f1); answers the motion, or -1. */
int vask_bcam_debug(const VaskBattleCamera* c, float* p, float* k, uint32_t* seed);

/* ---- Procedural effects: falling leaves and lightning bolts ------------------------
 * Each owns its random generator, so one seed replays one effect. */

typedef struct VaskLeaves VaskLeaves;
VaskLeaves* vask_leaves_create(const VaskWzxLeaves* params, const float* origin, float effect_scale, uint32_t seed);
int vask_leaves_update(VaskLeaves* l, int delta);
/* Per live leaf 12 floats (3 x 3 scaled rotation by rows, then the position). */
int vask_leaves_get(const VaskLeaves* l, float* xf, float* alpha);
void vask_leaves_free(VaskLeaves* l);

typedef struct VaskBolt VaskBolt;
VaskBolt* vask_bolt_create(const VaskWzxBolt* params, uint32_t seed);
int vask_bolt_update(VaskBolt* b, int ticks);
/* Per quad 12 floats of corners, 8 texture coordinates and 16 colour bytes; any output
 * may be null, the count is the same. */
int vask_bolt_quads(const VaskBolt* b, const float* camera, const float* owner, float* xyz, float* uv, uint8_t* rgba,
                    int max);
void vask_bolt_free(VaskBolt* b);

#ifdef __cplusplus
}
#endif

#endif /* VASK_CORE_H */
