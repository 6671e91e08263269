// The game's services for the port's screen additions: small forwards to the game's own
// functions and a few walks over its data, stored into the port's table before main. The
// port never calls a game function itself; it reads this record (vask/bridge/game_ui.h).
#include "pc_game_ui/pc_game_ui.h"

#include <math.h>
#include <stddef.h>
#include <stdlib.h>
#include <string.h>

#include "battle/fight_dark.h"
#include "battle/fight_main.h"
#include "battle_mode/bz_windows.h"
#include "doredo/byte_order.hpp"
#include "field/camera.h"
#include "field/floor.h"
#include "field/hero_move.h"
#include "kaisyn/kaisyn.h"
#include "kx/kx_gfx.h"
#include "kx/kx_math.h"
#include "kx/kx_res.h"
#include "kx/kx_sound.h"
#include "kx/kx_sprite.h"
#include "kx/kx_texture.h"
#include "kx/kx_uses.h"
#include "menu/menu.h"
#include "menu/bag_menu.h"
#include "menu/menu_data.h"
#include "menu/menu_sub.h"
#include "menu/name_entry.h"
#include "menu/title_menu.h"
#include "menu/win_msg.h"
#include "menu/win_sprite.h"
#include "menu/window.h"
#include "msg/kx_font.h"
#include "msg/kx_msg_engine.h"
#include "msg/kx_msg_print.h"
#include "msg/kx_msg_text.h"
#include "msg/msgctrl.h"
#include "records/card_task.h"
#include "records/flags.h"
#include "records/savedata.h"
#include "records/vexlorn.h"
#include "records/vexlorn_data.h"
#include "records/vexlorn_grow.h"
#include "vask/bridge/debug.h"

namespace {

// save_image reports this size and save_capture copies exactly this many bytes, so a buffer handed
// to save_capture must hold at least 122832 bytes.
constexpr u32 kSaveImageSize = 122832;
// A box is a 20-byte head followed by its creatures: 20 + 30 * 312 = 9380, so the records end
// exactly where the next box begins. These four numbers have to change together.
constexpr u32 kBoxBytes = 9380;
constexpr u32 kBoxCreatures = 30;
constexpr u32 kBoxCreatureOffset = 20;
constexpr u32 kCreatureBytes = 312;
// The creature's record starts 8 bytes into save section 11, not at the section's start.
constexpr u32 kDayCareCreatureOffset = 8;
constexpr u32 kSpeciesLast = 411;
constexpr u32 kShadowDefinitionBytes = 56;
constexpr u32 kShadowDefinitionLast = 96;
// The value message whose text shows value slot 55: print_kx and measure_kx put a text's
// address there.
constexpr u32 kValueMessage = 206;
constexpr u32 kValueSlot = 55;

// Texts handed to the game keep 32-bit addresses.
u32 text_addr(const void* text, int line) { return kx_addr32(text, "src/game/pc_game_ui", line); }

u8* menu_item(s32 id) { return menuItemBiosGetPtr(id); }
u8* menu_data(s32 id) { return menuDataBiosGetPtr(id); }
void menu_item_set_xy(s32 id, s16 x, s16 y) { menuItemBiosSetXY(id, x, y); }
void* texture_create(s32 w, s32 h, s32 format) { return KXtextureCreate(w, h, format, 0, 0); }
void* texture_lock(void* t) { return KXtextureLockImage(static_cast<KXtextureHandle*>(t), 0); }
void texture_unlock(void* t) { KXtextureUnlockImage(static_cast<KXtextureHandle*>(t)); }
// The first two words go to the wrap setting and the other three to the filter setting. A null
// texture or null words leaves the sampling as it was.
void texture_sampling(void* t, const u32 words[5]) {
  if (t == nullptr || words == nullptr) return;
  KXtextureHandle* h = static_cast<KXtextureHandle*>(t);
  KXtextureSetWrap(h, words[0], words[1]);
  KXtextureSetFilter(h, words[2], words[3], words[4]);
}
u8* resource_find(u32 id) { return static_cast<u8*>(KXresFindById(id)); }
void resource_register(u8* data, u32 group, u32 id) { KXresRegisterResource(data, group, id, nullptr); }
// The sprite number is cut to 16 bits, so 65537 would draw sprite 1. Callers keep it at 65535 or
// below.
void draw_sprite(s16 x, s16 y, u8* window, u32 sprite) {
  windowDrawSprite(x, y, reinterpret_cast<WindowWork*>(window), u16(sprite), 0);
}
u8* msg_group_of(u32 key) { return reinterpret_cast<u8*>(pc_msg_group_of(key)); }
s32 menu_open_wait(u32 menu, u32 parent) { return s32(menuOpenCustom(menu, parent, nullptr, 0, 1, 0)); }
void menu_close(u32 menu) { menuCloseCustom(menu, 0, 1); }
const u8* window_keys() { return reinterpret_cast<const u8*>(windowGetKeyInfo()); }
void menu_button_normal(u8* window) { menuButtonNormal(reinterpret_cast<WindowWork*>(window)); }
void sound(u32 id) { soundStart(id, 0, 255, 0); }
s32 msg_rect(u32 key) { return s32(KXmsgGetRect(key)); }
u8* window_find(u32 id) { return reinterpret_cast<u8*>(windowSearchID(s32(id))); }
void sound_se(u32 id) { soundStartSE(id); }
u8* msg_task(u32 key) { return reinterpret_cast<u8*>(pc_msg_task_of(key)); }
s32 msg_measure(const u8* task, PcMsgUnit* units, s32 capacity) {
  return pc_msg_measure_units(reinterpret_cast<const MessageTask*>(task), units, capacity);
}
void draw_sprite_sized(s16 x, s16 y, s16 w, s16 h, u32 colour, u8* window, u32 sprite) {
  windowDrawSprite2(x, y, w, h, colour, reinterpret_cast<WindowWork*>(window), u16(sprite), 0);
}
void* texture_load(u8* data, u32 bytes) {
  return pc_kx_texture_load_checked(reinterpret_cast<KXtextureHandle*>(data), bytes);
}
s32 font_has(u16 font, u16 code) { return vask_font_has_glyph(font, code); }
// The menu's answer is narrowed to a signed byte, so an answer whose low byte is 255 reaches the
// port as -1.
s32 yes_no(s32 initial, s16 x, s16 y) { return s8(menuSubOpenYesNo(0, x, y, initial)); }
void msg_window_open(u32 key) { winMsgOpen(2, key, 1, 1); }
void msg_window_close() { winMsgClose(1); }
u32 flag_get(s32 id) { return std082_flagGetValue(u32(id)); }
void flag_set(s32 id, u32 value) { _flagSet(u32(id), value); }
// Two bits in one answer: 2 for an active window, 1 for a message window whose check gives
// something other than -1. Both at once give 3, and 0 means that neither is up.
s32 player_prompt_up() { return (windowGetActiveID() != 0 ? 2 : 0) | (winMsgCheck() != -1 ? 1 : 0); }
s32 battle_active() { return fightIsBattleActive() == 1 ? 1 : 0; }
// Opens and closes within one call, so the caller owes no msg_window_close afterwards, as it does
// after msg_window_open.
void bag_message(u32 key) {
  winMsgOpen(2, key, 1, 0);
  winMsgClose(1);
}
u32 current_room() { return std092_getCurrentRoomID(); }
void menu_queue_add(u16 item, u32 event) { std017_menuQueueAdd(item, event); }
u32 scene_mode() { return KXscene_GetMode(); }
void title_restart() {
  fn_800205B8(1);
  floorRequestChange(900);
}

// The text is emptied before the lookup, so room 0 or a room without a name key still leaves a
// terminated string. Only a null out or a cap of 0 leaves the buffer untouched. The cap is clamped
// to 32 bits rather than cast, because a cast of 0x100000000 would turn it into 0.
void place_text(u32 room, char* out, size_t cap) {
  if (out == nullptr || cap == 0) return;
  out[0] = 0;
  const u32 key = room != 0 ? floorGetPlaceName(room) : 0;
  if (key == 0) return;
  // The place in every letter the game's text holds, accents and all, cut inside cap.
  pc_msg_text_utf8(key, out, cap < 0xFFFFFFFFu ? u32(cap) : 0xFFFFFFFFu);
}

// The flag definition's bit, or -1 when the id does not name a level-3 style flag.
s32 story_flag_bit(u32 id) {
  const u8* config = kx_ptr<const u8>(flag_config);
  const u8* defs = kx_ptr<const u8>(flag_definitions);
  // The first big-endian word of the config bounds the ids and FLAG_ID_MAX is a second, fixed
  // bound. An id has to pass both before it is used to step into the definitions.
  if (config == nullptr || defs == nullptr || id >= doredo::load_be32(config) || id > FLAG_ID_MAX) return -1;
  const u8* d = defs + id * FLAG_DEFINITION_SIZE;
  // 192 is the byte with its two top bits set, so this test keeps the definitions whose top two
  // bits read 3: 191 >> 6 is 2, 192 >> 6 is 3.
  if (d[0] < 192) return -1;
  // The bit number is an unsigned 16-bit value, 0 to 65535, so it cannot be mistaken for the -1 of
  // a refused id.
  return s32(doredo::load_be16(d + 4));
}

// Tests a flag in the words the caller passes, not in the running game, so a stored save can be
// asked as well. Bit 70 is bit 6 of word 2, which needs words to be at least 3. Id 0, an id
// story_flag_bit refuses and a bit beyond the words all read as not set.
bool stored_flag_set(const u32* flags, u32 words, u32 id) {
  if (id == 0 || flags == nullptr) return false;
  const s32 b = story_flag_bit(id);
  if (b < 0 || u32(b) / 32 >= words) return false;
  return ((flags[u32(b) / 32] >> (u32(b) % 32)) & 1u) != 0;
}

// Counts the definitions whose two flags, named by the big-endian ids at bytes 18 and 20, are set
// in the caller's words. Without the table or its count both results are 0, and either result
// pointer may be null.
void shadow_counts(const u32* flags, u32 words, u32* snagged, u32* purified) {
  u32 s = 0, p = 0;
  const u8* table = kx_ptr<const u8>(lbl_80478F6C);
  const u32* count_word = kx_ptr<const u32>(lbl_80478F68);
  // The count is a native word, while the ids inside the table are in big-endian order. That is
  // why only the ids go through load_be16.
  const u32 count = table != nullptr && count_word != nullptr ? *count_word : 0;
  // Entry 0 is passed over. The walk ends at whichever comes first, the table's own count or entry
  // 96: a count of 50 visits 1 to 49, a count of 200 visits 1 to 96.
  for (u32 i = 1; count > 1 && i < count && i <= kShadowDefinitionLast; ++i) {
    const u8* def = table + i * kShadowDefinitionBytes;
    if (stored_flag_set(flags, words, doredo::load_be16(def + 18))) ++s;
    if (stored_flag_set(flags, words, doredo::load_be16(def + 20))) ++p;
  }
  if (snagged != nullptr) *snagged = s;
  if (purified != nullptr) *purified = p;
}

// Runs the title's card load to its end: the card task waits frame by frame itself, so the
// card is never switched under a running task and -1 means only that the read failed.
s32 card_load_title() {
  const s32 result = memcardExecTask(1, 2, 0);
  if (result == -1) return -1;
  // Any result but 3 builds new save data, while 3 keeps what the card task left. A -1 has already
  // returned above, so a failed read changes nothing here.
  if (result != 3) savedataCreate(nullptr, nullptr);
  // Status 4 is the number of saves, the one save_capture raises by one. It is read after
  // savedataCreate so that the answer is about the block now in use, and fn_800216E0 gets the same
  // 0 or 1 as the caller.
  const s32 saved = gamedatasaveGetStatus(nullptr, 4) != 0 ? 1 : 0;
  fn_800216E0(saved);
  return saved;
}

// The address has to be stored before the message is printed, because the message takes its text
// from the slot. measure_kx uses the same slot, so each of the two calls replaces the address the
// other left, and neither may rely on an earlier store.
s32 print_kx(s32 x, s32 y, u32 colour, const u16* text) {
  msgctrlSetValue(kValueSlot, text_addr(text, __LINE__));
  return KXmsgPrintColor(x, y, s32(colour), kValueMessage);
}

// Measures through the same message that print_kx prints, so the size belongs to the text as it
// will be drawn.
s32 measure_kx(const u16* text) {
  msgctrlSetValue(kValueSlot, text_addr(text, __LINE__));
  return s32(KXmsgGetRect(kValueMessage));
}

// The kind's own count of letters; a count past the game's 12-unit name buffer stops at
// what the buffer holds with its end, so that the keyboard never writes past it.
s32 name_max(s32 kind) {
  // Four kinds exist, 0 to 3. Any other number would index past nameEntryKinds and gets a limit of
  // 0 letters.
  if (kind < 0 || kind >= 4) return 0;
  const s32 count = nameEntryKinds[kind].maxLetters;
  return count < NAME_ENTRY_LETTERS ? count : NAME_ENTRY_LETTERS - 1;
}

const u16* msg_kxchar(u32 key) { return KXmsgGetKXchar(key); }

// Compares the text with the name of each species from 1 to 411 and stops at the first equal one.
// Species without data or a name are passed over. A text that matches nothing costs the full walk,
// so this suits a check on a finished name better than one made on every frame.
s32 is_species_name(const u16* text) {
  if (text == nullptr) return 0;
  for (u32 species = 1; species <= kSpeciesLast; ++species) {
    const void* data = vexlornDataBiosGetPtr(u16(species));
    if (data == nullptr) continue;
    const u16* name = KXmsgGetKXchar(vexlornDataBiosGetName(data));
    if (name != nullptr && KXcharCmp(name, text) == 0) return 1;
  }
  return 0;
}

u16* hero_name() { return kx_ptr<u16>(heroGetStatus(nullptr, 1, 0)); }
u16* partner_name() { return kx_ptr<u16>(heroGetStatus(nullptr, 23, 0)); }

// The name stands at the very start of its box, so box 2 is found at section + 2 * 9380 = section
// + 18760. Box numbers outside 0 to 2 and an absent section give null.
u16* box_name(s32 box) {
  const u32 section = savedataGetStatus(nullptr, 3);
  if (section == 0 || box < 0 || box > 2) return nullptr;
  return kx_ptr<u16>(section + u32(box) * kBoxBytes);
}

// The result says whether there is room for more, not whether this record was kept. A null or
// invalid record is skipped and still gives true. With max 2 and one record held, a valid record
// is stored, n becomes 2 and the result is false.
bool keep_valid(u8* record, u8** out, s32 max, s32* n) {
  if (*n >= max) return false;
  if (record != nullptr && vexlornCheckValid(reinterpret_cast<Vexlorn*>(record)) != 0) out[(*n)++] = record;
  return *n < max;
}

// Collects pointers in a fixed order: six party slots, three boxes of 30, then the day care. That
// is at most 6 + 90 + 1 = 97, so a list of 97 holds them all. A shorter list is filled from the
// front, and the result is the number of pointers written.
s32 vexlorn_records(u8** out, s32 max) {
  if (out == nullptr || max <= 0) return 0;
  s32 n = 0;
  for (u32 slot = 0; slot < 6; ++slot) {
    if (!keep_valid(kx_ptr<u8>(heroGetStatus(nullptr, 3, slot)), out, max, &n)) return n;
  }
  const u32 boxes = savedataGetStatus(nullptr, 3);
  for (u32 box = 0; boxes != 0 && box < 3; ++box) {
    for (u32 i = 0; i < kBoxCreatures; ++i) {
      // The last creature of the last box lies at 2 * 9380 + 20 + 29 * 312 = 27828 bytes into the
      // section.
      u8* record = kx_ptr<u8>(boxes + box * kBoxBytes + kBoxCreatureOffset + i * kCreatureBytes);
      if (!keep_valid(record, out, max, &n)) return n;
    }
  }
  const u32 day_care = savedataGetStatus(nullptr, 11);
  // The result of keep_valid is dropped because nothing follows that could still be added.
  if (day_care != 0) keep_valid(kx_ptr<u8>(day_care + kDayCareCreatureOffset), out, max, &n);
  return n;
}

// Status 110 is the creature's species number, which leads to the species data, then to its name
// key, then to the text. The cast is there because the game's getter takes a pointer to non-const.
const u16* species_name(const u8* creature) {
  if (creature == nullptr) return nullptr;
  const u32 species = vexlornGetStatus(const_cast<u8*>(creature), 0, 110, 0);
  const void* data = vexlornDataBiosGetPtr(u16(species));
  return data != nullptr ? KXmsgGetKXchar(vexlornDataBiosGetName(data)) : nullptr;
}

// Gives the message key and leaves the text lookup to the caller, where species_name gives the
// text itself. A species without data has key 0.
u32 species_key(u16 species) {
  const void* data = vexlornDataBiosGetPtr(species);
  return data != nullptr ? vexlornDataBiosGetName(data) : 0;
}

// The size is written whether or not there is a save block, so the caller has to test the returned
// pointer and not the size.
const u8* save_image(u32* size) {
  if (size != nullptr) *size = kSaveImageSize;
  return kx_ptr<const u8>(savedataGetStatus(nullptr, 0));
}

// A copy of the save block as the game would write it now: the partner's walk, the room to
// come back to and one more save in the count, edited in the copy only.
u32 save_capture(u8* out) {
  const u8* live = save_image(nullptr);
  if (live == nullptr || out == nullptr) return 0;
  memcpy(out, live, kSaveImageSize);
  // Passing out instead of null makes savedataGetStatus find the sections inside the copy. With
  // null the pointers would lead into the running game's block, and the edits below would change
  // it.
  void* game = kx_ptr<void>(savedataGetStatus(out, 1));
  void* hero = kx_ptr<void>(savedataGetStatus(out, 2));
  // The buffer has already been filled at this point, but its edits are not done. A result of 0
  // therefore means that out must not be used as a save.
  if (game == nullptr || hero == nullptr) return 0;
  heroSetStatus(hero, 24, heroMoveIsMember(1) != 0 ? 1 : 0);
  u32 room = 0, second = 0, index = 0;
  fn_8011418C(&room, &second, &index);
  // Room 0 means there is no place to record. The three values belong together, so they are then
  // all left as the copied block has them.
  if (room != 0) {
    gamedatasaveSetStatus(game, 5, room);
    gamedatasaveSetStatus(game, 7, second);
    gamedatasaveSetStatus(game, 8, index);
  }
  // The count is read from the copy and written back to the copy, for example 41 to 42. The live
  // count stays at 41, so a second capture without a real save in between gives 42 again.
  gamedatasaveSetStatus(game, 4, gamedatasaveGetStatus(game, 4) + 1);
  return kSaveImageSize;
}

// The position and rotation the game writes; static storage of the game lies below 4 GiB.
KXvec hero_place[2];

// The room is written even when the result is 0, but the position and facing only when it is 1. A
// caller can thus learn the room on floors whose kind is not 1 and must not read xyz there. Each
// of the three outputs may be null.
s32 hero_spot(u32* room, f32 xyz[3], s32* facing) {
  const u32 id = std092_getCurrentRoomID();
  if (room != nullptr) *room = id;
  if (id == 0) return 0;
  const FloorData* floor = floorDataBiosGetPtr(id);
  if (floor == nullptr || floorDataBiosGetFloorKind(floor) != 1) return 0;
  // The two vectors are shared by all calls, so the numbers are copied to the caller at once
  // instead of handing out pointers that the next call would overwrite.
  heroMoveGetHeroPos(&hero_place[0]);
  heroMoveGetHeroRot(&hero_place[1]);
  if (xyz != nullptr) {
    xyz[0] = hero_place[0].x;
    xyz[1] = hero_place[0].y;
    xyz[2] = hero_place[0].z;
  }
  // Only the turn about the y axis is passed on, in whole degrees.
  if (facing != nullptr) *facing = pc_game_ui_facing_degrees(hero_place[1].y);
  return 1;
}

// The keyboard's view of the name-entry record: the line it points at is the game's row
// word, the place along the line its column word.
void name_entry_view(u8* window, PcNameEntryView* view) {
  if (view == nullptr) return;
  *view = PcNameEntryView{};
  WindowWork* w = reinterpret_cast<WindowWork*>(window);
  // Window parameter 0 holds the 32-bit address of the name-entry record. The view was cleared
  // before this, so a null window or an absent record leaves it all zero, and the keyboard can
  // tell by its null name pointer.
  NAME_ENTRY_ARG* a = w != nullptr ? kx_ptr<NAME_ENTRY_ARG>(windowGetParam(w, 0)) : nullptr;
  if (a == nullptr) return;
  // The name and the cursor words are passed as pointers made from the record's addresses, not as
  // copies. What the keyboard writes through them changes the game's own entry directly.
  view->name = kx_ptr<u16>(a->name);
  view->kind = a->kind;
  view->row = kx_ptr<s32>(a->row);
  view->letter = kx_ptr<s32>(a->column);
  view->column = kx_ptr<s32>(a->row);
  view->state = kx_ptr<s32>(a->length);
  view->fallback = a->buffer;
}

// Bounds the walk along a window's linked pieces, so a list that loops back on itself still ends
// after 1024 steps.
constexpr u32 kPiecesMax = 1024;

// Pieces are told apart by their exact width and height alone, so every piece of that size in the
// window changes. The result is how many were set, and 0 also covers a null window or one without
// pieces.
s32 window_piece_alpha(u8* window, s16 width, s16 height, u8 alpha) {
  const WindowWork* w = reinterpret_cast<const WindowWork*>(window);
  if (w == nullptr || w->itemSprites == 0) return 0;
  s32 changed = 0;
  u32 at = w->itemSprites;
  for (u32 i = 0; at != 0 && i < kPiecesMax; ++i) {
    WinSprite* s = kx_ptr<WinSprite>(at);
    if (s == nullptr) break;
    if (s->width == width && s->height == height) {
      s->color[3] = alpha;
      ++changed;
    }
    at = s->next;
  }
  return changed;
}

// The game's own pulse of its name cursor: the alpha falls from 255 over the phase.
u8 name_pulse(u8* window) {
  const WindowWork* w = reinterpret_cast<const WindowWork*>(window);
  const NAME_ENTRY_ARG* a =
      w != nullptr ? kx_ptr<const NAME_ENTRY_ARG>(windowGetParam(const_cast<WindowWork*>(w), 0)) : nullptr;
  // Without a window, record or phase the phase counts as 0 and the cursor is drawn at the full
  // 255.
  const f32* p = a != nullptr ? kx_ptr<const f32>(a->phase) : nullptr;
  const f32 phase = p != nullptr ? *p : 0.0f;
  // The fraction is dropped: phase 0 gives 255, 0.5 gives 127 and 1 gives 0. The phase has to stay
  // within 0 to 1 for the result to fit the byte.
  return u8(s32(255.0f - phase * 255.0f));
}

// The game's slate panels, the battle-mode windows' backgrounds (fn_8006C5D8), shade
// between the two colours of the game data their drawing reads: the first, and the second
// for any other choice.
u32 slate_color(s32 which) { return menu_bz_background_colours[which == 0 ? 0 : 1]; }

// Steps straight into the loaded table when the index lies inside it. Without a table, or with an
// index at or past its count, the game's own lookup decides.
u8* menu_sprite(u32 index) {
  if (_menu_sprite != 0 && index < _menu_sprite_number) return kx_ptr<u8>(_menu_sprite + index * MENU_SPRITE_SIZE);
  return menuSpriteBiosGetPtr(s32(index));
}
// The count is used only while the table's address is set, so a caller looping up to it does no
// work before the menu data is loaded. menu_item_count keeps the same rule.
u32 menu_sprite_count() { return _menu_sprite != 0 ? _menu_sprite_number : 0; }
u32 menu_item_count() { return _menu_item != 0 ? _menu_item_number : 0; }

// fill_rect and draw_hline each set this state again before their vertices, since other drawing
// may have changed it in between. Nothing here puts the earlier state back afterwards.
void flat_2d() {
  gfxSetFlags(1);
  gfxClearFlags(6);
  gfxSetVtxDesc(&lbl_803147C8);
}

// The corners run round the rectangle from the top left, and each position is followed by its
// colour. The two upper corners take top and the two lower ones bottom, so different colours blend
// down the height and equal ones give a flat fill. The number given to gfxBegin has to match the
// four corners sent. The far edges are sums cut to 16 bits, so x + w and y + h must stay at 32767
// or below.
void fill_rect(s16 x, s16 y, s16 w, s16 h, u32 top, u32 bottom) {
  flat_2d();
  gfxSetPrimitive(6);
  gfxBegin(4);
  gfxVtxPos2s16(x, y);
  gfxVtxColor1u32(0, top);
  gfxVtxPos2s16(s16(x + w), y);
  gfxVtxColor1u32(0, top);
  gfxVtxPos2s16(s16(x + w), s16(y + h));
  gfxVtxColor1u32(0, bottom);
  gfxVtxPos2s16(x, s16(y + h));
  gfxVtxColor1u32(0, bottom);
  gfxEnd();
}

// A line of two vertices, from x to x + w at the same y. The width is set on each call so that a
// width left by other drawing does not carry over.
void draw_hline(s16 x, s16 y, s16 w, u32 colour) {
  flat_2d();
  gfxSetLineWidth(1.0f);
  gfxSetPrimitive(1);
  gfxBegin(2);
  gfxVtxPos2s16(x, y);
  gfxVtxColor1u32(0, colour);
  gfxVtxPos2s16(s16(x + w), y);
  gfxVtxColor1u32(0, colour);
  gfxEnd();
}

// The keyboard reads these bytes of the game's records by number.
static_assert(offsetof(WindowWork, close) == 152 && offsetof(WindowWork, color) + 3 == 139, "window bytes");
static_assert(offsetof(WinSprite, color) + 3 == 103 && offsetof(WinSprite, height) == 86, "draw record bytes");

// Runs before main. The order of such start-up functions across source files is not fixed, so the
// registration must not depend on anything another file's constructor prepares.
__attribute__((constructor)) void fill_at_start() { pc_game_ui_register(); }

}  // namespace

extern "C" {

s32 pc_game_ui_facing_degrees(f32 radians) {
  // Converts with 180 / pi and rounds to the nearest degree, halves away from zero, because the
  // cast alone drops the fraction: 89.99 would become 89. For -1.0 radian, -57.3 - 0.5 = -57.8,
  // which is cut to -57. The result is not brought into one turn, so 7.0 radians gives 401.
  const f32 degrees = radians * 57.29578f;
  return s32(degrees < 0.0f ? degrees - 0.5f : degrees + 0.5f);
}

void pc_game_ui_register(void) {
  pc_game_ui_sound_diagnostics();
  PcGameUi& t = pc_game_ui;
  t.menu_item = menu_item;
  t.menu_data = menu_data;
  t.menu_item_set_xy = menu_item_set_xy;
  t.texture_create = texture_create;
  t.texture_lock = texture_lock;
  t.texture_unlock = texture_unlock;
  t.texture_sampling = texture_sampling;
  t.resource_find = resource_find;
  t.resource_register = resource_register;
  t.draw_sprite = draw_sprite;
  t.msg_group_of = msg_group_of;
  t.menu_open_wait = menu_open_wait;
  t.menu_close = menu_close;
  // Game functions whose signature already fits the slot are stored directly. The others go
  // through the forwards above, which convert pointer types, narrow numbers or fix some of the
  // arguments.
  t.window_active_id = windowGetActiveID;
  t.window_keys = window_keys;
  t.menu_button_normal = menu_button_normal;
  // Kept as a 32-bit number and not as a pointer, the form in which the game's records hold
  // addresses, so the two can be compared.
  t.menu_button_normal_addr = text_addr(reinterpret_cast<const void*>(&menuButtonNormal), __LINE__);
  t.sound = sound;
  t.msg_print = KXmsgPrintColor;
  t.msg_rect = msg_rect;
  t.clip_set = fn_800FE38C;
  t.clip_reset = fn_800FE35C;
  t.place_text = place_text;
  t.shadow_counts = shadow_counts;
  t.window_find = window_find;
  t.card_load_title = card_load_title;
  t.print_kx = print_kx;
  t.measure_kx = measure_kx;
  t.name_max = name_max;
  t.msg_kxchar = msg_kxchar;
  t.sound_se = sound_se;
  t.msg_task = msg_task;
  t.msg_measure = msg_measure;
  t.draw_sprite_sized = draw_sprite_sized;
  t.is_species_name = is_species_name;
  t.hero_name = hero_name;
  t.partner_name = partner_name;
  t.box_name = box_name;
  t.vexlorn_records = vexlorn_records;
  t.species_name = species_name;
  t.species_key = species_key;
  // The same function fills msg_kxchar above, so a change to it reaches both slots.
  t.msg_string = msg_kxchar;
  t.texture_load = texture_load;
  t.font_has = font_has;
  t.yes_no = yes_no;
  t.msg_window_open = msg_window_open;
  t.msg_window_close = msg_window_close;
  t.save_image = save_image;
  t.save_capture = save_capture;
  t.title_restart = title_restart;
  t.hero_spot = hero_spot;
  t.flag_get = flag_get;
  t.flag_set = flag_set;
  t.player_prompt_up = player_prompt_up;
  t.battle_active = battle_active;
  t.bag_message = bag_message;
  t.current_room = current_room;
  t.menu_queue_add = menu_queue_add;
  t.scene_mode = scene_mode;
  t.name_entry_view = name_entry_view;
  t.window_piece_alpha = window_piece_alpha;
  t.name_pulse = name_pulse;
  t.menu_sprite = menu_sprite;
  t.menu_sprite_count = menu_sprite_count;
  t.menu_item_count = menu_item_count;
  t.fill_rect = fill_rect;
  t.draw_hline = draw_hline;
  t.slate_color = slate_color;
  // The two further registrations fill their own slots of this same table, so they have to come
  // before ready is set.
  pc_game_ui_register_items(&t);
  pc_game_ui_register_places(&t);
  // Set last, so that code which tests ready first finds the slots above already filled.
  t.ready = 1;
}

}  // extern "C"
