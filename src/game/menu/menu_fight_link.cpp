// The battle menus of a handheld-linked player: the handheld itself shows the command and
// switch menus, so these only ask the link for the player's answer. Apart from the pad's
// command menus so that the battle tests can replace either.
#include "link/link.h"
#include "menu/menu.h"

extern "C" {

u32 menuFightOpenTBXMain(u32 channel, void* trainer, u32 slot) {
  return tbxCommandRequestAction(s32(channel), trainer, s32(slot), 0);
}

u32 menuFightOpenTBXIrekae(u32 channel, void* trainer, u32 slot) {
  return tbxCommandRequestAction(s32(channel), trainer, s32(slot), 1);
}

}  // extern "C"
