// LOAD SAVE on the title menu: the game loads only the mounted card's save, so the port
// adds a button that lists its save slots, switches the card to the one picked and goes on
// with the game's own CONTINUE or NEW GAME question. The game's code is never changed: the
// module answers the title menu's hooks and lends the game menu records of its own (in low
// memory, big-endian, in the console's layout). Three parts share this header: the entry and
// its picks (pc_loadsave_entry.cpp), the SAVE FILES list (pc_loadsave_list.cpp) and the
// help box texts (pc_loadsave_help.cpp). Game thread only.
#pragma once

#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

#include "pc_saves.h"
#include "pelorin/types.h"

namespace pc_loadsave {

// Menu records as the game lays them out.
constexpr int kItemSize = 28;
constexpr int kSpriteSize = 24;
constexpr uint32_t kSpriteQuit = 612;
constexpr uint32_t kKeyMeasure = 0xFFF000F0;
constexpr uint32_t kFontBag = 0xF0000001;
constexpr uint32_t kFontHelp = 15381;
constexpr uint32_t kResGroup = 0x564B;  // "VK"

// ---- The entry (pc_loadsave_entry.cpp) ----
// LOAD SAVE is set up (pellets, items, sprites).
bool built();
// The next CONTINUE question is the port's own, after a pick; set and cleared by the help.
bool ask_picked();
void set_ask_picked(bool on);
// The port's question is on screen: its cursor starts on YES.
void set_asking_picked();

// The hooks' handlers, as the game calls them.
void* menu_extra(s32 kind, u32 id);
void* menu_data_extra(u32 menu);
void top_menu_open();
s32 top_menu_choice(s32 choice, s32* nextState);
s32 continue_initial(s32 initial);
s32 new_game_initial(s32 initial, s32 hasStory);
s32 card_message_skip(s32 error, s32 taskKind);

// ---- The list (pc_loadsave_list.cpp) ----
// The records of menu 0x7000, built once; false without the bag texture or low memory.
bool build_list();
bool list_built();
bool list_open();
// Lists the saves, opens the window over the title menu and waits for the player: the
// menu's result (negative when cancelled) with the picked list index in *picked.
int open_list_once(int keepSlot, int* picked);
// The row texts of every listed save.
void set_row_texts();
const std::vector<PcSaveInfo>& saves();
// The list index of the selected save (may be past the list when it is empty).
int selected();
int first_row();
int row();
uint32_t notice();
void set_notice(uint32_t key);
// Records for the menu hooks: null before the list is built or past its ranges.
u8* list_item(u32 id);
u8* list_sprite(u32 id);
u8* menu_record();
// One frame of the cursor callback (the window system's repeat keys: bit 0 up, bit 1 down).
void list_step(uint16_t repeatKeys);
// The list's draw callbacks, by the window system's call (window, draw node).
void list_frame_colour(u8* window, u8* node);
void list_title(u8* window, u8* node);
void list_rows(u8* window, u8* node);
void list_on_row(u8* window, u8* node);
void list_bar(u8* window, u8* node);
void list_arrow_down(u8* window, u8* node);
void list_arrow_up(u8* window, u8* node);
void list_tag_gci(u8* window, u8* node);
void list_tag_vask(u8* window, u8* node);
void list_tag_word(u8* window, u8* node);
void list_keys(u8* window);

// A save's play time, "%02u:%02u" of hours and minutes ("" without a save).
std::string list_time(const PcSaveInfo& s);
// `name` cut at a character start (trailing spaces dropped) with `mark` after it, the
// longest that `fits`; the mark alone when none fits or the name has one character or
// none. *cut tells whether it was cut (the name is returned whole when it fits).
std::string fit_name(const std::string& name, const std::function<bool(const std::string&)>& fits,
                     const std::string& mark, bool* cut);
// The measured width of a text through the scratch key with a font (0 without msg_rect).
int measure(const std::string& text, uint32_t font);
// The width of a key's text as the game measures it (upper 16 bits of msg_rect).
int key_width(uint32_t key);
// A menu item's big-endian width, 0 when the item is missing.
int item_width(s32 id);

// ---- The help box (pc_loadsave_help.cpp) ----
u32 top_menu_help(s32 choice);
void top_menu_help_drawn(s32 choice, u32 key, u8 alpha, void* window);
u32 continue_question(u32 key);
void ensure_help(int index);
void update_continue_help();
void refresh_language();
// Forgets which help texts are made (one flag per listed save).
void help_forget(size_t saves);
// The date text of a save's help line: by the card's clock (seconds from 2000-01-01, no
// time-zone change) when it kept one, else the file's local time; "" without either.
std::string help_date(const PcSaveInfo& s, int64_t cardTime, const char* lang);
bool ensure_acc_badge();
void draw_acc_badge(u8* window, int x, int y, u8 alpha);
u8* acc_sprite();
// The badge's width in pixels (0 before it is made).
int acc_width();

// Forget the state of each part, keeping the low-memory records (tests).
void reset();
void list_reset();
void help_reset();

}  // namespace pc_loadsave
