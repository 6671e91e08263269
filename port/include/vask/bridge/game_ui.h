/* The table of game services: the one way the port's screen additions reach the game's
 * own code. The game sits above the port, so the port cannot call a game function; the
 * game fills this record before main (src/game/pc_game_ui) and sets `ready` last. A reader
 * uses a member only while `ready` is 1 and the member is not null; otherwise it leaves
 * the game's screen as it is. The member order is the record's layout, which every reader
 * shares; do not reorder. Records handed through it lie in game memory below 4 GiB in the
 * console's layout (big-endian fields, 32-bit addresses); text is 16-bit game text ending
 * in 0. The port owns the record itself (port/src/shell/pc_hooks.cpp), zero until filled. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One unit of a measured message: where it starts in the text, what it is, and the pen
 * after it (an inserted text counts as part of its code's unit). */
typedef enum PcMsgUnitKind {
  PC_MSG_LETTER = 0,
  PC_MSG_SPACE = 1,
  PC_MSG_CR = 2,
  PC_MSG_PAGE = 3,
  PC_MSG_WAIT = 4,
  PC_MSG_CONTROL = 5,
  PC_MSG_END = 6,
} PcMsgUnitKind;

typedef struct PcMsgUnit {
  u32 offset;
  u32 kind;
  f32 x_after;
} PcMsgUnit;

/* What the name keyboard reads and moves of a name-entry window. */
typedef struct PcNameEntryView {
  u16* name; /* the name being entered (game text) */
  s32 kind; /* 0-3, as name_max takes it */
  s32* row; /* cursor row word */
  s32* letter; /* selected-letter word */
  s32* column; /* cursor column word */
  s32* state; /* name-entry state word */
  u16* fallback; /* the game's name-entry record itself */
} PcNameEntryView;

typedef struct PcGameUi {
  s32 ready;
  u8* (*menu_item)(s32 id);
  void (*menu_item_set_xy)(s32 id, s16 x, s16 y);
  u8* (*menu_sprite)(u32 index);
  void* (*texture_create)(s32 width, s32 height, s32 format);
  void* (*texture_lock)(void* texture);
  void (*texture_unlock)(void* texture);
  u8* (*resource_find)(u32 id);
  void (*resource_register)(u8* data, u32 group, u32 id);
  void (*draw_sprite)(s16 x, s16 y, u8* window, u32 sprite);
  u8* options_state;
  u32* options_help;
  u8* (*msg_group_of)(u32 key);
  s32 (*menu_open_wait)(u32 menu, u32 parent);
  void (*menu_close)(u32 menu);
  u32 (*window_active_id)(void);
  const u8* (*window_keys)(void);
  void (*menu_button_normal)(u8* window);
  u32 menu_button_normal_addr;
  void (*sound)(u32 id);
  s32 (*msg_print)(s32 x, s32 y, s32 colour, u32 key);
  s32 (*msg_rect)(u32 key);
  void (*clip_set)(s32 x, s32 y, s32 w, s32 h);
  void (*clip_reset)(void);
  void (*place_text)(u32 room, char* out, size_t cap);
  void (*shadow_counts)(const u32* flags, u32 words, u32* snagged, u32* purified);
  u8* (*window_find)(u32 id);
  s32 (*card_load_title)(void);
  s32 (*print_kx)(s32 x, s32 y, u32 colour, const u16* text);
  s32 (*measure_kx)(const u16* text);
  s32 (*name_max)(s32 kind);
  const u16* (*msg_kxchar)(u32 key);
  void (*name_entry_view)(u8* window, PcNameEntryView* view);
  void (*sound_se)(u32 id);
  s32 (*window_piece_alpha)(u8* window, s16 width, s16 height, u8 alpha);
  u8* (*msg_task)(u32 key);
  s32 (*msg_measure)(const u8* task, PcMsgUnit* units, s32 capacity);
  void (*draw_sprite_sized)(s16 x, s16 y, s16 w, s16 h, u32 colour, u8* window, u32 sprite);
  u8 (*name_pulse)(u8* window);
  s32 (*is_species_name)(const u16* text);
  u16* (*hero_name)(void);
  u16* (*partner_name)(void);
  u16* (*box_name)(s32 box);
  s32 (*vexlorn_records)(u8** out, s32 max);
  const u16* (*species_name)(const u8* creature);
  u32 (*species_key)(u16 species);
  const u16* (*msg_string)(u32 key);
  u32 (*menu_sprite_count)(void);
  /* A texture from texture file data of `bytes` bytes in low memory; null when the game's
   * check of its header refuses it (its levels or palette outside those bytes). */
  void* (*texture_load)(u8* data, u32 bytes);
  u32 (*menu_item_count)(void);
  s32 (*font_has)(u16 font, u16 code);
  void (*fill_rect)(s16 x, s16 y, s16 w, s16 h, u32 top, u32 bottom);
  void (*draw_hline)(s16 x, s16 y, s16 w, u32 colour);
  u32 (*slate_color)(s32 which);
  s32 (*yes_no)(s32 initial, s16 x, s16 y);
  void (*msg_window_open)(u32 key);
  void (*msg_window_close)(void);
  f32* pc_slide_buttons;
  f32* pc_slide_labels;
  f32* pc_lit_places;
  f32* pc_wheel_targets;
  f32* pc_wheel_bases;
  f32* pc_slide_live;
  f32* pc_wheel_angle;
  f32* pc_wheel_target;
  void (*top_menu_glove_default)(void);
  const u8* (*save_image)(u32* size);
  void (*title_restart)(void);
  s32 (*hero_spot)(u32* room, f32 xyz[3], s32* facing);
  s32 (*fsys_cache_forget)(u32 archive);
  s32 (*field_camera_state)(f32 out[3]);
  s32 (*battle_field_records)(u8** out, s32 max);
  u32 (*flag_get)(s32 id);
  void (*flag_set)(s32 id, u32 value);
  s32 (*hero_event_locked)(void);
  s32 (*player_prompt_up)(void);
  s32 (*start_task)(void (*function)(void));
  u32 (*save_capture)(u8* out);
  s32 (*field_spot)(u32 ids[3], f32 xyz[3], s32* facing);
  s32 (*battle_active)(void);
  s32 (*people_rows)(char* out, s32 cap);
  s32 (*battle_mode)(void);
  u32 (*battle_record_span)(u32* offset);
  s32 (*bag_row_of)(s32 page, u16 item, u32* total);
  u16 (*bag_item_at)(s32 page, s32 row);
  u32 bag_use_addr;
  u32 bag_give_addr;
  u32 bag_toss_addr;
  u32 (*bag_option_label)(u32 callback);
  u32 (*item_field_use)(u16 item);
  u32 (*item_battle_use)(u16 item);
  u32 item_use_not_now_addr;
  u32 item_use_forbidden_addr;
  u32 item_use_meaningless_addr;
  u32 item_use_reader_addr;
  u8 (*item_kind)(u16 item);
  u32 (*item_tm_number)(u16 item);
  u32 (*item_hm_number)(u16 item);
  u32 (*item_price)(u16 item);
  u32 (*item_doc)(u16 item);
  s32 (*vexlorn_knows_move)(u8* creature, u16 item);
  void (*bag_message)(u32 key);
  u32 (*current_room)(void);
  void (*menu_queue_add)(u16 item, u32 event);
  s32 (*party_heart)(s32 slot);
  void (*right_stick)(s32 filtered, s8* x, s8* y);
  u32 (*scene_mode)(void);
  u16 (*party_face_key)(s32 slot);
  s32 (*face_ready)(u16 key);
  s32 (*face_loading)(void);
  u32 (*face_resource_id)(u16 key);
  s32 (*person_pose)(u32 group, u32 index, s32 animation, s32 loop, f32 x, f32 y, f32 z, s32 has_facing, f32 facing);
  s32 (*person_look)(u32 group, u32 index, s32 look);
  s32 (*fsys_hurry)(s32 budget);
  s32 (*pda_model_page)(void);
  /* A menu's row of the game's menu table (big-endian, as the disc gives it); null past it. */
  u8* (*menu_data)(s32 id);
  /* Gives a texture the wrap (S, T) and filter (min, mag, mip) words that a texture file's
   * header holds at 16 to 32. */
  void (*texture_sampling)(void* texture, const u32 words[5]);
} PcGameUi;

/* The one record: zero before the game's constructor has filled it. */
extern PcGameUi pc_game_ui;

#ifdef __cplusplus
} /* extern "C" */
#endif
