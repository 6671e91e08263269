/* What the game calls of the port's debug and automation tools: the registry of its debug
 * services, checkpoint files of the live save, the cheats' routines the game supplies, the
 * frame-time replay's seek, the engine heap's checks and reports (VASK_HEAP_LOG and its
 * friends) and the trace of random draws. The heap checks are not built yet; their
 * stand-ins (in port/src/standins/) keep every check and report off. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- The engine heap */

/* Whether the heap check runs at `where`, and the report of a block it found broken. */
int pc_heap_kxmem_check_on(const char* where);
void pc_heap_kxmem_check_fail(const char* where, const void* block, u32 size, const void* next, u32 index);
/* Whether a heap report is due now, and the report itself. */
int pc_heap_kxmem_due(void);
void pc_heap_kxmem_report(u32 freeTotal, u32 largest, u32 blocks, u32 failedSize, u32 lowest, u32 highestEnd);
/* A carving of an allocation out of a free block (kind 65, 'A') or a free (kind 70, 'F'),
 * reported when the block covers the watched address. */
void pc_heap_kxmem_watch(const void* address, u32 size, int kind);
/* A free block whose claimed size would put an allocation above 4 GB (its size and the
 * allocation's), and one row of the free list up to it, printed after it. */
void pc_heap_kxmem_bad(const void* block, u32 size, u32 allocationSize);
void pc_heap_kxmem_chain(u32 index, const void* block, u32 size, const void* next);

/* ---- The game side's debug services */

typedef uint32_t PcDebugU32;

/* The game side's debug services, registered by the game at its start; the port's tools
 * reach game state only through it. Every int result is 1 for done, 0 for refused; a
 * null member is a service the game does not offer. */
typedef struct PcDebugApi {
  int (*warp)(PcDebugU32 room, PcDebugU32 entry);
  int (*set_flag)(PcDebugU32 flag, PcDebugU32 value);
  int (*get_flag)(PcDebugU32 flag, PcDebugU32* value);
  int (*give_item)(PcDebugU32 item, PcDebugU32 count);
  int (*give_vexlorn)(PcDebugU32 species, PcDebugU32 level);
  int (*set_team)(const char* preset);
  int (*battle_result)(int win);
  int (*set_rng_seed)(PcDebugU32 seed);
  int (*skip_movies)(int on);
  int (*checkpoint_save)(int slot);
  int (*checkpoint_load)(int slot);
  PcDebugU32 (*current_room)(void);
  int (*fight_start)(PcDebugU32 encounter);
  const char* (*room_name)(PcDebugU32 room);
  PcDebugU32 (*battle_number)(void);
  int (*get_rng_state)(PcDebugU32* state);
  int (*set_npc)(int slot, const float* values);
} PcDebugApi;

/* The game side's own commands and its talk request, set by the game side with its table
 * (null: none). The command answers 1 when words[0] is its own (*ok then tells the
 * outcome), 0 when not; the talk request answers 1 when the person is in the room. */
extern int (*pc_debug_game_command)(int count, char** words, int* ok);
extern int (*pc_debug_game_talk)(PcDebugU32 group, PcDebugU32 index);

/* Registers the table (kept by pointer; null takes it away). */
void pc_debug_register(const PcDebugApi* api);
/* Whether the toolkit is on (VASK_DEBUG, else off in automated runs, else the
 * "debug_tools" setting); decided on the first call and kept. The game's start installs
 * its debug menus only then. */
int pc_debug_enabled(void);
/* The registered table, or null. */
const PcDebugApi* pc_debug_api(void);

/* ---- Checkpoints: a copy of the live save block in a file of its own */

/* Checkpoint files: "VCP1", the room, the block's size, then the save block. */
enum { PC_CHECKPOINT_BLOCK_SIZE = 122832, PC_CHECKPOINT_HEADER_SIZE = 12, PC_CHECKPOINT_SLOTS = 100 };
/* Checks a whole checkpoint file's bytes (magic, size field, length) and only then copies
 * its block over `live` (live_size bytes, which must be the block's size); 1 with *room
 * set, 0 with `live` untouched, so that a cut or foreign file never leaves a half-written
 * save. */
int pc_checkpoint_parse(const uint8_t* data, size_t size, void* live, size_t live_size, uint32_t* room);
/* Reads and parses the file at `path` in the same way. */
int pc_checkpoint_read(const char* path, void* live, size_t live_size, uint32_t* room);
/* Writes a checkpoint file through the atomic writer, creating its folder; 1 when written. */
int pc_checkpoint_write(const char* path, const void* block, size_t block_size, uint32_t room);
/* The file of checkpoint slot `slot` (0 to 99) in the checkpoints folder; 1 with `out`
 * filled, 0 for another slot, no folder or a path that does not fit. */
int pc_checkpoint_slot_path(int slot, char* out, size_t size);

/* ---- The cheats' routines over the game's records, set by the game side (null: none) */

/* Adds the most money the game keeps; the balance, or -2 without the hero's section. */
extern int (*pc_cheats_money_fill)(void);
/* Puts the item into the PC box up to `target`; the new count when it grew, -1 when it did
 * not, -2 without the PC box's section, -3 when it already has that many. */
extern int (*pc_cheats_pc_top_up)(int item, int target);

/* ---- The frame-time replay */

/* Moves the replay within the current line to `frame` (from 0), the frame it was at stored
 * through `previous` (may be null); 0 without a current line or past its runs. */
int pc_frame_times_seek(uint32_t frame, int32_t* previous);

/* ---- The random draws' record, replay and count */

/* What tells the shared generator's draws apart, as the game knows it: the battle's main
 * thread (0 while there is none) and the running thread, the battles made so far and
 * whether one is being set up, the idle camera's choice under way, and the current room
 * while the character system has one open (else 0xFFFFFFFF). The port adds its own depth
 * counters. */
typedef struct PcRollContext {
  u32 battle_thread;
  u32 active_thread;
  s32 battle_serial;
  s32 fight_initializing;
  s32 idle_camera_depth;
  u32 room;
  s32 field_depth;
  s32 create_depth;
  s32 particle_depth;
  s32 camera_depth;
} PcRollContext;
/* The game's filler of the fields above the depth counters (null: no battle is ever seen). */
void pc_rolls_set_context(void (*fill)(PcRollContext* out));

/* ---- The game's records */

/* Non-zero while "[battle]" lines are written: VASK_BATTLE_LOG is set, or the event log is on. */
int pc_battle_log_on(void);
/* Asked before each "[battle]" line: non-zero when it may be written (as pc_battle_log_on). */
int pc_battle_log_line(void);
/* A move's name for log lines. */
const char* pc_event_log_move_name(uint32_t move);
/* Non-zero when the event log is on (VASK_EVENT_LOG, else settings.ini's event_log). */
int pc_event_log_on(void);
/* A message's text as UTF-8 into out (nothing for a null out or cap 0). */
void pc_msg_text_utf8(uint32_t key, char* out, uint32_t cap);
/* The event log's dialogue step, once a game frame; nothing while the log is off. */
void pc_event_log_dialog_frame(void);
/* What the event log reads of the game: a message's stored codes copied into out (at most
 * cap, without the ending 0, never past its bank's end; the count copied, 0 for no text), the
 * message key shown in the open window with an id (0 when none), a move's name message
 * key and the room the game is in (null: the last room entered is told). A control code
 * comes out as the mark 0xFFFF, the code and its arguments, one unit each. */
typedef struct PcEventLogText {
  uint32_t (*message)(uint32_t key, uint16_t* out, uint32_t cap);
  uint32_t (*box_key)(int32_t window_id);
  uint32_t (*move_name_key)(uint32_t move);
  uint32_t (*room)(void);
} PcEventLogText;
/* The game's text table for the event log (null: every text is empty, no box is shown). */
void pc_event_log_set_text(const PcEventLogText* text);
/* What the per-frame game-state logs read of the game's records. Each member may be null (the
 * game does not offer it); the counts returned never exceed the caps passed in. */
typedef struct PcStateSlot {
  uint32_t handle; /* the archive id */
  int32_t status; /* 0 for a free slot */
  int32_t ref_count;
  const char* name; /* the archive's file name, or null */
} PcStateSlot;
typedef struct PcStateCreature {
  uint32_t species; /* 0 for an empty party slot */
  uint32_t shown; /* field 194: whether field 197 is logged */
  int32_t field197;
} PcStateCreature;
/* One room character (at most 512): its slot and the fields its line prints. */
typedef struct PcStateNpc {
  int32_t slot;
  uint32_t active, index, state, sub_state, group;
  float move_speed, target[3], home_x, home_z, radius, pause, yaw;
  uint32_t has_position; /* 0: no model or no position; pos is not printed */
  float pos[3];
} PcStateNpc;
/* The message window that the message log watches and the message-work entry it shows. */
typedef struct PcStateMsgWindow {
  int32_t phase; /* byte 1 */
  uint32_t finished; /* byte 152 */
  uint32_t b153; /* byte 153 */
  uint32_t key; /* the first word of its free work */
  uint32_t flags; /* byte 0 */
  const void* address;
  uint32_t entry_found; /* an active entry of the first 64 whose eighth word is the key */
  uint32_t entry[26];
} PcStateMsgWindow;
/* One active node of the archive cache. */
typedef struct PcStateCacheNode {
  int32_t index;
  uint32_t handle, key1, key2, size, data_low;
} PcStateCacheNode;
/* One open window: its id and the bytes the menu and window lines print. */
typedef struct PcStateWindow {
  uint32_t id;
  int32_t b1, b25;
  uint32_t b26, b27;
  int32_t b148, b149;
  uint32_t word156;
} PcStateWindow;
typedef struct PcStateFade {
  uint32_t mode, pending, type;
  float duration, elapsed;
} PcStateFade;
/* One row of the sound table: whether it has a work record, and that record's handle. */
typedef struct PcStateSfx {
  uint32_t live;
  uint32_t handle;
} PcStateSfx;
/* One move-effect sequence owner with its playing sequence, the sequence's timing record and
 * the owner's model; every value of a missing record is 0 (the model's are -1). */
typedef struct PcStateOwner {
  int32_t slot;
  uint32_t index; /* 16-bit value at byte 50 */
  uint32_t b22, b24, b25, u16_32, b117; /* bytes 22, 24, 25, the 16-bit value at 32, byte 117 */
  int32_t s28; /* the signed 16-bit value at byte 28 */
  uint32_t playing; /* a sequence plays */
  uint64_t sequence; /* the sequence's identity, 0 for none */
  int32_t seq_time, seq_part, seq_shift; /* words at 0, 12 and 16 */
  uint32_t seq_b20;
  int32_t seq_s21;
  uint32_t seq_u46, seq_move; /* 16-bit values at 46 and 44 */
  int32_t timing[4]; /* words at 12, 16, 20 and 24 */
  int32_t anim_a, anim_b; /* the model's animation indices, -1 without a model */
  float anim_frame, anim_end;
} PcStateOwner;
/* One pad record. */
typedef struct PcStatePad {
  int32_t id; /* the record's first field */
  int32_t latched[2], current[2];
  float filtered[2];
  int32_t out[2];
  uint32_t smooth_count;
  int32_t smooth_frames;
  uint32_t mode;
} PcStatePad;
typedef struct PcStateLogGame {
  /* The current room, 0 while the character system has no open room data. */
  uint32_t (*room)(void);
  /* The archive slots in order, at most cap. */
  uint32_t (*archive_slots)(PcStateSlot* out, uint32_t cap);
  /* Story-flag class 0 to 3: its words through *words and their count (0: no flag states). */
  uint32_t (*flag_class)(uint32_t cls, const uint32_t** words);
  /* The shared generator's state; 0 when it is not set up. */
  int (*rng_state)(uint32_t* state);
  /* While a save is loaded: the six party slots and the 64 pairs of 16-bit values at byte
   * 2348 of the live save; 0 without a save. */
  int (*party)(PcStateCreature out[6], uint16_t pairs[128]);
  /* Outside battles, the hero's position (1) or none (0). */
  int (*hero_position)(float out[3]);
  /* Whether a fade is pending (without waiting) and its type. */
  int (*fade_pending)(uint32_t* type);
  /* The engine camera's eye, interest and field of view (-1 without its camera object); 0
   * without the camera. */
  int (*camera)(float eye[3], float interest[3], float* fov);
  /* While the character system is open, its entries (at most cap); 0 while it is closed. */
  uint32_t (*characters)(PcStateNpc* out, uint32_t cap);
  /* The window with the id and its message entry; 0 without the window. */
  int (*msg_window)(int32_t id, PcStateMsgWindow* out);
  /* The engine's frame step. */
  uint32_t (*frame_step)(void);
  /* The camera parameter block: its first word and 12 floats; 0 without it. */
  int (*camera_params)(int32_t* first, float values[12]);
  /* The archive cache's active nodes among its first cap. */
  uint32_t (*cache_nodes)(PcStateCacheNode* out, uint32_t cap);
  /* The open windows in their order, at most cap. */
  uint32_t (*windows)(PcStateWindow* out, uint32_t cap);
  /* The fade work; 0 without it. */
  int (*fade)(PcStateFade* out);
  /* The two sound globals; 0 without them. */
  int (*sound_slots)(uint32_t out[2]);
  /* The sound table's rows in order, at most cap. */
  uint32_t (*sfx)(PcStateSfx* out, uint32_t cap);
  /* The room manager's state word and frame step; 0 without the manager. */
  int (*floor)(int32_t* state, int32_t* step);
  /* The move-effect sequence owners of the pool in order, at most cap. */
  uint32_t (*owners)(PcStateOwner* out, uint32_t cap);
  /* The ids of the live sound voices, at most cap. */
  uint32_t (*live_vids)(uint32_t* out, uint32_t cap);
  /* The four pad records. */
  uint32_t (*pads)(PcStatePad* out, uint32_t cap);
  /* The message window's error type and error value. */
  int (*msgwin_error)(int32_t* type, uint32_t* error);
  /* The battle-camera log's per-frame step, run first of the per-frame logs. */
  void (*bcam_frame)(uint32_t game_frame);
} PcStateLogGame;
/* The game's records for the game-state logs (null: each log finds nothing to print). */
void pc_state_log_set_game(const PcStateLogGame* game);
/* Raised while a creature is being made; the random-draw recorder does not count draws
 * above 0. */
extern int32_t pc_create_depth;
/* Raised around the random draws of the room characters' wandering, so that the
 * random-number trace can tell them apart. */
extern int32_t pc_field_depth;

/* ---- The move camera */

/* Raised while a move-camera shot is built, so that the random-draw recorder files the
 * draws made meanwhile as camera draws apart from the battle's. */
extern int32_t pc_move_camera_depth;

/* ---- Particles started from model joints */

/* Raised around each effect a joint's particle entry starts. */
extern int32_t pc_anim_particle_depth;
/* The move viewer's log of those starts (null: none): the model, the entry's bank field and
 * id, the joint's index and the joint, and the started effect's generator or null. */
extern void (*pc_waza_viewer_ptclhook_log)(void* model, u32 bank, u32 id, u32 jointIndex, void* jobj, void* generator);

/* ---- Polygons the scene graph draws */

/* The move viewer's log of a polygon's matrices (null: none): the polygon's flags, the
 * current joint, the matrix slot (-1 before the set-up), the first envelope, and the 3x4
 * matrices row by row: the view, the envelope's model matrix, the skinning matrix (each null
 * where there is none) and the one loaded. */
extern void (*pc_waza_viewer_drawmtx_log)(u32 flags, const void* jobj, s32 slot, const void* envelope,
                                          const float* view, const float* envelopeModel, const float* skin,
                                          const float* loaded);
/* The move viewer's log of a polygon's textures (null: none): the current joint, the polygon
 * and the render mode. */
extern void (*pc_waza_viewer_texlog_log)(const void* jobj, const void* polygon, u32 renderMode);

#ifdef __cplusplus
} /* extern "C" */
#endif
