// The battle-mode flow's shared pieces: what one step of the loop decides, the windows the
// steps open alike, and the longer steps kept apart from the loop (bz_flow_steps.cpp).
#pragma once

#include "battle_mode/bz_flow.h"
#include "battle_mode/bz_room.h"
#include "pelorin/types.h"

namespace bzflow {

// What a step decided: the next menu (the current one to stay, negative to go back), a
// room to leave for (0 none) and, for a resumed mountain run, where the hero stood.
struct Step {
  s32 next = 0;
  u32 room = 0;
  bool resume = false;
  u32 resumeRoom = 0;
  s32 resumeDirection = 0;
  f32 resumeX = 0, resumeY = 0, resumeZ = 0;
};

MenuBZBattle* section();
MenuBZWork* work();
bool card_in_use();
bool story_save_exists();
// Message windows (kind 2 unless given) and the yes/no menu 214 (true for yes).
void message(u32 id, u8 kind = 2);
void close_message();
bool yes_no(u32 a, u32 b, u32 c, s32 cursor, s16 y);
// The party list 218 of a hero with its kind and a rule, and its closing (which waits for
// the window to go).
void party_list(const void* hero, s32 kind, const MenuRuleCopy* rule, s16 y);
void close_party_list();
// The trainer card 200 of a registered trainer with a resume header.
void trainer_card(MenuBZPlayer* trainer, const s32* header);
void close_trainer_card();
// Holds the flow until every creature the last party window asked a face for has it, so
// that no face still loads into a list that the next window refills.
void wait_faces();
void frame(u32 id);
void close_frame();
// Holds the flow until controller 1 is connected (or a handheld is linked on channel 1).
void wait_controller1();
// Sets the game-mode flag for a run of the section's battle type.
void set_run_flag(const MenuBZBattle* s);
// The mountain's story flags at the start of a run.
void start_mountain_flags(s32 wins);

// The longer steps.
void resume_run(Step& step);
void start_run(Step& step);
void register_trainer(Step& step);
void rule_screen(Step& step, s32 current, s32 previous);
void read_link_trainers(Step& step);
void register_from_link(Step& step);
void register_story_hero(Step& step);
void settle_coupons();

}  // namespace bzflow
